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
  if (Length(nome) <= kTamanhoNomeRotina) return nome;
  const std::u32string u = Utf8ToU32(nome);
  size_t corte = kTamanhoNomeRotina;
  while (corte > 0 && u[corte] != U' ' && u[corte] != U'/') --corte;
  if (corte == 0) corte = kTamanhoNomeRotina;
  return Trim(U32ToUtf8(u.substr(0, corte)));
}

// Rows of one table as one multi-row insert.
std::string Insere(const std::string& tabela, const std::string& colunas, const std::vector<std::string>& linhas) {
  std::string s = "insert into " + tabela + " (" + colunas + ") values ";
  for (size_t i = 0; i < linhas.size(); ++i) s += (i ? ",(" : "(") + linhas[i] + ")";
  return s;
}

}  // namespace

TCatalogo CatalogoInicial() {
  TCatalogo c;
  std::set<std::string> chaves;
  std::set<std::string> captions;
  std::vector<const TItemMenu*> pais;   // the entry open at each level
  std::map<int, int> ordemNoGrupo;
  const TItemMenu* topo = nullptr;
  for (const TItemMenu& e : ItensMenu()) {
    pais.resize(size_t(e.nivel));
    pais.push_back(&e);
    if (e.nivel == 0) topo = &e;
    if (e.acao != TAcaoMenu::Tela || e.chave.empty() || !chaves.insert(e.chave).second || !topo) continue;
    if (c.grupos.empty() || c.grupos.back().cod != topo->tag)
      c.grupos.push_back({topo->tag, topo->caption, int(c.grupos.size()) + 1});

    TRotinaCatalogo r;
    r.abr = e.chave;
    r.niv = e.nivelInicial;
    std::string nome = Trim(e.caption);
    if (!captions.insert(nome).second && e.nivel > 0) nome = Trim(pais[size_t(e.nivel) - 1]->caption) + " - " + nome;
    r.nom = Cabe(nome);
    r.cod = e.tag;
    r.grp = topo->tag;
    r.ord = ++ordemNoGrupo[r.grp];
    c.rotinas.push_back(r);

    // The command box runs nothing for a code of 0, so only tagged entries get names.
    if (e.tag == 0) continue;
    c.nomes.push_back({e.chave, e.chave});
    if (!e.nomeComando.empty()) c.nomes.push_back({e.nomeComando, e.chave});
  }
  return c;
}

TGravacaoCatalogo GravaCatalogoInicial(TDM& dm) {
  const std::string conta =
      "select (select count(*) from cdusu000)+(select count(*) from tbrotgrp)+"
      "(select count(*) from tbrot000)+(select count(*) from cdrotnom) as n";
  if (!dm.FazInterno(conta, 'A')) return TGravacaoCatalogo::Falhou;
  if (dm.qrInterno.Fields(0).AsInteger() > 0) return TGravacaoCatalogo::Mantido;

  const TCatalogo c = CatalogoInicial();
  std::vector<std::string> grupos, rotinas, nomes;
  for (const TGrupoCatalogo& g : c.grupos)
    grupos.push_back(std::to_string(g.cod) + "," + QuotedStr(g.dsc) + "," + std::to_string(g.ord) + ",'S'");
  for (const TRotinaCatalogo& r : c.rotinas)
    rotinas.push_back(QuotedStr(r.abr) + "," + std::to_string(r.niv) + "," + QuotedStr(r.nom) + "," +
                      std::to_string(r.cod) + "," + QuotedStr(r.tip) + "," + std::to_string(r.ord) + "," +
                      std::to_string(r.grp));
  for (const TNomeCatalogo& n : c.nomes) nomes.push_back(QuotedStr(n.nom) + "," + QuotedStr(n.abr));
  const std::vector<std::string> sentencas = {
      Insere("tbrotgrp", "GrpCod,GrpDsc,GrpOrd,GrpAtv", grupos),
      Insere("tbrot000", "RotAbr,RotNiv,RotNom,RotCod,RotTip,RotOrd,RotGrp", rotinas),
      Insere("cdrotnom", "RotNom,RotAbr", nomes),
  };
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
    try {
      dm.dbQUIREL.Rollback();
    } catch (...) {
    }
    return TGravacaoCatalogo::Falhou;
  }
}
