#pragma once
// The tax rules of an outgoing NF-e's items, as pure functions from their inputs to the columns
// of cdnot00d they write: the item dialog's (TfNotIteInd), the import builder's (TItemNfe), the
// tax panel's recomputations and the note's totals. The screens build their statements from
// these columns; the tests check the rules on them directly.
//
// Columns carry their SQL value: numbers with a decimal point and the decimals the column is
// written with, texts quoted. Codes that the tables keep in numeric columns (CST, CSOSN) go
// quoted too: a code typed in the tax panel or an empty one of a nature never breaks the
// statement.
#include <string>
#include <vector>

#include "core/dm/ustructs.h"

namespace emissao {

struct TColuna {
  std::string nome;
  std::string valor;
  bool operator==(const TColuna&) const = default;
};
using TColunas = std::vector<TColuna>;

// The number with `casas` decimals and a point ("4.97"), rounded half away from zero.
std::string Numero(double v, int casas);
// The text quoted for SQL.
std::string Texto(const std::string& s);
// A code typed or read: digits go as a number, anything else quoted.
std::string Codigo(const std::string& s);
// "nome=valor,nome=valor"
std::string Junta(const TColunas& c);
// The value of a column ("" when absent).
std::string Valor(const TColunas& c, const std::string& nome);

// ---- the columns every item writes --------------------------------------------------------------
struct TItemComum {
  int fil = 0, ord = 0;
  int prod = 0;           // NotInt: the product's code
  std::string cod;        // NotCod: the code as typed or imported
  std::string und;        // unit
  int emb = 1;            // pack
  double qtd = 0, unt = 0, tot = 0;
  std::string cba;        // the barcode: NotCbaTrib and NotCbaCom when it has 8 or 13 characters
  int casas = 2;          // decimals of the unit price
};
TColunas ColunasComuns(const TItemComum& i);

// The item total of the dialog: quantity times unit price cut (not rounded) to two decimals.
double TotalItem(double qtd, double unt);

// ---- the item dialog ----------------------------------------------------------------------------
// What the dialog knows when OK is pressed: the issuer's regime, whether the shop is an
// industry, the note's nature, the product as looked up (the per-state group filled for an
// interstate nature), the recipient's person kind, and quantity, pack and total.
struct TItemDialogo {
  std::string CRT;        // "1" Simples Nacional, "2" above the sub-limit, "3" normal regime
  bool industria = false;
  TNatOp nat;
  TProd prod;
  int dPes = 0;           // tbtip021: 0 natural person, 1 Simples Nacional company, 2 other company
  double qtd = 0;
  int emb = 1;
  double tot = 0;
};
// PIS and COFINS, IPI and ICMS, in the order the dialog writes them.
TColunas ImpostosDialogo(const TItemDialogo& e);
// Why the item cannot be written as the dialog was given it, or "": an industry's own goods
// under substitution sold to another state carry the substitution owed at the destination, which
// needs the destination's internal rate from the product's row for that state; without it the
// item would claim a substitution (CST 10/70) with none computed.
std::string RecusaDialogo(const TItemDialogo& e);

// ---- the import builder -------------------------------------------------------------------------
struct TItemImportado {
  std::string CRT;
  TNatOp nat;             // only its Terc column set is read
  std::string icm;        // the item's tax class as sold ("II", "FF", anything else taxed)
  double tot = 0;
  double alq = 0;         // the product's ICMS rate
  double red = 0;         // the product's ICMS base figure (100: no reduction)
  int pesDst = 0;         // the recipient's person kind
  double basST = 0, alqST = 0;
  int impST = 0;
};
TColunas ImpostosImportado(const TItemImportado& e);

// ---- a received item returned to its supplier ----------------------------------------------------
// The purchase entry's item (cdent00d) as it was received: quantity and value, and its taxes.
struct TItemRecebido {
  int ide = 0, ite = 0;   // the entry and its item: NotIdeDev, NotIteDev
  int cod = 0;            // the product
  std::string cba;        // its barcode
  std::string classe;     // its ICMS class in the register ("FF" substitution, "II" exempt)
  std::string und;
  int emb = 1;
  double qtd = 0, tot = 0;  // tot: the goods' value, without the taxes and costs charged apart
  std::string icmCst;     // the ICMS situation as received (CST or CSOSN)
  double icmBas = 0, icmAlq = 0, icmVal = 0, icmRed = 0;
  double mva = 0, stBas = 0, stAlq = 0, stVal = 0;
  std::string ipiCst, ipiEnq;
  double ipiBas = 0, ipiAlq = 0, ipiVal = 0;
  std::string pisCst, cofCst;
  double pisBas = 0, pisAlq = 0, pisVal = 0, cofBas = 0, cofAlq = 0, cofVal = 0;
};
struct TItemDevolvido {
  int fil = 0, ord = 0;   // the return note
  std::string CRT;        // its issuer's regime
  TNatOp nat;             // its nature (a return: 6 inside the state, 8 to another one)
  TItemRecebido r;
  double qtd = 0;         // the quantity returned
};
// The return note's item: the product at the unit value it was received at, the quantity
// returned, the received taxes in the share that quantity is of the received one, and the
// nature's CFOP and situation of a return of goods taxed, exempt or under substitution as the
// received item was.
TColunas ColunasDevolucao(const TItemDevolvido& e);

// ---- the tax panel of the items tab -------------------------------------------------------------
// The figures of one item as the panel shows them; each change recomputes what depends on it.
struct TPainelImpostos {
  double tot = 0;         // the item's total (four decimals)
  double icmRed = 0, icmBas = 0, icmAlq = 0, icmImp = 0;
  double mva = 0, stRed = 0, stBas = 0, stAlq = 0, stImp = 0;
  double pisBas = 0, pisAlq = 0, pisImp = 0;
  double cofBas = 0, cofAlq = 0, cofImp = 0;
  double ipiBas = 0, ipiAlq = 0, ipiImp = 0;
  std::string cfop, icmCst, pisCst, cofCst, ipiCst, ipiEnq;

