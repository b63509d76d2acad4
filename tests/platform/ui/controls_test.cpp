// Edits (typing, limits, case, paste, selection on entry), combo boxes carrying objects,
// status bar panels and the data grid.
#include <memory>
#include <gtest/gtest.h>

#include "platform/ui/comctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/grids.h"
#include "platform/ui/scripted.h"
#include "platform/ui/spin.h"
#include "platform/ui/stdctrls.h"

namespace {

class EditForm : public TForm {
public:
  TEdit a{this};
  TEdit b{this};
  TComboBox cmb{this};
  EditForm() {
    Name = "EditForm";
    a.SetParent(this);
    b.SetParent(this);
    cmb.SetParent(this);
  }
};

// Typed or pasted (Ctrl+V), a text keeps the box's rules. A digits-only box refuses a pasted
// text with anything but digits whole, since its digits alone would be another number ("REC-12"
// is not 12); a limited box takes what fits of a paste and beeps.
TEST(Edit, TypingAndPastingFollowTheBoxsRules) {
  struct Case {
    const char* what;
    std::function<void(TEdit&)> setup;
    const char* typed;
    const char* text;
    int beeps;
    bool pasted = false;
  };
  std::vector<Case> cases = {
      {"plain", [](TEdit&) {}, "ab c", "ab c", 0},
      {"capitals", [](TEdit& e) { e.CharCase = ecUpperCase; }, "ação", "AÇÃO", 0},
      {"max length counts characters", [](TEdit& e) { e.MaxLength = 3; }, "çãoé", "ção", 1},
      {"digits only", [](TEdit& e) { e.NumbersOnly = true; }, "1a2", "12", 1},
      {"read only", [](TEdit& e) { e.ReadOnly = true; }, "xy", "", 0},
      {"digits only, digits pasted", [](TEdit& e) { e.NumbersOnly = true; }, "202612", "202612", 0, true},
      {"digits only, letters pasted", [](TEdit& e) { e.NumbersOnly = true; }, "REC-2026-12", "", 1, true},
      {"max length, pasted", [](TEdit& e) { e.MaxLength = 4; }, "REC-2026", "REC-", 1, true},
  };
  for (auto& c : cases) {
    TScriptedDriver drv;
    EditForm f;
    c.setup(f.a);
    f.Show();
    if (c.pasted) {
      drv.Clipboard = c.typed;
      drv.Key('V', ssCtrl);
    } else {
      drv.Type(c.typed);
    }
    EXPECT_EQ(f.a.Text(), c.text) << c.what;
    EXPECT_EQ(drv.Beeps, c.beeps) << c.what;
  }
}

TEST(Edit, CaretBackspacePasteAndChangeEvents) {
  TScriptedDriver drv;
  EditForm f;
  int changes = 0;
  f.a.OnChange = [&](TObject*) { ++changes; };
  f.Show();
  drv.Type("abcd");
  drv.Key(VK_LEFT);
  drv.Key(VK_LEFT);
  drv.Key(VK_BACK);
  EXPECT_EQ(f.a.Text(), "acd");
  EXPECT_EQ(f.a.SelStart(), 1);
  drv.Clipboard = "XY\r\nsegunda linha";
  drv.Key('V', ssCtrl);
  EXPECT_EQ(f.a.Text(), "aXYcd");
  drv.Key(VK_HOME, ssShift);
  drv.Key(VK_DELETE);
  EXPECT_EQ(f.a.Text(), "cd");
  EXPECT_EQ(changes, 7);
}

// Every kind of text box, with a control character typed into it (DEL, the Delete key's text in
// the window system; a C1 control from a keyboard map or an input method; a control code no box
// takes as a command): the text stays as it was, nothing invisible goes into it.
TEST(TextBoxes, NoControlCharacterGoesIntoATextFromTheKeyboard) {
  class Caixas : public TForm {
  public:
    TEdit edt{this, "edt"};
    TMemo mem{this, "mem"};
    TComboBox cmb{this, "cmb"};
    TComboBox lst{this, "lst"};
    TMaskEdit msk{this, "msk"};
    TStringGrid grd{this, "grd"};
    TSpinEdit spn{this, "spn"};
    Caixas() {
      for (TWinControl* c : std::initializer_list<TWinControl*>{&edt, &mem, &cmb, &lst, &msk, &grd, &spn}) c->SetParent(this);
      lst.Style = csDropDownList;
      lst.Items.Add("ABCDEF");
      lst.Items.Add("XYZ");
      msk.SetEditMask("CCCCCC;1;_");
      grd.SetColCount(2);
      grd.SetRowCount(2);
      grd.Options |= goEditing;
    }
  };
  TScriptedDriver drv;
  Caixas f;
  f.Show();
  struct Caixa {
    const char* nome;
    TWinControl* caixa;
    std::function<void()> poe;   // its text back, caret at its start
    std::function<std::string()> texto;
    std::string esperado;
  };
  auto editando = [](TCustomEdit& e, const char* t) {
    e.SetText(t);
    e.SetSelStart(0);
  };
  const std::vector<Caixa> caixas = {
      {"edit", &f.edt, [&] { editando(f.edt, "ABCDEF"); }, [&] { return f.edt.Text(); }, "ABCDEF"},
      {"memo", &f.mem, [&] { editando(f.mem, "AB\r\nCD"); }, [&] { return f.mem.Text(); }, "AB\r\nCD"},
      {"combo box", &f.cmb, [&] { f.cmb.SetText("ABCDEF"); }, [&] { return f.cmb.Text(); }, "ABCDEF"},
      {"list-only combo box", &f.lst, [&] { f.lst.SetItemIndex(0); }, [&] { return f.lst.Text(); }, "ABCDEF"},
      {"masked edit", &f.msk, [&] { editando(f.msk, "ABCDEF"); }, [&] { return f.msk.Text(); }, "ABCDEF"},
      {"grid cell", &f.grd, [&] { f.grd.SetCells(1, 1, "ABCDEF"); }, [&] { return f.grd.Cells(1, 1); }, "ABCDEF"},
      {"spin edit", &f.spn, [&] { editando(f.spn, "123"); }, [&] { return f.spn.Text(); }, "123"},
  };
  // Ctrl+A, Ctrl+C, Backspace, Enter, Ctrl+V and Ctrl+X are commands, tried elsewhere.
  std::vector<TChar> controles;
  for (TChar c = 1; c < 0xA0; c = c == 0x1F ? 0x7F : c + 1)
    if (c != 1 && c != 3 && c != 8 && c != 13 && c != 22 && c != 24) controles.push_back(c);
  for (const Caixa& c : caixas) {
    drv.Focus(*c.caixa);
    for (TChar ch : controles) {
      c.poe();
      Application->DispatchKey(0, {}, ch);
      EXPECT_EQ(c.texto(), c.esperado) << c.nome << ", U+" << std::hex << uint32_t(ch);
    }
  }
}

TEST(Edit, EnteringByKeyboardSelectsTheTextButAClickPlacesTheCaret) {
  TScriptedDriver drv;
  EditForm f;
  f.Show();
  f.b.SetText("12345");
  drv.Key(VK_TAB);
  EXPECT_EQ(f.b.SelStart(), 0);
  EXPECT_EQ(f.b.SelLength(), 5);
  drv.Focus(f.a);
  drv.ClickAt(f.b, 2);
  EXPECT_EQ(f.b.SelLength(), 0);
  EXPECT_EQ(f.b.SelStart(), 2);
}

struct Key {
  int code;
  std::string text;
};

TEST(ComboBox, ItemsCarryObjectsAndTheOperatorsChoiceRunsTheEvents) {
  TScriptedDriver drv;
  EditForm f;
  f.cmb.Style = csDropDownList;
  for (auto [code, name] : {std::pair{1, "Alimentos"}, {2, "Bebidas"}, {3, "Bazar"}}) {
    int i = f.cmb.Items.Add(name);
    f.cmb.Items.SetObject(i, std::make_shared<Key>(Key{code, name}));
  }
  std::vector<std::string> events;
  f.cmb.OnClick = [&](TObject*) { events.push_back("click"); };
  f.cmb.OnChange = [&](TObject*) { events.push_back("change " + f.cmb.Text()); };
  f.cmb.SetItemIndex(0);   // by code: no events
  f.Show();
  drv.Focus(f.cmb);
  drv.Key(VK_DOWN);
  drv.Type("b");           // the next item starting with B after Bebidas
  drv.Key(VK_UP);
  EXPECT_EQ(events, (std::vector<std::string>{"click", "change Bebidas", "click", "change Bazar", "click",
                                              "change Bebidas"}));
  EXPECT_EQ(f.cmb.Items.Object<Key>(f.cmb.ItemIndex())->code, 2);
  f.cmb.SetText("nada disso");
  EXPECT_EQ(f.cmb.ItemIndex(), -1);
}

TEST(StatusBar, LastPanelReachesTheEdgeAndOwnerDrawingIsRecorded) {
  TScriptedDriver drv;
  TForm f;
  TStatusBar sb{&f};
  sb.SetParent(&f);
  for (int w : {30, 200, 80}) sb.Panels.Add().Width = w;
  sb.Panels[0].Style = psOwnerDraw;
  sb.OnDrawPanel = [](TStatusBar* bar, TStatusPanel*, const TRect& r) {
    bar->Canvas.Brush.Color = clRed;
    bar->Canvas.FillRect(r);
    bar->Canvas.Font.Color = clWhite;
    bar->Canvas.DrawText("x", r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  };
  EXPECT_EQ(sb.PanelRect(1, 1000, 19).Left, 32);
  EXPECT_EQ(sb.PanelRect(2, 1000, 19).Right, 999);
  auto& ops = sb.DrawPanel(0, sb.PanelRect(0, 1000, 19));
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].color, clRed);
  EXPECT_EQ(ops[1].font.Color, clWhite);
  EXPECT_EQ(ops[1].text, "x");
}

