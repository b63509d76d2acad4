#pragma once
// TfEntNfe: the received supplier XML documents still pending (cdentnfe), of one supplier or of
// all. The operator picks one to enter (Enter or a double click: `seq`), exports one as a file
// (its bytes as stored), or brings the supplier's register up to date from one. The caller sets
// `frn` (a supplier code as text, empty for all) and reads `seq` (0: none chosen).
#include <memory>
#include <string>

#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

class TPessoa;

class TfEntNfe : public TForm {
public:
  explicit TfEntNfe(TComponent* owner = nullptr);
  ~TfEntNfe() override;

  std::string frn;   // supplier code as text; empty: every supplier
  int seq = 0;       // the chosen document (cdentnfe.EntSeq), 0 when none
  TPessoa& Fornec() { return *FFornec; }

  TClientDataSet cdsNfe;   // over DM->qrEntNfe, with the statement of the filter
  TDataSource dsNfe{this, "dsNfe"};
  TLabel labFlt{this, "labFlt"};
  TComboBox cmbFlt{this, "cmbFlt"};
  TDBGrid dbgNfe{this, "dbgNfe"};
  TPopupMenu popNfe{this, "popNfe"};
  TMenuItem popAtuFor{this, "popAtuFor"};
  TMenuItem popExpXml{this, "popExpXml"};
  TSaveDialog dlgSalva{this, "dlgSalva"};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void cmbFltChange(TObject* Sender);
  void dbgNfeKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgNfeDblClick(TObject* Sender);
  void dbgNfeDrawColumnCell(TObject* Sender, const TRect& Rect, int DataCol, TColumn* Column, unsigned State);
  void popNfePopup(TObject* Sender);
  void popAtuForClick(TObject* Sender);
  void popExpXmlClick(TObject* Sender);

private:
  std::unique_ptr<TPessoa> FFornec;
  void Escolhe();
};

extern TfEntNfe* fEntNfe;
