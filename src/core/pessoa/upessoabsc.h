#pragma once
// TFPesPsq: the person search window. The operator types a name, a code or the beginning of a
// CPF/CNPJ; the list follows the typing (and shows at once what the window opens with), Enter
// takes the only row or widens the search, saying so when a code or document finds nobody, and
// Enter or a double click on a row chooses it. Opened by TPessoa::pesquisa with the role set in PFC.
#include <string>

#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

class TDM;

class TFPesPsq : public TForm {
public:
  explicit TFPesPsq(TComponent* owner = nullptr);

  TImage img{this, "img"};
  TEdit edtPes{this, "edtPes"};
  TDBGrid dbg{this, "dbg"};
  TDataSource ds{this, "ds"};
  TSQLQuery qr;
  TClientDataSet cds;

  std::string PFC = "C";   // role: "C" customers, "F" suppliers
  int Cod = 0;             // the chosen code, 0 when none
  std::string Nom;         // the chosen name
  TDM* dm = nullptr;       // the data module whose connection the list reads (DM when none)

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtPesChange(TObject* Sender);
  void edtPesKeyPress(TObject* Sender, TChar& Key);
  void edtPesKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgDblClick(TObject* Sender);
  void dbgDrawColumnCell(TObject* Sender, const TRect& Rect, int DataCol, TColumn* Column, unsigned State);

  // Line of the statement that the typed filters replace.
  static constexpr int kLinhaOnde = 12;

private:
  std::string Codigo() const;   // "c.CliCod" or "f.ForCod"
  void Abre(const std::string& onde);
  void Escolhe();
};

extern TFPesPsq* FPesPsq;
