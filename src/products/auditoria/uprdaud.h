#pragma once
// TFPrdAud: audits the NCM codes of the active products (none, outdated, malformed); Space opens
// the product in the register, and an outdated code corrected there is replaced in every product
// that carries it. TFCntEtq: the label centre.
#include <functional>
#include <string>

#include "core/forms/formpadrao.h"
#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

class TFPrdAud : public TcsEZForm {
public:
  explicit TFPrdAud(TComponent* owner = nullptr);

  std::string QAudit;
  TImageList iml{this, "iml"};
  TClientDataSet cds;       // over DM->qrDiv with the audit's statement
  TDataSource ds{this, "ds"};
  TPanel panTop{this, "panTop"};
  TButton btnNCM{this, "btnNCM"}, btnListar{this, "btnListar"};
  TMemo memObs{this, "memObs"};
  TDBGrid dbg{this, "dbg"};

  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void btnNCMClick(TObject* Sender);
  void btnListarClick(TObject* Sender);
  void dbgDrawColumnCell(TObject* Sender, const TRect& Rect, int DataCol, TColumn* Column, unsigned State);
  void dbgKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgTitleClick(TColumn* Column);

  // Opens the product register on product `cod` (change), as the register's callers do; true
  // when it closed with OK, `ncm` then holding its NCM field. Joined by the program to the
  // product register.
  static std::function<bool(TForm* dono, int cod, std::string& ncm)> AbreCadastro;
};

class TFCntEtq : public TFormPadrao {
public:
  explicit TFCntEtq(TComponent* owner = nullptr);

  TCheckBox ckbCnj{this, "ckbCnj"};   // "Visão de Conjunto"
  TClientDataSet cds;
  TDataSource ds{this, "ds"};
  TDBGrid dbg{this, "dbg"};

  void ckbCnjClick(TObject* Sender);
  void dbgKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
};

extern TFPrdAud* FPrdAud;
extern TFCntEtq* FCntEtq;
