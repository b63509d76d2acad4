#pragma once
// TFPrdCmpEnt: "Entrada de Produtos Compostos". A quantity of a composite product, obtained for a
// value, entered as the quantities of its components; "Processar" takes them into the stock of
// the current branch after a confirmation.
#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/stdctrls.h"

class TFPrdCmpEnt : public TcsEZForm {
public:
  explicit TFPrdCmpEnt(TComponent* owner = nullptr);

  TNumEdit edtQtd{this, "edtQtd"};
  TComboBox cmbPrd{this, "cmbPrd"};   // "000 - description", each item carrying its composite's code
  TNumEdit edtVal{this, "edtVal"};
  TNumEdit edtCst{this, "edtCst"};
  TNumEdit edtPrd{this, "edtPrd"};    // loss
  TClientDataSet cdsIte;
  TDataSource dsIte{this, "dsIte"};
  TDBGrid dbgIte{this, "dbgIte"};
  TButton cmdPrc{this, "cmdPrc"};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void Recalcula(TObject* Sender);
  void cmdPrcClick(TObject* Sender);

  int Composto() const;

private:
  void AbreItens();
  // Recalculates the production shown; false when it cannot be entered (said already).
  bool Calcula();
};

extern TFPrdCmpEnt* FPrdCmpEnt;
