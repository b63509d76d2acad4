#include "sped/bloco_c.h"

namespace sped {

TBloco_C::TBloco_C(TSPEDFiscal* owner) : FOwner(owner) { Cria(); }

void TBloco_C::Cria() {
  rC001_ = std::make_unique<TRegistroC001>();
  rC990_ = std::make_unique<TRegistroC990>();
  RegistroC100Count = 0;
  RegistroC101Count = 0;
  RegistroC110Count = 0;
  RegistroC105Count = 0;
  RegistroC112Count = 0;
  RegistroC113Count = 0;
  RegistroC114Count = 0;
  RegistroC115Count = 0;
  RegistroC116Count = 0;
  RegistroC111Count = 0;
  RegistroC120Count = 0;
  RegistroC130Count = 0;
  RegistroC140Count = 0;
  RegistroC141Count = 0;
  RegistroC160Count = 0;
  RegistroC165Count = 0;
  RegistroC170Count = 0;
  RegistroC171Count = 0;
  RegistroC172Count = 0;
  RegistroC173Count = 0;
  RegistroC174Count = 0;
  RegistroC175Count = 0;
  RegistroC176Count = 0;
  RegistroC177Count = 0;
  RegistroC178Count = 0;
  RegistroC179Count = 0;
  RegistroC180Count = 0;
  RegistroC185Count = 0;
  RegistroC190Count = 0;
  RegistroC191Count = 0;
  RegistroC195Count = 0;
  RegistroC197Count = 0;
  RegistroC300Count = 0;
  RegistroC310Count = 0;
  RegistroC320Count = 0;
  RegistroC321Count = 0;
  RegistroC330Count = 0;
  RegistroC350Count = 0;
  RegistroC370Count = 0;
  RegistroC380Count = 0;
  RegistroC390Count = 0;
  RegistroC400Count = 0;
  RegistroC405Count = 0;
  RegistroC410Count = 0;
  RegistroC420Count = 0;
  RegistroC425Count = 0;
  RegistroC430Count = 0;
  RegistroC460Count = 0;
  RegistroC465Count = 0;
  RegistroC470Count = 0;
  RegistroC480Count = 0;
  RegistroC490Count = 0;
  RegistroC495Count = 0;
  RegistroC500Count = 0;
  RegistroC510Count = 0;
  RegistroC590Count = 0;
  RegistroC591Count = 0;
  RegistroC595Count = 0;
  RegistroC597Count = 0;
  RegistroC600Count = 0;
  RegistroC601Count = 0;
  RegistroC610Count = 0;
  RegistroC690Count = 0;
  RegistroC700Count = 0;
  RegistroC790Count = 0;
  RegistroC791Count = 0;
  RegistroC800Count = 0;
  RegistroC810Count = 0;
  RegistroC850Count = 0;
  RegistroC860Count = 0;
  RegistroC870Count = 0;
  RegistroC890Count = 0;
}

void TBloco_C::LimpaRegistros() {
  Conteudo.Clear();
  Cria();
}

void TBloco_C::WriteRegistroC001() {
  // The opener is written once per generation, however often the block is written.
  if (rC990_->QTD_LIN_C == 0) {
    TLinhaSped l(*this, "C001");
    l.LFill(static_cast<int64_t>(rC001_->IND_MOV), 0);
    AddRegistro(l);
    rC990_->QTD_LIN_C = 1;
  }
}

void TBloco_C::WriteRegistroC990() {
  ++rC990_->QTD_LIN_C;  // the closing line itself
  TLinhaSped l(*this, "C990");
  l.LFill(static_cast<int64_t>(rC990_->QTD_LIN_C), 0);
  AddRegistro(l);
}

}  // namespace sped
