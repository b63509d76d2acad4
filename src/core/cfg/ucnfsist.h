#pragma once
// System configuration of a branch (cdfil000): the account the system mails from, the
// accountant and the accountant's mail, the A1 certificates that sign NF-e (cdfil00c) and the
// NF-e issuing defaults, on five pages; a test e-mail through the mail sender.
//
// Certificates are A1 only: a PFX file read in memory with its password. The Windows store
// of A3 cards and tokens does not exist here; stored A3 rows stay listed and can be deleted.
#include <memory>
#include <string>

#include "core/dm/ufillcmb.h"
#include "core/dm/ustructs.h"
#include "core/forms/formpadrao.h"
#include "platform/db/db.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/stdctrls.h"

class TFCfgSist : public TFormPadrao {
public:
  explicit TFCfgSist(TComponent* owner = nullptr);
  ~TFCfgSist() override;

  // Datasets first: the grid and its source, declared after them, let go of them first.
  TClientDataSet cdsCrt;   // over DM->qrCrtDig
  TSQLQuery qrModPag, qrModFrt;
  TDataSource dsCrt{this, "dsCrt"};
  TComboBox cmbFil{this, "cmbFil"};
  TPageControl pgCfgEma{this, "pgCfgEma"};
  TTabSheet tsEma{this, "tsEma"}, tsCnt{this, "tsCnt"}, tsCntEma{this, "tsCntEma"}, tsCrt{this, "tsCrt"},
      tsDFe{this, "tsDFe"};
  // "Email Geral"
  TEdit edtEma{this, "edtEma"}, edtSmtpHost{this, "edtSmtpHost"}, edtSmtpPort{this, "edtSmtpPort"},
      edtSmtpUser{this, "edtSmtpUser"}, edtSmtpPass{this, "edtSmtpPass"};
  TCheckBox ckbSSL{this, "ckbSSL"}, ckbTLS{this, "ckbTLS"};
  TButton cmdTstCfg{this, "cmdTstCfg"};
  // "Contador"
  TEdit edtCntNom{this, "edtCntNom"}, edtCntCpf{this, "edtCntCpf"}, edtCntCnpj{this, "edtCntCnpj"},
      edtCntCrc{this, "edtCntCrc"}, edtCntEmC{this, "edtCntEmC"}, edtCntEnd{this, "edtCntEnd"},
      edtCntEndNum{this, "edtCntEndNum"}, edtCntEndCmp{this, "edtCntEndCmp"}, edtCntBai{this, "edtCntBai"},
      edtCntCep{this, "edtCntCep"}, edtCntTel{this, "edtCntTel"};
  TComboBox cmbCntEst{this, "cmbCntEst"}, cmbCntCid{this, "cmbCntCid"};
  // "Email Contador"
  TEdit edtCntEma{this, "edtCntEma"}, edtCntEmaCC{this, "edtCntEmaCC"};
  // "Certificados"
  TComboBox cmbPrtSeg{this, "cmbPrtSeg"}, cmbLibSeg{this, "cmbLibSeg"};
  TCheckBox ckbHabTrc{this, "ckbHabTrc"};
  TDBGrid dbgCrt{this, "dbgCrt"};
  TEdit edtCrtSer{this, "edtCrtSer"}, edtCrtSen{this, "edtCrtSen"}, edtCrtPFX{this, "edtCrtPFX"};
  TButton cmdPesquisarCertificado{this, "cmdPesquisarCertificado"}, cmdPesquisarPFX{this, "cmdPesquisarPFX"};
  // "DF-e"
  TComboBox cmbAmb{this, "cmbAmb"}, cmbVrsNFe{this, "cmbVrsNFe"}, cmbModPagto{this, "cmbModPagto"},
      cmbModFrete{this, "cmbModFrete"};
  TEdit edtNFePrd{this, "edtNFePrd"}, edtNFeHom{this, "edtNFeHom"}, edtNotSer{this, "edtNotSer"};
  TButton btnSalvarConfig{this, "btnSalvarConfig"};

  TOpenDialog dlgPFX{this, "dlgPFX"};

  int fil = 0;
  std::string CidIBGE;
  std::unique_ptr<TFillCmb> modPagto, modFrete;
  TCrtDig crt;   // the certificate last checked

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void cmbFilClick(TObject* Sender);
  void btnSalvarConfigClick(TObject* Sender);
  void cmdTstCfgClick(TObject* Sender);
  void cmdPesquisarCertificadoClick(TObject* Sender);
  void cmdPesquisarPFXClick(TObject* Sender);
  void edtCrtSenExit(TObject* Sender);
  void dbgCrtKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void cmbLibSegClick(TObject* Sender);
  void cmbCntEstClick(TObject* Sender);
  void cmbCntCidExit(TObject* Sender);
  void cmbAmbExit(TObject* Sender);
  void edtEmaChange(TObject* Sender);
  void pgCfgEmaChange(TObject* Sender);

  // Loads the settings of branch `fil` into the pages.
  void CarregaFilial();
  // Checks the certificate of the page: letter "O" a PFX file, "W" the Windows store (which
  // loads nothing here). Fills `rec` (NumSer empty when no usable certificate was read). What
  // makes it unusable is shown, or put into `motivo` when one is given.
  void ChecaCertificado(const std::string& letra, TCrtDig& rec, std::string* motivo = nullptr);

private:
  bool carregando_ = false;
  std::string cidCarregada_, estCarregado_;   // the accountant's city and state as loaded
  std::string nprCarregado_, nhoCarregado_;   // the next NF-e numbers as loaded (production, homologation)
  // Reads and stores the certificate of the page, when a file or a serial is given; "" when
  // stored or none was given, else why it was not stored (for the save's one message).
  std::string GravaCertificado();
  void AbreCertificados();
  void SomenteA1();
};

extern TFCfgSist* FCfgSist;
