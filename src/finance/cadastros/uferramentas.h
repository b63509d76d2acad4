#pragma once
// Two small tools of the finance menu: the current-account check TFVerLncCC (payments to the
// current account taken at the tills that have no move in the customers' accounts) and the
// one-off receipt TFImpRecAvu, printed with our template "RecAvu".
#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

class TFVerLncCC : public TcsEZForm {
public:
  explicit TFVerLncCC(TComponent* owner = nullptr);

  TDateEdit edtDat{this, "edtDat"};
  TButton btnIni{this, "btnIni"};   // "Iniciar"
  TClientDataSet cds;
  TDataSource ds{this, "ds"};
  TDBGrid dbg{this, "dbg"};
  int Faltando = 0;       // payments without a move at the last "Iniciar"

  void FormShow(TObject* Sender);
  void edtDatExit(TObject* Sender);
  void btnIniClick(TObject* Sender);
};

class TFImpRecAvu : public TcsEZForm {
public:
  explicit TFImpRecAvu(TComponent* owner = nullptr);

  TRadioGroup rgTip{this, "rgTip"};   // "Tipo de Recibo"
  TNumEdit edtVal{this, "edtVal"};     // "Valor do Recibo"
  // "Objeto do Recibo", four lines
  TEdit edtObj1{this, "edtObj1"}, edtObj2{this, "edtObj2"}, edtObj3{this, "edtObj3"}, edtObj4{this, "edtObj4"};
  TGroupBox grbPar{this, "grbPar"};    // "Caracterização da Outra Parte"
  TEdit edtNom{this, "edtNom"}, edtCpf{this, "edtCpf"};
  TImage imgLogo{this, "imgLogo"};
  TButton btnImp{this, "btnImp"};      // "Imprimir"

  void FormShow(TObject* Sender);
  void rgTipClick(TObject* Sender);
  void btnImpClick(TObject* Sender);
};

extern TFVerLncCC* FVerLncCC;
extern TFImpRecAvu* FImpRecAvu;
