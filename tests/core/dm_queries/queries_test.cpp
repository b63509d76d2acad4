// The data module's named queries: their statements as screens rely on them (lines replaced by
// number), their binding to the module's connection, and every one run against the newest schema.
#include <gtest/gtest.h>

#include "core/dm/udm.h"
#include "core/dm/udm_consultas.h"
#include "platform/rtl/datetime.h"
#include "support/temp_folder.h"
#include "support/newest_schema.h"

using quirel::test::TempDrives;
using quirel::test::NewestSchemaDatabase;

namespace {

// Screens assign to SQL[n] by position, counted from 0, so a line added or removed above one of
// these would make them overwrite the wrong part of the statement.
TEST(NamedQueries, LinesThatScreensReplaceByNumberStayWhereTheyAre) {
  struct Case {
    const char* query;
    int line;
    const char* text;
  };
  const Case cases[] = {
      {"qrProd", 22, "where p.PreCba=:cod"},
      {"qrProdInt", 22, "where p.PreCod=:cod"},
      {"qrCliHis", 10, "where m.CliCod=106"},
      {"qrCliHis", 11, "order by m.CliDat,m.CliSeq"},
      {"qrDetCai", 3, "where c.CupPdv=9"},
      {"qrDetCai", 4, "   and c.CupDHA='-'"},
      {"qrFecCaiCai", 2, " where c.CupDat>='9'"},
      {"qrFecCaiCai", 3, "    and c.CupDat<='9'"},
      {"qrFecCaiCai", 4, ""},
      {"qrFecCaiCai", 5, "    and c.CupDev='N'"},
      {"qrFecCaiDat", 7, "    "},
      {"qrFecCaiInd", 2, "where p.PagPdv=1"},
      {"qrFecCaiInd", 3, "  and p.PagDHA='20110701135429'"},
      {"qrFecCaiInd", 17, "where p.PagPdv=1"},
      {"qrFecCaiInd", 18, "  and p.PagDHA='20110701135429'"},
      {"qrMovFinEstSai", 7, "  and s.GrpCod=p.PreSbg"},
      {"qrMovFinEstSai", 8, "group by d.CupDat,p.PreGrp,p.PreSbg"},
      {"qrMovFinEstEnt", 7, "  and s.GrpCod=p.PreSbg"},
  };
  // The total line counts also catch a change below the last line checked by text, such as one
  // appended at the end.
  const std::pair<const char*, int> sizes[] = {{"qrProd", 28},      {"qrProdInt", 28},     {"qrCliHis", 12},
                                               {"qrDetCai", 6},     {"qrFecCaiCai", 8},    {"qrFecCaiDat", 10},
                                               {"qrFecCaiInd", 24}, {"qrMovFinEstSai", 9}, {"qrMovFinEstEnt", 9}};
  // Statement texts can be checked without a database, so the module is built unconnected.
  TDM dm(TDM::NoConnect);
  for (auto [name, n] : sizes) EXPECT_EQ(dm.ConsultaNomeada(name)->SQL.Count(), n) << name;
  for (const Case& c : cases) {
    TSQLQuery* q = dm.ConsultaNomeada(c.query);
    ASSERT_NE(q, nullptr) << c.query;
    EXPECT_EQ(q->SQL[c.line], c.text) << c.query << " line " << c.line;
  }
  // Both product lookups differ in line 22 alone.
  for (int i = 0; i < 28; ++i) {
    if (i != 22) {
      EXPECT_EQ(dm.qrProd.SQL[i], dm.qrProdInt.SQL[i]) << "line " << i;
    }
  }
}

TEST(NamedQueries, EveryQueryIsBoundToTheModulesConnectionWithItsStatement) {
  TDM dm(TDM::NoConnect);
  const auto& catalogo = ConsultasNomeadas();
  // Adding or removing a catalogue entry means changing this number too.
  ASSERT_EQ(catalogo.size(), 128u);
  for (const auto& c : catalogo) {
    TSQLQuery* q = dm.ConsultaNomeada(c.nome);
    ASSERT_NE(q, nullptr) << c.nome;
    EXPECT_EQ(q->Name, c.nome);
    EXPECT_EQ(q->Connection, &dm.dbQUIREL) << c.nome;
    // A differing count ends the test here, since the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(q->SQL.Count(), static_cast<int>(c.linhas.size())) << c.nome;
    for (int i = 0; i < q->SQL.Count(); ++i) EXPECT_EQ(q->SQL[i], c.linhas[i]) << c.nome;
  }
  // The lookup ignores case and returns the module's own member, not a copy; an unknown name gives
  // null.
  EXPECT_EQ(dm.ConsultaNomeada("QRPROD"), &dm.qrProd);
  EXPECT_EQ(dm.ConsultaNomeada("qrNaoExiste"), nullptr);
  EXPECT_EQ(dm.cdsCid.Provider, &dm.qrCid);
  EXPECT_TRUE(dm.qrRot.SQL.Text().find("from tbrotgrp g,tbrot000 r") != std::string::npos);
}

// Brings the test database to the newest schema through the module's upgrade; a test never goes
// on (nor skips) on a schema the upgrade left with a hole.
void Upgrade(TDM& dm) { ASSERT_EQ(dm.vChecaMudanca(), 0) << dm.ErroAtualizacao; }

// The values only have to suit the type of each parameter, because the caller checks that a
// statement runs, not what it returns. A kind letter without a case of its own is bound as text.
void SampleParams(TSQLQuery& q, const TConsultaNomeada& c) {
  for (const auto& [name, kind] : c.parametros) {
    TParam& p = q.ParamByName(name);
    switch (kind) {
      case 'i': p.SetAsInteger(1); break;
      // This barcode-sized number is beyond the 32-bit range, so it needs the long long literal.
      case 'L': p.SetAsInteger(7891000100103LL); break;
      case 'd': p.SetAsDate(EncodeDate(2024, 3, 15)); break;
      case 't': p.SetAsDateTime(EncodeDate(2024, 3, 15) + EncodeTime(10, 30, 0, 0)); break;
      case 'f': p.SetAsFloat(12.5); break;
      // The explicit length of 6 keeps the zero byte and the x after it; without it the string
      // would end after four bytes.
      case 'b': p.SetAsBlob(std::string("\x89PNG\0x", 6)); break;
      default: p.SetAsString("X"); break;
    }
  }
}

TEST(NamedQueries, EveryStatementRunsAgainstTheNewestSchema) {
  TempDrives drives;
  NewestSchemaDatabase db;
  TDM dm(TDM::NoConnect);
  dm.dbQUIREL.Params.Assign(db.Params());
  // An ASSERT inside Upgrade leaves only that helper, so this wrapper is what stops the test when
  // the upgrade fails.
  ASSERT_NO_FATAL_FAILURE(Upgrade(dm));
  for (const auto& c : ConsultasNomeadas()) {
    // An entry with no lines has nothing to run, and SQL[0] below would not exist.
    if (c.linhas.empty()) continue;
    SCOPED_TRACE(c.nome);
    TSQLQuery& q = *dm.ConsultaNomeada(c.nome);
    if (c.nome == "qrMovFinEstTmp") db.Exec("create table ttmp (x int)");   // a work table of its screen
    SampleParams(q, c);
    try {
      std::string first = LowerCase(Trim(q.SQL[0]));
      // Only the start of the first line is tested, trimmed and in lower case. A statement opening
      // with a parenthesis counts as a select too; both return rows and are opened, while the rest
      // are executed.
      if (first.rfind("select", 0) == 0 || first.rfind("(", 0) == 0) {
        q.Open();
        q.Close();
      } else {
        q.ExecSQL();
      }
    } catch (const std::exception& e) {
      // The failure is recorded without leaving the loop, so one run names every statement that
      // breaks.
      ADD_FAILURE() << c.nome << ": " << e.what();
    }
  }
}

}  // namespace

