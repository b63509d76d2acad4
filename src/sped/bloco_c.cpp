#include "sped/bloco_c.h"

namespace sped {

TBloco_C::TBloco_C(TSPEDFiscal* owner) : FOwner(owner) { Cria(); }

void TBloco_C::Cria() {
  rC001_ = std::make_unique<TRegistroC001>();
  rC990_ = std::make_unique<TRegistroC990>();
  static_cast<TContadoresBloco_C&>(*this) = TContadoresBloco_C{};
}

void TBloco_C::LimpaRegistros() {
  Conteudo.Clear();
  Cria();
}

void TBloco_C::WriteRegistroC001() {
  // The opener is written once per generation, however often the block is written.
  if (rC990_->QTD_LIN_C == 0) EscreveAbertura("C001", *rC001_, rC990_->QTD_LIN_C);
}

void TBloco_C::WriteRegistroC990() { EscreveFechamento("C990", rC990_->QTD_LIN_C); }

}  // namespace sped
