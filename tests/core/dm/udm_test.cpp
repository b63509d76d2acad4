// The data module against the real server: server.dat and the fallback host, the branch record
// after every connect, the runners with their mode letters and their error logs.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "platform/os/os.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "support/drop_proxy.h"
#include "support/temp_folder.h"
#include "support/test_database.h"

using quirel::test::TempDrives;
using quirel::test::TestDatabase;

namespace {

class DmTest : public ::testing::Test {
protected:
  void SetUp() override {
    TDM::ShowMessage = [this](const std::string& m) { messages_.push_back(m); };
    TDM::ShowError = [this](const std::string& m) { errors_.push_back(m); };
    db_.Exec("create table cdfil000 (FilCod int primary key, FilFan varchar(40), FilRaz varchar(60),"
             " FilRed varchar(20), FilEtq varchar(30), FilCGC varchar(18), FilCrt char(1), FilAlqPis double,"
             " FilAlqCof double, FilInd char(1), FilAtu char(1))");
    db_.Exec("create table tbsis000 (SisEsp char(1), SisEnt char(1))");
    db_.Exec("insert into cdfil000 values (1,'Mercado Sol','Mercado Sol Ltda','SOL','SOL CENTRO','12.345.678/0001-95',"
             "'3',1.65,7.6,'N','S'), (2,'Sol Bairro','Mercado Sol Ltda','SOL2','SOL BAIRRO','12.345.678/0002-76','1',0,0,'S','N')");
    db_.Exec("insert into tbsis000 values ('S','N')");
  }
  void TearDown() override {
    TDM::ShowMessage = [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); };
    TDM::ShowError = TDM::ShowMessage;
  }
  void WriteServerDat(const std::string& text) { SaveFile(TDM::ServerDatPath(), text); }
  // A module whose port follows the test server, connected as at program start.
  std::unique_ptr<TDM> Create() {
    auto dm = std::make_unique<TDM>(TDM::NoConnect);
    dm->dbQUIREL.Params.SetValue("Port", std::to_string(TestDatabase::Port()));
    dm->dbQUIREL.Params.SetValue("ConnectTimeout", "5");
    dm->DataModuleCreate();
    return dm;
  }
  std::vector<std::string> LogFiles() {
    std::vector<std::string> out;
    if (!DirectoryExists(TDM::LogDir())) return out;
    // the error logs: the installation log beside them says which settings files were read
    for (auto& e : std::filesystem::directory_iterator(TDM::LogDir()))
      if (e.path().extension() == ".err") out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  TempDrives drives_;
  TestDatabase db_;
  std::vector<std::string> messages_, errors_;
  const std::string down_ = "127.0.0.2";   // nothing listens there
};

TEST_F(DmTest, MissingServerDatGivesTheDefaults) {
  auto dm = std::make_unique<TDM>(TDM::NoConnect);
  dm->dbQUIREL.Params.SetValue("Port", "1");   // refuse at once, whatever runs on this machine
  dm->DataModuleCreate();
  EXPECT_EQ(dm->dbQUIREL.Params.Values("HostName"), "LocalHost");
  EXPECT_EQ(dm->dbQUIREL.Params.Values("Database"), "QUIREL");
  EXPECT_EQ(dm->dbQUIREL.Params.Values("User_Name"), "CyaOovb");
  EXPECT_EQ(dm->dbQUIREL.Params.Values("ConnectTimeout"), "60");
  EXPECT_EQ(dm->dbQUIREL.Params.Values("Port"), "1");
  EXPECT_FALSE(FileExists(TDM::ServerDatPath()));   // only read, never written
  // no fallback: one message, then the driver's error once, and the module stays unconnected
  EXPECT_EQ(messages_, (std::vector<std::string>{"\nErro conectando ao Banco de Dados Primário"}));
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_FALSE(errors_[0].empty());
  EXPECT_FALSE(dm->dbQUIREL.Connected());
  EXPECT_EQ(dm->mLoja, 0);
  // later statements try again and fail their own way
  EXPECT_FALSE(dm->FazGeral("select 1", 'A'));
  EXPECT_THROW(dm->FazDMConsult("select 1"), EDatabaseError);
}

TEST_F(DmTest, ThePortComesFromServerDatWhenItNamesOne) {
  quirel::test::DropProxy outraPorta;   // the test server, reached through another port
  WriteServerDat("[SERVER]\r\nPRIMARIO=127.0.0.1\r\nPORTA=" + std::to_string(outraPorta.Port()) + "\r\nDB=" +
                 db_.Name() + "\r\n");
  auto dm = Create();
  EXPECT_EQ(dm->dbQUIREL.Params.Values("Port"), std::to_string(outraPorta.Port()));
  EXPECT_TRUE(dm->dbQUIREL.Connected());
  EXPECT_EQ(dm->mLoja, 1);
  EXPECT_EQ(outraPorta.Accepted(), 1);
  // a port that is not a number leaves the usual one
  WriteServerDat("[SERVER]\r\nPRIMARIO=127.0.0.1\r\nPORTA=x\r\nDB=" + db_.Name() + "\r\n");
  auto outro = std::make_unique<TDM>(TDM::NoConnect);
  outro->dbQUIREL.Params.SetValue("Port", "1");
  outro->DataModuleCreate();
  EXPECT_EQ(outro->dbQUIREL.Params.Values("Port"), "1");
}

TEST_F(DmTest, PrimaryDownSecondaryUpAndReconnectsStayOnTheSecondary) {
  WriteServerDat("[SERVER]\r\nPRIMARIO=" + down_ + "\r\nSECUNDARIO=" + TestDatabase::Host() + "\r\nDB=" + db_.Name() + "\r\n");
  int pumped = 0;
  TDM::ProcessMessages = [&] { ++pumped; };
  auto dm = Create();
  TDM::ProcessMessages = [] {};
  EXPECT_EQ(messages_, (std::vector<std::string>{"\nErro conectando ao Banco de Dados Primário"}));
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(pumped, 1);
  ASSERT_TRUE(dm->dbQUIREL.Connected());
  EXPECT_EQ(dm->dbQUIREL.Params.Values("HostName"), TestDatabase::Host());
  EXPECT_EQ(dm->mLoja, 1);
  dm->FechaDB();
  WriteServerDat("[SERVER]\r\nPRIMARIO=" + TestDatabase::Host() + "\r\n");   // not read again while running
  dm->FazConsult("select count(*) as n from cdfil000");
  EXPECT_TRUE(dm->dbQUIREL.Connected());
  EXPECT_EQ(dm->dbQUIREL.Params.Values("HostName"), TestDatabase::Host());
  EXPECT_EQ(dm->qrConsult.FieldByName("n").AsInteger(), 2);
  EXPECT_EQ(messages_.size(), 1u);
}

TEST_F(DmTest, BothHostsDownShowsBothMessagesAndStaysUnconnected) {
  WriteServerDat("[SERVER]\r\nPRIMARIO=" + down_ + "\r\nSECUNDARIO=127.0.0.3\r\nDB=" + db_.Name() + "\r\n");
  auto dm = Create();
  EXPECT_EQ(messages_, (std::vector<std::string>{"\nErro conectando ao Banco de Dados Primário",
                                                 "\nErro conectando ao Banco de Dados Secundário"}));
  EXPECT_TRUE(errors_.empty());
  EXPECT_FALSE(dm->dbQUIREL.Connected());
  EXPECT_FALSE(dm->AbreDB());
}

TEST_F(DmTest, BranchRecordIsReloadedAfterEveryConnect) {
  WriteServerDat("[SERVER]\r\nPRIMARIO=" + TestDatabase::Host() + "\r\nDB=" + db_.Name() + "\r\n");
  auto dm = Create();
  ASSERT_TRUE(dm->dbQUIREL.Connected());
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(dm->mLoja, 1);
  EXPECT_EQ(dm->mMatriz, "S");
  EXPECT_EQ(dm->CliPel.nom, "Mercado Sol Ltda");
  EXPECT_EQ(dm->CliPel.nomFan, "Mercado Sol");
  EXPECT_EQ(dm->CliPel.nomRed, "SOL");
  EXPECT_EQ(dm->CliPel.nomEtq, "SOL CENTRO");
  EXPECT_EQ(dm->CliPel.CNPJ, "12.345.678/0001-95");
  EXPECT_EQ(dm->CliPel.CRT, "3");
  EXPECT_DOUBLE_EQ(dm->CliPel.PIS, 1.65);
  EXPECT_DOUBLE_EQ(dm->CliPel.COF, 7.6);
  EXPECT_EQ(dm->CliPel.ind, "N");
  EXPECT_EQ(dm->CliPel.esp, "S");
  EXPECT_EQ(dm->CliPel.ent, "N");
  EXPECT_EQ(dm->CliPel.corDbg, 12639424);
  EXPECT_EQ(dm->CliPel.cod, 0);
  EXPECT_EQ(dm->Usuario.cod, "");
  EXPECT_EQ(dm->Usuario.niv, 0);

  // another branch becomes the current one while a screen has the connection closed
  db_.Exec("update cdfil000 set FilAtu = if(FilCod=2,'S','N')");
  db_.Exec("update tbsis000 set SisEsp='N', SisEnt='S'");
  dm->FechaDB();
  EXPECT_FALSE(dm->dbQUIREL.Connected());
  // the statement that reconnects is itself a FazConsult: it still gets its own result
  dm->FazConsult("select FilCod from cdfil000 order by FilCod desc");
  ASSERT_TRUE(dm->qrConsult.Active());
  EXPECT_EQ(dm->qrConsult.RecordCount(), 2);
  EXPECT_EQ(dm->qrConsult.FieldByName("FilCod").AsInteger(), 2);
  EXPECT_EQ(dm->mLoja, 2);
  EXPECT_EQ(dm->mMatriz, "N");
  EXPECT_EQ(dm->CliPel.nomFan, "Sol Bairro");
  EXPECT_EQ(dm->CliPel.ind, "S");
  EXPECT_EQ(dm->CliPel.esp, "N");
  EXPECT_EQ(dm->CliPel.ent, "S");

  // no branch flagged: code 0, "N", empty texts
  db_.Exec("update cdfil000 set FilAtu='N'");
  EXPECT_TRUE(dm->AbreDB());
  EXPECT_EQ(dm->mLoja, 0);
  EXPECT_EQ(dm->mMatriz, "N");
  EXPECT_EQ(dm->CliPel.nomFan, "");
  EXPECT_EQ(dm->CliPel.CNPJ, "");
  EXPECT_DOUBLE_EQ(dm->CliPel.PIS, 0);
  EXPECT_TRUE(LogFiles().empty());
}

TEST_F(DmTest, ModeLettersEExecutesAnyOtherOpens) {
  WriteServerDat("[SERVER]\r\nPRIMARIO=" + TestDatabase::Host() + "\r\nDB=" + db_.Name() + "\r\n");
  auto dm = Create();
  EXPECT_TRUE(dm->FazGeral("insert into tbsis000 set SisEsp='X'", 'E'));
  EXPECT_FALSE(dm->qrGeral.Active());
  EXPECT_EQ(db_.Scalar("select count(*) from tbsis000"), "2");
  for (char mode : {'A', 'X', 'e', ' '}) {
    EXPECT_TRUE(dm->FazInterno("select FilCod from cdfil000 order by FilCod", mode)) << mode;
    ASSERT_TRUE(dm->qrInterno.Active()) << mode;
    EXPECT_EQ(dm->qrInterno.RecordCount(), 2);
  }
  dm->FazDMConsult("select FilFan from cdfil000 where FilCod=2");
  EXPECT_EQ(dm->qrDMConsult.FieldByName("FilFan").AsString(), "Sol Bairro");
  EXPECT_THROW(dm->FazDMConsult("select * from naoexiste"), EDatabaseError);
  EXPECT_TRUE(LogFiles().empty());   // FazDMConsult never logs
}

TEST_F(DmTest, FailuresAreLoggedWithTheExactNameAndLines) {
  WriteServerDat("[SERVER]\r\nPRIMARIO=" + TestDatabase::Host() + "\r\nDB=" + db_.Name() + "\r\n");
  auto dm = Create();
  SetClock([] { return EncodeDate(2024, 3, 9) + EncodeTime(7, 5, 3, 0); });
  EXPECT_FALSE(dm->FazGeral("update naoexiste set x='ação'", 'E'));
  EXPECT_FALSE(dm->qrGeral.Active());
  EXPECT_FALSE(dm->FazInterno("select * from outra", 'A'));
  dm->FazConsult("select * from semtabela");
  EXPECT_FALSE(dm->qrConsult.Active());
  // a second failure of the same runner in the same second keeps the first one's lines
  EXPECT_FALSE(dm->FazGeral("delete from naoexiste", 'E'));
  SetClock(nullptr);

  EXPECT_EQ(TDM::LogDir(), drives_.Path() + "/c/pelmo/quirel/ret/log/");
  EXPECT_EQ(LogFiles(), (std::vector<std::string>{"Con20240309070503.err", "Ger20240309070503.err",
                                                   "Int20240309070503.err"}));
  std::string table = db_.Name() + ".naoexiste";
  EXPECT_EQ(LoadFile(TDM::LogDir() + "Ger20240309070503.err"),
            "Sentenca : update naoexiste set x='a\xE7\xE3o'\r\n"
            "Mensagem : Table '" + table + "' doesn't exist\r\n"
            "Trace: \r\n"
            "String: Table '" + table + "' doesn't exist\r\n"
            "Sentenca : delete from naoexiste\r\n"
            "Mensagem : Table '" + table + "' doesn't exist\r\n"
            "Trace: \r\n"
            "String: Table '" + table + "' doesn't exist\r\n");
  EXPECT_EQ(LoadFile(TDM::LogDir() + "Con20240309070503.err"),
            "Sentenca : select * from semtabela\r\n"
            "Mensagem : Table '" + db_.Name() + ".semtabela' doesn't exist\r\n"
            "Trace: \r\n"
            "String: Table '" + db_.Name() + ".semtabela' doesn't exist\r\n");
}

TEST_F(DmTest, LoggedStatementsCarryNoPasswordOrCertificate) {
  WriteServerDat("[SERVER]\r\nPRIMARIO=" + TestDatabase::Host() + "\r\nDB=" + db_.Name() + "\r\n");
  auto dm = Create();
  struct Caso {
    std::string sentenca;
    std::vector<std::string> segredos;
    std::string registrada;   // the statement as the log shows it
  };
  const Caso casos[] = {
      {"update cdusu000 set UsuSen=" + QuotedStr("\x01\xA9'x#") + " where UsuCod='01'", {"\x01\xA9'x#", "x#"},
       "update cdusu000 set UsuSen='***' where UsuCod='01'"},
      {"insert into cdfil00c set FilCod=1,FilSer='ABC',FilSen='cert-pw'", {"cert-pw"},
       "insert into cdfil00c set FilCod=1,FilSer='ABC',FilSen='***'"},
      {"insert into cdfil000 (FilCod,FilSmtSen,FilRaz) values (1,'smtp-pw','LOJA'),(2, \"pw2\", 'B')",
       {"smtp-pw", "pw2"}, "insert into cdfil000 (FilCod,FilSmtSen,FilRaz) values (1,'***','LOJA'),(2, '***', 'B')"},
      {"replace cdfil00c set FilCod=1,FilCrt=X'3082010A0282',FilSen = 'pfx'", {"3082010A0282", "pfx"},
       "replace cdfil00c set FilCod=1,FilCrt=X'***',FilSen = '***'"},
      {"select * from cdusu000 u where u.UsuSen<>'abc' and UsuSen like 'q%'", {"abc", "q%"},
       "select * from cdusu000 u where u.UsuSen<>'***' and UsuSen like '***'"},
      // the server quotes the statement near a syntax error: the message is masked too
      {"update cdusu000 sett UsuSen='s3nh4' where UsuCod='01'", {"s3nh4"},
       "update cdusu000 sett UsuSen='***' where UsuCod='01'"},
  };
  int segundo = 0;
  for (const Caso& c : casos) {
    ++segundo;
    SetClock([segundo] { return EncodeDate(2024, 3, 9) + EncodeTime(7, 5, segundo, 0); });
    EXPECT_FALSE(dm->FazGeral(c.sentenca, 'E')) << c.sentenca;
    std::string log = LoadFile(TDM::LogDir() + "Ger202403090705" + (segundo < 10 ? "0" : "") + std::to_string(segundo) + ".err");
    EXPECT_EQ(log.substr(0, log.find("\r\n")), "Sentenca : " + c.registrada);
    for (const std::string& s : c.segredos) EXPECT_EQ(log.find(s), std::string::npos) << s << " in " << log;
  }
  SetClock(nullptr);
  std::string ultimo = LoadFile(TDM::LogDir() + "Ger20240309070506.err");
  EXPECT_NE(ultimo.find("near 'UsuSen='***' where"), std::string::npos) << ultimo;
}

TEST_F(DmTest, APlantedLinkAtTheLogNameLeavesItsTargetUntouched) {
  WriteServerDat("[SERVER]\r\nPRIMARIO=" + TestDatabase::Host() + "\r\nDB=" + db_.Name() + "\r\n");
  auto dm = Create();
  SaveFile(drives_ / "segredo", "privado");
  ForceDirectories(TDM::LogDir());
  std::filesystem::create_symlink(drives_ / "segredo", TDM::LogDir() + "Ger20240309070503.err");
  SetClock([] { return EncodeDate(2024, 3, 9) + EncodeTime(7, 5, 3, 0); });
  EXPECT_FALSE(dm->FazGeral("delete from naoexiste", 'E'));
  EXPECT_FALSE(dm->FazGeral("delete from outra", 'E'));
  SetClock(nullptr);
  EXPECT_EQ(LoadFile(drives_ / "segredo"), "privado");
  // the lines went under the next free name, both failures of that second together
  std::string log = LoadFile(TDM::LogDir() + "Ger20240309070503_1.err");
  EXPECT_NE(log.find("Sentenca : delete from naoexiste\r\n"), std::string::npos);
  EXPECT_NE(log.find("Sentenca : delete from outra\r\n"), std::string::npos);
}

TEST_F(DmTest, FazTransacaoCommitsOrRollsBackSilently) {
  WriteServerDat("[SERVER]\r\nPRIMARIO=" + TestDatabase::Host() + "\r\nDB=" + db_.Name() + "\r\n");
  auto dm = Create();
  db_.Exec("create table t (a int primary key)");
  EXPECT_TRUE(dm->FazTransacao("insert into t values (1)"));
  EXPECT_FALSE(dm->FazTransacao("insert into t values (1)"));
  EXPECT_FALSE(dm->dbQUIREL.InTransaction());
  EXPECT_EQ(db_.Scalar("select count(*) from t"), "1");
  dm->FechaDB();
  EXPECT_TRUE(dm->FazTransacao("insert into t values (2)"));   // reconnects first
  EXPECT_EQ(dm->mLoja, 1);
  EXPECT_TRUE(LogFiles().empty());
}

// A guarded unit's picture of the database is fixed by its first plain read, never by a lock: the
// moment for tests comes once, right after that read, and a row another connection commits before
// it is seen. A lock asked for after that read is refused (what the unit read after it could be
// older than what the lock waited for) and the unit writes nothing.
TEST_F(DmTest, AGuardedUnitTakesItsLocksBeforeItsFirstPlainRead) {
  WriteServerDat("[SERVER]\r\nPRIMARIO=" + TestDatabase::Host() + "\r\nDB=" + db_.Name() + "\r\n");
  auto dm = Create();
  db_.Exec("create table t (a int primary key, b int) engine=InnoDB");
  db_.Exec("insert into t values (1,0),(2,0)");
  int momentos = 0;
  TTransacao::AposPrimeiraLeitura = [&] {
    ++momentos;
    db_.Exec("update t set b=7 where a=2");   // committed by another connection at that moment
  };
  {
    TTransacao t(*dm);
    TTrava um(t, "t", "b", "a=1");
    EXPECT_EQ(momentos, 0) << "a lock fixes no picture";
    EXPECT_FALSE(t.Fotografada());
    dm->FazConsult("select b from t where a=2");
    EXPECT_EQ(momentos, 1);
    EXPECT_TRUE(t.Fotografada());
    dm->FazConsult("select b from t where a=2");
    EXPECT_EQ(momentos, 1) << "once a unit";
    EXPECT_EQ(dm->qrConsult.FieldByName("b").AsInteger(), 0) << "the picture was fixed before the other's commit";
    TTrava dois(t, "t", "b", "a=2");
    EXPECT_FALSE(dois.Lida());
    EXPECT_EQ(dois.Erro(), "A gravação não pôde ser feita, tente mais tarde; nada foi gravado");
    EXPECT_FALSE(t.Executa("update t set b=1 where a=1"));
    EXPECT_FALSE(t.Confirma());
  }
  TTransacao::AposPrimeiraLeitura = nullptr;
  EXPECT_EQ(db_.Scalar("select b from t where a=1"), "0");
  {
    TTransacao t(*dm);
    EXPECT_FALSE(t.Fotografada()) << "each unit starts without a picture";
    TTrava dois(t, "t", "b", "a=2");
    EXPECT_EQ(dois.Int("b"), 7);
    EXPECT_TRUE(t.Executa("update t set b=8 where a=2"));
    EXPECT_TRUE(t.Confirma());
  }
  EXPECT_EQ(db_.Scalar("select b from t where a=2"), "8");
}

}  // namespace

