// The cash-closing screens on a fixture day (two terminals opening in the same second, a cancelled
// coupon, a second branch numbered 3): the shift list and its totals, the shift's statement
// through pdftotext, and a re-allocation of a coupon's payment forms through the drill-down.
#include <cstdlib>
#include <map>
#include <vector>

#include "core/menu/ambiente.h"
#include "finance/caixa/ufeccai.h"
#include "platform/report/report.h"

namespace {

// Loads one day of coupons and payments, drives the cash-closing screen with the scripted driver,
// and checks what it shows, prints and writes. Each test hands its steps to NaTela, which opens
// the screen from the menu, runs them while it is modal and closes it. Printed figures are read
// from the screen's UltimasVariaveis after a print button, while the report goes to a preview
// handler installed before printing and removed afterwards. The expected sums come from the
// coupons of SetUp, plus two the mirror test adds, so changing one coupon moves figures in several
// tests.
class FecCai : public quirel::test::Ambiente {
protected:
  void SetUp() override {
    Ambiente::SetUp();
    LigaTela("TFFecCai", Tela(FFecCai));
    CriaJanela();
    Operador(99);
    db.Exec("update cdfil000 set FilRed='CENTRO' where FilCod=1");
    db.Exec("insert into cdfil000 (FilCod,FilRed) values (3,'BAIRRO')");
    db.Exec("insert into cdusu000 (UsuCod,UsuNom) values ('01','ANA'),('02','BIA')");
    db.Exec("delete from tbtip000");   // this shop's payment kinds only
    // The re-allocation test depends on this list: of the 'P' kinds it expects CHEQUE, DINHEIRO
    // and TICKET to be offered, and SANGRIA, the only 'D' kind, to stay out.
    db.Exec("insert into tbtip000 (TipCod,TipDsc,TipTip) values ('DIN','DINHEIRO','P'),('CHQ','CHEQUE','P'),"
            "('COR','CONTA CORRENTE','P'),('CRT','CARTAO','P'),('TKT','TICKET','P'),('SAN','SANGRIA','D')");
    // Both terminals share this opening moment, so only the terminal number tells their shifts
    // apart. cup and pag must use the same value, or payments would lose their coupon.
    const char* h = "'20240315080000'";
    // The operator is "0" plus the terminal number, so terminal 1 belongs to user 01 (ANA); this
    // holds for one-digit terminals only. CupDHT keeps just the hour of `hor`: "09:10:00" gives
    // 20240315090000.
    auto cup = [&](int pdv, int trn, int fil, const char* tip, double tot, const char* dev, const char* hor) {
      db.Exec("insert into cdcup000 set CupPdv=" + std::to_string(pdv) + ",CupDHA=" + h + ",CupTrn=" +
              std::to_string(trn) + ",CupFil=" + std::to_string(fil) + ",CupTip='" + tip + "',CupTot=" +
              std::to_string(tot) + ",CupDev='" + dev + "',CupDat='2024-03-15',CupHor='" + hor + "',CupOpe='0" +
              std::to_string(pdv) + "',CupDHT='20240315" + std::string(hor).substr(0, 2) + "0000'");
    };
    auto pag = [&](int pdv, int trn, int seq, int fil, const char* esp, double val, const char* nom = "") {
      db.Exec("insert into cdcup00p set PagPdv=" + std::to_string(pdv) + ",PagDHA=" + h + ",PagTrn=" +
              std::to_string(trn) + ",PagSeq=" + std::to_string(seq) + ",PagFil=" + std::to_string(fil) +
              ",PagEsp='" + esp + "',PagVal=" + std::to_string(val) + ",PagTot=" + std::to_string(val) +
              ",PagNom='" + nom + "'");
    };
    // A sale of 50 settled by 60 in cash and 10 under TRC: the statement's cash figure is the net,
    // 60 - 10 = 50.
    cup(1, 1, 1, "V", 50, "N", "09:10:00");
    pag(1, 1, 1, 1, "DIN", 60);
    pag(1, 1, 2, 1, "TRC", 10);
    // The cancelled sale (CupDev 'S'): its 30 stays out of the totals, yet the drill-down still
    // lists it.
    cup(1, 2, 1, "V", 30, "S", "09:20:00");
    pag(1, 2, 1, 1, "DIN", 30);
    cup(1, 3, 1, "R", 20, "N", "10:00:00");
    pag(1, 3, 1, 1, "CHQ", 20);
    // A coupon with no total whose payment row carries 100 and a text; the statement prints both,
    // but the 100 enters neither the sales nor the takings.
    cup(1, 9, 1, "S", 0, "N", "11:00:00");
    pag(1, 9, 1, 1, "SAN", 100, "SANGRIA DO MEIO DIA");
    cup(1, 4, 1, "V", 12, "N", "11:30:00");
    pag(1, 4, 1, 1, "COR", 12);
    cup(2, 1, 3, "V", 70, "N", "09:00:00");
    pag(2, 1, 1, 3, "DIN", 70);
    cup(2, 2, 3, "V", 15, "N", "12:00:00");
    pag(2, 2, 1, 3, "CHQ", 15);
  }
  // The handler is registered before the click because the click opens the screen and runs it
  // until it closes. A failed ASSERT inside `acoes` returns from that lambda only, so the screen
  // is still closed.
  template <class F>
  void NaTela(F acoes) {
    drv.OnModal("FFecCai", [&](TForm& f) {
      acoes(*FFecCai);
      f.SetModalResult(mrCancel);
    });
    Item("memTesCaiFec")->Click();
  }
};

TEST_F(FecCai, ShiftListTotalsAndTheShiftStatement) {
  std::string pdf = drives.Path() + "/dem.pdf";
  // Every print in this test overwrites the same file. The lambda holds `pdf` by reference, so the
  // handler has to be gone before `pdf` is.
  TReport::SetPreviewHandler([&](TReport& r) { r.SaveToPDF(pdf); });
  NaTela([&](TFFecCai& t) {
    EXPECT_EQ(t.cmbDat.Text(), "Escolha uma Data");
    EXPECT_FALSE(t.dbgCai.Visible());
    ASSERT_EQ(t.cmbDat.Items.Count(), 1);
    EXPECT_EQ(t.cmbDat.Items[0], "15-03-2024 - sex");
    t.cmbDat.SelectByUser(0);
    EXPECT_EQ(t.cdsCai.RecordCount(), 2);   // the two terminals of the same second apart
    // Sales are 50 + 12 on terminal 1 and 70 + 15 on terminal 2; the 20 received is counted apart,
    // and the last total adds both: 147 + 20 = 167.
    EXPECT_EQ(t.lblTotV.Caption, "147,00");
    EXPECT_EQ(t.lblTotR.Caption, "20,00");
    EXPECT_EQ(t.lblTotF.Caption, "167,00");
    EXPECT_EQ(t.cmdResFat.Caption, "Resumo Empresa");
    // The hourly chart and its box stay hidden and empty with a day loaded.
    EXPECT_FALSE(t.chtHor.Visible());
    EXPECT_FALSE(t.ckbGraf.Visible());
    EXPECT_TRUE(t.chtHor.Barras().empty());
    t.cmbFil.SelectByUser(2);   // BAIRRO, code 3
    EXPECT_EQ(t.cmdResFat.Caption, "Resumo da Filial");
    ASSERT_EQ(t.cdsCai.RecordCount(), 1);
    EXPECT_EQ(t.lblTotV.Caption, "85,00");
    t.cmbFil.SelectByUser(0);
    // The shift statement is printed for the current row of cdsCai, so the row is chosen before
    // the button is pressed.
    ASSERT_TRUE(t.cdsCai.Locate("CupPdv", {Variant(1)}));
    t.cmdDemFat.Click();
    // Copied to a map for lookup by name; a variable the screen did not set reads as "" and fails
    // its comparison.
    std::map<std::string, std::string> v(t.UltimasVariaveis.begin(), t.UltimasVariaveis.end());
    EXPECT_EQ(v["VndDin"], "50,00");
    EXPECT_EQ(v["VndCor"], "12,00");
    EXPECT_EQ(v["VndTot"], "62,00");
    EXPECT_EQ(v["RecChq"], "20,00");
    // Sales of 62 plus the 20 received, with the withdrawal of 100 not deducted. The average
    // ticket below is 62 / 2 attendances = 31.
    EXPECT_EQ(v["Feria"], "82,00");
    EXPECT_EQ(v["Atend"], "2");   // the cancelled sale is not an attendance
    EXPECT_EQ(v["TktMedio"], "31,00");
    EXPECT_EQ(v["NomOpe"], "PDV : 1 Data : 15/03/2024 Operador : ANA");
    // the company statement: no shift rows ("I"), every terminal of the day
    std::string antes = LoadFile(pdf);
    drv.Dialogs.clear();
    t.cmdResFat.Click();
    EXPECT_TRUE(drv.Dialogs.empty()) << drv.LastMessage();
    v = std::map<std::string, std::string>(t.UltimasVariaveis.begin(), t.UltimasVariaveis.end());
    EXPECT_EQ(v["NomRel"], "Demonstrativo Geral de Faturamento");
    EXPECT_EQ(v["VndTot"], "147,00");   // 50 + 12 + 70 + 15
    EXPECT_EQ(v["Atend"], "4");
    EXPECT_NE(LoadFile(pdf), antes);
    // Puts the shift's statement back over the company's, because the text search after the screen
    // closes looks for the shift's title, operator and withdrawal.
    SaveFile(pdf, antes);
  });
  TReport::SetPreviewHandler(nullptr);
  std::string txt = drives.Path() + "/dem.txt";
  // Needs the pdftotext program on the path; without its output there is no text to search, hence
  // the ASSERT.
  ASSERT_EQ(std::system(("pdftotext -layout " + pdf + " " + txt).c_str()), 0);
  std::string texto = LoadFile(txt);
  for (const char* s : {"Demonstrativo Individual de Faturamento", "PDV : 1 Data : 15/03/2024 Operador : ANA", "82,00",
                        "SANGRIA DO MEIO DIA", "100,00", "Sistema QUIREL V."})
    EXPECT_NE(texto.find(s), std::string::npos) << s;
}

// The daily mirror lists each day of the month up to the day chosen, of the branch chosen, and its
// heading names those days and that branch.
TEST_F(FecCai, TheDailyMirrorsHeadingNamesTheDaysAndBranchItSums) {
  // Two more BAIRRO sales test the range: 10 March falls inside the month and adds a line, while
  // 29 February is the day just before it and must not appear.
  db.Exec("insert into cdcup000 set CupPdv=2,CupDHA='20240310080000',CupTrn=1,CupFil=3,CupTip='V',CupTot=9,"
          "CupDev='N',CupDat='2024-03-10',CupHor='08:30:00',CupOpe='02'");
  db.Exec("insert into cdcup000 set CupPdv=2,CupDHA='20240229080000',CupTrn=1,CupFil=3,CupTip='V',CupTot=4,"
          "CupDev='N',CupDat='2024-02-29',CupHor='08:30:00',CupOpe='02'");
  TReport::SetPreviewHandler([](TReport& r) { r.PrepareReport(); });
  struct Caso {
    // Position in the branch list, not the branch's code.
    int fil;
    const char* cabecalho;
    std::vector<std::string> dias;
  } casos[] = {
      {0, "Operações do dia 01-03-2024 ao dia 15-03-2024", {"10/03 9,00", "15/03 147,00"}},
      {2, "Operações do dia 01-03-2024 ao dia 15-03-2024 - Filial : BAIRRO", {"10/03 9,00", "15/03 85,00"}},
      {1, "Operações do dia 01-03-2024 ao dia 15-03-2024 - Filial : CENTRO", {"15/03 62,00"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cabecalho);
    NaTela([&](TFFecCai& t) {
      // The added coupons bring more dates into the list, so the day is found by its text instead
      // of by index 0.
      ASSERT_GE(t.cmbDat.Items.IndexOf("15-03-2024 - sex"), 0);
      t.cmbDat.SelectByUser(t.cmbDat.Items.IndexOf("15-03-2024 - sex"));
      t.cmbFil.SelectByUser(c.fil);
      t.cmdEspFat.Click();
      EXPECT_TRUE(drv.Dialogs.empty()) << drv.LastMessage();
      std::map<std::string, std::string> v(t.UltimasVariaveis.begin(), t.UltimasVariaveis.end());
      EXPECT_EQ(v["IniFim"], c.cabecalho);
      std::vector<std::string> dias;
      for (t.cdsDat.First(); !t.cdsDat.Eof(); t.cdsDat.Next())
        dias.push_back(FormatDateTime("dd/mm", t.cdsDat.FieldByName("CupDat").AsDateTime()) + " " +
                       FormatFloat("##0.00", t.cdsDat.FieldByName("CupToV").AsFloat()));
      // Comparing whole lists also checks the order and that nothing extra is there: CENTRO sold
      // nothing on 10 March, so that day has no line for it.
      EXPECT_EQ(dias, c.dias);
    });
  }
  TReport::SetPreviewHandler(nullptr);
}

// Each statement is headed by the branch whose figures it sums, by every branch for the company
// and for "TODOS", never by the clerk's own branch (CENTRO) over another's figures.
TEST_F(FecCai, EveryStatementIsHeadedByTheBranchesItSums) {
  db.Exec("update cdfil000 set FilFan='LOJA CENTRO' where FilCod=1");
  // With no trade name, the heading is expected to fall back on FilRaz, which is why BAIRRO
  // appears below under its company name.
  db.Exec("update cdfil000 set FilFan='',FilRaz='BAIRRO COMERCIO LTDA' where FilCod=3");
  DM->CliPel.nomFan = "LOJA CENTRO";
  TReport::SetPreviewHandler([](TReport& r) { r.PrepareReport(); });
  struct Caso {
    const char* nome;
    int fil;                      // the branch chosen: 0 "TODOS", 2 BAIRRO
    // A plain function pointer, so the lambdas in the table capture nothing and receive the screen
    // as their argument.
    void (*botao)(TFFecCai&);     // the statement printed
    const char *nomCli, *nomOpe;  // "" : not checked
  } casos[] = {
      {"turno do bairro", 0,
       [](TFFecCai& t) {
         ASSERT_TRUE(t.cdsCai.Locate("CupPdv", {Variant(2)}));
         t.cmdDemFat.Click();
       },
       "BAIRRO COMERCIO LTDA", "PDV : 2 Data : 15/03/2024 Operador : BIA"},
      {"resumo da filial", 2, [](TFFecCai& t) { t.cmdResFat.Click(); }, "BAIRRO COMERCIO LTDA", "Filial : BAIRRO"},
      {"resumo da empresa", 0, [](TFFecCai& t) { t.cmdResFat.Click(); }, "LOJA CENTRO / BAIRRO COMERCIO LTDA", " "},
      {"espelho da filial", 2, [](TFFecCai& t) { t.cmdEspFat.Click(); }, "BAIRRO COMERCIO LTDA", ""},
      {"espelho de todas", 0, [](TFFecCai& t) { t.cmdEspFat.Click(); }, "LOJA CENTRO / BAIRRO COMERCIO LTDA", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    NaTela([&](TFFecCai& t) {
      t.cmbDat.SelectByUser(0);
      t.cmbFil.SelectByUser(c.fil);
      c.botao(t);
      EXPECT_TRUE(drv.Dialogs.empty()) << drv.LastMessage();
      std::map<std::string, std::string> v(t.UltimasVariaveis.begin(), t.UltimasVariaveis.end());
      EXPECT_EQ(v["NomCli"], c.nomCli);
      // The company row holds a single space, not "", so it is checked too: that statement must
      // print a blank operator line.
      if (*c.nomOpe) EXPECT_EQ(v["NomOpe"], c.nomOpe);
    });
  }
  TReport::SetPreviewHandler(nullptr);
}

// The windows nest: each handler is registered before the action that opens its window, and the
// inner ones run while the outer ones are still open.
TEST_F(FecCai, ReallocationThroughTheDrillDown) {
  NaTela([&](TFFecCai& t) {
    t.cmbDat.SelectByUser(0);
    ASSERT_TRUE(t.cdsCai.Locate("CupPdv", {Variant(1)}));
    drv.OnModal("fDetCai", [&](TForm& f) {
      auto& d = static_cast<TfDetCai&>(f);
      EXPECT_EQ(d.cdsCup.RecordCount(), 5);   // cancelled coupons too
      // A returned coupon's row is drawn red, the others in the grid's colour.
      auto corDaLinha = [&](int trn) {
        // Moves the current record as a side effect, which is why the coupon is located again
        // before each later step. The colour is that of the last thing drawn in the cell.
        EXPECT_TRUE(d.cdsCup.Locate("CupTrn", {Variant(trn)}));
        auto& ops = d.dbgCup.DrawCell(d.cdsCup.RecNo(), 1, TRect{0, 0, 80, 18}, 0);
        return ops.empty() ? clNone : ops.back().font.Color;
      };
      EXPECT_EQ(corDaLinha(2), clRed);
      EXPECT_NE(corDaLinha(1), clRed);
      ASSERT_TRUE(d.cdsCup.Locate("CupTrn", {Variant(2)}));
      EXPECT_FALSE(drv.Popup(d.dbgPag, "mnuAltFrm"));   // a cancelled coupon keeps its payments
      ASSERT_TRUE(d.cdsCup.Locate("CupTrn", {Variant(4)}));
      // Unlike the cancelled coupon, where the menu item cannot be used at all, here it runs and
      // answers with a message.
      EXPECT_TRUE(drv.Popup(d.dbgPag, "mnuAltFrm"));   // paid on account: refused before the screen opens
      EXPECT_EQ(drv.LastMessage(),
                "Cupom pago com cartão ou conta corrente não pode ter as formas de pagamento alteradas !!!");
      ASSERT_TRUE(d.cdsCup.Locate("CupTrn", {Variant(1)}));
      EXPECT_EQ(d.cdsPag.RecordCount(), 2);
      drv.OnModal("FAltFrmPag", [&](TForm& a) {
        auto& alt = static_cast<TFAltFrmPag&>(a);
        EXPECT_EQ(alt.lblTot.Caption, "Total R$ 50,00");
        drv.OnModal("FRecPag", [&](TForm&) {
          std::string itens;
          for (int i = 0; i < FRecPag->cmbMod.Items.Count(); ++i) itens += FRecPag->cmbMod.Items[i] + "|";
          EXPECT_EQ(itens, "CHEQUE|DINHEIRO|TICKET|");   // neither account nor card
          EXPECT_EQ(FRecPag->cmbMod.Text(), "DINHEIRO");
          FRecPag->edtVal.SetText("60,00");
          // Leaving the box triggers the limit check: 60 is more than the 50 still to be
          // allocated.
          drv.Key(VK_TAB);
          EXPECT_EQ(drv.LastMessage(),
                    "Valor do Recebimento não pode ultrapassar o limite para recebimento ( R$ 50,00 )");
          FRecPag->edtVal.SetText("30,00");
          // Index 0 is CHEQUE in the list checked above; otherwise the proposed DINHEIRO would be
          // kept.
          FRecPag->cmbMod.SetItemIndex(0);
          FRecPag->btnOK.Click();
        });
        drv.Focus(alt.dbgNov);
        drv.Key(VK_INSERT);
        EXPECT_EQ(alt.lblTotRef.Caption, "Total Realocado R$ 30,00");
        alt.btnOK.Click();   // 30 of 50: refused, nothing changes
        // SetUp leaves PagSta out, so 'A' is the column's default; both original payments must
        // still carry it after the refusal.
        EXPECT_EQ(db.Scalar("select count(*) from cdcup00p where PagPdv=1 and PagTrn=1 and PagSta='A'"), "2");
        // Pressing OK alone is enough only if the form opens with the remainder, 50 - 30 = 20, and
        // DINHEIRO already filled in.
        drv.OnModal("FRecPag", [&](TForm&) { FRecPag->btnOK.Click(); });   // the 20,00 left, in cash
        drv.Key(VK_INSERT);
        alt.btnOK.Click();
        EXPECT_EQ(a.ModalResult(), mrOk);
      });
      EXPECT_TRUE(drv.Popup(d.dbgPag, "mnuAltFrm"));
      EXPECT_EQ(d.cdsPag.RecordCount(), 4);
      f.SetModalResult(mrCancel);
    });
    t.cmdDetOpe.Click();
  });
  // Each item joins kind, status, amount and cancelling user: "DINC60.0001" is DIN, C, 60.00, 01.
  // The old rows are kept as cancelled and the new ones follow as active, their user empty rather
  // than null, since concat with a null gives null and group_concat would skip the row.
  EXPECT_EQ(db.Scalar("select group_concat(concat(PagEsp,PagSta,format(PagVal,2),PagUsuCnc) order by PagSeq) from "
                      "cdcup00p where PagPdv=1 and PagTrn=1"),
            "DINC60.0001,TRCC10.0001,CHQA30.00,DINA20.00");
}

}  // namespace
