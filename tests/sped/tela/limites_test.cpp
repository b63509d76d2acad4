// Files of a month of the sample shop as the validator takes them: every block opens with the
// indicator its contents give, for a branch with documents and for one without (in another
// state); texts keep the sizes of their fields, a participant's address cut at its field and its
// name whole at the register's maximum; a code that does not fit refuses the file.
#include "estrutura.h"
#include "geracao.h"
#include "sped/tela/preenche_sped.h"
#include "support/sample_shop.h"
#include "support/screen_test.h"

#include "platform/os/os.h"
#include "platform/rtl/cp1252.h"

#include <gtest/gtest.h>

namespace {

using quirel::test::SampleShop;
using sped_teste::Campos;
using sped_teste::Todos;

class ArquivoSped : public quirel::test::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    SampleShop::Size loja;
    loja.products = 20;
    loja.altCodes = 0;
    loja.people = 10;
    // Branch 1 gets these documents, branch 2 a tenth of them: none.
    loja.monthEntries = 6;
    loja.notes = 6;
    loja.coupons = 4;
    SampleShop::Fill(db, loja);
    // Branch 2 is in the Distrito Federal, where block B would carry ISS.
    Exec("replace into tbcid000 (CidCod,CidNom,CidEst,CidEstIBGE,CidNac,CidNacIBGE) values "
         "('5300108','BRASILIA','DF','53','BRASIL','1058')");
    Exec("update cdfil000 set FilMunIBG='5300108',FilIns='0734567890123' where FilCod=2");
    Reconecta();
  }

  sped::TPeriodoSped Periodo(int fil) {
    sped::TPeriodoSped p;
    p.SpdFil = fil;
    p.SpdDti = EncodeDate(2024, 1, 1);
    p.SpdDtf = EncodeDate(2024, 1, 31);
    p.SpdRef = "2401";
    return p;
  }

  // The lines of the file of a branch, each as its fields (texts back in UTF-8), after the
  // checker has gone over the file.
  std::vector<std::vector<std::string>> Gera(int fil, sped::TModoGeracao modo = sped::TModoGeracao::Original) {
    sped::TSPEDFiscal sf;
    mensagens.clear();
    std::string arquivo = sped::GeraSped(sf, Periodo(fil), *DM, modo, mensagens);
    std::string bytes = LoadFile(arquivo);
    EXPECT_EQ(Todos(sped_teste::ConfereEstrutura(bytes)), "") << "filial " << fil;
    std::vector<std::vector<std::string>> r;
    for (const auto& l : sped_teste::Linhas(bytes)) r.push_back(Campos(Cp1252ToUtf8(l)));
    return r;
  }
  static std::vector<std::vector<std::string>> Do(const std::vector<std::vector<std::string>>& regs,
                                                  const std::string& reg) {
    return sped_teste::Registros(regs, reg);
  }
  // "B1 C0 ...": each block's opening indicator, in file order.
  static std::string Indicadores(const std::vector<std::vector<std::string>>& regs) {
    std::string r;
    for (const auto& l : regs)
      if (l[0].substr(1) == "001" && l.size() > 1) r += (r.empty() ? "" : " ") + l[0].substr(0, 1) + l[1];
    return r;
  }

  std::vector<std::string> mensagens;
};

