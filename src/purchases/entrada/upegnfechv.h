#pragma once
// TFPegNfeChv: the recovery of a supplier's NF-e XML by its access key. The caller sets CAMINHO
// (the work folder), shows it and reads FPath: the fetched file, empty when nothing was fetched.
// A refused key leaves the dialog open for another one or Esc.
#include <string>

#include "core/forms/csezform.h"
#include "platform/ui/stdctrls.h"

class TFPegNfeChv : public TcsEZForm {
public:
  explicit TFPegNfeChv(TComponent* owner = nullptr);

  std::string CAMINHO;
  std::string FPath;

  TEdit edtChaveNFe{this, "edtChaveNFe"};

  void FormShow(TObject* Sender);
  void edtChaveNFeKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
};

extern TFPegNfeChv* FPegNfeChv;
