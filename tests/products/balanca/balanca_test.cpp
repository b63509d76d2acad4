// The scale loading screen: its settings file, the list's rows as the writer's items, the files
// written for them, its refusals, the scale data kept from the list, and the code list printed
// in one column (a strip as long as the list) and in two on A4.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <filesystem>

#include "platform/report/report.h"
#include "platform/rtl/inifiles.h"
#include "products/balanca/ucrgbal.h"
#include "products/cadastro/cadastro.h"

namespace quirel::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Arquivos(const std::string& pasta) {
  std::vector<std::string> r;
  if (fs::exists(pasta))
    for (auto& e : fs::directory_iterator(pasta)) r.push_back(e.path().filename().string());
  std::sort(r.begin(), r.end());
  return r;
}

class Balanca : public Cadastro {
protected:
  std::string pasta;

  void SetUp() override {
    Cadastro::SetUp();
    pasta = drives / "carga";
    fs::create_directories(pasta);
  }
  void Abre(const std::function<void(TFCrgBal&)>& roteiro) { ScreenTest::Abre<TFCrgBal>(FCrgBal, {}, roteiro); }
  // A product of the scales: sector, key and shelf life as the scale data dialog stores them.
  void ProdutoBalanca(int cod, int64_t cba, const std::string& dsc, const std::string& und, const std::string& setor,
                      int tecla, int validade, double venda) {
    Produto(cod, cba, dsc, und);
    Exec("update cdpre000 set PreBalSet=" + QuotedStr(setor) + ",PreBalTec=" + std::to_string(tecla) +
         ",PreVal=" + std::to_string(validade) + ",PreVnd=" + std::to_string(std::lround(venda * 100)) +
         "/100 where PreCod=" + std::to_string(cod));
  }
  // Three products of the scales (and two that are not): see the table of the first test.
  void Loja() {
    ProdutoBalanca(10, 1234, "QUEIJO MINAS", "Kg", "03FRIOS", 12, 15, 39.9);
    Exec("insert into cdpre00n (PreCod,PreQtd,PrePrc,PreInt,PreDec,PreCas,PreEne,PreCar,PrePro,PreGTo,PreGSt,PreGTr,"
         "PreFib,PreSod) values (10,15,0,1,3,0,60,1.25,3.5,4.75,2.5,0,0,110.5)");
    Exec("insert into cdpre00in (PreCod,PreInf) values (10,'LEITE PASTEURIZADO, SAL E COALHO')");
    ProdutoBalanca(11, 56, "PAO DE QUEIJO", "UN", "05PADARIA             ", 3, 2, 1.5);
    ProdutoBalanca(12, 777, "ALCATRA", "Kg", "04ACOUGUE", 0, 5, 49.9);
    Exec("insert into cdpre00n (PreCod,PreQtd,PrePrc,PreInt,PreCas) values (12,0,1,2,7)");
    ProdutoBalanca(13, 900, "COXINHA INATIVA", "UN", "05PADARIA", 4, 1, 5);
    Exec("update cdpre000 set PreAtv='N' where PreCod=13");
    Produto(14, 901, "REFRIGERANTE");
  }
  // The items the three products must become, built by hand.
  static void Esperados(TCargaBal& bal) {
    TCargaBalItem* a = bal.Produtos.New();   // ALCATRA: nutrition row with quantity 0 -> none
    a->ModeloEtiqueta = 1;
    a->Tipo = tpvPeso;
    a->Codigo = 777;
    a->Descricao = "ALCATRA";
    a->ValorVenda = Currency(49.9);
    a->Validade = 5;
    a->Setor.Codigo = 4;
    a->Setor.Descricao = "ACOUGUE";
    TCargaBalItem* p = bal.Produtos.New();   // PAO DE QUEIJO: by unit, no nutrition row, no recipe
    p->ModeloEtiqueta = 1;
    p->Tipo = tpvUnidade;
    p->Codigo = 56;
    p->Descricao = "PAO DE QUEIJO";
    p->ValorVenda = Currency(1.5);
    p->Validade = 2;
    p->Tecla = 3;
    p->Setor.Codigo = 5;
    p->Setor.Descricao = "PADARIA";
    TCargaBalItem* q = bal.Produtos.New();   // QUEIJO MINAS: weighed, nutrition, recipe
    q->ModeloEtiqueta = 1;
    q->Tipo = tpvPeso;
    q->Codigo = 1234;
    q->Descricao = "QUEIJO MINAS";
    q->ValorVenda = Currency(39.9);
    q->Validade = 15;
    q->Tecla = 12;
    q->Setor.Codigo = 3;
    q->Setor.Descricao = "FRIOS";
    q->InformacaoExtra.Codigo = 1234;
    q->InformacaoExtra.Receita = "LEITE PASTEURIZADO, SAL E COALHO";
    TCargaBalNutricional& n = q->Nutricional;
    n.Codigo = 1234;
    n.Qtd = 15;
    n.UndPorcao = tpGramas;
    n.PartInteira = 1;
    n.PartDecimal = tpPara0;   // the register keeps no fraction (the column's default says 1/2)
    n.MedCaseira = tpColherSopa;
    n.Descricao = "1 Colher de Sopa ou 15 gramas";
    n.ValorEnergetico = 60;
    n.Carboidrato = Currency(1.25);
    n.Proteina = Currency(3.5);
    n.GorduraTotal = Currency(4.75);
    n.GorduraSaturada = Currency(2.5);
    n.Sodio = Currency(110.5);
  }
};

