/*
 * Turns the menu table and a fixed list of screen actions into the groups, routines and command
 * names of the routine catalogue, then into SQL. CatalogoInicial builds the set in memory, Linhas
 * renders it as SQL literals, and two consumers use those: GravaCatalogoInicial runs plain inserts
 * on an unused database, while AcrescentaAoCatalogo only returns statements that fill gaps in an
 * existing catalogue. Column order is shared through kGrupos, kRotinas and kNomes, which must
 * agree with Linhas.
 */
#include "core/menu/catalogo.h"

#include <map>
#include <set>

#include "core/dm/udm.h"
#include "core/menu/umenu.h"
#include "platform/rtl/sysutils.h"

namespace {

constexpr int kTamanhoNomeRotina = 40;   // tbrot000.RotNom

// A name that fits tbrot000.RotNom, cut after its last whole word (or before a "/") when long.
std::string Cabe(const std::string& nome) {
  // Works in characters, not bytes: accented letters take two bytes in UTF-8, so a byte cut could
  // split one.
  if (Length(nome) <= kTamanhoNomeRotina) return nome;
  const std::u32string u = Utf8ToU32(nome);
  // The search starts at index 40, one past the last character that fits, so a word ending exactly
  // at the limit stays whole. "Movimentação Financeira do Estoque (Semanal)" has 44 characters;
  // the scan stops at the space at index 34 and leaves "Movimentação Financeira do Estoque".
  size_t corte = kTamanhoNomeRotina;
  while (corte > 0 && u[corte] != U' ' && u[corte] != U'/') --corte;
  // No break was found, so the name is cut hard at the limit instead of becoming empty.
  if (corte == 0) corte = kTamanhoNomeRotina;
  return Trim(U32ToUtf8(u.substr(0, corte)));
}

}  // namespace

// The order of rows matters within a group, since CatalogoInicial numbers them as they come. Each
// grp has to be the Tag of a top menu with at least one routine, because actions add no group of
// their own.
const std::vector<TAcaoCatalogo>& AcoesCatalogo() {
  // Deleting products and price-set members, deactivating products, switching branches and the
  // profiles' own keys are for the level that manages operators; the rest for every operator.
  constexpr int k = kNivelPrimeiroOperador;
  static const std::vector<TAcaoCatalogo> acoes = {
      {"HISTORICO CLIENTE", "Histórico do Cliente", 200, 1},
      {"RELESPCCO", "Espelho de Conta Corrente", 200, 1},
      {"FORTRCINC", "Inclusão de Troca com Fornecedor", 220, 1},
      {"FORTRCALT", "Alteração de Troca com Fornecedor", 220, 1},
      {"INCRAC", "Inclusão de Raça", 250, 1},
      {"ALTRAC", "Alteração de Raça", 250, 1},
      {"MANPRO", "Lista de Produtos nas Telas de Preço", 300, 1},
      {"EXCPRO", "Exclusão de Produtos", 300, k},
      {"PREATV", "Ativação e Desativação de Produtos", 300, k},
      {"EXCPROCNJ", "Exclusão de Produto do Conjunto", 300, k},
      {"IMPPRDBAL", "Impressão dos Produtos da Balança", 300, 1},
      {"RELMOVVND", "Impressão da Movimentação de Vendas", 300, 1},
      {"RELTRC", "Impressão do Estoque de Trocas", 300, 1},
      {"INCNOTENT", "Inclusão de Nota de Entrada", 300, 1},
      {"ALTNOTENT", "Alteração de Nota de Entrada", 300, 1},
      {"INCDUP", "Inclusão de Título da Entrada", 300, 1},
      {"ALTDUP", "Alteração de Título da Entrada", 300, 1},
      {"EXCDUP", "Cancelamento de Título da Entrada", 300, 1},
      {"NFEATUFOR", "Fornecedor da NF-e Pendente", 300, 1},
      {"TRCFIL", "Troca de Filial nas Telas", 350, k},
      {"RELCTAPAG", "Impressão das Contas Pagas", 400, 1},
      {"RELMOVPAGENT", "Impressão das Contas Incluídas", 400, 1},
      {"RELPOSCTAPAG", "Impressão da Posição de Contas a Pagar", 400, 1},
      {"LNCDSPINC", "Inclusão de Despesa", 400, 1},
      {"DEMFAT", "Demonstrativo de Faturamento", 400, 1},
      {"ESPFAT", "Espelho Diário de Faturamento", 400, 1},
      {"DETOPECAI", "Detalhe das Operações do Caixa", 400, 1},
      {"NFEEXC", "Exclusão de NF-e não Autorizada", 500, 1},
      {"RELMAPFIS", "Impressão do Mapa de Vendas", 500, 1},
      {"RELMAPFISPRD", "Mapa de Vendas por Produto", 500, 1},
      {"RELSEGPIS", "Impressão da Segregação de PIS/COFINS", 500, 1},
      {"EMINOTENVCNT", "Envio das Notas ao Contador", 500, 1},
      {"EMINOTOUTEMA", "Envio das Notas a Outro E-mail", 500, 1},
      {"EMINOTGERARQ", "Gravação das Notas numa Pasta", 500, 1},
      {"PRFUSUINC", "Inclusão de Perfil de Acesso", 10010, k},
      {"PRFUSUALT", "Alteração de Perfil de Acesso", 10010, k},
      {"USUPRFMST", "Perfil de Acesso Master", 10010, k},
  };
  return acoes;
}

