// Focus order with OnEnter/OnExit, handlers that move or refuse the focus, tab order, and
// the routing of keys (KeyPreview, cleared keys, default and cancel buttons).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/extctrls.h"
#include "platform/ui/scripted.h"
#include "platform/ui/stdctrls.h"

namespace {

struct Log {
  std::vector<std::string> lines;
  void Watch(TWinControl& c) {
    c.OnEnter = [this, &c](TObject*) { lines.push_back("enter " + c.Name); };
    c.OnExit = [this, &c](TObject*) { lines.push_back("exit " + c.Name); };
  }
};

// edtA, a panel holding edtB, then edtC and a button, in that tab order.
class ThreeFields : public TForm {
public:
  TEdit edtA{this};
  TPanel pan{this};
  TEdit edtB{this};
  TEdit edtC{this};
  TButton btn{this};
  ThreeFields() {
    Name = "ThreeFields";
    edtA.Name = "edtA";
    pan.Name = "pan";
    edtB.Name = "edtB";
    edtC.Name = "edtC";
    btn.Name = "btn";
    edtA.SetParent(this);
    pan.SetParent(this);
    edtB.SetParent(&pan);
    edtC.SetParent(this);
    btn.SetParent(this);
  }
};

class FocusTest : public ::testing::Test {
protected:
  TScriptedDriver drv;
  ThreeFields f;
  Log log;
  void SetUp() override {
    f.Show();
    for (TWinControl* c : {static_cast<TWinControl*>(&f.edtA), static_cast<TWinControl*>(&f.pan),
                           static_cast<TWinControl*>(&f.edtB), static_cast<TWinControl*>(&f.edtC)})
      log.Watch(*c);
  }
};

TEST_F(FocusTest, ShowingFocusesTheFirstControlAndTabWalksContainersInOrder) {
  EXPECT_EQ(drv.Focused(), &f.edtA);
  drv.Key(VK_TAB);
  drv.Key(VK_TAB);
  drv.Key(VK_TAB, ssShift);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"exit edtA", "enter pan", "enter edtB", "exit edtB",
                                                 "exit pan", "enter edtC", "exit edtC", "enter pan",
                                                 "enter edtB"}));
}

TEST_F(FocusTest, DuringAnExitTheControlReceivingTheFocusIsKnown) {
  TWinControl* seen = nullptr;
  f.edtA.OnExit = [&](TObject*) { seen = f.ActiveControl(); };
  drv.Focus(f.edtC);
  EXPECT_EQ(seen, &f.edtC);
  EXPECT_EQ(drv.Focused(), &f.edtC);
}

TEST_F(FocusTest, AnExitHandlerThatSetsTheFocusBackKeepsItWithoutEnteringAgain) {
  f.edtA.OnExit = [&](TObject*) {
    log.lines.push_back("exit edtA");
    f.edtA.SetFocus();
  };
  drv.Key(VK_TAB);
  EXPECT_EQ(drv.Focused(), &f.edtA);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"exit edtA"}));
  // The refusal holds for a click on a button too: the button does not click.
  bool clicked = false;
  f.btn.OnClick = [&](TObject*) { clicked = true; };
  drv.Click(f.btn);
  EXPECT_FALSE(clicked);
  EXPECT_EQ(drv.Focused(), &f.edtA);
}

TEST_F(FocusTest, AnExitHandlerThatMovesTheFocusElsewhereLeavesItsControlOnce) {
  // Leaving edtB for edtC, the handler sends the focus to edtA instead.
  drv.Focus(f.edtB);
  log.lines.clear();
  f.edtB.OnExit = [&](TObject*) {
    log.lines.push_back("exit edtB");
    f.edtA.SetFocus();
  };
  drv.Key(VK_TAB);
  EXPECT_EQ(drv.Focused(), &f.edtA);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"exit edtB", "exit pan", "enter edtA"}));
}

TEST_F(FocusTest, AnEnterHandlerMayMoveTheFocusOnAgain) {
  f.edtB.OnEnter = [&](TObject*) {
    log.lines.push_back("enter edtB");
    f.edtC.SetFocus();
  };
  drv.Key(VK_TAB);
  EXPECT_EQ(drv.Focused(), &f.edtC);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"exit edtA", "enter pan", "enter edtB", "exit edtB",
                                                 "exit pan", "enter edtC"}));
}

TEST_F(FocusTest, TabSkipsWhatCannotTakeTheFocusAndFollowsTabOrder) {
  struct Case {
    const char* what;
    std::function<void(ThreeFields&)> setup;
    std::function<TWinControl*(ThreeFields&)> expected;
  };
  auto B = [](ThreeFields& x) -> TWinControl* { return &x.edtB; };
  auto C = [](ThreeFields& x) -> TWinControl* { return &x.edtC; };
  std::vector<Case> cases = {
      {"plain order", [](ThreeFields&) {}, B},
      {"disabled", [](ThreeFields& x) { x.edtB.SetEnabled(false); }, C},
      {"hidden", [](ThreeFields& x) { x.edtB.SetVisible(false); }, C},
      {"container disabled", [](ThreeFields& x) { x.pan.SetEnabled(false); }, C},
      {"no tab stop", [](ThreeFields& x) { x.edtB.TabStop = false; }, C},
      {"tab order moved", [](ThreeFields& x) { x.btn.SetTabOrder(1); }, [](ThreeFields& x) -> TWinControl* { return &x.btn; }},
  };
  for (auto& c : cases) {
    ThreeFields g;
    c.setup(g);
    g.Show();
    drv.Key(VK_TAB);
    EXPECT_EQ(drv.Focused(), c.expected(g)) << c.what;
    g.Hide();
  }
}

