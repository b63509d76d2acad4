#pragma once
// Keys typed ahead of the screens, as the window layer delivers them: each key goes to the screen
// that holds the keyboard when its turn comes. The keys typed after the one that opens a modal
// screen go into that screen, and those left once it closes back to the screen below, as a clerk
// typing a code and Enter at a scanner's speed types them before the screen shows.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/sysutils.h"
#include "platform/ui/scripted.h"

namespace quirel::test {

// Types `teclas` (characters; "\r" Enter, "\t" Tab, "\x1b" Esc) into the focused control. The
// modal screen `tela` is expected to open `vezes` times on the way (0: never); `aoAbrir` sees it
// as it shows, before the keys that follow reach it. The keys must close it each time.
inline void DigitaAdiante(TScriptedDriver& drv, std::string_view teclas, const std::string& tela = "", int vezes = 0,
                          const std::function<void(TForm&)>& aoAbrir = {}) {
  auto fila = std::make_shared<std::deque<char32_t>>();
  for (char32_t c : Utf8ToU32(teclas)) fila->push_back(c);
  auto uma = [&drv, fila] {
    const char32_t c = fila->front();
    fila->pop_front();
    switch (c) {
      case U'\r': drv.Key(VK_RETURN); break;
      case U'\t': drv.Key(VK_TAB); break;
      case U'\x1b': drv.Key(VK_ESCAPE); break;
      default: drv.Type(U32ToUtf8(std::u32string(1, c)));
    }
  };
  auto abertas = std::make_shared<int>(0);
  for (int i = 0; i < vezes; ++i)
    drv.OnModal(tela, [uma, fila, abertas, tela, aoAbrir](TForm& f) {
      ++*abertas;
      if (aoAbrir) aoAbrir(f);
      while (!f.ModalDone() && !fila->empty()) uma();
      if (!f.ModalDone()) {
        ADD_FAILURE() << tela << " ficou aberta depois das teclas";
        f.SetModalResult(mrCancel);
      }
    });
  while (!fila->empty()) uma();
  EXPECT_EQ(*abertas, vezes) << tela << " abriu outro número de vezes";
}

}  // namespace quirel::test
