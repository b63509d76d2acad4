#include "sped/bloco_e.h"

namespace sped {

TBloco_E::TBloco_E() { Cria(); }

void TBloco_E::Cria() {
  rE001_ = std::make_unique<TRegistroE001>();
  rE990_ = std::make_unique<TRegistroE990>();
  static_cast<TContadoresBloco_E&>(*this) = TContadoresBloco_E{};
}

void TBloco_E::LimpaRegistros() {
  Conteudo.Clear();
  Cria();
}

void TBloco_E::WriteRegistroE001() {
  EscreveAbertura("E001", *rE001_, rE990_->QTD_LIN_E);
}

void TBloco_E::WriteRegistroE990() { EscreveFechamento("E990", rE990_->QTD_LIN_E); }

}  // namespace sped
