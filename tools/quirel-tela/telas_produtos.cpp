// The product screens quirel-tela knows besides those of telas.cpp: the scale load, the control
// centre, the composite products, the product audit and label centre, the inventory report, the
// product list, the label printing, the price sets, the NCM search and interstate tax windows
// and the classification tables, on the sample shop's products.
#include "core/dm/udm.h"
#include "platform/ui/forms.h"
#include "products/auditoria/uprdaud.h"
#include "products/auditoria/urelinv.h"
#include "products/balanca/ucrgbal.h"
#include "products/busca/upreman.h"
#include "products/composto/uprdcmp.h"
#include "products/controle/ucntprd.h"
#include "products/etiquetas/uimpetq.h"
#include "products/precos/ucnjpre.h"
#include "products/tabelas/ubscncm.h"
#include "products/tabelas/uimpiuf.h"
#include "products/tabelas/utabelas.h"
#include "telas.h"

namespace {

// Registers the product screens in the map of Telas() during static initialisation; the bool
// exists only so that the lambda runs. Opening an entry prepares its rows through DM, then shows
// the form by Mostra or by creating, filling, showing and deleting it on the spot. Some openings
// update the sample products themselves instead of adding rows, so on a shared database one entry
// can change what a later one displays. The follow-up actions work through the form's global
// pointer and need the window to be there.
const bool registradas = [] {
  // The reference is essential: a copy would take the entries and be lost when the lambda returns.
  auto& m = Telas();
  m["TFCrgBal"] = {[] {
                     // Odd codes get 03FRIOS and even ones 05PADARIA, since a non-zero remainder
                     // counts as true. PreBalTec wraps at 30: product 30 gets 0, and product 31
                     // gets 1, the same as product 1.
                     DM->FazGeral("update cdpre000 set PreBalSet=concat(if(PreCod%2,'03FRIOS','05PADARIA')),"
                                  "PreBalTec=PreCod%30,PreVal=5 where PreCod<=40",
                                  'E');
                     Mostra(FCrgBal);
                   },
                   {[] { FCrgBal->cmbOrd.SelectByUser(2); }}};
  m["TfCntPrd"] = {[] { Mostra(fCntPrd); },
                   {[] {
                      // Moves to the first record before its bar code is read, so the product
                      // loaded does not depend on where the cursor was left. The edit has to be
                      // filled before CarregaProduto is called.
                      fCntPrd->cdsProd.First();
                      fCntPrd->edtCba.SetText(std::to_string(fCntPrd->cdsProd.FieldByName("PreCba").AsInteger()));
                      fCntPrd->CarregaProduto();
                    }}};
  m["TFPrdCmp"] = {[] {
                     DM->FazGeral("insert into cdcmp000 (PreDsc,PrePrd) values ('BOLO DE FUBA',20),('PAO DOCE',5)", 'E');
                     // Must follow the insert above, because it reads the formulas back to learn
                     // their codes. The join has no condition between the tables, so each formula
                     // gets each product up to code 2: two formulas and two products give four
                     // rows, each with 40.
                     DM->FazGeral("insert into cdcmp001 (PreCmp,PreCod,PrePrc) select c.PreCod,p.PreCod,40 from cdcmp000 c,"
                                  "cdpre000 p where p.PreCod<=2",
                                  'E');
                     Mostra(FPrdCmp);
                   },
                   {}};
  // The NCM audit listed: products without NCM, with a malformed one, and one out of use.
  m["TFPrdAud"] = {[] {
                     // Product 1 gets an empty NCM, product 2 one of four digits and product 3 one
                     // of the full eight digits, so each fails for a different reason.
                     DM->FazGeral("update cdpre000 set PreNcm=case PreCod when 1 then '' when 2 then '1234' "
                                  "when 3 then '11111111' else PreNcm end where PreCod<=3",
                                  'E');
                     // Gives tbtip900 a code other than product 3's 11111111, so the table is not
                     // empty when the NCMs are compared with it.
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
                        // The insert above names no code, so 1 counts on this formula being the
                        // first in cdcmp000. The name and the 20 in perdas repeat the inserted row
                        // by hand and must change with it.
                        FPrdCmpCad->cmp = 1;
                        FPrdCmpCad->edtNom.SetText("BOLO DE FUBA");
                        FPrdCmpCad->perdas = 20;
                        FPrdCmpCad->ShowModal();
                        // The form was taken out of its owning pointer by release(), so it is
                        // freed here; clearing the global keeps it from pointing at a deleted
                        // form.
                        delete FPrdCmpCad;
                        FPrdCmpCad = nullptr;
                      },
                      {}};
  m["TFCntEtq"] = {[] { Mostra(FCntEtq); }, {[] { FCntEtq->ckbCnj.SetChecked(true); }}};
  m["TfRelInv"] = {[] { Mostra(fRelInv); }, {}};
  m["TFPreMan"] = {[] { Mostra<TFPreMan>(FPreMan, [](TFPreMan& t) { t.Qual = 1; }); },
                   {[] { FPreMan->edt.SetText("A"); }}};
  m["TFImpEtq"] = {[] {
                     Mostra<TFImpEtq>(FImpEtq, [](TFImpEtq& t) {
                       t.dsc = "ARROZ TIPO 1 5KG";
                       // The last digit satisfies the EAN-13 check: 36 + 3 x 33 = 135, and 5
                       // brings it to 140. Changing another digit means working it out again.
                       t.cba = "7891234567895";
                       t.val = 23.9;
                       t.cod = 1;
                     });
                   },
                   {}};
  m["TFCnjPreCad"] = {[] {
                        Mostra<TFCnjPreCad>(FCnjPreCad, [](TFCnjPreCad& t) {
                          t.acao = 2;
                          t.cod = 1;
                          t.edtNom.SetText("HORTIFRUTI");
                        });
                      },
                      {}};
  m["TFCnjPreMst"] = {[] {
                        DM->FazGeral("insert into cdcnj000 (CnjCod,CnjDsc) values (1,'HORTIFRUTI')", 'E');
                        // Puts products 1 to 3 into set 1, the code inserted just above and passed
                        // to the form as cnj below.
                        DM->FazGeral("insert into cdpre00c (PreCod,PreCnj) select PreCod,1 from cdpre000 where PreCod<=3",
                                     'E');
                        Mostra<TFCnjPreMst>(FCnjPreMst, [](TFCnjPreMst& t) {
                          t.cnj = 1;
                          t.nom = "HORTIFRUTI";
                        });
                      },
                      {}};
  m["TFBscNCM"] = {[] {
                     // This form is kept in a local pointer, not a global, so no follow-up action
                     // could reach it and the list of actions stays empty.
                     auto* b = NewForm<TFBscNCM>().release();
                     b->edtSec.SetValue(10);
                     b->ShowModal();
                     delete b;
                   },
                   {}};
  m["TFImpIUF"] = {[] {
                     auto* w = NewForm<TFImpIUF>().release();
                     w->cod = 1;
                     w->edtDsc.SetText("ARROZ TIPO 1 5KG");
                     w->ShowModal();
                     delete w;
                   },
                   {}};
  m["TFGrpMan"] = {[] { Mostra(FGrpMan); }, {}};
  m["TFSbgMan"] = {[] { Mostra(FSbgMan); }, {}};
  m["TFMarMan"] = {[] { Mostra(FMarMan); }, {}};
  m["TFImpMan"] = {[] { Mostra(FImpMan); }, {}};
  // The record windows as Space on the lists' first row opens them.
  for (TTabelaTipo tipo : {TTabelaTipo::Grupo, TTabelaTipo::SubGrupo, TTabelaTipo::Marca, TTabelaTipo::Imposto})
    m[std::string("TFTabCad-") + Tabela(tipo).cadNome] = {[tipo] {
                                                            // tipo is captured by value because this runs long
                                                            // after the loop has ended, when a reference to the
                                                            // loop variable would dangle. Each of the four table
                                                            // kinds thus keeps its own key and its own
                                                            // description.
                                                            auto* c = new TFTabCad(Tabela(tipo), nullptr);
                                                            // Called by hand, as the form is built with new to
                                                            // pass the table to its constructor. It comes before
                                                            // the assignments below so that nothing it sets up
                                                            // can overwrite them.
                                                            c->AfterConstruction();
                                                            c->acao = 2;
                                                            c->cod = 1;
                                                            c->edtNom.SetText("PRIMEIRO");
                                                            c->ShowModal();
                                                            delete c;
                                                          },
                                                          {}};
  return true;
}();

}  // namespace
