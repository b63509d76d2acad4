#pragma once
// A composite product's formula: the shares of its components, the loss they leave, and the lock
// under which the formula, its name and its components are written.
//
// The shares' remainder to 100 % is the formula's loss, so they may add up to less, never to
// more: a formula of 110 % would take 11 units of its components into stock for every 10
// produced. Every writer of a formula or of its components (the editor, the component dialog,
// the production entry) locks the formula's row first and its products next, so the stored loss
// is always the one its stored components leave.
#include <string>

#include "core/dm/trava.h"
#include "platform/rtl/sysutils.h"

namespace composto {

// Whether shares adding up to `soma` percent (four decimals, as stored) pass 100 %.
inline bool PassaDe100(double soma) { return RoundTo(soma, 4) > 100; }

// The refusal of formula `nome` whose shares add up to `soma` percent.
inline std::string SomaRecusada(const std::string& nome, double soma) {
  return "As participações da composição " + nome + " somam " + FormatFloat("##0.0000", soma) +
         "%, mais que 100% !!!";
}

inline constexpr const char* kExcluido = "O produto composto foi excluído em outra estação; reabra a tela.";
inline constexpr const char* kNomeUsado = "Nome já utilizado !!!";

// A formula's row (cdcmp000 by PreCod), with PreDsc.
class TTravaFormula : public TTrava {
public:
  TTravaFormula(TTransacao& t, int cmp);
  // "" while the formula is there; otherwise kExcluido or why it could not be read.
  std::string Recusa() const;
};

// Stores, inside `t` (which holds formula `cmp`'s lock), 100 less the shares of its stored
// components as its loss: what the component write of the same transaction left. False when a
// statement failed.
bool GravaPerdas(TTransacao& t, int cmp);

// Names formula `cmp` `nome`, a new formula when `cmp` is 0 (its number is then put in `cmp`),
// with the name asked under the lock: "" when saved; kNomeUsado when another formula has it;
// kExcluido when another workstation deleted the formula; else why it was not saved.
std::string GravaNome(int& cmp, const std::string& nome);

// Takes product `cod` out of formula `cmp` and stores the loss the others leave: "" when done,
// else why not (kExcluido for a formula deleted on another workstation).
std::string ExcluiComponente(int cmp, int cod);

// Deletes formula `cmp` with its components, whatever they are now (the list asks about the
// formula, not its components): "" when deleted, else why not (kExcluido when another
// workstation deleted it first).
std::string ExcluiFormula(int cmp);

}  // namespace composto
