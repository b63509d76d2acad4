// Block H (inventory): lines by layout version and period as a table, the reason of H005 by
// the end of the period, the decimals of quantities and of the ICMS-ST amounts, the lists of
// H020 and H030 only where they exist.
#include "escritor.h"
#include "sped/bloco_h.h"

#include <gtest/gtest.h>

namespace {

using namespace sped;
using sped_teste::Caso;
using sped_teste::Escritor;
using sped_teste::Junta;
using sped_teste::MensagemDe;

void Inventario(TBloco_H& b) {
  b.RegistroH001New()->IND_MOV = imComDados;
  TRegistroH005* i = b.RegistroH005New();
  // The same 2011 date is used in each row, so the differences in the reason field of H005 cannot
  // come from the inventory date.
  i->DT_INV = EncodeDate(2011, 12, 31);
  i->VL_INV = 3086.42;
  i->MOT_INV = miControleMercadoriaSujeitaST;
  TRegistroH010* p = b.RegistroH010New();
  p->COD_ITEM = "1001";
  p->UNID = "UN";
  p->QTD = 2.5;
  // Seven decimals go in and six come out: 1.2345678 is written as 1,234568. The quantity 2.5 gets
  // three decimals, and 2.5 x 1.2345678 is about 3.09, the item value.
  p->VL_UNIT = 1.2345678;
  p->VL_ITEM = 3.09;
  p->VL_ITEM_IR = 3.09;
  // The H030 registers are created before H020, yet the expected lines have H020 first: the writer
  // sets the order, not the calls.
  TRegistroH030* s = b.RegistroH030New();
  s->VL_ICMS_OP = 0.123456;
  s->VL_BC_ICMS_ST = 10.5;
  s->VL_ICMS_ST = 1.8;
  s->VL_FCP = 0.1;
  // A second H030 under the same H010 shows that they form a list. Its three unset amounts come
  // out as 0,000000.
  b.RegistroH030New()->VL_FCP = 0.2;
  TRegistroH020* t = b.RegistroH020New();
  t->CST_ICMS = "060";
}

TEST(SpedBlocoH, LinhasPorVersaoEPeriodo) {
  // The last field is missing here on purpose; only the 2015 row adds it, as "3,09|".
  const std::string kH010 = "|H010|1001|UN|2,500|1,234568|3,09|0||||";
  const std::string kH030 = "|H030|0,123456|10,500000|1,800000|0,100000|";
  const std::string kH030b = "|H030|0,000000|0,000000|0,000000|0,200000|";
  // June and July of 2012 share a layout, so the period alone makes the difference between them.
  // December of 2014 with the older layout lacks the same lines, so the layout matters as well.
  const Caso<TBloco_H> casos[] = {
      {"vazio", 2024, 1, vlVersao113, [](TBloco_H&) {}, {"|H001|1|", "|H990|2|"}},
      {"2015, versão 009",
       2015,
       1,
       vlVersao108,
       Inventario,
       {"|H001|0|", "|H005|31122011|3086,42|06|", kH010 + "3,09|", "|H020|060|0,00|0,00|", kH030,
        kH030b, "|H990|7|"}},
      {"julho de 2012, versão 005",
       2012,
       7,
       vlVersao104,
       Inventario,
       {"|H001|0|", "|H005|31122011|3086,42|06|", kH010, "|H020|060|0,00|0,00|", kH030, kH030b,
        "|H990|7|"}},
      {"junho de 2012, versão 005",
       2012,
       6,
       vlVersao104,
       Inventario,
       {"|H001|0|", "|H005|31122011|3086,42|", kH010, "|H990|4|"}},
      {"2014, versão 004",
       2014,
       12,
       vlVersao103,
       Inventario,
       {"|H001|0|", "|H005|31122011|3086,42|", kH010, "|H990|4|"}},
  };
  for (const auto& c : casos) {
    Escritor<TBloco_H> e(c.ano, c.mes, c.ver);
    c.preenche(e.b);
    auto linhas = e.Escreve(&TBloco_H::WriteRegistroH001, &TBloco_H::WriteRegistroH990);
    EXPECT_EQ(Junta(linhas), Junta(c.linhas)) << c.nome;
    // Seven lines are H001, H005, H010, H020, two H030 and H990; the rows without taxes have four
    // or two. A new row with another number of lines would need another way to tell.
    bool impostos = c.linhas.size() == 7;
    EXPECT_EQ(e.b.RegistroH020Count, impostos ? 1 : 0) << c.nome;
    EXPECT_EQ(e.b.RegistroH030Count, impostos ? 2 : 0) << c.nome;
  }
}

TEST(SpedBlocoH, FilhoSemPaiEPesquisa) {
  TBloco_H b;
  EXPECT_EQ(MensagemDe([&] { b.RegistroH010New(); }),
            "O registro H010 deve ser filho do registro H005, e não existe nenhum H005 pai!");
  b.RegistroH005New();
  EXPECT_EQ(MensagemDe([&] { b.RegistroH020New(); }),
            "O registro H020 deve ser filho do registro H010, e não existe nenhum H010 pai!");
  EXPECT_EQ(MensagemDe([&] { b.RegistroH030New(); }),
            "O registro H030 deve ser filho do registro H010, e não existe nenhum H010 pai!");
  b.RegistroH010New()->COD_ITEM = "A1";
  const auto& itens = b.RegistroH001().RegistroH005[0]->RegistroH010;
  // The code must match in case too: "A1" is found and "a1" is not.
  EXPECT_TRUE(itens.LocalizaRegistro("A1"));
  EXPECT_FALSE(itens.LocalizaRegistro("a1"));
}

}  // namespace
