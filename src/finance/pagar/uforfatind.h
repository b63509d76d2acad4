#pragma once
// TfForFatInd: the small borderless dialog that creates (oque 1) or changes (oque 2) one payable
// title of cdfor00p. The caller fills the fields below and the shown document, complement and,
// for a change, instalment, due date and value; leaving "Valor" saves. ModalResult 1 when the
// title was saved, 2 when the operator left with Esc or the title (or its entry) changed on
// another workstation since the caller showed it, which the dialog says.
#include <string>

#include "core/forms/numedit.h"
#include "platform/rtl/datetime.h"
#include "core/forms/csezform.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

class TfForFatInd : public TcsEZForm {
public:
  explicit TfForFatInd(TComponent* owner = nullptr);

  // Set by the caller.
  int oque = 1;             // 1 new title, 2 change the shown one
  int fil = 0;              // branch
  int codfor = 0;           // supplier
  int ide = 0;              // purchase entry (or expense) owning the title
  TDateTime dti = 0;        // inclusion date of a new title
  std::string VP = "P";     // "V" cash purchase, "P" term purchase: the kinds offered
  std::string tipfat;       // kind of the title being changed
  int bco = 0;              // its account (bank number), 0 for a new title
  std::string sit = "A";    // the situation the caller showed of the title being changed
  int doc = 0, des = 0;     // kept for callers; the shown fields are what is saved

  TImage imgFundo{this, "imgFundo"};
  TLabel lblTip{this, "lblTip"}, lblBco{this, "lblBco"}, lblDoc{this, "lblDoc"}, lblCmp{this, "lblCmp"}, lblDes{this, "lblDes"}, lblDtv{this, "lblDtv"}, lblVal{this, "lblVal"};
  TComboBox cmbTip{this, "cmbTip"};   // "Tipo Pagamento": code, blank, description
  TComboBox cmbBco{this, "cmbBco"};   // "Conta": bank number "00", blank, name; the item keeps the whole number
  TEdit edtDoc{this, "edtDoc"};       // document number, shown only
  TEdit edtCmp{this, "edtCmp"};       // complement (ForTit)
  TEdit edtDes{this, "edtDes"};       // instalment
  TDateEdit edtDtv{this, "edtDtv"};   // due date
  TNumEdit edtVal{this, "edtVal"};    // "Valor"

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void cmbTipChange(TObject* Sender);
  void edtValExit(TObject* Sender);

  // The chosen kind's code and account number.
  std::string TipoEscolhido() const;
  int ContaEscolhida() const;

private:
  void Grava();
};

extern TfForFatInd* fForFatInd;
