// The sales maps on a fixture of coupons in two branches (the same number on two days and in the
// other branch, cancelled CF-e with their cancellation documents, a coupon without fiscal number,
// items of the three tax classes, a coupon without stored XML): rows and summary of both views in
// both modes under the branch and terminal filters, the payments statement's variables, the
// printed map, and the accountant package read back and caught by the SMTP stand-in.
#include <algorithm>
#include <cstdlib>
#include <map>

#include "core/funcs/instalacao.h"
#include "core/menu/ambiente.h"
#include "finance/caixa/demonstrativo.h"
#include "fiscal/relatorios/umapfis.h"
#include "platform/os/os.h"
#include "platform/report/report.h"
#include "platform/rtl/inifiles.h"
#include "pacote_teste.h"

namespace {

using pacote_teste::AC;
using pacote_teste::Corpo;
using pacote_teste::LeZip;
using quirel::test::SmtpFalso;

// Gives the cash closing's statement the same shape as the map screen's UltimasVariaveis, name to
// formatted text, so the two can be compared variable by variable. If a name came twice, the last
// text would win.
std::map<std::string, std::string> Mapa(const TDemonstrativo& d) {
  std::map<std::string, std::string> m;
  for (auto& [k, v] : VariaveisDemonstrativo(d)) m[k] = v;
  return m;
}

// Keeps only the entry names, in the order LeZip yields them. The tests compare the result with
// ordered lists, so the order of the files inside the package counts as well as their presence.
std::vector<std::string> NomesZip(const std::string& caminho) {
  std::vector<std::string> r;
  for (auto& [nome, dados] : LeZip(caminho)) r.push_back(nome);
  return r;
}

class MapFis : public quirel::test::Ambiente {
protected:
  // A member rather than a local of SetUp, because its port is stored in both branch records there
  // and it must go on catching mail until the test ends.
  SmtpFalso smtp{AC()};

