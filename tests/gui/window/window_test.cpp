// Real Qt windows (offscreen): keys and clicks reach the model through the widgets, the
// widgets show the model, the keyboard focus follows the model's, the status bar paints the
// owner-drawn panels, and the menu bar shows the model's visible entries.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QInputMethodEvent>
#include <qpa/qwindowsysteminterface.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "gui/formwindow.h"
#include "gui/preview/preview.h"
#include "gui/qtdriver.h"
#include "gui/teclado.h"
#include "gui/widgets.h"
#include "support/janela_real.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/spin.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/db/db.h"
#include "platform/report/report.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/stdctrls.h"

namespace {

using quirel::test::Digitador;
using quirel::test::Espera;
using quirel::test::Tecla;
using quirel::test::Teclas;

QApplication& App() {
  static int argc = 1;
  static char name[] = "gui_window_test";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Qt's file dialogs keep their settings under the user's configuration folder: the test's own
  // (mkdtemp), so two checkouts' runs at once share no file.
  static struct Configuracao {
    std::string pasta = (std::filesystem::temp_directory_path() / "quirel-gui-config-XXXXXX").string();
    Configuracao() {
      if (!::mkdtemp(pasta.data())) pasta.clear();
    }
    ~Configuracao() {
      std::error_code e;
      if (!pasta.empty()) std::filesystem::remove_all(pasta, e);
    }
  } config;
  if (!config.pasta.empty()) setenv("XDG_CONFIG_HOME", config.pasta.c_str(), 1);
  // Kept to the end of the process: Qt's own teardown at exit must not run after it.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

class Screen1 : public TcsEZForm {
public:
  TEdit edtCod{this};
  TNumEdit edtPre{this};
  TButton btnOk{this};
  TStatusBar st{this};
  TMainMenu mnu{this};
  TMenuItem top{this}, shown{this}, hidden{this};
  int clicks = 0;
  std::vector<std::string> ran;
  Screen1() {
    Name = "Screen1";
    Caption = "Teste";
    Width = 400;
    Height = 200;
    edtCod.SetParent(this);
    edtCod.CharCase = ecUpperCase;
    edtPre.SetParent(this);
    edtPre.SetValue(1234.5);
    btnOk.SetParent(this);
    btnOk.Caption = "OK";
    btnOk.OnClick = [this](TObject*) { ++clicks; };
    st.SetParent(this);
    st.Panels.Add().Width = 60;
    st.Panels[0].Style = psOwnerDraw;
    st.Panels.Add().Text = "mensagem";
    st.OnDrawPanel = [](TStatusBar* b, TStatusPanel*, const TRect& r) {
      b->Canvas.Brush.Color = RGB(255, 0, 0);
      b->Canvas.FillRect(r);
    };
    Menu = &mnu;
    top.Caption = "Arquivo";
    shown.Caption = "Abrir";
    hidden.Caption = "Oculto";
    hidden.Visible = false;
    shown.OnClick = [this](TObject*) { ran.push_back("Abrir"); };
    mnu.Items.Add(&top);
    top.Add(&shown);
    top.Add(&hidden);
  }
};

class Window : public ::testing::Test {
protected:
  void SetUp() override {
    App();
    driver = std::make_unique<QtDriver>();
    Application->Reset();
    f = NewForm<Screen1>();
    f->Show();
    QApplication::processEvents();
  }
  void TearDown() override {
    f.reset();
    QApplication::processEvents();
    driver.reset();
  }
  FormWindow* Win() { return driver->WindowOf(f.get()); }
  QWidget* W(TControl& c) { return Win()->WidgetOf(&c); }
  void Key(int key, const QString& text, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : Win();
    QKeyEvent press(QEvent::KeyPress, key, m, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, m, text);
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : Win(), &release);
  }
  void Click(QWidget* w) {
    QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
  }
  std::unique_ptr<QtDriver> driver;
  std::unique_ptr<Screen1> f;
};

TEST_F(Window, TypingGoesThroughTheModelAndTheFocusFollowsIt) {
  ASSERT_NE(Win(), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), W(f->edtCod));
  Key(Qt::Key_A, "a");
  Key(Qt::Key_Ccedilla, QString::fromUtf8("ç"));
  EXPECT_EQ(f->edtCod.Text(), "AÇ");
  EXPECT_EQ(static_cast<QLineEdit*>(W(f->edtCod))->text(), QString::fromUtf8("AÇ"));
  Key(Qt::Key_Return, "\r");   // Enter moves on in the base form
  EXPECT_EQ(f->ActiveControl(), &f->edtPre);
  EXPECT_EQ(QApplication::focusWidget(), W(f->edtPre));
  auto* pre = static_cast<QLineEdit*>(W(f->edtPre));
  EXPECT_EQ(pre->text(), "1234,50");
  EXPECT_EQ(pre->selectedText(), "1234,50");
  Key(Qt::Key_Tab, "\t");
  EXPECT_EQ(pre->text(), "1.234,50");   // unfocused: thousands separators
  EXPECT_EQ(pre->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST_F(Window, AClickOnTheButtonClicksItUnlessTheFieldKeepsTheFocus) {
  Click(W(f->btnOk));
  EXPECT_EQ(f->clicks, 1);
  EXPECT_EQ(QApplication::focusWidget(), W(f->btnOk));
  f->edtCod.OnExit = [this](TObject*) { f->edtCod.SetFocus(); };
  Click(W(f->edtCod));
  Click(W(f->btnOk));
  EXPECT_EQ(f->clicks, 1);
  EXPECT_EQ(QApplication::focusWidget(), W(f->edtCod));
}

// Calls back when a top-level window of the kind shows (a screen's window, a message box).
class AoMostrar : public QObject {
public:
  explicit AoMostrar(std::function<void(QWidget*)> f, QEvent::Type tipo = QEvent::Show) : f_(std::move(f)), tipo_(tipo) {
    qApp->installEventFilter(this);
  }
  ~AoMostrar() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == tipo_ && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) f_(static_cast<QWidget*>(o));
    return false;
  }

private:
  std::function<void(QWidget*)> f_;
  QEvent::Type tipo_;
};


