// Every edit of every screen takes only what the column it is written into can hold, and of the
// column's kind: a text no longer than the column (the server would cut it in silence), digits
// only and no more than fit for a whole number, no more decimals than the column keeps, a date
// edit for a date. The screens' form files are compared with the newest schema, as the tests'
// template database has it; how an edit is tied to its column is told in campos_colunas.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "campos_colunas.h"
#include "platform/rtl/sysutils.h"
#include "support/newest_schema.h"

namespace {

using campos::Coluna;
using campos::Objeto;

std::string Src() { return std::string(std::getenv("QUIREL_SOURCE_DIR")) + "/src"; }

TEST(CamposColunas, TheRuleWeighsLengthAndKindAgainstTheColumn) {
  struct Caso {
    const char* nome;
    Objeto edicao;
    Coluna coluna;
    bool confere;
  };
  auto ed = [](const char* classe, std::map<std::string, std::string> props) {
    return Objeto{"edt", classe, "x.form", 1, std::move(props)};
  };
  const Coluna char15{"cdcnv000", "CnvDsc", "char", "char(15)", 15, -1};
  const Coluna inteiro{"cdent000", "EntNot", "int", "int(11)", 0, -1};
  const Coluna pequeno{"cdcrt000", "CrtDia", "smallint", "smallint(6)", 0, -1};
  const Coluna valor{"qrl081", "BanVal", "decimal", "decimal(11,2)", 0, 2};
  const Coluna dobro{"cdpre000", "PreVnd", "double", "double", 0, -1};
  const Coluna data{"qrl081", "BanDat", "date", "date", 0, -1};
  const Caso casos[] = {
      {"a name as long as its column", ed("TEdit", {{"MaxLength", "15"}}), char15, true},
      {"a name without a limit", ed("TEdit", {}), char15, false},
      {"a name longer than its column", ed("TEdit", {{"MaxLength", "30"}}), char15, false},
      {"a mask that keeps its literals", ed("TMaskEdit", {{"EditMask", "'!99.999.999/9999-99;1;_'"}}), char15, false},
      {"a mask that drops them", ed("TMaskEdit", {{"EditMask", "'!99.999.999/9999-99;0;_'"}}), char15, true},
      {"a receipt number that takes letters", ed("TEdit", {{"MaxLength", "9"}}), inteiro, false},
      {"digits that fit", ed("TEdit", {{"NumbersOnly", "True"}, {"MaxLength", "9"}}), inteiro, true},
      {"digits beyond the column", ed("TEdit", {{"NumbersOnly", "True"}, {"MaxLength", "10"}}), inteiro, false},
      {"digits without a limit", ed("TEdit", {{"NumbersOnly", "True"}}), inteiro, false},
      {"a whole number with decimals", ed("TNumEdit", {{"MaxLength", "4"}}), pequeno, false},
      {"a whole number", ed("TNumEdit", {{"MaxLength", "4"}, {"Decimals", "0"}}), pequeno, true},
      {"an amount of two decimals", ed("TNumEdit", {}), valor, true},
      {"an amount of more decimals than kept", ed("TNumEdit", {{"Decimals", "4"}}), valor, false},
      {"an amount typed as text", ed("TEdit", {{"MaxLength", "12"}}), valor, false},
      {"a price in a column of any decimals", ed("TNumEdit", {{"Decimals", "4"}}), dobro, true},
      {"a date", ed("TDateEdit", {}), data, true},
      {"a date typed as text", ed("TEdit", {{"MaxLength", "10"}}), data, false},
  };
  for (const Caso& c : casos) EXPECT_EQ(campos::Confere(c.edicao, c.coluna).empty(), c.confere) << c.nome;
  // A screen that keeps only the digits of a text column's value needs a digits-only edit: a
  // house number "120A" would be stored "120".
  const Coluna numero{"cdpes000", "PesEndNum", "char", "char(15)", 15, -1};
  EXPECT_FALSE(campos::Confere(ed("TEdit", {{"MaxLength", "15"}}), numero, "", true).empty());
  EXPECT_TRUE(campos::Confere(ed("TEdit", {{"MaxLength", "15"}, {"NumbersOnly", "True"}}), numero, "", true).empty());
  EXPECT_TRUE(campos::Confere(ed("TEdit", {{"MaxLength", "15"}}), numero, "", false).empty());
  // A document checked and kept as its digits is typed as people write it: its box holds the
  // writing, longer than the digits its column keeps, and never less ("123.456.789-09" in a box of
  // 11 was saved "123.456.789").
  const campos::Documento cpf = campos::Conferidores().at("ConfereCPF");
  const Coluna char11{"cdfil000", "FilCntCpf", "char", "char(11)", 11, -1};
  const Coluna char8{"cdfil000", "FilCntCep", "char", "char(8)", 8, -1};
  struct Doc {
    const char* nome;
    Objeto edicao;
    Coluna coluna;
    bool confere;
  } docs[] = {
      {"a box as long as the digits", ed("TEdit", {{"MaxLength", "11"}}), char11, false},
      {"a box as long as the writing", ed("TEdit", {{"MaxLength", "14"}}), char11, true},
      {"a digits-only box as long as the digits", ed("TEdit", {{"NumbersOnly", "True"}, {"MaxLength", "11"}}), char11,
       true},
      {"a column shorter than the digits", ed("TEdit", {{"MaxLength", "14"}}), char8, false},
  };
  for (const Doc& d : docs) EXPECT_EQ(campos::Confere(d.edicao, d.coluna, "", false, cpf).empty(), d.confere) << d.nome;
}

// Differences kept on purpose, each with its reason (form file, edit): the check fails on an entry
// that no longer differs, so the list only holds what is still true.
const std::map<std::pair<std::string, std::string>, const char*>& Aceitos() {
  static const std::map<std::pair<std::string, std::string>, const char*> a = {
      {{"fprecad.form", "edtNcm"},
       "the NCM is the key of the tax rate the register writes into PreImpTot, not the value stored there"},
      {{"fpreltind.form", "edtBai"},
       "a derived code's units taken from stock show three decimals and the dialog refuses anything but 1 to "
       "99999 whole units with a message of its own"},
  };
  return a;
}

// Ties the scan of the sources cannot see, each with the road the value takes.
struct VinculoDado {
  const char* arquivo;
  const char* edicao;
  const char* tabela;
  const char* coluna;
};
const std::vector<VinculoDado>& VinculosDados() {
  // The classification records write their description into the column their table names
  // (TTabela); the payment form's five rates are an array of edits written in a loop.
  static const std::vector<VinculoDado> v = {
      {"fgrpcad.form", "edtNom", "cdgrp000", "GrpDsc"}, {"fsbgcad.form", "edtNom", "cdgrp001", "GrpDsc"},
      {"fmarcad.form", "edtNom", "cdmar000", "MarDsc"}, {"fimpcad.form", "edtNom", "cdicm000", "IcmDsc"},
      {"fcrtcad.form", "edtTx1", "cdcrt000", "CrtTx1"}, {"fcrtcad.form", "edtTx2", "cdcrt000", "CrtTx2"},
      {"fcrtcad.form", "edtTx3", "cdcrt000", "CrtTx3"}, {"fcrtcad.form", "edtTx4", "cdcrt000", "CrtTx4"},
      {"fcrtcad.form", "edtTx5", "cdcrt000", "CrtTx5"},
      // The branch's note series and next numbers go in unquoted through the check that they are digits.
      {"ucnfsist.form", "edtNotSer", "cdfil000", "FilNotSer"}, {"ucnfsist.form", "edtNFePrd", "cdfil000", "FilNfeNPr"},
      {"ucnfsist.form", "edtNFeHom", "cdfil000", "FilNfeNHo"},
  };
  return v;
}

TEST(CamposColunas, EveryEditTakesWhatItsColumnHolds) {
  quirel::test::NewestSchemaDatabase db;
  std::map<std::string, std::vector<Coluna>> porNome;   // lower-case column name -> columns
  for (const std::string& l :
       db.Linhas("select lower(table_name),column_name,data_type,column_type,ifnull(character_maximum_length,0),"
                 "ifnull(numeric_scale,-1) from information_schema.columns where table_schema=database()")) {
    auto p = SplitString(l, '|');
    ASSERT_EQ(p.size(), 6u) << l;
    Coluna c{p[0], p[1], p[2], p[3], std::stoll(p[4]), std::stoi(p[5])};
    std::string chave = c.nome;
    std::transform(chave.begin(), chave.end(), chave.begin(), ::tolower);
    porNome[chave].push_back(c);
  }
  ASSERT_FALSE(porNome.empty());

  const campos::Fontes fontes(Src());
  const auto arquivos = campos::ArquivosDeFormulario(Src());
  std::vector<std::string> problemas;
  std::set<std::pair<std::string, std::string>> usados;
  std::set<std::string> vinculos;   // "file edit -> table.column", for the check that ties are found
  int edicoesVinculadas = 0;
  for (const auto& [nome, caminho] : arquivos) {
    std::ifstream in(caminho);
    std::string texto((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (campos::EhParte(texto)) continue;   // its edits are judged in the screens that include it
    // what the base forms' own files place first, the farthest base first
    campos::Formulario raiz = campos::LeFormulario(arquivos, nome);
    std::vector<Objeto> base;
    auto bases = fontes.Bases(raiz.classe);
    for (auto it = bases.rbegin(); it != bases.rend(); ++it) {
      const std::string arquivoBase = fontes.FormularioDaClasse(*it);
      if (!arquivoBase.empty() && arquivoBase != nome) base = campos::LeFormulario(arquivos, arquivoBase, base).objetos;
    }
    const campos::Formulario form = campos::LeFormulario(arquivos, nome, base);
    std::set<std::string> vinculadas;
    std::vector<campos::Vinculo> vs = campos::Vinculos(fontes, form);
    for (const VinculoDado& d : VinculosDados())
      if (nome == d.arquivo) vs.push_back({d.edicao, d.coluna, d.tabela, "ligação dada"});
    for (const campos::Vinculo& v : vs) {
      auto o = std::find_if(form.objetos.begin(), form.objetos.end(), [&](const Objeto& x) { return x.nome == v.edicao; });
      if (o == form.objetos.end() || !campos::Digitavel(fontes, form, *o)) continue;
      std::string chave = v.coluna;
      std::transform(chave.begin(), chave.end(), chave.begin(), ::tolower);
      auto cols = porNome.find(chave);
      if (cols == porNome.end()) continue;   // not a column of the program's tables
      std::vector<Coluna> alvo;
      for (const Coluna& c : cols->second)
        if (c.tabela == v.tabela) alvo.push_back(c);
      if (alvo.empty()) alvo = cols->second;
      std::string mascara;
      for (const std::string& m : campos::MascarasDoCodigo(fontes, form, o->nome))
        if (m.size() > mascara.size()) mascara = m;
      vinculadas.insert(o->nome);
      for (const Coluna& c : alvo) {
        vinculos.insert(nome + " " + o->nome + " -> " + c.tabela + "." + c.nome);
        const std::string porque = campos::Confere(*o, c, mascara, v.soDigitos, v.documento);
        if (porque.empty()) continue;
        if (Aceitos().count({nome, o->nome})) {
          usados.insert({nome, o->nome});
          continue;
        }
        problemas.push_back(o->arquivo + ":" + std::to_string(o->linha) + " " + nome + " " + o->nome + " (" + o->classe +
                            "): " + porque + " [" + v.como + "]");
      }
    }
    edicoesVinculadas += int(vinculadas.size());

  }
  for (const auto& [k, porque] : Aceitos())
    if (!usados.count(k)) problemas.push_back(k.first + " " + k.second + ": listed as a kept difference, but it no longer differs");

  // The ties are found by each road: a statement of the screen's own, a record written elsewhere,
  // a function's parameter, a document's checker.
  for (const char* v : {"fmancnv.form edtDsc -> cdcnv000.CnvDsc", "fbcoindman.form edtAge -> cdbco000.BcoAge",
                        "fcliman.form edtNom -> cdpes000.PesNom", "fbcomanlan.form edtCmp -> qrl081.BanCmp",
                        "flncdspdet.form edtEntNot -> cdent000.EntNot", "fprecad.form memInf -> cdpre00in.PreInf",
                        "ucnfsist.form edtCntCpf -> cdfil000.FilCntCpf", "ucnfsist.form edtCntTel -> cdfil000.FilCntTel"})
    EXPECT_TRUE(vinculos.count(v)) << v;
  EXPECT_GT(edicoesVinculadas, 100);

  std::sort(problemas.begin(), problemas.end());
  std::string todos;
  for (const std::string& p : problemas) todos += p + "\n";
  EXPECT_TRUE(problemas.empty()) << problemas.size() << " edits take what their columns cannot hold:\n" << todos;
}

}  // namespace
