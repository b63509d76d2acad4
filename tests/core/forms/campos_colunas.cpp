/*
 * Ties the edits of screen forms to the database columns their values end up in, and reports where
 * an edit accepts more than its column holds. LeFormulario turns .form files into objects with
 * properties, while Fontes scans the C++ sources into function bodies, class bases and member
 * declarations. Vinculos joins the two by following an edit's value through local names, document
 * checkers, record members and function parameters to the column assignments AtribuicoesDe finds.
 * Confere then compares one edit with one column. The tracing is text matching with regular
 * expressions and bracket counting, so its results depend on how the sources are written.
 */
#include "campos_colunas.h"

#include "platform/fiscal/leiaute_sped.h"
#include "platform/fiscal/validador.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace campos {

namespace {

// Binary mode keeps the bytes as they are, carriage returns included; Apara drops those at line
// ends later. A file that cannot be opened yields an empty text, not an error.
std::string Le(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Minusculas(std::string s) {
  // The cast is needed because tolower is undefined for a negative char, which accented bytes are
  // where char is signed.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Apara(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  // A text of blanks only has no first character to cut from, so it has to leave before the substr
  // below.
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// Digits and the underscore count, so a search for edtFone does not stop at edtFone2. The
// whole-word tests in this code rest on it.
bool Letra(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether `nome` stands in `texto` as a whole identifier.
bool Menciona(const std::string& texto, const std::string& nome) {
  // Restarting one character further on lets a whole occurrence be found after a partial one: in
  // "cpfAnt, cpf" the first "cpf" is rejected and the second accepted.
  for (size_t p = texto.find(nome); p != std::string::npos; p = texto.find(nome, p + 1)) {
    bool antes = p == 0 || !Letra(texto[p - 1]);
    bool depois = p + nome.size() >= texto.size() || !Letra(texto[p + nome.size()]);
    if (antes && depois) return true;
  }
  return false;
}

// The identifiers of a text.
std::set<std::string> Identificadores(const std::string& t) {
  // Words inside quotes are collected too, and the set loses order and repeats, so callers filter
  // the result.
  std::set<std::string> r;
  for (size_t i = 0; i < t.size();) {
    if (Letra(t[i]) && !std::isdigit(static_cast<unsigned char>(t[i]))) {
      size_t j = i;
      while (j < t.size() && Letra(t[j])) ++j;
      r.insert(t.substr(i, j - i));
      i = j;
    } else {
      ++i;
    }
  }
  return r;
}

// Past a string or character literal starting at i (the quote); returns the index after it.
size_t PassaLiteral(const std::string& t, size_t i) {
  // A backslash takes the next character with it, so an escaped quote does not end the literal. A
  // character literal also stops at a line break, which keeps a lone apostrophe from swallowing
  // the rest of the text. The result never exceeds the text's size, even when the closing quote is
  // absent.
  const char q = t[i];
  size_t j = i + 1;
  while (j < t.size() && t[j] != q) {
    if (t[j] == '\\') ++j;
    if (t[j] == '\n' && q == '\'') break;
    ++j;
  }
  return std::min(j + 1, t.size());
}

// The index of the bracket closing the one at i (the same kind), skipping literals.
size_t Fecha(const std::string& t, size_t i) {
  // Only brackets of the opening one's kind are counted: in "(a, f(b))" the level goes 1, 2, 1, 0
  // and the last ")" is returned. The result is npos when the bracket is never closed, and callers
  // have to test for that.
  const char abre = t[i];
  const char fecha = abre == '(' ? ')' : abre == '{' ? '}' : abre == '[' ? ']' : '>';
  int nivel = 0;
  for (size_t j = i; j < t.size(); ++j) {
    char c = t[j];
    if (c == '"' || c == '\'') {
      // The loop's own increment steps past the closing quote, hence the minus one. The other
      // scanning loops use the same pattern.
      j = PassaLiteral(t, j) - 1;
      continue;
    }
    if (c == abre) ++nivel;
    else if (c == fecha && --nivel == 0) return j;
  }
  return std::string::npos;
}

// The content of the string literals of a text, in order, with where each starts.
struct Literal {
  size_t inicio = 0, fim = 0;   // the quotes
  std::string conteudo;
};
// Contents stay as written in the source, with escapes undecoded. Single-quoted characters are
// skipped so that '"' does not open a string, and an unclosed raw string ends the list.
std::vector<Literal> Literais(const std::string& t) {
  std::vector<Literal> r;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '\'') {
      i = PassaLiteral(t, i) - 1;
      continue;
    }
    if (t[i] != '"') continue;
    // raw strings R"( ... )"
    if (i > 0 && t[i - 1] == 'R' && i + 1 < t.size() && t[i + 1] == '(') {
      size_t f = t.find(")\"", i);
      if (f == std::string::npos) break;
      r.push_back({i, f + 1, t.substr(i + 2, f - i - 2)});
      i = f + 1;
      continue;
    }
    size_t f = PassaLiteral(t, i) - 1;
    r.push_back({i, f, t.substr(i + 1, f - i - 1)});
    i = f;
  }
  return r;
}

const std::set<std::string>& PalavrasChave() {
  static const std::set<std::string> k = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype",
                                          "static_assert", "alignof", "noexcept", "throw", "new", "delete", "else"};
  return k;
}

// The names of a parameter list's parameters (the last identifier before a default value).
std::vector<std::string> NomesDosParametros(const std::string& lista) {
  // "const std::string& a, int b = f(1, 2)" gives a and b, since the comma inside f lies at depth
  // 1 and does not split. A parameter adds an entry even when unnamed, unless it is blank or void,
  // so positions still line up with the arguments of a call.
  std::vector<std::string> r;
  int nivel = 0;
  std::string atual;
  auto fecha = [&] {
    std::string p = Apara(atual);
    atual.clear();
    if (p.empty() || p == "void") return;
    // The default value starts at the first "=" outside brackets; it has to go before the last
    // identifier is sought, or the name would be taken from the value.
    size_t igual = std::string::npos;
    int n = 0;
    for (size_t i = 0; i < p.size(); ++i) {
      if (p[i] == '(' || p[i] == '<' || p[i] == '{' || p[i] == '[') ++n;
      else if (p[i] == ')' || p[i] == '>' || p[i] == '}' || p[i] == ']') --n;
      else if (p[i] == '=' && n == 0) {
        igual = i;
        break;
      }
    }
    if (igual != std::string::npos) p = Apara(p.substr(0, igual));
    size_t f = p.size();
    while (f > 0 && !Letra(p[f - 1])) --f;
    size_t i = f;
    while (i > 0 && Letra(p[i - 1])) --i;
    r.push_back(p.substr(i, f - i));
  };
  for (char c : lista) {
    if (c == '(' || c == '<' || c == '{' || c == '[') ++nivel;
    if (c == ')' || c == '>' || c == '}' || c == ']') --nivel;
    if (c == ',' && nivel == 0) fecha();
    else atual += c;
  }
  fecha();
  return r;
}

// The arguments of a call whose "(" is at i.
std::vector<std::string> Argumentos(const std::string& t, size_t i) {
  // The pieces come back untrimmed: "(a, f(b, c))" gives "a" and " f(b, c)". Angle brackets are
  // not counted, so a comma between template arguments splits. AtribuicoesDe also calls this with
  // a "{" at i, which Fecha handles alike. An unclosed bracket gives no arguments.
  std::vector<std::string> r;
  size_t f = Fecha(t, i);
  if (f == std::string::npos) return r;
  int nivel = 0;
  std::string atual;
  for (size_t j = i + 1; j < f; ++j) {
    char c = t[j];
    if (c == '"' || c == '\'') {
      size_t k = PassaLiteral(t, j);
      atual += t.substr(j, k - j);
      j = k - 1;
      continue;
    }
    if (c == '(' || c == '{' || c == '[') ++nivel;
    if (c == ')' || c == '}' || c == ']') --nivel;
    if (c == ',' && nivel == 0) {
      r.push_back(atual);
      atual.clear();
    } else {
      atual += c;
    }
  }
  // "()" yields no argument, but once a comma was seen the last piece is kept even when blank, so
  // "(a, )" counts as two.
  if (!Apara(atual).empty() || !r.empty()) r.push_back(atual);
  return r;
}

}  // namespace

