#pragma once
// Price quotations apart from their screens: the header, a line, closing. Results are the
// user's message, empty on success.
#include <string>

#include "platform/rtl/datetime.h"

struct TCabCotacao {
  int num = 0;              // 0: a new quotation (the table numbers it; the number comes back)
  std::string dsc;          // upper case, at most 40
  TDateTime dti = 0;
  bool mostraQtd = false;   // "Mostrar Quantidade"
  std::string obs1, obs2;   // two observation lines of 50
};
std::string GravaCotacao(TCabCotacao& c);

// The quantity of a product in a quotation; false when the quotation has no line for it.
bool QuantidadeCotada(int cot, int cod, double& qtd);
// Writes the line of `cod` in `cot` (new or replacing the quantity) with the operator `usu`.
std::string GravaLinhaCotacao(int cot, int cod, double qtd, const std::string& usu);
std::string EncerraCotacao(int cot);
std::string ExcluiLinhaCotacao(int cot, int cod);
