// Block 0: the lines of a small shop compared exactly, the period gates of its registers, the
// register checks, the write hooks, the parent rules and the searches.
#include "estrutura.h"
#include "geracao.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace sped;
using sped_teste::ConfereEstrutura;
using sped_teste::Geracao;
using sped_teste::Linhas;
using sped_teste::Todos;

// Returns the lines of one register in file order. The prefix compared is six characters, a
// delimiter on each side of a four-character code, so reg must have exactly four characters.
// Asking for "9900" gives the totals lines themselves, whatever register each one counts.
std::vector<std::string> Do(const std::vector<std::string>& linhas, const std::string& reg) {
  std::vector<std::string> r;
  for (const auto& l : linhas)
    if (l.compare(0, 6, "|" + reg + "|") == 0) r.push_back(l);
  return r;
}

// A shop with its accountant, two participants, three items with their conversions, two natures
// of operation and the two complementary-information codes.
void PequenoContribuinte(TBloco_0& b) {
  b.Registro0001New()->IND_MOV = imComDados;
  TRegistro0005* c = b.Registro0005New();
  c->FANTASIA = "BOM PRECO";
  c->CEP = "01310100";
  c->ENDERECO = "AV PAULISTA";
  c->NUM = "1000";
  c->COMPL = "LOJA 2";
  c->BAIRRO = "BELA VISTA";
  c->FONE = "1133334444";
  c->EMAIL = "loja@bompreco.com.br";
  TRegistro0100* ct = b.Registro0100New();
  ct->NOME = "JOAO CONTADOR";
  ct->CPF = "52998224725";
  ct->CRC = "1SP123456";
  ct->CEP = "01310200";
  ct->ENDERECO = "RUA AUGUSTA";
  ct->NUM = "50";
  ct->BAIRRO = "CONSOLACAO";
  ct->FONE = "1144445555";
  ct->EMAIL = "contador@exemplo.com.br";
  ct->COD_MUN = 3550308;

  TRegistro0150* p = b.Registro0150New();
  p->COD_PART = "17";
  p->NOME = "DISTRIBUIDORA ALFA LTDA";
  p->COD_PAIS = "1058";
  p->CNPJ = "33000167000101";
  p->IE = "99999993";
  p->COD_MUN = 3304557;
  p->ENDERECO = "RUA DO OUVIDOR";
  p->NUM = "10";
  p->BAIRRO = "CENTRO";
  p = b.Registro0150New();
  p->COD_PART = "25";
  p->NOME = "MARIA DA SILVA";
  // The same country in its five-digit form. The expected lines hold "1058" for the first
  // participant and "01058" for this one, so the code is written as given, without padding.
  p->COD_PAIS = "01058";
  p->CPF = "11144477735";
  p->COD_MUN = 3550308;
  p->ENDERECO = "RUA DAS FLORES";
  p->NUM = "5";
  p->COMPL = "AP 12";
  p->BAIRRO = "MOOCA";

  // Each pair is spelled std::pair so that the elements share one type, a pair of const char*,
  // which the loop over a braced list needs.
  for (auto [unid, descr] : {std::pair{"UN", "UNIDADE"}, std::pair{"CX0012", "CAIXA C/ 12"},
                             std::pair{"KG", "QUILOGRAMA"}}) {
    TRegistro0190* u = b.Registro0190New();
    u->UNID = unid;
    u->DESCR = descr;
  }

  TRegistro0200* i = b.Registro0200New();
  i->COD_ITEM = "1001";
  i->DESCR_ITEM = "ARROZ TIPO 1 5KG";
  i->COD_BARRA = "7894900011517";
  i->UNID_INV = "UN";
  i->COD_NCM = "10063021";
  i->COD_GEN = "10";
  i->ALIQ_ICMS = 18.0;
  // A conversion has no argument naming its item: it attaches to the 0200 created last. It must
  // therefore be created before the next Registro0200New, or it would land under the wrong item.
  TRegistro0220* f = b.Registro0220New();
  f->UNID_CONV = "CX0012";
  f->FAT_CONV = 12;
  i = b.Registro0200New();
  i->COD_ITEM = "1002";
  i->DESCR_ITEM = "FEIJAO CARIOCA 1KG";
  i->UNID_INV = "UN";
  i->COD_NCM = "07133319";
  // A single digit on purpose: the expected line shows the genus padded to two places, "7"
  // becoming "07".
  i->COD_GEN = "7";
  i->ALIQ_ICMS = 7.0;
  f = b.Registro0220New();
  f->UNID_CONV = "CX0012";
  f->FAT_CONV = 12;
  i = b.Registro0200New();
  i->COD_ITEM = "2001";
  i->DESCR_ITEM = "SACOLA PLASTICA";
  i->UNID_INV = "UN";
  // Written as 07, where the two items that leave the type unset get 00. This item also sets no
  // ALIQ_ICMS, and the field then comes out empty rather than as 0,00.
  i->TIPO_ITEM = tiMaterialConsumo;
  i->COD_NCM = "39232190";
  i->COD_GEN = "39";
  i->CEST = "2804000";
  f = b.Registro0220New();
  f->UNID_CONV = "KG";
  // Small enough to show the fixed six decimals of the factor: 0.005 is written as 0,005000 and 12
  // as 12,000000.
  f->FAT_CONV = 0.005;

  TRegistro0400* n = b.Registro0400New();
  n->COD_NAT = "1102";
  n->DESCR_NAT = "COMPRA PARA COMERCIALIZACAO";
  n = b.Registro0400New();
  n->COD_NAT = "5102";
  n->DESCR_NAT = "VENDA DE MERCADORIA";
  TRegistro0450* inf = b.Registro0450New();
  inf->COD_INF = "0";
  inf->TXT = "INFORMACOES COMPLEMENTARES DE ENTRADA";
  inf = b.Registro0450New();
  inf->COD_INF = "1";
  inf->TXT = "INFORMACOES COMPLEMENTARES DE SAIDA";
}

