// What a clerk sees in real windows (offscreen): a proportional picture keeps its shape in its
// box (a customer's photograph is never drawn stretched), a plain stretched one fills the box,
// and a proportional one smaller than its box and not stretched keeps its own size; a
// background stretched over the window is drawn as the label draws it, at every size, without
// the full-size picture held; a window
// that would open over the main window's tool bar opens below it; a grid's date and time
// columns are as wide as their dates and times, whatever width the design gave them; a value
// too wide for its cell, label, edit or status bar panel shows its beginning, never its end alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QToolButton>
#include <QScreen>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <memory>

#include "gui/formwindow.h"
#include "gui/painting.h"
#include "gui/qtdriver.h"
#include "gui/widgets.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "gui_aparencia_test";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// The image as the picture a screen holds (PNG bytes).
TPicture ComoFigura(const QImage& img) {
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  TPicture p;
  EXPECT_TRUE(p.LoadFromPng(bytes.toStdString()));
  return p;
}

TPicture Figura(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::darkGray);
  return ComoFigura(img);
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

// A picture whose every pixel differs from its neighbours, so any other scaling shows.
TPicture Degrade(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  QPainter p(&img);
  QLinearGradient g(0, 0, w, h);
  g.setColorAt(0, QColor(230, 235, 245));
  g.setColorAt(0.5, QColor(70, 90, 150));
  g.setColorAt(1, QColor(160, 180, 215));
  p.fillRect(img.rect(), g);
  p.setPen(Qt::black);
  p.drawLine(0, h / 2, w, h / 3);
  p.end();
  return ComoFigura(img);
}

class Fundo : public TForm {
public:
  TImage img{this, "imgFundo"};
  Fundo() {
    Position = poDesigned;
    SetBounds(0, 0, 420, 310);
    img.SetParent(this);
    img.Align = alClient;
    img.Stretch = true;
    img.Picture = Degrade(330, 170);
  }
};