// Walks the menu in display order, then appends the actions. Both passes share chaves, so a rights
// key enters the catalogue once and the menu entry wins over an action with the same key.
TCatalogo CatalogoInicial() {
  TCatalogo c;
  std::set<std::string> chaves;
  std::set<std::string> captions;
  std::vector<const TItemMenu*> pais;   // the entry open at each level
  std::map<int, int> ordemNoGrupo;
  const TItemMenu* topo = nullptr;
  for (const TItemMenu& e : ItensMenu()) {
    // Drops the entries at this level and deeper, so after the push pais[nivel] is the entry
    // itself and pais[nivel - 1] its parent.
    pais.resize(size_t(e.nivel));
    pais.push_back(&e);
    if (e.nivel == 0) topo = &e;
    // The insert stands after the tests for kind and key, so submenus and keyless entries never
    // reserve a key.
    if (e.acao != TAcaoMenu::Tela || e.chave.empty() || !chaves.insert(e.chave).second || !topo) continue;
    // A group is created by its first routine, so top menus without any, such as "Encerrar", get
    // none. Comparing with the last group is enough because the entries of one top menu stand
    // together.
    if (c.grupos.empty() || c.grupos.back().cod != topo->tag)
      c.grupos.push_back({topo->tag, topo->caption, int(c.grupos.size()) + 1});

    TRotinaCatalogo r;
    r.abr = e.chave;
    r.niv = e.nivelInicial;
    std::string nome = Trim(e.caption);
    // Only captions of catalogued routines count as taken. "Produtos" (CNTPRD) comes first and
    // keeps its name; RELPRO, under "Relatórios", becomes "Relatórios - Produtos".
    if (!captions.insert(nome).second && e.nivel > 0) nome = Trim(pais[size_t(e.nivel) - 1]->caption) + " - " + nome;
    r.nom = Cabe(nome);
    r.cod = e.tag;
    r.grp = topo->tag;
    r.ord = ++ordemNoGrupo[r.grp];
    c.rotinas.push_back(r);

    // The command box runs an untagged entry by its key (its code 0 names no single entry).
    c.nomes.push_back({e.chave, e.chave});
    if (!e.nomeComando.empty()) c.nomes.push_back({e.nomeComando, e.chave});
  }
  for (const TAcaoCatalogo& a : AcoesCatalogo()) {
    if (!chaves.insert(a.abr).second) continue;
    TRotinaCatalogo r;
    r.abr = a.abr;
    r.niv = a.niv;
    r.nom = Cabe(a.nom);
    r.tip = "A";
    r.grp = a.grp;
    // Numbering goes on after the menu's routines: group 220 has MANFOR at 1, so FORTRCINC gets 2
    // and FORTRCALT 3.
    r.ord = ++ordemNoGrupo[r.grp];
    c.rotinas.push_back(r);
  }
  return c;
}

