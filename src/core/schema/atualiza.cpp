// The schema upgrade at start-up: read the recorded version, apply every step numbered above it,
// stamp each step whose statements all succeeded. A failed statement is rolled back alone and
// the step's other statements still run, but the upgrade stops after that step, unstamped: a
// later step never stamps past it, and the program says which step failed and why instead of
// running on a schema with a hole. Statements refused only because their work is already there
// (FalhaTolerada) do not fail their step.
//
// When no version can be read, running every step again would drop and rebuild tables (persons,
// phones, e-mails, certificates ...) of a database in use, so the upgrade first looks at what
// the database holds:
// - no tables at all: a new database; the base tables are created and every step runs;
// - tbsis000 lost its version but tbpar000 keeps the upgrade's second copy: the version is put
//   back and the upgrade goes on from it;
// - no table that only the steps create exists: a database from before the first step; the
//   missing base tables are created and every step runs, as it always did for such a database;
// - steps have run but no table holds data: nothing can be lost; every step runs;
// - otherwise nothing runs, and the reason goes to the error log for whoever looks after the
//   installation (the version can then be written back by hand).
// Any failure while looking counts as "otherwise".
#include <set>

#include "core/dm/udm.h"
#include "core/funcs/funcoes.h"
#include "core/schema/conversoes.h"
#include "core/schema/esquema.h"
#include "platform/rtl/sysutils.h"

