// What every screen test starts from: the start set of a new installation, the sample shop's
// rows as the data module finds them, and a statement the test makes the server refuse.
#include "core/funcs/dvs.h"
#include "products/cadastro/inicial.h"
#include "support/sample_shop.h"
#include "support/screen_test.h"

namespace quirel::test {
namespace {

class Inicio : public ScreenTest {};

TEST_F(Inicio, TheStartSetIsThereOnceAndTheCurrentBranchIsLoaded) {
  EXPECT_EQ(Linhas("select TipCod,TipDsc,TipTip from tbtip003 where TipCod in ('UN','Kg') order by TipCod"),
            (std::vector<std::string>{"Kg|QUILOGRAMA|P", "UN|UNIDADE|N"}));
  EXPECT_EQ(Valor("select TipDsc from tbtip010 where TipCod='D'"), "DERIVADO");
  EXPECT_EQ(Linhas("select GrpDsc from cdgrp000"), std::vector<std::string>{"DIVERSOS"});
  EXPECT_EQ(Conta("cdicm000"), 1);
  // A second run (the tool on a database that has it) adds nothing.
  ASSERT_TRUE(produtos::GravaConjuntoInicial(*DM));
  EXPECT_EQ(Conta("cdgrp001"), 1);
  EXPECT_EQ(Conta("tbtip016"), 9);
  EXPECT_EQ(DM->mLoja, 1);
  EXPECT_EQ(DM->Usuario.nom, "MARIA");
}

TEST_F(Inicio, TheSampleShopsProductsAndCodesAreFoundAsTheTillsWouldFindThem) {
  SampleShop::Size size;
  size.products = 60;
  size.altCodes = 9;
  size.people = 6;
  SampleShop::Fill(db, size);
  EXPECT_EQ(Conta("cdpre000"), 60);
  EXPECT_EQ(Conta("cdpre00e"), 120);
  // Barcodes and alternative codes are unique and lead to their product.
  EXPECT_EQ(Valor("select count(distinct PreCba) from cdpre000"), "60");
  for (int i : {1, 20, 37, 60}) {
    SampleShop::Product p = SampleShop::ProductAt(i);
    EXPECT_EQ(DM->SeekProd(std::to_string(p.cba)), i);
    EXPECT_EQ(Valor("select PreDsc from cdpre000 where PreCod=" + std::to_string(i)), p.dsc);
    EXPECT_LE(p.dsc.size(), 40u);
  }
  EXPECT_EQ(SampleShop::ProductAt(20).und, "Kg");
  EXPECT_LE(SampleShop::ProductAt(20).cba, 9999);
  for (int k = 1; k <= 9; ++k) {
    SampleShop::AltCode a = SampleShop::AltCodeAt(k, size);
    EXPECT_EQ(DM->SeekProd(std::to_string(a.alt)), a.cod) << k;
  }
  EXPECT_EQ(Valor("select count(*) from cdpre000 where PreDer='*'"),
            Valor("select count(distinct PreCod) from cdpre00d where PreTip='D'"));
  // People: valid CPF for customers, CNPJ for suppliers, each with its person row.
  for (const std::string& l : Linhas("select c.CliCpf,p.PesNom=c.CliNom from cdcli000 c join cdpes000 p on p.PesCod=c.CliCad")) {
    EXPECT_TRUE(ValidaCPF(l.substr(0, 11))) << l;
    EXPECT_EQ(l.substr(12), "1");
  }
  for (const std::string& cnpj : Linhas("select ForCGC from cdfor000")) EXPECT_TRUE(ValidaCNPJ(cnpj)) << cnpj;
  EXPECT_EQ(Conta("cdcli000") + Conta("cdfor000"), 6);
}

TEST_F(Inicio, AFailureMadeByTheTestRefusesOnlyItsRows) {
  Falha("cdgrp000", "insert", "NEW.GrpDsc='QUEBRA'");
  EXPECT_FALSE(DM->FazGeral("insert into cdgrp000 set GrpDsc='QUEBRA'", 'E'));
  EXPECT_TRUE(DM->FazGeral("insert into cdgrp000 set GrpDsc='BEBIDAS'", 'E'));
  Repara("cdgrp000", "insert");
  EXPECT_TRUE(DM->FazGeral("insert into cdgrp000 set GrpDsc='QUEBRA'", 'E'));
  EXPECT_EQ(Conta("cdgrp000"), 3);
}

}  // namespace
}  // namespace quirel::test
