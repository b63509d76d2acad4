/*
 * Sets a label and its edit in the same parent; the box starts 16 below the caption, so a pair
 * takes 37 from `top`.
 */
#include "core/login/ucaixa.h"

void PoeCaixa(TWinControl& pai, TLabel& lab, TEdit& edt, const std::string& nome, const char* caption, int top,
              int width) {
  lab.Name = "lab" + nome;
  lab.SetParent(&pai);
  lab.Caption = caption;
  lab.SetBounds(16, top, 100, 13);
  lab.FocusControl = &edt;
  edt.Name = "edt" + nome;
  edt.SetParent(&pai);
  edt.SetBounds(16, top + 16, width, 21);
  edt.TabStop = true;
}