// ---- form files

std::string Objeto::Prop(const std::string& p) const {
  // Names are compared without regard to case. An absent property reads the same as one set to
  // nothing, so callers cannot tell the two apart.
  for (auto& [k, v] : props)
    if (Minusculas(k) == Minusculas(p)) return v;
  return "";
}

// The match is exact. Vinculos follows only objects whose class passes here, so an edit class left
// out of this list gets no ties at all.
bool EhEdicao(const std::string& c) {
  return c == "TEdit" || c == "TNumEdit" || c == "TDateEdit" || c == "TMaskEdit" || c == "TMemo" || c == "TSpinEdit";
}

// The key is the bare file name, because includes name their files that way. Two files of the same
// name in different directories share one entry, and the one visited last wins. A source directory
// that does not exist makes the iterator throw.
std::map<std::string, std::string> ArquivosDeFormulario(const std::string& src) {
  std::map<std::string, std::string> r;
  for (const auto& e : fs::recursive_directory_iterator(src))
    if (e.path().extension() == ".form") r[e.path().filename().string()] = e.path().string();
  return r;
}

namespace {

// A line of a form file without its comment (a "//" outside quotes).
std::string LinhaSemComentario(const std::string& l) {
  // A doubled quote inside a text flips this twice and so leaves the state as it was.
  bool aspas = false;
  for (size_t i = 0; i < l.size(); ++i) {
    if (l[i] == '\'') aspas = !aspas;
    if (!aspas && l[i] == '/' && i + 1 < l.size() && l[i + 1] == '/') return l.substr(0, i);
  }
  return l;
}

// Adds the objects of one form file to `objetos`, updating those already there by name, so a form
// can be read on top of its base's objects. `pilha` follows the nesting, and a property goes to
// the object on top. Includes are read in place by recursion; the depth limit stops files that
// include each other. An unknown file name adds nothing and gives no error. `raiz` receives the
// class of the first outermost object and may be null.
void LeObjetos(const std::map<std::string, std::string>& arquivos, const std::string& nome, std::vector<Objeto>& objetos,
               std::string* raiz, int profundidade) {
  auto it = arquivos.find(nome);
  if (it == arquivos.end() || profundidade > 10) return;
  std::istringstream in(Le(it->second));
  static const std::regex objeto(R"(^(object|inherited)\s+(\w+)\s*:\s*(\w+)\s*$)");
  static const std::regex inclui(R"(^include\s+'([^']+)')");
  static const std::regex propriedade(R"(^([\w.]+)\s*=\s*(.*)$)");
  std::vector<int> pilha;   // index into objetos, -1 for a collection item
  std::string linha;
  int n = 0;
  while (std::getline(in, linha)) {
    ++n;
    std::string l = Apara(LinhaSemComentario(linha));
    if (l.empty()) continue;
    // (lines of a list value are texts or numbers: none reads as an object, an end or a property)
    std::smatch m;
    if (std::regex_match(l, m, objeto)) {
      const std::string nomeObj = m[2], classe = m[3];
      // Names identify objects across the base, the form and its includes, so one already listed
      // is reused and its properties are added to or replaced.
      int idx = -1;
      for (size_t i = 0; i < objetos.size(); ++i)
        if (objetos[i].nome == nomeObj) idx = int(i);
      if (idx < 0) {
        objetos.push_back(Objeto{nomeObj, classe, nome, n, {}});
        idx = int(objetos.size()) - 1;
      } else if (m[1] == "object") {
        // "object" on a known name moves its class and place to this declaration but keeps the
        // properties gathered so far. "inherited" leaves class and place as they were.
        objetos[size_t(idx)].classe = classe;
        objetos[size_t(idx)].arquivo = nome;
        objetos[size_t(idx)].linha = n;
      }
      if (pilha.empty() && raiz && raiz->empty()) *raiz = classe;
      pilha.push_back(idx);
      continue;
    }
    if (std::regex_search(l, m, inclui)) {
      // The null root keeps an included file from naming the form's class. The included file nests
      // with a stack of its own, so its "end" lines cannot close objects of this one.
      LeObjetos(arquivos, m[1], objetos, nullptr, profundidade + 1);
      continue;
    }
    if (l == "item") {
      // The item needs an entry because it has its own "end"; the -1 keeps its properties from
      // landing on the object around it.
      pilha.push_back(-1);
      continue;
    }
    if (l.rfind("end", 0) == 0 && (l.size() == 3 || !Letra(l[3]))) {
      // An "end" with nothing open is ignored, since pop_back on an empty vector is undefined.
      if (!pilha.empty()) pilha.pop_back();
      continue;
    }
    if (std::regex_match(l, m, propriedade)) {
      // The value is kept as written, quotes included; Confere strips them from EditMask itself.
      const std::string valor = Apara(m[2]);
      if (!pilha.empty() && pilha.back() >= 0) {
        Objeto& o = objetos[size_t(pilha.back())];
        o.props[m[1]] = valor;
        // Objects added here have a line of at least 1, so this can only apply to one handed in
        // through the base without a place. It takes the place of its first property read here.
        if (o.linha == 0) {
          o.arquivo = nome;
          o.linha = n;
        }
      }
      continue;
    }
  }
}

}  // namespace

// True unless the first line with content, comments aside, starts with "object ". An empty text
// therefore counts as a part, and so does one that starts with "inherited".
bool EhParte(const std::string& texto) {
  std::istringstream in(texto);
  std::string linha;
  while (std::getline(in, linha)) {
    std::string l = Apara(LinhaSemComentario(linha));
    if (l.empty()) continue;
    return l.rfind("object ", 0) != 0;
  }
  return true;
}

