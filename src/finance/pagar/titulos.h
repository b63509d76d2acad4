#pragma once
// Payment and undoing of payables titles (cdfor00p). A title is addressed by its whole key
// (supplier, entry, document, instalment), so any title text can be paid and an undo reaches one
// title even when two entries share supplier, document and instalment.
#include <string>

#include "core/dm/udm.h"
#include "platform/rtl/currency.h"

struct TTituloChave {
  int cod = 0;   // ForCod
  int ide = 0;   // ForIde
  int doc = 0;   // ForDoc
  int des = 0;   // ForDes
};

// The key of the current row of a list over cdfor00p.
TTituloChave ChaveTitulo(TDataSet& ds);
// An open title becomes paid ("B") on `dtp` with `val`; false when the statement failed.
bool PagaTitulo(TDM& dm, const TTituloChave& t, TDateTime dtp, Currency val);
// A paid title becomes open again, without payment date and with 0.00 paid.
bool DesfazPagamento(TDM& dm, const TTituloChave& t);
