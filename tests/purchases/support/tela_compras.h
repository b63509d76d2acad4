#pragma once
// The screen tests of the purchases: the screen fixture (two branches, an operator, the scripted
// driver) with the branches' CNPJs the fixtures' documents are addressed to, units, ICMS codes,
// a few products, a work folder for XML files, the report preview recorded as a PDF, and the
// text of a PDF as pdftotext reads it.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/report/report.h"
#include "purchases/support/nfe_compra.h"
#include "support/screen_test.h"
#include "support/temp_folder.h"
#include "support/texto_pdf.h"

namespace quirel::test {

class TelaCompras : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Exec("update cdfil000 set FilCGC='99888777000166',FilCrt='3' where FilCod=1");
    Exec("update cdfil000 set FilCGC='99888777000247',FilCrt='3' where FilCod=2");
    Exec("replace into tbtip003 (TipCod,TipDsc,TipTip) values ('UN','UNIDADE','N'),('CX','CAIXA','N'),"
         "('KG','QUILO','P')");
    Exec("replace into cdicm000 (IcmCod,IcmDsc,IcmImp,IcmAlq,IcmBas,IcmIss) values (1,'TRIBUTADO','18',18,100,1),"
         "(2,'SUBSTITUIC','FF',0,100,1),(3,'ISENTO','II',0,100,1),(5,'TRIBUTADO','07',7,100,1)");
    Reconecta();
    // Every preview becomes a PDF in the work folder, named by the report's title.
    TReport::SetPreviewHandler([this](TReport& r) {
      ++previews;
      ultimoPdf = pasta / ("relatorio" + std::to_string(previews) + ".pdf");
      r.SaveToPDF(ultimoPdf);
    });
  }
  void TearDown() override {
    TReport::SetPreviewHandler(nullptr);
    ScreenTest::TearDown();
  }

  // A product with its stock row in branch 1.
  void Produto(int cod, const std::string& cba, const std::string& und = "UN", double vnd = 10, double lcr = 30,
               int imp = 1, const std::string& ncm = "10063021") {
    Exec("insert into cdpre000 (PreCod,PreCba,PreDsc,PreUnd,PreVnd,PreLcr,PreImp,PreNcm,PreAtv,PreGrp,PreSbg,PreMar) "
         "values (" + std::to_string(cod) + "," + cba + ",'PRODUTO " + std::to_string(cod) + "','" + und + "'," +
         std::to_string(vnd) + "," + std::to_string(lcr) + "," + std::to_string(imp) + ",'" + ncm + "','S',1,1,1)");
    Exec("insert into cdpre00e (PreCod,PreFil,PreQtd) values (" + std::to_string(cod) + ",1,0)");
  }

  // Writes the document into the work folder and returns the file's name.
  std::string Arquivo(const NFeCompra& n, const std::string& nome = "nota-nfe.xml") {
    std::string p = pasta / nome;
    SaveFile(p, n.Xml());
    return p;
  }

  // The text of a PDF, laid out as on the page.
  static std::string TextoPDF(const std::string& pdf) { return quirel::test::TextoPDF(pdf); }

  TempFolder pasta;
  int previews = 0;
  std::string ultimoPdf;
};

}  // namespace quirel::test
