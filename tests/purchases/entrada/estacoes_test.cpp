// Two workstations on one entry: one processes it while the other deletes it, saves its header
// (moving it to another branch or not) or changes its items. Whatever the order, the database
// ends with a whole entry, processed with its items, titles and stock in its own branch, or
// with none of it; every refusal says what happened.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/pessoa/upessoa.h"
#include "products/busca/upreman.h"
#include "purchases/entrada/uentlista.h"
#include "purchases/entrada/uentmanual.h"
#include "purchases/entrada/uentregras.h"
#include "purchases/entrada/uprocessa.h"
#include "purchases/support/banco_compras.h"
#include "support/outra_estacao.h"

using quirel::test::BancoCompras;
using quirel::test::Momento;
using quirel::test::NFeCompra;
using quirel::test::OutraEstacao;

namespace {

const char* const kProcessada = "A entrada foi processada em outra estação; reabra a tela.";

class Estacoes : public BancoCompras {
protected:
  void SetUp() override {
    BancoCompras::SetUp();
    dm_->Usuario.cod = "01";
    Produto(101, "7891000000101");
    Produto(102, "7891000000102");
    Exec("insert into cdpre00e (PreCod,PreFil,PreQtd) values (101,2,0),(102,2,0)");
    Exec("insert into cdpes000 (PesCod,PesNom,PesCPFJ) values (7,'DIST','11222333000181')");
    Exec("insert into cdfor000 (ForCod,ForCad) values (3,7)");
    Semeia();
  }

  // Entry 9 of branch 1, unprocessed: two items, the supplier's items, its archived XML, an open
  // title and its accumulator; no stock of its products in either branch.
  void Semeia() {
    for (const char* t : {"cdent000", "cdent00d", "cdent00do", "cdent00x", "cdfor00p", "cdicm001"})
      Exec(std::string("delete from ") + t);
    Exec("update cdpre00e set PreQtd=0");
    Exec("insert into cdent000 (EntIde,EntFil,EntFor,EntCpe,EntNot,EntTot,EntPrc,EntDat,EntChv) values "
         "(9,1,3,7,1234,120,'N','2024-03-01','35240311222333000181550010000012341000012345')");
    Exec("insert into cdent00d (EntIde,EntIte,EntFil,EntCod,EntQtd,EntEmb,EntCst,EntCstVnd,EntPrc) values "
         "(9,1,1,101,5,1,10,10,'N'),(9,2,1,102,7,1,6,6,'N')");
    Exec("insert into cdent00do (EntFil,EntIde,EntIte) values (1,9,1),(1,9,2)");
    Exec("insert into cdent00x (EntFil,EntIde,EntArq,EntAut,EntXml) values (1,9,'nota.xml','S','<nfeProc/>')");
    Exec("insert into cdfor00p (ForCod,ForIde,ForDoc,ForDes,ForFil,ForSit,ForVal) values (3,9,1234,1,1,'A',120)");
    Exec("insert into cdicm001 (IcmFil,IcmIde,IcmCST,IcmCFOP,IcmAlq,IcmTot) values (1,9,'000','1102',18,120)");
  }

  // Products 103 and 104 registered afresh, each with its barcode, and no supplier's link yet.
  void ProdutosDaNota() {
    for (int cod : {103, 104}) {
      Exec("delete from cdpre000 where PreCod=" + std::to_string(cod));
      Exec("delete from cdpre00e where PreCod=" + std::to_string(cod));
      Exec("delete from cdpre00d where PreCod=" + std::to_string(cod));
      Produto(cod, cod == 103 ? "7891000000103" : "7891000000106");
    }
    Exec("delete from cdpre00x");
  }

