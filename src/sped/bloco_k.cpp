#include "sped/bloco_k.h"

namespace sped {

TBloco_K::TBloco_K() { Cria(); }

void TBloco_K::Cria() {
  rK001_ = std::make_unique<TRegistroK001>();
  rK990_ = std::make_unique<TRegistroK990>();
  RegistroK100Count = 0;
  RegistroK200Count = 0;
  RegistroK210Count = 0;
  RegistroK215Count = 0;
  RegistroK220Count = 0;
  RegistroK230Count = 0;
  RegistroK235Count = 0;
  RegistroK250Count = 0;
  RegistroK255Count = 0;
  RegistroK260Count = 0;
  RegistroK265Count = 0;
  RegistroK270Count = 0;
  RegistroK275Count = 0;
  RegistroK280Count = 0;
  RegistroK290Count = 0;
  RegistroK291Count = 0;
  RegistroK292Count = 0;
  RegistroK300Count = 0;
  RegistroK301Count = 0;
  RegistroK302Count = 0;
}

void TBloco_K::LimpaRegistros() {
  Conteudo.Clear();
  Cria();
}

void TBloco_K::WriteRegistroK001() {
  TLinhaSped l(*this, "K001");
  l.LFill(static_cast<int64_t>(rK001_->IND_MOV), 0);
  AddRegistro(l);
  ++rK990_->QTD_LIN_K;
}

void TBloco_K::WriteRegistroK990() {
  ++rK990_->QTD_LIN_K;  // the closing line itself
  TLinhaSped l(*this, "K990");
  l.LFill(static_cast<int64_t>(rK990_->QTD_LIN_K), 0);
  AddRegistro(l);
}

}  // namespace sped
