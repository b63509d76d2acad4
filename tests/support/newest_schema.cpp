#include "support/newest_schema.h"

#include <mysql.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/dm/udm.h"
#include "core/schema/esquema.h"
#include "support/temp_folder.h"

namespace quirel::test {

namespace {

using Linhas = std::vector<std::vector<std::string>>;

// A session of its own with multi-statement batches, which the program's connection layer never
// enables: a copy or a repair is one batch.
class Sessao {
public:
  Sessao() : m_(mysql_init(nullptr)) {
    unsigned protocolo = MYSQL_PROTOCOL_TCP, espera = 10;
    mysql_options(m_, MYSQL_OPT_PROTOCOL, &protocolo);
    mysql_options(m_, MYSQL_OPT_CONNECT_TIMEOUT, &espera);
    mysql_options(m_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(m_, TestDatabase::Host().c_str(), TestDatabase::User(), TestDatabase::Password(), nullptr,
                            static_cast<unsigned>(TestDatabase::Port()), nullptr, CLIENT_MULTI_STATEMENTS))
      Falha("conexão");
  }
  ~Sessao() { mysql_close(m_); }
  Sessao(const Sessao&) = delete;
  Sessao& operator=(const Sessao&) = delete;

  // The rows of one statement, each field as text (NULL as "").
  Linhas Consulta(const std::string& sql) {
    if (mysql_real_query(m_, sql.data(), sql.size())) Falha(sql);
    Linhas out;
    if (MYSQL_RES* r = mysql_store_result(m_)) {
      unsigned n = mysql_num_fields(r);
      while (MYSQL_ROW row = mysql_fetch_row(r)) {
        unsigned long* len = mysql_fetch_lengths(r);
        std::vector<std::string> l;
        for (unsigned i = 0; i < n; ++i) l.emplace_back(row[i] ? std::string(row[i], len[i]) : std::string());
        out.push_back(std::move(l));
      }
      mysql_free_result(r);
    } else if (mysql_field_count(m_)) {
      Falha(sql);
    }
    return out;
  }
  std::string Valor(const std::string& sql) {
    Linhas l = Consulta(sql);
    return l.empty() || l[0].empty() ? std::string() : l[0][0];
  }

  // Statements each ending in ";", sent at once; the first failure raises.
  void Lote(const std::string& sql) {
    if (sql.empty()) return;
    int rc = mysql_real_query(m_, sql.data(), sql.size());
    for (;;) {
      if (rc) Falha(sql);
      if (MYSQL_RES* r = mysql_store_result(m_)) mysql_free_result(r);
      rc = mysql_next_result(m_);
      if (rc < 0) return;
    }
  }