// A key typed while the program was busy, before its question showed, does not answer the
// question (a Space meant for the next field said "Sim"); a key typed after it does.
TEST_F(Window, AKeyTypedBeforeAQuestionShowedDoesNotAnswerIt) {
  Digitador space(Teclas("Space"));
  TModalResult answer = mrNone;
  f->btnOk.OnClick = [&](TObject*) {
    ++f->clicks;
    space.Digita();   // typed during the lookup
    answer = MessageDlg("Código de barras já cadastrado. Continuar?", TMsgDlgType::mtConfirmation, mbYesNo);
  };
  // Once the question is up, the clerk answers it with "n".
  QTimer later;
  QObject::connect(&later, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      later.stop();
      QKeyEvent n(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, "n");
      QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : box, &n);
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      if (QApplication::activeModalWidget() == box) QApplication::sendEvent(box, &esc);
    }
  });
  later.start(50);
  Click(W(f->btnOk));
  EXPECT_EQ(answer, mrNo);
  EXPECT_EQ(f->clicks, 1);   // nor did it press the button behind the question
}

// A search window opened by the letter typed into a code box, with that letter in its text; Esc
// cancels it.
class Busca : public TForm {
public:
  TEdit edtPsq{this};
  TButton btnCan{this};
  std::string visto;   // the text once four letters are in
  Busca() {
    Name = "Busca";
    Width = 300;
    Height = 100;
    edtPsq.SetParent(this);
    edtPsq.CharCase = ecUpperCase;
    btnCan.SetParent(this);
    btnCan.Caption = "Cancelar";
    btnCan.Cancel = true;
    btnCan.ModalResult = mrCancel;
    OnShow = [this](TObject*) {
      edtPsq.SetFocus();
      edtPsq.SetSelStart(int(edtPsq.TextLength()));
    };
    edtPsq.OnChange = [this](TObject*) {
      if (edtPsq.TextLength() < 4) return;
      visto = edtPsq.Text();
      SetModalResult(mrOk);
    };
  }
};

// Keys as the window system delivers them while the program opens a screen: to the window that
// had the keyboard when they were typed (the one the screen opens over).
class DigitadoAntes : public QObject {
public:
  DigitadoAntes(QWindow* janela, QString texto) : janela_(janela), texto_(std::move(texto)) {}
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    for (QChar c : texto_) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c.unicode() - 'a'), Qt::NoModifier, QString(c));
      QApplication::sendEvent(janela_, &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + (c.unicode() - 'a'), Qt::NoModifier, QString(c));
      QApplication::sendEvent(janela_, &release);
    }
    return true;
  }

private:
  QWindow* janela_;
  QString texto_;
};

// A letter typed into a code box opens a search with it; the letters typed right after it, while
// the search was being opened, go on into the search's text: "alug" searches "ALUG", not "AUG"
// (the window system gave them to the box's window, which the search then blocked).
TEST_F(Window, LettersTypedWhileASearchOpensGoIntoIt) {
  std::unique_ptr<DigitadoAntes> resto;
  std::string visto;
  f->edtCod.OnKeyPress = [&](TObject*, TChar& k) {
    if (k < 'a' || k > 'z') return;
    const std::string letra(1, char(k - 32));
    k = 0;
    resto = std::make_unique<DigitadoAntes>(Win()->windowHandle(), "lug");
    QCoreApplication::postEvent(resto.get(), new QEvent(QEvent::User));   // typed while the search opens
    auto busca = NewForm<Busca>();
    busca->edtPsq.SetText(letra);
    QTimer guarda;   // never left hanging
    guarda.setSingleShot(true);
    QObject::connect(&guarda, &QTimer::timeout, [&] { busca->SetModalResult(mrCancel); });
    guarda.start(3000);
    busca->ShowModal();
    visto = busca->visto;
  };
  Key(Qt::Key_A, "a");
  EXPECT_EQ(visto, "ALUG");
  EXPECT_EQ(f->edtCod.Text(), "");
}

// A phone dialog as the customer register opens it over its phone grid: type, area code, number
// and remark, OK by Enter.
class Telefone : public TForm {
public:
  TEdit edtTip{this}, edtDDD{this}, edtNum{this}, edtObs{this};
  TButton btnOk{this};
  std::function<void()> aoMostrar;
  Telefone() {
    Name = "Telefone";
    Width = 300;
    Height = 160;
    for (TEdit* e : {&edtTip, &edtDDD, &edtNum, &edtObs}) e->SetParent(this);
    btnOk.SetParent(this);
    btnOk.Caption = "OK";
    btnOk.Default = true;
    btnOk.ModalResult = mrOk;
    OnShow = [this](TObject*) {
      if (aoMostrar) aoMostrar();
    };
  }
};

