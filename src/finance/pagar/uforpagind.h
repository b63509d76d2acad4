#pragma once
// TfForPagInd: pays one title. The caller sets the title's key and text and presets "Valor Pago"
// with the title value; the payment is dated today unless the operator types another day into
// "Data Pagamento". Leaving "Valor Pago" or "OK" pays and closes (ModalResult 1), Esc closes
// without paying (2), and so does a title no longer open (paid, cancelled or deleted on another
// workstation since the list showed it), which the dialog says. The kind and account are shown, not written; no document number is asked,
// since a title keeps none of its payment.
#include <string>

#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "finance/pagar/titulos.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

class TfForPagInd : public TcsEZForm {
public:
  explicit TfForPagInd(TComponent* owner = nullptr);

  int oque = 2;                 // 2: pay
  int codfor = 0, ide = 0, doc = 0, des = 0;
  std::string tit;              // the title text, shown
  TDateTime dtp = 0;            // the day proposed for the payment; 0: today
  std::string VP = "P";

  TEdit edtTit{this, "edtTit"};
  TComboBox cmbTip{this, "cmbTip"};   // "Tipo Pagamento" (disabled)
  TComboBox cmbBco{this, "cmbBco"};   // "Conta" (disabled)
  TDateEdit edtDtp{this, "edtDtp"};   // "Data Pagamento"
  TNumEdit edtVap{this, "edtVap"};    // "Valor Pago"
  TButton cmdOK{this, "cmdOK"};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtVapExit(TObject* Sender);
  void cmdOKClick(TObject* Sender);

private:
  void Paga();
};

extern TfForPagInd* fForPagInd;
