/*
 * Computes daily value percentages and shapes recipe text for the scales. The text is split into
 * UTF-32 lines, so columns count characters and not UTF-8 bytes. Breaking the lines comes first,
 * and the scale text is then built from the broken lines by padding them.
 */
#include "products/cadastro/nutricao.h"

#include <algorithm>
#include <vector>

#include "core/conexao/controllerconexoes.h"

#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"

namespace produtos {

double PercentualVD(TNutriente n, double valor) {
  // A nutrient outside the cases is divided by 1, never by 0. For energy, 500 gives 500 / 2000 x
  // 100 = 25.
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

// The two strings are parallel: a letter's place in the first picks its plain form in the second,
// so a letter added to one needs its partner at the same place in the other.
TChar LetraSimples(TChar c) {
  static const std::u32string acentuadas = U"ÀÁÂÃÇÈÉÊÌÍÎÒÓÔÕÙÚÛàáâãçèéêìíîòóôõùúû";
  static const std::u32string simples = U"AAAACEEEIIIOOOOUUUaaaaceeeiiioooouuu";
  const auto i = acentuadas.find(c);
  return i == std::u32string::npos ? c : simples[i];
}

int LinhasDaReceita(const std::string& texto) { return int(Linhas(texto).size()); }

std::string QuebraReceita(const std::string& texto, int maxColunas, int& linha, int& coluna) {
  const auto linhas = Linhas(texto);
  std::vector<std::u32string> out;
  int novaLinha = linha, novaColuna = coluna;
  for (int n = 0; n < int(linhas.size()); ++n) {
    std::u32string l = linhas[size_t(n)];
    for (auto& c : l) c = LetraSimples(c);
    int inicio = 0;   // where the rest of the line starts in the line typed
    const bool comCursor = n == linha;
    if (comCursor) {
      novaLinha = int(out.size());
      novaColuna = coluna;
    }
    // With a limit of 10, "ARROZ COM FEIJAO" has its last usable blank at 9: "ARROZ COM" goes out
    // and "FEIJAO" remains. The search includes index 10, so a blank right after a full line also
    // serves.
    while (maxColunas > 0 && int(l.size()) > maxColunas) {
      // the last blank with at most maxColunas characters before it
      size_t b = l.find_last_of(U' ', size_t(maxColunas));
      // A blank at index 0 does not count, as cutting there would put out an empty line.
      const bool noBranco = b != std::u32string::npos && b > 0;
      const size_t corte = noBranco ? b : size_t(maxColunas);
      const size_t resto = noBranco ? b + 1 : corte;
      out.push_back(l.substr(0, corte));
      // out already holds the piece just cut, so its size is the next line's index. In the example
      // a caret at 12 is past 9 and moves to column 12 - 10 = 2 of that line; one at 9 stays at
      // the end of the first.
      if (comCursor && coluna - inicio > int(corte)) {
        novaLinha = int(out.size());
        novaColuna = std::max(0, coluna - inicio - int(resto));
      }
      l.erase(0, resto);
      inicio += int(resto);
    }
    out.push_back(l);
  }
  bool mudou = out.size() != linhas.size();
  for (size_t i = 0; !mudou && i < out.size(); ++i) mudou = out[i] != linhas[i];
  linha = novaLinha;
  coluna = novaColuna;
  // Unchanged text goes back as it came, with its own kind of line break.
  if (!mudou) return texto;
  std::string r;
  for (size_t i = 0; i < out.size(); ++i) r += (i ? "\r\n" : "") + U32ToUtf8(out[i]);
  return r;
}

std::string QuebraReceita(const std::string& texto, int maxColunas) {
  int linha = 0, coluna = 0;
  return QuebraReceita(texto, maxColunas, linha, coluna);
}

std::string ReceitaParaBalanca(const std::string& texto, int colunas) {
  if (colunas <= 0) return texto;
  auto linhas = Linhas(QuebraReceita(texto, colunas));
  while (linhas.size() > 1 && linhas.back().empty()) linhas.pop_back();
  std::u32string r;
  for (size_t i = 0; i < linhas.size(); ++i) {
    r += linhas[i];
    // The subtraction cannot wrap below zero, because QuebraReceita left no line longer than
    // colunas. With 5 columns, "ABC" and "DE" give "ABC  DE".
    if (i + 1 < linhas.size()) r.append(size_t(colunas) - linhas[i].size(), U' ');
  }
  return U32ToUtf8(r);
}

namespace {
int Parametro(const char* nome, int padrao) {
  try {
    return TControllerFactoryPegaParam::New()->PegaParam()->getInt(nome);
  } catch (const std::exception&) {
    return padrao;
  }
}
}  // namespace

int ColunasDaReceita() { return Parametro("TAMLINRECBAL", 56); }
int LinhasMaximasDaReceita() { return Parametro("QTDLINRECBAL", 85); }

}  // namespace produtos
