/*
 * Holds the table of screens quirel-tela can open, each name with a function that opens the screen
 * and a list of steps to play on it. The opening function writes the rows the screen needs into
 * the run's own database, creates the form, sets its inputs and stays inside the modal call until
 * the window closes. Meanwhile main's timer takes a picture and runs the next step, so a screen
 * with n steps gives n + 1 pictures, the first before any step. Most steps reach the form through
 * its global pointer, which therefore has to be set before the form is shown.
 */
#include "telas.h"

#include <type_traits>

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "fiscal/emissao/umannfe.h"
#include "finance/contas/ucntger.h"
#include "finance/contas/ulncdsp.h"
#include "finance/pagar/uforpagind.h"
#include "platform/ui/scripted.h"
#include "purchases/composto/uprdcmpent.h"
#include "purchases/cotacao/utomprc.h"
#include "purchases/entrada/uentest.h"
#include "purchases/entrada/uentestdet.h"
#include "purchases/entrada/uentprd.h"
#include "purchases/relatorios/urelmovent.h"
#include "purchases/relatorios/urelmovfinest.h"
#include "purchases/entrada/uentite.h"
#include "purchases/entrada/umanspdfscacm.h"
#include "purchases/entrada/upegnfechv.h"
#include "purchases/fornecedores/uesttrcind.h"
#include "purchases/fornecedores/uforman.h"
#include "purchases/entrada/uentmov.h"
#include "purchases/entrada/uentnfe.h"
#include "purchases/entrada/unfe.h"
#include "purchases/notas/urelentnot.h"
#include "purchases/support/nfe_compra.h"
#include "products/relatorios/urelabc.h"
#include "products/relatorios/urelfortrc.h"
#include "products/relatorios/urelmov.h"
#include "products/relatorios/urelprealt.h"
#include "products/relatorios/urelpro.h"

using quirel::test::NFeCompra;

