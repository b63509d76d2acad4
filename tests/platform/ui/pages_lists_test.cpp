// Page controls, tree views, list boxes, radio groups, string grids, picture buttons, spin
// edits and pop-up menus: what the operator's clicks and keys do to them and which events
// the screens get.
#include <gtest/gtest.h>

#include "platform/ui/buttons.h"
#include "platform/ui/checklst.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/menus.h"
#include "platform/ui/scripted.h"
#include "platform/ui/spin.h"
#include "platform/ui/stdctrls.h"

namespace {

class Pages : public TForm {
public:
  TEdit edtTop{this, "edtTop"};
  TPageControl pgc{this, "pgc"};
  TTabSheet tsA{this, "tsA"}, tsB{this, "tsB"}, tsC{this, "tsC"};
  TEdit edtA{this, "edtA"}, edtB{this, "edtB"};
  std::vector<std::string> events;
  Pages() {
    Name = "Pages";
    edtTop.SetParent(this);
    pgc.SetParent(this);
    for (TTabSheet* s : {&tsA, &tsB, &tsC}) s->SetPageControl(&pgc);
    edtA.SetParent(&tsA);
    edtB.SetParent(&tsB);
    edtA.OnExit = [this](TObject*) { events.push_back("exit A"); };
    pgc.OnChange = [this](TObject*) { events.push_back("change " + pgc.ActivePage()->Name); };
  }
};

TEST(PageControl, OnlyTheActivePageTakesTheFocusAndOnlyTheOperatorsChoiceRunsEvents) {
  TScriptedDriver drv;
  Pages f;
  f.Show();
  EXPECT_EQ(f.pgc.ActivePage(), &f.tsA);   // the first page shows until another is chosen
  EXPECT_FALSE(f.edtB.CanFocus());
  drv.Focus(f.edtA);
  // By code: the page changes and the focus leaves the hidden page, without OnChange.
  f.pgc.SetActivePage(&f.tsB);
  EXPECT_TRUE(f.edtB.CanFocus());
  EXPECT_FALSE(f.edtA.CanFocus());
  EXPECT_NE(drv.Focused(), &f.edtA);
  EXPECT_TRUE(f.events.empty());
  // A page without a tab cannot be clicked; OnChanging may refuse the others.
  f.tsC.TabVisible = false;
  drv.ClickTab(f.pgc, 2);
  EXPECT_EQ(f.pgc.ActivePage(), &f.tsB);
  bool allow = false;
  f.pgc.OnChanging = [&](TObject*, bool& a) { a = allow; };
  drv.ClickTab(f.pgc, 0);
  EXPECT_EQ(f.pgc.ActivePage(), &f.tsB);
  allow = true;
  drv.ClickTab(f.pgc, 0);
  EXPECT_EQ(f.pgc.ActivePageIndex(), 0);
  EXPECT_EQ(f.events, (std::vector<std::string>{"change tsA"}));
}

TEST(PageControl, APageThatGoesLeavesAnotherActive) {
  TScriptedDriver drv;
  Pages f;
  auto extra = std::make_unique<TTabSheet>(&f, "tsX");
  extra->SetPageControl(&f.pgc);
  f.pgc.SetActivePage(extra.get());
  extra.reset();
  EXPECT_EQ(f.pgc.PageCount(), 3);
  EXPECT_EQ(f.pgc.ActivePage(), &f.tsA);
}

// The page strip holding the keyboard (the configuration's pages drawn as buttons, then its save
// button): the arrows move between the pages that show a tab, stop at the ends, and never take
// the keyboard to another control.
TEST(PageControl, ArrowsOnTheStripMoveBetweenPagesAndNeverLeaveIt) {
  TScriptedDriver drv;
  Pages f;
  TButton btnSalvar{&f, "btnSalvar"};
  btnSalvar.SetParent(&f);
  f.tsC.TabVisible = false;
  f.Show();
  drv.Focus(f.pgc);
  struct Passo {
    WORD tecla;
    const char* pagina;
  } passos[] = {{VK_RIGHT, "tsB"}, {VK_RIGHT, "tsB"}, {VK_DOWN, "tsB"}, {VK_UP, "tsB"},
                {VK_LEFT, "tsA"}, {VK_LEFT, "tsA"}, {VK_RIGHT, "tsB"}};
  for (const Passo& p : passos) {
    drv.Key(p.tecla);
    EXPECT_EQ(f.pgc.ActivePage()->Name, p.pagina);
    EXPECT_EQ(drv.Focused(), &f.pgc);
  }
  EXPECT_EQ(f.events, (std::vector<std::string>{"change tsB", "change tsA", "change tsB"}));
}

// A tree that takes the keyboard with no current node (the account tree as its screen opens, the
// routine tree by Tab) makes its first node current, after its OnEnter, so the keyboard's place
// shows and the arrows start there; a current node is kept, an empty tree stays empty.
TEST(TreeView, TakingTheKeyboardWithoutACurrentNodeMakesTheFirstCurrent) {
  struct Caso {
    const char* nome;
    bool vazia;
    bool comAtual;
    const char* atual;
    const char* eventos;
  } casos[] = {{"no current node", false, false, "GRUPO 1", "enter, change GRUPO 1"},
               {"a current node", false, true, "CONTA 2", "enter"},
               {"no nodes", true, false, "-", "enter"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TScriptedDriver drv;
    TForm f;
    TEdit edt{&f, "edt"};
    TTreeView tv{&f, "tv"};
    edt.SetParent(&f);
    tv.SetParent(&f);
    if (!c.vazia) {
      TTreeNode* g = tv.Items.Add(nullptr, "GRUPO 1");
      tv.Items.AddChild(g, "CONTA 2");
      g->Expand(false);
      if (c.comAtual) tv.SetSelected(g->GetFirstChild());
    }
    std::string eventos;
    auto nota = [&](const std::string& e) { eventos += (eventos.empty() ? "" : ", ") + e; };
    tv.OnEnter = [&](TObject*) { nota("enter"); };
    tv.OnChange = [&](TObject*, TTreeNode* n) { nota("change " + (n ? n->Text : "-")); };
    f.Show();
    drv.Key(VK_TAB);
    EXPECT_EQ(drv.Focused(), &tv);
    EXPECT_EQ(tv.Selected() ? tv.Selected()->Text : "-", c.atual);
    EXPECT_EQ(eventos, c.eventos);
  }
}

TEST(TreeView, NodesInOrderSelectionEventsAndKeys) {
  TScriptedDriver drv;
  TForm f;
  TTreeView tv{&f, "tv"};
  tv.SetParent(&f);
  TTreeNode* rec = tv.Items.Add(nullptr, "RECEITAS");
  TTreeNode* dsp = tv.Items.Add(rec, "DESPESAS");   // a sibling of rec
  TTreeNode* luz = tv.Items.AddChild(dsp, "LUZ");
  TTreeNode* agua = tv.Items.AddChildObject(dsp, "ÁGUA", &f);
  luz->ImageIndex = 1;
  std::vector<std::string> order;
  for (TTreeNode* n = tv.Items.GetFirstNode(); n; n = n->GetNext()) order.push_back(n->Text + std::to_string(n->Level()));
  EXPECT_EQ(order, (std::vector<std::string>{"RECEITAS0", "DESPESAS0", "LUZ1", "ÁGUA1"}));
  EXPECT_EQ(tv.Items.Count(), 4);
  EXPECT_EQ(agua->Data, &f);
  EXPECT_EQ(agua->Index(), 1);

  std::vector<std::string> changes;
  tv.OnChange = [&](TObject*, TTreeNode* n) { changes.push_back(n ? n->Text : "-"); };
  f.Show();
  drv.Focus(tv);
  tv.SetSelected(rec);
  drv.Key(VK_DOWN);                    // DESPESAS, collapsed
  drv.Key(VK_DOWN);                    // nothing below a collapsed last node
  drv.Key(VK_RIGHT);                   // expands
  drv.Key(VK_DOWN);                    // LUZ
  drv.Key(VK_LEFT);                    // back to the parent
  EXPECT_EQ(changes, (std::vector<std::string>{"RECEITAS", "DESPESAS", "LUZ", "DESPESAS"}));
  EXPECT_TRUE(dsp->Expanded());
  // Selecting a hidden node opens its parents; deleting it (or a parent) leaves no selection.
  dsp->Collapse(false);
  tv.SetSelected(agua);
  EXPECT_TRUE(dsp->Expanded());
  dsp->Delete();
  EXPECT_EQ(tv.Selected(), nullptr);
  EXPECT_EQ(tv.Items.Count(), 1);
}

TEST(ListBoxes, ClicksArrowsAndCheckBoxes) {
  TScriptedDriver drv;
  TForm f;
  TCheckListBox cl{&f, "cl"};
  cl.SetParent(&f);
  for (const char* s : {"SEGUNDA", "TERÇA", "QUARTA"}) cl.Items.Add(s);
  std::vector<std::string> ev;
  cl.OnClick = [&](TObject*) { ev.push_back("click " + std::to_string(cl.ItemIndex())); };
  cl.OnClickCheck = [&](TObject*) { ev.push_back("check " + std::to_string(cl.ItemIndex())); };
  cl.SetChecked(2, true);   // by code: no event
  cl.SetItemEnabled(1, false);
  f.Show();
  drv.Focus(cl);
  cl.ItemClicked(0);
  drv.Key(VK_SPACE);         // toggles the current item
  drv.Key(VK_DOWN);
  drv.Key(VK_SPACE);         // item 1 is disabled: no change
  cl.ToggleByUser(2);
  EXPECT_EQ(ev, (std::vector<std::string>{"click 0", "check 0", "click 1", "click 2", "check 2"}));
  EXPECT_TRUE(cl.Checked(0));
  EXPECT_FALSE(cl.Checked(1));
  EXPECT_FALSE(cl.Checked(2));
  cl.Clear();
  cl.Items.Add("NOVO");
  EXPECT_FALSE(cl.Checked(0));
  EXPECT_EQ(cl.ItemIndex(), -1);
}

TEST(RadioChoices, TheGroupClicksOnlyWhenTheChoiceChangesAndButtonsExcludeEachOther) {
  TScriptedDriver drv;
  TForm f;
  TRadioGroup rg{&f, "rg"};
  TPanel pan{&f, "pan"};
  TRadioButton r1{&f, "r1"}, r2{&f, "r2"};
  rg.SetParent(&f);
  pan.SetParent(&f);
  r1.SetParent(&pan);
  r2.SetParent(&pan);
  for (const char* s : {"Crescente", "Decrescente"}) rg.Items.Add(s);
  int clicks = 0;
  rg.OnClick = [&](TObject*) { ++clicks; };
  f.Show();
  rg.SetItemIndex(1);
  rg.SetItemIndex(1);
  drv.Click(rg);             // the frame is no choice
  drv.Focus(rg);
  drv.Key(VK_UP);
  EXPECT_EQ(rg.ItemIndex(), 0);
  EXPECT_EQ(clicks, 2);
  drv.Click(r1);
  drv.Click(r2);
  EXPECT_FALSE(r1.Checked());
  EXPECT_TRUE(r2.Checked());
}

TEST(StringGrid, CurrentCellTypingAndRefusedCells) {
  TScriptedDriver drv;
  TForm f;
  TStringGrid g{&f, "g"};
  g.SetParent(&f);
  g.SetColCount(3);
  g.SetRowCount(3);
  g.Options |= goEditing;
  g.SetCells(1, 0, "Qtd");
  g.OnSelectCell = [](TObject*, int col, int row, bool& can) { can = !(col == 2 && row == 2); };
  f.Show();
  drv.Focus(g);
  EXPECT_EQ(g.Col(), 1);
  EXPECT_EQ(g.Row(), 1);
  drv.Type("12");
  drv.Key(VK_BACK);
  drv.Type("5");
  EXPECT_EQ(g.Cells(1, 1), "15");
  drv.Key(VK_UP);            // row 0 is fixed
  EXPECT_EQ(g.Row(), 1);
  drv.Key(VK_DOWN);
  drv.Key(VK_RIGHT);         // (2,2) refused
  EXPECT_EQ(g.Col(), 1);
  drv.Type("7");             // a new cell: the first character replaces its text
  EXPECT_EQ(g.Cells(1, 2), "7");
  EXPECT_THROW(g.SetCells(3, 0, "x"), EInvalidOperation);
}

TEST(Buttons, SpeedButtonGroupsAndPlainButtonsWithoutPictures) {
  TScriptedDriver drv;
  TForm f;
  TSpeedButton a{&f, "a"}, b{&f, "b"};
  a.SetParent(&f);
  b.SetParent(&f);
  a.GroupIndex = b.GroupIndex = 1;
  int clicks = 0;
  b.OnClick = [&](TObject*) { ++clicks; };
  f.Show();
  drv.Click(a);
  EXPECT_TRUE(a.Down());
  drv.Click(b);
  EXPECT_FALSE(a.Down());
  EXPECT_TRUE(b.Down());
  drv.Click(b);              // without AllowAllUp the pressed one stays down
  EXPECT_TRUE(b.Down());
  b.SetEnabled(false);
  drv.Click(b);
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(b.ShownGlyph().Empty());
}

TEST(SpinEdit, ArrowsStepWithinTheLimitsAndLeavingShowsTheValue) {
  TScriptedDriver drv;
  TForm f;
  TSpinEdit s{&f, "s"};
  TEdit other{&f, "other"};
  s.SetParent(&f);
  other.SetParent(&f);
  s.MinValue = 1;
  s.MaxValue = 12;
  s.SetValue(11);
  f.Show();
  drv.Focus(s);
  drv.Key(VK_UP);
  drv.Key(VK_UP);
  EXPECT_EQ(s.Value(), 12);
  drv.Key(VK_END);
  drv.Type("x5");            // the letter beeps
  EXPECT_EQ(drv.Beeps, 1);
  EXPECT_EQ(s.Text(), "125");
  drv.Focus(other);
  EXPECT_EQ(s.Text(), "12");
}

class MenuForm : public TForm {
public:
  TPopupMenu men{this, "men"};
  TMenuItem mnuInc{this, "mnuInc"}, mnuExc{this, "mnuExc"}, mnuVer{this, "mnuVer"};
  TDBGrid dbg{this, "dbg"};
  std::vector<std::string> ran;
  MenuForm() {
    Name = "MenuForm";
    dbg.SetParent(this);
    dbg.PopupMenu = &men;
    for (TMenuItem* m : {&mnuInc, &mnuExc, &mnuVer}) {
      men.Items.Add(m);
      m->OnClick = [this, m](TObject*) { ran.push_back(m->Name + (m->Checked ? "+" : "")); };
    }
    mnuVer.AutoCheck = true;
    men.OnPopup = [this](TObject*) { mnuExc.Enabled = !ran.empty(); };
  }
};

TEST(PopupMenu, OpensOverItsControlWithItsStateSetAndChecksAutoCheckItems) {
  TScriptedDriver drv;
  MenuForm f;
  f.Show();
  EXPECT_FALSE(drv.Popup(f.dbg, "mnuExc"));   // disabled until something ran
  EXPECT_TRUE(drv.Popup(f.dbg, "mnuInc"));
  EXPECT_TRUE(drv.Popup(f.dbg, "mnuExc"));
  EXPECT_TRUE(drv.Popup(f.dbg, "mnuVer"));
  EXPECT_TRUE(drv.Popup(f.dbg, "mnuVer"));
  EXPECT_EQ(f.ran, (std::vector<std::string>{"mnuInc", "mnuExc", "mnuVer+", "mnuVer"}));
  EXPECT_EQ(drv.PopupsShown.size(), 5u);
  EXPECT_EQ(f.men.PopupComponent(), &f.dbg);
}

TEST(FileDialogs, ScriptedAnswersCancelAndTheDefaultExtension) {
  TScriptedDriver drv;
  TSaveDialog save(nullptr);
  save.Filter = "Texto|*.txt";
  save.DefaultExt = "txt";
  drv.AnswerFile("/tmp/relatorio");
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName, "/tmp/relatorio.txt");
  drv.AnswerFile("");
  EXPECT_FALSE(save.Execute());
  EXPECT_EQ(save.FileName, "/tmp/relatorio.txt");
  std::string dir = "c:\\pelmo";
  drv.AnswerFile("/tmp/carga");
  EXPECT_TRUE(SelectDirectory("Pasta", "", dir));
  EXPECT_EQ(dir, "/tmp/carga");
  ASSERT_EQ(drv.FileDialogs.size(), 3u);
  EXPECT_EQ(drv.FileDialogs[2].kind, TFileDialogRequest::Kind::Folder);
  EXPECT_EQ(drv.FileDialogs[2].initialDir, "c:\\pelmo");
  // A dialog the test did not expect stops it.
  TOpenDialog open(nullptr);
  EXPECT_THROW(open.Execute(), ScriptFailure);
  drv.Failures.clear();
}

TEST(DBGrid, TitleAndCellClicksNameTheirColumn) {
  TScriptedDriver drv;
  TForm f;
  TDataSource ds(&f);
  TClientDataSet cds;
  cds.CreateDataSet({{"PreCod", TFieldType::Integer}, {"PreDsc", TFieldType::String}});
  cds.Append();
  cds.FieldByName("PreCod").SetAsInteger(1);
  cds.Post();
  ds.DataSet = &cds;
  TDBGrid g{&f, "g"};
  g.SetParent(&f);
  g.DataSource = &ds;
  std::vector<std::string> ev;
  g.OnTitleClick = [&](TColumn* c) { ev.push_back("title " + c->FieldName); };
  g.OnCellClick = [&](TColumn* c) { ev.push_back("cell " + c->FieldName); };
  f.Show();
  drv.ClickTitle(g, 1);
  g.CellClicked(1, 0);
  EXPECT_EQ(ev, (std::vector<std::string>{"title PreDsc", "cell PreCod"}));
}

}  // namespace
