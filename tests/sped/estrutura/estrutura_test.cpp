// The checker itself must catch what it is there for: a hand-written sound file passes, and each
// kind of fault put into it is reported.
#include "estrutura.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using sped_teste::Todos;

// An empty January 2024, typed by hand from the layout.
const std::vector<std::string> kSemMovimento = {
    "|0000|017|0|01012024|31012024|LOJA|11222333000181||SP|110042490114|3550308|||B|1|",
    "|0001|1|", "|0990|3|",
    "|B001|1|", "|B990|2|", "|C001|1|", "|C990|2|", "|D001|1|", "|D990|2|",
    "|E001|1|", "|E990|2|", "|G001|1|", "|G990|2|", "|H001|1|", "|H990|2|",
    "|K001|1|", "|K990|2|", "|1001|1|", "|1990|2|",
    "|9001|0|",
    "|9900|0000|1|", "|9900|0001|1|", "|9900|0990|1|", "|9900|B001|1|", "|9900|B990|1|",
    "|9900|C001|1|", "|9900|C990|1|", "|9900|D001|1|", "|9900|D990|1|", "|9900|E001|1|",
    "|9900|E990|1|", "|9900|G001|1|", "|9900|G990|1|", "|9900|H001|1|", "|9900|H990|1|",
    "|9900|K001|1|", "|9900|K990|1|", "|9900|1001|1|", "|9900|1990|1|", "|9900|9001|1|",
    "|9900|9900|23|", "|9900|9990|1|", "|9900|9999|1|",
    "|9990|26|", "|9999|45|",
};

// Ends each line in CR LF, the last one included, as the checker requires.
std::string Junta(const std::vector<std::string>& linhas) {
  std::string r;
  for (const auto& l : linhas) r += l + "\r\n";
  return r;
}

// The totals of the sample agree with each other: 19 lines before block 9, then 9001, 23 rows of
// 9900, 9990 and 9999 make 26 for the block and 45 for the file.
TEST(SpedEstrutura, ArquivoSemMovimentoDigitadoAMaoPassa) {
  EXPECT_EQ(Todos(sped_teste::ConfereEstrutura(Junta(kSemMovimento))), "");
}

// Starts each case from the sound sample and damages one thing. An inserted or removed line also
// makes the declared totals stale, so further messages are expected and the test looks just for
// the one named in the case.
TEST(SpedEstrutura, CadaDefeitoEApontado) {
  struct Caso {
    const char* defeito;
    // Takes the lines by value, so the damage of one case never reaches the next.
    std::function<std::string(std::vector<std::string>)> estraga;
    // A part of the expected message is enough, since it is searched for in the joined text.
    const char* aviso;
  };
  // The index starts at 0 while messages count from 1: index 1 is reported as "linha 2".
  auto troca = [](std::vector<std::string> l, size_t i, std::string nova) {
    l[i] = std::move(nova);
    return Junta(l);
  };
  // Block 0 with data: these lines after 0001.
  auto noBloco0 = [](std::vector<std::string> l, std::initializer_list<std::string> novas) {
    // Block 0 has to be declared with data, or the added registers would be reported as data in an
    // empty block.
    l[1] = "|0001|0|";
    l.insert(l.begin() + 2, novas);
    return Junta(l);
  };
  const Caso casos[] = {
      {"contagem 9900", [&](auto l) { return troca(l, 25, "|9900|C001|2|"); },
       "9900 de C001 declara 2, o arquivo tem 1"},
      {"sem barra final", [&](auto l) { return troca(l, 1, "|0001|1"); },
       "linha 2: a linha não começa e termina com \"|\""},
      {"campo a mais", [&](auto l) { return troca(l, 1, "|0001|1||"); },
       "linha 2: 0001 com 3 campos, esperados 2"},
      {"total do arquivo", [&](auto l) { return troca(l, 44, "|9999|44|"); },
       "9999 declara 44 linhas, o arquivo tem 45"},
      {"total do bloco", [&](auto l) { return troca(l, 2, "|0990|4|"); },
       "0990 declara 4 linhas, o arquivo tem 3"},
      {"total do bloco 9", [&](auto l) { return troca(l, 43, "|9990|25|"); },
       "9990 declara 25 linhas, o arquivo tem 26"},
      {"blocos trocados",
       [](auto l) {
         // Swaps opening and closing lines in pairs, so each block stays whole and just the order
         // is wrong. C001 lands at index 7, hence "linha 8".
         std::swap(l[5], l[7]);
         std::swap(l[6], l[8]);
         return Junta(l);
       },
       "linha 8: bloco C fora de ordem"},
      {"linha sem 9900",
       [](auto l) {
         // Index 22 is the 9900 row of 0990; the register itself stays at index 2, so its row is
         // missed.
         l.erase(l.begin() + 22);
         return Junta(l);
       },
       "falta a linha 9900 de 0990"},
      {"bloco sem dados com dados", [&](auto l) {
         l.insert(l.begin() + 6, "|C100|x|");
         return Junta(l);
       },
       "linha 7: o bloco C sem dados tem o registro C100"},
      {"bloco com dados e nada nele", [&](auto l) { return troca(l, 5, "|C001|0|"); },
       "o bloco C com dados não tem nenhum registro"},
      {"apuração sem E110",
       [](auto l) {
         // E100 is present, so the block has data and the missing E110 is what remains to be
         // reported for it.
         l[9] = "|E001|0|";
         l.insert(l.begin() + 10, "|E100|01012024|31012024|");
         return Junta(l);
       },
       "o bloco E com dados não tem o registro E110"},
      {"rua maior que o campo",
       [](auto l) {
         l[1] = "|0001|0|";
         // 61 letters exceed by one the limit of 60.
         l.insert(l.begin() + 2, "|0150|7|JOSE|1058|11222333000181|||3550308||" + std::string(61, 'R') +
                                     "|1||CENTRO|");
         return Junta(l);
       },
       "linha 3: 0150 campo 10 com 61 caracteres, o leiaute admite 60"},
      {"código maior que o campo",
       [](auto l) {
         l[1] = "|0001|0|";
         // CX12000 has 7 characters where the code of 0190 may have 6.
         l.insert(l.begin() + 2, "|0190|CX12000|CAIXA|");
         return Junta(l);
       },
       "linha 3: 0190 campo 2 com 7 caracteres, o leiaute admite 6"},
      {"unidade sem 0190",
       [&](auto l) {
         return noBloco0(l, {"|0190|UN|UNIDADE|", "|0200|1|ITEM|||UN|00|||||18,00||", "|0220|CX12|12,000000|"});
       },
       "linha 5: a unidade CX12 não está em nenhum 0190"},
      {"unidade repetida", [&](auto l) { return noBloco0(l, {"|0190|UN|UNIDADE|", "|0190|UN|UNIDADE C/ 10|"}); },
       "linha 4: 0190 repetido para UN"},
      {"conversão para a unidade do item",
       [&](auto l) {
         return noBloco0(l, {"|0190|UN|UNIDADE|", "|0200|1|ITEM|||UN|00|||||18,00||", "|0220|UN|1,000000|"});
       },
       "linha 5: 0220 converte para a própria unidade do item: UN"},
      {"marca de bytes", [](auto l) { return "\xEF\xBB\xBF" + Junta(l); }, "marca de ordem de bytes"},
      {"só LF",
       [](auto l) {
         // Without any CR LF the whole text is taken as one line, and its last two bytes are a bar
         // and LF.
         std::string r;
         for (const auto& x : l) r += x + "\n";
         return r;
       },
       "a última linha não termina em CR LF"},
  };
  for (const auto& c : casos) {
    std::string problemas = Todos(sped_teste::ConfereEstrutura(c.estraga(kSemMovimento)));
    EXPECT_NE(problemas.find(c.aviso), std::string::npos) << c.defeito << ":\n" << problemas;
  }
}

