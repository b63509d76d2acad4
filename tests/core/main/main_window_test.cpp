// The main window without a database: idle exit, date and clock panels, key routing, the
// toolbar, messages, resizing, closing, and the single-instance rule across two processes.
#include <sys/wait.h>
#include <unistd.h>

#include "core/funcs/funcoes.h"
#include "platform/os/os.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/stdctrls.h"
#include "core/main/fixture.h"

using quirel::test::MainWindowFixture;

namespace {

// Runs the main window on the driver's simulated clock, idle counter, keys and dialogs, so hours
// pass at once and no server is needed. Create builds the window, and tests that show it first put
// an unreachable data module in DM. Steps read while the window is built must be set before
// Create. FMain and DM are globals that TearDown frees, so a test that deletes one itself must
// also null it. The single-instance tests need no window and fork real processes instead.
class MainWindow : public MainWindowFixture {};

class Child : public TForm {
public:
  // The handler given to OnModal is found by this name.
  Child() { Name = "Child"; }
};

TEST_F(MainWindow, IdleExitAtSixHoursAlsoWithAModalScreenOpen) {
  for (bool modal : {false, true}) {
    // Clears the end of program left by the first pass; otherwise the second would start already
    // terminated.
    Application->Reset();
    Create();
    // 21598 + 1 = 21599 seconds is still below the limit; one more makes 21600, six hours, and the
    // program ends.
    drv.SetIdleSeconds(21598);
    drv.Advance(1);
    EXPECT_FALSE(Application->Terminated()) << "21599 s, modal " << modal;
    if (modal) {
      Child c;
      // The last second passes while the screen is open. Ending the program also ends the screen,
      // so ShowModal comes back with mrCancel.
      drv.OnModal("Child", [&](TForm&) { drv.Advance(1); });
      EXPECT_EQ(c.ShowModal(), mrCancel);
    } else {
      drv.Advance(1);
    }
    EXPECT_TRUE(Application->Terminated()) << "21600 s, modal " << modal;
    delete FMain;
    // Without the null, TearDown would delete the window a second time.
    FMain = nullptr;
  }
}

// The session asks the program to end (the main window closed) while a screen opened from
// the menu is still open: the screen ends, and what runs after it (the menu closing the
// connection) still has the data module; it went before and the program crashed on its way out.
TEST_F(MainWindow, ClosingTheWindowUnderAnOpenScreenKeepsTheDataModuleForIt) {
  Create();
  DM = Unreachable();
  FMain->Show();
  Child c;
  // The close comes from inside the open screen. With no screen open the same call frees DM at
  // once, as the resizing test shows.
  drv.OnModal("Child", [&](TForm&) { FMain->Close(); });
  EXPECT_EQ(c.ShowModal(), mrCancel);
  EXPECT_TRUE(Application->Terminated());
  // Stops the test here if DM is gone, before the next line uses it.
  ASSERT_NE(DM, nullptr);
  DM->FechaDB();   // as the menu does when the screen is back
}

TEST_F(MainWindow, InputResetsTheIdleTime) {
  Create();
  DM = Unreachable();
  FMain->Show();
  drv.SetIdleSeconds(21599);
  // Shift types no character but still counts as input. The idle time restarts from zero and reads
  // 5 after five seconds; without the restart it would be 21604, past the limit.
  drv.Key(VK_SHIFT);
  drv.Advance(5);
  EXPECT_FALSE(Application->Terminated());
  EXPECT_EQ(TempoOcioso(), 5);
}

TEST_F(MainWindow, DatePanelTurnsRedAfterMidnightAndStaysRed) {
  // Two seconds before midnight: advancing by 3 gives 00:00:01 on the 16th.
  drv.SetNow(EncodeDate(2024, 3, 15) + EncodeTime(23, 59, 58, 0));
  Create();
  // Draws one panel and returns its operations: first the background fill, then the text.
  auto panel = [&](int i) { return FMain->stMain.DrawPanel(i, FMain->stMain.PanelRect(i, 1366, 22)); };
  auto ops = panel(2);
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].color, clBtnFace);
  EXPECT_EQ(ops[1].font.Color, clBlack);
  EXPECT_EQ(ops[1].text, "15/03/2024");
  EXPECT_EQ(ops[1].textBackground, clNone);
  EXPECT_EQ(ops[1].flags, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  drv.Advance(3);
  ops = panel(2);
  EXPECT_EQ(ops[0].color, RGB(255, 0, 0));
  EXPECT_EQ(ops[1].font.Color, clWhite);
  EXPECT_EQ(ops[1].text, "16/03/2024");
  // The date is again the one the program started with, yet the panel must stay red. Comparing
  // today with the starting date alone would turn it grey again.
  drv.SetNow(EncodeDate(2024, 3, 15) + EncodeTime(12, 0, 0, 0));   // the clock set back
  EXPECT_EQ(panel(2)[0].color, RGB(255, 0, 0));
  ops = panel(3);
  EXPECT_EQ(ops[0].color, RGB(0, 0, 128));
  EXPECT_EQ(ops[1].font.Color, RGB(0, 255, 0));
  EXPECT_EQ(ops[1].text, "12:00:00");
  // Panel 0 has no drawing of its own.
  EXPECT_TRUE(panel(0).empty());
}

