// The statement texts of the upgrade as the server receives them: the runner's joining of step
// entries, the stamp, and the whole script of a new database.
#include <cctype>

#include "core/schema/esquema.h"

namespace esquema {

// Entries are fragments: they pile up, each after a space, until one holds a ';', and then go out
// as one statement without it. So {"alter table t", "add x int;"} gives " alter table t add x
// int".
std::vector<std::string> JuntaSentencas(const std::vector<std::string>& entradas) {
  std::vector<std::string> r;
  std::string pendente;
  for (const std::string& e : entradas) {
    pendente += " " + e;
    if (pendente.find(';') != std::string::npos) {
      // This drops the last character without looking at it, so the ';' has to end the entry. One
      // inside a literal does no harm only when the whole statement sits in that entry.
      pendente.pop_back();
      r.push_back(pendente);
      pendente.clear();
    }
  }
  return r;
}

std::vector<std::string> TabelasGuardadas(const TPasso& passo) {
  static const std::string kIni = "rename table ";
  std::vector<std::string> r;
  for (const std::string& s : passo.sentencas) {
    if (s.compare(0, kIni.size(), kIni) != 0) continue;
    size_t fim = s.find(' ', kIni.size());
    if (fim == std::string::npos) continue;
    std::string tabela = s.substr(kIni.size(), fim - kIni.size());
    // Only a rename to the same name plus _ant counts: "rename table x to x_ant;" returns x.
    if (s.find(" to " + tabela + "_ant;") != std::string::npos) r.push_back(tabela);
  }
  return r;
}

// The trigger numbers a row only when seq arrives null or 0; the first row of a group gets 1.
std::string NumeracaoNoGrupo(const std::string& tabela, const std::string& seq, const std::string& grupo,
                             bool seNaoExiste) {
  std::string onde;
  size_t ini = 0;
  while (ini <= grupo.size()) {
    size_t fim = grupo.find(',', ini);
    if (fim == std::string::npos) fim = grupo.size();
    std::string col = grupo.substr(ini, fim - ini);
    // The group "a,b" becomes "a=NEW.a and b=NEW.b".
    onde += (onde.empty() ? "" : " and ") + col + "=NEW." + col;
    ini = fim + 1;
  }
  return "create trigger " + std::string(seNaoExiste ? "if not exists " : "") + tabela + "_seq before insert on " +
         tabela + " for each row set NEW." + seq + "=if(ifnull(NEW." + seq + ",0)=0,(select ifnull(max(" + seq +
         "),0)+1 from " + tabela + " where " + onde + "),NEW." + seq + ");";
}

std::string Carimbo(const std::string& num) { return "update tbsis000 set SisVerBco='" + num + "'"; }

std::vector<std::string> SentencasBancoNovo() {
  std::vector<std::string> r;
  for (const std::string& s : SentencasBase()) {
    std::string t = s;
    if (!t.empty() && t.back() == ';') t.pop_back();
    r.push_back(t);
  }
  for (const TPasso& p : Passos()) {
    std::vector<std::string> j = JuntaSentencas(p.sentencas);
    r.insert(r.end(), j.begin(), j.end());
    // The stamp comes after the step's own statements, so SisVerBco moves on only behind them.
    r.push_back(Carimbo(p.num));
  }
  return r;
}

}  // namespace esquema
