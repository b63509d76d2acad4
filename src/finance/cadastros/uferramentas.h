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

  TLabel lblDat{this, "lblDat"};
  TDateEdit edtDat{this};
  TButton btnIni{this};   // "Iniciar"
  TClientDataSet cds;
  TDataSource ds{this, "ds"};
  TDBGrid dbg{this};
  int Faltando = 0;       // payments without a move at the last "Iniciar"

  void FormShow(TObject* Sender);
  void edtDatExit(TObject* Sender);
  void btnIniClick(TObject* Sender);
};

class TFImpRecAvu : public TcsEZForm {
public:
  explicit TFImpRecAvu(TComponent* owner = nullptr);

  TRadioGroup rgTip{this};   // "Tipo de Recibo"
  TLabel lblVal{this, "lblVal"}, lblObj{this, "lblObj"}, lblNom{this, "lblNom"}, lblCpf{this, "lblCpf"};
  TNumEdit edtVal{this};     // "Valor do Recibo"
  TEdit edtObj1{this}, edtObj2{this, "edtObj2"}, edtObj3{this, "edtObj3"}, edtObj4{this, "edtObj4"};   // "Objeto do Recibo"
  TGroupBox grbPar{this};    // "Caracterização da Outra Parte"
  TEdit edtNom{this}, edtCpf{this};
  TImage imgLogo{this};
  TButton btnImp{this};      // "Imprimir"

  void FormShow(TObject* Sender);
  void rgTipClick(TObject* Sender);
  void btnImpClick(TObject* Sender);
};

extern TFVerLncCC* FVerLncCC;
extern TFImpRecAvu* FImpRecAvu;
