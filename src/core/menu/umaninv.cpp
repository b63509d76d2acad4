#include "core/menu/umaninv.h"

TFManInv* FManInv = nullptr;

TFManInv::TFManInv(TComponent* owner) : TFormPadrao(owner) {
  Name = "FManInv";
  Caption = "Manutenção de Inventário";
  // A borderless window has no close button: Esc closes it, or the operator would be held in it.
  OnKeyDown = Method(this, &TFManInv::FormKeyDown);
}

void TFManInv::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    Close();
  }
}
