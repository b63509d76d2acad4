// The tills' quick load (cdprecrg) written by ToIte: one row per point-of-sale terminal for the
// product and for each of its alternative codes, with the cost rule and the longer rows of the
// till versions 2.1 and 2.2.
#include <gtest/gtest.h>

#include "core/banco/banco.h"

using quirel::test::BancoServicos;

namespace {

class Carga : public BancoServicos {
protected:
  void SetUp() override {
    BancoServicos::SetUp();
    Relogio(2024, 3, 15);
    Exec("insert into cdfil000 (FilCod,FilRaz,FilAtu) values (1,'Mercado Sol Ltda','S'),(2,'Mercado Sol Bairro','N')");
    Exec("replace into tbtip003 (TipCod,TipDsc,TipTip) values ('UNI','UNIDADE','U'),('CX','CAIXA','C')");
    Exec("insert into cdicm000 (IcmCod,IcmDsc,IcmImp,IcmAlq,IcmBas) values (1,'T18','01',18,100)");
    Exec("insert into cdgrp000 (GrpCod,GrpDsc) values (1,'BEBIDAS')");
    Exec("insert into cdgrp001 (GrpCod,GrpDsc) values (1,'SUCOS')");
    Exec("insert into cdmar000 (MarCod,MarDsc) values (1,'SOL')");
    // cost 0 and price 10.00: the tills get 65% of the price as cost
    Exec("insert into cdpre000 (PreCod,PreCba,PreDsc,PreUnd,PreVnd,PreVnP,PreCst,PreImp,PreNcm,PreOri,PrePISCod,"
         "PrePISAlq,PreCOFCod,PreCOFAlq,PreGrp,PreSbg,PreMar) values "
         "(10,7891000100103,'SUCO DE UVA INTEGRAL GARRAFA 1 LITRO','UNI',10,9.5,0,1,'20096100','2',1,1.65,1,7.6,1,1,1)");
    // a box of 6 with its own price, and the same item under another barcode (price 0)
    Exec("insert into cdpre00d (PreAlt,PreCod,PreTip,PreUnd,PreEmb,PreVnd,PreVnp,PreBai,PreRef) values "
         "(17891000100100,10,'D','CX',6,55,0,6,'CX6'),(7891000100110,10,'A','CX',1,0,0,1,'')");
    Exec("replace into tbtip010 (TipCod,TipDsc) values ('D','DERIVADO'),('A','ALTERNATIVO')");
    // two points of sale of branch 1, one of branch 2, and a terminal of another kind
    Exec("insert into cdter000 (TerCod,TerTip,TerObs,TerFil) values (1,'P','CAIXA 1',1),(2,'P','CAIXA 2',1),"
         "(3,'B','BALANCA',1),(7,'P','CAIXA 7',2)");
  }
  void Versao(const char* v) { Exec(std::string("update tbsis000 set SisVerCom='") + v + "'"); }

