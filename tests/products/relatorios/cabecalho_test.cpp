// The name above the pages of every product and sales report is that of the branches whose
// figures it holds: the chosen branch's, or every branch's for "TODAS" and for the exchanges
// (which are always every branch's), never the clerk's branch (CENTRO) over another's figures.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/report/report.h"
#include "products/relatorios/urelabc.h"
#include "products/relatorios/urelfortrc.h"
#include "products/relatorios/urelmov.h"
#include "products/relatorios/urelpro.h"
#include "vendas.h"

namespace {

using quirel::test::Vendas;

class Cabecalho : public Vendas {};

TEST_F(Cabecalho, EveryReportNamesTheBranchesItSums) {
  // PRAIA without a trade name goes by its company name.
  Exec("update cdfil000 set FilFan='' where FilCod=3");
  ASSERT_EQ(DM->mLoja, 1);
  const std::string pdf = drives / "cabecalho.pdf";
  TReport::SetPreviewHandler([&](TReport& r) { r.SaveToPDF(pdf); });
  const std::string todas = "LOJA CENTRO / PRAIA COMERCIO LTDA";
  struct Caso {
    const char* nome;
    const char* filial;
    std::function<void(const char*)> imprime;
    std::string nomCli;
  } casos[] = {
      {"produtos", "TODAS",
       [&](const char* fil) {
         Abre<TFRelPro>(FRelPro, {}, [&](TFRelPro& f) {
           f.cmbFil.SelectByUser(f.cmbFil.Items.IndexOf(fil));
           drv.Click(f.cmdFiltrar);
           drv.Click(f.cmdListagem);
           drv.Key(VK_ESCAPE);
         });
       },
       todas},
      {"produtos", "PRAIA", nullptr, "PRAIA COMERCIO LTDA"},
      {"movimentação", "TODAS",
       [&](const char* fil) {
         Abre<TFRelMov>(FRelMov, {}, [&](TFRelMov& f) {
           f.edtIni.SetDate(EncodeDate(2024, 3, 1));
           f.edtFim.SetDate(EncodeDate(2024, 3, 31));
           f.cmbFil.SelectByUser(f.cmbFil.Items.IndexOf(fil));
           drv.Click(f.cmdFiltrar);
           drv.Click(f.cmdImprimir);
           drv.Key(VK_ESCAPE);
         });
       },
       todas},
      {"movimentação", "PRAIA", nullptr, "PRAIA COMERCIO LTDA"},
      {"curva ABC", "PRAIA",
       [&](const char* fil) {
         Abre<TFRelABC>(FRelABC, {}, [&](TFRelABC& f) {
           f.edtIni.SetDate(EncodeDate(2024, 3, 1));
           f.edtFim.SetDate(EncodeDate(2024, 3, 31));
           f.cmbFil.SelectByUser(f.cmbFil.Items.IndexOf(fil));
           f.Consulta(nullptr);
           drv.Click(f.btnImp);
           drv.Key(VK_ESCAPE);
         });
       },
       "PRAIA COMERCIO LTDA"},
      {"trocas, totais", "",
       [&](const char*) {
         Abre<TfRelForTrc>(fRelForTrc, {}, [&](TfRelForTrc& f) {
           drv.Click(f.btnImpTot);
           drv.Click(f.btnSair);
         });
       },
       todas},
      {"trocas, detalhes", "",
       [&](const char*) {
         Abre<TfRelForTrc>(fRelForTrc, {}, [&](TfRelForTrc& f) {
           drv.Click(f.btnImpDet);
           drv.Click(f.btnSair);
         });
       },
       todas},
  };
  std::function<void(const char*)> imprime;
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.nome) + " " + c.filial);
    if (c.imprime) imprime = c.imprime;   // a case without its own prints as the one above
    std::remove(pdf.c_str());
    imprime(c.filial);
    EXPECT_TRUE(drv.Dialogs.empty()) << drv.LastMessage();
    const std::string t = TextoPdf(pdf);
    EXPECT_NE(t.find(c.nomCli), std::string::npos) << c.nomCli << "\n" << t;
    if (c.nomCli != todas) EXPECT_EQ(t.find("LOJA CENTRO"), std::string::npos) << t;
  }
  TReport::SetPreviewHandler(nullptr);
}

}  // namespace
