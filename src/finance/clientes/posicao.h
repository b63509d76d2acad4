#pragma once
// The position of the customers' current accounts: for each active customer, in name order, the
// balance before a day on each branch (one balance over all branches for an account that spans
// them), as the position screen lists it.
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/currency.h"
#include "platform/rtl/datetime.h"

class TDM;

struct TLinhaPosicao {
  int cod = 0;            // 0 on a customer's later rows
  std::string nom;        // "" on a customer's later rows
  std::string filial;     // the branch's FilRed, or "INTEGRADO"
  TDateTime ult = 0;      // the date of the move that holds the balance
  Currency saldo;         // signed
  Currency limite;
};

// The rows and the signed sum of the balances. The balances are read in one grouped statement,
// not customer by customer. `progresso` is told (done, total) as customers are gone through.
std::vector<TLinhaPosicao> PosicaoContas(TDM& dm, TDateTime dia, Currency& total,
                                         const std::function<void(int, int)>& progresso = {});
