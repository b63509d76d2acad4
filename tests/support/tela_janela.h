#pragma once
// A screen test whose screens show in the real Qt window (offscreen), so that keys go through the
// window system as a clerk's do. The window driver stands in for the scripted one from
// AbreJanelas on, and the scripted one is back before the base's teardown frees the screens.
#include <QApplication>

#include <memory>

#include "gui/qtdriver.h"
#include "platform/ui/forms.h"
#include "support/janela_real.h"

namespace quirel::test {

template <class Base>
class TelaNaJanela : public Base {
protected:
  // Called at the end of the test's SetUp, once its rows are written.
  void AbreJanelas(const char* programa) {
    AppOffscreen(programa);
    janela = std::make_unique<QtDriver>();
  }
  void TearDown() override {
    janela.reset();
    QApplication::processEvents();
    Application->SetDriver(&this->drv);
    Base::TearDown();
  }
  std::unique_ptr<QtDriver> janela;
};

}  // namespace quirel::test
