/*
 * Builds the SELECT that lists stock as of a date from the daily snapshots in cdpre00ed, and
 * separately manages a scratch table of snapshots. Separa only composes text into FLinCmd, which
 * the caller runs; it does not read the scratch table. For that table the order is abre, then
 * Busca to fill the fields and grava to insert them, and fecha to drop it. Both uses share FFil,
 * so its value must be set again when switching from one to the other.
 */
#include "products/auditoria/uarqtmpest.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"

TArqTmpEst::TArqTmpEst() : FNomArqTmp(DM->NomeArq(0, 9)), FDat(EncodeDate(1900, 1, 1)) {}

int TArqTmpEst::abre() {
  if (FNomArqTmp.empty()) return -1;
  // Dropping first means each call starts with an empty table; rows from an earlier abre under the
  // same name are lost.
  if (!DM->FazInterno("DROP TABLE IF EXISTS " + FNomArqTmp, 'E')) return -1;
  if (!DM->FazInterno("CREATE TABLE " + FNomArqTmp + " ( PreCod INT(10) UNSIGNED NOT NULL" +
                          ",PreFil INT(10) UNSIGNED NOT NULL" + ",PreDat DATE NOT NULL" +
                          ",PreQtd DOUBLE(13,3) NULL DEFAULT 0.000" +
                          ",PreCsm DOUBLE(15,5) UNSIGNED NULL DEFAULT 0.00000" +
                          ",PreCst DOUBLE(13,5) UNSIGNED NULL DEFAULT 0.00000" +
                          ",PreCsv DOUBLE(13,5) UNSIGNED NULL DEFAULT 0.00000" +
                          ",PreVnd DOUBLE(13,5) UNSIGNED NULL DEFAULT 0.00000" + ")",
                      'E'))
    return -2;
  return 0;
}

void TArqTmpEst::fecha() {
  if (!FNomArqTmp.empty()) DM->FazInterno("DROP TABLE IF EXISTS " + FNomArqTmp, 'E');
}

// Inserts the current field values as one row. The table has no key, so calling it twice without a
// new Busca stores the row twice.
int TArqTmpEst::grava() {
  auto n = [](double v) { return udm::Num("##########0.0000", v); };
  return DM->FazInterno("insert into " + FNomArqTmp + " set " + " PreCod=" + std::to_string(FCod) +
                            ",PreFil=" + std::to_string(FFil) + ",PreDat=" + udm::Data(FDat) + ",PreQtd=" + n(FQtd) +
                            ",PreCsm=" + n(FCsm) + ",PreCst=" + n(FCst) + ",PreCsv=" + n(FCsv) + ",PreVnd=" + n(FVnd),
                        'E')
             ? 0
             : -1;
}

void TArqTmpEst::Busca(const std::string& cod, TSaldoEstoque& rec, TDateTime dat) {
  // Here branch 0 becomes 1, while Separa reads 0 as all branches. The change stays in FFil, so a
  // Separa after this lists a single branch unless the caller resets it. A code that is not a
  // number is looked up as 0.
  if (FFil == 0) FFil = 1;
  rec = DM->PegaSaldoDiario(FFil, int(StrToIntDef(cod, 0)), dat);
  FFil = rec.fil;
  FCod = rec.Cod;
  FDat = rec.dat;
  FQtd = rec.qtd;
  FCsm = rec.csm;
  FCst = rec.cst;
  FCsv = rec.csv;
  FVnd = rec.vnd;
}

int TArqTmpEst::Separa(const TFltPrd& flt, TDateTime dat) {
  // Branch 0 ("TODOS") takes every branch's last snapshots: one line per product and branch.
  const std::string filial = FFil == 0 ? "" : "PreFil=" + std::to_string(FFil) + " and ";
  // The inner query finds the latest snapshot date per branch and product, and the join brings
  // back that day's row. With snapshots on 1, 5 and 9 March and a date of 7 March, the row of 5
  // March is listed. The left joins keep a snapshot whose product, group or brand record is
  // missing.
  FLinCmd =
      "select ed.PreFil,f.FilRed,ed.PreCod,ed.PreDat,ed.PreQtd,ed.PreCsm,ed.PreCst,ed.PreCsv,ed.PreVnd, p.PreUnd, "
      "p.PreDsc,p.PreCba,p.PreNcm, p.PreGrp,g.GrpDsc  as PreGrpMsk, p.PreSbg,sb.GrpDsc as PreSbgMsk, p.PreMar,"
      "m.MarDsc  as PreMarMsk, p.PreImp,i.IcmDsc,i.IcmBas,i.IcmAlq from cdpre00ed ed"
      " inner join (select PreFil,PreCod,max(PreDat) as PreDat from cdpre00ed where " + filial +
      "PreDat<=" + udm::Data(dat) +
      " group by PreFil,PreCod) ult on (ed.PreFil=ult.PreFil and ed.PreCod=ult.PreCod and ed.PreDat=ult.PreDat)"
      " left outer join cdpre000 p on (p.PreCod=ed.PreCod)"
      " left outer join cdicm000 i on (i.IcmCod=p.PreImp)"
      " left outer join cdgrp000 g on (g.GrpCod=p.PreGrp)"
      " left outer join cdgrp001 sb on (sb.GrpCod=p.PreSbg)"
      " left outer join cdmar000 m on (m.MarCod=p.PreMar)"
      " left outer join cdfil000 f on (f.FilCod=ed.PreFil)";
  // All four boxes ticked and none ticked both mean no filter. Otherwise the ticked conditions are
  // joined with "or": Zer with Cst gives "ed.PreQtd=0 or ed.PreCsm=0", and a row meeting both
  // still appears once.
  const bool todos = flt.Zer && flt.Neg && flt.Cst && flt.OK, nenhum = !flt.Zer && !flt.Neg && !flt.Cst && !flt.OK;
  if (!todos && !nenhum) {
    std::string c;
    auto ou = [&c](const char* parte) { c += (c.empty() ? "" : " or ") + std::string(parte); };
    if (flt.Zer) ou("ed.PreQtd=0");
    if (flt.Neg) ou("ed.PreQtd<0");
    if (flt.Cst) ou("ed.PreCsm=0");
    if (flt.OK) ou("(ed.PreQtd>0 and ed.PreCsm>0)");
    FLinCmd += " where " + c;
  }
  FLinCmd += " order by p.PreDsc,ed.PreFil";
  return 0;
}
