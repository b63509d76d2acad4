// The weekly stock finance figures.
#include "purchases/relatorios/semanal.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "platform/rtl/currency.h"

using namespace udm;

std::vector<TLinhaSemana> PivoSemana(const std::vector<TMovSemana>& entradas, const std::vector<TMovSemana>& saidas,
                                     bool soGrupos) {
  std::map<std::pair<int, int>, TLinhaSemana> linhas;
  auto soma = [&](const TMovSemana& m, bool entrada) {
    if (m.dia < 1 || m.dia > 7) return;
    auto chave = std::make_pair(m.grp, soGrupos ? 0 : m.sbg);
    auto [it, novo] = linhas.try_emplace(chave);
    TLinhaSemana& l = it->second;
    if (novo) {
      l.grp = m.grp;
      l.sbg = m.sbg;
      l.nGr = m.nGr;
      l.nSb = m.nSb;
    }
    (entrada ? l.ev : l.sv)[m.dia] += m.tot;
    (entrada ? l.eq : l.sq)[m.dia] += m.qtd;
  };
  for (const TMovSemana& m : entradas) soma(m, true);
  for (const TMovSemana& m : saidas) soma(m, false);
  std::vector<TLinhaSemana> r;
  for (auto& [k, l] : linhas) r.push_back(l);
  std::stable_sort(r.begin(), r.end(), [](const TLinhaSemana& a, const TLinhaSemana& b) {
    return std::tie(a.nGr, a.nSb) < std::tie(b.nGr, b.nSb);
  });
  return r;
}

std::vector<std::pair<std::string, std::string>> DiasSemana(TDateTime inicio) {
  std::vector<std::pair<std::string, std::string>> r;
  const int primeiro = DayOfWeek(inicio);   // 1 Sunday ... 7 Saturday
  for (int d = 0; d < 7; ++d)
    r.emplace_back("D" + std::to_string((primeiro - 1 + d) % 7 + 1), FormatDateTime("dd/mm", inicio + d));
  return r;
}

namespace {

// The week's rows of one query: weekday, group, subgroup, value and quantity.
std::vector<TMovSemana> Le(const std::string& sql) {
  std::vector<TMovSemana> r;
  if (!DM->FazInterno(sql, 'A')) return r;
  TSQLQuery& q = DM->qrInterno;
  for (q.First(); !q.Eof(); q.Next())
    r.push_back({Int(q, "dia"), Int(q, "PreGrp"), Int(q, "PreSbg"), Txt(q, "GrpDsc"), Txt(q, "SbgDsc"),
                 Currency(Flt(q, "tot")).ToDouble(), Flt(q, "qtd")});
  return r;
}

}  // namespace

// The week's entries are the items processed into stock, each by its own flag, as the entries
// movement counts them: an entry still being typed moved no goods. Sales count the units they took
// from stock (a pack sold is its units), as the entries do.
bool MontaSemana(const std::string& tabela, TDateTime inicio, bool soGrupos, int grupo) {
  const std::string dti = Data(inicio), dtf = Data(inicio + 6);
  const std::string filtro = grupo != 0 ? " and p.PreGrp=" + std::to_string(grupo) : std::string();
  const std::string porSbg = soGrupos ? "" : ",p.PreSbg";
  std::vector<TMovSemana> ent = Le(
      "select DayOfWeek(e.EntDat) as dia,g.GrpDsc,p.PreGrp,s.GrpDsc as SbgDsc,p.PreSbg,sum(d.EntQtd*d.EntEmb) as qtd,"
      "sum(d.EntTot) as tot from cdent000 e,cdent00d d,cdpre000 p,cdgrp000 g,cdgrp001 s where e.EntDat between " +
      dti + " and " + dtf + "  and d.EntIde=e.EntIde  and d.EntPrc='S'  and p.PreCod=d.EntCod  and g.GrpCod=p.PreGrp and s.GrpCod=p.PreSbg" +
      filtro + " group by e.EntDat,p.PreGrp" + porSbg);
  std::vector<TMovSemana> sai = Le(
      "select DayOfWeek(d.CupDat) as dia,g.GrpDsc,p.PreGrp,s.GrpDsc as SbgDsc,p.PreSbg,sum(d.CupQtd*d.CupBai) as qtd,"
      "sum(d.CupTot) as tot from cdcup00d d,cdpre000 p,cdgrp000 g,cdgrp001 s where d.CupDat between " + dti + " and " +
      dtf + "  and d.CupDev='N'  and p.PreCod=d.CupInt  and g.GrpCod=p.PreGrp and s.GrpCod=p.PreSbg" + filtro +
      " group by d.CupDat,p.PreGrp" + porSbg);
  std::string cria = "create temporary table " + tabela +
                     " (RelGrp INT(6) UNSIGNED NOT NULL DEFAULT 0, RelSbg INT(6) UNSIGNED NOT NULL DEFAULT 0";
  for (const char* b : {"Ev", "Eq", "Sv", "Sq"})
    for (int n = 1; n <= 7; ++n)
      cria += std::string(", Rel") + b + std::to_string(n) + (b[1] == 'v' ? " DOUBLE(12,2)" : " DOUBLE(12,3)") +
              " NULL DEFAULT 0.00";
  // A temporary table's columns are not the database's: the server's text rule does not reach
  // them, so the names are cut here, by characters (never inside a letter).
  cria += ", RelNGr CHAR(40) NULL DEFAULT '', RelNSb CHAR(40) NULL DEFAULT ''";
  cria += soGrupos ? ", PRIMARY KEY (RelGrp))" : ", PRIMARY KEY (RelGrp, RelSbg))";
  if (!DM->FazGeral(cria, 'E')) return false;
  for (const TLinhaSemana& l : PivoSemana(ent, sai, soGrupos)) {
    std::string s = "insert into " + tabela + " set RelGrp=" + FormatFloat("####0", l.grp) + ",RelSbg=" +
                    FormatFloat("####0", l.sbg) + ",RelNGr=" + QuotedStr(Copy(l.nGr, 1, 40)) +
                    ",RelNSb=" + QuotedStr(Copy(l.nSb, 1, 40));
    for (int n = 1; n <= 7; ++n)
      s += ",RelEv" + std::to_string(n) + "=" + Num("########0.00", l.ev[n]) + ",RelEq" + std::to_string(n) + "=" +
           Num("########0.000", l.eq[n]) + ",RelSv" + std::to_string(n) + "=" + Num("########0.00", l.sv[n]) +
           ",RelSq" + std::to_string(n) + "=" + Num("########0.000", l.sq[n]);
    if (!DM->FazGeral(s, 'E')) return false;
  }
  return true;
}
