// The later controls in real Qt windows (offscreen): page controls with hidden and bottom
// tabs follow the model and send the operator's tab choice to it; trees and lists show the
// model's items and pass clicks on; a floating panel stands just below its field; a date
// edit shows its blanks while focused.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeWidget>
#include <cstdlib>

#include "gui/formwindow.h"
#include "gui/qtdriver.h"
#include "platform/ui/chart.h"
#include "platform/ui/checklst.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

namespace {

// Qt keeps references to argc and argv for the whole life of the application, so they are static
// here. The platform is set before the QApplication is built, because that is when Qt reads it.
// Later calls return the same object, which is never deleted, so the tests share it.
QApplication& App() {
  static int argc = 1;
  static char name[] = "gui_controls_test";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// One form carries every control these tests look at, so each test starts from the same layout and
// touches only its own part.
class Screen2 : public TForm {
public:
  TPanel panTop{this, "panTop"};
  TEdit edtNcm{this, "edtNcm"};
  TDateEdit edtDat{this, "edtDat"};
  TPageControl hidden{this, "hidden"};
  TTabSheet h1{this, "h1"}, h2{this, "h2"};
  TLabel l1{this, "l1"}, l2{this, "l2"};
  TPageControl bottom{this, "bottom"};
  TTabSheet b1{this, "b1"}, b2{this, "b2"};
  TTreeView tv{this, "tv"};
  TCheckListBox lst{this, "lst"};
  TProgressBar prb{this, "prb"};
  TFloatingPanel pnlHint{this, "pnlHint"};
  TLabel labHint{this, "labHint"};
  TChart cht{this, "cht"};
  Screen2() {
    Name = "Screen2";
    Width = 700;
    Height = 500;
    panTop.SetParent(this);
    panTop.Align = alTop;
    panTop.Height = 40;
    edtNcm.SetParent(&panTop);
    edtNcm.SetBounds(300, 8, 100, 21);
    edtDat.SetParent(&panTop);
    edtDat.SetBounds(420, 8, 90, 21);
    hidden.SetParent(this);
    hidden.SetBounds(8, 50, 300, 120);
    // With both sheets' tabs hidden the operator has nothing to click, so the page changes only
    // through SetActivePage.
    for (TTabSheet* s : {&h1, &h2}) {
      s->SetPageControl(&hidden);
      s->TabVisible = false;
    }
    l1.SetParent(&h1);
    l1.Caption = "um";
    l2.SetParent(&h2);
    l2.Caption = "dois";
    bottom.SetParent(this);
    bottom.SetBounds(320, 50, 300, 120);
    bottom.TabPosition = tpBottom;
    b1.SetPageControl(&bottom);
    b1.Caption = "Informações Básicas";
    b2.SetPageControl(&bottom);
    b2.Caption = "Movimentação";
    tv.SetParent(this);
    tv.SetBounds(8, 190, 200, 150);
    TTreeNode* r = tv.Items.AddChild(nullptr, "RECEITAS");
    tv.Items.AddChild(r, "VENDAS");
    lst.SetParent(this);
    lst.SetBounds(220, 190, 150, 100);
    lst.Items.Add("A");
    lst.Items.Add("B");
    prb.SetParent(this);
    prb.SetBounds(400, 190, 150, 17);
    // Only a size is given here; the place is worked out from the field when ShowBelow is called.
    pnlHint.SetParent(this);
    pnlHint.Width = 520;
    pnlHint.Height = 68;
    labHint.SetParent(&pnlHint);
    labHint.Caption = "SEGMENTO";
    cht.SetParent(this);
    cht.SetBounds(8, 350, 600, 140);
    cht.Title = "Vendas durante o dia";
  }
};

// Each test gets its own driver and form. Tests change the model through f, call Sync to carry the
// change to the widgets, and read the widgets through W.
class Controls : public ::testing::Test {
protected:
  // The QApplication must exist before any widget does, and the driver is in place before the form
  // is shown, so that it has a window for W to search. Running the events lets that window settle
  // before a test measures it.
  void SetUp() override {
    App();
    driver = std::make_unique<QtDriver>();
    Application->Reset();
    f = NewForm<Screen2>();
    f->Show();
    QApplication::processEvents();
  }
  // The form goes first, while the driver is still there to take its window down; the events left
  // over run before the driver goes too.
  void TearDown() override {
    f.reset();
    QApplication::processEvents();
    driver.reset();
  }
  FormWindow* Win() { return driver->WindowOf(f.get()); }
  QWidget* W(TControl& c) { return Win()->WidgetOf(&c); }
  // The point is in w's own coordinates. sendEvent returns after the handlers have run, so the
  // model can be checked straight away. The release carries NoButton as its state because the left
  // button is no longer down by then.
  void Press(QWidget* w, QPoint at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
  }
  // QUIREL_GRAB=<folder> keeps a picture of the window, to look at it.
  void Grab(const char* name) {
    if (const char* dir = std::getenv("QUIREL_GRAB")) Win()->grab().save(QString(dir) + "/" + name + ".png");
  }
  std::unique_ptr<QtDriver> driver;
  std::unique_ptr<Screen2> f;
};

TEST_F(Controls, PagesFollowTheModelAndTabClicksGoToIt) {
  auto* hiddenBar = W(f->hidden)->findChild<QTabBar*>();
  ASSERT_NE(hiddenBar, nullptr);
  EXPECT_FALSE(hiddenBar->isVisible());   // every tab hidden: no tab bar
  auto* stack = W(f->hidden)->findChild<QStackedWidget*>();
  EXPECT_EQ(stack->currentWidget(), W(f->h1));
  f->hidden.SetActivePage(&f->h2);
  driver->Sync();
  EXPECT_EQ(stack->currentWidget(), W(f->h2));

  auto* bar = W(f->bottom)->findChild<QTabBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->shape(), QTabBar::RoundedSouth);
  EXPECT_EQ(bar->tabText(1), QString::fromUtf8("Movimentação"));
  int changes = 0;
  f->bottom.OnChange = [&](TObject*) { ++changes; };
  // Emitting the signal does not by itself move a QTabBar to another tab. Index 1 below, with no
  // Sync in between, therefore shows that the click went to the model and came back to the bar.
  emit bar->tabBarClicked(1);
  EXPECT_EQ(f->bottom.ActivePage(), &f->b2);
  EXPECT_EQ(bar->currentIndex(), 1);
  EXPECT_EQ(changes, 1);
}

TEST_F(Controls, TreesListsAndBarsShowTheModel) {
  auto* tree = static_cast<QTreeWidget*>(W(f->tv));
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), "VENDAS");
  // A child of a collapsed node has no rectangle on screen, so the node is expanded and synced
  // before the click position is taken.
  f->tv.Items.GetFirstNode()->Expand(false);
  driver->Sync();
  QRect r = tree->visualItemRect(tree->topLevelItem(0)->child(0));
  // visualItemRect answers in viewport coordinates, so the click goes to the viewport and not to
  // the tree itself.
  Press(tree->viewport(), r.center());
  ASSERT_NE(f->tv.Selected(), nullptr);
  EXPECT_EQ(f->tv.Selected()->Text, "VENDAS");

  auto* list = static_cast<QListWidget*>(W(f->lst));
  ASSERT_EQ(list->count(), 2);
  QRect item = list->visualItemRect(list->item(1));
  Press(list->viewport(), QPoint(item.left() + 5, item.center().y()));   // on the box
  // Read before Sync, so the tick can only have come from the click.
  EXPECT_TRUE(f->lst.Checked(1));
  driver->Sync();
  EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);

  f->prb.SetMax(10);
  f->prb.SetPosition(4);
  driver->Sync();
  EXPECT_EQ(static_cast<QProgressBar*>(W(f->prb))->value(), 4);
}

