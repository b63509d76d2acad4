#pragma once
// Shared helpers of the scale loading tests: a temporary target folder, file readers and the
// small load of three products the golden lines are written from.
#include <filesystem>
#include <string>
#include <vector>

#include "products/scale/cargabal.h"

class PastaTemp {
public:
  PastaTemp();
  ~PastaTemp();
  const std::string& Caminho() const { return caminho_; }
  std::string operator/(const std::string& nome) const { return caminho_ + "/" + nome; }
  std::vector<std::string> Arquivos() const;   // names of the files in it, sorted

private:
  std::string caminho_;
};

std::string LerArquivo(const std::string& caminho);
// The lines of a loading file; fails the test unless every line, the last included, ends
// in CR LF.
std::vector<std::string> LinhasDe(const std::string& caminho);
std::vector<std::string> NomesGerados(const TCargaBal& bal);   // file names, in writing order

// Three products:
//  1234 "Queijo Minas Frescal", weighed, department 3 FRIOS, key 12, with nutrition facts, a
//       recipe, a tare and a supplier block;
//    56 "Pão de Queijo", sold by unit, no department, no nutrition, no recipe;
//   777 "Alcatra Bovina", weighed, 1234,50, department 4 AÇOUGUE, key 5, a two-character
//       recipe whose extra-information number is 9, shelf life in months.
void CargaExemplo(TCargaBal& bal);

inline std::string Brancos(int n) { return std::string(n, ' '); }
inline std::string Zeros(int n) { return std::string(n, '0'); }
// Text left-aligned in a field of `n` characters (the expected values of text fields).
inline std::string Campo(const std::string& s, int n) { return s + Brancos(n - static_cast<int>(s.size())); }