TEST_F(Balanca, TheListBecomesTheWritersItemsAndTheirFiles) {
  Loja();
  TCargaBal esperado;
  Esperados(esperado);
  Abre([&](TFCrgBal& f) {
    // No settings file: the defaults, written at once.
    EXPECT_EQ(f.edtDir.Text(), "c:\\pelmo");
    EXPECT_EQ(f.cmbBal.Text(), "URANO S");
    EXPECT_EQ(TIniFile(TFCrgBal::CaminhoIni()).ReadString("BALANCA", "TARGET", "?"), "c:\\pelmo");
    EXPECT_EQ(TIniFile(TFCrgBal::CaminhoIni()).ReadInteger("BALANCA", "TIPO", -9), 3);
    EXPECT_EQ(f.cmbFil.Text(), "CENTRO");
    // Active products with a sector, by name.
    ASSERT_EQ(f.cds.RecordCount(), 3);
    int i = 0;
    for (f.cds.First(); !f.cds.Eof(); f.cds.Next(), ++i) {
      TCargaBalItem it;
      TFCrgBal::PreencheItem(f.cds, it, 56);
      const TCargaBalItem& e = *esperado.Produtos[i];
      SCOPED_TRACE(e.Descricao);
      EXPECT_EQ(it.Descricao, e.Descricao);
      EXPECT_EQ(it.Tipo, e.Tipo);
      EXPECT_EQ(it.Codigo, e.Codigo);
      EXPECT_EQ(it.Setor.Codigo, e.Setor.Codigo);
      EXPECT_EQ(it.Setor.Descricao, e.Setor.Descricao);
      EXPECT_EQ(it.Tecla, e.Tecla);
      EXPECT_EQ(it.InformacaoExtra.Codigo, e.InformacaoExtra.Codigo);
      EXPECT_EQ(it.InformacaoExtra.Receita, e.InformacaoExtra.Receita);
      EXPECT_EQ(it.Nutricional.Codigo, e.Nutricional.Codigo);
      EXPECT_EQ(it.Nutricional.Qtd, e.Nutricional.Qtd);
      EXPECT_EQ(it.Nutricional.Descricao, e.Nutricional.Descricao);
      EXPECT_EQ(it.Nutricional.PartDecimal, e.Nutricional.PartDecimal);
      EXPECT_EQ(it.Nutricional.Sodio, e.Nutricional.Sodio);
    }
    // The order selector: by key.
    f.cmbOrd.SelectByUser(2);
    f.cds.First();
    EXPECT_EQ(f.cds.FieldByName("PreDsc").AsString(), "ALCATRA");
    f.cmbOrd.SelectByUser(0);
    // Toledo MGV6 writes every part: items, sectors, nutrition, recipes.
    f.cmbBal.SelectByUser(f.cmbBal.Items.IndexOf("TOLEDO MGV6"));
    f.edtDir.SetText(pasta);
    drv.Click(f.btnGerar);
    EXPECT_EQ(drv.LastMessage(), "Arquivo gerado com sucesso!");
    EXPECT_EQ(f.pbr.Position(), f.pbr.Max());
    EXPECT_EQ(f.ModalResult(), mrOk);   // the screen closes itself
  });
  EXPECT_EQ(TIniFile(TFCrgBal::CaminhoIni()).ReadString("BALANCA", "TARGET", "?"), pasta);
  EXPECT_EQ(TIniFile(TFCrgBal::CaminhoIni()).ReadInteger("BALANCA", "TIPO", -9), int(modToledoMGV6));
  const std::string mao = drives / "mao";
  fs::create_directories(mao);
  esperado.Modelo = modToledoMGV6;
  esperado.GerarArquivos(mao);
  ASSERT_FALSE(Arquivos(mao).empty());
  ASSERT_EQ(Arquivos(pasta), Arquivos(mao));
  for (const std::string& a : Arquivos(mao)) EXPECT_EQ(LoadFile(pasta + "/" + a), LoadFile(mao + "/" + a)) << a;
}

