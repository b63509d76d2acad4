// The fiscal screens for quirel-tela: the sales maps and the issued-notes map over a few till
// coupons and notes, the PIS/COFINS segregation list, the correction letter, the mail sender's
// window, the NF-e progress window and the certificate list.
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "fiscal/email/uenvemail.h"
#include "fiscal/emissao/umannfeeve.h"
#include "fiscal/emissao/unotent.h"
#include "fiscal/emissao/unotentite.h"
#include "fiscal/progresso/umstaco.h"
#include "fiscal/progresso/umstcrt.h"
#include "fiscal/relatorios/umapfis.h"
#include "fiscal/relatorios/ureleminot.h"
#include "fiscal/relatorios/urelvndsempis.h"
#include "platform/rtl/sysutils.h"
#include "telas.h"

namespace {

// Coupons of two terminals on two days, one cancelled with its cancellation document, items of
// the three tax classes (the tills write two-letter classes).
void Cupons() {
  DM->FazGeral("alter table cdcup00d modify CupSit CHAR(2) DEFAULT ''", 'E');
  DM->FazGeral("insert ignore into cdter000 (TerCod,TerObs,TerFil) values (1,'CAIXA 1',1),(2,'CAIXA 2',1)", 'E');
  struct Cupom {
    int pdv;
    const char* dha;
    int trn, cup;
    const char* dev;
  };
  const Cupom cupons[] = {{1, "20240315080000", 1, 100, "N"}, {1, "20240315080000", 2, 101, "S"},
                          {2, "20240315090000", 1, 300, "N"}, {1, "20240316080000", 1, 102, "N"}};
  for (const Cupom& c : cupons) {
    const std::string chave = "(" + std::to_string(c.pdv) + "," + QuotedStr(c.dha) + "," + std::to_string(c.trn);
    const std::string dat = std::string(c.dha).substr(0, 4) + "-" + std::string(c.dha).substr(4, 2) + "-" +
                            std::string(c.dha).substr(6, 2);
    int seq = 0;
    for (auto [sit, v] : {std::pair{"FF", 12.5}, {"II", 4.9}, {"T1", 31.0}})
      DM->FazGeral("insert into cdcup00d (CupPdv,CupDHA,CupTrn,CupSeq,CupFil,CupDat,CupInt,CupSit,CupTot,CupQtd,CupEmb,"
                   "CupVnd,CupDev) values " + chave + "," + std::to_string(++seq) + ",1," + QuotedStr(dat) + ",1," +
                       QuotedStr(sit) + "," + std::to_string(v * c.cup / 100) + ",1,1,1,'N')",
                   'E');
    DM->FazGeral("insert into cdcup000 (CupPdv,CupDHA,CupTrn,CupCup,CupFil,CupDat,CupHor,CupTip,CupDev,CupTot) values " +
                     chave + "," + std::to_string(c.cup) + ",1," + QuotedStr(dat) + ",'10:00:00','V'," +
                     QuotedStr(c.dev) + ",48.4)",
                 'E');
    DM->FazGeral("insert into cdcup00x (CupPdv,CupDHA,CupTrn,CupChv,CupXML) values " + chave +
                     ",'CFe35240311222333000181590001234560001000" + std::to_string(c.cup) + "','<CFe/>')",
                 'E');
    if (*c.dev == 'S')
      DM->FazGeral("insert into cdcup00xc (CupPdv,CupDHA,CupTrn,CupChv,CupXML) values " + chave +
                       ",'CFe35240311222333000181590001234560001009999','<CFeCanc/>')",
                   'E');
  }
}

// Outgoing notes of the first branch in March 2024 in every state the map counts.
void Notas() {
  const char* sta = "ACGAA";
  for (int i = 1; i <= 5; ++i) {
    const std::string o = std::to_string(i);
    DM->FazGeral("insert into cdnot000 (NotFil,NotOrd,NotNum,NotSer,NotMod,NotSta,NotDtEmi,NotDat,NotRaz,NotTot,NotID,"
                 "NotPes,NotCod,NotNat) values (1," + o + "," + o + ",1,55," + QuotedStr(std::string(1, sta[i - 1])) +
                     ",'2024-03-1" + o + "','2024-03-1" + o + "','CLIENTE NUMERO " + o + " LTDA'," +
                     std::to_string(i * 123.45) + ",'NFe3524031122233300018155001000000" + o +
                     "1000000010','C'," + o + ",0)",
                 'E');
  }
}

void Periodo(TDateEdit& ini, TDateEdit& fim) {
  ini.SetDate(EncodeDate(2024, 3, 1));
  fim.SetDate(EncodeDate(2024, 3, 31));
}

const bool registradas = [] {
  auto& m = Telas();
  // The fiscal map per coupon, then per day and terminal.
  m["TFMapFis"] = {[] {
                     Cupons();
                     Mostra(FMapFis);
                   },
                   {[] {
                      Periodo(FMapFis->edtIni, FMapFis->edtFim);
                      FMapFis->cmdFltClick(nullptr);
                    },
                    [] {
                      FMapFis->cmbDet.SelectByUser(1);
                      FMapFis->cmdFltClick(nullptr);
                    }}};
  // The general map: every coupon, no package for the accountant.
  m["TFMapFis-geral"] = {[] {
                           Cupons();
                           Mostra<TFMapFis>(FMapFis, [](TFMapFis& t) { t.tipMov = "G"; });
                         },
                         {[] {
                           Periodo(FMapFis->edtIni, FMapFis->edtFim);
                           FMapFis->cmdFltClick(nullptr);
                         }}};
  // The issued notes, then the panels of another address and of the folder below the send button.
  m["TFRelEmiNot"] = {[] {
                        Notas();
                        Mostra(FRelEmiNot);
                      },
                      {[] {
                         Periodo(FRelEmiNot->edtIni, FRelEmiNot->edtFim);
                         FRelEmiNot->cmdFltClick(nullptr);
                       },
                       [] { FRelEmiNot->mnuEnvOutClick(nullptr); },
                       [] {
                         FRelEmiNot->panOut.HideFloating();
                         FRelEmiNot->mnuGerArqClick(nullptr);
                       }}};
  m["TFRelVndSemPis"] = {[] { Mostra(FRelVndSemPis); },
                         {[] {
                           Periodo(FRelVndSemPis->edtIni, FRelVndSemPis->edtFim);
                           FRelVndSemPis->cmdFiltroClick(nullptr);
                         }}};
  // A correction letter being written (the companion service that names the event is not asked).
  m["TFManNfeEve"] = {[] {
                        Mostra<TFManNfeEve>(FManNfeEve, [](TFManNfeEve& t) {
                          t.OnShow = nullptr;
                          t.eveCod = "110110";
                          t.edtEveCod.SetText("110110");
                          t.edtEveDsc.SetText("Carta de Correção");
                          t.edtNFeNum.SetText("000123");
                          t.memJst.SetText("O peso bruto correto das mercadorias é 12,5 kg.");
                        });
                      },
                      {}};
  m["TfEnvEmail"] = {[] {
                       Mostra<TfEnvEmail>(fEnvEmail, [](TfEnvEmail& t) {
                         t.labEma.Caption = "contador@escritorio.test";
                         t.panSta.Caption = "Conectando...";
                       });
                     },
                     {}};
  m["TFMstAco"] = {[] {
                     Mostra<TFMstAco>(FMstAco, [](TFMstAco& t) {
                       t.Setar("NFE");
                       t.mostra("Assinando a NF-e 000123", "C");
                       t.MostraCrt("Certificado 0A1B válido até 31/12/2099");
                       t.mostra("Serviço em operação", "T");
                     });
                   },
                   {}};
  m["TFMstCrt"] = {[] { Mostra(FMstCrt); }, {}};
  // The processed entries of a supplier of the sample shop a return note gives goods back from,
  // and the items of one of them.
  auto entrada = [](const char* campo) {
    DM->FazInterno("select EntIde,EntFor from cdent000 where EntPrc='S' order by EntIde limit 1", 'A');
    return udm::Int(DM->qrInterno, campo);
  };
  m["TFNotEnt"] = {[=] { Mostra<TFNotEnt>(FNotEnt, [&](TFNotEnt& t) { t.forn = entrada("EntFor"); }); }, {}};
  m["TFNotEntIte"] = {[=] { Mostra<TFNotEntIte>(FNotEntIte, [&](TFNotEntIte& t) { t.Ide = entrada("EntIde"); }); }, {}};
  return true;
}();

}  // namespace
