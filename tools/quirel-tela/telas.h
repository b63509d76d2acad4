#pragma once
// The screens quirel-tela knows: how each is opened (its caller's fields) and what is done on it
// between pictures.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/forms.h"

struct TOlhar {
  // Runs the screen as its caller does (usually ShowModal); returns when it closed.
  std::function<void()> abre;
  // Steps run on the shown window before each further picture (the first picture is taken
  // before any step).
  std::vector<std::function<void()>> passos;
};

std::map<std::string, TOlhar>& Telas();

// Opens a screen the way its menu entry does: through its global pointer, `campos` setting the
// caller's fields before it shows; the window is freed when it closes.
template <class T>
void Mostra(T*& global, const std::function<void(T&)>& campos = {}) {
  global = NewForm<T>().release();
  if (campos) campos(*global);
  global->ShowModal();
  delete global;
  global = nullptr;
}
