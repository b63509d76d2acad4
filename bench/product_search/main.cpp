// The product searches of the counter screens over a sample shop of 200,000 products (two
// branches, 20,000 alternative codes): a three-letter description prefix as the picker runs it
// (its statement into its client dataset, with the stock column), a barcode and an alternative
// code as the screens find them (SeekProd), and a product by code as the price change reads it.
// Beside each, the same bare statements through MariaDB Connector/C (sent, stored, every row
// fetched). Prints the milliseconds per search (medians of interleaved rounds, after warm-up
// rounds that also warm the server's caches) and the ratio.
//
// Server: 127.0.0.1:3309 (or QUIREL_TEST_DB_HOST / QUIREL_TEST_DB_PORT), a database of its own.
// Usage: product_search [rounds] [--rapido]   (default 21; quick: 5,000 products, one round)
#include <mysql.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/dm/udm.h"
#include "platform/rtl/sysutils.h"
#include "products/busca/upreman.h"
#include "products/cadastro/inicial.h"
#include "products/precos/uprealt.h"
#include "support/newest_schema.h"
#include "support/sample_shop.h"

#include "../comum/medicao.h"
#include "../comum/pasta.h"
#include "../comum/rapido.h"

namespace {

using quirel::test::SampleShop;
using quirel::test::TestDatabase;
using bench::Relogio;

// Rounds enough for a search of a fraction of a millisecond to run for 200 ms in all, at least
// `vezes`, so that a scheduler hiccup does not make its ratio: told by three rounds of each side.
int Rodadas(int vezes, const std::function<double()>& lado, const std::function<double()>& regua) {
  double ms = 0;
  for (int i = 0; i < 3; ++i) ms += lado() + regua();
  const double porRodada = std::max(ms / 3, 1e-3);
  return std::clamp(static_cast<int>(400 / porRodada), vezes, 100000);
}

MYSQL* Conecta(const TestDatabase& db) {
  MYSQL* m = mysql_init(nullptr);
  if (!mysql_real_connect(m, TestDatabase::Host().c_str(), TestDatabase::User(), TestDatabase::Password(),
                          db.Name().c_str(), static_cast<unsigned>(TestDatabase::Port()), nullptr, 0)) {
    std::fprintf(stderr, "Connector/C: %s\n", mysql_error(m));
    std::exit(1);
  }
  mysql_set_character_set(m, "utf8mb4");
  return m;
}

// Rows of one bare statement; the first column of the first row in `primeiro`.
size_t Bruto(MYSQL* m, const std::string& s, std::string* primeiro = nullptr) {
  if (mysql_real_query(m, s.data(), s.size()) != 0) {
    std::fprintf(stderr, "Connector/C: %s\n", mysql_error(m));
    std::exit(1);
  }
  MYSQL_RES* r = mysql_store_result(m);
  size_t n = 0;
  unsigned nf = mysql_num_fields(r);
  size_t bytes = 0;
  while (MYSQL_ROW row = mysql_fetch_row(r)) {
    unsigned long* lens = mysql_fetch_lengths(r);
    for (unsigned i = 0; i < nf; ++i) bytes += row[i] ? lens[i] : 0;
    if (n == 0 && primeiro) *primeiro = row[0] ? row[0] : "";
    ++n;
  }
  mysql_free_result(r);
  (void)bytes;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  bench::ManterMemoria();
  TDM::ShowMessage = [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); };
  TDM::ShowError = TDM::ShowMessage;
  const bool rapido = bench::Rapido(argc, argv);
  int rodadas = rapido ? 1 : argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  const bench::PastaPropria pasta("product-search");
  setenv("QUIREL_DRIVES", pasta.Caminho().c_str(), 1);

  quirel::test::NewestSchemaDatabase db;
  TDM dm(TDM::NoConnect);
  dm.dbQUIREL.Params.Assign(db.Params());
  DM = &dm;
  auto ts = Relogio::now();
  if (!produtos::GravaConjuntoInicial(dm)) {
    std::fprintf(stderr, "o conjunto inicial não foi gravado\n");
    return 1;
  }
  SampleShop::Size loja;
  loja.branches = 2;
  loja.products = rapido ? 5000 : 200000;
  loja.altCodes = rapido ? 1000 : 20000;
  loja.people = 100;
  SampleShop::Fill(db, loja);
  dm.FazInterno("analyze table cdpre000, cdpre00e, cdpre00d", 'A');
  std::printf("loja de exemplo em %.1f s: %d produtos, %d filiais, %d códigos alternativos\n",
              std::chrono::duration<double>(Relogio::now() - ts).count(), loja.products, loja.branches,
              loja.altCodes);

