// Reading the service's JSON dataset into a client dataset.
#include <gtest/gtest.h>

#include "core/servico/jsondataset.h"

namespace {

TEST(JsonDataSet, LoadsEveryTypeWithNullsInFieldOrder) {
  // In the raw string the escapes \" and \n reach the JSON parser as written; it is the parser
  // that turns them into a quote and a line break.
  const char* texto = R"({
    "fields": [ {"name": "Txt", "type": "string"},   {"name": "Memo", "type": "memo"},
                {"name": "I", "type": "integer"},    {"name": "L", "type": "largeint"},
                {"name": "F", "type": "float"},      {"name": "C", "type": "currency"},
                {"name": "B", "type": "boolean"},    {"name": "D", "type": "date"},
                {"name": "T", "type": "time"},       {"name": "DT", "type": "datetime"},
                {"name": "Bin", "type": "blob"} ],
    "rows": [ ["Ação \"x\"", "linha 1\nlinha 2", -7, 9007199254740993, 2.5, 1234.56, true,
               "2024-02-29", "23:59:58", "2024-03-05 10:30:00", "AP/A"],
              [null, null, null, null, null, null, null, null, null, null, null] ]
  })";
  TClientDataSet ds;
  JsonParaDataSet(texto, ds);

  ASSERT_TRUE(ds.Active());
  EXPECT_EQ(ds.RecordCount(), 2);
  EXPECT_EQ(ds.FieldNames(), (std::vector<std::string>{"Txt", "Memo", "I", "L", "F", "C", "B", "D", "T", "DT", "Bin"}));
  // Loading leaves the cursor on the first record, so the checks below need no First().
  EXPECT_EQ(ds.RecNo(), 1);
  EXPECT_EQ(ds.FieldByName("Txt").AsString(), "Ação \"x\"");
  EXPECT_EQ(ds.FieldByName("memo").AsString(), "linha 1\nlinha 2");   // names without regard to case
  EXPECT_EQ(ds.FieldByName("I").AsInteger(), -7);
  // The value is 2^53 + 1; passing through a double would round it to 9007199254740992.
  EXPECT_EQ(ds.FieldByName("L").AsInteger(), 9007199254740993LL);      // beyond a double's integers
  EXPECT_DOUBLE_EQ(ds.FieldByName("F").AsFloat(), 2.5);
  // Raw() counts ten-thousandths: 1234.56 x 10000 = 12345600.
  EXPECT_EQ(ds.FieldByName("C").AsCurrency().Raw(), 12345600);
  EXPECT_TRUE(ds.FieldByName("B").AsBoolean());
  EXPECT_DOUBLE_EQ(ds.FieldByName("D").AsDateTime(), EncodeDate(2024, 2, 29));
  EXPECT_DOUBLE_EQ(ds.FieldByName("T").AsDateTime(), EncodeTime(23, 59, 58, 0));
  // A date is a whole number of days and a time a fraction of one, so the sum is the full moment.
  EXPECT_DOUBLE_EQ(ds.FieldByName("DT").AsDateTime(), EncodeDate(2024, 3, 5) + EncodeTime(10, 30, 0, 0));
  // "AP/A" is the sextets 0, 15, 63, 0, that is the bytes 00 FF C0. The explicit length is needed
  // because the text begins with a zero byte.
  EXPECT_EQ(ds.FieldByName("Bin").AsString(), std::string("\x00\xff\xc0", 3));

  ds.Next();
  // The second row is null in every column; IsNull tells that from an empty text, a zero or false.
  for (const auto& nome : ds.FieldNames()) EXPECT_TRUE(ds.FieldByName(nome).IsNull()) << nome;
}

TEST(JsonDataSet, ReplacesEarlierFieldsAndKeepsColumnsOfAnEmptyResult) {
  TClientDataSet ds;
  // The first load leaves the dataset open with two rows and a column of its own, so the second
  // must replace both structure and data, even though it brings no rows.
  JsonParaDataSet(R"({"fields": [{"name": "Velho", "type": "string"}], "rows": [["a"], ["b"]]})", ds);
  JsonParaDataSet(R"({"fields": [{"name": "NotSeq", "type": "integer"}, {"name": "NotPrt", "type": "string"}],
                      "rows": []})", ds);
  EXPECT_TRUE(ds.Active());
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_EQ(ds.FieldNames(), (std::vector<std::string>{"NotSeq", "NotPrt"}));
  EXPECT_EQ(ds.FindField("Velho"), nullptr);
}

