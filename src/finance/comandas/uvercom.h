#pragma once
// TFVerCom ("Verificação de Comandas Abertas"): the tabs the tills have open, each with its
// items, read again every 15 seconds (the label counts 14 down to 00) or at once with F5. Only
// reads: the tills write these tables.
#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

class TFVerCom : public TForm {
public:
  explicit TFVerCom(TComponent* owner = nullptr);
  ~TFVerCom() override;

  int cnt = 0;                  // seconds since the last reading
  TClientDataSet cdsAbt;        // the open tabs (DM->qrOrcAbt)
  TDataSource dsAbt{this, "dsAbt"};
  TDBGrid dbgAbt{this, "dbgAbt"};
  TClientDataSet cdsDet;        // the current tab's items (DM->qrOrcDet)
  TDataSource dsDet{this, "dsDet"};
  TDBGrid dbgDet{this, "dbgDet"};
  TLabel lblCnt{this, "lblCnt"};          // the countdown
  TComboBox cmbFlt{this, "cmbFlt"};
  TTimer tmr{this, "tmr"};

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void tmrTimer(TObject* Sender);
  void cmbFltChange(TObject* Sender);
  void dbgDetDrawColumnCell(TObject* Sender, const TRect& Rect, int DataCol, TColumn* Column, unsigned State);
  // The tabs read again (the current one kept) with its items, and the count restarted.
  void Atualiza();
  // The items of the current tab: of its own branch and order; none without an order.
  void CarregaItens();
};

extern TFVerCom* FVerCom;
