#include "sped/bloco_h.h"

namespace sped {

TBloco_H::TBloco_H() { Cria(); }

void TBloco_H::Cria() {
  rH001_ = std::make_unique<TRegistroH001>();
  rH990_ = std::make_unique<TRegistroH990>();
  static_cast<TContadoresBloco_H&>(*this) = TContadoresBloco_H{};
}

void TBloco_H::LimpaRegistros() {
  Conteudo.Clear();
  Cria();
}

void TBloco_H::WriteRegistroH001() {
  EscreveAbertura("H001", *rH001_, rH990_->QTD_LIN_H);
}

void TBloco_H::WriteRegistroH990() { EscreveFechamento("H990", rH990_->QTD_LIN_H); }

}  // namespace sped
