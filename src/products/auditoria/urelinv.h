#pragma once
// TfRelInv: the inventory of a branch (or of every branch) on a date, taken from the daily
// stock snapshots, filtered by problem kind, listed and printed.
#include "core/forms/csezform.h"
#include "core/forms/escolhas.h"
#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "products/auditoria/uarqtmpest.h"

class TfRelInv : public TcsEZForm {
public:
  explicit TfRelInv(TComponent* owner = nullptr);
  ~TfRelInv() override;

  TArqTmpEst arqTmp;
  TFltPrd flt;
  TClientDataSet cds;       // over DM->qrRelInv with the statement of arqTmp
  TSQLQuery qrFilCmb;
  TDataSource ds{this, "ds"};
  TPanel panTop{this, "panTop"};
  TComboBox cmbFil{this, "cmbFil"};
  TDateEdit edtDat{this, "edtDat"};
  TCheckBox ckbZer{this, "ckbZer"}, ckbNeg{this, "ckbNeg"}, ckbCst{this, "ckbCst"}, ckbOK{this, "ckbOK"};
  TButton btnExibir{this, "btnExibir"}, btnImprimir{this, "btnImprimir"};
  TDBGrid dbg{this, "dbg"};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void btnExibirClick(TObject* Sender);
  void ckbZerClick(TObject* Sender);
  void btnImprimirClick(TObject* Sender);
  void Abre();

private:
  double acumulado_ = 0;
  TEscolhasDaLista escolhas_;   // what the list was shown for
  // Says so when the branch has no daily snapshot up to the date, and what writes them.
  void AvisaSemPosicao();
};

extern TfRelInv* fRelInv;
