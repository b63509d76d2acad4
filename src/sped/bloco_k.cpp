#include "sped/bloco_k.h"

namespace sped {

TBloco_K::TBloco_K() { Cria(); }

void TBloco_K::Cria() {
  rK001_ = std::make_unique<TRegistroK001>();
  rK990_ = std::make_unique<TRegistroK990>();
  static_cast<TContadoresBloco_K&>(*this) = TContadoresBloco_K{};
}

void TBloco_K::LimpaRegistros() {
  Conteudo.Clear();
  Cria();
}

void TBloco_K::WriteRegistroK001() {
  EscreveAbertura("K001", *rK001_, rK990_->QTD_LIN_K);
}

void TBloco_K::WriteRegistroK990() { EscreveFechamento("K990", rK990_->QTD_LIN_K); }

}  // namespace sped