Formulario LeFormulario(const std::map<std::string, std::string>& arquivos, const std::string& nome,
                        const std::vector<Objeto>& base) {
  // The base's objects go in first, so that "inherited" entries of this form find them and change
  // them in the copy; the caller's `base` stays untouched.
  Formulario f;
  f.arquivo = nome;
  f.objetos = base;
  LeObjetos(arquivos, nome, f.objetos, &f.classe, 0);
  return f;
}

// ---- C++ sources

std::string SemComentarios(const std::string& t) {
  // Comments are overwritten with blanks instead of removed, so line breaks and offsets stay the
  // same. Literals are passed over, which keeps a "//" inside a string from being taken for a
  // comment.
  std::string r = t;
  for (size_t i = 0; i < r.size(); ++i) {
    if (r[i] == '"' || r[i] == '\'') {
      if (r[i] == '"' && i > 0 && r[i - 1] == 'R' && i + 1 < r.size() && r[i + 1] == '(') {
        // A raw string may hold bare quotes, so its end is sought by its closing pair and not by
        // the next quote.
        size_t f = r.find(")\"", i);
        i = f == std::string::npos ? r.size() : f + 1;
        continue;
      }
      i = PassaLiteral(r, i) - 1;
      continue;
    }
    if (r[i] == '/' && i + 1 < r.size() && r[i + 1] == '/') {
      while (i < r.size() && r[i] != '\n') r[i++] = ' ';
    } else if (r[i] == '/' && i + 1 < r.size() && r[i + 1] == '*') {
      size_t f = r.find("*/", i + 2);
      f = f == std::string::npos ? r.size() : f + 2;
      for (; i < f; ++i)
        if (r[i] != '\n') r[i] = ' ';
      // The inner loop has already moved past the comment, and the outer increment would skip one
      // character more.
      --i;
    }
  }
  return r;
}

// Finds column assignments in a function body, in two passes. The first looks for literals that
// end in "column=" and takes the expression joined after them: "update cdcnt001 set Nome=" +
// QuotedStr(x) + ", Tel=" + y gives Nome with QuotedStr(x) and Tel with y, both in table cdcnt001.
// A literal such as " where Id=" is left out, because "where" stands before the column. The second
// pass takes columns named as the first of two arguments or list items, and leaves their table
// empty.
std::vector<Atribuicao> AtribuicoesDe(const std::string& corpo) {
  std::vector<Atribuicao> r;
  const std::vector<Literal> lits = Literais(corpo);
  static const std::regex fimColuna(R"(([A-Za-z_]\w*)\s*=\s*$)");
  static const std::regex comando(R"((insert\s+(?:ignore\s+)?into|replace(?:\s+into)?|update)\s+(\w+))",
                                  std::regex::icase);
  static const std::regex tabelaSet(R"(\b(\w+)\s+set\b)", std::regex::icase);
  std::string antes;   // the literals so far, for the statement's table
  for (size_t k = 0; k < lits.size(); ++k) {
    const Literal& L = lits[k];
    std::smatch m;
    std::string tabela;
    {
      // The verb and table may stand several literals before the column, so the search runs over
      // the literals up to this one, and the last verb found gives the table.
      std::string ate = antes + " " + L.conteudo;
      size_t onde = 0;
      for (auto it = std::sregex_iterator(ate.begin(), ate.end(), comando); it != std::sregex_iterator(); ++it) {
        tabela = Minusculas((*it)[2]);
        // The position of the last verb is kept so that a "name set" pair from an earlier
        // statement cannot override the table of a later one.
        onde = size_t(it->position(0));
      }
      // a verb given apart: verbo + " cdcnt001 set ..."
      for (auto it = std::sregex_iterator(ate.begin(), ate.end(), tabelaSet); it != std::sregex_iterator(); ++it)
        if (size_t(it->position(0)) >= onde && Minusculas((*it)[1]) != "update") tabela = Minusculas((*it)[1]);
    }
    antes += " " + L.conteudo;
    if (!std::regex_search(L.conteudo, m, fimColuna)) continue;
    // an assignment of a set list: "set", "," or "update" just before the column, or the column
    // first in a text of its own (a set list built apart: campos = " PreDsc=" + ...)
    std::string anterior = Apara(L.conteudo.substr(0, size_t(m.position(0))));
    bool inicio = false;
    // When nothing stands before the column in its own literal, the walk goes back over literals
    // joined by "+", or adjacent to it, until one has content. For "update t set " + "Nome=" it
    // reaches "update t set" and the assignment counts.
    for (size_t j = k; anterior.empty(); --j) {
      const size_t de = j > 0 ? lits[j - 1].fim + 1 : 0;
      const std::string entre = Apara(corpo.substr(de, lits[j].inicio - de));
      if (j == 0 || (!entre.empty() && entre.back() != '+')) {
        // the first text of an expression: a set list only when given to a name (= or +=)
        inicio = !entre.empty() && entre.back() == '=';
        break;
      }
      anterior = Apara(lits[j - 1].conteudo);
    }
    const std::string baixo = Minusculas(anterior);
    // The character before the word must not belong to an identifier, so a text ending in "reset"
    // does not pass for "set". A comma needs no such boundary.
    auto terminaCom = [&](const std::string& s) {
      return baixo.size() >= s.size() && baixo.compare(baixo.size() - s.size(), s.size(), s) == 0 &&
             (baixo.size() == s.size() || !Letra(baixo[baixo.size() - s.size() - 1]) || s == ",");
    };
    if (!inicio && !(terminaCom("set") || terminaCom(",") || terminaCom("update"))) continue;
    // the value: from the "+" after the literal to the next literal joined by "+", or the end of
    // the expression
    size_t i = L.fim + 1;
    while (i < corpo.size() && std::isspace(static_cast<unsigned char>(corpo[i]))) ++i;
    if (i >= corpo.size() || corpo[i] != '+') continue;
    ++i;
    // The value ends at a string literal, comma, semicolon or "+" outside brackets, or at a
    // bracket that closes something opened before it. Inside brackets all of these belong to the
    // value, so Formata(a + b, ";") is taken whole.
    size_t f = i;
    int nivel = 0;
    for (; f < corpo.size(); ++f) {
      char c = corpo[f];
      if (c == '"' || c == '\'') {
        if (nivel == 0 && c == '"') break;
        f = PassaLiteral(corpo, f) - 1;
        continue;
      }
      if (c == '(' || c == '[' || c == '{') ++nivel;
      else if (c == ')' || c == ']' || c == '}') {
        if (nivel == 0) break;
        --nivel;
      } else if ((c == ',' || c == ';' || c == '+') && nivel == 0) {
        break;   // a "+" at the top joins another part of the statement (a where clause, ...)
      }
    }
    std::string expr = corpo.substr(i, f - i);
    // a "+" joining the next literal is not part of the value
    std::string e = Apara(expr);
    if (!e.empty() && e.back() == '+') e.pop_back();
    r.push_back({m[1], Apara(e), tabela});
  }
  // a column named apart with its value, in a table a statement is built from or given to the
  // code that adds it: {"EntVco", c.vco}, col("FilSmt", QuotedStr(edtSmtpHost.Text()))
  static const std::regex nomeDeColuna(R"(^[A-Z][A-Za-z0-9_]*$)");
  for (const Literal& L : lits) {
    if (!std::regex_match(L.conteudo, nomeDeColuna)) continue;
    size_t a = L.inicio;
    while (a > 0 && std::isspace(static_cast<unsigned char>(corpo[a - 1]))) --a;
    // The name has to come right after the opening bracket and, below, right before a comma, so
    // only a first argument or first list item qualifies.
    if (a == 0 || (corpo[a - 1] != '(' && corpo[a - 1] != '{')) continue;
    if (corpo[a - 1] == '(') {
      // a search or a report's value names a column too, and writes nothing
      size_t f = a - 1;
      while (f > 0 && std::isspace(static_cast<unsigned char>(corpo[f - 1]))) --f;
      size_t i = f;
      while (i > 0 && Letra(corpo[i - 1])) --i;
      const std::string funcao = corpo.substr(i, f - i);
      if (funcao == "Locate" || funcao == "Lookup" || funcao == "SetVariable" || funcao == "FieldByName") continue;
    }
    size_t d = L.fim + 1;
    while (d < corpo.size() && std::isspace(static_cast<unsigned char>(corpo[d]))) ++d;
    if (d >= corpo.size() || corpo[d] != ',') continue;
    const std::vector<std::string> args = Argumentos(corpo, a - 1);
    // Exactly two items make a column and its value; with more or fewer the second could not be
    // taken for the value.
    if (args.size() != 2) continue;
    r.push_back({L.conteudo, Apara(args[1]), ""});
  }
  return r;
}

