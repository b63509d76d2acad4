// Import of a supplier's NF-e file into a complete entry: the refusals in their order, the rows
// of a good import, all-or-nothing on a failure, the pending received document, and the
// re-evaluation that keeps an accepted divergence.
#include <gtest/gtest.h>

#include <utility>

#include "core/pessoa/upessoa.h"
#include "purchases/entrada/uentcab.h"
#include "purchases/entrada/uentprd.h"
#include "purchases/entrada/uentregras.h"
#include "purchases/support/banco_compras.h"
#include "support/drop_proxy.h"

using quirel::test::BancoCompras;
using quirel::test::DropProxy;
using quirel::test::Dup;
using quirel::test::ItemCompra;
using quirel::test::NFeCompra;

namespace {

class Importa : public BancoCompras {
protected:
  // The message of the refusal, "" when the import went through.
  std::string Recusa(const std::string& arquivo, int seq = 0) {
    TPessoa f;
    try {
      ImportaEntrada(arquivo, 1, seq, f);
      return "";
    } catch (const Exception& e) {
      return e.Message();
    }
  }
};

TEST_F(Importa, RefusalsComeInTheirOrderAndLeaveNoRowAndTheFileInPlace) {
  // an earlier entry of the same supplier, number and series
  Exec("insert into cdpes000 (PesCod,PesNom,PesCPFJ) values (7,'DIST','11222333000181')");
  Exec("insert into cdfor000 (ForCod,ForCad) values (3,7)");
  Exec("insert into cdent000 (EntIde,EntFor,EntNot,EntNotSer,EntDat) values (41,3,1234,'1','2024-02-01')");
  const std::string antes = Contagens();
  NFeCompra boa;
  struct Caso {
    const char* nome;
    NFeCompra nota;
    std::string inicio;   // the start of the message
  };
  NFeCompra homolog = boa, estranha = boa, dupl = boa, cancelada = boa, denegada = boa, outraSerie = boa;
  homolog.tpAmb = 2;
  homolog.destCNPJ = "00000000000000";   // the environment is looked at before the recipient
  estranha.destCNPJ = "12345678000195";
  cancelada.nNF = 77;
  cancelada.cStat = 101;
  denegada.nNF = 78;
  denegada.cStat = 302;
  const Caso casos[] = {
      {"homologacao", homolog, "Esta Nota Fiscal Eletrônica foi emitida em ambiente de homologação\r\n e não pode"},
      {"outra loja", estranha, "Esta Nota Fiscal Eletrônica não pertence a esta loja ou a suas filiais\r\n"},
      {"duplicada", dupl,
       "A Nota 1234\r\nno valor total de R$ 120,00\r\nde Distribuidora D'Oeste Ltda\r\njá foi lançada anteriormente, "
       "em 01-02-2024, sob número 41"},
      {"cancelada", cancelada, "NF-e está cancelada ou foi denegada pela RFB."},
      {"denegada", denegada, "NF-e está cancelada ou foi denegada pela RFB."},
  };
  for (const Caso& c : casos) {
    std::string arq = Arquivo(c.nota);
    EXPECT_EQ(Recusa(arq).substr(0, c.inicio.size()), c.inicio) << c.nome;
    EXPECT_TRUE(FileExists(arq)) << c.nome;
    EXPECT_EQ(Contagens(), antes) << c.nome;
  }
  EXPECT_EQ(Recusa(pasta_ / "nao-existe.xml"), "Arquivo não existe !!!");
  SaveFile(pasta_ / "lixo.xml", "<html>nada</html>");
  EXPECT_EQ(Recusa(pasta_ / "lixo.xml").substr(0, 28), "Erro no carregamento do XML ");
  SaveFile(pasta_ / "vazio.xml", "");
  EXPECT_EQ(Recusa(pasta_ / "vazio.xml").substr(0, 28), "Erro no carregamento do XML ");
  // another series is another note; the same access key is the same note whatever its number
  outraSerie.serie = 2;
  EXPECT_EQ(Recusa(Arquivo(outraSerie)), "");
  Exec("update cdent000 set EntNot=999 where EntIde<>41");
  NFeCompra mesmaChave = outraSerie;
  EXPECT_EQ(Recusa(Arquivo(mesmaChave)).substr(0, 12), "A Nota 1234\r");
  EXPECT_TRUE(drv_.Dialogs.empty());
}

TEST_F(Importa, ADocumentWithoutAuthorisationAsksAndArchivesAsNotValidatedOnYes) {
  for (int st : {150, 0}) {
    NFeCompra n;
    n.cStat = st;
    n.nNF = 500 + st;
    std::string arq = Arquivo(n);
    drv_.Answer(mrNo);
    EXPECT_EQ(Recusa(arq), "Cancelado pelo Usuário") << st;
    EXPECT_EQ(drv_.LastMessage().rfind("NF-e NÃO possui a chancela de autorização de uso pela RFB.\r\n", 0), 0u);
    EXPECT_TRUE(FileExists(arq));
    drv_.Answer(mrYes);
    EXPECT_EQ(Recusa(arq), "") << st;
    EXPECT_FALSE(FileExists(arq));
  }
  EXPECT_EQ(Linhas("select EntNot,EntAut from cdent000 e join cdent00x x using (EntIde) order by EntNot"),
            (std::vector<std::string>{"500|N", "650|N"}));
}

TEST_F(Importa, AGoodImportWritesSupplierHeaderTitlesArchiveAndItemsAndDeletesTheFile) {
  Produto(10, "7891000100103", "UN", 6.50, 30);
  NFeCompra n;
  n.versao = "3.10";
  ItemCompra a;   // matched by its barcode
  a.cEAN = "7891000100103";
  ItemCompra b;   // no product
  b.cProd = "B'2";
  b.xProd = "FEIJAO D'AGUA CARIOCA TIPO 1 PACOTE COM 1KG E ALGO MAIS";
  b.vProd = "30.00";
  b.qCom = "3.0000";
  b.qTrib = "3.0000";
  b.uCom = "UN";
  n.itens = {a, b};
  n.vProd = "150.00";
  n.vNF = "150.00";
  n.dups = {{"001", "2024-04-10", "50.00"}, {"002", "2024-05-10", "0.00"}, {"12345678901234567890", "2024-06-10", "100.00"}};
  std::string arq = Arquivo(n);
  const std::string bytes = LoadFile(arq);
  TPessoa f;
  int ide = ImportaEntrada(arq, 1, 0, f);
  EXPECT_GT(ide, 0);
  EXPECT_FALSE(FileExists(arq));
  EXPECT_GT(f.cod, 0);
  EXPECT_EQ(f.nom, "DISTRIBUIDORA D'OESTE LTDA");
  EXPECT_EQ(Linhas("select PesNom,PesFan,PesCPFJ,PesEnd,PesCep,PesTip,PesCnt from cdpes000"),
            (std::vector<std::string>{"DISTRIBUIDORA D'OESTE LTDA|D'Oeste|11222333000181|RUA SAO JOAO|1001000|2|S"}));
  EXPECT_EQ(Linhas("select EntFil,EntNot,EntNotSer,EntTipEnt,EntTip,EntTipLnc,EntVco,EntTot,EntChv,EntDat,EntNotDt "
                   "from cdent000 where EntIde=" + std::to_string(ide)),
            (std::vector<std::string>{"1|1234|1|X|N|M|150|150|" + n.Chave() + "|15/03/2024|10/03/2024"}));
  // the zero instalment writes no title but keeps its place; a long number keeps its last 15
  EXPECT_EQ(Linhas("select ForTit,ForTip,ForDes,ForVal,ForDtv,ForFil from cdfor00p order by ForDes"),
            (std::vector<std::string>{"001|DM|1|50|10/04/2024|1", "678901234567890|DM|3|100|10/06/2024|1"}));
  EXPECT_EQ(Scalar("select EntArq from cdent00x"), "nota-nfe.xml");
  EXPECT_EQ(Scalar("select EntAut from cdent00x"), "S");
  EXPECT_EQ(Scalar("select EntXml from cdent00x"), bytes);
  EXPECT_EQ(Linhas("select EntIte,EntCod,EntDsc,EntCEan from cdent00do order by EntIte"),
            (std::vector<std::string>{"1|A1|ARROZ TIPO 1 5KG|7891000100103",
                                      "2|B'2|FEIJAO D'AGUA CARIOCA TIPO 1 PACOTE COM|0"}));
  EXPECT_EQ(Linhas("select EntIte,EntCod,EntQtd,EntUnd,EntEmb,EntSigCad,EntTipEnt,EntPrc from cdent00d order by EntIte"),
            (std::vector<std::string>{"1|10|2|CX|12|0|X|N", "2|0|3|UN|1|1|X|N"}));
}

TEST_F(Importa, TheHeaderKeepsThePaymentConditionFreightModeModelPisAndCofinsTheNoteStates) {
  struct Caso {
    const char* nome;
    std::string versao, modFrete;
    std::vector<Dup> dups;
    bool pagaPrazo;   // a payment of the 4.00 pag group marked as by instalments
    std::string esperado;   // EntFat|EntFrtTip|EntNotMod|EntPis|EntCof
  };
  const std::vector<Dup> tres = {{"001", "2024-04-09", "40.00"}, {"002", "2024-05-09", "40.00"},
                                 {"003", "2024-06-08", "40.00"}};
  const Caso casos[] = {
      {"tres parcelas, frete do emitente", "4.00", "0", tres, false, "P|0|55|5,94|27,36"},
      {"uma parcela no dia", "4.00", "1", {{"001", "2024-03-10", "120.00"}}, false, "V|1|55|5,94|27,36"},
      {"sem cobranca", "4.00", "9", {}, false, "V|9|55|5,94|27,36"},
      {"pagamento a prazo sem parcelas", "4.00", "2", {}, true, "P|2|55|5,94|27,36"},
      {"leiaute 3.10 a prazo", "3.10", "4", {}, false, "P|4|55|5,94|27,36"},
  };
  int nNF = 100;
  for (const Caso& c : casos) {
    NFeCompra n;
    n.nNF = ++nNF;
    n.versao = c.versao;
    n.modFrete = c.modFrete;
    n.dups = c.dups;
    n.vPIS = "5.94";
    n.vCOFINS = "27.36";
    std::string xml = n.Xml();
    if (c.pagaPrazo) xml.replace(xml.find("<detPag><tPag>"), 14, "<detPag><indPag>1</indPag><tPag>");
    const std::string arq = pasta_ / "nota-nfe.xml";
    SaveFile(arq, xml);
    TPessoa f;
    const int ide = ImportaEntrada(arq, 1, 0, f);
    EXPECT_EQ(Linhas("select EntFat,EntFrtTip,EntNotMod,EntPis,EntCof from cdent000 where EntIde=" +
                     std::to_string(ide)),
              std::vector<std::string>{c.esperado})
        << c.nome;
  }
}

TEST_F(Importa, FourWorkstationsImportingOneNoteMakeOneEntryAndTheOthersAreToldItIsEntered) {
  NFeCompra n;
  n.itens.clear();
  for (int i = 1; i <= 50; ++i) {
    ItemCompra it;
    it.cProd = "P" + std::to_string(i);
    n.itens.push_back(it);
  }
  n.vProd = n.vNF = "6000.00";
  n.dups = {{"001", "2024-04-09", "2000.00"}, {"002", "2024-05-09", "2000.00"}, {"003", "2024-06-08", "2000.00"}};
  // a supplier not registered yet (each workstation would create it), then a registered one;
  // one file, then a copy per workstation that the supplier sent again under another key
  for (const auto& [registrado, outraChave] :
       std::vector<std::pair<bool, bool>>{{false, false}, {true, false}, {false, true}, {true, true}}) {
    SCOPED_TRACE(std::string(registrado ? "registrado" : "novo") + (outraChave ? ", chaves diferentes" : ""));
    for (const char* t : {"cdent000", "cdent00d", "cdent00do", "cdent00x", "cdfor00p", "cdfor000", "cdpes000"})
      Exec(std::string("delete from ") + t);
    if (registrado) {
      Exec("insert into cdpes000 (PesCod,PesNom,PesCPFJ) values (7,'DIST','11222333000181')");
      Exec("insert into cdfor000 (ForCod,ForCad) values (3,7)");
    }
    std::vector<std::string> arquivos;
    for (int i = 0; i < 4; ++i) {
      NFeCompra copia = n;
      if (outraChave) copia.cNF += i;
      arquivos.push_back(Arquivo(copia, "estacao" + std::to_string(i) + "-nfe.xml"));
    }
    const std::vector<std::string> r = Estacoes(4, [&](int i) {
      TPessoa f;
      try {
        ImportaEntrada(arquivos[i], 1, 0, f);
        return std::string();
      } catch (const Exception& e) {
        return e.Message();
      }
    });
    ASSERT_EQ(r.size(), 4u);
    const std::string ide = Scalar("select min(EntIde) from cdent000");
    const std::string jaLancada = "A Nota 1234\r\nno valor total de R$ 6.000,00\r\nde Distribuidora D'Oeste Ltda\r\n"
                                  "já foi lançada anteriormente, em " +
                                  FormatDateTime("dd-mm-yyyy", Date()) + ", sob número " + ide;
    int gravadas = 0;
    for (int i = 0; i < 4; ++i) {
      if (r[i].empty()) {
        ++gravadas;
        EXPECT_FALSE(FileExists(arquivos[i]));
      } else {
        EXPECT_EQ(r[i], jaLancada) << i;
        EXPECT_TRUE(FileExists(arquivos[i])) << i;
      }
    }
    EXPECT_EQ(gravadas, 1);
    // one entry, its 50 items, its archive, its 3 titles, one supplier and one person
    EXPECT_EQ(Contagens(), "1/50/50/1/3/1/1");
  }
}

// Two workstations importing two notes of one supplier not yet registered at the same moment,
// round after round: one person and one supplier of its CNPJ, and both notes, their people and
// their titles under its code (both workstations registered it, each under codes of its own, in
// about half of the rounds).
TEST_F(Importa, TwoWorkstationsImportingNotesOfOneNewSupplierAtOnceRegisterItOnce) {
  NFeCompra notas[2];
  notas[1].nNF = 1235;
  for (int rodada = 0; rodada < 30; ++rodada) {
    SCOPED_TRACE("rodada " + std::to_string(rodada));
    for (const char* t : {"cdent000", "cdent00d", "cdent00do", "cdent00x", "cdfor00p", "cdfor000", "cdpes000"})
      Exec(std::string("delete from ") + t);
    const std::string arquivos[] = {Arquivo(notas[0], "a-nfe.xml"), Arquivo(notas[1], "b-nfe.xml")};
    const std::vector<std::string> r = Estacoes(2, [&](int i) { return Recusa(arquivos[i]); });
    EXPECT_EQ(r, (std::vector<std::string>{"", ""}));
    // two entries with their items, archives and titles; one supplier and one person
    EXPECT_EQ(Contagens(), "2/2/2/2/2/1/1");
    EXPECT_EQ(Scalar("select count(*) from cdent000 e join cdfor000 f on (f.ForCod=e.EntFor and f.ForCad=e.EntCpe) "
                     "join cdfor00p t on (t.ForCod=e.EntFor and t.ForIde=e.EntIde)"),
              "2");
    if (HasFailure()) break;
  }
}

// A driver that lets another workstation act while the operator reads a question: the point
// between the import's checks and its writes.
class Pergunta : public TScriptedDriver {
public:
  std::function<void()> enquanto;
  TModalResult ShowDialog(const TDialogRequest& r) override {
    if (auto f = std::exchange(enquanto, nullptr)) f();
    return TScriptedDriver::ShowDialog(r);
  }
};

TEST_F(Importa, ACopyOfTheNoteUnderAnotherKeyIsToldEnteredWhenAnotherWorkstationEnteredItBeforeTheWrite) {
  struct Caso {
    const char* nome;
    bool registrado;   // the supplier is in the register before either import
    bool durante;      // the other copy goes in while this import asks (after its checks)
  };
  const Caso casos[] = {
      {"antes, fornecedor novo", false, false},
      {"antes, fornecedor cadastrado", true, false},
      {"entre a conferencia e a gravacao, fornecedor novo", false, true},
      {"entre a conferencia e a gravacao, fornecedor cadastrado", true, true},
  };
  auto outraEstacao = NovoModulo(false);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    for (const char* t : {"cdent000", "cdent00d", "cdent00do", "cdent00x", "cdfor00p", "cdfor000", "cdpes000"})
      Exec(std::string("delete from ") + t);
    if (c.registrado) {
      Exec("insert into cdpes000 (PesCod,PesNom,PesCPFJ) values (7,'DIST','11222333000181')");
      Exec("insert into cdfor000 (ForCod,ForCad) values (3,7)");
    }
    NFeCompra copia;   // sent again under another key, authorised
    copia.cNF = 87654321;
    NFeCompra esta;    // without a protocol: the import asks whether to go on
    esta.cStat = 0;
    ASSERT_NE(copia.Chave(), esta.Chave());
    std::string ide;
    auto entra = [&] {
      DM = outraEstacao.get();
      TPessoa f;
      ide = std::to_string(ImportaEntrada(Arquivo(copia, "copia-nfe.xml"), 1, 0, f));
      DM = dm_.get();
    };
    Pergunta drv;
    drv.Answer(mrYes);
    if (c.durante) drv.enquanto = entra;
    else entra();
    const std::string arq = Arquivo(esta);
    const std::string msg = Recusa(arq);
    EXPECT_EQ(msg, "A Nota 1234\r\nno valor total de R$ 120,00\r\nde Distribuidora D'Oeste Ltda\r\n"
                           "já foi lançada anteriormente, em 15-03-2024, sob número " + ide);
    EXPECT_TRUE(FileExists(arq));
    // the copy's entry alone: one item, archive, title, supplier and person
    EXPECT_EQ(Contagens(), "1/1/1/1/1/1/1");
    EXPECT_EQ(Scalar("select EntChv from cdent000"), copia.Chave());
  }
}

