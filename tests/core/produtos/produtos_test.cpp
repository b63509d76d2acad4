// Product services of the data module against the real server: finding products by the code
// typed, products as NF-e items, stock, price and tax-code changes with their history and label
// queue, price sets, suppliers' codes, stock snapshots and new products.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "core/banco/banco.h"

using quirel::test::BancoServicos;

namespace {

class Produtos : public BancoServicos {
protected:
  void SetUp() override {
    BancoServicos::SetUp();
    Relogio(2024, 3, 15);
    Exec("insert into cdfil000 (FilCod,FilRaz,FilAtu) values (1,'Mercado Sol Ltda','S'),(2,'Mercado Sol Bairro','N')");
    Exec("replace into tbtip003 (TipCod,TipDsc,TipTip) values ('UN','UNIDADE','U'),('CX','CAIXA','C'),('Kg','QUILO','P')");
    Exec("insert into cdicm000 (IcmCod,IcmDsc,IcmImp,IcmAlq,IcmBas,IcmIss,IcmSmp) values "
         "(1,'T18','01',18,100,0,'N'),(2,'ST','FF',0,100,0,'S'),(3,'RED','02',18,61.11,1,'N')");
    Exec("replace into tbtip027 (TipCod,TipDsc,TipCst,TipClc) values (99,'SEM IPI','53','N')");
    Exec("insert into cdgrp000 (GrpCod,GrpDsc) values (1,'MERCEARIA')");
    Exec("insert into cdgrp001 (GrpCod,GrpDsc) values (1,'BISCOITOS')");
    Exec("insert into cdmar000 (MarCod,MarDsc) values (1,'SOL')");
    Exec("insert into cdpre000 (PreCod,PreCba,PreDsc,PreUnd,PreVnd,PreVnP,PreCst,PreImp,PreNcm,PreCEST,PreOri,PrePISCod,"
         "PrePISAlq,PreCOFCod,PreCOFAlq,PreIpiCod,PreIpiAlq,PreTipIte,PreMVA,PreIST,PreBST,PreAtv,PreGrp,PreSbg,PreMar) values "
         "(10,7891000100103,'BISCOITO MAIZENA 200G','UN',4.5,3.99,2.1,1,'19053100','1705700','0',1,1.65,1,7.6,99,0,'00',0,0,0,"
         "'N',1,1,1),"
         "(20,7891000200206,'REFRIGERANTE COLA 2L','UN',8.9,0,5,2,'22021000','0300700','0',4,0,4,0,99,0,'00',40,18,0,'S',1,1,1),"
         "(30,7891000300309,'ARROZ TIPO 1 5KG','UN',22,0,0,3,'10063021','','2',1,1.65,1,7.6,99,0,'00',0,0,0,'S',1,1,1)");
    Exec("insert into cdpre00e (PreCod,PreFil,PreQtd,PreCst,PreCsm,PreCsv) values "
         "(10,1,10,2,2.05,2.2),(20,1,0,5,5,5.5),(30,1,0,0,0,0)");
    // a derived box of 12 with its own prices and the same item under another barcode
    Exec("insert into cdpre00d (PreAlt,PreCod,PreTip,PreUnd,PreEmb,PreVnd,PreVnp,PreBai,PreRef) values "
         "(17891000100100,10,'D','CX',12,50,45,12,'CX12'),(7891000100110,10,'A','UN',1,0,0,1,'')");
    Reconecta();
  }
};

TEST_F(Produtos, SeekProdFindsBarcodesFirstThenAlternativeCodesAndNeverPastesText) {
  // a code that is also the barcode of product 20
  Exec("insert into cdpre00d (PreAlt,PreCod,PreTip,PreUnd,PreEmb,PreBai) values (7891000200206,10,'A','UN',1,1)");
  auto logs = Logs();
  struct Caso {
    const char* codigo;
    int cod;
  };
  const Caso casos[] = {
      {"7891000100103", 10},      // the product's own barcode
      {"17891000100100", 10},     // a derived box
      {"7891000100110", 10},      // the same item under another barcode
      {"7891000200206", 20},      // a barcode wins over another product's alternative code
      {" 7891000300309 ", 30},    // scanned with blanks around
      {"", 0},
      {"999", 0},
      {"abc", 0},
      {"1 or 1=1", 0},            // would match every product if pasted into the statement
      {"0 or PreCod=20", 0},
      {"7891000100103;delete from cdpre000", 0},
      {"7891000100103'", 0},
  };
  for (const Caso& c : casos) EXPECT_EQ(dm_->SeekProd(c.codigo), c.cod) << "[" << c.codigo << "]";
  EXPECT_EQ(Scalar("select count(*) from cdpre000"), "3");
  // none of the refused texts reached the server: no statement failed
  EXPECT_EQ(Logs(), logs);
}

TEST_F(Produtos, SeekProdIteGivesTheItemOfABarcodeADerivedPackOrAnotherBarcode) {
  TProd p = dm_->SeekProdIte(1, "7891000100103");
  EXPECT_EQ(p.cod, 10);
  EXPECT_EQ(p.cba, "7891000100103");
  EXPECT_EQ(p.dsc, "BISCOITO MAIZENA 200G");
  EXPECT_EQ(p.und, "UN");
  EXPECT_EQ(p.emb, 1);
  EXPECT_DOUBLE_EQ(p.vnd, 4.5);
  EXPECT_DOUBLE_EQ(p.vnp, 3.99);
  EXPECT_DOUBLE_EQ(p.cst, 2);
  EXPECT_DOUBLE_EQ(p.csm, 2.05);
  EXPECT_DOUBLE_EQ(p.csv, 2.2);
  EXPECT_EQ(p.ref, "");
  EXPECT_EQ(p.tip, "U");   // the kind of the product's unit
  EXPECT_EQ(p.ncm, "19053100");
  EXPECT_EQ(p.cest, "1705700");
  EXPECT_EQ(p.ori, "0");
  EXPECT_EQ(p.TipIte, "00");
  EXPECT_EQ(p.pisCod, "01");
  EXPECT_EQ(p.cofCod, "01");
  EXPECT_EQ(p.IpiCod, 99);
  EXPECT_EQ(p.IpiCst, "53");
  EXPECT_EQ(p.IpiClc, "N");
  EXPECT_EQ(p.icmCod, 1);
  EXPECT_EQ(p.icmImp, "01");
  EXPECT_DOUBLE_EQ(p.icmAlq, 18);
  EXPECT_DOUBLE_EQ(p.icmBas, 100);
  EXPECT_EQ(p.icmBasSmp, "N");
  EXPECT_DOUBLE_EQ(p.IUF.icmBas, 100);   // the ICMS part is reset
  EXPECT_EQ(p.IUF.est, "");

  // a derived box: its unit, pack size, prices and reference; costs of the whole box
  p = dm_->SeekProdIte(1, "17891000100100");
  EXPECT_EQ(p.cod, 10);
  EXPECT_EQ(p.und, "CX");
  EXPECT_EQ(p.emb, 12);
  EXPECT_DOUBLE_EQ(p.vnd, 50);
  EXPECT_DOUBLE_EQ(p.vnp, 45);
  EXPECT_EQ(p.ref, "CX12");
  EXPECT_DOUBLE_EQ(p.cst, 24);
  EXPECT_DOUBLE_EQ(p.csm, 24.6);
  EXPECT_EQ(p.tip, "U");
  EXPECT_EQ(p.cba, "7891000100103");

  // another barcode of the same item: the product's own unit and prices
  p = dm_->SeekProdIte(1, "7891000100110");
  EXPECT_EQ(p.cod, 10);
  EXPECT_EQ(p.und, "UN");
  EXPECT_EQ(p.emb, 1);
  EXPECT_DOUBLE_EQ(p.vnd, 4.5);
  EXPECT_DOUBLE_EQ(p.cst, 2);
}

TEST_F(Produtos, SeekProdIteTakesRateAndBaseOfTaxSubstitutionFromTheProduct) {
  struct Caso {
    const char* nome;
    const char* ajuste;
    double alq, bas;
  };
  const Caso casos[] = {
      {"substitution without base: 100", "update cdpre000 set PreBST=0 where PreCod=20", 18, 100},
      {"substitution with its own base", "update cdpre000 set PreBST=70.5 where PreCod=20", 18, 70.5},
      {"a taxed code gives the code's rate and base", "update cdpre000 set PreImp=3 where PreCod=20", 18, 61.11},
  };
  for (const Caso& c : casos) {
    Exec(c.ajuste);
    TProd p = dm_->SeekProdIte(1, "7891000200206");
    EXPECT_EQ(p.cod, 20) << c.nome;
    EXPECT_DOUBLE_EQ(p.icmAlq, c.alq) << c.nome;
    EXPECT_DOUBLE_EQ(p.icmBas, c.bas) << c.nome;
    EXPECT_DOUBLE_EQ(p.mva, 40) << c.nome;
  }
}

TEST_F(Produtos, SeekProdIteWithoutStockRowOrWithTextFindsNothing) {
  TProd p = dm_->SeekProdIte(2, "7891000100103");   // no stock row in branch 2
  EXPECT_EQ(p.cod, 0);
  EXPECT_EQ(p.dsc, "");
  p = dm_->SeekProdIte(2, "7891000100110");         // found as another barcode, but no item row
  EXPECT_EQ(p.cod, 10);
  EXPECT_EQ(p.dsc, "");
  for (const char* t : {"", "1 or 1=1", "abc", "17891000100100 or 1=1"}) {
    EXPECT_NO_THROW(p = dm_->SeekProdIte(1, t)) << t;
    EXPECT_EQ(p.cod, 0) << t;
    EXPECT_EQ(p.dsc, "") << t;
  }
}

TEST_F(Produtos, PegaIUFFillsOnlyTheStatePartOfACopy) {
  Exec("insert into cdcad001 (CadCod,CadNom,CadSig,CadRec) values (7,'PROTOCOLO 41','P41/08','#SP#RJ'),"
       "(8,'PROTOCOLO 28','P28/09','#SP#MG')");
  Exec("insert into cdpre00i (PreCod,PreEst,PreImp,PreMva,PreIST,PreBst,PrePrt) values (20,'RJ',2,45.5,20,90,7)");
  TProd p = dm_->SeekProdIte(1, "7891000200206");
  TNatOp nat;
  nat.IUFSig = "RJ";
  nat.IUFAlq = 12;
  TProd r = dm_->PegaIUF(p, nat);
  EXPECT_EQ(r.IUF.est, "RJ");
  EXPECT_DOUBLE_EQ(r.IUF.IcmIUF, 12);
  EXPECT_EQ(r.IUF.icmImp, "FF");
  EXPECT_EQ(r.IUF.icmCod, 2);
  EXPECT_DOUBLE_EQ(r.IUF.icmAlq, 20);
  EXPECT_DOUBLE_EQ(r.IUF.icmBas, 90);
  EXPECT_DOUBLE_EQ(r.IUF.mva, 45.5);
  EXPECT_EQ(r.IUF.prtCod, 7);
  EXPECT_EQ(r.IUF.prtDsc, "PROTOCOLO 41");
  EXPECT_EQ(r.IUF.prtSig, "P41/08");
  r.IUF = p.IUF;   // everything else is the copy's
  EXPECT_EQ(r.dsc, p.dsc);
  EXPECT_DOUBLE_EQ(r.icmAlq, p.icmAlq);
  EXPECT_DOUBLE_EQ(r.vnd, p.vnd);

  // an agreement that does not bind the state is none: the row's taxes without it
  Exec("update cdpre00i set PrePrt=8 where PreCod=20");
  r = dm_->PegaIUF(p, nat);
  EXPECT_EQ(r.IUF.icmCod, 2);
  EXPECT_DOUBLE_EQ(r.IUF.mva, 45.5);
  EXPECT_EQ(r.IUF.prtCod, 0);
  EXPECT_EQ(r.IUF.prtDsc, "");

  nat.IUFSig = "MG";   // no row for the state: the nature's part only, the reset values stay
  r = dm_->PegaIUF(p, nat);
  EXPECT_EQ(r.IUF.est, "MG");
  EXPECT_EQ(r.IUF.icmCod, 0);
  EXPECT_DOUBLE_EQ(r.IUF.icmBas, 100);
}

TEST_F(Produtos, FazEstoqueAddsSubtractsOrSetsAndCreatesAMissingRow) {
  struct Caso {
    const char* nome;
    int fil;
    const char* tipo;
    double qtd;
    const char* antes;   // "" when the branch has no stock row
    const char* depois;
  };
  const Caso casos[] = {
      {"entry", 1, "E", 5, "10", "15"},
      {"exit", 1, "S", 3, "10", "7"},
      {"adjustment", 1, "A", 12.5, "10", "12,5"},
      {"any other kind sets", 1, "X", 4, "10", "4"},
      {"negative entry decreases", 1, "E", -2, "10", "8"},
      {"negative exit increases", 1, "S", -2, "10", "12"},
      {"adjustment to the stored value", 1, "A", 10, "10", "10"},
      {"entry without a stock row", 2, "E", 5, "", "5"},
      {"exit without a stock row", 2, "S", 3, "", "-3"},
      {"adjustment without a stock row", 2, "A", 12.5, "", "12,5"},
  };
  for (const Caso& c : casos) {
    Exec("delete from cdpre00e where PreCod=10");
    if (*c.antes) Exec(std::string("insert into cdpre00e (PreCod,PreFil,PreQtd) values (10,1,") + c.antes + ")");
    dm_->FazEstoque(c.fil, c.tipo, 10, c.qtd);
    EXPECT_EQ(Linhas("select PreFil,PreQtd from cdpre00e where PreCod=10"),
              std::vector<std::string>{std::to_string(c.fil) + "|" + c.depois})
        << c.nome;
  }
  // two movements on a branch without a row: both count, in one row
  Exec("delete from cdpre00e where PreCod=10");
  dm_->FazEstoque(2, "E", 10, 5);
  dm_->FazEstoque(2, "E", 10, 2.25);
  EXPECT_EQ(Linhas("select PreFil,PreQtd from cdpre00e where PreCod=10"), std::vector<std::string>{"2|7,25"});
}

TEST_F(Produtos, FazAltProChangesPriceOrTaxCodeAndWritesTheHistory) {
  struct Caso {
    const char* mot;
    const char* produto;   // PreVnd|PreVnP|PreImp|PreAtv afterwards
    const char* historia;  // PreDat|PreCod|PreUsu|PreMot|PreAPr|PreAPo|PrePre|PrePos
    bool etiqueta;
  };
  const Caso casos[] = {
      {"A", "4,99|3,99|1|S", "15/03/2024|10|07|A|0|0|4,5|4,99", true},
      // the special price replaced was 3,99, whatever the caller passed as the old price
      {"B", "4,5|4,99|1|S", "15/03/2024|10|07|A|0|0|3,99|4,99", false},
      {"M", "4,5|3,99|3|S", "15/03/2024|10|07|M|1|3|0|0", false},
      {"X", "4,5|3,99|1|N", "15/03/2024|10|07|X|0|0|4,5|4,99", false},
  };
  for (const Caso& c : casos) {
    Exec("update cdpre000 set PreVnd=4.5,PreVnP=3.99,PreImp=1,PreAtv='N' where PreCod=10");
    Exec("delete from cdpre00a");
    Exec("delete from cdpre00et");
    EXPECT_TRUE(dm_->FazAltPro(10, c.mot, "07", 4.5, 4.99, 1, 3)) << c.mot;
    EXPECT_EQ(Linhas("select PreVnd,PreVnP,PreImp,PreAtv from cdpre000 where PreCod=10"),
              std::vector<std::string>{c.produto})
        << c.mot;
    EXPECT_EQ(Linhas("select PreDat,PreCod,PreUsu,PreMot,PreAPr,PreAPo,PrePre,PrePos from cdpre00a"),
              std::vector<std::string>{c.historia})
        << c.mot;
    EXPECT_EQ(Linhas("select PreCod,PreDat,PreVnd,PreImp from cdpre00et"),
              c.etiqueta ? std::vector<std::string>{"10|15/03/2024|4,99|N"} : std::vector<std::string>{})
        << c.mot;
  }
}

TEST_F(Produtos, LabelQueueKeepsOneRowPerDayAndProduct) {
  TDateTime dia = EncodeDate(2024, 3, 15);
  EXPECT_EQ(dm_->FazEtiqueta(dia, 10, "CAD", 4.5), 0);
  EXPECT_EQ(dm_->FazEtiqueta(dia, 10, "CAD", 4.99), 0);
  EXPECT_EQ(Linhas("select PreCod,PreDat,PreVnd,PreImp from cdpre00et"),
            std::vector<std::string>{"10|15/03/2024|4,99|N"});
  dm_->FazEtiqueta(dia, 10, "IMP", 0);
  EXPECT_EQ(Scalar("select PreImp from cdpre00et where PreCod=10"), "S");
  dm_->FazEtiqueta(dia, 10, "CAD", 5.25);   // queued again after printing
  EXPECT_EQ(Linhas("select PreVnd,PreImp from cdpre00et"), std::vector<std::string>{"5,25|N"});
  dm_->FazEtiqueta(dia + 1, 10, "CAD", 5.25);   // another day, another row
  EXPECT_EQ(Scalar("select count(*) from cdpre00et"), "2");

  // a price set's labels are marked printed together, only on the given day
  Exec("insert into cdpre00c (PreCod,PreCnj) values (10,5),(20,5)");
  dm_->FazEtiqueta(dia, 20, "CAD", 8.9);
  dm_->FazEtiqueta(dia, 30, "CAD", 22);
  dm_->FazEtiqueta(dia, 5, "ICJ", 0);
  EXPECT_EQ(Linhas("select PreCod,PreDat,PreImp from cdpre00et order by PreDat,PreCod"),
            (std::vector<std::string>{"10|15/03/2024|S", "20|15/03/2024|S", "30|15/03/2024|N", "10|16/03/2024|N"}));
  dm_->FazEtiqueta(dia, 30, "XYZ", 1);   // an unknown command does nothing
  EXPECT_EQ(Scalar("select PreImp from cdpre00et where PreCod=30"), "N");
}

TEST_F(Produtos, NewProductGetsItsHistoryAndAStockRowInEveryBranch) {
  Exec("insert into cdpre000 (PreCod,PreCba,PreDsc) values (40,7891000400406,'FEIJAO')");
  EXPECT_TRUE(dm_->FazIncPro(40, "07", 9.75, 2));
  EXPECT_EQ(Linhas("select PreDat,PreCod,PreUsu,PreMot,PreAPo,PrePos from cdpre00a"),
            std::vector<std::string>{"15/03/2024|40|07|I|2|9,75"});
  EXPECT_EQ(Linhas("select PreFil,PreQtd from cdpre00e where PreCod=40 order by PreFil"),
            (std::vector<std::string>{"1|0", "2|0"}));
  EXPECT_FALSE(dm_->qrFil.Active());
}

TEST_F(Produtos, PriceSetCarriesThePriceToEveryMemberWithHistoryAndQuickLoad) {
  Exec("insert into cdpre00c (PreCod,PreCnj) values (10,5),(30,5),(20,6)");
  Exec("insert into cdter000 (TerCod,TerTip,TerFil) values (1,'P',1)");
  dm_->Usuario.cod = "09";
  EXPECT_EQ(dm_->TemCnjPre(10), 5);
  EXPECT_EQ(dm_->TemCnjPre(40), 0);
  EXPECT_EQ(dm_->TemCnjPre(0), 0);

  EXPECT_EQ(dm_->AtualizaCnjPre(0, true, 1, 2, 3, "A", "01"), 0);   // no set: nothing changes
  EXPECT_EQ(Scalar("select count(*) from cdpre00a"), "0");

  EXPECT_EQ(dm_->AtualizaCnjPre(5, true, 4.5, 5.1, 4.8, "A", "01"), 0);
  EXPECT_EQ(Linhas("select PreCod,PreVnd,PreVnP from cdpre000 order by PreCod"),
            (std::vector<std::string>{"10|5,1|4,8", "20|8,9|0", "30|5,1|4,8"}));
  // the history names the logged-in operator, not the argument, and each member's own
  // previous price
  EXPECT_EQ(Linhas("select PreCod,PreUsu,PreMot,PrePre,PrePos from cdpre00a order by PreCod"),
            (std::vector<std::string>{"10|09|A|4,5|5,1", "30|09|A|22|5,1"}));
  EXPECT_EQ(Linhas("select PreCod,PreVnd from cdpre00et order by PreCod"),
            (std::vector<std::string>{"10|5,1", "30|5,1"}));
  EXPECT_EQ(Linhas("select PreCod,PreVnd from cdprecrg where PreSub=0 order by PreCod"),
            (std::vector<std::string>{"10|5,1", "30|5,1"}));

  Exec("delete from cdprecrg");
  EXPECT_EQ(dm_->AtualizaCnjPre(6, false, 8.9, 9.2, 0, "A", "01"), 0);   // without quick load
  EXPECT_EQ(Scalar("select count(*) from cdprecrg"), "0");
  EXPECT_EQ(Scalar("select PreVnd from cdpre000 where PreCod=20"), "9,2");
}

// A second workstation's change of the same prices is still open when this one changes them:
// this one waits for it and records the price it replaced as stored then (11), not the price it
// read before (10). A member that already has the new price gets no history row.
TEST_F(Produtos, AChangeRecordsThePriceItReplacesReadUnderLock) {
  Exec("insert into cdpre00c (PreCod,PreCnj) values (10,5),(30,5)");
  dm_->Usuario.cod = "09";
  struct Caso {
    const char* nome;
    std::function<bool()> muda;
    const char* rival;   // the other workstation's change, open while this one starts
    std::vector<std::string> historia;
  };
  const Caso casos[] = {
      {"conjunto", [&] { return dm_->AtualizaCnjPre(5, false, 10, 12, 0, "A", "01") == 0; },
       "update cdpre000 set PreVnd=11 where PreCod in (10,30)", {"10|A|11|12", "30|A|11|12"}},
      {"conjunto com um membro já no preço", [&] { return dm_->AtualizaCnjPre(5, false, 10, 12, 0, "A", "01") == 0; },
       "update cdpre000 set PreVnd=if(PreCod=10,12,11) where PreCod in (10,30)", {"30|A|11|12"}},
      {"um produto", [&] { return dm_->FazAltPro(10, "A", "09", 10, 12, 0, 0); },
       "update cdpre000 set PreVnd=11 where PreCod=10", {"10|A|11|12"}},
      {"preço especial", [&] { return dm_->FazAltPro(10, "B", "09", 10, 12, 0, 0); },
       "update cdpre000 set PreVnP=11 where PreCod=10", {"10|A|11|12"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("update cdpre000 set PreVnd=10,PreVnP=10 where PreCod in (10,30)");
    Exec("delete from cdpre00a");
    dm_->FazConsult("select 1");
    TSQLConnection outra;
    db_.Configure(outra);
    outra.StartTransaction();
    outra.ExecuteDirect(c.rival);
    bool ok = false;
    std::thread estacao([&] { ok = c.muda(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    outra.Commit();
    estacao.join();
    EXPECT_TRUE(ok);
    EXPECT_EQ(Linhas("select PreCod,PreMot,PrePre,PrePos from cdpre00a order by PreCod"), c.historia);
  }
}

TEST_F(Produtos, SupplierCodesAreLinkedOnceAndReadBack) {
  TProdFor f = dm_->PegaIntFor(3, "AB-77");
  EXPECT_EQ(f.cod, 0);
  EXPECT_EQ(f.und, "");
  EXPECT_EQ(f.emb, 0);
  EXPECT_DOUBLE_EQ(f.ind, 1);
  EXPECT_EQ(dm_->FazIntFor(3, "AB-77", 10, "CX", 12, 1), 0);
  EXPECT_EQ(dm_->FazIntFor(3, "AB-77", 10, "FD", 24, 0.5), 0);   // the link is replaced
  EXPECT_EQ(dm_->FazIntFor(3, "O'Brien\\1", 20, "UN", 1, 1), 0);
  f = dm_->PegaIntFor(3, "AB-77");
  EXPECT_EQ(f.cod, 10);
  EXPECT_EQ(f.und, "FD");
  EXPECT_EQ(f.emb, 24);
  EXPECT_DOUBLE_EQ(f.ind, 0.5);
  EXPECT_EQ(dm_->PegaIntFor(3, "O'Brien\\1").cod, 20);
  EXPECT_EQ(dm_->PegaIntFor(4, "AB-77").cod, 0);   // another supplier's code
  EXPECT_EQ(Scalar("select count(*) from cdpre00x"), "2");
}

TEST_F(Produtos, DailySnapshotIsTheLastOneOnOrBeforeTheDate) {
  Exec("insert into cdpre00ed (PreFil,PreCod,PreDat,PreQtd,PreCsm,PreCst,PreCsv,PreVnd) values "
       "(1,10,'2024-03-01',40,2,2.1,2.2,4.5),(1,10,'2024-03-10',35,2.05,2.1,2.2,4.99),(2,10,'2024-03-05',7,1,1,1,1)");
  struct Caso {
    int fil;
    TDateTime dia;
    int cod;
    double qtd;
  };
  const Caso casos[] = {
      {1, EncodeDate(2024, 3, 5), 10, 40},
      {1, EncodeDate(2024, 3, 10), 10, 35},
      {1, EncodeDate(2024, 12, 31), 10, 35},
      {1, EncodeDate(2024, 2, 28), 0, 0},
      {3, EncodeDate(2024, 3, 10), 0, 0},
  };
  for (const Caso& c : casos) {
    TSaldoEstoque s = dm_->PegaSaldoDiario(c.fil, 10, c.dia);
    EXPECT_EQ(s.Cod, c.cod);
    EXPECT_EQ(s.fil, c.cod ? c.fil : 0);
    EXPECT_DOUBLE_EQ(s.qtd, c.qtd);
  }
  TSaldoEstoque s = dm_->PegaSaldoDiario(1, 10, EncodeDate(2024, 3, 20));
  EXPECT_EQ(s.dat, EncodeDate(2024, 3, 10));
  EXPECT_DOUBLE_EQ(s.csm, 2.05);
  EXPECT_DOUBLE_EQ(s.vnd, 4.99);
}

TEST_F(Produtos, TemporaryTableNamesAreShortAndUsableUnquoted) {
  for (int i = 0; i < 40; ++i) {
    std::string n = dm_->NomeArq(0, 9);
    ASSERT_GE(n.size(), 6u);
    ASSERT_LE(n.size(), 9u);
    ASSERT_EQ(n.substr(0, 2), "tt");
    for (char c : n.substr(2))
      ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 'A' && c <= 'W')) << n;
    if (i < 3) {
      EXPECT_TRUE(dm_->FazGeral("create temporary table " + n + " (x int)", 'E')) << n;
      EXPECT_TRUE(dm_->FazGeral("drop temporary table " + n, 'E')) << n;
    }
  }
  EXPECT_EQ(dm_->NomeArq(1, 3), "");
}

// The kind is a text: a terminal of kind "P" or of none is no terminal of kind "0" (compared with
// the number 0, every text that is not a number was one).
TEST_F(Produtos, TemPdvLooksForTerminalsOfKindZero) {
  EXPECT_FALSE(dm_->TemPdv());
  Exec("insert into QRL006 (TerCod,TerTip) values (1,'1'),(3,'P'),(4,'')");
  EXPECT_FALSE(dm_->TemPdv());
  Exec("insert into QRL006 (TerCod,TerTip) values (2,'0')");
  EXPECT_TRUE(dm_->TemPdv());
}

}  // namespace
