#pragma once
// The list of access profiles: Insert creates one, Space edits the current one (each only with
// its right), Esc closes. Profiles are kept here; the rights test of the menu is the level test.
#include "core/forms/csezform.h"
#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"

class TFUsuPrf : public TcsEZForm {
public:
  explicit TFUsuPrf(TComponent* owner = nullptr);

  TClientDataSet cdsPrf;   // over DM->qrUsuPrf
  TDataSource dsPrf{this, "dsPrf"};
  TDBGrid dbgPrf{this, "dbgPrf"};

  void FormCreate(TObject* Sender);
  void dbgPrfKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);

private:
  void AbrePerfil(const std::string& oque);
};

extern TFUsuPrf* FUsuPrf;