// Reads the .cpp and .h files under `src`, blanks their comments and records class bases and
// declarations as well as function bodies. A body's class comes only from a "Class::" before its
// name, so a method defined inside its class declaration is stored with an empty class and the
// searches by class do not see it. Classes are known by bare name, so those of the same name in
// different files are merged.
Fontes::Fontes(const std::string& src) {
  // The base list is required for a match, so a class without bases gets neither an entry in
  // bases_ nor a stored declaration, and TipoDoMembro finds nothing for it.
  static const std::regex heranca(R"(\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:\s*([^{;]+)\{)");
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    const std::string ext = e.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    const std::string arquivo = e.path().filename().string();
    const std::string t = SemComentarios(Le(e.path().string()));
    // the bases of each class
    for (auto it = std::sregex_iterator(t.begin(), t.end(), heranca); it != std::sregex_iterator(); ++it) {
      std::string lista = (*it)[2];
      std::vector<std::string>& b = bases_[(*it)[1]];
      // Access words are dropped, and the remaining identifiers count as bases, including a
      // namespace or a template argument written in the list.
      for (const std::string& nome : Identificadores(lista))
        if (nome != "public" && nome != "protected" && nome != "private" && nome != "virtual" &&
            std::find(b.begin(), b.end(), nome) == b.end())
          b.push_back(nome);
      // the declaration's text, for its members' types
      size_t abre = size_t(it->position(0) + it->length(0)) - 1;
      size_t fecha = Fecha(t, abre);
      if (fecha != std::string::npos) declaracoesDeClasse_[(*it)[1]] += t.substr(abre, fecha - abre);
    }
    // function bodies: a name (possibly Class::name), its parameters, then "{"
    for (size_t i = 0; i < t.size(); ++i) {
      char c = t[i];
      if (c == '"' || c == '\'') {
        i = PassaLiteral(t, i) - 1;
        continue;
      }
      if (c != '(') continue;
      size_t f = i;
      while (f > 0 && std::isspace(static_cast<unsigned char>(t[f - 1]))) --f;
      size_t a = f;
      while (a > 0 && Letra(t[a - 1])) --a;
      // A "(" with no identifier before it, as in a cast or after a lambda's "]", cannot start a
      // named function.
      if (a == f) continue;
      const std::string nome = t.substr(a, f - a);
      if (PalavrasChave().count(nome) || std::isdigit(static_cast<unsigned char>(nome[0]))) continue;
      std::string classe;
      // Only the nearest qualifier is taken: for a::B::c the class is B.
      size_t q = a;
      while (q > 0 && std::isspace(static_cast<unsigned char>(t[q - 1]))) --q;
      if (q >= 2 && t[q - 1] == ':' && t[q - 2] == ':') {
        size_t cf = q - 2, ca = cf;
        while (ca > 0 && Letra(t[ca - 1])) --ca;
        classe = t.substr(ca, cf - ca);
      } else if (q > 0 && (t[q - 1] == '.' || (q >= 2 && t[q - 1] == '>' && t[q - 2] == '-'))) {
        continue;   // a call on an object
      }
      size_t fp = Fecha(t, i);
      if (fp == std::string::npos) continue;
      // after the parameters: qualifiers, then "{" (or an initializer list before it)
      size_t j = fp + 1;
      auto pulaEspacos = [&] {
        while (j < t.size() && std::isspace(static_cast<unsigned char>(t[j]))) ++j;
      };
      pulaEspacos();
      for (const char* qual : {"const", "override", "noexcept", "final", "mutable"}) {
        // Each qualifier is tried once, in the order of the list, so "const override {" leaves j
        // on the brace. The check of the following character keeps a longer identifier from
        // matching.
        size_t n = std::strlen(qual);
        if (t.compare(j, n, qual) == 0 && (j + n >= t.size() || !Letra(t[j + n]))) {
          j += n;
          pulaEspacos();
        }
      }
      if (j < t.size() && t[j] == '-' && j + 1 < t.size() && t[j + 1] == '>') {
        while (j < t.size() && t[j] != '{' && t[j] != ';') ++j;
      }
      if (j < t.size() && t[j] == ':' && !(j + 1 < t.size() && t[j + 1] == ':')) {
        // an initializer list: the body's "{" follows a ")" or a "}"
        ++j;
        // The last significant character tells an initializer's brace from the body's. In ":
        // a_(1), b_{2} {" the first "{" follows a name and is skipped whole, while the second
        // follows "}" and starts the body.
        char anterior = ':';
        while (j < t.size()) {
          char d = t[j];
          if (d == '(') {
            j = Fecha(t, j);
            if (j == std::string::npos) break;
            anterior = ')';
            ++j;
            continue;
          }
          if (d == '{') {
            if (anterior == ')' || anterior == '}') break;
            j = Fecha(t, j);
            if (j == std::string::npos) break;
            anterior = '}';
            ++j;
            continue;
          }
          if (d == ';') break;
          if (!std::isspace(static_cast<unsigned char>(d))) anterior = d;
          ++j;
        }
      }
      // Declarations and plain calls leave here, because no "{" follows them.
      if (j == std::string::npos || j >= t.size() || t[j] != '{') continue;
      size_t fb = Fecha(t, j);
      if (fb == std::string::npos) continue;
      Corpo corpo;
      corpo.arquivo = arquivo;
      corpo.classe = classe;
      corpo.nome = nome;
      corpo.parametrosTexto = t.substr(i + 1, fp - i - 1);
      corpo.parametros = NomesDosParametros(corpo.parametrosTexto);
      corpo.texto = t.substr(j, fb - j + 1);
      corpos_.push_back(std::move(corpo));
      // bodies inside bodies (lambdas, local classes) are part of the outer one
      i = fb;
    }
  }
}

