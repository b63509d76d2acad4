#pragma once
// Posting of bank-ledger entries (qrl081) with their daily balances (qrl080s), apart from the
// screen: every save is one transaction, so a failing statement leaves entries and balances as
// they were.
#include <string>

#include "core/dm/udm.h"
#include "platform/rtl/currency.h"

struct TLancBco {
  int lan = 0;          // BanLan (given by the table when inserted)
  TDateTime dat = 0;    // BanDat
  TDateTime pre = 0;    // BanPre
  int his = 0;          // BanHis
  std::string cmp;      // BanCmp
  Currency val;         // BanVal
  std::string dc;       // the history's "D" or "C"
};

// Saves one action ("I" include `novo`, "A" alter `antigo` into `novo`, "E" delete `antigo`).
// An alteration or a delete acts on the entry as the screen showed it: under the entry's lock it
// must still be there with the same amount and history ("O lançamento foi alterado em outra
// estação; reabra a tela.", "... excluído ..."), since those are what the balances are corrected
// by. "" when done, else the message to show (nothing changed).
std::string GravaLancamento(TDM& dm, int banco, const std::string& oque, const TLancBco& antigo, const TLancBco& novo);
// Marks ("S") or unmarks ("N") an entry as reconciled, under its lock: "" when done, else why not
// ("O lançamento foi excluído em outra estação; reabra a tela.").
std::string MarcaConciliado(TDM& dm, int banco, TDateTime dat, int lan, bool marca);