TEST(SpedBloco0, PequenoContribuinteLinhaALinha) {
  // The data of register 0000 expected below is not set by PequenoContribuinte; it comes with the
  // Geracao object, whose year and month give the period 01012024 to 31012024.
  Geracao g(2024, 1);
  PequenoContribuinte(g.sf.Bloco_0());
  g.sf.SaveFileTXT();
  auto linhas = Linhas(g.Bytes());
  // Children follow their own parent, so each 0220 comes right after its 0200 instead of after all
  // the items. The closing 0990 counts itself: 19 lines before it give 20.
  const std::vector<std::string> bloco0 = {
      "|0000|010|0|01012024|31012024|MERCADO BOM PRECO LTDA|11222333000181||SP|110042490114|"
      "3550308|||B|1|",
      "|0001|0|",
      "|0005|BOM PRECO|01310100|AV PAULISTA|1000|LOJA 2|BELA VISTA|1133334444||"
      "loja@bompreco.com.br|",
      "|0100|JOAO CONTADOR|52998224725|1SP123456||01310200|RUA AUGUSTA|50||CONSOLACAO|1144445555||"
      "contador@exemplo.com.br|3550308|",
      "|0150|17|DISTRIBUIDORA ALFA LTDA|1058|33000167000101||99999993|3304557||RUA DO OUVIDOR|10||"
      "CENTRO|",
      "|0150|25|MARIA DA SILVA|01058||11144477735||3550308||RUA DAS FLORES|5|AP 12|MOOCA|",
      "|0190|UN|UNIDADE|",
      "|0190|CX0012|CAIXA C/ 12|",
      "|0190|KG|QUILOGRAMA|",
      "|0200|1001|ARROZ TIPO 1 5KG|7894900011517||UN|00|10063021||10||18,00||",
      "|0220|CX0012|12,000000|",
      "|0200|1002|FEIJAO CARIOCA 1KG|||UN|00|07133319||07||7,00||",
      "|0220|CX0012|12,000000|",
      "|0200|2001|SACOLA PLASTICA|||UN|07|39232190||39|||2804000|",
      "|0220|KG|0,005000|",
      "|0400|1102|COMPRA PARA COMERCIALIZACAO|",
      "|0400|5102|VENDA DE MERCADORIA|",
      "|0450|0|INFORMACOES COMPLEMENTARES DE ENTRADA|",
      "|0450|1|INFORMACOES COMPLEMENTARES DE SAIDA|",
      "|0990|20|",
  };
  // ASSERT rather than EXPECT, because the next line takes the first 20 elements and a shorter
  // file would send the iterator past the end.
  ASSERT_GT(linhas.size(), bloco0.size());
  EXPECT_EQ(std::vector<std::string>(linhas.begin(), linhas.begin() + 20), bloco0);
  EXPECT_EQ(Do(linhas, "9900").size(), 31u);
  // Block 9 has one total per register code, in the order the codes appear in the file. Block 0
  // uses 11 codes, 0990 included, so they take the first 11 totals; the two participants, for
  // example, give "|9900|0150|2|".
  const std::vector<std::string> linhas9900 = {
      "|9900|0000|1|", "|9900|0001|1|", "|9900|0005|1|", "|9900|0100|1|", "|9900|0150|2|",
      "|9900|0190|3|", "|9900|0200|3|", "|9900|0220|3|", "|9900|0400|2|", "|9900|0450|2|",
      "|9900|0990|1|"};
  auto r9900 = Do(linhas, "9900");
  EXPECT_EQ(std::vector<std::string>(r9900.begin(), r9900.begin() + 11), linhas9900);
  EXPECT_EQ(Todos(ConfereEstrutura(g.Bytes())), "");
  EXPECT_EQ(Todos(g.erros), "");
}

