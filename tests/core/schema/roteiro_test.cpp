// The step list's shape and the runner's joining of entries into statements (no database).
#include <gtest/gtest.h>

#include "core/schema/esquema.h"

using esquema::JuntaSentencas;

namespace {

TEST(Roteiro, StepListIsNumberedInOrderWithItsGapsAndItsRepeatedStep) {
  const auto& passos = esquema::Passos();
  // every number up to 01010165 but 95 and 116, and "01010057" applied twice; the later numbers
  // come in ranges given out to the changes made side by side, with gaps between the ranges
  ASSERT_EQ(std::count_if(passos.begin(), passos.end(), [](auto& p) { return p.num <= "01010165"; }), 165 - 2 + 1);
  EXPECT_EQ(passos.front().num, "01010001");
  EXPECT_EQ(passos.back().num, esquema::VersaoAtual);
  std::vector<int> seq;
  for (const auto& p : passos) {
    // The fixed width is what lets other code compare step numbers as text, and it keeps the
    // substr calls below in range.
    ASSERT_EQ(p.num.size(), 8u);
    ASSERT_EQ(p.num.substr(0, 4), "0101");
    seq.push_back(std::stoi(p.num.substr(4)));
    // With a semicolon in each entry, JuntaSentencas closes a statement at each one, so no entry
    // runs into the next or is dropped at the end of a step.
    for (const auto& s : p.sentencas) EXPECT_NE(s.find(';'), std::string::npos) << p.num << ": " << s;
  }
  // Numbers may jump but never go back, and 57 is the only one allowed to equal its predecessor.
  for (size_t i = 1; i < seq.size(); ++i) {
    EXPECT_GE(seq[i], seq[i - 1]);
    EXPECT_TRUE(seq[i] != seq[i - 1] || seq[i] == 57) << seq[i];
  }
  EXPECT_EQ(std::count(seq.begin(), seq.end(), 95), 0);
  EXPECT_EQ(std::count(seq.begin(), seq.end(), 116), 0);
  EXPECT_EQ(std::count(seq.begin(), seq.end(), 57), 2);
  // the two applications of 01010057 are the same statement
  auto p57 = std::find_if(passos.begin(), passos.end(), [](auto& p) { return p.num == "01010057"; });
  // The order checked above puts the two 57 entries side by side, so p57 + 1 is the second one.
  EXPECT_EQ(p57->sentencas, (p57 + 1)->sentencas);
}

TEST(Roteiro, EntriesJoinUntilOneHoldsASemicolonAndLoseTheLastCharacter) {
  struct Caso {
    const char* nome;
    std::vector<std::string> entradas;
    std::vector<std::string> esperadas;
  };
  // Each entry is added with a space before it, and the last character of the joined text is then
  // removed. In the second case the "  ;" entry adds three spaces and a semicolon, so three spaces
  // remain after "values (1)".
  const Caso casos[] = {
      {"one entry one statement", {"insert into t values (1);"}, {" insert into t values (1)"}},
      {"entries without ';' join the next ones",
       {"insert into t", "values (1)", "  ;"},
       {" insert into t values (1)   "}},
      {"the last character goes even when it is not the ';'",
       {"update t set a='x;y' where b=1"},
       {" update t set a='x;y' where b="}},
      {"a ';' inside a literal ends the statement where the entry ends",
       {"insert into t values ('a;b');", "delete from t;"},
       {" insert into t values ('a;b')", " delete from t"}},
      {"a trailing entry without ';' forms no statement", {"delete from t;", "select"}, {" delete from t"}},
  };
  for (const Caso& c : casos) EXPECT_EQ(JuntaSentencas(c.entradas), c.esperadas) << c.nome;
}

TEST(Roteiro, ANewDatabaseScriptHoldsBaseStepsAndStamps) {
  auto s = esquema::SentencasBancoNovo();
  size_t carimbos = std::count_if(s.begin(), s.end(), [](const std::string& x) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    return x.rfind("update tbsis000 set SisVerBco='", 0) == 0;
  });
  // One stamp for each list entry, not for each distinct number, so the repeated 01010057 counts
  // twice.
  EXPECT_EQ(carimbos, esquema::Passos().size());
  // The newest version's stamp comes last, after the statements of all the steps.
  EXPECT_EQ(s.back(), std::string("update tbsis000 set SisVerBco='") + esquema::VersaoAtual + "'");
  for (const auto& x : s) EXPECT_NE(x.back(), ';') << x;
}

}  // namespace
