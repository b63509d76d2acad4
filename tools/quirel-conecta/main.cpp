// quirel-conecta: connects to the database as the program does (server.dat, fallback host,
// branch record) and says where it got to; support staff use it to check a machine's connection.
//
// With --primeiro-operador NOME SENHA it also brings the schema up to date and, when the users
// table is still empty (a database just created for this machine), writes a first operator of
// level 99 with that name and password, so that somebody can log in and create the others, and
// the start set of rows the product register needs (units, kinds, "DIVERSOS", a tax code).
// scripts/run calls it that way for the local database server it starts.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/dm/udm.h"
#include "core/funcs/funcoes.h"
#include "core/login/usenha.h"
#include "core/menu/catalogo.h"
#include "products/cadastro/inicial.h"

namespace {

int PrimeiroOperador(const std::string& nome, const std::string& senha) {
  DM->vChecaMudanca();
  if (!DM->FazInterno("select count(*) as n from cdusu000", 'A')) {
    std::printf("Não foi possível ler a tabela de usuários (veja o registro de erros em %s).\n", TDM::LogDir().c_str());
    return 1;
  }
  if (DM->qrInterno.Fields(0).AsInteger() > 0) return 0;
  // A new database also gets the rows the product register needs before its first product.
  if (!produtos::GravaConjuntoInicial(*DM))
    std::printf("Não foi possível gravar o conjunto inicial de tabelas (veja o registro de erros em %s).\n",
                TDM::LogDir().c_str());
  if (!DM->FazGeral("insert into cdusu000 set UsuCod='01',UsuNom=" + QuotedStr(nome) +
                        ",UsuNiv=" + std::to_string(kNivelPrimeiroOperador) + ",UsuSen=" + QuotedStr(FormaGravada(senha)),
                    'E')) {
    std::printf("Não foi possível gravar o primeiro operador (veja o registro de erros em %s).\n", TDM::LogDir().c_str());
    return 1;
  }
  std::printf("Banco novo: primeiro operador \"%s\", senha \"%s\" (nível %d).\n", nome.c_str(), senha.c_str(),
              kNivelPrimeiroOperador);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool primeiro = argc == 4 && std::strcmp(argv[1], "--primeiro-operador") == 0;
  if (argc > 1 && !primeiro) {
    std::fprintf(stderr, "uso: quirel-conecta [--primeiro-operador NOME SENHA]\n");
    return 2;
  }
  TDM::ShowMessage = [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); };
  TDM::ShowError = [](const std::string& m) { std::fprintf(stderr, "Erro: %s\n", m.c_str()); };
  DM = new TDM();
  int rc = 0;
  if (!DM->dbQUIREL.Connected()) {
    std::printf("Não foi possível conectar ao banco de dados (configuração em %s).\n", TDM::ServerDatPath().c_str());
    rc = 1;
  } else if (primeiro) {
    rc = PrimeiroOperador(argv[2], argv[3]);
  } else {
    std::printf("QUIREL V.%s conectado ao banco %s em %s.\n", VersaoExe().c_str(),
                DM->dbQUIREL.Params.Values("Database").c_str(), DM->dbQUIREL.Params.Values("HostName").c_str());
    if (DM->mLoja != 0)
      std::printf("Filial atual: %d - %s\n", DM->mLoja, DM->CliPel.nomFan.c_str());
    else
      std::printf("Nenhuma filial marcada como atual (cdfil000.FilAtu).\n");
  }
  delete DM;
  return rc;
}