// Insert on the phone grid and the whole phone typed at once, a key a millisecond (a scanner, a
// keyboard macro): the keys reach the program while it builds the dialog (pumping messages as
// it loads), while the dialog's window shows but the window system still gives the keyboard to
// the window under it, and once it has the keyboard. Every key reaches the dialog, in order.
TEST_F(Window, KeysTypedWhileAModalScreenOpensAllReachItInOrder) {
  Digitador d(Teclas("Insert Tab 2 2 Tab 4 4 4 4 5 5 5 5 Tab B U R S T Return"));
  std::vector<std::string> visto;
  TModalResult res = mrNone;
  f->edtCod.OnKeyDown = [&](TObject*, WORD& k, TShiftState) {
    if (k != VK_INSERT) return;
    k = 0;
    d.Digita(3);                      // "Tab 2 2", while the dialog is being built
    Application->ProcessMessages();   // the phone's lookup lets the window paint
    auto tel = NewForm<Telefone>();
    tel->aoMostrar = [&] {
      d.Digita(2);   // "Tab 4"
      Application->ProcessMessages();
    };
    AoMostrar mostrada([&](QWidget* w) {
      if (driver->WindowOf(tel.get()) != w) return;
      d.Digita(4);   // its window shows: the window under it still has the keyboard
      QTimer::singleShot(0, w, [&] { d.Digita(); });
    });
    QTimer guarda;   // never left hanging
    guarda.setSingleShot(true);
    QObject::connect(&guarda, &QTimer::timeout, [&] { tel->SetModalResult(mrCancel); });
    guarda.start(3000);
    res = tel->ShowModal();
    visto = {tel->edtTip.Text(), tel->edtDDD.Text(), tel->edtNum.Text(), tel->edtObs.Text()};
  };
  d.Digita(1, Win()->windowHandle());
  Espera([&] { return res != mrNone; });
  EXPECT_TRUE(d.Acabou());
  EXPECT_EQ(res, mrOk);
  EXPECT_EQ(visto, (std::vector<std::string>{"", "22", "44445555", "BURST"}));
  // Nothing went into the window under it.
  EXPECT_EQ(f->ActiveControl(), &f->edtCod);
  EXPECT_EQ(f->edtCod.Text(), "");
  EXPECT_EQ(f->edtPre.Text(), "1234,50");
}

// Esc closes a screen and "manfor" follows at once, a key a millisecond: the keys read in the
// same breath as the Esc, those the window system still gives the closing screen's window, and
// those typed once its form is gone all reach the command box under it, in order.
TEST_F(Window, KeysTypedAsAScreenClosesReachTheWindowUnderItInOrder) {
  Digitador d(Teclas("Esc m a n f o r"));
  std::string naConsulta = "?";
  f->edtCod.OnKeyDown = [&](TObject*, WORD& k, TShiftState) {
    if (k != VK_F2) return;
    k = 0;
    auto consulta = NewForm<Busca>();
    QPointer<QWindow> janela;
    AoMostrar mostrada([&](QWidget* w) {
      if (driver->WindowOf(consulta.get()) != w) return;
      janela = w->windowHandle();
      QTimer::singleShot(0, w, [&] { d.Digita(3, janela); });   // "Esc m a", to the screen
    });
    AoMostrar escondida(
        [&](QWidget* w) {
          if (janela && w->windowHandle() == janela) d.Digita(2, janela);   // "n f" as it hides
        },
        QEvent::Hide);
    QTimer guarda;
    guarda.setSingleShot(true);
    QObject::connect(&guarda, &QTimer::timeout, [&] { consulta->SetModalResult(mrOk); });
    guarda.start(3000);
    consulta->ShowModal();
    naConsulta = consulta->edtPsq.Text();
    consulta.reset();
    d.Digita(-1, janela);   // "o r": the window system has not taken the keyboard from it yet
  };
  Digitador(Teclas("F2")).Digita(1, Win()->windowHandle());
  Espera([&] { return f->edtCod.Text().size() >= 6; });
  EXPECT_EQ(naConsulta, "");
  EXPECT_EQ(f->edtCod.Text(), "MANFOR");
}

// Delete on a phone row asks "Confirma exclusão?"; the Return typed 1 or 12 ms after the
// Delete reaches the question (the window system gave it the keyboard as it appeared, before it
// was drawn) and must not answer it: the question stays open until the clerk answers "n".
TEST_F(Window, AKeyTypedBeforeAQuestionShowsLeavesItOpen) {
  for (ulong atraso : {1ul, 12ul}) {
    SCOPED_TRACE(atraso);
    Digitador d(Teclas("Delete Return"));
    TModalResult resposta = mrNone;
    bool abertaAinda = false;
    f->edtCod.OnKeyDown = [&](TObject*, WORD& k, TShiftState) {
      if (k != VK_DELETE) return;
      k = 0;
      resposta = MessageDlg("Confirma exclusão do número de telefone 4444-5555 ,\ndeste cliente??",
                            TMsgDlgType::mtConfirmation, mbYesNo);
    };
    QPointer<QMessageBox> caixa;
    AoMostrar mostrada([&](QWidget* w) {
      if (!qobject_cast<QMessageBox*>(w) || caixa) return;
      caixa = static_cast<QMessageBox*>(w);
      d.Digita(1, w->windowHandle(), atraso);
      // The clerk reads the question and answers it.
      QTimer::singleShot(int(Teclado::kMomentoDeVer) + 250, caixa.data(), [&] {
        abertaAinda = caixa && caixa->isVisible();
        if (caixa) Digitador(Teclas("n")).Digita(1, caixa->windowHandle());
      });
    });
    d.Digita(1, Win()->windowHandle());
    Espera([&] { return resposta != mrNone; });
    EXPECT_TRUE(abertaAinda);
    EXPECT_EQ(resposta, mrNo);
  }
  f->edtCod.OnKeyDown = nullptr;
}

