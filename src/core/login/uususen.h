#pragma once
// The password window of the user list's current row: old password (to change one), new
// password and its confirmation.
#include <string>

#include "core/forms/csezform.h"
#include "platform/ui/stdctrls.h"

class TfUsuSen : public TcsEZForm {
public:
  explicit TfUsuSen(TComponent* owner = nullptr);

  std::string oque;   // "I" first password, "A" change of a stored one

  TLabel labSenAnt{this, "labSenAnt"};
  TEdit edtSenAnt{this, "edtSenAnt"};
  TLabel labSenNov{this, "labSenNov"};
  TEdit edtSenNov{this, "edtSenNov"};
  TLabel labSenCnf{this, "labSenCnf"};
  TEdit edtSenCnf{this, "edtSenCnf"};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtSenCnfExit(TObject* Sender);

private:
  bool grava_ = true;   // leaving the confirmation saves (Esc stops that)
};

extern TfUsuSen* fUsuSen;
