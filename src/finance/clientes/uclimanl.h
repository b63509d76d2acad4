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
  TCheckBox ckbAtv{this, "ckbAtv"};     // "Somente Clientes Ativos"
  TPageControl pgc{this, "pgc"};
  TTabSheet tabDad{this, "tabDad"}, tabHis{this, "tabHis"}, tabPet{this, "tabPet"};

  // ---- data page (its other captions are the form's)
  TLabel lblDoc{this, "lblDoc"}, lblExp{this, "lblExp"}, lblIns{this, "lblIns"}, lblSuf{this, "lblSuf"},
      lblDtn{this, "lblDtn"}, lblSex{this, "lblSex"};
  TEdit edtCod{this, "edtCod"};
  TCheckBox ckbCliAtv{this, "ckbCliAtv"};   // "Cliente Ativo"
  TEdit edtNom{this, "edtNom"}, edtFan{this, "edtFan"};
  TEdit edtCpf{this, "edtCpf"};          // digits only: a CPF (11) or a CNPJ (14)
  TComboBox cmbPes{this, "cmbPes"};      // "Tipo de Cliente"
  TCheckBox ckbCnt{this, "ckbCnt"};      // "Contribuinte"
  TEdit edtDoc{this, "edtDoc"}, edtExp{this, "edtExp"}, edtIns{this, "edtIns"}, edtSuf{this, "edtSuf"},
      edtEnd{this, "edtEnd"}, edtNum{this, "edtNum"}, edtRef1{this, "edtRef1"}, edtRef2{this, "edtRef2"},
      edtBai{this, "edtBai"};
  TComboBox cmbEst{this, "cmbEst"}, cmbCid{this, "cmbCid"};
  TMaskEdit edtCep{this, "edtCep"};
  TEdit edtEma{this, "edtEma"};
  TNumEdit edtLim{this, "edtLim"};
  TCheckBox ckbIfi{this, "ckbIfi"};      // "InterFiliais"
  TDateEdit edtDtn{this, "edtDtn"};
  TComboBox cmbSex{this, "cmbSex"};
  TEdit edtPai{this, "edtPai"}, edtMae{this, "edtMae"};
  TButton btnOK{this, "btnOK"};
  // phones
  TClientDataSet cdsTel;       // over DM->qrTel
  TDataSource dsTel{this, "dsTel"};
  TDBGrid dbgTel{this, "dbgTel"};
  // photo
  TImage imgFot{this, "imgFot"};
  TPopupMenu pmFot{this, "pmFot"};
  TMenuItem mnuArq{this, "mnuArq"}, mnuCam{this, "mnuCam"};
  TOpenDialog dlgFot{this, "dlgFot"};

  // ---- history page
  TPanel panMov{this, "panMov"};         // the move's details beside the list
  TLabel lblFilHis{this, "lblFilHis"}, lblDatHis{this, "lblDatHis"}, lblHorHis{this, "lblHorHis"},
      lblOpeHis{this, "lblOpeHis"}, lblFilMov{this, "lblFilMov"};
  TComboBox cmbFilHis{this, "cmbFilHis"};   // the branches, each item with its code
  TClientDataSet cdsHis;       // the customer's moves
  TDataSource dsHis{this, "dsHis"};
  TDBGrid dbgHis{this, "dbgHis"};
  TClientDataSet cdsPag, cdsIte;   // the payments and items of the move's coupon
  TDataSource dsPag{this, "dsPag"}, dsIte{this, "dsIte"};
  TDBGrid dbgPag{this, "dbgPag"}, dbgIte{this, "dbgIte"};
  TButton btnReimp{this, "btnReimp"};      // reprint of a debit move's coupon
  TButton btnImp{this, "btnImp"};        // "Impressão": the statement "EspCtaCor"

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
  std::string dddPadrao = "11";   // for an area code left empty

  TComboBox cmbTip{this, "cmbTip"};
  TEdit edtDDD{this, "edtDDD"};
  TMaskEdit edtNum{this, "edtNum"};
  TEdit edtObs{this, "edtObs"};

  void FormShow(TObject* Sender);
  void edtObsKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
};

extern TfCliMan* fCliMan;
extern TFPegTel* FPegTel;
