// The error logs of the runners: one file per prefix and second, lines added at its end. A
// logged statement never carries a secret: passwords and certificates in it are masked, and so
// are their texts where the server's message quotes them.
#include <cctype>
#include <string>
#include <vector>

#include "core/dm/udm.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/datetime.h"
#include "platform/os/os.h"
#include "platform/rtl/sysutils.h"

namespace {

// Columns whose values are secrets: the stored password forms (UsuSen), the certificates'
// passwords (FilSen, FilCerSen) and the mail server's (FilSmtSen).
bool ColunaSecreta(std::string nome) {
  nome = LowerCase(nome);
  auto termina = [&](std::string_view fim) {
    return nome.size() >= fim.size() && nome.compare(nome.size() - fim.size(), fim.size(), fim) == 0;
  };
  return termina("sen") || termina("senha") || termina("password") || termina("pwd");
}

struct TToken {
  enum Tipo { Nome, Texto, Binario, Outro } tipo;
  size_t ini, fim;      // in the statement
  std::string valor;    // a name in lower case; a text as it reads (escapes undone)
};

// The statement's tokens, as far as masking needs them: names, quoted texts, X'..' bytes and
// single characters; blanks and comments are skipped.
std::vector<TToken> Tokens(std::string_view s) {
  std::vector<TToken> r;
  size_t i = 0, n = s.size();
  auto ident = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || (c & 0x80); };
  while (i < n) {
    char c = s[i];
    if (std::isspace(static_cast<unsigned char>(c))) { ++i; continue; }
    if ((c == 'x' || c == 'X') && i + 1 < n && s[i + 1] == '\'') {
      size_t j = s.find('\'', i + 2);
      j = j == std::string_view::npos ? n : j + 1;
      r.push_back({TToken::Binario, i, j, {}});
      i = j;
    } else if (c == '\'' || c == '"') {
      std::string v;
      size_t j = i + 1;
      while (j < n) {
        if (s[j] == '\\' && j + 1 < n) { v += s[j + 1]; j += 2; continue; }
        if (s[j] == c) {
          if (j + 1 < n && s[j + 1] == c) { v += c; j += 2; continue; }
          break;
        }
        v += s[j++];
      }
      j = std::min(j + 1, n);
      r.push_back({TToken::Texto, i, j, v});
      i = j;
    } else if (c == '`') {
      size_t j = s.find('`', i + 1);
      j = j == std::string_view::npos ? n : j + 1;
      r.push_back({TToken::Nome, i, j, LowerCase(s.substr(i + 1, j - i - 2))});
      i = j;
    } else if (ident(c)) {
      size_t j = i;
      while (j < n && ident(s[j])) ++j;
      r.push_back({TToken::Nome, i, j, LowerCase(s.substr(i, j - i))});
      i = j;
    } else {
      r.push_back({TToken::Outro, i, i + 1, std::string(1, c)});
      ++i;
    }
  }
  return r;
}

bool Sinal(const TToken& t, const char* texto) { return t.tipo == TToken::Outro && t.valor == texto; }


