#pragma once
// TFRelPreAlt: "Relatório de Alteração de Preços". The price and tax-code changes of one day
// (cdpre00a), by time or by name, or the shelf check (one row per barcode whose normal price
// changed); F2 prints the shelf label of a row at its new price; printed with the template "AltPre".
#include "core/forms/csezform.h"
#include "core/forms/escolhas.h"
#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

class TFRelPreAlt : public TcsEZForm {
public:
  explicit TFRelPreAlt(TComponent* owner = nullptr);

  TPanel panTop{this, "panTop"};
  TDateEdit edtDat{this, "edtDat"};
  TLabel labDia{this, "labDia"};      // the weekday, upper case
  TComboBox cmbOrd{this, "cmbOrd"};   // "Cronológica", "Alfabética"
  TCheckBox ckbCnf{this, "ckbCnf"};   // "Conferência de gondola"
  TButton btnImp{this, "btnImp"};
  TLabel labF2{this, "labF2"};
  TClientDataSet cds;
  TDataSource ds{this, "ds"};
  TDBGrid dbg{this, "dbg"};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void Abre(TObject* Sender);
  void btnImpClick(TObject* Sender);

private:
  TEscolhasDaLista escolhas_;   // what the list was read for
};

extern TFRelPreAlt* FRelPreAlt;