  void SetUp() override {
    Ambiente::SetUp();
    LigaTela("TFMapFis", Tela(FMapFis).Campo("tipMov", &TFMapFis::tipMov));
    CriaJanela();
    Operador(99);
    TIniFile ini(ArquivoInstalacao());
    // This address comes back as the second recipient of each package in
    // AccountantPackageFromEitherView, after the accountant's own.
    ini.WriteString("EMAIL", "Arquivo", "arquivo@quirel.test");
    // The tills write two-letter tax classes ("FF", "II").
    db.Exec("alter table cdcup00d modify CupSit CHAR(2) DEFAULT ''");
    // Both branches point to this city through FilMunIBG. With "ignore", a row already present
    // under the same key is kept instead of failing the insert.
    db.Exec("insert ignore into tbcid000 (CidCod,CidNom,CidEst,CidEstIBGE,CidNac,CidNacIBGE) values "
            "('3550308','SAO PAULO','SP','35','BRASIL','1058')");
    // Both branches share the city, the sender and the mail server, so their packages differ by
    // accountant, company data and coupons. The text starts with a comma because it is appended to
    // a "set" list already begun.
    const std::string smtpCfg = ",FilMunIBG='3550308',FilEma='loja@quirel.test',FilSmt='127.0.0.1',FilSmtPrt=" +
                                QuotedStr(std::to_string(smtp.Porta()));
    db.Exec("update cdfil000 set FilRed='CENTRO',FilRaz='LOJA CENTRO LTDA',FilCGC='11222333000181'" + smtpCfg +
            ",FilCntNom='JOSE CONTADOR',FilCntEma='contador@escritorio.test' where FilCod=1");
    // Code 3 leaves a gap after code 1, so that a list position mistaken for a branch code shows
    // up: BAIRRO stands at position 2 but its rows carry 3.
    db.Exec("insert into cdfil000 set FilCod=3,FilRed='BAIRRO',FilRaz='LOJA BAIRRO LTDA',FilCGC='44555666000199'" +
            smtpCfg + ",FilCntNom='ANA CONTADORA',FilCntEma='bairro@escritorio.test'");
    db.Exec("insert into cdter000 (TerCod,TerObs,TerFil) values (1,'CAIXA 1',1),(2,'CAIXA 2',1),(5,'CAIXA 5',3)");
    DM->mLoja = 1;
    // A coupon is identified by pdv, dha and trn together. The printed number, cup, is not unique,
    // and 0 stands for a coupon without fiscal number.
    struct Cupom {
      int pdv;
      const char* dha;
      int trn, cup, fil;
      const char* dev;
      std::vector<std::pair<const char*, double>> itens;   // class, total
      const char* chave;       // "" without XML
      const char* cancela;     // key of the cancellation document, "" none
    };
    // The totals are 35, 7, 3, 4, 8, 6 and 1. The fiscal map of all branches counts 35 + 7 + 8 + 1
    // = 51, leaving out the cancelled 3 and 6 and the 4 without fiscal number. The general map
    // adds that 4, so CENTRO goes from 43 to 47.
    const Cupom cupons[] = {
        {1, "20240315080000", 1, 100, 1, "N", {{"FF", 10}, {"II", 5}, {"T1", 20}}, "K1", ""},
        {1, "20240316080000", 1, 100, 1, "N", {{"T1", 7}}, "K2", ""},       // same number, next day
        {1, "20240315080000", 2, 101, 1, "S", {{"T1", 3}}, "K3", "K4"},     // cancelled CF-e
        {1, "20240315080000", 3, 0, 1, "N", {{"T1", 4}}, "", ""},           // no fiscal number
        {5, "20240315090000", 1, 100, 3, "N", {{"II", 8}}, "K5", ""},       // same number, other branch
        {5, "20240315090000", 2, 102, 3, "S", {{"T1", 6}}, "K6", "K7"},
        {2, "20240317080000", 1, 200, 1, "N", {{"T1", 1}}, "", ""},         // fiscal, without XML
    };
    for (const Cupom& c : cupons) {
      // The opening parenthesis is left unclosed on purpose: each insert below appends its own
      // columns to these three key values and closes it.
      std::string chave = "(" + std::to_string(c.pdv) + "," + QuotedStr(c.dha) + "," + std::to_string(c.trn);
      // The sale date is the first eight digits of dha, so "20240315080000" gives "2024-03-15".
      std::string dat = std::string(c.dha).substr(0, 4) + "-" + std::string(c.dha).substr(4, 2) + "-" +
                        std::string(c.dha).substr(6, 2);
      double tot = 0;
      int seq = 0;
      // The items are written first so that the header can take their sum as its total: 10 + 5 +
      // 20 gives 35 for the first coupon. Items are marked 'N' even in a cancelled coupon, where
      // only the header carries the 'S'.
      for (auto [sit, v] : c.itens) {
        tot += v;
        db.Exec("insert into cdcup00d (CupPdv,CupDHA,CupTrn,CupSeq,CupFil,CupDat,CupInt,CupSit,CupTot,CupQtd,CupEmb,"
                "CupVnd,CupDev) values " + chave + "," + std::to_string(++seq) + "," + std::to_string(c.fil) + "," +
                QuotedStr(dat) + ",1," + QuotedStr(sit) + "," + std::to_string(v) + ",1,1," + std::to_string(v) +
                ",'N')");
      }
      db.Exec("insert into cdcup000 (CupPdv,CupDHA,CupTrn,CupCup,CupFil,CupDat,CupHor,CupTip,CupDev,CupTot) values " +
              chave + "," + std::to_string(c.cup) + "," + std::to_string(c.fil) + "," + QuotedStr(dat) +
              ",'10:00:00','V'," + QuotedStr(c.dev) + "," + std::to_string(tot) + ")");
      // Two coupons get no row here, the one numbered 0 and number 200. Only 200 is fiscal, so it
      // alone is named in the missing XML warning of the package tests.
      if (*c.chave)
        db.Exec("insert into cdcup00x (CupPdv,CupDHA,CupTrn,CupChv,CupXML) values " + chave + "," +
                QuotedStr(c.chave) + "," + QuotedStr(std::string("<CFe>") + c.chave + "</CFe>") + ")");
      // The cancellation document is stored under the key of the coupon it cancels, yet it gets a
      // row of its own on the map and a file of its own in the package.
      if (*c.cancela)
        db.Exec("insert into cdcup00xc (CupPdv,CupDHA,CupTrn,CupChv,CupXML) values " + chave + "," +
                QuotedStr(c.cancela) + "," + QuotedStr(std::string("<CFeCanc>") + c.cancela + "</CFeCanc>") + ")");
    }
    // Payments of the first coupon (cash with change) and of the other branch's (card).
    db.Exec("insert into cdcup00p (PagPdv,PagDHA,PagTrn,PagSeq,PagFil,PagEsp,PagVal,PagDev) values "
            "(1,'20240315080000',1,1,1,'DIN',40,'N'),(1,'20240315080000',1,2,1,'TRC',5,'N'),"
            "(5,'20240315090000',1,1,3,'CRT',8,'N')");
  }
  // Runs `acoes` inside the modal window. The handler has to be registered before the click, since
  // the click opens the window and returns only when it closes. The period covers every coupon of
  // the fixture, and a test may change it in `acoes`. An ASSERT that fails in `acoes` leaves only
  // that lambda, so the window is still closed and the code after NaTela still runs.
  template <class F>
  void NaTela(const std::string& entrada, F acoes) {
    // Without this flag a menu entry that opened nothing would skip `acoes`, and the test would
    // pass with none of its checks made.
    bool abriu = false;
    drv.OnModal("FMapFis", [&](TForm& f) {
      abriu = true;
      auto& t = *FMapFis;
      t.edtIni.SetDate(EncodeDate(2024, 3, 1));
      t.edtFim.SetDate(EncodeDate(2024, 3, 31));
      acoes(t);
      f.SetModalResult(mrCancel);
    });
    Item(entrada)->Click();
    EXPECT_TRUE(abriu) << entrada;
  }
  // Writes each row of the grid as one text. Per coupon it is terminal/number/cancelled/total, as
  // in "1/100/N/35"; per day it is date, terminal and total, as in "15/03 1 35". It moves the
  // dataset's cursor to the end.
  static std::vector<std::string> Linhas(TFMapFis& t) {
    std::vector<std::string> r;
    bool analitico = t.cmbDet.ItemIndex() == 0;
    for (t.cds.First(); !t.cds.Eof(); t.cds.Next())
      r.push_back(analitico ? t.cds.FieldByName("CupPdv").AsString() + "/" + t.cds.FieldByName("CupCup").AsString() +
                                  "/" + t.cds.FieldByName("CupDev").AsString() + "/" +
                                  t.cds.FieldByName("CupTot").AsString()
                            : FormatDateTime("dd/mm", t.cds.FieldByName("CupDat").AsDateTime()) + " " +
                                  t.cds.FieldByName("CupPdv").AsString() + " " + t.cds.FieldByName("CupTot").AsString());
    return r;
  }
  // In order: number of rows, then the totals of classes FF, II and T1, then the grand total. For
  // all branches that is FF 10, II 5 + 8 = 13, T1 20 + 7 + 1 = 28, and 51 altogether.
  static std::vector<std::string> Resumo(TFMapFis& t) {
    return {t.edtNumCup.Text(), t.edtCupSub.Text(), t.edtCupIse.Text(), t.edtCupTrb.Text(), t.edtCupTot.Text()};
  }
};

// Each case fixes the rows and the summary together, because they count differently. A cancelled
// coupon and its cancellation document are both listed and both counted in the number of rows, but
// add nothing to the amounts.
TEST_F(MapFis, RowsAndSummaryOfBothViewsInBothModes) {
  struct Caso {
    const char* nome;
    const char* entrada;     // mode F or G
    int fil, pdv, det;
    std::vector<std::string> linhas, resumo;
  };
  // In "1/102/ /0" the row is the cancellation document of coupon 101: it shows the next number, a
  // blank cancelled mark and no value; 5/103 does the same for 102. Per day, cancelled coupons
  // vanish and the count is "0". Terminal 1 makes 35 on 15/03 in the fiscal map, and 35 + 4 = 39
  // in the general one.
  const Caso casos[] = {
      {"fiscal, todas", "memFscMapSai", 0, 0, 0,
       {"1/100/N/35", "1/100/N/7", "1/101/S/3", "1/102/ /0", "2/200/N/1", "5/100/N/8", "5/102/S/6", "5/103/ /0"},
       {"8", "10,00", "13,00", "28,00", "51,00"}},
      {"fiscal, CENTRO", "memFscMapSai", 1, 0, 0,
       {"1/100/N/35", "1/100/N/7", "1/101/S/3", "1/102/ /0", "2/200/N/1"}, {"5", "10,00", "5,00", "28,00", "43,00"}},
      {"fiscal, BAIRRO", "memFscMapSai", 2, 0, 0, {"5/100/N/8", "5/102/S/6", "5/103/ /0"},
       {"3", "0,00", "8,00", "0,00", "8,00"}},
      {"fiscal, CENTRO, CAIXA 2", "memFscMapSai", 1, 2, 0, {"2/200/N/1"}, {"1", "0,00", "0,00", "1,00", "1,00"}},
      {"geral, CENTRO", "memFinRelMapGer", 1, 0, 0,
       {"1/0/N/4", "1/100/N/35", "1/100/N/7", "1/101/S/3", "1/102/ /0", "2/200/N/1"},
       {"6", "10,00", "5,00", "32,00", "47,00"}},
      {"fiscal, por dia", "memFscMapSai", 0, 0, 1, {"15/03 1 35", "15/03 5 8", "16/03 1 7", "17/03 2 1"},
       {"0", "10,00", "13,00", "28,00", "51,00"}},
      {"geral, por dia, CENTRO", "memFinRelMapGer", 1, 0, 1, {"15/03 1 39", "16/03 1 7", "17/03 2 1"},
       {"0", "10,00", "5,00", "32,00", "47,00"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    NaTela(c.entrada, [&](TFMapFis& t) {
      EXPECT_EQ(t.Caption, std::string(c.entrada) == "memFscMapSai" ? "MAPA FISCAL DE VENDAS" : "MAPA GERAL DE VENDAS");
      // Only the fiscal map can be sent to the accountant; from the general map the button is
      // hidden.
      EXPECT_EQ(t.cmdEnv.Visible(), std::string(c.entrada) == "memFscMapSai");
      t.cmbFil.SelectByUser(c.fil);
      EXPECT_EQ(t.cmbPdv.Enabled(), c.fil > 0);
      t.cmbPdv.SelectByUser(c.pdv);
      t.cmbDet.SelectByUser(c.det);
      t.cmdFlt.Click();
      EXPECT_EQ(Linhas(t), c.linhas);
      EXPECT_EQ(Resumo(t), c.resumo);
      EXPECT_TRUE(t.cmdImp.Enabled());
    });
  }
}

// The buttons work on the rows last shown, so a changed filter must disable them until cmdFlt
// loads rows that match it. The test changes the terminal and the view in turn, with a new show in
// between.
TEST_F(MapFis, ButtonsWaitForTheNextShowAfterAFilterChanges) {
  NaTela("memFscMapSai", [&](TFMapFis& t) {
    for (TButton* b : {&t.cmdImp, &t.cmdPrd, &t.cmdPag, &t.cmdEnv}) EXPECT_FALSE(b->Enabled());
    t.cmdFlt.Click();
    for (TButton* b : {&t.cmdImp, &t.cmdPrd, &t.cmdPag, &t.cmdEnv}) EXPECT_TRUE(b->Enabled());
    t.cmbFil.SelectByUser(1);
    t.cmdFlt.Click();
    t.cmbPdv.SelectByUser(1);
    for (TButton* b : {&t.cmdImp, &t.cmdPrd, &t.cmdPag, &t.cmdEnv}) EXPECT_FALSE(b->Enabled());
    t.cmdFlt.Click();
    EXPECT_TRUE(t.cmdImp.Enabled());
    t.cmbDet.SelectByUser(1);
    EXPECT_FALSE(t.cmdImp.Enabled());
    // A period without coupons leaves them disabled.
    t.edtIni.SetDate(EncodeDate(2024, 2, 1));
    // February 2024 ends on the 29th, before the first coupon. The buttons are already off after
    // the change of view, so the check is that a show without rows does not turn them on.
    t.edtFim.SetDate(EncodeDate(2024, 2, 29));
    t.cmdFlt.Click();
    EXPECT_FALSE(t.cmdImp.Enabled());
  });
}

// Cash is net of change: 40 received less 5 returned gives "35,00", and the card payment of 8 in
// the other branch brings the total to "43,00". Limited to BAIRRO, only the card remains and
// NomOpe names the branch.
TEST_F(MapFis, PaymentsStatementVariables) {
  // The handler stands in for the preview window: it lays the report out without showing it. It is
  // set for the whole TReport class, not for one report, so it is taken off again at the end.
  TReport::SetPreviewHandler([](TReport& r) { r.PrepareReport(); });
  struct Caso {
    int fil;
    std::map<std::string, std::string> esperado;
  } casos[] = {
      {0, {{"VndDin", "35,00"}, {"VndCrt", "8,00"}, {"VndTot", "43,00"}, {"Feria", "43,00"}, {"NomOpe", ""},
           {"Atend", "0"}, {"TktMedio", "0,00"}, {"IniFim", "Operações do dia 01-03-2024 ao dia 31-03-2024"}}},
      {2, {{"VndDin", "0,00"}, {"VndCrt", "8,00"}, {"VndTot", "8,00"}, {"NomOpe", "Filial : BAIRRO"}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fil);
    NaTela("memFscMapSai", [&](TFMapFis& t) {
      t.cmbFil.SelectByUser(c.fil);
      t.cmdFlt.Click();
      t.cmdPag.Click();
      EXPECT_TRUE(drv.Dialogs.empty()) << drv.LastMessage();
      std::map<std::string, std::string> v(t.UltimasVariaveis.begin(), t.UltimasVariaveis.end());
      // Only the variables listed in the case are compared. One absent from the statement reads as
      // an empty text.
      for (auto& [k, e] : c.esperado) EXPECT_EQ(v[k], e) << k;
    });
  }
  TReport::SetPreviewHandler(nullptr);
}

// The payments statement counts what the cash closing counts: a coupon re-allocated from cash to
// cheque counts once, in cheque, and the rows of a re-allocation still being prepared (or left
// by a workstation that fell) count nowhere; the cash closing's statement of the day agrees.
TEST_F(MapFis, ThePaymentsStatementCountsTheReallocatedPaymentsOnceAsTheCashClosingDoes) {
  TReport::SetPreviewHandler([](TReport& r) { r.PrepareReport(); });
  const TCupomChave cupom{1, 1, "20240315080000", 1};   // 35,00: 40,00 in cash, 5,00 of change
  // Returns cash, cheque and total as one text, and at each call also checks the total and the
  // cheques against the cash closing. The map covers all of March and the closing only the 15th;
  // they can agree because every payment of the fixture falls on that day.
  auto demonstrativo = [&] {
    std::map<std::string, std::string> v;
    NaTela("memFscMapSai", [&](TFMapFis& t) {
      t.cmdFlt.Click();
      t.cmdPag.Click();
      v = std::map<std::string, std::string>(t.UltimasVariaveis.begin(), t.UltimasVariaveis.end());
    });
    // the cash closing's company statement of that day
    auto caixa = Mapa(CalculaDemonstrativo(LeSomas(*DM, {4, 0, 0, "", EncodeDate(2024, 3, 15)}), 1));
    EXPECT_EQ(v["VndTot"], caixa["VndTot"]);
    EXPECT_EQ(v["VndChq"], caixa["VndChq"]);
    return v["VndDin"] + " " + v["VndChq"] + " " + v["VndTot"];
  };
  EXPECT_EQ(demonstrativo(), "35,00 0,00 43,00");
  // re-allocated from cash to cheque
  const std::string marca = MarcaEstacao(*DM);
  // Everything after depends on this row, hence the ASSERT. The cheque is first entered as pending
  // under the workstation's mark and counts only once confirmed with the same mark.
  ASSERT_TRUE(IncluiPendente(*DM, cupom, marca, "CHQ", Currency(35)));
  // 1 and 2 are the sequences of the coupon's cash and change payments, which the cheque of 35
  // replaces. An empty answer means success. Cash then falls from 35 to 0, cheques rise from 0 to
  // 35, and the total stays at 43.
  EXPECT_EQ(ConfirmaRealocacao(*DM, cupom, {1, 2}, marca, "01"), "");
  EXPECT_EQ(demonstrativo(), "0,00 35,00 43,00");
  // a re-allocation to cash prepared and never confirmed
  ASSERT_TRUE(IncluiPendente(*DM, cupom, marca, "DIN", Currency(35)));
  // The second pending row is left unconfirmed, so the figures must be the same as before it was
  // entered.
  EXPECT_EQ(demonstrativo(), "0,00 35,00 43,00");
  TReport::SetPreviewHandler(nullptr);
}

// The payments statement of the map is the sum of the cash closing's statements of the shifts
// whose coupons it sums, line by line, returns included: a shift that sold 186,96 and refunded an
// item of 5,49 makes 181,47, the map's own total.
TEST_F(MapFis, ThePaymentsStatementIsTheSumOfItsShiftsStatements) {
  // Each shift is written to the database, its own statement is taken from the cash closing, and
  // those statements are summed line by line. The map's statement must then equal the sum, for all
  // branches and for each branch alone.
  TReport::SetPreviewHandler([](TReport& r) { r.PrepareReport(); });
  struct Turno {
    int pdv;
    const char* dha;
    int fil;
    double din, trc, deb, dev;   // cash, change, debit card, the item returned and refunded
  };
  struct Caso {
    const char* nome;
    std::vector<Turno> turnos;
  } casos[] = {
      {"um turno", {{1, "20240315080000", 1, 200, 13.04, 0, 5.49}}},
      {"dois turnos", {{1, "20240315080000", 1, 200, 13.04, 0, 5.49}, {2, "20240315133000", 1, 50, 0, 27.80, 2.10}}},
      {"duas filiais", {{1, "20240315080000", 1, 200, 13.04, 0, 5.49}, {5, "20240315090000", 3, 40, 0, 12.5, 3.33}}},
  };
  // These names and the fields returned by `linhas` run in parallel and are matched by index, so a
  // line added to one must be added to the other at the same place.
  const std::vector<std::string> somadas = {"VndDin", "VndChq", "VndCrt", "VndTkt", "VndCor", "Devol", "VndTot",
                                            "Descnt", "RecDin", "RecChq", "RecCrt", "RecTkt", "RecTot", "Feria"};
  auto linhas = [&](const TDemonstrativo& d) {
    const std::vector<Currency> v = {d.VndDin, d.VndChq, d.VndCrt, d.VndTkt, d.VndCor, d.Devol, d.VndTot,
                                     d.Descnt, d.RecDin, d.RecChq, d.RecCrt, d.RecTkt, d.RecTot, d.Feria};
    return v;
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Removes the coupons of SetUp and of the case before, which would otherwise enter the sums.
    // Branches and terminals stay.
    for (const char* t : {"cdcup000", "cdcup00d", "cdcup00p", "cdcup00x", "cdcup00xc"}) db.Exec(std::string("delete from ") + t);
    std::map<int, std::vector<Currency>> porFilial;   // branch 0: every branch
    Currency total;
    int cup = 300;
    for (const Turno& t : c.turnos) {
      // The key ends in a comma so that the transaction number can follow: 1 for the sale, 2 for
      // the return's coupon.
      const std::string k = std::to_string(t.pdv) + "," + QuotedStr(t.dha) + ",";
      const std::string fil = std::to_string(t.fil);
      // What the sale brought in: 200 in cash less 13,04 of change and no card makes 186,96. The
      // header carries this full value, and taking off the returned 5,49 leaves the 181,47
      // expected of the map.
      const double venda = t.din - t.trc + t.deb;
      // The sale with the item later returned, and the return's coupon (no fiscal number) with
      // the refund; a refund the operator cancelled counts nowhere.
      db.Exec("insert into cdcup000 (CupPdv,CupDHA,CupTrn,CupCup,CupFil,CupDat,CupHor,CupTip,CupDev,CupTot) values (" +
              k + "1," + std::to_string(++cup) + "," + fil + ",'2024-03-15','10:00:00','V','N'," +
              std::to_string(venda) + "),(" + k + "2,0," + fil + ",'2024-03-15','11:00:00','S','N',0)");
      // The sale is split into two items, the part kept (186,96 - 5,49 = 181,47) and the part
      // returned, marked 'S'. The map has to leave out the second even though the header total
      // still includes it.
      db.Exec("insert into cdcup00d (CupPdv,CupDHA,CupTrn,CupSeq,CupFil,CupDat,CupInt,CupSit,CupTot,CupQtd,CupEmb,"
              "CupVnd,CupDev) values (" + k + "1,1," + fil + ",'2024-03-15',1,'T1'," + std::to_string(venda - t.dev) +
              ",1,1,0,'N'),(" + k + "1,2," + fil + ",'2024-03-15',1,'T1'," + std::to_string(t.dev) + ",1,1,0,'S')");
      // The refund hangs on transaction 2, apart from the sale's payments. The last row, a
      // cancelled refund of 1,00, would pull the total down to 180,47 if it were counted.
      db.Exec("insert into cdcup00p (PagPdv,PagDHA,PagTrn,PagSeq,PagFil,PagEsp,PagVal,PagDev,PagSta) values (" + k +
              "1,1," + fil + ",'DIN'," + std::to_string(t.din) + ",'N','A'),(" + k + "1,2," + fil + ",'TRC'," +
              std::to_string(t.trc) + ",'N','A'),(" + k + "1,3," + fil + ",'DEB'," + std::to_string(t.deb) +
              ",'N','A'),(" + k + "2,1," + fil + ",'DEV'," + std::to_string(t.dev) + ",'N','A'),(" + k + "2,2," +
              fil + ",'DEV',1,'N','C')");
      // Taken only after the rows of the shift are in the database, because it is calculated from
      // them.
      const auto turno = linhas(CalculaDemonstrativo(LeSomas(*DM, {2, t.fil, t.pdv, t.dha, EncodeDate(2024, 3, 15)}), 1));
      for (int f : {0, t.fil}) {
        auto& soma = porFilial[f];
        soma.resize(turno.size());
        for (size_t i = 0; i < turno.size(); ++i) soma[i] += turno[i];
      }
      total += Currency(venda - t.dev);
    }
    for (auto& [fil, esperado] : porFilial) {
      SCOPED_TRACE("filial " + std::to_string(fil));
      std::map<std::string, std::string> v;
      std::string totalMapa;
      NaTela("memFscMapSai", [&](TFMapFis& t) {
        // Turns the branch code into its position in the combo: 0, 1 and 3 become 0, 1 and 2.
        t.cmbFil.SelectByUser(fil == 0 ? 0 : fil == 1 ? 1 : 2);
        t.cmdFlt.Click();
        t.cmdPag.Click();
        totalMapa = t.edtCupTot.Text();
        v = std::map<std::string, std::string>(t.UltimasVariaveis.begin(), t.UltimasVariaveis.end());
      });
      for (size_t i = 0; i < somadas.size(); ++i)
        EXPECT_EQ(v[somadas[i]], FormatCurr("###,##0.00", esperado[i])) << somadas[i];
      // The expected total was gathered for all branches together, so only that view is compared
      // with it. A single branch is checked by the next line, which ties the statement to the
      // map's own total.
      if (fil == 0) EXPECT_EQ(totalMapa, FormatCurr("###,###,##0.00", total));
      EXPECT_EQ(v["VndTot"], totalMapa);
    }
  }
  TReport::SetPreviewHandler(nullptr);
}

// The preview handler saves each report in the order it was asked for, so the first PDF is the map
// and the second the products.
TEST_F(MapFis, PrintedMapAndProducts) {
  std::vector<std::string> pdfs;
  TReport::SetPreviewHandler([&](TReport& r) {
    pdfs.push_back(drives.Path() + "/r" + std::to_string(pdfs.size()) + ".pdf");
    r.SaveToPDF(pdfs.back());
  });
  NaTela("memFinRelMapGer", [&](TFMapFis& t) {
    t.cmbFil.SelectByUser(1);
    t.cmdFlt.Click();
    t.cmdImp.Click();
    t.cmdPrd.Click();
    EXPECT_TRUE(drv.Dialogs.empty()) << drv.LastMessage();
  });
  // The handler holds a reference to the local `pdfs`, so it is removed before the ASSERT below,
  // which leaves the test at once when it fails.
  TReport::SetPreviewHandler(nullptr);
  ASSERT_EQ(pdfs.size(), 2u);
  auto texto = [&](const std::string& pdf) {
    std::string txt = pdf + ".txt";
    // Needs the pdftotext command on the machine. The option -layout keeps the columns of a
    // printed line together on one line of text.
    EXPECT_EQ(std::system(("pdftotext -layout " + pdf + " " + txt).c_str()), 0);
    return LoadFile(txt);
  };
  std::string mapa = texto(pdfs[0]);
  for (const char* s : {"Relatório de Mapa Geral de Vendas", "Período de 01/03/2024 a 31/03/2024", "15/03/2024",
                        "47,00", "32,00"})
    EXPECT_NE(mapa.find(s), std::string::npos) << s << "\n" << mapa;
  // The products statement is headed as fiscal even though it was asked for from the general map.
  std::string produtos = texto(pdfs[1]);
  EXPECT_NE(produtos.find("Mapa Fiscal de Saídas : Produtos"), std::string::npos) << produtos;
}

// The payments statement sums the coupons of the branch and terminal the map was shown for, and
// says which; the products statement sums the fiscal coupons of every branch and terminal, as its
// heading says, from either map.
TEST_F(MapFis, PaymentsSumTheMapsBranchAndTerminalProductsEveryBranchsFiscalCoupons) {
  std::vector<std::string> pdfs;
  TReport::SetPreviewHandler([&](TReport& r) {
    pdfs.push_back(drives.Path() + "/s" + std::to_string(pdfs.size()) + ".pdf");
    r.SaveToPDF(pdfs.back());
  });
  struct Caso {
    const char* nome;
    const char* entrada;
    int fil, pdv;
    const char *din, *crt, *ope;
  } casos[] = {
      {"todas", "memFscMapSai", 0, 0, "35,00", "8,00", ""},
      {"BAIRRO", "memFscMapSai", 2, 0, "0,00", "8,00", "Filial : BAIRRO"},
      {"CENTRO, CAIXA 1", "memFscMapSai", 1, 1, "35,00", "0,00", "Filial : CENTRO PDV : CAIXA 1"},
      {"CENTRO, CAIXA 2", "memFscMapSai", 1, 2, "0,00", "0,00", "Filial : CENTRO PDV : CAIXA 2"},
      {"geral, CENTRO, CAIXA 1", "memFinRelMapGer", 1, 1, "35,00", "0,00", "Filial : CENTRO PDV : CAIXA 1"},
  };
  // The products of every branch's fiscal coupons, whatever the map shows: each product line's
  // total, then the statement's.
  const std::vector<std::string> produtos = {"10,00", "5,00", "20,00", "7,00", "1,00", "8,00", "51,00"};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    pdfs.clear();
    std::map<std::string, std::string> v;
    NaTela(c.entrada, [&](TFMapFis& t) {
      t.cmbFil.SelectByUser(c.fil);
      t.cmbPdv.SelectByUser(c.pdv);
      t.cmdFlt.Click();
      // Products are printed before payments, so pdfs[0], read below, is the products statement.
      t.cmdPrd.Click();
      t.cmdPag.Click();
      EXPECT_TRUE(drv.Dialogs.empty()) << drv.LastMessage();
      v = std::map<std::string, std::string>(t.UltimasVariaveis.begin(), t.UltimasVariaveis.end());
    });
    EXPECT_EQ(v["VndDin"], c.din);
    EXPECT_EQ(v["VndCrt"], c.crt);
    EXPECT_EQ(v["NomOpe"], c.ope);
    ASSERT_EQ(pdfs.size(), 2u);
    const std::string txt = pdfs[0] + ".txt";
    ASSERT_EQ(std::system(("pdftotext -layout " + pdfs[0] + " " + txt).c_str()), 0);
    std::vector<std::string> valores;   // the last amount of each line that ends in one
    // Takes the last word of a line as an amount if it has a comma third from the end and no
    // slash: "10,00" passes, while the date "31/03/2024" does not. Asking for more than three
    // characters also keeps the index from running below zero on blank or short lines.
    for (const std::string& linha : SplitString(LoadFile(txt), '\n')) {
      std::string l = Trim(linha);
      size_t i = l.find_last_of(' ');
      std::string ultimo = i == std::string::npos ? l : l.substr(i + 1);
      if (ultimo.size() > 3 && ultimo[ultimo.size() - 3] == ',' && ultimo.find('/') == std::string::npos)
        valores.push_back(ultimo);
    }
    std::vector<std::string> esperado = produtos;   // lines of one product in no set order
    // Both sides are sorted as text, so they are compared as sets with repeats. The six product
    // lines, 10 + 5 + 20 + 7 + 1 + 8, make the 51 that closes the statement.
    std::sort(valores.begin(), valores.end());
    std::sort(esperado.begin(), esperado.end());
    EXPECT_EQ(valores, esperado) << LoadFile(txt);
  }
  TReport::SetPreviewHandler(nullptr);
}

TEST_F(MapFis, AccountantPackageFromEitherView) {
  const std::string tmp = MapPath("c:\\pelmo\\tmp\\");
  NaTela("memFscMapSai", [&](TFMapFis& t) {
    t.cmbDet.SelectByUser(1);   // per day: the package still takes every coupon of the filters
    t.cmdFlt.Click();
    t.cmdEnv.Click();
    // A missing XML only raises a warning when other coupons have theirs: the package still goes,
    // without coupon 200.
    EXPECT_EQ(drv.LastMessage(), "Verifique XML dos cupons 200");
    EXPECT_TRUE(FileExists(tmp + "MapaFiscal.pdf"));
    // "TODOS": each branch's coupons to its own accountant.
    ASSERT_EQ(smtp.Mensagens().size(), 2u);
    // Mails are expected in branch order. K4 and K7 are the cancellation documents, packed beside
    // the cancelled coupons K3 and K6.
    const std::pair<std::vector<std::string>, std::vector<std::string>> porFilial[] = {
        {{"contador@escritorio.test", "arquivo@quirel.test"}, {"CFeK1.xml", "CFeK2.xml", "CFeK3.xml", "CFeK4.xml"}},
        {{"bairro@escritorio.test", "arquivo@quirel.test"}, {"CFeK5.xml", "CFeK6.xml", "CFeK7.xml"}}};
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(smtp.Mensagens()[i].para, porFilial[i].first);
      // The attachment is saved under another name so as not to overwrite the MapaFiscal.zip that
      // the screen writes in the same folder.
      const std::string zip = tmp + "recebido.zip";
      SaveFile(zip, pacote_teste::Anexo(smtp.Mensagens()[i], "MapaFiscal.zip"));
      EXPECT_EQ(NomesZip(zip), porFilial[i].second);
    }
    // The other branch: its own coupons and its own accountant.
    t.cmbFil.SelectByUser(2);
    t.cmbDet.SelectByUser(0);
    t.cmdFlt.Click();
    t.cmdEnv.Click();
    // With one branch chosen there is one package, so the file left on disk can be read directly.
    EXPECT_EQ(NomesZip(tmp + "MapaFiscal.zip"), (std::vector<std::string>{"CFeK5.xml", "CFeK6.xml", "CFeK7.xml"}));
    ASSERT_EQ(smtp.Mensagens().size(), 3u);
    EXPECT_EQ(smtp.Mensagens()[2].para[0], "bairro@escritorio.test");
    std::string corpo = Corpo(smtp.Mensagens()[2]);
    for (const char* s : {"Prezado(a) Contador(a) ANA CONTADORA,", "CNPJ: 44555666000199",
                          "Nome Empresarial : LOJA BAIRRO LTDA", "Período : 01/03/2024 a 31/03/2024"})
      EXPECT_NE(corpo.find(s), std::string::npos) << s;
  });
}

// Here no coupon of the filters has an XML, unlike the package test above where only one lacked
// it, so the sending must stop before any file is written.
TEST_F(MapFis, APackageWithoutACouponXmlIsNeitherWrittenNorMailed) {
  const std::string tmp = MapPath("c:\\pelmo\\tmp\\");
  NaTela("memFscMapSai", [&](TFMapFis& t) {
    t.cmbFil.SelectByUser(1);
    t.cmbPdv.SelectByUser(t.cmbPdv.Items.IndexOf("CAIXA 2"));   // only coupon 200, without XML
    t.cmdFlt.Click();
    // The coupon is on the map, so the button is enabled; the refusal comes from the sending
    // itself.
    ASSERT_TRUE(t.cmdEnv.Enabled());
    t.cmdEnv.Click();
    std::vector<std::string> vistas;
    // All dialogs are collected because two are expected, in this order, and LastMessage would
    // tell only the second.
    for (auto& d : drv.Dialogs) vistas.push_back(d.request.text);
    EXPECT_EQ(vistas, (std::vector<std::string>{"Verifique XML dos cupons 200",
                                                "Nenhum XML de cupom no período: nada foi enviado ao contador."}));
  });
  EXPECT_FALSE(FileExists(tmp + "MapaFiscal.zip"));
  EXPECT_FALSE(FileExists(tmp + "MapaFiscal.pdf"));
  EXPECT_TRUE(smtp.Mensagens().empty());
}

}  // namespace
