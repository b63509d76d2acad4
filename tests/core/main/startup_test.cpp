// The start-up sequence against a database of its own: steps in order, the version panel,
// the menu entries the installation decides, no operator ending the program, and logout.
#include "core/funcs/funcoes.h"
#include "core/main/fixture.h"
#include "platform/os/os.h"
#include "platform/rtl/sysutils.h"
#include "support/test_database.h"

using quirel::test::MainWindowFixture;
using quirel::test::TestDatabase;

namespace {

class StartUp : public MainWindowFixture {
protected:
  TestDatabase db;
  void SetUp() override {
    // Comes first because it sends the data module's messages to dmMessages and clears the steps.
    MainWindowFixture::SetUp();
    db.Exec("create table cdfil000 (FilCod int primary key, FilFan varchar(40), FilRaz varchar(60), FilRed varchar(20),"
            " FilEtq varchar(30), FilCGC varchar(18), FilCrt char(1), FilAlqPis double, FilAlqCof double,"
            " FilInd char(1), FilAtu char(1))");
    db.Exec("create table tbsis000 (SisVerBco char(8), SisEsp char(1), SisEnt char(1), SisTipBlc char(1), SisUsoCom char(1))");
    SaveFile(TDM::ServerDatPath(), "[SERVER]\r\nPRIMARIO=" + TestDatabase::Host() + "\r\nDB=" + db.Name() + "\r\n");
  }
  void Installation(int branches, const char* tipBlc, const char* usoCom, bool pet) {
    // Emptied first so that one test can set up several installations in turn. Two branches give
    // Loja 1 marked "S" and Loja 2 marked "N".
    db.Exec("delete from cdfil000");
    for (int i = 1; i <= branches; ++i)
      db.Exec("insert into cdfil000 (FilCod, FilFan, FilAtu) values (" + std::to_string(i) + ",'Loja " +
              std::to_string(i) + "','" + (i == 1 ? "S" : "N") + "')");
    db.Exec("delete from tbsis000");
    db.Exec(std::string("insert into tbsis000 values ('01010155','N','N','") + tipBlc + "','" + usoCom + "')");
    std::string exe = MapPath("C:\\pelmo\\quirel\\ret\\bin\\DIzuRor.exe");
    // The presence of this file is what turns the module on, so it is also deleted when not
    // wanted: an earlier case may have left it.
    if (pet) SaveFile(exe, "MZ");
    else DeleteFile(exe);
  }
  void Start() {
    Create();
    DM = new TDM(TDM::NoConnect);
    // The server file names the host and the database but no port, so the port is set here before
    // DataModuleCreate runs.
    DM->dbQUIREL.Params.SetValue("Port", std::to_string(TestDatabase::Port()));
    DM->DataModuleCreate();
    FMain->Show();
  }
  // One digit for each entry in the order of the list: "0110" means only memQRLTrf and memQRLCom
  // are visible.
  std::string Shown() {
    std::string s;
    for (const char* name : {"memPet", "memQRLTrf", "memQRLCom", "memQRLGerNCom"}) s += Item(name)->Visible ? '1' : '0';
    return s;
  }
};

TEST_F(StartUp, StepsRunInOrderAndTheVersionsShow) {
  Installation(1, "N", "N", false);
  RecordSteps("01");
  Start();
  EXPECT_EQ(calls, (std::vector<std::string>{"upgrade", "version", "login"}));
  EXPECT_EQ(FMain->stMain.Panels[1].Text, "V." + VersaoExe() + " / BD V.01010155");
  EXPECT_EQ(FMain->stMain.Panels[4].Text, "MARIA");
  EXPECT_FALSE(Application->Terminated());
  EXPECT_TRUE(FMain->tbtLogout.Enabled());
  EXPECT_TRUE(dmMessages.empty());
}

TEST_F(StartUp, AnUpgradeThatStoppedEndsTheProgramBeforeTheLogin) {
  Installation(1, "N", "N", false);
  RecordSteps("01");
  TFMain::Steps.ChecaMudanca = [this] {
    calls.push_back("upgrade");
    return false;
  };
  Start();
  // Neither the version nor the login was reached, since their calls would be in the list.
  EXPECT_EQ(calls, (std::vector<std::string>{"upgrade"}));
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(DM, nullptr);   // closing the window freed the data module
}

TEST_F(StartUp, TheInstallationDecidesFourMenuEntries) {
  struct Case {
    int branches;
    const char* tipBlc;
    const char* usoCom;
    bool pet;
    const char* shown;   // memPet memQRLTrf memQRLCom memQRLGerNCom
  };
  for (auto c : {Case{1, "N", "N", false, "0000"}, Case{2, "C", "R", true, "1111"},
                 Case{3, "C", "N", false, "0110"}, Case{1, "N", "R", true, "1001"}}) {
    Installation(c.branches, c.tipBlc, c.usoCom, c.pet);
    // Each case is a complete start-up, so the state of the application is reset and both globals
    // are freed and nulled at the end of the pass.
    Application->Reset();
    RecordSteps("01");
    Start();
    EXPECT_EQ(Shown(), c.shown) << c.branches << " " << c.tipBlc << c.usoCom << " pet " << c.pet;
    EXPECT_EQ(DM->_MOD_PET_, c.pet);
    delete FMain;
    FMain = nullptr;
    delete DM;
    DM = nullptr;
  }
}

TEST_F(StartUp, NobodyLoggedInEndsTheProgramBeforeTheMenuIsDecided) {
  // The same values show all four entries ("1111") in the test above. The menu step below hides
  // them first, so "0000" proves the start-up ended before deciding them.
  Installation(2, "C", "R", true);
  RecordSteps("");
  TFMain::Steps.MontaMenu = [](TFMain& f) {
    Menu(f);
    for (const char* n : {"memPet", "memQRLTrf", "memQRLCom", "memQRLGerNCom"})
      dynamic_cast<TMenuItem*>(f.FindComponent(n))->Visible = false;
  };
  Start();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(DM, nullptr);   // closing the window freed the data module
  EXPECT_EQ(Shown(), "0000");
}

TEST_F(StartUp, LogoutAsksAgainAndEndsWhenNobodyLogsIn) {
  Installation(1, "N", "N", false);
  RecordSteps("01");
  Start();
  // Starts as "?" so that an empty text later can only come from the login step having run with
  // the panel already cleared.
  std::string panelDuringLogin = "?";
  std::string nextOperator = "02";
  // Replaced after Start, so only the logouts use it. It reads nextOperator by reference: "02"
  // logs in at the first click, and the empty code at the second means nobody does, which ends the
  // program.
  TFMain::Steps.Login = [&] {
    panelDuringLogin = FMain->stMain.Panels[4].Text;
    EXPECT_TRUE(DM->Usuario.cod.empty());
    if (!nextOperator.empty()) DM->Usuario = TIdOper{nextOperator, "JOAO", 10};
  };
  drv.Click(FMain->tbtLogout);
  EXPECT_EQ(panelDuringLogin, "");
  EXPECT_EQ(DM->Usuario.cod, "02");
  EXPECT_FALSE(Application->Terminated());
  nextOperator = "";
  drv.Click(FMain->tbtLogout);
  EXPECT_TRUE(Application->Terminated());
}

}  // namespace