  // The ST reduction follows the ICMS reduction while that reduces the rate by at most 7.1
  // points; beyond that the ST base is not reduced.
  static double ReducaoST(double icmRed, double icmAlq, double stRedAtual);
  void MudouReducaoIcms();
  void MudouBaseIcms();
  void MudouAliquotaIcms();
  void MudouMvaOuReducaoST();
  void MudouBaseOuAliquotaST();
  void MudouPis() { pisImp = pisBas * pisAlq / 100; }
  void MudouCofins() { cofImp = cofBas * cofAlq / 100; }
  void MudouIpi() { ipiImp = ipiBas * ipiAlq / 100; }
};
// The columns the panel writes back; for a return to the supplier (natures 6 and 8) the ST and
// IPI figures go also into the returned-goods columns.
TColunas ColunasPainel(const TPainelImpostos& p, int natureza);

// ---- the note's totals --------------------------------------------------------------------------
struct TTotaisNota {
  double vco = 0, bas = 0, icm = 0, ipi = 0, basST = 0, icmST = 0, pis = 0, cof = 0, out = 0;
  double nf = 0;   // the document's total (vNF)
};
// The header columns of the items' sums (what the items' XML groups carry): products are the
// items' totals; the IPI is the sum of the items' IPI values; other costs are the returned
// goods' ST and IPI of a return to the supplier. The note's total (NotTot) is the document's
// vNF, ST, IPI and returned IPI included: the list, the issued-notes summary and package and
// the SPED's C100 declare what the document says, not the goods alone.
TColunas ColunasTotais(const TTotaisNota& t);

// Natures 6 to 9 are returns; 6 and 8 return goods to a supplier.
inline bool Devolucao(int natureza) { return natureza >= 6 && natureza <= 9; }
inline bool DevolucaoFornecedor(int natureza) { return natureza == 6 || natureza == 8; }

}  // namespace emissao
