#pragma once
// Transfers between branches: TfTrfEst lists the transfers of a date; TfTrfEstInd holds one
// transfer's header and items, processes it and prints its packing list; TfTrfEstDet enters
// one item.
#include <string>
#include <vector>

#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

class TfTrfEstDet : public TcsEZForm {
public:
  explicit TfTrfEstDet(TComponent* owner = nullptr);

  int oque = 1;             // 1 new item, 2 change
  int ide = 0, seq = 0;
  int CodInt = 0;
  double PVnd = 0, PVnP = 0, PCst = 0;

  TClientDataSet cdsCba;    // over DM->qrProd
  TImage imgFundo{this, "imgFundo"};
  TLabel labCba{this, "labCba"}, labQtd{this, "labQtd"};
  TNumEdit edtCba{this, "edtCba"};
  TEdit edtNom{this, "edtNom"};
  TNumEdit edtQtd{this, "edtQtd"};
  TButton cmbOK{this, "cmbOK"};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void CarregaProduto(TObject* Sender);
  void CodigoKeyPress(TObject* Sender, TChar& Key);
  void cmbOKClick(TObject* Sender);
};

class TfTrfEstInd : public TcsEZForm {
public:
  explicit TfTrfEstInd(TComponent* owner = nullptr);

  int oque = 1;             // 1 new transfer, 2 existing
  int ide = 0;
  TDateTime dat = 0;
  int ori = 0, dst = 0;     // branch codes of an existing transfer
  std::string usu;
  int fil = 0;

  TClientDataSet cds;       // over DM->qrTrfDet
  TDataSource ds{this, "ds"};
  TLabel labOri{this, "labOri"}, labDst{this, "labDst"}, labDsc{this, "labDsc"};
  TComboBox cmbFilOri{this, "cmbFilOri"}, cmbFilDst{this, "cmbFilDst"};
  TEdit edtDsc{this, "edtDsc"};
  TDBGrid dbg{this, "dbg"};
  TButton cmdPrc{this, "cmdPrc"}, cmdRom{this, "cmdRom"};

  void FormShow(TObject* Sender);
  void CabecalhoEnter(TObject* Sender);
  void CabecalhoKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void cmdPrcClick(TObject* Sender);
  void cmdRomClick(TObject* Sender);

  void CarregaItens();
  void GravaCabecalho();
  void Processa();
  // The packing list's text (CR LF lines, UTF-8) of the items listed.
  std::string Romaneio();
  // "PortaRomCfg.dat", in the working folder (its name in any case).
  static std::string ArquivoCfgRomaneio();

private:
  // The first header field the operator may change: the origin, or the destination when the
  // origin is the operator's own branch.
  TWinControl& PrimeiroDoCabecalho();
};

class TfTrfEst : public TcsEZForm {
public:
  explicit TfTrfEst(TComponent* owner = nullptr);

  TClientDataSet cds;       // over DM->qrTrf
  TDataSource ds{this, "ds"};
  TGroupBox grpDat{this, "grpDat"};
  TDateEdit edtDat{this, "edtDat"};
  TLabel labSem{this, "labSem"};
  TDBGrid dbg{this, "dbg"};
  TButton btnImp{this, "btnImp"};   // "IMPRIMIR"

  void FormShow(TObject* Sender);
  void edtDatExit(TObject* Sender);
  void edtDatKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void Carrega();
};

extern TfTrfEst* fTrfEst;
extern TfTrfEstInd* fTrfEstInd;
extern TfTrfEstDet* fTrfEstDet;
