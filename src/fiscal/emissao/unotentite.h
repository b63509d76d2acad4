#pragma once
// TFNotEntIte ("Ítens da Nota Fiscal"): the items of purchase entry `Ide` with the quantity
// available and the quantity the return note `ord` gives back; the kind of return of the entry
// (none, partial, total) is chosen in cmbTipDev. The marks are rows of cdnot00dd
// (fiscal/emissao/devolucao.h).
#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

class TFNotEntIte : public TcsEZForm {
public:
  explicit TFNotEntIte(TComponent* owner = nullptr);

  TComboBox cmbTipDev{this, "cmbTipDev"};
  TPanel panQtd{this, "panQtd"};
  TEdit edtQtdDsp{this, "edtQtdDsp"};
  TNumEdit edtQtdaDev{this, "edtQtdaDev"};
  TDBGrid dbg{this, "dbg"};
  TDataSource ds{this, "ds"};
  TClientDataSet cdsIte;

  int Ide = 0;   // the entry
  int ord = 0;   // the return note

  void FormShow(TObject* Sender);
  void dbgKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void cmbTipDevSelect(TObject* Sender);
  void cmbTipDevKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtQtdaDevKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  // Algorithm 1: the selector shows the kind the marks make (red for a total return).
  void MostraTipo();

private:
  void Abre();
};

extern TFNotEntIte* FNotEntIte;
