// A whole file with every block of the layout filled passes the structure checker (field counts,
// block order, closing counts, 9900 rows against the lines present); a line removed by a write
// hook leaves the counts matching the file.
#include "estrutura.h"
#include "geracao.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using namespace sped;
using sped_teste::ConfereEstrutura;
using sped_teste::Geracao;
using sped_teste::Linhas;
using sped_teste::Todos;

// Builds whole files in memory through the block objects of a Geracao, saves them with SaveFileTXT
// and reads the bytes back as lines. The filling functions each create the registers of one block,
// parent before child, because a child's New call hangs it on a parent that must already exist.
// Preenche first sets the state and layout version in register 0000 and then runs the filling
// functions. The tests add hooks after that and before saving, then compare the lines with the
// structure checker and with their own count of registers.
TDateTime Dia(int d) { return EncodeDate(2024, 1, d); }

void Bloco0(TBloco_0& b) {
  b.Registro0001New()->IND_MOV = imComDados;
  TRegistro0005* c = b.Registro0005New();
  c->FANTASIA = "BOM PRECO";
  c->CEP = "70040010";
  TRegistro0100* ct = b.Registro0100New();
  ct->NOME = "JOAO CONTADOR";
  ct->CPF = "52998224725";
  ct->COD_MUN = 5300108;
  TRegistro0150* p = b.Registro0150New();
  p->COD_PART = "F1";
  p->NOME = "FORNECEDOR";
  p->COD_PAIS = "1058";
  p->CNPJ = "33000167000101";
  p->COD_MUN = 5300108;
  p->ENDERECO = "SCS";
  // The unit is registered before the item that uses it: UNID_INV of 0200 below repeats "UN". In
  // the same way "F1" and "1001" are the participant and item codes that blocks B, G, H and K
  // refer to.
  b.Registro0190New()->UNID = "UN";
  TRegistro0200* i = b.Registro0200New();
  i->COD_ITEM = "1001";
  i->DESCR_ITEM = "FREEZER";
  i->UNID_INV = "UN";
}

// Filled for both states. Only the Distrito Federal writes it, and the first test relies on this
// data being present but absent from the file for Pernambuco.
void BlocoB(TBloco_B& b) {
  b.RegistroB001New()->IND_MOV = imComDados;
  b.RegistroB020New()->COD_PART = "F1";
  b.RegistroB025New()->COD_SERV = "0107";
  b.RegistroB030New()->COD_MOD = "3A";
  b.RegistroB035New()->COD_SERV = "0107";
  b.RegistroB350New()->COD_SERV = "0107";
  b.RegistroB420New();
  b.RegistroB440New();
  b.RegistroB460New();
  b.RegistroB470New();
  b.RegistroB500New();
  b.RegistroB510New()->NOME = "PROFISSIONAL";
}

void BlocoD(TBloco_D& b) {
  b.RegistroD001New()->IND_MOV = imComDados;
  b.RegistroD100New()->COD_MOD = "57";
  b.RegistroD101New();
  // The item number matters to the second test, which adds an item 2 and tells the two lines apart
  // by this field.
  b.RegistroD110New()->NUM_ITEM = 1;
  b.RegistroD120New();
  b.RegistroD130New();
  b.RegistroD140New();
  b.RegistroD150New();
  b.RegistroD160New();
  b.RegistroD161New();
  b.RegistroD162New();
  b.RegistroD170New();
  b.RegistroD180New();
  b.RegistroD190New()->SetCFOP("1352");
  b.RegistroD195New();
  b.RegistroD197New();
  b.RegistroD300New();
  b.RegistroD301New();
  b.RegistroD310New();
  b.RegistroD350New();
  b.RegistroD355New();
  b.RegistroD360New();
  b.RegistroD365New();
  b.RegistroD370New();
  b.RegistroD390New();
  b.RegistroD400New();
  b.RegistroD410New();
  b.RegistroD411New();
  b.RegistroD420New();
  b.RegistroD500New();
  b.RegistroD510New();
  b.RegistroD530New();
  b.RegistroD590New();
  b.RegistroD600New();
  b.RegistroD610New();
  b.RegistroD690New();
  b.RegistroD695New();
  b.RegistroD696New();
  b.RegistroD697New();
}

