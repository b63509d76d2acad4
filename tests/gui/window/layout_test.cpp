// Where the window puts controls: a control with a design position stands at its Left/Top/
// Width/Height in its parent's widget, whatever the parent (form, panel of fixed height, group
// box, box beside a side strip); a self-sizing caption keeps its right edge by its field; a
// parent whose controls carry no position lays them in rows, each caption beside its field.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <functional>
#include <memory>

#include "gui/formwindow.h"
#include "gui/qtdriver.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "gui_layout_test";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// A form the case fills; its controls belong to it.
class Arrangement : public TForm {
public:
  Arrangement() {
    Width = 500;
    Height = 300;
  }
  template <class T>
  T* Add(TWinControl* parent, int l, int t, int w, int h, TAlign align = alNone) {
    T* c = Adopt(std::make_unique<T>(this));
    c->SetParent(parent ? parent : this);
    c->SetBounds(l, t, w, h);
    c->Align = align;
    return c;
  }
};

struct Case {
  const char* name;
  // Builds the controls and returns the one looked at.
  std::function<TControl*(Arrangement&)> build;
  QRect expected;   // in its parent's widget
};

// A form of its own for each arrangement, shown in a real window.
class WindowGeometry : public ::testing::Test {
protected:
  void SetUp() override {
    App();
    Application->Reset();
    driver = std::make_unique<QtDriver>();
    f = NewForm<Arrangement>();
  }
  void TearDown() override {
    f.reset();
    QApplication::processEvents();
    driver.reset();
  }
  FormWindow* Show() {
    f->Show();
    QApplication::processEvents();
    return driver->WindowOf(f.get());
  }
  std::unique_ptr<QtDriver> driver;
  std::unique_ptr<Arrangement> f;
};

TEST(WindowPlacement, PlacedControlsStandWhereTheDesignPutThem) {
  App();
  const Case cases[] = {
      {"a field on the form", [](Arrangement& f) { return f.Add<TEdit>(nullptr, 10, 20, 100, 21); },
       QRect(10, 20, 100, 21)},
      {"a combo on a top panel 40 high, not squashed into rows",
       [](Arrangement& f) {
         auto* p = f.Add<TPanel>(nullptr, 0, 0, 500, 40, alTop);
         f.Add<TLabel>(p, 8, 2, 60, 13);
         f.Add<TEdit>(p, 8, 16, 90, 21);
         return f.Add<TComboBox>(p, 110, 16, 120, 21);
       },
       QRect(110, 16, 120, 21)},
      {"a field in a group box, counted from the box's corner",
       [](Arrangement& f) {
         auto* g = f.Add<TGroupBox>(nullptr, 10, 60, 200, 80);
         return f.Add<TEdit>(g, 8, 20, 150, 21);
       },
       QRect(8, 20, 150, 21)},
      {"the group box itself keeps its design rectangle",
       [](Arrangement& f) {
         auto* g = f.Add<TGroupBox>(nullptr, 10, 60, 200, 80);
         f.Add<TEdit>(g, 8, 20, 150, 21);
         return g;
       },
       QRect(10, 60, 200, 80)},
      {"a field beside a side strip counts from the parent's left edge",
       [](Arrangement& f) {
         f.Add<TPanel>(nullptr, 0, 0, 50, 300, alLeft);
         return f.Add<TEdit>(nullptr, 60, 10, 80, 21);
       },
       QRect(60, 10, 80, 21)},
      {"a caption box inside a fixed panel: the field below its caption",
       [](Arrangement& f) {
         auto* top = f.Add<TPanel>(nullptr, 0, 0, 500, 45, alTop);
         auto* box = f.Add<TPanel>(top, 8, 4, 100, 36);
         f.Add<TLabel>(box, 0, 0, 100, 13);
         return f.Add<TEdit>(box, 0, 15, 100, 21);
       },
       QRect(0, 15, 100, 21)},
      {"a button smaller than the widget's own minimum keeps its design size",
       [](Arrangement& f) { return f.Add<TButton>(nullptr, 200, 5, 30, 18); }, QRect(200, 5, 30, 18)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    QtDriver driver;
    Application->Reset();
    auto f = NewForm<Arrangement>();
    TControl* c = k.build(*f);
    f->Show();
    QApplication::processEvents();
    QWidget* w = driver.WindowOf(f.get())->WidgetOf(c);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->geometry(), k.expected);
    // Nothing placed sticks out of its parent's widget.
    EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()));
    f.reset();
    QApplication::processEvents();
  }
}

TEST_F(WindowGeometry, ASelfSizingCaptionAlignedRightEndsWhereItsDesignEnded) {
  auto* lbl = f->Add<TLabel>(nullptr, 0, 10, 80, 13);
  lbl->Alignment = taRightJustify;
  lbl->Caption = "Fornecedor:";
  f->Add<TEdit>(nullptr, 84, 6, 100, 21);
  QWidget* w = Show()->WidgetOf(lbl);
  EXPECT_EQ(w->geometry().right() + 1, 80);
  EXPECT_EQ(w->y(), 10);
}

TEST_F(WindowGeometry, AControlMovedAtRunTimeFollowsAndUnplacedOnesStayInRows) {
  auto* edt = f->Add<TEdit>(nullptr, 10, 20, 100, 21);
  // A panel whose controls carry no position: the caption beside its field, on one row.
  auto* pnl = f->Add<TPanel>(nullptr, 0, 0, 500, 40, alBottom);
  auto* cap = f->Add<TLabel>(pnl, 0, 0, 0, 0);
  cap->Caption = "Nome";
  auto* fld = f->Add<TEdit>(pnl, 0, 0, 120, 0);
  cap->FocusControl = fld;
  FormWindow* win = Show();
  edt->SetBounds(30, 100, 140, 21);
  driver->Sync();
  EXPECT_EQ(win->WidgetOf(edt)->geometry(), QRect(30, 100, 140, 21));
  QRect c = win->WidgetOf(cap)->geometry(), e = win->WidgetOf(fld)->geometry();
  EXPECT_LE(c.right(), e.left());
  EXPECT_TRUE(c.top() < e.bottom() && e.top() < c.bottom());   // the same row
}

TEST_F(WindowGeometry, ACaptionTooWideForTheFontStopsAtItsNeighbourAndAButtonShowsItsCaption) {
  // Drawn for a narrower font: the caption would run into the next caption on its line.
  auto* dat = f->Add<TLabel>(nullptr, 8, 8, 0, 0);
  dat->Caption = "Data de Lançamento";
  auto* fil = f->Add<TLabel>(nullptr, 110, 8, 0, 0);
  fil->Caption = "Filial";
  auto* btn = f->Add<TButton>(nullptr, 300, 40, 32, 32);
  btn->Caption = "Imprimir";
  FormWindow* win = Show();
  QWidget* d = win->WidgetOf(dat);
  EXPECT_EQ(d->x(), 8);
  EXPECT_LE(d->geometry().right(), 108);
  EXPECT_LT(d->font().stretch(), 100);   // narrowed letters rather than a cut caption
  EXPECT_LE(QFontMetrics(d->font()).size(0, "Data de Lançamento").width(), d->width());
  EXPECT_EQ(win->WidgetOf(fil)->x(), 110);
  QRect b = win->WidgetOf(btn)->geometry();
  EXPECT_GE(b.width(), QFontMetrics(win->WidgetOf(btn)->font()).horizontalAdvance("Imprimir"));
  EXPECT_NEAR(b.center().x(), 300 + 16, 1);   // grown evenly about its design centre
  EXPECT_EQ(b.top(), 40);
}

}  // namespace
