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

  TPageControl pgc{this};
  TTabSheet tabBas{this}, tabCli{this}, tabRes{this}, tabVal{this};
  // basic page
  TClientDataSet cdsCnv;
  TDataSource dsCnv{this};
  TDBGrid dbgCnv{this};
  TLabel lblCod{this}, lblDsc{this}, lblPrd{this}, lblSit{this}, lblTip{this};
  TEdit edtDsc{this};
  TComboBox cmbPrd{this}, cmbSit{this}, cmbTip{this};
  TGroupBox grbAdm{this};
  TLabel lblAdm{this}, lblAdmNom{this}, lblAdmTel{this}, lblAdmEnd{this}, lblAdmNum{this}, lblAdmBai{this},
      lblAdmCid{this};
  TEdit edtAdm{this}, edtAdmNom{this}, edtAdmTel{this}, edtAdmEnd{this}, edtAdmNum{this}, edtAdmBai{this},
      edtAdmCid{this};
  TButton btnOK{this};
  // members
  TClientDataSet cdsCli;
  TDataSource dsCli{this};
  TDBGrid dbgCli{this};
  // restriction (no data: the lists of products are not kept)
  TLabel lblRes{this};
  TDBGrid dbgPrd{this};
  TGroupBox grbGrp{this};
  TComboBox cmbGrp{this}, cmbSbg{this};
  TButton btnInc{this};
  // vouchers
  TClientDataSet cdsVal;
  TDataSource dsVal{this};
  TDBGrid dbgVal{this};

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

  TImage imgFundo{this};
  TLabel lblCli{this}, lblLim{this}, lblSit{this};
  TEdit edtCli{this}, edtCliNom{this};
  TNumEdit edtLim{this};
  TComboBox cmbSit{this};   // "ATIVO", "BLOQUEADO"
  TButton btnOK{this};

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
  int Codigo() const;   // the typed code, 0 when not a number
  bool Confere();       // a new member's code: known and not yet a member
};

extern TFManCnv* FManCnv;
extern TfManCnvCli* fManCnvCli;
