// Block 1: the indicators of 1010 by layout version, the registers of Pernambuco, the family
// orders and counters, the conversions of 1100, 1500 and 1700, the numbering checks of 1700 and
// 1710, and the decimals of the proration index of 1800.
#include "escritor.h"
#include "sped/bloco_1.h"

#include <gtest/gtest.h>

namespace {

using namespace sped;
using sped_teste::CamposApos;
using sped_teste::Caso;
using sped_teste::Do;
using sped_teste::Escritor;
using sped_teste::Junta;
using sped_teste::MensagemDe;

// Fills a block 1 object inside an Escritor, which fixes the period, the layout version and, where
// given, the state, then writes from 1001 to 1990 and compares the returned lines as exact text.
// Counters and messages are read from the same object after writing. Registers are created parent
// first, since a New call attaches to the latest parent and throws when there is none. IND_MOV of
// 1001 must be imComDados for the lists under it to be written at all.
void Indicadores(TBloco_1& b) {
  b.Registro1001New()->IND_MOV = imComDados;
  TRegistro1010* r = b.Registro1010New();
  // Pointers to the thirteen fields let one loop set them all.
  for (std::string* s : {&r->IND_EXP, &r->IND_CCRF, &r->IND_COMB, &r->IND_USINA, &r->IND_VA,
                         &r->IND_EE, &r->IND_CART, &r->IND_FORM, &r->IND_AER, &r->IND_GIAF1,
                         &r->IND_GIAF3, &r->IND_GIAF4, &r->IND_REST_RESSARC_COMPL_ICMS})
    *s = "N";
  // The last indicator gets a different value, so the expected line shows that layout 014 adds
  // this field and in which place.
  r->IND_REST_RESSARC_COMPL_ICMS = "S";
}

// The same filled register is cut to the layout: nine indicators with vlVersao111, twelve with
// vlVersao112 and thirteen with vlVersao113.
TEST(SpedBloco1, IndicadoresPorVersao) {
  const Caso<TBloco_1> casos[] = {
      {"vazio", 2024, 1, vlVersao113, [](TBloco_1&) {}, {"|1001|1|", "|1990|2|"}},
      {"versão 012", 2018, 6, vlVersao111, Indicadores,
       {"|1001|0|", "|1010|N|N|N|N|N|N|N|N|N|", "|1990|3|"}},
      {"versão 013", 2019, 6, vlVersao112, Indicadores,
       {"|1001|0|", "|1010|N|N|N|N|N|N|N|N|N|N|N|N|", "|1990|3|"}},
      {"versão 014", 2024, 1, vlVersao113, Indicadores,
       {"|1001|0|", "|1010|N|N|N|N|N|N|N|N|N|N|N|N|S|", "|1990|3|"}},
      {"sem dados não escreve as listas", 2024, 1, vlVersao113,
       [](TBloco_1& b) {
         Indicadores(b);
         // Set after Indicadores, which marks the block as having data. The 1010 stays in memory,
         // yet no line is written and its counter is 0.
         b.Registro1001().IND_MOV = imSemDados;
       },
       {"|1001|1|", "|1990|2|"}},
  };
  for (const auto& c : casos) {
    Escritor<TBloco_1> e(c.ano, c.mes, c.ver);
    c.preenche(e.b);
    auto linhas = e.Escreve(&TBloco_1::WriteRegistro1001, &TBloco_1::WriteRegistro1990);
    EXPECT_EQ(Junta(linhas), Junta(c.linhas)) << c.nome;
    // Also covers the cases without a 1010 line, where the counter must be 0.
    EXPECT_EQ(e.b.Registro1010Count, static_cast<int>(Do(linhas, "1010").size())) << c.nome;
  }
}

void Pernambuco(TBloco_1& b) {
  b.Registro1001New()->IND_MOV = imComDados;
  b.Registro1900New()->IND_APUR_ICMS = "3";
  b.Registro1960New()->IND_AP = "01";
  b.Registro1970New()->IND_AP = "02";
  b.Registro1975New()->ALIQ_IMP_BASE = 3.5;
  b.Registro1980New()->IND_AP = "03";
}

// Two conditions must hold together: the state is PE and the layout is vlVersao112 or later. Each
// case that writes nothing breaks just one of them.
TEST(SpedBloco1, RegistrosDePernambuco) {
  struct UfVersao {
    const char* uf;
    TCodVer ver;
    bool escreve;
  };
  const UfVersao casos[] = {
      {"PE", vlVersao113, true}, {"PE", vlVersao112, true}, {"PE", vlVersao111, false},
      {"SP", vlVersao113, false}};
  for (const auto& c : casos) {
    Escritor<TBloco_1> e(2024, 1, c.ver, c.uf);
    Pernambuco(e.b);
    auto linhas = e.Escreve(&TBloco_1::WriteRegistro1001, &TBloco_1::WriteRegistro1990);
    std::string quando = std::string(c.uf) + " " + std::to_string(c.ver);
    if (!c.escreve) {
      // 1900 does not depend on the state, so it remains: 1001, 1900 and 1990 make the 3 lines
      // declared.
      EXPECT_EQ(Junta(linhas), "|1001|0|\n|1900|3||\n|1990|3|\n") << quando;
      EXPECT_EQ(e.b.Registro1960Count + e.b.Registro1970Count + e.b.Registro1975Count +
                    e.b.Registro1980Count,
                0)
          << quando;
      continue;
    }
    // The total of 7 is 1001, 1900, the four registers of Pernambuco and 1990 itself.
    const std::vector<std::string> esperado = {
        "|1001|0|", "|1900|3||",
        "|1960|01|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|",
        "|1970|02|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|",
        "|1975|3,50|0,00|0,00|0,00|",
        "|1980|03|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|", "|1990|7|"};
    EXPECT_EQ(Junta(linhas), Junta(esperado)) << quando;
  }
}

TEST(SpedBloco1, FamiliasNaOrdemComSeusContadores) {
  Escritor<TBloco_1> e(2024, 1, vlVersao113);
  e.b.Registro1001New()->IND_MOV = imComDados;
  // Two 1100 with two 1105 each, and one 1110 under each 1105. The lines must come out depth
  // first, every child right after its own parent, and the counters add up over all parents: 2 x 2
  // = 4.
  for (int x = 0; x < 2; ++x) {
    TRegistro1100* ex = e.b.Registro1100New();
    ex->NRO_DE = "DE" + std::to_string(x);
    ex->TP_CHC = x == 0 ? ceRExpressas : ceCOutros;
    for (int y = 0; y < 2; ++y) {
      e.b.Registro1105New()->NUM_DOC = std::to_string(x * 10 + y);
      e.b.Registro1110New()->QTD = 1.5;
    }
  }
  TRegistro1350* bomba = e.b.Registro1350New();
  bomba->SERIE = "S1";
  bomba->TIPO_MEDICAO = medDigital;
  // Created before the 1360 on purpose: the lines still come out as 1360, then 1370, so the layout
  // and not the order of creation decides between siblings.
  e.b.Registro1370New()->NUM_BICO = "2";
  e.b.Registro1360New()->NUM_LACRE = "L1";
  // The comma expression creates the parent 1390 first and keeps the pointer to the 1391 made
  // after it.
  TRegistro1391* usina = (e.b.Registro1390New(), e.b.Registro1391New());
  usina->OBS = "OK";
  usina->COD_ITEM = "ALC";
  usina->TP_RESIDUO = 2;
  auto linhas = e.Escreve(&TBloco_1::WriteRegistro1001, &TBloco_1::WriteRegistro1990);
  std::vector<std::string> codigos;
  for (const auto& l : linhas) codigos.push_back(l.substr(1, 4));
  const std::vector<std::string> ordem = {"1001", "1100", "1105", "1110", "1105", "1110",
                                          "1100", "1105", "1110", "1105", "1110", "1350",
                                          "1360", "1370", "1390", "1391", "1990"};
  EXPECT_EQ(codigos, ordem);
  EXPECT_EQ(e.b.Registro1105Count, 4);
  EXPECT_EQ(e.b.Registro1110Count, 4);
  // The bill-of-lading table has no code 05.
  EXPECT_EQ(Do(linhas, "1100")[0], "|1100|0|DE0||0||||||06||");
  EXPECT_EQ(Do(linhas, "1100")[1], "|1100|0|DE1||0||||||99||");
  EXPECT_EQ(Do(linhas, "1110")[0], "|1110||||||||1,500||");
  EXPECT_EQ(Do(linhas, "1350")[0], "|1350|S1|||1|");
  // Layout 014 adds the residues after the remark.
  EXPECT_EQ(Do(linhas, "1391")[0],
            "|1391||0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|OK|ALC|2|"
            "0,00|");
  // The same register in the preceding layout. CamposApos counts the fields after the register
  // code: the date, fourteen quantities and the remark give 16, with nothing after the remark.
  Escritor<TBloco_1> antigo(2019, 1, vlVersao112);
  antigo.b.Registro1001New()->IND_MOV = imComDados;
  antigo.b.Registro1390New();
  antigo.b.Registro1391New()->OBS = "OK";
  auto l2 = antigo.Escreve(&TBloco_1::WriteRegistro1001, &TBloco_1::WriteRegistro1990);
  EXPECT_EQ(CamposApos(Do(l2, "1391").at(0)), 16);
}

TEST(SpedBloco1, ContadoresRecomecamComOBloco) {
  // The component starts each generation with the line count at zero: the block written again
  // counts its registers once, not twice.
  Escritor<TBloco_1> e(2024, 1, vlVersao113);
  Indicadores(e.b);
  e.b.Registro1100New();
  e.b.Registro1105New();
  for (int vez = 0; vez < 2; ++vez) {
    // Zero here is what marks a new generation; the registers in memory are kept and written
    // again.
    e.b.Registro1990().QTD_LIN_1 = 0;
    e.b.WriteRegistro1001();
    e.b.WriteRegistro1990();
    EXPECT_EQ(e.b.Registro1100Count, 1) << vez;
    EXPECT_EQ(e.b.Registro1105Count, 1) << vez;
    // The lines are 1001, 1010, 1100, 1105 and 1990.
    EXPECT_EQ(e.b.Registro1990().QTD_LIN_1, 5) << vez;
  }
}

TEST(SpedBloco1, EnergiaEletrica) {
  Escritor<TBloco_1> e(2024, 1, vlVersao113);
  e.b.Registro1001New()->IND_MOV = imComDados;
  TRegistro1500* a = e.b.Registro1500New();
  a->IND_OPER = "1";
  a->IND_EMIT = "0";
  a->COD_MOD = "66";
  a->COD_CONS = ccResidencial;
  a->VL_DOC = 250;
  a->VL_DESC = 3;
  a->TP_LIGACAO = tlBifasico;
  a->COD_GRUPO_TENSAO = gtB107;
  // Created before the second 1500, so it belongs to the first. Its quantity takes three decimals
  // (120.25 gives "120,250") and its CST three digits ("0" gives "000").
  TRegistro1510* i = e.b.Registro1510New();
  i->NUM_ITEM = "1";
  i->QTD = 120.25;
  i->CST_ICMS = "0";
  i->CFOP = "5258";
  i->IND_REC = trTerceiro;
  TRegistro1500* b = e.b.Registro1500New();  // no connection, no group
  b->COD_SIT = sdCancelado;
  auto todas = e.Escreve(&TBloco_1::WriteRegistro1001, &TBloco_1::WriteRegistro1990);
  auto linhas = Do(todas, "1500");
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_EQ(linhas[0],
            "|1500|1|0||66|00|||06||||250,00|3,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00||0,00|"
            "0,00|2|07|");
  // Campo counts from 1 after the register code, so 12 is VL_DOC and 13 is VL_DESC. Their distinct
  // values would show a shift or a swap.
  EXPECT_EQ(sped_teste::Campo(linhas[0], 12), "250,00");
  EXPECT_EQ(sped_teste::Campo(linhas[0], 13), "3,00");
  // A connection of no kind and no tension group give empty fields.
  EXPECT_EQ(sped_teste::Campo(linhas[1], 5), "02");
  EXPECT_EQ(sped_teste::Campo(linhas[1], 25), "");
  EXPECT_EQ(sped_teste::Campo(linhas[1], 26), "");
  EXPECT_EQ(Do(todas, "1510").at(0),
            "|1510|1|||120,250||0,00|0,00|000|5258|0,00|0,00|0,00|0,00|0,00|0,00|1||0,00|0,00||");
}

TEST(SpedBloco1, FormulariosEConferenciaDaNumeracao) {
  Escritor<TBloco_1> e(2024, 1, vlVersao113);
  e.b.Registro1001New()->IND_MOV = imComDados;
  // Model, series and numbers are padded with zeros on the left, letters included: "1" becomes
  // "01", "A" becomes "000A" and "12A" becomes "00000000012A".
  TRegistro1700* f = e.b.Registro1700New();
  f->COD_DISP = cdaBlocos;
  f->COD_MOD = "1";
  f->SER = "A";
  f->NUM_DOC_INI = "12A";
  f->NUM_DOC_FIN = "500";
  // Sixty characters are written whole.
  f->NUM_AUT = std::string(60, '7');
  TRegistro1710* c = e.b.Registro1710New();
  // The blanks around the digits raise no message, while the empty final number does, although it
  // is written as twelve zeros.
  c->NUM_DOC_INI = " 20 ";
  c->NUM_DOC_FIN = "";
  TRegistro1800* a = e.b.Registro1800New();
  a->VL_FAT = 1000;
  // The index keeps six decimals where amounts have two: 0.123456 gives "0,123456" and 1000 gives
  // "1000,00".
  a->IND_RAT = 0.123456;
  e.b.Registro1800New();  // all zero: every field empty
  auto linhas = e.Escreve(&TBloco_1::WriteRegistro1001, &TBloco_1::WriteRegistro1990);
  EXPECT_EQ(Do(linhas, "1700").at(0),
            "|1700|04|01|000A|000|00000000012A|000000000500|" + std::string(60, '7') + "|");
  EXPECT_EQ(Do(linhas, "1710").at(0), "|1710|00000000 20|000000000000|");
  EXPECT_EQ(Do(linhas, "1800").at(0), "|1800|||1000,00|0,123456||||||");
  EXPECT_EQ(Do(linhas, "1800").at(1), "|1800||||||||||");
  // A wrong number is reported but its line is still written. The message quotes the value as it
  // was filled in, "12A", and not the padded one.
  const std::vector<std::string> avisos = {
      "(1-1700) Documento Fiscal: Numeração incorreta \"12A\" para Documento Inicial",
      "(1-1710) Documento Fiscal Cancelado: Numeração incorreta \"\" para Documento Final"};
  EXPECT_EQ(e.erros, avisos);
}

TEST(SpedBloco1, OutrasApuracoesEFilhoSemPai) {
  Escritor<TBloco_1> e(2024, 1, vlVersao113);
  e.b.Registro1001New()->IND_MOV = imComDados;
  // One chain of parents: 1910 under 1900, 1920 under 1910, and the remaining registers below
  // 1920. Creating them in this order gives each its parent.
  e.b.Registro1900New()->IND_APUR_ICMS = "3";
  e.b.Registro1910New()->DT_INI = EncodeDate(2024, 1, 1);
  e.b.Registro1920New()->VL_TOT_DED = 1;
  e.b.Registro1921New()->COD_AJ_APUR = "A";
  e.b.Registro1922New()->NUM_DA = "D";
  e.b.Registro1923New()->CHV_DOCe = "K";
  e.b.Registro1925New()->COD_INF_ADIC = "I";
  e.b.Registro1926New()->MES_REF = "012024";
  auto linhas = e.Escreve(&TBloco_1::WriteRegistro1001, &TBloco_1::WriteRegistro1990);
  std::string codigos;
  for (const auto& l : linhas) codigos += l.substr(1, 4) + " ";
  EXPECT_EQ(codigos, "1001 1900 1910 1920 1921 1922 1923 1925 1926 1990 ");
  EXPECT_EQ(Do(linhas, "1926").at(0), "|1926||0,00|||||||012024|");

  struct Filho {
    std::function<void(TBloco_1&)> cria;
    const char* msg;
  };
  // The message names the outermost parent that is missing. A 1922 asked of an empty block is
  // therefore refused for the lack of a 1900, and only with 1900 and 1910 present does the lack of
  // a 1920 show.
  const Filho casos[] = {
      {[](TBloco_1& b) { b.Registro1105New(); },
       "O registro 1105 deve ser filho do registro 1100, e não existe nenhum 1100 pai!"},
      {[](TBloco_1& b) {
         b.Registro1100New();
         b.Registro1110New();
       },
       "O registro 1110 deve ser filho do registro 1105, e não existe nenhum 1105 pai!"},
      {[](TBloco_1& b) { b.Registro1370New(); },
       "O registro 1370 deve ser filho do registro 1350, e não existe nenhum 1350 pai!"},
      {[](TBloco_1& b) { b.Registro1922New(); },
       "O registro 1910 deve ser filho do registro 1900, e não existe nenhum 1900 pai!"},
      {[](TBloco_1& b) {
         b.Registro1900New();
         b.Registro1910New();
         b.Registro1926New();
       },
       "O registro 1926 deve ser filho do registro 1920, e não existe nenhum 1920 pai!"},
  };
  for (const auto& c : casos) {
    // A new block for each case, so that parents created by an earlier one cannot satisfy the
    // check.
    TBloco_1 b;
    EXPECT_EQ(MensagemDe([&] { c.cria(b); }), c.msg);
  }
}

}  // namespace
