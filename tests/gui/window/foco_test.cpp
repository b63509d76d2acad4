// The keyboard's place is always shown: whichever control the focus reaches, by the base form's
// Enter or by Tab, draws it (a combo box, a check box, a button, a grid, a list), as a desktop
// window's own controls do, and the control it left stops drawing it. The model moves the focus
// itself, so Qt's style took every move for one made by the program and drew no focus frame.
#include <gtest/gtest.h>

#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTreeWidget>
#include <map>

#include "core/forms/csezform.h"
#include "gui/formwindow.h"
#include "gui/qtdriver.h"
#include "platform/db/db.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "support/janela_real.h"

namespace {

using namespace quirel::test;

// The expenses list as the clerk meets it: the date, the branch box, a check box, "Imprimir",
// the list of expenses and a list of accounts.
class Despesas : public TcsEZForm {
public:
  TEdit edtDat{this, "edtDat"};
  TComboBox cmbFil{this, "cmbFil"};
  TCheckBox ckbPag{this, "ckbPag"};
  TButton btnImp{this, "btnImp"};
  TDBGrid dbg{this, "dbg"};
  TDataSource ds{this, "ds"};
  TClientDataSet cds;
  TListBox lst{this, "lst"};
  Despesas() {
    Name = "Despesas";
    Caption = "Lançamento de Despesas";
    Width = 560;
    Height = 360;
    edtDat.SetParent(this);
    edtDat.SetBounds(8, 8, 90, 21);
    edtDat.SetText("14/12/2026");
    cmbFil.SetParent(this);
    cmbFil.SetBounds(110, 8, 160, 21);
    cmbFil.Style = csDropDownList;
    cmbFil.Items.Add("LOJA CENTRO");
    cmbFil.Items.Add("LOJA BAIRRO");
    cmbFil.SetItemIndex(0);
    ckbPag.SetParent(this);
    ckbPag.SetBounds(280, 10, 100, 17);
    ckbPag.Caption = "Pagas";
    btnImp.SetParent(this);
    btnImp.SetBounds(400, 6, 90, 25);
    btnImp.Caption = "Imprimir";
    dbg.SetParent(this);
    dbg.SetBounds(8, 40, 380, 200);
    dbg.Options = dgTitles | dgIndicator | dgColLines | dgRowLines | dgRowSelect;
    ds.DataSet = &cds;
    dbg.DataSource = &ds;
    cds.CreateDataSet({{"Cnt", TFieldType::String}, {"Val", TFieldType::Float}});
    for (int i = 1; i <= 5; ++i) {
      cds.Append();
      cds.FieldByName("Cnt").SetAsString("ALUGUEL " + std::to_string(i));
      cds.FieldByName("Val").SetAsFloat(100.0 * i);
      cds.Post();
    }
    cds.First();
    lst.SetParent(this);
    lst.SetBounds(400, 40, 140, 200);
    lst.Items.Add("CAIXA");
    lst.Items.Add("BANCO");
    lst.SetItemIndex(1);
  }
  TWinControl& Primeiro() { return edtDat; }
};

// A form of class F shown in its real window, the keyboard on its first control.
template <class F>
class Janela : public ::testing::Test {
protected:
  void SetUp() override {
    AppOffscreen("gui_foco_test");
    driver = std::make_unique<QtDriver>();
    Application->Reset();
    f = NewForm<F>();
    f->Show();
    Espera([&] { return Win() && Win()->isVisible() && QApplication::focusWidget() == W(f->Primeiro()); });
  }
  void TearDown() override {
    f.reset();
    QApplication::processEvents();
    driver.reset();
  }
  FormWindow* Win() { return driver->WindowOf(f.get()); }
  QWidget* W(TControl& c) { return Win()->WidgetOf(&c); }
  QImage Picture(TControl& c) { return W(c)->grab().toImage(); }
  std::unique_ptr<QtDriver> driver;
  std::unique_ptr<F> f;
};

using Foco = Janela<Despesas>;

TEST_F(Foco, EveryControlTheKeyboardReachesByEnterOrTabDrawsIt) {
  std::vector<TWinControl*> todos = {&f->cmbFil, &f->ckbPag, &f->btnImp, &f->dbg, &f->lst};
  std::map<TWinControl*, QImage> semFoco;
  for (TWinControl* c : todos) semFoco[c] = Picture(*c);
  struct Passo {
    const char* tecla;
    TWinControl* destino;
  };
  struct Caso {
    const char* nome;
    std::vector<Passo> passos;
  };
  const std::vector<Caso> casos = {
      {"Enter", {{"Return", &f->cmbFil}, {"Return", &f->ckbPag}, {"Return", &f->btnImp}}},
      {"Tab",
       {{"Tab", &f->cmbFil}, {"Tab", &f->ckbPag}, {"Tab", &f->btnImp}, {"Tab", &f->dbg}, {"Tab", &f->lst}}},
  };
  for (const Caso& caso : casos) {
    f->edtDat.SetFocus();
    driver->Sync();
    Espera([&] { return QApplication::focusWidget() == W(f->edtDat); });
    TWinControl* antes = nullptr;
    for (const Passo& p : caso.passos) {
      SCOPED_TRACE(std::string(caso.nome) + " to " + p.destino->Name);
      Digitador(Teclas(p.tecla)).Digita(1, Win()->windowHandle());
      Espera([&] { return QApplication::focusWidget() == W(*p.destino); });
      QApplication::processEvents();
      EXPECT_EQ(f->ActiveControl(), p.destino);
      ASSERT_EQ(QApplication::focusWidget(), W(*p.destino));
      EXPECT_NE(Picture(*p.destino), semFoco[p.destino]) << "the focus is not drawn";
      if (antes) EXPECT_EQ(Picture(*antes), semFoco[antes]) << "the focus stays drawn where it was";
      antes = p.destino;
    }
  }
  // The branch box keeps its branch: no key reached it but the ones that moved the focus.
  EXPECT_EQ(f->cmbFil.ItemIndex(), 0);
}

// A grid without rows holding the keyboard frames the place of its first row.
TEST_F(Foco, AnEmptyGridHoldingTheKeyboardDrawsItToo) {
  f->cds.EmptyDataSet();
  driver->Sync();
  const QImage semFoco = Picture(f->dbg);
  f->dbg.SetFocus();
  driver->Sync();
  Espera([&] { return QApplication::focusWidget() == W(f->dbg); });
  EXPECT_NE(Picture(f->dbg), semFoco);
}

// What the style is told: a button holding the keyboard is drawn as focused by the keyboard.
TEST_F(Foco, AButtonHoldingTheKeyboardIsDrawnAsFocusedByTheKeyboard) {
  f->btnImp.SetFocus();
  driver->Sync();
  Espera([&] { return QApplication::focusWidget() == W(f->btnImp); });
  QStyleOptionButton opcao;
  opcao.initFrom(W(f->btnImp));
  EXPECT_TRUE(opcao.state & QStyle::State_HasFocus);
  EXPECT_TRUE(opcao.state & QStyle::State_KeyboardFocusChange);
}

// The receipt's kind, an account tree with no current node, a page strip drawn as buttons (the
// configuration's) and one drawn as tabs, between a box and a button.
class Escolhas : public TForm {
public:
  TEdit edtVal{this, "edtVal"};
  TRadioGroup rgTip{this, "rgTip"};
  TTreeView tv{this, "tv"};
  TPageControl pgc{this, "pgc"};
  TTabSheet tsEma{this, "tsEma"}, tsCrt{this, "tsCrt"};
  TPageControl pgt{this, "pgt"};
  TTabSheet tsCapa{this, "tsCapa"}, tsIte{this, "tsIte"};
  TButton btnImp{this, "btnImp"};
  Escolhas() {
    Name = "Escolhas";
    Caption = "Escolhas";
    Width = 640;
    Height = 420;
    edtVal.SetParent(this);
    edtVal.SetBounds(8, 8, 90, 21);
    rgTip.SetParent(this);
    rgTip.SetBounds(8, 36, 230, 64);
    rgTip.Caption = "Tipo de Recibo";
    rgTip.Items.Add("Pagando a terceiros");
    rgTip.Items.Add("Recebendo de terceiros");
    rgTip.SetItemIndex(1);
    tv.SetParent(this);
    tv.SetBounds(250, 8, 200, 120);
    TTreeNode* g = tv.Items.Add(nullptr, "DESPESAS FIXAS");
    tv.Items.AddChild(g, "ALUGUEL");
    tv.FullExpand();
    tv.Changed();
    pgc.SetParent(this);
    pgc.SetBounds(8, 140, 300, 120);
    pgc.Style = tsButtons;
    tsEma.Caption = "Email Geral";
    tsCrt.Caption = "Certificado";
    for (TTabSheet* t : {&tsEma, &tsCrt}) t->SetPageControl(&pgc);
    pgt.SetParent(this);
    pgt.SetBounds(320, 140, 300, 120);
    tsCapa.Caption = "Capa";
    tsIte.Caption = "Itens";
    for (TTabSheet* t : {&tsCapa, &tsIte}) t->SetPageControl(&pgt);
    btnImp.SetParent(this);
    btnImp.SetBounds(8, 280, 90, 25);
    btnImp.Caption = "Imprimir";
  }
  TWinControl& Primeiro() { return edtVal; }
};

class FocoEscolhas : public Janela<Escolhas> {
protected:
  // Types a key into the window and waits until Qt's focus stands on `onde`.
  void Tecla(const char* tecla, const std::function<QWidget*()>& onde) {
    Digitador(Teclas(tecla)).Digita(1, Win()->windowHandle());
    Espera([&] { return QApplication::focusWidget() == onde(); });
    QApplication::processEvents();
  }
};

// Every control Tab reaches draws the keyboard's place: a radio group on its checked button, a
// tree on its current node (the first, made current as it takes the keyboard), a page strip on
// its active page's button or tab; each stops drawing it once the keyboard leaves.
TEST_F(FocoEscolhas, ARadioGroupATreeAndAPageStripHoldingTheKeyboardDrawIt) {
  auto radio = [&](int i) -> QWidget* {
    for (QRadioButton* rb : W(f->rgTip)->findChildren<QRadioButton*>())
      if (rb->property("quirelItem").toInt() == i) return rb;
    return nullptr;
  };
  auto botao = [&](int i) -> QWidget* {
    auto bs = W(f->pgc)->findChildren<QPushButton*>();
    for (QPushButton* b : bs)
      if (b->text() == QString::fromStdString(f->pgc.Pages(i)->Caption)) return b;
    return nullptr;
  };
  struct Caso {
    TWinControl* controle;
    std::function<QWidget*()> desenha;   // the widget that draws the keyboard's place
  };
  const std::vector<Caso> casos = {
      {&f->rgTip, [&] { return radio(1); }},
      {&f->tv, [&] { return W(f->tv); }},
      {&f->pgc, [&] { return botao(0); }},
      {&f->pgt, [&] { return W(f->pgt)->findChild<QTabBar*>(); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.controle->Name);
    Tecla("Tab", c.desenha);
    EXPECT_EQ(f->ActiveControl(), c.controle);
    ASSERT_EQ(QApplication::focusWidget(), c.desenha());
    QStyleOption opcao;
    opcao.initFrom(c.desenha());
    EXPECT_TRUE(opcao.state & QStyle::State_HasFocus);
    EXPECT_TRUE(opcao.state & QStyle::State_KeyboardFocusChange);
    const QImage comFoco = Picture(*c.controle);
    // Shift+Tab there and back: the same state, drawn without the keyboard and with it again.
    Digitador({{Qt::Key_Backtab, "", Qt::ShiftModifier}}).Digita(1, Win()->windowHandle());
    Espera([&] { return QApplication::focusWidget() != c.desenha(); });
    QApplication::processEvents();
    EXPECT_NE(Picture(*c.controle), comFoco) << "the keyboard's place stays drawn where it left";
    Tecla("Tab", c.desenha);
    EXPECT_EQ(Picture(*c.controle), comFoco);
  }
  // The tree's current node is its first, the one drawn.
  ASSERT_NE(f->tv.Selected(), nullptr);
  EXPECT_EQ(f->tv.Selected()->Text, "DESPESAS FIXAS");
  EXPECT_EQ(static_cast<QTreeWidget*>(W(f->tv))->currentItem()->text(0), "DESPESAS FIXAS");
}

// An arrow on a control holding the keyboard changes only what the clerk sees it on: the radio
// group's choice moves with its drawn button, the page strip's page with its drawn button, and
// neither sends the keyboard to another control.
TEST_F(FocoEscolhas, AnArrowChangesOnlyTheChoiceDrawnAsHoldingTheKeyboard) {
  f->rgTip.SetFocus();
  driver->Sync();
  QWidget* recebendo = nullptr;
  QWidget* pagando = nullptr;
  for (QRadioButton* rb : W(f->rgTip)->findChildren<QRadioButton*>())
    (rb->property("quirelItem").toInt() == 1 ? recebendo : pagando) = rb;
  Espera([&] { return QApplication::focusWidget() == recebendo; });
  EXPECT_EQ(QApplication::focusWidget(), recebendo);
  Digitador({{Qt::Key_Up, ""}}).Digita(1, Win()->windowHandle());
  Espera([&] { return QApplication::focusWidget() == pagando; });
  EXPECT_EQ(f->rgTip.ItemIndex(), 0);
  EXPECT_EQ(QApplication::focusWidget(), pagando);
  EXPECT_EQ(f->ActiveControl(), &f->rgTip);

  f->pgc.SetFocus();
  driver->Sync();
  auto bs = W(f->pgc)->findChildren<QPushButton*>();
  ASSERT_EQ(bs.size(), 2);
  Espera([&] { return QApplication::focusWidget() == bs[0]; });
  for (int i = 0; i < 3; ++i) Digitador({{Qt::Key_Right, ""}}).Digita(1, Win()->windowHandle());
  Espera([&] { return QApplication::focusWidget() == bs[1]; });
  QApplication::processEvents();
  EXPECT_EQ(f->pgc.ActivePage(), &f->tsCrt);
  EXPECT_EQ(f->ActiveControl(), &f->pgc);
  EXPECT_EQ(QApplication::focusWidget(), bs[1]);
  EXPECT_TRUE(bs[1]->isChecked());
}

}  // namespace
