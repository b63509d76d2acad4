#pragma once
// TfRelMovFinEst: "Movimentação Financeira do Estoque". One week's purchase entries against its
// till sales, per group (and subgroup) and weekday, previewed from the templates MovFinEstGsB
// and MovFinEstGrp over a work table that is dropped whatever happens.
#include <string>

#include "core/forms/csezform.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

class TfRelMovFinEst : public TcsEZForm {
public:
  explicit TfRelMovFinEst(TComponent* owner = nullptr);

  TGroupBox grbPer{this, "grbPer"};
  TDateEdit edtDti{this, "edtDti"};
  TLabel labSem{this, "labSem"};
  TComboBox cmbTip{this, "cmbTip"};   // "GRUPOS/SUBGRUPOS", "SOMENTE GRUPOS"
  TComboBox cmbGrp{this, "cmbGrp"};   // "TODOS", then each group, each item carrying its code
  TButton cmdImp{this, "cmdImp"};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtDtiExit(TObject* Sender);
  void cmbTipChange(TObject* Sender);
  void cmdImpClick(TObject* Sender);

  std::string tabela;   // the work table of the last run (gone once the run ends)
};

extern TfRelMovFinEst* fRelMovFinEst;