TEST_F(Importa, AConnectionLostAnywhereInAnImportSaysSoOnceAndLeavesNothingOrTheWholeEntry) {
  DropProxy proxy;
  dm_->FechaDB();
  dm_->dbQUIREL.Params.SetValue("HostName", "127.0.0.1");
  dm_->dbQUIREL.Params.SetValue("Port", std::to_string(proxy.Port()));
  dm_->AbreDB();
  NFeCompra n;
  n.itens.clear();
  for (int i = 1; i <= 101; ++i) {   // two groups of item rows
    ItemCompra it;
    it.cProd = "P" + std::to_string(i);
    n.itens.push_back(it);
  }
  n.vProd = n.vNF = "12120.00";
  n.dups = {{"001", "2024-04-09", "12120.00"}};
  const std::string vazio = Contagens();
  auto limpa = [&] {
    for (const char* t : {"cdent000", "cdent00d", "cdent00do", "cdent00x", "cdfor00p", "cdfor000", "cdpes000"})
      Exec(std::string("delete from ") + t);
  };
  // On a connection that works, then on one the server dropped before the import (a restart),
  // so that the cut also falls on each step of making a new one; and a cut whose new connection
  // is cut again at its j-th step (its handshake, its session set-up, the branch the module
  // reloads there): whatever point of the reconnection fails.
  struct Fase {
    std::string nome;
    bool reiniciado, resposta;
    int reconexao;   // the step of the new connection cut after the first cut, -1 none
  };
  std::vector<Fase> fases = {{"pedido", false, false, -1},
                             {"resposta", false, true, -1},
                             {"servidor reiniciado, pedido", true, false, -1},
                             {"servidor reiniciado, resposta", true, true, -1}};
  for (int j = 0; j < 4; ++j)
    fases.push_back({"pedido, reconexao cortada no passo " + std::to_string(j), false, false, j});
  for (const Fase& f : fases) {
    SCOPED_TRACE(f.nome);
    int perdidas = 0, gravadas = 0;
    for (int k = 0; k < 300; ++k) {
      const std::string arq = Arquivo(n);
      if (f.reiniciado) proxy.DropAll();
      const int conexoes = proxy.Accepted() + (f.reiniciado ? 1 : 0);
      bool cortaReconexao = f.reconexao >= 0;
      dm_->dbQUIREL.AfterDisconnect = [&](TSQLConnection&) {
        if (std::exchange(cortaReconexao, false)) proxy.DropNextRequest(f.reconexao);
      };
      if (f.resposta) proxy.DropNextAnswer(k);
      else proxy.DropNextRequest(k);
      const std::string msg = Recusa(arq);
      const bool caiu = proxy.Accepted() != conexoes;
      if (msg.empty()) {
        // written whole, a lost read sent again or a commit whose answer was lost included
        EXPECT_EQ(Contagens(), "1/101/101/1/1/1/1") << k;
        EXPECT_FALSE(FileExists(arq)) << k;
        ++gravadas;
        limpa();
        if (!caiu) break;   // the cut came after the import: every statement of it was tried
      } else {
        EXPECT_EQ(msg, kConexaoPerdida) << k;
        EXPECT_EQ(Contagens(), vazio) << k;
        EXPECT_TRUE(FileExists(arq)) << k;
        ++perdidas;
      }
    }
    // the transaction's statements (supplier, header, titles, archive, two item groups, the
    // commit) each lost once
    EXPECT_GE(perdidas, 7);
    EXPECT_GE(gravadas, f.reconexao < 0 ? 2 : 1);
  }
  dm_->dbQUIREL.AfterDisconnect = nullptr;
  // No server at all answers (stopped, restarting): said the same way, nothing written.
  dm_->FechaDB();
  dm_->dbQUIREL.Params.SetValue("Port", "1");
  const std::string arq = Arquivo(n);
  EXPECT_EQ(Recusa(arq), kConexaoPerdida);
  EXPECT_EQ(Contagens(), vazio);
  EXPECT_TRUE(FileExists(arq));
}