// A month without a document of the branch: block C says it has none (|C001|1|, then |C990|2|),
// as do B, D, G, H and K; block 0 keeps the taxpayer and the accountant, E the assessment and 1
// its indicators, as the layout requires of every file. The branch with documents says block C
// has data, and so does the file of the branch made "without movement" on purpose.
TEST_F(ArquivoSped, EachBlockOpensWithTheIndicatorItsContentsGive) {
  struct Caso {
    int fil;
    sped::TModoGeracao modo;
    const char* indicadores;
    size_t documentos;
  };
  const Caso casos[] = {
      {2, sped::TModoGeracao::Original, "00 B1 C1 D1 E0 G1 H1 K1 10 90", 0},
      {1, sped::TModoGeracao::Original, "00 B1 C0 D1 E0 G1 H1 K1 10 90", 12},
      {1, sped::TModoGeracao::Vazio, "00 B1 C1 D1 E0 G1 H1 K1 10 90", 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.fil);
    auto regs = Gera(c.fil, c.modo);
    EXPECT_EQ(Indicadores(regs), c.indicadores);
    EXPECT_EQ(Do(regs, "C100").size(), c.documentos);
    if (c.documentos == 0)
      EXPECT_EQ(Do(regs, "C990"), (std::vector<std::vector<std::string>>{{"C990", "2"}}));
  }
}

// The customer of a note of branch 1 with the widest texts the register of people keeps: the
// name of 100 letters goes whole, the street of 81 letters is cut at the 60th (an accented one,
// written whole), the complement and the district at 60, the number at 10; the registration
// typed with dots fits once its dots are out. The file is one the checker takes.
TEST_F(ArquivoSped, AParticipantAtTheRegistersMaximaKeepsTheLayoutsSizes) {
  const std::string nome = std::string(97, 'N') + "ÇÃO";
  const std::string rua = "RUA " + std::string(55, 'R') + "É" + std::string(20, 'S');  // 81 letters
  const std::string compl_ = "BLOCO " + std::string(74, 'C');                          // 80
  const std::string bairro = "JARDIM " + std::string(73, 'B');                         // 80
  const auto clientes = Linhas("select distinct NotCpe from cdnot000 where NotFil=1 and NotMod=55");
  ASSERT_FALSE(clientes.empty());
  const std::string cod = clientes[0];
  Exec("update cdpes000 set PesNom='" + nome + "',PesEnd='" + rua + "',PesCmp='" + compl_ + "',PesBai='" + bairro +
       "',PesEndNum='123456789012345',PesCnt='S',PesCPFJ='33000167000101',PesDoc='110.042.490.114' where PesCod=" + cod);
  auto regs = Gera(1);
  std::vector<std::string> p;
  for (const auto& l : Do(regs, "0150"))
    if (l[1] == cod) p = l;
  ASSERT_EQ(p.size(), 13u);
  EXPECT_EQ(p[2], nome);
  EXPECT_EQ(p[9], rua.substr(0, 61));  // 60 letters, the last the two-byte "É"
  EXPECT_EQ(p[9].back(), '\x89');
  EXPECT_EQ(p[11], compl_.substr(0, 60));
  EXPECT_EQ(p[12], bairro.substr(0, 60));
  EXPECT_EQ(p[10], "1234567890");
  EXPECT_EQ(p[6], "110042490114");
  // Each cut is told, naming the field.
  int cortes = 0;
  for (const auto& m : mensagens)
    if (m.rfind("(0-0150) O valor \"", 0) == 0 && m.find("foi gravado cortado") != std::string::npos) ++cortes;
  EXPECT_EQ(cortes, 4) << Todos(mensagens);
  EXPECT_NE(Todos(mensagens).find("excede o tamanho do campo END (60 caracteres)"), std::string::npos)
      << Todos(mensagens);
}

