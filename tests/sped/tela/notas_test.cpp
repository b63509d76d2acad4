// The issued notes in the SPED file of a month of the sample shop: each belongs to the month of
// its date of issue, whatever day the authority answered, and carries that date as DT_DOC and
// DT_E_S; a consumer's note (NFC-e, model 65) names no participant, and its buyer gets no 0150.
#include "estrutura.h"
#include "sped/tela/preenche_sped.h"
#include "support/sample_shop.h"
#include "support/screen_test.h"

#include "platform/os/os.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using quirel::test::SampleShop;
using sped_teste::Campos;
using sped_teste::Todos;

class NotasSped : public quirel::test::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    SampleShop::Size loja;
    loja.products = 30;
    loja.altCodes = 0;
    loja.people = 10;
    loja.monthEntries = 10;
    loja.notes = 12;
    loja.nfce = 8;
    loja.homNotes = 4;
    loja.notesXml = true;
    loja.coupons = 5;
    SampleShop::Fill(db, loja);
    Reconecta();
  }

  // The registers of the file of branch 1 for a month of 2024, each as its fields.
  std::vector<std::vector<std::string>> Gera(int mes) {
    sped::TPeriodoSped p;
    p.SpdFil = 1;
    p.SpdDti = EncodeDate(2024, mes, 1);
    p.SpdDtf = EncodeDate(2024, mes, DaysInAMonth(2024, mes));
    p.SpdRef = FormatDateTime("yymm", p.SpdDti);
    sped::TSPEDFiscal sf;
    std::vector<std::string> mensagens;
    std::string arquivo = sped::GeraSped(sf, p, *DM, sped::TModoGeracao::Original, mensagens);
    std::string bytes = LoadFile(arquivo);
    EXPECT_EQ(Todos(sped_teste::ConfereEstrutura(bytes)), "");
    std::vector<std::vector<std::string>> r;
    for (const auto& l : sped_teste::Linhas(bytes)) r.push_back(Campos(l));
    return r;
  }
  static std::vector<std::vector<std::string>> Do(const std::vector<std::vector<std::string>>& regs,
                                                  const std::string& reg) {
    return sped_teste::Registros(regs, reg);
  }
};

// A month rehearsed in homologation declares nothing of the rehearsal: no C100 of a test note,
// and no 0150 of a customer whom only a test note names.
TEST_F(NotasSped, NotesIssuedInHomologationAreNeverDeclared) {
  Exec("insert into cdpes000 (PesCod,PesNom,PesCPFJ,PesEst,PesCidIBGE) values (901,'SO TESTE','52998224725','SP',"
       "'3550308')");
  Exec("update cdnot000 set NotCpe=901 where NotFil=1 and NotAmb=2 and NotNum=1");
  const auto testes = Linhas("select substr(NotID,4) from cdnot000 where NotFil=1 and NotAmb=2");
  ASSERT_EQ(testes.size(), 4u);
  auto regs = Gera(1);
  std::set<std::string> chaves, series;
  int nfe = 0;
  for (const auto& l : Do(regs, "C100")) {
    chaves.insert(l[8]);
    series.insert(l[6]);
    if (l[2] == "0" && l[4] == "55") ++nfe;
  }
  for (const std::string& k : testes) EXPECT_EQ(chaves.count(k), 0u) << k;
  EXPECT_EQ(series.count("99"), 0u);
  EXPECT_EQ(nfe, 12);
  for (const auto& l : Do(regs, "0150")) EXPECT_NE(l[1], "901");
}

// C100: REG, IND_OPER, IND_EMIT, COD_PART, COD_MOD, COD_SIT, SER, NUM_DOC, CHV_NFE, DT_DOC, DT_E_S.
TEST_F(NotasSped, ConsumerNotesNameNoParticipantAndTheirBuyersGetNone) {
  // One buyer of consumer notes only, never of an NF-e nor of an entry.
  Exec("insert into cdpes000 (PesCod,PesNom,PesCPFJ,PesEst,PesCidIBGE) values (900,'SO CONSUMIDOR','52998224725','SP',"
       "'3550308')");
  Exec("update cdnot000 set NotCpe=900 where NotFil=1 and NotMod=65 and NotNum=1");
  auto regs = Gera(1);
  auto c100 = Do(regs, "C100");
  int nfce = 0;
  std::set<std::string> nomeados;
  for (const auto& l : c100) {
    if (l[4] == "65") {
      ++nfce;
      EXPECT_EQ(l[3], "") << l[7];
    } else if (l[5] == "00") {
      nomeados.insert(l[3]);
    }
  }
  EXPECT_EQ(nfce, 8);
  std::set<std::string> participantes;
  for (const auto& l : Do(regs, "0150")) participantes.insert(l[1]);
  EXPECT_EQ(participantes, nomeados);
  EXPECT_EQ(participantes.count("900"), 0u);
}

// 0200's ALIQ_ICMS is the branch's internal rate: for a branch in Rio de Janeiro, the rate of the
// product's row for RJ; for a product with no row for RJ (none, or only São Paulo's), the rate of
// its own tax code, as before.
TEST_F(NotasSped, TheItemsRateIsTheOneOfTheProductsRowForTheBranchsState) {
  std::map<std::string, std::string> antes;   // COD_ITEM -> ALIQ_ICMS with the branch in São Paulo
  for (const auto& l : Do(Gera(1), "0200")) antes[l[1]] = l[11];
  ASSERT_GE(antes.size(), 3u);
  auto it = antes.begin();
  const std::string comRJ = (it++)->first, soSP = (it++)->first, semLinha = it->first;
  Exec("insert into cdpre00i (PreCod,PreEst,PreImp,PreIST,PreBst) values (" + comRJ + ",'RJ',1,20,100),(" + comRJ +
       ",'SP',1,12,100),(" + soSP + ",'SP',1,7,100)");
  Exec("update cdfil000 set FilMunIBG='3304557' where FilCod=1");
  Reconecta();
  std::map<std::string, std::string> depois;
  for (const auto& l : Do(Gera(1), "0200")) depois[l[1]] = l[11];
  EXPECT_EQ(depois[comRJ], "20,00");
  EXPECT_EQ(depois[soSP], antes[soSP]);
  EXPECT_EQ(depois[semLinha], antes[semLinha]);
  EXPECT_NE(antes[comRJ], "20,00");
}

TEST_F(NotasSped, ANoteBelongsToTheMonthOfItsIssue) {
  // Issued on the last day of January and authorised on the 1st of February; issued on the last
  // day of December and authorised in January.
  Exec("update cdnot000 set NotDtEmi='2024-01-31',NotDte='2024-02-01' where NotFil=1 and NotOrd=1");
  Exec("update cdnot000 set NotDtEmi='2023-12-31',NotDte='2024-01-01' where NotFil=1 and NotOrd=2");
  Exec("insert into cdspd0f0 (SpdFil,SpdRef,SpdDti,SpdDtf,SpdSta) values (1,'2402','2024-02-01','2024-02-29','N')");
  struct Caso {
    int mes;
    std::vector<std::string> notas;   // NUM_DOC|DT_DOC|DT_E_S of notes 1 and 2 in the file
  } casos[] = {{1, {"000000001|31012024|31012024"}}, {2, {}}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mes);
    std::vector<std::string> notas;
    for (const auto& l : Do(Gera(c.mes), "C100"))
      if (l[2] == "0" && l[4] == "55" && (l[7] == "000000001" || l[7] == "000000002"))
        notas.push_back(l[7] + "|" + l[9] + "|" + l[10]);
    EXPECT_EQ(notas, c.notas);
  }
}

}  // namespace
