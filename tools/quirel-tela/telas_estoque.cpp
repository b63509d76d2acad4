// The stock screens for quirel-tela: the day's movements and a movement typed, the product's
// minimum and maximum, the transfers of the day, one transfer with its items and an item.
#include "core/dm/udm.h"
#include "platform/rtl/datetime.h"
#include "products/estoque/umovest.h"
#include "products/estoque/utrfest.h"
#include "telas.h"

namespace {

// Registers the stock screens in the map returned by Telas(), each with a function that prepares
// rows, opens the window and waits for it to close, plus steps run while it is shown.
// Transferencia writes transfer 1 and its items from products 1 to 4, with quantity 1+PreCod%3,
// giving 2, 3, 1 and 2; the three transfer screens call it before opening. DM is shared by all of
// this: code 'E' goes with statements that change data, 'A' with selects whose row is then read
// from DM->qrGeral.
void Transferencia() {
  DM->FazGeral("insert into cdtrf000 (TrfIde,TrfDat,TrfOri,TrfDst,TrfDsc,TrfPrc,TrfUsu) values "
               "(1,curdate(),1,2,'REPOSICAO SEMANAL','N','01')",
               'E');
  DM->FazGeral("insert into cdtrf00d (TrfIde,TrfSeq,TrfCod,TrfQtd,TrfCst,TrfVnd,TrfVnP,TrfToC,TrfToV) select 1,PreCod,"
               "PreCod,1+PreCod%3,PreCst,PreVnd,PreVnd,PreCst,PreVnd from cdpre000 where PreCod<=4",
               'E');
}

const bool registradas = [] {
  auto& m = Telas();
  m["TFMovEst"] = {[] {
                     // Products 1 to 5 get an entry dated today with quantities 3 to 7 (2+PreCod).
                     // The movement type is looked up as the lowest code with TipEnt='S', so no
                     // particular code has to exist.
                     DM->FazGeral("insert into cdpre00m (PreCod,PreFil,PreDat,PreE_S,PreMov,PreQtd,PreUsu) select PreCod,1,"
                                  "curdate(),'E',(select min(TipCod) from tbtip009 where TipEnt='S'),2+PreCod,'01' from cdpre000 "
                                  "where PreCod<=5",
                                  'E');
                     Mostra(FMovEst);
                   },
                   {[] { FMovEst->cmbE_S.SelectByUser(1); }}};
  m["TfMovEstInd"] = {[] {
                        Mostra<TfMovEstInd>(fMovEstInd, [](TfMovEstInd& t) {
                          t.dat = Date();
                          t.fil = 1;
                          t.E_S = "E";
                        });
                      },
                      {[] {
                        // The barcode is read from product 1 instead of being written here, so the
                        // step follows whatever the sample data holds.
                        DM->FazGeral("select PreCba from cdpre000 where PreCod=1", 'A');
                        fMovEstInd->edtCba.SetText(DM->qrGeral.FieldByName("PreCba").AsString());
                        // Setting the text from code does not move the focus, so the exit handler
                        // is called by hand, as if the user had left the field.
                        fMovEstInd->edtCbaExit(nullptr);
                        fMovEstInd->edtQtd.SetValue(3);
                      }}};
  m["TFPrdAltProp"] = {[] {
                         Mostra<TFPrdAltProp>(FPrdAltProp, [](TFPrdAltProp& t) {
                           t.cod = 1;
                           t.fil = 1;
                           t.edtDsc.SetText("ARROZ TIPO 1 5KG");
                           t.edtFil.SetText("CENTRO");
                           t.edtEstMin.SetValue(10);
                           t.edtEstMax.SetValue(120);
                         });
                       },
                       {}};
  m["TfTrfEst"] = {[] {
                     Transferencia();
                     Mostra(fTrfEst);
                   },
                   {[] { fTrfEst->Carrega(); }}};
  m["TfTrfEstInd"] = {[] {
                        Transferencia();
                        Mostra<TfTrfEstInd>(fTrfEstInd, [](TfTrfEstInd& t) {
                          // The values below repeat the header that Transferencia inserts (id 1,
                          // from 1 to 2, user 01, same description); keep both in step. The date
                          // is today on both sides, curdate() there and Date() here.
                          t.oque = 2;
                          t.ide = 1;
                          t.dat = Date();
                          t.ori = 1;
                          t.dst = 2;
                          t.usu = "01";
                          t.fil = 1;
                          t.edtDsc.SetText("REPOSICAO SEMANAL");
                        });
                      },
                      {}};
  m["TfTrfEstDet"] = {[] {
                        Transferencia();
                        Mostra<TfTrfEstDet>(fTrfEstDet, [](TfTrfEstDet& t) {
                          t.oque = 1;
                          // Points at the transfer that Transferencia has just written.
                          t.ide = 1;
                        });
                      },
                      {[] {
                        DM->FazGeral("select PreCba from cdpre000 where PreCod=2", 'A');
                        fTrfEstDet->edtCba.SetText(DM->qrGeral.FieldByName("PreCba").AsString());
                        // Called directly after the barcode is set, because assigning the text
                        // does not stand in for the user's own action; nullptr takes the place of
                        // the sender.
                        fTrfEstDet->CarregaProduto(nullptr);
                      }}};
  return true;
}();

}  // namespace
