#pragma once
// What the NF-e issue tests share: the sample shop's branch 1 with an A1 certificate of the test
// CA, and the selected note of the issue screen built and signed as the generation does it.
#include <gtest/gtest.h>

#include <string>

#include "fiscal/emissao/umannfe.h"
#include "fiscal/emissao/unotiteind.h"
#include "nfe/componente.h"
#include "nfe/escrita/suporte_escrita.h"
#include "nfe/notasfiscais.h"
#include "core/servico/dwcliente.h"
#include "support/certificados.h"
#include "support/sample_shop.h"
#include "support/screen_test.h"

namespace quirel::test {

// The text of the first <tag> of `xml` (or of the part given), "<ausente>" without one.
inline std::string Entre(const std::string& xml, const std::string& tag) {
  auto i = xml.find("<" + tag + ">");
  if (i == std::string::npos) return "<ausente>";
  i += tag.size() + 2;
  return xml.substr(i, xml.find("</" + tag + ">", i) - i);
}

// The statement that gives a branch (1 unless named) its certificate, carrying the branch's CNPJ.
inline std::string CertificadoDaFilial(unsigned seed, int fil = 1) {
  const std::string cnpj = SampleShop::BranchCnpj(fil, seed);
  OpcoesCertificado o;
  o.cn = "LOJA EXEMPLO LTDA:" + cnpj;
  o.cnpjOtherName = cnpj;
  const std::string f = std::to_string(fil);
  return "insert into cdfil00c (FilCod,FilSer,FilSen,FilVnc,FilTip,FilCrt) values (" + f + ",'0A" + f +
         "B','1234','2099-12-31','1'," + LiteralHex(AcCompartilhada().PFX(o)) + ")";
}

// The note selected in `t`'s list, built by the five steps and signed: its XML, "" when the
// build stopped (the screen said why). A document written with alerts fails the test.
inline std::string NotaAssinada(TFManNfe& t, int fil = 1) {
  if (t.ConfiguraNFe(fil, "S") != 0) {
    ADD_FAILURE() << "certificado da filial " << fil;
    return "";
  }
  if (!t.MontaDocumento()) return "";
  nfe::NotaFiscal& nf = t.NFE->NotasFiscais()[0];
  nf.Assinar();
  EXPECT_EQ(nf.Alertas(), "");
  return nf.XMLAssinado();
}

// A document that was built, valid against the schema, whose totals are its items' sums.
inline void ConfereDocumento(const std::string& xml, const std::string& porque) {
  EXPECT_FALSE(xml.empty()) << porque;
  if (xml.empty()) return;
  EXPECT_EQ(escrita::ValidarEsquema(xml), "");
  EXPECT_EQ(escrita::ConferirTotais(xml), "");
}

// The issue screen on a small sample shop with every branch's fiscal data, one note of branch 1
// being typed (more, or entries, where `Loja` asks for them) and branch 1's certificate; no
// companion service answers.
class TelaNfe : public ScreenTest {
protected:
  SampleShop::Size size;
  std::string certificado;   // the statement that gave branch 1 its certificate

  void SetUp() override {
    ScreenTest::SetUp();
    SetPortaServico(9);
    size.products = 12;
    size.altCodes = 0;
    size.people = 6;
    size.fiscal = true;
    size.nfeNotes = 1;
    Loja(size);
    SampleShop::Fill(db, size);
    certificado = CertificadoDaFilial(size.seed);
    Exec(certificado);
  }
  void TearDown() override {
    SetPortaServico(0);
    ScreenTest::TearDown();
  }
  virtual void Loja(SampleShop::Size&) const {}

  // The item of code `codigo` (product `cod`) typed in the item dialog of `t`'s note, on its items
  // page: 2 at its price and OK; the dialog cancelled when it refused.
  void DigitaItem(TFManNfe& t, const std::string& codigo, int cod) {
    drv.OnModal("fNotIteInd", [&](TForm& f) {
      auto& d = static_cast<TfNotIteInd&>(f);
      drv.Focus(d.edtCba);
      drv.Type(codigo);
      drv.Key(VK_RETURN);
      ASSERT_EQ(d.prod.cod, cod) << drv.LastMessage();
      drv.Focus(d.edtQtd);
      d.edtQtd.SelectAll();
      drv.Type("2");
      drv.Focus(d.edtVal);
      drv.Click(d.cmdOK);
      EXPECT_EQ(d.ModalResult(), mrOk) << drv.LastMessage();
      if (d.ModalResult() != mrOk) d.SetModalResult(mrCancel);
    });
    drv.Focus(t.dbgIte);
    drv.Key(VK_INSERT);
  }
};

}  // namespace quirel::test
