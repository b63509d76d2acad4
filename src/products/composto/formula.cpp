#include "products/composto/formula.h"

#include <functional>

#include "core/dm/transacao.h"
#include "core/dm/udm.h"
#include "core/funcs/funcoes.h"

namespace composto {

namespace {

// Runs `grava` in one transaction under formula `cmp`'s lock, only while the formula is there (a
// new formula, 0, has no row to lock yet): "" when written; the formula's refusal; what `grava`
// returned ("" from it means done); `falha` when a statement or the commit failed (without its
// advice to try again when the server refused a value).
std::string ComFormula(int cmp, const std::string& falha, const std::function<std::string(TTransacao&)>& grava) {
  TVigiaFalha vigia(*DM);
  try {
    TTransacao t(*DM);
    if (cmp != 0)
      if (std::string recusa = TTravaFormula(t, cmp).Recusa(); !recusa.empty()) return recusa;
    if (std::string recusa = grava(t); !recusa.empty()) return recusa;
    return t.Confirma() ? "" : vigia.Mensagem(falha);
  } catch (const std::exception&) {
    return vigia.Mensagem(falha);
  }
}

}  // namespace

TTravaFormula::TTravaFormula(TTransacao& t, int cmp)
    : TTrava(t, "cdcmp000", "PreDsc", "PreCod=" + std::to_string(cmp)) {}

std::string TTravaFormula::Recusa() const {
  if (!Lida()) return Erro();
  return Existe() ? "" : kExcluido;
}

bool GravaPerdas(TTransacao& t, int cmp) {
  const std::string c = std::to_string(cmp);
  // Read as stored now (shared), not as the transaction first saw the table.
  if (!t.Abre("select ifnull(sum(PrePrc),0) as Soma from cdcmp001 where PreCmp=" + c + " lock in share mode"))
    return false;
  const std::string perdas = FormatFloat("########0.0000", 100 - t.Modulo().qrGeral.FieldByName("Soma").AsFloat());
  return t.Executa("update cdcmp000 set PrePrd=" + NumSQL(perdas) + " where PreCod=" + c);
}

std::string GravaNome(int& cmp, const std::string& nome) {
  int novo = cmp;
  std::string recusa =
      ComFormula(cmp, "O produto composto não foi gravado, tente novamente !!!", [&](TTransacao& t) -> std::string {
        // The name read where another formula would take it: a workstation naming one alike waits.
        TTrava outra(t, "cdcmp000", "PreCod", "PreDsc=" + QuotedStr(nome) + " and PreCod<>" + std::to_string(cmp));
        if (!outra.Lida()) return outra.Erro();
        if (outra.Existe()) return kNomeUsado;
        if (cmp != 0) {
          t.Executa("update cdcmp000 set PreDsc=" + QuotedStr(nome) + " where PreCod=" + std::to_string(cmp));
        } else if (t.Executa("insert into cdcmp000 set PreDsc=" + QuotedStr(nome) + ",PrePrd=100")) {
          // The new formula's number is the one its insert got: looking it up by name could find
          // another workstation's formula saved meanwhile.
          novo = static_cast<int>(t.UltimoId());
        }
        return "";
      });
  if (recusa.empty()) cmp = novo;
  return recusa;
}

std::string ExcluiComponente(int cmp, int cod) {
  return ComFormula(cmp, "O item não foi excluído da composição, tente novamente !!!", [&](TTransacao& t) {
    t.Executa("delete from cdcmp001 where PreCmp=" + std::to_string(cmp) + "   and PreCod=" + std::to_string(cod));
    GravaPerdas(t, cmp);
    return std::string();
  });
}

std::string ExcluiFormula(int cmp) {
  return ComFormula(cmp, "O produto composto não foi excluído, tente novamente !!!", [&](TTransacao& t) {
    t.Executa("delete from cdcmp001 where PreCmp=" + std::to_string(cmp));
    t.Executa("delete from cdcmp000 where PreCod=" + std::to_string(cmp));
    return std::string();
  });
}

}  // namespace composto
