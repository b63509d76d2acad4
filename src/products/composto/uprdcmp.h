#pragma once
// Composite products: the list of formulas (TFPrdCmp, "Produto Composto") and the formula
// editor (TFPrdCmpCad), whose components come from the composition item dialog TFPrdCmpIte.
// What the percentages leave to 100 is the formula's loss ("Perdas").
#include <string>

#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/stdctrls.h"

class TFPrdCmpCad : public TcsEZForm {
public:
  explicit TFPrdCmpCad(TComponent* owner = nullptr);

  int qual = 1;        // 1 a new formula, 2 an existing one
  int cmp = 0;         // the formula's PreCod (0 for a new one until its name is saved)
  double perdas = 0;   // the loss shown on opening

  TEdit edtNom{this, "edtNom"};
  TNumEdit edtPrd{this, "edtPrd"};
  TClientDataSet cds;   // before the grid, which lets go of it when destroyed
  TDBGrid dbg{this, "dbg"};
  TDataSource ds{this, "ds"};

  void FormShow(TObject* Sender);
  void edtNomExit(TObject* Sender);
  void edtNomKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
private:
  void AbreItens();
  // Shows the loss stored with the components (written with each of their changes).
  void MostraPerdas();
};

class TFPrdCmp : public TForm {
public:
  explicit TFPrdCmp(TComponent* owner = nullptr);

  int Qual = 0;   // set by the menu; the list behaves alike for every value

  TClientDataSet cds;
  TDBGrid dbg{this, "dbg"};
  TDataSource ds{this, "ds"};

  void FormShow(TObject* Sender);
  void dbgKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);

private:
  void Atualiza();
};

extern TFPrdCmp* FPrdCmp;
extern TFPrdCmpCad* FPrdCmpCad;
