#pragma once
// TfForPagInd: pays one title. The caller sets the title's key, its text, the payment date and
// presets "Valor Pago" with the title value; leaving "Valor Pago" pays and closes (ModalResult 1),
// Esc closes without paying (2). The kind, account and document number are shown, not written.
#include <string>

#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "finance/pagar/titulos.h"
#include "platform/ui/stdctrls.h"

class TfForPagInd : public TcsEZForm {
public:
  explicit TfForPagInd(TComponent* owner = nullptr);

  int oque = 2;                 // 2: pay
  int codfor = 0, ide = 0, doc = 0, des = 0;
  std::string tit;              // the title text, shown
  TDateTime dtp = 0;            // payment date
  std::string VP = "P";

  TLabel lblTit{this}, lblTip{this}, lblBco{this}, lblNum{this}, lblVap{this};
  TEdit edtTit{this};
  TComboBox cmbTip{this};       // "Tipo Pagamento" (disabled)
  TComboBox cmbBco{this};       // "Conta" (disabled)
  TEdit edtNum{this};           // "Num Documento": digits only
  TNumEdit edtVap{this};        // "Valor Pago"

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtVapExit(TObject* Sender);
};

extern TfForPagInd* fForPagInd;
