// Transfers between branches coded 1 and 3, through the list, the detail and the item windows:
// header saved and saved again, items, processing once, a processing the server refuses midway,
// and the packing list written to a file named by "PortaRomCfg.dat".
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "platform/rtl/cp1252.h"
#include "products/busca/upreman.h"
#include "products/estoque/estoque.h"
#include "products/estoque/utrfest.h"
#include "support/outra_estacao.h"
#include "support/sample_shop.h"
#include "support/screen_test.h"

namespace {

using quirel::test::Momento;
using quirel::test::OutraEstacao;
using quirel::test::SampleShop;
using quirel::test::ScreenTest;

class TrfEst : public ScreenTest {
protected:
  std::filesystem::path antes_;

  void SetUp() override {
    ScreenTest::SetUp();
    Exec("delete from cdfil000 where FilCod=2");
    Filial(3, "NORTE");
    Reconecta();
    SampleShop::Size s;
    s.products = 5;
    s.altCodes = 0;
    s.people = 0;
    s.branches = 1;
    SampleShop::Fill(db, s);
    // Stock of products 1 to 3 in both branches.
    Exec("update cdpre00e set PreQtd=100 where PreFil=1");
    Exec("insert into cdpre00e (PreCod,PreFil,PreQtd) select PreCod,3,10 from cdpre000");
    Exec("update cdpre000 set PreVnd=10 where PreCod=" + std::to_string(P(3).cod));
    Exec("update cdpre000 set PreCst=0 where PreCod=" + std::to_string(P(3).cod));
    Exec("update cdpre000 set PreCst=2.5 where PreCod in (1,2)");
    antes_ = std::filesystem::current_path();
    std::filesystem::current_path(drives.Path());
  }
  void TearDown() override {
    std::filesystem::current_path(antes_);
    ScreenTest::TearDown();
  }
  static SampleShop::Product P(int i) { return SampleShop::ProductAt(i); }
  std::vector<std::string> Estoque() {
    return Linhas("select PreCod,PreFil,cast(PreQtd as decimal(10,3)) from cdpre00e where PreCod in (1,2,3) order by PreFil,PreCod");
  }
  // An item typed in the item window the detail window opens with Insert.
  void Item(TfTrfEstInd& f, int produto, const std::string& qtd) {
    drv.OnModal("fTrfEstDet", [&, produto, qtd](TForm&) {
      drv.Type(std::to_string(P(produto).cba));
      drv.Focus(fTrfEstDet->edtQtd);
      drv.Type(qtd);
      drv.Click(fTrfEstDet->cmbOK);
    });
    drv.Focus(f.dbg);
    drv.Key(VK_INSERT);
  }
  // Transfer 1, from branch 1 to branch 3, opened as the list opens it while `roteiro` acts.
  void Existente(const std::string& dsc, const std::function<void(TfTrfEstInd&)>& roteiro) {
    Abre<TfTrfEstInd>(
        fTrfEstInd,
        [&](TfTrfEstInd& f) {
          f.oque = 2;
          f.ide = 1;
          f.ori = 1;
          f.dst = 3;
          f.edtDsc.SetText(dsc);
        },
        [&](TfTrfEstInd& f) {
          roteiro(f);
          f.Close();
        });
  }
  // A new transfer from branch 1 to branch 3 with products 1, 2 and 3, saved twice; then `resto`.
  void NovaTransferencia(const std::function<void(TfTrfEstInd&)>& resto) {
    Abre<TfTrfEst>(fTrfEst, {}, [&](TfTrfEst& l) {
      drv.OnModal("fTrfEstInd", [&](TForm&) {
        TfTrfEstInd& f = *fTrfEstInd;
        EXPECT_EQ(f.cmbFilOri.Text() + ">" + f.cmbFilDst.Text(), "CENTRO>NORTE");
        EXPECT_FALSE(f.dbg.Enabled());
        drv.Focus(f.edtDsc);
        drv.Type("REPOSICAO");
        drv.Click(f.cmdPrc);
        EXPECT_EQ(f.cmdPrc.Caption, "Processar");
        drv.Focus(f.edtDsc);   // back to the header: "Gravar" again, which updates
        f.edtDsc.SetText("REPOSICAO SEMANAL");
        drv.Click(f.cmdPrc);
        Item(f, 1, "2");
        Item(f, 2, "1,235");
        Item(f, 3, "4");
        resto(f);
        if (fTrfEstInd && f.ModalResult() == mrNone) f.Close();
      });
      drv.Focus(l.dbg);
      drv.Key(VK_INSERT);
      l.Close();
    });
  }
};

TEST_F(TrfEst, AThreeItemTransferIsProcessedOnceMovingBothBranches) {
  NovaTransferencia([&](TfTrfEstInd& f) {
    EXPECT_EQ(f.cds.RecordCount(), 3);
    drv.Answer(mrYes);
    drv.Click(f.cmdPrc);
    EXPECT_FALSE(f.cmdPrc.Enabled());
    drv.Key(VK_INSERT);   // no more items once processed
  });
  EXPECT_EQ(Linhas("select TrfIde,TrfOri,TrfDst,TrfDsc,TrfPrc,TrfUsu from cdtrf000"),
            (std::vector<std::string>{"1|1|3|REPOSICAO SEMANAL|S|01"}));
  // The third product had no cost: 65 % of its price of 10.
  EXPECT_EQ(Linhas("select TrfSeq,TrfCod,cast(TrfQtd as decimal(10,3)),TrfCst,TrfToC,TrfPrc from cdtrf00d where TrfCod=" +
                   std::to_string(P(3).cod) + " or TrfSeq=2 order by TrfSeq"),
            (std::vector<std::string>{"2|2|1,235|2,5|3,09|S", "3|3|4|6,5|26|S"}));
  EXPECT_EQ(Estoque(), (std::vector<std::string>{"1|1|98", "2|1|98,765", "3|1|96", "1|3|12", "2|3|11,235", "3|3|14"}));
  // Again, as from a second workstation: refused, nothing moves.
  EXPECT_EQ(estoque::ProcessaTransferencia(*DM, 1), estoque::TProcessamento::JaProcessada);
  EXPECT_EQ(Estoque(), (std::vector<std::string>{"1|1|98", "2|1|98,765", "3|1|96", "1|3|12", "2|3|11,235", "3|3|14"}));
  // Opened from the list, a processed transfer cannot be processed.
  Abre<TfTrfEst>(fTrfEst, {}, [&](TfTrfEst& l) {
    drv.Focus(l.edtDat);
    drv.Focus(l.dbg);
    EXPECT_EQ(l.dbg.Columns[1].Field()->AsString() + ">" + l.dbg.Columns[2].Field()->AsString(), "CENTRO>NORTE");
    drv.OnModal("fTrfEstInd", [&](TForm&) {
      EXPECT_FALSE(fTrfEstInd->cmdPrc.Enabled());
      EXPECT_EQ(fTrfEstInd->cmbFilDst.Text(), "NORTE");
      fTrfEstInd->Close();
    });
    drv.Key(VK_SPACE);
    l.Close();
  });
}

// An item keeps its product's price and cost whole, however large, and so do its totals.
TEST_F(TrfEst, AnItemKeepsLargePricesAndCostsWhole) {
  Exec("update cdpre000 set PreVnd=123456.78,PreCst=234567.89 where PreCod=" + std::to_string(P(3).cod));
  NovaTransferencia([&](TfTrfEstInd& f) {
    drv.Answer(mrYes);
    drv.Click(f.cmdPrc);
    EXPECT_FALSE(f.cmdPrc.Enabled());
  });
  EXPECT_EQ(Linhas("select TrfCst,TrfVnd,TrfToC,TrfToV,TrfPrc from cdtrf00d where TrfCod=" + std::to_string(P(3).cod)),
            (std::vector<std::string>{"234567,89|123456,78|938271,56|493827,12|S"}));
  EXPECT_EQ(Estoque(), (std::vector<std::string>{"1|1|98", "2|1|98,765", "3|1|96", "1|3|12", "2|3|11,235", "3|3|14"}));
}

// A transfer processed on another workstation while this one has it open: an item added or the
// header saved afterwards is refused, so the stock moved is exactly what the transfer keeps,
// between the branches it names.
TEST_F(TrfEst, ATransferProcessedOnAnotherWorkstationTakesNoMoreChanges) {
  OutraEstacao outra(DM->dbQUIREL.Params);
  struct Caso {
    const char* nome;
    std::function<void(TfTrfEstInd&)> acao;
  } casos[] = {
      {"item", [&](TfTrfEstInd& f) { Item(f, 1, "5"); }},
      {"capa",
       [&](TfTrfEstInd& f) {
         drv.Focus(f.edtDsc);
         f.edtDsc.SetText("OUTRA");
         f.cmbFilDst.SetItemIndex(0);
         f.cmbFilOri.SetItemIndex(1);
         drv.Click(f.cmdPrc);
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("delete from cdtrf000");
    Exec("delete from cdtrf00d");
    Exec("update cdpre00e set PreQtd=if(PreFil=1,100,10)");
    NovaTransferencia([&](TfTrfEstInd& f) {
      const int ide = f.ide;
      outra.Em(Momento::AntesDaTrava, [ide] {
        return estoque::ProcessaTransferencia(*DM, ide) == estoque::TProcessamento::Processada ? "processou" : "não";
      });
      c.acao(f);
      EXPECT_EQ(drv.LastMessage(), "A transferência foi processada em outra estação; reabra a tela.");
    });
    EXPECT_EQ(outra.Resultado(), "processou");
    EXPECT_EQ(Linhas("select TrfOri,TrfDst,TrfDsc,TrfPrc,(select count(*) from cdtrf00d) from cdtrf000"),
              (std::vector<std::string>{"1|3|REPOSICAO SEMANAL|S|3"}));
    EXPECT_EQ(Estoque(), (std::vector<std::string>{"1|1|98", "2|1|98,765", "3|1|96", "1|3|12", "2|3|11,235", "3|3|14"}));
  }
}

// A product deleted on another workstation never reaches a transfer. An item written after the
// deletion (its window loaded the product before) is refused under the product's lock; the
// deletion of a product an open transfer holds is refused naming it, before the processing or
// while the processing holds the transfer, and the processing moves it; a product gone by other
// ways (a deletion made before these checks) stops the processing before any stock moves, with
// the item still listed to be changed.
TEST_F(TrfEst, AProductDeletedOnAnotherWorkstationNeverReachesATransfer) {
  OutraEstacao outra(DM->dbQUIREL.Params);
  const int cod = P(4).cod;
  const std::string c = std::to_string(cod);
  const std::string kEmAberto = "Produto não pode ser excluído : Utilizado na Transferência nº @ em aberto";
  const std::string kPergunta = "Deseja processar essa transferência ??";
  Exec("create table quatro as select * from cdpre000 where PreCod=" + c);   // put back before each case
  auto processa = [&](TfTrfEstInd& f) {
    drv.Answer(mrYes);
    drv.Click(f.cmdPrc);
  };
  struct Caso {
    const char* nome;
    bool comItem;          // the transfer has an item of the product before the action
    bool apagadoAntes;     // the product's row was removed before, by hand
    Momento quando;        // when the other workstation deletes it
    bool processar;        // the action: process the transfer; else add an item of the product
    std::string mensagem;  // the first workstation's last message
    std::string outra;     // what the deletion said, @ for the transfer's number ("-": no deletion)
    std::string depois;    // product row, items of it, processed, stock of it in branches 1 and 3
  } casos[] = {
      {"item gravado depois da exclusão", false, false, Momento::AntesDaTrava, false,
       "O produto foi excluído em outra estação; reabra a tela.", "", "0|0|N|-"},
      {"exclusão antes do processamento", true, false, Momento::AntesDaTrava, true, kPergunta, kEmAberto, "1|1|S|-2;2"},
      {"exclusão com a transferência travada", true, false, Momento::ComATrava, true, kPergunta, kEmAberto,
       "1|1|S|-2;2"},
      {"produto apagado antes", true, true, Momento::AntesDaTrava, true,
       "Transferência não processada: o produto do ítem 4 foi excluído; altere o ítem. Nenhum estoque foi movimentado.",
       "-", "0|1|N|0;0"},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    Exec("delete from cdtrf000");
    Exec("delete from cdtrf00d");
    Exec("delete from cdpre000 where PreCod=" + c);
    Exec("insert into cdpre000 select * from quatro");
    Exec("update cdpre00e set PreQtd=if(PreFil=1,100,10)");
    Exec("delete from cdpre00e where PreCod=" + c);
    Exec("insert into cdpre00e (PreCod,PreFil,PreQtd) values (" + c + ",1,0),(" + c + ",3,0)");
    NovaTransferencia([&](TfTrfEstInd& f) {
      if (k.comItem) Item(f, 4, "2");
      if (k.apagadoAntes) Exec("delete from cdpre000 where PreCod=" + c);
      if (k.outra != "-")
        outra.Em(k.quando, [&] { return TFPreMan::ExcluiProduto(cod); });
      if (k.processar) {
        processa(f);
        EXPECT_EQ(f.cds.RecordCount(), 4);
      } else {
        Item(f, 4, "2");
      }
      EXPECT_EQ(drv.LastMessage(), k.mensagem);
    });
    if (k.outra != "-") {
      EXPECT_TRUE(outra.Agiu());
      EXPECT_EQ(outra.Resultado(), StringReplace(k.outra, "@", Valor("select TrfIde from cdtrf000")));
    }
    EXPECT_EQ(Valor("select concat((select count(*) from cdpre000 where PreCod=" + c +
                    "),'|',(select count(*) from cdtrf00d where TrfCod=" + c +
                    "),'|',(select TrfPrc from cdtrf000),'|',ifnull((select group_concat(round(PreQtd) order by PreFil "
                    "separator ';') from cdpre00e where PreCod=" + c + "),'-'))"),
              k.depois);
  }
}

TEST_F(TrfEst, AProcessingRefusedMidwayMovesNothing) {
  NovaTransferencia([&](TfTrfEstInd& f) {
    Falha("cdtrf00d", "update", "NEW.TrfSeq=3");
    drv.Answer(mrYes);
    drv.Click(f.cmdPrc);
    EXPECT_EQ(drv.LastMessage(), "Transferência não processada: nenhum estoque foi movimentado, tente novamente !!!");
    EXPECT_TRUE(f.cmdPrc.Enabled());
    EXPECT_EQ(Conta("cdtrf00d", "TrfPrc='S'") + Conta("cdtrf000", "TrfPrc='S'"), 0);
    EXPECT_EQ(Estoque(), (std::vector<std::string>{"1|1|100", "2|1|100", "3|1|100", "1|3|10", "2|3|10", "3|3|10"}));
    Repara("cdtrf00d", "update");
    drv.Answer(mrYes);
    drv.Click(f.cmdPrc);
    EXPECT_FALSE(f.cmdPrc.Enabled());
  });
  EXPECT_EQ(Conta("cdtrf00d", "TrfPrc='S'") + Conta("cdtrf000", "TrfPrc='S'"), 4);
}

TEST_F(TrfEst, TheHeaderNeedsTwoBranchesAndAnIdentifier) {
  Abre<TfTrfEstInd>(
      fTrfEstInd, [](TfTrfEstInd& f) { f.dat = EncodeDate(2024, 3, 15); },
      [&](TfTrfEstInd& f) {
        f.cmbFilDst.SetItemIndex(0);
        drv.Click(f.cmdPrc);
        EXPECT_EQ(drv.LastMessage(), "Filiais não podem ser iguais !");
        f.cmbFilDst.SetItemIndex(1);
        drv.Click(f.cmdPrc);
        EXPECT_EQ(drv.LastMessage(), "Transferência deve ter uma especificação !");
        EXPECT_EQ(f.ActiveControl(), &f.edtDsc);
        f.Close();
      });
  EXPECT_EQ(Conta("cdtrf000"), 0);
}

TEST_F(TrfEst, ThePackingListGoesToTheNameOnTheFirstLineOfItsFile) {
  const std::string saida = drives / "romaneio.txt";
  const std::string cab =
      "================================================\r\n"
      "CENTRO COMERCIO LTDA            15-03-2024 10:00\r\n"
      "         \x0eR O M A N E I O\x14\r\n"
      "Origem : CENTRO\r\n"
      "Destino: NORTE\r\n"
      "------------------------------------------------\r\n"
      "ID : REPOSICAO SEMANAL\r\n"
      "================================================\r\n";
  const std::string rodape =
      "================================================\r\n"
      "MARIA\r\n \r\n \r\n"
      "   /   /            _________________\r\n"
      "                       CONFERENTE\r\n"
      "\x12\x14 \r\n\x12\x14 \r\n\x12\x14 \r\n\x12\x14 \r\n\x12\x14 \r\n";
  auto item = [&](int i, const char* qtd, const char* cst, const char* tot) {
    const SampleShop::Product p = SampleShop::ProductAt(i);
    std::string cba = std::to_string(p.cba);
    const std::string dsc = Valor("select left(PreDsc,30) from cdpre000 where PreCod=" + std::to_string(p.cod));
    return std::string(14 - cba.size(), ' ') + cba + " " + dsc + "\r\n" + qtd + " X " + cst + " = " + tot + "\r\n";
  };
  Exec("update cdpre000 set PreDsc='AÇÚCAR CRISTAL 5KG' where PreCod=1");
  NovaTransferencia([&](TfTrfEstInd& f) {
    // No file, an empty file: said so, nothing written.
    drv.Click(f.cmdRom);
    EXPECT_EQ(drv.LastMessage(), "Configuração de Romeneio não presente");
    SaveFile("PortaRomCfg.dat", "");
    drv.Click(f.cmdRom);
    EXPECT_EQ(drv.LastMessage(),
              "Configuração de Romeneio vazia: informe na primeira linha de PortaRomCfg.dat a impressora ou o arquivo");
    EXPECT_FALSE(std::filesystem::exists(saida));
    // A destination that cannot be written: said so, naming it.
    SaveFile("PortaRomCfg.dat", "/pasta/que/nao/existe/rom.txt\r\n");
    drv.Click(f.cmdRom);
    EXPECT_EQ(drv.LastMessage().rfind("Romaneio não impresso em \"/pasta/que/nao/existe/rom.txt\"", 0), 0u)
        << drv.LastMessage();
    SaveFile("PortaRomCfg.dat", saida + "\r\nsegunda linha ignorada\r\n");
    drv.Click(f.cmdRom);
    EXPECT_EQ(f.ActiveControl(), &f.dbg);
  });
  const std::string esperado = cab + item(1, "     2,000", "      2,50", "      5,00") +
                               item(2, "     1,235", "      2,50", "      3,09") + item(3, "     4,000", "      6,50", "     26,00") +
                               "               TOTAL           34,09\r\n" + rodape;
  std::string lido = LoadFile(saida);
  EXPECT_EQ(lido, Utf8ToCp1252(esperado));
  EXPECT_NE(lido.find("A\xC7\xDA" "CAR"), std::string::npos);   // Windows-1252
  // Without costs there is no total line.
  Exec("update cdtrf00d set TrfToC=0,TrfCst=0");
  Existente("REPOSICAO SEMANAL", [&](TfTrfEstInd& f) { drv.Click(f.cmdRom); });
  lido = Cp1252ToUtf8(LoadFile(saida));
  EXPECT_EQ(lido.find("TOTAL"), std::string::npos);
  EXPECT_NE(lido.find("     4,000 X       0,00 =       0,00\r\n===="), std::string::npos);
}

// A line of the packing list is the product of the quantity and the cost it shows, and its
// total the sum of the lines, whatever totals the items were stored with; a new item of a
// product without cost keeps 65 % of its price at two decimals, and the total of that.
TEST_F(TrfEst, ThePackingListLineIsTheProductOfTheFiguresItShows) {
  Exec("update cdpre000 set PreVnd=25.90,PreCst=0 where PreCod=" + std::to_string(P(3).cod));
  Exec("insert into cdtrf000 set TrfIde=1,TrfDat='2024-03-15',TrfOri=1,TrfDst=3,TrfDsc='REPOSICAO',TrfUsu='01'");
  // Stored as earlier versions left them: totals of unrounded costs, a cost of three decimals.
  struct Caso {
    int produto;
    const char* qtd;
    const char* cst;
    const char* toc;
    const char* linha;
  } casos[] = {{1, "10", "16.84", "168.35", "    10,000 X      16,84 =     168,40"},
               {2, "1.235", "2.5", "3.0875", "     1,235 X       2,50 =       3,09"},
               {4, "3", "0.335", "1.005", "     3,000 X       0,34 =       1,02"}};
  int seq = 0;
  for (const Caso& c : casos)
    Exec("insert into cdtrf00d set TrfIde=1,TrfSeq=" + std::to_string(++seq) + ",TrfCod=" +
         std::to_string(P(c.produto).cod) + ",TrfQtd=" + c.qtd + ",TrfCst=" + c.cst + ",TrfToC=" + c.toc);
  std::string romaneio;
  Existente("REPOSICAO", [&](TfTrfEstInd& f) {
    Item(f, 3, "10");
    romaneio = f.Romaneio();
  });
  EXPECT_EQ(Linhas("select TrfCst,TrfToC,TrfVnd,TrfToV from cdtrf00d where TrfCod=" + std::to_string(P(3).cod)),
            (std::vector<std::string>{"16,84|168,4|25,9|259"}));
  for (const Caso& c : casos) EXPECT_NE(romaneio.find(std::string("\r\n") + c.linha + "\r\n"), std::string::npos) << c.linha << "\n" << romaneio;
  EXPECT_NE(romaneio.find("\r\n    10,000 X      16,84 =     168,40\r\n"), std::string::npos) << romaneio;
  // 168,40 + 3,09 + 1,02 + 168,40
  EXPECT_NE(romaneio.find("\r\n               TOTAL          340,91\r\n"), std::string::npos) << romaneio;
}

// Four workstations add items at once, as single rows and in transactions of five, all to one
// transfer or each to its own. None is refused by the server (each transaction runs once, with
// no retry to hide a deadlock) and every transfer's items are numbered 1 to its count.
TEST_F(TrfEst, FourWorkstationsAddingItemsAtOnceAreNeverRefused) {
  const int estacoes = 4;
  struct Caso {
    const char* nome;
    bool mesma;      // all to one transfer, else each to its own
    int porTransacao;
    int transacoes;  // per workstation
  };
  const Caso casos[] = {{"uma transferência, linha a linha", true, 1, 60},
                        {"uma transferência, cinco por transação", true, 5, 15},
                        {"uma cada, linha a linha", false, 1, 60},
                        {"uma cada, cinco por transação", false, 5, 15}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("delete from cdtrf00d");
    Exec("delete from cdtrf000");
    for (int i = 1; i <= estacoes; ++i)
      Exec("insert into cdtrf000 (TrfIde,TrfDat,TrfOri,TrfDst,TrfDsc) values (" + std::to_string(i) +
           ",'2024-03-15',1,3,'ESTACAO " + std::to_string(i) + "')");
    std::vector<int> recusas(estacoes, 0);
    std::vector<std::string> erros(estacoes);
    std::vector<std::thread> ts;
    for (int e = 0; e < estacoes; ++e)
      ts.emplace_back([&, e] {
        TSQLConnection conn;
        db.Configure(conn);
        const std::string ide = std::to_string(c.mesma ? 1 : e + 1);
        for (int k = 0; k < c.transacoes; ++k) {
          try {
            conn.StartTransaction();
            for (int r = 0; r < c.porTransacao; ++r)
              conn.ExecuteDirect("insert into cdtrf00d set TrfIde=" + ide + ",TrfCod=" + std::to_string(e + 1) +
                                 ",TrfQtd=1");
            conn.Commit();
          } catch (const EDatabaseError& x) {
            ++recusas[e];
            erros[e] = x.Message();
            if (conn.InTransaction()) conn.Rollback();
          }
        }
      });
    for (auto& t : ts) t.join();
    EXPECT_EQ(recusas, std::vector<int>(estacoes, 0)) << erros[0] << erros[1] << erros[2] << erros[3];
    const int porEstacao = c.porTransacao * c.transacoes;
    const std::vector<int> grupos = c.mesma ? std::vector<int>{1} : std::vector<int>{1, 2, 3, 4};
    for (int g : grupos) {
      const int n = c.mesma ? estacoes * porEstacao : porEstacao;
      EXPECT_EQ(Valor("select concat(count(*),'|',count(distinct TrfSeq),'|',min(TrfSeq),'|',max(TrfSeq)) from cdtrf00d "
                      "where TrfIde=" + std::to_string(g)),
                std::to_string(n) + "|" + std::to_string(n) + "|1|" + std::to_string(n))
          << g;
    }
  }
  // An item written with its own number moves the count on; one of a transfer without header
  // is still numbered.
  Exec("insert into cdtrf00d set TrfIde=2,TrfSeq=100,TrfCod=9");
  Exec("insert into cdtrf00d set TrfIde=2,TrfCod=9");
  Exec("insert into cdtrf00d set TrfIde=77,TrfCod=9");
  Exec("insert into cdtrf00d set TrfIde=77,TrfCod=9");
  EXPECT_EQ(Linhas("select TrfIde,max(TrfSeq) from cdtrf00d where TrfIde in (2,77) group by TrfIde order by TrfIde"),
            (std::vector<std::string>{"2|101", "77|2"}));
}

}  // namespace
