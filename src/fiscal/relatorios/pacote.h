#pragma once
// The accountant packages: a zip of documents written from their stored text, which appears
// under its final name complete or not at all.
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct TEntradaZip {
  std::string nome;    // the entry's file name: only its file-name part is used (NomeDeArquivo)
  std::string dados;   // its bytes
};

// Writes `entradas` (deflated) to `caminho` through "<caminho>.tmp", then renames it; an entry
// whose file name the package already holds goes in as "<name>-2.<ext>" (then -3, ...). Each step
// of the compression calls `progresso` with the fraction done (0 to 1), so the caller can show it
// and keep the window painted. Exception (the file left untouched) on any failure.
void GravaZip(const std::string& caminho, const std::vector<TEntradaZip>& entradas,
              const std::function<void(double)>& progresso = {});

class TStringList;
class TDataSet;
class TForm;
struct TCli;

// GravaZip with the compression's progress in the window's caption, which stays painted.
void GravaZipNaJanela(TForm& janela, const std::string& caminho, const std::vector<TEntradaZip>& entradas);
// Mails a package through the mail sender with the issuer's server: to `para` (copy `copia`),
// the archive's blind copy, the attachments and the body lines given.
void EnviaPacote(const TCli& emi, const std::string& para, const std::string& copia,
                 const std::vector<std::string>& anexos, const TStringList& corpo, const std::string& assunto);

// The body lines of an accountant package's mail: the greeting, the sentence that presents the
// attachments, the issuer's CNPJ and company name, and the period ("dd/mm/yyyy a dd/mm/yyyy"),
// each given as plain text and put into the HTML escaped.
void CorpoPacote(TStringList& corpo, const std::string& saudacao, const std::string& frase, const TCli& emi,
                 const std::string& periodo);

// A report of the fiscal screens: its template extracted, `dados` and the variables set, then
// previewed or, with `pdf` set, written there; the extracted template is deleted afterwards,
// also when an error interrupts (which goes on to the caller).
void ImprimeRelatorio(const std::string& nome, TDataSet* dados,
                      const std::vector<std::pair<std::string, std::string>>& variaveis, const std::string& pdf);
