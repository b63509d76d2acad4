// Round trip of the writer's documents: each golden document read into a model and written
// again gives the same bytes, bare and inside an nfeProc; and the same documents written in the
// older layouts come back the same through the reader.
#include <gtest/gtest.h>

#include <string>

#include "nfe/escrita/suporte_escrita.h"
#include "nfe/nfe.h"
#include "nfe/nfer.h"
#include "nfe/nfew.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "platform/xml/assinador.h"
#include "platform/xml/certificado.h"
#include "support/certificados.h"

namespace {

using namespace nfe;

// Written with the options the golden documents were written with; the text whatever the alerts.
std::string Escrever(TNFe& n, std::string* alertas = nullptr) {
  TNFeW w(n);
  w.IdCSRT = escrita::kIdCSRT;
  w.CSRT = escrita::kCSRT;
  w.GerarXml();
  if (alertas) *alertas = w.Gerador.ListaDeAlertas.Text();
  return w.Gerador.ArquivoFormatoXML;
}

// Read into a fresh document, which is then written again.
std::string LerEEscrever(const std::string& xml, std::string* alertasEscrita = nullptr) {
  TNFe lido;
  EXPECT_EQ(lido.SetXMLString(xml), "") << xml.substr(0, 200);
  return Escrever(lido, alertasEscrita);
}

class IdaEVolta : public ::testing::TestWithParam<const char*> {
protected:
  escrita::AmbienteFixo ambiente;
};

TEST_P(IdaEVolta, ReferenciaLidaEEscritaDeNovoDaOsMesmosBytes) {
  const std::string referencia = LoadFile(escrita::CaminhoReferencia(GetParam()));
  ASSERT_FALSE(referencia.empty());
  EXPECT_EQ(LerEEscrever(referencia), referencia);
}

TEST_P(IdaEVolta, DentroDoNfeProcComOProtocolo) {
  TNFe n;
  ASSERT_EQ(n.SetXMLString(LoadFile(escrita::CaminhoReferencia(GetParam()))), "");
  TProcNFe& p = n.procNFe;
  p.tpAmb = taProducao;
  p.verAplic = "SP_NFE_PL009_V4";
  p.chNFe = n.infNFe.ID.substr(3);
  p.dhRecbto = EncodeDate(2024, 3, 15) + EncodeTime(10, 31, 5, 0);
  p.nProt = "135240000000001";
  p.digVal = "q1w2e3r4t5y6u7i8o9p0ASDFGHE=";
  p.cStat = 100;
  p.xMotivo = "Autorizado o uso da NF-e";
  std::string proc = Escrever(n);
  ASSERT_EQ(proc.rfind("<nfeProc", 0), 0u) << proc.substr(0, 200);
  EXPECT_EQ(LerEEscrever(proc), proc);
}

INSTANTIATE_TEST_SUITE_P(Referencias, IdaEVolta,
                         ::testing::Values("nfe55_v400_completa.xml", "nfe65_v400_completa.xml"));

// A signed document whose technical responsible carries the CSRT, read and written again by a
// writer without the CSRT configured (another workstation, a document received): the same
// infNFe, so the signature still verifies.
TEST(IdaEVoltaAssinada, ResponsavelTecnicoComCSRTContinuaAssinado) {
  escrita::AmbienteFixo ambiente;
  quirel::test::AutoridadeTeste ac;
  TCertificadoA1 certificado = TCertificadoA1::CarregarPFX(ac.PFX(), "1234");
  TNFe n = escrita::DocumentoCompleto55();
  const std::string assinado = AssinarXML(Escrever(n), "NFe", "infNFe", certificado);
  std::string erro;
  ASSERT_TRUE(VerificarAssinaturaXML(assinado, "infNFe", erro)) << erro;
  ASSERT_NE(escrita::Fragmento(assinado, "hashCSRT"), "");

  TNFe lido;
  ASSERT_EQ(lido.SetXMLString(assinado), "");
  TNFeW w(lido);
  EXPECT_TRUE(w.GerarXml()) << w.Gerador.ListaDeAlertas.Text();
  const std::string& reescrito = w.Gerador.ArquivoFormatoXML;
  EXPECT_EQ(escrita::Fragmento(reescrito, "infNFe"), escrita::Fragmento(assinado, "infNFe"));
  EXPECT_TRUE(VerificarAssinaturaXML(reescrito, "infNFe", erro)) << erro;
}

// Where two texts part: the text around the first differing character of each; empty when equal.
std::string PrimeiraDiferenca(const std::string& a, const std::string& b) {
  if (a == b) return "";
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  std::size_t ini = i > 80 ? i - 80 : 0;
  return "...\n" + a.substr(ini, 160) + "\n...\n" + b.substr(ini, 160);
}

// The complete documents written in every layout: what the reader takes back is written the same.
TEST(IdaEVoltaLayouts, DocumentosCompletosEmCadaLayout) {
  escrita::AmbienteFixo ambiente;
  for (double versao : {2.00, 3.10, 4.00})
    for (int modelo : {55, 65}) {
      TNFe n = modelo == 55 ? escrita::DocumentoCompleto55() : escrita::DocumentoCompleto65();
      n.infNFe.SetVersao(versao);
      // Layout 2.00 has no municipal registration of the recipient: the writer writes it all the
      // same, and the reader, going by the layout, does not take it back.
      if (versao < 3) n.Dest.IM.clear();
      std::string alertas1, alertas2;
      std::string primeiro = Escrever(n, &alertas1);
      std::string segundo = LerEEscrever(primeiro, &alertas2);
      EXPECT_EQ(PrimeiraDiferenca(segundo, primeiro), "") << "modelo " << modelo << ", layout " << versao;
      EXPECT_EQ(alertas2, alertas1) << "modelo " << modelo << ", layout " << versao;
    }
}

}  // namespace
