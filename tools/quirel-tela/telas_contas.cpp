// The payables lists and title dialog, the management chart's record and search, and the
// agreements for quirel-tela, over the sample shop's purchase titles and a few rows of their own.
#include "core/dm/udm.h"
#include "finance/contas/ucntger.h"
#include "finance/convenios/umancnv.h"
#include "finance/pagar/uforfatind.h"
#include "finance/pagar/ulistapag.h"
#include "telas.h"

namespace {

// Fills the map returned by Telas() with finance screens while the program's static objects are
// being built; no window opens until an entry's abre is called. Where a screen needs data, abre
// first writes rows through Linhas, which runs its statements one by one in the order given, and
// then calls Mostra, which blocks until the window closes. The steps run in between, while the
// window is up, and reach it through its global pointer, which Mostra sets back to null
// afterwards. Dates and codes in the steps must therefore match the rows written beforehand.
void Linhas(std::initializer_list<const char*> sqls) {
  for (const char* s : sqls) DM->FazGeral(s, 'E');
}

// Some of the sample shop's titles paid, and some included on one day.
void Titulos() {
  // The order matters: title 28 is divisible by 4 and by 7, but it is already 'B' when the second
  // update asks for 'A', so it stays paid. The third update ignores the state, so title 12 is both
  // paid on 2024-04-12 and included on 2024-03-10. Running all three again leaves the same result.
  Linhas({"update cdfor00p set ForSit='B',ForDtp='2024-04-12',ForVap=ForVal where ForIde%4=0",
          "update cdfor00p set ForSit='C' where ForIde%7=0 and ForSit='A'",
          "update cdfor00p set ForDti='2024-03-10' where ForIde%3=0"});
}

// Two agreements of the sample shop's first customers, with members and vouchers.
void Convenios() {
  // Both members and vouchers hang on agreement 2; agreement 1 gets neither. Customer 3, if among
  // the first six, gets limit 100+3*10=130 and state 'B'. Vouchers go to the first four customers
  // in the same order, so each holder is also a member. Rows whose key already exists are skipped,
  // which lets two screens call this.
  Linhas({"insert ignore into cdcnv000 (CnvCod,CnvDsc,CnvAdm,CnvPrd,CnvSit,CnvTip) select 1,'SINDICATO',min(CliCod),"
          "'N','A','C' from cdcli000",
          "insert ignore into cdcnv000 (CnvCod,CnvDsc,CnvAdm,CnvPrd,CnvSit,CnvTip) select 2,'VALE SIND',min(CliCod),"
          "'I','A','V' from cdcli000",
          "insert ignore into cdcnv00c (CnvCod,CnvCli,CnvLim,CnvSit) select 2,CliCod,100+CliCod*10,"
          "if(CliCod%3=0,'B','A') from cdcli000 order by CliCod limit 6",
          "insert ignore into cdcnv00v (CnvCod,CnvCli,CnvNum,CnvVal,CnvSal,CnvDte,CnvDtv) select 2,CliCod,CliCod,"
          "50+CliCod,25,'2024-03-01','2024-03-31' from cdcli000 order by CliCod limit 4"});
}

// A template because the two windows that use it are separate classes that merely share these
// member names. The date goes in before Carrega so that the load sees it.
template <class T>
void Periodo(T& t, const char* dia) {
  t.edtDat.SetText(dia);
  t.Carrega();
  t.dbg.SetFocus();
}

const bool registradas = [] {
  auto& m = Telas();
  m["TfPrvCtaPag"] = {[] {
                        Titulos();
                        Mostra(fPrvCtaPag);
                      },
                      {[] {
                         TfPrvCtaPag& t = *fPrvCtaPag;
                         t.edtDat.SetText("01/04/2024");
                         // This window takes both ends of a period, so it does not go through
                         // Periodo; April covers the payment date 2024-04-12 set by Titulos.
                         t.edtDtf.SetText("30/04/2024");
                         t.Carrega();
                         t.dbg.SetFocus();
                       }}};
  m["TfMovPagBai"] = {[] {
                        Titulos();
                        Mostra(fMovPagBai);
                      },
                      {[] { Periodo(*fMovPagBai, "12/04/2024"); }}};
  m["TfMovPagEnt"] = {[] {
                        Titulos();
                        Mostra(fMovPagEnt);
                      },
                      {[] { Periodo(*fMovPagEnt, "10/03/2024"); }}};
  m["TfPosCtaPag"] = {[] {
                        Titulos();
                        Mostra(fPosCtaPag);
                      },
                      {}};
  // A new title of a purchase, as the entry's billing opens it.
  m["TfForFatInd"] = {[] {
                        // The class is named explicitly because a lambda cannot be used to deduce
                        // T from a std::function parameter; the calls without a lambda deduce it
                        // from the pointer.
                        Mostra<TfForFatInd>(fForFatInd, [](TfForFatInd& t) {
                          t.oque = 1;
                          t.fil = 1;
                          t.codfor = 1;
                          t.ide = 1;
                          t.edtDoc.SetText("4711");
                          t.edtCmp.SetText("NF 4711");
                          t.edtDes.SetText("2");
                        });
                      },
                      {}};
  // An expense account altered, then a group.
  m["TFDetCntGer"] = {[] {
                        Mostra<TFDetCntGer>(FDetCntGer, [](TFDetCntGer& t) {
                          t.ggr = 4;
                          t.qual = "C";
                          t.oque = "A";
                          t.grp = 3;
                          t.cta = 20;
                          t.labGgr.Caption = "CONTAS DE DESPESA";
                        });
                      },
                      {}};
  // The key is just a label, so the same window class can be registered twice with different
  // caller fields. Here cta is left unset, since a group is shown instead of an account.
  m["TFDetCntGerGrupo"] = {[] {
                             Mostra<TFDetCntGer>(FDetCntGer, [](TFDetCntGer& t) {
                               t.ggr = 4;
                               t.qual = "G";
                               t.oque = "I";
                               t.grp = 3;
                               t.labGgr.Caption = "CONTAS DE DESPESA";
                             });
                           },
                           {}};
  // The account search as the expense entry opens it on a letter, then with more of the name.
  m["TfEscCntGer"] = {[] {
                        Mostra<TfEscCntGer>(fEscCntGer, [](TfEscCntGer& t) {
                          t.ggr = 4;
                          t.edtPsq.SetText("M");
                        });
                      },
                      {[] { fEscCntGer->edtPsq.SetText("MA"); }}};
  m["TFManCnv"] = {[] {
                     Convenios();
                     Mostra(FManCnv);
                   },
                   {[] {
                      TFManCnv& t = *FManCnv;
                      // Moves to agreement 2 first, the one with members and vouchers, so the
                      // pages selected by the next steps have rows to show.
                      t.cdsCnv.Locate("CnvCod", {Variant(2)});
                    },
                    [] { FManCnv->pgc.SelectByUser(1); }, [] { FManCnv->pgc.SelectByUser(2); },
                    [] { FManCnv->pgc.SelectByUser(3); }}};
  m["TfManCnvCli"] = {[] {
                        Convenios();
                        Mostra<TfManCnvCli>(fManCnvCli, [](TfManCnvCli& t) {
                          // Agreement 2 exists because Convenios has just run.
                          t.cnv = 2;
                          t.oque = "I";
                          t.edtLim.SetValue(250);
                          t.cmbSit.SetItemIndex(0);
                        });
                      },
                      {}};
  return true;
}();

}  // namespace