  const char* colunas =
      "select PreFil,PreTer,PreCod,PreCba,PreSub,PreDsc,PreUnd,PreTip,PreCst,PreVnd,PreVnP,PreDat,PreEmb,PreBai,"
      "PrePISCod,PrePISAlq,PreCOFCod,PreCOFAlq,PreOri from cdprecrg order by PreTer,PreCba";
};

TEST_F(Carga, ToIteWritesEveryPointOfSaleForEachTillVersion) {
  struct Caso {
    const char* versao;
    bool longa;
  };
  const Caso casos[] = {{"2.0", false}, {"2.1", true}, {"2.2", true}, {"", false}, {"3.0", false}};
  for (const Caso& c : casos) {
    Exec("delete from cdprecrg");
    dm_->qrSis.Close();   // the module keeps it open between calls
    Versao(c.versao);
    EXPECT_EQ(dm_->ToIte(7891000100103LL, EncodeDate(2024, 3, 16)), 0) << c.versao;
    std::string imp = c.longa ? "1|1,65|1|7,6|2" : "0|0|0|0|0";
    std::vector<std::string> esperadas;
    for (std::string ter : {"1|1", "1|2", "2|7"}) {
      // the product itself: cost 65% of 10.00
      esperadas.push_back(ter + "|10|7891000100103|0|SUCO DE UVA INTEGRAL GARRAFA 1 LITRO|UN|U|6,5|10|9,5|16/03/2024|1|1|" +
                          imp);
      // the item under another barcode: the product's price, unit and kind
      esperadas.push_back(ter + "|10|7891000100110|7891000100103|SUCO DE UVA INTEGRAL GARRAFA 1|UN|U|6,5|10|10|16/03/2024|1|1|" +
                          imp);
      // the box of 6: its own price, unit and kind, cost of 6 units
      esperadas.push_back(ter +
                          "|10|17891000100100|7891000100103|SUCO DE UVA INTEGRAL GARRAFA 1 CX6|CX|C|39|55|55|16/03/2024|6|6|" +
                          imp);
    }
    EXPECT_EQ(Linhas(colunas), esperadas) << c.versao;
  }
  EXPECT_FALSE(dm_->qrTer.Active());
  EXPECT_FALSE(dm_->qrPreDer.Active());
}

TEST_F(Carga, TheProductsOwnCostWinsOverThePriceRule) {
  Exec("update cdpre000 set PreCst=4.1234 where PreCod=10");
  Versao("2.0");
  EXPECT_EQ(dm_->ToIte(7891000100103LL, EncodeDate(2024, 3, 16)), 0);
  EXPECT_EQ(Linhas("select PreCba,PreCst from cdprecrg where PreTer=1 order by PreCba"),
            (std::vector<std::string>{"7891000100103|4,12", "7891000100110|4,123", "17891000100100|24,74"}));
}

TEST_F(Carga, ASecondChangeReplacesTheRowsTheTillsHaveNotReadYet) {
  Versao("2.2");
  EXPECT_EQ(dm_->ToIte(7891000100103LL, EncodeDate(2024, 3, 16)), 0);
  Exec("update cdpre000 set PreVnd=11.25 where PreCod=10");
  EXPECT_EQ(dm_->ToIte(7891000100103LL, EncodeDate(2024, 3, 16)), 0);
  EXPECT_EQ(Linhas("select PreTer,PreVnd from cdprecrg where PreCba=7891000100103 order by PreTer"),
            (std::vector<std::string>{"1|11,25", "2|11,25", "7|11,25"}));
  EXPECT_EQ(Scalar("select count(*) from cdprecrg"), "9");
}

TEST_F(Carga, NoPointOfSaleWritesNothingAndAnUnknownBarcodeFails) {
  Versao("2.0");
  EXPECT_EQ(dm_->ToIte(7899999999999LL, EncodeDate(2024, 3, 16)), 1);
  EXPECT_EQ(Scalar("select count(*) from cdprecrg"), "0");
  Exec("update cdter000 set TerTip='B'");
  EXPECT_EQ(dm_->ToIte(7891000100103LL, EncodeDate(2024, 3, 16)), 0);
  EXPECT_EQ(dm_->ToIte(7899999999999LL, EncodeDate(2024, 3, 16)), 0);
  EXPECT_EQ(Scalar("select count(*) from cdprecrg"), "0");
}

TEST_F(Carga, LongRowsCarryTheNcmWhereTheTableHasTheColumn) {
  Exec("alter table cdprecrg add PreNCM char(8) default ''");
  for (const char* v : {"2.2", "2.0"}) {
    Exec("delete from cdprecrg");
    dm_->qrSis.Close();
    Versao(v);
    EXPECT_EQ(dm_->ToIte(7891000100103LL, EncodeDate(2024, 3, 16)), 0);
    // only the rows of the alternative codes carry it, only for the longer rows
    std::string ncm = std::string(v) == "2.2" ? "20096100" : "";
    EXPECT_EQ(Linhas("select PreCba,PreNCM from cdprecrg where PreTer=1 order by PreCba"),
              (std::vector<std::string>{"7891000100103|", "7891000100110|" + ncm, "17891000100100|" + ncm}))
        << v;
  }
}

TEST_F(Carga, TillLoadFileNameIsTakenFromTheLoadFolderAndTheTime) {
  Exec("update tbsis000 set SisDirCrg=" + QuotedStr("c:\\pelmo\\carga"));
  dm_->qrSis.Close();
  dm_->qrSis.Open();   // the caller has it open
  EXPECT_EQ(dm_->NomeArq(3, 1), "c:\\pelmo\\carga\\PDVIN\\AA100000.003");
  EXPECT_EQ(dm_->NomeArq(12, 1), "c:\\pelmo\\carga\\PDVIN\\AA100000.012");
}

}  // namespace