// Every kind of text box of the model, through the window: Delete removes the character after
// the caret and types nothing (Qt's text for it is DEL), Backspace at the start removes nothing,
// and no other control key (Esc, Ctrl with a letter or a symbol, a key or an input method giving
// a C1 control) puts a character into the text; the screen's OnKeyPress sees no DEL nor C1.
TEST(WindowKeys, DeleteBackspaceAndControlKeysTypeNothingIntoAnyTextBox) {
  App();
  auto driver = std::make_unique<QtDriver>();
  Application->Reset();
  class Caixas : public TForm {
  public:
    TEdit edt{this};
    TMemo mem{this};
    TComboBox cmb{this};
    TMaskEdit msk{this};
    TNumEdit num{this};
    TStringGrid grd{this};
    TSpinEdit spn{this};
    std::vector<TChar> vistos;
    Caixas() {
      Name = "Caixas";
      Width = 400;
      Height = 400;
      for (TWinControl* c : std::initializer_list<TWinControl*>{&edt, &mem, &cmb, &msk, &num, &grd, &spn})
        c->SetParent(this);
      msk.SetEditMask("CCCCCC;1;_");
      grd.SetColCount(2);
      grd.SetRowCount(2);
      grd.Options |= goEditing;
      KeyPreview = true;
      OnKeyPress = [this](TObject*, TChar& k) { vistos.push_back(k); };
    }
  };
  auto f = NewForm<Caixas>();
  f->Show();
  QApplication::processEvents();
  struct Caixa {
    const char* nome;
    TWinControl* caixa;
    std::function<void()> poe;   // its text back
    std::function<std::string()> texto;
    std::string inicial, aposDelete, aposBackspace;
  };
  auto edita = [](TCustomEdit& e, const char* t) {
    e.SetText(t);
    e.SetSelStart(0);
  };
  const std::vector<Caixa> caixas = {
      {"edit", &f->edt, [&] { edita(f->edt, "ABCDEF"); }, [&] { return f->edt.Text(); }, "ABCDEF", "BCDEF", "ABCDEF"},
      {"memo", &f->mem, [&] { edita(f->mem, "ABCDEF"); }, [&] { return f->mem.Text(); }, "ABCDEF", "BCDEF", "ABCDEF"},
      {"combo box", &f->cmb, [&] { f->cmb.SetText("ABCDEF"); }, [&] { return f->cmb.Text(); }, "ABCDEF", "BCDEF", "ABCDEF"},
      {"masked edit", &f->msk, [&] { edita(f->msk, "ABCDEF"); }, [&] { return f->msk.Text(); }, "ABCDEF", " BCDEF", "ABCDEF"},
      {"number edit", &f->num, [&] { edita(f->num, "123456"); }, [&] { return f->num.Text(); }, "123456", "23456", "123456"},
      {"grid cell", &f->grd, [&] { f->grd.SetCells(1, 1, "ABCDEF"); }, [&] { return f->grd.Cells(1, 1); }, "ABCDEF", "ABCDEF", "ABCDE"},
      {"spin edit", &f->spn, [&] { edita(f->spn, "123"); }, [&] { return f->spn.Text(); }, "123", "23", "123"},
  };
  struct Chave {
    const char* nome;
    Tecla tecla;
    char esperado;      // 'd' after Delete, 'b' after Backspace, '=' as it was
    TChar caractere;    // what OnKeyPress sees (0: nothing)
  };
  std::vector<Chave> chaves = {
      {"Delete", {Qt::Key_Delete, "\x7f"}, 'd', 0},
      {"Ctrl+Delete", {Qt::Key_Delete, "\x7f", Qt::ControlModifier}, 'd', 0},
      {"Backspace", {Qt::Key_Backspace, "\b"}, 'b', 8},
      {"Esc", {Qt::Key_Escape, "\x1b"}, '=', 27},
      {"a key whose text is a C1 control", {Qt::Key_unknown, QString(QChar(0x85))}, '=', 0},
      {"Ctrl+\\", {Qt::Key_Backslash, "\x1c", Qt::ControlModifier}, '=', 0},
      {"Alt+DEL", {Qt::Key_unknown, "\x7f", Qt::AltModifier}, '=', 0},
  };
  // Ctrl with the letters no box takes as a command (Ctrl+A, C, H, I, M, V, X are commands).
  for (char l : std::string("BDEFGJKLNOPQRSTUWYZ"))
    chaves.push_back({"Ctrl+letter", {Qt::Key_A + (l - 'A'), QString(QChar(l - 'A' + 1)), Qt::ControlModifier}, '=', TChar(l - 'A' + 1)});
  for (const Caixa& c : caixas) {
    c.caixa->SetFocus();
    QApplication::processEvents();
    for (const Chave& k : chaves) {
      SCOPED_TRACE(std::string(c.nome) + ", " + k.nome + " " + k.tecla.text.toStdString());
      c.poe();
      f->vistos.clear();
      Digitador({k.tecla}).Digita(1, driver->WindowOf(f.get())->windowHandle());
      QApplication::processEvents();
      EXPECT_EQ(c.texto(), k.esperado == 'd' ? c.aposDelete : k.esperado == 'b' ? c.aposBackspace : c.inicial);
      EXPECT_EQ(f->vistos, k.caractere ? std::vector<TChar>{k.caractere} : std::vector<TChar>{});
    }
    // An input method's text with a C1 control in it: the letters only.
    c.poe();
    QInputMethodEvent im;
    im.setCommitString(QString::fromUtf8("X\u0085"));
    QApplication::sendEvent(QApplication::focusWidget(), &im);
    QApplication::processEvents();
    const std::string texto = c.texto();
    EXPECT_EQ(std::count_if(texto.begin(), texto.end(), [](char ch) { return ch == '\xc2'; }), 0) << c.nome;
  }
  f.reset();
  QApplication::processEvents();
}

