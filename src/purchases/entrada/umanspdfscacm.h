#pragma once
// TFManSpdFscAcm: one group of an entry's SPED accumulators (cdicm001) corrected by hand. The
// caller sets fil, ide and the eight fields from the selected row and shows it; leaving the last
// field saves when something changed. The group is found by the key it had when shown, the rate
// with its three decimals, and changed only while it still holds what was shown.
#include <string>

#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "platform/ui/stdctrls.h"
#include "purchases/entrada/urecebidos.h"

class TFManSpdFscAcm : public TcsEZForm {
public:
  explicit TFManSpdFscAcm(TComponent* owner = nullptr);

  int fil = 0;
  int ide = 0;
  std::string CSTOld, CFOPOld;
  double alqOld = 0;

  TEdit edtIcmCST{this, "edtIcmCST"};
  TEdit edtCstMsk{this, "edtCstMsk"};
  TEdit edtIcmCFOP{this, "edtIcmCFOP"};
  TEdit edtCFOPMsk{this, "edtCFOPMsk"};
  TNumEdit edtIcmVco{this, "edtIcmVco"};
  TNumEdit edtIcmBas{this, "edtIcmBas"};
  TNumEdit edtIcmAlq{this, "edtIcmAlq"};   // the rate keeps the three decimals the accumulators store
  TNumEdit edtIcmVal{this, "edtIcmVal"};
  TNumEdit edtIcmIse{this, "edtIcmIse"};
  TNumEdit edtIpiVal{this, "edtIpiVal"};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtIpiValExit(TObject* Sender);

private:
  std::string Valores() const;   // the eight fields as shown, to tell whether one changed
  TAcumulador Campos() const;    // the eight fields as they stand
  std::string mostrados_;
  TAcumulador mostrado_;         // the group as shown
  bool grava_ = true;
};

extern TFManSpdFscAcm* FManSpdFscAcm;
