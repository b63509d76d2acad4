#pragma once
// "Manutenção de ítens de balança": a weighable product's scale sector, keyboard key and
// validity. Opened by the product register after a product becomes weighable (`oper` "A") and by
// the scale loading screen to add a product (`oper` "I") or change one. `cod` is 0 after Esc.
#include <string>

#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

class TFCrgBalDet : public TcsEZForm {
public:
  explicit TFCrgBalDet(TComponent* owner = nullptr);

  std::string oper = "I";
  int fil = 0;
  int cod = 0;

  TImage img{this, "img"};
  TNumEdit edtCba{this, "edtCba"};
  TEdit edtDsc{this, "edtDsc"};
  TNumEdit edtVnd{this, "edtVnd"};
  TComboBox cmbSetor{this, "cmbSetor"};
  TNumEdit edtVal{this, "edtVal"};
  TNumEdit edtTec{this, "edtTec"};
  TPanel panNovSet{this, "panNovSet"};
  TEdit edtNewSet{this, "edtNewSet"};
  TNumEdit edtNewSetCod{this, "edtNewSetCod"};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtCbaExit(TObject* Sender);
  void edtCbaKeyPress(TObject* Sender, TChar& Key);
  void cmbSetorKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtNewSetExit(TObject* Sender);
  void edtTecExit(TObject* Sender);

  // The stored value of sector item i: its two-digit code and its name as kept.
  std::string ValorSetor(int i) const;

private:
  void EscondeNovoSetor();
};

extern TFCrgBalDet* FCrgBalDet;
