#include "sped/bloco_1.h"

namespace sped {

TBloco_1::TBloco_1() { Cria(); }

void TBloco_1::Cria() {
  r1001_ = std::make_unique<TRegistro1001>();
  r1990_ = std::make_unique<TRegistro1990>();
  Registro1010Count = 0;
  Registro1100Count = 0;
  Registro1105Count = 0;
  Registro1110Count = 0;
  Registro1200Count = 0;
  Registro1210Count = 0;
  Registro1250Count = 0;
  Registro1255Count = 0;
  Registro1300Count = 0;
  Registro1310Count = 0;
  Registro1320Count = 0;
  Registro1350Count = 0;
  Registro1360Count = 0;
  Registro1370Count = 0;
  Registro1390Count = 0;
  Registro1391Count = 0;
  Registro1400Count = 0;
  Registro1500Count = 0;
  Registro1510Count = 0;
  Registro1600Count = 0;
  Registro1700Count = 0;
  Registro1710Count = 0;
  Registro1800Count = 0;
  Registro1900Count = 0;
  Registro1910Count = 0;
  Registro1920Count = 0;
  Registro1921Count = 0;
  Registro1922Count = 0;
  Registro1923Count = 0;
  Registro1925Count = 0;
  Registro1926Count = 0;
  Registro1960Count = 0;
  Registro1970Count = 0;
  Registro1975Count = 0;
  Registro1980Count = 0;
}

void TBloco_1::LimpaRegistros() {
  Conteudo.Clear();
  Cria();
}

void TBloco_1::WriteRegistro1001() {
  TLinhaSped l(*this, "1001");
  l.LFill(static_cast<int64_t>(r1001_->IND_MOV), 0);
  AddRegistro(l);
  ++r1990_->QTD_LIN_1;
}

void TBloco_1::WriteRegistro1990() {
  ++r1990_->QTD_LIN_1;  // the closing line itself
  TLinhaSped l(*this, "1990");
  l.LFill(static_cast<int64_t>(r1990_->QTD_LIN_1), 0);
  AddRegistro(l);
}

}  // namespace sped
