// The per-coupon fiscal map of one branch's month: 100,000 till coupons of three items each,
// its statement opened into the screen's dataset and summed as the screen does; beside it, the
// seconds the same SELECT takes alone through MariaDB Connector/C (sent, stored and every row
// fetched). Prints both and their ratio.
//
// Server: 127.0.0.1:3309 (or QUIREL_TEST_DB_HOST / QUIREL_TEST_DB_PORT), a database of its own.
// Usage: mapa_fiscal [rounds] [--rapido]   (default 3 interleaved rounds after one of warm-up,
// medians reported; quick: 1,000 coupons, one round)
#include "fiscal/relatorios/umapfis.h"

#include "core/dm/udm.h"
#include "products/cadastro/inicial.h"
#include "platform/rtl/sysutils.h"
#include "support/newest_schema.h"
#include "support/sample_shop.h"

#include "../comum/ambiente.h"
#include "../comum/connector.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using bench::PeloConnector;
using bench::Relogio;
using bench::Segundos;
using quirel::test::SampleShop;

int kCupons = 100000;   // of branch 1

}  // namespace

int main(int argc, char** argv) {
  bench::ManterMemoria();
  bench::Ambiente amb("mapa-fiscal", argc, argv, 3);
  auto& db = amb.db;
  DM = &amb.dm;
  const int rodadas = amb.rodadas;
  if (amb.rapido) kCupons = 1000;
  auto ts = Relogio::now();
  SampleShop::Size loja;
  loja.products = 2000;
  loja.altCodes = 0;
  loja.people = 20;
  loja.stock = false;
  loja.coupons = kCupons;
  SampleShop::Fill(db, loja);
  std::printf("loja de exemplo em %.1f s: %d cupons da filial 1 em janeiro de 2024\n", Segundos(ts), kCupons);

  TFMapFis::TFiltro f;
  f.ini = EncodeDate(2024, 1, 1);
  f.fim = EncodeDate(2024, 1, 31);
  f.fil = 1;
  int linhas = 0;
  bench::Comparacao c = bench::Intercalar(
      amb.rapido ? 0 : 1, rodadas,
      [&] {
        TClientDataSet cds;
        TFMapFis::TResumo res;
        double ms = bench::Cronometrar([&] { res = TFMapFis::AbreMapa(cds, f, true); });
        linhas = res.cupons;
        return ms;
      },
      [&] { return PeloConnector(db, {TFMapFis::SqlCupons(f)}, false); });
  DM = nullptr;
  bench::MostrarRegua("a mesma consulta enviada pelo Connector/C, guardada e lida linha a linha, sem nada feito dos "
                      "valores");
  bench::MostrarRodadas(c);
  std::printf("linhas do mapa: %d\n", linhas);
  std::printf("mapa por cupom (consulta, conjunto de dados e resumo): %.3f s\n", c.Lado() / 1000);
  std::printf("mesma consulta pelo Connector/C: %.3f s\n", c.Regua() / 1000);
  std::printf("razão mapa/consulta: %.2f (meta: abaixo de 1,5)\n", c.Razao());
  return linhas > 0 ? 0 : 1;
}