TEST_F(MainWindow, StatusPanelsHaveTheirWidthsAndTheLastOneStretches) {
  Create();
  auto& p = FMain->stMain.Panels;
  ASSERT_EQ(p.Count(), 6);
  std::vector<int> widths;
  for (int i = 0; i < 5; ++i) widths.push_back(p[i].Width);
  EXPECT_EQ(widths, (std::vector<int>{30, 200, 80, 100, 100}));
  EXPECT_EQ(p[4].Alignment, taCenter);
  // The last panel runs to 1365, one pixel short of the 1366 given as the bar's width.
  EXPECT_EQ(FMain->stMain.PanelRect(5, 1366, 22).Right, 1365);
  FMain->FazMens("Gravando...");
  EXPECT_EQ(p[5].Text, "Gravando...");
}

TEST_F(MainWindow, LettersOpenTheCommandBoxOtherKeysNothing) {
  std::vector<TChar> opened;
  TFMain::Steps.Comando = [&](TChar c) { opened.push_back(c); };
  Create();
  DM = Unreachable();
  FMain->Show();
  // Only "p" and "Z" get through: the digit, the accented letter and the dash open nothing. The
  // letter is handed on in the case it was typed, so the command box can begin with it.
  drv.Type("p7éZ-");
  EXPECT_EQ(opened, (std::vector<TChar>{'p', 'Z'}));
}

TEST_F(MainWindow, EnterMovesToTheNextControlOrToTheGridsNextColumn) {
  Create();
  DM = Unreachable();
  TClientDataSet cds;
  // Two columns are enough to see Enter go from column 0 to 1 and then wrap to 0, with the focus
  // staying in the grid.
  cds.CreateDataSet({{"a", TFieldType::Integer}, {"b", TFieldType::Integer}});
  TDataSource ds{FMain};
  ds.DataSet = &cds;
  TEdit edt{FMain};
  TDBGrid grid{FMain};
  edt.SetParent(&FMain->panMst);
  grid.SetParent(&FMain->panMst);
  grid.DataSource = &ds;
  FMain->Show();
  drv.Focus(edt);
  drv.Key(VK_RETURN);
  EXPECT_EQ(drv.Focused(), &grid);
  drv.Key(VK_RETURN);
  EXPECT_EQ(grid.SelectedIndex(), 1);
  drv.Key(VK_RETURN);
  EXPECT_EQ(grid.SelectedIndex(), 0);
  EXPECT_EQ(drv.Focused(), &grid);
}

