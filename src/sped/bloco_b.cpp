#include "sped/bloco_b.h"

namespace sped {

TBloco_B::TBloco_B() { Cria(); }

void TBloco_B::Cria() {
  rB001_ = std::make_unique<TRegistroB001>();
  rB990_ = std::make_unique<TRegistroB990>();
  static_cast<TContadoresBloco_B&>(*this) = TContadoresBloco_B{};
}

void TBloco_B::LimpaRegistros() {
  Conteudo.Clear();
  Cria();
}

void TBloco_B::WriteRegistroB001() {
  // The opener is written once per generation, however often the block is written.
  if (rB990_->QTD_LIN_B == 0) EscreveAbertura("B001", *rB001_, rB990_->QTD_LIN_B);
}

void TBloco_B::WriteRegistroB990() { EscreveFechamento("B990", rB990_->QTD_LIN_B); }

}  // namespace sped