  // What is searched: the prefix of a product's description, a product's barcode, an
  // alternative code, a product's code.
  SampleShop::Product alvo = SampleShop::ProductAt(rapido ? 3457 : 123457);
  std::string prefixo = alvo.dsc.substr(0, 3);
  std::string cba = std::to_string(alvo.cba);
  std::string alt = std::to_string(SampleShop::AltCodeAt(777, loja).alt);

  TClientDataSet lista;
  TFPreMan::ConfiguraLista(lista, dm.qrPreBsc);
  size_t linhasLista = 0;
  int achadoCba = 0, achadoAlt = 0;
  struct Busca {
    const char* nome;
    std::function<void()> programa;
    std::vector<std::string> sentencas;   // what the program sends, bare
    double ms = 0, bruto = 0;
  };
  std::vector<Busca> buscas = {
      {"prefixo da descrição (seletor)",
       [&] {
         lista.Close();
         lista.CommandText = TFPreMan::SqlPrefixo(prefixo, 1);
         lista.Open();
         linhasLista = static_cast<size_t>(lista.RecordCount());
       },
       {TFPreMan::SqlPrefixo(prefixo, 1)}},
      {"código de barras (SeekProd)", [&] { achadoCba = dm.SeekProd(cba); },
       {"select PreCod from cdpre000 where PreCba=" + cba}},
      {"código alternativo (SeekProd)", [&] { achadoAlt = dm.SeekProd(alt); },
       {"select PreCod from cdpre000 where PreCba=" + alt, "select PreCod from cdpre00d where PreAlt=" + alt}},
      {"produto pelo código (alteração de preço)", [&] { dm.FazGeral(TFPreAlt::SqlProduto(alvo.cod), 'A'); },
       {TFPreAlt::SqlProduto(alvo.cod)}},
  };
  MYSQL* m = Conecta(db);
  double pior = 0, razao = 0;
  bench::MostrarRegua("as mesmas sentenças enviadas pelo Connector/C, guardadas e lidas linha a linha, sem nada "
                      "feito dos valores");
  for (Busca& b : buscas) {
    std::function<double()> lado = [&] { return bench::Cronometrar(b.programa); };
    std::function<double()> regua = [&] {
      return bench::Cronometrar([&] {
        for (const auto& s : b.sentencas) Bruto(m, s);
      });
    };
    // The warm-up rounds also warm the server's caches as both sides will find them.
    bench::Comparacao c = bench::Intercalar(0, rapido ? 1 : Rodadas(rodadas, lado, regua), lado, regua);
    b.ms = c.Lado();
    b.bruto = c.Regua();
    pior = std::max(pior, b.ms);
    razao = std::max(razao, b.ms / std::max(b.bruto, 0.001));
    auto [lo, hi] = c.Faixa();
    std::printf("%-42s %8.2f ms   Connector/C %8.2f ms   razão %.2f (%zu rodadas intercaladas, %.2f a %.2f)\n", b.nome,
                b.ms, b.bruto, b.ms / b.bruto, c.lado.size(), lo, hi);
  }
  mysql_close(m);
  DM = nullptr;
  std::printf("prefixo \"%s\": %zu produtos; código de barras -> %d (esperado %d); alternativo -> %d (esperado %d)\n",
              prefixo.c_str(), linhasLista, achadoCba, alvo.cod, achadoAlt, SampleShop::AltCodeAt(777, loja).cod);
  std::printf("busca mais lenta: %.2f ms (meta: abaixo de 50 ms)\n", pior);
  std::printf("razão programa / Connector/C (a maior das buscas): %.2f (meta: abaixo de 1.5)\n", razao);
  bool certo = achadoCba == alvo.cod && achadoAlt == SampleShop::AltCodeAt(777, loja).cod && linhasLista > 0;
  return certo ? 0 : 1;
}
