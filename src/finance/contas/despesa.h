#pragma once
// An expense: a purchase-entry header of expense type (cdent000, EntTip "D", EntTipEnt "M")
// whose instalments are payables titles of kind "DM" (cdfor00p) under the header's supplier
// and EntIde. The header is written first with the total known then; the instalments follow;
// "GRAVAR" completes it once they add up to the total; an expense left incomplete is removed.
#include <string>

#include "core/dm/udm.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/datetime.h"

namespace despesa {

struct TDespesa {
  int fornecedor = 0;   // ForCod / EntFor
  int ide = 0;          // EntIde the header's insert got; 0 until written
  int fil = 1;          // branch
  TDateTime dat = 0;    // launch date (EntDat, ForDti)
};

// Writes the header; `d.ide` takes the identifier the database gave it. False when refused.
bool CriaCabecalho(TDM& dm, TDespesa& d, Currency total, const std::string& usuario);
// The sum of the expense's instalments (0 when none or unreadable).
Currency SomaParcelas(TDM& dm, const TDespesa& d);
// Adds the next instalment (ForDes after the last) as an open title of kind "DM" due on `dtv`.
bool GravaParcela(TDM& dm, const TDespesa& d, int documento, TDateTime dtv, Currency valor);
// Completes the expense in one transaction: total, document number and processed mark on the
// header, account and history in cdent00o, the document number on its titles.
bool Grava(TDM& dm, const TDespesa& d, Currency total, int documento, int conta, const std::string& historico);
// Removes the header and its instalments in one transaction; only this expense's rows. Refused
// when one of its instalments was paid meanwhile (on another workstation: they are open payables
// from the moment they are written): "" when removed, else why not (nothing removed).
std::string Exclui(TDM& dm, const TDespesa& d);

// Why an account cannot take an expense ("" when it can).
std::string ContaRecusada(TDM& dm, int conta, std::string* descricao = nullptr);

// The reference period "yyyymm" moved by `meses` (+1 or -1), across years.
std::string PassaPeriodo(const std::string& ref, int meses);

}  // namespace despesa