void BlocoE(TBloco_E& b) {
  b.RegistroE001New()->IND_MOV = imComDados;
  TRegistroE100* a = b.RegistroE100New();
  a->DT_INI = Dia(1);
  a->DT_FIN = Dia(31);
  b.RegistroE111New();
  b.RegistroE112New();
  b.RegistroE113New();
  b.RegistroE115New();
  b.RegistroE116New();
  b.RegistroE200New()->UF = "GO";
  b.RegistroE210New();
  b.RegistroE220New();
  b.RegistroE230New();
  b.RegistroE240New();
  b.RegistroE250New();
  b.RegistroE300New()->UF = "GO";
  b.RegistroE310New();
  b.RegistroE311New();
  b.RegistroE312New();
  b.RegistroE313New();
  b.RegistroE316New();
  b.RegistroE500New();
  b.RegistroE510New();
  b.RegistroE520New();
  b.RegistroE530New();
  b.RegistroE531New();
}

void BlocoG(TBloco_G& b) {
  b.RegistroG001New()->IND_MOV = imComDados;
  b.RegistroG110New();
  b.RegistroG125New();
  b.RegistroG126New();
  b.RegistroG130New();
  b.RegistroG140New()->COD_ITEM = "1001";
}

void BlocoH(TBloco_H& b) {
  b.RegistroH001New()->IND_MOV = imComDados;
  b.RegistroH005New()->DT_INV = Dia(31);
  b.RegistroH010New()->COD_ITEM = "1001";
  b.RegistroH020New();
  b.RegistroH030New();
}

void BlocoK(TBloco_K& b) {
  b.RegistroK001New()->IND_MOV = imComDados;
  TRegistroK100* k = b.RegistroK100New();
  k->DT_INI = Dia(1);
  k->DT_FIN = Dia(31);
  b.RegistroK200New()->DT_EST = Dia(31);
  b.RegistroK210New();
  b.RegistroK215New();
  b.RegistroK220New()->DT_MOV = Dia(2);
  b.RegistroK230New();
  b.RegistroK235New();
  b.RegistroK250New()->DT_PROD = Dia(3);
  b.RegistroK255New();
  b.RegistroK260New()->DT_SAIDA = Dia(4);
  b.RegistroK265New();
  b.RegistroK270New();
  b.RegistroK275New();
  // The one date of the block outside the period, the day before it starts; the others lie in
  // January 2024.
  b.RegistroK280New()->DT_EST = EncodeDate(2023, 12, 31);
  b.RegistroK290New();
  b.RegistroK291New()->QTD = 1;
  b.RegistroK292New()->QTD = 1;
  b.RegistroK300New()->DT_PROD = Dia(5);
  b.RegistroK301New()->QTD = 1;
  b.RegistroK302New()->QTD = 1;
}

void Bloco1(TBloco_1& b) {
  b.Registro1001New()->IND_MOV = imComDados;
  b.Registro1010New()->IND_EXP = "S";
  b.Registro1100New();
  b.Registro1105New();
  b.Registro1110New();
  b.Registro1200New();
  b.Registro1210New();
  b.Registro1250New();
  b.Registro1255New();
  b.Registro1300New();
  b.Registro1310New();
  b.Registro1320New();
  b.Registro1350New();
  b.Registro1360New();
  b.Registro1370New();
  b.Registro1390New();
  b.Registro1391New();
  b.Registro1400New();
  b.Registro1500New();
  b.Registro1510New();
  b.Registro1600New();
  // The numbers are plain digits, and the cancelled range of 1710 (1 to 1) lies within this one (1
  // to 2). A number with letters, or an empty one, would raise a message, and the first test
  // expects none.
  TRegistro1700* f = b.Registro1700New();
  f->NUM_DOC_INI = "1";
  f->NUM_DOC_FIN = "2";
  f->NUM_AUT = "3";
  TRegistro1710* c = b.Registro1710New();
  c->NUM_DOC_INI = "1";
  c->NUM_DOC_FIN = "1";
  b.Registro1800New();
  b.Registro1900New();
  b.Registro1910New();
  b.Registro1920New();
  b.Registro1921New();
  b.Registro1922New();
  b.Registro1923New();
  b.Registro1925New();
  b.Registro1926New();
  b.Registro1960New();
  b.Registro1970New();
  b.Registro1975New();
  b.Registro1980New();
}

