#pragma once
// The NCM search TFBscNCM of the product register (F1 in the NCM field: a chapter, then a
// description within it).
#include <string>

#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/stdctrls.h"

class TFBscNCM : public TcsEZForm {
public:
  explicit TFBscNCM(TComponent* owner = nullptr);
  std::string NCM;   // the chosen code, empty when none
  std::string ex;    // its exception: always empty
  TClientDataSet cds;   // before the grid, which lets go of it when destroyed
  TNumEdit edtSec{this, "edtSec"};
  TMemo memDsc{this, "memDsc"};
  TEdit edtBsc{this, "edtBsc"};
  TDBGrid dbg{this, "dbg"};
  TDataSource ds{this, "ds"};

  void FormShow(TObject* Sender);
  void edtSecChange(TObject* Sender);
  void edtSecKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtBscChange(TObject* Sender);
  void edtBscKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgDblClick(TObject* Sender);

private:
  std::string Secao() const;
  void Busca(const std::string& condicao);
};

extern TFBscNCM* FBscNCM;