// What the items need to find their products is looked up for the whole note at once: an import
// sends as many statements for 5 items as for 300, but for its item rows, written 100 to a
// statement in each of the two item tables.
TEST_F(Importa, TheStatementsOfAnImportDoNotGrowWithItsItemsButForTheirGroupedWrites) {
  Exec("insert into cdpes000 (PesCod,PesNom,PesCPFJ) values (7,'DIST','11222333000181')");
  Exec("insert into cdfor000 (ForCod,ForCad) values (3,7)");
  const int kVezes = 60;
  // For each k: a product linked to the supplier's code, one found by its commercial EAN-13, one
  // by a tributary GTIN-14, one by an alternative code; and an item with no product.
  auto barra = [](int cod) {
    const std::string doze = "789" + std::string(9 - std::to_string(cod).size(), '0') + std::to_string(cod);
    return doze + std::to_string(DigitoEAN13(doze));
  };
  std::string produtos, estoque, vinculos, alternativos;
  for (int k = 1; k <= kVezes; ++k)
    for (int cod : {1000 + k, 2000 + k, 3000 + k, 4000 + k}) {
      produtos += std::string(produtos.empty() ? "" : ",") + "(" + std::to_string(cod) + "," + barra(cod) +
                  ",'PRODUTO','UN',10,30,1,'10063021','S')";
      estoque += std::string(estoque.empty() ? "" : ",") + "(" + std::to_string(cod) + ",1,0)";
    }
  for (int k = 1; k <= kVezes; ++k) {
    vinculos += std::string(vinculos.empty() ? "" : ",") + "(3,'L" + std::to_string(k) + "'," +
                std::to_string(1000 + k) + ",'CX',12,1)";
    alternativos += std::string(alternativos.empty() ? "" : ",") + "(" + barra(5000 + k) + "," +
                    std::to_string(4000 + k) + ",'A')";
  }
  Exec("insert into cdpre000 (PreCod,PreCba,PreDsc,PreUnd,PreVnd,PreLcr,PreImp,PreNcm,PreAtv) values " + produtos);
  Exec("insert into cdpre00e (PreCod,PreFil,PreQtd) values " + estoque);
  Exec("insert into cdpre00x (PreFor,PreCodFor,PreCod,PreUnd,PreEmb,PreInd) values " + vinculos);
  Exec("insert into cdpre00d (PreAlt,PreCod,PreTip) values " + alternativos);
  auto nota = [&](int nNF, int vezes) {
    NFeCompra n;
    n.nNF = nNF;
    n.itens.clear();
    for (int k = 1; k <= vezes; ++k) {
      ItemCompra ligado, comercial, tributario, alternativo, nenhum;
      ligado.cProd = "L" + std::to_string(k);
      comercial.cProd = "C" + std::to_string(k);
      comercial.cEAN = barra(2000 + k);
      tributario.cProd = "T" + std::to_string(k);
      const std::string d = "1" + barra(3000 + k).substr(0, 12);
      tributario.cEANTrib = d + std::to_string(DigitoEAN13(d.substr(0, 12)));
      alternativo.cProd = "A" + std::to_string(k);
      alternativo.cEAN = barra(5000 + k);
      nenhum.cProd = "N" + std::to_string(k);
      for (const ItemCompra& it : {ligado, comercial, tributario, alternativo, nenhum}) n.itens.push_back(it);
    }
    return n;
  };
  // The statements the server received on the data module's connection.
  auto sentencas = [&] {
    EXPECT_TRUE(DM->FazInterno("show session status like 'Questions'", 'A'));
    return std::stoll(DM->qrInterno.FieldByName("Value").AsString());
  };
  auto importa = [&](const NFeCompra& n) {
    TPessoa f;
    const long long antes = sentencas();
    EXPECT_GT(ImportaEntrada(Arquivo(n), 1, 0, f), 0);
    return sentencas() - antes;
  };
  const long long poucos = importa(nota(1, 1));      // 5 items: one group
  const long long muitos = importa(nota(2, kVezes));  // 300 items: three groups
  EXPECT_EQ(muitos - poucos, 2 * (3 - 1));
  // and every item found its own product (item 5(k-1)+j: product 1000 j + k; the fifth none)
  EXPECT_EQ(Linhas("select count(*),sum(EntCod=if((EntIte-1)%5=4,0,((EntIte-1)%5+1)*1000+(EntIte-1) div 5+1)) "
                   "from cdent00d d join cdent000 e using (EntIde) where EntNot=2"),
            (std::vector<std::string>{"300|300"}));
}

