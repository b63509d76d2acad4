#include "gui/teclado.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>
#include <chrono>

#include "gui/formwindow.h"
#include "gui/qtdriver.h"
#include "platform/ui/busy.h"
#include "platform/ui/forms.h"

namespace {

int64_t Agora() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Qt key to the toolkit's virtual key.
WORD VirtualKey(int key, Qt::KeyboardModifiers m) {
  const bool keypad = m & Qt::KeypadModifier;
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return WORD('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return WORD('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return WORD(VK_F1 + (key - Qt::Key_F1));
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Comma: return keypad ? VK_DECIMAL : VK_OEM_COMMA;
    case Qt::Key_Period: return keypad ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Minus: return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    default: return 0;
  }
}

// The character a key press types, as the toolkit's message loop gave it: Tab, Enter, Esc and
// Backspace their codes, Ctrl with a letter its control code (the edits' Ctrl+A, C, V and X), no
// other control character. Qt's text of the Delete key is DEL (U+007F): a command, no character.
TChar CaractereDaTecla(WORD vk, Qt::KeyboardModifiers m, const QString& texto) {
  const std::u32string u = texto.toStdU32String();
  if (u.empty()) return 0;
  switch (vk) {
    case VK_TAB: return 9;
    case VK_RETURN: return 13;
    case VK_ESCAPE: return 27;
    case VK_BACK: return 8;
    default: break;
  }
  const TChar c = u[0];
  if (!IsControlChar(c)) return c;
  return (m & Qt::ControlModifier) && c >= 1 && c <= 26 ? c : 0;
}

// The top-level widget a key or a paint is for: a widget's window, or the widget of a window.
QWidget* TopoDe(QObject* o) {
  if (o->isWidgetType()) return static_cast<QWidget*>(o)->window();
  if (!o->isWindowType()) return nullptr;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t->windowHandle() == o) return t;
  return nullptr;
}

}  // namespace

