#include "products/cadastro/nutricao.h"

#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"

namespace produtos {

double PercentualVD(TNutriente n, double valor) {
  double ref = 1;
  switch (n) {
    case TNutriente::Energia: ref = 2000; break;
    case TNutriente::Carboidratos: ref = 300; break;
    case TNutriente::Proteinas: ref = 75; break;
    case TNutriente::GordurasTotais: ref = 55; break;
    case TNutriente::GordurasSaturadas: ref = 22; break;
    case TNutriente::Fibras: ref = 25; break;
    case TNutriente::Sodio: ref = 2400; break;
  }
  return valor / ref * 100.0;
}

namespace {
std::vector<std::u32string> Linhas(const std::string& texto) {
  TStringList l;
  l.SetText(texto);
  std::vector<std::u32string> out;
  for (int i = 0; i < l.Count(); ++i) out.push_back(Utf8ToU32(l[i]));
  // A text ending in a line break has an empty last line where the caret stands.
  if (texto.size() >= 1 && (texto.back() == '\n' || texto.back() == '\r')) out.emplace_back();
  if (out.empty()) out.emplace_back();
  return out;
}
}  // namespace

bool AceitaTecla(const std::string& texto, int linha, TChar tecla, int maxColunas, int maxLinhas) {
  if (tecla == 8) return true;
  auto linhas = Linhas(texto);
  if (tecla == 13 || tecla == 10) return maxLinhas <= 0 || int(linhas.size()) < maxLinhas;
  if (tecla < 32) return true;
  if (maxColunas <= 0 || linha < 0 || linha >= int(linhas.size())) return true;
  return int(linhas[size_t(linha)].size()) < maxColunas;
}

std::string AjustaTexto(const std::string& texto, int maxColunas, int maxLinhas) {
  auto linhas = Linhas(texto);
  bool mudou = false;
  if (maxLinhas > 0 && int(linhas.size()) > maxLinhas) {
    linhas.resize(size_t(maxLinhas));
    mudou = true;
  }
  if (maxColunas > 0)
    for (auto& l : linhas)
      if (int(l.size()) > maxColunas) {
        l.resize(size_t(maxColunas));
        mudou = true;
      }
  if (!mudou) return texto;
  std::string out;
  for (size_t i = 0; i < linhas.size(); ++i) out += (i ? "\r\n" : "") + U32ToUtf8(linhas[i]);
  return out;
}

}  // namespace produtos
