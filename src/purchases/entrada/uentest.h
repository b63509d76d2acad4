#pragma once
// TFEntEst: the purchase entry form. One supplier invoice is created here (from its NF-e file,
// from its access key through the repository of received documents, from a pending received
// XML, or typed by hand), completed and processed. Pages: the method choice, the header, the
// supplier titles, the items and the SPED accumulators.
//
// The caller sets `oque` (1 new entry, 2 an existing one) and `fil`; for an existing entry also
// the header parameters fil and ide (ParamByName on cdsCap); it may set the movement date.
#include <memory>
#include <string>

#include "core/forms/formpadrao.h"
#include "core/forms/numedit.h"
#include "platform/db/db.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

class TPessoa;
class TfEntNfe;

class TFEntEst : public TFormPadrao {
public:
  explicit TFEntEst(TComponent* owner = nullptr);
  ~TFEntEst() override;

  // ---- calling protocol
  int oque = 1;   // 1 new (method page), 2 existing; 0 typing a new entry by hand; 5 Esc does not close
  int fil = 0;

  int Ide() const { return FIde; }
  const std::string& TipEnt() const { return FTipEnt; }
  TPessoa& Fornec() { return *FFornec; }

  // ---- datasets
  TClientDataSet cdsCap, cdsFat, cdsIte, cdsSpdFsc;
  TDataSource dsFat{this, "dsFat"}, dsIte{this, "dsIte"}, dsSpdFsc{this, "dsSpdFsc"};

  TPageControl pgEntEst{this, "pgEntEst"};
  TTabSheet tsNew{this, "tsNew"}, tsCapa{this, "tsCapa"}, tsFatur{this, "tsFatur"}, tsIte{this, "tsIte"},
      tsSpd{this, "tsSpd"};

  // ---- method page
  TPanel panXml{this, "panXml"}, panChv{this, "panChv"}, panMan{this, "panMan"};
  TLabel labXml{this, "labXml"}, labChv{this, "labChv"}, labMan{this, "labMan"};
  TOpenDialog dlgAbre{this, "dlgAbre"};

  // ---- header page
  TNumEdit edtForCod{this, "edtForCod"};
  TEdit edtForNom{this, "edtForNom"};
  TComboBox cmbFil{this, "cmbFil"};
  TDateEdit edtDat{this, "edtDat"};
  TLabel labIde{this, "labIde"};
  TLabel labTipEnt{this, "labTipEnt"};
  TGroupBox grbTot{this, "grbTot"};
  TNumEdit edtVco{this, "edtVco"}, edtBas{this, "edtBas"}, edtICM{this, "edtICM"}, edtBasST{this, "edtBasST"},
      edtICMST{this, "edtICMST"}, edtIPI{this, "edtIPI"}, edtFrt{this, "edtFrt"}, edtOut{this, "edtOut"},
      edtDes{this, "edtDes"}, edtTot{this, "edtTot"};
  TGroupBox grbNot{this, "grbNot"};
  TEdit edtNotSer{this, "edtNotSer"};
  TNumEdit edtNotNum{this, "edtNotNum"};
  TDateEdit edtNotDat{this, "edtNotDat"};
  TComboBox cmbFat{this, "cmbFat"};
  TComboBox cmbTipLnc{this, "cmbTipLnc"};
  TPanel panPed{this, "panPed"};
  TNumEdit edtPedNum{this, "edtPedNum"};
  TDateEdit edtPedDat{this, "edtPedDat"};
  TProgressBar prbImp{this, "prbImp"};
  TButton cmdOK{this, "cmdOK"};

  // ---- titles, items, accumulators
  TDBGrid dbgFat{this, "dbgFat"};
  TDBGrid dbgIte{this, "dbgIte"};
  TLabel labTotIte{this, "labTotIte"};
  TButton cmdPrc{this, "cmdPrc"};
  TCheckBox ckbCrgRap{this, "ckbCrgRap"};
  TImageList imgSig{this, "imgSig"};   // the divergence signals drawn in the item list
  TDBGrid dbgSpd{this, "dbgSpd"};
  TButton cmdRecalc{this, "cmdRecalc"};

  // ---- events
  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void pgEntEstChange(TObject* Sender);
  void panXmlClick(TObject* Sender);
  void panChvClick(TObject* Sender);
  void panManClick(TObject* Sender);
  void edtForCodKeyPress(TObject* Sender, TChar& Key);
  void edtForCodKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtForCodExit(TObject* Sender);
  void TotaisExit(TObject* Sender);
  void cmdOKClick(TObject* Sender);
  void dbgFatKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgFatDrawColumnCell(TObject* Sender, const TRect& Rect, int DataCol, TColumn* Column, unsigned State);
  void dbgIteKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgIteDblClick(TObject* Sender);
  void dbgIteDrawColumnCell(TObject* Sender, const TRect& Rect, int DataCol, TColumn* Column, unsigned State);
  void cmdPrcClick(TObject* Sender);
  void dbgSpdKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);

  // The mode switch (1 method page, 0 typing by hand, 2 an existing entry) and the header load.
  void Modo(int m);
  void CarregaCapa();
  // Recomputes the items total and whether processing is offered.
  void TotalizaItens();
  // The bar the screen's long work (import, re-evaluation, processing) reports its items to.
  void Progresso(int pos, int max);

private:
  int FIde = 0;
  std::string FTipEnt;
  std::unique_ptr<TPessoa> FFornec;
  int dPes = 0;
  std::unique_ptr<TfEntNfe> FEntNfe;

  void LimpaCapa();
  // The supplier of the code typed, shown by name; false after saying why there is none (a code
  // no supplier has named as typed, kept in the box with the focus).
  bool ConfereFornecedor();
  void AbreCapa(int f, int ide);
  bool Importa(const std::string& arquivo, int seqPendente);
  void AposImportar();
  void ReavaliaItens();
  void AbreItens();
  void EditaItemImportado(bool enter);
  void EditaItemManual(bool novo);
  void EditaTitulo(bool novo);
  std::string CondicaoCodigo() const;
};

extern TFEntEst* FEntEst;