TEST(SpedBloco0, RegistrosQueDependemDoPeriodo) {
  struct Caso {
    int ano, mes;
    TIndAtiv ativ;
    bool r0002, cest, r0210;
  };
  // The cases sit on both sides of each gate. 0002 needs both an industrial activity and a period
  // from 2020 on: 12/2019 fails on the date, and 1/2020 with atOutros fails on the activity. CEST
  // is absent in 12/2016 and present in 1/2017. 0210 is absent in 12/2014 and present in 12/2016.
  const Caso casos[] = {
      {2020, 1, atIndustrial, true, true, true},   {2019, 12, atIndustrial, false, true, true},
      {2020, 1, atOutros, false, true, true},      {2016, 12, atOutros, false, false, true},
      {2017, 1, atOutros, false, true, true},      {2014, 12, atOutros, false, false, false},
  };
  for (const auto& c : casos) {
    Geracao g(c.ano, c.mes);
    TBloco_0& b = g.sf.Bloco_0();
    b.Registro0000().IND_ATIV = c.ativ;
    // Filled in for every case, as is the 0210 below, so that a missing line can only come from
    // the gate and not from missing data.
    b.Registro0002().CLAS_ESTAB_IND = "01";
    b.Registro0001().IND_MOV = imComDados;
    TRegistro0190* u = b.Registro0190New();   // the item's unit, as the layout requires
    u->UNID = "UN";
    u->DESCR = "UNIDADE";
    TRegistro0200* i = b.Registro0200New();
    i->COD_ITEM = "9";
    i->UNID_INV = "UN";
    TRegistro0210* comp = b.Registro0210New();
    comp->COD_ITEM_COMP = "8";
    comp->QTD_COMP = 1.5;
    comp->PERDA = 2.25;
    g.sf.SaveFileTXT();
    auto linhas = Linhas(g.Bytes());
    // Month and year go into each failure message, since otherwise a failure in the loop would not
    // tell which case broke.
    std::string quando = std::to_string(c.mes) + "/" + std::to_string(c.ano);
    EXPECT_EQ(Do(linhas, "0002").size(), c.r0002 ? 1u : 0u) << quando;
    // The two lines differ by one delimiter at the end. Before the gate the CEST field does not
    // exist at all; after it, the field is there but empty.
    EXPECT_EQ(Do(linhas, "0200")[0],
              c.cest ? "|0200|9||||UN|00|||||||" : "|0200|9||||UN|00||||||")
        << quando;
    auto r0210 = Do(linhas, "0210");
    EXPECT_EQ(r0210.size(), c.r0210 ? 1u : 0u) << quando;
    // Where the register is gated off the vector is empty, so the index below is used only when a
    // line is expected.
    if (c.r0210) {
      // The two numbers have different precision: the quantity has six decimals and the loss four.
      EXPECT_EQ(r0210[0], "|0210|8|1,500000|2,2500|") << quando;
    }
    EXPECT_EQ(Todos(ConfereEstrutura(g.Bytes())), "") << quando;
  }
}

