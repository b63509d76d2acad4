// "Processar Entrada": averages, stock and costs, prices with label, history and quick load, the
// price set, all-or-nothing with a re-run, a second workstation, and a connection lost anywhere.
#include <gtest/gtest.h>

#include "purchases/entrada/uprocessa.h"
#include "purchases/support/banco_compras.h"
#include "support/drop_proxy.h"

using quirel::test::BancoCompras;
using quirel::test::DropProxy;

namespace {

// Fixture around entry 9 of branch 1, from supplier 3, not yet processed. A test adds products and
// items, runs ProcessaEntrada through Erro and then reads the tables it should have changed.
class Processa : public BancoCompras {
protected:
  void SetUp() override {
    BancoCompras::SetUp();
    // This user code is expected back in the entry, in the price history and in the alternate
    // codes.
    dm_->Usuario.cod = "01";
    Exec("insert into cdent000 (EntIde,EntFil,EntFor,EntPrc,EntDat) values (9,1,3,'N','2024-03-01')");
  }
  // An item of entry 9.
  void ItemEnt(int ite, int cod, double qtd, int emb, double cst, double vndEfe = 0, double lcr = 0, int64_t ean = 0,
               double vnp = 0) {
    // The sale cost is derived from the cost by adding 0.5, so a cost of 2.5 gives 3. A new price,
    // EntLcr or special price left at its default goes in as zero, which stands for "nothing new".
    Exec("insert into cdent00d (EntIde,EntIte,EntFil,EntCod,EntQtd,EntEmb,EntCst,EntCstVnd,EntVndEfe,EntLcr,EntVnP,"
         "EntPrc) values (9," + std::to_string(ite) + ",1," + std::to_string(cod) + "," + std::to_string(qtd) + "," +
         std::to_string(emb) + "," + std::to_string(cst) + "," + std::to_string(cst + 0.5) + "," +
         std::to_string(vndEfe) + "," + std::to_string(lcr) + "," + std::to_string(vnp) + ",'N')");
    // Without a barcode the item has no row at all in cdent00do, so no alternate code can come
    // from it.
    if (ean) Exec("insert into cdent00do (EntFil,EntIde,EntIte,EntEAN) values (1,9," + std::to_string(ite) + "," +
                  std::to_string(ean) + ")");
  }
  // Returns the message of the exception that ProcessaEntrada raised, or "" when it finished, so a
  // test can compare success and refusal the same way. The default movement date is one day before
  // the date the entry is expected to receive.
  std::string Erro(TDateTime mov = EncodeDate(2024, 3, 14), bool crg = true) {
    try {
      ProcessaEntrada(9, mov, crg);
      return "";
    } catch (const Exception& e) {
      return e.Message();
    }
  }
};

// Units received are packs times pack size: 2 packs of 12 units would be 24, here 2 of 6 are 12.
// The first case gives (10*5 + 12*6) / 22 = 5.5455. Negative stock carries no weight in the
// average, so -4 plus 12 leaves 8 units at the new cost of 6, not at 6.5. With nothing in stock
// and nothing received the old average stays, and no division by zero takes place.
TEST_F(Processa, TheAverageCostWeighsTheUnitsReceivedAgainstTheStockOnHand) {
  struct Caso {
    const char* nome;
    double estoque, medio, qtd;
    int emb;
    double cst;
    std::string qtdFinal, medioFinal;
  } casos[] = {
      {"10 a 5,00 mais 12 a 6,00", 10, 5, 2, 6, 6, "22", "5,5455"},   // 5.545455 in the column's 4 places
      {"estoque negativo", -4, 5, 2, 6, 6, "8", "6"},
      {"nada recebido e nada em estoque", 0, 5, 0, 6, 6, "0", "5"},
  };
  // Codes run from 101 in the order of the cases; the checks after processing count from 101
  // again, so both must start at the same number.
  int cod = 100;
  for (const Caso& c : casos) {
    ++cod;
    Produto(cod, std::to_string(7891000000000LL + cod), "UN", 9, 30);
    Exec("update cdpre00e set PreQtd=" + std::to_string(c.estoque) + ",PreCsm=" + std::to_string(c.medio) +
         " where PreCod=" + std::to_string(cod));
    // The product code doubles as the item number, which keeps the item keys of the entry
    // distinct.
    ItemEnt(cod, cod, c.qtd, c.emb, c.cst);
  }
  Produto(200, "7891000000200", "UN", 9, 30);   // no stock row in branch 1: the entry makes it
  Exec("delete from cdpre00e where PreCod=200");
  ItemEnt(200, 200, 3, 1, 2.5);
  ASSERT_EQ(Erro(), "");
  int k = 0;
  for (const Caso& c : casos) {
    EXPECT_EQ(Linhas("select PreQtd,PreCsm from cdpre00e where PreCod=" + std::to_string(101 + k++)),
              (std::vector<std::string>{c.qtdFinal + "|" + c.medioFinal}))
        << c.nome;
  }
  // The new row starts from the entry alone: 3 units, average equal to the cost of 2.5, sale cost
  // 2.5 + 0.5 = 3. The last purchase takes the movement date passed in.
  EXPECT_EQ(Linhas("select PreQtd,PreCsm,PreCst,PreCsv,PreUltCmp from cdpre00e where PreCod=200"),
            (std::vector<std::string>{"3|2,5|2,5|3|14/03/2024"}));
  EXPECT_EQ(Linhas("select PreCst,PreAtv from cdpre000 where PreCod=101"), (std::vector<std::string>{"6|S"}));
  // The entry's own date becomes the 15th, neither the movement date of the 14th nor the 1st it
  // was inserted with.
  EXPECT_EQ(Linhas("select EntPrc,EntDat,EntUsu from cdent000"), (std::vector<std::string>{"S|15/03/2024|01"}));
  EXPECT_EQ(Scalar("select count(*) from cdent00d where EntPrc='N'"), "0");
  // The header's mark alone decides this refusal, since the same call succeeded above.
  EXPECT_EQ(Erro(), "Entrada já processada !!!");
}

TEST_F(Processa, ANewPriceQueuesLabelHistoryAndQuickLoadAndTheSupplierEanBecomesAnAlternate) {
  Exec("insert into cdter000 (TerCod,TerTip,TerObs,TerFil) values (1,'P','CAIXA 1',1)");
  Exec("insert into cdgrp000 (GrpCod,GrpDsc) values (1,'MERCEARIA')");
  Exec("insert into cdgrp001 (GrpCod,GrpDsc) values (1,'GRAOS')");
  Exec("insert into cdmar000 (MarCod,MarDsc) values (1,'SOL')");
  Produto(10, "7891000100103", "UN", 6.50, 30);
  // Inactive and without supplier, so the test can see the entry activate the product and give it
  // supplier 3.
  Exec("update cdpre000 set PreAtv='N',PreFor=0 where PreCod=10");
  Produto(11, "7891000100110", "UN", 4, 30);
  // A supplier already registered must survive: this one stays 8 although the entry is from 3.
  Exec("update cdpre000 set PreFor=8 where PreCod=11");
  Exec("update cdpre000 set PreGrp=1,PreSbg=1,PreMar=1");
  ItemEnt(1, 10, 2, 12, 5, 7.99, 35, 7898000000015LL);
  ItemEnt(2, 11, 1, 1, 3, 0, 0, 7891000100103LL);   // no new price; its EAN is product 10's barcode
  ASSERT_EQ(Erro(), "");
  // Zero in the item's price and EntLcr means keep, so product 11 still has 4 and 30 while product
  // 10 takes 7.99 and 35.
  EXPECT_EQ(Linhas("select PreCod,PreVnd,PreLcr,PreFor,PreAtv from cdpre000 order by PreCod"),
            (std::vector<std::string>{"10|7,99|35|3|S", "11|4|30|8|S"}));
  EXPECT_EQ(Linhas("select PreCod,PreVnd,PreImp from cdpre00et"), (std::vector<std::string>{"10|7,99|N"}));
  EXPECT_EQ(Linhas("select PreCod,PreUsu,PreMot,PrePre,PrePos from cdpre00a"),
            (std::vector<std::string>{"10|01|A|6,5|7,99"}));
  // Only the unknown barcode becomes an alternate. The one on item 2 already identifies product 10
  // and would make a single code lead to two products.
  EXPECT_EQ(Linhas("select PreAlt,PreCod,PreTip,PreUsu from cdpre00d order by PreAlt"),
            (std::vector<std::string>{"7898000000015|10|A|01"}));
  EXPECT_GT(std::stoi(Scalar("select count(*) from cdprecrg where PreCod=10")), 0);
  EXPECT_EQ(Scalar("select count(*) from cdprecrg where PreCod=11"), "0");
  EXPECT_TRUE(drv_.Dialogs.empty());   // the quick load went through
}

// Prices and costs far above what the old columns held reach the product, its stock row, the
// price history, the label queue and the quick load whole.
TEST_F(Processa, LargePricesAndCostsReachEveryTableWhole) {
  Exec("insert into cdter000 (TerCod,TerTip,TerObs,TerFil) values (1,'P','CAIXA 1',1)");
  Exec("insert into cdgrp000 (GrpCod,GrpDsc) values (1,'MERCEARIA')");
  Exec("insert into cdgrp001 (GrpCod,GrpDsc) values (1,'GRAOS')");
  Exec("insert into cdmar000 (MarCod,MarDsc) values (1,'SOL')");
  Produto(10, "7891000100103", "UN", 100000, 30);
  // The product must point at the group, subgroup and brand rows inserted above.
  Exec("update cdpre000 set PreGrp=1,PreSbg=1,PreMar=1");
  ItemEnt(1, 10, 2, 1, 1234567.89, 123456789.01);   // its sale cost 1234568,39
  ASSERT_EQ(Erro(), "");
  // The stock starts at zero, so the average equals the entry's cost and any loss of digits would
  // come from storing it, not from the weighting.
  EXPECT_EQ(Linhas("select PreVnd,PreCst from cdpre000 where PreCod=10"),
            (std::vector<std::string>{"123456789,01|1234567,89"}));
  EXPECT_EQ(Linhas("select PreCst,PreCsm,PreCsv from cdpre00e where PreCod=10"),
            (std::vector<std::string>{"1234567,89|1234567,89|1234568,39"}));
  EXPECT_EQ(Linhas("select PrePre,PrePos from cdpre00a"),
            (std::vector<std::string>{"100000|123456789,01"}));
  EXPECT_EQ(Linhas("select PreVnd from cdpre00et"), (std::vector<std::string>{"123456789,01"}));
  // The number of quick load rows is left open; whatever it is, they must agree on one price.
  EXPECT_EQ(Linhas("select distinct PreVnd from cdprecrg where PreCod=10"),
            (std::vector<std::string>{"123456789,01"}));
  EXPECT_TRUE(drv_.Dialogs.empty());
}

// Product 11 is not in the entry and can change only through set 1, which it shares with product
// 10. A "yes" carries 6.2 to both, while a "no" changes just the product received. The item's
// special price is zero, and the registered 4.5 must not be overwritten by it.
TEST_F(Processa, ThePriceSetIsAskedFirstAndNeverGetsAZeroPriceNorLosesItsSpecialPrice) {
  for (int cod : {10, 11, 12}) Produto(cod, std::to_string(7891000000000LL + cod), "UN", 5, 30);
  Exec("update cdpre000 set PreVnP=4.5 where PreCod in (10,11)");
  Exec("insert into cdpre00c (PreCod,PreCnj) values (10,1),(11,1),(12,2)");
  ItemEnt(1, 10, 1, 1, 3, 6.2);   // asked: Yes
  ItemEnt(2, 12, 1, 1, 3, 0);     // no new price: not asked
  drv_.Answer(mrYes);
  ASSERT_EQ(Erro(), "");
  ASSERT_EQ(drv_.Dialogs.size(), 1u);
  EXPECT_EQ(drv_.Dialogs[0].request.text, "Devo alterar todo o conjunto de preços vinculado a \r\nPRODUTO 10 ?");
  EXPECT_EQ(Linhas("select PreCod,PreVnd,PreVnP from cdpre000 order by PreCod"),
            (std::vector<std::string>{"10|6,2|4,5", "11|6,2|4,5", "12|5|0"}));

  // Reopens the header and item 1 only, so item 2 stays marked as processed and the second run
  // deals with product 10 alone.
  Exec("update cdent000 set EntPrc='N'");
  Exec("update cdent00d set EntPrc='N',EntVndEfe=7 where EntIte=1");
  drv_.Answer(mrNo);
  ASSERT_EQ(Erro(), "");
  // Product 11 keeps the 6.2 of the first run, which proves that the refusal was respected.
  EXPECT_EQ(Linhas("select PreCod,PreVnd from cdpre000 where PreCod in (10,11) order by PreCod"),
            (std::vector<std::string>{"10|7", "11|6,2"}));
}

// Items 1 and 2 have gone through when item 3 fails, so the totals match the earlier ones only if
// their stock, prices, labels and history are undone as well.
TEST_F(Processa, AFailureAtTheThirdOfFiveItemsLeavesEveryTableAsItWasAndARerunCompletes) {
  for (int cod = 1; cod <= 5; ++cod) {
    Produto(cod, std::to_string(7891000000000LL + cod), "UN", 5, 30);
    ItemEnt(cod, cod, 2, 1, 3, 6, 0, 7899000000000LL + cod);
  }
  // The failure is tied to the update of the item's own row, and only for item 3.
  Exec("create trigger falha before update on cdent00d for each row "
       "begin if new.EntIte=3 then signal sqlstate '45000' set message_text='disco cheio'; end if; end");
  const char* tabelas =
      "select concat((select sum(PreQtd) from cdpre00e),'/',(select count(*) from cdpre00d),'/',"
      "(select count(*) from cdpre00a),'/',(select count(*) from cdpre00et),'/',(select sum(PreVnd) from cdpre000),"
      "'/',(select count(*) from cdent00d where EntPrc='S'),'/',(select EntPrc from cdent000))";
  const std::string antes = Scalar(tabelas);
  // The prefix is 36 bytes long because the accented letter takes two in UTF-8.
  EXPECT_EQ(Erro().substr(0, 36), "Erro no processamento do ítem 0003 ");
  EXPECT_EQ(Scalar(tabelas), antes);
  Exec("drop trigger falha");
  ASSERT_EQ(Erro(), "");
  // Five items of 2 units make 10, and five prices of 6 make 30. A remainder of the failed run
  // would show as a larger stock or extra rows.
  EXPECT_EQ(Scalar(tabelas), "10.0000/5/5/5/30.0000/5/S");
}

// One unit at 2 and one at 7 average (2 + 7) / 2 = 4.5 in whichever order the entries finish. Had
// both read the empty stock, the later write would leave 1 unit, or an average of only its own
// cost.
TEST_F(Processa, TwoWorkstationsProcessingEntriesOfOneProductAtOnceWeighEachOtherInTheAverage) {
  Produto(10, "7891000100103", "UN", 5, 30);
  Exec("update cdpre00e set PreQtd=0,PreCsm=0 where PreCod=10");
  ItemEnt(1, 10, 1, 1, 2.00);   // entry 9: one unit at 2,00
  Exec("insert into cdent000 (EntIde,EntFil,EntFor,EntPrc,EntDat) values (10,1,3,'N','2024-03-01')");
  Exec("insert into cdent00d (EntIde,EntIte,EntFil,EntCod,EntQtd,EntEmb,EntCst,EntCstVnd,EntPrc) values "
       "(10,1,1,10,1,1,7.00,7.50,'N')");   // entry 10: one unit at 7,00
  // The stock update takes a while, so that the second workstation reads the stock while the
  // first one is still writing it.
  Exec("create trigger demora before update on cdpre00e for each row set @espera = sleep(1)");
  const std::vector<std::string> r = Estacoes(
      2,
      [](int i) {
        try {
          ProcessaEntrada(i == 0 ? 9 : 10, EncodeDate(2024, 3, 14), false);
          return std::string();
        } catch (const Exception& e) {
          return e.Message();
        }
      },
      300);
  EXPECT_EQ(r, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(Linhas("select PreQtd,PreCsm from cdpre00e where PreCod=10"), (std::vector<std::string>{"2|4,5"}));
  EXPECT_EQ(Linhas("select EntIde,EntPrc from cdent000 order by EntIde"), (std::vector<std::string>{"9|S", "10|S"}));
}

// Moves a cut one step further on each pass, through requests and then answers, until processing
// ends before the cut. Each pass must end in one of two states: all three items processed, or
// every total as before with the connection message.
TEST_F(Processa, AConnectionLostAnywhereSaysSoOnceAndLeavesTheEntryWholeOrUntouched) {
  DropProxy proxy;
  // Closed first, so that the next opening uses the proxy's address and port.
  dm_->FechaDB();
  dm_->dbQUIREL.Params.SetValue("HostName", "127.0.0.1");
  dm_->dbQUIREL.Params.SetValue("Port", std::to_string(proxy.Port()));
  const char* tabelas =
      "select concat((select sum(PreQtd) from cdpre00e),'/',(select count(*) from cdpre00d),'/',"
      "(select count(*) from cdpre00a),'/',(select count(*) from cdpre00et),'/',(select sum(PreVnd) from cdpre000),"
      "'/',(select count(*) from cdent00d where EntPrc='S'),'/',(select EntPrc from cdent000))";
  // entry 9 with three items, each a new price and a new alternate code
  auto prepara = [&] {
    // Rebuilds the same starting point after a pass that completed; the header row is kept and
    // only its mark goes back.
    for (const char* t : {"cdpre000", "cdpre00e", "cdpre00d", "cdpre00a", "cdpre00et", "cdent00d", "cdent00do"})
      Exec(std::string("delete from ") + t);
    Exec("update cdent000 set EntPrc='N' where EntIde=9");
    for (int cod = 1; cod <= 3; ++cod) {
      Produto(cod, std::to_string(7891000000000LL + cod), "UN", 5, 30);
      ItemEnt(cod, cod, 2, 1, 3, 6, 0, 7899000000000LL + cod);
    }
  };
  prepara();
  const std::string antes = Scalar(tabelas);
  // On a connection that works, then on one the server dropped before (a restart), so that the
  // cut also falls on each step of making a new one.
  for (const auto& [reiniciado, resposta] :
       std::vector<std::pair<bool, bool>>{{false, false}, {false, true}, {true, false}, {true, true}}) {
    SCOPED_TRACE(std::string(reiniciado ? "servidor reiniciado, " : "") + (resposta ? "resposta" : "pedido"));
    int perdidas = 0, feitas = 0;
    for (int k = 0; k < 300; ++k) {
      if (reiniciado) proxy.DropAll();
      // After a simulated restart one new connection is expected anyway. Counting it here means
      // that a different total afterwards is due to the cut itself.
      const int conexoes = proxy.Accepted() + (reiniciado ? 1 : 0);
      if (resposta) proxy.DropNextAnswer(k);
      else proxy.DropNextRequest(k);
      const std::string msg = Erro(EncodeDate(2024, 3, 14), false);
      const bool caiu = proxy.Accepted() != conexoes;
      if (msg.empty()) {
        // processed whole, a lost read sent again or a commit whose answer was lost included
        EXPECT_EQ(Scalar(tabelas), "6.0000/3/3/3/18.0000/3/S") << k;
        ++feitas;
        prepara();
        if (!caiu) break;   // the cut came after the processing: every statement of it was tried
      } else {
        // A failed pass needs no rebuilding, because the totals have just been shown to equal the
        // starting ones.
        EXPECT_EQ(msg, kConexaoPerdida) << k;
        EXPECT_EQ(Scalar(tabelas), antes) << k;
        ++perdidas;
      }
    }
    // The pass that ends the loop had no cut during processing, so a second complete one shows
    // that at least one cut was survived without an error.
    EXPECT_GE(perdidas, 10);
    EXPECT_GE(feitas, 2);
  }
}

// The second module is created while the entry is still open, and only runs after the first has
// finished. It must go by the database and not by anything it knew earlier.
TEST_F(Processa, ASecondWorkstationFindsTheEntryProcessedAndStockMovesOnce) {
  Produto(10, "7891000100103", "UN", 5, 30);
  ItemEnt(1, 10, 4, 1, 3);
  auto outro = NovoModulo(false);
  ASSERT_EQ(Erro(), "");
  // ProcessaEntrada takes no module argument; swapping the global DM is what makes the call come
  // from the other workstation.
  DM = outro.get();
  std::string segundo;
  try {
    ProcessaEntrada(9, EncodeDate(2024, 3, 14), false);
  } catch (const Exception& e) {
    segundo = e.Message();
  }
  // Put back before the checks and before outro is destroyed, so DM does not keep pointing at a
  // module that is gone.
  DM = dm_.get();
  EXPECT_EQ(segundo, "Entrada já processada !!!");
  // One processing gives 4 units; a repeated one would give 8.
  EXPECT_EQ(Scalar("select PreQtd from cdpre00e where PreCod=10"), "4");
}

}  // namespace
