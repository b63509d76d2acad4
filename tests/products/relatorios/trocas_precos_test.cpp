// The exchanges report (totals per supplier, details grouped by supplier adding up to them even
// when an item's operator is gone) and the day's price changes (orders, the shelf check, the tax
// codes of a tax-code change, the weekday, F2's label, Esc), both printed and read back; and the
// message of every report screen when its template is missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/report/report.h"
#include "products/etiquetas/uimpetq.h"
#include "products/relatorios/urelabc.h"
#include "products/relatorios/urelfortrc.h"
#include "products/relatorios/urelmov.h"
#include "products/relatorios/urelprealt.h"
#include "products/relatorios/urelpro.h"
#include "support/temp_folder.h"
#include "vendas.h"

namespace {

using quirel::test::TempFolder;
using quirel::test::Vendas;

class TrocasPrecos : public Vendas {
protected:
  void SetUp() override {
    Vendas::SetUp();
    Exec("insert into cdpre00t (PreCod,PreDat,PreFil,PreFor,PreQtd,PreCst,PreUsu) values "
         "(1,'2024-03-05',1,5,2,1.5,'01'),(2,'2024-03-06',3,5,1,3,'77'),(3,'2024-03-07',1,6,4,2,'01')");
    Exec("insert into cdpre00a (PreDat,PreCod,PreUsu,PreMot,PreAPr,PreAPo,PrePre,PrePos,PreHor) values "
         "('2024-03-15',2,'01','A',0,0,5,5.5,'2024-03-15 09:00:00'),"
         "('2024-03-15',2,'01','A',0,0,5.5,5.9,'2024-03-15 11:00:00'),"
         "('2024-03-15',1,'01','M',1,2,0,0,'2024-03-15 10:00:00'),"
         "('2024-03-15',3,'01','B',0,0,4,3.5,'2024-03-15 08:30:00'),"
         "('2024-03-14',3,'01','A',0,0,3,4,'2024-03-14 08:00:00')");
  }
  std::string pdf_;
  void GravaPdf(const std::string& nome) {
    pdf_ = drives / nome;
    TReport::SetPreviewHandler([this](TReport& r) {
      r.SaveToPDF(pdf_);
      if (const char* d = std::getenv("QUIREL_KEEP_PDF")) r.SaveToPDF(d);
    });
  }
  // The exchange screen's rows as shown, and the text of its two printouts.
  std::vector<std::string> linhas;
  std::string totais, detalhes;
  void ImprimeTrocas(TfRelForTrc& f) {
    linhas.clear();
    for (int i = 1; i <= f.cdsTrcTot.RecordCount(); ++i)
      linhas.push_back(f.dbg.CellText(i, 0) + "|" + f.dbg.CellText(i, 1) + "|" + f.dbg.CellText(i, 2) + "|" +
                       f.dbg.CellText(i, 3));
    GravaPdf("tot.pdf");
    drv.Click(f.btnImpTot);
    totais = TextoPdf(pdf_);
    GravaPdf("det.pdf");
    drv.Click(f.btnImpDet);
    detalhes = TextoPdf(pdf_);
  }
};

TEST_F(TrocasPrecos, ExchangeTotalsAndDetails) {
  Abre<TfRelForTrc>(fRelForTrc, {}, [&](TfRelForTrc& f) {
    ImprimeTrocas(f);
    EXPECT_EQ(linhas, (std::vector<std::string>{"DISTRIBUIDORA SOL|UN|3,000|6,00", "ATACADO LUA|UN|4,000|8,00"}));
    EXPECT_EQ(drv.Focused(), &f.dbg);
    drv.Click(f.btnSair);
  });
  TReport::SetPreviewHandler(nullptr);
  for (const char* s : {"Relatório de Trocas", "DISTRIBUIDORA SOL", "ATACADO LUA", "8,00", "Total: 2 fornecedores",
                        "14,00"})
    EXPECT_NE(totais.find(s), std::string::npos) << s << "\n" << totais;
  for (const char* s : {"05/03/2024", "PRAIA", "CERVEJA PILSEN", "Total DISTRIBUIDORA SOL", "Total geral", "14,00"})
    EXPECT_NE(detalhes.find(s), std::string::npos) << s << "\n" << detalhes;
  // Suppliers by name, each with its own items and total.
  EXPECT_LT(detalhes.find("ATACADO LUA"), detalhes.find("SUCO UVA"));
  EXPECT_LT(detalhes.find("SUCO UVA"), detalhes.find("DISTRIBUIDORA SOL"));
  EXPECT_LT(detalhes.find("CERVEJA PILSEN"), detalhes.find("Total DISTRIBUIDORA SOL"));
}

// Goods exchanged in kilos and in units are totalled apart, on the screen and in both printouts:
// a supplier has a row for each unit and is counted once.
TEST_F(TrocasPrecos, ExchangedKilosAreNeverAddedToUnits) {
  Exec("insert into cdpre00t (PreCod,PreDat,PreFil,PreFor,PreQtd,PreCst,PreUsu) values (4,'2024-03-08',1,5,2.5,2,'01')");
  Abre<TfRelForTrc>(fRelForTrc, {}, [&](TfRelForTrc& f) {
    ImprimeTrocas(f);
    drv.Click(f.btnSair);
  });
  TReport::SetPreviewHandler(nullptr);
  EXPECT_EQ(linhas, (std::vector<std::string>{"DISTRIBUIDORA SOL|Kg|2,500|5,00", "DISTRIBUIDORA SOL|UN|3,000|6,00",
                                              "ATACADO LUA|UN|4,000|8,00"}));
  for (const char* s : {"Total: 2 fornecedores", "Quantidades: 2,500 Kg; 7,000 UN", "19,00"})
    EXPECT_NE(totais.find(s), std::string::npos) << s << "\n" << totais;
  for (const char* s : {"Total DISTRIBUIDORA SOL: 2,500 Kg; 3,000 UN", "Total ATACADO LUA: 4,000 UN",
                        "Total geral: 2,500 Kg; 7,000 UN", "19,00"})
    EXPECT_NE(detalhes.find(s), std::string::npos) << s << "\n" << detalhes;
  for (const std::string* t : {&totais, &detalhes})
    for (const char* soma : {"5,500", "9,500"}) EXPECT_EQ(t->find(soma), std::string::npos) << soma << "\n" << *t;
}

// A price set's members change within one second: the list keeps the order the rows were
// written in, oldest first, also when the descriptions order otherwise.
TEST_F(TrocasPrecos, ChangesOfTheSameSecondKeepTheOrderTheyWereMadeIn) {
  Exec("delete from cdpre00a");
  Exec("insert into cdpre00a (PreDat,PreCod,PreUsu,PreMot,PrePre,PrePos,PreHor) values "
       "('2024-03-15',3,'01','A',4,4.5,'2024-03-15 12:00:00'),"
       "('2024-03-15',1,'01','A',4,4.5,'2024-03-15 12:00:00'),"
       "('2024-03-15',2,'01','A',4,4.5,'2024-03-15 12:00:00'),"
       "('2024-03-15',1,'01','A',4.5,4.75,'2024-03-15 12:00:00')");
  Abre<TFRelPreAlt>(FRelPreAlt, {}, [&](TFRelPreAlt& f) {
    EXPECT_EQ(Codigos(f.cds), "3,1,2,1");
    f.cmbOrd.SelectByUser(1);   // by description, then in the order made
    ASSERT_EQ(f.cds.RecordCount(), 4);
    std::vector<std::string> precos;
    for (f.cds.First(); !f.cds.Eof(); f.cds.Next())
      precos.push_back(f.cds.FieldByName("PreCod").AsString() + ":" + f.cds.FieldByName("Pos").AsString());
    EXPECT_EQ(precos[0] + " " + precos[1], "1:4,50 1:4,75");
    drv.Key(VK_ESCAPE);
  });
}

TEST_F(TrocasPrecos, TheDaysPriceChanges) {
  std::vector<std::string> etiquetas;
  drv.OnModal("FImpEtq", [&](TForm& t) {
    etiquetas.push_back(FImpEtq->dsc + "|" + FImpEtq->cba + "|" + FormatFloat("0.00", FImpEtq->val));
    t.SetModalResult(mrCancel);
  });
  std::string impresso;
  Abre<TFRelPreAlt>(FRelPreAlt, {}, [&](TFRelPreAlt& f) {
    EXPECT_EQ(f.edtDat.Date(), Date());
    EXPECT_EQ(drv.Focused(), &f.edtDat);
    EXPECT_EQ(f.labDia.Caption, "SEXTA-FEIRA");
    EXPECT_EQ(Codigos(f.cds), "3,2,1,2");   // by the time of the change
    EXPECT_EQ(f.dbg.CellText(3, 0) + "|" + f.dbg.CellText(3, 1) + "|" + f.dbg.CellText(3, 4) + "|" +
                  f.dbg.CellText(3, 5),
              "10:00|TRIBUTACAO|1|2");
    EXPECT_EQ(f.dbg.CellText(1, 4) + "|" + f.dbg.CellText(1, 5), "4,00|3,50");
    f.cmbOrd.SelectByUser(1);
    EXPECT_EQ(Codigos(f.cds), "1,2,2,3");
    EXPECT_EQ(f.dbg.CellText(2, 0), "09:00");
    drv.Click(f.ckbCnf);   // the normal price's changes, once per barcode
    EXPECT_EQ(Codigos(f.cds), "2");
    drv.Click(f.ckbCnf);
    f.cmbOrd.SelectByUser(0);
    // F2 prints the row's label at its new price.
    f.cds.Last();
    drv.Key(VK_F2);
    GravaPdf("alt.pdf");
    drv.Click(f.btnImp);
    impresso = TextoPdf(pdf_);
    // Another day: its weekday, and an empty list for a day without changes.
    drv.Focus(f.edtDat);
    f.edtDat.SetDate(EncodeDate(2024, 3, 13));
    drv.Focus(f.dbg);
    EXPECT_EQ(f.labDia.Caption, "QUARTA-FEIRA");
    EXPECT_EQ(f.cds.RecordCount(), 0);
    drv.Key(VK_F2);   // no row: no label
    drv.Key(VK_ESCAPE);
    EXPECT_EQ(drv.Focused(), &f.edtDat);
    drv.Key(VK_ESCAPE);
  });
  TReport::SetPreviewHandler(nullptr);
  EXPECT_EQ(etiquetas, (std::vector<std::string>{"CERVEJA PILSEN|7891000000022|5,90"}));
  for (const char* s : {"Relatório de Alteração de Preços", "Alterações de 15/03/2024 - SEXTA-FEIRA", "PRECO ESPECIAL",
                        "TRIBUTACAO", "5,50", "5,90", "4 alterações"})
    EXPECT_NE(impresso.find(s), std::string::npos) << s << "\n" << impresso;
}

TEST_F(TrocasPrecos, AMissingTemplateIsSaidByEveryScreen) {
  TempFolder vazia;
  const char* antes = std::getenv("QUIREL_RESOURCES");
  const std::string velho = antes ? antes : "";
  setenv("QUIREL_RESOURCES", vazia.Path().c_str(), 1);
  int mostrados = 0;
  TReport::SetPreviewHandler([&](TReport&) { ++mostrados; });
  auto confere = [&](const char* tela) {
    EXPECT_EQ(drv.LastMessage(), "Relatório não disponível !!!") << tela;
    drv.Dialogs.clear();
  };
  Abre<TFRelPro>(FRelPro, {}, [&](TFRelPro& f) { drv.Click(f.cmdListagem); confere("RelPro"); f.Close(); });
  Abre<TFRelMov>(FRelMov, {}, [&](TFRelMov& f) { drv.Click(f.cmdImprimir); confere("RelMov"); f.Close(); });
  Abre<TFRelABC>(FRelABC, {}, [&](TFRelABC& f) { drv.Click(f.btnImp); confere("RelABC"); f.Close(); });
  Abre<TfRelForTrc>(fRelForTrc, {}, [&](TfRelForTrc& f) {
    drv.Click(f.btnImpTot);
    confere("Totais");
    drv.Click(f.btnImpDet);
    confere("Detalhes");
    f.Close();
  });
  Abre<TFRelPreAlt>(FRelPreAlt, {}, [&](TFRelPreAlt& f) { drv.Click(f.btnImp); confere("PreAlt"); f.Close(); });
  TReport::SetPreviewHandler(nullptr);
  antes ? setenv("QUIREL_RESOURCES", velho.c_str(), 1) : unsetenv("QUIREL_RESOURCES");
  EXPECT_EQ(mostrados, 0);
}

// A day typed and printed by the button's key without leaving the date is the day printed, its
// heading and its changes: the list of the earlier day is read again first.
TEST_F(TrocasPrecos, ADayTypedAndPrintedWithoutLeavingTheDateIsTheDayPrinted) {
  std::string impresso;
  Abre<TFRelPreAlt>(FRelPreAlt, {}, [&](TFRelPreAlt& f) {
    EXPECT_EQ(Codigos(f.cds), "3,2,1,2");
    drv.Focus(f.edtDat);
    f.edtDat.SetDate(EncodeDate(2024, 3, 13));
    GravaPdf("alt_outro_dia.pdf");
    f.btnImp.Click();
    impresso = TextoPdf(pdf_);
    EXPECT_EQ(f.cds.RecordCount(), 0);
    drv.Key(VK_ESCAPE);
    drv.Key(VK_ESCAPE);
  });
  TReport::SetPreviewHandler(nullptr);
  EXPECT_NE(impresso.find("Alterações de 13/03/2024 - QUARTA-FEIRA"), std::string::npos) << impresso;
  for (const char* s : {"SEXTA-FEIRA", "TRIBUTACAO", "PRECO ESPECIAL", "5,90"})
    EXPECT_EQ(impresso.find(s), std::string::npos) << s << "\n" << impresso;
}

}  // namespace
