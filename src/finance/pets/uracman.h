#pragma once
// Species and breeds of the pet shop: the breed list TFRacMan (filtered by species, located by
// typed letters), the breed record TFRacCad and the species record TFEspCad. Names are stored in
// upper case without accents, so two names differing only by accents are one breed; every
// species has its breed "RND", written with it.
#include <string>

#include "core/forms/csezform.h"
#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

class TFRacMan : public TcsEZForm {
public:
  explicit TFRacMan(TComponent* owner = nullptr);
  ~TFRacMan() override;

  // The design is in fracman.form.
  TComboBox cmbEsp{this, "cmbEsp"};   // "TODAS", then the species by name, each with its code
  TClientDataSet cds;       // over DM->qrRac
  TDataSource ds{this, "ds"};
  TDBGrid dbg{this, "dbg"};
  TEdit edtPsq{this, "edtPsq"};       // the incremental search, shown while typing
  TPopupMenu pmRac{this, "pmRac"};
  TMenuItem mnuAlt{this, "mnuAlt"}, mnuInc{this, "mnuInc"};

  void FormShow(TObject* Sender);
  void cmbEspChange(TObject* Sender);
  void cmbEspKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgKeyPress(TObject* Sender, TChar& Key);
  void edtPsqChange(TObject* Sender);
  void edtPsqKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtPsqExit(TObject* Sender);
  void pmRacPopup(TObject* Sender);
  void mnuAltClick(TObject* Sender);
  void mnuIncClick(TObject* Sender);

  // The species the combo's item i stands for (0 for "TODAS").
  int Especie(int i) const;

private:
  int marca_ = 0;   // the row (RacCod) the search started on
  void CarregaEspecies();
  void AbreCad(const std::string& oper);
  void FechaPsq();
};

class TFRacCad : public TcsEZForm {
public:
  explicit TFRacCad(TComponent* owner = nullptr);

  std::string oper = "I";   // "I" including, "A" altering
  int cod = 0;              // the breed altered; 0 including
  int esp = 0;              // the species shown first

  // The design is in fraccad.form: the oval frame, the species and the name.
  TComboBox cmbEsp{this, "cmbEsp"};
  TEdit edtNom{this, "edtNom"};       // upper case, 30 characters

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void cmbEspKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void FormKeyPress(TObject* Sender, TChar& Key);
  void edtNomExit(TObject* Sender);
  // Saves the breed: the dialog closes with 1 when written.
  void Grava();
};

class TFEspCad : public TcsEZForm {
public:
  explicit TFEspCad(TComponent* owner = nullptr);

  std::string oper = "I";

  // The design is in fespcad.form: the oval frame and the name.
  TEdit edtNom{this, "edtNom"};      // upper case, 20 characters

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void FormKeyPress(TObject* Sender, TChar& Key);
  // Saves the species with its breed "RND": the dialog closes with 1 when written.
  void Grava();
};

// The code the combo's item i carries (0 for none).
int CodigoItem(const TComboBox& c, int i);
// Fills a combo with the species by name (each item carrying its code) after `primeiro`, when
// given; the item of species `escolhida` is selected (none when absent).
void ListaEspecies(TComboBox& c, const char* primeiro, int escolhida);

extern TFRacMan* FRacMan;
extern TFRacCad* FRacCad;
extern TFEspCad* FEspCad;
