#pragma once
// What the finance register screens share: the message of a refused save, the reference check
// before a delete, the list read again on the same row, and the CNPJ as it is shown.
#include <string>
#include <string_view>
#include <vector>

#include "core/dm/udm.h"
#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/forms.h"

inline constexpr const char* kNaoEfetuada = "Operação não efetuada...";

// True when `sql` (a select) finds a row. A lookup that fails counts as found: a delete is
// never let through because the check could not be made.
bool Usado(const std::string& sql);

// A delete guard: a select that finds a row while the record is still referred to, and the
// message that refuses the delete then.
struct TGuarda {
  std::string sql;
  std::string recusa;
};
// The message of the first guard whose select finds a row ("" when none does).
std::string RecusaExclusao(const std::vector<TGuarda>& guardas);
// Deletes a register's record once the operator confirmed it: in one transaction the record's
// row (`tabela` where `onde`) is locked and the guards are asked again there, so a reference
// another workstation added while the question was on the screen keeps the record; then
// `exclusoes` run. "" when deleted; otherwise the guard's message, `sumiu` when the record was
// deleted meanwhile, or kNaoEfetuada (nothing deleted).
std::string ExcluiRegistro(TDM& dm, std::string_view tabela, std::string_view onde, const std::vector<TGuarda>& guardas,
                           const std::vector<std::string>& exclusoes, const std::string& sumiu);
// A register screen's Delete: the first guard's message at once; otherwise the question
// `pergunta` and, on Yes, ExcluiRegistro of the record's own row (`tabela` where `onde`), whose
// refusal is shown.
void ConfirmaExclusao(const std::vector<TGuarda>& guardas, const std::string& pergunta, std::string_view tabela,
                      const std::string& onde, const std::string& sumiu);
// A register record's save: `sql` inserts the record (`novo`) or changes the row of `tabela`
// that `onde` picks, under its lock (AlteraRegistro), so a record another workstation deleted
// since the list showed it is refused with `sumiu` instead of closing as saved. "" when saved;
// otherwise the refusal (kNaoEfetuada when the statement failed).
std::string GravaRegistro(bool novo, std::string_view tabela, const std::string& onde, const std::string& sql,
                          const std::string& sumiu);
// Shows the refusal `erro` of a record screen's save and returns true ("": nothing shown,
// false). A record changed on another workstation closes `tela` (mrCancel): its picture is
// stale, and its list reads again; any other refusal leaves it open, on `foco`, to try again.
bool RecusaGravacao(TForm& tela, const std::string& erro, TWinControl& foco);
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
  // Read again on the same row; after a record screen whatever it ended with, since one that
  // finds its record changed on another workstation closes unsaved.
  void Rele();

protected:
  virtual void Inclui() = 0;
  virtual void Altera() = 0;
  virtual void Exclui() {}
  bool espacoInclui = false;

private:
  const char* chave_;
};
