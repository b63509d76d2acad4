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
  TLabel lblDat{this}, lblFil{this};
  TComboBox cmbDat{this};       // "dd-mm-yyyy - ddd"
  TComboBox cmbFil{this};       // "TODOS" and the branches, each item with its code
  TClientDataSet cdsCai;        // the shifts (qrFecCaiCai)
  TDataSource dsCai{this};
  TDBGrid dbgCai{this};
  TLabel lblTot{this}, lblTotV{this}, lblTotR{this}, lblTotF{this};   // "Totais do Dia"
  TPanel panBut{this};
  TButton cmdDemFat{this}, cmdResFat{this}, cmdEspFat{this}, cmdDetOpe{this}, cmdFecCai{this};
  TClientDataSet cdsSan;        // withdrawals of the shift (fdbSan)
  TClientDataSet cdsDat;        // daily totals (fdbCaiDat)
  // The screen holds an hourly sales chart and its "Gráficos" box, but neither is ever shown
  // nor filled: the closing works from the shift list and the statements alone.
  TCheckBox ckbGraf{this};      // "Gráficos"
  TChart chtHor{this};          // "Vendas durante o dia"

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
  TPanel panTop{this}, panDir{this};
  TLabel lblDat{this}, lblOpe{this}, lblIni{this}, lblFim{this};
  TClientDataSet cdsCup, cdsPag, cdsIte;
  TDataSource dsCup{this}, dsPag{this}, dsIte{this};
  TDBGrid dbgCup{this}, dbgPag{this}, dbgIte{this};
  TPanel panMot{this}, panMotIte{this};
  TMenuItem mnuAltFrm{this};    // "Alterar Formas de Pagamento"
  TMenuItem mnuImpImg{this};    // "Imprimir Imagem"
  TPopupMenu pmnPag{this};      // the payments list's context menu
  TPopupMenu pmnCup{this};      // the coupon list's context menu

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
  TLabel lblLim{this}, lblVal{this}, lblMod{this};
  TEdit edtLim{this};           // "Limite para Recebimento"
  TNumEdit edtVal{this};        // "Valor do Recebimento"
  TComboBox cmbMod{this};       // "Modo de Pagamento": the kinds offered, each item with its code
  TButton btnOK{this};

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
  TLabel lblAnt{this}, lblTot{this}, lblTotRef{this};
  TClientDataSet cdsAnt, cdsNov;
  TDataSource dsAnt{this}, dsNov{this};
  TDBGrid dbgAnt{this}, dbgNov{this};
  TButton btnOK{this};          // the confirm picture "IOK"

  void FormShow(TObject* Sender);
  void dbgNovKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void btnOKClick(TObject* Sender);

private:
  TCupomChave Chave() const { return {FIL, PDV, DHA, TRN}; }
  void Rele();
};

extern TFFecCai* FFecCai;
extern TfDetCai* fDetCai;
extern TFAltFrmPag* FAltFrmPag;
extern TFRecPag* FRecPag;
