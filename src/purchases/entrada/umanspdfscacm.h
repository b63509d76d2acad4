#pragma once
// TFManSpdFscAcm: one group of an entry's SPED accumulators (cdicm001) corrected by hand. The
// caller sets fil, ide and the eight fields from the selected row and shows it; leaving the last
// field saves when something changed. The group is found by the key it had when shown, the rate
// with its three decimals.
#include <string>

#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "platform/ui/stdctrls.h"

class TFManSpdFscAcm : public TcsEZForm {
public:
  explicit TFManSpdFscAcm(TComponent* owner = nullptr);

  int fil = 0;
  int ide = 0;
  std::string CSTOld, CFOPOld;
  double alqOld = 0;

  TLabel labIcmCST{this};
  TEdit edtIcmCST{this};
  TEdit edtCstMsk{this};
  TLabel labIcmCFOP{this};
  TEdit edtIcmCFOP{this};
  TEdit edtCFOPMsk{this};
  TLabel labIcmVco{this};
  TNumEdit edtIcmVco{this};
  TLabel labIcmBas{this};
  TNumEdit edtIcmBas{this};
  TLabel labIcmAlq{this};
  TNumEdit edtIcmAlq{this};
  TLabel labIcmVal{this};
  TNumEdit edtIcmVal{this};
  TLabel labIcmIse{this};
  TNumEdit edtIcmIse{this};
  TLabel labIpiVal{this};
  TNumEdit edtIpiVal{this};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtIpiValExit(TObject* Sender);

private:
  std::string Valores() const;   // the eight fields as shown, to tell whether one changed
  std::string mostrados_;
  bool grava_ = true;
};

extern TFManSpdFscAcm* FManSpdFscAcm;