// The Qt driver whose beeps a test can count (the window system's own beep tells it nothing).
class DriverQueContaBipes : public QtDriver {
public:
  int bipes = 0;
  void Beep() override { ++bipes; }
};

// Numeric boxes of every kind, filled through the window.
class CaixasNumericas : public TcsEZForm {
public:
  TNumEdit m2{this}, m3{this}, m4{this}, qtd{this}, n0{this};
  TEdit outro{this};
  CaixasNumericas() {
    Name = "CaixasNumericas";
    Width = 500;
    Height = 300;
    for (TWinControl* c : std::initializer_list<TWinControl*>{&m2, &m3, &m4, &qtd, &n0, &outro}) c->SetParent(this);
    m2.SetDecimals(2);
    m3.SetDecimals(3);
    m4.SetDecimals(4);
    qtd.SetDecimals(3);   // a quantity, as an entry item's: types as any box of its decimals
    qtd.MaxLength = 14;
    n0.SetDecimals(0);
  }
};

// "1.5" as the keys a clerk types: digits, "." and "," of the main keyboard, "-", "k" the
// keypad's decimal key (whose character the layout gives as a point), "v" Ctrl+V, "H" Home, "E"
// End, "T" Tab.
std::vector<Tecla> TeclasNumericas(const std::string& escritas) {
  std::vector<Tecla> teclas;
  for (char c : escritas) {
    switch (c) {
      case '.': teclas.push_back({Qt::Key_Period, "."}); break;
      case ',': teclas.push_back({Qt::Key_Comma, ","}); break;
      case '-': teclas.push_back({Qt::Key_Minus, "-"}); break;
      case 'k': teclas.push_back({Qt::Key_Period, ".", Qt::KeypadModifier}); break;
      case 'v': teclas.push_back({Qt::Key_V, QString(QChar(22)), Qt::ControlModifier}); break;
      case 'H': teclas.push_back({Qt::Key_Home, ""}); break;
      case 'E': teclas.push_back({Qt::Key_End, ""}); break;
      case 'T': teclas.push_back({Qt::Key_Tab, "\t"}); break;
      default: teclas.push_back({Qt::Key_0 + (c - '0'), QString(QChar(c))});
    }
  }
  return teclas;
}

