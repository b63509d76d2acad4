#pragma once
// The management chart of accounts: TFManCntGer shows the revenue (kind 3) and expense (kind 4)
// trees of groups and accounts, TFDetCntGer includes or alters one group or account, and
// TfEscCntGer is the account search the expense entry opens on a letter. Groups created here
// are numbered from 301 and accounts from 901; the seeded ones stay below.
#include <memory>
#include <string>
#include <vector>

#include "core/dm/uobj.h"
#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "platform/db/db.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

// The key objects of one tree's nodes (a node's Data points at one of them).
using TChavesArvore = std::vector<std::unique_ptr<TGener>>;

// Rebuilds `tv` from the chart of kind `ggr`: a top-level node per group (its code, empty
// text key), under it a node per account "DESCRIÇÃO(code)" (its code, the group's code as
// text), or "Nenhuma Conta Definida" (-1, the group) for a group without accounts; inactive
// accounts show picture 1 of the view's images. False when the chart could not be read.
bool CarregaArvoreContas(TTreeView& tv, TChavesArvore& chaves, int ggr);

// The first free user code of groups (301 up) and of accounts (901 up).
int ProximoGrupo();
int ProximaConta();

class TFManCntGer : public TcsEZForm {
public:
  explicit TFManCntGer(TComponent* owner = nullptr);

  TPageControl pgc{this, "pgc"};
  TTabSheet tabRec{this, "tabRec"}, tabDsp{this, "tabDsp"};
  TTreeView tvRec{this, "tvRec"}, tvDsp{this, "tvDsp"};
  TImageList imlCnt{this, "imlCnt"};   // 1: the inactive account's mark
  TPanel panSel{this, "panSel"};       // the selected node, shown only
  TLabel labGgr{this, "labGgr"};       // the kind
  TLabel lblGrpCod{this, "lblGrpCod"}, lblGrpSis{this, "lblGrpSis"}, lblGrpPos{this, "lblGrpPos"}, lblGrpDsc{this, "lblGrpDsc"};
  TEdit edtGrpCod{this, "edtGrpCod"}, edtGrpSis{this, "edtGrpSis"}, edtGrpPos{this, "edtGrpPos"},
      edtGrpDsc{this, "edtGrpDsc"};
  TLabel lblCntCod{this, "lblCntCod"}, lblCntSis{this, "lblCntSis"}, lblCntPos{this, "lblCntPos"},
      lblCntDsc{this, "lblCntDsc"}, lblCntMan{this, "lblCntMan"}, lblCntAtv{this, "lblCntAtv"};
  TEdit edtCntCod{this, "edtCntCod"}, edtCntSis{this, "edtCntSis"}, edtCntPos{this, "edtCntPos"},
      edtCntDsc{this, "edtCntDsc"}, edtCntMan{this, "edtCntMan"}, edtCntAtv{this, "edtCntAtv"};

  void FormShow(TObject* Sender);
  void pgcChange(TObject* Sender);
  void tvChange(TObject* Sender, TTreeNode* Node);
  void tvKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);

  TChavesArvore chavesRec, chavesDsp;

private:
  void Mostra(TTreeNode* node);
  TTreeView& ArvoreAtiva() { return pgc.ActivePage() == &tabDsp ? tvDsp : tvRec; }
};

class TFDetCntGer : public TcsEZForm {
public:
  explicit TFDetCntGer(TComponent* owner = nullptr);

  int ggr = 4;            // account kind
  int grp = 0;            // group code
  int cta = 0;            // account code
  std::string oque = "I"; // "I" include, "A" alter
  std::string qual = "G"; // "G" group, "C" account
  int OK = 0;             // 1 saved, -1 refused (the statement failed, or the row changed on another workstation), 0 left with Esc

  TLabel labGgr{this, "labGgr"};   // the kind, copied by the caller
  TPanel panGrp{this, "panGrp"}, panCnt{this, "panCnt"};
  TLabel lblGrpCod{this, "lblGrpCod"}, lblGrpSis{this, "lblGrpSis"}, lblGrpPos{this, "lblGrpPos"}, lblGrpDsc{this, "lblGrpDsc"};
  TEdit edtGrpCod{this, "edtGrpCod"}, edtGrpSis{this, "edtGrpSis"};
  TNumEdit edtGrpPos{this, "edtGrpPos"};
  TEdit edtGrpDsc{this, "edtGrpDsc"};
  TLabel lblCmbGrp{this, "lblCmbGrp"}, lblCntCod{this, "lblCntCod"}, lblCntSis{this, "lblCntSis"}, lblCntPos{this, "lblCntPos"}, lblCntDsc{this, "lblCntDsc"}, lblAtv{this, "lblAtv"}, lblMan{this, "lblMan"};
  TComboBox cmbGrp{this, "cmbGrp"};
  TEdit edtCntCod{this, "edtCntCod"}, edtCntSis{this, "edtCntSis"};
  TNumEdit edtCntPos{this, "edtCntPos"};
  TEdit edtCntDsc{this, "edtCntDsc"};
  TComboBox cmbAtv{this, "cmbAtv"}, cmbMan{this, "cmbMan"};
  TButton btnOK{this, "btnOK"};
  TClientDataSet cdsGrp;

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void btnOKClick(TObject* Sender);

private:
  // "" when saved; otherwise why not.
  std::string GravaGrupo();
  std::string GravaConta();
};

class TfEscCntGer : public TcsEZForm {
public:
  explicit TfEscCntGer(TComponent* owner = nullptr);

  int ggr = 4;          // the kind searched
  int cnt = -1;         // the chosen account, -1 when left with Esc
  std::string cntDsc;   // its description

  TEdit edtPsq{this, "edtPsq"};
  TComboBox cmbGgr{this, "cmbGgr"};
  TClientDataSet cds;
  TDataSource ds{this, "ds"};
  TDBGrid dbg{this, "dbg"};

  void FormShow(TObject* Sender);
  void edtPsqChange(TObject* Sender);
  void edtPsqKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);

private:
  void Abre(const std::string& condicao);
  void Escolhe();
};

extern TFManCntGer* FManCntGer;
extern TFDetCntGer* FDetCntGer;
extern TfEscCntGer* fEscCntGer;