// Marks the texts that are values of secret columns: "col = 'x'" (also "<>", "!=", "like"), and
// the values of "(cols) values (...), (...)" by their position; every X'..' is marked too.
std::vector<bool> Secretos(const std::vector<TToken>& t) {
  std::vector<bool> m(t.size(), false);
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i].tipo == TToken::Binario) m[i] = true;
    if (t[i].tipo != TToken::Texto) continue;
    // the comparison or assignment before the text: "like", or up to three of "=<>!"
    size_t op = i;
    if (op > 0 && t[op - 1].tipo == TToken::Nome && t[op - 1].valor == "like") {
      --op;
    } else {
      while (op > 0 && i - op < 3 && t[op - 1].tipo == TToken::Outro &&
             std::string_view("=<>!").find(t[op - 1].valor[0]) != std::string_view::npos)
        --op;
      if (op == i) continue;
    }
    if (op > 0 && t[op - 1].tipo == TToken::Nome && ColunaSecreta(t[op - 1].valor)) m[i] = true;
  }
  // "(c1, c2, ...) values (v1, v2, ...)[, (...)]"
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i].tipo != TToken::Nome || (t[i].valor != "values" && t[i].valor != "value") || i == 0 || !Sinal(t[i - 1], ")"))
      continue;
    size_t abre = i - 1;
    while (abre > 0 && !Sinal(t[abre], "(")) --abre;
    std::vector<bool> coluna;
    for (size_t k = abre + 1; k < i - 1; ++k)
      if (t[k].tipo == TToken::Nome) coluna.push_back(ColunaSecreta(t[k].valor));
    size_t k = i + 1;
    while (k < t.size() && Sinal(t[k], "(")) {
      size_t pos = 0;
      int nivel = 0;
      for (++k; k < t.size(); ++k) {
        if (Sinal(t[k], "(")) ++nivel;
        else if (Sinal(t[k], ")") && nivel-- == 0) break;
        else if (Sinal(t[k], ",") && nivel == 0) ++pos;
        else if (t[k].tipo == TToken::Texto && pos < coluna.size() && coluna[pos]) m[k] = true;
      }
      ++k;
      if (k < t.size() && Sinal(t[k], ",")) ++k;
    }
  }
  return m;
}

// The statement with its secret values replaced by '***' (X'***' for bytes); `segredos`
// receives the texts masked.
std::string MascaraSegredos(std::string_view sql, std::vector<std::string>& segredos) {
  std::vector<TToken> t = Tokens(sql);
  std::vector<bool> m = Secretos(t);
  std::string r;
  size_t ultimo = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    if (!m[i]) continue;
    r.append(sql.substr(ultimo, t[i].ini - ultimo));
    r += t[i].tipo == TToken::Binario ? "X'***'" : "'***'";
    if (t[i].tipo == TToken::Texto && !t[i].valor.empty()) segredos.push_back(t[i].valor);
    ultimo = t[i].fim;
  }
  r.append(sql.substr(ultimo));
  return r;
}

// The message with every masked text (as the statement had it, or as read) replaced by ***.
std::string SemSegredos(std::string msg, const std::vector<std::string>& segredos) {
  for (const std::string& s : segredos) {
    for (const std::string& forma : {s, QuotedStr(s).substr(1, QuotedStr(s).size() - 2)}) {
      if (forma.empty()) continue;
      for (size_t p = msg.find(forma); p != std::string::npos; p = msg.find(forma, p + 3)) msg.replace(p, forma.size(), "***");
    }
  }
  return msg;
}

}  // namespace

void GravaLogErro(std::string_view prefixo, std::string_view sentenca, const std::exception& e) {
  try {
    std::vector<std::string> segredos;
    std::string sql = MascaraSegredos(sentenca, segredos);
    std::string msg = SemSegredos(e.what(), segredos);
    std::string linhas = "Sentenca : " + sql + "\r\n" + "Mensagem : " + msg + "\r\n" + "Trace: \r\n" +
                         "String: " + msg + "\r\n";
    // A log folder that is a link or another user's is not written into.
    std::string dir = PastaDeTrabalho(TDM::LogDir());
    std::string nome = dir + std::string(prefixo) + FormatDateTime("yyyymmddhhnnss", Now());
    // A second failure in the same second adds its lines to that second's file, which is never
    // read back. A name taken by anything but this user's own plain file (a link planted there)
    // is left alone, and the lines go under the next free name.
    for (int k = 0; k < 10; ++k) {
      try {
        AppendFile(nome + (k ? "_" + std::to_string(k) : std::string()) + ".err", Utf8ToCp1252(linhas));
        return;
      } catch (const Exception&) {
      }
    }
  } catch (...) {
    // a log that cannot be written must not turn a logged failure into a crash
  }
}
