#pragma once
// Price quotations: the manager TFTomPrc (quotations, their lines and suppliers), the header
// dialog TFTomPrcCab and the line dialog TFCotDet (also opened by the product reports: set `cot`
// and, optionally, `cod`, show it, free it).
#include <string>

#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

class TFTomPrcCab : public TcsEZForm {
public:
  explicit TFTomPrcCab(TComponent* owner = nullptr);
  std::string oque = "I";   // "I" include, "A" alter `orc`
  int orc = 0;

  TLabel labNum{this, "labNum"};
  TDateEdit edtDti{this, "edtDti"};
  TEdit edtDsc{this, "edtDsc"};
  TComboBox cmbQtd{this, "cmbQtd"};   // "SIM", "NAO"
  TEdit edtOb1{this, "edtOb1"}, edtOb2{this, "edtOb2"};
  TButton cmdOK{this, "cmdOK"};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void cmdOKClick(TObject* Sender);
};

class TFCotDet : public TcsEZForm {
public:
  explicit TFCotDet(TComponent* owner = nullptr);
  int cot = 0;              // the quotation (required)
  int cod = 0;              // the product, 0 to choose it here
  std::string oque;         // "I" new line, "A" the quotation has the product already

  TGroupBox grbCot{this, "grbCot"}, grbPrd{this, "grbPrd"}, grbQtd{this, "grbQtd"};
  TLabel labCot{this, "labCot"}, labCotDsc{this, "labCotDsc"};
  TNumEdit edtCba{this, "edtCba"};
  TEdit edtDsc{this, "edtDsc"};
  TNumEdit edtQtd{this, "edtQtd"};
  TLabel labUnd{this, "labUnd"};
  TButton cmdOK{this, "cmdOK"};

  void FormShow(TObject* Sender);
  void EditKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtCbaKeyPress(TObject* Sender, TChar& Key);
  void cmdOKClick(TObject* Sender);

private:
  void Busca();
  void LeQuantidade();
  double FCbaBuscado = 0;   // the barcode `cod` was found by: OK saves no other product
};

class TFTomPrc : public TcsEZForm {
public:
  explicit TFTomPrc(TComponent* owner = nullptr);

  TPanel panBot{this, "panBot"};
  TButton cmdNov{this, "cmdNov"}, cmdAlt{this, "cmdAlt"}, cmdPla{this, "cmdPla"}, cmdImp{this, "cmdImp"},
      cmdImpTod{this, "cmdImpTod"}, cmdEnc{this, "cmdEnc"};
  TCheckBox ckbAbe{this, "ckbAbe"};
  TClientDataSet cdsCot, cdsDet, cdsFor;
  TDataSource dsCot{this, "dsCot"}, dsDet{this, "dsDet"}, dsFor{this, "dsFor"};
  TDBGrid dbgCot{this, "dbgCot"}, dbgDet{this, "dbgDet"}, dbgFor{this, "dbgFor"};

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void cmdNovClick(TObject* Sender);
  void cmdAltClick(TObject* Sender);
  void cmdEncClick(TObject* Sender);
  void dbgCotKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgDetKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgDetDblClick(TObject* Sender);
  void cdsCotAfterScroll(TDataSet& DataSet);

  void AbreCotacoes();
  void AbreLinhas();

private:
  void Linha(int cod);
};

extern TFTomPrc* FTomPrc;
extern TFTomPrcCab* FTomPrcCab;
extern TFCotDet* FCotDet;
