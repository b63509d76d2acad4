#pragma once
// A caption over its edit box, at the left margin of the user windows: the label "lab" + nome
// and the edit "edt" + nome.
#include <string>

#include "platform/ui/stdctrls.h"

void PoeCaixa(TWinControl& pai, TLabel& lab, TEdit& edt, const std::string& nome, const char* caption, int top,
              int width);
