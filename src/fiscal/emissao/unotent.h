#pragma once
// TFNotEnt ("Notas Fiscais Recebidas"): the supplier's processed merchandise entries, newest
// first; Enter opens the chosen entry's items (TFNotEntIte) to mark what the return note `ord`
// gives back.
#include "core/forms/csezform.h"
#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"

class TFNotEnt : public TcsEZForm {
public:
  explicit TFNotEnt(TComponent* owner = nullptr);

  TDBGrid dbg{this, "dbg"};
  TDataSource ds{this, "ds"};
  TClientDataSet cds;

  int ord = 0;    // the return note
  int forn = 0;   // the supplier

  void FormShow(TObject* Sender);
  void dbgKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
};

extern TFNotEnt* FNotEnt;
