#include "sped/bloco_1.h"

namespace sped {

TBloco_1::TBloco_1() { Cria(); }

void TBloco_1::Cria() {
  r1001_ = std::make_unique<TRegistro1001>();
  r1990_ = std::make_unique<TRegistro1990>();
  static_cast<TContadoresBloco_1&>(*this) = TContadoresBloco_1{};
}

void TBloco_1::LimpaRegistros() {
  Conteudo.Clear();
  Cria();
}

void TBloco_1::WriteRegistro1001() {
  EscreveAbertura("1001", *r1001_, r1990_->QTD_LIN_1);
}

void TBloco_1::WriteRegistro1990() { EscreveFechamento("1990", r1990_->QTD_LIN_1); }

}  // namespace sped
