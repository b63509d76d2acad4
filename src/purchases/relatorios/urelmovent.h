#pragma once
// TFRelMovEnt: "Movimentação de Entradas". Per product, the quantity (in units) and value of the
// processed entry items of a period and branch, broken by group or brand, with a filter on one.
#include "core/forms/csezform.h"
#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

class TFRelMovEnt : public TcsEZForm {
public:
  explicit TFRelMovEnt(TComponent* owner = nullptr);

  TPanel panTop{this, "panTop"};
  TDateEdit edtIni{this, "edtIni"}, edtFim{this, "edtFim"};
  TComboBox cmbFil{this, "cmbFil"};   // the branches of cdfil000, each item with its code
  TComboBox cmbQbr{this, "cmbQbr"};   // "Grupo", "Marca"
  TComboBox cmbIde{this, "cmbIde"};   // "TODOS", then every group or brand
  TButton Button1{this, "Button1"};   // "Imprimir"
  TClientDataSet cds;
  TDataSource ds{this, "ds"};
  TDBGrid dbg{this, "dbg"};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void cmbFilClick(TObject* Sender);
  void cmbQbrClick(TObject* Sender);
  void cmbIdeClick(TObject* Sender);
  void Button1Click(TObject* Sender);
};

extern TFRelMovEnt* FRelMovEnt;
