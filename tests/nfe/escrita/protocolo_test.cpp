// The signature element and the distributable nfeProc: given texts, protocols built from the
// values, from a receipt reply (only the protocol of this document's key) and from a situation
// reply, and the failures that leave nothing written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nfe/funcoes.h"
#include "nfe/gerador.h"
#include "nfe/nfe.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "suporte_escrita.h"
#include "support/temp_folder.h"

namespace {

using namespace nfe;

// The key DocumentoBase() yields, so the two must change together: state 35, year and month 2403,
// CNPJ 11222333000181, model 55, series 001, number 000001234, emission type 1, cNF 10203040 and
// check digit 8.
const std::string kChave = "35240311222333000181550010000012341102030408";

// Keeps the texts in the order they were raised, so a comparison with a list also checks how many
// alerts there were and in what order.
std::vector<std::string> Alertas(TGerador& g) {
  std::vector<std::string> r;
  for (const auto& a : g.ListaDeAlertas) r.push_back(a.text);
  return r;
}

// Only the URI is set, yet generation succeeds: DigestValue, SignatureValue and X509Certificate
// come out as an opening and a closing tag with nothing between, while the elements that carry
// just an Algorithm close themselves with " />".
TEST(Assinatura, ModeloVazioEmFormaLonga) {
  TSignature s;
  s.URI = "#NFe" + kChave;
  EXPECT_TRUE(s.GerarXML());
  EXPECT_EQ(s.Gerador().ArquivoFormatoXML,
            "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
            "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
            "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\" />"
            "<Reference URI=\"#NFe" + kChave + "\"><Transforms>"
            "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />"
            "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" /></Transforms>"
            "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\" /><DigestValue></DigestValue>"
            "</Reference></SignedInfo><SignatureValue></SignatureValue><KeyInfo><X509Data>"
            "<X509Certificate></X509Certificate></X509Data></KeyInfo></Signature>");
}

TEST(Assinatura, CertificadoLongoEscritoInteiro) {
  TSignature s;
  s.DigestValue = "ZGlnZXN0";
  s.SignatureValue = "c2ln";
  // A real certificate in Base64 runs to 2,000 characters and more: the layout sets no limit.
  s.X509Certificate = std::string(2400, 'A');
  EXPECT_TRUE(s.GerarXML()) << s.Gerador().ListaDeAlertas.Text();
  EXPECT_NE(s.Gerador().ArquivoFormatoXML.find("<X509Certificate>" + std::string(2400, 'A') + "</X509Certificate>"),
            std::string::npos);
  // The same object is generated a second time with another value, so a generator that has already
  // run must accept a new run.
  s.X509Certificate = "Y2VydA==";
  EXPECT_TRUE(s.GerarXML());
  // A copy carries the values, not the generator.
  TSignature c(s);
  EXPECT_EQ(c.X509Certificate, "Y2VydA==");
  // s has just produced text, so an empty result here shows that the copy starts with a generator
  // of its own rather than sharing or duplicating the one in s.
  EXPECT_EQ(c.Gerador().ArquivoFormatoXML, "");
}

TEST(Assinatura, Indentada) {
  TSignature s;
  s.URI = "#NFe1";
  // The option belongs to the generator inside the element, so it has to be set before GerarXML;
  // the expected text then has three spaces per level and a CRLF after each line.
  s.Gerador().Opcoes.IdentarXML = true;
  s.GerarXML();
  // Each empty element is a group ending in " /"; the ones after it take the level back down.
  EXPECT_EQ(s.Gerador().ArquivoFormatoXML,
            "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">\r\n"
            "   <SignedInfo>\r\n"
            "      <CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />\r\n"
            "      <SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\" />\r\n"
            "      <Reference URI=\"#NFe1\">\r\n"
            "         <Transforms>\r\n"
            "            <Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />\r\n"
            "            <Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />\r\n"
            "         </Transforms>\r\n"
            "         <DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\" />\r\n"
            "            <DigestValue></DigestValue>\r\n"
            "      </Reference>\r\n"
            "   </SignedInfo>\r\n"
            "   <SignatureValue></SignatureValue>\r\n"
            "   <KeyInfo>\r\n"
            "      <X509Data>\r\n"
            "         <X509Certificate></X509Certificate>\r\n"
            "      </X509Data>\r\n"
            "   </KeyInfo>\r\n"
            "</Signature>\r\n");
  // The level is back at its starting value, so the groups opened during the run have all been
  // closed again.
  EXPECT_EQ(s.Gerador().Opcoes.FNivelIdentacao, 0);
}

// Writes the base NFe afresh for each test and keeps its text in nfe. The tests then feed that
// text to TProcNFe, either directly or through files in pasta.
class Protocolo : public ::testing::Test {
protected:
  void SetUp() override {
    TNFe n = escrita::DocumentoBase();
    TNFeW w(n);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with an
    // empty nfe.
    ASSERT_TRUE(w.GerarXml());
    nfe = w.Gerador.ArquivoFormatoXML;
  }
  // The time zone mode is global and DosValores switches it to tzUF; without this reset the tests
  // that run later would inherit that mode.
  void TearDown() override { TimeZoneConfGlobal().SetModoDeteccao(tzSistema); }

