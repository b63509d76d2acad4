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

  TButton btnLis{this}, btnImp{this};   // "Listar", "Imprimir"
  TProgressBar pgb{this};
  TClientDataSet cds;                   // the rows listed
  TDataSource ds{this};
  TDBGrid dbg{this};
  TLabel lblTot{this}, lblTotVal{this};
  Currency Total;                       // signed sum of the balances listed

  void btnLisClick(TObject* Sender);
  void btnImpClick(TObject* Sender);
};

class TfRelMovCtaCor : public TcsEZForm {
public:
  explicit TfRelMovCtaCor(TComponent* owner = nullptr);

  TLabel lblDti{this}, lblDtf{this}, lblFil{this};
  TDateEdit edtDti{this}, edtDtf{this};
  TComboBox cmbFil{this};   // "TODAS" and the branches, each item with its code
  TButton btnOK{this};
  TClientDataSet cds;       // the period's moves

  void FormShow(TObject* Sender);
  void btnOKClick(TObject* Sender);

private:
  int fil_ = 0;
};

extern TfCliPosCco* fCliPosCco;
extern TfRelMovCtaCor* fRelMovCtaCor;
