// quirel-rotinas --inicial: gives a database nobody has used yet (no operator, no routine
// catalogue) the start set of the routine catalogue, made from the main menu's own table: the
// routine groups, one routine per rights key with its level, and the names the command box
// knows ("USUARIOS" for the hidden user maintenance). A database with operators or with a
// catalogue of its own is left as it is. It connects as the program does and brings the schema
// up to date first. scripts/run calls it for the local database server, before the first
// operator is written.
#include <cstdio>
#include <cstring>

#include "core/dm/udm.h"
#include "core/menu/catalogo.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::strcmp(argv[1], "--inicial") != 0) {
    std::fprintf(stderr, "uso: quirel-rotinas --inicial\n");
    return 2;
  }
  TDM::ShowMessage = [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); };
  TDM::ShowError = [](const std::string& m) { std::fprintf(stderr, "Erro: %s\n", m.c_str()); };
  DM = new TDM();
  int rc = 0;
  if (!DM->dbQUIREL.Connected()) {
    std::printf("Não foi possível conectar ao banco de dados (configuração em %s).\n", TDM::ServerDatPath().c_str());
    rc = 1;
  } else if (DM->vChecaMudanca() != 0) {
    std::fprintf(stderr, "%s\n", DM->ErroAtualizacao.c_str());
    rc = 1;
  } else {
    switch (GravaCatalogoInicial(*DM)) {
      case TGravacaoCatalogo::Gravado: {
        const TCatalogo c = CatalogoInicial();
        std::printf("Banco novo: catálogo de rotinas com %zu grupos, %zu rotinas e %zu nomes.\n", c.grupos.size(),
                    c.rotinas.size(), c.nomes.size());
        break;
      }
      case TGravacaoCatalogo::Mantido:
        break;
      case TGravacaoCatalogo::Falhou:
        std::printf("Não foi possível gravar o catálogo de rotinas (veja o registro de erros em %s).\n",
                    TDM::LogDir().c_str());
        rc = 1;
        break;
    }
  }
  delete DM;
  return rc;
}