  // The entry as it stands: header state and branch, then per table its rows and branches, and
  // the stock of its products in each branch.
  std::string Retrato() {
    return Scalar(
        "select concat(ifnull((select concat(EntPrc,EntFil) from cdent000 where EntIde=9),'-'),"
        "' itens ',(select count(*) from cdent00d where EntIde=9),ifnull((select group_concat(distinct EntFil) from "
        "cdent00d where EntIde=9),''),"
        "' xml ',(select count(*) from cdent00x where EntIde=9),' titulos ',(select count(*) from cdfor00p where "
        "ForIde=9),ifnull((select group_concat(distinct ForFil) from cdfor00p where ForIde=9),''),"
        "' estoque ',(select group_concat(concat(PreFil,':',round(PreQtd)) order by PreFil separator ',') from "
        "(select PreFil,sum(PreQtd) as PreQtd from cdpre00e where PreCod in (101,102) group by PreFil) s))");
  }

  std::string Processa() {
    try {
      ProcessaEntrada(9, EncodeDate(2024, 3, 14), false);
      return "";
    } catch (const std::exception& e) {
      return e.what();
    }
  }

  // A new manual item of product `cod` for entry 9: 3 units at 6,00.
  static TGravaItem ItemNovo(int cod) {
    TGravaItem g;
    g.oque = 1;
    g.fil = 1;
    g.ide = 9;
    g.codint = cod;
    g.und = "UN";
    g.v.qtd = 3;
    g.v.cstUnt = 6;
    return g;
  }

  TCapaEntrada Capa(int fil) {
    TCapaEntrada c;
    c.ide = 9;
    c.forCod = 3;
    c.forPes = 7;
    c.fil = fil;
    c.tot = 120;
    c.nota = 1234;
    c.dat = EncodeDate(2024, 3, 1);
    return c;
  }

