#pragma once
// A block writer alone, as the component sets it up (delimiter, mask, trimming, period, block 0
// with its layout version and state), its lines kept in memory and its check messages collected.
// A table case gives the period, the layout version, the registers and the exact lines.
#include "sped/bloco_0.h"

#include "platform/rtl/datetime.h"

#include <functional>
#include <string>
#include <vector>

namespace sped_teste {

template <class Bloco>
struct Escritor {
  sped::TBloco_0 b0;
  Bloco b;
  std::vector<std::string> erros;

  explicit Escritor(int ano = 2024, int mes = 1, sped::TCodVer ver = sped::vlVersao113,
                    const std::string& uf = "SP") {
    TDateTime ini = EncodeDate(ano, mes, 1);
    TDateTime fin = EncodeDate(ano, mes, DaysInAMonth(ano, mes));
    for (sped::TSPED* t : {static_cast<sped::TSPED*>(&b0), static_cast<sped::TSPED*>(&b)}) {
      t->Delimitador = "|";
      t->CurMascara = "#0.00";
      t->TrimString = true;
      t->DT_INI = ini;
      t->DT_FIN = fin;
      t->OnError = [this](const std::string& m) { erros.push_back(m); };
    }
    b0.Registro0000().COD_VER = ver;
    b0.Registro0000().UF = uf;
    b0.Registro0000().DT_INI = ini;
    b0.Registro0000().DT_FIN = fin;
    b.Bloco_0 = &b0;
  }

  // Writes the block through its opener and closer and returns its lines.
  std::vector<std::string> Escreve(void (Bloco::*abre)(), void (Bloco::*fecha)()) {
    (b.*abre)();
    (b.*fecha)();
    std::vector<std::string> r;
    for (int i = 0; i < b.Conteudo.Count(); ++i) r.emplace_back(b.Conteudo[i]);
    return r;
  }
};

// One row of a block's table: the period, the layout version, the registers, the lines.
template <class Bloco>
struct Caso {
  const char* nome;
  int ano, mes;
  sped::TCodVer ver;
  std::function<void(Bloco&)> preenche;
  std::vector<std::string> linhas;
  std::string uf = "SP";
};

inline std::string Junta(const std::vector<std::string>& linhas) {
  std::string r;
  for (const auto& l : linhas) r += l + "\n";
  return r;
}

template <class F>
std::string MensagemDe(F f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(sem exceção)";
}

// Number of fields after the register code.
inline int CamposApos(const std::string& linha) {
  int n = 0;
  for (char c : linha) n += c == '|';
  return n - 2;
}

}  // namespace sped_teste

namespace sped_teste {

// The n-th field after the register code (1 for the first), or "(ausente)".
inline std::string Campo(const std::string& linha, int n) {
  size_t i = linha.find('|', 1);  // after the code
  for (int k = 1; k < n && i != std::string::npos; ++k) i = linha.find('|', i + 1);
  if (i == std::string::npos) return "(ausente)";
  size_t j = linha.find('|', i + 1);
  if (j == std::string::npos) return "(ausente)";
  return linha.substr(i + 1, j - i - 1);
}

// The lines of one register.
inline std::vector<std::string> Do(const std::vector<std::string>& linhas, const std::string& reg) {
  std::vector<std::string> r;
  for (const auto& l : linhas)
    if (l.compare(0, reg.size() + 2, "|" + reg + "|") == 0) r.push_back(l);
  return r;
}

}  // namespace sped_teste
