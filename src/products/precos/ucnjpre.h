#pragma once
// Price sets: the list TFManCnjPre ("Conjunto de Preços"), the name dialog TFCnjPreCad and the
// member list TFCnjPreMst. A set is a row of cdcnj000; a product joins at most one through
// cdpre00c (chosen in the product register).
#include <string>

#include "core/forms/csezform.h"
#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

class TFManCnjPre : public TForm {
public:
  explicit TFManCnjPre(TComponent* owner = nullptr);
  TClientDataSet cds;   // before the grid, which lets go of it when destroyed
  TDBGrid dbg{this, "dbg"};
  TDataSource ds{this, "ds"};
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void dbgKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  // Removes the set and its memberships in one unit, under the set's lock (a product's save holds
  // the set it joins until it ends, so the memberships removed are all there are). `desvincula`:
  // the operator agreed to unlink the products of the set; without it a set some product joined
  // on another workstation since the list looked is kept. "" when removed (or gone already), else
  // the message (nothing removed).
  static std::string ExcluiConjunto(int cnj, bool desvincula);

private:
  void Ativa();
};

class TFCnjPreCad : public TcsEZForm {
public:
  explicit TFCnjPreCad(TComponent* owner = nullptr);
  int acao = 1;   // 1 new, 2 rename `cod`
  int cod = 0;
  TEdit edtNom{this, "edtNom"};
  TButton cmdOK{this, "cmdOK"};
  void FormShow(TObject* Sender);
  void edtNomKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void cmdOKClick(TObject* Sender);
};

class TFCnjPreMst : public TForm {
public:
  explicit TFCnjPreMst(TComponent* owner = nullptr);
  int cnj = 0;
  std::string nom;
  TClientDataSet cds;   // before the grid, which lets go of it when destroyed
  TPanel panCnj{this, "panCnj"};
  TDBGrid dbg{this, "dbg"};
  TDataSource ds{this, "ds"};
  TPopupMenu pmn{this, "pmn"};
  TMenuItem mnuExc{this, "mnuExc"};
  void FormShow(TObject* Sender);
  void dbgKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void mnuExcClick(TObject* Sender);

private:
  void Abre();
};

extern TFManCnjPre* FManCnjPre;
extern TFCnjPreCad* FCnjPreCad;
extern TFCnjPreMst* FCnjPreMst;