// A supplier's series stored as five digits (typed before the entry's box took only three) does
// not fit C100's three: cut, it would be another series. The file is refused naming the entry as
// the clerk finds it (its supplier, number and date), and none is left in the folder.
TEST_F(ArquivoSped, ACodeLongerThanItsFieldRefusesTheFile) {
  const auto entradas = Linhas("select EntIde from cdent000 where EntFil=1 and EntPrc='S' order by EntIde");
  ASSERT_FALSE(entradas.empty());
  Exec("update cdent000 set EntNotSer='00001' where EntIde=" + entradas[0]);
  const std::string entrada = Linhas(
      "select concat('A entrada ',e.EntIde,' (fornecedor ',p.PesCod,' - ',p.PesNom,', nota ',lpad(e.EntNot,9,'0'),"
      "' de ',date_format(e.EntNotDt,'%d/%m/%Y'),')') from cdent000 e join cdpes000 p on (p.PesCod=e.EntCpe) "
      "where e.EntIde=" + entradas[0])[0];
  sped::TSPEDFiscal sf;
  mensagens.clear();
  try {
    sped::GeraSped(sf, Periodo(1), *DM, sped::TModoGeracao::Original, mensagens);
    ADD_FAILURE() << "gerado";
  } catch (const sped::ECampoNaoCabe& e) {
    EXPECT_EQ(e.Message(), "(C-C100) " + entrada +
                               " tem a série \"00001\" (5 caracteres), e o campo SER do registro C100 admite 3. O "
                               "arquivo não foi gerado: a tela de entradas não altera uma entrada já processada.");
  }
  EXPECT_FALSE(FileExists(sped::CaminhoArquivoSped(Periodo(1))));
  EXPECT_TRUE(sped_teste::ArquivosEm(MapPath("c:\\pelmo\\quirel\\sped\\fiscal")).empty());
}

// A phone stored as people type it goes into 0005 and 0100 as the layout wants it, area code and
// number: the trunk 0 and the country code are no part of it (55 stays where it is the area
// code). One that is still no phone refuses the file, naming whose phone it is and where it is
// corrected.
TEST_F(ArquivoSped, PhonesAreWrittenAsAreaCodeAndNumber) {
  struct Caso {
    const char* filial;
    const char* contador;
    const char* fone0005;
    const char* fone0100;
  } casos[] = {
      {"(011) 98765-4321", "+5511 3333-4444", "11987654321", "1133334444"},
      {"+55 11 3285-1234", "(055) 3222-1234", "1132851234", "5532221234"},
      {"+55 (011) 3285-1234", "", "1132851234", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.filial);
    Exec(std::string("update cdfil000 set FilTel='") + c.filial + "',FilCntTel='" + c.contador + "' where FilCod=1");
    auto regs = Gera(1);
    ASSERT_EQ(Do(regs, "0005").size(), 1u);
    ASSERT_EQ(Do(regs, "0100").size(), 1u);
    EXPECT_EQ(Do(regs, "0005")[0][7], c.fone0005);
    EXPECT_EQ(Do(regs, "0100")[0][10], c.fone0100);
  }

  struct Recusa {
    const char* filial;
    const char* contador;
    const char* mensagem;
  } recusas[] = {
      {"11 98765-4321 3285", "",
       "(0-0005) O telefone da filial 1, \"11 98765-4321 3285\", tem 15 algarismos sem o 0 antes do DDD e o "
       "55 do país, e o campo FONE do registro 0005 admite 11 (DDD e número). Corrija-o com quirel-conecta --filial "
       "ARQUIVO (chave FONE do arquivo da filial) e gere o arquivo de novo."},
      {"1133334444", "1133334444 2155",
       "(0-0100) O telefone do contador da filial 1, \"1133334444 2155\", tem 14 algarismos sem o 0 antes do "
       "DDD e o 55 do país, e o campo FONE do registro 0100 admite 11 (DDD e número). Corrija-o na tela "
       "\"Configurações do Sistema\", aba \"Contador\", campo \"Telefone de Contato\" e gere o arquivo de novo."},
  };
  for (const Recusa& r : recusas) {
    SCOPED_TRACE(r.filial);
    Exec(std::string("update cdfil000 set FilTel='") + r.filial + "',FilCntTel='" + r.contador + "' where FilCod=1");
    sped::TSPEDFiscal sf;
    mensagens.clear();
    try {
      sped::GeraSped(sf, Periodo(1), *DM, sped::TModoGeracao::Original, mensagens);
      ADD_FAILURE() << "gerado";
    } catch (const sped::ECampoNaoCabe& e) {
      EXPECT_EQ(e.Message(), r.mensagem);
    }
  }
}

}  // namespace
