#pragma once
// Inventory maintenance: the borderless base form with its title panel and nothing else.
#include "core/forms/formpadrao.h"

class TFManInv : public TFormPadrao {
public:
  explicit TFManInv(TComponent* owner = nullptr);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
};

extern TFManInv* FManInv;
