#pragma once
// The accountant packages: a zip of documents written from their stored text, which appears
// under its final name complete or not at all.
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct TEntradaZip {
  std::string nome;    // the entry's file name
  std::string dados;   // its bytes
};

// Writes `entradas` (deflated) to `caminho` through "<caminho>.tmp", then renames it. Each step
// of the compression calls `progresso` with the fraction done (0 to 1), so the caller can show it
// and keep the window painted. Exception (the file left untouched) on any failure.
void GravaZip(const std::string& caminho, const std::vector<TEntradaZip>& entradas,
              const std::function<void(double)>& progresso = {});

class TStringList;
struct TCli;

// The body lines of an accountant package's mail: the greeting, the sentence that presents the
// attachments, the issuer's CNPJ and company name, and the period ("dd/mm/yyyy a dd/mm/yyyy").
void CorpoPacote(TStringList& corpo, const std::string& saudacao, const std::string& frase, const TCli& emi,
                 const std::string& periodo);
