#pragma once
// TFMstCrt: the list of digital certificates from which the configuration picks a branch's
// certificate by serial number. This system keeps no certificate store: the list is made of
// the A1 certificates (PFX) kept in cdfil00c that open with their password and carry a CNPJ;
// card and token certificates (kind "3") cannot be read here and are left out.
#include <string>

#include "platform/ui/forms.h"
#include "platform/ui/grids.h"

class TFMstCrt : public TForm {
public:
  explicit TFMstCrt(TComponent* owner = nullptr);

  TStringGrid stgCrtDig{this, "stgCrtDig"};
  std::string NSerie;   // the chosen serial; empty when nothing was chosen

  void FormShow(TObject* Sender);
  void stgCrtDigKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void Escolhe();
};

extern TFMstCrt* FMstCrt;
