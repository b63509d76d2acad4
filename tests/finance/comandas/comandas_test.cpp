// Tabs and quotes: the open tabs read again as the countdown reaches 00 (and on F5), each tab
// with the items of its own branch; the ranges of tab numbers, written whole or not at all; the
// orders position by period and customer, printed as "POSORC".
#include <algorithm>
#include <cstdlib>

#include "core/dm/udm_sql.h"
#include "core/pessoa/upessoabsc.h"
#include "finance/comandas/ugerncom.h"
#include "finance/comandas/uposorc.h"
#include "finance/comandas/uvercom.h"
#include "platform/report/report.h"
#include "platform/rtl/sysutils.h"
#include "support/digitacao.h"
#include "support/screen_test.h"

namespace {

using quirel::test::ScreenTest;

class Comandas : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Exec("insert into cdpre000 (PreCod,PreDsc) values (1,'CERVEJA LATA'),(2,'PORCAO FRITAS'),(3,'REFRIGERANTE')");
    // Tab 12 holds order 10 of branch 2; tab 15 order 11 of branch 1; tab 20 has no order yet.
    Exec("insert into cdorc000 (OrcFil,OrcNum,OrcDat,OrcTot) values (2,10,'2024-03-15 08:00:00',32.5),"
         "(1,11,'2024-03-15 09:00:00',6)");
    Exec("insert into cdorc00d (OrcFil,OrcNum,OrcSeq,OrcCod,OrcQtd,OrcVnd,OrcTot,OrcEmb,OrcCnc) values "
         "(2,10,1,1,2,6.5,13,'UN','N'),(2,10,2,2,1,19.5,19.5,'UN','S'),(1,11,1,3,1,6,6,'UN','N')");
    Exec("insert into cdorc00c (OrcNum,OrcCom,OrcDat) values (10,12,'2024-03-15 08:00:00'),"
         "(11,15,'2024-03-15 09:00:00'),(0,20,'2024-03-15 09:30:00')");
  }
};

TEST_F(Comandas, TheOpenTabsAreReadAgainWhenTheCountdownEndsAndOnF5) {
  Abre<TFVerCom>(FVerCom, {}, [&](TFVerCom& t) {
    ASSERT_EQ(t.cdsAbt.RecordCount(), 3);
    // The first tab's order is branch 2's: its items, the cancelled one drawn red.
    EXPECT_EQ(udm::Int(t.cdsAbt, "OrcCom"), 12);
    ASSERT_EQ(t.cdsDet.RecordCount(), 2);
    EXPECT_EQ(t.dbgAbt.CellText(1, 1), "32,50");
    EXPECT_EQ(t.dbgAbt.CellText(1, 2), "15-03-2024 08:00:00");
    // The colour of the text drawn last (on top) in the description cell of a line.
    const auto corDoTexto = [&](int linha) {
      TColor cor = clNone;
      for (const TCanvasOp& op : t.dbgDet.DrawCell(linha, 2, TRect{0, 0, 316, 18}, 0))
        if (op.kind == TCanvasOp::DrawText && !op.text.empty()) cor = op.font.Color;
      return cor;
    };
    EXPECT_NE(corDoTexto(1), clRed);
    EXPECT_EQ(corDoTexto(2), clRed);
    EXPECT_EQ(t.dbgDet.CellText(2, 2), "PORCAO FRITAS");
    t.cdsAbt.Next();
    EXPECT_EQ(t.cdsDet.RecordCount(), 1);
    t.cdsAbt.Next();   // no order: no items
    EXPECT_FALSE(t.cdsDet.Active() && t.cdsDet.RecordCount() > 0);
    t.cdsAbt.Prior();

    // A till opens a tab meanwhile: it shows when the count reaches 00, and the current tab stays.
    Exec("insert into cdorc00c (OrcNum,OrcCom,OrcDat) values (0,30,'2024-03-15 10:00:00')");
    struct Passo {
      double segundos;
      const char* rotulo;
      int linhas;
    } passos[] = {{1, "14", 3}, {12, "02", 3}, {1, "01", 3}, {1, "00", 4}, {1, "14", 4}};
    for (const Passo& p : passos) {
      drv.Advance(p.segundos);
      EXPECT_EQ(t.lblCnt.Caption, p.rotulo);
      EXPECT_EQ(t.cdsAbt.RecordCount(), p.linhas) << p.rotulo;
    }
    EXPECT_EQ(udm::Int(t.cdsAbt, "OrcCom"), 15);
    EXPECT_EQ(t.cdsDet.RecordCount(), 1);
    Exec("delete from cdorc00c where OrcCom=30");
    drv.Advance(3);
    drv.Key(VK_F5);
    EXPECT_EQ(t.cdsAbt.RecordCount(), 3);
    EXPECT_EQ(t.cnt, 0);
    drv.Advance(1);
    EXPECT_EQ(t.lblCnt.Caption, "14");
    drv.Key(VK_ESCAPE);
  });
  // Closed, the screen's timer no longer runs.
  drv.Advance(30);
}

