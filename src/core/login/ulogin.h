#pragma once
// The login window: user name and password, checked against cdusu000; on success the operator
// record DM->Usuario is filled and the name shown in the main window's status bar.
#include "core/forms/csezform.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

class TFLogin : public TcsEZForm {
public:
  explicit TFLogin(TComponent* owner = nullptr);

  TPanel panTit{this, "panTit"};
  TLabel labTit{this, "labTit"};
  TLabel labUsu{this, "labUsu"};
  TLabel labSen{this, "labSen"};
  // The OK button and the spare edit sit behind the user box: the operator never sees them,
  // they only give the focus somewhere to go when it leaves the password box.
  TButton cmdOK{this, "cmdOK"};
  TEdit edtAux{this, "edtAux"};
  TEdit edtUsu{this, "edtUsu"};
  TEdit edtSen{this, "edtSen"};
  TPanel panRod{this, "panRod"};
  TLabel labVrs{this, "labVrs"};

  void FormShow(TObject* Sender);
  void edtUsuEnter(TObject* Sender);
  void edtUsuKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtSenEnter(TObject* Sender);
  void edtSenKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtSenExit(TObject* Sender);

private:
  bool checa_ = false;   // leaving the password box checks it
};

extern TFLogin* FLogin;

// The start-up step: shows the login window modally and destroys it. Afterwards DM->Usuario.cod
// is empty when nobody logged in.
void ExecutaLogin();
