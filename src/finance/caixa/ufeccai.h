#pragma once
// The cash closing ("Demonstrativo de Caixa"): the till shifts of a day, the day's totals and the
// takings statements (TFFecCai); the drill-down into a shift's coupons with their items and
// payments (TfDetCai); the re-allocation of a coupon's payment forms (TFAltFrmPag) with its
// payment-form dialog (TFRecPag).
#include <string>
#include <vector>

#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "finance/caixa/demonstrativo.h"
#include "core/forms/relatorio.h"
#include "platform/db/db.h"
#include "platform/ui/chart.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

class TFFecCai : public TcsEZForm {
public:
  explicit TFFecCai(TComponent* owner = nullptr);

  int oque = 0;                 // the last load mode, 1 to 4
  TComboBox cmbDat{this, "cmbDat"};       // "dd-mm-yyyy - ddd"
  TComboBox cmbFil{this, "cmbFil"};       // "TODOS" and the branches, each item with its code
  TClientDataSet cdsCai;        // the shifts (qrFecCaiCai)
  TDataSource dsCai{this, "dsCai"};
  TDBGrid dbgCai{this, "dbgCai"};
  TLabel lblTotV{this, "lblTotV"}, lblTotR{this, "lblTotR"}, lblTotF{this, "lblTotF"};   // "Totais do Dia"
  TPanel panBut{this, "panBut"};
  TButton cmdDemFat{this, "cmdDemFat"}, cmdResFat{this, "cmdResFat"}, cmdEspFat{this, "cmdEspFat"},
      cmdDetOpe{this, "cmdDetOpe"}, cmdFecCai{this, "cmdFecCai"};
  TClientDataSet cdsSan;        // withdrawals of the shift (fdbSan)
  TClientDataSet cdsDat;        // daily totals (fdbCaiDat)
  // The screen holds an hourly sales chart and its "Gráficos" box, but neither is ever shown
  // nor filled: the closing works from the shift list and the statements alone.
  TCheckBox ckbGraf{this, "ckbGraf"};      // "Gráficos"
  TChart chtHor{this, "chtHor"};          // "Vendas durante o dia"

  void FormShow(TObject* Sender);
  void cmbDatSelect(TObject* Sender);
  void cmbFilSelect(TObject* Sender);
  void ComboKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgCaiKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void cmdDemFatClick(TObject* Sender);
  void cmdResFatClick(TObject* Sender);
  void cmdEspFatClick(TObject* Sender);
  void cmdDetOpeClick(TObject* Sender);
  void cmdFecCaiClick(TObject* Sender);

  // The chosen day (0 when none) and branch code (0 for all).
  TDateTime Dia() const;
  int Filial() const;
  // The figures and variables of the last statement, for the tests.
  TVariaveis UltimasVariaveis;

private:
  void Carrega();
  void Demonstrativo(int modo);
};

class TfDetCai : public TcsEZForm {
public:
  explicit TfDetCai(TComponent* owner = nullptr);
  int fil = 0, pdv = 0;
  std::string DHA;
  std::string linPag;           // the last payments statement, reused to refresh
  TLabel lblDat{this, "lblDat"}, lblOpe{this, "lblOpe"}, lblIni{this, "lblIni"}, lblFim{this, "lblFim"};
  TClientDataSet cdsCup, cdsPag, cdsIte;
  TDataSource dsCup{this, "dsCup"}, dsPag{this, "dsPag"}, dsIte{this, "dsIte"};
  TDBGrid dbgCup{this, "dbgCup"}, dbgPag{this, "dbgPag"}, dbgIte{this, "dbgIte"};
  TPanel panMot{this, "panMot"}, panMotIte{this, "panMotIte"};
  TMenuItem mnuAltFrm{this, "mnuAltFrm"};    // "Alterar Formas de Pagamento"
  TMenuItem mnuImpImg{this, "mnuImpImg"};    // "Imprimir Imagem"
  TPopupMenu pmnPag{this, "pmnPag"};      // the payments list's context menu
  TPopupMenu pmnCup{this, "pmnCup"};      // the coupon list's context menu

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void mnuAltFrmClick(TObject* Sender);

private:
  void MoveCupom();
};

class TFRecPag : public TcsEZForm {
public:
  explicit TFRecPag(TComponent* owner = nullptr);
  Currency TOT;                 // the amount still open
  TEdit edtLim{this, "edtLim"};           // "Limite para Recebimento"
  TNumEdit edtVal{this, "edtVal"};        // "Valor do Recebimento"
  TComboBox cmbMod{this, "cmbMod"};       // "Modo de Pagamento": the kinds offered, each item with its code
  TButton btnOK{this, "btnOK"};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtValExit(TObject* Sender);
  void btnOKClick(TObject* Sender);
  std::string Especie() const;  // the chosen kind's code
};

class TFAltFrmPag : public TcsEZForm {
public:
  explicit TFAltFrmPag(TComponent* owner = nullptr);
  int FIL = 0, PDV = 0, TRN = 0;
  std::string DHA;
  Currency TOT, TOTRef;
  TLabel lblTot{this, "lblTot"}, lblTotRef{this, "lblTotRef"};
  TClientDataSet cdsAnt, cdsNov;
  TDataSource dsAnt{this, "dsAnt"}, dsNov{this, "dsNov"};
  TDBGrid dbgAnt{this, "dbgAnt"}, dbgNov{this, "dbgNov"};
  TButton btnOK{this, "btnOK"};          // the confirm picture "IOK"

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void dbgNovKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void btnOKClick(TObject* Sender);

private:
  TCupomChave Chave() const { return {FIL, PDV, DHA, TRN}; }
  void Rele();
  std::string marca_;               // this workstation's mark on its pending rows
  std::vector<int> mostradas_;      // PagSeq of the active payments shown above
};

extern TFFecCai* FFecCai;
extern TfDetCai* fDetCai;
extern TFAltFrmPag* FAltFrmPag;
extern TFRecPag* FRecPag;
