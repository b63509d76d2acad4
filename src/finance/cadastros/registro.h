#pragma once
// What the finance register screens share: the message of a refused save, the reference check
// before a delete, the list read again on the same row, and the CNPJ as it is shown.
#include <string>

#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/forms.h"

inline constexpr const char* kNaoEfetuada = "Operação não efetuada...";

// True when `sql` (a select) finds a row. A lookup that fails counts as found: a delete is
// never let through because the check could not be made.
bool Usado(const std::string& sql);
// Reads the list again and returns to the row whose `chave` it was on.
void ReleMantendo(TClientDataSet& cds, const char* chave);
// "12.345.678/0001-90" from the 14 digits; "" for an empty text.
std::string MascaraCNPJ(const std::string& cnpj);

// The list screens of the registers: a read-only grid over a named query of the data module,
// opened with the screen and closed with it; Esc closes, Insert includes, Space alters the
// current row (or includes on an empty list where `espacoInclui`), Delete deletes where the
// screen can. Its design (registro.form) is loaded first; each list's own file then names the
// screen and gives the grid its columns.
class TFListaReg : public TForm {
public:
  TFListaReg(TComponent* owner, TSQLQuery& consulta, const char* chave);
  ~TFListaReg() override;

  TClientDataSet cds;
  TDataSource ds{this, "ds"};
  TDBGrid dbg{this, "dbg"};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  // Read again on the same row.
  void Rele();

protected:
  virtual void Inclui() = 0;
  virtual void Altera() = 0;
  virtual void Exclui() {}
  bool espacoInclui = false;
  // Runs the record screen the list just filled; the list is read again when it saved (1).
  void Depois(TModalResult r) {
    if (r == mrOk) Rele();
  }

private:
  const char* chave_;
};