// Walks the bases breadth first, so direct bases come before their own bases. A class is queued
// only when it is new in the result, which also ends the walk if the recorded names form a cycle.
// A class without recorded bases gives an empty list.
std::vector<std::string> Fontes::Bases(const std::string& classe) const {
  std::vector<std::string> r;
  std::vector<std::string> fila{classe};
  while (!fila.empty()) {
    std::string c = fila.front();
    fila.erase(fila.begin());
    auto it = bases_.find(c);
    if (it == bases_.end()) continue;
    for (const std::string& b : it->second)
      if (std::find(r.begin(), r.end(), b) == r.end()) {
        r.push_back(b);
        fila.push_back(b);
      }
  }
  return r;
}

// Looks in the class's constructors, the bodies whose name equals the class, for a
// "formfiles::Name," argument and returns "Name.form". The result is empty when none has it.
std::string Fontes::FormularioDaClasse(const std::string& classe) const {
  static const std::regex carrega(R"(formfiles::(\w+)\s*,)");
  for (const Corpo& c : corpos_) {
    if (c.classe != classe || c.nome != classe) continue;
    std::smatch m;
    if (std::regex_search(c.texto, m, carrega)) return std::string(m[1]) + ".form";
  }
  return "";
}

// Asks the class itself first and then its bases, nearest first. Only a type starting with a
// capital is recognised, and an optional ">" before the member lets a wrapped type through:
// "std::vector<TTel> tels_;" gives TTel.
std::string Fontes::TipoDoMembro(const std::string& classe, const std::string& membro) const {
  std::vector<std::string> classes{classe};
  for (const std::string& b : Bases(classe)) classes.push_back(b);
  const std::regex decl("\\b([A-Z]\\w*)\\s*>?\\s*[&*]?\\s*\\b" + membro + "\\b\\s*(?:[;={]|\\[)");
  for (const std::string& c : classes) {
    auto it = declaracoesDeClasse_.find(c);
    if (it == declaracoesDeClasse_.end()) continue;
    std::smatch m;
    if (std::regex_search(it->second, m, decl)) return m[1];
  }
  return "";
}

// Results are cached under the body's address, so pass an element of Corpos() and not a temporary
// copy, whose address could later belong to another body. For the same reason the stored bodies
// must not move or change once this has been used.
const std::vector<Atribuicao>& Fontes::Atribuicoes(const Corpo& c) const {
  auto it = atribuicoes_.find(&c);
  if (it != atribuicoes_.end()) return it->second;
  return atribuicoes_[&c] = AtribuicoesDe(c.texto);
}

// ---- ties

namespace {

// The type of `variavel` as the body (or its parameters) declares it, else as its class does.
std::string TipoDaVariavel(const Fontes& f, const Corpo& corpo, const std::string& variavel, size_t ate) {
  // The expression accepts what may follow a declared name, including the end of the text, because
  // the searched text is cut right where the variable is used.
  const std::regex decl("\\b([A-Z]\\w*)\\s*>?\\s*(?:const\\s*)?[&*]?\\s*\\b" + variavel + "\\b\\s*(?:[;=,){(]|$)");
  std::string tipo;
  const std::string antes = corpo.parametrosTexto + "\n" + corpo.texto.substr(0, ate);
  // Each match replaces the one before, so the declaration nearest before the use wins, and the
  // body wins over the parameters.
  for (auto it = std::sregex_iterator(antes.begin(), antes.end(), decl); it != std::sregex_iterator(); ++it)
    tipo = (*it)[1];
  // TObject says nothing about which record is being filled, so the class's declaration is asked
  // in that case too.
  if (!tipo.empty() && tipo != "TObject") return tipo;
  if (!corpo.classe.empty()) return f.TipoDoMembro(corpo.classe, variavel);
  return "";
}

}  // namespace

