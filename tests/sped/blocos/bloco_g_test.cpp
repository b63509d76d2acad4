// Block G (CIAP): lines by layout version as a table, the period dates of G110, the decimals of
// the appropriation index, the check of G140 items against 0200, and only written lines counted.
#include "escritor.h"
#include "sped/bloco_g.h"

#include <gtest/gtest.h>

namespace {

using namespace sped;
using sped_teste::Caso;
using sped_teste::Do;
using sped_teste::Escritor;
using sped_teste::Junta;
using sped_teste::MensagemDe;

// The dates of G110 are not set here. Its line takes them from the period of the file, while G125,
// G126 and G130 keep their 2020 dates even in the rows for 2019 and 2011.
void Ciap(TBloco_G& b) {
  b.RegistroG001New()->IND_MOV = imComDados;
  TRegistroG110* a = b.RegistroG110New();
  // MODO_CIAP and SALDO_FN_ICMS reach the output only in the row of layout 003.
  a->MODO_CIAP = "C";
  a->SALDO_IN_ICMS = 1000;
  a->SALDO_FN_ICMS = 900;
  a->SOM_PARC = 20;
  a->VL_TRIB_EXP = 500;
  a->VL_TOTAL = 1000;
  // The amounts agree with each other: 500 / 1000 = 0.5, and 20 x 0.5 = 10 for ICMS_APROP. The
  // index is written with eight decimals, as 0,50000000.
  a->IND_PER_SAI = 0.5;
  a->ICMS_APROP = 10;
  TRegistroG125* m = b.RegistroG125New();
  m->COD_IND_BEM = "B1";
  m->DT_MOV = EncodeDate(2020, 3, 2);
  m->TIPO_MOV = mbcIM;
  m->VL_IMOB_ICMS_OP = 480;
  // Instalment numbers are padded to three digits: 7 is written as 007.
  m->NUM_PARC = 7;
  m->VL_PARC_PASS = 10;
  m->VL_PARC_APROP = 5;
  TRegistroG126* o = b.RegistroG126New();
  o->DT_INI = EncodeDate(2020, 3, 1);
  o->DT_FIN = EncodeDate(2020, 3, 31);
  o->NUM_PARC = 1;
  // Nine decimals, one more than the line holds, so that rounding is tested: 0.123456789 becomes
  // 0,12345679.
  o->IND_PER_SAI = 0.123456789;
  TRegistroG130* n = b.RegistroG130New();
  n->IND_EMIT = edTerceiros;
  n->COD_PART = "F1";
  n->COD_MOD = "55";
  n->SERIE = "1";
  n->NUM_DOC = "10";
  n->DT_DOC = EncodeDate(2020, 3, 1);
  // Only the row of layout 014 has a field for this number; the other rows end G130 at the date.
  n->NUM_DA = "DA1";
  TRegistroG140* i = b.RegistroG140New();
  i->NUM_ITEM = "1";
  i->COD_ITEM = "FREEZER";
  // Written with five decimals, as 1,25000. Quantity, unit and the ICMS amounts appear in layout
  // 014 only; in the other rows G140 stops at the item code.
  i->QTDE = 1.25;
  i->UNID = "UN";
  i->VL_ICMS_OP_APLICADO = 480;
}

TEST(SpedBlocoG, LinhasPorVersao) {
  // In the row of layout 002 the parents G110 and G125 have no line, yet their descendants G130
  // and G140 are still written, which gives a total of 4 with the opening and closing lines.
  const Caso<TBloco_G> casos[] = {
      {"vazio", 2020, 3, vlVersao113, [](TBloco_G&) {}, {"|G001|1|", "|G990|2|"}},
      {"versão 014",
       2020,
       3,
       vlVersao113,
       Ciap,
       {"|G001|0|", "|G110|01032020|31032020|1000,00|20,00|500,00|1000,00|0,50000000|10,00|0,00|",
        "|G125|B1|02032020|IM|480,00|0,00|0,00|0,00|007|10,00|",
        "|G126|01032020|31032020|001|0,00|0,00|0,00|0,12345679|0,00|",
        "|G130|1|F1|55|1|10||01032020|DA1|",
        "|G140|001|FREEZER|1,25000|UN|480,00|0,00|0,00|0,00|", "|G990|7|"}},
      {"versão 013",
       2019,
       3,
       vlVersao112,
       Ciap,
       {"|G001|0|", "|G110|01032019|31032019|1000,00|20,00|500,00|1000,00|0,50000000|10,00|0,00|",
        "|G125|B1|02032020|IM|480,00|0,00|0,00|0,00|007|10,00|",
        "|G126|01032020|31032020|001|0,00|0,00|0,00|0,12345679|0,00|",
        "|G130|1|F1|55|1|10||01032020|", "|G140|001|FREEZER|", "|G990|7|"}},
      // Layout 003: the mode and the final balance, the appropriated instalment, no G126.
      {"versão 003",
       2011,
       3,
       vlVersao102,
       Ciap,
       {"|G001|0|",
        "|G110|01032011|31032011|C|1000,00|900,00|20,00|500,00|1000,00|0,50000000|10,00|0,00|",
        "|G125|B1|02032020|IM|480,00|0,00|0,00|0,00|007|10,00|5,00|",
        "|G130|1|F1|55|1|10||01032020|", "|G140|001|FREEZER|", "|G990|6|"}},
      // Before layout 003 neither G110 nor G125 has a line; nothing unwritten is counted.
      {"versão 002",
       2011,
       3,
       vlVersao101,
       Ciap,
       {"|G001|0|", "|G130|1|F1|55|1|10||01032020|", "|G140|001|FREEZER|", "|G990|4|"}},
  };
  for (const auto& c : casos) {
    Escritor<TBloco_G> e(c.ano, c.mes, c.ver);
    // The item of G140 must exist in 0200 before the block is written. Otherwise the check reports
    // it and the comparison of e.erros with an empty text fails.
    e.b0.Registro0200New()->COD_ITEM = "FREEZER";
    c.preenche(e.b);
    auto linhas = e.Escreve(&TBloco_G::WriteRegistroG001, &TBloco_G::WriteRegistroG990);
    EXPECT_EQ(Junta(linhas), Junta(c.linhas)) << c.nome;
    // These three counters belong to the registers that some layouts leave out, so comparing them
    // with the lines found covers the cases where nothing is written.
    EXPECT_EQ(e.b.RegistroG110Count, static_cast<int>(Do(linhas, "G110").size())) << c.nome;
    EXPECT_EQ(e.b.RegistroG125Count, static_cast<int>(Do(linhas, "G125").size())) << c.nome;
    EXPECT_EQ(e.b.RegistroG126Count, static_cast<int>(Do(linhas, "G126").size())) << c.nome;
    EXPECT_EQ(Junta(e.erros), "") << c.nome;
  }
}

TEST(SpedBlocoG, ItemQueNaoEstaNo0200EAvisadoEEscrito) {
  Escritor<TBloco_G> e(2020, 3, vlVersao113);
  Ciap(e.b);
  e.b0.Registro0200New()->COD_ITEM = "freezer";  // the search is exact
  auto linhas = e.Escreve(&TBloco_G::WriteRegistroG001, &TBloco_G::WriteRegistroG990);
  // An unknown item is only reported: the line is still written and no exception stops the block.
  EXPECT_EQ(Do(linhas, "G140").size(), 1u);
  EXPECT_EQ(Junta(e.erros),
            "(G-G140) ITENS: O código do item \"FREEZER\" não existe no registro 0200!\n");
}

TEST(SpedBlocoG, FilhoSemPai) {
  struct Filho {
    std::function<void(TBloco_G&)> cria;
    const char* msg;
  };
  // The chain is G110, G125, then G126 or G130, with G140 under G130. The last case asks for the
  // deepest register in an empty block, and the message is about the top link, G125 without G110.
  const Filho casos[] = {
      {[](TBloco_G& b) { b.RegistroG125New(); },
       "O registro G125 deve ser filho do registro G110, e não existe nenhum G110 pai!"},
      {[](TBloco_G& b) {
         b.RegistroG110New();
         b.RegistroG126New();
       },
       "O registro G126 deve ser filho do registro G125, e não existe nenhum G125 pai!"},
      {[](TBloco_G& b) {
         b.RegistroG110New();
         b.RegistroG130New();
       },
       "O registro G130 deve ser filho do registro G125, e não existe nenhum G125 pai!"},
      {[](TBloco_G& b) {
         b.RegistroG110New();
         b.RegistroG125New();
         b.RegistroG140New();
       },
       "O registro G140 deve ser filho do registro G130, e não existe nenhum G130 pai!"},
      {[](TBloco_G& b) { b.RegistroG140New(); },  // no G110 at all
       "O registro G125 deve ser filho do registro G110, e não existe nenhum G110 pai!"},
  };
  for (const auto& c : casos) {
    // The block is new in each case, since a G110 left from an earlier one would change the
    // message.
    TBloco_G b;
    EXPECT_EQ(MensagemDe([&] { c.cria(b); }), c.msg);
  }
}

}  // namespace