class Numeracao : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Exec("insert into cdorc099 (OrcCom) values (5),(6),(7)");
    Exec("insert into cdorc00c (OrcNum,OrcCom,OrcDat) values (44,6,'2024-03-15 08:00:00')");
  }
  std::vector<std::string> Numeros() { return Linhas("select group_concat(OrcCom order by OrcCom) from cdorc099"); }
  // Types a range on the screen: `botao` opens the panel, Enter leaves each number.
  void Faixa(TFGerNCom& t, TButton& botao, const std::string& ini, const std::string& fim) {
    botao.Click();
    EXPECT_EQ(drv.Focused(), &t.edtIni);
    EXPECT_EQ(t.edtIni.Text(), "0");
    t.edtIni.SetText(ini);
    drv.Key(VK_RETURN);
    EXPECT_EQ(drv.Focused(), &t.edtFim);
    t.edtFim.SetText(fim);
    drv.Key(VK_RETURN);
  }
};

TEST_F(Numeracao, RangesAreIncludedAndExcludedWhole) {
  struct Caso {
    char ope;                 // 'I' or 'E'
    const char* ini;
    const char* fim;
    TModalResult resposta;    // mrNone: no question expected
    const char* mensagem;     // the last dialog
    const char* numeros;      // cdorc099 afterwards
  } casos[] = {
      {'I', "3", "6", mrYes, "Confirma Inclusão da faixa de números de Comanda \nInicial : 3\nFinal   : 6 ?", "3,4,5,6,7"},
      {'I', "9", "9", mrYes, "", "3,4,5,6,7,9"},
      {'I', "12", "10", mrNone, "Numeração inválida !", "3,4,5,6,7,9"},
      {'I', "1", "100001", mrNone, "Faixa muito grande !", "3,4,5,6,7,9"},
      {'I', "20", "21", mrNo, "", "3,4,5,6,7,9"},
      {'E', "6", "6", mrYes, "Confirma Exclusão da faixa de números de Comanda \nInicial : 6\nFinal   : 6 ?", "3,4,5,7,9"},
      {'E', "0", "4", mrYes, "", "5,7,9"},
  };
  Abre<TFGerNCom>(FGerNCom, {}, [&](TFGerNCom& t) {
    for (const Caso& c : casos) {
      drv.Dialogs.clear();
      if (c.resposta != mrNone) drv.Answer(c.resposta);
      Faixa(t, c.ope == 'I' ? t.btnInc : t.btnExc, c.ini, c.fim);
      if (*c.mensagem) {
        EXPECT_EQ(drv.LastMessage(), c.mensagem) << c.ini << ".." << c.fim;
      }
      EXPECT_EQ(Numeros(), std::vector<std::string>{c.numeros}) << c.ini << ".." << c.fim;
      if (c.resposta == mrNone) {
        EXPECT_EQ(drv.Focused(), &t.edtIni);   // back to the first number
        drv.Key(VK_ESCAPE);                     // leaves without a question
      }
      EXPECT_FALSE(t.pnlFai.Visible());
      EXPECT_EQ(drv.Focused(), &t.dbg);
      EXPECT_EQ(t.cds.RecordCount(), Conta("cdorc099"));
    }
    ASSERT_TRUE(t.cds.Locate("OrcCom", {Variant(5)}));
    EXPECT_EQ(t.dbg.CellText(t.cds.RecNo(), 1), "");
    drv.Answer(mrYes);
    t.btnZer.Click();
    EXPECT_EQ(drv.LastMessage(), "Confirma Exclusão de TODOS os números de Comanda ?");
    EXPECT_EQ(t.cds.RecordCount(), 0);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Conta("cdorc099"), 0);
}

TEST_F(Numeracao, ARangeTheServerRefusesHalfWayLeavesNothing) {
  // The refusal falls in the second group of numbers the inclusion sends.
  Falha("cdorc099", "insert", "NEW.OrcCom=2200");
  Abre<TFGerNCom>(FGerNCom, {}, [&](TFGerNCom& t) {
    drv.Answer(mrYes);
    Faixa(t, t.btnInc, "1000", "2500");
    EXPECT_EQ(drv.LastMessage(), "Operação não efetuada...");
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Numeros(), std::vector<std::string>{"5,6,7"});
  Repara("cdorc099", "insert");
  EXPECT_TRUE(IncluiFaixaComandas(*DM, 1000, 2500));
  EXPECT_EQ(Conta("cdorc099"), 1504);
}

class Posicao : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Exec("insert into cdpes000 (PesCod,PesNom) values (50,'ANA LIMA'),(60,'BRUNO COSTA')");
    Exec("insert into cdcli000 (CliCod,CliCad) values (5,50),(6,60)");
    Exec("insert into cdusu000 (UsuCod,UsuNom) values ('02','JOAO')");
    Exec("insert into cdorc000 (OrcFil,OrcNum,OrcDat,OrcCli,OrcNom,OrcSub,OrcDes,OrcTot,OrcSit,OrcEntSit,OrcRsp) values "
         "(1,1,'2024-03-14 10:00:00',5,'ANA LIMA',100,10,90,'A','N','01'),"
         "(2,2,'2024-03-15 18:30:00',6,'BRUNO COSTA',50.5,0,50.5,'F','S','02'),"
         "(1,3,'2024-03-15 09:00:00',5,'ANA LIMA',20,1.25,18.75,'A','N','02'),"
         "(2,4,'2024-03-16 08:00:00',0,'BALCAO',7,0,7,'A','N','01')");
  }
  std::vector<std::string> Numeros(TfPosOrc& t) {
    std::vector<std::string> r;
    for (t.cds.First(); !t.cds.Eof(); t.cds.Next()) r.push_back(udm::Txt(t.cds, "OrcNum"));
    t.cds.First();
    return r;
  }
};

