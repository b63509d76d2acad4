// Reading the revenue's NCM list: eight-digit codes only, dots removed, the first of a repeated
// code, and anything that is not the list read as an empty one.
#include <gtest/gtest.h>

#include "core/ncm/listancm.h"

namespace {

std::string Codigos(const std::vector<TItemNCM>& l) {
  std::string s;
  for (const TItemNCM& i : l) s += (s.empty() ? "" : ",") + i.cod + "=" + i.dsc;
  return s;
}

TEST(ListaNCM, ReadsEightDigitCodesOfTheList) {
  struct Caso {
    const char* json;
    const char* esperado;
  };
  const Caso casos[] = {
      {R"({"Data_Ultima_Atualizacao_NCM":"x","Nomenclaturas":[
           {"Codigo":"01","Descricao":"Animais vivos."},
           {"Codigo":"01.01","Descricao":"Cavalos."},
           {"Codigo":"0101.2","Descricao":"- Cavalos:"},
           {"Codigo":"0101.21.00","Descricao":" -- Reprodutores de raça pura "},
           {"Codigo":"0101.29.00","Descricao":"-- Outros"}]})",
       "01012100=-- Reprodutores de raça pura,01012900=-- Outros"},
      // A repeated code counts once; codes with letters or of other lengths are not codes.
      {R"({"Nomenclaturas":[{"Codigo":"2203.00.00","Descricao":"Cervejas"},
           {"Codigo":"2203.00.00","Descricao":"Outra"},{"Codigo":"2203.00.0A","Descricao":"x"},
           {"Codigo":"2203.00.001","Descricao":"x"},{"Codigo":22030000,"Descricao":"número"},
           {"Codigo":"8471.30.12"},"texto"]})",
       "22030000=Cervejas"},
      {R"({"Nomenclaturas":[]})", ""},
      {R"({"Nomenclaturas":{"Codigo":"22030000"}})", ""},
      {R"([{"Codigo":"22030000","Descricao":"x"}])", ""},
      {R"({"Nomenclaturas":[{"Codigo":"22030000","Descricao":"x"})", ""},   // cut short
      {"<html>Manutenção</html>", ""},
      {"", ""},
  };
  for (const Caso& c : casos) EXPECT_EQ(Codigos(TListaNCM::LeJson(c.json)), c.esperado) << c.json;
}

TEST(ListaNCM, ALongDescriptionIsCutToTheColumn) {
  const std::string longa(300, 'x');
  auto l = TListaNCM::LeJson(R"({"Nomenclaturas":[{"Codigo":"22030000","Descricao":"çç)" + longa + "\"}]}");
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(Length(l[0].dsc), 250);
  EXPECT_EQ(l[0].dsc.substr(0, 4), "çç");
}

}  // namespace
