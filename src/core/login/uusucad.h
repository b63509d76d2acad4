#pragma once
// The record window of a user: code, name and level.
#include <string>

#include "core/forms/csezform.h"
#include "platform/ui/stdctrls.h"

class TfUsuCad : public TcsEZForm {
public:
  explicit TfUsuCad(TComponent* owner = nullptr);

  std::string oque;   // "I" new user, "A" change

  TLabel labUsuCod{this, "labUsuCod"};
  TEdit edtUsuCod{this, "edtUsuCod"};
  TLabel labUsuNom{this, "labUsuNom"};
  TEdit edtUsuNom{this, "edtUsuNom"};
  TLabel labUsuNiv{this, "labUsuNiv"};
  TEdit edtUsuNiv{this, "edtUsuNiv"};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtUsuCodExit(TObject* Sender);
  void edtUsuNomExit(TObject* Sender);
  void edtUsuNivExit(TObject* Sender);

private:
  bool checa_ = true;   // leaving a box checks it (Esc stops that)
};

extern TfUsuCad* fUsuCad;
