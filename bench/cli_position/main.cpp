// The position of the customers' current accounts built for 20,000 customers on 3 branches with
// 300,000 moves (a third of the accounts spanning the branches), beside one grouped SELECT of the
// same balances sent through MariaDB Connector/C (stored and every row fetched). Prints both in
// seconds and their ratio.
//
// Server: 127.0.0.1:3309 (or QUIREL_TEST_DB_HOST / QUIREL_TEST_DB_PORT), a database of its own.
// Usage: bench_cli_position [rounds] [--rapido]   (default 3 interleaved rounds after one of
// warm-up, medians reported; quick: 500 customers, one round)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/dm/udm.h"
#include "finance/clientes/posicao.h"
#include "platform/rtl/sysutils.h"
#include "support/newest_schema.h"

#include "../comum/connector.h"
#include "../comum/pasta.h"
#include "../comum/rapido.h"

namespace {

using bench::Relogio;
using bench::Segundos;

constexpr int kFiliais = 3;
int kClientes = 20000, kMovimentos = 300000;

void Preenche(quirel::test::NewestSchemaDatabase& db) {
  db.Exec("insert into cdfil000 (FilCod,FilRed,FilAtu) values (1,'CENTRO','S'),(2,'BAIRRO','N'),(3,'VILA','N') "
          "on duplicate key update FilRed=values(FilRed)");
  const int lote = 2000;
  for (int i = 1; i <= kClientes; i += lote) {
    std::string p = "insert into cdpes000 (PesCod,PesNom) values ", c =
        "insert into cdcli000 (CliCod,CliCad,CliAtv,CliCtaIFI,CliLim) values ";
    for (int k = i; k < i + lote && k <= kClientes; ++k) {
      p += (k > i ? "," : "") + std::string("(") + std::to_string(k) + ",'CLIENTE " + std::to_string(k * 7919 % 100003) + "')";
      c += (k > i ? "," : "") + std::string("(") + std::to_string(k) + "," + std::to_string(k) + ",'S','" +
           (k % 3 == 0 ? "S" : "N") + "'," + std::to_string(k % 5 * 100) + ")";
    }
    db.Exec(p);
    db.Exec(c);
  }
  // 15 moves a customer over the last months, on the three branches, each with its balance.
  const int porCliente = kMovimentos / kClientes;
  for (int i = 1; i <= kClientes; i += 500) {
    std::string m = "insert into cdcli00r (CliCod,CliFil,CliDat,CliSeq,CliVal,CliD_C,CliSal) values ";
    bool primeiro = true;
    for (int k = i; k < i + 500 && k <= kClientes; ++k)
      for (int j = 0; j < porCliente; ++j) {
        const int dia = 1 + (k + j * 3) % 28, mes = 1 + j % 3;
        m += std::string(primeiro ? "" : ",") + "(" + std::to_string(k) + "," + std::to_string(1 + (k + j) % kFiliais) +
             ",'2024-0" + std::to_string(mes) + "-" + (dia < 10 ? "0" : "") + std::to_string(dia) + " 10:00:00'," +
             std::to_string(j + 1) + ",10,'" + (j % 2 ? "C" : "D") + "'," + std::to_string((k * 13 + j) % 200 - 100) + ")";
        primeiro = false;
      }
    db.Exec(m);
  }
}

}  // namespace

int main(int argc, char** argv) {
  bench::ManterMemoria();
  TDM::ShowMessage = [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); };
  TDM::ShowError = TDM::ShowMessage;
  const bool rapido = bench::Rapido(argc, argv);
  int rodadas = rapido ? 1 : argc > 1 ? std::atoi(argv[1]) : 3;
  if (rodadas < 1) rodadas = 1;
  if (rapido) {
    kClientes = 500;
    kMovimentos = 7500;
  }
  const bench::PastaPropria pasta("cli-position");
  setenv("QUIREL_DRIVES", pasta.Caminho().c_str(), 1);
  quirel::test::NewestSchemaDatabase db;
  auto tp = Relogio::now();
  Preenche(db);
  std::printf("base de exemplo em %.1f s: %d clientes, %d filiais, %d movimentos\n", Segundos(tp), kClientes, kFiliais,
              kMovimentos);
  TDM dm(TDM::NoConnect);
  dm.dbQUIREL.Params.Assign(db.Params());
  const TDateTime dia = EncodeDate(2024, 4, 1);
  // The same balances in one grouped statement: each customer's latest move before the day, per
  // branch and over all branches.
  const std::string agrupado =
      "select m.CliCod,m.CliFil,m.CliSal,m.CliDat from cdcli00r m join (select CliCod,CliFil,max(CliDat) as d "
      "from cdcli00r where CliDat<'2024-04-01' group by CliCod,CliFil) u on (u.CliCod=m.CliCod and "
      "u.CliFil=m.CliFil and u.d=m.CliDat) join cdcli000 c on (c.CliCod=m.CliCod and c.CliAtv='S')";
  size_t linhas = 0;
  bench::Comparacao c = bench::Intercalar(
      rapido ? 0 : 1, rodadas,
      [&] {
        Currency total;
        std::vector<TLinhaPosicao> posicao;
        double ms = bench::Cronometrar([&] { posicao = PosicaoContas(dm, dia, total); });
        linhas = posicao.size();
        return ms;
      },
      [&] { return bench::PeloConnector(db, {agrupado}, false); });
  bench::MostrarRegua("um SELECT agrupado dos mesmos saldos enviado pelo Connector/C, guardado e lido linha a linha");
  bench::MostrarRodadas(c);
  std::printf("linhas da posição: %zu\n", linhas);
  std::printf("posição de %d clientes: %.3f s (meta: abaixo de 2 s)\n", kClientes, c.Lado() / 1000);
  std::printf("um SELECT agrupado dos mesmos saldos pelo Connector/C: %.3f s\n", c.Regua() / 1000);
  std::printf("razão posição/SELECT: %.2f (meta: abaixo de 3)\n", c.Razao());
  return linhas > 0 ? 0 : 1;
}