// The recipe as the register keeps it, in lines of the parameter's width, reaches the scale's
// text field with each line where the scale starts one (56 characters a line: 15 lines fill
// Toledo's 840); a line kept longer than that (typed before the register broke lines) is
// broken as the register would.
TEST_F(Balanca, TheRecipesLinesStartTheScalesLines) {
  Loja();
  const std::string longa = "INGREDIENTES: LEITE PASTEURIZADO, SAL, COALHO E FERMENTO LACTICO";   // 64
  Exec("update cdpre00in set PreInf=" + QuotedStr("CONSERVAR REFRIGERADO\r\n" + longa) + " where PreCod=10");
  Abre([&](TFCrgBal& f) {
    f.cmbBal.SelectByUser(f.cmbBal.Items.IndexOf("TOLEDO MGV6"));
    f.edtDir.SetText(pasta);
    drv.Click(f.btnGerar);
    EXPECT_EQ(drv.LastMessage(), "Arquivo gerado com sucesso!");
  });
  const std::string info = LoadFile(pasta + "/TXINFO.TXT");
  const std::string receita = info.substr(106, 840);
  EXPECT_EQ(receita.substr(0, 56), "CONSERVAR REFRIGERADO" + std::string(35, ' '));
  EXPECT_EQ(receita.substr(56, 56), "INGREDIENTES: LEITE PASTEURIZADO, SAL, COALHO E FERMENTO");
  EXPECT_EQ(receita.substr(112, 56), "LACTICO" + std::string(49, ' '));
}

