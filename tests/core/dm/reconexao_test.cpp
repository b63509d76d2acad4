// The data module's runners when the server restarts or loses a statement, a transaction cut
// short through them, several workstations numbering rows at once, and numbers taken before
// the first connect. The module reaches the server through a proxy that drops on demand.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "core/banco/banco.h"
#include "core/dm/transacao.h"
#include "support/drop_proxy.h"

using quirel::test::BancoServicos;
using quirel::test::DropProxy;

namespace {

class Reconexao : public BancoServicos {
protected:
  void SetUp() override {
    BancoServicos::SetUp();
    Exec("insert into cdfil000 (FilCod,FilFan,FilAtu,FilNfeNPr) values (1,'Matriz','N',10),(4,'Loja 4','S',400)");
    Exec("insert into cdusu000 set UsuCod='01',UsuNom='ANA',UsuNiv=9,UsuSen='x'");
    logsAntes_ = Logs();   // the first upgrade's reads of a database still empty
  }
  // Error logs written since the test began.
  std::vector<std::string> LogsNovos() {
    std::vector<std::string> r;
    for (const std::string& l : Logs())
      if (std::find(logsAntes_.begin(), logsAntes_.end(), l) == logsAntes_.end()) r.push_back(l);
    return r;
  }
  std::vector<std::string> logsAntes_;
  // A further workstation whose connection goes through the proxy, connected.
  std::unique_ptr<TDM> PeloProxy() {
    auto dm = NovoModulo(false);
    dm->dbQUIREL.Params.SetValue("HostName", "127.0.0.1");
    dm->dbQUIREL.Params.SetValue("Port", std::to_string(proxy_.Port()));
    dm->AbreDB();
    return dm;
  }
  DropProxy proxy_;
};

TEST_F(Reconexao, EveryRunnerWorksOnTheFirstStatementAfterARestart) {
  struct Caso {
    const char* nome;
    std::function<bool(TDM&)> roda;
    const char* efeito;   // a select whose answer shows what the runner did
    const char* esperado;
  };
  const Caso casos[] = {
      {"the login's read through FazInterno",
       [](TDM& dm) {
         return dm.FazInterno("select * from cdusu000 where UsuNom=" + QuotedStr("ANA"), 'A') &&
                dm.qrInterno.RecordCount() == 1;
       },
       "select 1", "1"},
      {"FazConsult",
       [](TDM& dm) {
         dm.FazConsult("select UsuCod from cdusu000");
         return dm.qrConsult.Active() && dm.qrConsult.FieldByName("UsuCod").AsString() == "01";
       },
       "select 1", "1"},
      {"FazGeral writing", [](TDM& dm) { return dm.FazGeral("update cdusu000 set UsuNiv=UsuNiv+1", 'E'); },
       "select UsuNiv from cdusu000", "10"},
      {"FazInterno writing", [](TDM& dm) { return dm.FazInterno("update cdusu000 set UsuNiv=UsuNiv+1", 'E'); },
       "select UsuNiv from cdusu000", "10"},
      {"FazTransacao", [](TDM& dm) { return dm.FazTransacao("update cdusu000 set UsuNiv=UsuNiv+1"); },
       "select UsuNiv from cdusu000", "10"},
  };
  for (const Caso& c : casos) {
    Exec("update cdusu000 set UsuNiv=9");
    auto dm = PeloProxy();
    proxy_.DropAll();   // the server restarts while the workstation is idle
    EXPECT_TRUE(c.roda(*dm)) << c.nome;
    EXPECT_EQ(Scalar(c.efeito), c.esperado) << c.nome;
    EXPECT_EQ(dm->mLoja, 4) << c.nome;   // the branch record came back with the new connection
  }
  EXPECT_EQ(LogsNovos(), std::vector<std::string>{});
}

TEST_F(Reconexao, AStatementLostMidwayIsReportedOnceAndNeverWrittenTwice) {
  struct Caso {
    const char* nome;
    std::function<void(DropProxy&)> corte;
    bool transacao;   // through FazTransacao, else FazInterno
    const char* nivel;
  };
  const Caso casos[] = {
      {"FazInterno, request lost", [](DropProxy& p) { p.DropNextRequest(); }, false, "9"},
      {"FazInterno, answer lost", [](DropProxy& p) { p.DropNextAnswer(); }, false, "10"},
      // the statement after "start transaction" ran, the answer was lost, the server undid it
      {"FazTransacao, statement's answer lost", [](DropProxy& p) { p.DropNextAnswer(1); }, true, "9"},
      {"FazTransacao, its commit lost", [](DropProxy& p) { p.DropNextRequest(2); }, true, "9"},
  };
  for (const Caso& c : casos) {
    Exec("update cdusu000 set UsuNiv=9");
    auto dm = PeloProxy();
    dm->FazConsult("select 1");
    c.corte(proxy_);
    bool ok = c.transacao ? dm->FazTransacao("update cdusu000 set UsuNiv=UsuNiv+1")
                          : dm->FazInterno("update cdusu000 set UsuNiv=UsuNiv+1", 'E');
    EXPECT_FALSE(ok) << c.nome;
    EXPECT_EQ(Scalar("select UsuNiv from cdusu000"), c.nivel) << c.nome;
    EXPECT_TRUE(dm->FazInterno("select 1", 'A')) << c.nome;   // and the next one goes through
  }
}

TEST_F(Reconexao, ATransactionThroughTheRunnersKeepsNothingOnceItsConnectionIsLost) {
  auto dm = PeloProxy();
  dm->dbQUIREL.StartTransaction();
  EXPECT_TRUE(dm->FazInterno("insert into cdtrf00d set TrfIde=1,TrfCod=10", 'E'));
  proxy_.DropAll();
  EXPECT_FALSE(dm->FazInterno("insert into cdtrf00d set TrfIde=1,TrfCod=11", 'E'));
  EXPECT_FALSE(dm->FazGeral("insert into cdtrf00d set TrfIde=1,TrfCod=12", 'E'));
  EXPECT_FALSE(dm->FazTransacao("insert into cdtrf00d set TrfIde=1,TrfCod=13"));
  EXPECT_THROW(dm->dbQUIREL.Commit(), EDatabaseError);
  EXPECT_EQ(Scalar("select count(*) from cdtrf00d"), "0");
  EXPECT_TRUE(dm->FazInterno("insert into cdtrf00d set TrfIde=1,TrfCod=14", 'E'));
  EXPECT_EQ(Linhas("select TrfSeq,TrfCod from cdtrf00d"), std::vector<std::string>{"1|14"});
  // The same through a TTransacao, whose callers ask it whether the work so far still stands
  // after calls that swallow their failures.
  {
    TTransacao t(*dm);
    EXPECT_TRUE(dm->FazInterno("insert into cdtrf00d set TrfIde=2,TrfCod=20", 'E'));
    EXPECT_TRUE(t.Viva());
    proxy_.DropAll();
    EXPECT_FALSE(dm->FazInterno("insert into cdtrf00d set TrfIde=2,TrfCod=21", 'E'));
    EXPECT_FALSE(t.Viva());
    EXPECT_THROW(t.Commit(), EDatabaseError);
  }
  EXPECT_EQ(Scalar("select count(*) from cdtrf00d where TrfIde=2"), "0");
  EXPECT_TRUE(dm->FazInterno("select 1", 'A'));
}

TEST_F(Reconexao, WorkstationsWritingNumberedRowsAtOnceLoseNone) {
  struct Tabela {
    const char* nome;
    const char* grupo;   // the group every workstation writes into
    const char* seq;
  };
  const Tabela tabelas[] = {
      {"cdtrf00d", "TrfIde=7", "TrfSeq"},
      {"cdnot00i", "NotFil=1,NotOrd=7", "NotSeq"},
      {"cdpes00t", "PesCod=7", "PesSeq"},
      {"cdcli00t", "CliCod=7", "CliSeq"},
      {"qrl081", "BanBco=7", "BanLan"},
  };
  const int estacoes = 4;
  for (const Tabela& t : tabelas) {
    // cdnot00i and the phones number up to 255 per group
    const int porEstacao = std::string(t.seq) == "TrfSeq" || std::string(t.seq) == "BanLan" ? 250 : 60;
    std::vector<std::unique_ptr<TDM>> dms;
    for (int i = 0; i < estacoes; ++i) dms.push_back(NovoModulo(false));
    std::vector<int> falhas(estacoes, 0);
    std::vector<std::thread> ts;
    for (int i = 0; i < estacoes; ++i)
      ts.emplace_back([&, i] {
        for (int k = 0; k < porEstacao; ++k)
          if (!dms[i]->FazInterno(std::string("insert into ") + t.nome + " set " + t.grupo, 'E')) ++falhas[i];
      });
    for (auto& th : ts) th.join();
    EXPECT_EQ(falhas, std::vector<int>(estacoes, 0)) << t.nome;
    for (auto& l : LogsNovos()) ADD_FAILURE() << t.nome << ": " << LoadFile(TDM::LogDir() + l);
    const int total = estacoes * porEstacao;
    EXPECT_EQ(Scalar(std::string("select concat(count(*),'|',count(distinct ") + t.seq + "),'|',min(" + t.seq +
                     "),'|',max(" + t.seq + ")) from " + t.nome),
              std::to_string(total) + "|" + std::to_string(total) + "|1|" + std::to_string(total))
        << t.nome;
  }
}

TEST_F(Reconexao, NumbersTakenBeforeTheFirstConnectAreTheCurrentBranchs) {
  auto dm = NovoModulo(false);
  ASSERT_FALSE(dm->dbQUIREL.Connected());
  EXPECT_EQ(dm->NumNfe(true), 400);
  EXPECT_EQ(dm->mLoja, 4);
  dm->FechaDB();
  EXPECT_EQ(dm->NumNfe(false), 401);
  EXPECT_EQ(Linhas("select FilCod,FilNfeNPr from cdfil000 order by 1"), (std::vector<std::string>{"1|10", "4|401"}));
}

}  // namespace