namespace {

// A table's rows as SQL literals, value by value.
using TLinha = std::vector<std::string>;
struct TLinhas {
  std::vector<TLinha> grupos, rotinas, nomes;
};

// Values are matched to columns by position alone, so a change of order here needs the same change
// in the column lists below.
TLinhas Linhas(const TCatalogo& c) {
  TLinhas l;
  for (const TGrupoCatalogo& g : c.grupos)
    l.grupos.push_back({std::to_string(g.cod), QuotedStr(g.dsc), std::to_string(g.ord), "'S'"});
  for (const TRotinaCatalogo& r : c.rotinas)
    l.rotinas.push_back({QuotedStr(r.abr), std::to_string(r.niv), QuotedStr(r.nom), std::to_string(r.cod),
                         QuotedStr(r.tip), std::to_string(r.ord), std::to_string(r.grp)});
  for (const TNomeCatalogo& n : c.nomes) l.nomes.push_back({QuotedStr(n.nom), QuotedStr(n.abr)});
  return l;
}

const TLinha kGrupos = {"GrpCod", "GrpDsc", "GrpOrd", "GrpAtv"};
const TLinha kRotinas = {"RotAbr", "RotNiv", "RotNom", "RotCod", "RotTip", "RotOrd", "RotGrp"};
const TLinha kNomes = {"RotNom", "RotAbr"};

// The comma depends on s being non-empty, so the first value must not be an empty string; an empty
// text arrives here as a quoted literal.
std::string Junta(const TLinha& l) {
  std::string s;
  for (const std::string& v : l) s += (s.empty() ? "" : ",") + v;
  return s;
}

// Rows of one table as one multi-row insert.
std::string Insere(const std::string& tabela, const TLinha& colunas, const std::vector<TLinha>& linhas) {
  std::string s = "insert into " + tabela + " (" + Junta(colunas) + ") values ";
  for (size_t i = 0; i < linhas.size(); ++i) s += (i ? ",(" : "(") + Junta(linhas[i]) + ")";
  return s;
}

// The rows as a derived table "x" whose columns have the table's names.
std::string Derivada(const TLinha& colunas, const std::vector<TLinha>& linhas) {
  std::string s = "(";
  for (size_t i = 0; i < linhas.size(); ++i) {
    s += i ? " union all select " : "select ";
    if (i) {
      s += Junta(linhas[i]);
      continue;
    }
    // Only the first select names its columns, because a union takes its column names from there.
    for (size_t k = 0; k < colunas.size(); ++k) s += (k ? "," : "") + linhas[i][k] + " as " + colunas[k];
  }
  return s + ") x";
}

}  // namespace

// Each statement carries the test for an existing catalogue itself, so each can run on its own.
// Existing rows survive through "insert ignore" for groups and routines, and through the "not
// exists" test for names.
std::vector<std::string> AcrescentaAoCatalogo() {
  const TLinhas l = Linhas(CatalogoInicial());
  const std::string temCatalogo = "exists (select 1 from tbrot000)";
  return {
      "insert ignore into tbrotgrp (" + Junta(kGrupos) + ") select x.* from " + Derivada(kGrupos, l.grupos) +
          " where " + temCatalogo + ";",
      "insert ignore into tbrot000 (" + Junta(kRotinas) + ") select x.* from " + Derivada(kRotinas, l.rotinas) +
          " where " + temCatalogo + ";",
      // A name the installation already gives a routine stays that routine's.
      "insert into cdrotnom (" + Junta(kNomes) + ") select x.* from " + Derivada(kNomes, l.nomes) + " where " +
          temCatalogo + " and not exists (select 1 from cdrotnom n where n.RotNom=x.RotNom);",
  };
}

// Adds up the row counts of four tables, so a single row in one of them is enough to leave the
// database as it is.
TGravacaoCatalogo GravaCatalogoInicial(TDM& dm) {
  const std::string conta =
      "select (select count(*) from cdusu000)+(select count(*) from tbrotgrp)+"
      "(select count(*) from tbrot000)+(select count(*) from cdrotnom) as n";
  if (!dm.FazInterno(conta, 'A')) return TGravacaoCatalogo::Falhou;
  if (dm.qrInterno.Fields(0).AsInteger() > 0) return TGravacaoCatalogo::Mantido;

  const TLinhas l = Linhas(CatalogoInicial());
  const std::vector<std::string> sentencas = {
      Insere("tbrotgrp", kGrupos, l.grupos),
      Insere("tbrot000", kRotinas, l.rotinas),
      Insere("cdrotnom", kNomes, l.nomes),
  };
  // Declared outside the try so that the handler can log the statement that was running; it is
  // still empty if the transaction could not start.
  std::string atual;
  try {
    dm.dbQUIREL.StartTransaction();
    for (const std::string& s : sentencas) {
      atual = s;
      dm.dbQUIREL.ExecuteDirect(s);
    }
    dm.dbQUIREL.Commit();
    return TGravacaoCatalogo::Gravado;
  } catch (const std::exception& e) {
    GravaLogErro("Int", atual, e);
    // A rollback that fails as well is swallowed, so the caller still gets Falhou and not an
    // exception.
    try {
      dm.dbQUIREL.Rollback();
    } catch (...) {
    }
    return TGravacaoCatalogo::Falhou;
  }
}
