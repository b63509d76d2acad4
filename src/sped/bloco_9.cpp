/*
 * Writes the closing block from totals the caller has already put in the records: the opening
 * line, one line per entry of the 9900 list, then the block's and the file's line counts.
 * WriteRegistro9900 must run before WriteRegistro9990, which prints the total it completes.
 */
#include "sped/bloco_9.h"

namespace sped {

TBloco_9::TBloco_9() { Cria(); }

void TBloco_9::Cria() {
  r9001_ = std::make_unique<TRegistro9001>();
  r9900_ = std::make_unique<TRegistro9900List>();
  r9990_ = std::make_unique<TRegistro9990>();
  r9999_ = std::make_unique<TRegistro9999>();
}

void TBloco_9::LimpaRegistros() {
  Conteudo.Clear();
  Cria();
}

void TBloco_9::WriteRegistro9001() { EscreveAbertura("9001", *r9001_, r9990_->QTD_LIN_9); }

// Each call adds to the total again, so it runs once per generation: three entries add 3 + 2 = 5.
void TBloco_9::WriteRegistro9900() {
  for (const auto& r : *r9900_) {
    TLinhaSped l(*this, "9900");
    l.LFill(r.REG_BLC).LFill(static_cast<int64_t>(r.QTD_REG_BLC), 0);
    AddRegistro(l);
  }
  // The 9900 lines and the 9990 and 9999 lines still to come.
  r9990_->QTD_LIN_9 += r9900_->Count() + 2;
}

void TBloco_9::WriteRegistro9990() {
  TLinhaSped l(*this, "9990");
  l.LFill(static_cast<int64_t>(r9990_->QTD_LIN_9), 0);
  AddRegistro(l);
}

void TBloco_9::WriteRegistro9999() {
  TLinhaSped l(*this, "9999");
  l.LFill(static_cast<int64_t>(r9999_->QTD_LIN), 0);
  AddRegistro(l);
}

}  // namespace sped
