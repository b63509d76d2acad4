// The issued-notes list ("Relatório de Emissão de Notas") of every branch: three branches of
// 2,000 notes each in one month, each note with its document and a municipality of its own among
// the 5,570 of the table, listed as the screen lists them (its statement into its client dataset,
// then its summary). Beside it, the same list through the same path from the statement whose
// municipality join compares columns of one type (the municipalities copied with a numeric code,
// as the note keeps it), so that the server reads one municipality per note by its key. Prints
// both and their ratio.
//
// Server: 127.0.0.1:3309 (or QUIREL_TEST_DB_HOST / QUIREL_TEST_DB_PORT), a database of its own.
// Usage: notas_emitidas [rounds] [--rapido]   (default 21 interleaved rounds after one of
// warm-up, medians reported; quick: 100 notes a branch, one round)
#include "fiscal/relatorios/ureleminot.h"

#include "core/dm/udm.h"
#include "finance/comum/telas.h"
#include "platform/rtl/sysutils.h"
#include "support/newest_schema.h"
#include "support/sample_shop.h"

#include "../comum/ambiente.h"
#include "../comum/connector.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using bench::Relogio;
using bench::Segundos;
using quirel::test::SampleShop;

int kNotas = 2000;   // of each branch
constexpr int kFiliais = 3;

// `sql` with its join of the municipalities, "tbcid000 m on (...)" whatever it compares, made the
// join of the yardstick's table on the note's code as it is kept.
std::string ComTiposIguais(const std::string& sql) {
  const std::string inicio = "tbcid000 m on (";
  const size_t p = sql.find(inicio);
  if (p == std::string::npos) {
    std::fprintf(stderr, "a consulta da lista não junta tbcid000 m\n");
    std::exit(1);
  }
  size_t fim = p + inicio.size();
  for (int nivel = 1; nivel > 0 && fim < sql.size(); ++fim) nivel += sql[fim] == '(' ? 1 : sql[fim] == ')' ? -1 : 0;
  return sql.substr(0, p) + "regua_cid m on (m.CidCod=n.NotMunIBGE)" + sql.substr(fim);
}

}  // namespace

int main(int argc, char** argv) {
  bench::ManterMemoria();
  bench::Ambiente amb("notas-emitidas", argc, argv, 21);
  auto& db = amb.db;
  DM = &amb.dm;
  const int rodadas = amb.rapido ? 1 : amb.rodadas;
  if (amb.rapido) kNotas = 100;
  auto ts = Relogio::now();
  SampleShop::Size loja;
  loja.branches = kFiliais;
  loja.products = 200;
  loja.altCodes = 0;
  loja.people = 100;
  loja.stock = false;
  loja.notes = kNotas;
  loja.everyBranchAlike = true;
  loja.notesXml = true;
  SampleShop::Fill(db, loja);
  // Each note to a municipality of the whole table, as a shop's customers are spread.
  db.Exec("update cdnot000 n join (select CidCod,row_number() over (order by CidCod) as k from tbcid000) c on "
          "(c.k=1+(n.NotFil*7919+n.NotOrd*37) mod (select count(*) from tbcid000)) set n.NotMunIBGE=c.CidCod");
  // The yardstick's municipalities: the same rows and keys, the code a number as the note's.
  db.Exec("create table regua_cid like tbcid000");
  db.Exec("alter table regua_cid modify CidCod INT NOT NULL DEFAULT 0");
  db.Exec("insert into regua_cid select * from tbcid000");
  db.Scalar("analyze table cdnot000, cdnotxml, tbcid000, regua_cid");
  std::printf("loja de exemplo em %.1f s: %d filiais de %d notas em janeiro de 2024, %s municípios\n", Segundos(ts),
              kFiliais, kNotas, db.Scalar("select count(*) from tbcid000").c_str());

  const std::string sql = TFRelEmiNot::Sql(0, EncodeDate(2024, 1, 1), EncodeDate(2024, 1, 31), "", 0);
  const std::string regua = ComTiposIguais(sql);
  int linhas = 0, linhasRegua = 0;
  std::string emitidas, emitidasRegua;
  // As the screen's filter button: the statement into the list's dataset, then its summary.
  auto lista = [](const std::string& s, int& n, std::string& emi) {
    TClientDataSet cds;
    return bench::Cronometrar([&] {
      AbreSql(cds, s);
      emi = TFRelEmiNot::Resume(cds).qEmit;
      n = cds.RecordCount();
    });
  };
  bench::Comparacao c = bench::Intercalar(
      amb.rapido ? 0 : 1, rodadas, [&] { return lista(sql, linhas, emitidas); },
      [&] { return lista(regua, linhasRegua, emitidasRegua); });
  DM = nullptr;
  bench::MostrarRegua("a mesma lista pelo mesmo caminho, da consulta cuja junção dos municípios compara colunas do "
                      "mesmo tipo (códigos numéricos, como os da nota)");
  bench::MostrarRodadas(c);
  std::printf("linhas da lista: %d (régua: %d), notas emitidas: %s\n", linhas, linhasRegua, emitidas.c_str());
  std::printf("lista de notas emitidas de todas as filiais: %.3f s\n", c.Lado() / 1000);
  std::printf("mesma lista com tipos iguais na junção: %.3f s\n", c.Regua() / 1000);
  std::printf("razão lista/tipos iguais: %.2f (meta: abaixo de 1,2)\n", c.Razao());
  return linhas == kFiliais * kNotas && linhas == linhasRegua && emitidas == emitidasRegua ? 0 : 1;
}
