// The SPED generation of one branch's month from the database: 100,000 documents (purchase
// entries, issued notes and till coupons) over 5,000 products, filled and written through the
// generation's fill; beside it, the seconds the same SELECT statements take alone through
// MariaDB Connector/C (sent, stored and every row fetched). Prints both, the lines per second
// of the generation and their ratio.
//
// Server: 127.0.0.1:3309 (or QUIREL_TEST_DB_HOST / QUIREL_TEST_DB_PORT), a database of its own.
// Usage: sped_month [rounds] [--rapido]   (default 3 interleaved rounds after one of warm-up,
// medians reported; quick: a hundredth of the documents, one round)
#include "sped/tela/preenche_sped.h"

#include "core/dm/udm.h"
#include "products/cadastro/inicial.h"
#include "platform/rtl/sysutils.h"
#include "support/newest_schema.h"
#include "support/sample_shop.h"

#include "../comum/ambiente.h"
#include "../comum/connector.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using quirel::test::SampleShop;
using quirel::test::TestDatabase;
using bench::PeloConnector;
using bench::Relogio;
using bench::Segundos;

int kProdutos = 5000;
int kEntradas = 40000, kNotas = 30000, kCupons = 30000;  // of branch 1

}  // namespace

int main(int argc, char** argv) {
  bench::ManterMemoria();
  bench::Ambiente amb("sped-month", argc, argv, 3);
  auto& db = amb.db;
  auto& dm = amb.dm;
  const int rodadas = amb.rodadas;
  if (amb.rapido) {
    kProdutos = 500;
    kEntradas = 400;
    kNotas = kCupons = 300;
  }
  auto ts = Relogio::now();
  // The sample shop's month: branch 1 with the documents measured, branch 2 with a tenth.
  SampleShop::Size loja;
  loja.products = kProdutos;
  loja.altCodes = 0;
  loja.people = amb.rapido ? 100 : 1000;
  loja.stock = false;
  loja.monthEntries = kEntradas;
  loja.notes = kNotas;
  loja.coupons = kCupons;
  SampleShop::Fill(db, loja);
  std::printf("loja de exemplo em %.1f s: %d documentos da filial 1 (%d entradas, %d notas, "
              "%d cupons), %d produtos\n",
              Segundos(ts), kEntradas + kNotas + kCupons, kEntradas, kNotas, kCupons, kProdutos);

  sped::TPeriodoSped p;
  p.SpdFil = 1;
  p.SpdRef = "2401";
  p.SpdDti = EncodeDate(2024, 1, 1);
  p.SpdDtf = EncodeDate(2024, 1, 31);
  size_t linhas = 0;
  int rodada = 0;
  const int aquecimento = amb.rapido ? 0 : 1;
  bench::Comparacao c = bench::Intercalar(
      aquecimento, rodadas,
      [&] {
        sped::TSPEDFiscal sf;
        std::vector<std::string> mensagens;
        std::string arquivo;
        double ms = bench::Cronometrar(
            [&] { arquivo = sped::GeraSped(sf, p, dm, sped::TModoGeracao::Original, mensagens); });
        std::string bytes = LoadFile(arquivo);
        linhas = 0;
        for (size_t i = bytes.find("\r\n"); i != std::string::npos; i = bytes.find("\r\n", i + 2)) ++linhas;
        return ms;
      },
      [&] { return PeloConnector(db, sped::SentencasPreenchimento(p), ++rodada == aquecimento + rodadas, true); });
  const double geracao = c.Lado() / 1000;
  bench::MostrarRegua("as mesmas consultas enviadas pelo Connector/C numa transação de leitura da mesma "
                      "fotografia, guardadas e lidas linha a linha, sem nada feito dos valores");
  bench::MostrarRodadas(c);
  std::printf("linhas do arquivo: %zu\n", linhas);
  std::printf("geração do mês (consultas, preenchimento e gravação): %.3f s (meta: abaixo de 10 s)\n", geracao);
  std::printf("linhas por segundo: %.0f\n", static_cast<double>(linhas) / geracao);
  std::printf("mesmas consultas pelo Connector/C: %.3f s\n", c.Regua() / 1000);
  std::printf("razão geração/consultas: %.2f (meta: abaixo de 2)\n", c.Razao());
  return linhas > 0 ? 0 : 1;
}
