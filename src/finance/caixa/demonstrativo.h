#pragma once
// The takings statement's figures and the re-allocation of a coupon's payment forms, apart from
// the screens that show them.
#include <string>
#include <utility>
#include <vector>

#include "core/dm/udm.h"
#include "platform/rtl/currency.h"

// One row of the payment sums (qrFecCaiInd): coupon type ("V", "R", "S", or "I" for the shift
// rows), payment code, and the sum.
struct TSomaPag {
  std::string tip;
  std::string esp;
  Currency val;
};

struct TDemonstrativo {
  Currency VndDin, VndChq, VndCrt, VndTkt, VndCor, Devol, VndTot, Descnt;
  Currency RecDin, RecChq, RecCrt, RecTkt, RecTot, Feria, TktMedio;
  int Atend = 1;
};

// S(tip, esp): the first row of that type and code, 0 when none.
Currency SomaPag(const std::vector<TSomaPag>& somas, const std::string& tip, const std::string& esp);
// Every figure of the statement from the sum rows and the attendances (0 counts as 1).
TDemonstrativo CalculaDemonstrativo(const std::vector<TSomaPag>& somas, int atend);
// The figures as the template's variables: amounts "###,##0.00", Atend "###,##0".
std::vector<std::pair<std::string, std::string>> VariaveisDemonstrativo(const TDemonstrativo& d);

// What the statement of a mode covers: mode 2 one shift (terminal, opening stamp, and the branch
// when one is chosen, 0 for all), mode 3 a branch on a day, mode 4 the company on a day.
struct TFiltroCaixa {
  int modo = 2;
  int fil = 0;
  int pdv = 0;
  std::string dha;
  TDateTime dia = 0;
};
// The "from ... where ..." of a shift's own rows ("INI", "FIM", "SAN", "DEV": the statement's "I"
// rows) dated from `ini` to `fim` by their coupon, of branch `fil` and terminal `pdv` (0 for
// all); the statements of a day or a period take their returns through it, so that they add up
// to the statements of the shifts they sum. The payment rows are `p`, their coupons `c`.
std::string LinhasDeTurno(TDateTime ini, TDateTime fim, int fil, int pdv);
// Runs qrFecCaiInd with the mode's lines and returns its rows (empty when it failed).
std::vector<TSomaPag> LeSomas(TDM& dm, const TFiltroCaixa& f);
// The sale coupons the statement counts as attendances (valid coupons only).
int ContaAtendimentos(TDM& dm, const TFiltroCaixa& f);

// ---- re-allocation of a coupon's payment forms
struct TCupomChave {
  int fil = 0;
  int pdv = 0;
  std::string dha;
  int trn = 0;
};

// Payment kinds whose account moves and receivables a re-allocation cannot redo: a coupon paid
// with one of them keeps its payments, and the dialog does not offer them.
bool FormaNaoRealocavel(const std::string& esp);
// "" when the coupon's active payments may be re-allocated, else the message that refuses it.
std::string RecusaRealocacao(TDM& dm, const TCupomChave& c);

// A re-allocation is prepared on one workstation as pending rows ("X") of the coupon that carry
// the workstation's mark in PagDoc: the number of its connection on the server. The row keeps
// the meaning the tills give it (pending: neither paid nor cancelled; no column is added to
// their table), the mark leaves the row when it becomes active, and two workstations on one
// coupon each see and confirm only their own rows. The mark of this workstation ("" when it
// could not be read).
std::string MarcaEstacao(TDM& dm);
// Removes the coupon's pending rows of workstations no longer connected (their re-allocation was
// abandoned), and those without a mark; the pending rows of a workstation at work stay.
bool LimpaPendentes(TDM& dm, const TCupomChave& c);
// Removes this workstation's pending rows of the coupon (its re-allocation left unconfirmed).
bool DescartaPendentes(TDM& dm, const TCupomChave& c, const std::string& marca);
// A pending row of this workstation with the kind and amount chosen in the dialog, after the
// coupon's last row.
bool IncluiPendente(TDM& dm, const TCupomChave& c, const std::string& marca, const std::string& esp, Currency val);
// The total of this workstation's pending rows of the coupon.
Currency TotalPendente(TDM& dm, const TCupomChave& c, const std::string& marca);
// Confirms this workstation's re-allocation. Under the lock of the coupon and of its payment rows
// the active rows must still be the ones the screen showed (`mostradas`, their PagSeq) and the
// pending rows of `marca` must add up to the coupon's total; then in one transaction the active
// rows become cancelled ("C", by `usu`, now) and those pending rows active. "" when done, else
// why not (nothing changed): "O cupom foi alterado em outra estação; reabra a tela." when
// another workstation re-allocated it first.
std::string ConfirmaRealocacao(TDM& dm, const TCupomChave& c, const std::vector<int>& mostradas,
                               const std::string& marca, const std::string& usu);
