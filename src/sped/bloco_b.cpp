#include "sped/bloco_b.h"

namespace sped {

TBloco_B::TBloco_B() { Cria(); }

void TBloco_B::Cria() {
  rB001_ = std::make_unique<TRegistroB001>();
  rB990_ = std::make_unique<TRegistroB990>();
  RegistroB020Count = 0;
  RegistroB025Count = 0;
  RegistroB030Count = 0;
  RegistroB035Count = 0;
  RegistroB350Count = 0;
  RegistroB420Count = 0;
  RegistroB440Count = 0;
  RegistroB460Count = 0;
  RegistroB470Count = 0;
  RegistroB500Count = 0;
  RegistroB510Count = 0;
}

void TBloco_B::LimpaRegistros() {
  Conteudo.Clear();
  Cria();
}

void TBloco_B::WriteRegistroB001() {
  // The opener is written once per generation, however often the block is written.
  if (rB990_->QTD_LIN_B == 0) {
    TLinhaSped l(*this, "B001");
    l.LFill(static_cast<int64_t>(rB001_->IND_MOV), 0);
    AddRegistro(l);
    rB990_->QTD_LIN_B = 1;
  }
}

void TBloco_B::WriteRegistroB990() {
  ++rB990_->QTD_LIN_B;  // the closing line itself
  TLinhaSped l(*this, "B990");
  l.LFill(static_cast<int64_t>(rB990_->QTD_LIN_B), 0);
  AddRegistro(l);
}

}  // namespace sped