TEST_F(Posicao, OrdersOfThePeriodAndCustomerWithTheirTotals) {
  struct Caso {
    const char* dti;
    const char* dtf;
    const char* cli;
    std::vector<std::string> numeros;
    const char* total;
  } casos[] = {
      {"15/03/2024", "15/03/2024", "", {"2", "3"}, "69,25"},   // 18:30 belongs to its day
      {"", "", "", {"1", "2", "3", "4"}, "166,25"},            // every order of every branch
      {"", "15/03/2024", "5", {"1", "3"}, "108,75"},
      {"16/03/2024", "", "0", {"4"}, "7,00"},
      {"", "", "6", {"2"}, "50,50"},
  };
  Abre<TfPosOrc>(fPosOrc, {}, [&](TfPosOrc& t) {
    EXPECT_EQ(t.edtDti.Text(), "15/03/2024");
    EXPECT_FALSE(t.cds.Active());   // nothing until a field is left
    for (const Caso& c : casos) {
      t.edtDti.SetText(c.dti);
      t.edtDtf.SetText(c.dtf);
      t.edtCli.SetText(c.cli);
      drv.Focus(t.edtCli);
      drv.Focus(t.dbg);
      EXPECT_EQ(Numeros(t), c.numeros) << c.dti << "-" << c.dtf << "-" << c.cli;
      EXPECT_EQ(t.edtTotTot.Text(), c.total) << c.dti << "-" << c.dtf << "-" << c.cli;
    }
    EXPECT_EQ(t.edtCliNom.Text(), "BRUNO COSTA");
    drv.Key(VK_ESCAPE);   // from the grid back to the customer
    EXPECT_EQ(drv.Focused(), &t.edtCli);
    // A letter opens the customers' search; the chosen one fills code and name.
    t.edtCli.SetText("");
    drv.OnModal("FPesPsq", [&](TForm& f) {
      EXPECT_EQ(FPesPsq->edtPes.Text(), "A");
      FPesPsq->Cod = 5;
      f.SetModalResult(mrOk);
    });
    drv.Type("a");
    EXPECT_EQ(t.edtCli.Text(), "5");
    EXPECT_EQ(t.edtCliNom.Text(), "ANA LIMA");
    drv.Key(VK_ESCAPE);
  });
}