// Qt Charts is loaded when the first chart is built (through the stubs of the libraries loaded
// on first use): the chart must come up and follow the model's bars as before.
TEST_F(Controls, AChartShowsTheModelsBarsAndFollowsThem) {
  auto* view = static_cast<QChartView*>(W(f->cht));
  ASSERT_NE(view, nullptr);
  f->cht.SetBarras({{"08h", 120.5}, {"09h", 80}, {"10h", 0}});
  driver->Sync();
  EXPECT_EQ(view->chart()->title(), "Vendas durante o dia");
  ASSERT_EQ(view->chart()->series().size(), 1);
  auto* serie = static_cast<QBarSeries*>(view->chart()->series().first());
  ASSERT_EQ(serie->barSets().size(), 1);
  QBarSet* set = serie->barSets().first();
  ASSERT_EQ(set->count(), 3);
  EXPECT_DOUBLE_EQ(set->at(0), 120.5);
  EXPECT_DOUBLE_EQ(set->at(2), 0);

  // The set pointer taken above is used again after this change, so the chart must refill the same
  // QBarSet; one replaced by a new set would leave the pointer dangling.
  f->cht.SetBarras({{"11h", 7}});
  driver->Sync();
  ASSERT_EQ(set->count(), 1);
  EXPECT_DOUBLE_EQ(set->at(0), 7);
  // Bars are drawn: the chart's picture holds more than its background.
  QImage img = view->grab().toImage();
  QSet<QRgb> cores;
  for (int y = 0; y < img.height(); y += 2)
    for (int x = 0; x < img.width(); x += 2) cores.insert(img.pixel(x, y));
  EXPECT_GT(cores.size(), 3);
}

TEST_F(Controls, AFloatingPanelStandsBelowItsFieldAndADateEditShowsItsBlanks) {
  EXPECT_FALSE(W(f->pnlHint)->isVisible());
  f->pnlHint.ShowBelow(&f->edtNcm, true);
  driver->Sync();
  QWidget* panel = W(f->pnlHint);
  QWidget* field = W(f->edtNcm);
  ASSERT_TRUE(panel->isVisible());
  // The field sits in panTop and the panel on the form, so the corner is mapped to the panel's
  // parent before comparing. The field ends at 300 + 100 = 400, but the panel is 520 wide: ending
  // at 400 it would start at -120, so the expected right edge is max(520, 400) = 520 and the panel
  // starts at 0. QRect::right() is one less than left plus width, hence the + 1.
  QPoint fieldBottomRight = field->mapTo(panel->parentWidget(), QPoint(field->width(), field->height()));
  EXPECT_EQ(panel->geometry().top(), fieldBottomRight.y());
  EXPECT_EQ(panel->geometry().right() + 1, std::max(panel->width(), fieldBottomRight.x()));
  EXPECT_EQ(panel->size(), QSize(520, 68));
  Grab("controles");
  f->pnlHint.HideFloating();
  driver->Sync();
  EXPECT_FALSE(panel->isVisible());

  // No date was ever set, so the focused edit has only its blanks and separators to show.
  f->edtDat.SetFocus();
  driver->Sync();
  EXPECT_EQ(static_cast<QLineEdit*>(W(f->edtDat))->text(), "__/__/____");
}

}  // namespace
