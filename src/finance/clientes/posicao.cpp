/*
 * Builds the balance list from three queries joined in memory: the branches, the latest moves
 * before the day, and the active customers. The queries share dm.qrConsult, so each result is
 * copied into a container before the next one opens. The moves fill two maps in one pass, one
 * keyed by customer and branch and one by customer alone, and the final loop picks the map that
 * suits the account.
 */
#include "finance/clientes/posicao.h"

#include <map>
#include <tuple>
#include <utility>

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"

namespace {

struct TSaldo {
  Currency sal;
  TDateTime dat = 0;
  int seq = 0;
};

}  // namespace

std::vector<TLinhaPosicao> PosicaoContas(TDM& dm, TDateTime dia, Currency& total,
                                         const std::function<void(int, int)>& progresso) {
  total = Currency();
  std::vector<std::pair<int, std::string>> filiais;
  dm.FazConsult("select FilCod,FilRed from cdfil000 order by FilCod");
  for (TDataSet& q = dm.qrConsult; q.Active() && !q.Eof(); q.Next())
    filiais.emplace_back(udm::Int(q, "FilCod"), udm::Txt(q, "FilRed"));

  // The latest move before the day of each customer on each branch, by moment and then sequence
  // (as a balance lookup orders them); over all branches the latest of those, then by branch.
  std::map<std::pair<int, int>, TSaldo> porFilial;
  std::map<int, std::pair<int, TSaldo>> integrado;   // customer: branch, balance
  // The inner query gives the latest moment per customer and branch, and the join fetches the rows
  // at that moment. Moves sharing the same moment all come back, so the loop below still has to
  // choose by sequence.
  dm.FazConsult(
      "select m.CliCod,m.CliFil,m.CliSeq,m.CliSal,m.CliDat from cdcli00r m join (select CliCod,CliFil,"
      "max(CliDat) as d from cdcli00r where CliDat<" + udm::Data(dia) + " group by CliCod,CliFil) u on "
      "(u.CliCod=m.CliCod and u.CliFil=m.CliFil and u.d=m.CliDat)");
  for (TDataSet& q = dm.qrConsult; q.Active() && !q.Eof(); q.Next()) {
    const int cli = udm::Int(q, "CliCod"), fil = udm::Int(q, "CliFil");
    TSaldo s{q.FieldByName("CliSal").AsCurrency(), udm::Dat(q, "CliDat"), udm::Int(q, "CliSeq")};
    auto depois = [](const TSaldo& a, int fa, const TSaldo& b, int fb) {
      // Moment decides first, then sequence, then branch code: at one moment sequence 3 beats 2,
      // and with both equal branch 2 beats branch 1.
      return std::tie(a.dat, a.seq, fa) > std::tie(b.dat, b.seq, fb);
    };
    auto [pf, novo] = porFilial.try_emplace({cli, fil}, s);
    if (!novo && depois(s, fil, pf->second, fil)) pf->second = s;
    auto [pi, novoI] = integrado.try_emplace(cli, fil, s);
    if (!novoI && depois(s, fil, pi->second.second, pi->second.first)) pi->second = {fil, s};
  }

  struct TCli {
    int cod;
    std::string nom, ifi;
    Currency lim;
  };
  std::vector<TCli> clientes;
  dm.FazConsult("select c.CliCod,p.PesNom,c.CliCtaIFI,c.CliLim from cdcli000 c join cdpes000 p on (p.PesCod=c.CliCad) "
                "where c.CliAtv='S' order by p.PesNom");
  for (TDataSet& q = dm.qrConsult; q.Active() && !q.Eof(); q.Next())
    clientes.push_back({udm::Int(q, "CliCod"), udm::Txt(q, "PesNom"), udm::Txt(q, "CliCtaIFI"),
                        q.FieldByName("CliLim").AsCurrency()});

  std::vector<TLinhaPosicao> linhas;
  for (size_t i = 0; i < clientes.size(); ++i) {
    const TCli& c = clientes[i];
    bool primeira = true;
    auto poe = [&](const std::string& filial, const TSaldo& s) {
      // A zero balance gives no row and leaves `primeira` set, so a customer with zero on branch 1
      // and -50 on branch 2 has code and name on the branch 2 row.
      if (s.sal == Currency()) return;
      linhas.push_back({primeira ? c.cod : 0, primeira ? c.nom : "", filial, s.dat, s.sal, c.lim});
      total += s.sal;
      primeira = false;
    };
    // An account that spans the branches has one balance, whatever branch a move was made on.
    if (c.ifi != "N") {
      if (auto s = integrado.find(c.cod); s != integrado.end() && !filiais.empty()) poe("INTEGRADO", s->second.second);
    } else {
      for (const auto& [fil, red] : filiais)
        if (auto s = porFilial.find({c.cod, fil}); s != porFilial.end()) poe(red, s->second);
    }
    // For 450 customers this reports 1, 201, 401 and 450; without customers it is not called.
    if (progresso && (i % 200 == 0 || i + 1 == clientes.size())) progresso(int(i + 1), int(clientes.size()));
  }
  return linhas;
}
