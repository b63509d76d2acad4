#pragma once
// The keyboard after a dialog of the window layer (a message box, a file dialog, the report
// preview): when an active dialog goes away, the window system hands the keyboard to none of
// our windows unless a window manager gives it back, and the screen underneath then takes no
// key, not even Esc, until it is clicked. Held while the dialog runs, this makes the window that
// was active when the dialog opened active again once it has closed; the form window then puts
// the focus where the model has it.
#include <QPointer>
#include <QWidget>

class DevolveAtivacao {
public:
  DevolveAtivacao();
  ~DevolveAtivacao();
  DevolveAtivacao(const DevolveAtivacao&) = delete;
  DevolveAtivacao& operator=(const DevolveAtivacao&) = delete;

private:
  QPointer<QWidget> antes_;
};