// A customer's code typed ahead and left with Tab: its first digit opens the customer search with
// it, the rest go on into the search, Enter takes the one customer listed, shown by name, and the
// list is of its orders. A code no customer has, one longer than any too, is named by the search,
// never read by its first digits, and leaving it with Esc keeps the customer the box held and the
// list as it was.
TEST_F(Posicao, ACustomerCodeTypedIsTakenOrRefusedNamingIt) {
  struct Caso {
    const char* teclas;
    const char* disse;    // "" when taken
    const char* codigo;   // the box afterwards
    const char* nome;
    std::vector<std::string> numeros;
  } casos[] = {
      {"6\r\t", "", "6", "BRUNO COSTA", {"2"}},
      {"5\r\t", "", "5", "ANA LIMA", {"1", "3"}},
      {"78\r\x1b", "Cliente não cadastrado: 78 !!!", "5", "ANA LIMA", {"1", "3"}},
      {"5000000000\r\x1b", "Cliente não cadastrado: 5000000000 !!!", "5", "ANA LIMA", {"1", "3"}},
  };
  Abre<TfPosOrc>(fPosOrc, {}, [&](TfPosOrc& t) {
    t.edtDti.SetText("");
    t.edtDtf.SetText("");
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.teclas);
      drv.Dialogs.clear();
      drv.Focus(t.edtCli);
      t.edtCli.SelectAll();
      quirel::test::DigitaAdiante(drv, c.teclas, "FPesPsq", 1);
      EXPECT_EQ(drv.Dialogs.empty() ? "" : drv.LastMessage(), c.disse);
      EXPECT_EQ(t.edtCli.Text(), c.codigo);
      EXPECT_EQ(t.edtCliNom.Text(), c.nome);
      EXPECT_EQ(drv.Focused() == &t.edtCli, *c.disse != 0);
      EXPECT_EQ(Numeros(t), c.numeros);
    }
    drv.Key(VK_ESCAPE);
  });
  EXPECT_TRUE(drv.Failures.empty());
}

TEST_F(Posicao, ThePrintedPositionHasTheListAndItsTotals) {
  const std::string pdf = drives / "posorc.pdf";
  TReport::SetPreviewHandler([&](TReport& r) { r.SaveToPDF(pdf); });
  Abre<TfPosOrc>(fPosOrc, {}, [&](TfPosOrc& t) {
    t.edtDti.SetText("14/03/2024");
    t.edtDtf.SetText("15/03/2024");
    drv.Focus(t.edtDtf);
    EXPECT_EQ(t.cds.RecordCount(), 3);
    EXPECT_EQ(t.edtTotSub.Text(), "170,50");
    EXPECT_EQ(t.edtTotDes.Text(), "11,25");
    t.btnImp.Click();
    drv.Key(VK_ESCAPE);
  });
  TReport::SetPreviewHandler(nullptr);
  EXPECT_FALSE(FileExists(MapPath("c:\\pelmo\\QUIREL\\ret\\dat\\POSORC.fr3")));
  const std::string txt = drives / "posorc.txt";
  ASSERT_EQ(std::system(("pdftotext -layout " + pdf + " " + txt).c_str()), 0);
  const std::string texto = LoadFile(txt);
  for (const char* s : {"Orçamentos Lançados", "BRUNO COSTA", "JOAO", "MARIA", "TOTAIS", "170,50", "11,25", "159,25",
                        "50,50", "14/03/2024"})
    EXPECT_NE(texto.find(s), std::string::npos) << s << "\n" << texto;
  EXPECT_EQ(texto.find("BALCAO"), std::string::npos);
  EXPECT_LT(texto.find("ANA LIMA"), texto.find("BRUNO COSTA"));
}

}  // namespace
