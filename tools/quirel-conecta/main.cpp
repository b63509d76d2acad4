// quirel-conecta: connects to the database as the program does (server.dat, fallback host,
// branch record) and says where it got to. Used by scripts/run until the main window exists,
// and by support staff to check a machine's connection.
#include <cstdio>

#include "core/dm/udm.h"
#include "core/funcs/funcoes.h"

int main() {
  TDM::ShowMessage = [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); };
  TDM::ShowError = [](const std::string& m) { std::fprintf(stderr, "Erro: %s\n", m.c_str()); };
  DM = new TDM();
  int rc = 0;
  if (DM->dbQUIREL.Connected()) {
    std::printf("QUIREL V.%s conectado ao banco %s em %s.\n", VersaoExe().c_str(),
                DM->dbQUIREL.Params.Values("Database").c_str(), DM->dbQUIREL.Params.Values("HostName").c_str());
    if (DM->mLoja != 0)
      std::printf("Filial atual: %d - %s\n", DM->mLoja, DM->CliPel.nomFan.c_str());
    else
      std::printf("Nenhuma filial marcada como atual (cdfil000.FilAtu).\n");
  } else {
    std::printf("Não foi possível conectar ao banco de dados (configuração em %s).\n", TDM::ServerDatPath().c_str());
    rc = 1;
  }
  delete DM;
  return rc;
}
