// The build of a typed note into the NF-e component through the issue screen on the sample shop:
// a signed document valid against nfe_v4.00.xsd for each tax regime, without alerts; the number,
// series and cNF taken once and kept; returns and their payment; two notes with different cNF.
#include "core/servico/dwcliente.h"
#include "fiscal/emissao/umannfe.h"
#include "nfe/componente.h"
#include "nfe/danfe/danfe.h"
#include "nfe/escrita/suporte_escrita.h"
#include "nfe/notasfiscais.h"
#include "fiscal/emissao/nota_teste.h"
#include "support/sample_shop.h"
#include "support/screen_test.h"
#include "support/texto_pdf.h"

namespace quirel::test {
namespace {

class GeraNfe : public TelaNfe {
protected:
  void Loja(SampleShop::Size& s) const override { s.nfeNotes = 8; }   // 1 and 8 being typed
  void SetUp() override {
    TelaNfe::SetUp();
    Reconecta();
  }
  // Builds and signs note `ord`; its XML, "" when the build stopped.
  std::string Monta(int ord) {
    std::string xml;
    Abre<TFManNfe>(FManNfe, nullptr, [&](TFManNfe& t) {
      EXPECT_TRUE(t.cdsNot.Locate("NotOrd", {Variant(ord)}));
      t.cdsNotAfterScroll();
      xml = NotaAssinada(t);
      t.SetModalResult(mrCancel);
    });
    return xml;
  }
};

TEST_F(GeraNfe, EachRegimeBuildsAValidDocumentAndTheNumberIsTakenOnce) {
  struct Caso {
    const char* crt;
    const char* icms;   // the items' CST or CSOSN
    const char* grupo;  // the ICMS group written
  } casos[] = {{"3", "0", "<ICMS00>"}, {"1", "102", "<ICMSSN102>"}};
  std::string chave;
  const int contador = std::stoi(Valor("select FilNfeNHo from cdfil000 where FilCod=1"));
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.crt);
    Exec(std::string("update cdfil000 set FilCrt='") + c.crt + "'");
    Exec(std::string("update cdnot00d set NotICst=") + c.icms + " where NotOrd=1");
    Reconecta();
    std::string xml = Monta(1);
    ASSERT_FALSE(xml.empty()) << drv.LastMessage();
    EXPECT_EQ(escrita::ValidarEsquema(xml), "");
    EXPECT_NE(xml.find(c.grupo), std::string::npos);
    EXPECT_EQ(Entre(xml, "CRT"), c.crt);
    EXPECT_EQ(Entre(xml, "finNFe"), "1");
    EXPECT_EQ(Entre(xml, "tPag"), "05");
    EXPECT_NE(Entre(xml, "vTotTrib"), "0.00");
    std::string id = xml.substr(xml.find("Id=\"NFe") + 7, 44);
    if (chave.empty()) chave = id;
    EXPECT_EQ(id, chave) << "a second build keeps the key";
  }
  EXPECT_EQ(std::stoi(Valor("select FilNfeNHo from cdfil000 where FilCod=1")), contador + 1) << "one number taken";
  EXPECT_EQ(Valor("select NotcNF from cdnot000 where NotOrd=1"), chave.substr(35, 8));

  // another note: another number and another cNF
  Exec("update cdfil000 set FilCrt='3'");
  Reconecta();
  std::string outra = Monta(8);
  ASSERT_FALSE(outra.empty());
  EXPECT_NE(Entre(outra, "cNF"), chave.substr(35, 8));
  EXPECT_NE(Entre(outra, "nNF"), Valor("select NotNum from cdnot000 where NotOrd=1"));
}

TEST_F(GeraNfe, AReturnHasNoPaymentAndItsFinality) {
  Exec("update cdnot000 set NotNat=7,NotE_S='E' where NotOrd=1");
  std::string xml = Monta(1);
  ASSERT_FALSE(xml.empty()) << drv.LastMessage();
  EXPECT_EQ(escrita::ValidarEsquema(xml), "");
  EXPECT_EQ(Entre(xml, "finNFe"), "4");
  EXPECT_EQ(Entre(xml, "tPag"), "90");
  EXPECT_EQ(xml.find("<indPag>"), std::string::npos);
}

// Street numbers go as they were typed: "50", not "050", in the document and on the DANFE
// printed from it (an authorised note's DANFE reads its stored document).
TEST_F(GeraNfe, StreetNumbersGoAsTyped) {
  Exec("update cdnot000 set NotEnd='RUA DO OUVIDOR',NotEndNum='50' where NotOrd=1");
  Exec("update cdfil000 set FilEndNum='7' where FilCod=1");
  Reconecta();
  std::string xml, danfe;
  Abre<TFManNfe>(FManNfe, nullptr, [&](TFManNfe& t) {
    ASSERT_TRUE(t.cdsNot.Locate("NotOrd", {Variant(1)}));
    t.cdsNotAfterScroll();
    xml = NotaAssinada(t);
    ASSERT_FALSE(xml.empty()) << drv.LastMessage();
    nfe::TNotasFiscais& notas = t.NFE->NotasFiscais();
    notas.Clear();
    ASSERT_TRUE(notas.LoadFromString(xml));
    notas[0].ImprimirPDF();
    danfe = TextoPDF(t.DANFE->ArquivoPDF);
    t.SetModalResult(mrCancel);
  });
  ASSERT_FALSE(xml.empty());
  EXPECT_EQ(escrita::ValidarEsquema(xml), "");
  EXPECT_EQ(Entre(xml.substr(xml.find("<emit>")), "nro"), "7");
  EXPECT_EQ(Entre(xml.substr(xml.find("<dest>")), "nro"), "50");
  EXPECT_NE(danfe.find("RUA DO OUVIDOR, 50"), std::string::npos) << danfe;
  EXPECT_EQ(danfe.find("RUA DO OUVIDOR, 050"), std::string::npos);
}

// A CEP that is no number, or one of fewer than 8 digits (a header saved before its CEP was
// checked), would be another postal code in the document.
TEST_F(GeraNfe, ACodeThatIsNotANumberStopsTheBuildNamingIt) {
  for (const char* cep : {"0131-100", "0131010"}) {
    SCOPED_TRACE(cep);
    Exec(std::string("update cdnot000 set NotCep='") + cep + "' where NotOrd=1");
    EXPECT_EQ(Monta(1), "");
    EXPECT_NE(drv.LastMessage().find("CEP do destinatário inválido: '" + std::string(cep) + "'"), std::string::npos)
        << drv.LastMessage();
  }
}

}  // namespace
}  // namespace quirel::test
