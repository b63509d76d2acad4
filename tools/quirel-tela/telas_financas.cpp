// The finance screens for quirel-tela: the customer register's history page and phone dialog,
// the cash closing with its drill-down, re-allocation and payment-form windows, the current
// account reports and the bank ledger with its history search.
#include "core/dm/udm.h"
#include "finance/banco/ubcomanlan.h"
#include "finance/caixa/ufeccai.h"
#include "finance/clientes/uclimanl.h"
#include "finance/clientes/ucliposcco.h"
#include "telas.h"

namespace {

// Fills the map returned by Telas() with the finance screens while static objects are initialised,
// so nothing has to call in here. An entry pairs a function that opens a window with a list, empty
// for some, of actions to run on that window through its global pointer. Registering touches no
// database: the sample rows go through DM only when an entry opens, so DM must be ready by then.
// Some openings leave the form to Mostra; the others create it, fill its fields, show it modally,
// then delete it and clear the pointer.
void Linhas(std::initializer_list<const char*> sqls) {
  for (const char* s : sqls) DM->FazGeral(s, 'E');
}

// A day of two coupons at one terminal: a sale paid in cash and cheque, and a receipt.
void Caixa() {
  // Several openings below run these inserts, hence "insert ignore": a row whose key is already
  // there is skipped instead of failing. The payments add up to the coupons: 30 in DIN and 20 in
  // CHQ make the 50 of transaction 1, and 20 in CHQ covers transaction 2, so the day holds 30 in
  // cash and 40 in cheques. PagTot repeats the coupon total on each payment row, so it must not be
  // summed.
  Linhas({"insert ignore into cdusu000 (UsuCod,UsuNom) values ('01','ANA')",
          "insert ignore into tbtip000 (TipCod,TipDsc,TipTip) values ('DIN','DINHEIRO','P'),('CHQ','CHEQUE','P')",
          "insert ignore into cdcup000 set CupPdv=1,CupDHA='20240315080000',CupTrn=1,CupFil=1,CupTip='V',CupTot=50,"
          "CupDev='N',CupDat='2024-03-15',CupHor='09:10:00',CupOpe='01',CupDHT='20240315090000'",
          "insert ignore into cdcup000 set CupPdv=1,CupDHA='20240315080000',CupTrn=2,CupFil=1,CupTip='R',CupTot=20,"
          "CupDev='N',CupDat='2024-03-15',CupHor='10:00:00',CupOpe='01',CupDHT='20240315100000'",
          "insert ignore into cdcup00p set PagPdv=1,PagDHA='20240315080000',PagTrn=1,PagSeq=1,PagFil=1,PagEsp='DIN',"
          "PagVal=30,PagTot=50",
          "insert ignore into cdcup00p set PagPdv=1,PagDHA='20240315080000',PagTrn=1,PagSeq=2,PagFil=1,PagEsp='CHQ',"
          "PagVal=20,PagTot=50",
          "insert ignore into cdcup00p set PagPdv=1,PagDHA='20240315080000',PagTrn=2,PagSeq=1,PagFil=1,PagEsp='CHQ',"
          "PagVal=20,PagTot=20"});
}

const bool registradas = [] {
  auto& m = Telas();
  m["TfCliMan-historico"] = {[] { Mostra(fCliMan); }, {[] { fCliMan->pgc.SetActivePage(&fCliMan->tabHis); }}};
  m["TFPegTel"] = {[] {
                     // release() gives up the owning pointer, so the delete after ShowModal is
                     // what frees the form. The fields have to be set before ShowModal, which
                     // returns only once the window is closed.
                     FPegTel = NewForm<TFPegTel>().release();
                     FPegTel->FTel.tip = 1;
                     FPegTel->FTel.ddd = 11;
                     FPegTel->FTel.num = "34445555";
                     FPegTel->FTel.obs = "casa";
                     FPegTel->ShowModal();
                     delete FPegTel;
                     FPegTel = nullptr;
                   },
                   {}};
  m["TFFecCai"] = {[] {
                     Caixa();
                     Mostra(FFecCai);
                   },
                   {[] { FFecCai->cmbDat.SelectByUser(0); }}};
  m["TfDetCai"] = {[] {
                     Caixa();
                     fDetCai = NewForm<TfDetCai>().release();
                     // Branch, terminal and DHA must equal those of the coupons in Caixa, or the
                     // window finds no rows. The captions are typed in by hand: 09:10:00 and
                     // 10:00:00 are the CupHor of the two coupons and must follow them if they
                     // change.
                     fDetCai->fil = 1;
                     fDetCai->pdv = 1;
                     fDetCai->DHA = "20240315080000";
                     fDetCai->lblDat.Caption = "Data : 15-03-2024";
                     fDetCai->lblOpe.Caption = "Operador : ANA";
                     fDetCai->lblIni.Caption = "Início : 09:10:00";
                     fDetCai->lblFim.Caption = "Fim : 10:00:00";
                     fDetCai->ShowModal();
                     delete fDetCai;
                     fDetCai = nullptr;
                   },
                   {}};
  m["TFAltFrmPag"] = {[] {
                        Caixa();
                        FAltFrmPag = NewForm<TFAltFrmPag>().release();
                        FAltFrmPag->FIL = 1;
                        FAltFrmPag->PDV = 1;
                        FAltFrmPag->DHA = "20240315080000";
                        // Transaction 1 is the one with two payment rows; TOT repeats its total,
                        // 30 + 20 = 50.
                        FAltFrmPag->TRN = 1;
                        FAltFrmPag->TOT = Currency(50);
                        FAltFrmPag->ShowModal();
                        delete FAltFrmPag;
                        FAltFrmPag = nullptr;
                      },
                      {}};
  m["TFRecPag"] = {[] {
                     Caixa();
                     FRecPag = NewForm<TFRecPag>().release();
                     FRecPag->TOT = Currency(50);
                     FRecPag->ShowModal();
                     delete FRecPag;
                     FRecPag = nullptr;
                   },
                   {}};
  m["TfCliPosCco"] = {[] { Mostra(fCliPosCco); }, {[] { fCliPosCco->btnLisClick(nullptr); }}};
  m["TfRelMovCtaCor"] = {[] { Mostra(fRelMovCtaCor); }, {}};
  m["TfBcoManLan"] = {[] {
                        // The balance row carries the bank's code, 341, and is dated before the
                        // 15/03/2024 entered below, so that day has an earlier balance to start
                        // from.
                        Linhas({"insert ignore into cdbco000 (BcoCod,BcoNom,BcoBco,BcoAge,BcoCta) values "
                                "(341,'ITAU',341,'0001','12345-6')",
                                "insert ignore into qrl080s (Banco,Data,Saldo) values (341,'2024-03-01',500)"});
                        Mostra(fBcoManLan);
                      },
                      {[] {
                         // Focus enters the field before the text changes and then moves to the
                         // grid, so a handler tied to leaving the field sees the new date.
                         fBcoManLan->edtDat.SetFocus();
                         fBcoManLan->edtDat.SetText("15/03/2024");
                         fBcoManLan->dbg.SetFocus();
                       },
                       [] { fBcoManLan->mnuIncClick(nullptr); }}};
  m["TFPsqHisBco"] = {[] {
                        // Two of the three descriptions begin with the "CH" typed below and
                        // DEPOSITO does not, so the search has something to leave out.
                        Linhas({"insert ignore into cdhis010 (HisCod,HisDsc,HisDC) values (1,'DEPOSITO','D'),"
                                "(2,'CHEQUE EMITIDO','C'),(3,'CHEQUE DEVOLVIDO','C')"});
                        FPsqHisBco = NewForm<TFPsqHisBco>().release();
                        FPsqHisBco->edtPsq.SetText("CH");
                        FPsqHisBco->ShowModal();
                        delete FPsqHisBco;
                        FPsqHisBco = nullptr;
                      },
                      {}};
  return true;
}();

}  // namespace
