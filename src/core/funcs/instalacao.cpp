/*
 * Looks each setting up through a TIniFile built for that one call; no value is kept here between
 * calls.
 */
#include "core/funcs/instalacao.h"

#include "platform/os/os.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/sysutils.h"

std::string ArquivoInstalacao() { return ArquivoInstalado("c:\\pelmo\\quirel\\dat\\quirel.ini"); }

std::string ConfigInstalacao(const std::string& secao, const std::string& chave) {
  return Trim(TIniFile(ArquivoInstalacao()).ReadString(secao, chave, ""));
}