  bool Trava(const std::string& nome, int segundos) {
    return Valor("select get_lock('" + nome + "', " + std::to_string(segundos) + ")") == "1";
  }
  void Solta(const std::string& nome) { Consulta("select release_lock('" + nome + "')"); }

private:
  [[noreturn]] void Falha(const std::string& onde) {
    throw std::runtime_error("banco modelo (" + onde.substr(0, 300) + "): " + mysql_error(m_));
  }
  MYSQL* m_;
};

std::string Nome(const std::string& s) { return "`" + s + "`"; }

// One object of the template: a table with its definition, the checksum of its rows and whether
// it has any; a view, function, procedure or trigger with its definition and sql_mode.
struct Peca {
  std::string tipo;    // "TABLE", "VIEW", "FUNCTION", "PROCEDURE", "TRIGGER"
  std::string nome;
  std::string texto;   // its create statement, without DEFINER
  std::string modo;
  std::string soma;
  bool linhas = false;
};

struct Modelo {
  std::string nome;
  std::vector<Peca> pecas;
};

std::string SemDefiner(const std::string& texto) {
  static const std::regex definer(R"(DEFINER=`(?:[^`]|``)*`@`(?:[^`]|``)*`\s*)");
  return std::regex_replace(texto, definer, "");
}

// A table's definition apart from its counter, and the counter ("1" when the text has none).
std::pair<std::string, std::string> SemContador(const std::string& texto) {
  static const std::regex contador(R"( AUTO_INCREMENT=([0-9]+))");
  std::smatch m;
  if (!std::regex_search(texto, m, contador)) return {texto, "1"};
  return {m.prefix().str() + m.suffix().str(), m[1].str()};
}

// FNV-1a over every statement a new database receives: the template's name changes with them.
std::string Chave() {
  uint64_t h = 1469598103934665603ull;
  auto mistura = [&h](const std::string& s) {
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    h = (h ^ 0xff) * 1099511628211ull;
  };
  mistura(esquema::VersaoAtual);
  for (const std::string& s : esquema::SentencasBancoNovo()) mistura(s);
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

// The checksums of tables of the session's database, by name (a missing table gives "").
std::map<std::string, std::string> Somas(Sessao& s, const std::vector<std::string>& tabelas) {
  std::map<std::string, std::string> out;
  if (tabelas.empty()) return out;
  std::string sql = "checksum table ";
  for (std::size_t i = 0; i < tabelas.size(); ++i) sql += (i ? ", " : "") + Nome(tabelas[i]);
  for (const auto& r : s.Consulta(sql)) out[r[0].substr(r[0].find('.') + 1)] = r[1];
  return out;
}

// Functions, procedures and triggers of the session's database, as pieces.
std::vector<Peca> Codigo(Sessao& s, const std::string& banco) {
  std::vector<Peca> out;
  for (const auto& r : s.Consulta("select routine_type, routine_name from information_schema.routines "
                                  "where routine_schema='" + banco + "' order by routine_type, routine_name")) {
    auto c = s.Consulta("show create " + r[0] + " " + Nome(r[1]));
    out.push_back({r[0], r[1], SemDefiner(c[0][2]), c[0][1], "", false});
  }
  // "show triggers" (each table's in their order), not information_schema, which opens every table.
  for (const auto& r : s.Consulta("show triggers")) {
    auto c = s.Consulta("show create trigger " + Nome(r[0]));
    out.push_back({"TRIGGER", r[0], SemDefiner(c[0][2]), c[0][1], "", false});
  }
  return out;
}

// The template's objects, read from the template database (the session uses it).
std::vector<Peca> Pecas(Sessao& s, const std::string& modelo) {
  std::vector<Peca> tabelas, visoes;
  std::string existe;
  for (const auto& t : s.Consulta("show full tables")) {
    if (t[1] == "VIEW") {
      std::string v = SemDefiner(s.Consulta("show create view " + Nome(t[0]))[0][1]);
      for (std::size_t p; (p = v.find(Nome(modelo) + ".")) != std::string::npos;) v.erase(p, modelo.size() + 3);
      visoes.push_back({"VIEW", t[0], v, "", "", false});
      continue;
    }
    tabelas.push_back({"TABLE", t[0], s.Consulta("show create table " + Nome(t[0]))[0][1], "", "", false});
    existe += (existe.empty() ? "select " : " union all select ") + ("'" + t[0] + "', exists(select 1 from " + Nome(t[0]) + ")");
  }
  std::vector<std::string> nomes;
  for (const Peca& p : tabelas) nomes.push_back(p.nome);
  auto somas = Somas(s, nomes);
  std::map<std::string, bool> comLinhas;
  if (!existe.empty())
    for (const auto& r : s.Consulta(existe)) comLinhas[r[0]] = r[1] == "1";
  for (Peca& p : tabelas) {
    p.soma = somas[p.nome];
    p.linhas = comLinhas[p.nome];
  }
  tabelas.insert(tabelas.end(), visoes.begin(), visoes.end());
  for (Peca& p : Codigo(s, modelo)) tabelas.push_back(std::move(p));
  return tabelas;
}

std::string Hex(const std::string& bytes) {
  static const char d[] = "0123456789ABCDEF";
  std::string h = "X'";
  for (unsigned char c : bytes) h += {d[c >> 4], d[c & 15]};
  return h + "'";
}

// The newest schema through the program's own upgrade, on the template database.
void Atualiza(const std::string& modelo) {
  TempDrives logs;   // the upgrade logs the statements a new database refuses
  // Whatever it says goes to stderr, not to the hooks of the test that happened to build it.
  struct Avisos {
    decltype(TDM::ShowMessage) msg = TDM::ShowMessage, erro = TDM::ShowError;
    decltype(TDM::ProcessMessages) proc = TDM::ProcessMessages;
    ~Avisos() {
      TDM::ShowMessage = msg;
      TDM::ShowError = erro;
      TDM::ProcessMessages = proc;
    }
  } avisos;
  TDM::ShowMessage = TDM::ShowError = [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); };
  TDM::ProcessMessages = [] {};
  TDM dm(TDM::NoConnect);
  TStringList& p = dm.dbQUIREL.Params;
  p.Clear();
  p.Add("HostName=" + TestDatabase::Host());
  p.Add("Port=" + std::to_string(TestDatabase::Port()));
  p.Add(std::string("User_Name=") + TestDatabase::User());
  p.Add(std::string("Password=") + TestDatabase::Password());
  p.Add("Database=" + modelo);
  const esquema::TResultado r = esquema::Atualiza(dm, esquema::Passos(), nullptr);
  if (!r.parouEm.empty())
    throw std::runtime_error("banco modelo: a atualização parou no passo " + r.parouEm + ": " + r.erro);
  if (dm.PegaVersaoBD() != esquema::VersaoAtual)
    throw std::runtime_error("banco modelo: a atualização não chegou à versão " + std::string(esquema::VersaoAtual));
}

// Templates of other step lists, with their test databases, go once nobody has used them for two
// days, each only while none of their locks is held.
void LimpaModelosAntigos(Sessao& s, const std::string& atual) {
  for (const auto& r : s.Consulta("select table_schema from information_schema.tables where table_schema like "
                                  "'qtest\\_modelo\\_%' and table_name='uso'")) {
    const std::string& velho = r[0];
    if (velho == atual || s.Valor("select max(em) < now() - interval 2 day from " + Nome(velho) + ".uso") != "1")
      continue;
    if (!s.Trava(velho, 0)) continue;
    std::vector<std::string> presos, bancos;
    bool livres = true;
    for (const auto& b : s.Consulta("show databases like '" + velho + "\\_%'")) {
      if (!s.Trava(b[0], 0)) {
        livres = false;
        break;
      }
      presos.push_back(b[0]);
    }
    if (livres) {
      std::string lote;
      for (const std::string& b : presos) lote += "drop database if exists " + Nome(b) + ";";
      s.Lote(lote + "drop database if exists " + Nome(velho) + ";");
    }
    for (const std::string& b : presos) s.Solta(b);
    s.Solta(velho);
  }
}

// The template of the current step list, built first when missing. Its table "copia" holds the
// pieces; "uso" keeps when it was last used and, made last, marks a finished template.
const Modelo& ModeloAtual() {
  static Modelo m;
  if (!m.nome.empty()) return m;
  const std::string nome = "qtest_modelo_" + Chave();
  Sessao s;
  if (!s.Trava(nome, 1800)) throw std::runtime_error("banco modelo: a trava " + nome + " não veio");
  struct Libera {
    Sessao& s;
    const std::string& nome;
    ~Libera() {
      try {
        s.Solta(nome);
      } catch (...) {
      }
    }
  } libera{s, nome};
  bool pronto = false;
  try {
    pronto = s.Valor("select count(*) from " + Nome(nome) + ".uso") != "0";
  } catch (const std::runtime_error&) {
    // not built, or left half-built by a run that stopped: built again below
  }
  if (!pronto) {
    // Test databases of an earlier template of this name were filled from it: they go too.
    std::string lote;
    for (const auto& b : s.Consulta("show databases like '" + nome + "\\_%'")) lote += "drop database " + Nome(b[0]) + ";";
    s.Lote(lote + "drop database if exists " + Nome(nome) + "; create database " + Nome(nome) + " character set utf8mb4;");
    Atualiza(nome);
    s.Lote("use " + Nome(nome) + ";");
    std::vector<Peca> pecas = Pecas(s, nome);
    std::string lote2 = "create table copia (ordem int primary key, tipo varchar(16), nome varchar(64), texto longblob, "
                        "modo varchar(512), soma varchar(32), linhas tinyint);";
    for (std::size_t i = 0; i < pecas.size(); ++i) {
      const Peca& p = pecas[i];
      lote2 += "insert into copia values (" + std::to_string(i) + ",'" + p.tipo + "','" + p.nome + "'," + Hex(p.texto) +
               ",'" + p.modo + "','" + p.soma + "'," + (p.linhas ? "1" : "0") + ");";
    }
    s.Lote(lote2 + "create table uso (em datetime); insert into uso values (now());");
    LimpaModelosAntigos(s, nome);
  }
  for (const auto& r : s.Consulta("select tipo, nome, texto, modo, soma, linhas from " + Nome(nome) + ".copia order by ordem"))
    m.pecas.push_back({r[0], r[1], r[2], r[3], r[4], r[5] == "1"});
  s.Lote("update " + Nome(nome) + ".uso set em = now();");
  m.nome = nome;
  return m;
}

// Brings the session's database to the template: what a fresh copy gives, in one batch. Tables
// that differ in definition, or are missing, are made again with their rows; tables whose rows
// or counter differ get the template's rows and counter back; tables, views, functions and
// triggers the template lacks go. On an empty database this is the whole copy.
void Repara(Sessao& s, const std::string& banco) {
  const Modelo& m = ModeloAtual();
  std::map<std::string, std::string> tipos;   // what the database holds now
  for (const auto& t : s.Consulta("show full tables")) tipos[t[0]] = t[1] == "VIEW" ? "VIEW" : "TABLE";

  std::vector<std::string> iguais;            // tables whose definition (counter apart) is the template's
  std::map<std::string, std::string> contadores;
  std::set<std::string> refazer;
  for (const Peca& p : m.pecas) {
    if (p.tipo != "TABLE") continue;
    auto t = tipos.find(p.nome);
    if (t == tipos.end() || t->second != "TABLE") {
      refazer.insert(p.nome);
      continue;
    }
    auto [atual, contador] = SemContador(s.Consulta("show create table " + Nome(p.nome))[0][1]);
    if (atual != SemContador(p.texto).first) {
      refazer.insert(p.nome);
    } else {
      iguais.push_back(p.nome);
      contadores[p.nome] = contador;
    }
  }
  auto somas = Somas(s, iguais);

  std::vector<Peca> codigo = Codigo(s, banco);
  std::vector<const Peca*> codigoModelo;
  bool visoes = false;
  for (const Peca& p : m.pecas) {
    if (p.tipo == "VIEW") visoes = true;
    if (p.tipo != "TABLE" && p.tipo != "VIEW") codigoModelo.push_back(&p);
  }
  auto chave = [](const Peca& p) { return p.tipo + " " + p.nome + "\n" + p.modo + "\n" + p.texto; };
  std::set<std::string> temos, queremos;
  for (const Peca& p : codigo) temos.insert(chave(p));
  for (const Peca* p : codigoModelo) queremos.insert(chave(*p));
  bool refazCodigo = !refazer.empty() || visoes || temos != queremos;

  std::string lote = "SET FOREIGN_KEY_CHECKS=0;";
  if (refazCodigo)
    for (const Peca& p : codigo) lote += "DROP " + p.tipo + " IF EXISTS " + Nome(p.nome) + ";";
  std::set<std::string> doModelo;
  for (const Peca& p : m.pecas)
    if (p.tipo == "TABLE") doModelo.insert(p.nome);
  for (const auto& [nome, tipo] : tipos)
    if (tipo == "VIEW" || !doModelo.count(nome) || refazer.count(nome)) lote += "DROP " + tipo + " " + Nome(nome) + ";";
  for (const Peca& p : m.pecas) {
    if (p.tipo != "TABLE") continue;
    const std::string copia = "INSERT INTO " + Nome(p.nome) + " SELECT * FROM " + Nome(m.nome) + "." + Nome(p.nome) + ";";
    if (refazer.count(p.nome)) {
      lote += p.texto + ";";
      if (p.linhas) lote += copia;
      continue;
    }
    if (somas[p.nome] != p.soma) lote += "DELETE FROM " + Nome(p.nome) + ";" + (p.linhas ? copia : "");
    std::string contador = SemContador(p.texto).second;
    if (contadores[p.nome] != contador) lote += "ALTER TABLE " + Nome(p.nome) + " AUTO_INCREMENT=" + contador + ";";
  }
  if (refazCodigo)
    for (const Peca& p : m.pecas)
      if (p.tipo != "TABLE") lote += (p.modo.empty() ? "" : "SET SESSION sql_mode='" + p.modo + "';") + p.texto + ";";
  s.Lote(lote);
}

}  // namespace

// A test database held for one test: its lock's session, kept open while the test runs.
struct NewestSchemaDatabase::Slot {
  Sessao sessao;
  std::string nome;
};

NewestSchemaDatabase::NewestSchemaDatabase() : NewestSchemaDatabase(Take()) {}

NewestSchemaDatabase::NewestSchemaDatabase(std::unique_ptr<Slot> slot) : TestDatabase(slot->nome), slot_(std::move(slot)) {}

NewestSchemaDatabase::~NewestSchemaDatabase() = default;

// The first test database of the template that no test holds, brought to the template.
std::unique_ptr<NewestSchemaDatabase::Slot> NewestSchemaDatabase::Take() {
  const Modelo& m = ModeloAtual();
  auto slot = std::make_unique<Slot>();
  for (int n = 1;; ++n) {
    if (n > 500) throw std::runtime_error("banco modelo: nenhum banco de teste livre");
    slot->nome = m.nome + "_" + std::to_string(n);
    if (slot->sessao.Trava(slot->nome, 0)) break;
  }
  slot->sessao.Lote("create database if not exists " + Nome(slot->nome) + " character set utf8mb4; use " +
                    Nome(slot->nome) + ";");
  Repara(slot->sessao, slot->nome);
  return slot;
}

void ResetToNewestSchema(const std::string& database) {
  Sessao s;
  s.Lote("use " + Nome(database) + ";");
  Repara(s, database);
}

}  // namespace quirel::test
