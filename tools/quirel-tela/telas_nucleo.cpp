// The screens of the application core and the SPED generation for quirel-tela: login, users and
// profiles, the calculator, the NCM update, the person search, the upgrade progress window, the
// command box and the main window.
#include "core/comando/ufrmcmd.h"
#include "core/dm/udm.h"
#include "core/forms/calculadora.h"
#include "core/login/ulogin.h"
#include "core/main/umain.h"
#include "core/login/uusucad.h"
#include "core/login/uusuman.h"
#include "core/login/uususen.h"
#include "core/menu/umaninv.h"
#include "core/menu/umanvei.h"
#include "core/menu/umenu.h"
#include "core/ncm/uatuncm.h"
#include "core/perfil/umanprf.h"
#include "core/perfil/uusuprf.h"
#include "core/pessoa/upessoabsc.h"
#include "core/schema/uMstADB.h"
#include "platform/rtl/datetime.h"
#include "sped/tela/ufspdfscman.h"
#include "telas.h"

namespace {

void Perfis() {
  DM->FazGeral("insert ignore into cdusuprf (UsuCod,UsuNom,UsuObs,UsuMst) values (4,'CAIXA','OPERADORES DE CAIXA','N'),"
               "(5,'GERENTE','GERENCIA DA LOJA','N')",
               'E');
  DM->FazGeral("insert ignore into cdprf001 (PrfCod,PrfRot) select 5,RotCod from tbrot000 limit 6", 'E');
}

const bool registradas = [] {
  auto& m = Telas();
  m["TFLogin"] = {[] { Mostra(FLogin); }, {[] { FLogin->edtUsu.SetText("MARIA"); }}};
  m["TfUsuMan"] = {[] { Mostra(fUsuMan); }, {}};
  m["TfUsuCad"] = {[] {
                     Mostra<TfUsuCad>(fUsuCad, [](TfUsuCad& t) {
                       t.oque = "A";
                       t.edtUsuCod.SetText("01");
                       t.edtUsuNom.SetText("MARIA");
                       t.edtUsuNiv.SetText("99");
                     });
                   },
                   {}};
  m["TfUsuSen"] = {[] { Mostra<TfUsuSen>(fUsuSen, [](TfUsuSen& t) { t.oque = "A"; }); }, {}};
  m["TFCalculadora"] = {[] { Mostra(FCalculadora); }, {[] { FCalculadora->edtExp.SetText("12,5*4+3"); }}};
  m["TFManVei"] = {[] { Mostra(FManVei); }, {}};
  m["TFManInv"] = {[] { Mostra(FManInv); }, {}};
  m["TFAtuNCM"] = {[] { Mostra(FAtuNCM); }, {}};
  m["TFUsuPrf"] = {[] {
                     Perfis();
                     Mostra(FUsuPrf);
                   },
                   {}};
  // A profile being edited: its routines as a tree.
  m["TfManPrf"] = {[] {
                     Perfis();
                     Mostra<TfManPrf>(fManPrf, [](TfManPrf& t) {
                       t.oque = "A";
                       t.codPrf = 5;
                       t.edtNom.SetText("GERENTE");
                       t.edtDsc.SetText("GERENCIA DA LOJA");
                     });
                   },
                   {}};
  m["TFPesPsq"] = {[] { Mostra<TFPesPsq>(FPesPsq, [](TFPesPsq& t) { t.PFC = "C"; }); },
                   {[] { FPesPsq->edtPes.SetText("A"); }}};
  m["TFMstADB"] = {[] {
                     Mostra<TFMstADB>(FMstADB, [](TFMstADB& t) {
                       t.panVrsIns.Caption = "01010150";
                       t.panVrsAtu.Caption = "01010151";
                     });
                   },
                   {}};
  m["TfSpedFscMan"] = {[] {
                         DM->FazGeral("insert into cdspd0f0 (SpdFil,SpdRef,SpdDti,SpdDtf,SpdSta,SpdUsu,SpdDat,SpdRes,SpdVal) "
                                      "values (1,'2312','2023-12-01','2023-12-31','G','01','2024-01-05 14:30:00','C',1234.5),"
                                      "(1,'2401','2024-01-01','2024-01-31','P','01',null,'',0)",
                                      'E');
                         Mostra(fSpedFscMan);
                       },
                       {}};
  // The command box as a letter typed in the main window opens it.
  m["TfFrmCmd"] = {[] { Mostra<TfFrmCmd>(fFrmCmd, [](TfFrmCmd& t) { t.edtCmd.SetText("P"); }); }, {}};
  // The main window with the whole menu (no screen joined: its entries wait disabled), its
  // clock stopped so that two renders draw the same status bar.
  m["TFMain"] = {[] {
                   SetClock([] { return EncodeDate(2024, 3, 15) + EncodeTime(10, 30, 0, 0); });
                   TFMain::Steps = {};
                   TFMain::Steps.MontaMenu = MontaMenu;
                   Mostra(FMain);
                 },
                 {}};
  return true;
}();

}  // namespace
