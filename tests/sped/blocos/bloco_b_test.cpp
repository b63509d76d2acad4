// Block B: the ISS registers as a table of (registers, state) and exact lines; outside the
// Distrito Federal the block is declared without data before its opening line; the document
// lists go once written; a code longer than its field is reported, not silently cut.
#include "escritor.h"
#include "sped/bloco_b.h"

#include <gtest/gtest.h>

namespace {

using namespace sped;
using sped_teste::Caso;
using sped_teste::Escritor;
using sped_teste::Junta;
using sped_teste::MensagemDe;


// One service document with two ISS parts and one consolidated document with one part.
void Documentos(TBloco_B& b) {
  b.RegistroB001New()->IND_MOV = imComDados;
  TRegistroB020* d = b.RegistroB020New();
  d->IND_OPER = tpSaidaPrestacao;
  d->COD_PART = "P1";
  d->COD_MOD = "03";
  d->SER = "A";
  d->NUM_DOC = "123";
  d->DT_DOC = EncodeDate(2024, 1, 15);
  d->COD_MUN_SERV = "5300108";
  d->VL_CONT = 100;
  d->VL_BC_ISS = 100;
  d->VL_ISS = 5;
  for (double v : {60.0, 40.0}) {
    TRegistroB025* p = b.RegistroB025New();
    p->VL_CONT_P = v;
    p->VL_BC_ISS_P = v;
    p->ALIQ_ISS = 5;
    p->VL_ISS_P = v * 0.05;
    p->COD_SERV = "0107";
  }
  TRegistroB030* c = b.RegistroB030New();
  c->COD_MOD = "3A";
  c->SER = "1";
  c->NUM_DOC_INI = "1";
  c->NUM_DOC_FIN = "50";
  c->DT_DOC = EncodeDate(2024, 1, 31);
  c->QTD_CANC = 2;
  c->VL_BC_ISS = 500;
  c->VL_ISS = 25;
  TRegistroB035* p = b.RegistroB035New();
  p->VL_CONT_P = 500;
  p->VL_BC_ISS_P = 500;
  p->ALIQ_ISS = 5;
  p->VL_ISS_P = 25;
  p->COD_SERV = "0107";
}

// The assessment, the deductions and the professionals.
void Apuracao(TBloco_B& b) {
  b.RegistroB001New()->IND_MOV = imComDados;
  TRegistroB350* c = b.RegistroB350New();
  c->COD_CTD = "1";
  c->CTA_ISS = "7.1.1";
  c->CTA_COSIF = "123";
  c->QTD_OCOR = 3;
  c->COD_SERV = "0107";
  c->VL_CONT = 10;
  c->VL_BC_ISS = 10;
  c->ALIQ_ISS = 2;
  c->VL_ISS = 0.2;
  TRegistroB420* t = b.RegistroB420New();
  t->VL_CONT = 100;
  t->VL_BC_ISS = 100;
  t->ALIQ_ISS = 5;
  t->VL_ISS = 5;
  t->COD_SERV = "0107";
  TRegistroB440* r = b.RegistroB440New();
  r->IND_OPER = tpSaidaPrestacao;
  r->COD_PART = "P2";
  r->VL_CONT_RT = 50;
  r->VL_BC_ISS_RT = 50;
  r->VL_ISS_RT = 2.5;
  TRegistroB460* d = b.RegistroB460New();
  d->IND_DED = tidOutros;
  d->VL_DED = 1;
  d->IND_PROC = tipOutros;
  d->IND_OBR = tioISSSubstituto;
  b.RegistroB470New()->VL_CONT = 100;
  TRegistroB500* u = b.RegistroB500New();
  u->VL_REC = 1000;
  u->QTD_PROF = 2;
  u->VL_OR = 50;
  TRegistroB510* p = b.RegistroB510New();
  p->IND_PROF = "1";
  p->IND_ESC = "0";
  p->IND_SOC = "1";
  p->CPF = "52998224725";
  p->NOME = "JOAO";
}

TEST(SpedBlocoB, LinhasPorEstado) {
  const Caso<TBloco_B> casos[] = {
      {"vazio fora do DF", 2024, 1, vlVersao113, [](TBloco_B&) {}, {"|B001|1|", "|B990|2|"}},
      {"vazio no DF", 2024, 1, vlVersao113, [](TBloco_B&) {}, {"|B001|1|", "|B990|2|"}, "DF"},
      // Outside the Distrito Federal the indicator is decided before the line: never "B001|0"
      // followed by nothing.
      {"documentos fora do DF", 2024, 1, vlVersao113, Documentos, {"|B001|1|", "|B990|2|"}},
      {"documentos no DF",
       2024,
       1,
       vlVersao113,
       Documentos,
       {"|B001|0|",
        "|B020|1|0|P1|03|00|A|123||15012024|5300108|100,00|0,00|0,00|0,00|0,00|100,00|0,00|0,00|"
        "5,00||",
        "|B025|60,00|60,00|5,00|3,00|0,00|0107|", "|B025|40,00|40,00|5,00|2,00|0,00|0107|",
        // The consolidated document's amounts are empty when zero, its count has no decimals.
        "|B030|3A|1|1|50|31012024|2|||500,00|25,00||", "|B035|500,00|500,00|5,00|25,00|0,00|0107|",
        "|B990|7|"},
       "DF"},
      {"apuração no DF",
       2024,
       1,
       vlVersao113,
       Apuracao,
       {"|B001|0|", "|B350|1|7.1.1|00000123|3|0107|10,00|10,00|2,00|0,20||",
        "|B420|100,00|100,00|5,00|0,00|5,00|0107|", "|B440|1|P2|50,00|50,00|2,50|",
        "|B460|9|1,00||9|||1|",
        "|B470|100,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|",
        "|B500|1000,00|2|50,00|", "|B510|1|0|1|52998224725|JOAO|", "|B990|9|"},
       "DF"},
  };
  for (const auto& c : casos) {
    Escritor<TBloco_B> e(c.ano, c.mes, c.ver, c.uf);
    c.preenche(e.b);
    auto linhas = e.Escreve(&TBloco_B::WriteRegistroB001, &TBloco_B::WriteRegistroB990);
    EXPECT_EQ(Junta(linhas), Junta(c.linhas)) << c.nome;
    EXPECT_EQ(e.b.RegistroB990().QTD_LIN_B, static_cast<int>(c.linhas.size())) << c.nome;
    EXPECT_EQ(Junta(e.erros), "") << c.nome;
  }
}

TEST(SpedBlocoB, ContadoresEListasDeDocumentos) {
  Escritor<TBloco_B> fora(2024, 1, vlVersao113, "SP");
  Documentos(fora.b);
  fora.Escreve(&TBloco_B::WriteRegistroB001, &TBloco_B::WriteRegistroB990);
  EXPECT_EQ(fora.b.RegistroB001().IND_MOV, imSemDados);
  EXPECT_EQ(fora.b.RegistroB020Count, 0);
  EXPECT_EQ(fora.b.RegistroB001().RegistroB020.Count(), 1);  // kept: nothing was written

  Escritor<TBloco_B> df(2024, 1, vlVersao113, "DF");
  Documentos(df.b);
  df.Escreve(&TBloco_B::WriteRegistroB001, &TBloco_B::WriteRegistroB990);
  EXPECT_EQ(df.b.RegistroB020Count, 1);
  EXPECT_EQ(df.b.RegistroB025Count, 2);
  EXPECT_EQ(df.b.RegistroB030Count, 1);
  EXPECT_EQ(df.b.RegistroB035Count, 1);
  EXPECT_EQ(df.b.RegistroB001().RegistroB020.Count(), 0);
  EXPECT_EQ(df.b.RegistroB001().RegistroB030.Count(), 0);
  // A second call in the same generation writes nothing more.
  int antes = df.b.Conteudo.Count();
  df.b.WriteRegistroB001();
  EXPECT_EQ(df.b.Conteudo.Count(), antes);
  df.b.LimpaRegistros();
  EXPECT_EQ(df.b.RegistroB025Count, 0);
  EXPECT_EQ(df.b.RegistroB990().QTD_LIN_B, 0);
}

// A service code longer than its field would be another code: the file is refused, not cut.
TEST(SpedBlocoB, CodigoMaiorQueOCampoRecusado) {
  Escritor<TBloco_B> e(2024, 1, vlVersao113, "DF");
  Apuracao(e.b);
  e.b.RegistroB001().RegistroB350[0]->COD_SERV = "12345";
  try {
    e.Escreve(&TBloco_B::WriteRegistroB001, &TBloco_B::WriteRegistroB990);
    ADD_FAILURE() << "gravado";
  } catch (const ECampoNaoCabe& x) {
    EXPECT_EQ(x.Message(),
              "(B-B350) Registro B350: o campo COD_SERV tem \"12345\", 5 caracteres, e o leiaute "
              "admite 4. Um código, chave ou número não é gravado cortado: corrija o cadastro ou o "
              "documento e gere o arquivo de novo.");
  }
}

TEST(SpedBlocoB, FilhoSemPai) {
  struct Filho {
    std::function<void(TBloco_B&)> cria;
    const char* msg;
  };
  const Filho casos[] = {
      {[](TBloco_B& b) { b.RegistroB025New(); },
       "O registro B025 deve ser filho do registro B020, e não existe nenhum B020 pai!"},
      {[](TBloco_B& b) { b.RegistroB035New(); },
       "O registro B035 deve ser filho do registro B030, e não existe nenhum B030 pai!"},
      {[](TBloco_B& b) { b.RegistroB510New(); },
       "O registro B510 deve ser filho do registro B500, e não existe nenhum B500 pai!"},
  };
  for (const auto& c : casos) {
    TBloco_B b;
    EXPECT_EQ(MensagemDe([&] { c.cria(b); }), c.msg);
  }
}

}  // namespace
