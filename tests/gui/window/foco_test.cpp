// The keyboard's place is always shown: whichever control the focus reaches, by the base form's
// Enter or by Tab, draws it (a combo box, a check box, a button, a grid, a list), as a desktop
// window's own controls do, and the control it left stops drawing it. The model moves the focus
// itself, so Qt's style took every move for one made by the program and drew no focus frame.
#include <gtest/gtest.h>

#include <QImage>
#include <QListWidget>
#include <QStyleOptionButton>
#include <map>

#include "core/forms/csezform.h"
#include "gui/formwindow.h"
#include "gui/qtdriver.h"
#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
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
};

class Foco : public ::testing::Test {
protected:
  void SetUp() override {
    AppOffscreen("gui_foco_test");
    driver = std::make_unique<QtDriver>();
    Application->Reset();
    f = NewForm<Despesas>();
    f->Show();
    Espera([&] { return Win() && Win()->isVisible() && QApplication::focusWidget() == W(f->edtDat); });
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
  std::unique_ptr<Despesas> f;
};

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

}  // namespace
