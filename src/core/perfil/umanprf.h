#pragma once
// One access profile: creating it (name, description, master flag) and granting it routines of
// the catalogue. The tree holds the routine groups (picture 2) with their routines, picture 0
// when the profile grants the routine and 1 when not; a double click or Space toggles one.
// A master profile needs no routines: creating one closes the window at once.
#include <string>

#include "core/forms/csezform.h"
#include "platform/db/db.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/stdctrls.h"

class TfManPrf : public TcsEZForm {
public:
  explicit TfManPrf(TComponent* owner = nullptr);

  TLabel labNom{this, "labNom"};
  TEdit edtNom{this, "edtNom"};
  TLabel labDsc{this, "labDsc"};
  TEdit edtDsc{this, "edtDsc"};
  TCheckBox ckbMst{this, "ckbMst"};
  TButton cmdMarFnc{this, "cmdMarFnc"};
  TTreeView trvPrf{this, "trvPrf"};
  TImageList imlPrf{this, "imlPrf"};
  TClientDataSet cdsRot;      // the routine catalogue (DM->qrRot)
  TClientDataSet cdsPrfDet;   // the routines the profile grants (DM->qrPrfDet)

  std::string oque;   // "I" creating, "A" editing
  int codPrf = 0;

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtNomExit(TObject* Sender);
  void edtDscExit(TObject* Sender);
  void ckbMstClick(TObject* Sender);
  void trvPrfDblClick(TObject* Sender);
  void trvPrfKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void cmdMarFncClick(TObject* Sender);

  // Toggles the grant of a routine node (not a group): the row of cdprf001 deleted or inserted.
  void Alterna(TTreeNode* node);

private:
  bool mostrando_ = false;   // the caller's settings before the show write nothing
  void MostraArvore(bool mostra);
  void MontaArvore();
  void AbreDados();
  // "" when the node's routine was granted or taken away (`imagem`), else why not.
  std::string Grava(TTreeNode* node, int imagem);
  void AtualizaPerfil();
  // Shows a refused write (true; "" shows nothing, false); a profile deleted on another
  // workstation closes the screen.
  bool Recusa(const std::string& erro);
};

extern TfManPrf* fManPrf;
