#pragma once
// The user list: code and name of every user, the level-99 mark, Insert for a new user, Space
// to change one, F9 for the password.
#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/forms.h"

class TfUsuMan : public TForm {
public:
  explicit TfUsuMan(TComponent* owner = nullptr);

  TClientDataSet cdsUsu;   // over DM->qrUsu (its provider dspUsu)
  TDataSource dsUsu{this, "dsUsu"};
  TDBGrid dbgUsu{this, "dbgUsu"};

  void FormCreate(TObject* Sender);
  void dbgUsuKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgUsuDrawColumnCell(TObject* Sender, const TRect& Rect, int DataCol, TColumn* Column, unsigned State);

  // The current row's value of a column ("" on an empty list).
  std::string Atual(const char* campo);

private:
  void AbreCad(const std::string& oque);
  void AbreSen(const std::string& oque);
  void Rele();
};

extern TfUsuMan* fUsuMan;
