#pragma once
// The current-account reports: the position of every active customer with a balance
// (TfCliPosCco, "Listar" and "Imprimir") and the moves of a period and branch (TfRelMovCtaCor),
// both printed with templates of ours ("PosCtaCor", "MovCtaCor").
#include "core/forms/csezform.h"
#include "platform/db/db.h"
#include "platform/rtl/currency.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/stdctrls.h"

class TfCliPosCco : public TcsEZForm {
public:
  explicit TfCliPosCco(TComponent* owner = nullptr);

  TButton btnLis{this, "btnLis"}, btnImp{this, "btnImp"};   // "Listar", "Imprimir"
  TProgressBar pgb{this, "pgb"};
  TClientDataSet cds;                   // the rows listed
  TDataSource ds{this, "ds"};
  TDBGrid dbg{this, "dbg"};
  TLabel lblTotVal{this, "lblTotVal"};   // beside "TOTAL"
  Currency Total;                       // signed sum of the balances listed

  void btnLisClick(TObject* Sender);
  void btnImpClick(TObject* Sender);
};

class TfRelMovCtaCor : public TcsEZForm {
public:
  explicit TfRelMovCtaCor(TComponent* owner = nullptr);

  TDateEdit edtDti{this, "edtDti"}, edtDtf{this, "edtDtf"};
  TComboBox cmbFil{this, "cmbFil"};   // "TODAS" and the branches, each item with its code
  TButton btnOK{this, "btnOK"};
  TClientDataSet cds;       // the period's moves

  void FormShow(TObject* Sender);
  void btnOKClick(TObject* Sender);

private:
  int fil_ = 0;
};

extern TfCliPosCco* fCliPosCco;
extern TfRelMovCtaCor* fRelMovCtaCor;