class GridForm : public TForm {
public:
  TClientDataSet cds;
  TDataSource ds{this};
  TDBGrid dbg{this};
  TEdit after{this};
  GridForm() {
    Name = "GridForm";
    cds.CreateDataSet({{"UsuCod", TFieldType::String}, {"UsuNiv", TFieldType::Integer}});
    for (auto [cod, niv] : {std::pair{"01", 10}, {"02", 99}, {"03", 5}}) {
      cds.Append();
      cds.FieldByName("UsuCod").SetAsString(cod);
      cds.FieldByName("UsuNiv").SetAsInteger(niv);
      cds.Post();
    }
    cds.First();
    ds.DataSet = &cds;
    dbg.DataSource = &ds;
    dbg.SetParent(this);
    after.SetParent(this);
    auto& c1 = dbg.Columns.Add();
    c1.FieldName = "UsuCod";
    c1.Title.Caption = "Codigo";
    dbg.Columns.Add().Width = 25;   // a column without a field
  }
};

TEST(Grid, PaintingReadsEachRowWithoutMovingTheCursor) {
  TScriptedDriver drv;
  GridForm f;
  int scrolls = 0;
  f.cds.AfterScroll = [&](TDataSet&) { ++scrolls; };
  std::vector<std::string> marked;
  f.dbg.OnDrawColumnCell = [&](TObject*, const TRect&, int col, TColumn*, unsigned) {
    if (col == 1 && f.cds.FieldByName("UsuNiv").AsInteger() == 99) marked.push_back(f.cds.FieldByName("UsuCod").AsString());
  };
  for (int row = 1; row <= 3; ++row)
    for (int col = 0; col < 2; ++col) f.dbg.DrawCell(row, col, TRect{0, 0, 50, 18}, 0);
  EXPECT_EQ(marked, (std::vector<std::string>{"02"}));
  EXPECT_EQ(f.cds.RecNo(), 1);
  EXPECT_EQ(scrolls, 0);
  EXPECT_EQ(f.dbg.CellText(3, 0), "03");
  auto& ops = f.dbg.DrawCell(2, 0, TRect{0, 0, 50, 18}, gdSelected);
  ASSERT_GE(ops.size(), 2u);
  EXPECT_EQ(ops[1].text, "02");
}