// What the clerk types into a numeric box is what the box shows at once, in every box alike: a
// point (or the keypad's decimal key) is the decimal comma there and then, a second one moves the
// caret behind the comma, a digit beyond the decimals at the end is refused with a beep and one
// inside full decimals takes the last one's place, a box of no decimals refuses the comma with a
// beep; only a pasted number reads its points as thousands. Typed at a scanner's speed (all the
// keys posted before the program reads any) into boxes of 2, 3 and 4 decimals, a quantity box of
// 3 and a box of none, empty or holding 25,9 with the caret at its start or at its end: the text
// each box holds and shows, the beeps, the value read, and what it shows once left. Each text was
// traced by hand through the filter's steps. ("1.500" typed in a money box was 1.500,00 whatever
// its decimals, and "0.875" in a package cost of three 875,000.)
TEST(WindowNumbers, WhatIsTypedIntoANumericBoxIsWhatItShowsInEveryBox) {
  App();
  auto driver = std::make_unique<DriverQueContaBipes>();
  Application->Reset();
  auto f = NewForm<CaixasNumericas>();
  f->Show();
  QApplication::processEvents();
  QGuiApplication::clipboard()->setText("1.234,56");
  struct Linha {
    const char* teclas;
    char inicio;               // 'v' an empty box; 'i' holding 25,9, the caret at its start; 'f' at its end
    const char* caixas[4];     // boxes of 2, 3 (and the quantity), 4 and 0 decimals: the text, a '*'
                               // a beep, then what the box shows once left, after a '|' where it says more
  };
  const Linha linhas[] = {
      {"12.5", 'v', {"12,5|12,50", "12,5|12,500", "12,5|12,5000", "125*|125"}},
      {"0.875", 'v', {"0,87*|0,87", "0,875|0,875", "0,875|0,8750", "0875*|875"}},
      {"1.234", 'v', {"1,23*|1,23", "1,234|1,234", "1,234|1,2340", "1234*|1.234"}},
      {"1.500", 'v', {"1,50*|1,50", "1,500|1,500", "1,500|1,5000", "1500*|1.500"}},
      {"2.500,00", 'v', {"2,00*|2,00", "2,005|2,005", "2,0050|2,0050", "250000**|250.000"}},
      {"1.2.3", 'v', {"1,32|1,32", "1,32|1,320", "1,32|1,3200", "123**|123"}},
      {"-0", 'v', {"-0|0,00", "-0|0,000", "-0|0,0000", "-0|0"}},
      {"1k5", 'v', {"1,5|1,50", "1,5|1,500", "1,5|1,5000", "15*|15"}},
      {"v", 'v', {"1.234,56|1.234,56", "1.234,56|1.234,560", "1.234,56|1.234,5600", "0*|0"}},
      {"12.5", 'i', {"1225,59|1.225,59", "1225,590", "1225,5900", "12526*|12.526"}},
      {"0.875", 'i', {"025,87*|25,87", "025,875|25,875", "025,8759|25,8759", "087526*|87.526"}},
      {"1.234", 'i', {"125,23*", "125,234", "125,2349", "123426*"}},
      {"1.500", 'i', {"125,50*", "125,500", "125,5009", "150026*"}},
      {"2.500,00", 'i', {"225,00*", "225,005", "225,0050", "25000026**"}},
      {"1.2.3", 'i', {"125,32", "125,329", "125,3290", "12326**"}},
      {"-0", 'i', {"-025,90|-25,90", "-025,900|-25,900", "-025,9000|-25,9000", "-026|-26"}},
      {"1k5", 'i', {"125,59", "125,590", "125,5900", "1526*"}},
      {"v", 'i', {"25,90*|25,90", "25,900*|25,900", "25,9000*|25,9000", "26*|26"}},
      {"12.5", 'f', {"25,59**", "25,590**", "25,5900**", "26125*"}},
      {"0.875", 'f', {"25,87**", "25,875*", "25,8759*", "260875*"}},
      {"1.234", 'f', {"25,23**", "25,234*", "25,2349*", "261234*"}},
      {"1.500", 'f', {"25,50**", "25,500*", "25,5009*", "261500*"}},
      {"2.500,00", 'f', {"25,00**", "25,005*", "25,0050*", "26250000**|26.250.000"}},
      {"1.2.3", 'f', {"25,32*", "25,329*", "25,3290*", "26123**"}},
      {"-0", 'f', {"-25,90*", "-25,900*", "-25,9000*", "-260"}},
      {"1k5", 'f', {"25,59*", "25,590*", "25,5900*", "2615*"}},
      {"v", 'f', {"25,90*", "25,900*", "25,9000*", "26*"}},
  };
  struct Caixa {
    TNumEdit* caixa;
    int coluna;
  };
  const Caixa caixas[] = {{&f->m2, 0}, {&f->m3, 1}, {&f->m4, 2}, {&f->qtd, 1}, {&f->n0, 3}};
  // The value a text traced by hand holds: its digits, the comma for the decimals, its sign.
  auto numero = [](std::string t) {
    std::string n;
    for (char c : t)
      if (c != '.') n += c == ',' ? '.' : c;
    return n.empty() || n == "-" ? 0.0 : std::stod(n);
  };
  for (const Linha& l : linhas) {
    for (const Caixa& c : caixas) {
      const std::string celula = l.caixas[c.coluna];
      SCOPED_TRACE(std::string(l.teclas) + " " + l.inicio + " / " + std::to_string(c.caixa->Decimals()) +
                   " decimais" + (c.caixa == &f->qtd ? " (quantidade)" : ""));
      const std::string texto = celula.substr(0, celula.find_first_of("*|"));
      const int bipes = int(std::count(celula.begin(), celula.end(), '*'));
      const size_t barra = celula.find('|');
      f->outro.SetFocus();   // the box is entered as a clerk enters it, its text selected
      if (l.inicio == 'v') c.caixa->SetText("");
      else c.caixa->SetValue(25.9);
      c.caixa->SetFocus();
      QApplication::processEvents();
      ASSERT_EQ(QApplication::focusWidget(), driver->WindowOf(f.get())->WidgetOf(c.caixa));
      auto* le = static_cast<QLineEdit*>(QApplication::focusWidget());
      driver->bipes = 0;
      std::string teclas = l.teclas;
      if (l.inicio == 'i') teclas = "H" + teclas;
      if (l.inicio == 'f') teclas = "E" + teclas;
      Digitador(TeclasNumericas(teclas)).Digita(-1, driver->WindowOf(f.get())->windowHandle());
      QApplication::processEvents();
      EXPECT_EQ(c.caixa->Text(), texto);
      EXPECT_EQ(le->text().toStdString(), texto);
      EXPECT_EQ(driver->bipes, bipes);
      EXPECT_DOUBLE_EQ(c.caixa->Value(), numero(texto));
      Digitador(TeclasNumericas("T")).Digita(-1, driver->WindowOf(f.get())->windowHandle());
      QApplication::processEvents();
      EXPECT_NE(QApplication::focusWidget(), le);   // it reads whole: it is left
      if (barra != std::string::npos) EXPECT_EQ(le->text().toStdString(), celula.substr(barra + 1));
    }
  }
  f.reset();
  QApplication::processEvents();
}

// Each key of "2.500,00" typed into an empty money box of two decimals, as the window shows it:
// the point is the comma at once, the fifth digit beeps, the comma takes the caret behind the
// comma, and the digits typed there take the places of the decimals.
TEST(WindowNumbers, EachKeyShowsAtOnceWhatTheBoxHolds) {
  App();
  auto driver = std::make_unique<DriverQueContaBipes>();
  Application->Reset();
  auto f = NewForm<CaixasNumericas>();
  f->Show();
  QApplication::processEvents();
  auto* le = static_cast<QLineEdit*>(driver->WindowOf(f.get())->WidgetOf(&f->m2));
  ASSERT_EQ(QApplication::focusWidget(), le);
  struct Passo {
    char tecla;
    const char* texto;
    int cursor;
    int bipes;
  };
  const Passo passos[] = {{'2', "2", 1, 0},    {'.', "2,", 2, 0},   {'5', "2,5", 3, 0},  {'0', "2,50", 4, 0},
                          {'0', "2,50", 4, 1}, {',', "2,50", 2, 1}, {'0', "2,05", 3, 1}, {'0', "2,00", 4, 1}};
  Digitador d(TeclasNumericas("2.500,00"));
  for (const Passo& p : passos) {
    SCOPED_TRACE(std::string(1, p.tecla) + " -> " + p.texto);
    d.Digita(1, driver->WindowOf(f.get())->windowHandle());
    QApplication::processEvents();
    EXPECT_EQ(le->text().toStdString(), p.texto);
    EXPECT_EQ(le->cursorPosition(), p.cursor);
    EXPECT_EQ(driver->bipes, p.bipes);
  }
  f.reset();
  QApplication::processEvents();
}

