#pragma once
// What the block writers of B, C, D, E, G, H, K and 1 share: a register line goes into the file
// through its OnWrite hook and is counted, in the block's line count and in its register's
// counter, only when it was written. A hook that empties a line removes it from the file and from
// every count, so X990 and the 9900 rows always match the lines present.
#include "sped/enumeracoes.h"
#include "sped/sped_base.h"

#include <string>
#include <string_view>

namespace sped {

class TBlocoSPED : public TSPED {
protected:
  // The block's line count (QTD_LIN_X of its closing register).
  virtual int& QtdLin() = 0;

  // Adds the line and counts it; false when nothing was written.
  bool Linha(TLinhaSped& l, int& contador, const TWriteRegistroEvent* onWrite = nullptr) {
    if (!Linha(l, onWrite)) return false;
    ++contador;
    return true;
  }
  // The same for a register with no counter of its own (openers, single registers).
  bool Linha(TLinhaSped& l, const TWriteRegistroEvent* onWrite = nullptr) {
    if (onWrite && *onWrite) (*onWrite)(l.Texto());
    if (Add(l.Texto(), true) < 0) return false;
    ++QtdLin();
    return true;
  }

  // The opening line. Its movement indicator follows what the block writes: "with data" only when
  // a register below the opener goes into the file (the validator refuses a block that says it
  // has data and has none), so a block filled with nothing, or with registers its period or
  // state has no place for, says "without data", in the line and in the register for block 9.
  void Abertura(std::string_view registro, TOpenBlocos& abertura, bool temDados) {
    if (!temDados) abertura.IND_MOV = imSemDados;
    TLinhaSped l(*this, registro);
    l.LFill(static_cast<int64_t>(abertura.IND_MOV), 0);
    Linha(l);
  }

  // A document's adjustment line (C197, C597, D197).
  void AjusteDocumento(std::string_view registro, const TAjusteDocumento& a, int& contador) {
    TLinhaSped l(*this, registro);
    l.LFill(a.COD_AJ)
        .LFill(a.DESCR_COMPL_AJ)
        .LFill(a.COD_ITEM)
        .LFill(a.VL_BC_ICMS, 0, 2)
        .LFill(a.ALIQ_ICMS, 6, 2)
        .LFill(a.VL_ICMS, 0, 2)
        .LFill(a.VL_OUTROS, 0, 2);
    Linha(l, contador);
  }

  // The closing line, counting itself, through the hooks of the blocks that have them.
  void Fechamento(std::string_view registro, const TWriteRegistroEvent* antes = nullptr,
                  const TWriteRegistroEvent* onWrite = nullptr,
                  const TWriteRegistroEvent* depois = nullptr) {
    if (antes) HookExtra(*antes);
    ++QtdLin();
    {
      TLinhaSped l(*this, registro);
      l.LFill(static_cast<int64_t>(QtdLin()), 0);
      if (onWrite && *onWrite) (*onWrite)(l.Texto());
      Add(l.Texto(), true);
    }
    if (depois) HookExtra(*depois);
  }
};

// The parent of a child register two or more levels down: every level must exist, and the
// first missing one is named in the exception ("O registro E112 deve ser filho do registro
// E111, e não existe nenhum E111 pai!").
template <class T>
T& Pai(const TRegistroLista<T>& lista, std::string_view filho, std::string_view pai) {
  return *UltimoPai(lista, filho, pai);
}

}  // namespace sped