TShiftState ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
  unsigned s = 0;
  if (m & Qt::ShiftModifier) s |= ssShift;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  if (m & Qt::AltModifier) s |= ssAlt;
  if (b & Qt::LeftButton) s |= ssLeft;
  if (b & Qt::RightButton) s |= ssRight;
  if (b & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

Teclado::Teclado(QtDriver* driver) : drv_(driver) {
  solta_.setSingleShot(true);
  QObject::connect(&solta_, &QTimer::timeout, this, [this] { Solta(); });
}

Teclado::~Teclado() = default;

Teclado::Bombeando::Bombeando(Teclado& t) : t_(t) { ++t_.bombeando_; }
Teclado::Bombeando::~Bombeando() {
  if (--t_.bombeando_ == 0 && !t_.retidas_.empty()) t_.solta_.start(0);
}

Teclado::Nivel::Nivel(Teclado& t) : t_(t), bombeando_(t.bombeando_) { t_.bombeando_ = 0; }
Teclado::Nivel::~Nivel() {
  t_.bombeando_ = bombeando_;
  // What came after the screen's result was set waits for the window that takes the keyboard.
  if (!t_.retidas_.empty()) t_.solta_.start(0);
}

Teclado::Dialogo::Dialogo(Teclado& t, QWidget* janela, bool pergunta) : t_(t) {
  t_.retidas_.clear();   // typed before the dialog showed
  t_.dialogos_.push_back({janela, pergunta});
}
Teclado::Dialogo::~Dialogo() { t_.dialogos_.pop_back(); }

Teclado::Tecla Teclado::Copia(QEvent* e) {
  Tecla t;
  t.tipo = e->type();
  if (e->type() == QEvent::InputMethod) {
    t.confirmado = static_cast<QInputMethodEvent*>(e)->commitString();
  } else {
    auto* k = static_cast<QKeyEvent*>(e);
    t.tecla = k->key();
    t.modificadores = k->modifiers();
    t.texto = k->text();
  }
  return t;
}

bool Teclado::DialogoAberto() const {
  if (!dialogos_.empty()) return true;
  // The report preview and Qt's own dialogs block our windows as well.
  QWidget* modal = QApplication::activeModalWidget();
  return modal && !dynamic_cast<FormWindow*>(modal);
}

// A modal screen whose result is set closes as soon as its loop looks: what comes after the key
// that closed it is for the window under it.
static bool ModalFechando() {
  TForm* f = Application->InputForm();
  return f && f->Modal() && f->ModalResult() != mrNone;
}

bool Teclado::Espera() const { return bombeando_ > 0 || !retidas_.empty() || ModalFechando(); }

void Teclado::Recebe(QEvent* e) {
  if (DialogoAberto()) return;
  Entrega(e);
}

void Teclado::Entrega(QEvent* e) {
  if (e->type() == QEvent::InputMethod && static_cast<QInputMethodEvent*>(e)->commitString().isEmpty()) return;
  if (Espera()) {
    retidas_.push_back(Copia(e));
    if (bombeando_ == 0) solta_.start(0);
    return;
  }
  Digita(Copia(e));
}

void Teclado::Solta() {
  while (!retidas_.empty()) {
    if (bombeando_ > 0 || Application->Terminated()) return;
    if (DialogoAberto()) {
      retidas_.clear();   // typed before it showed
      return;
    }
    if (ModalFechando()) return;
    const Tecla t = retidas_.front();
    retidas_.pop_front();
    Digita(t);
  }
}

void Teclado::Digita(const Tecla& t) {
  switch (t.tipo) {
    case QEvent::KeyPress: {
      const WORD vk = VirtualKey(t.tecla, t.modificadores);
      TShiftState shift = ShiftOf(t.modificadores);
      if (t.tecla == Qt::Key_Backtab) shift = TShiftState(shift.bits | ssShift);
      const TChar ch = CaractereDaTecla(vk, t.modificadores, t.texto);
      if (vk == 0 && ch == 0) return;
      Application->DispatchKey(vk, shift, ch);
      break;
    }
    case QEvent::KeyRelease:
      Application->DispatchKeyUp(VirtualKey(t.tecla, t.modificadores), ShiftOf(t.modificadores));
      break;
    case QEvent::InputMethod:
      for (char32_t c : t.confirmado.toStdU32String())
        if (!IsControlChar(c)) Application->DispatchKey(0, {}, c);
      break;
    default: return;
  }
  drv_->Sync();
}

int64_t Teclado::Digitada(const QKeyEvent* k) {
  const int64_t agora = Agora();
  const uint64_t ts = k->timestamp();
  if (ts == 0) return agora;   // made by the program: now
  // The window system's clock runs apart from ours. The smallest gap between a key's time and
  // the moment it is read is the difference of the two clocks (a key read at once); a gap far
  // larger than that is a clock that started again.
  const int64_t gap = agora - int64_t(ts);
  if (!temDesvio_ || gap < desvio_ || gap - desvio_ > 60000) {
    desvio_ = gap;
    temDesvio_ = true;
  }
  return int64_t(ts) + desvio_;
}

Teclado::Aberto* Teclado::DialogoDe(QObject* o) {
  if (dialogos_.empty()) return nullptr;
  QWidget* topo = TopoDe(o);
  for (Aberto& d : dialogos_)
    if (d.janela && d.janela == topo) return &d;
  return nullptr;
}

bool Teclado::eventFilter(QObject* o, QEvent* e) {
  switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod: {
      // The window system hands a key to a window, which hands it on to its focused widget (an
      // input method sends its text to the widget): taken at the first of them, whichever widget
      // of a model window has Qt's focus (a combo box's line edit too).
      const bool daJanela = o->isWindowType();
      int64_t digitada = 0;
      if (daJanela && e->type() != QEvent::InputMethod) digitada = Digitada(static_cast<QKeyEvent*>(e));
      QWidget* topo = TopoDe(o);
      if (dynamic_cast<FormWindow*>(topo)) {
        if (QApplication::activePopupWidget()) return false;   // a list or a menu opened over it
        Recebe(e);
        return true;
      }
      // A dialog judges the keys the window system gives it by the time they were typed.
      if (daJanela && e->type() != QEvent::InputMethod)
        if (Aberto* d = DialogoDe(o)) return digitada < d->desde;
      return false;
    }
    case QEvent::Expose:
    case QEvent::Paint: {
      // A dialog shows once drawn: its keys count from then (a question's a moment later).
      Aberto* d = DialogoDe(o);
      if (!d || d->desde != INT64_MAX) return false;
      if (o->isWindowType() && !static_cast<QWindow*>(o)->isExposed()) return false;
      d->desde = Agora() + (d->pergunta ? kMomentoDeVer : 0);
      return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu: {
      // A window under a modal screen, or any while the program waits (busy.h), takes no
      // click, as the model says; a press there brings the screen forward.
      if (!o->isWidgetType()) return false;
      auto* janela = dynamic_cast<FormWindow*>(static_cast<QWidget*>(o)->window());
      if (!janela || !janela->Form() || TakesInput(janela->Form())) return false;
      if (e->type() == QEvent::MouseButtonPress) drv_->TrazAoTeclado();
      return true;
    }
    default: return false;
  }
}
