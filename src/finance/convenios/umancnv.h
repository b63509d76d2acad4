#pragma once
// Agreements ("convênios"): TFManCnv keeps the agreements with their administrator (a customer),
// their members, the product restriction and the vouchers issued; TfManCnvCli edits one member.
#include <memory>
#include <string>

#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "core/pessoa/upessoa.h"
#include "platform/db/db.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

class TFManCnv : public TcsEZForm {
public:
  explicit TFManCnv(TComponent* owner = nullptr);
  ~TFManCnv() override;

  std::string oque = "NB";   // NB browse, IB/AB include/alter agreement, IC/AC/DC members
  std::unique_ptr<TPessoa> cliente;

  TPageControl pgc{this, "pgc"};
  TTabSheet tabBas{this, "tabBas"}, tabCli{this, "tabCli"}, tabRes{this, "tabRes"}, tabVal{this, "tabVal"};
  // basic page
  TClientDataSet cdsCnv;
  TDataSource dsCnv{this, "dsCnv"};
  TDBGrid dbgCnv{this, "dbgCnv"};
  TLabel lblCod{this, "lblCod"}, lblDsc{this, "lblDsc"}, lblPrd{this, "lblPrd"}, lblSit{this, "lblSit"}, lblTip{this, "lblTip"};
  TEdit edtDsc{this, "edtDsc"};
  TComboBox cmbPrd{this, "cmbPrd"}, cmbSit{this, "cmbSit"}, cmbTip{this, "cmbTip"};
  TGroupBox grbAdm{this, "grbAdm"};
  TLabel lblAdm{this, "lblAdm"}, lblAdmNom{this, "lblAdmNom"}, lblAdmTel{this, "lblAdmTel"}, lblAdmEnd{this, "lblAdmEnd"}, lblAdmNum{this, "lblAdmNum"}, lblAdmBai{this, "lblAdmBai"},
      lblAdmCid{this, "lblAdmCid"};
  TEdit edtAdm{this, "edtAdm"}, edtAdmNom{this, "edtAdmNom"}, edtAdmTel{this, "edtAdmTel"}, edtAdmEnd{this, "edtAdmEnd"}, edtAdmNum{this, "edtAdmNum"}, edtAdmBai{this, "edtAdmBai"},
      edtAdmCid{this, "edtAdmCid"};
  TButton btnOK{this, "btnOK"};
  // members
  TClientDataSet cdsCli;
  TDataSource dsCli{this, "dsCli"};
  TDBGrid dbgCli{this, "dbgCli"};
  // restriction (no data: the lists of products are not kept)
  TLabel lblRes{this, "lblRes"};
  TDBGrid dbgPrd{this, "dbgPrd"};
  TGroupBox grbGrp{this, "grbGrp"};
  TComboBox cmbGrp{this, "cmbGrp"}, cmbSbg{this, "cmbSbg"};
  TButton btnInc{this, "btnInc"};
  // vouchers
  TClientDataSet cdsVal;
  TDataSource dsVal{this, "dsVal"};
  TDBGrid dbgVal{this, "dbgVal"};

  void FormShow(TObject* Sender);
  void dbgCnvKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgCliKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void EscKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtAdmKeyPress(TObject* Sender, TChar& Key);
  void edtAdmKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void btnOKClick(TObject* Sender);

  // Enter in the administrator's code looks him up; it does not move on.
  bool CanIntercept(TNavigationKey keyType, TControl* ctrl) override {
    return ctrl != &edtAdm && TcsEZForm::CanIntercept(keyType, ctrl);
  }

  void Opera(const std::string& op);
  // The current agreement on the fields, its members and vouchers read.
  void Mostra();
  int Atual() const;   // the current agreement's code, 0 when none

private:
  void Membros();
  void MostraAdm(bool achou);
};

class TfManCnvCli : public TcsEZForm {
public:
  explicit TfManCnvCli(TComponent* owner = nullptr);

  int cnv = 0;             // the agreement
  int cli = 0;             // the member altered, 0 when including
  std::string oque = "I";  // "I" include, "A" alter
  std::unique_ptr<TPessoa> cliente;

  TImage imgFundo{this, "imgFundo"};
  TLabel lblCli{this, "lblCli"}, lblLim{this, "lblLim"}, lblSit{this, "lblSit"};
  TEdit edtCli{this, "edtCli"}, edtCliNom{this, "edtCliNom"};
  TNumEdit edtLim{this, "edtLim"};
  TComboBox cmbSit{this, "cmbSit"};   // "ATIVO", "BLOQUEADO"
  TButton btnOK{this, "btnOK"};

  void FormShow(TObject* Sender);
  void CancelaKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtCliKeyPress(TObject* Sender, TChar& Key);
  void edtCliKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtCliExit(TObject* Sender);
  void btnOKClick(TObject* Sender);
  // Enter in the code checks it and moves on by itself.
  bool CanIntercept(TNavigationKey keyType, TControl* ctrl) override {
    return ctrl != &edtCli && TcsEZForm::CanIntercept(keyType, ctrl);
  }

private:
  // The typed code, 0 when none; false, said, when it does not read.
  bool Codigo(int& cod);
  bool Confere();       // a new member's code: known and not yet a member
};

extern TFManCnv* FManCnv;
extern TfManCnvCli* fManCnvCli;
