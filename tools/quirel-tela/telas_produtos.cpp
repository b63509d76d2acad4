// The product screens quirel-tela knows besides those of telas.cpp: the scale load, the control
// centre, the composite products and the product audit, on the sample shop's products.
#include "core/dm/udm.h"
#include "platform/ui/forms.h"
#include "products/auditoria/uprdaud.h"
#include "products/balanca/ucrgbal.h"
#include "products/composto/uprdcmp.h"
#include "products/controle/ucntprd.h"
#include "telas.h"

namespace {

const bool registradas = [] {
  auto& m = Telas();
  m["TFCrgBal"] = {[] {
                     DM->FazGeral("update cdpre000 set PreBalSet=concat(if(PreCod%2,'03FRIOS','05PADARIA')),"
                                  "PreBalTec=PreCod%30,PreVal=5 where PreCod<=40",
                                  'E');
                     Mostra(FCrgBal);
                   },
                   {[] { FCrgBal->cmbOrd.SelectByUser(2); }}};
  m["TfCntPrd"] = {[] { Mostra(fCntPrd); },
                   {[] {
                      fCntPrd->cdsProd.First();
                      fCntPrd->edtCba.SetText(std::to_string(fCntPrd->cdsProd.FieldByName("PreCba").AsInteger()));
                      fCntPrd->CarregaProduto();
                    }}};
  m["TFPrdCmp"] = {[] {
                     DM->FazGeral("insert into cdcmp000 (PreDsc,PrePrd) values ('BOLO DE FUBA',20),('PAO DOCE',5)", 'E');
                     DM->FazGeral("insert into cdcmp001 (PreCmp,PreCod,PrePrc) select c.PreCod,p.PreCod,40 from cdcmp000 c,"
                                  "cdpre000 p where p.PreCod<=2",
                                  'E');
                     Mostra(FPrdCmp);
                   },
                   {}};
  // The NCM audit listed: products without NCM, with a malformed one, and one out of use.
  m["TFPrdAud"] = {[] {
                     DM->FazGeral("update cdpre000 set PreNcm=case PreCod when 1 then '' when 2 then '1234' "
                                  "when 3 then '11111111' else PreNcm end where PreCod<=3",
                                  'E');
                     DM->FazGeral("insert ignore into tbtip900 (TipCod,TipDsc) values ('22222222','VALIDO')", 'E');
                     Mostra(FPrdAud);
                   },
                   {[] { FPrdAud->btnNCM.Click(); }, [] { FPrdAud->btnListar.Click(); }}};
  // The editor of the first formula, as Space on the list opens it.
  m["TFPrdCmpCad"] = {[] {
                        DM->FazGeral("insert into cdcmp000 (PreDsc,PrePrd) values ('BOLO DE FUBA',20)", 'E');
                        DM->FazGeral("insert into cdcmp001 (PreCmp,PreCod,PrePrc) select c.PreCod,p.PreCod,40 from "
                                     "cdcmp000 c,cdpre000 p where p.PreCod<=2",
                                     'E');
                        FPrdCmpCad = NewForm<TFPrdCmpCad>().release();
                        FPrdCmpCad->qual = 2;
                        FPrdCmpCad->cmp = 1;
                        FPrdCmpCad->edtNom.SetText("BOLO DE FUBA");
                        FPrdCmpCad->perdas = 20;
                        FPrdCmpCad->ShowModal();
                        delete FPrdCmpCad;
                        FPrdCmpCad = nullptr;
                      },
                      {}};
  return true;
}();

}  // namespace
