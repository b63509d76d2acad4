#include "sped/bloco_d.h"

namespace sped {

TBloco_D::TBloco_D() { Cria(); }

void TBloco_D::Cria() {
  rD001_ = std::make_unique<TRegistroD001>();
  rD990_ = std::make_unique<TRegistroD990>();
  RegistroD100Count = 0;
  RegistroD101Count = 0;
  RegistroD110Count = 0;
  RegistroD120Count = 0;
  RegistroD130Count = 0;
  RegistroD140Count = 0;
  RegistroD150Count = 0;
  RegistroD160Count = 0;
  RegistroD161Count = 0;
  RegistroD162Count = 0;
  RegistroD170Count = 0;
  RegistroD180Count = 0;
  RegistroD190Count = 0;
  RegistroD195Count = 0;
  RegistroD197Count = 0;
  RegistroD300Count = 0;
  RegistroD301Count = 0;
  RegistroD310Count = 0;
  RegistroD350Count = 0;
  RegistroD355Count = 0;
  RegistroD360Count = 0;
  RegistroD365Count = 0;
  RegistroD370Count = 0;
  RegistroD390Count = 0;
  RegistroD400Count = 0;
  RegistroD410Count = 0;
  RegistroD411Count = 0;
  RegistroD420Count = 0;
  RegistroD500Count = 0;
  RegistroD510Count = 0;
  RegistroD530Count = 0;
  RegistroD590Count = 0;
  RegistroD600Count = 0;
  RegistroD610Count = 0;
  RegistroD690Count = 0;
  RegistroD695Count = 0;
  RegistroD696Count = 0;
  RegistroD697Count = 0;
}

void TBloco_D::LimpaRegistros() {
  Conteudo.Clear();
  Cria();
}

void TBloco_D::WriteRegistroD001() {
  TLinhaSped l(*this, "D001");
  l.LFill(static_cast<int64_t>(rD001_->IND_MOV), 0);
  AddRegistro(l);
  ++rD990_->QTD_LIN_D;
}

void TBloco_D::WriteRegistroD990() {
  ++rD990_->QTD_LIN_D;  // the closing line itself
  TLinhaSped l(*this, "D990");
  l.LFill(static_cast<int64_t>(rD990_->QTD_LIN_D), 0);
  AddRegistro(l);
}

}  // namespace sped
