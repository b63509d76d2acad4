#pragma once
// Captions over their fields on the purchase screens: each pair sits in a borderless box of the
// field's width, so the window keeps the caption over its field whatever the caption's length.
#include <memory>
#include <string>

#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

class TCampos {
public:
  explicit TCampos(TComponent* dono) : dono_(dono) {}
  // Puts the caption and the field at (x, y) of `pai`, the field `w` wide and `h` high.
  void Add(TWinControl* pai, TLabel& l, const std::string& texto, TControl& c, int x, int y, int w, int h = 21) {
    TPanel* p = dono_->Adopt(std::make_unique<TPanel>(dono_));
    p->SetParent(pai);
    p->BevelOuter = bvNone;
    p->SetBounds(x, y, w, h + 15);
    l.SetParent(p);
    l.Caption = texto;
    l.SetBounds(0, 0, w, 13);
    c.SetParent(p);
    c.SetBounds(0, 15, w, h);
  }

private:
  TComponent* dono_;   // frees the boxes
};

// One caption over its field, the box owned by `dono`.
inline void Campo(TComponent* dono, TLabel& l, TWinControl* pai, const std::string& texto, TControl& c, int x, int y,
                  int w) {
  TCampos(dono).Add(pai, l, texto, c, x, y, w);
}
