// The report preview window (offscreen): page navigation by buttons' keys, zoom, and the engine's
// ShowReport opening it modally.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QComboBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <functional>
#include <vector>

#include "gui/preview/preview.h"
#include "platform/db/db.h"
#include "platform/report/report.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "preview_test";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// A report of `pages` pages: one detail row fills a page.
void Load(TReport& rep, TClientDataSet& cds, int pages) {
  cds.CreateDataSet({{"n", TFieldType::Integer}});
  for (int i = 1; i <= pages; ++i) {
    cds.Append();
    cds.FieldByName("n").SetAsInteger(i);
    cds.Post();
  }
  rep.LoadFromString("report title=\"Teste de visualização\"\nband detail height=270\n  text 0 0 50 5 \"Linha [n]\"\n");
  rep.SetDataSet(&cds);
  rep.PrepareReport();
}

QString PageLabel(ReportPreview& w) {
  for (QLabel* l : w.findChildren<QLabel*>())
    if (l->text().startsWith(QString::fromUtf8("Página"))) return l->text();
  return {};
}

void Key(QWidget& w, int key) {
  QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(&w, &e);
}

TEST(ReportPreview, PagesAreWalkedByKeysAndStayInRange) {
  App();
  TReport rep;
  TClientDataSet cds;
  Load(rep, cds, 3);
  ReportPreview w(rep);
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Teste de visualização"));
  EXPECT_EQ(PageLabel(w), QString::fromUtf8("Página 1 de 3"));
  Key(w, Qt::Key_PageDown);
  EXPECT_EQ(w.CurrentPage(), 1);
  Key(w, Qt::Key_End);
  EXPECT_EQ(PageLabel(w), QString::fromUtf8("Página 3 de 3"));
  Key(w, Qt::Key_PageDown);
  EXPECT_EQ(w.CurrentPage(), 2);
  Key(w, Qt::Key_Home);
  Key(w, Qt::Key_PageUp);
  EXPECT_EQ(w.CurrentPage(), 0);
}

TEST(ReportPreview, ZoomOneShowsThePaperAtItsRealSize) {
  App();
  TReport rep;
  TClientDataSet cds;
  Load(rep, cds, 1);
  ReportPreview w(rep);
  w.SetZoom(1.0);
  const QLabel* page = nullptr;
  for (QLabel* l : w.findChildren<QLabel*>())
    if (!l->pixmap().isNull()) page = l;
  ASSERT_NE(page, nullptr);
  QPixmap pix = page->pixmap();
  EXPECT_NEAR(pix.width() / pix.devicePixelRatio(), 794, 1);    // 210 mm at 96 dpi
  EXPECT_NEAR(pix.height() / pix.devicePixelRatio(), 1123, 1);  // 297 mm
}

QPixmap Page(ReportPreview& w) {
  for (QLabel* l : w.findChildren<QLabel*>())
    if (!l->pixmap().isNull()) return l->pixmap();
  return {};
}

// The window opens within the screen's available area (the 768-line screens of the shops
// included), and each zoom of the list does what it says: the page as wide as the room with no
// sideways scrolling, the whole page in view, the paper at its real size.
TEST(ReportPreview, OpensWithinTheScreenAndEachZoomDoesWhatItSays) {
  App();
  TReport rep;
  TClientDataSet cds;
  Load(rep, cds, 2);
  ReportPreview w(rep);
  w.show();
  QApplication::processEvents();
  QRect avail = w.screen()->availableGeometry();
  EXPECT_TRUE(avail.contains(w.geometry())) << w.geometry().height() << " " << avail.height();
  auto* scroll = w.findChild<QScrollArea*>();
  auto* zoom = w.findChild<QComboBox*>();
  ASSERT_TRUE(scroll && zoom);
  EXPECT_EQ(zoom->currentText(), QString::fromUtf8("Largura da página"));   // the opening choice
  struct Case {
    const char* choice;
    std::function<void(double width, double height)> check;
  };
  std::vector<Case> cases = {
      {"Página inteira",
       [&](double width, double height) {
         EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
         EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
         EXPECT_GT(height, scroll->viewport()->height() - 40);   // the room's height, not a thumbnail
         EXPECT_NEAR(width / height, 210.0 / 297.0, 0.01);
       }},
      {"Largura da página",
       [&](double width, double) {
         EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
         EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
         EXPECT_GT(width, scroll->viewport()->width() - 40);
         EXPECT_LE(width, scroll->viewport()->width());
       }},
      {"100%",
       [&](double width, double height) {
         EXPECT_NEAR(width, 794, 1);
         EXPECT_NEAR(height, 1123, 1);
       }},
  };
  for (auto& c : cases) {
    int i = zoom->findText(QString::fromUtf8(c.choice));
    ASSERT_GE(i, 0) << c.choice;
    zoom->setCurrentIndex(i);
    emit zoom->activated(i);
    QApplication::processEvents();
    QPixmap pix = Page(w);
    SCOPED_TRACE(c.choice);
    c.check(pix.width() / pix.devicePixelRatio(), pix.height() / pix.devicePixelRatio());
  }
}

TEST(ReportPreview, ShowReportOpensTheWindowModally) {
  App();
  InstallReportPreview();
  TReport rep;
  TClientDataSet cds;
  Load(rep, cds, 2);
  int pages = 0;
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = dynamic_cast<ReportPreview*>(w); p && p->isVisible()) {
        pages = p->CurrentPage() + 1;
        Key(*p, Qt::Key_End);
        pages += p->CurrentPage();
        p->accept();
      }
  });
  rep.ShowReport();
  EXPECT_EQ(pages, 2);   // shown on page 1, End went to page 2
  TReport::SetPreviewHandler(nullptr);
}

}  // namespace
