// What a clerk sees in real windows (offscreen): a proportional picture keeps its shape in its
// box (a customer's photograph is never drawn stretched), a plain stretched one fills the box,
// and a proportional one smaller than its box and not stretched keeps its own size; a window
// that would open over the main window's tool bar opens below it; a grid's date and time
// columns are as wide as their dates and times, whatever width the design gave them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QScreen>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <memory>

#include "gui/formwindow.h"
#include "gui/painting.h"
#include "gui/qtdriver.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "gui_aparencia_test";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

TPicture Figura(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::darkGray);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  TPicture p;
  EXPECT_TRUE(p.LoadFromPng(bytes.toStdString()));
  return p;
}

class Foto : public TForm {
public:
  TImage img{this, "imgFot"};
  Foto() {
    Width = 400;
    Height = 300;
    img.SetParent(this);
    img.SetBounds(10, 10, 120, 160);
  }
};

TEST(Figuras, AProportionalPictureKeepsItsShapeInItsBox) {
  App();
  struct Caso {
    const char* nome;
    bool estica, proporcional;
    int w, h;           // the picture
    QSize esperado;     // the picture drawn (the box is 120 x 160)
    bool preenche;      // scaled to the whole box by the label
  } casos[] = {
      {"foto larga esticada", true, true, 300, 200, QSize(120, 80), false},
      {"foto alta esticada", true, true, 100, 400, QSize(40, 160), false},
      {"foto pequena esticada", true, true, 30, 20, QSize(120, 80), false},
      {"foto grande sem esticar", false, true, 240, 240, QSize(120, 120), false},
      {"foto pequena sem esticar", false, true, 30, 20, QSize(30, 20), false},
      {"esticada sem proporção", true, false, 300, 200, QSize(300, 200), true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Application->Reset();
    QtDriver driver;
    auto f = NewForm<Foto>();
    f->img.Stretch = c.estica;
    f->img.Proportional = c.proporcional;
    f->img.Picture = Figura(c.w, c.h);
    f->Show();
    QApplication::processEvents();
    driver.Sync();
    auto* q = qobject_cast<QLabel*>(driver.WindowOf(f.get())->WidgetOf(&f->img));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->pixmap().size(), c.esperado);
    EXPECT_EQ(q->hasScaledContents(), c.preenche);
    f.reset();
    QApplication::processEvents();
  }
}

class Principal : public TForm {
public:
  TToolBar tlb{this, "tlbMain"};
  TToolButton btn{this, "btnCai"};
  Principal() {
    Position = poDesigned;
    SetBounds(0, 0, 700, 500);
    tlb.SetParent(this);
    tlb.Align = alTop;
    tlb.ButtonHeight = 40;
    tlb.ButtonWidth = 60;
    tlb.ShowCaptions = true;
    btn.SetParent(&tlb);
    btn.Caption = "Caixa";
  }
};

class Dialogo : public TForm {
public:
  Dialogo() {
    Position = poScreenCenter;
    Width = 400;
  }
};

TEST(Janelas, AWindowOpeningOverTheMainToolBarStandsBelowIt) {
  App();
  Application->Reset();
  QtDriver driver;
  auto principal = NewForm<Principal>();
  Application->SetMainForm(principal.get());
  principal->Show();
  QApplication::processEvents();
  QWidget* barra = driver.WindowOf(principal.get())->WidgetOf(&principal->tlb);
  const int abaixo = barra->mapToGlobal(QPoint(0, barra->height())).y();
  const QRect tela = QGuiApplication::primaryScreen()->availableGeometry();
  struct Caso {
    const char* nome;
    int altura;
    int topo;   // expected top; -1: centred on the screen as before
  } casos[] = {
      {"cabe abaixo da barra", tela.height() - abaixo - 4, abaixo},
      {"não cabe: o mais baixo que a tela deixa", tela.height() - 10, tela.bottom() + 1 - (tela.height() - 10)},
      {"já abaixo da barra", 100, -1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto d = NewForm<Dialogo>();
    d->Height = c.altura;
    d->Show();
    QApplication::processEvents();
    FormWindow* w = driver.WindowOf(d.get());
    int esperado = c.topo >= 0 ? c.topo : tela.center().y() - w->height() / 2;
    EXPECT_EQ(w->y(), esperado);
    d.reset();
    QApplication::processEvents();
  }
  Application->SetMainForm(nullptr);
  principal.reset();
  QApplication::processEvents();
}

class Grade : public TForm {
public:
  TDBGrid dbg{this, "dbg"};
  TDataSource ds{this, "ds"};
  TClientDataSet cds;
  Grade() {
    Width = 600;
    Height = 300;
    dbg.SetParent(this);
    dbg.SetBounds(8, 8, 560, 200);
    ds.DataSet = &cds;
    dbg.DataSource = &ds;
  }
};

TEST(Grades, DateAndTimeColumnsAreAsWideAsTheirTextsOthersKeepTheirWidth) {
  App();
  Application->Reset();
  QtDriver driver;
  auto f = NewForm<Grade>();
  f->cds.CreateDataSet({{"Dat", TFieldType::Date}, {"Hor", TFieldType::Time}, {"DtH", TFieldType::DateTime},
                        {"Dsc", TFieldType::String}});
  f->cds.Append();
  f->cds.FieldByName("Dat").SetAsDateTime(EncodeDate(2024, 12, 10));
  f->cds.FieldByName("Hor").SetAsDateTime(EncodeTime(9, 10, 0, 0));
  f->cds.FieldByName("DtH").SetAsDateTime(EncodeDate(2024, 12, 10) + EncodeTime(9, 10, 0, 0));
  f->cds.FieldByName("Dsc").SetAsString("UMA DESCRIÇÃO LONGA DEMAIS PARA A COLUNA");
  f->cds.Post();
  f->cds.FieldByName("DtH").DisplayFormat = "dd/mm/yyyy hh:nn:ss";
  for (const char* campo : {"Dat", "Hor", "DtH", "Dsc"}) {
    TColumn& c = f->dbg.Columns.Add();
    c.FieldName = campo;
    c.Title.Caption = campo;
    c.Width = 40;   // drawn for narrower letters
  }
  f->Show();
  QApplication::processEvents();
  driver.Sync();
  auto* v = qobject_cast<QTableView*>(driver.WindowOf(f.get())->WidgetOf(&f->dbg));
  ASSERT_NE(v, nullptr);
  QFontMetrics fm(ToQFont(f->dbg.Columns[0].Font));
  for (int i = 0; i < 3; ++i) {
    std::string texto = f->dbg.CellText(1, i);
    SCOPED_TRACE(texto);
    EXPECT_GE(v->columnWidth(i), fm.horizontalAdvance(QString::fromStdString(texto)) + 4);
    EXPECT_EQ(f->dbg.Columns[i].Width, 40);   // the design keeps its own
  }
  EXPECT_EQ(v->columnWidth(3), 40);
  f.reset();
  QApplication::processEvents();
}

}  // namespace
