#pragma once
// Where every key typed into the program goes (docs/DESIGN.md, "UI model and windows"): a key
// belongs to the window that had, or was about to have, the keyboard when it was typed.
//
// - A key for a window of the model goes into the model, whose modal screen on top takes it
//   (TApplication::DispatchKey), whichever of our windows the window system addressed it to: the
//   keys typed while a screen opens, addressed to the window under it, reach the screen, and the
//   keys typed right after a screen closed, addressed to it, reach the window under it.
// - Keys read while the model is busy (a handler pumping messages, a modal screen whose result
//   is set and that has not closed yet) wait, in order, for the window that takes the keyboard
//   next: a modal screen as it shows, otherwise whatever window has it when the model is free.
// - A dialog of the window layer (a question, a file dialog, a pop-up menu) takes only the keys
//   typed after it showed, judged by each key's time: the keys waiting when it opens and the
//   ones addressed to the windows it blocks are dropped. A question counts as shown a moment
//   after it was drawn (kMomentoDeVer), less than anyone takes to see it: a key typed with the
//   one that asked it never answers it.
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/ui/types.h"

class QtDriver;
class QWidget;
class QKeyEvent;

// The toolkit's shift state of Qt's modifiers and mouse buttons.
TShiftState ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons b = Qt::NoButton);

class Teclado : public QObject {
public:
  // How long a question has been on the screen before a key typed counts as its answer.
  static constexpr int64_t kMomentoDeVer = 150;   // ms

  explicit Teclado(QtDriver* driver);
  ~Teclado() override;

  // While a handler pumps messages (ProcessMessages), the keys read wait.
  class Bombeando {
  public:
    explicit Bombeando(Teclado& t);
    ~Bombeando();
    Bombeando(const Bombeando&) = delete;
    Bombeando& operator=(const Bombeando&) = delete;

  private:
    Teclado& t_;
  };
  // A modal screen's loop: the keys are the screen's, whatever pump it was opened from.
  class Nivel {
  public:
    explicit Nivel(Teclado& t);
    ~Nivel();
    Nivel(const Nivel&) = delete;
    Nivel& operator=(const Nivel&) = delete;

  private:
    Teclado& t_;
    int bombeando_;
  };
  // A dialog of the window layer runs: `pergunta` for a message box or a question.
  class Dialogo {
  public:
    Dialogo(Teclado& t, QWidget* janela, bool pergunta);
    ~Dialogo();
    Dialogo(const Dialogo&) = delete;
    Dialogo& operator=(const Dialogo&) = delete;

  private:
    Teclado& t_;
  };

  // Types the keys that wait into the model, in order, while it can take them (a modal screen
  // that has just taken the keyboard takes them first).
  void Solta();

protected:
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  struct Tecla {
    QEvent::Type tipo = QEvent::None;
    int tecla = 0;
    Qt::KeyboardModifiers modificadores = Qt::NoModifier;
    QString texto;
    QString confirmado;   // an input method's committed text
  };
  struct Aberto {
    QPointer<QWidget> janela;
    bool pergunta = false;
    int64_t desde = INT64_MAX;   // from when its keys count (the steady clock, ms)
  };
  QtDriver* drv_;
  std::deque<Tecla> retidas_;
  int bombeando_ = 0;
  std::vector<Aberto> dialogos_;
  QTimer solta_;
  bool temDesvio_ = false;
  int64_t desvio_ = 0;   // the window system's key time to the steady clock

  static Tecla Copia(QEvent* e);
  void Recebe(QEvent* e);   // a key for a model window
  void Entrega(QEvent* e);
  bool Espera() const;
  void Digita(const Tecla& t);
  bool DialogoAberto() const;
  int64_t Digitada(const QKeyEvent* k);
  Aberto* DialogoDe(QObject* o);
};
