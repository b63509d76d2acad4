#pragma once
// Keys posted to the real Qt windows as the window system delivers them (Qt's private
// QWindowSystemInterface, Debian qt6-base-private-dev): each addressed to the window that has
// the keyboard when it is typed, with its time, read by the program when it gets round to it.
// Only this path shows a key lost between two windows, or taken before the control a screen
// gives it to. Tests that include it link Qt6::GuiPrivate.
#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/rtl/sysutils.h"

namespace quirel::test {

// The test's Qt application, on Qt's offscreen platform; kept to the end of the process (Qt's
// own teardown at exit must not run after it).
inline QApplication& AppOffscreen(const char* nome) {
  static int argc = 1;
  static std::string n = nome;
  static char* argv[] = {n.data(), nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// A key as the window system reports it.
struct Tecla {
  int key;
  QString text;
  Qt::KeyboardModifiers mods = Qt::NoModifier;
};

// "Insert Tab 2 2 Tab B U R S T Return m a n": named keys, digits, capitals typed with Shift, and
// the punctuation of documents and phones (". - / ( ) +").
inline std::vector<Tecla> Teclas(const std::string& escritas) {
  static const std::map<std::string, Tecla> nomes = {
      {"Insert", {Qt::Key_Insert, ""}},   {"Delete", {Qt::Key_Delete, "\x7f"}},
      {"Tab", {Qt::Key_Tab, "\t"}},       {"Return", {Qt::Key_Return, "\r"}},
      {"Esc", {Qt::Key_Escape, "\x1b"}},  {"Space", {Qt::Key_Space, " "}},
      {"F2", {Qt::Key_F2, ""}},          {"Home", {Qt::Key_Home, ""}},
      {".", {Qt::Key_Period, "."}},      {"-", {Qt::Key_Minus, "-"}},
      {"/", {Qt::Key_Slash, "/"}},       {"(", {Qt::Key_ParenLeft, "(", Qt::ShiftModifier}},
      {")", {Qt::Key_ParenRight, ")", Qt::ShiftModifier}}, {"+", {Qt::Key_Plus, "+", Qt::ShiftModifier}}};
  std::vector<Tecla> teclas;
  for (const std::string& p : SplitString(escritas, ' ')) {
    if (auto n = nomes.find(p); n != nomes.end()) teclas.push_back(n->second);
    else if (p[0] >= '0' && p[0] <= '9') teclas.push_back({Qt::Key_0 + (p[0] - '0'), QString::fromStdString(p)});
    else if (p[0] >= 'A' && p[0] <= 'Z') teclas.push_back({Qt::Key_A + (p[0] - 'A'), QString::fromStdString(p), Qt::ShiftModifier});
    else teclas.push_back({Qt::Key_A + (p[0] - 'a'), QString::fromStdString(p)});
  }
  return teclas;
}

// The keys that type `texto` character by character ("(11) 3" is "( 1 1 ) Space 3").
inline std::vector<Tecla> TeclasDoTexto(const std::string& texto) {
  std::string escritas;
  for (char c : texto) escritas += (escritas.empty() ? "" : " ") + (c == ' ' ? std::string("Space") : std::string(1, c));
  return Teclas(escritas);
}

inline ulong AgoraMs() {
  return ulong(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                   .count());
}

// Keys typed as the window system delivers them: each addressed, when typed, to the window that
// has the keyboard then (or to the one named), with the time it was typed, a millisecond after
// the one before; the program reads them when it gets round to it (a program busy opening a
// screen reads them once the screen is open).
class Digitador {
public:
  explicit Digitador(std::vector<Tecla> teclas) : teclas_(std::move(teclas)) {}
  // Types the next n keys (all that are left when n < 0), `intervalo` ms after the one before.
  void Digita(int n = -1, QWindow* janela = nullptr, ulong intervalo = 1) {
    for (; n != 0 && proxima_ < teclas_.size(); --n, ++proxima_) {
      const Tecla& t = teclas_[proxima_];
      QWindow* w = janela ? janela : QGuiApplication::focusWindow();
      relogio_ = relogio_ ? std::max(AgoraMs(), relogio_ + intervalo) : AgoraMs();
      using Q = QWindowSystemInterface;
      Q::handleKeyEvent<Q::AsynchronousDelivery>(w, relogio_, QEvent::KeyPress, t.key, t.mods, t.text);
      Q::handleKeyEvent<Q::AsynchronousDelivery>(w, relogio_, QEvent::KeyRelease, t.key, t.mods, t.text);
    }
  }
  bool Acabou() const { return proxima_ == teclas_.size(); }

private:
  std::vector<Tecla> teclas_;
  size_t proxima_ = 0;
  ulong relogio_ = 0;
};

// Types all of `teclas` into the window `janela()` gives as soon as it is shown (while it gives
// none, it waits), and after `limite` ms runs `desiste` (closing whatever the keys left open, a
// message box included), so a test of a modal screen never hangs.
class DigitaAoAbrir {
public:
  DigitaAoAbrir(Digitador& teclas, std::function<QWindow*()> janela, std::function<void()> desiste,
                int limite = 5000) {
    QObject::connect(&digita_, &QTimer::timeout, [this, &teclas, janela] {
      QWindow* w = janela();
      if (!w || !w->isVisible()) return;
      digita_.stop();
      teclas.Digita(-1, w);
    });
    digita_.start(5);
    guarda_.setSingleShot(true);
    QObject::connect(&guarda_, &QTimer::timeout, [desiste] {
      if (QWidget* m = QApplication::activeModalWidget()) m->close();
      desiste();
    });
    guarda_.start(limite);
  }

private:
  QTimer digita_, guarda_;
};

// Runs the loop until `feito` or a few seconds.
inline void Espera(const std::function<bool()>& feito) {
  for (int i = 0; i < 300 && !feito(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace quirel::test
