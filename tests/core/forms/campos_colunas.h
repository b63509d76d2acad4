#pragma once
// What the check of the screens' edits against their columns reads: the form files (src/**/*.form)
// with the edits they place, the program's C++ sources with the column assignments of the SQL
// they write, the ties between the two, and the rule that says whether an edit takes what its
// column holds.
//
// An edit is tied to a column when the screen's own code (the methods of its form's class and
// of that class's bases) writes the edit's value into the column:
//   - in the text of a statement it builds: a "Col=" of a set list ("set", "," or "update" before
//     it) followed by "+" and a value that names the edit;
//   - through a value record: the screen puts the edit's value into a member ("c.nom = ...edtNom...")
//     of a record of type T, and a statement of code that handles a T writes that member into a
//     column ("PesNom=" + QuotedStr(nom) in a method of T, or "BanCmp=" + QuotedStr(novo.cmp) in
//     a function taking a T);
//   - through a function's parameter: the screen calls a function with the edit's value as an
//     argument, and that function writes its parameter into a column;
//   - a value kept under a local name first ("const std::string dsc = Trim(edtDsc.Text());")
//     counts as the edit's, and a column named apart with its value ({"EntVco", c.vco} in a table
//     a statement is built from, col("FilSmt", value) given to the code that adds it) counts as an
//     assignment.
// The table is the one the statement names before the column (insert into, update, replace);
// without one, every table of the schema that has a column of that name. An edit tied to no
// column (filters, searches, values only shown or printed) is out of the check.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace campos {

// ---- form files

struct Objeto {
  std::string nome, classe;
  std::string arquivo;   // the file and line that placed it
  int linha = 0;
  std::map<std::string, std::string> props;   // simple properties, as written
  std::string Prop(const std::string& p) const;
};

struct Formulario {
  std::string arquivo;   // file name, "fmancnv.form"
  std::string classe;    // the class of its root object
  std::vector<Objeto> objetos;   // in file order, with what its includes and its base's file place
};

// Every form file of the tree under `src`, by file name.
std::map<std::string, std::string> ArquivosDeFormulario(const std::string& src);
// Whether a form file is a part (properties and objects without one root object).
bool EhParte(const std::string& texto);
// Reads a form file with its includes; `base` holds what a base form's own file placed first.
Formulario LeFormulario(const std::map<std::string, std::string>& arquivos, const std::string& nome,
                        const std::vector<Objeto>& base = {});

// The edit classes of the check.
bool EhEdicao(const std::string& classe);

// ---- C++ sources

struct Corpo {
  std::string arquivo;
  std::string classe;        // "" for a free function
  std::string nome;
  std::vector<std::string> parametros;   // each parameter's name
  std::string parametrosTexto;
  std::string texto;         // the body, comments blanked
};

// A column assignment of a statement written in a body: the column, the value's expression and
// the table the statement names (lower case; "" when none).
struct Atribuicao {
  std::string coluna, expressao, tabela;
};

class Fontes {
public:
  explicit Fontes(const std::string& src);
  const std::vector<Corpo>& Corpos() const { return corpos_; }
  // The classes `classe` derives from, nearest first.
  std::vector<std::string> Bases(const std::string& classe) const;
  // The form file a class's constructor loads ("" when none).
  std::string FormularioDaClasse(const std::string& classe) const;
  // The declared type of a member of a class (the record a screen fills), "" when unknown.
  std::string TipoDoMembro(const std::string& classe, const std::string& membro) const;
  const std::vector<Atribuicao>& Atribuicoes(const Corpo& c) const;

private:
  std::vector<Corpo> corpos_;
  std::map<std::string, std::vector<std::string>> bases_;
  std::map<std::string, std::string> declaracoesDeClasse_;   // class -> its declaration's text
  mutable std::map<const Corpo*, std::vector<Atribuicao>> atribuicoes_;
};

// The text with its comments blanked; string and character literals kept.
std::string SemComentarios(const std::string& t);
// The column assignments of the statements a body writes.
std::vector<Atribuicao> AtribuicoesDe(const std::string& corpo);

// ---- ties

// A document a screen takes as people write it and stores checked, as its digits alone, through
// one of the fiscal layer's checkers (ConfereCPF, ConfereCNPJ, ConfereCEP, ConfereTelefone): the
// most characters it is written with, and the digits stored.
struct Documento {
  int escrita = 0;   // 0: the value goes through no checker
  int digitos = 0;
};
// The checkers by name.
const std::map<std::string, Documento>& Conferidores();

struct Vinculo {
  std::string edicao, coluna, tabela;   // tabela "" when the statement names none
  std::string como;                     // how it was found, for messages
  bool soDigitos = false;               // the value goes through SoNumeros: anything but digits dropped
  Documento documento = {};             // the value goes through a checker and is stored as its digits
};

// The columns each edit of the form is written into.
std::vector<Vinculo> Vinculos(const Fontes& f, const Formulario& form);

// ---- the rule

struct Coluna {
  std::string tabela, nome;
  std::string tipo;        // data_type: char, varchar, int, decimal, double, date ...
  std::string completo;    // column_type: "char(15)", "int(11) unsigned" ...
  long long tamanho = 0;   // characters of a text column
  int escala = -1;         // decimals of a numeric column; -1 when it keeps any
};

// "" when the edit takes only what the column holds and of its kind; otherwise why not.
// `mascaraDoCodigo` is the longest edit mask the screen's code gives the edit ("" for none).
// `soDigitos`: the screen keeps only the digits of what was typed, so the edit must take digits
// only (a letter typed would vanish in silence). `documento`: the screen checks the value as that
// document and stores its digits, refusing what is not one: the edit takes it as people write it
// (as long as its writing, or its digits alone in a digits-only edit), and the column takes the
// digits.
std::string Confere(const Objeto& edicao, const Coluna& coluna, const std::string& mascaraDoCodigo = "",
                    bool soDigitos = false, Documento documento = {});

// Whether the operator can type into the edit: not read-only, and shown and enabled either by
// its design or by the screen's code (a statement naming it that sets "SetVisible" or
// "SetEnabled" with anything but false).
bool Digitavel(const Fontes& f, const Formulario& form, const Objeto& edicao);

// The edit masks the screen's code gives an edit ("edtCpf.SetEditMask(\"...\")").
std::vector<std::string> MascarasDoCodigo(const Fontes& f, const Formulario& form, const std::string& edicao);

}  // namespace campos
