// Enveloped signatures over small documents: the template inserted when missing, the digest
// equal to SHA-1 of libxml2's C14N of the signed element, tampering caught, nothing written to
// disk; schema validation with every error and its line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <openssl/sha.h>

#include "platform/net/base64.h"
#include "platform/xml/assinador.h"
#include "platform/xml/certificado.h"
#include "support/certificados.h"
#include "support/temp_folder.h"

using quirel::test::AutoridadeTeste;
using quirel::test::OpcoesCertificado;

namespace {

// Gives the tests one authority object, so the certificates they load all come from the same
// issuer.
AutoridadeTeste& AC() { return quirel::test::AcCompartilhada(); }

// The static local loads the PFX on the first call and returns the same object afterwards. Tests
// that sign twice or compare CertificadoBase64() depend on that single key and certificate. The
// password literal has to match the one PFX() uses when it is called without options.
const TCertificadoA1& Cert() {
  static TCertificadoA1 c = TCertificadoA1::CarregarPFX(AC().PFX(), "1234");
  return c;
}

// The three empty elements are the slots that signing fills. URI "#ID1" has to match the Id of the
// signed element in kDoc and in the event, and some cases below cut or replace that exact text.
// The spacing matters too, since one test compares the signed result byte for byte.
const std::string kModelo =
    "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
    "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
    "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\" />"
    "<Reference URI=\"#ID1\"><Transforms>"
    "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />"
    "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
    "</Transforms><DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\" />"
    "<DigestValue></DigestValue></Reference></SignedInfo><SignatureValue></SignatureValue>"
    "<KeyInfo><X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo></Signature>";

// The accents, the entity and the line break with spaces inside infNFe all count in the digest.
// C14N also writes the namespace inherited from NFe on infNFe and sorts Id before versao, so
// hashing the raw substring would give another value.
const std::string kDoc =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"ID1\">"
    "<xNome>Ação &amp; Cia</xNome>\n  <vNF>10.00</vNF></infNFe></NFe>";

// Returns the text after the first a up to the next b, so "<DigestValue>abc</DigestValue>" with
// "<DigestValue>" and "<" gives "abc". A missing a gives an empty string, the same as an empty
// element; a missing b gives the rest of the text, because substr clamps the length.
std::string Entre(const std::string& s, const std::string& a, const std::string& b) {
  auto p = s.find(a);
  if (p == std::string::npos) return {};
  p += a.size();
  return s.substr(p, s.find(b, p) - p);
}

TEST(AssinaturaXml, FillsTheTemplateInTheGivenBytesAndVerifies) {
  std::string assinado = AssinarXML(kDoc, "NFe", "infNFe", Cert(), kModelo);
  // Everything but the three values is the text as given, template placed before </NFe>.
  std::string semValores = assinado;
  // Cuts each value out of the copy at the first place its text occurs, which should leave the
  // bare template inside the document.
  for (const char* tag : {"DigestValue", "SignatureValue", "X509Certificate"}) {
    std::string v = Entre(assinado, std::string("<") + tag + ">", "</");
    EXPECT_FALSE(v.empty()) << tag;
    EXPECT_EQ(v.find('\n'), std::string::npos) << tag;
    semValores.replace(semValores.find(v), v.size(), "");
  }
  std::string esperado = kDoc;
  // The signature goes after </infNFe>, as a sibling of the signed element and not inside it.
  esperado.insert(esperado.rfind("</NFe>"), kModelo);
  EXPECT_EQ(semValores, esperado);
  // The expected digest comes from the unsigned kDoc. It still matches because inserting the
  // signature leaves infNFe itself untouched.
  EXPECT_EQ(Entre(assinado, "<DigestValue>", "<"), quirel::test::DigestC14N(kDoc, "infNFe"));
  EXPECT_EQ(Entre(assinado, "<X509Certificate>", "<"), Cert().CertificadoBase64());

  std::string erro;
  EXPECT_TRUE(VerificarAssinaturaXML(assinado, "infNFe", erro)) << erro;
  // Signing again replaces the values instead of adding a second signature.
  std::string denovo = AssinarXML(assinado, "NFe", "infNFe", Cert(), kModelo);
  EXPECT_EQ(denovo, assinado);   // RSA PKCS#1 v1.5 is deterministic
}

// The root and the signed element are parameters, so the same functions serve events. The event
// reuses Id "ID1" so that kModelo fits unchanged.
TEST(AssinaturaXml, AnEventSignsAndVerifies) {
  std::string evento =
      "<evento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><infEvento Id=\"ID1\">"
      "<tpEvento>110111</tpEvento><detEvento versao=\"1.00\"><xJust>Cancelamento por erro</xJust></detEvento>"
      "</infEvento></evento>";
  std::string assinado = AssinarXML(evento, "evento", "infEvento", Cert(), kModelo);
  std::string erro;
  EXPECT_TRUE(VerificarAssinaturaXML(assinado, "infEvento", erro)) << erro;
  EXPECT_EQ(Entre(assinado, "<DigestValue>", "<"), quirel::test::DigestC14N(evento, "infEvento"));
}

TEST(AssinaturaXml, AnyChangeOrAnotherCertificateFailsTheCheck) {
  std::string assinado = AssinarXML(kDoc, "NFe", "infNFe", Cert(), kModelo);
  OpcoesCertificado o;
  o.cn = "OUTRA LOJA:99999999000191";
  TCertificadoA1 outro = TCertificadoA1::CarregarPFX(AC().PFX(o), o.senha);
  std::string sv = Entre(assinado, "<SignatureValue>", "<");
  std::string sv2 = sv;
  // Swaps one base64 character for another valid one, keeping the length. The value still decodes,
  // so the failure has to come from checking the signature.
  sv2[10] = sv2[10] == 'A' ? 'B' : 'A';
  // Each row replaces de with para and expects a fragment of the message. Changing the URI also
  // alters SignedInfo, which the signature covers, so that row requires the reference problem to
  // be reported ahead of a signature mismatch. The other certificate leaves the digest right and
  // fails only on the key.
  struct Caso {
    const char* nome;
    std::string de, para, erro;
  } casos[] = {
      {"um caractere em infNFe", "<vNF>10.00", "<vNF>10.01", "foi alterado"},
      {"SignatureValue trocado", sv, sv2, "SignatureValue não confere"},
      {"outro certificado", Cert().CertificadoBase64(), outro.CertificadoBase64(), "SignatureValue não confere"},
      {"referência a outro elemento", "URI=\"#ID1\"", "URI=\"#ID2\"", "não se refere"},
      {"sem certificado", Cert().CertificadoBase64(), "", "Certificado ausente"},
  };
  for (const auto& c : casos) {
    // Starts from a fresh copy so that each case carries one change. If de were not found, replace
    // would throw out_of_range instead of testing an unaltered text.
    std::string t = assinado;
    t.replace(t.find(c.de), c.de.size(), c.para);
    std::string erro;
    EXPECT_FALSE(VerificarAssinaturaXML(t, "infNFe", erro)) << c.nome;
    EXPECT_NE(erro.find(c.erro), std::string::npos) << c.nome << ": " << erro;
  }
  std::string erro;
  EXPECT_FALSE(VerificarAssinaturaXML(kDoc, "infNFe", erro));
  EXPECT_EQ(erro, "Assinatura não encontrada");
}

TEST(AssinaturaXml, RefusesTextsItCannotSign) {
  // The last row rebuilds kModelo with "#ID9". The added "x" gives Entre a start marker, so it
  // returns everything before "#ID1", and the + 4 skips those four characters.
  struct Caso {
    std::string xml, modelo, erro;
  } casos[] = {
      {"<NFe><infNFe Id=\"ID1\">", kModelo, "Documento XML inválido"},
      {"<NFe><outro Id=\"ID1\"/></NFe>", kModelo, "Elemento infNFe não encontrado"},
      {kDoc, "", "Modelo da assinatura não encontrado"},
      {kDoc, Entre("x" + kModelo, "x", "#ID1") + "#ID9" + kModelo.substr(kModelo.find("#ID1") + 4), "não aponta"},
  };
  for (const auto& c : casos) {
    try {
      AssinarXML(c.xml, "NFe", "infNFe", Cert(), c.modelo);
      ADD_FAILURE() << c.erro;
    } catch (const EAssinatura& e) {
      EXPECT_NE(std::string(e.what()).find(c.erro), std::string::npos) << e.what();
    }
  }
}

TEST(AssinaturaXml, SigningWritesNoFile) {
  quirel::test::TempDrives drives;
  quirel::test::TempFolder tmp;
  const char* antes = std::getenv("TMPDIR");
  // Copied before setenv, which may invalidate the pointer that getenv returned.
  std::string antigo = antes ? antes : "";
  setenv("TMPDIR", tmp.Path().c_str(), 1);
  auto cwd = std::filesystem::current_path();
  // Files created by relative name would land in the watched folder too, not only those that
  // follow TMPDIR.
  std::filesystem::current_path(tmp.Path());
  OpcoesCertificado o;
  o.legado = true;
  // Loads its own certificate here instead of using Cert(), which an earlier test may already have
  // loaded, so reading the PFX also happens while the folders are watched.
  TCertificadoA1 c = TCertificadoA1::CarregarPFX(AC().PFX(o), o.senha);
  std::string assinado = AssinarXML(kDoc, "NFe", "infNFe", c, kModelo);
  // The working directory and TMPDIR belong to the whole process, so both are put back before the
  // checks and later tests.
  std::filesystem::current_path(cwd);
  if (antes) setenv("TMPDIR", antigo.c_str(), 1); else unsetenv("TMPDIR");
  EXPECT_TRUE(std::filesystem::is_empty(tmp.Path()));
  EXPECT_TRUE(std::filesystem::is_empty(drives.Path()));
  std::string erro;
  EXPECT_TRUE(VerificarAssinaturaXML(assinado, "infNFe", erro)) << erro;
}

TEST(EsquemaXml, ReportsEveryErrorWithItsLineAndKeepsTheParsedSchema) {
  quirel::test::TempFolder tmp;
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before validation reads it.
  std::ofstream(tmp / "t.xsd") << R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="r"><xs:complexType><xs:sequence>
    <xs:element name="n" type="xs:integer" maxOccurs="unbounded"/>
  </xs:sequence></xs:complexType></xs:element>
</xs:schema>)";
  std::string erro;
  EXPECT_TRUE(ValidarXMLSchema("<r><n>1</n></r>", tmp / "t.xsd", erro)) << erro;
  EXPECT_TRUE(erro.empty());
  EXPECT_FALSE(ValidarXMLSchema("<r>\n<n>x</n>\n<n>2</n>\n<n>y</n></r>", tmp / "t.xsd", erro));
  EXPECT_NE(erro.find("Linha 2: "), std::string::npos) << erro;
  // The leading line break shows that the second error starts a line of its own.
  EXPECT_NE(erro.find("\nLinha 4: "), std::string::npos) << erro;
  // The missing </r> is a parse error, not a schema error, yet it is reported with a line number
  // in the same form.
  EXPECT_FALSE(ValidarXMLSchema("<r><n>1</n>", tmp / "t.xsd", erro));
  EXPECT_NE(erro.find("Linha 1: "), std::string::npos) << erro;
  // The schema was kept: removing the file does not stop validation.
  std::filesystem::remove(tmp / "t.xsd");
  EXPECT_TRUE(ValidarXMLSchema("<r><n>1</n></r>", tmp / "t.xsd", erro)) << erro;
  EXPECT_FALSE(ValidarXMLSchema("<r/>", tmp / "nenhum.xsd", erro));
  EXPECT_NE(erro.find("Schema não pôde ser carregado"), std::string::npos) << erro;
}

}  // namespace
