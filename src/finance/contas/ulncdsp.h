#pragma once
// Expenses: TFLncDsp lists the expenses of a day (qrMovDsp) and opens TFLncDspDet, where one
// expense is entered: supplier (the header is written on its Enter), total, expense account,
// history, instalments and document number; "GRAVAR" completes it once the instalments add up
// to the total, and closing removes an expense left incomplete. TFCfgFin: the finance settings
// page, which has nothing to store yet.
#include <memory>
#include <string>

#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "core/pessoa/upessoa.h"
#include "finance/contas/despesa.h"
#include "platform/db/db.h"
#include "platform/rtl/currency.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

class TFLncDspDet : public TcsEZForm {
public:
  explicit TFLncDspDet(TComponent* owner = nullptr);

  // The calling protocol.
  std::string oque = "I";   // "I" include
  std::string ref;          // reference period "yyyymm"
  int fil = 1;              // branch of the expense
  int IDE = 0;              // the created expense's EntIde, 0 until created
  bool JaLanc = false;      // the header was written
  Currency totDoc;          // the total typed
  Currency totFat;          // the sum of the instalments
  std::unique_ptr<TPessoa> Fornec;   // the supplier chosen (role "F")

  TLabel lblDat{this, "lblDat"}, lblPer{this, "lblPer"}, lblFor{this, "lblFor"}, lblTot{this, "lblTot"}, lblCnt{this, "lblCnt"}, lblObs{this, "lblObs"}, lblNot{this, "lblNot"};
  TLabel labIde{this, "labIde"};
  TEdit edtEntDat{this, "edtEntDat"};
  TEdit edtCntPer{this, "edtCntPer"};
  TEdit edtEntFor{this, "edtEntFor"};
  TEdit edtForNom{this, "edtForNom"};
  TNumEdit edtEntTot{this, "edtEntTot"};
  TEdit edtEntCntGer{this, "edtEntCntGer"};
  TEdit edtCntDsc{this, "edtCntDsc"};
  TEdit edtEntObs{this, "edtEntObs"};
  TPanel panLncFat{this, "panLncFat"};
  TLabel lblPrcVal{this, "lblPrcVal"}, lblPrcDtv{this, "lblPrcDtv"};
  TNumEdit edtPrcVal{this, "edtPrcVal"};
  TDateEdit edtPrcDtv{this, "edtPrcDtv"};
  TEdit edtEntNot{this, "edtEntNot"};
  TLabel labFat{this, "labFat"};   // "FATURAMENTO"
  TClientDataSet cdsFat;
  TDataSource dsFat{this, "dsFat"};
  TDBGrid dbgFat{this, "dbgFat"};
  TButton btnGravar{this, "btnGravar"};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void edtCntPerKeyPress(TObject* Sender, TChar& Key);
  void edtEntForKeyPress(TObject* Sender, TChar& Key);
  void edtEntForExit(TObject* Sender);
  void edtEntForKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtValorExit(TObject* Sender);
  void edtPrcDtvExit(TObject* Sender);
  void edtMostraParcela(TObject* Sender);
  void edtEntCntGerExit(TObject* Sender);
  void edtEntCntGerKeyPress(TObject* Sender, TChar& Key);
  void btnGravarClick(TObject* Sender);

private:
  bool gravado_ = false;
  TDateTime dat_ = 0;   // the launch date
  despesa::TDespesa Despesa() const;
  void AtualizaFaturamento();
  // Checks the account typed and shows its description; false after saying why it cannot be used.
  bool ContaAceita();
  // The supplier typed or chosen: its name shown and, the first time, the expense's header
  // written; false (the focus back on the code) after saying why not.
  bool ConfirmaFornecedor();
};

class TFLncDsp : public TcsEZForm {
public:
  explicit TFLncDsp(TComponent* owner = nullptr);

  TLabel lblDat{this, "lblDat"}, lblFil{this, "lblFil"};
  TDateEdit edtDat{this, "edtDat"};
  TComboBox cmbFil{this, "cmbFil"};
  TButton btnImp{this, "btnImp"};   // "Imprimir"
  TClientDataSet cds;                // over DM->qrMovDsp
  TDataSource ds{this, "ds"};
  TDBGrid dbg{this, "dbg"};
  TPanel panDet{this, "panDet"};     // the current expense, shown only
  TLabel lblDetCnt{this, "lblDetCnt"}, lblDetFil{this, "lblDetFil"}, lblDetUsu{this, "lblDetUsu"};
  TEdit edtDetCnt{this, "edtDetCnt"}, edtDetFil{this, "edtDetFil"}, edtDetUsu{this, "edtDetUsu"};

  void FormShow(TObject* Sender);
  void edtDatExit(TObject* Sender);
  void edtDatKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void cmbFilChange(TObject* Sender);
  void dbgKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void btnImpClick(TObject* Sender);

  // Reads the day's expenses of the chosen branch.
  void Abre();

private:
  void MostraAtual();
};

class TFCfgFin : public TcsEZForm {
public:
  explicit TFCfgFin(TComponent* owner = nullptr);

  TPageControl pgc{this, "pgc"};
  TTabSheet tabPag{this, "tabPag"};   // "Contas a Pagar"
  TMemo memExp{this, "memExp"};
  TLabel lblLiq{this, "lblLiq"};
  TComboBox cmbLiq{this, "cmbLiq"};
  TImage imgCfg{this, "imgCfg"};
  TButton btnSalvar{this, "btnSalvar"};

  void FormShow(TObject* Sender);
};

extern TFLncDsp* FLncDsp;
extern TFLncDspDet* FLncDspDet;
extern TFCfgFin* FCfgFin;