// The table is built once, at the first call, by a lambda run on the spot, and later calls return
// the same map, so an iterator main keeps stays valid. Building it only stores functions: no form
// is created and no SQL runs, which is why the names can be listed without a database. The map
// orders names by character code, so "TF..." comes before "Tf...".
std::map<std::string, TOlhar>& Telas() {
  static std::map<std::string, TOlhar> t = [] {
    std::map<std::string, TOlhar> m;
    m["TfEntNfe"] = {[] {
                       NFeCompra n;
                       // Twelve notes from five supplier codes, 11 to 15. EntAut is "S" when i
                       // divides by 4, so notes 4, 8 and 12 have it and the other nine have "N".
                       // Note 4 comes from supplier 15 with a value of 493.80. The 'E' goes with
                       // statements that write; queries whose result is read afterwards pass 'A'.
                       for (int i = 1; i <= 12; ++i)
                         DM->FazGeral("insert into cdentnfe (EntForCod,EntForNom,EntForCgc,EntNotNum,EntNotDat,"
                                      "EntNotVal,EntNotArq,EntAut) values (" + std::to_string(11 + i % 5) +
                                          ",'DISTRIBUIDORA " + std::to_string(i % 5) + "','11222333000181'," +
                                          std::to_string(100 + i) + ",'2024-03-10 09:00:00'," +
                                          std::to_string(i * 123.45) + ",'nota" + std::to_string(i) + ".xml','" +
                                          (i % 4 ? "N" : "S") + "')",
                                      'E');
                       // release() hands the form over to the global pointer, so this function
                       // owns it and must delete it after ShowModal returns. The global is then
                       // set back to null, so it does not point at a deleted form. The same
                       // pattern repeats in the entries below.
                       fEntNfe = NewForm<TfEntNfe>().release();
                       fEntNfe->ShowModal();
                       delete fEntNfe;
                       fEntNfe = nullptr;
                     },
                     {[] { fEntNfe->cmbFlt.SelectByUser(0); }}};
    m["TFNFe"] = {[] {
                    NFeCompra n;
                    // Two instalments of 60.00, one due in April and one in May, so the printed
                    // note has more than one to show.
                    n.dups = {{"001", "2024-04-15", "60.00"}, {"002", "2024-05-15", "60.00"}};
                    std::string arq = MapPath("c:\\pelmo\\quirel\\tmp\\danfe-nfe.xml");
                    // The folder is made before the file is saved, and the file must be on disk
                    // before ExibeDANFE is given its path. The form is a local and has no steps,
                    // so no global is needed.
                    ForceDirectories(ExtractFilePath(arq));
                    SaveFile(arq, n.Xml());
                    TFNFe v;
                    v.ExibeDANFE(arq);
                  },
                  {}};
    m["TFMovEnt"] = {[] {
                       FMovEnt = NewForm<TFMovEnt>().release();
                       FMovEnt->ShowModal();
                       delete FMovEnt;
                       FMovEnt = nullptr;
                     },
                     {[] { FMovEnt->ckbNaoPrc.SetChecked(false); FMovEnt->edtDat.SetDate(EncodeDate(2024, 3, 5));
                           // Loads only after the check box and the date have been changed, so the
                           // list reflects both.
                           FMovEnt->Carrega(); }}};
    // An entry of the sample shop: header, titles, items and accumulators.
    m["TFEntEst"] = {[] {
                       FEntEst = NewForm<TFEntEst>().release();
                       // The value 2 goes with an entry that exists, named by branch 1 and number
                       // 2 in the query's parameters; the entry "TFEntEst-novo" below uses 1 and
                       // names none. All of this has to be set before ShowModal, which does not
                       // return until the window is closed.
                       FEntEst->oque = 2;
                       FEntEst->fil = 1;
                       FEntEst->cdsCap.ParamByName("fil").SetAsInteger(1);
                       FEntEst->cdsCap.ParamByName("ide").SetAsInteger(2);
                       FEntEst->ShowModal();
                       delete FEntEst;
                       FEntEst = nullptr;
                     },
                     {[] { FEntEst->pgEntEst.SelectByUser(FEntEst->tsFatur.PageIndex()); },
                      [] { FEntEst->pgEntEst.SelectByUser(FEntEst->tsIte.PageIndex()); },
                      [] { FEntEst->pgEntEst.SelectByUser(FEntEst->tsSpd.PageIndex()); }}};
    // The key is only the name looked up on the command line, so one form class can have several
    // entries under different suffixes. Both share the global FEntEst, which works because a run
    // opens a single screen.
    m["TFEntEst-novo"] = {[] {
                            FEntEst = NewForm<TFEntEst>().release();
                            FEntEst->oque = 1;
                            FEntEst->fil = 1;
                            FEntEst->ShowModal();
                            delete FEntEst;
                            FEntEst = nullptr;
                          },
                          {[] { FEntEst->panManClick(nullptr); }}};
    // An empty step list, as here, gives one picture of the screen as it opens; at the next tick
    // main has nothing left to play and closes it.
    m["TfEntIte"] = {[] {
                       fEntIte = NewForm<TfEntIte>().release();
                       fEntIte->oque = 1;
                       fEntIte->fil = 1;
                       fEntIte->ide = 2;
                       fEntIte->prcFrt = 0.1;
                       fEntIte->ShowModal();
                       delete fEntIte;
                       fEntIte = nullptr;
                     },
                     {}};
    // The item dialog over an item of the sample shop's second entry.
    m["TFEntEstDet"] = {[] {
                          // The form gets only a pointer to this local, so the item must outlive
                          // it: the form is deleted inside this function, before item goes out of
                          // scope. The branch, the entry number and the type are filled in before
                          // CapturaBD(1) is called.
                          TEntPrd item;
                          item.fil = 1;
                          item.ide = 2;
                          item.tipEnt = "X";
                          item.CapturaBD(1);
                          FEntEstDet = NewForm<TFEntEstDet>().release();
                          FEntEstDet->Item = &item;
                          FEntEstDet->ShowModal();
                          delete FEntEstDet;
                          FEntEstDet = nullptr;
                        },
                        {}};
    // The pack size and conversion index popup of the item dialog.
    m["TFEntEstInd"] = {[] {
                          // The popup is a plain local: it has no steps, so nothing outside this
                          // function has to find it, and it is destroyed on return.
                          TFEntEstInd ind;
                          ind.edtQtd.SetValue(12);
                          ind.edtInd.SetValue(1);
                          ind.ShowModal();
                        },
                        {}};
    // One group of the sample shop's second entry's SPED accumulators, as its list opens it.
    m["TFManSpdFscAcm"] = {[] {
                             // Mostra gets the global pointer and a function that fills in the
                             // form, in place of the create, show and delete lines written out
                             // elsewhere.
                             Mostra<TFManSpdFscAcm>(FManSpdFscAcm, [](TFManSpdFscAcm& f) {
                               f.fil = 1;
                               f.ide = 2;
                               f.edtIcmCST.SetText("00");
                               f.edtIcmCFOP.SetText("1102");
                               f.edtIcmVco.SetValue(1234.5);
                               f.edtIcmBas.SetValue(1234.5);
                               f.edtIcmAlq.SetValue(18);
                               // The tax agrees with the two fields before it: 18 per cent of
                               // 1234.5 is 222.21. Change the three together.
                               f.edtIcmVal.SetValue(222.21);
                             });
                           },
                           {}};
    // The step enters a 44-digit key typed in eleven groups of four with spaces between, so the
    // picture also shows how the field deals with the spaces.
    m["TFPegNfeChv"] = {[] {
                          Mostra<TFPegNfeChv>(FPegNfeChv, [](TFPegNfeChv& f) { f.CAMINHO = "c:\\pelmo\\QUIREL\\tmp"; });
                        },
                        {[] { FPegNfeChv->edtChaveNFe.SetText("3524 0312 3456 7800 0195 5500 1000 0012 3410 0001 2345"); }}};
    m["TFTomPrc"] = {[] {
                       // The lines below name quotation 1 outright, which holds only while this
                       // header is the first one in the run's new database. A header inserted
                       // before it would leave the lines attached to another quotation.
                       DM->FazGeral("insert into cdcot000 set CotDsc='FEIRA DE MARCO',CotDti='2024-03-10',CotQtd='S'", 'E');
                       DM->FazGeral("insert into cdcot00d (CotNum,CotCod,CotQtd,CotUsu) select 1,PreCod,12,'01' from "
                                    "cdpre000 limit 8",
                                    'E');
                       FTomPrc = NewForm<TFTomPrc>().release();
                       FTomPrc->ShowModal();
                       delete FTomPrc;
                       FTomPrc = nullptr;
                     },
                     {}};
    // A new quotation's header, then a quotation's line over a product it already has.
    m["TFTomPrcCab"] = {[] { Mostra<TFTomPrcCab>(FTomPrcCab, [](TFTomPrcCab& t) { t.oque = "I"; }); }, {}};
    m["TFCotDet"] = {[] {
                       DM->FazGeral("insert into cdcot000 set CotDsc='FEIRA DE MARCO',CotDti='2024-03-10',CotQtd='S'", 'E');
                       // Takes the product with the lowest code, the same one min(PreCod) finds
                       // below, so the dialog opens on a line that exists. The two choices must
                       // stay in step.
                       DM->FazGeral("insert into cdcot00d (CotNum,CotCod,CotQtd,CotUsu) select 1,PreCod,12,'01' from "
                                    "cdpre000 order by PreCod limit 1",
                                    'E');
                       DM->FazInterno("select min(PreCod) as c from cdpre000", 'A');
                       // The code is copied out of the shared query at once and captured by value,
                       // so later use of that query cannot change what the form receives.
                       const int cod = udm::Int(DM->qrInterno, "c");
                       Mostra<TFCotDet>(FCotDet, [cod](TFCotDet& t) {
                         t.cot = 1;
                         t.cod = cod;
                       });
                     },
                     {}};
    m["TfRelMovFinEst"] = {[] {
                             fRelMovFinEst = NewForm<TfRelMovFinEst>().release();
                             fRelMovFinEst->ShowModal();
                             delete fRelMovFinEst;
                             fRelMovFinEst = nullptr;
                           },
                           {}};
    // The sample shop's entries of March 2024, then the movement date being changed.
    m["TFRelEntNot"] = {[] {
                          FRelEntNot = NewForm<TFRelEntNot>().release();
                          FRelEntNot->ShowModal();
                          delete FRelEntNot;
                          FRelEntNot = nullptr;
                        },
                        {[] { FRelEntNot->edtIni.SetDate(EncodeDate(2024, 3, 1));
                              FRelEntNot->edtFim.SetDate(EncodeDate(2024, 3, 31));
                              FRelEntNot->cmbPrc.SetItemIndex(0);
                              // The period and the choice in cmbPrc are set before the list is
                              // asked for. The next step, which changes the movement date, comes
                              // after this one so that it finds March's entries listed.
                              FRelEntNot->cmdLstNotClick(nullptr); },
                         [] { FRelEntNot->memAltDatMovClick(nullptr); }}};
    m["TFRelMovEnt"] = {[] {
                          FRelMovEnt = NewForm<TFRelMovEnt>().release();
                          FRelMovEnt->ShowModal();
                          delete FRelMovEnt;
                          FRelMovEnt = nullptr;
                        },
                        {[] { FRelMovEnt->edtIni.SetDate(EncodeDate(2024, 3, 1)); FRelMovEnt->edtFim.SetDate(EncodeDate(2024, 3, 31));
                              // Called by hand once both dates are in place, so the report is
                              // drawn for the whole of March 2024 and not for the dates the form
                              // opens with.
                              FRelMovEnt->cmbFilClick(nullptr); }}};
    m["TfForMan"] = {[] {
                       // Gives three products a row for the supplier that comes first by person
                       // name, found by query and not by a fixed code. The step then turns to
                       // tabTrc and calls pgcChange itself.
                       DM->FazGeral("insert into cdpre00t (PreCod,PreDat,PreFil,PreFor,PreCst,PreQtd,PreUsu) select "
                                    "PreCod,'2024-03-10',1,(select f.ForCod from cdfor000 f join cdpes000 p on (p.PesCod=f.ForCad) "
                                    "order by p.PesNom limit 1),7.5,2,'01' from cdpre000 "
                                    "order by PreCod limit 3",
                                    'E');
                       fForMan = NewForm<TfForMan>().release();
                       fForMan->ShowModal();
                       delete fForMan;
                       fForMan = nullptr;
                     },
                     {[] { fForMan->pgc.SetActivePage(&fForMan->tabTrc); fForMan->pgcChange(nullptr); }}};
    m["TfEstTrcInd"] = {[] {
                          fEstTrcInd = NewForm<TfEstTrcInd>().release();
                          fEstTrcInd->oque = 1;
                          fEstTrcInd->frn = 1;
                          fEstTrcInd->ShowModal();
                          delete fEstTrcInd;
                          fEstTrcInd = nullptr;
                        },
                        {}};
    m["TFPrdCmpEnt"] = {[] {
                          FPrdCmpEnt = NewForm<TFPrdCmpEnt>().release();
                          FPrdCmpEnt->ShowModal();
                          delete FPrdCmpEnt;
                          FPrdCmpEnt = nullptr;
                        },
                        {}};
    m["TFManNfe"] = {[] {
                       // The city may already be in the table, so a duplicate is ignored and not
                       // treated as an error. This row, the branch's settings and the certificate
                       // row below are written before the form opens; the far expiry date keeps
                       // the certificate row from running out.
                       DM->FazGeral("insert ignore into tbcid000 (CidCod,CidNom,CidEst,CidEstIBGE,CidNac,CidNacIBGE) values "
                                    "('3550308','SAO PAULO','SP','35','BRASIL','1058')", 'E');
                       DM->FazGeral("update cdfil000 set FilAmb=2,FilMunIBG='3550308',FilAlqICM=18 where FilCod=1", 'E');
                       DM->FazGeral("insert into cdfil00c (FilCod,FilSer,FilVnc,FilTip) values (1,'0A1B','2099-12-31','1')", 'E');
                       // One status letter per note, read as sta[i - 1], so the string must be as
                       // long as the loop's upper limit. Notes 1 and 9 have "D" and get number 0;
                       // the others are numbered by i.
                       const char* sta = "DSANICGAD";
                       // The day is made by adding i to "2024-03-1", which gives the 11th to the
                       // 19th; a tenth note would produce an impossible date. The customer is 1 +
                       // i % 5, so note 4 goes to customer 5 and note 5 to customer 1. The total
                       // is i * 37.5, or 337.5 for note 9.
                       for (int i = 1; i <= 9; ++i) {
                         std::string o = std::to_string(i);
                         DM->FazGeral("insert into cdnot000 (NotFil,NotOrd,NotSta,NotNat,NotCod,NotRaz,NotCGC,NotEnd,NotEndNum,"
                                      "NotBai,NotCep,NotMunIBGE,NotEma,NotE_S,NotPes,NotCFn,NotCnt,NotOpr,NotTipPes,NotAlqICM,"
                                      "NotDat,NotNum,NotVco,NotTot,NotAmb) select 1," + o + ",'" + std::string(1, sta[i - 1]) +
                                          "',0,c.CliCod,p.PesNom,p.PesCPFJ,p.PesEnd,p.PesEndNum,p.PesBai,'01310100',"
                                          "'3550308','cliente@quirel.test','S','C','S','N','I',p.PesTip,18,'2024-03-1" +
                                          o + "'," + (sta[i - 1] == 'D' ? "0" : o) + "," + std::to_string(i * 37.5) + "," +
                                          std::to_string(i * 37.5) + ",2 from cdcli000 c join cdpes000 p on "
                                          "(p.PesCod=c.CliCad) where c.CliCod=" + std::to_string(1 + i % 5),
                                      'E');
                       }
                       // Only note 9 gets items, three of them, each taking the next product by
                       // code through the offset s - 1. With quantity 2 the total and the tax base
                       // are 2 * PreVnd, and 18 per cent of that is the 0.36 * PreVnd written as
                       // tax.
                       for (int s = 1; s <= 3; ++s)
                         DM->FazGeral("insert into cdnot00d (NotFil,NotOrd,NotSeq,NotInt,NotCod,NotCFOP,NotCQt,NotCVl,NotCUn,"
                                      "NotCEmb,NotTot,NotICst,NotIBas,NotIAlq,NotIImp,NotPCst,NotCCst) select 1,9," +
                                          std::to_string(s) + ",PreCod,PreCod,'5102',2,PreVnd,'UN',1,2*PreVnd,0,2*PreVnd,18,"
                                          "0.36*PreVnd,1,1 from cdpre000 order by PreCod limit " + std::to_string(s - 1) + ",1",
                                      'E');
                       FManNfe = NewForm<TFManNfe>().release();
                       FManNfe->ShowModal();
                       delete FManNfe;
                       FManNfe = nullptr;
                     },
                     {[] { FManNfe->AbreModo("ALT"); }, [] { FManNfe->AbreModo(""); },
                      [] {
                        // Goes to the first row before changing mode, so the picture does not
                        // depend on where the earlier steps left the cursor.
                        FManNfe->cdsNot.First();
                        FManNfe->AbreModo("PRD");
                      }}};
    // The product and sales reports over a few days of till sales of the sample shop's products.
    auto vendas = [] {
      // Day d sells the products whose code divides by d + 1, so products differ in how often they
      // sold. Product 6 sells on days 1, 2 and 5, three units each time (1 + 6 % 4), while product
      // 7 has no sale at all. Using the product code as the sequence keeps the rows of one day
      // apart.
      for (int d = 1; d <= 5; ++d)
        DM->FazGeral("insert into cdcup00d (CupPdv,CupDHA,CupTrn,CupSeq,CupFil,CupDat,CupInt,CupQtd,CupBai,CupTot,"
                     "CupCst,CupDev) select 1,'2024030" + std::to_string(d) + "080000',1,PreCod,1,'2024-03-0" +
                         std::to_string(d) + "',PreCod,1+PreCod%4,1,(1+PreCod%4)*PreVnd,PreCst,'N' from cdpre000 "
                         "where PreCod%" + std::to_string(d + 1) + "=0",
                     'E');
      // A quotation header without lines, there for the report steps that call imgCotClick.
      DM->FazGeral("insert into cdcot000 set CotDsc='FEIRA DE MARCO',CotDti='2024-03-10',CotQtd='S',CotSit='A'", 'E');
    };
    // Works out the form class from the type of the global pointer, so the callers name only the
    // global; decltype(*global) is a reference, which has to be stripped before NewForm can use
    // it. The parameter must be a reference to the pointer: with a copy the global would stay null
    // and the steps would have no form to work on.
    auto abre = [](auto*& global) {
      using T = std::remove_reference_t<decltype(*global)>;
      global = NewForm<T>().release();
      global->ShowModal();
      delete global;
      global = nullptr;
    };
    // vendas and abre are locals of the function that builds the table and are gone when the
    // screen opens, so they are captured by value here and in the entries below.
    m["TFRelPro"] = {[=] { vendas(); abre(FRelPro); },
                     {[] { FRelPro->cmdFiltrarClick(nullptr); },
                      [] { FRelPro->imgCotClick(nullptr); FRelPro->cmbQbr.SelectByUser(1); FRelPro->cmdFiltrarClick(nullptr); }}};
    m["TFRelMov"] = {[=] { vendas(); abre(FRelMov); },
                     {[] { FRelMov->edtIni.SetDate(EncodeDate(2024, 3, 1)); FRelMov->edtFim.SetDate(EncodeDate(2024, 3, 31));
                           // The order is chosen and the filter pressed last, so the list is built
                           // with the March period already set.
                           FRelMov->cmbOrd.SelectByUser(3); FRelMov->cmdFiltrarClick(nullptr); }}};
    m["TFRelABC"] = {[=] { vendas(); abre(FRelABC); },
                     {[] { FRelABC->edtIni.SetDate(EncodeDate(2024, 3, 1)); FRelABC->edtFim.SetDate(EncodeDate(2024, 3, 31));
                           // The dates come before this choice, and no filter button is pressed in
                           // this entry.
                           FRelABC->cmbOrd.SelectByUser(5); },
                      [] { FRelABC->imgCotClick(nullptr); }}};
    m["TfRelForTrc"] = {[=] {
                          // Spreads twelve products over three supplier codes in a row, starting
                          // at the lowest one: if that is 1, product 4 goes to supplier 2 with
                          // quantity 5 (1 + 4 % 5). It counts on the two codes after the lowest
                          // being in use.
                          DM->FazGeral("insert into cdpre00t (PreCod,PreDat,PreFil,PreFor,PreQtd,PreCst,PreUsu) select "
                                       "PreCod,'2024-03-05',1,(select min(ForCod) from cdfor000)+PreCod%3,1+PreCod%5,PreCst,'01' "
                                       "from cdpre000 limit 12",
                                       'E');
                          abre(fRelForTrc);
                        },
                        {}};
    m["TFRelPreAlt"] = {[=] {
                          // The changes are dated on the server's current day, because the step
                          // sets no period. Each raises the price by 10 per cent, with "B" as the
                          // reason when the code divides by 3 and "A" otherwise. The time is 08:00
                          // (28800 seconds) plus 97 seconds per code, so product 10 was changed at
                          // 08:16:10 and no two rows share a time.
                          DM->FazGeral("insert into cdpre00a (PreDat,PreCod,PreUsu,PreMot,PrePre,PrePos,PreHor) select "
                                       "curdate(),PreCod,'01',if(PreCod%3=0,'B','A'),PreVnd,PreVnd*1.1,"
                                       "addtime(curdate(),sec_to_time(28800+PreCod*97)) from cdpre000 limit 15",
                                       'E');
                          abre(FRelPreAlt);
                        },
                        {[] { FRelPreAlt->cmbOrd.SelectByUser(1); }}};
    m["TFManCntGer"] = {[] {
                          // Marks one account with "N" so the screen has such a case to draw. If
                          // the start set had no account 20, this would change nothing and raise
                          // no error.
                          DM->FazGeral("update cdcnt001 set CntAtv='N' where CntCod=20", 'E');
                          FManCntGer = NewForm<TFManCntGer>().release();
                          FManCntGer->ShowModal();
                          delete FManCntGer;
                          FManCntGer = nullptr;
                        },
                        {[] {
                           FManCntGer->pgc.SetActivePage(&FManCntGer->tabDsp);
                           TTreeView& tv = FManCntGer->tvDsp;
                           // Selects the first child of the first node, so the tree must already
                           // be filled and its first node must have a child.
                           tv.SetSelected(tv.Items.GetFirstNode()->GetFirstChild());
                         }}};
    m["TFCfgFin"] = {[] {
                       FCfgFin = NewForm<TFCfgFin>().release();
                       FCfgFin->ShowModal();
                       delete FCfgFin;
                       FCfgFin = nullptr;
                     },
                     {}};
    m["TFLncDspDet"] = {[] {
                          // Account 950 is the one the first step types into the account field;
                          // the two must match.
                          DM->FazGeral("insert into cdcnt001 (CntCod,CntGrp,CntDsc,CntPos) values (950,3,'ALUGUEL',1)", 'E');
                          FLncDspDet = NewForm<TFLncDspDet>().release();
                          FLncDspDet->ref = "202403";
                          FLncDspDet->ShowModal();
                          delete FLncDspDet;
                          FLncDspDet = nullptr;
                        },
                        {[] {
                           // Setting a text from code does not go through the keyboard, so the
                           // step calls the key and exit handlers itself, in the order a user
                           // would move through the fields: supplier, total, account, note text,
                           // then the first instalment. It stops with that instalment typed but
                           // not yet confirmed, which is what the next picture shows.
                           TFLncDspDet& d = *FLncDspDet;
                           // The lowest supplier code is asked of the database, so the step does
                           // not depend on how the sample shop numbers its suppliers.
                           DM->FazGeral("select min(ForCod) as c from cdfor000", 'A');
                           d.edtEntFor.SetText(DM->qrGeral.FieldByName("c").AsString());
                           // The key is passed as a variable because a VCL key handler can change
                           // it.
                           WORD k = VK_RETURN;
                           d.edtEntForKeyDown(&d.edtEntFor, k, {});
                           d.edtEntTot.SetValue(1500);
                           d.edtValorExit(&d.edtEntTot);
                           d.edtEntCntGer.SetText("950");
                           d.edtEntCntGerExit(&d.edtEntCntGer);
                           d.edtEntObs.SetText("ALUGUEL DE MARCO");
                           d.edtMostraParcela(&d.edtEntObs);
                           // The instalment is smaller than the total of 1500, so 500 is still
                           // open when its due date is confirmed in the next step.
                           d.edtPrcVal.SetValue(1000);
                           d.edtPrcDtv.SetText("10/04/2024");
                           d.edtEntNot.SetFocus();
                         },
                         [] {
                           // Leaving the due date field is done twice: first for 10 April, typed
                           // in the step before, then for 10 May. The order matters, as writing
                           // the second date first would lose the first one.
                           TFLncDspDet& d = *FLncDspDet;
                           d.edtPrcDtvExit(&d.edtPrcDtv);
                           d.edtPrcDtv.SetText("10/05/2024");
                           d.edtPrcDtvExit(&d.edtPrcDtv);
                           d.edtEntNot.SetText("4711");
                         }}};
    // The pay dialog over a title as the forecast opens it.
    m["TfForPagInd"] = {[] {
                          fForPagInd = NewForm<TfForPagInd>().release();
                          // The title is described by these fields alone and no row is inserted
                          // for it here; they are set before the dialog is shown.
                          fForPagInd->codfor = 1;
                          fForPagInd->doc = 4711;
                          fForPagInd->des = 1;
                          fForPagInd->tit = "4711";
                          fForPagInd->edtVap.SetValue(1234.5);
                          fForPagInd->ShowModal();
                          delete fForPagInd;
                          fForPagInd = nullptr;
                        },
                        {}};
    m["TFLncDsp"] = {[] {
                       // Up to six expenses, one per supplier, dated on the server's current day.
                       // The amounts and numbers follow from the supplier code, so the lines can
                       // be told apart: supplier 4 has 112 and number 1004.
                       DM->FazGeral("insert into cdent000 (EntFor,EntFil,EntDat,EntTot,EntNot,EntTip,EntPrc,EntUsu) "
                                    "select ForCod,1,curdate(),100+ForCod*3,1000+ForCod,'D','S','01' from cdfor000 limit 6",
                                    'E');
                       FLncDsp = NewForm<TFLncDsp>().release();
                       FLncDsp->ShowModal();
                       delete FLncDsp;
                       FLncDsp = nullptr;
                     },
                     {}};
    return m;
  }();
  return t;
}