// The writer alone, lines kept in memory.
struct Escritor : TBloco_0 {
  std::vector<std::string> erros;
  // Sets by hand what the block needs to write on its own: delimiter, number mask, trimming,
  // period and a valid entity. The period goes both on the block and in register 0000, and the two
  // must agree. Its end comes from DaysInAMonth, so January 2024 ends on the 31st.
  Escritor(int ano = 2024, int mes = 1) {
    Delimitador = "|";
    CurMascara = "#0.00";
    TrimString = true;
    DT_INI = EncodeDate(ano, mes, 1);
    DT_FIN = EncodeDate(ano, mes, DaysInAMonth(ano, mes));
    // The handler captures this, so messages go to the object that was constructed. Use an
    // Escritor where it was built; a copied handler would still point at the first one.
    OnError = [this](const std::string& m) { erros.push_back(m); };
    TRegistro0000& r = Registro0000();
    r.DT_INI = DT_INI;
    r.DT_FIN = DT_FIN;
    r.NOME = "LOJA";
    r.CNPJ = "11222333000181";
    r.UF = "SP";
    r.IE = "110042490114";
    r.COD_MUN = 3550308;
    r.IND_ATIV = atOutros;
    Registro0001().IND_MOV = imComDados;
    Registro0001().Registro0100.NOME = "CONTADOR";
    Registro0001().Registro0100.COD_MUN = 3550308;
    Registro0001().Registro0005.CEP = "01310100";
  }
  // Writing 0001 also writes the registers below it, so three calls produce the whole block. 0990
  // must come last because it carries the line total. Checks run during these calls, so erros and
  // the register counters are to be read afterwards.
  std::vector<std::string> Escreve() {
    WriteRegistro0000();
    WriteRegistro0001();
    WriteRegistro0990();
    std::vector<std::string> r;
    for (int i = 0; i < Conteudo.Count(); ++i) r.emplace_back(Conteudo[i]);
    return r;
  }
};

TEST(SpedBloco0, ParticipanteEItemDetalhes) {
  Escritor e;
  TRegistro0150* p = e.Registro0150New();
  p->COD_PART = "X";
  p->NOME = "IMPORTER INC";
  p->COD_PAIS = "02496";
  // A valid municipality that must not reach the file: for this foreign participant the line
  // carries 9999999 in its place. The participants with country 1058 or 01058 in the first test
  // keep their own code.
  p->COD_MUN = 3550308;
  p->ENDERECO = "MAIN ST";
  TRegistro0175* alt = e.Registro0175New();
  alt->DT_ALT = EncodeDate(2024, 1, 10);
  alt->NR_CAMPO = "3";
  alt->CONT_ANT = "IMPORTER LLC";
  e.Registro0200New()->COD_GEN = "9";
  // An item left wholly blank, to show that padding applies only to a genus that was filled in:
  // "9" becomes "09", but an empty one stays empty and does not turn into "00".
  e.Registro0200New();
  TRegistro0300* bem = e.Registro0300New();
  bem->COD_IND_BEM = "B1";
  bem->IDENT_MERC = 1;
  bem->NR_PARC = 48;
  e.Registro0305New()->COD_CCUS = "CC1";  // no function: not written
  // From here on new 0305 registers belong to B2, so the skipped one stays under B1 and the
  // written one follows B2.
  bem = e.Registro0300New();
  bem->COD_IND_BEM = "B2";
  TRegistro0305* u = e.Registro0305New();
  u->COD_CCUS = "CC1";
  u->FUNC = "FREEZER";
  u->VIDA_UTIL = 120;
  TRegistro0500* conta = e.Registro0500New();
  conta->DT_ALT = EncodeDate(2024, 1, 2);
  conta->COD_NAT_CC = "1";
  conta->NIVEL = "5";
  conta->COD_CTA = "1.1.1";
  conta->NOME_CTA = "ESTOQUE";
  TRegistro0600* cc = e.Registro0600New();
  cc->DT_ALT = EncodeDate(2024, 1, 3);
  cc->COD_CCUS = "CC1";
  cc->CCUS = "LOJA";
  auto l = e.Escreve();
  EXPECT_EQ(Do(l, "0150")[0], "|0150|X|IMPORTER INC|02496||||9999999||MAIN ST||||");
  EXPECT_EQ(Do(l, "0175")[0], "|0175|10012024|03|IMPORTER LLC|");
  EXPECT_EQ(Do(l, "0200")[0], "|0200||||||00|||09||||");
  EXPECT_EQ(Do(l, "0200")[1], "|0200||||||00|||||||");
  // Padding is not limited to the output text: after writing, the register itself holds the
  // two-digit code.
  EXPECT_EQ(e.Registro0001().Registro0200[0]->COD_GEN, "09");
  // Unset integers are written as 0, as in the type and instalment fields of B2, while unset text
  // fields stay empty.
  EXPECT_EQ(Do(l, "0300"), (std::vector<std::string>{"|0300|B1|1||||48|", "|0300|B2|0||||0|"}));
  EXPECT_EQ(Do(l, "0305"), std::vector<std::string>{"|0305|CC1|FREEZER|120|"});
  // The counter follows the lines written, not the objects created: two 0305 were made, one was
  // skipped, so the count is 1.
  EXPECT_EQ(e.Registro0305Count, 1);
  EXPECT_EQ(e.Registro0300Count, 2);
  EXPECT_EQ(Do(l, "0500")[0], "|0500|02012024|01|0|5|1.1.1|ESTOQUE|");
  EXPECT_EQ(Do(l, "0600")[0], "|0600|03012024|CC1|LOJA|");
  // The vector holds block 0 alone, so its size, with the 0990 line included, must equal the
  // declared total.
  EXPECT_EQ(l.back(), "|0990|" + std::to_string(l.size()) + "|");
}

