// Modal screens and their results, timers (also while a modal screen is open), the program
// waiting (no input while a handler pumps or waits), menus with hidden items and shortcuts,
// toolbar buttons bound to menu items, and the dialog service.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/db/db.h"
#include "platform/ui/busy.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/scripted.h"
#include "platform/ui/stdctrls.h"

namespace {

class Child : public TForm {
public:
  TEdit edt{this};
  TButton btnOk{this};
  Child() {
    Name = "Child";
    edt.SetParent(this);
    btnOk.SetParent(this);
    btnOk.ModalResult = mrOk;
  }
};

class Owner : public TForm {
public:
  TEdit edtX{this};
  TEdit edtY{this};
  TTimer tim{this};
  int ticks = 0;
  Owner() {
    Name = "Owner";
    edtX.Name = "edtX";
    edtY.Name = "edtY";
    edtX.SetParent(this);
    edtY.SetParent(this);
    tim.OnTimer = [this](TObject*) { ++ticks; };
  }
};

TEST(Modal, ButtonResultEndsTheScreenAndTheCallerKeepsItsFocusWithoutEvents) {
  TScriptedDriver drv;
  Owner o;
  o.Show();
  drv.Focus(o.edtY);
  int enters = 0;
  o.edtY.OnEnter = [&](TObject*) { ++enters; };
  Child c;
  drv.OnModal("Child", [&](TForm&) {
    EXPECT_EQ(drv.Focused(), &c.edt);
    drv.Type("abc");
    drv.Click(c.btnOk);
  });
  EXPECT_EQ(c.ShowModal(), mrOk);
  EXPECT_EQ(c.edt.Text(), "abc");
  EXPECT_FALSE(c.Visible());
  EXPECT_EQ(drv.Focused(), &o.edtY);
  EXPECT_EQ(enters, 0);
}

TEST(Modal, CloseQueryAndCloseActionCanKeepTheScreenOpen) {
  TScriptedDriver drv;
  Child c;
  int asked = 0;
  c.OnCloseQuery = [&](TObject*, bool& can) { can = ++asked > 1; };
  TCloseAction seenAction = caNone;
  c.OnClose = [&](TObject*, TCloseAction& a) { seenAction = a; };
  drv.OnModal("Child", [&](TForm&) {
    c.Close();                 // refused by OnCloseQuery
    EXPECT_FALSE(c.ModalDone());
    drv.Key(VK_ESCAPE);        // no cancel button: nothing happens
    EXPECT_FALSE(c.ModalDone());
    c.Close();                 // now allowed
  });
  EXPECT_EQ(c.ShowModal(), mrCancel);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(seenAction, caHide);
}

TEST(Modal, ATimerKeepsTickingUnderAModalScreenAndTerminatingCancelsIt) {
  TScriptedDriver drv;
  Owner o;
  o.tim.OnTimer = [&](TObject*) {
    if (++o.ticks == 5) Application->Terminate();
  };
  o.Show();
  Child c;
  drv.OnModal("Child", [&](TForm&) { drv.Advance(10); });
  EXPECT_EQ(c.ShowModal(), mrCancel);
  EXPECT_EQ(o.ticks, 5);
  EXPECT_TRUE(Application->Terminated());
  // Once terminated, a modal screen ends at once as cancelled.
  Child d;
  EXPECT_EQ(d.ShowModal(), mrCancel);
  EXPECT_EQ(drv.ModalShown.size(), 1u);
}

// ---- the program waiting ------------------------------------------------------------------
// A screen whose "Go" runs a long operation: it pumps messages, then waits, then asks a question
// in a screen of its own, while the operator clicks, types, opens the menu and presses Esc.
class Waiting : public TForm {
public:
  TEdit edt{this};
  TButton btnGo{this}, btnOther{this}, btnCancel{this};
  TPanel pan{this};
  TPopupMenu pop{this, "pop"};
  TMenuItem mnuItem{this, "mnuItem"};
  TPageControl pages{this};
  TTabSheet tab1{this}, tab2{this};
  std::vector<std::string> ran;
  std::function<void()> operation;
  Waiting() {
    Name = "Waiting";
    for (TControl* c : std::initializer_list<TControl*>{&edt, &btnGo, &btnOther, &btnCancel, &pan, &pages})
      c->SetParent(this);
    tab1.SetPageControl(&pages);
    tab2.SetPageControl(&pages);
    btnCancel.Cancel = true;
    btnCancel.ModalResult = mrCancel;
    btnGo.OnClick = [this](TObject*) { operation(); };
    btnOther.OnClick = [this](TObject*) { ran.push_back("other"); };
    pan.PopupMenu = &pop;
    pop.Items.Add(&mnuItem);
    mnuItem.OnClick = [this](TObject*) { ran.push_back("menu"); };
    pan.OnDblClick = [this](TObject*) { ran.push_back("double"); };
    pages.OnChange = [this](TObject*) { ran.push_back("page"); };
  }
};

TEST(Busy, NothingTheOperatorDoesWhileAHandlerPumpsOrWaitsRunsAndAScreenItOpensTakesItsInput) {
  TScriptedDriver drv;
  Waiting w;
  // Everything the operator can do to the screen.
  auto everything = [&] {
    drv.Click(w.btnOther);
    drv.Popup(w.pan, "mnuItem");
    drv.DoubleClick(w.pan);
    drv.ClickTab(w.pages, 1);
    drv.Focus(w.edt);
    drv.Type("x");
    drv.Key(VK_ESCAPE);
    drv.Click(w.btnCancel);
  };
  std::string typedInChild;
  TModalResult childResult = mrNone;
  w.operation = [&] {
    drv.OnPump = everything;
    Application->ProcessMessages();
    Application->ShowProgress(1, 1);
    drv.OnPump = nullptr;
    TBusy waiting;
    everything();
    Child c;
    drv.OnModal("Child", [&](TForm&) {
      drv.Type("ok");
      drv.Click(c.btnOk);
    });
    childResult = c.ShowModal();
    typedInChild = c.edt.Text();
    everything();   // the wait goes on once the screen closed
  };
  drv.OnModal("Waiting", [&](TForm&) {
    drv.Focus(w.btnGo);
    drv.Click(w.btnGo);
    EXPECT_TRUE(w.ran.empty());
    EXPECT_EQ(w.edt.Text(), "");
    EXPECT_EQ(w.pages.ActivePageIndex(), 0);
    EXPECT_EQ(drv.Focused(), &w.btnGo);
    EXPECT_EQ(w.ModalResult(), mrNone);
    EXPECT_FALSE(TBusy::Now());
    // Once the operation ended, the same input acts.
    drv.Click(w.btnOther);
    drv.Popup(w.pan, "mnuItem");
    drv.Focus(w.edt);
    drv.Type("x");
    EXPECT_EQ(w.ran, (std::vector<std::string>{"other", "menu"}));
    EXPECT_EQ(w.edt.Text(), "x");
    drv.Key(VK_ESCAPE);
  });
  EXPECT_EQ(w.ShowModal(), mrCancel);
  EXPECT_EQ(childResult, mrOk);
  EXPECT_EQ(typedInChild, "ok");
}

TEST(Timers, FireOncePerIntervalOnlyWhileEnabled) {
  TScriptedDriver drv;
  Owner o;
  o.tim.SetInterval(1000);
  drv.Advance(3.5);
  EXPECT_EQ(o.ticks, 3);
  o.tim.SetEnabled(false);
  drv.Advance(5);
  EXPECT_EQ(o.ticks, 3);
  o.tim.SetEnabled(true);   // counts its interval from now
  drv.Advance(0.9);
  EXPECT_EQ(o.ticks, 3);
  drv.Advance(0.2);
  EXPECT_EQ(o.ticks, 4);
}

TEST(Timers, AnExceptionInAHandlerIsShownAndTheTimerGoesOn) {
  TScriptedDriver drv;
  Owner o;
  o.tim.OnTimer = [&](TObject*) {
    ++o.ticks;
    throw Exception("falhou");
  };
  drv.Advance(2);
  EXPECT_EQ(o.ticks, 2);
  ASSERT_EQ(drv.Dialogs.size(), 2u);
  EXPECT_EQ(drv.Dialogs[0].request.text, "falhou");
}

// A failure escaping a handler is logged and shown in the error dialog, in Portuguese: the
// program's own messages as they are, a database error with the server's words as the detail of
// a Portuguese sentence, and no library's text ("std::bad_cast", "vector::_M_range_check").
TEST(Handlers, AFailureIsLoggedAndShownInPortuguese) {
  struct Case {
    std::function<void()> fail;
    std::string shown;
  };
  std::vector<Case> cases = {
      {[] { throw Exception("Arquivo não encontrado"); }, "Arquivo não encontrado"},
      {[] { throw std::out_of_range("vector::_M_range_check"); },
       "Erro interno do programa; a operação não foi concluída."},
      {[] { throw std::bad_cast(); }, "Erro interno do programa; a operação não foi concluída."},
      {[] { throw std::bad_array_new_length(); }, "Memória insuficiente; a operação não foi concluída."},
      {[] { throw EDatabaseError("Table 'qtest.cdxyz000' doesn't exist", 1146); },
       "Erro no banco de dados; a operação não foi concluída.\n\nTable 'qtest.cdxyz000' doesn't exist (erro 1146)"},
      {[] { throw EDatabaseError("Registro em uso por outra estação: ...", 1205); },
       "Registro em uso por outra estação: ..."},
      {[] { throw std::bad_alloc(); }, "Memória insuficiente; a operação não foi concluída."},
  };
  for (auto& c : cases) {
    TScriptedDriver drv;
    std::vector<std::string> logged;
    Application->OnLogException = [&](const std::exception& e) { logged.push_back(e.what()); };
    Owner o;
    TButton btn{&o};
    btn.SetParent(&o);
    btn.OnClick = [&](TObject*) { c.fail(); };
    o.Show();
    drv.Click(btn);
    ASSERT_EQ(drv.Dialogs.size(), 1u) << c.shown;
    EXPECT_EQ(drv.Dialogs[0].request.type, TMsgDlgType::mtError);
    EXPECT_EQ(drv.Dialogs[0].request.text, c.shown);
    EXPECT_EQ(drv.Dialogs[0].request.text.find("std::"), std::string::npos);
    EXPECT_EQ(logged.size(), 1u) << c.shown;
    Application->OnLogException = nullptr;
  }
}

// ---- menus and toolbar --------------------------------------------------------------------
class MenuForm : public TForm {
public:
  TMainMenu mnu{this};
  TMenuItem top{this};
  TMenuItem shown{this};
  TMenuItem hidden{this};
  TMenuItem off{this};
  TToolBar bar{this};
  TToolButton tbShown{this};
  TToolButton tbHidden{this};
  TToolButton tbOff{this};
  std::vector<std::string> ran;
  MenuForm() {
    Name = "MenuForm";
    Menu = &mnu;
    mnu.Items.Add(&top);
    top.Caption = "Topo";
    using Entry = std::pair<TMenuItem*, const char*>;
    for (auto [item, name] : {Entry{&shown, "Mostrado"}, Entry{&hidden, "Oculto"}, Entry{&off, "Desabilitado"}}) {
      item->Caption = name;
      item->ImageIndex = 3;
      item->OnClick = [this, name](TObject*) { ran.push_back(name); };
      top.Add(item);
    }
    hidden.Visible = false;
    off.Enabled = false;
    shown.ShortCut = ShortCut(VK_F4, {});
    hidden.ShortCut = ShortCut(VK_F10, ssCtrl);
    bar.SetParent(this);
    for (auto* b : {&tbShown, &tbHidden, &tbOff}) b->SetParent(&bar);
    tbShown.SetMenuItem(&shown);
    tbHidden.SetMenuItem(&hidden);
    tbOff.SetMenuItem(&off);
  }
};

TEST(Menus, ClickRunsHiddenItemsButNotDisabledOnesAndShortcutsWaitForModalScreens) {
  TScriptedDriver drv;
  MenuForm f;
  Application->SetMainForm(&f);
  f.Show();
  f.shown.Click();
  f.hidden.Click();
  f.off.Click();
  EXPECT_EQ(f.ran, (std::vector<std::string>{"Mostrado", "Oculto"}));
  f.ran.clear();
  drv.Key(VK_F4);
  drv.Key(VK_F10, ssCtrl);
  EXPECT_EQ(f.ran, (std::vector<std::string>{"Mostrado", "Oculto"}));
  // The main form's shortcuts do nothing while a modal screen is open.
  f.ran.clear();
  Child c;
  drv.OnModal("Child", [&](TForm&) {
    drv.Key(VK_F4);
    c.Close();
  });
  c.ShowModal();
  EXPECT_TRUE(f.ran.empty());
  // The same key typed in an edit of the main form still reaches the menu first.
  TEdit e{&f};
  e.SetParent(&f);
  drv.Focus(e);
  drv.Key(VK_F4);
  EXPECT_EQ(f.ran, (std::vector<std::string>{"Mostrado"}));
}

TEST(Menus, ToolButtonsTakeTheirItemsCaptionPictureAndClick) {
  TScriptedDriver drv;
  MenuForm f;
  f.Show();
  EXPECT_EQ(f.tbShown.Caption, "Mostrado");
  EXPECT_EQ(f.tbShown.ImageIndex, 3);
  EXPECT_FALSE(f.tbHidden.Visible());
  EXPECT_FALSE(f.tbOff.Usable());
  drv.Click(f.tbShown);
  drv.Click(f.tbOff);
  EXPECT_EQ(f.ran, (std::vector<std::string>{"Mostrado"}));
  // An item enabled later makes its button usable.
  f.off.Enabled = true;
  drv.Click(f.tbOff);
  EXPECT_EQ(f.ran, (std::vector<std::string>{"Mostrado", "Desabilitado"}));
}

// ---- dialogs ------------------------------------------------------------------------------
TEST(Dialogs, OneServiceAnswersBoxesQuestionsAndMessages) {
  TScriptedDriver drv;
  Application->Title = "Retaguarda";
  drv.Answer(mrNo);
  drv.Answer(mrYes);
  EXPECT_EQ(MessageBox("Excluir ?", "Atenção", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(MessageDlg("Confirma ?", TMsgDlgType::mtConfirmation, mbYesNo), mrYes);
  ShowMessage("Gravado !!!");
  ASSERT_EQ(drv.Dialogs.size(), 3u);
  EXPECT_EQ(drv.Dialogs[0].request.buttons, unsigned(mbYes | mbNo));
  EXPECT_EQ(drv.Dialogs[0].request.defaultResult, mrNo);
  EXPECT_EQ(drv.Dialogs[0].request.type, TMsgDlgType::mtConfirmation);
  EXPECT_EQ(drv.Dialogs[1].request.defaultResult, mrYes);
  EXPECT_EQ(drv.Dialogs[2].request.caption, "Retaguarda");
  EXPECT_EQ(drv.LastMessage(), "Gravado !!!");
  // A question nobody answered stops the test instead of guessing.
  EXPECT_THROW(MessageDlg("Sair ?", TMsgDlgType::mtConfirmation, mbYesNo), ScriptFailure);
  drv.Failures.clear();
}

TEST(Dialogs, AModalScreenWithoutScriptStopsTheTest) {
  TScriptedDriver drv;
  Child c;
  EXPECT_THROW(c.ShowModal(), ScriptFailure);
  EXPECT_FALSE(c.Visible());
  EXPECT_TRUE(Application->ModalForms().empty());
}
}  // namespace

// A long operation's progress callback sets its bar on every step and pumps messages through the
// one shared pace: whatever the number of items, at most 25 pumps a second of the model's clock,
// the first and the last step always shown; items slower than the pace are each shown.
namespace {
class PumpRecorder : public TScriptedDriver {
public:
  TProgressBar* bar = nullptr;
  std::vector<std::pair<uint64_t, int>> shown;   // tick and the bar's position at each pump
  void ProcessMessages() override {
    shown.emplace_back(Tick(), bar->Position());
    TScriptedDriver::ProcessMessages();
  }
};
}  // namespace

TEST(ProgressPace, ShowsTheFirstAndLastStepAndAtMostTwentyFiveASecond) {
  struct Case {
    const char* name;
    int items;
    double secondsPerItem;
    size_t most;   // pumps allowed
  } cases[] = {
      {"many quick items (20 s)", 20000, 0.001, 20 * 25 + 2},
      {"quick items, less than a pace apart in all", 30, 0.001, 2},
      {"slow items: every one shown", 12, 0.1, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PumpRecorder drv;
    TForm f;
    TProgressBar bar(&f);
    bar.SetParent(&f);
    drv.bar = &bar;
    auto step = [&](int pos) {
      bar.SetMax(c.items);
      bar.SetPosition(pos);
      Application->ShowProgress(pos, c.items);
    };
    step(0);
    for (int i = 1; i <= c.items; ++i) {
      drv.Advance(c.secondsPerItem);
      step(i);
    }
    ASSERT_FALSE(drv.shown.empty());
    EXPECT_EQ(drv.shown.front().second, 0);
    EXPECT_EQ(drv.shown.back().second, c.items);   // the bar full when the work ends
    EXPECT_LE(drv.shown.size(), c.most);
    if (c.secondsPerItem >= 0.04) EXPECT_EQ(drv.shown.size(), size_t(c.items) + 1);
    // Between the first and the last, pumps stand a 25th of a second apart at least.
    for (size_t k = 1; k + 1 < drv.shown.size(); ++k)
      EXPECT_GE(drv.shown[k].first - drv.shown[k - 1].first, TProgressPace::kIntervalMs);
  }
}