TEST_F(MainWindow, ToolbarButtonsRunTheirMenuEntries) {
  // Has to be set before Create: the buttons already carry their entries' captions before the
  // window is shown.
  TFMain::Steps.MontaMenu = [](TFMain& f) { Menu(f); };
  Create();
  std::vector<std::string> ran;
  // The name is captured by value because the loop variable changes; the list is shared by
  // reference and records the order of the clicks.
  for (const char* name : {"memCliMan", "memFscNfeEmi"})
    Item(name)->OnClick = [&ran, name](TObject*) { ran.push_back(name); };
  EXPECT_EQ(FMain->tbtMain.Caption, "entrada memCliMan");
  EXPECT_EQ(FMain->tbtMain.ImageIndex, imlClientes);
  EXPECT_EQ(FMain->tbEnt.MenuItem(), Item("memQRLProEnt"));
  Item("memCliMan")->Visible = false;   // hidden entries still run
  DM = Unreachable();
  FMain->Show();
  drv.Click(FMain->tbtMain);
  drv.Click(FMain->ToolButton4);
  EXPECT_EQ(ran, (std::vector<std::string>{"memCliMan", "memFscNfeEmi"}));
  EXPECT_EQ(FMain->tbtLogout.Caption, "LogOut");
  EXPECT_FALSE(FMain->tbtLogout.Enabled());   // no login step in this build of the window
}

TEST_F(MainWindow, WithoutTheMenuTheButtonsWaitDisabled) {
  // With no menu step the button keeps a caption of its own and cannot be used, while the pictures
  // are loaded all the same.
  Create();
  EXPECT_EQ(FMain->tbtAltPre.Caption, "Alteração Individual de Preços");
  EXPECT_FALSE(FMain->tbtAltPre.Usable());
  EXPECT_EQ(FMain->imlMain.Count(), 8);
  EXPECT_FALSE(FMain->imlMain.Get(imlNivel99).Empty());
  EXPECT_FALSE(FMain->imgMain.Picture.Empty());
}

TEST_F(MainWindow, ResizingKeepsTheScreensSizeAndClosingFreesTheDataModule) {
  Create();
  DM = Unreachable();
  FMain->Show();
  // A resize to 800 by 600 is undone and the window goes back to 1366 by 768.
  FMain->Resized(800, 600);
  EXPECT_EQ(FMain->Width, 1366);
  EXPECT_EQ(FMain->Height, 768);
  FMain->Close();
  EXPECT_EQ(DM, nullptr);
  EXPECT_TRUE(Application->Terminated());
}

// The second copy, run as another process: it shows the message and ends; the first keeps
// its lock.
TEST(SingleInstance, ASecondCopyShowsTheMessageAndEndsTheFirstKeepsRunning) {
  quirel::test::TempFolder runtime;
  // Set before the first lock is made and inherited by the forked child, so both copies look in
  // the same folder.
  setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
  TInstanceLock first(kTravaInstancia);
  ASSERT_TRUE(first.Acquired());
  auto second = [] {
    pid_t pid = fork();
    if (pid == 0) {
      // The child has a driver of its own, so the message is recorded there and the result can
      // only come back as an exit code: 10 when it may run, 20 when refused with the message, 30
      // when refused without exactly that one.
      TScriptedDriver drv;
      TInstanceLock lock(kTravaInstancia);
      bool runs = InstanciaUnica(lock);
      bool told = drv.Dialogs.size() == 1 && drv.Dialogs[0].request.text == "Aplicação já em execução !!!";
      // _exit skips the exit handlers and destructors of the copied test process, which would
      // otherwise run twice.
      _exit(runs ? 10 : told ? 20 : 30);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal gives -1, which matches none of the codes.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(second(), 20);
  EXPECT_TRUE(first.Acquired());
  // Tried again because the end of the refused copy must not release the lock the first still
  // holds.
  EXPECT_EQ(second(), 20);
  {
    TScriptedDriver drv;
    TInstanceLock again(kTravaInstancia);   // the same process cannot take it twice either
    EXPECT_FALSE(InstanciaUnica(again));
  }
}

TEST(SingleInstance, OnceTheFirstEndsTheNextCopyRuns) {
  quirel::test::TempFolder runtime;
  setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
  { TInstanceLock first(kTravaInstancia); }
  // The first lock was released at the end of its block, before the fork, so the child inherits no
  // lock.
  pid_t pid = fork();
  if (pid == 0) {
    TScriptedDriver drv;
    TInstanceLock lock(kTravaInstancia);
    // Zero needs both permission to run and no message shown.
    _exit(InstanciaUnica(lock) && drv.Dialogs.empty() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