TEST_F(Importa, ALayout310DocumentTakesItsPaymentIndicator) {
  NFeCompra n;
  n.versao = "3.10";
  TEntCab c;
  c.CapturaOriginalXML(Arquivo(n));
  EXPECT_EQ(c.indPag, 1);
  NFeCompra m;
  m.nNF = 99;
  TEntCab d;
  d.indPag = 2;
  d.CapturaOriginalXML(Arquivo(m));
  EXPECT_EQ(d.indPag, 2);   // a 4.00 document carries none: the value stays
}

TEST_F(Importa, AFailureAtTheLastItemLeavesEveryTableAsItWasAndTheFileInPlace) {
  Exec("create trigger falha before insert on cdent00d for each row "
       "begin if new.EntIte=3 then signal sqlstate '45000' set message_text='disco cheio'; end if; end");
  Exec("insert into cdentnfe (EntSeq,EntForCod,EntAut) values (5,0,'N')");
  NFeCompra n;
  ItemCompra c3;
  c3.cProd = "C3";
  c3.xProd = "ACUCAR REFINADO";
  n.itens = {ItemCompra{}, ItemCompra{}, c3};
  std::string arq = Arquivo(n);
  const std::string antes = Contagens();
  EXPECT_EQ(Recusa(arq, 5), "Erro na importação do ítem 3\r\n Cód : C3\r\n Prod : ACUCAR REFINADO");
  EXPECT_EQ(Contagens(), antes);
  EXPECT_TRUE(FileExists(arq));
  EXPECT_EQ(Scalar("select EntAut from cdentnfe where EntSeq=5"), "N");
  Exec("drop trigger falha");
  EXPECT_EQ(Recusa(arq, 5), "");
  EXPECT_EQ(Scalar("select EntAut from cdentnfe where EntSeq=5"), "S");
  EXPECT_EQ(Scalar("select count(*) from cdent00d"), "3");
}

