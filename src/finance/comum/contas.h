#pragma once
// The shop's bank accounts as the finance screens list them: the accounts of the bank account
// register (cdbco000), by their code, which is the number the bank ledger (qrl081.BanBco, the
// balances of qrl080s) and the payable titles (cdfor00p.ForBco) keep.
#include <string>

#include "core/dm/udm.h"

class TComboBox;

// Fills `cmb` with one item per account in code order: the code formatted by `formato`
// ("000", "00"), `separador` and the account name; each item carries its code.
void ListaContas(TDM& dm, TComboBox& cmb, const std::string& formato, const std::string& separador);
