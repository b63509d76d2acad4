#pragma once
// The start of a benchmark on the database: messages to stderr, the rounds asked on the command
// line (one in the quick mode, "--rapido"), a temporary folder for the program's drives (removed at the end), a database of its own
// at the newest schema with the start set of a new installation, and a data module on it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/dm/udm.h"
#include "products/cadastro/inicial.h"
#include "support/newest_schema.h"

#include "pasta.h"
#include "rapido.h"

namespace bench {

class Ambiente {
public:
  Ambiente(const std::string& nome, int argc, char** argv, int rodadasPadrao) : pasta(nome), tmp(pasta.Caminho()) {
    TDM::ShowMessage = [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); };
    TDM::ShowError = TDM::ShowMessage;
    rapido = Rapido(argc, argv);
    rodadas = rapido ? 1 : argc > 1 ? std::atoi(argv[1]) : rodadasPadrao;
    if (rodadas < 1) rodadas = 1;
    setenv("QUIREL_DRIVES", tmp.c_str(), 1);
    dm.dbQUIREL.Params.Assign(db.Params());
    if (!produtos::GravaConjuntoInicial(dm)) {
      std::fprintf(stderr, "o conjunto inicial não foi gravado\n");
      std::exit(1);
    }
  }
  Ambiente(const Ambiente&) = delete;
  Ambiente& operator=(const Ambiente&) = delete;

  bool rapido = false;   // small sizes and one round
  int rodadas = 1;
  PastaPropria pasta;   // the program's drives, removed at the end
  std::string tmp;
  quirel::test::NewestSchemaDatabase db;
  TDM dm{TDM::NoConnect};
};

}  // namespace bench
