// Block E: the assessments as tables of (registers, period, layout version) and exact lines;
// the layout rules of E113, E116, E240, E250, E300 and E310; lines the early layouts do not
// have are neither written nor counted; the parent checks; the hooks of E990.
#include "escritor.h"
#include "sped/bloco_e.h"

#include <gtest/gtest.h>

namespace {

using namespace sped;
using sped_teste::CamposApos;
using sped_teste::Caso;
using sped_teste::Do;
using sped_teste::Escritor;
using sped_teste::Junta;
using sped_teste::MensagemDe;

// The fourteen amounts of an E110 in which nothing was set, each closed by its bar. Put after
// "|E110|", they make the whole line.
const std::string kZeros14 =
    "0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|";

// The period is copied from the block, so the year and month given to the writer decide the dates:
// 2024 and 1 give 01012024 and 31012024. No E110 is asked for here, yet the row that uses this
// helper expects an E110 line of zeros, because an E100 carries its own E110.
void SoE100(TBloco_E& b) {
  b.RegistroE001New()->IND_MOV = imComDados;
  TRegistroE100* a = b.RegistroE100New();
  a->DT_INI = b.DT_INI;
  a->DT_FIN = b.DT_FIN;
}

// An E100 with an adjustment, its information and document, additional information and an
// obligation.
void ApuracaoCompleta(TBloco_E& b) {
  // The calls go from parent to child, since a New call needs its parent to exist. E112 and E113
  // go under the E111 created just before them, E115 and E116 under E110. Calling a child before
  // its parent raises the errors listed in FilhoSemPai.
  SoE100(b);
  TRegistroE110* a = b.RegistroE110New();
  // Only four of the fourteen amounts are set, with 1800 - 1000 = 800. The others come out as
  // 0,00, so a value written in the wrong column shows in the comparison.
  a->VL_TOT_DEBITOS = 1800;
  a->VL_TOT_CREDITOS = 1000;
  a->VL_SLD_APURADO = 800;
  a->VL_ICMS_RECOLHER = 800;
  TRegistroE111* aj = b.RegistroE111New();
  aj->COD_AJ_APUR = "SP020799";
  aj->VL_AJ_APUR = 10;
  TRegistroE112* i = b.RegistroE112New();
  i->NUM_PROC = "123";
  // This value comes out as 9 in the third field of the expected E112 lines, while in the expected
  // E116 lines the same value leaves its field empty.
  i->IND_PROC = opNenhum;
  TRegistroE113* d = b.RegistroE113New();
  d->COD_PART = "F1";
  d->COD_MOD = "55";
  d->NUM_DOC = "9";
  // The document date stays in December 2016 in each row, even in the one for January 2017. That
  // row expects the key at the end of E113, so the period of the file decides the key's place, not
  // this date.
  d->DT_DOC = EncodeDate(2016, 12, 5);
  d->CHV_NFE = "K";
  d->COD_ITEM = "1001";
  d->VL_AJ_ITEM = 10;
  TRegistroE115* x = b.RegistroE115New();
  x->COD_INF_ADIC = "SP000001";
  x->VL_INF_ADIC = 5;
  TRegistroE116* o = b.RegistroE116New();
  o->COD_OR = "000";
  o->VL_OR = 800;
  o->DT_VCTO = EncodeDate(2017, 1, 20);
  o->COD_REC = "046-2";
  o->IND_PROC = opNenhum;
  // The month appears only where the layout has it: E116 ends in empty fields in the row of layout
  // 003 and in 122016 in the rows of layout 011.
  o->MES_REF = "122016";
}

// Each row fills one block, writes it and compares the complete output, so a missing, extra or
// misplaced line fails the row.
TEST(SpedBlocoE, LinhasPorVersaoEPeriodo) {
  // E113 without the key, shared by the two rows that have no place for it: layout 002, and layout
  // 011 before 2017.
  const std::string kE113Antes = "|E113|F1|55|||9|05122016|1001|10,00|";
  // The number in a vlVersao constant is one below the layout version in the row name: vlVersao102
  // is 003, vlVersao110 is 011. The closing line counts itself: ApuracaoCompleta gives eight lines
  // before it, hence 9, or 8 where E116 is dropped.
  const Caso<TBloco_E> casos[] = {
      {"vazio", 2024, 1, vlVersao113, [](TBloco_E&) {}, {"|E001|1|", "|E990|2|"}},
      {"só E100", 2024, 1, vlVersao113, SoE100,
       {"|E001|0|", "|E100|01012024|31012024|", "|E110|" + kZeros14, "|E990|4|"}},
      // Layout 003 had the key after the date; later layouts at the end, from 2017 only.
      {"versão 003",
       2016,
       12,
       vlVersao102,
       ApuracaoCompleta,
       {"|E001|0|", "|E100|01122016|31122016|",
        "|E110|1800,00|0,00|0,00|0,00|1000,00|0,00|0,00|0,00|0,00|800,00|0,00|800,00|0,00|0,00|",
        "|E111|SP020799||10,00|", "|E112||123|9|||", "|E113|F1|55|||9|05122016|K|1001|10,00|",
        "|E115|SP000001|5,00||", "|E116|000|800,00|20012017|046-2|||||", "|E990|9|"}},
      {"versão 011 em 2016",
       2016,
       12,
       vlVersao110,
       ApuracaoCompleta,
       {"|E001|0|", "|E100|01122016|31122016|",
        "|E110|1800,00|0,00|0,00|0,00|1000,00|0,00|0,00|0,00|0,00|800,00|0,00|800,00|0,00|0,00|",
        "|E111|SP020799||10,00|", "|E112||123|9|||", kE113Antes, "|E115|SP000001|5,00||",
        "|E116|000|800,00|20012017|046-2|||||122016|", "|E990|9|"}},
      {"versão 011 em 2017",
       2017,
       1,
       vlVersao110,
       ApuracaoCompleta,
       {"|E001|0|", "|E100|01012017|31012017|",
        "|E110|1800,00|0,00|0,00|0,00|1000,00|0,00|0,00|0,00|0,00|800,00|0,00|800,00|0,00|0,00|",
        "|E111|SP020799||10,00|", "|E112||123|9|||", "|E113|F1|55|||9|05122016|1001|10,00|K|",
        "|E115|SP000001|5,00||", "|E116|000|800,00|20012017|046-2|||||122016|", "|E990|9|"}},
      // The first two layouts have no obligation line: it is neither written nor counted.
      {"versão 002",
       2009,
       6,
       vlVersao101,
       ApuracaoCompleta,
       {"|E001|0|", "|E100|01062009|30062009|",
        "|E110|1800,00|0,00|0,00|0,00|1000,00|0,00|0,00|0,00|0,00|800,00|0,00|800,00|0,00|0,00|",
        "|E111|SP020799||10,00|", "|E112||123|9|||", kE113Antes, "|E115|SP000001|5,00||",
        "|E990|8|"}},
  };
  for (const auto& c : casos) {
    // A new writer for each row keeps the registers and counters of one row out of the next.
    Escritor<TBloco_E> e(c.ano, c.mes, c.ver);
    c.preenche(e.b);
    // Only the opening and closing writers are passed; the registers in between come out with the
    // opening.
    auto linhas = e.Escreve(&TBloco_E::WriteRegistroE001, &TBloco_E::WriteRegistroE990);
    EXPECT_EQ(Junta(linhas), Junta(c.linhas)) << c.nome;
    // In the row of layout 002 the helper has created an E116, yet both sides are 0: the counter
    // follows the written lines, not the created registers.
    EXPECT_EQ(e.b.RegistroE116Count, static_cast<int>(Do(linhas, "E116").size())) << c.nome;
  }
}

// Substitution with its adjustment documents and obligations.
void SubstituicaoTributaria(TBloco_E& b) {
  // E210 hangs on E200, E220 on E210, and E240 on E220. E250 belongs to E210, so it can still be
  // added after the adjustment documents.
  b.RegistroE001New()->IND_MOV = imComDados;
  TRegistroE200* e = b.RegistroE200New();
  e->UF = "MG";
  e->DT_INI = b.DT_INI;
  e->DT_FIN = b.DT_FIN;
  b.RegistroE210New()->IND_MOV_ST = mstComOperacaoST;
  b.RegistroE220New()->COD_AJ_APUR = "MG10000";
  b.RegistroE230New()->IND_PROC = opSecexRFB;
  // Most fields stay unset on purpose: in the expected line an unset text or date is an empty
  // field, while the unset amount is 0,00.
  TRegistroE240* d = b.RegistroE240New();
  d->NUM_DOC = "5";
  d->CHV_NFE = "K";
  TRegistroE250* o = b.RegistroE250New();
  o->COD_OR = "999";
  o->IND_PROC = opOutros;
  o->MES_REF = "012024";
}

TEST(SpedBlocoE, SubstituicaoPorVersao) {
  struct V {
    TCodVer ver;
    const char* e240;
    const char* e250;  // empty: no line
  };
  // Four consecutive layouts, each adding one thing to the previous one: first the E250 line, then
  // its month, then the key at the end of E240. The period is the same in each row, so only the
  // layout can cause the difference.
  const V casos[] = {
      {vlVersao101, "|E240|||||5|||0,00|", ""},
      {vlVersao102, "|E240|||||5|||0,00|", "|E250|999|0,00||||9|||"},
      {vlVersao103, "|E240|||||5|||0,00|", "|E250|999|0,00||||9|||012024|"},
      {vlVersao104, "|E240|||||5|||0,00|K|", "|E250|999|0,00||||9|||012024|"},
  };
  for (const auto& c : casos) {
    Escritor<TBloco_E> e(2024, 1, c.ver);
    SubstituicaoTributaria(e.b);
    auto linhas = e.Escreve(&TBloco_E::WriteRegistroE001, &TBloco_E::WriteRegistroE990);
    EXPECT_EQ(Do(linhas, "E240").at(0), c.e240) << c.ver;
    auto e250 = Do(linhas, "E250");
    // Indexing is avoided when E250 was not written; the empty text then matches the empty entry
    // of the table.
    EXPECT_EQ(e250.empty() ? "" : e250[0], c.e250) << c.ver;
    EXPECT_EQ(e.b.RegistroE250Count, static_cast<int>(e250.size())) << c.ver;
    EXPECT_EQ(Do(linhas, "E210").at(0), "|E210|1|" + std::string(
                                                          "0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"
                                                          "0,00|0,00|0,00|0,00|0,00|"));
    EXPECT_EQ(Do(linhas, "E230").at(0), "|E230|||3|||");
    // The closing count includes the closing line itself: 7 for vlVersao101, which has no E250,
    // and 8 for the other three.
    EXPECT_EQ(linhas.back(), "|E990|" + std::to_string(linhas.size()) + "|") << c.ver;
  }
}

void Difal(TBloco_E& b) {
  b.RegistroE001New()->IND_MOV = imComDados;
  TRegistroE300* e = b.RegistroE300New();
  e->UF = "BA";
  e->DT_INI = b.DT_INI;
  e->DT_FIN = b.DT_FIN;
  TRegistroE310* a = b.RegistroE310New();
  a->IND_MOV_DIFAL = mDifalComOperacaoICMS;
  // The four amounts differ so that each can be recognised in its column. The line of 13 fields
  // shows 1 and 2 (VL_RECOL). The line of 21 shows 1, 3 and 4, and has no place for the 2.
  a->VL_TOT_DEB_FCP = 1;
  a->VL_RECOL = 2;
  a->VL_RECOL_DIFAL = 3;
  a->VL_RECOL_FCP = 4;
  b.RegistroE311New()->COD_AJ_APUR = "BA1";
  b.RegistroE312New()->NUM_DA = "D";
  TRegistroE313* d = b.RegistroE313New();
  d->CHV_DOCe = "K";
  d->DT_DOC = EncodeDate(2016, 12, 1);
  b.RegistroE316New()->COD_OR = "090";
}

TEST(SpedBlocoE, DifalDaVersao010EmDiante) {
  struct V {
    int ano, mes;
    TCodVer ver;
    int e310Campos;  // 0: no E300 family
    const char* e310;
  };
  // The fifth field of the short E310 holds the 1,00 of VL_TOT_DEB_FCP; in the long one it has
  // moved to the thirteenth. Comparing whole lines catches such a shift, which a field count alone
  // would miss.
  const V casos[] = {
      {2016, 12, vlVersao108, 0, ""},
      {2016, 12, vlVersao109, 13, "|E310|1|0,00|0,00|0,00|1,00|0,00|0,00|0,00|0,00|0,00|2,00|0,00|0,00|"},
      {2017, 1, vlVersao110, 21,
       "|E310|1|0,00|0,00|0,00|0,00|0,00|0,00|0,00|3,00|0,00|0,00|0,00|1,00|0,00|0,00|0,00|0,00|"
       "0,00|4,00|0,00|0,00|"},
  };
  for (const auto& c : casos) {
    Escritor<TBloco_E> e(c.ano, c.mes, c.ver);
    Difal(e.b);
    auto linhas = e.Escreve(&TBloco_E::WriteRegistroE001, &TBloco_E::WriteRegistroE990);
    auto e310 = Do(linhas, "E310");
    // The helper set IND_MOV to imComDados, so the 1 in the opening line comes from the writing.
    // The checks after this branch need an E310 line, hence the continue.
    if (c.e310Campos == 0) {
      // Nothing of the block has a place in the layout: the block says it has no data.
      EXPECT_EQ(Junta(linhas), "|E001|1|\n|E990|2|\n");
      EXPECT_EQ(e.b.RegistroE300Count + e.b.RegistroE310Count, 0);
      continue;
    }
    // An ASSERT rather than an EXPECT, because the next lines index the first element and must not
    // run on an empty list.
    ASSERT_EQ(e310.size(), 1u);
    EXPECT_EQ(CamposApos(e310[0]), c.e310Campos);
    EXPECT_EQ(e310[0], c.e310);
    EXPECT_EQ(Do(linhas, "E313").at(0), "|E313||||||K|01122016||0,00|");
    // IND_PROC was left unset and comes out as 0 here, not as an empty field.
    EXPECT_EQ(Do(linhas, "E316").at(0), "|E316|090|0,00||||0||||");
    // E001, E300, E310, E311, E312, E313, E316 and E990 make eight, one line for each register
    // created.
    EXPECT_EQ(linhas.size(), 8u);
  }
}

TEST(SpedBlocoE, Ipi) {
  Escritor<TBloco_E> e(2024, 1);
  e.b.RegistroE001New()->IND_MOV = imComDados;
  TRegistroE500* a = e.b.RegistroE500New();
  a->IND_APUR = iaDecendial;
  a->DT_INI = e.b.DT_INI;
  // A ten-day assessment ends before the month does, so the end date is set by hand instead of
  // being copied from the block.
  a->DT_FIN = EncodeDate(2024, 1, 10);
  TRegistroE510* c = e.b.RegistroE510New();
  c->CFOP = "5101";
  c->CST_IPI = "50";
  c->VL_CONT_IPI = 110;
  c->VL_BC_IPI = 100;
  c->VL_IPI = 10;
  e.b.RegistroE520New()->VL_DEB_IPI = 10;
  TRegistroE530* aj = e.b.RegistroE530New();
  // The credit is written as 1 and odOutros as 9 in the expected E530 line.
  aj->IND_AJ = ajCredito;
  aj->VL_AJ = 1;
  aj->IND_DOC = odOutros;
  e.b.RegistroE531New()->CHV_NFE = "K";
  auto linhas = e.Escreve(&TBloco_E::WriteRegistroE001, &TBloco_E::WriteRegistroE990);
  const std::vector<std::string> esperado = {
      "|E001|0|", "|E500|1|01012024|10012024|", "|E510|5101|50|110,00|100,00|10,00|",
      "|E520|0,00|10,00|0,00|0,00|0,00|0,00|0,00|", "|E530|1|1,00||9|||",
      "|E531||||||||0,00|K|", "|E990|7|"};
  EXPECT_EQ(Junta(linhas), Junta(esperado));
}

TEST(SpedBlocoE, GanchosDoFechamento) {
  Escritor<TBloco_E> e(2024, 1);
  TEventsBloco_E ev(e.b);
  // The text handed to a hook has no closing bar; the writer adds it afterwards. That is why
  // "|ANTES" comes out as "|ANTES|", and "|X" added to "|E990|2" gives "|E990|2|X|".
  ev.OnBeforeWriteRegistroE990 = [](std::string& l) { l = "|ANTES"; };
  ev.OnWriteRegistroE990 = [](std::string& l) { l += "|X"; };
  ev.OnAfterWriteRegistroE990 = [](std::string& l) { l = "|DEPOIS"; };
  auto linhas = e.Escreve(&TBloco_E::WriteRegistroE001, &TBloco_E::WriteRegistroE990);
  // The count inside the line was taken before the hook; the extra lines are not counted.
  EXPECT_EQ(Junta(linhas), "|E001|1|\n|ANTES|\n|E990|2|X|\n|DEPOIS|\n");
  // The stored total also stays at 2, although four lines came out.
  EXPECT_EQ(e.b.RegistroE990().QTD_LIN_E, 2);
}

TEST(SpedBlocoE, FilhoSemPai) {
  struct Filho {
    std::function<void(TBloco_E&)> cria;
    const char* msg;
  };
  // The message names the highest missing link, not always the register asked for. Without an
  // E100, asking for E112 reports E111 under E110; with an E100 present, E113 gets as far as its
  // own missing E111.
  const Filho casos[] = {
      {[](TBloco_E& b) { b.RegistroE111New(); },
       "O registro E111 deve ser filho do registro E110, e não existe nenhum E110 pai!"},
      {[](TBloco_E& b) { b.RegistroE116New(); },
       "O registro E116 deve ser filho do registro E110, e não existe nenhum E110 pai!"},
      {[](TBloco_E& b) { b.RegistroE112New(); },  // no E100 at all
       "O registro E111 deve ser filho do registro E110, e não existe nenhum E110 pai!"},
      {[](TBloco_E& b) {
         b.RegistroE100New();
         b.RegistroE113New();
       },
       "O registro E113 deve ser filho do registro E111, e não existe nenhum E111 pai!"},
      {[](TBloco_E& b) { b.RegistroE210New(); },
       "O registro E210 deve ser filho do registro E200, e não existe nenhum E200 pai!"},
      {[](TBloco_E& b) {
         b.RegistroE200New();
         b.RegistroE250New();
       },
       "O registro E250 deve ser filho do registro E210, e não existe nenhum E210 pai!"},
      {[](TBloco_E& b) {
         b.RegistroE200New();
         b.RegistroE210New();
         b.RegistroE240New();
       },
       "O registro E240 deve ser filho do registro E220, e não existe nenhum E220 pai!"},
      {[](TBloco_E& b) {
         b.RegistroE300New();
         b.RegistroE310New();
         b.RegistroE313New();
       },
       "O registro E313 deve ser filho do registro E311, e não existe nenhum E311 pai!"},
      {[](TBloco_E& b) { b.RegistroE520New(); },
       "O registro E520 deve ser filho do registro E500, e não existe nenhum E500 pai!"},
      {[](TBloco_E& b) {
         b.RegistroE500New();
         b.RegistroE520New();
         b.RegistroE531New();
       },
       "O registro E531 deve ser filho do registro E530, e não existe nenhum E530 pai!"},
  };
  for (const auto& c : casos) {
    // A new block for each case, so that a parent created by one case cannot satisfy the next.
    TBloco_E b;
    EXPECT_EQ(MensagemDe([&] { c.cria(b); }), c.msg);
  }
  // Nothing is created when the check fails; the E110 of the last E100 is the one returned.
  TBloco_E b;
  b.RegistroE100New();
  b.RegistroE100New();
  // Two E100 exist, so index 1 is the latest. Comparing addresses shows that RegistroE110New hands
  // back the object held by that E100 and not a separate copy.
  EXPECT_EQ(b.RegistroE110New(), &b.RegistroE001().RegistroE100[1]->RegistroE110);
}

}  // namespace
