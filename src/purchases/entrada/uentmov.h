#pragma once
// TFMovEnt: the purchase entries, the unprocessed ones of every date or the processed ones of a
// movement date, per branch; the door to the entry form (new, open), and delete, XML export,
// DANFE, attaching a valid XML and the entries report "EntNot".
#include <string>

#include "core/forms/csezform.h"
#include "core/forms/escolhas.h"
#include "platform/db/db.h"
#include "platform/ui/buttons.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

class TFMovEnt : public TcsEZForm {
public:
  explicit TFMovEnt(TComponent* owner = nullptr);

  TPanel panTop{this, "panTop"};
  TComboBox cmbFil{this, "cmbFil"};
  TCheckBox ckbNaoPrc{this, "ckbNaoPrc"};
  TGroupBox grbDat{this, "grbDat"};
  TDateEdit edtDat{this, "edtDat"};
  TLabel labSem{this, "labSem"};
  TLabel Label1{this, "Label1"};
  TLabel labTotDia{this, "labTotDia"};
  TSpeedButton btnImp{this, "btnImp"};
  TClientDataSet cdsEnt;
  TDataSource dsEnt{this, "dsEnt"};
  TDBGrid dbgEnt{this, "dbgEnt"};
  TPopupMenu popEnt{this, "popEnt"};
  TMenuItem popNov{this, "popNov"}, popAlt{this, "popAlt"}, popExp{this, "popExp"}, popTrc{this, "popTrc"},
      popDanfe{this, "popDanfe"}, popSep{this, "popSep"}, popExc{this, "popExc"};
  TSaveDialog dlgSalva{this, "dlgSalva"};
  TOpenDialog dlgAbre{this, "dlgAbre"};

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void ckbNaoPrcClick(TObject* Sender);
  void edtDatExit(TObject* Sender);
  void edtDatKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void cmbFilChange(TObject* Sender);
  void dbgEntKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgEntDblClick(TObject* Sender);
  void dbgEntDrawColumnCell(TObject* Sender, const TRect& Rect, int DataCol, TColumn* Column, unsigned State);
  void popEntPopup(TObject* Sender);
  void popNovClick(TObject* Sender);
  void popAltClick(TObject* Sender);
  void popExpClick(TObject* Sender);
  void popTrcClick(TObject* Sender);
  void popDanfeClick(TObject* Sender);
  void popExcClick(TObject* Sender);
  void btnImpClick(TObject* Sender);

  // Reads the list again in the current mode, date and branch (and the day total).
  void Carrega();

private:
  TEscolhasDaLista escolhas_;   // the mode, day and branch the list was read for
  bool Linha();
  void TotalDia();
};

extern TFMovEnt* FMovEnt;