TEST_F(Importa, AnAcceptedPriceSurvivesReEvaluationAndANewLinkResetsIt) {
  Produto(10, "7891000100103", "UN", 4.00, 30);   // sells below the suggested 6.50: divergent
  Produto(11, "7891000100110", "UN", 9.00, 30);
  NFeCompra n;
  n.itens[0].cEAN = "7891000100103";
  TPessoa f;
  int ide = ImportaEntrada(Arquivo(n), 1, 0, f);
  EXPECT_EQ(Scalar("select EntSigVnd from cdent00d"), "1");
  Exec("update cdent00d set EntSigVnd=2");
  ASSERT_EQ(ReavaliaItens(1, ide, "X", f), 0);
  EXPECT_EQ(Scalar("select EntSigVnd from cdent00d"), "2");
  TEntPrd item;
  item.fil = 1;
  item.ide = ide;
  item.SetEmit(&f);
  ASSERT_EQ(item.CapturaBD(1), 0);
  EXPECT_EQ(item.sigVnd, 2);
  item.SetcCod(11);
  // The link is new: evaluated again at 11's own 9.00, above the suggestion, not carried as 2
  EXPECT_DOUBLE_EQ(item.cVndEfe, 9.00);
  EXPECT_EQ(item.sigVnd, 0);
  item.SetcCod(10);
  EXPECT_EQ(item.sigVnd, 1);   // back at 10's 4.00, below: the acceptance stayed behind
}

