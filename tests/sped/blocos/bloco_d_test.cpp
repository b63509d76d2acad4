// Block D: the transport documents and the other families as tables of (registers, period,
// profile) and exact lines; the write hooks; only lines actually written are counted; the
// profile-A refusal of the consolidated communication services; the decimals of quantities.
#include "escritor.h"
#include "sped/bloco_d.h"

#include <gtest/gtest.h>

namespace {

using namespace sped;
using sped_teste::Campo;
using sped_teste::CamposApos;
using sped_teste::Caso;
using sped_teste::Do;
using sped_teste::Escritor;
using sped_teste::Junta;
using sped_teste::MensagemDe;

// Both the helper that fills D100 and the expected lines use this key, so changing it here keeps
// the two sides in step.
const char* const kChave = "35180111222333000181570010000010011000010017";

// Opens the block with a D001 marked as having data, then adds one D100 under it. With comValores
// false the amounts are left untouched rather than set to zero, which lets the tests see whether
// the writer prints blank or 0,00. The returned pointer is the record inside the block, so a
// caller can still change it before writing.
TRegistroD100* Conhecimento(TBloco_D& b, TCodSit sit = sdRegular, bool comValores = true) {
  b.RegistroD001New()->IND_MOV = imComDados;
  TRegistroD100* d = b.RegistroD100New();
  d->IND_EMIT = edTerceiros;
  d->COD_PART = "T1";
  d->COD_MOD = "57";
  d->COD_SIT = sit;
  d->SER = "1";
  d->NUM_DOC = "1001";
  d->CHV_CTE = kChave;
  d->DT_DOC = EncodeDate(2018, 1, 10);
  d->DT_A_P = EncodeDate(2018, 1, 12);
  d->TP_CT_e = "0";
  d->IND_FRT = tfPorContaDestinatario;
  if (comValores) {
    d->VL_DOC = 150;
    d->VL_SERV = 150;
    d->VL_BC_ICMS = 150;
    d->VL_ICMS = 18;
  }
  // Set for every period, so the 2017 case proves that it is the writer that drops the two
  // municipality fields.
  d->COD_MUN_ORIG = "3550308";
  d->COD_MUN_DEST = "3304557";
  return d;
}

TEST(SpedBlocoD, ConhecimentoDeTransportePorPeriodoESituacao) {
  // The stretch shared by most expected D100 lines: key, both dates, the type 0 and one blank
  // field. It begins with the separator because it follows the document number directly. The
  // voided case spells its line out instead, since its key must be blank.
  const std::string kDatas = std::string("|") + kChave + "|10012018|12012018|0||";
  // Each row gives name, year, month, layout version, a function that fills the block, and the
  // exact lines expected. The first row fills nothing and still expects D001 with 1 and a D990 of
  // 2, because the closing record counts itself. The cancelled row and the regular row without
  // amounts use the same input apart from the situation: one gives blanks, the other 0,00.
  const Caso<TBloco_D> casos[] = {
      {"vazio", 2024, 1, vlVersao113, [](TBloco_D&) {}, {"|D001|1|", "|D990|2|"}},
      // The municipalities of origin and destination exist from 2018.
      {"2018: 24 campos",
       2018,
       1,
       vlVersao112,
       [](TBloco_D& b) { Conhecimento(b); },
       {"|D001|0|",
        "|D100|0|1|T1|57|00|1||1001" + kDatas +
            "150,00|0,00|1|150,00|150,00|18,00|0,00|||3550308|3304557|",
        "|D990|3|"}},
      {"2017: 22 campos",
       2017,
       12,
       vlVersao111,
       [](TBloco_D& b) { Conhecimento(b); },
       {"|D001|0|",
        "|D100|0|1|T1|57|00|1||1001" + kDatas + "150,00|0,00|1|150,00|150,00|18,00|0,00|||",
        "|D990|3|"}},
      // A cancelled document has no amounts; a voided number has no key either.
      {"cancelado",
       2018,
       1,
       vlVersao112,
       [](TBloco_D& b) { Conhecimento(b, sdCancelado, false); },
       {"|D001|0|", "|D100|0|1|T1|57|02|1||1001" + kDatas + "||1|||||||3550308|3304557|",
        "|D990|3|"}},
      {"regular sem valores",
       2018,
       1,
       vlVersao112,
       [](TBloco_D& b) { Conhecimento(b, sdRegular, false); },
       {"|D001|0|",
        "|D100|0|1|T1|57|00|1||1001" + kDatas + "0,00|0,00|1|0,00|0,00|0,00|0,00|||3550308|3304557|",
        "|D990|3|"}},
      {"inutilizado",
       2018,
       1,
       vlVersao112,
       [](TBloco_D& b) { Conhecimento(b, sdDoctoNumInutilizada, false); },
       {"|D001|0|", "|D100|0|1|T1|57|05|1||1001||10012018|12012018|0||||1|||||||3550308|3304557|",
        "|D990|3|"}},
  };
  for (const auto& c : casos) {
    Escritor<TBloco_D> e(c.ano, c.mes, c.ver);
    c.preenche(e.b);
    // The opening writer must run before the closing one, because D990 reports how many lines the
    // block has by then.
    auto linhas = e.Escreve(&TBloco_D::WriteRegistroD001, &TBloco_D::WriteRegistroD990);
    EXPECT_EQ(Junta(linhas), Junta(c.linhas)) << c.nome;
  }
}

// The same enum value maps to a different digit on each side of July 2012: freight paid by the
// issuer is 1 in June and 0 in July, and by third parties 0 in June and 2 in July. tfNenhum gives
// an empty field in both months.
TEST(SpedBlocoD, FreteMudaDeCodigoEmJulhoDe2012) {
  struct Frete {
    int mes;
    TIndFrt frete;
    const char* codigo;
  };
  const Frete casos[] = {{7, tfPorContaEmitente, "0"}, {6, tfPorContaEmitente, "1"},
                         {7, tfPorContaTerceiros, "2"}, {6, tfPorContaTerceiros, "0"},
                         {7, tfSemCobrancaFrete, "9"}, {6, tfNenhum, ""},
                         {7, tfNenhum, ""}};
  for (const auto& c : casos) {
    Escritor<TBloco_D> e(2012, c.mes, vlVersao105);
    // Replaces the freight value the helper has just set, before anything is written.
    Conhecimento(e.b)->IND_FRT = c.frete;
    auto d100 = Do(e.Escreve(&TBloco_D::WriteRegistroD001, &TBloco_D::WriteRegistroD990), "D100");
    // Field 16 is the freight code when the record name D100 counts as field 0.
    EXPECT_EQ(Campo(d100.at(0), 16), c.codigo) << c.mes << "/2012 " << c.frete;
  }
}

// Creates one of each child and expects them between D100 and D990 in record order. D120 has to
// come after D110, since it hangs from the item.
TEST(SpedBlocoD, FilhosDoConhecimentoNaOrdem) {
  Escritor<TBloco_D> e(2024, 1);
  Conhecimento(e.b);
  TRegistroD101* difal = e.b.RegistroD101New();
  difal->VL_ICMS_UF_DEST = 3;
  TRegistroD110* item = e.b.RegistroD110New();
  // Written as 007: the item number is padded to three digits.
  item->NUM_ITEM = 7;
  item->COD_ITEM = "FRETE";
  item->VL_SERV = 150;
  TRegistroD120* mun = e.b.RegistroD120New();
  mun->COD_MUN_ORIG = "3550308";
  mun->COD_MUN_DEST = "3304557";
  mun->VEIC_ID = "ABC1234";
  mun->UF_ID = "SP";
  TRegistroD170* rod = e.b.RegistroD170New();
  rod->IND_NAT_FRT = nfNaoNegociavel;
  rod->VL_FRT = 150;
  rod->VEIC_ID = "ABC1234";
  rod->UF_ID = "SP";
  TRegistroD190* ana = e.b.RegistroD190New();
  ana->CST_ICMS = "000";
  // The dot is removed by the setter: both the getter and the D190 line give 5353.
  ana->SetCFOP("5.353");
  ana->ALIQ_ICMS = 12;
  ana->VL_OPR = 150;
  TRegistroD195* obs = e.b.RegistroD195New();
  obs->COD_OBS = "1";
  obs->TXT_COMPL = "REDESPACHO";
  TRegistroD197* aj = e.b.RegistroD197New();
  aj->COD_AJ = "SP10090718";
  aj->ALIQ_ICMS = 12;
  auto linhas = e.Escreve(&TBloco_D::WriteRegistroD001, &TBloco_D::WriteRegistroD990);
  // Ten is D001, D100, seven children and D990. The assertion stops the test here on a mismatch,
  // because the iterator arithmetic below needs at least three lines.
  ASSERT_EQ(linhas.size(), 10u) << Junta(linhas);
  const std::vector<std::string> esperado = {
      "|D101|0,00|3,00|0,00|",
      "|D110|007|FRETE|150,00|0,00|",
      "|D120|3550308|3304557|ABC1234|SP|",
      "|D170||||||1|0,00|0,00|0,00|0,00|150,00|ABC1234|SP|",
      "|D190|000|5353|12,00|150,00|0,00|0,00|0,00||",
      "|D195|1|REDESPACHO|",
      "|D197|SP10090718|||0,00|12,00|0,00|0,00|"};
  // Leaves out the first two lines and the last, so just the children are compared.
  EXPECT_EQ(Junta(std::vector<std::string>(linhas.begin() + 2, linhas.end() - 1)), Junta(esperado));
  EXPECT_EQ(ana->CFOP(), "5353");
  EXPECT_EQ(linhas.back(), "|D990|10|");
  EXPECT_EQ(e.b.RegistroD110Count, 1);
  EXPECT_EQ(e.b.RegistroD120Count, 1);
}

TEST(SpedBlocoD, ComunicacaoPassageirosEImpressoras) {
  const Caso<TBloco_D> casos[] = {
      {"conta de comunicação cancelada",
       2024,
       1,
       vlVersao113,
       [](TBloco_D& b) {
         b.RegistroD001New()->IND_MOV = imComDados;
         TRegistroD500* c = b.RegistroD500New();
         c->COD_MOD = "22";
         // Written as 03, and like a plain cancellation it leaves the amounts blank; the next
         // case, with no situation set, gives 00 and 0,00.
         c->COD_SIT = sdCanceladoExtemp;
         c->SER = "U";
         c->NUM_DOC = "77";
       },
       {"|D001|0|", "|D500|0|0||22|03|U||77||||||||||||||||", "|D990|3|"}},
      {"conta de comunicação regular",
       2024,
       1,
       vlVersao113,
       [](TBloco_D& b) {
         b.RegistroD001New()->IND_MOV = imComDados;
         TRegistroD500* c = b.RegistroD500New();
         c->COD_MOD = "22";
         c->SER = "U";
         c->NUM_DOC = "77";
         TRegistroD510* i = b.RegistroD510New();
         i->NUM_ITEM = "1";
         i->COD_ITEM = "TEL";
         i->COD_CLASS = "0101";
         i->QTD = 1.5;  // keeps its three decimals
         i->UNID = "MIN";
         // A single 0 comes out as 000 here and in the D590 below.
         i->CST_ICMS = "0";
         i->CFOP = "5303";
         i->IND_REC = recTerceiroOutras;
         TRegistroD530* s = b.RegistroD530New();
         s->IND_SERV = spOutros;
         s->PER_FISCAL = "012024";
         TRegistroD590* a = b.RegistroD590New();
         a->CST_ICMS = "0";
         a->CFOP = "5303";
         a->ALIQ_ICMS = 25;
       },
       {"|D001|0|",
        "|D500|0|0||22|00|U||77|||0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|||||0|",
        "|D510|1|TEL|0101|1,500|MIN|0,00|0,00|000|5303|0,00|0,00|0,00|0,00|0,00|9||0,00|0,00||",
        "|D530|9|||012024|||", "|D590|000|5303|25,00|0,00|0,00|0,00|0,00|0,00|0,00||",
        "|D990|6|"}},
      {"bilhetes e impressora fiscal",
       2024,
       1,
       vlVersao113,
       [](TBloco_D& b) {
         b.RegistroD001New()->IND_MOV = imComDados;
         TRegistroD300* p = b.RegistroD300New();
         p->COD_MOD = "2E";
         p->DT_DOC = EncodeDate(2024, 1, 5);
         // From here on most records get a single field, so the expected lines mainly pin the
         // defaults: unset amounts print 0,00 while unset texts and codes stay blank.
         b.RegistroD301New()->NUM_DOC_CANC = "12";
         b.RegistroD310New()->COD_MUN_ORIG = "3550308";
         b.RegistroD350New()->COD_MOD = "2E";
         TRegistroD355* z = b.RegistroD355New();
         // The three counters are padded to different widths: 5 becomes 005, 123 becomes 000123
         // and 4567 becomes 004567.
         z->CRO = 5;
         z->CRZ = 123;
         z->NUM_COO_FIN = 4567;
         b.RegistroD360New()->VL_PIS = 1;
         b.RegistroD365New()->COD_TOT_PAR = "T12,00";
         b.RegistroD370New()->QTD_BILH = 3;
         b.RegistroD390New()->CST_ICMS = "000";
         b.RegistroD400New()->COD_SIT = sdExtempRegular;
         b.RegistroD410New()->COD_MOD = "13";
         b.RegistroD411New()->NUM_DOC_CANC = "9";
         b.RegistroD420New()->VL_SERV = 10;
         TRegistroD695* m = b.RegistroD695New();
         m->COD_MOD = "22";
         // Order numbers are padded to nine digits, so 42 becomes 000000042.
         m->NRO_ORD_INI = 42;
         m->NRO_ORD_FIN = 43;
         // CST_ICMS is not set, yet the line shows 000. This D696 must also exist before the D697
         // below, which is refused without one.
         b.RegistroD696New()->CFOP = "5303";
         b.RegistroD697New()->UF = "SP";
       },
       {"|D001|0|",
        "|D300|2E|||||||0,00|05012024|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|||",
        "|D301|12|", "|D310|3550308|0,00|0,00|0,00|", "|D350|2E||||",
        "|D355||005|000123|004567|0,00|0,00|", "|D360|1,00|0,00|", "|D365|T12,00|0,00|||",
        "|D370||0,00|3|0,00|0,00|",
        "|D390|000||0,00|0,00|0,00|0,00|0,00|0,00|0,00||",
        "|D400|||01|||||0,00|0,00|0,00|0,00|0,00|0,00|0,00||",
        "|D410|13||||||||0,00|0,00|0,00|0,00|0,00|0,00|", "|D411|9|",
        "|D420||10,00|0,00|0,00|", "|D695|22||000000042|000000043|||||",
        "|D696|000|5303|0,00|0,00|0,00|0,00|0,00|0,00|0,00||", "|D697|SP|0,00|0,00|",
        "|D990|18|"}},
  };
  for (const auto& c : casos) {
    Escritor<TBloco_D> e(c.ano, c.mes, c.ver);
    c.preenche(e.b);
    auto linhas = e.Escreve(&TBloco_D::WriteRegistroD001, &TBloco_D::WriteRegistroD990);
    EXPECT_EQ(Junta(linhas), Junta(c.linhas)) << c.nome;
  }
}

// A CFOP of five digits cut to four would be another operation: the file is refused, naming the
// document.
TEST(SpedBlocoD, CfopMaiorQueOCampoRecusado) {
  Escritor<TBloco_D> e(2024, 1);
  e.b.RegistroD001New()->IND_MOV = imComDados;
  TRegistroD500* d = e.b.RegistroD500New();
  // Series and number are filled because the error text quotes them to identify the parent
  // document of the faulty D590.
  d->SER = "1";
  d->NUM_DOC = "4321";
  // The assignment itself is accepted; the length is checked when the block is written, which is
  // why it sits outside the try.
  e.b.RegistroD590New()->CFOP = "53530";
  try {
    e.Escreve(&TBloco_D::WriteRegistroD001, &TBloco_D::WriteRegistroD990);
    ADD_FAILURE() << "gravado";
  } catch (const ECampoNaoCabe& x) {
    // Searching backwards from position 0 returns 0 only if the message starts with this text, so
    // anything may follow it.
    EXPECT_EQ(x.Message().rfind("(D-D590) Registro D590 (do D500 SER 1, NUM_DOC 4321): o campo CFOP "
                                "tem \"53530\", 5 caracteres, e o leiaute admite 4.",
                                0),
              0u)
        << x.Message();
  }
}

// The same records are written under profile B and refused under profile A, so the profile alone
// decides the outcome.
TEST(SpedBlocoD, ConsolidacaoDeComunicacaoRecusadaNoPerfilA) {
  auto consolidado = [](TBloco_D& b) {
    b.RegistroD001New()->IND_MOV = imComDados;
    TRegistroD600* c = b.RegistroD600New();
    c->COD_MOD = "21";
    c->COD_MUN = "3550308";
    c->QTD_CONS = 12;
    b.RegistroD610New()->COD_ITEM = "TEL";
    b.RegistroD690New()->CST_ICMS = "000";
  };
  Escritor<TBloco_D> b(2024, 1);
  // The profile lives in register 0000 of block 0, not in block D, and has to be set before
  // writing.
  b.b0.Registro0000().IND_PERFIL = pfPerfilB;
  consolidado(b.b);
  auto linhas = b.Escreve(&TBloco_D::WriteRegistroD001, &TBloco_D::WriteRegistroD990);
  ASSERT_EQ(linhas.size(), 5u) << Junta(linhas);
  EXPECT_EQ(linhas[1], "|D600|21|3550308||||12|||0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|");
  // D610 is pinned by its field count and its opening text, not by each amount.
  EXPECT_EQ(CamposApos(linhas[2]), 17);
  EXPECT_EQ(linhas[2].substr(0, 11), "|D610||TEL|");
  EXPECT_EQ(linhas[3].substr(0, 10), "|D690|000|");

  Escritor<TBloco_D> a(2024, 1);
  a.b0.Registro0000().IND_PERFIL = pfPerfilA;
  consolidado(a.b);
  // Calls the block's writer directly so that its content can be inspected after the exception.
  EXPECT_EQ(MensagemDe([&] { a.b.WriteRegistroD001(); }),
            "O RegistroD600, não deve ser gerado em movimentações de entrada nem saída, no PerfilA");
  // The last line held must not be a D600: the refusal comes before the line is added.
  EXPECT_EQ(Do(std::vector<std::string>{std::string(a.b.Conteudo[a.b.Conteudo.Count() - 1])},
               "D600")
                .size(),
            0u);
}

TEST(SpedBlocoD, GanchosDeEscrita) {
  Escritor<TBloco_D> e(2024, 1);
  e.b.RegistroD001New()->IND_MOV = imComDados;
  TEventsBloco_D ev(e.b);
  // There is no D100 in this block, yet the hook runs and the text it leaves becomes a line of its
  // own, closed with a separator.
  ev.OnBeforeWriteRegistroD100 = [](std::string& l) { l = "X"; };
  int chamadasD510 = 0;
  ev.OnBeforeWriteRegistroD510 = [&](std::string&) { ++chamadasD510; };
  ev.OnAfterWriteRegistroD510 = [&](std::string&) { ++chamadasD510; };
  e.b.RegistroD500New();  // with no D510: the list hooks still run once each
  auto linhas = e.Escreve(&TBloco_D::WriteRegistroD001, &TBloco_D::WriteRegistroD990);
  EXPECT_EQ(linhas[1], "X|");  // not counted
  // Four lines come out, but D001, D500 and D990 are the three counted.
  EXPECT_EQ(linhas.back(), "|D990|3|");
  EXPECT_EQ(chamadasD510, 2);

  // A D110 line emptied by its hook is neither written nor counted.
  Escritor<TBloco_D> v(2024, 1);
  Conhecimento(v.b);
  v.b.RegistroD110New()->COD_ITEM = "A";
  v.b.RegistroD110New()->COD_ITEM = "B";
  TEventsBloco_D ev2(v.b);
  ev2.OnWriteRegistroD110 = [](std::string& l) {
    // Clearing the text drops the second item and leaves the first untouched.
    if (l.find("|B|") != std::string::npos) l.clear();
  };
  auto l2 = v.Escreve(&TBloco_D::WriteRegistroD001, &TBloco_D::WriteRegistroD990);
  EXPECT_EQ(Do(l2, "D110").size(), 1u);
  EXPECT_EQ(v.b.RegistroD110Count, 1);
  // The lines left are D001, D100, the D110 for A and D990, so the total must read 4.
  EXPECT_EQ(l2.back(), "|D990|" + std::to_string(l2.size()) + "|");
}

// A child without its parent is refused on creation, before any writing. The outermost missing
// level is the one reported: D120 in an empty block complains that D110 lacks a D100, and only
// once a D100 exists does it complain about D110 itself.
TEST(SpedBlocoD, FilhoSemPai) {
  struct Filho {
    std::function<void(TBloco_D&)> cria;
    const char* msg;
  };
  const Filho casos[] = {
      {[](TBloco_D& b) { b.RegistroD110New(); },
       "O registro D110 deve ser filho do registro D100, e não existe nenhum D100 pai!"},
      {[](TBloco_D& b) { b.RegistroD120New(); },
       "O registro D110 deve ser filho do registro D100, e não existe nenhum D100 pai!"},
      {[](TBloco_D& b) {
         b.RegistroD100New();
         b.RegistroD120New();
       },
       "O registro D120 deve ser filho do registro D110, e não existe nenhum D110 pai!"},
      {[](TBloco_D& b) { b.RegistroD370New(); },
       "O registro D355 deve ser filho do registro D350, e não existe nenhum D350 pai!"},
      {[](TBloco_D& b) {
         b.RegistroD695New();
         b.RegistroD697New();
       },
       "O registro D697 deve ser filho do registro D696, e não existe nenhum D696 pai!"},
  };
  for (const auto& c : casos) {
    // A new block for each case, so that parents created by one cannot satisfy the next.
    TBloco_D b;
    EXPECT_EQ(MensagemDe([&] { c.cria(b); }), c.msg);
  }
}

}  // namespace
