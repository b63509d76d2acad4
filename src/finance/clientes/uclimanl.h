#pragma once
// TfCliMan: the customer register. One customer at a time from the list of customers (browsed
// with the keyboard), its person data through TPessoa, its phones, its photo; the account
// history page with the coupon behind each move. TFPegTel edits one phone.
#include <memory>
#include <string>

#include "core/pessoa/ucidade.h"

#include "core/dm/ustructs.h"
#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "core/pessoa/upessoa.h"
#include "platform/db/db.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

class TfCliMan : public TForm {
public:
  explicit TfCliMan(TComponent* owner = nullptr);
  ~TfCliMan() override;

  int oque = 0;               // 0 browsing, 1 new customer, 2 changing, 10 history
  bool SoAtv = false;
  std::string CliAtual;       // the name the list returns to
  std::unique_ptr<TPessoa> cliente;

  TClientDataSet cdsCli;      // over DM->qrCli, filter CliAtv<>'N' while "Somente Clientes Ativos"
  TCheckBox ckbAtv{this};     // "Somente Clientes Ativos"
  TPageControl pgc{this};
  TTabSheet tabDad{this}, tabHis{this}, tabPet{this};

  // ---- data page
  TLabel lblCod{this}, lblNom{this}, lblFan{this}, lblCpf{this}, lblPes{this}, lblDoc{this}, lblExp{this},
      lblIns{this}, lblSuf{this}, lblEnd{this}, lblNum{this}, lblRef{this}, lblBai{this}, lblEst{this}, lblCid{this},
      lblCep{this}, lblEma{this}, lblLim{this}, lblDtn{this}, lblSex{this}, lblPai{this}, lblMae{this};
  TEdit edtCod{this};
  TCheckBox ckbCliAtv{this};   // "Cliente Ativo"
  TEdit edtNom{this}, edtFan{this};
  TEdit edtCpf{this};          // digits only: a CPF (11) or a CNPJ (14)
  TComboBox cmbPes{this};      // "Tipo de Cliente"
  TCheckBox ckbCnt{this};      // "Contribuinte"
  TEdit edtDoc{this}, edtExp{this}, edtIns{this}, edtSuf{this}, edtEnd{this}, edtNum{this}, edtRef1{this},
      edtRef2{this}, edtBai{this};
  TComboBox cmbEst{this}, cmbCid{this};
  TMaskEdit edtCep{this};
  TEdit edtEma{this};
  TNumEdit edtLim{this};
  TCheckBox ckbIfi{this};      // "InterFiliais"
  TDateEdit edtDtn{this};
  TComboBox cmbSex{this};
  TEdit edtPai{this}, edtMae{this};
  TButton btnOK{this};
  // phones
  TLabel lblTel{this};
  TClientDataSet cdsTel;       // over DM->qrTel
  TDataSource dsTel{this};
  TDBGrid dbgTel{this};
  // photo
  TImage imgFot{this};
  TPopupMenu pmFot{this};
  TMenuItem mnuArq{this}, mnuCam{this};
  TOpenDialog dlgFot{this};

  // ---- history page
  TPanel panMov{this};         // the move's details beside the list
  TLabel lblFilHis{this}, lblDatHis{this}, lblHorHis{this}, lblOpeHis{this}, lblFilMov{this};
  TComboBox cmbFilHis{this};   // the branches, each item with its code
  TClientDataSet cdsHis;       // the customer's moves
  TDataSource dsHis{this};
  TDBGrid dbgHis{this};
  TClientDataSet cdsPag, cdsIte;   // the payments and items of the move's coupon
  TDataSource dsPag{this}, dsIte{this};
  TDBGrid dbgPag{this}, dbgIte{this};
  TButton btnReimp{this};      // reprint of a debit move's coupon
  TButton btnImp{this};        // "Impressão": the statement "EspCtaCor"

  void FormShow(TObject* Sender);
  void pgcChange(TObject* Sender);
  void cmbFilHisChange(TObject* Sender);
  void btnReimpClick(TObject* Sender);
  void btnImpClick(TObject* Sender);
  // Enters the history (oque 10) when the operator may; false when refused.
  bool Historico();
  void MostraMovimento();
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void FormKeyPress(TObject* Sender, TChar& Key);
  void ckbAtvClick(TObject* Sender);
  void cmbPesChange(TObject* Sender);
  void cmbEstChange(TObject* Sender);
  void edtCpfExit(TObject* Sender);
  void edtNomExit(TObject* Sender);
  void edtDtnExit(TObject* Sender);
  void edtPaiExit(TObject* Sender);
  void btnOKClick(TObject* Sender);
  void dbgTelKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void mnuArqClick(TObject* Sender);
  void mnuCamClick(TObject* Sender);

  // The list row's customer loaded and shown.
  void MostraCliente();
  void Preenche();       // the fields, phones and photo from the person object
  void Navega(int oq);   // 0 browsing; 1 new; 2 change
  void MostraFoto();

private:
  int filHis_ = 0;           // the branch the history is narrowed to (0: all)
  std::string ifiGravado_;   // "InterFiliais" as loaded
  TCidadePessoa cidade_;          // the city combo and a stored code it cannot show
  void ListaTelefones();
  void AbreTelefone(bool novo);
  void PoeCidade(const std::string& est, const std::string& cidIBGE);
  void AjustaTipo();
  void LeTela();
  bool Editando() const { return oque == 1 || oque == 2; }
  void Habilita(bool sim);
};

class TFPegTel : public TcsEZForm {
public:
  explicit TFPegTel(TComponent* owner = nullptr);

  TTel FTel;
  std::string OK = "N";
  std::string dddPadrao = "11";   // for an area code that is not a number

  TLabel lblTip{this}, lblDDD{this}, lblNum{this}, lblObs{this};
  TComboBox cmbTip{this};
  TEdit edtDDD{this};
  TMaskEdit edtNum{this};
  TEdit edtObs{this};

  void FormShow(TObject* Sender);
  void edtObsKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
};

extern TfCliMan* fCliMan;
extern TFPegTel* FPegTel;
