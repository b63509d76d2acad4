#pragma once
// Stock moved by hand: TFMovEst lists the movements of a day, branch and direction and records
// new ones through TfMovEstInd (entries, exits and counts); TFPrdAltProp keeps a product's
// minimum and maximum stock in a branch.
#include <string>

#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

class TfMovEstInd : public TcsEZForm {
public:
  explicit TfMovEstInd(TComponent* owner = nullptr);

  TDateTime dat = 0;
  int fil = 0;
  std::string E_S;          // "E", "S" or "A"
  int CodInt = 0;
  double vnd = 0, cst = 0, csm = 0, csv = 0;

  TClientDataSet cdsCba;    // over DM->qrProd
  TImage imgFundo{this, "imgFundo"};
  TLabel labTipMov{this, "labTipMov"}, labCba{this, "labCba"}, labQtd{this, "labQtd"}, labSldAnt{this, "labSldAnt"};
  TComboBox cmbTipMov{this, "cmbTipMov"};
  TNumEdit edtCba{this, "edtCba"};
  TEdit edtNom{this, "edtNom"};
  TNumEdit edtQtd{this, "edtQtd"};
  TNumEdit edtSldAnt{this, "edtSldAnt"};
  TButton cmbOK{this, "cmbOK"};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtCbaExit(TObject* Sender);
  void edtCbaKeyPress(TObject* Sender, TChar& Key);
  void cmbOKClick(TObject* Sender);
};

class TFMovEst : public TcsEZForm {
public:
  explicit TFMovEst(TComponent* owner = nullptr);

  TClientDataSet cds;       // over DM->qrMovEst
  TDataSource ds{this, "ds"};
  TPanel panDat{this, "panDat"}, panFil{this, "panFil"}, panMov{this, "panMov"};
  TLabel labDat{this, "labDat"}, labFil{this, "labFil"}, labMov{this, "labMov"};
  TDateEdit edtDat{this, "edtDat"};
  TComboBox cmbFil{this, "cmbFil"}, cmbE_S{this, "cmbE_S"};
  TDBGrid dbg{this, "dbg"};

  void FormShow(TObject* Sender);
  void Carrega(TObject* Sender);
  void dbgKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void cmbKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtDatKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);

  // The branch code of the chosen item (its own code, whatever the order of the list).
  int Filial() const;
  std::string Direcao() const;
};

class TFPrdAltProp : public TcsEZForm {
public:
  explicit TFPrdAltProp(TComponent* owner = nullptr);

  int cod = 0, fil = 0;
  TLabel labDsc{this, "labDsc"}, labFil{this, "labFil"}, labMin{this, "labMin"}, labMax{this, "labMax"};
  TEdit edtDsc{this, "edtDsc"}, edtFil{this, "edtFil"};
  TGroupBox grpEstMinMax{this, "grpEstMinMax"};
  TNumEdit edtEstMin{this, "edtEstMin"}, edtEstMax{this, "edtEstMax"};
  TButton btnOK{this, "btnOK"};

  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void btnOKClick(TObject* Sender);
};

extern TFMovEst* FMovEst;
extern TfMovEstInd* fMovEstInd;
extern TFPrdAltProp* FPrdAltProp;
