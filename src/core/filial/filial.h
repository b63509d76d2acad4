#pragma once
// The shop's branches as the installation writes them (tools/quirel-conecta): a branch's
// identity, from an ini file or asked on the terminal, checked field by field before anything
// is written, then written into cdfil000 in one transaction, so that the data module loads it
// whole at the next connect (names, CNPJ, tax regime) and the issuer lookups find its
// municipality.
#include <functional>
#include <map>
#include <string>
#include <vector>

class TDM;

namespace filial {

// How a field's value is checked and stored.
enum class TTipo {
  Texto,       // trimmed; no line breaks nor control characters; at most `tamanho` characters
  Codigo,      // branch code 1 to 255
  Cnpj,        // 14 digits (". / -" dropped) with both check digits right
  Ie,          // "ISENTO" or 2 to 14 digits (". / -" dropped)
  Digitos,     // exactly `tamanho` digits ("-", "." and "/" dropped): CEP, CNAE
  Municipio,   // an IBGE code present in the municipalities table tbcid000
  Uf,          // two letters, equal to the municipality's state (no column of its own)
  Opcao,       // one of `opcoes`
  Fone,        // area code and number as the SPED file carries them (sped::ConfereTelefone)
  Email,       // one address
};

// One field of a branch's identity: one line each, so a key is one line to add.
struct TCampo {
  std::string chave;       // plain key of the ini file, and the field's name in messages
  std::string coluna;      // cdfil000 column, also accepted as key; empty when only checked
  std::string descricao;   // the question on the terminal
  TTipo tipo = TTipo::Texto;
  int tamanho = 0;         // characters the column keeps (Texto) or digits (Digitos)
  bool obrigatorio = false;
  std::vector<std::string> opcoes = {};
};

const std::vector<TCampo>& Campos();

// A branch's identity: values by field key ("RAZAO", "CNPJ", ...), as typed or as stored.
using TFilial = std::map<std::string, std::string>;

// Reads section [FILIAL] of an ini file, keys named plainly ("RAZAO") or after their column
// ("FilRaz"). "" when read, otherwise why not (a missing file or section, the section written
// twice, an unknown key, a key twice; a pipe, a device or a file larger than a branch's
// description can be is refused without being read).
std::string LeIni(const std::string& caminho, TFilial& f);

// Checks one value of field `chave` alone and puts it in its stored form; "" when sound, else
// the refusal naming the field. The municipality is looked up in tbcid000.
std::string ConfereCampo(TDM& dm, const std::string& chave, std::string& valor);

// A name cut to at most `n` characters at the last blank that fits, so no word is cut in half
// ("SUPERMERCADO BOAVENTURA" in 15 is "SUPERMERCADO", not "SUPERMERCADO BO"); a first word
// longer than `n` is cut at `n`.
std::string NomeCortado(const std::string& nome, int n);

// Checks a whole identity: every field, the required ones present, the state against the
// municipality's, a CNPJ no other branch has; fills the names left out from the trade or legal
// name (trade name, short name, label name, cut at a word). "" when sound, else the first
// refusal naming its field.
std::string Confere(TDM& dm, TFilial& f);

enum class TResultado {
  Incluida,     // a new branch
  Alterada,     // an existing branch changed
  SemMudanca,   // the branch already held these values: nothing written
  Recusada,     // a field refused: nothing written
  Falhou,       // the database refused: nothing written
};

// The whole way from a file: read it, take the fields it leaves out from the branch of that
// code when it exists (so a file may correct one field), check, write. `mensagem` says what
// happened, naming the refused field.
TResultado GravaDeArquivo(TDM& dm, const std::string& caminho, std::string& mensagem);

// Writes a checked identity (Confere) as branch CODIGO: an insert for a new code, an update of
// the fields given otherwise; ATUAL "S" makes it the only current branch; a new branch without
// ATUAL is the current one when no other is. One transaction.
TResultado Grava(TDM& dm, const TFilial& f, std::string& mensagem);

// Whether cdfil000 has any branch; false also when it cannot be read (`erro` then says why).
bool TemFilial(TDM& dm, std::string& erro);

// The questions on the terminal, one a line. `le` shows the question and reads the answer
// (false at the end of the input); `diz` shows a line.
using TLe = std::function<bool(const std::string& pergunta, std::string& resposta)>;
using TDiz = std::function<void(const std::string& linha)>;

// Asks the shop's identity (legal and trade name, CNPJ, state registration, address, postal
// code, state and municipality by name, phone, e-mail, tax regime), each answer checked as it
// comes and asked again when refused, then writes it as branch 1, the current one. Asks
// nothing when the database has a branch. Nothing is written when the input ends first.
TResultado PerguntaFilial(TDM& dm, const TLe& le, const TDiz& diz);

}  // namespace filial