// A taxpayer of the Distrito Federal (block B) or of Pernambuco (its registers of block 1).
void Preenche(Geracao& g, const std::string& uf) {
  // The state decides which registers are written, so it goes into 0000 together with a
  // registration and municipality that change with it.
  TRegistro0000& r = g.sf.Bloco_0().Registro0000();
  r.COD_VER = vlVersao113;
  r.UF = uf;
  r.IE = uf == "DF" ? "0730000100109" : "032141840";
  r.COD_MUN = uf == "DF" ? 5300108 : 2611606;
  Bloco0(g.sf.Bloco_0());
  // Must follow Bloco0, which creates 0005 with the CEP used for the Distrito Federal; for
  // Pernambuco this replaces it.
  g.sf.Bloco_0().Registro0001().Registro0005.CEP = uf == "DF" ? "70040010" : "50030230";
  BlocoB(g.sf.Bloco_B());
  BlocoD(g.sf.Bloco_D());
  BlocoE(g.sf.Bloco_E());
  BlocoG(g.sf.Bloco_G());
  BlocoH(g.sf.Bloco_H());
  BlocoK(g.sf.Bloco_K());
  Bloco1(g.sf.Bloco_1());
}

TEST(SpedArquivoCompleto, TodosOsBlocosPassamNoConferidor) {
  for (const std::string uf : {"DF", "PE"}) {
    // A new component for each state, so that no register, counter or message of the first run
    // reaches the second.
    Geracao g(2024, 1);
    Preenche(g, uf);
    g.sf.SaveFileTXT();
    std::string bytes = g.Bytes();
    EXPECT_EQ(Todos(ConfereEstrutura(bytes)), "") << uf;
    auto linhas = Linhas(bytes);
    std::set<std::string> registros;
    std::map<std::string, int> linhas9900;
    for (const auto& l : linhas) {
      // The code sits after the leading bar: "|B020|1|..." gives "B020". The set keeps a code once
      // however many lines carry it.
      registros.insert(l.substr(1, 4));
      // In "|9900|C100|6|" the declared register starts at position 6, giving "C100". The map is
      // used for its keys; the value is always 1.
      if (l.compare(0, 6, "|9900|") == 0) linhas9900[l.substr(6, 4)] = 1;
    }
    // Block B only in the Distrito Federal, the state registers of block 1 only in Pernambuco.
    EXPECT_EQ(registros.count("B020"), uf == "DF" ? 1u : 0u) << uf;
    EXPECT_EQ(registros.count("1960"), uf == "PE" ? 1u : 0u) << uf;
    // Each code found in the file, those of block 9 included, needs its own 9900 row, so the two
    // sizes agree.
    EXPECT_EQ(linhas9900.size(), registros.size()) << uf;
    // Every register of these blocks, with its children, is present once.
    for (const char* reg : {"D697", "E531", "G140", "H030", "K302", "1926", "D690", "E316"})
      EXPECT_EQ(registros.count(reg), 1u) << uf << " " << reg;
    EXPECT_EQ(Todos(g.erros), "") << uf;
  }
}

TEST(SpedArquivoCompleto, LinhaApagadaPorGanchoNaoEContada) {
  Geracao g(2024, 1);
  Preenche(g, "DF");
  // Added after Preenche, this second D110 joins the D100 already there, making two in memory and
  // one in the file once the hook has run.
  g.sf.Bloco_D().RegistroD110New()->NUM_ITEM = 2;
  // The hook gets the line by reference before it is counted, and emptying it drops the line.
  // NUM_ITEM is padded to three digits, so item 2 starts with "|D110|002|" and item 1 does not
  // match.
  g.sf.EventsBloco_D().OnWriteRegistroD110 = [](std::string& l) {
    if (l.compare(0, 10, "|D110|002|") == 0) l.clear();
  };
  g.sf.SaveFileTXT();
  EXPECT_EQ(Todos(ConfereEstrutura(g.Bytes())), "");
  int d110 = 0;
  for (const auto& l : Linhas(g.Bytes())) {
    d110 += l.compare(0, 6, "|D110|") == 0;
    if (l.compare(0, 11, "|9900|D110|") == 0) {
      EXPECT_EQ(l, "|9900|D110|1|");
    }
  }
  EXPECT_EQ(d110, 1);
}

}  // namespace