// The picture as a label with scaled contents draws it in a box of that size.
QImage ComoORotulo(const TPicture& pic, QSize box) {
  QLabel ref;
  ref.setScaledContents(true);
  ref.setPixmap(ToPixmap(pic));
  ref.resize(box);
  return ref.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage Desenho(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

TEST(Figuras, ABackgroundStretchedOverTheWindowIsDrawnAsTheLabelDrawsItAtEverySize) {
  App();
  Application->Reset();
  QtDriver driver;
  auto f = NewForm<Fundo>();
  f->Show();
  QApplication::processEvents();
  driver.Sync();
  FormWindow* janela = driver.WindowOf(f.get());
  auto* q = qobject_cast<QLabel*>(janela->WidgetOf(&f->img));
  ASSERT_NE(q, nullptr);
  // the window holds no full-size copy of its background, only what it shows
  EXPECT_TRUE(q->pixmap().isNull());
  ASSERT_GT(q->width(), 100);
  EXPECT_EQ(Desenho(q), ComoORotulo(f->img.Picture, q->size()));
  janela->resize(janela->width() + 130, janela->height() - 60);
  QApplication::processEvents();
  driver.Sync();
  EXPECT_EQ(Desenho(q), ComoORotulo(f->img.Picture, q->size()));
  // another picture in its place is the one drawn
  f->img.Picture = Degrade(90, 400);
  driver.Sync();
  EXPECT_EQ(Desenho(q), ComoORotulo(f->img.Picture, q->size()));
  // kept in proportion, the label draws it itself
  f->img.Proportional = true;
  driver.Sync();
  EXPECT_FALSE(q->pixmap().isNull());
  EXPECT_FALSE(q->hasScaledContents());
  f.reset();
  QApplication::processEvents();
}

// A main window's tool bar across the top of the form, its buttons showing their captions.
void BarraNoTopo(TForm& f, TToolBar& tlb, int largura, int altura, int larguraBotao, int alturaBotao) {
  f.Position = poDesigned;
  f.SetBounds(0, 0, largura, altura);
  tlb.SetParent(&f);
  tlb.Align = alTop;
  tlb.ButtonHeight = alturaBotao;
  tlb.ButtonWidth = larguraBotao;
  tlb.ShowCaptions = true;
}

class Principal : public TForm {
public:
  TToolBar tlb{this, "tlbMain"};
  TToolButton btn{this, "btnCai"};
  Principal() {
    BarraNoTopo(*this, tlb, 700, 500, 60, 40);
    btn.SetParent(&tlb);
    btn.Caption = "Caixa";
  }
};

// A tool bar whose buttons, grown to hold their captions, are wider than the window.
class BarraCheia : public TForm {
public:
  TToolBar tlb{this, "tlbMain"};
  TToolButton b1{this, "b1"}, sep{this, "sep"}, b2{this, "b2"}, b3{this, "b3"}, b4{this, "b4"};
  BarraCheia() {
    BarraNoTopo(*this, tlb, 420, 200, 120, 36);
    // the long caption comes after the window shows, as the main window's buttons take theirs
    // from the menu entries bound at start
    const char* legendas[] = {"Cadastro de Clientes", "", "Preços", "Produtos", "Entradas"};
    TToolButton* botoes[] = {&b1, &sep, &b2, &b3, &b4};
    for (int i = 0; i < 5; ++i) {
      botoes[i]->SetParent(&tlb);
      botoes[i]->Caption = legendas[i];
    }
    sep.Style = tbsSeparator;
  }
};

TEST(Janelas, ToolBarButtonsWiderThanTheWindowStandSideBySideAndTheLastAreCut) {
  App();
  Application->Reset();
  QtDriver driver;
  auto f = NewForm<BarraCheia>();
  f->Show();
  QApplication::processEvents();
  driver.Sync();
  f->b2.Caption = "Alteração Individual de Preços";
  driver.Sync();
  QApplication::processEvents();
  FormWindow* janela = driver.WindowOf(f.get());
  QWidget* barra = janela->WidgetOf(&f->tlb);
  EXPECT_LE(barra->width(), janela->width());
  int direita = -1;
  for (TToolButton* b : {&f->b1, &f->sep, &f->b2, &f->b3, &f->b4}) {
    SCOPED_TRACE(b->Name);
    QWidget* q = janela->WidgetOf(b);
    ASSERT_NE(q, nullptr);
    const QRect r(q->mapTo(barra, QPoint(0, 0)), q->size());
    EXPECT_GE(r.left(), direita);   // never over the one before
    direita = r.right() + 1;
  }
  EXPECT_GT(direita, barra->width());   // the last ones go past the bar's edge, cut there
  // the long caption is whole on its button
  auto* longo = qobject_cast<QToolButton*>(janela->WidgetOf(&f->b2));
  ASSERT_NE(longo, nullptr);
  EXPECT_GE(longo->width(), longo->sizeHint().width());
  f.reset();
  QApplication::processEvents();
}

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

// A value too wide for its cell (a price of 123.456,78 in a narrow column) shows its beginning,
// cut visibly with an ellipsis, whatever its alignment: clipped from the left, a right-aligned
// value showed its end alone, "3.456,78", another number. Drawn as the grids draw a cell (a
// DrawText of the default drawing, or a text a screen's hook places itself in the cell).
TEST(Grades, AValueTooWideForItsCellShowsItsBeginningNeverItsEndAlone) {
  App();
  TFont font;
  const QFontMetrics fm(ToQFont(font));
  const QString valor = QStringLiteral("123.456,78");
  const int inteiro = fm.horizontalAdvance(valor);
  // At every width: the whole value, or its beginning and the ellipsis, within the width.
  for (int w = 0; w <= inteiro + 2; ++w) {
    SCOPED_TRACE(w);
    const QString s = TextoQueCabe(fm, valor, w);
    if (w >= inteiro) {
      EXPECT_EQ(s, valor);
      continue;
    }
    EXPECT_LE(fm.horizontalAdvance(s), w);
    EXPECT_TRUE(s.isEmpty() || (s.endsWith(QChar(0x2026)) && valor.startsWith(s.chopped(1)))) << s.toStdString();
  }

  const int largura = inteiro * 2 / 3, altura = 18;
  // What of the value shows in the cell: its first characters, up to the ellipsis.
  const int comecoVisivel = fm.horizontalAdvance(TextoQueCabe(fm, valor, largura).chopped(1)) - 1;
  ASSERT_GT(comecoVisivel, fm.horizontalAdvance(QStringLiteral("12")));
  auto desenha = [&](const TCanvasOp& op) {
    QImage img(largura + 40, altura, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    Replay(p, {op});
    return img;
  };
  // The value drawn whole from the cell's left edge: what its beginning looks like.
  TCanvasOp inteira;
  inteira.kind = TCanvasOp::DrawText;
  inteira.rect = TRect{0, 0, largura + 40, altura};
  inteira.text = valor.toStdString();
  inteira.flags = DT_SINGLELINE | DT_VCENTER;
  inteira.font = font;
  inteira.textBackground = clNone;
  const QImage comeco = desenha(inteira);

  struct Caso {
    const char* nome;
    TCanvasOp::Kind kind;
    unsigned flags;
    int x;   // where a hook places its text (right-aligned by its own measure)
  };
  const Caso casos[] = {
      {"à direita", TCanvasOp::DrawText, DT_RIGHT, 0},
      {"centrado", TCanvasOp::DrawText, DT_CENTER, 0},
      {"à esquerda", TCanvasOp::DrawText, 0, 0},
      {"posto à direita pelo desenho da tela", TCanvasOp::TextOut, 0, largura - inteiro},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TCanvasOp op = inteira;
    op.kind = c.kind;
    op.rect = TRect{0, 0, largura, altura};
    op.flags = DT_SINGLELINE | DT_VCENTER | c.flags;
    op.x = c.x;
    op.y = (altura - fm.height()) / 2;
    if (c.kind == TCanvasOp::TextOut) {
      inteira.kind = TCanvasOp::TextOut;   // the same text placed at the left edge
      inteira.x = 0;
      inteira.y = op.y;
      inteira.rect = TRect{0, 0, largura + 40, altura};
    }
    const QImage esperado = c.kind == TCanvasOp::TextOut ? desenha(inteira) : comeco;
    const QImage img = desenha(op);
    // The cell begins with the value's first characters, as drawn whole.
    for (int x = 0; x < comecoVisivel; ++x)
      for (int y = 0; y < altura; ++y) ASSERT_EQ(img.pixel(x, y), esperado.pixel(x, y)) << x << "," << y;
    // Nothing beyond the cell.
    for (int x = largura; x < img.width(); ++x)
      for (int y = 0; y < altura; ++y) ASSERT_EQ(img.pixel(x, y), QColor(Qt::white).rgb()) << x << "," << y;
  }
}

// A column title wider than its column shows its beginning, cut visibly, as its cells do: centred,
// it was cut on both sides and showed its middle ("TOTAL D" of "VALOR TOTAL DA NOTA").
TEST(Grades, AColumnTitleTooWideForItsColumnShowsItsBeginning) {
  App();
  Application->Reset();
  QtDriver driver;
  auto f = NewForm<Grade>();
  const QString titulo = QStringLiteral("VALOR TOTAL DA NOTA");
  f->cds.CreateDataSet({{"Tot", TFieldType::Float}});
  TColumn& c = f->dbg.Columns.Add();
  c.FieldName = "Tot";
  c.Title.Caption = titulo.toStdString();
  c.Width = 60;
  f->Show();
  QApplication::processEvents();
  driver.Sync();
  auto* v = qobject_cast<QTableView*>(driver.WindowOf(f.get())->WidgetOf(&f->dbg));
  ASSERT_NE(v, nullptr);
  QHeaderView* h = v->horizontalHeader();
  // The same title, aligned left in a column wide enough: what its beginning looks like.
  QStandardItemModel modelo(0, 1);
  modelo.setHorizontalHeaderLabels({titulo});
  modelo.setHeaderData(0, Qt::Horizontal, int(Qt::AlignLeft | Qt::AlignVCenter), Qt::TextAlignmentRole);
  GridHeader ref(nullptr);
  ref.setFont(h->font());
  ref.setModel(&modelo);
  ref.resize(400, h->height());
  ref.resizeSection(0, 400);
  ref.show();
  QApplication::processEvents();
  const QImage img = h->grab(QRect(h->sectionViewportPosition(0), 0, h->sectionSize(0), h->height())).toImage();
  const QImage comeco = ref.grab(QRect(0, 0, 400, h->height())).toImage();
  QStyleOptionHeader opt;
  opt.initFrom(h);
  opt.rect = QRect(0, 0, h->sectionSize(0), h->height());
  const QRect rotulo = h->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, h);
  const QFontMetrics fm = h->fontMetrics();
  const QString cortado = TextoQueCabe(fm, titulo, rotulo.width());
  ASSERT_TRUE(cortado.endsWith(QChar(0x2026)) && cortado.size() > 3) << cortado.toStdString();
  const int ate = rotulo.left() + fm.horizontalAdvance(cortado.chopped(1)) - 1;
  for (int x = 0; x < ate; ++x)
    for (int y = 2; y < img.height() - 2; ++y) ASSERT_EQ(img.pixel(x, y), comeco.pixel(x, y)) << x << "," << y;
  f.reset();
  QApplication::processEvents();
}

// A balance in a label of its own width, aligned right as the bank ledger shows it, or centred;
// the same value in an edit aligned right; and each beside a wide one aligned left, which shows
// how the value's beginning looks.
class Saldos : public TForm {
public:
  TLabel labDir{this, "labDir"}, labCen{this, "labCen"}, labRef{this, "labRef"};
  TEdit edtDir{this, "edtDir"}, edtRef{this, "edtRef"};
  Saldos(int largura, const std::string& valor) {
    Width = 500;
    Height = 200;
    int top = 8;
    for (TLabel* l : {&labDir, &labCen, &labRef}) {
      l->SetParent(this);
      l->AutoSize = false;
      l->SetBounds(8, top, l == &labRef ? 300 : largura, 17);
      l->Caption = valor;
      top += 24;
    }
    labDir.Alignment = taRightJustify;
    labCen.Alignment = taCenter;
    for (TEdit* e : {&edtDir, &edtRef}) {
      e->SetParent(this);
      e->SetBounds(8, top, e == &edtRef ? 300 : largura, 21);
      e->SetText(valor);
      e->ReadOnly = true;
      top += 28;
    }
    edtDir.Alignment = taRightJustify;
  }
};

// A value wider than its label, edit or status bar panel shows its beginning, cut visibly with an
// ellipsis, whatever its alignment: cut from the left by its box, a balance of 123.456,78 aligned
// right showed "3.456,78", another number (an edit without the focus scrolled to its end showed
// the same). A value that fits is shown whole, where its alignment puts it.
TEST(Rotulos, AValueTooWideForItsLabelEditOrPanelShowsItsBeginningNeverItsEndAlone) {
  App();
  const QString valor = QStringLiteral("123.456,78");
  const QString elipse(QChar(0x2026));
  // The first columns of `img` are those of `ref`, up to where the value is cut.
  auto comeca = [](const QImage& img, const QImage& ref, int ate) {
    for (int x = 0; x < ate; ++x)
      for (int y = 0; y < std::min(img.height(), ref.height()); ++y)
        if (img.pixel(x, y) != ref.pixel(x, y)) return testing::AssertionFailure() << x << "," << y;
    return testing::AssertionSuccess();
  };
  for (bool cabe : {false, true}) {
    SCOPED_TRACE(cabe ? "cabe" : "não cabe");
    Application->Reset();
    QtDriver driver;
    const int inteiro = QFontMetrics(ToQFont(TFont())).horizontalAdvance(valor);
    auto f = NewForm<Saldos>(cabe ? inteiro + 40 : inteiro * 2 / 3, valor.toStdString());
    f->Show();
    f->edtRef.SetFocus();   // the edit aligned right shown without the focus
    QApplication::processEvents();
    driver.Sync();
    FormWindow* janela = driver.WindowOf(f.get());
    auto* ref = qobject_cast<QLabel*>(janela->WidgetOf(&f->labRef));
    ASSERT_NE(ref, nullptr);
    const QImage comeco = ref->grab().toImage();
    for (TLabel* l : {&f->labDir, &f->labCen}) {
      SCOPED_TRACE(l->Name);
      auto* q = qobject_cast<QLabel*>(janela->WidgetOf(l));
      ASSERT_NE(q, nullptr);
      const QImage img = q->grab().toImage();
      const QFontMetrics fm = q->fontMetrics();
      if (cabe) continue;   // drawn by the label itself
      const QString cortado = TextoQueCabe(fm, valor, q->contentsRect().width());
      ASSERT_TRUE(cortado.endsWith(elipse) && cortado.size() > 3) << cortado.toStdString();
      EXPECT_TRUE(comeca(img, comeco, fm.horizontalAdvance(cortado.chopped(1)) - 1));
    }
    // The edit without the focus: what it draws, and the character at its left edge.
    auto* e = qobject_cast<QLineEdit*>(janela->WidgetOf(&f->edtDir));
    ASSERT_NE(e, nullptr);
    const QString mostrado = e->displayText();
    if (cabe) {
      EXPECT_EQ(mostrado, valor);
    } else {
      EXPECT_TRUE(mostrado.endsWith(elipse) && mostrado.size() > 3 && valor.startsWith(mostrado.chopped(1)))
          << mostrado.toStdString();
      EXPECT_EQ(e->cursorPositionAt(QPoint(e->contentsRect().left() + 4, e->height() / 2)), 0);
    }
    // Given the focus, it shows the text whole to be typed into.
    f->edtDir.SetFocus();
    driver.Sync();
    EXPECT_EQ(e->text(), valor);
    f.reset();
    QApplication::processEvents();
  }

  // A status bar panel aligned right or centred, against the same text aligned left in a wide one.
  TFont fonte;
  const QFontMetrics fm(ToQFont(fonte));
  const int largura = fm.horizontalAdvance(valor) * 2 / 3;
  TStatusBar ref(nullptr), bar(nullptr);
  ref.Panels.Add() = TStatusPanel{valor.toStdString(), 400, psText, taLeftJustify, 0};
  for (TAlignment a : {taRightJustify, taCenter}) {
    SCOPED_TRACE(int(a));
    bar.Panels.Clear();
    bar.Panels.Add() = TStatusPanel{valor.toStdString(), largura + 4, psText, a, 0};
    bar.Panels.Add() = TStatusPanel{"", 50, psText, taLeftJustify, 1};
    StatusBarWidget wr(&ref, nullptr), wb(&bar, nullptr);
    wr.resize(400, 22);
    wb.resize(400, 22);
    const QImage img = wb.grab().toImage(), comeco = wr.grab().toImage();
    const TRect r = bar.PanelRect(0, 400, 22);
    const QString cortado = TextoQueCabe(fm, valor, r.Width() - 4);
    ASSERT_TRUE(cortado.endsWith(elipse) && cortado.size() > 3) << cortado.toStdString();
    EXPECT_TRUE(comeca(img, comeco, r.Left + 2 + fm.horizontalAdvance(cortado.chopped(1)) - 1));
  }
}

}  // namespace
