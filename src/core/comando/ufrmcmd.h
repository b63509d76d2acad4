#pragma once
// The command box: the keyboard way into any routine. A letter typed in the main window opens
// it with that letter; Enter looks the typed name up among the routine names, and the main
// window then runs the menu entry of that routine.
#include <string>

#include "core/dm/ustructs.h"
#include "platform/db/db.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

class TfFrmCmd : public TForm {
public:
  explicit TfFrmCmd(TComponent* owner = nullptr);

  TRotina rotina;   // the routine found; empty when none
  std::string recusada;   // the name typed, when it is a rights key the operator lacks

  TImage img{this, "img"};
  TEdit edtCmd{this, "edtCmd"};
  TSQLQuery qrRotina;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtCmdKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);

  // The routine whose name (cdrotnom.RotNom) is exactly `nome`; the last matching row wins.
  TRotina AchaRotina(const std::string& nome);
  // Clicks every item of the main menu whose Tag is `cod` (hidden ones too); how many it clicked.
  // A code of 0 names no entry (untagged items all carry it) and runs nothing.
  int ExecutaMenu(int cod);
  // Runs the routine's menu entry: by its code, or, when the code names no entry (an untagged
  // entry has code 0; an installation's catalogue may carry a code the menu does not have), the
  // entry whose rights key is the routine's. How many items it clicked.
  int ExecutaRotina(const TRotina& r);
};

extern TfFrmCmd* fFrmCmd;

// What the main window does with a letter typed in it: opens the box with the letter, and runs
// the routine found when it is a menu routine whose own rights key the operator has; a name the
// catalogue does not know that is a menu entry's rights key runs that entry. A name that leads
// to no menu entry says "Rotina não disponível"; a refused key says nothing.
void AbreComando(TChar letra);
