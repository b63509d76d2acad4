#include "sped/bloco_g.h"

namespace sped {

TBloco_G::TBloco_G() { Cria(); }

void TBloco_G::Cria() {
  rG001_ = std::make_unique<TRegistroG001>();
  rG990_ = std::make_unique<TRegistroG990>();
  static_cast<TContadoresBloco_G&>(*this) = TContadoresBloco_G{};
}

void TBloco_G::LimpaRegistros() {
  Conteudo.Clear();
  Cria();
}

void TBloco_G::WriteRegistroG001() {
  EscreveAbertura("G001", *rG001_, rG990_->QTD_LIN_G);
}

void TBloco_G::WriteRegistroG990() { EscreveFechamento("G990", rG990_->QTD_LIN_G); }

}  // namespace sped
