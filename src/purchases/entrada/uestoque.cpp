/*
 * Computes the new average cost and builds the SQL text for a stock entry, without running it. The
 * caller executes the locking read, averages from that row, then executes the update or insert.
 */
#include "purchases/entrada/uestoque.h"

#include "core/dm/udm_sql.h"

using namespace udm;

// 10 units on hand at 2.00 and 5 received at 3.50 give (17.50 + 20.00) / 15 = 2.50; a stock of -4
// weighs as 0, so the received cost becomes the average.
double MedioPonderado(double estoque, double medio, double unidades, double custo) {
  const double qe = estoque >= 0 ? estoque : 0;
  return unidades + qe == 0 ? medio : (unidades * custo + medio * qe) / (unidades + qe);
}

std::string SqlEntradaEstoque(bool temEstoque, int cod, int fil, double unidades, const std::string& dados) {
  const std::string c = FormatFloat("#######0", cod), f = FormatFloat("###0", fil);
  if (temEstoque)
    return "update cdpre00e set PreQtd=PreQtd+" + Num("########0.000", unidades) + dados + " where PreCod=" + c +
           "   and PreFil=" + f;
  return "insert into cdpre00e set PreCod=" + c + ",PreFil=" + f + ",PreQtd=" + Num("########0.000", unidades) + dados;
}

// The outer join still returns the product when the branch has no stock row; EstCod is then null,
// which tells the caller to insert.
std::string SqlEstoqueTravado(const std::string& colunasProduto, int cod, int fil) {
  return "select " + colunasProduto + "e.PreCod as EstCod,e.PreCsm,e.PreQtd from cdpre000 p left outer join cdpre00e e "
         "on (e.PreCod=p.PreCod and e.PreFil=" + FormatFloat("###0", fil) + ") where p.PreCod=" +
         FormatFloat("#########0", cod) + " for update";
}
