#pragma once
// "Alternativos/Derivados": one alternative code (another barcode of the same item) or derived
// code (a pack with its own unit, quantity, stock-out quantity, reference and prices) of a
// product, opened by the register's list with Insert (`oque` 1) or Space (`oque` 2).
#include <string>

#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "platform/db/db.h"
#include "platform/rtl/currency.h"
#include "platform/ui/stdctrls.h"

class TfPreAltInd : public TcsEZForm {
public:
  explicit TfPreAltInd(TComponent* owner = nullptr);

  int oque = 1;          // 1 new code, 2 alter the code altAnt
  std::string und;       // unit code to show
  std::string tip;       // set by the register, not read
  std::string tipAlt;    // "D" shows "Derivado"
  int CodInt = 0;        // the product
  Currency vndUnt, vnpUnt;
  double altAnt = 0;

  TComboBox cmbTip{this, "cmbTip"};
  TNumEdit edtCbaAlt{this, "edtCbaAlt"};
  TGroupBox grbDer{this, "grbDer"};
  TEdit edtRef{this, "edtRef"};
  TComboBox cmbUnd{this, "cmbUnd"};
  TNumEdit edtEmb{this, "edtEmb"}, edtBai{this, "edtBai"};
  TNumEdit edtVndNormal{this, "edtVndNormal"}, edtVnd{this, "edtVnd"};
  TLabel labVnP{this, "labVnP"};
  TNumEdit edtVnPNormal{this, "edtVnPNormal"}, edtVnP{this, "edtVnP"};
  TButton cmdOK{this, "cmdOK"};
  TClientDataSet cdsUnd;

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void cmbTipChange(TObject* Sender);
  void cmbUndExit(TObject* Sender);
  void edtEmbExit(TObject* Sender);
  void cmdOKClick(TObject* Sender);
};

extern TfPreAltInd* fPreAltInd;

namespace produtos {
// Sets the product's derived flag from its codes: "*" with a derived code, a blank without.
// False when a statement failed.
bool RecalculaPreDer(int cod);
}  // namespace produtos
