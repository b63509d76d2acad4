/*
 * Builds and runs the SQL that stores one imported item in cdnot00d. The constructor loads the
 * issuer's regime and state once, then for each line the caller resets with limpa, sets the fields
 * and calls Processa. Sentenca joins the common columns with the tax columns, and Item decides
 * between insert and update.
 */
#include "fiscal/emissao/itemnfe.h"

#include "core/dm/udm.h"
#include "fiscal/emissao/documento.h"
#include "fiscal/emissao/regras.h"

TItemNfe::TItemNfe(int fil_, int pes, const TNatOp& nat, int ord_) : NatOp(nat), fil(fil_), ord(ord_), PesDst(pes) {
  TCli emi = DM->PegaDadosEmi(fil);
  CRT = emi.CRT;
  est = emi.mun.est;
  Quantidades();
}

// Both quantities restart at 1, so grava accepts a freshly reset item.
void TItemNfe::Quantidades() {
  for (TIteNfePrd* q : {&coml, &trib}) {
    *q = TIteNfePrd{};
    q->qtd = 1;
    q->und = "CX";
    q->emb = 1;
  }
}

// Item returns to 0, so the next line is inserted unless the caller sets it. The note, nature,
// recipient and issuer stay.
void TItemNfe::limpa() {
  Item = Cod = Emb = 0;
  Ean.clear();
  Dsc.clear();
  Ncm.clear();
  Und.clear();
  Ori.clear();
  Tip.clear();
  Icm.clear();
  CFOP.clear();
  Qtd = Unt = Des = Tot = cst = 0;
  Mva = Alq = Bas = Iss = 0;
  Imp = 0;
  CrtDst = "1";
  Quantidades();
}

std::string TItemNfe::Sentenca() {
  TProd p = DM->SeekProdIte(fil, Ean);
  // Sold inside the state: the rate and base of the branch's state, when the product has them.
  if (NatOp.idDest == "1") p = emissao::IntraEstadual(p, fil);
  // Ean serves as both item code and barcode; ColunasComuns stores 0 as the barcode unless it has
  // 8 or 13 characters.
  emissao::TItemComum comum{fil, ord, Cod, Ean, Und, Emb, Qtd, Unt, Tot, Ean};
  emissao::TItemImportado imp;
  imp.CRT = CRT;
  imp.nat = NatOp;
  imp.icm = Icm;
  imp.tot = Tot;
  imp.alq = p.icmAlq;
  imp.red = p.icmBas;
  imp.pesDst = PesDst;
  imp.basST = BasST;
  imp.alqST = AlqST;
  imp.impST = ImpST;
  emissao::TColunas c = emissao::ColunasComuns(comum);
  for (const emissao::TColuna& x : emissao::ImpostosImportado(imp)) c.push_back(x);
  std::string sql = std::string(Item == 0 ? "insert into cdnot00d set " : "update cdnot00d set ") + emissao::Junta(c);
  if (Item != 0)
    sql += " where NotFil=" + std::to_string(fil) + "   and NotOrd=" + std::to_string(ord) +
           "   and NotSeq=" + std::to_string(Item);
  return sql;
}

int TItemNfe::Processa() { return DM->FazGeral(Sentenca(), 'E') ? 0 : -1; }

int TItemNfe::grava() { return coml.qtd <= 0 ? -1 : 0; }
