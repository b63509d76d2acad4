// What a pump of messages redoes in a real window (offscreen): nothing when nothing changed; the
// bar alone for a progress step; a caption that changed is measured and placed again, the others
// not; a grid repaints for its data, and after input as before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>
#include <cstdlib>
#include <map>
#include <set>

#include "gui/formwindow.h"
#include "gui/qtdriver.h"
#include "platform/db/db.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "gui_sync_test";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// A screen of the usual kinds: captions beside fields, a box of totals, buttons, a check box,
// an items grid, a progress bar and a status bar.
class Entrada : public TForm {
public:
  TLabel labFor{this, "labFor"}, labTot{this, "labTot"}, labIte{this, "labIte"};
  TEdit edtFor{this, "edtFor"}, edtTot{this, "edtTot"};
  TGroupBox grbTot{this, "grbTot"};
  TCheckBox ckbCrg{this, "ckbCrg"};
  TButton cmdPrc{this, "cmdPrc"};
  TProgressBar prb{this, "prb"};
  TDBGrid dbg{this, "dbg"};
  TDataSource ds{this, "ds"};
  TClientDataSet cds;
  TStatusBar st{this, "st"};
  Entrada() {
    Width = 700;
    Height = 480;
    st.SetParent(this);
    st.Align = alBottom;
    st.Panels.Add().Text = "MARIA";
    labFor.SetParent(this);
    labFor.SetBounds(8, 12, 60, 13);
    labFor.Caption = "Fornecedor";
    labFor.FocusControl = &edtFor;
    edtFor.SetParent(this);
    edtFor.SetBounds(80, 8, 200, 21);
    grbTot.SetParent(this);
    grbTot.SetBounds(300, 4, 300, 60);
    grbTot.Caption = "Totais";
    labTot.SetParent(&grbTot);
    labTot.SetBounds(8, 20, 40, 13);
    labTot.Caption = "Total";
    edtTot.SetParent(&grbTot);
    edtTot.SetBounds(60, 16, 100, 21);
    ckbCrg.SetParent(this);
    ckbCrg.SetBounds(8, 72, 120, 17);
    ckbCrg.Caption = "Carga rápida";
    cmdPrc.SetParent(this);
    cmdPrc.SetBounds(140, 68, 120, 25);
    cmdPrc.Caption = "Processar Entrada";
    labIte.SetParent(this);
    labIte.SetBounds(280, 74, 100, 13);
    labIte.Caption = "0,00";
    prb.SetParent(this);
    prb.SetBounds(8, 100, 600, 17);
    prb.SetMax(500);
    dbg.SetParent(this);
    dbg.SetBounds(8, 124, 660, 280);
    ds.DataSet = &cds;
    dbg.DataSource = &ds;
    cds.CreateDataSet({{"Ite", TFieldType::Integer}, {"Dsc", TFieldType::String}});
    for (int i = 1; i <= 60; ++i) Linha(i);
    cds.First();
  }
  void Linha(int i) {
    cds.Append();
    cds.FieldByName("Ite").SetAsInteger(i);
    cds.FieldByName("Dsc").SetAsString("PRODUTO " + std::to_string(i));
    cds.Post();
  }
};

// Paints, layout requests, moves and resizes each widget received.
class Contador : public QObject {
public:
  std::map<QObject*, int> paints;
  int layouts = 0, geometry = 0;
  void Zera() {
    paints.clear();
    layouts = geometry = 0;
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::Paint: ++paints[o]; break;
      case QEvent::LayoutRequest: ++layouts; break;
      case QEvent::Move:
      case QEvent::Resize: ++geometry; break;
      default: break;
    }
    return false;
  }
  // Whether only `w`, or widgets it stands on (its background), were painted.
  bool SoPintou(QWidget* w) const {
    for (auto& [o, n] : paints) {
      auto* p = qobject_cast<QWidget*>(o);
      if (!p || p == w || p->isAncestorOf(w)) continue;
      return false;
    }
    return true;
  }
  bool Pintou(QWidget* w) const {
    for (auto& [o, n] : paints)
      if (o == w || (qobject_cast<QWidget*>(o) && w->isAncestorOf(qobject_cast<QWidget*>(o)))) return true;
    return false;
  }
};

TEST(WindowSync, APumpRedoesOnlyWhatChanged) {
  App();
  Application->Reset();
  QtDriver driver;
  auto f = NewForm<Entrada>();
  f->Show();
  for (int i = 0; i < 3; ++i) {
    QApplication::processEvents();
    Application->ProcessMessages();
  }
  FormWindow* win = driver.WindowOf(f.get());
  ASSERT_NE(win, nullptr);
  auto* bar = qobject_cast<QProgressBar*>(win->WidgetOf(&f->prb));
  auto* grid = qobject_cast<QTableView*>(win->WidgetOf(&f->dbg));
  auto* labIte = qobject_cast<QLabel*>(win->WidgetOf(&f->labIte));
  ASSERT_TRUE(bar && grid && labIte);
  Contador n;
  App().installEventFilter(&n);
  auto bomba = [&] {
    n.Zera();
    const int antes = win->Placements();
    Application->ProcessMessages();
    QApplication::processEvents();
    return win->Placements() - antes;
  };

  // Nothing changed: nothing measured, laid out, moved or painted.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(bomba(), 0);
    EXPECT_TRUE(n.paints.empty());
    EXPECT_EQ(n.layouts, 0);
    EXPECT_EQ(n.geometry, 0);
  }

  // A progress step: the bar repaints, nothing else; nothing is measured.
  f->prb.SetPosition(137);
  EXPECT_EQ(bomba(), 0);
  EXPECT_EQ(bar->value(), 137);
  EXPECT_TRUE(n.Pintou(bar));
  EXPECT_TRUE(n.SoPintou(bar));
  EXPECT_EQ(n.layouts, 0);

  // A caption set as a plain field: that label alone is placed again, and shows it.
  f->labIte.Caption = "12.345,67";
  EXPECT_EQ(bomba(), 1);
  EXPECT_EQ(labIte->text(), QString("12.345,67"));
  EXPECT_FALSE(n.Pintou(grid));

  // The grid's data changed: it repaints.
  f->Linha(61);
  bomba();
  EXPECT_TRUE(n.Pintou(grid->viewport()));

  // After input the window repaints its grids as it always did (their handlers may paint from
  // any state), still without measuring what did not change.
  n.Zera();
  const int antes = win->Placements();
  driver.Sync();
  QApplication::processEvents();
  EXPECT_EQ(win->Placements(), antes);
  EXPECT_TRUE(n.Pintou(grid->viewport()));

  App().removeEventFilter(&n);
  f.reset();
  QApplication::processEvents();
}

}  // namespace