TEST(SpedBloco0, ChecagensAvisamENaoImpedemALinha) {
  Escritor e;
  TRegistro0000& r = e.Registro0000();
  // The last digit is changed from 1 to 2, which breaks the check digit while length and
  // characters stay valid. The municipality and the other CNPJ and CPF numbers of 14 and 11 digits
  // below are spoiled the same way.
  r.CNPJ = "11222333000182";
  r.CPF = "123";
  r.UF = "XX";
  r.IE = "";
  r.COD_MUN = 3550307;
  e.Registro0001().Registro0005.FANTASIA = "BOM";
  // The postal code is checked against the state in register 0000, now "XX", which is why that
  // state appears in the message for 0005.
  e.Registro0001().Registro0005.CEP = "20040020";
  TRegistro0015* st = e.Registro0015New();
  st->UF_ST = "ZZ";
  st->IE_ST = "1";
  TRegistro0100& ct = e.Registro0001().Registro0100;
  ct.NOME = "";
  ct.CPF = "52998224726";
  ct.CNPJ = "33000167000102";
  ct.COD_MUN = 0;
  // Name and address are left unset to bring up the two mandatory-field messages. CNPJ and CPF are
  // both given so that both are checked; the messages print them joined, 14 digits followed by 11.
  TRegistro0150* p = e.Registro0150New();
  p->COD_PART = "7";
  p->CNPJ = "33000167000102";
  p->CPF = "11144477736";
  TRegistro0175* alt = e.Registro0175New();
  // One day before the period begins, the nearest date that falls outside it.
  alt->DT_ALT = EncodeDate(2023, 12, 31);
  TRegistro0200* i = e.Registro0200New();
  i->COD_GEN = "A1";
  // Bar code and description are set because the genus message uses them to identify the item, as
  // in "Produto 789 PRODUTO".
  i->COD_BARRA = "789";
  i->DESCR_ITEM = "PRODUTO";
  TRegistro0500* c = e.Registro0500New();
  c->COD_NAT_CC = "6";
  c->IND_CTA = "X";
  auto linhas = e.Escreve();
  // The whole list is compared, so order matters: registers in the order they are written and,
  // within one, the checks in the order they run. For the accountant the missing name is reported
  // last, after the documents and the municipality.
  const std::vector<std::string> esperado = {
      "(0-0000) ENTIDADE: O CNPJ \"11222333000182\" digitado é inválido!",
      "(0-0000) ENTIDADE: O CPF \"123\" digitado é inválido!",
      "(0-0000) ENTIDADE: A UF \"XX\" digitada é inválido!",
      "(0-0000) ENTIDADE: A inscrição estadual \"\" digitada é inválida!",
      "(0-0000) ENTIDADE: O código do município \"3550307\" digitado é inválido!",
      "(0-0005) COMPLEMENTO DA ENTIDADE \"BOM\": O CEP \"20040020\" digitada é inválido para a "
      "unidade de federação \"XX\"!",
      "(0-0015) CONTRIBUINTE SUBSTITUTO: A UF \"ZZ\" digitada é inválido!",
      "(0-0015) CONTRIBUINTE SUBSTITUTO: A Inscrição Estadual \"1\" digitada é inválida!",
      "(0-0100) CONTADOR: , o CPF \"52998224726\" digitado é inválido!",
      "(0-0100) CONTADOR: , o CNPJ \"33000167000102\" digitado é inválido!",
      "(0-0100) CONTADOR: , o código do município \"0\" digitado é inválido!",
      "(0-0100) CONTADOR: O nome do contabilista/escritório é obrigatório!",
      "(0-0150) 7-, o CNPJ \"33000167000102\" digitado é inválido!",
      "(0-0150) 7-, o CPF \"11144477736\" digitado é inválido!",
      "(0-0150) O nome do participante com CPF/CNPJ 3300016700010211144477736 é obrigatório!",
      "(0-150) O Endereço do participante \"7 -  - CPF/CNPJ 3300016700010211144477736\" é "
      "obrigatório!",
      "(0-0175) ALTERAÇÃO NO CADASTRO DE CLIENTES/FORNECEDORES: A data da alteração deve estar no "
      "intervalo de: 01/01/2024 a 31/01/2024!",
      "(0-0200) O código do gênero \"A1\" digitado é inválido! Produto 789 PRODUTO",
      "(0-0500) O código da natureza da conta/grupo de contas \"6\" digitado é inválido!",
      "(0-0500) O indicador \"X\" do tipo de conta, deve ser informado  S ou A!",
  };
  EXPECT_EQ(e.erros, esperado);
  // Every register was written all the same.
  for (const char* reg : {"0000", "0005", "0015", "0100", "0150", "0175", "0200", "0500"})
    EXPECT_EQ(Do(linhas, reg).size(), 1u) << reg;
}

