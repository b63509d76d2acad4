/*
 * Turns the published NCM list into rows of tbtip900 in two separate stages. ObterLista picks the
 * origin, loads the text over HTTP or from disk and hands it to LeJson, which filters it without
 * touching the database. AtualizaTabelaNCM then takes that vector, stages it in a temporary table
 * and merges from there. Origin failures leave as ENCMConexao, while database failures are logged
 * and come back as false, so a caller has to handle both forms.
 */
#include "core/ncm/listancm.h"

#include <nlohmann/json.hpp>

#include <set>

#include "core/dm/udm.h"
#include "core/funcs/funcoes.h"
#include "core/funcs/instalacao.h"
#include "platform/net/http.h"
#include "platform/os/os.h"

namespace {

constexpr int kTamanhoDescricao = 250;   // tbtip900.TipDsc
constexpr size_t kLinhasPorInsert = 250;
// The federal list is a few megabytes of JSON: a file far beyond is no such list, and is not read.
constexpr int64_t kMaiorListaNCM = 64 * 1024 * 1024;

bool Remoto(const std::string& origem) {
  const std::string o = LowerCase(origem);
  return o.rfind("http://", 0) == 0 || o.rfind("https://", 0) == 0;
}

}  // namespace

std::vector<TItemNCM> TListaNCM::LeJson(const std::string& texto) {
  std::vector<TItemNCM> lista;
  // With exceptions switched off, broken JSON comes back as a discarded value, which the next test
  // turns into an empty list.
  const nlohmann::json j = nlohmann::json::parse(texto, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return lista;
  auto n = j.find("Nomenclaturas");
  if (n == j.end() || !n->is_array()) return lista;
  std::set<std::string> vistos;
  for (const auto& item : *n) {
    if (!item.is_object()) continue;
    auto c = item.find("Codigo");
    auto d = item.find("Descricao");
    if (c == item.end() || !c->is_string() || d == item.end() || !d->is_string()) continue;
    std::string cod;
    for (char ch : c->get<std::string>())
      if (ch != '.') cod += ch;
    cod = Trim(cod);
    // "0101.21.00" arrives here as "01012100" and passes; a heading such as "01.01" is down to
    // four digits and is skipped. The set is consulted last, so it holds accepted codes only, and
    // the uniqueness it gives is what the primary key of tmpncm relies on.
    if (cod.size() != 8 || SoNumeros(cod) != cod || !vistos.insert(cod).second) continue;
    // Trimmed again after the cut, because cutting at the limit can leave a blank at the end.
    lista.push_back({cod, Trim(Copy(Trim(d->get<std::string>()), 1, kTamanhoDescricao))});
  }
  return lista;
}

std::vector<TItemNCM> TListaNCM::ObterLista() const {
  const std::string origem = Origem.empty() ? ConfigInstalacao("NCM", "Origem") : Origem;
  if (origem.empty())
    throw ENCMConexao("Origem da tabela NCM não configurada ([NCM] Origem em " + ArquivoInstalacao() + ")");
  std::string texto;
  if (Remoto(origem)) {
    THttpRequest req;
    req.Url = origem;
    req.TimeoutMs = TempoLimiteMs;
    req.AcceptCompressed = true;
    THttpResponse r;
    try {
      r = HttpSend(req);
    } catch (const EHttpError& e) {
      throw ENCMConexao(e.Message());
    }
    if (r.Status != 200) throw ENCMConexao("O servidor da tabela NCM respondeu " + std::to_string(r.Status));
    texto = std::move(r.Body);
  } else {
    try {
      texto = LoadRegularFile(MapPath(origem), kMaiorListaNCM);
    } catch (const Exception& e) {
      throw ENCMConexao(e.Message());
    }
  }
  return LeJson(texto);
}

bool AtualizaTabelaNCM(TDM& dm, const std::vector<TItemNCM>& lista, const std::function<void(int)>& progresso) {
  if (lista.empty()) return false;
  std::string atual;
  // Remembers the statement before running it, so the handler below can log the one that was under
  // way.
  auto executa = [&](const std::string& s) {
    atual = s;
    dm.dbQUIREL.ExecuteDirect(s);
  };
  try {
    // The list goes first into a table of this connection alone; the table the tills and the
    // screens read changes only by the three statements at the end, inside the transaction.
    executa("drop temporary table if exists tmpncm");
    executa("create temporary table tmpncm (TipCod CHAR(8) NOT NULL, TipDsc CHAR(250), PRIMARY KEY (TipCod))");
    dm.dbQUIREL.StartTransaction();
    // One insert carries up to kLinhasPorInsert rows: 600 codes go in three statements, and
    // progresso hears 250, 500 and 600.
    for (size_t i = 0; i < lista.size(); i += kLinhasPorInsert) {
      std::string s = "insert into tmpncm (TipCod,TipDsc) values ";
      const size_t fim = std::min(lista.size(), i + kLinhasPorInsert);
      for (size_t k = i; k < fim; ++k)
        s += (k > i ? ",(" : "(") + QuotedStr(lista[k].cod) + "," + QuotedStr(lista[k].dsc) + ")";
      executa(s);
      if (progresso) progresso(int(fim));
    }
    // With A and B in the table and B and C in the list, B gets its new description, A is deleted
    // and C is inserted.
    executa("update tbtip900 t join tmpncm n on n.TipCod=t.TipCod set t.TipDsc=n.TipDsc");
    executa("delete t from tbtip900 t left join tmpncm n on n.TipCod=t.TipCod where n.TipCod is null");
    executa("insert into tbtip900 (TipCod,TipDsc) select n.TipCod,n.TipDsc from tmpncm n "
            "where not exists (select 1 from tbtip900 t where t.TipCod=n.TipCod) order by n.TipCod");
    dm.dbQUIREL.Commit();
    executa("drop temporary table if exists tmpncm");
    return true;
  } catch (const std::exception& e) {
    GravaLogErro("Ger", atual, e);
    try {
      if (dm.dbQUIREL.InTransaction()) dm.dbQUIREL.Rollback();
      dm.dbQUIREL.ExecuteDirect("drop temporary table if exists tmpncm");
    } catch (...) {
    }
    return false;
  }
}
