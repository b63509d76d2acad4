#pragma once
// TfRelForTrc: "Relatório de Trocas". The goods kept for exchange with each supplier (cdpre00t),
// one total row per supplier; prints the totals (template "TrcTot") or every exchanged item
// grouped by supplier (template "TrcDet").
#include "core/forms/csezform.h"
#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

class TfRelForTrc : public TcsEZForm {
public:
  explicit TfRelForTrc(TComponent* owner = nullptr);

  TPanel panBot{this, "panBot"};
  TButton btnImpTot{this, "btnImpTot"}, btnImpDet{this, "btnImpDet"}, btnSair{this, "btnSair"};
  TClientDataSet cdsTrcTot, cdsTrcAll;
  TDataSource ds{this, "ds"};
  TDBGrid dbg{this, "dbg"};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void btnImpTotClick(TObject* Sender);
  void btnImpDetClick(TObject* Sender);
};

extern TfRelForTrc* fRelForTrc;
