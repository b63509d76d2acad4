#include "sped/bloco_h.h"

namespace sped {

TBloco_H::TBloco_H() { Cria(); }

void TBloco_H::Cria() {
  rH001_ = std::make_unique<TRegistroH001>();
  rH990_ = std::make_unique<TRegistroH990>();
  RegistroH005Count = 0;
  RegistroH010Count = 0;
  RegistroH020Count = 0;
  RegistroH030Count = 0;
}

void TBloco_H::LimpaRegistros() {
  Conteudo.Clear();
  Cria();
}

void TBloco_H::WriteRegistroH001() {
  TLinhaSped l(*this, "H001");
  l.LFill(static_cast<int64_t>(rH001_->IND_MOV), 0);
  AddRegistro(l);
  ++rH990_->QTD_LIN_H;
}

void TBloco_H::WriteRegistroH990() {
  ++rH990_->QTD_LIN_H;  // the closing line itself
  TLinhaSped l(*this, "H990");
  l.LFill(static_cast<int64_t>(rH990_->QTD_LIN_H), 0);
  AddRegistro(l);
}

}  // namespace sped
