// NF-e XML: milliseconds to write a 990-item document (the writer's whole run: key, every group,
// signature element) beside the milliseconds libxml2 takes to parse the written bytes once
// (xmlReadMemory), and their ratio. Each figure is the median of interleaved rounds.
//   bench_nfe_xml [runs] [--rapido]   (quick: one run)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <libxml/parser.h>

#include "nfe/ambiente.h"
#include "nfe/nfe.h"
#include "nfe/nfew.h"
#include "platform/rtl/datetime.h"

#include "support/nfe_990_itens.h"
#include "../comum/medicao.h"
#include "../comum/rapido.h"

using namespace nfe;

int main(int argc, char** argv) {
  bench::ManterMemoria();
  const bool rapido = bench::Rapido(argc, argv);
  int rodadas = rapido ? 1 : argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  SetClock([] { return EncodeDate(2024, 3, 15) + EncodeTime(10, 30, 0, 0); });
  DefinirFusoMaquina([](TDateTime) { return -180; });
  xmlInitParser();

  TNFe n = quirel::test::NFe990Itens();
  TNFeW w(n);
  if (!w.GerarXml()) {
    std::fprintf(stderr, "alertas inesperados:\n%s\n", w.Gerador.ListaDeAlertas.Text().c_str());
    return 1;
  }
  const std::string xml = w.Gerador.ArquivoFormatoXML;

  bool igual = true, lido = true;
  bench::Comparacao c = bench::Intercalar(
      rapido ? 0 : 2, rodadas,
      [&] {
        double ms = bench::Cronometrar([&] { w.GerarXml(); });
        igual = igual && w.Gerador.ArquivoFormatoXML == xml;
        return ms;
      },
      [&] {
        xmlDocPtr doc = nullptr;
        double ms = bench::Cronometrar([&] {
          doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "nfe.xml", "UTF-8", XML_PARSE_NONET);
        });
        lido = lido && doc;
        xmlFreeDoc(doc);
        return ms;
      });
  if (!igual) {
    std::fprintf(stderr, "a mesma nota escrita duas vezes deu textos diferentes\n");
    return 1;
  }
  if (!lido) {
    std::fprintf(stderr, "libxml2 não leu o texto escrito\n");
    return 1;
  }
  bench::MostrarRegua("libxml2 lê o texto escrito para a sua árvore (xmlReadMemory), sem validar");
  std::printf("NF-e de %d itens: %zu bytes\n", quirel::test::kItensNFe990, xml.size());
  bench::MostrarRodadas(c);
  std::printf("escrita (TNFeW.GerarXml):      %8.3f ms\n", c.Lado());
  std::printf("libxml2 (xmlReadMemory):       %8.3f ms\n", c.Regua());
  std::printf("razão escrita / libxml2: %.2f (meta: abaixo de 1)\n", c.Razao());
  xmlCleanupParser();
  return 0;
}
