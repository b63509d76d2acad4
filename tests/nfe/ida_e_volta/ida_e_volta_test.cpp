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
#include "support/nfe_990_itens.h"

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

// The 990-item sale written, read back and compared field by field with the document written,
// then written again to the same bytes: every value of every item comes back, amounts at the
// decimals the layout writes them with, texts (accents kept) with their entities decoded.
TEST(IdaEVoltaGrande, NotaDe990ItensVoltaCampoACampo) {
  escrita::AmbienteFixo ambiente;
  auto escrever = [](TNFe& n) {
    TNFeW w(n);
    w.Gerador.Opcoes.RetirarAcentos = false;
    EXPECT_TRUE(w.GerarXml()) << w.Gerador.ListaDeAlertas.Text();
    return w.Gerador.ArquivoFormatoXML;
  };
  // An amount as written with `casas` decimals (half away from zero), in ten-thousandths.
  auto escrito = [](Currency c, int casas) {
    const int64_t passo = casas == 2 ? 100 : 1, r = c.Raw();
    const int64_t q = (r >= 0 ? r + passo / 2 : r - passo / 2) / passo;
    return q * passo;
  };
  TNFe original = quirel::test::NFe990Itens();
  const std::string xml = escrever(original);
  TNFe lido;
  ASSERT_EQ(lido.SetXMLString(xml), "");
  ASSERT_EQ(lido.Det.Count(), quirel::test::kItensNFe990);

  EXPECT_EQ(lido.Ide.nNF, original.Ide.nNF);
  EXPECT_EQ(lido.Emit.xNome, original.Emit.xNome);
  EXPECT_EQ(lido.Emit.EnderEmit.xMun, original.Emit.EnderEmit.xMun);
  EXPECT_EQ(lido.Dest.EnderDest.xBairro, original.Dest.EnderDest.xBairro);
  EXPECT_EQ(lido.Total.ICMSTot.vProd.Raw(), escrito(original.Total.ICMSTot.vProd, 2));
  EXPECT_EQ(lido.Total.ICMSTot.vNF.Raw(), escrito(original.Total.ICMSTot.vNF, 2));
  EXPECT_EQ(lido.pag[0].vPag.Raw(), escrito(original.pag[0].vPag, 2));
  EXPECT_EQ(lido.InfAdic.infCpl, original.InfAdic.infCpl);
  EXPECT_EQ(lido.signature.SignatureValue, original.signature.SignatureValue);
  EXPECT_EQ(lido.signature.X509Certificate, original.signature.X509Certificate);

  for (int i = 0; i < original.Det.Count(); ++i) {
    SCOPED_TRACE("item " + std::to_string(i + 1));
    const TProd& a = original.Det[i].Prod;
    const TProd& b = lido.Det[i].Prod;
    EXPECT_EQ(b.nItem, a.nItem);
    EXPECT_EQ(b.cProd, a.cProd);
    EXPECT_EQ(b.cEAN, a.cEAN);
    EXPECT_EQ(b.xProd, a.xProd);
    EXPECT_EQ(b.NCM, a.NCM);
    EXPECT_EQ(b.CEST, a.CEST);
    EXPECT_EQ(b.CFOP, a.CFOP);
    EXPECT_EQ(b.uCom, a.uCom);
    EXPECT_EQ(b.qCom.Raw(), escrito(a.qCom, 4));
    EXPECT_NEAR(b.vUnCom, a.vUnCom, 5e-11);   // written with ten decimals
    EXPECT_EQ(b.vProd.Raw(), escrito(a.vProd, 2));
    EXPECT_EQ(b.cEANTrib, a.cEANTrib);
    EXPECT_EQ(b.uTrib, a.uTrib);
    EXPECT_EQ(b.qTrib.Raw(), escrito(a.qTrib, 4));
    EXPECT_NEAR(b.vUnTrib, a.vUnTrib, 5e-11);
    EXPECT_EQ(b.vDesc.Raw(), escrito(a.vDesc, 2));
    const TImposto& ia = original.Det[i].Imposto;
    const TImposto& ib = lido.Det[i].Imposto;
    EXPECT_EQ(ib.vTotTrib.Raw(), escrito(ia.vTotTrib, 2));
    EXPECT_EQ(ib.ICMS.CST, ia.ICMS.CST);
    if (ia.ICMS.CST != cst60) {   // situation 60 writes no base
      EXPECT_EQ(ib.ICMS.modBC, ia.ICMS.modBC);
    }
    EXPECT_EQ(ib.ICMS.pRedBC.Raw(), escrito(ia.ICMS.pRedBC, 4));
    EXPECT_EQ(ib.ICMS.vBC.Raw(), escrito(ia.ICMS.vBC, 2));
    EXPECT_EQ(ib.ICMS.pICMS.Raw(), escrito(ia.ICMS.pICMS, 4));
    EXPECT_EQ(ib.ICMS.vICMS.Raw(), escrito(ia.ICMS.vICMS, 2));
    EXPECT_EQ(ib.ICMS.vBCSTRet.Raw(), escrito(ia.ICMS.vBCSTRet, 2));
    EXPECT_EQ(ib.ICMS.pST.Raw(), escrito(ia.ICMS.pST, 4));
    EXPECT_EQ(ib.ICMS.vICMSSTRet.Raw(), escrito(ia.ICMS.vICMSSTRet, 2));
    EXPECT_EQ(ib.PIS.CST, ia.PIS.CST);
    EXPECT_EQ(ib.PIS.vBC.Raw(), escrito(ia.PIS.vBC, 2));
    EXPECT_EQ(ib.PIS.pPIS.Raw(), escrito(ia.PIS.pPIS, 4));
    EXPECT_EQ(ib.PIS.vPIS.Raw(), escrito(ia.PIS.vPIS, 2));
    EXPECT_EQ(ib.COFINS.CST, ia.COFINS.CST);
    EXPECT_EQ(ib.COFINS.vBC.Raw(), escrito(ia.COFINS.vBC, 2));
    EXPECT_EQ(ib.COFINS.pCOFINS.Raw(), escrito(ia.COFINS.pCOFINS, 4));
    EXPECT_EQ(ib.COFINS.vCOFINS.Raw(), escrito(ia.COFINS.vCOFINS, 2));
    if (::testing::Test::HasFailure()) break;   // one item's differences say enough
  }
  EXPECT_EQ(PrimeiraDiferenca(escrever(lido), xml), "");
}

}  // namespace