TEST(SpedBloco0, GanchosDeEscrita) {
  Geracao g(2024, 1);
  TBloco_0& b = g.sf.Bloco_0();
  b.Registro0001().IND_MOV = imComDados;
  b.Registro0200New()->COD_ITEM = "1";
  b.Registro0206New()->COD_COMB = "910101001";
  b.Registro0200New()->COD_ITEM = "2";
  // Taken by reference, so that the hooks are set on the object the writer uses and not on a copy.
  TEventsBloco_0& ev = g.sf.EventsBloco_0();
  // The before and after hooks of 0200 run once around the whole group of items, while OnWrite
  // runs for each line. All of them get the text without its closing delimiter, which is added
  // afterwards: "|ANTES" becomes "|ANTES|", and an appended "|X" becomes the last field.
  ev.OnBeforeWriteRegistro0200 = [](std::string& l) { l = "|ANTES"; };
  ev.OnAfterWriteRegistro0200 = [](std::string& l) { l = "|DEPOIS"; };
  ev.OnWriteRegistro0200 = [](std::string& l) { l += "|X"; };
  ev.OnBeforeWriteRegistro0206 = [](std::string& l) { l = "|C"; };  // once per item
  ev.OnWriteRegistro0990 = [](std::string& l) { l += "|fim"; };
  EXPECT_TRUE(static_cast<bool>(ev.OnWriteRegistro0200));
  g.sf.SaveFileTXT();
  auto linhas = Linhas(g.Bytes());
  // The before hook of 0206 runs for the second item too, although that item has no 0206, hence
  // the second "|C|".
  const std::vector<std::string> esperado = {
      "|ANTES|", "|0200|1|||||00|||||||X|", "|C|", "|0206|910101001|",
      "|0200|2|||||00|||||||X|", "|C|", "|DEPOIS|"};
  // Four register lines precede the items, and the seven lines from there are two items, one 0206
  // and four lines added by hooks.
  EXPECT_EQ(std::vector<std::string>(linhas.begin() + 4, linhas.begin() + 11), esperado);
  // The extra lines count neither in 0990 nor in block 9, so the checker sees them as strays.
  EXPECT_EQ(linhas[11], "|0990|8|fim|");
  EXPECT_EQ(Do(linhas, "9900")[4], "|9900|0200|2|");
  std::string problemas = Todos(ConfereEstrutura(g.Bytes()));
  // The gap of four between 54 and 58 is exactly those hook lines: "|ANTES|", "|C|" twice and
  // "|DEPOIS|".
  EXPECT_NE(problemas.find("9999 declara 54 linhas, o arquivo tem 58"), std::string::npos)
      << problemas;
}

