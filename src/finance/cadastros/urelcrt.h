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

  TLabel lblDti{this, "lblDti"}, lblDtf{this, "lblDtf"}, lblFlt{this, "lblFlt"}, lblFil{this, "lblFil"},
      lblAdm{this, "lblAdm"}, lblTip{this, "lblTip"}, lblBan{this, "lblBan"};
  TDateEdit edtDti{this}, edtDtf{this};
  TComboBox cmbFlt{this};   // the date the period applies to
  TComboBox cmbFil{this}, cmbAdm{this}, cmbTip{this}, cmbBan{this};
  TButton btnLis{this};     // "LISTAR"
  TClientDataSet cds;
  TDataSource ds{this, "ds"};
  TDBGrid dbg{this};
  TPanel panTot{this};
  // rows "DÉBITO", "CRÉDITO", "TOTAL"; columns "QUANT", "VALOR", "TAXA", "LIQUIDO"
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
  void Totaliza();
};

class TFOpeCrtInd : public TcsEZForm {
public:
  explicit TFOpeCrtInd(TComponent* owner = nullptr);

  int crt = 0;        // payment form
  TCrtInfo iCrt;
  TLabel lblSit{this, "lblSit"}, lblVal{this, "lblVal"}, lblTax{this, "lblTax"}, lblLiq{this, "lblLiq"},
      lblDtc{this, "lblDtc"}, lblDtv{this, "lblDtv"}, lblAdm{this, "lblAdm"}, lblTip{this, "lblTip"},
      lblBan{this, "lblBan"}, lblDoc{this, "lblDoc"};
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