TEST_F(Importa, TitlesAreCancelledOnlyWhileOpenAndProcessedItemsAreNotDeleted) {
  Exec("insert into cdfor00p (ForCod,ForIde,ForDoc,ForDes,ForSit) values (3,9,100,1,'A'),(3,9,100,2,'P')");
  EXPECT_EQ(CancelaTitulo(3, 9, 100, 1), "");
  EXPECT_EQ(CancelaTitulo(3, 9, 100, 2), "A situação do título mudou em outra estação; reabra a tela.");
  EXPECT_EQ(Linhas("select ForDes,ForSit from cdfor00p order by ForDes"), (std::vector<std::string>{"1|C", "2|P"}));
  Exec("insert into cdent000 (EntIde,EntFil,EntFor,EntPrc,EntDat) values (9,1,3,'N','2024-03-01')");
  Exec("insert into cdent00d (EntIde,EntIte,EntPrc) values (9,1,'N'),(9,2,'S')");
  Exec("insert into cdent00do (EntFil,EntIde,EntIte) values (1,9,1)");
  EXPECT_EQ(ExcluiItem(9, 2), 1);
  EXPECT_EQ(ExcluiItem(9, 1), 0);
  EXPECT_EQ(Linhas("select EntIte from cdent00d"), (std::vector<std::string>{"2"}));
  EXPECT_EQ(Scalar("select count(*) from cdent00do"), "1");
}