// A report previewed from a screen, or a message shown over it, then closed: the screen's window
// is active again with the keyboard where the model has it, so typing and Esc reach it without
// a click (the window system hands the keyboard to no window when an active dialog goes away).
TEST_F(Window, AfterAPreviewOrAMessageClosesTheScreenHasTheKeyboardAgain) {
  InstallReportPreview();
  TClientDataSet cds;
  cds.CreateDataSet({{"n", TFieldType::Integer}});
  cds.Append();
  cds.FieldByName("n").SetAsInteger(1);
  cds.Post();
  TReport rep;
  rep.LoadFromString("report title=\"Teste\"\nband detail height=20\n  text 0 0 50 5 \"Linha [n]\"\n");
  rep.SetDataSet(&cds);
  struct Caso {
    const char* nome;
    std::function<void()> abre;   // what F2 opens over the screen
  } casos[] = {{"visualização de relatório", [&] { rep.ShowReport(); }},
               {"mensagem", [] { ShowMessage("Relatório não disponível !!!"); }}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    f->edtCod.SetText("");
    bool abriu = false;
    // Closed by the person once it is up.
    QTimer fecha;
    QObject::connect(&fecha, &QTimer::timeout, [&] {
      if (QWidget* d = QApplication::activeModalWidget(); d && d->isVisible()) {
        fecha.stop();
        abriu = true;
        d->close();
      }
    });
    f->edtCod.OnKeyDown = [&](TObject*, WORD& k, TShiftState) {
      if (k != VK_F2) return;
      k = 0;
      fecha.start(20);
      c.abre();
    };
    Key(Qt::Key_F2, "");
    QApplication::processEvents();
    EXPECT_TRUE(abriu);
    EXPECT_EQ(QApplication::activeWindow(), Win());
    EXPECT_EQ(QApplication::focusWidget(), W(f->edtCod));
    Key(Qt::Key_A, "a");
    EXPECT_EQ(f->edtCod.Text(), "A");
  }
  f->edtCod.OnKeyDown = nullptr;
  TReport::SetPreviewHandler(nullptr);
}

