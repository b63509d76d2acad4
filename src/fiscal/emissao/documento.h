#pragma once
// A note's item rows (the statement of SqlItens) as the items of its NF-e. The build of the
// document and the note's stored totals both take the items from here, each item's taxes kept
// to what its groups carry (nfe/totais.h), so the header stores what the XML shows and the
// DANFE prints.
#include <string>

#include "fiscal/emissao/regras.h"
#include "nfe/nfe.h"

class TDataSet;

namespace emissao {

// What the items add up besides the document's totals.
struct TSomasNota {
  Currency credito;                                    // ICMS credit under Simples Nacional (CSOSN 101)
  Currency ipiBasDev, ipiValDev, stBasDev, stValDev;   // the returned goods' IPI and ST (natures 6 and 8)
};

// The issuer's regime from the branch row's text: "1" Simples Nacional, "2" above its
// sub-limit, anything else the normal regime.
nfe::TdfCRT Regime(const std::string& crt);

// The current row of `item` as document item number `nItem` of a note of model `modelo` (55 or
// 65) and nature `natureza` from an issuer of regime `crt`. Returns "" or what stops the item
// from going into a document (it is filled all the same, for the totals).
std::string ItemDocumento(TDataSet& item, nfe::TdfCRT crt, int modelo, int natureza, int nItem,
                          nfe::TDetCollectionItem& det, TSomasNota& somas);

// The header's totals (cdnot000) of a document's ICMSTot.
TTotaisNota TotaisNota(const nfe::TICMSTot& t);

// The product as branch `fil` sells it inside its own state. With a row for that state
// (cdpre00i, the interstate window's) it takes the row's rate ("Alíquota", PreIST, the state's
// internal rate the substitution uses) and the row's tax code ("ICMS IntraEst", PreImp) with its
// kind and base (for substitution, the row's base figure, as the product's own); a branch whose
// state has no row keeps the product's own tax code and rate. The tax code the product has is
// one state's: a shop with branches in two states records the other's in that state's row.
TProd IntraEstadual(const TProd& prod, int fil);

// The model a note goes out in: its own once numbered, else its branch's (55 when none).
int ModeloNota(int fil, int ord);
// The model of a branch's notes: 65 (NFC-e) or 55.
int ModeloFilial(int fil);
// The environment of a note, as cdnot000.NotAmb keeps it, from its branch's setting (FilAmb):
// 1 production for "1", 2 homologation for anything else, as the document's tpAmb is chosen.
int Ambiente(const std::string& filAmb);

}  // namespace emissao
