#include "gui/ativacao.h"

#include <QApplication>

DevolveAtivacao::DevolveAtivacao() : antes_(QApplication::activeWindow()) {}

DevolveAtivacao::~DevolveAtivacao() {
  // Only a window still shown, and only when the dialog left none of ours active (another
  // dialog or window that took over meanwhile keeps the keyboard).
  if (!antes_ || !antes_->isVisible() || QApplication::activeWindow()) return;
  antes_->raise();
  antes_->activateWindow();
}
