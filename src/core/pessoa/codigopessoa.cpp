#include "core/pessoa/codigopessoa.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/forms/numedit.h"
#include "core/pessoa/upessoa.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"

namespace {

bool Letra(TChar key) {
  return (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z') || (key >= 0xC0 && key != 0xD7 && key != 0xF7);
}

}  // namespace

bool AbrePesquisaDePessoa(TChar key, TAbrePesquisa quando, const std::string& texto) {
  if (Letra(key)) return true;
  switch (quando) {
    case TAbrePesquisa::Letra: return false;
    case TAbrePesquisa::LetraOuDigito: return key >= '1' && key <= '9';
    case TAbrePesquisa::Documento: return key >= '0' && key <= '9' && Utf8ToU32(texto).size() > 4;
  }
  return false;
}

int PesquisaPelaCaixa(TPessoa& p, TCustomEdit& caixa, TChar& key, TAbrePesquisa quando) {
  // What the box holds as the key finds it: a selection the key would replace is no longer there.
  std::u32string texto = Utf8ToU32(caixa.Text());
  const size_t ini = std::min<size_t>(std::max(caixa.SelStart(), 0), texto.size());
  texto.erase(ini, std::min<size_t>(std::max(caixa.SelLength(), 0), texto.size() - ini));
  if (!AbrePesquisaDePessoa(key, quando, U32ToUtf8(texto))) return -1;
  const char32_t car = key;
  key = 0;
  int cod = 0;
  if (quando == TAbrePesquisa::Documento) {
    texto.insert(ini, 1, car);
    cod = p.pesquisa(U32ToUtf8(texto), 0);
  } else {
    cod = p.pesquisa(car);
  }
  if (cod <= 0) return 0;
  // Selected, as on entering the box: a key typed next replaces the code chosen, never runs on
  // from it.
  caixa.SetText(std::to_string(cod));
  caixa.SelectAll();
  return cod;
}

int CodigoDigitado(const std::string& texto) {
  const std::string t = Trim(texto);
  if (t.empty()) return 0;
  if (t[0] == '-') return -1;   // read as 0 by itself, as a number by what follows
  double v = 0;
  if (!LeNumeroDigitado(t, 0, v) || v < 0 || v > std::numeric_limits<int32_t>::max()) return -1;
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
  // "0" is a code typed too, and no person's: said as typed, not left to a later refusal.
  if (!Trim(caixa.Text()).empty()) return RecusaCodigo(caixa, naoConhecido);
  ShowMessage(naoConhecido + " !!!");
  caixa.SelectAll();
  if (caixa.CanFocus()) caixa.SetFocus();
  return false;
}
