// The client dataset: copy from a provider query, CommandText, calculated fields, filters,
// Locate/Lookup, bookmarks, sorting and editing in memory.
#include <gtest/gtest.h>

#include "platform/db/filter.h"
#include "support/test_database.h"

using quirel::test::TestDatabase;

namespace {

// A small in-memory price list.
void Fill(TClientDataSet& cds) {
  cds.CreateDataSet({{"PreCod", TFieldType::Integer}, {"PreDes", TFieldType::String},
                     {"PreVnd", TFieldType::Float}, {"PreDat", TFieldType::Date}});
  struct { int cod; const char* des; double vnd; int day; } rows[] = {
      {30, "Feijão", 8.5, 3}, {10, "arroz", 25.9, 1}, {20, "Açúcar", 4.99, 2}, {40, "Café", 18, 4}};
  for (auto& r : rows) {
    cds.Append();
    cds.FieldByName("PreCod").SetAsInteger(r.cod);
    cds.FieldByName("PreDes").SetAsString(r.des);
    cds.FieldByName("PreVnd").SetAsFloat(r.vnd);
    cds.FieldByName("PreDat").SetAsDateTime(EncodeDate(2024, 5, r.day));
    cds.Post();
  }
}

std::string Codes(TDataSet& ds) {
  std::string out;
  ds.DisableControls();
  for (ds.First(); !ds.Eof(); ds.Next()) out += ds.FieldByName("PreCod").AsString() + " ";
  ds.EnableControls();
  return out;
}

TEST(ClientDataSet, NavigationAndEof) {
  TClientDataSet cds;
  cds.CreateDataSet({{"PreCod", TFieldType::Integer}});
  EXPECT_TRUE(cds.Eof());
  EXPECT_TRUE(cds.IsEmpty());
  EXPECT_EQ(cds.RecNo(), 0);
  Fill(cds);
  EXPECT_EQ(cds.RecordCount(), 4);
  EXPECT_EQ(Codes(cds), "30 10 20 40 ");
  cds.First();
  EXPECT_TRUE(cds.Bof());
  EXPECT_FALSE(cds.Eof());
  cds.Last();
  EXPECT_EQ(cds.RecNo(), 4);
  cds.Next();
  EXPECT_TRUE(cds.Eof());
  EXPECT_EQ(cds.FieldByName("PreCod").AsInteger(), 40);   // Eof stays on the last row
  EXPECT_EQ(cds.MoveBy(-2), -2);
  EXPECT_EQ(cds.RecNo(), 2);
  cds.SetRecNo(99);
  EXPECT_EQ(cds.RecNo(), 4);
}

TEST(ClientDataSet, AnAmountBeyondTheCurrencyRangeIsRefused) {
  TClientDataSet cds;
  cds.CreateDataSet({{"Qtd", TFieldType::LargeInt}, {"Val", TFieldType::Float}});
  cds.Append();
  cds.FieldByName("Qtd").SetAsInteger(1000000000000000);   // a large integer read as an amount
  cds.FieldByName("Val").SetAsFloat(9.5e14);
  cds.Post();
  EXPECT_THROW(cds.FieldByName("Qtd").AsCurrency(), EConvertError);
  EXPECT_THROW(cds.FieldByName("Val").AsCurrency(), EConvertError);
  cds.Edit();
  cds.FieldByName("Qtd").SetAsInteger(922337203685477);
  cds.Post();
  EXPECT_EQ(cds.FieldByName("Qtd").AsCurrency().Raw(), 9223372036854770000);
}

TEST(ClientDataSet, EditingCancelDeleteAndValueConversion) {
  TClientDataSet cds;
  Fill(cds);
  cds.First();
  EXPECT_THROW(cds.FieldByName("PreDes").SetAsString("x"), EDatabaseError);   // not in edit mode
  cds.Edit();
  cds.FieldByName("PreDes").SetAsString("Feijão preto");
  cds.FieldByName("PreVnd").SetAsString("9,75");          // typed text converts to the column type
  EXPECT_THROW(cds.FieldByName("PreVnd").SetAsString("nove"), EConvertError);
  cds.Post();
  EXPECT_EQ(cds.FieldByName("PreDes").AsString(), "Feijão preto");
  EXPECT_EQ(cds.FieldByName("PreVnd").AsCurrency(), Currency::FromRaw(97500));
  cds.Edit();
  cds.FieldByName("PreDes").SetAsString("perdido");
  cds.Cancel();
  EXPECT_EQ(cds.FieldByName("PreDes").AsString(), "Feijão preto");
  cds.Append();
  cds.FieldByName("PreCod").SetAsInteger(99);
  cds.Cancel();
  EXPECT_EQ(cds.RecordCount(), 4);
  cds.SetRecNo(2);
  cds.Delete();
  EXPECT_EQ(Codes(cds), "30 20 40 ");
  cds.Last();
  cds.Delete();
  EXPECT_EQ(cds.RecNo(), 2);
  cds.Insert();                                           // before the current row
  cds.FieldByName("PreCod").SetAsInteger(5);
  cds.Next();                                             // moving posts the row
  EXPECT_EQ(cds.GetState(), TDataSet::State::Browse);
  EXPECT_EQ(Codes(cds), "30 5 20 ");
  cds.EmptyDataSet();
  EXPECT_TRUE(cds.IsEmpty());
  EXPECT_THROW(cds.Delete(), EDatabaseError);
}

TEST(ClientDataSet, CalculatedFieldsFiltersAndSorting) {
  TClientDataSet cds;
  cds.AddCalculatedField("Dobro", TFieldType::Float);
  cds.OnCalcFields = [](TDataSet& ds) {
    ds.FieldByName("Dobro").SetAsFloat(ds.FieldByName("PreVnd").AsFloat() * 2);
  };
  Fill(cds);
  cds.First();
  EXPECT_DOUBLE_EQ(cds.FieldByName("Dobro").AsFloat(), 17);
  EXPECT_TRUE(cds.FieldByName("Dobro").Calculated);
  cds.Edit();
  cds.FieldByName("PreVnd").SetAsFloat(1);
  cds.Post();
  EXPECT_DOUBLE_EQ(cds.FieldByName("Dobro").AsFloat(), 2);   // recalculated after the post

  cds.OnFilterRecord = [](TDataSet& ds) { return ds.FieldByName("Dobro").AsFloat() > 9; };
  cds.SetFiltered(true);
  EXPECT_EQ(cds.RecordCount(), 3);
  EXPECT_EQ(Codes(cds), "10 20 40 ");
  cds.SetIndexFieldNames("PreDes");
  EXPECT_EQ(Codes(cds), "20 40 10 ");                      // byte order: capitals and accents first
  cds.SetIndexFieldNames("PreVnd");
  EXPECT_EQ(Codes(cds), "20 40 10 ");
  cds.SetFiltered(false);
  EXPECT_EQ(Codes(cds), "30 20 40 10 ");
  cds.First();
  cds.Edit();   // a change that moves the row in the order keeps the cursor on it
  cds.FieldByName("PreVnd").SetAsFloat(100);
  cds.Post();
  EXPECT_EQ(cds.FieldByName("PreCod").AsInteger(), 30);
  EXPECT_EQ(cds.RecNo(), 4);
  EXPECT_THROW(cds.SetIndexFieldNames("naoexiste"), EDatabaseError);
  cds.FieldByName("PreVnd").DisplayFormat = "###,##0.00";
  EXPECT_EQ(cds.FieldByName("PreVnd").DisplayText(), "100,00");
  cds.FieldByName("PreDat").DisplayFormat = "dd/mm";
  EXPECT_EQ(cds.FieldByName("PreDat").DisplayText(), "03/05");
}

TEST(ClientDataSet, LocateLookupAndBookmarks) {
  TClientDataSet cds;
  Fill(cds);
  EXPECT_TRUE(cds.Locate("PreCod", {20}));
  EXPECT_EQ(cds.FieldByName("PreDes").AsString(), "Açúcar");
  EXPECT_TRUE(cds.Locate("PreDes", {"AÇÚ"}, {true, true}));   // case-insensitive, partial
  EXPECT_EQ(cds.FieldByName("PreCod").AsInteger(), 20);
  EXPECT_FALSE(cds.Locate("PreDes", {"açúcar"}));
  EXPECT_TRUE(cds.Locate("PreCod;PreDes", {Variant("40"), Variant("Café")}));
  EXPECT_TRUE(cds.Locate("PreDat", {Variant::Date(EncodeDate(2024, 5, 1))}));
  EXPECT_EQ(cds.FieldByName("PreCod").AsInteger(), 10);
  EXPECT_THROW(cds.Locate("PreCod;PreDes", {1}), EDatabaseError);

  TBookmark b = cds.GetBookmark();
  auto v = cds.Lookup("PreCod", {30}, "PreVnd");
  ASSERT_TRUE(v.has_value());
  EXPECT_DOUBLE_EQ(v->AsFloat(), 8.5);
  EXPECT_FALSE(cds.Lookup("PreCod", {31}, "PreVnd").has_value());
  EXPECT_EQ(cds.GetBookmark(), b);                          // Lookup does not move
  cds.SetIndexFieldNames("PreCod");
  cds.Last();
  cds.GotoBookmark(b);                                      // bookmarks survive a new order
  EXPECT_EQ(cds.FieldByName("PreCod").AsInteger(), 10);
  cds.Delete();
  EXPECT_FALSE(cds.BookmarkValid(b));
  EXPECT_THROW(cds.GotoBookmark(b), EDatabaseError);
}

TEST(ClientDataSet, ObserversAndDisabledControls) {
  TClientDataSet cds;
  Fill(cds);
  cds.First();
  int calls = 0, scrolls = 0;
  int id = cds.AddObserver([&] { ++calls; });
  cds.AfterScroll = [&](TDataSet&) { ++scrolls; };
  cds.Next();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(scrolls, 1);
  cds.DisableControls();
  cds.Next();
  cds.Next();
  EXPECT_EQ(calls, 1);
  cds.EnableControls();
  EXPECT_EQ(calls, 2);
  cds.RemoveObserver(id);
  cds.First();
  EXPECT_EQ(calls, 2);
}

TEST(ClientDataSet, CopiesItsProviderQueryOrItsOwnCommandText) {
  TestDatabase db;
  db.Exec("create table cdpre000 (PreCod int, PreDes varchar(40), PreVnd double)");
  db.Exec("insert into cdpre000 values (1,'Arroz',25.9),(2,'Feijão',8.5),(3,'O''Brien\\\\',1)");
  TSQLConnection conn;
  db.Configure(conn);
  TSQLQuery qr(&conn);
  qr.Name = "qrPre";
  qr.SQL.Add("select * from cdpre000 order by PreCod");
  TClientDataSet cds;
  cds.Provider = &qr;
  cds.AddCalculatedField("Total", TFieldType::Float);
  cds.OnCalcFields = [](TDataSet& ds) { ds.FieldByName("Total").SetAsFloat(ds.FieldByName("PreVnd").AsFloat() * 10); };
  cds.Open();
  EXPECT_FALSE(qr.Active());     // the provider closes the query it opened
  ASSERT_EQ(cds.RecordCount(), 3);
  EXPECT_EQ(cds.FieldCount(), 4);
  EXPECT_DOUBLE_EQ(cds.FieldByName("Total").AsFloat(), 259);
  cds.Last();
  EXPECT_EQ(cds.FieldByName("PreDes").AsString(), "O'Brien\\");

  db.Exec("insert into cdpre000 values (4,'Sal',2)");
  cds.SetRecNo(2);
  cds.Refresh();
  EXPECT_EQ(cds.RecordCount(), 4);
  EXPECT_EQ(cds.RecNo(), 2);

  // Its parameters go to the provider's statement.
  TSQLQuery qrPar(&conn);
  qrPar.SQL.Add("select PreDes from cdpre000 where PreCod=:cod");
  TClientDataSet cdsPar;
  cdsPar.Provider = &qrPar;
  cdsPar.ParamByName("cod").SetAsInteger(2);
  cdsPar.Open();
  ASSERT_EQ(cdsPar.RecordCount(), 1);
  EXPECT_EQ(cdsPar.FieldByName("PreDes").AsString(), "Feijão");

  cds.Close();
  cds.CommandText = "select PreCod, PreDes, PreVnd from cdpre000 where PreDes = :des";
  cds.ParamByName("des").SetAsString("O'Brien\\");
  cds.Open();
  ASSERT_EQ(cds.RecordCount(), 1);
  EXPECT_EQ(cds.FieldByName("PreCod").AsInteger(), 3);
  cds.Edit();                   // edits stay in memory
  cds.FieldByName("PreDes").SetAsString("x");
  cds.Post();
  EXPECT_EQ(db.Scalar("select PreDes from cdpre000 where PreCod=3"), "O'Brien\\");

  TField& kept = cds.FieldByName("PreDes");
  cds.Close();
  cds.Open();
  EXPECT_EQ(&cds.FieldByName("PreDes"), &kept);   // field references stay valid across reopen
  cds.Close();
  cds.OnCalcFields = nullptr;
  cds.CommandText = "select PreCod from cdpre000";
  cds.Open();
  EXPECT_THROW(kept.AsString(), EDatabaseError);    // a column the new statement lacks never reads another one
}

// Two screens open their datasets on one named query in turn while a service left that query
// open on another product: each reads the rows of its own parameters, never the rows left there.
TEST(ClientDataSet, EachOpenRunsTheNamedQueryWithItsOwnParameters) {
  TestDatabase db;
  db.Exec("create table cdpre000 (PreCod int, PreCba bigint, PreDsc varchar(40))");
  db.Exec("insert into cdpre000 values (1,789100,'QUEIJO'),(2,789200,'ARROZ'),(3,789300,'LARANJA')");
  TSQLConnection conn;
  db.Configure(conn);
  TSQLQuery qrProd(&conn);
  qrProd.Name = "qrProd";
  qrProd.SQL.Add("select PreCod,PreDsc from cdpre000 where PreCba=:cod");
  qrProd.ParamByName("cod").SetAsInteger(789100);
  qrProd.Open();                 // left open, as the quick load leaves it
  qrProd.Next();

  struct Case { const char* tela; int64_t cba; const char* dsc; };
  const Case casos[] = {{"movimento", 789200, "ARROZ"}, {"transferência", 789300, "LARANJA"},
                        {"movimento", 789100, "QUEIJO"}, {"transferência", 999999, nullptr}};
  for (const Case& c : casos) {
    SCOPED_TRACE(std::string(c.tela) + " " + std::to_string(c.cba));
    TClientDataSet cds;
    cds.Provider = &qrProd;
    cds.ParamByName("cod").SetAsInteger(c.cba);
    cds.Open();
    if (!c.dsc) {
      EXPECT_TRUE(cds.IsEmpty());
      continue;
    }
    ASSERT_EQ(cds.RecordCount(), 1);
    EXPECT_EQ(cds.FieldByName("PreDsc").AsString(), c.dsc);
  }
  // The query another one left open keeps its rows and its place.
  ASSERT_TRUE(qrProd.Active());
  EXPECT_EQ(qrProd.FieldByName("PreDsc").AsString(), "QUEIJO");

  // Parameters a screen sets on the query itself count, under the dataset's own.
  TSQLQuery qrPre(&conn);
  qrPre.SQL.Add("select PreDsc from cdpre000 where PreCod>=:de and PreCod<=:ate order by PreCod");
  qrPre.ParamByName("de").SetAsInteger(2);
  qrPre.ParamByName("ate").SetAsInteger(3);
  qrPre.Open();
  db.Exec("update cdpre000 set PreDsc='LARANJA PERA' where PreCod=3");
  TClientDataSet lista;
  lista.Provider = &qrPre;
  lista.Open();                  // read now, not what the open query holds
  ASSERT_EQ(lista.RecordCount(), 2);
  lista.Last();
  EXPECT_EQ(lista.FieldByName("PreDsc").AsString(), "LARANJA PERA");
  lista.Close();
  lista.ParamByName("ate").SetAsInteger(2);
  lista.Open();
  ASSERT_EQ(lista.RecordCount(), 1);
  EXPECT_EQ(lista.FieldByName("PreDsc").AsString(), "ARROZ");
}

}  // namespace