// A form destroys its members in reverse order, so a dataset declared after its grid dies first;
// the next dataset is then likely to take the freed address. The grid must neither touch the dead
// one (AddressSanitizer sees it) nor take the new one for the old and stop following it.
TEST(Grid, OutlivesItsDatasetAndFollowsTheNextOne) {
  TScriptedDriver drv;
  auto lista = [] {
    auto c = std::make_unique<TClientDataSet>();
    c->CreateDataSet({{"UsuCod", TFieldType::String}});
    c->Append();
    c->FieldByName("UsuCod").SetAsString("01");
    c->Post();
    return c;
  };
  TForm f;
  TDataSource ds{&f};
  auto dbg = std::make_unique<TDBGrid>(&f);
  dbg->DataSource = &ds;
  auto primeira = lista();
  ds.DataSet = primeira.get();
  dbg->DataVersion();
  primeira.reset();
  auto segunda = lista();
  ds.DataSet = segunda.get();
  uint64_t antes = dbg->DataVersion();
  segunda->Append();
  segunda->FieldByName("UsuCod").SetAsString("02");
  segunda->Post();
  EXPECT_GT(dbg->DataVersion(), antes);
  segunda.reset();
  dbg.reset();   // after its dataset
}

TEST(Grid, KeysMoveRowsAndColumnsAndTabStaysInside) {
  TScriptedDriver drv;
  GridForm f;
  f.Show();
  drv.Key(VK_DOWN);
  drv.Key(VK_DOWN);
  drv.Key(VK_DOWN);
  EXPECT_EQ(f.cds.RecNo(), 3);
  drv.Key(VK_TAB);
  EXPECT_EQ(f.dbg.SelectedIndex(), 1);
  EXPECT_EQ(drv.Focused(), &f.dbg);
  drv.Key(VK_UP);
  EXPECT_EQ(f.cds.RecNo(), 2);
}

}  // namespace
