#pragma once
// TFPetCad ("Cadastro dos Pets"): shows the pets registered for customers, one at a time, with
// their photo. The data panels are disabled: only the photo changes (from a picture file or from
// the camera dialog TfCaptura working on the pet). A letter typed while browsing opens the pet
// search TFPetPsq, a dialog with its name edit, its mode picture and an empty list.
#include <string>

#include "platform/ui/comctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

class TDM;

// Any picture file's bytes stored as the pet's photo (JPEG), replacing the former one in one
// transaction. "" when stored, else the message (the former photo is kept), naming the file
// `nome` when its picture is refused.
std::string GravaFotoPet(TDM& dm, int petCod, std::string_view arquivo, const std::string& nome = {});

class TFPetCad : public TForm {
public:
  explicit TFPetCad(TComponent* owner = nullptr);

  std::string oper;          // "O" opened from the menu; "C" typed letters open no search
  std::string oque = "N";    // "N" browsing
  int codPet = 0;            // the pet shown when not opened from the menu
  int PetCod() const { return cod_; }   // the pet on screen, 0 when none

  // The design is in fpetcad.form; the labels, the photo's panel and the other pages are the
  // form's own.
  TPageControl pgc{this, "pgc"};
  TTabSheet tabBas{this, "tabBas"};

  // ---- "Cadastro Básico"
  TPanel pnlBas{this, "pnlBas"};   // the data, disabled
  TEdit edtCod{this, "edtCod"}, edtNom{this, "edtNom"};
  TComboBox cmbEsp{this, "cmbEsp"}, cmbRac{this, "cmbRac"}, cmbPrt{this, "cmbPrt"}, cmbSex{this, "cmbSex"};
  TEdit edtCli{this, "edtCli"}, edtCliNom{this, "edtCliNom"};
  TDateEdit edtDti{this, "edtDti"}, edtDtU{this, "edtDtU"}, edtDtN{this, "edtDtN"};
  TPanel pnlIda{this, "pnlIda"};   // the age as text
  TEdit edtCor{this, "edtCor"}, edtCmp{this, "edtCmp"}, edtChp{this, "edtChp"}, edtPdg{this, "edtPdg"},
      edtRGA{this, "edtRGA"};
  TImage imgFot{this, "imgFot"};   // beside the data: the photo, with its menu
  TPopupMenu pmFot{this, "pmFot"};
  TMenuItem mnuArq{this, "mnuArq"}, mnuCam{this, "mnuCam"};
  TOpenDialog dlgFot{this, "dlgFot"};

  // ---- "Informações Adicionais"
  TEdit edtCod2{this, "edtCod2"}, edtNom2{this, "edtNom2"}, edtVetNom{this, "edtVetNom"},
      edtVetTel{this, "edtVetTel"}, edtSng{this, "edtSng"};
  TMemo memAlr{this, "memAlr"}, memObs{this, "memObs"};

  TButton btnOK{this, "btnOK"}, btnCnc{this, "btnCnc"};   // hidden: nothing is saved here

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void FormKeyPress(TObject* Sender, TChar& Key);
  void cmbEspChange(TObject* Sender);
  void mnuArqClick(TObject* Sender);
  void mnuCamClick(TObject* Sender);

  // Shows the pet with that code (every field emptied first).
  void MostraPet(int cod);
  void MostraFoto();

private:
  int cod_ = 0;
  void Limpa();
  void CarregaRacas(int especie, const std::string& escolhida);
};

class TFPetPsq : public TForm {
public:
  explicit TFPetPsq(TComponent* owner = nullptr);

  bool porPet = true;   // the mode: by pet (dog) or by owner (person)

  // The design is in fpetpsq.form, over the frame picture.
  TEdit edtNom{this, "edtNom"};
  TImage imgMod{this, "imgMod"};     // "IMG_DOG" or "IMG_HUM"
  TButton btnAva{this, "btnAva"};    // "Avançado >>" / "Avançado <<"
  TClientDataSet cds;      // empty: the search lists nothing
  TDataSource ds{this, "ds"};
  TDBGrid dbg{this, "dbg"};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtNomKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void btnAvaClick(TObject* Sender);
  void Modo(bool pet);
};

extern TFPetCad* FPetCad;
extern TFPetPsq* FPetPsq;