TEST_F(FocusTest, HidingTheFocusedControlTakesTheFocusAwayAndFocusingItFails) {
  drv.Focus(f.edtC);
  f.edtC.SetVisible(false);
  EXPECT_EQ(f.ActiveControl(), nullptr);
  EXPECT_FALSE(f.edtC.Focused());
  drv.Focus(f.edtC);   // refused: shown as an error message, nothing crashes
  ASSERT_EQ(drv.Dialogs.size(), 1u);
  EXPECT_EQ(drv.Dialogs[0].request.type, TMsgDlgType::mtError);
}

// ---- keys ----------------------------------------------------------------------------------
class KeyForm : public TForm {
public:
  TEdit edt{this};
  TButton btnOk{this};
  TButton btnCancel{this};
  TButton btnOther{this};
  KeyForm() {
    Name = "KeyForm";
    for (TWinControl* c : {static_cast<TWinControl*>(&edt), static_cast<TWinControl*>(&btnOk),
                           static_cast<TWinControl*>(&btnCancel), static_cast<TWinControl*>(&btnOther)})
      c->SetParent(this);
    btnOk.Default = true;
    btnOk.ModalResult = mrOk;
    btnCancel.Cancel = true;
    btnCancel.ModalResult = mrCancel;
  }
};

TEST(KeyRouting, PreviewClearedKeysAndTheCharacterThatStillArrives) {
  struct Case {
    bool preview;
    bool formClearsDown;
    bool formClearsPress;
    std::vector<std::string> expected;
  };
  std::vector<Case> cases = {
      {false, false, false, {"edt down", "edt press x", "text x"}},
      {true, false, false, {"form down", "edt down", "form press x", "edt press x", "text x"}},
      {true, true, false, {"form down", "form press x", "edt press x", "text x"}},
      {true, false, true, {"form down", "edt down", "form press x"}},
  };
  for (auto& c : cases) {
    TScriptedDriver drv;
    KeyForm f;
    std::vector<std::string> seen;
    f.KeyPreview = c.preview;
    f.OnKeyDown = [&](TObject*, WORD& k, TShiftState) {
      seen.push_back("form down");
      if (c.formClearsDown) k = 0;
    };
    f.OnKeyPress = [&](TObject*, TChar& k) {
      seen.push_back("form press " + std::string(1, char(k)));
      if (c.formClearsPress) k = 0;
    };
    f.edt.OnKeyDown = [&](TObject*, WORD&, TShiftState) { seen.push_back("edt down"); };
    f.edt.OnKeyPress = [&](TObject*, TChar& k) { seen.push_back("edt press " + std::string(1, char(k))); };
    f.Show();
    drv.Type("x");
    if (f.edt.Text() == "x") seen.push_back("text x");
    EXPECT_EQ(seen, c.expected) << "preview " << c.preview << " clears " << c.formClearsDown << c.formClearsPress;
  }
}

TEST(KeyRouting, EnterAndEscPressTheFormsButtons) {
  struct Case {
    const char* focus;
    WORD key;
    const char* clicked;
  };
  std::vector<Case> cases = {
      {"edt", VK_RETURN, "ok"},          // the default button
      {"edt", VK_ESCAPE, "cancel"},      // the cancel button
      {"btnOther", VK_RETURN, "other"},  // the focused button, not the default one
      {"btnOther", VK_ESCAPE, "cancel"},
  };
  for (auto& c : cases) {
    TScriptedDriver drv;
    KeyForm f;
    std::string clicked;
    f.btnOk.OnClick = [&](TObject*) { clicked += "ok"; };
    f.btnCancel.OnClick = [&](TObject*) { clicked += "cancel"; };
    f.btnOther.OnClick = [&](TObject*) { clicked += "other"; };
    f.Show();
    drv.Focus(std::string(c.focus) == "edt" ? static_cast<TWinControl&>(f.edt) : f.btnOther);
    drv.Key(c.key);
    EXPECT_EQ(clicked, c.clicked) << c.focus << " " << c.key;
  }
}

