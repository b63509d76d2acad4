// Seconds from an empty database to the newest schema version through the program's upgrade,
// beside the seconds the server needs for the same statements sent from one SQL file by the
// mariadb client; prints both and their ratio.
//
// Server: 127.0.0.1:3309 (or QUIREL_TEST_DB_HOST / QUIREL_TEST_DB_PORT). Each round takes an
// empty database of its own from the tests' account ("qtest_..."), lent to the program's account
// as the tests lend theirs, so the program upgrades it through its own server.dat.
// Usage: bench_schema_upgrade [rounds] [--rapido]   (default 5 interleaved rounds after one of
// warm-up, medians reported; quick: one round)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/dm/udm.h"
#include "core/schema/esquema.h"
#include "platform/rtl/sysutils.h"
#include "support/test_database.h"

#include "../comum/medicao.h"
#include "../comum/pasta.h"
#include "../comum/rapido.h"

namespace {

using quirel::test::TestDatabase;

double PeloPrograma() {
  TestDatabase db;
  SaveFile(TDM::ServerDatPath(), db.ServerDat());
  TDM dm(TDM::NoConnect);
  dm.DataModuleCreate();
  const double ms = bench::Cronometrar([&] { dm.vChecaMudanca(); });
  if (dm.PegaVersaoBD() != esquema::VersaoAtual) {
    std::fprintf(stderr, "a atualização não chegou à versão %s\n", esquema::VersaoAtual);
    std::exit(1);
  }
  return ms;
}

double PeloCliente(const std::string& arquivo) {
  TestDatabase db;
  std::string cmd = "mariadb --force -h" + TestDatabase::Host() + " -P" + std::to_string(TestDatabase::Port()) + " -u" +
                    TestDatabase::User() + " -p" + TestDatabase::Password() + " " + db.Name() + " < " + arquivo +
                    " > /dev/null 2>&1";
  return bench::Cronometrar([&] {
    int rc = std::system(cmd.c_str());
    (void)rc;   // the statements that fail on a new database fail here too (--force goes on)
  });
}

}  // namespace

int main(int argc, char** argv) {
  bench::ManterMemoria();
  TDM::ShowMessage = [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); };
  TDM::ShowError = TDM::ShowMessage;
  const bool rapido = bench::Rapido(argc, argv);
  int rodadas = rapido ? 1 : argc > 1 ? std::atoi(argv[1]) : 5;
  if (rodadas < 1) rodadas = 1;

  const bench::PastaPropria pasta("schema-upgrade");
  setenv("QUIREL_DRIVES", pasta.Caminho().c_str(), 1);
  std::string arquivo = pasta.Caminho() + "/banco_novo.sql";
  std::string texto;
  for (const std::string& s : esquema::SentencasBancoNovo()) texto += s + ";\n";
  SaveFile(arquivo, texto);

  bench::Comparacao c = bench::Intercalar(rapido ? 0 : 1, rodadas, PeloPrograma, [&] { return PeloCliente(arquivo); });
  bench::MostrarRegua("as mesmas sentenças, de um arquivo SQL, enviadas pelo cliente mariadb a um banco vazio "
                      "(o programa cliente iniciado dentro da conta)");
  bench::MostrarRodadas(c);
  std::printf("atualização pelo programa: %.3f s\n", c.Lado() / 1000);
  std::printf("mesmas sentenças pelo cliente mariadb: %.3f s\n", c.Regua() / 1000);
  std::printf("razão: %.2f (meta: abaixo de 1.5)\n", c.Razao());
  return 0;
}
