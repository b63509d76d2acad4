#pragma once
// The Qt driver: every model form becomes a real window laid out automatically; real keys,
// mouse clicks and focus go into the model, and the windows show the model after each event.
#include <QObject>
#include <QTimer>
#include <memory>
#include <unordered_map>

#include "platform/ui/driver.h"

class FormWindow;
class QMessageBox;
class Teclado;

class QtDriver : public QObject, public UIDriver {
public:
  QtDriver();
  ~QtDriver() override;

  void ShowForm(TForm& f) override;
  void HideForm(TForm& f) override;
  void FormDestroyed(TForm& f) override;
  void ControlDestroyed(TControl& c) override;
  void RunModal(TForm& f) override;
  void RunMainLoop() override;
  void ProcessMessages() override;
  void Wake() override;
  void Invalidate() override;
  void TimersChanged() override;
  TModalResult ShowDialog(const TDialogRequest& r) override;
  void Beep() override;
  void BeginMoveDrag(TForm& f) override;
  TRect ScreenRect() override;
  std::string ClipboardText() override;
  void SetClipboardText(const std::string& text) override;
  bool ShowFileDialog(TFileDialogRequest& r) override;
  TMenuItem* ShowPopupMenu(TPopupMenu& m, int x, int y) override;

  // Brings every window up to date with the model (FormWindow::Sync): after input, timers and
  // dialogs with `repaintAll`, so pictures painted by handlers from any state repaint; a pump
  // of messages (ProcessMessages) and a change outside input show only what changed.
  void Sync(bool repaintAll = true);
  FormWindow* WindowOf(TForm* f) const;
  // The window of the form that takes input comes forward with the keyboard.
  void TrazAoTeclado();

private:
  std::unordered_map<TForm*, FormWindow*> windows_;
  QTimer timer_;
  bool syncPending_ = false;
  QMessageBox* openBox_ = nullptr;
  std::unique_ptr<Teclado> teclado_;   // where every key typed goes (gui/teclado.h)
  void TimerFired();
  void ArmTimer();
  void Show(FormWindow* w, TForm& f);
  // Before a window that may have the keyboard goes away, the window that takes input next gets
  // it: the keys typed right after reach that one, none goes to a window no longer shown.
  void PassaOTeclado(FormWindow* w);
};