  OutraEstacao outra_{db_.Params()};
};

const std::string kEmUso = "Registro em uso por outra estação";
const std::string kProcessadaInteira = "S1 itens 21 xml 1 titulos 11 estoque 1:12,2:0";
const std::string kIntacta = "N1 itens 21 xml 1 titulos 11 estoque 1:0,2:0";

// Deleting an entry against processing it: processed first, the delete sees it under its lock
// and refuses; processing while the delete holds the lock waits, gives up, and the entry goes
// whole; processing after the delete finds nothing to process.
TEST_F(Estacoes, DeletingAnEntryAndProcessingItNeverLeaveAProcessedEntryWithoutItsRows) {
  struct Caso {
    const char* nome;
    bool processaDepois;   // processing runs after the delete ended
    Momento quando;        // otherwise: at this moment of the delete's lock
    std::string excluir, processar, retrato;
  } casos[] = {
      {"processada antes da trava", false, Momento::AntesDaTrava, kProcessada, "", kProcessadaInteira},
      {"processada com a trava", false, Momento::ComATrava, "", kEmUso, "- itens 0 xml 0 titulos 0 estoque 1:0,2:0"},
      {"processada depois", true, Momento::AntesDaTrava, "", "Entrada não encontrada !!!",
       "- itens 0 xml 0 titulos 0 estoque 1:0,2:0"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Semeia();
    if (!c.processaDepois) outra_.Em(c.quando, [&] { return Processa(); });
    EXPECT_EQ(ExcluiEntrada(9), c.excluir);
    const std::string processou = c.processaDepois ? outra_.Faz([&] { return Processa(); }) : outra_.Resultado();
    EXPECT_EQ(processou.substr(0, c.processar.size()), c.processar);
    EXPECT_EQ(Retrato(), c.retrato);
  }
}

// Saving the header of an entry another workstation processes: refused, nothing moved, when the
// processing came first (a screen opened before it too); with the header locked, processing
// waits and gives up, and the whole entry moves to the chosen branch.
TEST_F(Estacoes, AHeaderSavedAroundAProcessingNeverSplitsTheEntryFromItsStock) {
  struct Caso {
    const char* nome;
    int filial;
    bool emSeguida;   // processed before the save started, as a screen opened earlier sees it
    Momento quando;
    std::string gravar, processar, retrato;
  } casos[] = {
      {"outra filial, processada antes da trava", 2, false, Momento::AntesDaTrava, kProcessada, "",
       kProcessadaInteira},
      {"outra filial, processada antes de gravar", 2, true, Momento::AntesDaTrava, kProcessada, "",
       kProcessadaInteira},
      {"mesma filial, processada antes da trava", 1, false, Momento::AntesDaTrava, kProcessada, "",
       kProcessadaInteira},
      {"outra filial, processada com a trava", 2, false, Momento::ComATrava, "", kEmUso,
       "N2 itens 22 xml 1 titulos 12 estoque 1:0,2:0"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Semeia();
    std::string processou;
    if (c.emSeguida)
      processou = outra_.Faz([&] { return Processa(); });
    else
      outra_.Em(c.quando, [&] { return Processa(); });
    TCapaEntrada capa = Capa(c.filial);
    EXPECT_EQ(GravaCapaEntrada(capa), c.gravar);
    if (!c.emSeguida) processou = outra_.Resultado();
    EXPECT_EQ(processou.substr(0, c.processar.size()), c.processar);
    EXPECT_EQ(Retrato(), c.retrato);
  }
}

// The items of an entry against its processing: an item added, changed or deleted after the
// processing ran (or while it runs) is refused, and the stock counts exactly the items the
// entry keeps.
TEST_F(Estacoes, ItemsChangeOnlyWhileTheirEntryIsUnprocessed) {
  TGravaItem novo = ItemNovo(102);
  TGravaItem alterado = novo;
  alterado.oque = 2;
  alterado.ite = 2;
  struct Caso {
    const char* nome;
    Momento quando;
    std::function<std::string()> escrita;
    std::string escreveu, processar, retrato;
  } casos[] = {
      {"incluir, processada antes", Momento::AntesDaTrava, [&] { return GravaItemManual(novo); }, kProcessada, "",
       kProcessadaInteira},
      {"alterar, processada antes", Momento::AntesDaTrava, [&] { return GravaItemManual(alterado); }, kProcessada, "",
       kProcessadaInteira},
      {"excluir, processada antes", Momento::AntesDaTrava, [&] { return std::to_string(ExcluiItem(9, 2)); }, "1", "",
       kProcessadaInteira},
      {"excluir, processada com a trava", Momento::ComATrava, [&] { return std::to_string(ExcluiItem(9, 2)); }, "0",
       kEmUso, "N1 itens 11 xml 1 titulos 11 estoque 1:0,2:0"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Semeia();
    outra_.Em(c.quando, [&] { return Processa(); });
    EXPECT_EQ(c.escrita(), c.escreveu);
    EXPECT_EQ(outra_.Resultado().substr(0, c.processar.size()), c.processar);
    EXPECT_EQ(Retrato(), c.retrato);
  }
  // What was refused is there to process again later: the item deleted while the processing
  // waited left nothing of it in the stock.
  EXPECT_EQ(Processa(), "");
  EXPECT_EQ(Retrato(), "S1 itens 11 xml 1 titulos 11 estoque 1:5,2:0");
}

// A manual item for a product another workstation deletes after the dialog looked it up: the
// entry is locked and then the product, so no item, minimum stock, NCM or ST is written for a
// product that is gone. The deletion never waits for the entry's writer (which would wait for it).
TEST_F(Estacoes, NoItemIsWrittenForAProductDeletedOnAnotherWorkstation) {
  TGravaItem novo = ItemNovo(103);
  novo.estMin = 4;
  novo.ncmEditado = true;
  novo.ncm = "22021000";
  TGravaItem alterado = novo;
  alterado.oque = 2;
  alterado.ite = 2;
  struct Caso {
    const char* nome;
    Momento quando;
    const TGravaItem& item;
  } casos[] = {{"incluir, excluído antes", Momento::AntesDaTrava, novo},
               {"incluir, excluído com a entrada travada", Momento::ComATrava, novo},
               {"trocar o produto do ítem, excluído antes", Momento::AntesDaTrava, alterado}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Semeia();
    Exec("delete from cdpre000 where PreCod=103");
    Exec("delete from cdpre00e where PreCod=103");
    Produto(103, "7891000000103");
    const std::string antes = Scalar("select group_concat(concat(EntIte,':',EntCod,'x',round(EntQtd)) order by EntIte) "
                                     "from cdent00d where EntIde=9");
    outra_.Em(c.quando, [] { return TFPreMan::ExcluiProduto(103); });
    TGravaItem g = c.item;
    EXPECT_EQ(GravaItemManual(g), "O produto foi excluído em outra estação; reabra a tela.");
    EXPECT_TRUE(outra_.Agiu());
    EXPECT_EQ(outra_.Resultado(), "");
    EXPECT_EQ(Scalar("select group_concat(concat(EntIte,':',EntCod,'x',round(EntQtd)) order by EntIte) from cdent00d "
                     "where EntIde=9"),
              antes);
    EXPECT_EQ(Scalar("select concat((select count(*) from cdpre000 where PreCod=103),'|',(select count(*) from cdpre00e "
                     "where PreCod=103))"),
              "0|0");
  }
}

// A supplier's note imported while another workstation deletes a product one of its items links
// (by the saved link or by barcode). Deleted after the items were matched and before the import
// locks its products, the import is refused naming the product and leaves nothing of the note;
// imported again, the item comes without a product. Deleted while the import holds its products,
// the deletion waits and gives up, and the item keeps a product that is there.
TEST_F(Estacoes, AnImportNeverWritesAnItemForAProductDeletedOnAnotherWorkstation) {
  NFeCompra n;
  n.nNF = 5678;
  n.itens.resize(2);
  n.itens[1].cProd = "B2";
  n.itens[1].cEAN = "7891000000106";   // product 104's barcode
  struct Caso {
    const char* nome;
    Momento quando;
    int excluido;
    std::string importa, outra, itens;   // the import's message, the other's, then EntCod of the items
  } casos[] = {
      {"vínculo salvo, excluído antes da trava", Momento::AntesDaTrava, 103,
       "O produto 103 - PRODUTO 103 foi excluído em outra estação durante a importação; nada foi gravado, importe a "
       "nota novamente.",
       "", "0,104"},
      {"código de barras, excluído antes da trava", Momento::AntesDaTrava, 104,
       "O produto 104 - PRODUTO 104 foi excluído em outra estação durante a importação; nada foi gravado, importe a "
       "nota novamente.",
       "", "103,0"},
      {"excluído com a trava", Momento::ComATrava, 103, "", kEmUso, "103,104"},
  };
  const std::string orfaos =
      "select concat((select count(*) from cdent00d d left join cdpre000 p on (p.PreCod=d.EntCod) where d.EntCod<>0 "
      "and p.PreCod is null),'|',(select count(*) from cdpre00x x left join cdpre000 p on (p.PreCod=x.PreCod) where "
      "p.PreCod is null))";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Semeia();
    ProdutosDaNota();
    Exec("insert into cdpre00x (PreFor,PreCodFor,PreCod,PreUnd,PreEmb,PreInd) values (3,'A1',103,'CX',12,1)");
    const std::string antes = Contagens();
    const std::string arquivo = Arquivo(n);
    outra_.Em(c.quando, [&] { return TFPreMan::ExcluiProduto(c.excluido); });
    std::string importou;
    TPessoa fornec;
    try {
      ImportaEntrada(arquivo, 1, 0, fornec);
    } catch (const std::exception& e) {
      importou = e.what();
    }
    EXPECT_EQ(importou, c.importa);
    EXPECT_TRUE(outra_.Agiu());
    EXPECT_EQ(outra_.Resultado().substr(0, c.outra.size()), c.outra);
    EXPECT_EQ(Scalar(orfaos), "0|0");
    if (!c.importa.empty()) {
      // nothing of the note, the file kept; and it goes in again, the item without the product
      EXPECT_EQ(Contagens(), antes);
      EXPECT_EQ(Scalar("select count(*) from cdpre000 where PreCod=" + std::to_string(c.excluido)), "0");
      ASSERT_TRUE(FileExists(arquivo));
      EXPECT_GT(ImportaEntrada(arquivo, 1, 0, fornec), 0);
    }
    EXPECT_EQ(Scalar("select group_concat(EntCod order by EntIte) from cdent00d d join cdent000 e on "
                     "(e.EntIde=d.EntIde) where e.EntNot=5678"),
              c.itens);
    EXPECT_EQ(Scalar(orfaos), "0|0");
  }
}

// A supplier link left pointing at a product that no longer exists (by older versions) is no link:
// the import leaves the item for the clerk to link, as an item never linked, instead of writing an
// item of a product that is not there.
TEST_F(Estacoes, ASavedLinkToAMissingProductIsNoLink) {
  NFeCompra n;
  n.nNF = 5679;
  n.itens.resize(1);
  n.itens[0].cProd = "A1";
  Exec("delete from cdpre00x");
  Exec("insert into cdpre00x (PreFor,PreCodFor,PreCod,PreUnd,PreEmb,PreInd) values (3,'A1',999,'CX',12,1)");
  TPessoa fornec;
  EXPECT_GT(ImportaEntrada(Arquivo(n), 1, 0, fornec), 0);
  EXPECT_EQ(Scalar("select group_concat(EntCod) from cdent00d d join cdent000 e on (e.EntIde=d.EntIde) "
                   "where e.EntNot=5679"),
            "0");
}

// Two workstations importing notes of two suppliers at once hold nothing the other writes: new
// suppliers each get a code of their own (the second is not refused for the code the first took
// after its look), and the titles of one new entry do not lock out the other's (the delete of a
// new entry's titles locked the gap of the index where the other's go). So both go in; and where
// the other workstation deleted a product of this note meanwhile, this one is told which product,
// while the other's note goes in.
TEST_F(Estacoes, ImportsOfTwoSuppliersAtOnceBothGoInOrNameTheDeletedProduct) {
  const char* const kExcluido =
      "O produto 103 - PRODUTO 103 foi excluído em outra estação durante a importação; nada foi gravado, importe a "
      "nota novamente.";
  struct Caso {
    const char* nome;
    Momento quando;
    bool registrados;       // both suppliers registered (this one 1, the other's 2), else both new
    bool exclui;            // the other workstation deletes product 103 before importing its note
    std::string aqui, ali;  // what each import says
    std::string entradas;   // the notes entered, by their suppliers' CNPJ
  } casos[] = {
      {"dois fornecedores novos", Momento::AposPrimeiraLeitura, false, false, "", "",
       "11444777000161:5678,22333444000181:5679"},
      {"produto excluído durante a importação", Momento::AntesDaTrava, true, true, kExcluido, "",
       "22333444000181:5679"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Semeia();
    Exec("delete from cdfor000 where ForCod<>3");
    Exec("delete from cdpes000 where PesCod<>7");
    if (c.registrados) {
      Exec("insert into cdpes000 (PesCod,PesNom,PesCPFJ) values (8,'UM','11444777000161'),(9,'DOIS','22333444000181')");
      Exec("insert into cdfor000 (ForCod,ForCad) values (1,8),(2,9)");
    }
    ProdutosDaNota();
    Exec("insert into cdpre00x (PreFor,PreCodFor,PreCod,PreUnd,PreEmb,PreInd) values (1,'A1',103,'CX',12,1)");
    NFeCompra deste;
    deste.nNF = 5678;
    deste.emitCNPJ = "11444777000161";
    NFeCompra daOutra;
    daOutra.nNF = 5679;
    daOutra.emitCNPJ = "22333444000181";
    daOutra.itens[0].cProd = "B1";
    daOutra.itens[0].cEAN = "7891000000106";   // product 104
    const std::string arquivo = Arquivo(deste), outro = Arquivo(daOutra, "outra-nfe.xml");
    outra_.Em(c.quando, [&] {
      std::string r = c.exclui ? TFPreMan::ExcluiProduto(103) : "";
      TPessoa f;
      try {
        ImportaEntrada(outro, 1, 0, f);
      } catch (const std::exception& e) {
        r += e.what();
      }
      return r;
    });
    std::string aqui;
    TPessoa fornec;
    try {
      ImportaEntrada(arquivo, 1, 0, fornec);
    } catch (const std::exception& e) {
      aqui = e.what();
    }
    EXPECT_TRUE(outra_.Agiu());
    EXPECT_EQ(outra_.Resultado(), c.ali);
    EXPECT_EQ(aqui, c.aqui);
    EXPECT_EQ(Scalar("select group_concat(concat(p.PesCPFJ,':',e.EntNot) order by p.PesCPFJ) from cdent000 e join "
                     "cdfor000 f on (f.ForCod=e.EntFor) join cdpes000 p on (p.PesCod=f.ForCad) where e.EntNot in "
                     "(5678,5679)"),
              c.entradas);
    // every supplier its own person, and every entry its own titles
    EXPECT_EQ(Scalar("select count(*) from cdfor000 f join cdpes000 p on (p.PesCod=f.ForCad)"),
              Scalar("select count(*) from cdpes000"));
    EXPECT_EQ(Scalar("select count(*) from cdfor00p t join cdent000 e on (e.EntIde=t.ForIde and e.EntFor=t.ForCod)"),
              Scalar("select count(*) from cdfor00p"));
  }
}

// Two workstations importing notes of one supplier not yet registered: the registration of its
// CPF/CNPJ is one workstation's at a time. When the other one's note went in before this import
// took the registration, this one takes the supplier the other made; while this one holds it, the
// other waits, gives up without writing anything and, imported again afterwards, takes the
// supplier this one made. Either way one person and one supplier, both notes and their titles
// under its code.
TEST_F(Estacoes, ANewSupplierImportedOnTwoWorkstationsAtOnceIsRegisteredOnce) {
  const std::string kCadastrando =
      "Outra estação está cadastrando o fornecedor de CNPJ/CPF 11444777000161: a espera de 1 s terminou e nada foi "
      "gravado. Aguarde a outra estação concluir e importe a nota novamente.";
  struct Caso {
    const char* nome;
    Momento quando;
    std::string ali;   // what the other workstation's import says
  } casos[] = {
      {"a outra importou antes da trava", Momento::AntesDaTrava, ""},
      {"a outra importa com a trava tomada", Momento::AposPrimeiraLeitura, kCadastrando},
  };
  NFeCompra deste, daOutra;
  deste.nNF = 5678;
  daOutra.nNF = 5679;
  deste.emitCNPJ = daOutra.emitCNPJ = "11444777000161";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Semeia();
    Exec("delete from cdfor000 where ForCod<>3");
    Exec("delete from cdpes000 where PesCod<>7");
    const std::string arquivo = Arquivo(deste), outro = Arquivo(daOutra, "outra-nfe.xml");
    auto importa = [](const std::string& arq) {
      TPessoa f;
      try {
        ImportaEntrada(arq, 1, 0, f);
        return std::string();
      } catch (const std::exception& e) {
        return std::string(e.what());
      }
    };
    outra_.Em(c.quando, [&] { return importa(outro); });
    EXPECT_EQ(importa(arquivo), "");
    EXPECT_TRUE(outra_.Agiu());
    EXPECT_EQ(outra_.Resultado(), c.ali);
    if (!c.ali.empty()) {
      EXPECT_TRUE(FileExists(outro));
      EXPECT_EQ(outra_.Faz([&] { return importa(outro); }), "");
    }
    EXPECT_EQ(Scalar("select concat(count(*),':',group_concat(PesCod)) from cdpes000 where PesCPFJ='11444777000161'"),
              Scalar("select concat('1:',PesCod) from cdpes000 where PesCPFJ='11444777000161' limit 1"));
    EXPECT_EQ(Scalar("select count(*) from cdfor000 f join cdpes000 p on (p.PesCod=f.ForCad) where "
                     "p.PesCPFJ='11444777000161'"),
              "1");
    // both notes, their person and their titles under the one supplier's codes
    EXPECT_EQ(Linhas("select concat(e.EntNot,':',count(distinct t.ForTit)) from cdent000 e join cdfor000 f on "
                     "(f.ForCod=e.EntFor and f.ForCad=e.EntCpe) join cdpes000 p on (p.PesCod=f.ForCad) join cdfor00p t "
                     "on (t.ForCod=e.EntFor and t.ForIde=e.EntIde) where p.PesCPFJ='11444777000161' group by e.EntNot "
                     "order by e.EntNot"),
              (std::vector<std::string>{"5678:1", "5679:1"}));
  }
}

// Replacing an entry's XML against deleting the entry or moving it to another branch. Deleted
// or moved between the swap's checks and its write, the swap is refused and archives nothing:
// no XML of an entry that is gone, none in the branch it left. Deleted or moved while the swap
// holds the entry, the other workstation waits and gives up, and the entry keeps the new XML in
// its branch. No XML is ever lost: the one a deletion or a swap took out is kept in the folder.
TEST_F(Estacoes, ReplacingTheXmlAgainstDeletingOrMovingTheEntryNeverLeavesAnXmlAstray) {
  NFeCompra n;
  const std::string excluida = "A entrada foi excluída em outra estação; reabra a tela.";
  const std::string transferida = "A entrada foi transferida para a filial 2 em outra estação; reabra a tela.";
  struct Caso {
    const char* nome;
    Momento quando;
    bool move;              // the other workstation moves the entry to branch 2; else deletes it
    std::string trocar;     // what the swap says
    std::string outra;      // the start of what the other workstation was told
    std::string arquivo;    // the entry's branch, then its archive: branch and file name
    bool escolhidoFica;     // the file chosen for the swap is still there
    std::string guardado;   // the XML kept in the folder: "<file>:<bytes>"
  } casos[] = {
      {"excluída antes da trava", Momento::AntesDaTrava, false, excluida, "", "-", true,
       n.Chave() + "-nfe.xml:<nfeProc/>"},
      {"excluída com a trava", Momento::ComATrava, false, "", kEmUso, "1 1:nova-nfe.xml", false,
       n.Chave() + "-substituido-nfe.xml:<nfeProc/>"},
      {"transferida antes da trava", Momento::AntesDaTrava, true, transferida, "", "2 2:nota.xml", true, ""},
      {"transferida com a trava", Momento::ComATrava, true, "", kEmUso, "1 1:nova-nfe.xml", false,
       n.Chave() + "-substituido-nfe.xml:<nfeProc/>"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Semeia();
    Exec("update cdent000 set EntChv='" + n.Chave() + "' where EntIde=9");
    std::filesystem::remove_all(PastaEntradasExcluidas());
    const std::string arq = Arquivo(n, "nova-nfe.xml");
    outra_.Em(c.quando, [&] { return c.move ? TrocaFilialEntrada(9, 2) : ExcluiEntrada(9); });
    std::string pergunta;
    EXPECT_EQ(TrocaXmlEntrada(9, 1, arq,
                              [&](const std::string& p) {
                                pergunta = p;
                                return true;
                              }),
              c.trocar);
    EXPECT_FALSE(pergunta.empty());
    EXPECT_TRUE(outra_.Agiu());
    EXPECT_EQ(outra_.Resultado().substr(0, c.outra.size()), c.outra);
    EXPECT_EQ(Scalar("select concat(ifnull((select EntFil from cdent000 where EntIde=9),'-'),ifnull((select "
                     "group_concat(concat(' ',EntFil,':',EntArq)) from cdent00x where EntIde=9),''))"),
              c.arquivo);
    EXPECT_EQ(FileExists(arq), c.escolhidoFica);
    std::string guardado;
    if (DirectoryExists(PastaEntradasExcluidas()))
      for (const auto& e : std::filesystem::directory_iterator(PastaEntradasExcluidas()))
        guardado += e.path().filename().string() + ":" + LoadFile(e.path().string());
    EXPECT_EQ(guardado, c.guardado);
  }
}

}  // namespace
