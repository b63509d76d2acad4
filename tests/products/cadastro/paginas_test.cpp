// The register's other pages: complementary data, nutrition facts with their daily values and
// the recipe's limits, the information page's branch figures, months and active flag; the
// rules they share with the control centre as plain functions.
#include "core/funcs/funcoes.h"
#include "platform/rtl/inifiles.h"
#include "products/cadastro/cadastro.h"
#include "products/cadastro/estatistica.h"
#include "products/cadastro/nutricao.h"
#include "products/etiquetas/uimpetq.h"

namespace quirel::test {
namespace {

using produtos::TNutriente;

TEST(Nutricao, DailyValuesAndTheRecipesLines) {
  struct Vd {
    TNutriente n;
    double valor, pct;
  };
  for (const Vd& v : {Vd{TNutriente::Energia, 500, 25}, Vd{TNutriente::Sodio, 1200, 50}, Vd{TNutriente::Carboidratos, 30, 10},
                      Vd{TNutriente::GordurasSaturadas, 11, 50}})
    EXPECT_DOUBLE_EQ(produtos::PercentualVD(v.n, v.valor), v.pct);
  // The recipe breaks long lines where the scales do (4 characters a line here) and keeps every
  // character typed; the caret (line, column) follows the character it stood after.
  struct Quebra {
    const char* texto;
    int linha, coluna;
    const char* quebrado;
    int linhaDepois, colunaDepois;
  };
  const Quebra quebras[] = {
      {"abcd", 0, 4, "abcd", 0, 4},                     // a full line stays
      {"abcde", 0, 5, "abcd\r\ne", 1, 1},              // no blank: broken at the limit
      {"ab cde", 0, 6, "ab\r\ncde", 1, 3},             // at the blank, which becomes the break
      {"ab cde", 0, 2, "ab\r\ncde", 0, 2},             // a caret before the break stays
      {"abcd ", 0, 5, "abcd\r\n", 1, 0},               // a blank typed at the end opens a line
      {"x\r\nabcdefghij", 1, 10, "x\r\nabcd\r\nefgh\r\nij", 3, 2},
      {"APÓS ATÉ", 0, 8, "APOS\r\nATE", 1, 3},        // accented letters made plain
  };
  for (const Quebra& q : quebras) {
    int linha = q.linha, coluna = q.coluna;
    EXPECT_EQ(produtos::QuebraReceita(q.texto, 4, linha, coluna), q.quebrado) << q.texto;
    EXPECT_EQ(linha, q.linhaDepois) << q.texto;
    EXPECT_EQ(coluna, q.colunaDepois) << q.texto;
  }
  EXPECT_EQ(produtos::QuebraReceita("abcdef", 0), "abcdef");   // no limit read: nothing broken
  EXPECT_EQ(produtos::LinhasDaReceita(""), 1);
  EXPECT_EQ(produtos::LinhasDaReceita("a\r\nb\r\n"), 3);
  // For the scale, whose field is printed so many characters a line, each line typed starts one.
  EXPECT_EQ(produtos::ReceitaParaBalanca("SAL\r\nACUCAR E LEITE\r\n", 8), "SAL     ACUCAR ELEITE");
  EXPECT_EQ(produtos::ReceitaParaBalanca("SAL\r\nÁGUA", 0), "SAL\r\nÁGUA");
}

TEST(Estatistica, MonthsFromTheirOffsetsCaptionsAndRealMarkUp) {
  struct Caso {
    int ano, mes, desl;
    int esperaMes, esperaAno;
  };
  for (const Caso& c : {Caso{2024, 1, -1, 12, 2023}, Caso{2024, 1, -12, 1, 2023}, Caso{2023, 11, 13, 12, 2024},
                        Caso{2024, 3, 0, 3, 2024}, Caso{2024, 3, -27, 12, 2021}}) {
    TAAMM m = produtos::MesDoDeslocamento(c.desl, EncodeDate(c.ano, c.mes, 15));
    EXPECT_EQ(int(m.MM), c.esperaMes) << c.desl;
    EXPECT_EQ(int(m.AA), c.esperaAno) << c.desl;
  }
  EXPECT_EQ(produtos::RotuloMes(TAAMM{12, 2019}), "DEZ/2019");
  EXPECT_DOUBLE_EQ(produtos::MarkupReal(15, 10), 50);
  EXPECT_DOUBLE_EQ(produtos::MarkupReal(15, 0), 0);
}

class Paginas : public Cadastro {
protected:
  void SetUp() override {
    Cadastro::SetUp();
    Produto(20, 7891000001234, "FARINHA", "UN", 1, 5, 7);
    Exec("update cdpre00e set PreMin=2,PreRep=4,PreMax=9 where PreCod=20 and PreFil=1");
  }
};

TEST_F(Paginas, ComplementaryStocksShowTheBranchsValuesAndReachEveryBranchOnlyWhenChanged) {
  Exec("insert into cdpre00in (PreCod,PreInf) values (20,'RECEITA GUARDADA')");
  Registro(2, 20, [&](TFPreCad& f) {
    drv.Key(VK_F6);
    EXPECT_EQ(f.edtEstMin.Value(), 2);
    EXPECT_EQ(f.edtEstMax.Value(), 9);
    drv.Click(f.cmdOKCompl);   // unchanged: the branches keep their own values
    EXPECT_EQ(f.AbaAtiva(), "CadBas");
    EXPECT_EQ(Linhas("select PreFil,PreMin,PreRep,PreMax from cdpre00e where PreCod=20 order by PreFil"),
              (std::vector<std::string>{"1|2|4|9", "2|0|0|0"}));
    drv.Key(VK_F6);
    Digita(f.edtEstMin, "5");
    Digita(f.edtEstRep, "10");
    Digita(f.edtEstMax, "20");
    drv.Click(f.cmdOKCompl);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Linhas("select PreFil,PreMin,PreRep,PreMax from cdpre00e where PreCod=20 order by PreFil"),
            (std::vector<std::string>{"1|5|10|20", "2|5|10|20"}));
  EXPECT_EQ(Valor("select PreInf from cdpre00in where PreCod=20"), "RECEITA GUARDADA");
}

// The boxes show no decimals while the entry's item and the control centre store some: a minimum
// of 2,5 shows as 3. OK with nothing typed (after a look at the item type and the interstate
// grid) writes no branch's figures; a figure typed reaches every branch with the other two as
// stored in the current branch, never as their rounding (the 2,5 is not written back 3, nor the
// 40,5 of branch 2 made 0).
TEST_F(Paginas, ComplementaryOKWritesTheStocksOnlyWhenTheClerkChangedOneNeverRounded) {
  Exec("update cdpre00e set PreMin=2.5,PreRep=4.25,PreMax=9 where PreCod=20 and PreFil=1");
  Exec("update cdpre00e set PreMin=10,PreRep=0,PreMax=40.5 where PreCod=20 and PreFil=2");
  const std::string estoques = "select PreFil,PreMin,PreRep,PreMax from cdpre00e where PreCod=20 order by PreFil";
  const std::vector<std::string> antes = Linhas(estoques);
  Registro(2, 20, [&](TFPreCad& f) {
    drv.Key(VK_F6);
    EXPECT_EQ(f.edtEstMin.DisplayText(), "3");
    EXPECT_EQ(f.edtEstRep.DisplayText(), "4");
    drv.Focus(f.dbgIUF);
    drv.Focus(f.edtEstMin);   // entered and left as shown
    drv.Focus(f.edtEstMax);
    drv.Click(f.cmdOKCompl);
    EXPECT_EQ(f.AbaAtiva(), "CadBas");
    EXPECT_EQ(Linhas(estoques), antes);
    drv.Key(VK_F6);
    Digita(f.edtEstMax, "12");
    drv.Click(f.cmdOKCompl);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Linhas(estoques), (std::vector<std::string>{"1|2,5|4,25|12", "2|2,5|4,25|12"}));
}

TEST_F(Paginas, NutritionIsKeptWithItsFractionAndTheRecipeHoldsItsLimits) {
  Exec("update tbsis001 set SisVal='5' where SisPar='TAMLINRECBAL'");
  Exec("update tbsis001 set SisVal='2' where SisPar='QTDLINRECBAL'");
  Exec("insert into cdpre00n (PreCod,PreQtd,PreDec,PreEne) values (20,30,2,100)");
  TModalResult r = Registro(2, 20, [&](TFPreCad& f) {
    drv.Key(VK_F7);
    EXPECT_EQ(f.edtEne.Value(), 100);
    EXPECT_EQ(f.edtVdEne.Value(), 5);
    EXPECT_EQ(drv.Focused(), &f.edtQtdPrc);
    Digita(f.edtEne, "500");
    EXPECT_EQ(f.edtVdEne.Value(), 25);
    Digita(f.edtSod, "1200");
    drv.Focus(f.memInf);
    drv.Type("abcdefg");          // five characters a line: the sixth starts the next
    EXPECT_EQ(f.memInf.Text(), "ABCDE\r\nFG");
    drv.Key(VK_RETURN);           // two lines at most
    drv.Type("xyz");
    EXPECT_EQ(f.memInf.Text(), "ABCDE\r\nFGXYZ");
    drv.Type("w");                // a third line is refused
    drv.Clipboard = "colado longo\r\nsegunda\r\nterceira";
    drv.Key('V', ssCtrl);         // so is a paste that would pass the last line, whole
    EXPECT_EQ(f.memInf.Text(), "ABCDE\r\nFGXYZ");
    drv.Click(f.cmdInfNut);
  });
  EXPECT_EQ(r, mrOk);
  EXPECT_EQ(Valor("select concat(PreQtd,'|',PreDec,'|',PreEne,'|',PreSod) from cdpre00n where PreCod=20"), "30|2|500|1200.00");
  EXPECT_EQ(Valor("select PreInf from cdpre00in where PreCod=20"), "ABCDE\r\nFGXYZ");
}

// At the seeded 56 characters a line, a recipe typed on and on keeps every word, broken into
// lines of the scales' width, its accented letters made plain as in the description.
TEST_F(Paginas, TheRecipeKeepsEveryWordTypedInTheScalesLines) {
  const std::string digitado =
      "Modo de conservação: após aberto, manter refrigerado e consumir em até três dias. Contém glúten.";
  Registro(2, 20, [&](TFPreCad& f) {
    drv.Key(VK_F7);
    drv.Focus(f.memInf);
    drv.Type(digitado);
    EXPECT_EQ(f.memInf.Text(),
              "MODO DE CONSERVACAO: APOS ABERTO, MANTER REFRIGERADO E\r\n"
              "CONSUMIR EM ATE TRES DIAS. CONTEM GLUTEN.");
    EXPECT_EQ(f.memInf.CaretLine(), 1);   // typing goes on where the text ends
    drv.Click(f.cmdInfNut);
  });
  EXPECT_EQ(Valor("select PreInf from cdpre00in where PreCod=20"),
            "MODO DE CONSERVACAO: APOS ABERTO, MANTER REFRIGERADO E\r\nCONSUMIR EM ATE TRES DIAS. CONTEM GLUTEN.");
}

TEST_F(Paginas, AFailedNutritionSaveLeavesNeitherRowAndKeepsThePageOpen) {
  Falha("cdpre00in", "insert");
  Registro(2, 20, [&](TFPreCad& f) {
    drv.Key(VK_F7);
    Digita(f.edtEne, "250");
    drv.Focus(f.memInf);
    drv.Type("bolo");
    drv.Click(f.cmdInfNut);
    EXPECT_EQ(drv.LastMessage(), "Problemas com a gravação de Informações Adicionais / Receita, tente mais tarde");
    EXPECT_EQ(f.ModalResult(), mrNone);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Conta("cdpre00n"), 0);
  EXPECT_EQ(Conta("cdpre00in"), 0);
}

TEST_F(Paginas, InformationShowsBranchFiguresMonthsAndSales) {
  Exec("update cdpre00e set PreCst=4,PreCsv=5,PreCsm=0 where PreCod=20 and PreFil=1");
  Exec("update cdpre000 set PreVnd=6 where PreCod=20");
  // Sales of March 2024 (the clock's month) and of the same month a year before; a returned item.
  Exec("insert into cdcup00d (CupTrn,CupInt,CupDat,CupQtd,CupBai,CupDev) values "
       "(1,20,'2024-03-01',2,1,'N'),(2,20,'2024-03-31',1,6,'N'),(3,20,'2024-03-10',5,1,'S'),(4,20,'2023-03-05',4,1,'N'),"
       "(5,20,'2024-04-01',9,1,'N')");
  Registro(2, 20, [&](TFPreCad& f) {
    drv.Key(VK_F9);
    EXPECT_EQ(f.pgcInf.ActivePage(), &f.tsInfoBasico);
    EXPECT_EQ(f.edtInfDsc.Text(), "FARINHA");
    EXPECT_EQ(f.cdsEstxFil.FieldByName("FilRed").AsString(), "CENTRO");
    EXPECT_EQ(f.edtMkpUlt.Value(), 50);
    EXPECT_EQ(f.edtMkpVnd.Value(), 20);
    EXPECT_EQ(f.edtMkpMed.Value(), 0);
    EXPECT_EQ(f.labMes.Caption, "MAR/2024");
    EXPECT_EQ(f.labAno.Caption, "MAR/2023");
    EXPECT_EQ(f.edtMes.Value(), 8);
    EXPECT_EQ(f.edtAno.Value(), 4);
    drv.Key(VK_ESCAPE);
  });
  // The months file exists with its defaults.
  TIniFile ini(produtos::CaminhoAAMM());
  EXPECT_EQ(ini.ReadInteger("ESTATISTICA", "MES5", 0), -12);
  EXPECT_EQ(ini.ReadInteger("ESTATISTICA", "MES2", 0), -1);
}

TEST_F(Paginas, TheActiveFlagFollowsTheStockAndTheStoredFlag) {
  Registro(2, 20, [&](TFPreCad& f) {
    drv.Key(VK_F9);
    drv.Click(f.ckbAtv);   // stock 12: refused, ticked again
    EXPECT_EQ(drv.LastMessage(), "Produto somente poderá ser desativado se não possuir estoque!!!");
    EXPECT_TRUE(f.ckbAtv.Checked());
    Exec("update cdpre00e set PreQtd=-1 where PreFil=1");
    Exec("update cdpre00e set PreQtd=1 where PreFil=2");   // sums to zero
    drv.Answer(mrYes);
    drv.Click(f.ckbAtv);
    EXPECT_FALSE(f.ckbAtv.Checked());
    EXPECT_EQ(Valor("select PreAtv from cdpre000 where PreCod=20"), "N");
    drv.Answer(mrYes);     // the flag as now stored: the question is to activate
    drv.Click(f.ckbAtv);
    EXPECT_EQ(drv.Dialogs.back().request.text, "Este Produto retornará ao rol de produtos ativos, Confirma");
    EXPECT_EQ(Valor("select PreAtv from cdpre000 where PreCod=20"), "S");
    drv.Key(VK_ESCAPE);
  });
}

TEST_F(Paginas, F2OnADerivedCodeOpensItsLabelWithTheDerivedCodeAndPrice) {
  Exec("insert into cdpre00d (PreCod,PreAlt,PreTip,PreRef,PreVnd) values (20,17891000001231,'A','',0),"
       "(20,27891000001238,'D',' FD 12 ',9.9)");
  std::vector<std::string> etiquetas;
  drv.OnModal("FImpEtq", [&](TForm& t) {
    auto& e = static_cast<TFImpEtq&>(t);
    etiquetas.push_back(e.dsc + "|" + FormatFloat("0.00", e.val) + "|" + e.cba + "|" + e.inf);
    drv.Key(VK_ESCAPE);
  });
  Registro(2, 20, [&](TFPreCad& f) {
    drv.Key(VK_F5);   // the alternative and derived codes
    ASSERT_EQ(f.cdsAlt.RecordCount(), 2);
    for (int linha = 0; linha < 2; ++linha) {
      f.cdsAlt.First();
      f.cdsAlt.MoveBy(linha);
      drv.Focus(f.dbgAlt);
      drv.Key(VK_F2);   // an alternative code has no label of its own
    }
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(etiquetas, std::vector<std::string>{"FARINHA FD 12|9,90|27891000001238|"});
  EXPECT_EQ(FImpEtq, nullptr);
}


// Every part of a side button (panel, picture, captions) slides its own panel out while the
// pointer is on it and back when it leaves, and a click there opens that button's page.
TEST_F(Paginas, TheSideButtonsSlideOutUnderThePointerFromEachOfTheirParts) {
  Registro(2, 20, [&](TFPreCad& f) {
    for (const char* aba : {"CadBas", "AltDer", "InfPrd"})
      for (const char* parte : {"pan", "img", "lab"}) {
        SCOPED_TRACE(std::string(parte) + aba);
        auto* pan = static_cast<TControl*>(f.FindComponent(std::string("pan") + aba));
        auto* c = static_cast<TControl*>(f.FindComponent(std::string(parte) + aba + (parte[0] == 'l' ? "1" : "")));
        ASSERT_NE(c, nullptr);
        c->MouseEnter();
        EXPECT_EQ(pan->Left, 1);
        c->MouseLeave();
        EXPECT_EQ(pan->Left, -114);
      }
    drv.Click(*static_cast<TControl*>(f.FindComponent("labInfPrd2")));
    EXPECT_EQ(f.AbaAtiva(), "InfPrd");
    drv.Key(VK_ESCAPE);
  });
}

}  // namespace
}  // namespace quirel::test
