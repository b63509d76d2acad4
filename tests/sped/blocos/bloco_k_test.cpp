// Block K: the lines and the decimals of quantities by layout version, the K220 field of 2018,
// and the twenty consistency tests, each stopping the writing with its text (through the
// component: no file is left under the final name).
#include "escritor.h"
#include "estrutura.h"
#include "geracao.h"
#include "sped/bloco_k.h"

#include <gtest/gtest.h>

namespace {

using namespace sped;
using sped_teste::Caso;
using sped_teste::Do;
using sped_teste::Escritor;
using sped_teste::Junta;
using sped_teste::MensagemDe;

// Fixed to January 2024, the period used by most of these tests. A test for another period must
// set its own dates.
TDateTime Dia(int d) { return EncodeDate(2024, 1, d); }

// Opens the block with a K100 covering the whole of January 2024 and returns it, so that a caller
// can move one of its dates and break just that rule.
TRegistroK100* Periodo(TBloco_K& b) {
  b.RegistroK001New()->IND_MOV = imComDados;
  TRegistroK100* k = b.RegistroK100New();
  k->DT_INI = Dia(1);
  k->DT_FIN = Dia(31);
  return k;
}

// One register of every kind, all consistent.
void Producao(TBloco_K& b) {
  // The dates are chosen to pass the consistency tests: the stock is dated on the last day of
  // K100, the movement falls inside the period and the corrected stock comes before its first day.
  Periodo(b);
  TRegistroK200* e = b.RegistroK200New();
  e->DT_EST = Dia(31);
  e->COD_ITEM = "PA";
  // Keeps three decimals in both layouts, as 1,500, and so does the K280 quantity; the change to
  // six decimals does not reach these two.
  e->QTD = 1.5;
  TRegistroK210* d = b.RegistroK210New();
  // No service order is given: with its code and both dates unset, K210 is accepted and starts
  // with three empty fields.
  d->COD_ITEM_ORI = "KIT";
  d->QTD_ORI = 1;
  TRegistroK215* dd = b.RegistroK215New();
  dd->COD_ITEM_DES = "PECA";
  dd->QTD_DES = 2;
  TRegistroK220* m = b.RegistroK220New();
  m->DT_MOV = Dia(10);
  m->COD_ITEM_ORI = "A";
  m->COD_ITEM_DEST = "B";
  m->QTD = 1;
  m->QTD_DEST = 1;
  TRegistroK230* p = b.RegistroK230New();
  p->DT_INI_OP = Dia(2);
  p->COD_DOC_OP = "OP1";
  p->COD_ITEM = "PA";
  p->QTD_ENC = 1.5;
  TRegistroK235* c = b.RegistroK235New();
  // The same day as the start of the K230 order, the earliest date test 13 accepts.
  c->DT_SAIDA = Dia(2);
  c->COD_ITEM = "MP";
  c->QTD = 3;
  TRegistroK270* k270 = b.RegistroK270New();
  k270->COD_ITEM = "PA";
  k270->QTD_COR_NEG = 2;
  k270->ORIGEM = "1";
  TRegistroK280* k280 = b.RegistroK280New();
  k280->DT_EST = EncodeDate(2023, 12, 31);
  k280->COD_ITEM = "PA";
  k280->QTD_COR_POS = 1;
}

TEST(SpedBlocoK, QuantidadesPorVersao) {
  // The last two rows use the same data and period and differ only in the layout. Ten registers
  // and the closing line give the 11 in both.
  const Caso<TBloco_K> casos[] = {
      {"vazio", 2024, 1, vlVersao113, [](TBloco_K&) {}, {"|K001|1|", "|K990|2|"}},
      {"versão 013: seis decimais",
       2024,
       1,
       vlVersao112,
       Producao,
       {"|K001|0|", "|K100|01012024|31012024|", "|K200|31012024|PA|1,500|0||",
        "|K210||||KIT|1,000000|", "|K215|PECA|2,000000|",
        "|K220|10012024|A|B|1,000000|1,000000|", "|K230|02012024||OP1|PA|1,500000|",
        "|K235|02012024|MP|3,000000||", "|K270||||PA||2,000000|1|",
        "|K280|31122023|PA|1,000||0||", "|K990|11|"}},
      {"versão 012: três decimais",
       2024,
       1,
       vlVersao111,
       Producao,
       {"|K001|0|", "|K100|01012024|31012024|", "|K200|31012024|PA|1,500|0||",
        "|K210||||KIT|1,000|", "|K215|PECA|2,000|", "|K220|10012024|A|B|1,000|1,000|",
        "|K230|02012024||OP1|PA|1,500|", "|K235|02012024|MP|3,000||",
        "|K270||||PA||2,000|1|", "|K280|31122023|PA|1,000||0||", "|K990|11|"}},
  };
  for (const auto& c : casos) {
    Escritor<TBloco_K> e(c.ano, c.mes, c.ver);
    c.preenche(e.b);
    auto linhas = e.Escreve(&TBloco_K::WriteRegistroK001, &TBloco_K::WriteRegistroK990);
    EXPECT_EQ(Junta(linhas), Junta(c.linhas)) << c.nome;
  }
  // The destination quantity of K220 exists from 2018.
  Escritor<TBloco_K> e(2017, 12, vlVersao111);
  TRegistroK100* k = Periodo(e.b);
  // Periodo filled in January 2024, which lies outside this file's period of December 2017.
  // Without the new dates the writing would stop at tests 1 and 2.
  k->DT_INI = EncodeDate(2017, 12, 1);
  k->DT_FIN = EncodeDate(2017, 12, 31);
  TRegistroK220* m = e.b.RegistroK220New();
  m->DT_MOV = EncodeDate(2017, 12, 5);
  m->QTD = 1;
  // The quantity is set although it must not appear, so the test shows that it is left out and not
  // merely empty. The same layout writes it in the 2024 row above, so the period decides.
  m->QTD_DEST = 1;
  auto linhas = e.Escreve(&TBloco_K::WriteRegistroK001, &TBloco_K::WriteRegistroK990);
  EXPECT_EQ(Do(linhas, "K220").at(0), "|K220|05122017|||1,000|");
}

// Covers the registers that Producao does not create. Quantities are set above zero under K290 and
// K300, because test 19 rejects zero and negative values there.
TEST(SpedBlocoK, ProducaoConjuntaEContadores) {
  Escritor<TBloco_K> e(2024, 1, vlVersao113);
  Periodo(e.b);
  TRegistroK250* t = e.b.RegistroK250New();
  t->DT_PROD = Dia(5);
  t->COD_ITEM = "PA";
  t->QTD = 1;
  TRegistroK255* tc = e.b.RegistroK255New();
  tc->DT_CONS = Dia(5);
  tc->COD_ITEM = "MP";
  tc->QTD = 2;
  // K260 hangs directly on K100, like K250, K290 and K300, and so needs none of the registers
  // created before it.
  TRegistroK260* r = e.b.RegistroK260New();
  r->COD_OP_OS = "R1";
  r->DT_SAIDA = Dia(6);
  r->QTD_SAIDA = 1;
  e.b.RegistroK265New()->QTD_CONS = 1;
  TRegistroK290* j = e.b.RegistroK290New();
  j->DT_INI_OP = Dia(3);
  j->COD_DOC_OP = "OPC";
  e.b.RegistroK291New()->QTD = 1;
  e.b.RegistroK292New()->QTD = 2;
  e.b.RegistroK300New()->DT_PROD = Dia(4);
  e.b.RegistroK301New()->QTD = 3;
  e.b.RegistroK302New()->QTD = 4;
  auto linhas = e.Escreve(&TBloco_K::WriteRegistroK001, &TBloco_K::WriteRegistroK990);
  // Unset fields keep their place: in K260 the second date is empty while the second quantity is
  // written as 0,000000.
  const std::vector<std::string> esperado = {
      "|K001|0|", "|K100|01012024|31012024|", "|K250|05012024|PA|1,000000|",
      "|K255|05012024|MP|2,000000||", "|K260|R1||06012024|1,000000||0,000000|",
      "|K265||1,000000|0,000000|", "|K290|03012024||OPC|", "|K291||1,000000|",
      "|K292||2,000000|", "|K300|04012024|", "|K301||3,000000|", "|K302||4,000000|", "|K990|13|"};
  EXPECT_EQ(Junta(linhas), Junta(esperado));
  EXPECT_EQ(e.b.RegistroK291Count + e.b.RegistroK292Count + e.b.RegistroK301Count +
                e.b.RegistroK302Count,
            4);
  // Clearing the block also resets the counters, those of the nested registers included.
  e.b.LimpaRegistros();
  EXPECT_EQ(e.b.RegistroK265Count + e.b.RegistroK291Count + e.b.RegistroK100Count, 0);
}

TEST(SpedBlocoK, TestesDeConsistencia) {
  struct Falha {
    const char* nome;
    std::function<void(TBloco_K&)> preenche;
    const char* msg;
  };
  // Each case starts from a valid period and breaks one rule. The first failure ends the writing,
  // so what is checked earlier must be consistent or another message would appear. The name is the
  // number of the test.
  const Falha casos[] = {
      {"1", [](TBloco_K& b) { Periodo(b)->DT_INI = EncodeDate(2023, 12, 31); },
       "A data inicial está fora do periodo do EFD!"},
      {"2", [](TBloco_K& b) { Periodo(b)->DT_FIN = EncodeDate(2024, 2, 1); },
       "A data final está fora do periodo do EFD!"},
      {"3",
       [](TBloco_K& b) {
         Periodo(b);
         // One day short of DT_FIN, which is the 31st: being inside the period is not enough for a
         // stock date.
         b.RegistroK200New()->DT_EST = Dia(30);
       },
       "A data do estoque deve ser igual à data final do período de apuração – campo DT_FIN do "
       "Registro K100"},
      {"4",
       [](TBloco_K& b) {
         Periodo(b);
         TRegistroK200* e = b.RegistroK200New();
         e->DT_EST = Dia(31);
         e->IND_EST = estPropTerceirosInformante;
         // Only spaces, to show that a blank participant counts as missing.
         e->COD_PART = "   ";
       },
       "O campo COD_PART será obrigatório conforme informação do campo IND_EST"},
      {"5",
       [](TBloco_K& b) {
         Periodo(b);
         b.RegistroK210New()->COD_DOC_OS = "OS1";
       },
       "O campo DT_INI_OS será obrigatório quando informado o campo COD_DOC_OS ou DT_FIN_OS"},
      {"6",
       [](TBloco_K& b) {
         Periodo(b);
         b.RegistroK210New()->DT_INI_OS = Dia(2);
       },
       "O campo COD_DOC_OS será obrigatório quando informado o campo DT_INI_OS."},
      {"7",
       [](TBloco_K& b) {
         Periodo(b);
         TRegistroK210* d = b.RegistroK210New();
         d->COD_DOC_OS = "OS1";
         d->DT_INI_OS = EncodeDate(2024, 2, 1);
       },
       "O campo DT_INI_OS deve ser menor ou igual a DT_FIN do registro K100."},
      {"8",
       [](TBloco_K& b) {
         Periodo(b);
         TRegistroK210* d = b.RegistroK210New();
         d->COD_DOC_OS = "OS1";
         d->DT_INI_OS = Dia(2);
         // The start is valid and only the end falls outside the period, so test 8 is reached and
         // not test 7.
         d->DT_FIN_OS = EncodeDate(2024, 2, 3);
       },
       "O campo DT_FIN_OS deve estar compreendido no período de apuração do Registro K100"},
      {"9",
       [](TBloco_K& b) {
         Periodo(b);
         TRegistroK210* d = b.RegistroK210New();
         d->COD_DOC_OS = "OS1";
         // Both dates lie inside the period, and only their order is wrong: the 5th comes after
         // the 4th.
         d->DT_INI_OS = Dia(5);
         d->DT_FIN_OS = Dia(4);
       },
       "O campo DT_INI_OS não pode ser maior do que o campo DT_FIN_OS"},
      {"10",
       [](TBloco_K& b) {
         Periodo(b);
         b.RegistroK220New()->DT_MOV = EncodeDate(2023, 12, 31);
       },
       "A data deve estar compreendida no período informado nos campos DT_INI e DT_FIN do "
       "Registro K100"},
      {"11",
       [](TBloco_K& b) {
         Periodo(b);
         // With an end date and neither start nor code, the missing start is what gets reported.
         b.RegistroK230New()->DT_FIN_OP = Dia(5);
       },
       "O campo DT_INI_OS será obrigatório conforme informação do campo COD_DOC_OP ou DT_FIN_OP"},
      {"12",
       [](TBloco_K& b) {
         Periodo(b);
         b.RegistroK230New()->DT_INI_OP = Dia(5);
       },
       "O campo COD_DOC_OP será obrigatório conforme informação do campo DT_INI_OS ou DT_FIN_OS"},
      {"13",
       [](TBloco_K& b) {
         Periodo(b);
         TRegistroK230* p = b.RegistroK230New();
         p->DT_INI_OP = Dia(5);
         p->COD_DOC_OP = "OP";
         // One day before the start of the order, the 5th.
         b.RegistroK235New()->DT_SAIDA = Dia(4);
       },
       "A data de saída deve ser igual ou posterior ao início da produção, informado em "
       "DT_INI_OP do Registro K230"},
      {"14",
       [](TBloco_K& b) {
         Periodo(b);
         b.RegistroK250New()->DT_PROD = EncodeDate(2024, 2, 1);
       },
       "A data deve estar compreendida no período informado nos campos DT_INI e DT_FIN do "
       "Registro K100"},
      {"15",
       [](TBloco_K& b) {
         Periodo(b);
         b.RegistroK260New()->DT_SAIDA = EncodeDate(2024, 2, 1);
       },
       "A data de saída deve ser menor ou igual a DT_FIN do Registro K100"},
      {"16",
       [](TBloco_K& b) {
         Periodo(b);
         // The first day of the period itself is refused: the corrected stock must be strictly
         // earlier than DT_INI.
         b.RegistroK280New()->DT_EST = Dia(1);
       },
       "A data do estoque que está sendo corrigido deve ser anterior à data informada no campo "
       "DT_INI do Registro K100"},
      {"17",
       [](TBloco_K& b) {
         Periodo(b);
         b.RegistroK290New()->COD_DOC_OP = "OP";
       },
       "O campo DT_INI_OP será obrigatório conforme informação do campo COD_DOC_OP ou DT_FIN_OP"},
      {"18",
       [](TBloco_K& b) {
         Periodo(b);
         b.RegistroK290New()->DT_FIN_OP = Dia(9);
       },
       // With an end and no start, the start is asked for first.
       "O campo DT_INI_OP será obrigatório conforme informação do campo COD_DOC_OP ou DT_FIN_OP"},
      {"18b",
       [](TBloco_K& b) {
         Periodo(b);
         b.RegistroK290New()->DT_INI_OP = Dia(9);
       },
       "O campo COD_DOC_OP será obrigatório conforme informação do campo DT_INI_OP ou DT_FIN_OP"},
      {"19 K291",
       [](TBloco_K& b) {
         Periodo(b);
         b.RegistroK290New();
         // Zero fails like a negative quantity. The empty K290 above it passes its own tests,
         // since it has no code and no dates.
         b.RegistroK291New()->QTD = 0;
       },
       "Não é admitida quantidade negativa, valor deve ser maior que zero, informado em QTD do "
       "Registro K291"},
      {"19 K302",
       [](TBloco_K& b) {
         Periodo(b);
         // K300 needs a date inside the period and K301 a positive quantity, so that only the -1
         // of K302 is left to fail.
         b.RegistroK300New()->DT_PROD = Dia(3);
         b.RegistroK301New()->QTD = 1;
         b.RegistroK302New()->QTD = -1;
       },
       "Não é admitida quantidade negativa, valor deve ser maior que zero, informado em QTD do "
       "Registro K302"},
      {"20",
       [](TBloco_K& b) {
         Periodo(b);
         b.RegistroK300New()->DT_PROD = EncodeDate(2023, 12, 1);
       },
       "A data deve estar compreendida no período informado nos campos DT_INI e DT_FIN do "
       "Registro K100"},
  };
  for (const auto& c : casos) {
    // The complete component is used instead of the block writer, because the check also covers
    // what remains on disk after the exception.
    sped_teste::Geracao g(2024, 1);
    c.preenche(g.sf.Bloco_K());
    EXPECT_EQ(MensagemDe([&] { g.sf.SaveFileTXT(); }), c.msg) << "teste " << c.nome;
    // The generation stopped: no file under any name is left behind.
    EXPECT_TRUE(g.Arquivos().empty()) << "teste " << c.nome;
  }
}

TEST(SpedBlocoK, OrdemDeServicoAindaAbertaNaoTemDataFinal) {
  // An order started in the period and not finished has no end date yet: accepted.
  Escritor<TBloco_K> e(2024, 1, vlVersao113);
  Periodo(e.b);
  TRegistroK210* d = e.b.RegistroK210New();
  d->COD_DOC_OS = "OS1";
  // The comparisons of tests 8 and 9 must be skipped when there is no end date; otherwise an order
  // still open would be refused.
  d->DT_INI_OS = Dia(20);
  d->COD_ITEM_ORI = "KIT";
  d->QTD_ORI = 1;
  auto linhas = e.Escreve(&TBloco_K::WriteRegistroK001, &TBloco_K::WriteRegistroK990);
  // The empty field after the start date is the missing end date.
  EXPECT_EQ(Do(linhas, "K210").at(0), "|K210|20012024||OS1|KIT|1,000000|");
  // A K200 of the informant's own stock needs no participant.
  Escritor<TBloco_K> p(2024, 1, vlVersao113);
  Periodo(p.b);
  TRegistroK200* s = p.b.RegistroK200New();
  s->DT_EST = Dia(31);
  // With this owner COD_PART may stay empty, unlike estPropTerceirosInformante in test 4.
  s->IND_EST = estPropInformantePoder;
  EXPECT_EQ(Do(p.Escreve(&TBloco_K::WriteRegistroK001, &TBloco_K::WriteRegistroK990), "K200").size(),
            1u);
}

TEST(SpedBlocoK, FilhoSemPai) {
  // One block serves the whole test, so the steps build on each other and their order matters.
  TBloco_K b;
  EXPECT_EQ(MensagemDe([&] { b.RegistroK200New(); }),
            "O registro K200 deve ser filho do registro K100, e não existe nenhum K100 pai!");
  // The missing link nearest the top is reported: K210 has no K100, although K215 was asked for.
  EXPECT_EQ(MensagemDe([&] { b.RegistroK215New(); }),
            "O registro K210 deve ser filho do registro K100, e não existe nenhum K100 pai!");
  b.RegistroK100New();
  // With a K100 present the message moves down to the missing K210, which also shows that the
  // failed call before created none.
  EXPECT_EQ(MensagemDe([&] { b.RegistroK215New(); }),
            "O registro K215 deve ser filho do registro K210, e não existe nenhum K210 pai!");
  EXPECT_EQ(MensagemDe([&] { b.RegistroK302New(); }),
            "O registro K302 deve ser filho do registro K300, e não existe nenhum K300 pai!");
}

}  // namespace
