#pragma once
// Services the store sells ("Manutenção de Serviços"): the list TFSrvMan, searched by name as
// typed, with the current service's note, for maintenance ("M") or for picking one ("P"); the
// record TFSrvCad. A service is a product of the same code: deleting it is refused while it has
// stock, sales or purchases, and otherwise removes its service, note and product rows together.
#include <string>

#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

class TDM;

// The outcome of a service's delete guards: "" when it may go, else the message.
std::string ServicoExcluivel(TDM& dm, int cod);
// Deletes the service's rows (service, note and product rows) in one transaction, its guards
// asked again under the service's lock (a sale or stock that came while the question was on the
// screen keeps it): "" when deleted, else why not (nothing deleted).
std::string ExcluiServico(TDM& dm, int cod);

class TFSrvMan : public TForm {
public:
  explicit TFSrvMan(TComponent* owner = nullptr);
  ~TFSrvMan() override;

  std::string oper = "M";   // "M" maintenance, "P" picking
  int Cod = 0;              // the service picked, 0 when none

  // The design is in fsrvman.form, over the frame picture.
  TEdit edtPsq{this, "edtPsq"};       // upper case search
  TClientDataSet cds;       // over DM->qrSrv, or its columns with the search's condition
  TDataSource ds{this, "ds"};
  TDBGrid dbg{this, "dbg"};
  TMemo memObs{this, "memObs"};       // the current service's note

  void FormShow(TObject* Sender);
  void edtPsqChange(TObject* Sender);
  void edtPsqKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgDblClick(TObject* Sender);
  void cdsAfterScroll(TDataSet& d);

private:
  // Reopens the list with the services whose name matches `condicao` ("" for all).
  void Lista(const std::string& condicao);
  void Abre(const std::string& oper);
  void Exclui();
};

class TFSrvCad : public TForm {
public:
  explicit TFSrvCad(TComponent* owner = nullptr);
  std::string oper = "I";   // "I" including, "A" altering
  TButton btnOK{this, "btnOK"};
};

extern TFSrvMan* FSrvMan;
extern TFSrvCad* FSrvCad;
