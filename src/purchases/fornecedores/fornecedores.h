#pragma once
// Suppliers and the goods held for exchange with them, apart from their screens: the supplier's
// save, the CPF/CNPJ already used by another supplier, the exchange row with its stock movement.
#include <string>

#include "platform/rtl/datetime.h"

class TDM;
class TPessoa;

// Saves the supplier (person and supplier rows) whole or not at all. "" when saved; otherwise
// the operator's message, nothing was written and the object's codes are back to what they were.
std::string GravaFornecedor(TDM& dm, TPessoa& fornec);

// True when a supplier other than `exceto` (0: any) is a person with this CPF/CNPJ (its digits).
// The number lives in the person row, which is what the supplier's save writes.
bool FornecedorComCPFJ(TDM& dm, const std::string& cpfj, int exceto);

// The unit cost of a product taken into exchange: its cost in the branch, or 70 % of its sale
// price when that cost is 0.
double CustoTroca(TDM& dm, int cod, int fil, double vnd);

// Goods of a branch's stock held for exchange with a supplier.
struct TTroca {
  int ide = 0;        // the exchange row (cdpre00t.PreIde); 0 for a new one
  int cod = 0;        // product
  int fil = 0;        // branch
  int frn = 0;        // supplier
  double cst = 0;     // unit cost
  double qtd = 0;     // quantity held
  TDateTime dat = 0;
  std::string usu;    // operator code
};

// Writes the exchange row, its stock movement and the branch's stock change in one transaction,
// all with the quantity rounded to three decimals. A new row takes its quantity out of stock; an
// altered one moves only the difference from what the row held (out when it grew, back in when
// it shrank), in the row's own product and branch, under the product's lock. False when nothing
// was written; `recusa` then holds why when the product was refused (deleted on another
// workstation: "O produto foi excluído em outra estação; reabra a tela."), else stays as it was.
bool GravaTroca(TDM& dm, TTroca& t, std::string* recusa = nullptr);