TEST_F(Importa, TheItemsTotalOffersProcessingWithinTenCents) {
  Exec("insert into cdent00d (EntIde,EntIte,EntTot,EntIcmDeson,EntSigCad,EntSigVnd,EntSigNcm) values "
       "(9,1,60.00,5,0,2,1),(9,2,50.05,0,0,0,0)");
  struct Caso {
    double vco, tot;
    const char* prc;
    bool pode;
    double total;
  };
  const Caso casos[] = {
      {110.15, 200, "N", true, 110.05},   // 0.10 below the products value
      {110.16, 200, "N", false, 110.05},  // 0.11
      {300, 110.15, "N", true, 110.05},   // against the note total
      {105.05, 0, "N", true, 105.05},     // sum above the products: the relieved ICMS comes off
      {110.05, 0, "S", false, 110.05},    // processed
  };
  for (const Caso& c : casos) {
    TTotalItens t = TotalItens(9, c.vco, c.tot, c.prc);
    EXPECT_EQ(t.podeProcessar, c.pode) << c.vco << " " << c.tot;
    EXPECT_DOUBLE_EQ(t.total, c.total) << c.vco;
  }
  Exec("update cdent00d set EntSigCad=1 where EntIte=2");
  EXPECT_FALSE(TotalItens(9, 110.05, 0, "N").podeProcessar);
}

}  // namespace