// Returns one tie per combination of edit, column and table. For each body of the form's class or
// of its bases it first gathers the local names that carry an edit's value, and then follows edits
// and those names along three ways: into assignments of the body itself, into a record's member
// that other code writes, and into a parameter of a called function that writes it. The local
// names must be complete first, because all three ways look them up.
std::vector<Vinculo> Vinculos(const Fontes& f, const Formulario& form) {
  std::set<std::string> edicoes;
  for (const Objeto& o : form.objetos)
    if (EhEdicao(o.classe)) edicoes.insert(o.nome);
  // A base class's methods can write the values of edits the derived form holds, so their bodies
  // are followed as well.
  std::set<std::string> classes{form.classe};
  for (const std::string& b : f.Bases(form.classe)) classes.insert(b);

  std::vector<Vinculo> r;
  // An edit's value on its way: whether it went through SoNumeros (what is not a digit dropped) or
  // through a document's checker.
  struct Origem {
    std::string edicao;
    bool digitos = false;
    Documento documento = {};
  };
  auto acrescenta = [&](const Origem& o, const Atribuicao& a, const std::string& como, bool digitos) {
    // A tie found again by another way only adds to what is known: the digits mark stays once set,
    // a known document replaces the old one, and `como` keeps the first way found.
    for (Vinculo& v : r)
      if (v.edicao == o.edicao && v.coluna == a.coluna && v.tabela == a.tabela) {
        v.soDigitos = v.soDigitos || o.digitos || digitos;
        if (o.documento.escrita) v.documento = o.documento;
        return;
      }
    r.push_back({o.edicao, a.coluna, a.tabela, como, o.digitos || digitos, o.documento});
  };
  // This is a test on the text, so one SoNumeros( in an expression marks each edit the expression
  // carries.
  auto soDigitos = [](const std::string& t) { return t.find("SoNumeros(") != std::string::npos; };
  auto edicoesDe = [&](const std::string& expr) {
    std::vector<std::string> e;
    for (const std::string& id : Identificadores(expr))
      if (edicoes.count(id)) e.push_back(id);
    return e;
  };
  static const std::regex membroRecebe(R"(\b(\w+)\s*(?:\.|->)\s*(\w+)\s*=(?!=))");
  static const std::regex localRecebe(R"((?:^|[;{}(\s])(?:(?:const\s+)?[\w:<>]+\s+)?(\w+)\s*=(?!=))");

  for (const Corpo& c : f.Corpos()) {
    if (!classes.count(c.classe)) continue;
    // local names given an edit's value ("const std::string dsc = Trim(edtDsc.Text());")
    std::map<std::string, std::vector<Origem>> apelidos;
    for (auto it = std::sregex_iterator(c.texto.begin(), c.texto.end(), localRecebe); it != std::sregex_iterator(); ++it) {
      const std::string nome = (*it)[1];
      if (edicoes.count(nome)) continue;
      const size_t inicio = size_t(it->position(0) + it->length(0));
      size_t fim = c.texto.find(';', inicio);
      if (fim == std::string::npos) continue;
      const std::string valor = c.texto.substr(inicio, fim - inicio);
      // Every assignment to the name adds its edits, and the order of assignments and uses is not
      // considered. A name that gets edtA in one branch and edtB in another is tied to both.
      for (const std::string& e : edicoesDe(valor)) apelidos[nome].push_back({e, soDigitos(valor)});
    }
    // local names a document's checker fills from an edit ("ConfereCPF(Trim(edtCpf.Text()), cpf)",
    // or the checker handed to a helper beside the edit and the name)
    for (size_t i = 0; i < c.texto.size(); ++i) {
      if (c.texto[i] == '"' || c.texto[i] == '\'') {
        i = PassaLiteral(c.texto, i) - 1;
        continue;
      }
      if (c.texto[i] != '(') continue;
      size_t fimNome = i;
      while (fimNome > 0 && std::isspace(static_cast<unsigned char>(c.texto[fimNome - 1]))) --fimNome;
      size_t ini = fimNome;
      while (ini > 0 && Letra(c.texto[ini - 1])) --ini;
      const std::vector<std::string> args = Argumentos(c.texto, i);
      const Documento* doc = nullptr;
      // The checker may be the function called or one of the arguments; an argument that names one
      // takes precedence.
      if (auto d = Conferidores().find(c.texto.substr(ini, fimNome - ini)); d != Conferidores().end()) doc = &d->second;
      for (const std::string& a : args)
        if (auto d = Conferidores().find(Apara(a)); d != Conferidores().end()) doc = &d->second;
      if (!doc) continue;
      // Only bare identifiers can be the filled name, so "cpf" qualifies and "c.cpf" does not.
      // With edtCpf and cpf in one ConfereCPF call, a later "Cpf=" + QuotedStr(cpf) ties edtCpf to
      // that column and carries the CPF's lengths along.
      std::vector<std::string> eds, nomes;
      for (const std::string& a : args) {
        for (const std::string& e : edicoesDe(a)) eds.push_back(e);
        const std::string n = Apara(a);
        if (!n.empty() && std::all_of(n.begin(), n.end(), Letra) && !edicoes.count(n) && !Conferidores().count(n))
          nomes.push_back(n);
      }
      for (const std::string& n : nomes)
        for (const std::string& e : eds) apelidos[n].push_back({e, false, *doc});
    }
    // the edits an expression carries, each with how it went on the way
    auto edicoesOuApelidos = [&](const std::string& expr) {
      std::vector<Origem> e;
      for (const std::string& x : edicoesDe(expr)) e.push_back({x, soDigitos(expr)});
      // A name reached through ".", "->" or "::" is a member of something else that happens to be
      // called like the local, so it does not count.
      for (const auto& [nome, eds] : apelidos)
        if (Menciona(expr, nome) && !std::regex_search(expr, std::regex("(\\.|->|::)\\s*" + nome + "\\b")))
          for (const Origem& x : eds) e.push_back({x.edicao, x.digitos || soDigitos(expr), x.documento});
      return e;
    };
    // the statements the screen writes itself
    for (const Atribuicao& a : f.Atribuicoes(c))
      for (const Origem& o : edicoesOuApelidos(a.expressao)) acrescenta(o, a, c.arquivo, false);
    // a record filled from an edit, written elsewhere
    for (auto it = std::sregex_iterator(c.texto.begin(), c.texto.end(), membroRecebe); it != std::sregex_iterator();
         ++it) {
      // For "c.vco = edtVco.Text();" the variable is c and the member vco. The type of c then
      // leads to the code that writes vco into a column.
      const std::string var = (*it)[1], membro = (*it)[2];
      // This assigns to something of an edit and does not take a value from it.
      if (edicoes.count(var)) continue;
      size_t inicio = size_t(it->position(0) + it->length(0));
      size_t fim = inicio;
      // The value runs to the first ";" outside brackets, so a lambda's own semicolons stay inside
      // it, or to a bracket that closes something opened before the value.
      int nivel = 0;
      for (; fim < c.texto.size(); ++fim) {
        char ch = c.texto[fim];
        if (ch == '"' || ch == '\'') {
          fim = PassaLiteral(c.texto, fim) - 1;
          continue;
        }
        if (ch == '(' || ch == '{' || ch == '[') ++nivel;
        else if (ch == ')' || ch == '}' || ch == ']') {
          if (--nivel < 0) break;
        } else if (ch == ';' && nivel == 0) {
          break;
        }
      }
      const auto eds = edicoesOuApelidos(c.texto.substr(inicio, fim - inicio));
      if (eds.empty()) continue;
      // The position limits the search to declarations before this assignment. Without a type
      // there is no way to tell which code writes the record.
      const std::string tipo = TipoDaVariavel(f, c, var, size_t(it->position(0)));
      if (tipo.empty()) continue;
      for (const Corpo& w : f.Corpos()) {
        // Code that can write the record is either a method of its type or a function that
        // mentions the type in its parameters or body.
        const bool metodo = w.classe == tipo;
        if (!metodo && !Menciona(w.parametrosTexto, tipo) && !Menciona(w.texto, tipo)) continue;
        for (const Atribuicao& a : f.Atribuicoes(w)) {
          // Outside the type's own methods the member must be reached through an object; inside
          // them its bare name counts as well.
          const bool qualificado = std::regex_search(a.expressao, std::regex("(\\.|->)\\s*" + membro + "\\b"));
          const bool solto = metodo && Menciona(a.expressao, membro) &&
                             !std::regex_search(a.expressao, std::regex("(::|\\.|->)\\s*" + membro + "\\b"));
          if (qualificado || solto)
            for (const Origem& o : eds) acrescenta(o, a, tipo + "." + membro + " em " + w.arquivo, soDigitos(a.expressao));
        }
      }
    }
    // a function given an edit's value, that writes its parameter
    for (size_t i = 0; i < c.texto.size(); ++i) {
      char ch = c.texto[i];
      if (ch == '"' || ch == '\'') {
        i = PassaLiteral(c.texto, i) - 1;
        continue;
      }
      if (ch != '(') continue;
      size_t fimNome = i;
      while (fimNome > 0 && std::isspace(static_cast<unsigned char>(c.texto[fimNome - 1]))) --fimNome;
      size_t ini = fimNome;
      while (ini > 0 && Letra(c.texto[ini - 1])) --ini;
      if (ini == fimNome) continue;
      const std::string nome = c.texto.substr(ini, fimNome - ini);
      if (PalavrasChave().count(nome)) continue;
      const std::vector<std::string> args = Argumentos(c.texto, i);
      for (size_t k = 0; k < args.size(); ++k) {
        const auto eds = edicoesOuApelidos(args[k]);
        if (eds.empty()) continue;
        for (const Corpo& w : f.Corpos()) {
          // Functions are matched by name alone, whatever their class. They may have more
          // parameters than the call has arguments, since the rest can have defaults, but not
          // fewer.
          if (w.nome != nome || w.parametros.size() < args.size() || k >= w.parametros.size()) continue;
          // Argument and parameter correspond by position: in Grava(cod, edtDsc.Text()) the edit
          // is at k = 1 and is sought under the second parameter's name.
          const std::string& p = w.parametros[k];
          if (p.empty()) continue;
          for (const Atribuicao& a : f.Atribuicoes(w))
            if (Menciona(a.expressao, p) && !std::regex_search(a.expressao, std::regex("(::|\\.|->)\\s*" + p + "\\b")))
              for (const Origem& o : eds) acrescenta(o, a, nome + "(" + p + ") em " + w.arquivo, soDigitos(a.expressao));
        }
      }
    }
  }
  return r;
}

