#pragma once
// TfBcoManLan ("Controle Bancário"): the entries of one bank on one day with the bank's balance on
// that day; include, change, delete and reconcile entries, each save posting the daily balances in
// the same transaction (lancamento.h). TFPsqHisBco: the history-code search.
#include <string>

#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "finance/banco/lancamento.h"
#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

class TFPsqHisBco : public TcsEZForm {
public:
  explicit TFPsqHisBco(TComponent* owner = nullptr);
  int Qual = 0;        // 0: pick mode
  int CodHis = 0;      // the chosen code, 0 when abandoned
  TEdit edtPsq{this, "edtPsq"};
  TClientDataSet cds;
  TDataSource ds{this, "ds"};
  TDBGrid dbg{this, "dbg"};

  void FormShow(TObject* Sender);
  void edtPsqChange(TObject* Sender);
  void edtPsqKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void Lista(const std::string& filtro);

private:
  void Escolhe();
};

class TfBcoManLan : public TcsEZForm {
public:
  explicit TfBcoManLan(TComponent* owner = nullptr);

  int banco = 0;
  std::string FazOque;

  TComboBox cmbBco{this, "cmbBco"};     // "000-Nome", each item with its bank number
  TDateEdit edtDat{this, "edtDat"};     // the day
  TLabel lblSaldo{this, "lblSaldo"};    // the balance on that day
  TLabel lblSalDC{this, "lblSalDC"};    // "D" (black) or "C" (red)
  TImage imgImp{this, "imgImp"}, imgPrv{this, "imgPrv"};
  TClientDataSet cds;         // over DM->qrMovBco
  TDataSource ds{this, "ds"};
  TDBGrid dbg{this, "dbg"};
  TMenuItem mnuInc{this, "mnuInc"}, mnuAlt{this, "mnuAlt"}, mnuExc{this, "mnuExc"},
      mnuCnc{this, "mnuCnc"};   // the grid's context menu
  TPopupMenu pmnLan{this, "pmnLan"};    // "Conciliado" ticked while the current entry is reconciled

  TPanel panLan{this, "panLan"};        // the entry
  TLabel lblHisDsc{this, "lblHisDsc"}, lblDC{this, "lblDC"};
  TLabel lblFlg{this, "lblFlg"};        // "Conciliado" (green) / "Não Conciliado" (red)
  TDateEdit edtLanDat{this, "edtLanDat"}, edtLanPre{this, "edtLanPre"};
  TEdit edtHis{this, "edtHis"}, edtCmp{this, "edtCmp"};
  TNumEdit edtVal{this, "edtVal"};
  TButton btnOK{this, "btnOK"}, btnCan{this, "btnCan"};

  void FormShow(TObject* Sender);
  void cmbBcoEnter(TObject* Sender);
  void cmbBcoExit(TObject* Sender);
  void cmbBcoKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtDatExit(TObject* Sender);
  void edtDatKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtHisExit(TObject* Sender);
  void edtHisKeyPress(TObject* Sender, TChar& Key);
  void CampoKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void btnOKClick(TObject* Sender);
  void btnCanClick(TObject* Sender);
  void mnuIncClick(TObject* Sender);
  void mnuAltClick(TObject* Sender);
  void mnuExcClick(TObject* Sender);
  void mnuCncClick(TObject* Sender);

  // What leaving the history (or "OK") without one says.
  static constexpr const char* kFaltaHistorico =
      "Informe o Histórico do lançamento: o código, ou uma letra para pesquisar !!!";

  TDateTime Dia() const { return dia_; }
  bool TemPrevisao() const { return imgPrv.Visible(); }

private:
  TDateTime dia_ = 0;
  TLancBco Atual();
  void CarregaDia(int posicao);
  bool CarregaData();
  void MostraSaldo();
  void MostraAtual();
  void AbrePainel(const std::string& oque);
  void FechaPainel();
  bool BuscaHistorico(int cod);
  void PedeHistorico();
};

extern TfBcoManLan* fBcoManLan;
extern TFPsqHisBco* FPsqHisBco;
