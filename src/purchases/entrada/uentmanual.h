#pragma once
// An entry typed by hand, apart from its screens: the header the entry form saves, and the
// computations and the row of an item the manual item dialog saves. Each save is whole or
// nothing; results are the user's message, empty on success.
#include <string>

#include "platform/rtl/datetime.h"

// The header of an entry as the entry form holds it.
struct TCapaEntrada {
  int ide = 0;                 // 0: a new entry (insert); its identifier comes back here
  int forCod = 0, forPes = 0;  // supplier and its person code
  int fil = 0;                 // the branch chosen (0: none)
  double vco = 0, tot = 0, bas = 0, icm = 0, basST = 0, icmST = 0, out = 0, frt = 0, des = 0, ipi = 0;
  int ped = 0, nota = 0;
  std::string tipLnc = "M";    // launch kind, its first character
  std::string serie;
  std::string fat = "V";       // condition code; empty ("TROCA") leaves the column out
  TDateTime dat = 0;           // movement date
  TDateTime pedDat = 0;        // order date, 0 when the field is empty (NULL)
  TDateTime notDat = 0;        // emission date, 0 when the field is empty (the movement date)
  std::string usu;             // the operator, written on a new entry
};

// Inserts a new header (ide 0; the new identifier is the insert's) or updates an existing one
// and, when its branch changed, moves the whole entry to the new branch, in one transaction.
// Refused without a branch ("Filial não definida!!!") or a supplier ("Fornecedor não conhecido
// !!!").
std::string GravaCapaEntrada(TCapaEntrada& c);

// Why a note's series or number cannot be an entry's ("" when they can): the month's SPED
// file carries them whole, within its fields' sizes.
std::string RecusaIdentificacaoNota(const std::string& serie, double numero);

// The values of a manual item as its dialog shows them.
struct TItemManual {
  double qtd = 0, emb = 1, cstEmb = 0;
  double totEmb = 0, tot = 0;              // gross total, total
  double frt = 0, out = 0, des = 0;        // the item's share of the note's freight, other costs, discounts
  double ipi = 0, icmST = 0;
  double basICM = 0, alq = 0, valICM = 0;  // ICMS base, rate and value
  double mva = 0, alqST = 0, basST = 0;    // MVA, ST rate, ST base
  double cstUnt = 0, cstVnd = 0, vndSug = 0;
  double lcr = 0;                          // markup
  double vndAnt = 0;                       // the product's current price
};
// The note's freight, other costs and discounts over its products value (0 when that is 0).
struct TRateio {
  double frt = 0, out = 0, des = 0;
  static TRateio DaCapa(double vco, double frt, double out, double des);
};

// Leaving the pack or the pack cost: gross total, the item's shares of the note's values (from
// the new gross total), unit cost, total, cost of sale and suggested price. A zero pack or
// quantity gives 0, never inf or NaN.
void CalculaTotal(TItemManual& v, const TRateio& r);
// Leaving the gross total, IPI or ICMS ST: ICMS base and value, ST base and value from the MVA,
// then CalculaTotal.
void CalculaImpostos(TItemManual& v, const TRateio& r);
// Entering the MVA: derived from the ST base when it is 0 and the ST base is not; then the ST value.
void DerivaMVA(TItemManual& v);
// Leaving the MVA: ST base and value from it.
void CalculaST(TItemManual& v);
// Markup of the current price over the cost of sale (0 without a cost of sale).
double MarkupAtual(const TItemManual& v);
double VendaSugerida(const TItemManual& v);

// The row of a manual item (cdent00d) with what the dialog also stores in the product register.
struct TGravaItem {
  int oque = 1;            // 1 new (its number comes back in ite), 2 alter `ite`
  int fil = 0, ide = 0, ite = 0;
  int codint = 0;          // the product
  std::string und;
  int icmCod = 0;          // the shop's ICMS code chosen
  TItemManual v;
  double vnd = 0;          // sale price to put into effect
  double estMin = 0;       // the product's minimum stock in the branch
  bool ncmEditado = false;
  std::string ncm;
  bool stEditado = false;  // the ST rate or the MVA was edited
};
// Writes the item and the product's minimum stock, NCM, ST rate and MVA in one transaction.
// Refused for product 0 ("Produto não cadastrado..."); a failure writes nothing ("Erro na
// operação, tente novamente").
std::string GravaItemManual(TGravaItem& g);