// Tells whether a user can type into the edit. ReadOnly settles it at once, whereas a form's
// Visible or Enabled of false counts only when no code of the screen may turn it back on.
bool Digitavel(const Fontes& f, const Formulario& form, const Objeto& e) {
  if (Minusculas(e.Prop("ReadOnly")) == "true") return false;
  std::set<std::string> classes{form.classe};
  for (const std::string& b : f.Bases(form.classe)) classes.insert(b);
  // Whether a statement of the screen's code that names the edit calls `metodo` with a value
  // other than false.
  auto ligado = [&](const std::string& metodo) {
    for (const Corpo& c : f.Corpos()) {
      if (!classes.count(c.classe)) continue;
      const std::string& t = c.texto;
      for (size_t p = t.find(e.nome); p != std::string::npos; p = t.find(e.nome, p + 1)) {
        if ((p > 0 && Letra(t[p - 1])) || (p + e.nome.size() < t.size() && Letra(t[p + e.nome.size()]))) continue;
        // The statement is taken as the text between the semicolons around the name, or from the
        // start or to the end of the body where there is none.
        size_t ini = t.rfind(';', p);
        ini = ini == std::string::npos ? 0 : ini + 1;
        size_t fim = t.find(';', p);
        const std::string sentenca = t.substr(ini, (fim == std::string::npos ? t.size() : fim) - ini);
        for (size_t q = sentenca.find(metodo + "("); q != std::string::npos; q = sentenca.find(metodo + "(", q + 1)) {
          // The argument is cut at the first ")", so a nested call is seen in part. That is
          // enough, because only the plain word false has to be told apart.
          const std::string arg = Apara(sentenca.substr(q + metodo.size() + 1, sentenca.find(')', q) - q - metodo.size() - 1));
          if (arg != "false") return true;
        }
      }
    }
    return false;
  };
  if (Minusculas(e.Prop("Visible")) == "false" && !ligado("SetVisible")) return false;
  if (Minusculas(e.Prop("Enabled")) == "false" && !ligado("SetEnabled")) return false;
  return true;
}

// Collects the masks that the form's class and its bases set on the edit through a string literal,
// in the order found and with repeats. A mask passed as a variable is not seen, and escapes stay
// as written in the source.
std::vector<std::string> MascarasDoCodigo(const Fontes& f, const Formulario& form, const std::string& edicao) {
  std::set<std::string> classes{form.classe};
  for (const std::string& b : f.Bases(form.classe)) classes.insert(b);
  std::vector<std::string> r;
  const std::regex mascara("\\b" + edicao + "\\s*\\.\\s*SetEditMask\\s*\\(\\s*\"([^\"]*)\"");
  for (const Corpo& c : f.Corpos()) {
    if (!classes.count(c.classe)) continue;
    for (auto it = std::sregex_iterator(c.texto.begin(), c.texto.end(), mascara); it != std::sregex_iterator(); ++it)
      r.push_back((*it)[1]);
  }
  return r;
}

// ---- the rule

const std::map<std::string, Documento>& Conferidores() {
  // Each entry holds the length of the document as written, punctuation included, and then its
  // number of digits. The map is static, so the pointers to entries that Vinculos holds stay
  // valid.
  static const std::map<std::string, Documento> c = {
      {"ConfereCPF", {kEscritaCPF, 11}},
      {"ConfereCNPJ", {kEscritaCNPJ, 14}},
      {"ConfereCEP", {kEscritaCEP, 8}},
      {"ConfereTelefone", {sped::kEscritaTelefone, sped::TamanhoCampo("0005", "FONE")}},
  };
  return c;
}

namespace {

// The characters an edit mask keeps in the text ("!99999-999;0;_" keeps 8).
int TamanhoDaMascara(const std::string& mascara) {
  // A mask has up to three fields split by ";". The second says whether literal characters are
  // kept: with "0" the dash of "99999-999" is not counted and 8 results, with "1" or no second
  // field it is 9.
  std::string corpo = mascara, salva = "1";
  std::vector<std::string> partes{""};
  for (size_t i = 0; i < mascara.size(); ++i) {
    if (mascara[i] == '\\' && i + 1 < mascara.size()) {
      // The escape keeps its backslash here, so that an escaped ";" does not split the mask and
      // the count below still sees the character as a literal.
      partes.back() += mascara.substr(i, 2);
      ++i;
    } else if (mascara[i] == ';' && partes.size() < 3) {
      partes.emplace_back();
    } else {
      partes.back() += mascara[i];
    }
  }
  corpo = partes[0];
  if (partes.size() >= 2 && !partes[1].empty()) salva = partes[1].substr(0, 1);
  int n = 0;
  for (size_t i = 0; i < corpo.size(); ++i) {
    char c = corpo[i];
    // These marks steer the mask and put no character into the text.
    if (c == '!' || c == '>' || c == '<') continue;
    bool literal = !std::strchr("09LlAaCc#", c);
    if (c == '\\' && i + 1 < corpo.size()) {
      ++i;
      literal = true;
    }
    if (!literal || salva != "0") ++n;
  }
  return n;
}

// The positions of an edit mask that take a typed character, and whether all take digits only.
int PosicoesDaMascara(const std::string& mascara, bool* soDigitos) {
  // "99/99" gives 4 and digits only, while "AA-999" gives 5 and not digits only.
  const std::string corpo = mascara.substr(0, mascara.find(';'));
  int n = 0;
  bool digitos = true;
  for (size_t i = 0; i < corpo.size(); ++i) {
    char c = corpo[i];
    if (c == '\\') {
      ++i;
      continue;
    }
    if (!std::strchr("09LlAaCc#", c)) continue;
    ++n;
    if (!std::strchr("09#", c)) digitos = false;
  }
  // A mask without any typed position does not pass as digits only, although nothing in it
  // contradicts that.
  if (soDigitos) *soDigitos = digitos && n > 0;
  return n;
}

// The largest value of an integer column.
unsigned long long MaximoInteiro(const Coluna& c) {
  const bool semSinal = c.completo.find("unsigned") != std::string::npos;
  if (c.tipo == "tinyint") return semSinal ? 255 : 127;
  if (c.tipo == "smallint") return semSinal ? 65535 : 32767;
  if (c.tipo == "mediumint") return semSinal ? 16777215 : 8388607;
  if (c.tipo == "int") return semSinal ? 4294967295ull : 2147483647ull;
  // Reached for bigint, where the signed limit is used even when the column is unsigned; that errs
  // towards fewer digits.
  return 9223372036854775807ull;
}

// Gives `padrao` for an empty text, one that does not start with a number, or one out of range.
// Characters after a leading number are ignored.
long long Inteiro(const std::string& s, long long padrao) {
  try {
    return s.empty() ? padrao : std::stoll(s);
  } catch (...) {
    return padrao;
  }
}

// The digits every number of that many digits fits into the integer column.
int DigitosSeguros(const Coluna& c) { return int(std::to_string(MaximoInteiro(c)).size()) - 1; }

}  // namespace