// One text to be refused, with a fragment that must appear both in the exception and in the
// message of JsonDataSetValido.
struct Invalido {
  const char* texto;
  const char* trecho;   // part of the message that says what is wrong
};

class JsonDataSetInvalido : public ::testing::TestWithParam<Invalido> {};

TEST_P(JsonDataSetInvalido, RaisesSayingWhereAndLeavesTheDataSetClosed) {
  TClientDataSet ds;
  // A valid load comes first, so that the later check on Active() proves that the failed load
  // closed the dataset instead of leaving "antes" in it.
  JsonParaDataSet(R"({"fields": [{"name": "A", "type": "string"}], "rows": [["antes"]]})", ds);
  try {
    JsonParaDataSet(GetParam().texto, ds);
    // Reached only when no exception came; FAIL() records the failure and leaves the test.
    FAIL() << "aceitou " << GetParam().texto;
  } catch (const EJsonDataSet& e) {
    EXPECT_NE(e.Message().find("Conjunto de dados JSON inválido"), std::string::npos) << e.Message();
    EXPECT_NE(e.Message().find(GetParam().trecho), std::string::npos) << e.Message();
  }
  EXPECT_FALSE(ds.Active());

  std::string erro;
  // The same text goes through the check that needs no dataset, which reports by its result and
  // "erro" instead of raising.
  EXPECT_FALSE(JsonDataSetValido(GetParam().texto, erro));
  EXPECT_NE(erro.find(GetParam().trecho), std::string::npos) << erro;
}

// The cases go from the whole text to the structure, the fields and then the values. Rows and
// fields are counted from 1 in the messages. "a" repeats "A" because names ignore case; 4294967296
// is 2^32, beyond a 32-bit integer; 2024-02-30 has the right shape but is no real day; and
// 24:00:00 is one second past the last valid time. A number inside quotes is refused, even when
// its digits would fit the field.
INSTANTIATE_TEST_SUITE_P(
    Casos, JsonDataSetInvalido,
    ::testing::Values(
        Invalido{"", "não é JSON"},
        Invalido{R"({"fields": [], "rows": [)", "não é JSON"},
        Invalido{"[]", "objeto"},
        Invalido{R"({"rows": []})", "\"fields\""},
        Invalido{R"({"fields": [], "rows": {}})", "\"rows\""},
        Invalido{R"({"fields": [{"name": "A"}], "rows": []})", "campo 1"},
        Invalido{R"({"fields": [{"name": "A", "type": "money"}], "rows": []})", "tipo \"money\" desconhecido"},
        Invalido{R"({"fields": [{"name": "A", "type": "string"}, {"name": "a", "type": "string"}], "rows": []})",
                 "campo \"a\" repetido"},
        Invalido{R"({"fields": [{"name": "A", "type": "string"}], "rows": [["x"], ["y", "z"]]})",
                 "linha 2: esperados 1 valores"},
        Invalido{R"({"fields": [{"name": "NotSeq", "type": "integer"}], "rows": [["1"]]})",
                 "linha 1, campo \"NotSeq\": esperado número inteiro"},
        Invalido{R"({"fields": [{"name": "N", "type": "integer"}], "rows": [[4294967296]]})", "32 bits"},
        Invalido{R"({"fields": [{"name": "N", "type": "integer"}], "rows": [[1.5]]})", "número inteiro"},
        Invalido{R"({"fields": [{"name": "V", "type": "float"}], "rows": [["1,5"]]})", "esperado número"},
        Invalido{R"({"fields": [{"name": "B", "type": "boolean"}], "rows": [["S"]]})", "true ou false"},
        Invalido{R"({"fields": [{"name": "D", "type": "date"}], "rows": [["05/03/2024"]]})", "yyyy-mm-dd"},
        Invalido{R"({"fields": [{"name": "D", "type": "datetime"}], "rows": [["2024-02-30 10:00:00"]]})",
                 "yyyy-mm-dd hh:nn:ss"},
        Invalido{R"({"fields": [{"name": "T", "type": "time"}], "rows": [["24:00:00"]]})", "hh:nn:ss"},
        Invalido{R"({"fields": [{"name": "X", "type": "blob"}], "rows": [["não é base64"]]})", "Base64"}));

}  // namespace