TEST_F(Balanca, RefusalsLeaveNoFileAndKeepTheScreenOpen) {
  Loja();
  {
    TIniFile ini(TFCrgBal::CaminhoIni());
    ini.WriteInteger("BALANCA", "TIPO", 9);
  }
  auto gera = [&](TFCrgBal& f) {
    drv.Click(f.btnGerar);
    EXPECT_EQ(f.ModalResult(), mrNone);
    EXPECT_TRUE(Arquivos(pasta).empty());
    return drv.LastMessage();
  };
  Abre([&](TFCrgBal& f) {
    EXPECT_EQ(f.cmbBal.ItemIndex(), -1);   // a model outside the list: none chosen
    f.edtDir.SetText(drives / "nao-existe");
    EXPECT_EQ(gera(f), "Ocorreu o seguinte erro:\r\nDiretorio informado não existe!");
    f.edtDir.SetText(pasta);
    // A barcode beyond the item code, named before anything is written.
    ProdutoBalanca(15, 7891000000011, "MUSSARELA", "Kg", "03FRIOS", 1, 10, 30);
    f.cds.Refresh();
    EXPECT_EQ(gera(f), "Ocorreu o seguinte erro:\r\nProduto 7891000000011 - MUSSARELA: o código de barras não cabe "
                       "no código do item da balança!");
    Exec("update cdpre000 set PreBalSet='' where PreCod=15");
    // A sector without its two-digit code.
    Exec("update cdpre000 set PreBalSet='PADARIA' where PreCod=11");
    f.cds.Refresh();
    EXPECT_EQ(gera(f).rfind("Ocorreu o seguinte erro:\r\n", 0), 0u);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(TIniFile(TFCrgBal::CaminhoIni()).ReadInteger("BALANCA", "TIPO", -9), -1);
}

TEST_F(Balanca, ScaleDataAreKeptFromTheList) {
  Loja();
  Abre([&](TFCrgBal& f) {
    ASSERT_TRUE(f.cds.Locate("PreCod", {Variant(10)}));
    drv.OnModal("FCrgBalDet", [&](TForm& t) {
      auto& d = static_cast<TFCrgBalDet&>(t);
      EXPECT_EQ(d.oper, "A");
      EXPECT_EQ(d.fil, 1);
      EXPECT_EQ(d.cod, 10);
      EXPECT_EQ(d.edtDsc.Text(), "QUEIJO MINAS");
      EXPECT_EQ(d.cmbSetor.Text(), "FRIOS");
      EXPECT_EQ(d.edtTec.Value(), 12);
      EXPECT_EQ(d.edtVal.Value(), 15);
      drv.Key(VK_ESCAPE);
    });
    drv.Focus(f.dbg);
    drv.Key(VK_SPACE);
    // A new product of the scales: listed and current afterwards, with the shelf life the
    // register gave it (only what the dialog shows may change).
    Produto(16, 88, "LINGUICA", "Kg");
    Exec("update cdpre000 set PreVal=20 where PreCod=16");
    drv.OnModal("FCrgBalDet", [&](TForm& t) {
      auto& d = static_cast<TFCrgBalDet&>(t);
      EXPECT_EQ(d.oper, "I");
      EXPECT_EQ(d.cod, 0);
      Digita(d.edtCba, "88");
      drv.Focus(d.cmbSetor);
      EXPECT_EQ(d.edtVal.Value(), 20);
      d.cmbSetor.SelectByUser(d.cmbSetor.Items.IndexOf("ACOUGUE"));
      Digita(d.edtTec, "9");
      drv.Focus(d.edtVal);
    });
    drv.Key(VK_INSERT);
    EXPECT_EQ(f.cds.RecordCount(), 4);
    EXPECT_EQ(f.cds.FieldByName("PreCod").AsInteger(), 16);
    // Removing from the scales: asked first, then the scale data cleared.
    ASSERT_TRUE(f.cds.Locate("PreCod", {Variant(11)}));
    drv.Answer(mrCancel);
    drv.Key(VK_DELETE);
    EXPECT_EQ(drv.LastMessage(), "Confirma Exclusão de PAO DE QUEIJO\r\ndo cadastro das Balanças");
    EXPECT_EQ(f.cds.RecordCount(), 4);
    drv.Answer(mrOk);
    drv.Key(VK_DELETE);
    EXPECT_EQ(f.cds.RecordCount(), 3);
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(Valor("select concat(PreBalSet,'|',PreBalInd,'|',PreBalTec,'|',PreVal,'|',PreDsc) from cdpre000 where PreCod=11"),
            "|0|0|0|PAO DE QUEIJO");
  EXPECT_EQ(Valor("select concat(PreBalSet,'|',PreBalTec,'|',PreVal) from cdpre000 where PreCod=16"), "04ACOUGUE|9|20");
}

TEST_F(Balanca, TheCodeListPrintsOnAStripOrInTwoColumnsOnA4) {
  EXPECT_EQ(TFCrgBal::AlturaUmaColuna(40, 17), 201);   // 40 x 17 / 3.75 = 181.3, plus 20
  for (int i = 0; i < 40; ++i)
    ProdutoBalanca(100 + i, 2000 + i, "PRODUTO " + std::to_string(100 + i), "Kg", "03FRIOS", 0, 1, 10);
  std::vector<std::string> pdfs;
  std::vector<double> alturas;
  TReport::SetPreviewHandler([&](TReport& r) {
    pdfs.push_back(drives / ("balanca" + std::to_string(pdfs.size()) + ".pdf"));
    r.SaveToPDF(pdfs.back());
    alturas.push_back(r.PageHeightPt() * 25.4 / 72);
  });
  Abre([&](TFCrgBal& f) {
    EXPECT_TRUE(drv.Popup(f.btnImprimir, "Imp1Col"));
    EXPECT_TRUE(drv.Popup(f.btnImprimir, "Imp2Col"));
    drv.Key(VK_ESCAPE);
  });
  TReport::SetPreviewHandler(nullptr);
  ASSERT_EQ(pdfs.size(), 2u);
  EXPECT_NEAR(alturas[0], 201, 1e-6);
  EXPECT_NEAR(alturas[1], 297, 1e-6);
  auto texto = [&](const std::string& pdf) {
    const std::string txt = pdf + ".txt";
    EXPECT_EQ(std::system(("pdftotext -layout " + pdf + " " + txt).c_str()), 0);
    return LoadFile(txt);
  };
  const std::string um = texto(pdfs[0]), dois = texto(pdfs[1]);
  // One column: one strip, every code on its own line, no title nor page number.
  EXPECT_EQ(std::count(um.begin(), um.end(), '\f'), 1) << um;
  EXPECT_EQ(um.find("Relatório de Códigos da Balança"), std::string::npos);
  EXPECT_EQ(um.find("Pág.:"), std::string::npos);
  EXPECT_TRUE(std::regex_search(um, std::regex("\n2000 +PRODUTO 100\n2001 +PRODUTO 101\n"))) << um;
  // Two columns: title, two headers side by side, rows paired across, page number.
  EXPECT_NE(dois.find("Relatório de Códigos da Balança"), std::string::npos) << dois;
  EXPECT_NE(dois.find("Total de Páginas: 1"), std::string::npos) << dois;
  EXPECT_NE(dois.find("Pág.: 1"), std::string::npos) << dois;
  std::regex par("2000 +PRODUTO 100 +2001 +PRODUTO 101\n");
  EXPECT_TRUE(std::regex_search(dois, par)) << dois;
  // Without the printing right the button and its items stay disabled.
  Rotina("IMPPRDBAL", 100);
  Abre([&](TFCrgBal& f) {
    EXPECT_FALSE(f.btnImprimir.Enabled());
    EXPECT_FALSE(drv.Popup(f.btnImprimir, "Imp1Col"));
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(pdfs.size(), 2u);
}

}  // namespace
}  // namespace quirel::test