// Returns an empty text when no rule finds a mismatch, otherwise a message in Portuguese. The
// order matters: a checked document is judged by its own lengths and leaves before the rule on
// dropped characters and the rules by column type, which would measure it against the column. An
// empty result can also mean that no rule exists for the pair.
std::string Confere(const Objeto& e, const Coluna& c, const std::string& mascaraDoCodigo, bool soDigitos,
                    Documento documento) {
  // A missing or unreadable MaxLength becomes 0, which the rules below treat as no limit.
  const long long max = Inteiro(e.Prop("MaxLength"), 0);
  const bool digitos = Minusculas(e.Prop("NumbersOnly")) == "true";
  const long long decimais = e.classe == "TNumEdit" ? Inteiro(e.Prop("Decimals"), 2) : 0;
  std::string mascara = Apara(e.Prop("EditMask"));
  // The form's mask comes quoted as LeObjetos stored it. The mask from the code is used only when
  // the form has none.
  if (mascara.size() >= 2 && mascara.front() == '\'') mascara = mascara.substr(1, mascara.size() - 2);
  if (mascara.empty()) mascara = mascaraDoCodigo;
  const std::string alvo = c.tabela + "." + c.nome + " " + c.completo;
  // A document checked and stored as its digits: the edit is as long as its writing (its digits,
  // when it takes digits only), whatever the column's length; the column holds the digits.
  if (documento.escrita > 0 && (e.classe == "TEdit" || e.classe == "TMemo")) {
    // For a column that is not char or varchar this is 0, which turns the length test below off.
    const long long cabe = c.tipo == "char" || c.tipo == "varchar" ? c.tamanho : 0;
    if (cabe > 0 && cabe < documento.digitos)
      return alvo + " guarda " + std::to_string(cabe) + " caracteres, e o documento tem " +
             std::to_string(documento.digitos) + " algarismos";
    // An edit limited to digits needs 11 characters for a CPF, while one that accepts the
    // punctuation needs room for the written form. Without a MaxLength nothing is cut, so that
    // passes.
    const int precisa = digitos ? documento.digitos : documento.escrita;
    if (max > 0 && max < precisa)
      return "MaxLength " + std::to_string(max) + " corta o documento escrito como se escreve, com até " +
             std::to_string(precisa) + " caracteres";
    return "";
  }
  if (soDigitos && (e.classe == "TEdit" || e.classe == "TMemo") && !digitos)
    return "aceita o que não é dígito, e a tela guarda em " + alvo + " só os dígitos do que foi digitado";

  if (c.tipo == "char" || c.tipo == "varchar" || c.tipo == "tinytext") {
    const long long cabe = c.tipo == "tinytext" ? 255 : c.tamanho;
    if (e.classe == "TNumEdit" || e.classe == "TDateEdit" || e.classe == "TSpinEdit") return "";
    if (e.classe == "TMaskEdit" && !mascara.empty()) {
      // The mask and not MaxLength bounds what a masked edit stores. A masked edit without a mask
      // goes on to the MaxLength rules.
      int t = TamanhoDaMascara(mascara);
      return t <= cabe ? "" : "a máscara guarda " + std::to_string(t) + " caracteres e " + alvo + " guarda " +
                                  std::to_string(cabe);
    }
    if (max <= 0) return "sem MaxLength, e " + alvo + " guarda " + std::to_string(cabe);
    if (max > cabe) return "MaxLength " + std::to_string(max) + ", e " + alvo + " guarda " + std::to_string(cabe);
    return "";
  }
  if (c.tipo == "tinyint" || c.tipo == "smallint" || c.tipo == "mediumint" || c.tipo == "int" || c.tipo == "bigint") {
    bool mascaraDeDigitos = false;
    const int posicoes = mascara.empty() ? 0 : PosicoesDaMascara(mascara, &mascaraDeDigitos);
    // A numeric edit counts only without decimals and a plain edit only with NumbersOnly, since an
    // integer column cannot keep anything else.
    const bool numerica = (e.classe == "TNumEdit" && decimais == 0) || (e.classe == "TEdit" && digitos) ||
                          e.classe == "TSpinEdit" || (e.classe == "TMaskEdit" && mascaraDeDigitos);
    if (!numerica)
      return e.classe == "TNumEdit" ? "tem " + std::to_string(decimais) + " decimais, e " + alvo + " é inteira"
                                    : "aceita o que não é dígito, e " + alvo + " guarda um número";
    // A smallint reaches 32767, five digits, yet 99999 would not fit, so only four digits are sure
    // to. An unsigned int reaches 4294967295 and gives nine.
    const int seguros = DigitosSeguros(c);
    const long long tamanho = e.classe == "TMaskEdit" ? posicoes : max;
    if (e.classe == "TSpinEdit") return "";
    // a numeric edit whose range is checked on leaving it holds no more than its range
    const double maximo = std::atof(e.Prop("MaxValue").c_str());
    // With MaxValue 30000 a smallint passes whatever the MaxLength. A missing MaxValue reads as 0
    // and leaves the decision to the length.
    if (e.classe == "TNumEdit" && maximo > 0 && maximo <= double(MaximoInteiro(c))) return "";
    if (tamanho <= 0) return "sem MaxLength, e " + alvo + " guarda números de até " + std::to_string(seguros) + " dígitos";
    if (tamanho > seguros)
      return "MaxLength " + std::to_string(tamanho) + ", e " + alvo + " guarda números de até " + std::to_string(seguros) +
             " dígitos";
    return "";
  }
  if (c.tipo == "decimal" || c.tipo == "double" || c.tipo == "float") {
    if (e.classe != "TNumEdit") return "não é numérica, e " + alvo + " guarda um número";
    // Three decimals against decimal(10,2) are reported; a negative scale turns the test off.
    if (c.escala >= 0 && decimais > c.escala)
      return "tem " + std::to_string(decimais) + " decimais, e " + alvo + " guarda " + std::to_string(c.escala);
    return "";
  }
  if (c.tipo == "date" || c.tipo == "datetime" || c.tipo == "timestamp") {
    if (e.classe == "TDateEdit") return "";
    // Any mask is accepted here; whether it has the shape of a date is not examined.
    if (e.classe == "TMaskEdit" && !mascara.empty()) return "";
    return "não é de data, e " + alvo + " guarda uma data";
  }
  // Column types not named above have no rule and pass.
  return "";
}

}  // namespace campos
