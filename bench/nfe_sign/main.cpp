// NF-e signature: milliseconds to sign and then verify the 990-item document (parse, C14N of
// infNFe, SHA-1, RSA-2048, splice; and the check against the embedded certificate) beside the
// milliseconds of one C14N pass of the whole document by libxml2 (xmlC14NDocDumpMemory, the
// document already parsed, its parse outside the clock), and their ratio. Each figure is the
// median of interleaved rounds.
//   bench_nfe_sign [runs] [--rapido]   (quick: one run)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include "nfe/ambiente.h"
#include "nfe/chave.h"
#include "nfe/nfew.h"
#include "platform/xml/assinador.h"
#include "platform/xml/certificado.h"

#include "support/nfe_990_itens.h"
#include "../comum/medicao.h"
#include "../comum/rapido.h"

using namespace nfe;

namespace {

// A self-signed A1 of 2048 bits, as PFX bytes: the size of the certificates authorities issue.
std::string PfxDeTeste() {
  EVP_PKEY* k = EVP_RSA_gen(2048);
  X509* c = X509_new();
  X509_set_version(c, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(c), 1);
  X509_gmtime_adj(X509_getm_notBefore(c), 0);
  X509_gmtime_adj(X509_getm_notAfter(c), 86400L);
  X509_set_pubkey(c, k);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(c), "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>("MERCADO EXEMPLO LTDA:11222333000181"), -1, -1, 0);
  X509_set_issuer_name(c, X509_get_subject_name(c));
  X509_sign(c, k, EVP_sha256());
  PKCS12* p = PKCS12_create("1234", "bench", k, c, nullptr, 0, 0, 0, 0, 0);
  unsigned char* der = nullptr;
  int n = i2d_PKCS12(p, &der);
  std::string r(reinterpret_cast<char*>(der), n);
  OPENSSL_free(der);
  PKCS12_free(p);
  X509_free(c);
  EVP_PKEY_free(k);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  bench::ManterMemoria();
  const bool rapido = bench::Rapido(argc, argv);
  int rodadas = rapido ? 1 : argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  SetClock([] { return EncodeDate(2024, 3, 15) + EncodeTime(10, 30, 0, 0); });
  DefinirFusoMaquina([](TDateTime) { return -180; });
  xmlInitParser();

  TNFe n = quirel::test::NFe990Itens();
  n.signature.Clear();
  TNFeW w(n);
  if (!w.GerarXml()) {
    std::fprintf(stderr, "alertas inesperados:\n%s\n", w.Gerador.ListaDeAlertas.Text().c_str());
    return 1;
  }
  const std::string xml = w.Gerador.ArquivoFormatoXML;
  const std::string modelo = ModeloAssinatura(URIReferencia(xml, "infNFe"), true, "", adSHA1);
  TCertificadoA1 cert = TCertificadoA1::CarregarPFX(PfxDeTeste(), "1234");

  std::string assinado, erro;
  bool conferiu = true;
  int tam = 1;
  bench::Comparacao c = bench::Intercalar(
      rapido ? 0 : 2, rodadas,
      [&] {
        bool ok = false;
        double ms = bench::Cronometrar([&] {
          assinado = AssinarXML(xml, "NFe", "infNFe", cert, modelo);
          ok = VerificarAssinaturaXML(assinado, "infNFe", erro);
        });
        conferiu = conferiu && ok;
        return ms;
      },
      [&] {
        const std::string& texto = assinado.empty() ? xml : assinado;
        xmlDocPtr doc =
            xmlReadMemory(texto.data(), static_cast<int>(texto.size()), "nfe.xml", "UTF-8", XML_PARSE_NONET);
        xmlChar* saida = nullptr;
        int t = 0;
        double ms =
            bench::Cronometrar([&] { t = xmlC14NDocDumpMemory(doc, nullptr, XML_C14N_1_0, nullptr, 0, &saida); });
        xmlFree(saida);
        xmlFreeDoc(doc);
        if (t <= 0) tam = t;
        return ms;
      });
  if (!conferiu) {
    std::fprintf(stderr, "a assinatura não conferiu: %s\n", erro.c_str());
    return 1;
  }
  if (tam <= 0) {
    std::fprintf(stderr, "libxml2 não canonicalizou o documento\n");
    return 1;
  }
  bench::MostrarRegua("uma canonicalização C14N do documento assinado inteiro por libxml2 (xmlC14NDocDumpMemory), "
                      "já lido para a árvore");
  std::printf("NF-e de %d itens: %zu bytes assinados\n", quirel::test::kItensNFe990, assinado.size());
  bench::MostrarRodadas(c);
  std::printf("assinar + verificar:           %8.3f ms\n", c.Lado());
  std::printf("C14N (xmlC14NDocDumpMemory):   %8.3f ms\n", c.Regua());
  std::printf("razão assinatura / C14N:       %8.2f  (meta: abaixo de 12)\n", c.Razao());
  xmlCleanupParser();
  return 0;
}
