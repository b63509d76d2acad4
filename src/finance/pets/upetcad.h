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
// transaction. "" when stored, else the message (the former photo is kept).
std::string GravaFotoPet(TDM& dm, int petCod, std::string_view arquivo);

class TFPetCad : public TForm {
public:
  explicit TFPetCad(TComponent* owner = nullptr);

  std::string oper;          // "O" opened from the menu; "C" typed letters open no search
  std::string oque = "N";    // "N" browsing
  int codPet = 0;            // the pet shown when not opened from the menu
  int PetCod() const { return cod_; }   // the pet on screen, 0 when none

  TPageControl pgc{this};
  TTabSheet tabBas{this}, tabAdi{this}, tabHis{this};

  // ---- "Cadastro Básico"
  TPanel pnlBas{this};   // the data, disabled
  TLabel lblCod{this}, lblNom{this}, lblEsp{this}, lblRac{this}, lblPrt{this}, lblCli{this}, lblDti{this},
      lblDtU{this}, lblCor{this}, lblDtN{this}, lblCmp{this}, lblSex{this}, lblChp{this}, lblPdg{this}, lblRGA{this},
      lblFot{this};
  TEdit edtCod{this}, edtNom{this};
  TComboBox cmbEsp{this}, cmbRac{this}, cmbPrt{this}, cmbSex{this};
  TEdit edtCli{this}, edtCliNom{this};
  TDateEdit edtDti{this}, edtDtU{this}, edtDtN{this};
  TPanel pnlIda{this};   // the age as text
  TEdit edtCor{this}, edtCmp{this}, edtChp{this}, edtPdg{this}, edtRGA{this};
  TPanel pnlFot{this};   // beside the data: the photo
  TImage imgFot{this};   // "FOTO", with its menu
  TPopupMenu pmFot{this};
  TMenuItem mnuArq{this}, mnuCam{this};
  TOpenDialog dlgFot{this};

  // ---- "Informações Adicionais"
  TPanel pnlAdi{this};
  TLabel lblCod2{this}, lblNom2{this}, lblVetNom{this}, lblVetTel{this}, lblSng{this}, lblAlr{this}, lblObs{this};
  TEdit edtCod2{this}, edtNom2{this}, edtVetNom{this}, edtVetTel{this}, edtSng{this};
  TMemo memAlr{this}, memObs{this};

  TButton btnOK{this}, btnCnc{this};   // hidden: nothing is saved here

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

  TImage imgFundo{this};   // "IMG_MOLDURA"
  TEdit edtNom{this};
  TImage imgMod{this};     // "IMG_DOG" or "IMG_HUM"
  TButton btnAva{this};    // "Avançado >>" / "Avançado <<"
  TClientDataSet cds;      // empty: the search lists nothing
  TDataSource ds{this};
  TDBGrid dbg{this};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtNomKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void btnAvaClick(TObject* Sender);
  void Modo(bool pet);
};

extern TFPetCad* FPetCad;
extern TFPetPsq* FPetPsq;
