/*
 * One function-local static holds the sender, built on first use; joining another replaces it.
 */
#include "core/funcs/email.h"

namespace {
TEnviaEmail& Envio() {
  static TEnviaEmail envia;
  return envia;
}
}  // namespace

void LigaEnvioEmail(TEnviaEmail envia) { Envio() = std::move(envia); }

bool EnviaEmail(const TEmailEnvio& m) { return Envio() ? Envio()(m) : false; }
