#include "core/menu/umaninv.h"

#include "platform/ui/formfile.h"
#include "umaninv.form.h"

TFManInv* FManInv = nullptr;

TFManInv::TFManInv(TComponent* owner) : TFormPadrao(owner) {
  LoadFormFile(*this, formfiles::umaninv, formfiles::umaninv_file);
  // A borderless window has no close button: Esc closes it, or the operator would be held in it.
  OnKeyDown = Method(this, &TFManInv::FormKeyDown);
}

void TFManInv::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    Close();
  }
}