namespace esquema {
namespace {

// The upgrade runs as the servers the steps were written for: not strict. Its historical steps
// and conversions meet an old shop's rows (over-long texts, numbers typed as '', zero dates)
// that a strict session would refuse, and an old database must still reach the newest version.
// The program's own work afterwards runs strict again (platform/db).
class TSemModoEstrito {
public:
  explicit TSemModoEstrito(TDM& dm) : conn_(dm.dbQUIREL), antes_(conn_.Strict()) { Muda(false); }
  ~TSemModoEstrito() { Muda(antes_); }
  TSemModoEstrito(const TSemModoEstrito&) = delete;
  TSemModoEstrito& operator=(const TSemModoEstrito&) = delete;

private:
  void Muda(bool estrito) {
    try {
      conn_.SetStrict(estrito);
    } catch (const std::exception&) {
      // the session takes the mode when it opens again
    }
  }
  TSQLConnection& conn_;
  bool antes_;
};

// Rows of a select through the lookup runner, whose errors reach the caller.
std::vector<std::string> Coluna(TDM& dm, const std::string& sql) {
  std::vector<std::string> r;
  dm.FazDMConsult(sql);
  for (dm.qrDMConsult.First(); !dm.qrDMConsult.Eof(); dm.qrDMConsult.Next())
    r.push_back(dm.qrDMConsult.Fields(0).AsString());
  return r;
}

// Tables the steps create with a plain "create table": their presence shows that steps ran.
// Tables a step creates only "if not exists" may have been made by other programs.
std::set<std::string> TabelasDosPassos(const std::vector<TPasso>& passos) {
  static const std::string kIni = "create table ";
  std::set<std::string> r;
  for (const TPasso& p : passos)
    for (const std::string& s : p.sentencas) {
      if (s.compare(0, kIni.size(), kIni) != 0 || s.compare(kIni.size(), 3, "if ") == 0) continue;
      size_t fim = s.find_first_of(" (", kIni.size());
      r.insert(LowerCase(s.substr(kIni.size(), fim - kIni.size())));
    }
  return r;
}

bool TemDados(TDM& dm, const std::vector<std::string>& tabelas) {
  std::string sql;
  for (const std::string& t : tabelas) {
    if (TabelaDeSistema(t)) continue;
    // The breed "RND" of each species is seeded by a step, as the species are.
    const std::string seSemente = t == "cdrac000" ? " where RacNom<>'RND'" : "";
    sql += (sql.empty() ? "" : " union all ") + std::string("(select 1 from `") + t + "`" + seSemente + " limit 1)";
  }
  if (sql.empty()) return false;
  return !Coluna(dm, "select 1 from (" + sql + ") x limit 1").empty();
}

void CriaBase(TDM& dm) {
  for (const std::string& s : JuntaSentencas(SentencasBase())) dm.FazTransacao(s);
}

// Decides what to do when the recorded version is empty; returns the case and, for a
// recovered version, sets `versao`.
TResultado::Caso SemVersao(TDM& dm, const std::vector<TPasso>& passos, std::string& versao) {
  try {
    std::vector<std::string> tabelas =
        Coluna(dm, "select lower(table_name) from information_schema.tables where table_schema=database()");
    std::set<std::string> existentes(tabelas.begin(), tabelas.end());
    if (existentes.empty()) {
      CriaBase(dm);
      return TResultado::Caso::BancoNovo;
    }
    if (existentes.count("tbpar000") && existentes.count("tbsis000")) {
      std::vector<std::string> copia =
          Coluna(dm, "select ParVal from tbpar000 where ParCod='SISVERBCO' and ParUsu='GERAL'");
      std::string v = copia.empty() ? "" : Trim(SoNumeros(copia[0]));
      if (v.size() == 8) {
        dm.FazTransacao("insert into tbsis000 (SisVerBco) select '' from dual where not exists "
                        "(select 1 from tbsis000)");
        dm.FazTransacao(Carimbo(v));
        versao = dm.PegaVersaoBD();
        if (versao == v) return TResultado::Caso::VersaoRecuperada;
        versao.clear();
      }
    }
    bool passosRodaram = false;
    for (const std::string& t : TabelasDosPassos(passos)) passosRodaram = passosRodaram || existentes.count(t) > 0;
    if (!passosRodaram) {
      CriaBase(dm);
      return TResultado::Caso::BancoNovo;
    }
    if (!TemDados(dm, tabelas)) {
      CriaBase(dm);
      return TResultado::Caso::SemDados;
    }
  } catch (const std::exception&) {
  }
  return TResultado::Caso::Recusado;
}

// Writes why the upgrade did not run into the data module's error log ("Int").
void RegistraRecusa() {
  GravaLogErro("Int", "select SisVerBco from tbsis000",
               Exception("A versão do banco de dados (tbsis000.SisVerBco) não pôde ser lida e não há como "
                         "confirmar que o banco está sem dados: os passos de atualização não foram executados, "
                         "para não recriar tabelas em uso. Grave a versão instalada em tbsis000 para que a "
                         "atualização prossiga."));
}

// Tells the progress the step ended also when an exception passes through the step.
class TFimPasso {
public:
  TFimPasso(IProgresso* p, const std::string& num) : p_(p), num_(num) {}
  ~TFimPasso() {
    if (p_) p_->Fim(num_, carimbado);
  }
  bool carimbado = false;

private:
  IProgresso* p_;
  std::string num_;
};

}  // namespace

bool TabelaDeSistema(const std::string& t) {
  if (t == "tbema000" || t == "tbema001") return false;   // the e-mails sent are the shop's data
  return t.compare(0, 2, "tb") == 0 || t == "cdcnt000" || t == "cdcnt001" || t == "cdcad001" || t == "cdhis010";
}

namespace {

// "insert into ..." as "insert ignore into ...": the rows whose key is taken are left as they are.
std::string InsereOsQueFaltam(const std::string& sentenca) {
  const std::string s = TrimLeft(sentenca);
  return "insert ignore " + s.substr(std::string("insert ").size());
}

// The first statement of a step that failed, with the server's answer.
struct TFalha {
  std::string sentenca;
  std::string mensagem;
  bool houve = false;
};

// Every statement of the step, each in a transaction of its own, whatever happened to the
// others; the first real failure is kept.
TFalha RodaSentencas(TDM& dm, const std::vector<std::string>& entradas) {
  TFalha f;
  for (const std::string& s : JuntaSentencas(entradas)) {
    TDM::TErroSql e;
    if (dm.FazTransacao(s, e) || f.houve) continue;
    // Seed rows of which some are there already: the others still come in.
    if (e.codigo == 1062 && FalhaTolerada(s, e.codigo) && dm.FazTransacao(InsereOsQueFaltam(s), e)) continue;
    if (e.codigo != 1062 && FalhaTolerada(s, e.codigo)) continue;
    f.houve = true;
    f.sentenca = s;
    f.mensagem = e.mensagem.empty() ? "erro desconhecido" : e.mensagem;
  }
  return f;
}

}  // namespace

bool FalhaTolerada(const std::string& sentenca, unsigned codigo) {
  const std::string s = LowerCase(TrimLeft(sentenca));
  auto comeca = [&s](const char* ini) { return s.rfind(ini, 0) == 0; };
  switch (codigo) {
    case 1060:   // duplicate column name
    case 1068:   // a primary key added where there is one
    case 1091:   // cannot drop a column or key that is not there
      return comeca("alter table ");
    case 1061:   // duplicate key name
      return comeca("alter table ") || comeca("create index ") || comeca("create unique index ");
    case 1051:   // unknown table
      return comeca("drop table ");
    case 1050:   // table already exists; for a set-aside, the one an interrupted run made,
                 // whose rows the restore after the statements brings back
      if (comeca("rename table ")) {
        TPasso p;
        p.sentencas = {Trim(sentenca) + ";"};
        return !TabelasGuardadas(p).empty();
      }
      return comeca("create ");
    case 1304:   // routine already exists
    case 1359:   // trigger already exists
      return comeca("create ");
    case 1062:   // duplicate entry: a seed row that is there (the runner adds the others)
      return comeca("insert into ");
    case 1146: {  // no such table: nothing to set aside
      if (!comeca("rename table ")) return false;
      TPasso p;
      p.sentencas = {Trim(sentenca) + ";"};
      return !TabelasGuardadas(p).empty();
    }
    default:
      return false;
  }
}

bool AplicaPasso(TDM& dm, const std::vector<std::string>& entradas, const std::string& num, IProgresso* progresso,
                 const std::string& instalada) {
  const TSemModoEstrito naoEstrito(dm);
  if (progresso) progresso->Inicio(instalada, num);
  TFimPasso fim(progresso, num);
  if (!RodaSentencas(dm, entradas).houve) {
    dm.FazTransacao(Carimbo(num));
    fim.carimbado = true;
  }
  return fim.carimbado;
}

TResultado Atualiza(TDM& dm, const std::vector<TPasso>& passos, IProgresso* progresso) {
  const TSemModoEstrito naoEstrito(dm);
  TResultado r;
  std::string versao = dm.PegaVersaoBD();
  r.versaoLida = versao;
  if (versao.empty()) {
    r.caso = SemVersao(dm, passos, versao);
    if (r.caso == TResultado::Caso::Recusado) {
      RegistraRecusa();
      return r;
    }
  }
  for (const TPasso& p : passos) {
    // Plain ordinal comparison of the texts, as the versions are stored.
    if (!(versao < p.num)) continue;
    if (progresso) progresso->Inicio(versao, p.num);
    TFimPasso fim(progresso, p.num);
    auto momento = [&](TMomento m) {
      if (progresso) progresso->Momento(p.num, m);
    };
    auto aposEscrita = [&] { momento(TMomento::NaConversao); };
    if (p.conversao == TConversao::E) Converte(dm, p.conversao, aposEscrita);
    TFalha falha = RodaSentencas(dm, p.sentencas);
    momento(TMomento::DepoisDasSentencas);
    for (const std::string& t : TabelasGuardadas(p)) RestauraGuardada(dm, t);
    momento(TMomento::DepoisDaRestauracao);
    if (!falha.houve) {
      if (p.conversao != TConversao::E) Converte(dm, p.conversao, aposEscrita);
      // The stamp comes last: a step stopped before it runs again whole, and its statements,
      // restore and conversion are made to give the same rows when they run again.
      momento(TMomento::AntesDoCarimbo);
      TDM::TErroSql e;
      if (dm.FazTransacao(Carimbo(p.num), e)) {
        fim.carimbado = true;
        r.passos.emplace_back(p.num, true);
        continue;
      }
      falha = {Carimbo(p.num), e.mensagem.empty() ? "erro desconhecido" : e.mensagem, true};
    }
    // The rest of the upgrade would build on what this step left undone; the step runs again,
    // whole, at the next start.
    r.passos.emplace_back(p.num, false);
    r.parouEm = p.num;
    r.sentencaFalha = falha.sentenca;
    r.erro = falha.mensagem;
    return r;
  }
  return r;
}

}  // namespace esquema

