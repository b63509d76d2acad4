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
class TClientDataSet;
class TForm;
struct TCli;

// GravaZip with the compression's progress in the window's caption, which stays painted.
void GravaZipNaJanela(TForm& janela, const std::string& caminho, const std::vector<TEntradaZip>& entradas);
// Mails a package through the mail sender with the issuer's server: to `para` (copy `copia`),
// the archive's blind copy, the attachments and the body lines given. True when the server took
// it (the sender showed why not otherwise).
bool EnviaPacote(const TCli& emi, const std::string& para, const std::string& copia,
                 const std::vector<std::string>& anexos, const TStringList& corpo, const std::string& assunto);
// The package's recipients, checked before any of its files is written: false, after naming the
// first address of `para` or `copia` that is no mailbox ("Endereço de e-mail inválido: ..."), when
// the mail sender would refuse them.
bool DestinatariosAceitos(const std::string& para, const std::string& copia);

// A package names one establishment (its CNPJ and company name in the mail, its mail server, its
// accountant), so the documents of a list of several branches travel one package per branch.
// The branch line of a report, for the branch table aliased `a` (its code read from `codigo`
// when the branch has no short name): "Filial : CENTRO - LOJA CENTRO LTDA - CNPJ: 11222333000181",
// the parts the branch lacks left out. As an SQL expression, so that a list heads each branch's
// rows with it (the column FilCab).
std::string SqlCabecalhoFilial(const std::string& a, const std::string& codigo);
// What a printed report says of the branch whose rows it holds (0: every branch): `nomCli`, the
// name above its pages (NomeDasFiliais, core/forms/filiais.h: the branch's trade name, or each
// branch's for every branch); `filial`, the branch line above, or
// "Todas as filiais"; `red`, the branch's short name for messages ("" for every branch).
struct TCabecalhoFilial {
  std::string nomCli, filial, red;
};
TCabecalhoFilial CabecalhoFilial(int fil);
// While it lives, the rows of `cds` (a list without an order of its own) come branch by branch by
// the column `campo`, each branch's rows in the list's order, so that a printed list heads each
// branch's rows once; afterwards the list's order comes back, at its first row.
class TLinhasPorFilial {
public:
  TLinhasPorFilial(TClientDataSet& cds, const std::string& campo);
  ~TLinhasPorFilial();
  TLinhasPorFilial(const TLinhasPorFilial&) = delete;
  TLinhasPorFilial& operator=(const TLinhasPorFilial&) = delete;

private:
  TClientDataSet& cds_;
};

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
