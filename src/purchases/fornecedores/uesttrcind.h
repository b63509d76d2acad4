#pragma once
// TfEstTrcInd: goods of a branch's stock put into the exchange deposit of a supplier (new), or
// the quantity held changed (alter). Borderless, on the frame picture "IMG_MOLDURA".
#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

class TfEstTrcInd : public TcsEZForm {
public:
  explicit TfEstTrcInd(TComponent* owner = nullptr);

  int oque = 1;       // 1 new, 2 alter
  int frn = 0;        // supplier
  int fil = 0;        // branch code
  int ide = 0;        // the exchange row altered
  int codint = 0;     // product
  double cst = 0;     // unit cost

  TImage imgFundo{this, "imgFundo"};
  TNumEdit edtCba{this, "edtCba"};   // barcode
  TEdit edtDsc{this, "edtDsc"};      // the product's description
  TNumEdit edtQtd{this, "edtQtd"};
  TComboBox cmbFil{this, "cmbFil"};  // branches, each item carrying its code
  TButton cmdOK{this, "cmdOK"};

  void FormShow(TObject* Sender);
  void EscFecha(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtCbaKeyPress(TObject* Sender, TChar& Key);
  void edtCbaExit(TObject* Sender);
  void cmbFilChange(TObject* Sender);
  void cmdOKClick(TObject* Sender);

private:
  double vnd_ = 0;   // the product's sale price
  bool LeProduto(const std::string& sql);
};

extern TfEstTrcInd* fEstTrcInd;
