#include "gui/ativacao.h"

#include <QApplication>

DevolveAtivacao::DevolveAtivacao() : antes_(QApplication::activeWindow()) {}

DevolveAtivacao::~DevolveAtivacao() {
  // Only a window still shown, and only when no shown window of ours is active: the dialog just
  // hidden may still count as active until the window system says otherwise, while another
  // dialog or window that took over meanwhile keeps the keyboard.
  if (!antes_ || !antes_->isVisible()) return;
  if (QWidget* ativa = QApplication::activeWindow(); ativa && ativa->isVisible()) return;
  antes_->raise();
  antes_->activateWindow();
}