namespace {

// Closing after the count leaves the query ready to have its lines rewritten and be opened again.
int Rows(TSQLQuery& q) {
  q.Open();
  int n = q.RecordCount();
  q.Close();
  return n;
}

TEST(NamedQueries, ProductListsKeepEveryProductOnceAndFilterAsTheirScreensExpect) {
  TempDrives drives;
  NewestSchemaDatabase db;
  TDM dm(TDM::NoConnect);
  dm.dbQUIREL.Params.Assign(db.Params());
  ASSERT_NO_FATAL_FAILURE(Upgrade(dm));
  // Products 3 and 4 share a scale sector but only 3 is active; 1 and 2 are active with an empty
  // sector. The scale load below must therefore return product 3 alone.
  db.Exec("insert into cdpre000 (PreCod,PreCba,PreDsc,PreAtv,PreBalSet) values"
          " (1,789001,'Arroz 5 kg','S',''),(2,789002,'Feijão 1 kg','S',''),"
          " (3,11,'Queijo prato kg','S','01FRIOS'),(4,12,'Presunto kg','N','01FRIOS')");
  // Two stock rows for one product would list it twice in a plain join; the report must still give
  // four rows, with 2.5 + 1.5 = 4.0 for product 3.
  db.Exec("insert into cdpre00e (PreCod,PreFil,PreQtd) values (3,1,2.5),(3,2,1.5)");
  // Product 1 changes price twice on the 15th and must come out once. Product 2 has reason M and
  // product 3 falls on the 14th, so neither may appear that day.
  db.Exec("insert into cdpre00a (PreDat,PreCod,PreUsu,PreMot,PrePre,PrePos,PreHor) values"
          " ('2024-03-15',1,'01','A',10,11,'2024-03-15 08:00:00'),"
          " ('2024-03-15',1,'01','A',11,12,'2024-03-15 09:00:00'),"
          " ('2024-03-15',2,'01','M',0,0,'2024-03-15 09:30:00'),"
          " ('2024-03-14',3,'01','A',20,21,'2024-03-14 10:00:00')");
  db.Exec("insert into tbtip004 (TipCod,TipDsc) values ('A','PRECO DE VENDA'),('M','TRIBUTACAO')");

  // Products without stock rows are listed once each; stock of all branches is summed.
  dm.qrProdRel.ParamByName("fil").SetAsInteger(1);
  dm.qrProdRel.Open();
  EXPECT_EQ(dm.qrProdRel.RecordCount(), 4);
  ASSERT_TRUE(dm.qrProdRel.Locate("PreCod", {Variant(3)}));
  EXPECT_DOUBLE_EQ(dm.qrProdRel.FieldByName("PreQtd").AsFloat(), 4.0);
  dm.qrProdRel.Close();

  // Price confirmations of a day: reason "A" only, one row per barcode.
  dm.qrPreCnfGnd.ParamByName("dat").SetAsDate(EncodeDate(2024, 3, 15));
  dm.qrPreCnfGnd.Open();
  EXPECT_EQ(dm.qrPreCnfGnd.RecordCount(), 1);
  EXPECT_EQ(dm.qrPreCnfGnd.FieldByName("PreCod").AsInteger(), 1);
  dm.qrPreCnfGnd.Close();

  // Scale load: active products with a scale sector.
  dm.qrCrgBal.Open();
  // The row is read next, so a wrong count has to stop the test here.
  ASSERT_EQ(dm.qrCrgBal.RecordCount(), 1);
  EXPECT_EQ(dm.qrCrgBal.FieldByName("PreDsc").AsString(), "Queijo prato kg");
  dm.qrCrgBal.Close();

  // A screen rewrites the shift lines of qrDetCai and opens it.
  dm.qrDetCai.SQL[3] = "where c.CupPdv=2";
  dm.qrDetCai.SQL[4] = "   and c.CupDHA=" + QuotedStr("20240315080000");
  EXPECT_EQ(Rows(dm.qrDetCai), 0);
}

}  // namespace
