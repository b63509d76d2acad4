#include "sped/bloco_d.h"

namespace sped {

TBloco_D::TBloco_D() { Cria(); }

void TBloco_D::Cria() {
  rD001_ = std::make_unique<TRegistroD001>();
  rD990_ = std::make_unique<TRegistroD990>();
  static_cast<TContadoresBloco_D&>(*this) = TContadoresBloco_D{};
}

void TBloco_D::LimpaRegistros() {
  Conteudo.Clear();
  Cria();
}

void TBloco_D::WriteRegistroD001() {
  EscreveAbertura("D001", *rD001_, rD990_->QTD_LIN_D);
}

void TBloco_D::WriteRegistroD990() { EscreveFechamento("D990", rD990_->QTD_LIN_D); }

}  // namespace sped
