// Keyboard navigation of the base form: which control the focus lands on for each kind of
// control and navigation key, the form's own handlers, default buttons and the switches.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/scripted.h"

namespace {

using Factory = std::function<std::unique_ptr<TWinControl>(TComponent*)>;

// edtA, the control under test, edtB: in that tab order.
class Nav : public TcsEZForm {
public:
  TEdit edtA{this};
  // Empty until the constructor body runs the factory. The form holds the control through this
  // pointer and casts it back to its real class where a test needs one.
  std::unique_ptr<TWinControl> x;
  TEdit edtB{this};
  TClientDataSet cds;
  TDataSource ds{this};
  explicit Nav(const Factory& make) {
    Name = "Nav";
    // The control is built after both edits, since those are members, but it is parented between
    // them. The order of the SetParent calls, not that of construction, puts it in the middle of
    // the tab order.
    x = make(this);
    edtA.SetParent(this);
    x->SetParent(this);
    edtB.SetParent(this);
    // Three records give a grid's Down key somewhere to go. After the loop the cursor is on the
    // last one, so First is needed for Down to lead from record 1 to record 2.
    cds.CreateDataSet({{"n", TFieldType::Integer}});
    for (int i = 1; i <= 3; ++i) {
      cds.Append();
      cds.FieldByName("n").SetAsInteger(i);
      cds.Post();
    }
    cds.First();
    ds.DataSet = &cds;
    // Only a grid or a combo box needs content before its keys can show an effect; for the other
    // kinds both casts give null and nothing is added. The combo starts on item 0, so Down has an
    // item to move to.
    if (auto* g = dynamic_cast<TDBGrid*>(x.get())) g->DataSource = &ds;
    if (auto* c = dynamic_cast<TComboBox*>(x.get())) {
      c->Items.Add("um");
      c->Items.Add("dois");
      c->SetItemIndex(0);
    }
  }
};

// Wraps the creation of one kind of control, so a table row can build a new one for each form. The
// tuning is copied into the factory and runs right after construction, before the control has a
// parent; without one the control keeps its class defaults.
template <class T>
Factory Make(std::function<void(T&)> tune = nullptr) {
  return [tune](TComponent* owner) {
    auto c = std::make_unique<T>(owner);
    if (tune) tune(*c);
    return c;
  };
}

struct NavKey {
  const char* name;
  WORD key;
  TShiftState shift;
};
// The position here is the index into each row's expected string, so a key added, removed or moved
// needs the same change in every row.
const NavKey kKeys[] = {{"Enter", VK_RETURN, {}},
                        {"Down", VK_DOWN, {}},
                        {"Up", VK_UP, {}},
                        {"Ctrl+Tab", VK_TAB, ssCtrl},
                        {"Ctrl+Shift+Tab", VK_TAB, ssCtrl | ssShift}};

TEST(EZFormNavigation, WhereTheFocusGoesForEachControlAndKey) {
  struct Row {
    const char* kind;
    Factory make;
    const char* expected;   // per key of kKeys: A (previous), X (stays), B (next)
  };
  // Read each string across kKeys. "BXXBA" for the numeric edit means that Enter goes on to edtB,
  // Down and Up stay, Ctrl+Tab goes to edtB and Ctrl+Shift+Tab back to edtA. Enter stays on a
  // button, which uses it for its own click.
  std::vector<Row> rows = {
      {"edit", Make<TEdit>(), "BBABA"},
      {"masked edit", Make<TCustomMaskEdit>(), "BBABA"},
      {"memo wanting returns", Make<TMemo>(), "XXXBA"},
      {"memo without returns", Make<TMemo>([](TMemo& m) { m.WantReturns = false; }), "BXXBA"},
      {"numeric edit", Make<TNumEdit>(), "BXXBA"},
      {"combo box", Make<TComboBox>(), "BXXBA"},
      {"check box", Make<TCheckBox>(), "BBABA"},
      {"button", Make<TButton>(), "XBABA"},
      {"data grid", Make<TDBGrid>(), "XXXBA"},
  };
  for (auto& r : rows) {
    for (size_t k = 0; k < std::size(kKeys); ++k) {
      // Each pair of control and key gets its own driver and form, so no focus, record or choice
      // moved by one key carries over to the next.
      TScriptedDriver drv;
      auto f = NewForm<Nav>(r.make);
      f->Show();
      drv.Focus(*f->x);
      drv.Key(kKeys[k].key, kKeys[k].shift);
      // Focus on none of the three gives '?', which no expected string contains, so the comparison
      // fails instead of passing by chance.
      char got = drv.Focused() == &f->edtA ? 'A' : drv.Focused() == f->x.get() ? 'X' : drv.Focused() == &f->edtB ? 'B' : '?';
      EXPECT_EQ(got, r.expected[k]) << r.kind << " with " << kKeys[k].name;
      EXPECT_TRUE(drv.Dialogs.empty()) << r.kind << " with " << kKeys[k].name;
    }
  }
}

TEST(EZFormNavigation, KeysTheControlsKeepDoTheirOwnWork) {
  TScriptedDriver drv;
  {
    auto f = NewForm<Nav>(Make<TMemo>());
    f->Show();
    drv.Focus(*f->x);
    drv.Type("a");
    // The memo wants returns, so Enter becomes a line break in its text and the "b" that follows
    // still lands in the same memo.
    drv.Key(VK_RETURN);
    drv.Type("b");
    EXPECT_EQ(static_cast<TMemo&>(*f->x).Text(), "a\r\nb");
  }
  {
    auto f = NewForm<Nav>(Make<TComboBox>());
    f->Show();
    drv.Focus(*f->x);
    drv.Key(VK_DOWN);
    EXPECT_EQ(static_cast<TComboBox&>(*f->x).ItemIndex(), 1);
  }
  {
    auto f = NewForm<Nav>(Make<TDBGrid>());
    f->Show();
    drv.Focus(*f->x);
    drv.Key(VK_DOWN);
    // Down has already moved the cursor from record 1 to 2. Enter must neither move it again nor
    // take it back, hence the 2 below.
    drv.Key(VK_RETURN);
    EXPECT_EQ(f->cds.RecNo(), 2);
  }
  {
    int clicks = 0;
    // The counter is captured by reference and declared before the form, so it outlives the button
    // whose handler adds to it.
    auto f = NewForm<Nav>(Make<TButton>([&](TButton& b) { b.OnClick = [&](TObject*) { ++clicks; }; }));
    f->Show();
    drv.Focus(*f->x);
    drv.Key(VK_RETURN);
    EXPECT_EQ(clicks, 1);
  }
}

// A screen with a designed default button and handlers of its own.
class Screen1 : public TcsEZForm {
public:
  TEdit edt1{this};
  TEdit edt2{this};
  TButton btnOk{this};
  TButton btnOther{this};
  std::vector<std::string> log;
  bool clearLetters = false;
  explicit Screen1(bool designedPreview = false) {
    Name = "Screen1";
    edt1.SetParent(this);
    edt2.SetParent(this);
    btnOk.SetParent(this);
    btnOther.SetParent(this);
    // Default and KeyPreview are set here as a form's design would set them, before the base form
    // takes them over. The tests then check that both come back when the scheme is switched off.
    btnOk.Default = true;
    KeyPreview = designedPreview;
    // The sender tells the two roads apart: the form itself when the base form fires the
    // remembered button, something else when the button is clicked as usual.
    btnOk.OnClick = [this](TObject* s) { log.push_back(s == this ? "ok by form" : "ok"); };
    OnKeyPress = [this](TObject*, TChar& k) {
      log.push_back("form press " + std::to_string(int(k)));
      // A zero character means the key is used up, so neither the edit's own handler nor its text
      // gets it.
      if (clearLetters && k >= 'a' && k <= 'z') k = 0;
    };
    OnKeyDown = [this](TObject*, WORD& k, TShiftState) {
      if (k == VK_F2) log.push_back("form F2");
    };
    edt1.OnKeyPress = [this](TObject*, TChar& k) { log.push_back("edit press " + std::to_string(int(k))); };
  }
};

TEST(EZForm, EnterNeverReachesTheEditNorTheDefaultButtonAndTheFormsHandlersRunFirst) {
  TScriptedDriver drv;
  auto f = NewForm<Screen1>();
  // The base form has remembered the designed default button and cleared its flag; otherwise the
  // button would take Enter before navigation could.
  EXPECT_EQ(f->OldDefaultBtn(), &f->btnOk);
  EXPECT_FALSE(f->btnOk.Default);
  EXPECT_TRUE(f->KeyPreview);
  f->Show();
  drv.Key(VK_RETURN);
  drv.Key(VK_F2);
  EXPECT_EQ(drv.Focused(), &f->edt2);
  // The log has no "edit press 13" and no "ok": Enter moved the focus without reaching the edit or
  // the button.
  EXPECT_EQ(f->log, (std::vector<std::string>{"form press 13", "form F2"}));
  // Fires the remembered button although its Default flag is off, with the form as the sender.
  f->SelectDefaultBtn();
  EXPECT_EQ(f->log.back(), "ok by form");
}

TEST(EZForm, AFormHandlerThatClearsTheKeyStopsNavigationForIt) {
  TScriptedDriver drv;
  auto f = NewForm<Screen1>();
  f->clearLetters = true;
  f->Show();
  drv.Type("x");
  EXPECT_EQ(f->edt1.Text(), "");
  EXPECT_EQ(f->log, (std::vector<std::string>{"form press 120"}));
}

TEST(EZForm, SwitchingTheSchemeOffRestoresDesignedPreviewAndDefaultButton) {
  TScriptedDriver drv;
  auto f = NewForm<Screen1>(false);
  auto g = NewForm<Screen1>(true);
  f->Show();
  // The options are shared, so the switch reaches both existing forms, the one on show and the one
  // never shown. Each returns to its own designed preview: false for the first, true for the
  // second.
  EZFormOptions->SetEnabled(false);
  EXPECT_FALSE(f->KeyPreview);
  EXPECT_TRUE(g->KeyPreview);
  EXPECT_TRUE(f->btnOk.Default);
  drv.Key(VK_RETURN);   // now the default button takes Enter
  EXPECT_EQ(drv.Focused(), &f->edt1);
  // With preview off the form's key-press handler no longer sees Enter, so the button's click is
  // the only entry.
  EXPECT_EQ(f->log, (std::vector<std::string>{"ok"}));
  // Turning the scheme on again takes over the preview and the default button a second time, and
  // leaves the shared options on for the tests that follow.
  EZFormOptions->SetEnabled(true);
  EXPECT_TRUE(f->KeyPreview);
  EXPECT_FALSE(f->btnOk.Default);
  drv.Key(VK_RETURN);
  EXPECT_EQ(drv.Focused(), &f->edt2);
}

class WithKeys : public TcsEZForm {
public:
  std::unique_ptr<TcsEZKeys> keys;
  TEdit edt1{this};
  TEdit edt2{this};
  TButton btn{this};
  int clicks = 0;
  WithKeys(bool withKeys, TNavigationKeys own, TNavigationKeys designed) {
    Name = "WithKeys";
    // Without the component the first key set is ignored and only the designed one counts.
    if (withKeys) {
      keys = std::make_unique<TcsEZKeys>(this);
      keys->SetNavigationKeys(own);
    }
    SetNavigationKeys(designed);
    edt1.SetParent(this);
    edt2.SetParent(this);
    btn.SetParent(this);
    btn.Default = true;
    btn.OnClick = [this](TObject*) { ++clicks; };
  }
};

TEST(EZForm, NavigationKeysComeFromTheKeysComponentOrTheDefaultWhenEmpty) {
  struct Case {
    const char* what;
    bool withKeys;
    TNavigationKeys own;
    TNavigationKeys designed;
    TNavigationKeys expected;
  };
  // An empty designed set is replaced by all the keys, so it cannot be used to turn navigation
  // off.
  std::vector<Case> cases = {
      {"keys component wins", true, {nkCtrlTab}, TNavigationKeys::All(), {nkCtrlTab}},
      {"designed empty gets the default", false, {}, {}, TNavigationKeys::All()},
      {"designed set kept", false, {}, {nkUpDnArrows}, {nkUpDnArrows}},
  };
  for (auto& c : cases) {
    TScriptedDriver drv;
    auto f = NewForm<WithKeys>(c.withKeys, c.own, c.designed);
    EXPECT_EQ(f->NavigationKeys(), c.expected) << c.what;
    // This one membership decides the three checks below. With only nkUpDnArrows, Enter leaves the
    // focus on edt1 and clicks the button once; with all keys it moves to edt2 and clicks nothing.
    bool enter = c.expected.Contains(nkEnter);
    // Without Enter navigation the designed default button keeps taking Enter.
    EXPECT_EQ(f->btn.Default, !enter) << c.what;
    f->Show();
    drv.Key(VK_RETURN);
    EXPECT_EQ(drv.Focused(), enter ? &f->edt2 : &f->edt1) << c.what;
    EXPECT_EQ(f->clicks, enter ? 0 : 1) << c.what;
  }
}

TEST(EZForm, ChangingEnterMembershipLaterMovesTheDefaultFlag) {
  TScriptedDriver drv;
  auto f = NewForm<WithKeys>(false, TNavigationKeys{}, TNavigationKeys::All());
  EXPECT_FALSE(f->btn.Default);
  // Dropping nkEnter gives the flag back to the button at once, without the form being shown
  // again; adding it takes the flag away.
  f->SetNavigationKeys({nkUpDnArrows, nkCtrlTab});
  EXPECT_TRUE(f->btn.Default);
  f->SetNavigationKeys({nkEnter});
  EXPECT_FALSE(f->btn.Default);
}

// A member dialog as the screens build it: the code, the limit, the situation, OK, and a list.
// Each case puts one handler on one key; the keyboard must move once, wherever the handler sat,
// and no key must act where the keyboard went (nothing typed, no choice changed).
class Membro : public TcsEZForm {
public:
  TEdit edtCod{this, "edtCod"};
  TEdit edtLim{this, "edtLim"};
  TComboBox cmbSit{this, "cmbSit"};
  TButton btnOK{this, "btnOK"};
  TDBGrid dbg{this, "dbg"};
  TDataSource ds{this, "ds"};
  TClientDataSet cds;
  std::string visto;   // what the controls' own handlers saw, in order
  Membro() {
    Name = "Membro";
    // This is also the tab order. From edtCod one move ends on edtLim and a second would end on
    // cmbSit, which is how a double move shows.
    for (TWinControl* c : std::initializer_list<TWinControl*>{&edtCod, &edtLim, &cmbSit, &btnOK, &dbg}) c->SetParent(this);
    cmbSit.Items.Add("ATIVO");
    cmbSit.Items.Add("BLOQUEADO");
    cmbSit.SetItemIndex(0);
    cds.CreateDataSet({{"n", TFieldType::Integer}});
    cds.Append();
    cds.FieldByName("n").SetAsInteger(1);
    cds.Post();
    ds.DataSet = &cds;
    dbg.DataSource = &ds;
    // The button is left out, so it adds nothing to the record. The pointer is captured by value
    // because the loop variable is gone when the handlers run.
    for (TWinControl* c : std::initializer_list<TWinControl*>{&edtCod, &edtLim, &cmbSit, &dbg}) {
      c->OnKeyPress = [this, c](TObject*, TChar& k) { Nota("press " + c->Name + " " + std::to_string(int(k))); };
      c->OnKeyDown = [this, c](TObject*, WORD& k, TShiftState) { Nota("down " + c->Name); };
    }
  }
  void Nota(const std::string& s) { visto += (visto.empty() ? "" : ", ") + s; }
};

// The screen a handler opens: it takes the keyboard on its own and closes.
class Busca : public TcsEZForm {
public:
  TEdit edt{this, "edt"};
  Busca() {
    Name = "Busca";
    edt.SetParent(this);
    OnShow = [this](TObject*) { edt.SetFocus(); };
  }
};

TEST(EZForm, AKeyWhoseHandlerSetTheFocusMovesTheKeyboardOnceAndActsNowhereElse) {
  enum Onde { NaCaixa, NaTela, NaTelaAoDigitar };
  struct Caso {
    const char* nome;
    const char* de;      // the control holding the keyboard
    WORD tecla;
    Onde onde;           // whose handler acts: the control's key-down, the form's, the form's key-press
    std::function<void(Membro&)> faz;
    const char* foco;    // afterwards
    const char* visto;
  };
  // Looks the control up by the name given to its constructor; the result is used unchecked, so a
  // case must name an existing control.
  auto vai = [](const char* nome) {
    return [nome](Membro& m) { static_cast<TWinControl*>(m.FindComponent(nome))->SetFocus(); };
  };
  // Setting the focus counts as handling the key even when it goes to the control that already has
  // it: the refusing case stays on edtCod, while the case with no action is moved on by
  // navigation. No case expects a "press" entry, since the character must not follow the focus to
  // the new control.
  const std::vector<Caso> casos = {
      {"the code's Enter loads and moves on to the limit", "edtCod", VK_RETURN, NaCaixa, vai("edtLim"), "edtLim",
       "down edtCod"},
      {"the code's Enter refuses and keeps the focus", "edtCod", VK_RETURN, NaCaixa, vai("edtCod"), "edtCod",
       "down edtCod"},
      {"the code's Enter leaves the key: Enter-as-Tab moves once", "edtCod", VK_RETURN, NaCaixa, nullptr, "edtLim",
       "down edtCod"},
      {"the code's Enter opens a screen: its focus is its own, Enter-as-Tab follows", "edtCod", VK_RETURN, NaCaixa,
       [](Membro&) { NewForm<Busca>()->ShowModal(); }, "edtLim", "down edtCod"},
      {"the form's Enter moves on: the code's own handler does not see it", "edtCod", VK_RETURN, NaTela,
       vai("edtLim"), "edtLim", ""},
      {"the form's character moves on", "edtCod", VK_RETURN, NaTelaAoDigitar, vai("edtLim"), "edtLim",
       "down edtCod"},
      {"the list's Enter goes to the limit", "dbg", VK_RETURN, NaCaixa, vai("edtLim"), "edtLim", "down dbg"},
      {"a letter that moves on is typed nowhere", "edtCod", 'B', NaCaixa, vai("edtLim"), "edtLim",
       "down edtCod"},
      {"the situation's arrow that moves on changes no choice", "cmbSit", VK_DOWN, NaCaixa, vai("btnOK"),
       "btnOK", "down cmbSit"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TScriptedDriver drv;
    drv.OnModal("Busca", [](TForm& f) { f.SetModalResult(mrOk); });
    // Built without NewForm so that the case's handlers can be attached before AfterConstruction,
    // which is called by hand below.
    auto m = std::make_unique<Membro>();
    auto age = [&](WORD k) {
      if (k == c.tecla && c.faz) c.faz(*m);
    };
    auto* de = static_cast<TWinControl*>(m->FindComponent(c.de));
    if (c.onde == NaCaixa) {
      // The recording handler is kept and runs first, so the record shows the key before the
      // action moves the focus.
      auto proprio = de->OnKeyDown;
      de->OnKeyDown = [&, proprio](TObject* s, WORD& k, TShiftState sh) {
        proprio(s, k, sh);
        age(k);
      };
    }
    // The screen's own form handlers, designed before the base form takes them over (and runs
    // them first).
    if (c.onde == NaTela) m->OnKeyDown = [&](TObject*, WORD& k, TShiftState) { age(k); };
    // A key-press handler gets a character, so 13 is turned into the key code that the case is
    // compared with.
    if (c.onde == NaTelaAoDigitar) m->OnKeyPress = [&](TObject*, TChar& k) { age(k == 13 ? VK_RETURN : WORD(k)); };
    m->AfterConstruction();
    m->Show();
    drv.Focus(*de);
    // Drops whatever showing and focusing recorded, so only the tested key is compared.
    m->visto.clear();
    // The letter goes in as typed text, because only then could it end up in one of the edits.
    if (c.tecla == 'B') drv.Type("B");
    else drv.Key(c.tecla);
    // The next line reads the focused control's name, so a missing focus has to end the test here.
    ASSERT_NE(drv.Focused(), nullptr);
    EXPECT_EQ(drv.Focused()->Name, c.foco);
    EXPECT_EQ(m->visto, c.visto);
    EXPECT_EQ(m->edtCod.Text() + m->edtLim.Text(), "");
    EXPECT_EQ(m->cmbSit.ItemIndex(), 0);
    EXPECT_TRUE(drv.Failures.empty());
  }
}

}  // namespace
