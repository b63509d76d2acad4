#pragma once
// TFGerNCom ("Gerenciamento da Numeração das Comandas"): the tab numbers the installation uses,
// with the order open under each. Ranges are included or excluded whole (one transaction each);
// "Zerar Numeração" removes every number.
#include <cstdint>
#include <string>

#include "core/forms/csezform.h"
#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

class TDM;

// The most numbers one inclusion takes.
inline constexpr int64_t kMaxFaixaComandas = 100000;

// Includes (numbers already valid stay once) or excludes the numbers first..last in one
// transaction; false, with nothing changed, when the server refused it.
bool IncluiFaixaComandas(TDM& dm, int64_t ini, int64_t fim);
bool ExcluiFaixaComandas(TDM& dm, int64_t ini, int64_t fim);

class TFGerNCom : public TcsEZForm {
public:
  explicit TFGerNCom(TComponent* owner = nullptr);
  ~TFGerNCom() override;

  std::string ope;            // "I" inclusion, "E" exclusion of a range
  TClientDataSet cds;         // DM->qrLstCom
  TDataSource ds{this, "ds"};
  TDBGrid dbg{this, "dbg"};
  TPanel pnlDir{this, "pnlDir"};        // the buttons and the range, beside the grid
  TButton btnInc{this, "btnInc"}, btnExc{this, "btnExc"}, btnZer{this, "btnZer"};
  TPanel pnlFai{this, "pnlFai"};        // the range, hidden until asked for
  TEdit edtIni{this, "edtIni"}, edtFim{this, "edtFim"};   // whole numbers, up to 13 digits

  void FormShow(TObject* Sender);
  void dbgKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void btnIncClick(TObject* Sender);
  void btnExcClick(TObject* Sender);
  void btnZerClick(TObject* Sender);
  void edtFaiKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtFimExit(TObject* Sender);

private:
  bool saindo_ = false;   // the panel is being closed: leaving the last number asks nothing
  void Faixa(const std::string& op);
  void FechaFaixa();
};

extern TFGerNCom* FGerNCom;
