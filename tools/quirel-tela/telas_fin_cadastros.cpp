// The finance registers and tools for quirel-tela: reasons, acquirers, bank accounts, electronic
// payment forms, the current-account check, the one-off receipt and the card operations, each
// on a few rows of its own.
#include "core/dm/udm.h"
#include "finance/cadastros/ucontrola.h"
#include "finance/cadastros/ucrtman.h"
#include "finance/cadastros/uferramentas.h"
#include "finance/cadastros/umotman.h"
#include "finance/cadastros/urelcrt.h"
#include "platform/rtl/sysutils.h"
#include "telas.h"

namespace {

// Registers the finance register screens in the map returned by Telas(), each with a function that
// opens the window and, for some, steps that work on it while it is shown. Screens that need data
// first write it through Linhas, which runs its statements in order. The rows build on each other:
// Controladoras writes the people, suppliers, acquirers and bank accounts, and Formas calls it
// before adding payment forms that refer to them. Most inserts skip rows whose key exists, so
// several screens can prepare the same data in one run.
void Linhas(std::initializer_list<const char*> sqls) {
  for (const char* s : sqls) DM->FazGeral(s, 'E');
}

// Two controlling suppliers with a CNPJ, two acquirers and two bank accounts.
void Controladoras() {
  // Each statement refers to codes written by an earlier one: person 9701 is the register of
  // supplier 9701, which acquirer 1 and bank account 1 name in turn; 9702 does the same for the
  // second pair. Keep the codes equal across all four lists.
  Linhas({"insert ignore into cdpes000 (PesCod,PesNom,PesFan,PesCPFJ) values "
          "(9701,'REDE PAGAMENTOS SA','REDE','12345678000195'),(9702,'CIELO SA','CIELO','01027058000191')",
          "insert ignore into cdfor000 (ForCod,ForCad) values (9701,9701),(9702,9702)",
          "insert ignore into cdcrtadm (CrtCod,CrtDsc,CrtFor) values (1,'REDE',9701),(2,'CIELO',9702)",
          "insert ignore into cdbco000 (BcoCod,BcoNom,BcoFor,BcoBco,BcoAge,BcoCta,BcoChq,BcoLan) values "
          "(1,'ITAU MOVIMENTO',9701,341,'0123','45678-9',120,35),(2,'BB COBRANCA',9702,1,'3344','10203-0',0,4)"});
}

// Payment forms of both acquirers, with their bands.
void Formas() {
  // Must come first, because CrtAdm and CrtBco below use acquirers and accounts 1 and 2.
  Controladoras();
  // The rates and days of forms 1 and 2 are the ones behind the amounts in TfRelCrt and
  // TFOpeCrtInd; change them together.
  Linhas({"insert ignore into cdcrt000 (CrtCod,CrtDsc,CrtD_C,CrtAdm,CrtBan,CrtBco,CrtDia,CrtTxV,CrtPc1,CrtTx1,CrtPc2,"
          "CrtTx2) values (1,'REDE DEBITO','D',1,0,1,1,1.5,0,0,0,0),(2,'REDE CREDITO','C',1,1,1,30,2.3456,6,3.1234,12,"
          "4.5),(3,'CIELO CREDITO','C',2,2,2,30,2.9,3,3.5,0,0)"});
}

const bool registradas = [] {
  auto& m = Telas();
  m["TFMotMan"] = {[] {
                     // The three rows cover S/N, S/S and N/S for the two flags, so the list shows
                     // each flag both set and unset.
                     Linhas({"insert ignore into cdmot000 (MotCod,MotDsc,MotCnc,MotDes) values (1,'DESISTENCIA','S','N'),"
                             "(2,'PRECO ERRADO','S','S'),(3,'CORTESIA','N','S')"});
                     Mostra(FMotMan);
                   },
                   {}};
  m["TFMotCad"] = {[] {
                     Mostra<TFMotCad>(FMotCad, [](TFMotCad& t) {
                       t.edtCnc.SetText("S");
                       t.edtDes.SetText("S");
                     });
                   },
                   {}};
  m["TFCrtManAdm"] = {[] {
                        Controladoras();
                        Mostra(FCrtManAdm);
                      },
                      {}};
  // Needs no rows of its own: the window opens with just the oque value its caller would set.
  m["TFCrtIndAdm"] = {[] { Mostra<TFCrtIndAdm>(FCrtIndAdm, [](TFCrtIndAdm& t) { t.oque = "I"; }); }, {}};
  m["TFBcoMan"] = {[] {
                     Controladoras();
                     Mostra(FBcoMan);
                   },
                   {}};
  m["TFBcoIndMan"] = {[] {
                        Mostra<TFBcoIndMan>(FBcoIndMan, [](TFBcoIndMan& t) {
                          t.oque = "I";
                          t.edtChq.SetText("0");
                          t.edtLan.SetText("0");
                        });
                      },
                      {}};
  m["TFCrtMan"] = {[] {
                     Formas();
                     Mostra(FCrtMan);
                   },
                   {}};
  m["TFCrtCad"] = {[] {
                     // Prepares acquirers and accounts but no payment forms, as the window opens
                     // on a form still being filled in.
                     Controladoras();
                     Mostra<TFCrtCad>(FCrtCad, [](TFCrtCad& t) {
                       t.edtDia.SetText("30");
                       t.cmbTip.SetItemIndex(0);
                     });
                   },
                   {}};
  m["TFVerLncCC"] = {[] {
                       // This one uses replace, so an existing 'COR' row is overwritten and surely
                       // ends up with TipTip 'P'; insert ignore would keep the old values. Each
                       // payment repeats the register, time stamp and transaction number of its
                       // sale, which ties the two together.
                       Linhas({"replace into tbtip000 (TipCod,TipDsc,TipTip) values ('COR','CONTA CORRENTE','P')",
                               "insert ignore into cdcup000 set CupPdv=1,CupDHA='20240315080000',CupTrn=1,"
                               "CupDat='2024-03-15',CupTip='R'",
                               "insert ignore into cdcup000 set CupPdv=1,CupDHA='20240315093000',CupTrn=2,"
                               "CupDat='2024-03-15',CupTip='R'",
                               "insert ignore into cdcup00p set PagPdv=1,PagDHA='20240315080000',PagTrn=1,PagSeq=1,"
                               "PagEsp='COR',PagVal=25.5,PagCli=5,PagFil=1,PagDev='N',PagNom='JOSE DA SILVA'",
                               "insert ignore into cdcup00p set PagPdv=1,PagDHA='20240315093000',PagTrn=2,PagSeq=1,"
                               "PagEsp='COR',PagVal=1230.4,PagCli=6,PagFil=1,PagDev='N',PagNom='MARIA DE SOUZA'"});
                       Mostra(FVerLncCC);
                     },
                     {[] {
                       // Same day as the CupDat of both sales above. The exit handler is then
                       // called by hand, since setting the text does not make the field lose
                       // focus.
                       FVerLncCC->edtDat.SetText("15/03/2024");
                       FVerLncCC->edtDatExit(nullptr);
                     }}};
  m["TFImpRecAvu"] = {[] { Mostra(FImpRecAvu); }, {}};
  m["TfRelCrt"] = {[] {
                     Formas();
                     // Two sales share register and time stamp and differ in CupTrn, which runs
                     // through all three tables. The operation amounts follow the forms from
                     // Formas: 100 at 1.5% costs 1.5 and leaves 98.5, due one day later; 1300 at
                     // 3.1234% costs 40.60 and leaves 1259.40, due 30 days after 10 March, on 9
                     // April.
                     Linhas({"insert ignore into cdcup000 set CupPdv=1,CupDHA='20240310080000',CupTrn=1,"
                             "CupDat='2024-03-10',CupHor='10:00:00'",
                             "insert ignore into cdcup000 set CupPdv=1,CupDHA='20240310080000',CupTrn=2,"
                             "CupDat='2024-03-10',CupHor='11:00:00'",
                             "insert ignore into cdcup00p set PagPdv=1,PagDHA='20240310080000',PagTrn=1,PagSeq=1,"
                             "PagEsp='CRT'",
                             "insert ignore into cdcup00p set PagPdv=1,PagDHA='20240310080000',PagTrn=2,PagSeq=1,"
                             "PagEsp='CRT'",
                             "insert ignore into cdcup00pd set PagPdv=1,PagDHA='20240310080000',PagTrn=1,PagSeq=1,"
                             "PagFil=1,PagCod=1,PagVal=100,PagTax=1.5,PagLiq=98.5,PagDtc='2024-03-10',"
                             "PagDtv='2024-03-11',PagSit='A',PagDoc='000123'",
                             "insert ignore into cdcup00pd set PagPdv=1,PagDHA='20240310080000',PagTrn=2,PagSeq=1,"
                             "PagFil=1,PagCod=2,PagVal=1300,PagTax=40.6,PagLiq=1259.4,PagDtc='2024-03-10',"
                             "PagDtv='2024-04-09',PagSit='A',PagDoc='000124'"});
                     Mostra(fRelCrt);
                   },
                   {[] {
                     // March holds the PagDtc of both operations, while the second one's PagDtv
                     // falls after the period.
                     fRelCrt->edtDti.SetText("01/03/2024");
                     fRelCrt->edtDtf.SetText("31/03/2024");
                     // Runs the button's handler directly, after both dates are in place; no
                     // sender is needed for the call.
                     fRelCrt->btnLisClick(nullptr);
                   }}};
  m["TFOpeCrtInd"] = {[] {
                        Formas();
                        Mostra<TFOpeCrtInd>(FOpeCrtInd, [](TFOpeCrtInd& t) {
                          // The caller's fields are filled by hand with the figures of the second
                          // operation in TfRelCrt: 1300 less 40.6 gives 1259.4, with the same
                          // dates and document. No operation row is written here, so these must be
                          // kept consistent by hand.
                          t.lblSit.Caption = "ABERTO";
                          t.edtVal.SetValue(1300);
                          t.edtTax.SetValue(40.6);
                          t.edtLiq.SetValue(1259.4);
                          t.edtDtc.SetDate(EncodeDate(2024, 3, 10));
                          t.edtDtv.SetDate(EncodeDate(2024, 4, 9));
                          t.edtDoc.SetText("000124");
                          // Payment form 2, which Formas has just made sure exists.
                          t.crt = 2;
                        });
                      },
                      {}};
  return true;
}();

}  // namespace
