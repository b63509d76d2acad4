#pragma once
// A message for the back office's one mail sender (TfEnvEmail, of the NF-e issue subsystem),
// which the program joins at start-up (src/app): screens of the core send through it without
// calling a subsystem above them.
#include <functional>
#include <string>

#include "core/dm/ustructs.h"
#include "platform/rtl/classes.h"

struct TEmailEnvio {
  TCli cli;               // the sending branch (TDM::PegaDadosEmi)
  std::string email;      // recipients, separated by ";"
  std::string cc;
  std::string cco = "N";
  std::string assunto;
  TStringList corpo;      // HTML lines
  bool mstErro = true;    // the sender shows its failure
};

using TEnviaEmail = std::function<bool(const TEmailEnvio&)>;
void LigaEnvioEmail(TEnviaEmail envia);
// Sends through the joined sender; false when none is joined.
bool EnviaEmail(const TEmailEnvio& m);
