#pragma once
// What the UI model asks of the thing that shows it: the Qt window in the program, the
// scripted driver in tests. The model never waits on the driver except inside RunModal and
// RunMainLoop, which return as soon as the model says so.
#include <string>

#include "platform/ui/dialogs.h"
#include "platform/ui/graphics.h"

class TForm;
class TControl;
class TMenuItem;
class TPopupMenu;

class UIDriver {
public:
  virtual ~UIDriver() = default;
  // Window lifetime.
  virtual void ShowForm(TForm& f) = 0;
  virtual void HideForm(TForm& f) = 0;
  virtual void FormDestroyed(TForm& f) = 0;
  virtual void ControlDestroyed(TControl& c) = 0;
  // Event loops: RunModal until f.ModalDone() is true; RunMainLoop until the application
  // terminates.
  virtual void RunModal(TForm& f) = 0;
  virtual void RunMainLoop() = 0;
  // Shows pending model changes and handles pending input once.
  virtual void ProcessMessages() = 0;
  // A loop condition changed (modal result set, application terminated).
  virtual void Wake() = 0;
  // The model changed; show it at the next chance.
  virtual void Invalidate() = 0;
  // A timer was enabled, disabled or changed its interval.
  virtual void TimersChanged() = 0;
  virtual TModalResult ShowDialog(const TDialogRequest& r) = 0;
  virtual void Beep() = 0;
  // Lets the operator drag the form by the mouse button that is down right now.
  virtual void BeginMoveDrag(TForm& f) = 0;
  virtual TRect ScreenRect() = 0;
  virtual std::string ClipboardText() = 0;
  virtual void SetClipboardText(const std::string& text) = 0;
  // A file or folder dialog: true with r.fileName set to the choice, false when cancelled.
  virtual bool ShowFileDialog(TFileDialogRequest& r);
  // A pop-up menu at screen position (x, y): the item chosen, nullptr when closed.
  virtual TMenuItem* ShowPopupMenu(TPopupMenu& m, int x, int y) { return nullptr; }
};
