#pragma once
// Card operations: the receivables the tills wrote for card payments (TfRelCrt), under a date
// filter and branch, acquirer, type and flag, with their totals by debit and credit; Space on an
// open one shows it (TFOpeCrtInd), where the fee can be tried with "+" and "-" (nothing is stored).
#include <array>

#include "core/dm/ustructs.h"
#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "platform/db/db.h"
#include "platform/rtl/currency.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

class TfRelCrt : public TcsEZForm {
public:
  explicit TfRelCrt(TComponent* owner = nullptr);

  TDateEdit edtDti{this, "edtDti"}, edtDtf{this, "edtDtf"};
  TComboBox cmbFlt{this, "cmbFlt"};   // the date the period applies to
  TComboBox cmbFil{this, "cmbFil"}, cmbAdm{this, "cmbAdm"}, cmbTip{this, "cmbTip"}, cmbBan{this, "cmbBan"};
  TButton btnLis{this, "btnLis"};     // "LISTAR"
  TClientDataSet cds;
  TDataSource ds{this, "ds"};
  TDBGrid dbg{this, "dbg"};
  // rows "DÉBITO", "CRÉDITO", "TOTAL"; columns "QUANT", "VALOR", "TAXA", "LIQUIDO" (the form's
  // lblDebQtd ... lblTotLiq)
  std::array<std::array<TLabel*, 4>, 3> lblTot{};
  struct TTotal {
    int quant = 0;
    Currency val, tax, liq;
  } Debito, Credito;

  void FormShow(TObject* Sender);
  void btnLisClick(TObject* Sender);
  void dbgKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  // The statement LISTAR runs for the filters shown.
  std::string Sentenca() const;
  // Totals of the rows listed, without the cancelled receivables.
  void Totaliza();
  // The current row is a cancelled receivable (its sale or payment cancelled, or so marked).
  bool Cancelada();
};

class TFOpeCrtInd : public TcsEZForm {
public:
  explicit TFOpeCrtInd(TComponent* owner = nullptr);

  int crt = 0;        // payment form
  TCrtInfo iCrt;
  TLabel lblSit{this, "lblSit"};   // the receivable's situation
  TNumEdit edtVal{this, "edtVal"}, edtTax{this, "edtTax"}, edtLiq{this, "edtLiq"};
  TDateEdit edtDtc{this, "edtDtc"}, edtDtv{this, "edtDtv"};
  TComboBox cmbAdm{this, "cmbAdm"}, cmbTip{this, "cmbTip"}, cmbBan{this, "cmbBan"};
  TEdit edtDoc{this, "edtDoc"};

  void FormShow(TObject* Sender);
  void edtTaxKeyPress(TObject* Sender, TChar& Key);
  void EscKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
};

extern TfRelCrt* fRelCrt;
extern TFOpeCrtInd* FOpeCrtInd;