// The phone box of the customer's phone dialog looks empty (its blanks are spaces): a click
// anywhere in it and the digits typed fill it from its first place, as the model takes them,
// and the window shows them there.
TEST(WindowMask, DigitsTypedAfterAClickIntoAnEmptyLookingMaskFillItFromTheStart) {
  App();
  auto driver = std::make_unique<QtDriver>();
  Application->Reset();
  class Fone : public TcsEZForm {
  public:
    TEdit edtDDD{this};
    TMaskEdit edtNum{this};
    Fone() {
      Name = "Fone";
      Width = 300;
      Height = 80;
      edtDDD.SetParent(this);
      edtNum.SetParent(this);
      edtNum.Width = 100;
      edtNum.SetEditMask("!#########9999;0; ");
    }
  };
  auto f = NewForm<Fone>();
  f->Show();
  QApplication::processEvents();
  auto* le = qobject_cast<QLineEdit*>(driver->WindowOf(f.get())->WidgetOf(&f->edtNum));
  ASSERT_NE(le, nullptr);
  for (int x : {le->width() / 2, le->width() - 4}) {
    SCOPED_TRACE(x);
    f->edtNum.SetText("");
    f->edtDDD.SetFocus();
    QApplication::processEvents();
    QPointF at(x, le->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, le->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(le, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, le->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(le, &release);
    ASSERT_EQ(QApplication::focusWidget(), le);
    ASSERT_GT(f->edtNum.CaretPos(), 0);   // the click put the caret inside the blanks
    for (char d : std::string("988887777")) {
      QKeyEvent k(QEvent::KeyPress, Qt::Key_0 + (d - '0'), Qt::NoModifier, QString(QChar(d)));
      QApplication::sendEvent(QApplication::focusWidget(), &k);
      QKeyEvent r(QEvent::KeyRelease, Qt::Key_0 + (d - '0'), Qt::NoModifier, QString(QChar(d)));
      QApplication::sendEvent(QApplication::focusWidget(), &r);
    }
    EXPECT_EQ(Trim(f->edtNum.Text()), "988887777");
    EXPECT_EQ(le->text().trimmed(), "988887777");
    EXPECT_EQ(le->cursorPosition(), 9);
  }
  f.reset();
  QApplication::processEvents();
}

// Qt's own dialogs and standard buttons speak Portuguese once the window is installed.
TEST_F(Window, QtsOwnDialogsAndButtonsSpeakPortuguese) {
  QDialogButtonBox box(QDialogButtonBox::Save | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
  auto text = [](QAbstractButton* b) { return b->text().remove('&').toStdString(); };
  EXPECT_EQ(text(box.button(QDialogButtonBox::Save)), "Salvar");
  EXPECT_EQ(text(box.button(QDialogButtonBox::Cancel)), "Cancelar");
  EXPECT_EQ(text(box.button(QDialogButtonBox::Open)), "Abrir");
  QFileDialog files(nullptr, "Arquivo");
  files.setOption(QFileDialog::DontUseNativeDialog);
  auto* lookIn = files.findChild<QLabel*>("lookInLabel");
  auto* fileName = files.findChild<QLabel*>("fileNameLabel");
  ASSERT_TRUE(lookIn && fileName);
  EXPECT_EQ(lookIn->text().toStdString(), "Procurar em:");           // "Look in:"
  EXPECT_EQ(fileName->text().remove('&').toStdString(), "Nome do arquivo:");   // "File name:"
}

TEST_F(Window, StatusBarPaintsOwnerDrawnPanels) {
  auto* bar = W(f->st);
  ASSERT_NE(bar, nullptr);
  QImage img = bar->grab().toImage();
  TRect r = f->st.PanelRect(0, bar->width(), bar->height());
  EXPECT_EQ(img.pixelColor(r.Left + 5, r.Top + 5), QColor(255, 0, 0));
  TRect r1 = f->st.PanelRect(1, bar->width(), bar->height());
  EXPECT_NE(img.pixelColor(r1.Left + 5, r1.Top + 5), QColor(255, 0, 0));
}

TEST_F(Window, MenuBarShowsVisibleEntriesAndRunsThem) {
  auto* bar = Win()->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->actions().size(), 1);
  QMenu* menu = bar->actions()[0]->menu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions()[0]->text(), "Abrir");
  menu->actions()[0]->trigger();
  EXPECT_EQ(f->ran, (std::vector<std::string>{"Abrir"}));
  f->hidden.Visible = true;
  driver->Sync();
  EXPECT_EQ(bar->actions()[0]->menu()->actions().size(), 2);
}

TEST_F(Window, ClosingTheWindowAsksTheModel) {
  bool asked = false;
  f->OnCloseQuery = [&](TObject*, bool& can) {
    asked = true;
    can = false;
  };
  Win()->close();
  EXPECT_TRUE(asked);
  EXPECT_TRUE(f->Visible());
  EXPECT_TRUE(Win()->isVisible());
}

// While a handler pumps messages (a long operation showing its progress), a click on its window
// and the window's close are refused: the handler is not run again in the middle of itself, and
// the screen is not closed under it. Once it ended, both act.
TEST_F(Window, AClickOrTheWindowsCloseWhileAHandlerPumpsIsRefused) {
  QWidget* ok = W(f->btnOk);
  int closesAsked = 0;
  f->OnCloseQuery = [&](TObject*, bool& can) {
    ++closesAsked;
    can = false;
  };
  f->btnOk.OnClick = [&](TObject*) {
    if (++f->clicks > 1) return;
    const QPointF at(ok->width() / 2.0, ok->height() / 2.0);
    QCoreApplication::postEvent(ok, new QMouseEvent(QEvent::MouseButtonPress, at, ok->mapToGlobal(at), Qt::LeftButton,
                                                    Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(ok, new QMouseEvent(QEvent::MouseButtonRelease, at, ok->mapToGlobal(at), Qt::LeftButton,
                                                    Qt::NoButton, Qt::NoModifier));
    QCoreApplication::postEvent(Win(), new QCloseEvent);
    Application->ProcessMessages();
  };
  Click(ok);
  EXPECT_EQ(f->clicks, 1);
  EXPECT_EQ(closesAsked, 0);
  Click(ok);
  EXPECT_EQ(f->clicks, 2);
  Win()->close();
  EXPECT_EQ(closesAsked, 1);
}

// A login-like form: a button parented before the user box sits behind it.
class Overlap : public TForm {
public:
  TButton cmdOK{this};
  TEdit edtUsu{this};
  TEdit edtSen{this};
  Overlap() {
    Name = "Overlap";
    Width = 300;
    Height = 150;
    cmdOK.SetParent(this);
    cmdOK.SetBounds(20, 20, 100, 21);
    edtUsu.SetParent(this);
    edtUsu.SetBounds(20, 20, 120, 21);
    edtSen.SetParent(this);
    edtSen.SetBounds(20, 60, 120, 21);
  }
};

TEST(WindowLayout, AControlCoveredByALaterOneStaysBehindIt) {
  App();
  QtDriver driver;
  Application->Reset();
  auto f = NewForm<Overlap>();
  f->Show();
  QApplication::processEvents();
  FormWindow* win = driver.WindowOf(f.get());
  QWidget* ok = win->WidgetOf(&f->cmdOK);
  QWidget* usu = win->WidgetOf(&f->edtUsu);
  QWidget* sen = win->WidgetOf(&f->edtSen);
  EXPECT_EQ(ok->geometry(), QRect(20, 20, 100, 21));   // at its own place, wholly under the box
  EXPECT_TRUE(usu->geometry().contains(ok->geometry()));
  EXPECT_GT(sen->y(), usu->y() + usu->height() - 1);   // the password box has a row of its own
  // Under the user box in stacking order: a click there reaches the user box.
  QPoint centre = usu->mapTo(win, QPoint(usu->width() / 2, usu->height() / 2));
  EXPECT_EQ(win->childAt(centre), usu);
  f.reset();
  QApplication::processEvents();
}

// A window whose only control is a panel aligned to the top: the panel stays at the top edge.
class TopOnly : public TForm {
public:
  TPanel pnl{this};
  TopOnly() {
    Width = 400;
    Height = 300;
    pnl.SetParent(this);
    pnl.Align = alTop;
    pnl.Height = 40;
    pnl.Caption = "Topo";
  }
};

TEST(WindowLayout, APanelAlignedToTheTopStaysAtTheTopOfAnOtherwiseEmptyWindow) {
  App();
  QtDriver driver;
  Application->Reset();
  auto f = NewForm<TopOnly>();
  f->Show();
  QApplication::processEvents();
  FormWindow* win = driver.WindowOf(f.get());
  QWidget* pnl = win->WidgetOf(&f->pnl);
  ASSERT_NE(pnl, nullptr);
  EXPECT_LE(pnl->mapTo(win, QPoint(0, 0)).y(), 2);
  f.reset();
  QApplication::processEvents();
}

}  // namespace
