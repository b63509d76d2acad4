#pragma once
// One component of a composite product: the product by barcode (or picked), and its share.
// The composite-product screen opens it with Insert; `cmp` is the composite product.
#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "platform/ui/stdctrls.h"

class TFPrdCmpIte : public TcsEZForm {
public:
  explicit TFPrdCmpIte(TComponent* owner = nullptr);

  int cmp = 0;   // the composite product
  int cod = 0;   // the component found, 0 until one is

  TEdit edtCba{this, "edtCba"};
  TEdit edtDsc{this, "edtDsc"};
  TNumEdit edtPrc{this, "edtPrc"};
  TButton cmdOK{this, "cmdOK"};

  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtCbaExit(TObject* Sender);
  void edtCbaKeyPress(TObject* Sender, TChar& Key);
  void cmdOKClick(TObject* Sender);
};

extern TFPrdCmpIte* FPrdCmpIte;