namespace {

TEST(ClientDataSet, FilterTextsAsTheScreensWriteThem) {
  struct Case {
    const char* filter;
    const char* codes;
  };
  const Case cases[] = {
      {"PreVnd>=8.5", "30 10 40 "},
      {"PreVnd<8.5 or PreCod=40", "20 40 "},
      {"(PreVnd<=20 and PreCod<>30) and not PreCod=40", "20 "},
      {"PreDes='Café'", "40 "},
      {"PreDes='café'", ""},                     // case matters unless asked otherwise
      {"PreDes='A*'", "20 "},                    // a final * matches the start
      {"PreDes='Feij''ão'", ""},
      {"PreCod=PreCod", "30 10 20 40 "},
      {"", "30 10 20 40 "},
  };
  TClientDataSet cds;
  Fill(cds);
  cds.SetFiltered(true);
  for (const Case& c : cases) {
    cds.SetFilter(c.filter);
    EXPECT_EQ(Codes(cds), c.codes) << c.filter;
  }
  cds.FilterCaseInsensitive = true;
  cds.SetFilter("PreDes='café'");
  EXPECT_EQ(Codes(cds), "40 ");
  // Only while Filtered; OnFilterRecord applies as well.
  cds.SetFiltered(false);
  EXPECT_EQ(cds.RecordCount(), 4);
  cds.SetFilter("PreVnd>5");
  cds.OnFilterRecord = [](TDataSet& d) { return d.FieldByName("PreCod").AsInteger() != 10; };
  cds.SetFiltered(true);
  EXPECT_EQ(Codes(cds), "30 40 ");
  for (const char* bad : {"PreVnd>", "PreDes='aberto", "(PreCod=1", "PreCod=1 PreCod=2", "PreCod ! 3"})
    EXPECT_THROW(cds.SetFilter(bad), EDatabaseError) << bad;
  EXPECT_EQ(cds.Filter(), "PreVnd>5");   // a refused text leaves the filter as it was
  EXPECT_THROW(cds.SetFilter("Nada=1"), EDatabaseError);
  EXPECT_EQ(cds.Filter(), "PreVnd>5");
  EXPECT_EQ(Codes(cds), "30 40 ");
}

// A name chosen in a list reaches the filter through FilterLiteral and matches that name only,
// also when it ends in "*" or holds quotes; a "*" typed by hand still asks for the start.
TEST(ClientDataSet, AChosenNameFiltersOnlyItself) {
  TClientDataSet cds;
  cds.CreateDataSet({{"GrpDsc", TFieldType::String}});
  for (const char* g : {"BEBIDAS", "BEB*", "*", "D'AGUA", "D'AGUA*", "A**B", "CAFE"}) {
    cds.Append();
    cds.FieldByName("GrpDsc").SetAsString(g);
    cds.Post();
  }
  auto lista = [&] {
    std::string r;
    for (cds.First(); !cds.Eof(); cds.Next()) r += cds.FieldByName("GrpDsc").AsString() + ";";
    return r;
  };
  cds.SetFiltered(true);
  for (const char* g : {"BEBIDAS", "BEB*", "*", "D'AGUA", "D'AGUA*", "A**B"}) {
    cds.SetFilter("GrpDsc=" + FilterLiteral(g));
    EXPECT_EQ(lista(), std::string(g) + ";") << g;
  }
  cds.SetFilter("GrpDsc='BEB*'");
  EXPECT_EQ(lista(), "BEBIDAS;BEB*;");
  cds.SetFilter("GrpDsc='D''AGUA*'");
  EXPECT_EQ(lista(), "D'AGUA;D'AGUA*;");
}

}  // namespace
