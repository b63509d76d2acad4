#include "core/pessoa/codigopessoa.h"

#include <cstdint>
#include <limits>

#include "core/forms/numedit.h"
#include "core/pessoa/upessoa.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"

bool AbrePesquisaDePessoa(TChar key) {
  return (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z') || (key >= 0xC0 && key != 0xD7 && key != 0xF7);
}

int CodigoDigitado(const std::string& texto) {
  const std::string t = Trim(texto);
  if (t.empty()) return 0;
  if (t[0] == '-') return -1;   // read as 0 by itself, as a number by what follows
  double v = 0;
  if (!LeNumeroDigitado(t, 0, false, v) || v < 0 || v > std::numeric_limits<int32_t>::max()) return -1;
  return static_cast<int>(v);
}

bool RecusaCodigo(TCustomEdit& caixa, const std::string& porque) {
  ShowMessage(porque + ": " + Trim(caixa.Text()) + " !!!");
  caixa.SelectAll();
  if (caixa.CanFocus()) caixa.SetFocus();
  return false;
}

bool ConferePessoaDaCaixa(TPessoa& p, TCustomEdit& caixa, TCustomEdit& nome, const std::string& naoConhecido) {
  const int cod = CodigoDigitado(caixa.Text());
  if (cod != p.cod && (cod <= 0 || p.buscaCod(cod) != 0)) {
    const std::string papel = p.PFC;
    p.Limpa();
    p.PFC = papel;
  }
  nome.SetText(p.nom);
  if (p.cod != 0) return true;
  if (cod != 0) return RecusaCodigo(caixa, naoConhecido);
  ShowMessage(naoConhecido + " !!!");
  caixa.SelectAll();
  if (caixa.CanFocus()) caixa.SetFocus();
  return false;
}