// The same 13-field 0200 line is accepted in January 2024 and refused in December 2016, the last
// month before the count changes from 12.
TEST(SpedEstrutura, ItemTemCESTAPartirDe2017) {
  std::vector<std::string> l = kSemMovimento;
  l[1] = "|0001|0|";
  l.insert(l.begin() + 2, "|0200|1|ITEM||||00|||||18,00|1234567|");
  std::string problemas = Todos(sped_teste::ConfereEstrutura(Junta(l)));
  // Searches for the field-count message alone, because the inserted line leaves the totals stale
  // and block 0 without 0005 and 0100.
  EXPECT_EQ(problemas.find("0200 com"), std::string::npos) << problemas;
  // The start date gives 201612, below 201701. The other lines stay as they were, so the period is
  // what changes the result.
  l[0] = "|0000|010|0|01122016|31122016|LOJA|11222333000181||SP|110042490114|3550308|||B|1|";
  problemas = Todos(sped_teste::ConfereEstrutura(Junta(l)));
  EXPECT_NE(problemas.find("0200 com 13 campos, esperados 12"), std::string::npos) << problemas;
}

}  // namespace

namespace {

// The indicators of 1010 grew twice: nine until 2018, twelve in 2019, thirteen from 2020.
TEST(SpedEstrutura, IndicadoresDo1010PorPeriodo) {
  struct Caso {
    const char* periodo;
    int indicadores;
    bool aceito;
  };
  // The table counts the code as well: 9, 12 and 13 indicators are 10, 13 and 14 fields. Each
  // period has one right count and one belonging to another period.
  const Caso casos[] = {{"01122018", 9, true}, {"01122018", 12, false}, {"01062019", 12, true},
                        {"01062019", 13, false}, {"01012020", 13, true}, {"01012020", 9, false}};
  for (const auto& c : casos) {
    std::vector<std::string> l = kSemMovimento;
    // One date serves as start and end, since the checker takes the period from the start alone.
    l[0] = std::string("|0000|014|0|") + c.periodo + "|" + c.periodo +
           "|LOJA|11222333000181||SP|110042490114|3550308|||B|1|";
    l[17] = "|1001|0|";
    std::string r1010 = "|1010|";
    // Each turn adds one field of one character, within the size limit for 1010, so only the
    // number of fields varies.
    for (int i = 0; i < c.indicadores; ++i) r1010 += "N|";
    l.insert(l.begin() + 18, r1010);
    std::string problemas = Todos(sped_teste::ConfereEstrutura(Junta(l)));
    // Compares two truth values, so a wrongly refused count and a wrongly accepted one both fail.
    // Other problems, such as stale totals, do not matter here.
    EXPECT_EQ(problemas.find("1010 com") == std::string::npos, c.aceito)
        << c.periodo << " " << c.indicadores << ":\n" << problemas;
  }
}

}  // namespace
