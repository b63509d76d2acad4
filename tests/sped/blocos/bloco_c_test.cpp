// Block C: the documents (C100 to C197), the summaries and fiscal printers (C300 to C495) and the
// utility bills and SAT coupons (C500 to C890) as tables of (registers, period, layout version)
// and exact lines; the writing in portions; the write hooks and the document check; the parent
// checks. Lines that do not reach the file are in no count.
#include "escritor.h"
#include "estrutura.h"
#include "geracao.h"
#include "sped/sped_fiscal.h"

#include <gtest/gtest.h>

namespace {

using namespace sped;
using sped_teste::Campo;
using sped_teste::CamposApos;
using sped_teste::ConfereEstrutura;
using sped_teste::Do;
using sped_teste::Geracao;
using sped_teste::Junta;
using sped_teste::Linhas;
using sped_teste::MensagemDe;
using sped_teste::Todos;

// Writes block C by two routes and compares exact lines. EscritorC keeps the lines in memory, and
// most tables of cases go through it by way of Confere, which also compares the messages raised.
// Geracao produces a whole file, needed where portions, hooks or the closing counts of block 9
// matter. Nota creates the basic document and NotaCompleta hangs one child of each kind on it.
// Registers must be created parent first, since each New call attaches to the latest parent, and
// period, version, profile and state must be set before writing.
const char* const kChave = "35240111222333000181550010000001231000001232";

// The block C writer inside a component, so that its hooks and checks are those of the
// component; lines kept in memory.
struct EscritorC {
  TSPEDFiscal sf;
  std::vector<std::string> erros;
  // A reference into sf, bound while the object is being built: sf must stay declared before it,
  // because members are initialised in the order of declaration.
  TBloco_C& b = sf.Bloco_C();
  explicit EscritorC(int ano = 2024, int mes = 1, TCodVer ver = vlVersao113,
                     TIndPerfil perfil = pfPerfilB, const std::string& uf = "SP") {
    // The callback holds this object's address, so an EscritorC must stay where it was built and
    // not be copied.
    sf.SetOnError([this](const std::string& m) { erros.push_back(m); });
    sf.SetDT_INI(EncodeDate(ano, mes, 1));
    // The period is always a full month, leap years included: February 2024 would end on day 29.
    sf.SetDT_FIN(EncodeDate(ano, mes, DaysInAMonth(ano, mes)));
    TRegistro0000& r = sf.Bloco_0().Registro0000();
    // Version, profile and state go into register 0000, and the writing of block C depends on them
    // there.
    r.COD_VER = ver;
    r.IND_PERFIL = perfil;
    r.UF = uf;
    // Every case starts with a block declared as having data; the test of the empty block changes
    // the indicator afterwards.
    b.RegistroC001New()->IND_MOV = imComDados;
  }
  // The closing line comes last because it carries the count of the lines written before it. The
  // lines are copied out, so the result does not depend on the block's buffer.
  std::vector<std::string> Escreve() {
    b.WriteRegistroC001();
    b.WriteRegistroC990();
    std::vector<std::string> r;
    for (int i = 0; i < b.Conteudo.Count(); ++i) r.emplace_back(b.Conteudo[i]);
    return r;
  }
};

struct CasoC {
  const char* nome;
  int ano, mes;
  TCodVer ver;
  std::function<void(TBloco_C&)> preenche;
  std::vector<std::string> linhas;  // the lines between C001 and C990
  // No warnings listed means that none may be raised, not that they are ignored. The defaults let
  // a case name only what differs.
  std::vector<std::string> avisos = {};
  TIndPerfil perfil = pfPerfilB;
  std::string uf = "SP";
};

void Confere(const CasoC& c) {
  EscritorC e(c.ano, c.mes, c.ver, c.perfil, c.uf);
  c.preenche(e.b);
  auto linhas = e.Escreve();
  // Fatal on purpose: the slice below skips the first and last lines, and with fewer than two
  // lines its range would be invalid.
  ASSERT_GE(linhas.size(), 2u) << c.nome;
  EXPECT_EQ(Junta(std::vector<std::string>(linhas.begin() + 1, linhas.end() - 1)), Junta(c.linhas))
      << c.nome;
  // C990 counts itself and C001: one document without children gives 3 lines and "|C990|3|".
  EXPECT_EQ(linhas.back(), "|C990|" + std::to_string(linhas.size()) + "|") << c.nome;
  EXPECT_EQ(Junta(e.erros), Junta(c.avisos)) << c.nome;
}

// A sale with the amounts left at zero, returned so that the caller can change it before writing.
// The dates stay in January 2024 whatever the period of the case, which lets the expected start of
// the line be one constant.
TRegistroC100* Nota(TBloco_C& b, TCodSit sit = sdRegular, const std::string& modelo = "55") {
  TRegistroC100* d = b.RegistroC100New();
  d->IND_OPER = tpSaidaPrestacao;
  d->COD_PART = "P1";
  d->COD_MOD = modelo;
  d->COD_SIT = sit;
  d->SER = "1";
  d->NUM_DOC = "123";
  d->CHV_NFE = kChave;
  d->DT_DOC = EncodeDate(2024, 1, 15);
  d->DT_E_S = EncodeDate(2024, 1, 15);
  return d;
}

// Ends after the tenth field, the date of entry or exit. The document's value is field 11, the
// payment 12 and the freight 16, the positions used with Campo further down.
const std::string kAntesDosValores = std::string("|C100|1|0|P1|55|00|1|123|") + kChave +
                                     "|15012024|15012024|";

TEST(SpedBlocoC, Documentos) {
  // The situation and the model decide what a zero looks like. A cancelled document keeps its key
  // but has empty dates and amounts. A regular model 55 writes zeros as "0,00" except in its last
  // four fields, and model 65 leaves its last seven empty.
  const CasoC casos[] = {
      {"NF-e cancelada", 2024, 1, vlVersao113,
       [](TBloco_C& b) { Nota(b, sdCancelado); },
       {std::string("|C100|1|0|P1|55|02|1|123|") + kChave + "|||||||||||||||||||||"}},
      {"NF-e regular sem valores", 2024, 1, vlVersao113, [](TBloco_C& b) { Nota(b); },
       {kAntesDosValores +
        "0,00|0|0,00|0,00|0,00|0|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|||||"}},
      {"NFC-e regular sem valores", 2024, 1, vlVersao113,
       [](TBloco_C& b) { Nota(b, sdRegular, "65"); },
       {std::string("|C100|1|0|P1|65|00|1|123|") + kChave +
        "|15012024|15012024|0,00|0|0,00|0,00|0,00|0|0,00|0,00|0,00|0,00|0,00||||||||"}},
      // A model-55 document without key is reported in five lines; a voided number needs none.
      {"NF-e sem chave", 2024, 1, vlVersao113,
       [](TBloco_C& b) {
         // A key made of blanks counts as none: the field is written empty, while the message
         // still shows the value as filled in.
         Nota(b)->CHV_NFE = "  ";
         Nota(b, sdDoctoNumInutilizada)->CHV_NFE.clear();
       },
       {"|C100|1|0|P1|55|00|1|123||15012024|15012024|0,00|0|0,00|0,00|0,00|0|0,00|0,00|0,00|0,00|"
        "0,00|0,00|0,00|0,00|||||",
        "|C100|1|0|P1|55|05|1|123||||||||||||||||||||||"},
       {"(C-C100) Nota: 123\r\n         Série: 1\r\n         Emitida no dia: 15/01/2024\r\n"
        "         Modelo: 55\r\n         ChaveNF:   \r\n"}},
  };
  for (const auto& c : casos) Confere(c);
}

TEST(SpedBlocoC, IndicadoresDeFreteEPagamentoPorPeriodo) {
  struct Caso {
    int ano, mes;
    TIndFrt frete;
    TIndPgto pagamento;
    const char* codFrete;
    const char* codPagamento;
    bool aviso;
  };
  // The cases stand on both sides of the dates on which a table changes. tpOutros has no code in
  // June 2012, which raises a warning, and becomes "2" in July; tfProprioPorContaRemetente is "0"
  // in December 2017 and "3" in January 2018. tpNenhum gives an empty field with no warning.
  const Caso casos[] = {
      {2011, 12, tfPorContaTerceiros, tpSemPagamento, "0", "9", false},
      {2012, 1, tfPorContaTerceiros, tpVista, "2", "0", false},
      {2012, 6, tfProprioPorContaRemetente, tpOutros, "0", "", true},
      {2012, 7, tfProprioPorContaRemetente, tpOutros, "0", "2", false},
      {2017, 12, tfProprioPorContaRemetente, tpPrazo, "0", "1", false},
      {2018, 1, tfProprioPorContaRemetente, tpSemPagamento, "3", "", true},
      {2018, 1, tfProprioPorContaDestinatario, tpNenhum, "4", "", false},
  };
  for (const auto& c : casos) {
    // The layout version stays the same in all cases, so the period alone explains the different
    // codes.
    EscritorC e(c.ano, c.mes, vlVersao113);
    TRegistroC100* d = Nota(e.b);
    d->IND_FRT = c.frete;
    d->IND_PGTO = c.pagamento;
    // A second document without a code of its own never repeats the first one's.
    Nota(e.b)->IND_PGTO = tpNenhum;
    auto c100 = Do(e.Escreve(), "C100");
    std::string quando = std::to_string(c.mes) + "/" + std::to_string(c.ano);
    EXPECT_EQ(Campo(c100.at(0), 16), c.codFrete) << quando;
    EXPECT_EQ(Campo(c100.at(0), 12), c.codPagamento) << quando;
    EXPECT_EQ(Campo(c100.at(1), 12), "") << quando;
    // The second document, with tpNenhum, adds no warning, so one is the most a case can raise.
    EXPECT_EQ(e.erros.size(), c.aviso ? 1u : 0u) << quando << Junta(e.erros);
  }
}

// A document with one register of each child kind.
void NotaCompleta(TBloco_C& b) {
  TRegistroC100* d = Nota(b);
  d->VL_DOC = 100;
  d->VL_MERC = 100;
  d->VL_PIS = 1.65;
  b.RegistroC101New()->VL_ICMS_UF_DEST = 2;
  TRegistroC105* st = b.RegistroC105New();
  st->OPER = toLeasingVeiculos;
  // An invalid state is reported, but the line is still written with "XX".
  st->UF = "XX";
  TRegistroC110* inf = b.RegistroC110New();
  inf->COD_INF = "1";
  inf->TXT_COMPL = "OBS";
  TRegistroC111* pr = b.RegistroC111New();
  pr->NUM_PROC = "77";
  pr->IND_PROC = opNenhum;
  TRegistroC113* ref = b.RegistroC113New();
  ref->NUM_DOC = "9";
  ref->CHV_DOCe = "K";
  // An import register under a sale: it raises the message expected in every version, and the line
  // is written all the same.
  b.RegistroC120New()->NUM_DOC__IMP = "DI1";
  TRegistroC140* tit = b.RegistroC140New();
  tit->IND_TIT = tcOutros;
  tit->QTD_PARC = 2;
  tit->VL_TIT = 100;
  b.RegistroC141New()->NUM_PARC = "1";
  // C176, C177 and C180 below attach to this item, so they have to be created after it.
  TRegistroC170* i = b.RegistroC170New();
  i->NUM_ITEM = "1";
  i->COD_ITEM = "1001";
  i->QTD = 2;
  i->UNID = "UN";
  i->VL_ITEM = 100;
  i->CST_ICMS = "0";
  i->CFOP = "5102";
  // Leaves the field empty, unlike opNenhum in C111 above, which is written as code 9.
  i->IND_APUR = iaNenhum;
  i->CST_PIS = "1";
  i->VL_BC_PIS = 100;
  i->ALIQ_PIS_PERC = 1.65;
  i->VL_PIS = 1.65;
  TRegistroC176* res = b.RegistroC176New();
  res->COD_MOD_ULT_E = "55";
  res->QUANT_ULT_E = 1;
  b.RegistroC177New()->COD_INF_ITEM = "PE1";  // Pernambuco only
  TRegistroC180* conv = b.RegistroC180New();
  conv->QUANT_CONV = 2;
  conv->VL_UNIT_CONV = 0.123456;
  TRegistroC190* an = b.RegistroC190New();
  an->CST_ICMS = "0";
  an->CFOP = "5102";
  an->ALIQ_ICMS = 18;
  an->VL_OPR = 100;
  b.RegistroC191New()->VL_FCP_OP = 1;
  b.RegistroC195New()->COD_OBS = "O1";
  TRegistroC197* aj = b.RegistroC197New();
  aj->COD_AJ = "SP10090718";
  aj->ALIQ_ICMS = 18;
}

TEST(SpedBlocoC, FilhosDoDocumentoPorVersao) {
  const std::string kC100 = kAntesDosValores +
                            "100,00|0|0,00|0,00|100,00|0|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"
                            "1,65||||";
  // The item without its ending: layout 014 has one field more, which is empty here, so that case
  // adds a final bar.
  const std::string kC170 =
      "|C170|1|1001||2,00000|UN|100,00|0,00|0|000|5102||0,00|0,00|0,00|0,00|0,00|0,00|||"
      "|0,00|0,00|0,00|01|100,00|1,6500|||1,65||||||||";
  const std::vector<std::string> comuns = {
      "|C101|0,00|2,00|0,00|", "|C105|1|XX|", "|C110|1|OBS|", "|C111|77|9|"};
  const std::string kAvisoUF = "(C-C105) UF DESTINO: A UF \"XX\" informada é inválida!";
  const std::string kAvisoC120 =
      "O RegistroC120, não deve ser gerado em movimentações de saída, no PerfilA e no PerfilB, "
      "conforme ATO COTEPE 09/08";
  // Builds the whole expected list from the parts that change with the version; the others are
  // written the same way in all three. The order of the pushes is the order of the lines in the
  // file.
  auto linhas = [&](const std::string& c113, const std::string& c170, const std::string& c176,
                    bool c191) {
    std::vector<std::string> l = {kC100};
    l.insert(l.end(), comuns.begin(), comuns.end());
    l.push_back(c113);
    l.push_back("|C120|0|DI1|0,00|0,00||");
    l.push_back("|C140|0|99|||02|100,00|");
    l.push_back("|C141|1||0,00|");
    l.push_back(c170);
    l.push_back(c176);
    l.push_back("|C180||2,000000||0,123456|0,000000|0,000000|0,000000|0,000000|||");
    l.push_back("|C190|000|5102|18,00|100,00|0,00|0,00|0,00|0,00|0,00|0,00||");
    if (c191) l.push_back("|C191|1,00|0,00|0,00|");
    l.push_back("|C195|O1||");
    l.push_back("|C197|SP10090718|||0,00|18,00|0,00|0,00|");
    return l;
  };
  const CasoC casos[] = {
      {"versão 014", 2024, 1, vlVersao113, NotaCompleta,
       linhas("|C113|0|0|||||9||K|", kC170 + "|",
              "|C176|55|||||1,000|0,000|0,000|||0,00|0,00|0,00|0,000|0,00|0,000||1||||||||0,000|",
              true),
       {kAvisoUF, kAvisoC120}},
      // Layout 012: no abatement in C170, no C191, no FCP in C176.
      {"versão 012", 2018, 6, vlVersao111, NotaCompleta,
       linhas("|C113|0|0|||||9||K|", kC170,
              "|C176|55|||||1,000|0,000|0,000|||0,00|0,00|0,00|0,000|0,00|0,000||1||||||||",
              false),
       {kAvisoUF, kAvisoC120}},
      // Before 2017 the restitution has its first eight fields only; before layout 011 the
      // referenced document has no key.
      {"versão 010", 2016, 6, vlVersao109, NotaCompleta,
       linhas("|C113|0|0|||||9||", kC170, "|C176|55|||||1,000|0,000|0,000|", false),
       {kAvisoUF, kAvisoC120}},
  };
  // Each case is written twice, since Confere keeps its writer to itself and the counters have to
  // be read from another one.
  for (const auto& c : casos) {
    Confere(c);
    EscritorC e(c.ano, c.mes, c.ver);
    NotaCompleta(e.b);
    e.Escreve();
    // C191 exists from vlVersao112 on. In older layouts the register created by NotaCompleta is
    // neither written nor counted.
    EXPECT_EQ(e.b.RegistroC191Count, c.ver >= vlVersao112 ? 1 : 0) << c.nome;
    // NotaCompleta does create a C177, but the state here is SP.
    EXPECT_EQ(e.b.RegistroC177Count, 0) << c.nome;
  }
  // In Pernambuco the item's additional information (layout 013 on) or the IPI stamp.
  EscritorC pe(2024, 1, vlVersao113, pfPerfilB, "PE");
  NotaCompleta(pe.b);
  EXPECT_EQ(Do(pe.Escreve(), "C177"), std::vector<std::string>{"|C177|PE1|"});
  EscritorC antigo(2018, 6, vlVersao111, pfPerfilB, "PE");
  NotaCompleta(antigo.b);
  // NotaCompleta has filled the additional information with "PE1". The older layout does not write
  // it: the line has an empty stamp code and then the quantity, 3.
  antigo.b.RegistroC001().RegistroC100[0]->RegistroC170[0]->RegistroC177[0]->QT_SELO_IPI = 3;
  EXPECT_EQ(Do(antigo.Escreve(), "C177"), std::vector<std::string>{"|C177||3|"});
}

TEST(SpedBlocoC, ResumosEImpressorasFiscais) {
  const CasoC casos[] = {
      {"resumo diário no perfil A", 2024, 1, vlVersao113,
       [](TBloco_C& b) {
         // Equal model and date do not merge the two summaries. Both lines are written, the
         // children created next go under the second, and the message about C300 is raised once
         // for the two.
         for (int k = 0; k < 2; ++k) {
           TRegistroC300* r = b.RegistroC300New();
           r->COD_MOD = "2";
           r->DT_DOC = EncodeDate(2024, 1, 3);
         }
         b.RegistroC310New()->NUM_DOC_CANC = "5";
         TRegistroC320* a = b.RegistroC320New();
         a->CST_ICMS = "0";
         a->CFOP = "5102";
         b.RegistroC321New()->QTD = 1.25;
         b.RegistroC330New()->QUANT_CONV = 1;
       },
       {"|C300|02|||||03012024|0,00|0,00|0,00||",
        "|C300|02|||||03012024|0,00|0,00|0,00||", "|C310|5|",
        "|C320|000|5102|0,00|0,00|0,00|0,00|0,00||",
        "|C321||1,250||0,00|0,00|0,00|0,00|0,00|0,00|",
        "|C330||1,000000||0,000000|0,000000|0,000000|0,000000|0,000000|0,000000|0,000000|0,000000|"
        "0,000000|0,000000|"},
       {"O RegistroC300, não deve ser gerado em movimentações de saída, no PerfilA, conforme ATO "
        "COTEPE 09/08",
        "O RegistroC310, não deve ser gerado em movimentações de saída, no PerfilA, conforme ATO "
        "COTEPE 09/08",
        "O RegistroC320, não deve ser gerado em movimentações de saída, no PerfilA, conforme ATO "
        "COTEPE 09/08",
        "O RegistroC321, não deve ser gerado em movimentações de saída, no PerfilA, conforme ATO "
        "COTEPE 09/08"},
       pfPerfilA},
      {"impressora fiscal em setembro de 2013", 2013, 9, vlVersao106,
       [](TBloco_C& b) {
         b.RegistroC400New()->ECF_FAB = "BE0123";
         // Counters are padded to fixed widths: CRO 1 gives "001", CRZ 22 gives "000022" and the
         // coupon counter 1234 gives "001234", six digits in this period.
         TRegistroC405* z = b.RegistroC405New();
         z->CRO = 1;
         z->CRZ = 22;
         z->NUM_COO_FIN = 1234;
         b.RegistroC410New()->VL_PIS = 1;
         b.RegistroC420New()->COD_TOT_PAR = "T18,00";
         TRegistroC420* t = b.RegistroC420New();
         t->COD_TOT_PAR = "01T1800";
         // Written with two digits, "03"; the C420 before it, where the number was not set, has an
         // empty field.
         t->NR_TOT = 3;
         // Not among the items of register 0200: this is reported, and the line stays in the file.
         b.RegistroC425New()->COD_ITEM = "SEM0200";
         TRegistroC430* s = b.RegistroC430New();
         s->CST_ICMS = "060";
         s->CFOP = "5405";
         TRegistroC460* c = b.RegistroC460New();
         c->COD_MOD = "2D";
         c->NUM_DOC = "77";
         b.RegistroC465New()->NUM_CCF = "1";
         b.registroC470New()->COD_ITEM = "A";
         // Created between the two C470 so that it belongs to item "A"; its line must come before
         // the one of item "B".
         b.registroC480New()->UNID = "UN";
         b.registroC470New()->COD_ITEM = "B";
         b.RegistroC490New()->CFOP = "5102";
       },
       {"|C400|||BE0123||", "|C405||001|000022|001234|0,00|0,00|", "|C410|1,00|0,00|",
        "|C420|T18,00|0,00|||", "|C420|01T1800|0,00|03||", "|C425|SEM0200|0,000||0,00|0,00|0,00|",
        "|C430||0,000000||0,000000|0,000000|0,000000|0,000000|0,000000|0,000000|0,000000|"
        "0,000000|0,000000|0,000000|060|5405|",
        "|C460|2D|00|000077|||||||", "|C465||1|",
        "|C470|A|0,000|0,000||0,00|000|0000|0,00|0,00|0,00|",
        "|C480||0,000000|UN|0,000000|0,000000|0,000000|0,000000|0,000000|0,000000|0,000000|"
        "0,000000|0,000000|0,000000|||",
        "|C470|B|0,000|0,000||0,00|000|0000|0,00|0,00|0,00|",
        "|C490|000|5102|0,00|0,00|0,00|0,00||"},
       {"(C-C425) ITENS: O código do item \"SEM0200\" não existe no registro 0200!",
        "O RegistroC460, não deve ser gerado em movimentações de saída, no PerfilB, conforme ATO "
        "COTEPE 09/08",
        "O RegistroC465, não deve ser gerado em movimentações de saída, no PerfilB, conforme ATO "
        "COTEPE 09/08",
        "O RegistroC470, não deve ser gerado em movimentações de saída, no PerfilB, conforme ATO "
        "COTEPE 09/08"}},
      {"resumo por alíquota na Bahia", 2014, 1, vlVersao107,
       [](TBloco_C& b) { b.RegistroC495New()->ALIQ_ICMS = 17; },
       {"|C495|17,00||0,000|0,000||0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"},
       {"A partir de 01/01/2014, os contribuintes situados na Bahia obrigados a este registro "
        "devem apresentar o registro C425."},
       pfPerfilB,
       "BA"},
  };
  for (const auto& c : casos) Confere(c);
  // The fiscal-printer coupon counter has nine digits from October 2013.
  EscritorC e(2013, 10, vlVersao106);
  e.b.RegistroC400New();
  // The same 1234 as in the September case, now expected as "000001234".
  e.b.RegistroC405New()->NUM_COO_FIN = 1234;
  e.b.RegistroC460New()->NUM_DOC = "77";
  auto linhas = e.Escreve();
  EXPECT_EQ(Campo(Do(linhas, "C405").at(0), 4), "000001234");
  EXPECT_EQ(Campo(Do(linhas, "C460").at(0), 3), "000000077");
}

TEST(SpedBlocoC, ContasDeConsumoECuponsSAT) {
  const CasoC casos[] = {
      {"energia elétrica em 2024", 2024, 1, vlVersao113,
       [](TBloco_C& b) {
         TRegistroC500* r = b.RegistroC500New();
         r->COD_MOD = "06";
         r->COD_CONS = "01";
         r->NUM_DOC = "55";
         // No kind of connection gives an empty field, whereas iedaNaoContribuinte below is
         // written as 9.
         r->TP_LIGACAO = tlNenhum;
         r->IND_DEST = iedaNaoContribuinte;
         TRegistroC510* i = b.RegistroC510New();
         i->NUM_ITEM = "1";
         i->COD_CLASS = "0101";
         // Three decimals are kept: "150,125".
         i->QTD = 150.125;
         TRegistroC590* a = b.RegistroC590New();
         a->CST_ICMS = "0";
         a->CFOP = "1253";
         b.RegistroC591New()->VL_FCP_OP = 1;
         b.RegistroC595New()->COD_OBS = "O";
         b.RegistroC597New()->COD_AJ = "A";
       },
       {"|C500|0|0||06|00|||01|000000055|||0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|||||"
        "||||9|||",
        "|C510|001||0101|150,125||0,00|0,00|000|0000|0,00|0,00|0,00|0,00|0,00|0,00|0||0,00|0,00||",
        "|C590|000|1253|0,00|0,00|0,00|0,00|0,00|0,00|0,00||", "|C591|1,00|0,00|", "|C595|O||",
        "|C597|A|||0,00|0,00|0,00|0,00|"},
       {"O RegistroC510, não deve ser gerado em movimentações de entrada nem saída, no PerfilB , "
        "conforme ATO COTEPE 09/08"}},
      {"nota de energia eletrônica", 2024, 1, vlVersao113,
       [](TBloco_C& b) {
         TRegistroC500* r = b.RegistroC500New();
         // This model is outside the list accepted for C500, so two messages follow: one for the
         // model and one for the consumption class, which is judged by the model. The same class
         // "01" passes with model "06" in the case above. The line is written in spite of both.
         r->COD_MOD = "66";
         r->COD_CONS = "01";
         r->TP_LIGACAO = tlTrifasico;
         r->COD_GRUPO_TENSAO = gtB107;
         r->FIN_DOCe = fedcSubstituicao;
       },
       {"|C500|0|0||66|00|||01|000000000|||0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|||"
        "|3|07||2||1|||"},
       {"Registro C500 : O código do modelo \"66\" não está na lista de valores válidos \"[06, "
        "28, 29]\" !",
        "Registro C500 : Se o modelo for 06 (energia elétrica) ou 28 (gás canalizado), os valores "
        "válidos são \"[01, 02, 03, 04, 05, 06, 07, 08]\". Se o modelo for 29 (água canalizada), "
        "o valor deve constar da Tabela 4.4.2 do Ato COTEPE/ICMS nº 09, de 18 de abril de 2008. "
        "!"}},
      {"consolidações", 2024, 1, vlVersao113,
       [](TBloco_C& b) {
         TRegistroC600* c = b.RegistroC600New();
         // Padded to "06"; codes and numbers left unset in this register come out as zeros of the
         // field's width.
         c->COD_MOD = "6";
         c->QTD_CONS = 120;
         b.RegistroC601New()->NUM_DOC_CANC = "3";
         b.RegistroC610New()->QTD = 2.5;
         b.RegistroC690New()->VL_RED_BC = 1;
         TRegistroC700* l = b.RegistroC700New();
         l->COD_MOD = "6";
         l->NRO_ORD_INI = 1;
         l->NRO_ORD_FIN = 2;
         b.RegistroC790New()->CFOP = "5258";
         b.registroC791New()->UF = "SP";
       },
       {"|C600|06|0000000|0000|000|00|120|0||0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"
        "0,00|0,00|0,00|",
        "|C601|3|", "|C610|0000||2,500||0,00|0,00|000|0000|0,00|0,00|0,00|0,00|0,00|0,00|0,00||",
        "|C690|000|0000|0,00|0,00|0,00|0,00|1,00|0,00|0,00||",
        "|C700|06|0000|000000001|000000002|||||",
        "|C790|000|5258|0,00|0,00|0,00|0,00|0,00|0,00|0,00||", "|C791|SP|0,00|0,00|"}},
      {"cupons SAT", 2024, 1, vlVersao113,
       [](TBloco_C& b) {
         TRegistroC800* c = b.RegistroC800New();
         c->COD_MOD = "59";
         // A void coupon has empty date and amounts and needs no warning. The second coupon, left
         // as regular, has no date either and is the one reported.
         c->COD_SIT = sdCancelado;
         c->NUM_CFE = "12";
         c->NR_SAT = "900001234";
         TRegistroC800* r = b.RegistroC800New();
         r->COD_MOD = "59";
         r->NUM_CFE = "13";
         r->NR_SAT = "900001234";
         for (int k = 0; k < 2; ++k) {
           // Adds to this coupon's own list directly, without going through the block's New
           // method.
           TRegistroC810* i = r->RegistroC810.New();
           i->NUM_ITEM = std::to_string(k + 1);
           i->QTD = 1.5;
           i->VL_ITEM = 12.5;
         }
         // C815 is a single object inside each item and not a list, so it gives a line for both
         // items, the untouched one with zeros. Six decimals are kept, rounded: 0.1234567 becomes
         // "0,123457".
         r->RegistroC810[1]->RegistroC815.VL_UNIT_ICMS_OP_CONV = 0.1234567;
         // Attaches to the latest coupon, the regular one, after its items.
         b.RegistroC850New()->CFOP = "5405";
       },
       {"|C800|59|02|000012||||||900001234||||||||",
        // A coupon that is not void and has no date gets no 1899 date.
        "|C800|59|00|000013||0,00|0,00|0,00||900001234||0,00|0,00|0,00|0,00|0,00|0,00|",
        "|C810|1||1,50000||12,50|||", "|C815||0,000000||0,000000||||||||||",
        "|C810|2||1,50000||12,50|||", "|C815||0,000000||0,000000||0,123457||||||||",
        "|C850|000|5405|0,00|0,00|0,00|0,00||"},
       {"(C-C800) CF-e 13 do equipamento SAT 900001234 sem data de emissão: campo gravado vazio!"}},
  };
  for (const auto& c : casos) Confere(c);
  // Layout 013 has the first 27 fields only.
  EscritorC e(2019, 6, vlVersao112);
  TRegistroC500* r = e.b.RegistroC500New();
  r->COD_MOD = "06";
  r->COD_CONS = "01";
  // 26 fields after the register code, which itself is the first of the 27.
  EXPECT_EQ(CamposApos(Do(e.Escreve(), "C500").at(0)), 26);
}

TEST(SpedBlocoC, EmPartesComUmaAberturaEContadoresSomados) {
  Geracao g(2024, 1);
  g.sf.Bloco_0().Registro0000().COD_VER = vlVersao113;
  TBloco_C& b = g.sf.Bloco_C();
  b.RegistroC001New()->IND_MOV = imComDados;
  // Starts the generation by hand, because the portions below are written before SaveFileTXT is
  // called.
  g.sf.IniciaGeracao();
  for (int parte = 0; parte < 3; ++parte) {
    for (int k = 0; k < 2; ++k) {
      TRegistroC100* d = Nota(b);
      // Distinct numbers over the portions: 0 and 1, then 10 and 11, then 20 and 21.
      d->NUM_DOC = std::to_string(parte * 10 + k);
      b.RegistroC170New()->NUM_ITEM = "1";
    }
    // With false the block stays open for further portions; its closing line is written by
    // SaveFileTXT.
    g.sf.WriteBloco_C(false);
    // Written documents must leave memory, or the next portion would write and count them again.
    EXPECT_EQ(b.RegistroC001().RegistroC100.Count(), 0) << "parte " << parte;
  }
  g.sf.SaveFileTXT();
  auto linhas = Linhas(g.Bytes());
  EXPECT_EQ(Do(linhas, "C001"), std::vector<std::string>{"|C001|0|"});
  EXPECT_EQ(Do(linhas, "C100").size(), 6u);
  // Picked by position: the row of C100 is the seventh, so another kind of register earlier in the
  // file would move it. The 6 is three portions of two documents.
  EXPECT_EQ(Do(linhas, "9900")[6], "|9900|C100|6|");
  // One C001, six C100, six C170 and C990 itself make 14.
  EXPECT_EQ(Do(linhas, "C990"), std::vector<std::string>{"|C990|14|"});
  EXPECT_EQ(Todos(ConfereEstrutura(g.Bytes())), "");
}

TEST(SpedBlocoC, GanchosEChecagemDoDocumento) {
  Geracao g(2024, 1);
  g.sf.Bloco_0().Registro0000().COD_VER = vlVersao113;
  TBloco_C& b = g.sf.Bloco_C();
  b.RegistroC001New()->IND_MOV = imComDados;
  Nota(b)->NUM_DOC = "1";  // no item: the Before hook of its C170 list still runs
  // Belongs to document 1, the latest at this point, and shows that its other children are written
  // normally.
  b.RegistroC165New()->COD_PART = "T";
  Nota(b)->NUM_DOC = "2";  // left out by the check
  b.RegistroC170New()->NUM_ITEM = "1";
  b.RegistroC190New()->CFOP = "5102";
  Nota(b)->NUM_DOC = "3";  // written, with its first item emptied by a hook
  b.RegistroC170New()->NUM_ITEM = "1";
  b.RegistroC170New()->NUM_ITEM = "2";
  TEventsBloco_C& ev = g.sf.EventsBloco_C();
  int antes = 0;
  // Runs once for the item list of each document written. The first call, for document 1, puts an
  // "X" in the file, and the later one leaves its text empty and adds no line.
  ev.OnBeforeWriteRegistroC170 = [&](std::string& l) { l = ++antes == 1 ? "X" : ""; };
  // Empties item 1 alone; item 2 of the same document does not match the prefix and is written.
  ev.OnWriteRegistroC170 = [](std::string& l) {
    if (l.compare(0, 8, "|C170|1|") == 0) l.clear();
  };
  // The check runs before the document is written. Setting the flag leaves out document 2 with its
  // C170 and C190, and the hook before its items does not run either, so "X|" appears once.
  g.sf.ChecksBloco_C().OnCheckRegistroC100 = [](TRegistroC100& r, bool& abortar) {
    if (r.NUM_DOC == "2") abortar = true;
  };
  g.sf.SaveFileTXT();
  auto linhas = Linhas(g.Bytes());
  // Ten characters are enough to tell the lines apart and keep keys and amounts out of the
  // comparison: "|C100|1|0|" has just ten.
  std::vector<std::string> bloco;
  for (const auto& l : linhas)
    if (l[1] == 'C' || l == "X|") bloco.push_back(l.substr(0, 10));
  // The closing 6 is C001, two C100, C165, C170 and C990; the "X|" between them is not counted.
  const std::vector<std::string> esperado = {"|C001|0|", "|C100|1|0|", "|C165|T|||", "X|",
                                             "|C100|1|0|", "|C170|2|||", "|C990|6|"};
  EXPECT_EQ(Junta(bloco), Junta(esperado));
  // The left-out document, the emptied line and the hook's line are in no count.
  std::string problemas = Todos(ConfereEstrutura(g.Bytes()));
  EXPECT_NE(problemas.find("9999 declara"), std::string::npos) << problemas;  // the stray "X|"
  // No complaint may mention C100, C170 or C990: the counts of these registers match the lines
  // that reached the file.
  EXPECT_EQ(problemas.find("C100"), std::string::npos) << problemas;
  EXPECT_EQ(problemas.find("C170"), std::string::npos) << problemas;
  EXPECT_EQ(problemas.find("C990"), std::string::npos) << problemas;
}

TEST(SpedBlocoC, FilhoSemPaiEPesquisa) {
  struct Filho {
    std::function<void(TBloco_C&)> cria;
    const char* msg;
  };
  // Each message names the outermost missing parent and spells out the chain down to the register
  // asked for. C330 is tried with none, one and two of its three ancestors present, so the parent
  // named moves from C300 to C320 and then to C321.
  const Filho casos[] = {
      {[](TBloco_C& b) { b.RegistroC105New(); },
       "O registro C105 deve ser filho do registro C100, e não existe nenhum C100 pai!"},
      {[](TBloco_C& b) { b.RegistroC110New(); },
       "O registro C110 deve ser filho do registro C100, e não existe nenhum C100 pai!"},
      {[](TBloco_C& b) { b.RegistroC310New(); },
       "O registro C310 deve ser filho do registro C300, e não existe nenhum C300 pai!"},
      {[](TBloco_C& b) { b.RegistroC320New(); },
       "O registro C320 deve ser filho do registro C300, e não existe nenhum C300 pai!"},
      {[](TBloco_C& b) { b.RegistroC321New(); },
       "O registro C321 deve ser filho de um registro C320 filho de um registro C300, e não "
       "existe nenhum C300 pai!"},
      {[](TBloco_C& b) {
         b.RegistroC300New();
         b.RegistroC321New();
       },
       "O registro C321 deve ser filho do registro C320, e não existe nenhum C320 pai!"},
      {[](TBloco_C& b) { b.RegistroC330New(); },
       "O registro C330 deve ser filho de um registro C321 filho de um registro C320 filho de um "
       "registro C300, e não existe nenhum C300 pai!"},
      {[](TBloco_C& b) {
         b.RegistroC300New();
         b.RegistroC330New();
       },
       "O registro C330 deve ser filho do registro C321 filho de um registro C320, e não existe "
       "nenhum C320 pai!"},
      {[](TBloco_C& b) {
         b.RegistroC300New();
         b.RegistroC320New();
         b.RegistroC330New();
       },
       "O registro C330 deve ser filho do registro C321, e não existe nenhum C321 pai!"},
      {[](TBloco_C& b) { b.registroC480New(); },
       "O registro C405 deve ser filho do registro C400, e não existe nenhum C400 pai!"},
      {[](TBloco_C& b) {
         b.RegistroC100New();
         b.RegistroC171New();
       },
       "O registro C171 deve ser filho do registro C170, e não existe nenhum C170 pai!"},
  };
  for (const auto& c : casos) {
    // Starts without registers each time, so only the parents created by the case itself exist.
    TBloco_C b;
    EXPECT_EQ(MensagemDe([&] { c.cria(b); }), c.msg);
  }
  TBloco_C b;
  // The search in an empty list answers false and creates nothing. Later it compares exactly, so
  // "be01" does not find "BE01".
  EXPECT_FALSE(b.RegistroC001().RegistroC400.LocalizaRegistro("BE01"));
  b.RegistroC400New()->ECF_FAB = "BE01";
  EXPECT_TRUE(b.RegistroC001().RegistroC400.LocalizaRegistro("BE01"));
  EXPECT_FALSE(b.RegistroC001().RegistroC400.LocalizaRegistro("be01"));
  // An empty block.
  EscritorC e;
  // The constructor has already created C001 as having data. Changing the indicator leaves just
  // the opening and closing lines.
  e.b.RegistroC001().IND_MOV = imSemDados;
  EXPECT_EQ(Junta(e.Escreve()), "|C001|1|\n|C990|2|\n");
}

}  // namespace