// A failure message advises trying again only where that can help: a value the server refused
// for its column is refused again on every try, while a lost connection or a held record may
// pass. The advice goes with the comma or line break before it; what follows stays.
TEST_F(DmTest, AFailureAdvisesTryingAgainOnlyWhenTryingAgainCanHelp) {
  const std::pair<const char*, const char*> mensagens[] = {
      {"Operação não efetuada, tente novamente...", "Operação não efetuada..."},
      {"Configurações não atualizadas, tente novamente !!!", "Configurações não atualizadas !!!"},
      {"O arquivo XML não pode ser arquivado neste instante,\r\ntente mais tarde !!!",
       "O arquivo XML não pode ser arquivado neste instante !!!"},
      {"Produto não pode ser ativado agora, tente novamente mais tarde", "Produto não pode ser ativado agora"},
      {"A gravação não pôde ser feita, tente mais tarde; nada foi gravado", "A gravação não pôde ser feita; nada foi gravado"},
      {"Erro na operação, Tente Novamente", "Erro na operação"},
      // other advice stays
      {"O produto X está sem o NCM/SH, acerte o cadastro e tente outra vez", "O produto X está sem o NCM/SH, acerte o cadastro e tente outra vez"},
      {"O produto X está sem o NCM/SH, acerte o cadastro e tente novamente", "O produto X está sem o NCM/SH, acerte o cadastro e tente novamente"},
      {"Anote o protocolo e tente novamente...", "Anote o protocolo e tente novamente..."},
      {"Sem conselho algum !!!", "Sem conselho algum !!!"},
  };
  for (const auto& [antes, depois] : mensagens) EXPECT_EQ(SemTentarDeNovo(antes), depois) << antes;

  WriteServerDat("[SERVER]\r\nPRIMARIO=" + TestDatabase::Host() + "\r\nDB=" + db_.Name() + "\r\n");
  auto dm = Create();
  db_.Exec("create table t (a int primary key, b double(6,2) default 0) engine=InnoDB");
  const std::string falha = "Operação não efetuada, tente novamente...";
  {
    // a key another row has is no value refusal: the advice stays
    TVigiaFalha vigia(*dm);
    EXPECT_TRUE(dm->FazGeral("insert into t set a=1", 'E'));
    EXPECT_FALSE(dm->FazGeral("insert into t set a=1", 'E'));
    EXPECT_EQ(vigia.Mensagem(falha), falha);
  }
  {
    TVigiaFalha vigia(*dm);
    TTransacao t(*dm);
    EXPECT_FALSE(t.Executa("update t set b=123456789 where a=1"));
    EXPECT_FALSE(t.Confirma());
    EXPECT_TRUE(vigia.ValorRecusado());
    EXPECT_EQ(vigia.Mensagem(falha), "Operação não efetuada...");
  }
  // the refusal was told once, naming the field
  ASSERT_FALSE(errors_.empty());
  EXPECT_EQ(errors_.back(), "O valor informado não cabe no campo b; nada foi gravado.");
  // a later piece of work starts clean
  TVigiaFalha depois(*dm);
  EXPECT_EQ(depois.Mensagem(falha), falha);
}
