// Seconds from an empty database to the newest schema version through the program's upgrade,
// beside the seconds the server needs for the same statements sent from one SQL file by the
// mariadb client; prints both and their ratio.
//
// Server: 127.0.0.1:3309 (or QUIREL_TEST_DB_HOST / QUIREL_TEST_DB_PORT), the program's user.
// Usage: bench_schema_upgrade [rounds]   (default 5; the best round of each side is reported)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/dm/udm.h"
#include "core/schema/esquema.h"
#include "platform/rtl/sysutils.h"

namespace {

std::string Host() {
  const char* h = std::getenv("QUIREL_TEST_DB_HOST");
  return h && *h ? h : "127.0.0.1";
}
int Port() {
  const char* p = std::getenv("QUIREL_TEST_DB_PORT");
  return p && *p ? std::atoi(p) : 3309;
}

double Segundos(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

class Banco {
public:
  explicit Banco(const std::string& nome) : nome_(nome) {
    admin_.Params.SetValue("HostName", Host());
    admin_.Params.SetValue("Port", std::to_string(Port()));
    admin_.Params.SetValue("User_Name", "CyaOovb");
    admin_.Params.SetValue("Password", "Jhu542607");
    admin_.Open();
    admin_.ExecuteDirect("drop database if exists `" + nome_ + "`");
    admin_.ExecuteDirect("create database `" + nome_ + "` character set utf8mb4");
  }
  ~Banco() {
    try {
      admin_.ExecuteDirect("drop database if exists `" + nome_ + "`");
    } catch (...) {
    }
  }

private:
  std::string nome_;
  TSQLConnection admin_;
};

double PeloPrograma(const std::string& nome) {
  Banco b(nome);
  SaveFile(TDM::ServerDatPath(), "[SERVER]\r\nPRIMARIO=" + Host() + "\r\nDB=" + nome + "\r\n");
  TDM dm(TDM::NoConnect);
  dm.dbQUIREL.Params.SetValue("Port", std::to_string(Port()));
  dm.DataModuleCreate();
  auto t0 = std::chrono::steady_clock::now();
  dm.vChecaMudanca();
  double s = Segundos(t0);
  if (dm.PegaVersaoBD() != esquema::VersaoAtual) {
    std::fprintf(stderr, "a atualização não chegou à versão %s\n", esquema::VersaoAtual);
    std::exit(1);
  }
  return s;
}

double PeloCliente(const std::string& nome, const std::string& arquivo) {
  Banco b(nome);
  std::string cmd = "mariadb --force -h" + Host() + " -P" + std::to_string(Port()) + " -uCyaOovb -pJhu542607 " + nome +
                    " < " + arquivo + " > /dev/null 2>&1";
  auto t0 = std::chrono::steady_clock::now();
  int rc = std::system(cmd.c_str());
  double s = Segundos(t0);
  (void)rc;   // the statements that fail on a new database fail here too (--force goes on)
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  TDM::ShowMessage = [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); };
  TDM::ShowError = TDM::ShowMessage;
  int rodadas = argc > 1 ? std::atoi(argv[1]) : 5;
  if (rodadas < 1) rodadas = 1;

  std::string tmp = std::filesystem::temp_directory_path() / ("quirel-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(tmp);
  setenv("QUIREL_DRIVES", tmp.c_str(), 1);
  std::string arquivo = tmp + "/banco_novo.sql";
  std::string texto;
  for (const std::string& s : esquema::SentencasBancoNovo()) texto += s + ";\n";
  SaveFile(arquivo, texto);

  const std::string nome = "bench_schema_" + std::to_string(getpid());
  double melhorPrograma = 1e9, melhorCliente = 1e9;
  for (int i = 0; i < rodadas; ++i) {
    melhorPrograma = std::min(melhorPrograma, PeloPrograma(nome));
    melhorCliente = std::min(melhorCliente, PeloCliente(nome, arquivo));
  }
  std::filesystem::remove_all(tmp);
  std::printf("atualização pelo programa: %.3f s\n", melhorPrograma);
  std::printf("mesmas sentenças pelo cliente mariadb: %.3f s\n", melhorCliente);
  std::printf("razão: %.2f (meta: abaixo de 1.5)\n", melhorPrograma / melhorCliente);
  return 0;
}