TEST(SpedBloco0, FilhoSemPaiERecusado) {
  struct Caso {
    std::function<void(TBloco_0&)> cria;
    const char* msg;
  };
  const Caso casos[] = {
      {[](TBloco_0& b) { b.Registro0175New(); },
       "O registro 0175 deve ser filho do registro 0150, e não existe nenhum 0150 pai!"},
      {[](TBloco_0& b) { b.Registro0205New(); },
       "O registro 0205 deve ser filho do registro 0200, e não existe nenhum 0200 pai!"},
      {[](TBloco_0& b) { b.Registro0206New(); },
       "O registro 0206 deve ser filho do registro 0200, e não existe nenhum 0200 pai!"},
      {[](TBloco_0& b) { b.Registro0210New(); },
       "O registro 0210 deve ser filho do registro 0200, e não existe nenhum 0200 pai!"},
      {[](TBloco_0& b) { b.Registro0220New(); },
       "O registro 0220 deve ser filho do registro 0200, e não existe nenhum 0200 pai!"},
      {[](TBloco_0& b) { b.Registro0305New(); },
       "O registro 0305 deve ser filho do registro 0300, e não existe nenhum 0300 pai!"},
  };
  for (const auto& c : casos) {
    // A new block for each case, so that no parent left by an earlier one can satisfy the rule.
    TBloco_0 b;
    try {
      c.cria(b);
      // Reached only when the call did not throw, which is the failure being tested for.
      ADD_FAILURE() << "sem exceção: " << c.msg;
    } catch (const ESPEDFiscalException& e) {
      EXPECT_EQ(e.Message(), c.msg);
    }
  }
  // Children go under the last parent.
  TBloco_0 b;
  b.Registro0200New()->COD_ITEM = "1";
  b.Registro0200New()->COD_ITEM = "2";
  b.Registro0220New()->UNID_CONV = "CX";
  EXPECT_EQ(b.Registro0001().Registro0200[0]->Registro0220.Count(), 0);
  EXPECT_EQ(b.Registro0001().Registro0200[1]->Registro0220.Count(), 1);
}

TEST(SpedBloco0, Pesquisas) {
  TBloco_0 b;
  TRegistro0150* p = b.Registro0150New();
  p->COD_PART = "17";
  p->CNPJ = "33000167000101";
  p = b.Registro0150New();
  p->COD_PART = "25";
  p->CPF = "11144477735";
  const auto& parts = b.Registro0001().Registro0150;
  // The length of the key chooses the field compared: 14 characters look for a CNPJ, 11 for a CPF,
  // and other lengths, such as "25", for the participant code. Nothing has to be written first;
  // the search reads the registers in memory.
  EXPECT_TRUE(parts.LocalizaRegistro("33000167000101"));
  EXPECT_TRUE(parts.LocalizaRegistro("11144477735"));
  EXPECT_TRUE(parts.LocalizaRegistro("25"));
  EXPECT_FALSE(parts.LocalizaRegistro("11222333000181"));
  EXPECT_FALSE(parts.LocalizaRegistro("33000167000101 "));  // 15 characters: a participant code
  b.Registro0190New()->UNID = "UN";
  EXPECT_TRUE(b.Registro0001().Registro0190.LocalizaRegistro("UN"));
  // The unit is compared with regard to case.
  EXPECT_FALSE(b.Registro0001().Registro0190.LocalizaRegistro("un"));
  for (auto [cod, txt] : {std::pair{"0", "ENTRADA"}, std::pair{"1", "SAIDA"}}) {
    TRegistro0450* i = b.Registro0450New();
    i->COD_INF = cod;
    i->TXT = txt;
  }
  const auto& inf = b.Registro0001().Registro0450;
  // The flag chooses the field searched: true for the text, false for the code. The result is the
  // position counted from 1, as text, and not the code: "SAIDA" has code "1" but is the second
  // entry, so it gives "2". When nothing matches the result is an empty string.
  EXPECT_EQ(inf.LocalizaRegistro("SAIDA", true), "2");
  EXPECT_EQ(inf.LocalizaRegistro("0", false), "1");
  EXPECT_EQ(inf.LocalizaRegistro("SAIDA", false), "");
  // The form without a flag searches by code and answers only whether it exists.
  EXPECT_TRUE(inf.LocalizaRegistro("1"));
}

}  // namespace
