#pragma once
// "MAPA DE EMISSÃO DE NOTAS FISCAIS": the outgoing notes of a period (typed ones left out) of one
// branch or all, optionally of one customer or supplier, counted and totalled by state, the
// printed list, and the package "NotEmitidas.zip" of the notes' XML with "NFEmitidas.pdf",
// mailed to the accountant, the chosen customer or supplier or another address, or written
// into a folder.
#include <string>

#include "core/forms/csezform.h"
#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

class TFRelEmiNot : public TcsEZForm {
public:
  explicit TFRelEmiNot(TComponent* owner = nullptr);

  std::string DstEma = "C";    // "C" accountant, "L" customer, "F" supplier, "O" another address, "G" folder

  TComboBox cmbFil{this, "cmbFil"};   // "TODOS" and the branches, each item with its code
  TDateEdit edtIni{this, "edtIni"}, edtFim{this, "edtFim"};
  TComboBox cmbDet{this, "cmbDet"};   // "TOTAL", "Cliente", "Fornecedor"
  TComboBox cmbNom{this, "cmbNom"};   // the party, each item with its code
  TButton cmdFlt{this, "cmdFlt"}, cmdImp{this, "cmdImp"}, cmdEnv{this, "cmdEnv"};
  TPopupMenu mnuEnv{this, "mnuEnv"};
  TMenuItem mnuEnvCnt{this, "mnuEnvCnt"}, mnuEnvOut{this, "mnuEnvOut"}, mnuGerArq{this, "mnuGerArq"};
  TEdit edtEmi{this, "edtEmi"}, edtEmiTot{this, "edtEmiTot"}, edtCnc{this, "edtCnc"}, edtCncTot{this, "edtCncTot"},
      edtDng{this, "edtDng"}, edtDngTot{this, "edtDngTot"}, edtAut{this, "edtAut"}, edtAutTot{this, "edtAutTot"};
  TFloatingPanel panDir{this, "panDir"};   // "DIRETÓRIO PARA GERAR OS ARQUIVOS", below the send button
  TEdit edtDir{this, "edtDir"};
  TButton cmdDir{this, "cmdDir"};
  TFloatingPanel panOut{this, "panOut"};   // another address, below the send button
  TEdit edtOutNom{this, "edtOutNom"}, edtOutEma{this, "edtOutEma"};
  TClientDataSet cds;
  TDataSource ds{this, "ds"};
  TDBGrid dbg{this, "dbg"};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void cmbDetClick(TObject* Sender);
  void FiltroMudou(TObject* Sender);
  void cmdFltClick(TObject* Sender);
  void cmdImpClick(TObject* Sender);
  void cmdEnvClick(TObject* Sender);
  void mnuEnvCntClick(TObject* Sender);
  void mnuEnvOutClick(TObject* Sender);
  void mnuGerArqClick(TObject* Sender);
  void edtOutEmaKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void cmdDirClick(TObject* Sender);

  // The list statement (branch 0: every branch; party "C" or "F" with its code, or none).
  static std::string Sql(int filial, TDateTime ini, TDateTime fim, const std::string& parte, int codigo);
  // An address a mail can go to (the mail sender's one rule, EnderecoEmailAceitavel), blanks around it aside.
  static bool EmailValido(const std::string& email);
  // The folder the package goes to ("c:\pelmo\tmp\" mapped, or the chosen folder for "G").
  std::string PastaPacote() const;

  // The summary of the notes of `notas` (those issued in homologation left out), as the boxes
  // show it.
  struct TResumo {
    std::string qEmit, qCanc, qDeneg, qAutor, tEmit, tCanc, tDeneg, tAutor;
  };
  static TResumo Resume(TDataSet& notas);

private:
  // The package: written into the folder ("G") or mailed, one package per branch of the list.
  void Pacote();
  // The printed list of the rows of `cds` with the summary `r`, headed for branch `fil` (0: every
  // branch); previewed, or written to `pdf`.
  void Imprime(int fil, const TResumo& r, const std::string& pdf);
  // Every row of the list again, after a branch's package read its own.
  void TiraFiltroDaFilial();
  // The accepted cancellation event (its procEventoNFe) kept with a note; "" when none is.
  static std::string EventoCancelamento(int fil, int ord);
  std::string pasta_;          // the folder chosen for "G"
};

extern TFRelEmiNot* FRelEmiNot;
