#include "sped/bloco_g.h"

namespace sped {

TBloco_G::TBloco_G() { Cria(); }

void TBloco_G::Cria() {
  rG001_ = std::make_unique<TRegistroG001>();
  rG990_ = std::make_unique<TRegistroG990>();
  RegistroG110Count = 0;
  RegistroG125Count = 0;
  RegistroG126Count = 0;
  RegistroG130Count = 0;
  RegistroG140Count = 0;
}

void TBloco_G::LimpaRegistros() {
  Conteudo.Clear();
  Cria();
}

void TBloco_G::WriteRegistroG001() {
  TLinhaSped l(*this, "G001");
  l.LFill(static_cast<int64_t>(rG001_->IND_MOV), 0);
  AddRegistro(l);
  ++rG990_->QTD_LIN_G;
}

void TBloco_G::WriteRegistroG990() {
  ++rG990_->QTD_LIN_G;  // the closing line itself
  TLinhaSped l(*this, "G990");
  l.LFill(static_cast<int64_t>(rG990_->QTD_LIN_G), 0);
  AddRegistro(l);
}

}  // namespace sped
