#include "sped/bloco_e.h"

namespace sped {

TBloco_E::TBloco_E() { Cria(); }

void TBloco_E::Cria() {
  rE001_ = std::make_unique<TRegistroE001>();
  rE990_ = std::make_unique<TRegistroE990>();
  RegistroE100Count = 0;
  RegistroE110Count = 0;
  RegistroE111Count = 0;
  RegistroE112Count = 0;
  RegistroE113Count = 0;
  RegistroE115Count = 0;
  RegistroE116Count = 0;
  RegistroE200Count = 0;
  RegistroE210Count = 0;
  RegistroE220Count = 0;
  RegistroE230Count = 0;
  RegistroE240Count = 0;
  RegistroE250Count = 0;
  RegistroE300Count = 0;
  RegistroE310Count = 0;
  RegistroE311Count = 0;
  RegistroE312Count = 0;
  RegistroE313Count = 0;
  RegistroE316Count = 0;
  RegistroE500Count = 0;
  RegistroE510Count = 0;
  RegistroE520Count = 0;
  RegistroE530Count = 0;
  RegistroE531Count = 0;
}

void TBloco_E::LimpaRegistros() {
  Conteudo.Clear();
  Cria();
}

void TBloco_E::WriteRegistroE001() {
  TLinhaSped l(*this, "E001");
  l.LFill(static_cast<int64_t>(rE001_->IND_MOV), 0);
  AddRegistro(l);
  ++rE990_->QTD_LIN_E;
}

void TBloco_E::WriteRegistroE990() {
  ++rE990_->QTD_LIN_E;  // the closing line itself
  TLinhaSped l(*this, "E990");
  l.LFill(static_cast<int64_t>(rE990_->QTD_LIN_E), 0);
  AddRegistro(l);
}

}  // namespace sped