// ---- the data module's side

std::string TDM::PegaVersaoBD() {
  try {
    FazConsult("select SisVerBco from tbsis000");
    if (qrConsult.Active() && !qrConsult.IsEmpty()) {
      qrConsult.First();
      return Trim(SoNumeros(qrConsult.FieldByName("SisVerBco").AsString()));
    }
  } catch (const std::exception&) {
  }
  return "";
}

bool TDM::FazPasso(const TStringList& lista, const std::string& passo) {
  std::vector<std::string> entradas;
  for (int i = 0; i < lista.Count(); ++i) entradas.push_back(lista[i]);
  std::unique_ptr<esquema::IProgresso> progresso = esquema::ProgressoJanela();
  return esquema::AplicaPasso(*this, entradas, passo, progresso.get(), "");
}

int TDM::vChecaMudanca() {
  ErroAtualizacao.clear();
  // A database at the newest version (the last step's number) has no step to run: the step
  // list, with its seed rows, is made only when an upgrade is due.
  const std::string versao = PegaVersaoBD();
  if (!versao.empty() && !(versao < esquema::VersaoAtual)) {
    esquema::AbrePeriodosSped(*this, Date());
    return 0;
  }
  std::unique_ptr<esquema::IProgresso> progresso = esquema::ProgressoJanela();
  const esquema::TResultado r = esquema::Atualiza(*this, esquema::Passos(), progresso.get());
  if (!r.parouEm.empty()) {
    ErroAtualizacao = "A atualização do banco de dados parou no passo " + r.parouEm + ": " + r.erro +
                      "\r\nO programa não pode trabalhar com o banco incompleto. Avise o suporte (o comando que "
                      "falhou está no registro de erros em " + LogDir() + ").";
    GravaLogErro("Int", r.sentencaFalha, Exception("passo " + r.parouEm + ": " + r.erro));
    return -1;
  }
  if (r.caso != esquema::TResultado::Caso::Recusado) esquema::AbrePeriodosSped(*this, Date());
  return 0;
}