  // Gives one protNFe exactly as TProcNFe is expected to carry it, so the same call serves as
  // input and as expected output. An empty nProt gives Id="ID" and an empty nProt element, which
  // the receipt test uses for a rejected document.
  static std::string Prot(const std::string& chave, const std::string& nProt, int cStat = 100) {
    return "<protNFe versao=\"4.00\"><infProt Id=\"ID" + nProt + "\"><tpAmb>1</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
           "<chNFe>" + chave + "</chNFe><dhRecbto>2024-03-15T10:31:05-03:00</dhRecbto><nProt>" + nProt +
           "</nProt><digVal>2jmj7l5rSw0yVb/vlWAYkK/YBwk=</digVal><cStat>" + std::to_string(cStat) +
           "</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>";
  }

  // Being a member, it is built before SetUp runs and destroyed after TearDown, so the clock,
  // offset and random number are already fixed when the NFe is written.
  escrita::AmbienteFixo ambiente;
  quirel::test::TempFolder pasta;
  std::string nfe;
};

TEST_F(Protocolo, TextosDados) {
  TProcNFe p;
  p.Versao = "4.00";
  // The declaration in front of the NFe must not be carried into nfeProc: the expected text has a
  // single one, at the very start, followed by the bare NFe.
  p.XML_NFe = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + nfe;
  p.XML_prot = Prot(kChave, "135240000012345");
  ASSERT_TRUE(p.GerarXML()) << p.Gerador().ListaDeAlertas.Text();
  const std::string& x = p.Gerador().ArquivoFormatoXML;
  EXPECT_EQ(x, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
               "xmlns=\"http://www.portalfiscal.inf.br/nfe\">" + nfe + p.XML_prot + "</nfeProc>");
  // The comparison above fixes the bytes; this one shows that those bytes are also a valid procNFe
  // under the 4.00 schema.
  EXPECT_EQ(escrita::ValidarEsquema(x, "procNFe_v4.00.xsd"), "");
}

TEST_F(Protocolo, SemTextoParaEscreverNaoEhSucesso) {
  TProcNFe p;
  p.Versao = "4.00";
  // A marker left in the output: finding it unchanged after the call proves that the failed run
  // did not touch the text, not even to clear it.
  p.Gerador().ArquivoFormatoXML = "anterior";
  p.XML_NFe = nfe;
  EXPECT_FALSE(p.GerarXML());
  EXPECT_EQ(Alertas(p.Gerador()),
            (std::vector<std::string>{"TAG: ID:XR01/PROTOCOLO/NFe(Numero do protocolo) - Nenhum valor informado."}));
  EXPECT_EQ(p.Gerador().ArquivoFormatoXML, "anterior");

  TProcNFe q;
  // The text is filled in but has no NFe element, which raises "Conteúdo inválido" and not the
  // "Nenhum valor informado" of an absent value. The protocol is complete, so this is the sole
  // alert.
  q.XML_NFe = "<nfe>sem o elemento esperado</nfe>";
  q.XML_prot = Prot(kChave, "135240000012345");
  EXPECT_FALSE(q.GerarXML());
  EXPECT_EQ(Alertas(q.Gerador()), (std::vector<std::string>{"TAG: ID:XR04/NFE(NFE) - Conteúdo inválido."}));
}

TEST_F(Protocolo, DosValores) {
  // In this mode the offset follows the state. The fixture fixes the machine's offset at -180
  // minutes, so the -04:00 expected below cannot have come from the machine.
  TimeZoneConfGlobal().SetModoDeteccao(tzUF);
  SaveFile(pasta / "nfe.xml", nfe);
  struct Caso {
    const char* nome;
    std::string versao, verAplic, nProt, chave;
    // The expected results. The prefix ID is added to the Id only when the number lacks it, and
    // the offset comes from the state at the start of verAplic: AM gives -04:00 although the key
    // belongs to state 35.
    std::string id, dhRecbto;
  } casos[] = {
      {"4.00 com o fuso da UF do aplicativo", "4.00", "AM_NFE_4", "135240000012345", kChave, "ID135240000012345",
       "2024-03-15T10:31:05-04:00"},
      {"número que já começa com ID", "4.00", "SP_NFE_4", "ID135240000012345", kChave, "ID135240000012345",
       "2024-03-15T10:31:05-03:00"},
      {"2.00 sem fuso", "2.00", "SP_NFE_4", "135240000012345", kChave, "ID135240000012345", "2024-03-15T10:31:05"},
      {"autorizador de contingência: UF da chave", "4.00", "SVRS202401", "135240000012345", kChave, "ID135240000012345",
       "2024-03-15T10:31:05-03:00"},
  };
  for (const Caso& c : casos) {
    TProcNFe p;
    p.PathNFe = pasta / "nfe.xml";
    p.Versao = c.versao;
    p.tpAmb = taProducao;
    p.verAplic = c.verAplic;
    p.nProt = c.nProt;
    // A plain local date and time with no offset of its own; the generator adds one when writing,
    // except for layout 2.00, where the text ends at the seconds.
    p.dhRecbto = EncodeDate(2024, 3, 15) + EncodeTime(10, 31, 5, 0);
    p.digVal = "2jmj7l5rSw0yVb/vlWAYkK/YBwk=";
    p.cStat = 100;
    p.xMotivo = "Autorizado o uso da NF-e";
    ASSERT_TRUE(p.GerarXML()) << c.nome << p.Gerador().ListaDeAlertas.Text();
    // chNFe is never set here, so the key has to be filled in by GerarXML.
    EXPECT_EQ(p.chNFe, kChave);   // taken from the NFe's Id
    // With neither a protocol text nor a reply file given, XML_prot is built from the single
    // values and left in the object, where it can be read after the call.
    EXPECT_EQ(p.XML_prot,
              "<protNFe versao=\"" + c.versao + "\"><infProt Id=\"" + c.id + "\"><tpAmb>1</tpAmb><verAplic>" +
                  c.verAplic + "</verAplic><chNFe>" + kChave + "</chNFe><dhRecbto>" + c.dhRecbto +
                  "</dhRecbto><nProt>" + c.nProt + "</nProt><digVal>2jmj7l5rSw0yVb/vlWAYkK/YBwk=</digVal>"
                  "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>")
        << c.nome;
    // The schema is that of 4.00, so the 2.00 case is left out, and so is the one whose nProt
    // element keeps the letters ID in front of the digits.
    if (c.versao == "4.00" && c.nProt == "135240000012345") {
      EXPECT_EQ(escrita::ValidarEsquema(p.Gerador().ArquivoFormatoXML, "procNFe_v4.00.xsd"), "") << c.nome;
    }
  }

  // A contingency authoriser in another state's key: that state's offset.
  TProcNFe p;
  p.PathNFe = pasta / "nfe.xml";
  // The first two digits become 13 (Amazonas) and the rest of the key stays, check digit included,
  // since GerarXML is expected to succeed with it as it is. State 35 and the machine both give
  // -03:00, so only a key like this one can show where the offset comes from.
  SaveFile(pasta / "am.xml", "<NFe xmlns=\"x\"><infNFe Id=\"NFe13" + kChave.substr(2) + "\"></infNFe></NFe>");
  p.PathNFe = pasta / "am.xml";
  p.Versao = "4.00";
  p.verAplic = "SVRS202401";
  p.nProt = "1";
  // A date with no time part must still be written with its time, as 00:00:00.
  p.dhRecbto = EncodeDate(2024, 3, 15);
  ASSERT_TRUE(p.GerarXML());
  EXPECT_NE(p.XML_prot.find("<dhRecbto>2024-03-15T00:00:00-04:00</dhRecbto>"), std::string::npos);
}

TEST_F(Protocolo, RespostaDoReciboSoComAChaveDoDocumento) {
  SaveFile(pasta / "nfe.xml", nfe);
  // The key of a neighbouring document: number 1235 instead of 1234, with the check digit that
  // follows from it.
  const std::string outra = "35240311222333000181550010000012351102030403";
  // The wanted protocol lies in the middle, so taking the first or the last would fail. The third
  // key differs from kChave in its final digit alone, so a comparison that stops short of 44
  // digits would fail too.
  SaveFile(pasta / "recibo.xml",
           "<retConsReciNFe versao=\"4.00\"><cStat>104</cStat>" + Prot(outra, "135240000099999") +
               Prot(kChave, "135240000012345") + Prot(kChave.substr(0, 43) + "9", "135240000077777") +
               "</retConsReciNFe>");
  TProcNFe p;
  p.PathNFe = pasta / "nfe.xml";
  p.PathRetConsReciNFe = pasta / "recibo.xml";
  p.Versao = "4.00";
  p.nProt = "135240000099999";   // a number set before does not pick another document's protocol
  ASSERT_TRUE(p.GerarXML()) << p.Gerador().ListaDeAlertas.Text();
  // The protocol is copied from the reply as it stands, and its number replaces the one set before
  // the call.
  EXPECT_EQ(p.XML_prot, Prot(kChave, "135240000012345"));
  EXPECT_EQ(p.nProt, "135240000012345");
  EXPECT_EQ(escrita::ValidarEsquema(p.Gerador().ArquivoFormatoXML, "procNFe_v4.00.xsd"), "");

  // A reply without this document's protocol: one alert per element examined, nothing written.
  SaveFile(pasta / "outros.xml", "<retConsReciNFe>" + Prot(outra, "1") + Prot(kChave, "", 539) + "</retConsReciNFe>");
  TProcNFe q;
  q.PathNFe = pasta / "nfe.xml";
  q.PathRetConsReciNFe = pasta / "outros.xml";
  q.Versao = "4.00";
  EXPECT_FALSE(q.GerarXML());
  EXPECT_EQ(q.XML_prot, "");
  // Two elements, two equal alerts: the first has another document's key, the second has the right
  // key but an empty nProt, so neither counts as a protocol.
  EXPECT_EQ(Alertas(q.Gerador()),
            (std::vector<std::string>(2, "TAG: ID:XR01/PROTOCOLO/NFe(Numero do protocolo) - Nenhum valor informado.")));
  EXPECT_EQ(q.Gerador().ArquivoFormatoXML, "");
}

TEST_F(Protocolo, RespostaDaSituacao) {
  SaveFile(pasta / "nfe.xml", nfe);
  // The authorisation comes first, with its own dhRecbto and nProt. Taking the first match in the
  // whole reply would give 135240000012345 of the 15th instead of the cancellation's
  // 135240000054321 of the 16th. digVal occurs only in protNFe, so it has to be found outside
  // retCancNFe.
  SaveFile(pasta / "sit.xml",
           "<retConsSitNFe versao=\"4.00\"><tpAmb>1</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>101</cStat>"
           "<xMotivo>Cancelamento de NF-e homologado</xMotivo><cUF>35</cUF><chNFe>" + kChave + "</chNFe>"
           "<protNFe versao=\"4.00\"><infProt><dhRecbto>2024-03-15T10:31:05-03:00</dhRecbto><nProt>135240000012345"
           "</nProt><digVal>2jmj7l5rSw0yVb/vlWAYkK/YBwk=</digVal></infProt></protNFe>"
           "<retCancNFe><infCanc><dhRecbto>2024-03-16T08:00:00-03:00</dhRecbto><nProt>135240000054321</nProt>"
           "</infCanc></retCancNFe></retConsSitNFe>");
  TProcNFe p;
  p.PathNFe = pasta / "nfe.xml";
  p.PathRetConsSitNFe = pasta / "sit.xml";
  p.Versao = "4.00";
  ASSERT_TRUE(p.GerarXML()) << p.Gerador().ListaDeAlertas.Text();
  // A cancellation: receipt time and protocol from its own section, the rest from the whole reply.
  EXPECT_EQ(p.XML_prot,
            "<protNFe versao=\"4.00\"><infProt Id=\"ID135240000054321\"><tpAmb>1</tpAmb><verAplic>SP_NFE_PL009_V4"
            "</verAplic><chNFe>" + kChave + "</chNFe><dhRecbto>2024-03-16T08:00:00-03:00</dhRecbto><nProt>"
            "135240000054321</nProt><digVal>2jmj7l5rSw0yVb/vlWAYkK/YBwk=</digVal><cStat>101</cStat><xMotivo>"
            "Cancelamento de NF-e homologado</xMotivo></infProt></protNFe>");
  EXPECT_EQ(escrita::ValidarEsquema(p.Gerador().ArquivoFormatoXML, "procNFe_v4.00.xsd"), "");
}

TEST_F(Protocolo, ArquivosQueFaltam) {
  struct Caso {
    const char* nome;
    // When false, PathNFe points to falta.xml, which is never saved.
    bool comNFe;
    std::string recibo, situacao, nProt;
    std::vector<std::string> alertas;
  } casos[] = {
      {"sem a NFe nem protocolo", false, "", "", "",
       {"TAG: ID:XR04/NFE(NFE) - Arquivo não encontrado.",
        "TAG: ID:XR01/ID/NFE(Numero da chave da NFe) - Nenhum valor informado.",
        "TAG: ID:XR06/RECIBO/SITUAÇÃO(RECIBO/SITUAÇÃO) - Arquivo não encontrado."}},
      {"recibo ausente", true, "nao-existe.xml", "", "",
       {"TAG: ID:XR06/PROTOCOLO(PROTOCOLO) - Arquivo não encontrado."}},
      {"situação ausente", true, "", "nao-existe.xml", "",
       {"TAG: ID:XR06/SITUAÇÃO(SITUAÇÃO) - Arquivo não encontrado."}},
  };
  SaveFile(pasta / "nfe.xml", nfe);
  for (const Caso& c : casos) {
    TProcNFe p;
    p.PathNFe = c.comNFe ? pasta / "nfe.xml" : pasta / "falta.xml";
    // An empty field leaves the property unset, which is not the same as naming a file that does
    // not exist: with both unset the alert speaks of RECIBO/SITUAÇÃO, while a named but absent
    // file gets the alert of its own kind.
    if (!c.recibo.empty()) p.PathRetConsReciNFe = pasta / c.recibo;
    if (!c.situacao.empty()) p.PathRetConsSitNFe = pasta / c.situacao;
    p.Gerador().ArquivoFormatoXML = "anterior";
    EXPECT_FALSE(p.GerarXML()) << c.nome;
    // The whole list is compared, so the first case also shows that a missing NFe does not stop
    // the search for the protocol: its three alerts come from a single run.
    EXPECT_EQ(Alertas(p.Gerador()), c.alertas) << c.nome;
    EXPECT_EQ(p.Gerador().ArquivoFormatoXML, "anterior") << c.nome;
  }
}

}  // namespace