// A key's release belongs to the control its press went to: a press that moved the focus onto
// a button (as Enter moves on in the base forms) does not click it, or run its key-up, when
// the key is let go; a release whose press the model never saw (typed into a dialog) does
// nothing.
TEST(KeyRouting, AReleaseActsOnlyWhereItsPressWent) {
  struct Case {
    const char* name;
    WORD key;
    bool pressMovesToButton;   // the edit's key-down moves the focus onto btnOther
    bool startOnButton;
    bool releaseOnly;
    std::string expected;
  };
  std::vector<Case> cases = {
      {"Space moving onto the button", VK_SPACE, true, false, false, ""},
      {"Enter moving onto the button", VK_RETURN, true, false, false, ""},
      {"Space pressed on the button", VK_SPACE, false, true, false, "up click"},
      {"a release without its press", VK_SPACE, false, true, true, ""},
  };
  for (auto& c : cases) {
    TScriptedDriver drv;
    KeyForm f;
    f.btnOk.Default = false;   // Enter reaches the edit's key-down, as in the base forms
    std::string seen;
    f.btnOther.OnClick = [&](TObject*) { seen += (seen.empty() ? "" : " ") + std::string("click"); };
    f.btnOther.OnKeyUp = [&](TObject*, WORD&, TShiftState) { seen += (seen.empty() ? "" : " ") + std::string("up"); };
    f.edt.OnKeyDown = [&](TObject*, WORD& k, TShiftState) {
      if (c.pressMovesToButton && k == c.key) {
        k = 0;
        f.btnOther.SetFocus();
      }
    };
    f.Show();
    if (c.startOnButton) drv.Focus(f.btnOther);
    if (c.releaseOnly) Application->DispatchKeyUp(c.key, {});
    else drv.Key(c.key);
    EXPECT_EQ(seen, c.expected) << c.name;
    if (c.pressMovesToButton) EXPECT_EQ(drv.Focused(), &f.btnOther) << c.name;
  }
}

// A dialog key that a screen's handler takes in a control (a barcode box looking its product up
// on Tab) reaches OnKeyDown before the form's navigation: taken, it moves nothing, presses no
// button and types nothing; left, the navigation acts on it as on any key; moved on by the
// handler, it is not moved a second time. Shift+Tab and undeclared controls keep the navigation.
TEST(KeyRouting, AKeyTheHandlerTakesReachesItBeforeTheFormsNavigation) {
  enum Handler { Clears, Leaves, MovesFocus };
  struct Case {
    const char* name;
    bool declared;
    WORD key;
    TShiftState shift;
    Handler handler;
    std::string seen;      // the edit's key events and the buttons clicked
    const char* focused;   // afterwards
  };
  const std::vector<Case> cases = {
      {"Tab taken", true, VK_TAB, {}, Clears, "down", "edt"},
      {"Tab left", true, VK_TAB, {}, Leaves, "down", "btnOk"},
      {"Tab moved on by the handler", true, VK_TAB, {}, MovesFocus, "down", "btnOther"},
      {"Shift+Tab", true, VK_TAB, ssShift, Clears, "", "btnOther"},
      {"Tab undeclared", false, VK_TAB, {}, Clears, "", "btnOk"},
      {"Enter taken", true, VK_RETURN, {}, Clears, "down", "edt"},
      {"Enter left", true, VK_RETURN, {}, Leaves, "down ok", "edt"},
      {"Esc taken", true, VK_ESCAPE, {}, Clears, "down", "edt"},
      {"Esc left", true, VK_ESCAPE, {}, Leaves, "down cancel", "edt"},
  };
  for (const auto& c : cases) {
    TScriptedDriver drv;
    KeyForm f;
    f.edt.Name = "edt";
    f.btnOk.Name = "btnOk";
    f.btnCancel.Name = "btnCancel";
    f.btnOther.Name = "btnOther";
    std::string seen;
    auto note = [&](const std::string& s) { seen += (seen.empty() ? "" : " ") + s; };
    f.btnOk.OnClick = [&](TObject*) { note("ok"); };
    f.btnCancel.OnClick = [&](TObject*) { note("cancel"); };
    if (c.declared) f.edt.HandlesKeys({VK_TAB, VK_RETURN, VK_ESCAPE});
    f.edt.OnKeyDown = [&](TObject*, WORD& k, TShiftState) {
      if (k != c.key) return;
      note("down");
      if (c.handler == Clears) k = 0;
      if (c.handler == MovesFocus) f.btnOther.SetFocus();
    };
    f.edt.OnKeyPress = [&](TObject*, TChar& k) { note("press " + std::to_string(int(k))); };
    f.Show();
    drv.Focus(f.edt);
    drv.Key(c.key, c.shift);
    EXPECT_EQ(seen, c.seen) << c.name;
    ASSERT_NE(drv.Focused(), nullptr) << c.name;
    EXPECT_EQ(drv.Focused()->Name, c.focused) << c.name;
    EXPECT_EQ(f.edt.Text(), "") << c.name;
  }
}

TEST(KeyRouting, ArrowsMoveBetweenButtonsButStayInsideAnEdit) {
  TScriptedDriver drv;
  KeyForm f;
  f.Show();
  f.edt.SetText("ab");
  drv.Key(VK_DOWN);
  EXPECT_EQ(drv.Focused(), &f.edt);
  drv.Focus(f.btnOk);
  drv.Key(VK_DOWN);
  EXPECT_EQ(drv.Focused(), &f.btnCancel);
  drv.Key(VK_UP);
  drv.Key(VK_UP);
  EXPECT_EQ(drv.Focused(), &f.edt);
}

}  // namespace
