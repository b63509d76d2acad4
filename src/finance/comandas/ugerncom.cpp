/*
 * Maintains the tab numbers held as rows of cdorc099. Inclusion and exclusion share one range
 * panel, and ope remembers which of them was asked for. There is no confirm button: leaving the
 * last number validates the range, asks the question and runs the operation. FechaFaixa then
 * reloads the list and hides the panel, as it also does when Escape abandons the range.
 */
#include "finance/comandas/ugerncom.h"

#include <limits>

#include "core/dm/transacao.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "finance/cadastros/registro.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/formfile.h"
#include "ugerncom.form.h"
#include "platform/ui/dialogs.h"

TFGerNCom* FGerNCom = nullptr;

namespace {

// A typed number: digits only ("" is 0); -1 for anything else or beyond the column's range.
int64_t Numero(const std::string& s) {
  const std::string t = Trim(s);
  if (t.empty()) return 0;
  // Thirteen digits fit well within 64 bits, so stoll cannot overflow. 2147483648 passes this test
  // and is turned into -1 by the range check below.
  if (!udm::SoDigitos(t) || t.size() > 13) return -1;
  const int64_t n = std::stoll(t);
  return n > std::numeric_limits<int32_t>::max() ? -1 : n;
}

}  // namespace

bool IncluiFaixaComandas(TDM& dm, int64_t ini, int64_t fim) {
  try {
    TTransacao t(dm);
    // Sent in groups of numbers: one statement per number would hold the transaction for long.
    for (int64_t n = ini; n <= fim && t.Ok();) {
      std::string sql = "replace into cdorc099 (OrcCom) values ";
      // The inner loop advances n itself, which is why the outer one has no increment: 1 to 2500
      // goes out as statements of 1000, 1000 and 500 numbers.
      for (int k = 0; k < 1000 && n <= fim; ++k, ++n) sql += (k ? ",(" : "(") + std::to_string(n) + ")";
      t.Executa(sql);
    }
    return t.Confirma();
  } catch (const std::exception& e) {
    GravaLogErro("Int", "tab numbers", e);
    return false;
  }
}

bool ExcluiFaixaComandas(TDM& dm, int64_t ini, int64_t fim) {
  try {
    TTransacao t(dm);
    t.Executa("delete from cdorc099  where OrcCom>=" + std::to_string(ini) + "   and OrcCom<=" + std::to_string(fim));
    return t.Confirma();
  } catch (const std::exception& e) {
    GravaLogErro("Int", "tab numbers", e);
    return false;
  }
}

TFGerNCom::TFGerNCom(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::ugerncom, formfiles::ugerncom_file, {{"cds", cds}});
  dbg.OnKeyDown = Method(this, &TFGerNCom::dbgKeyDown);
  btnInc.OnClick = Method(this, &TFGerNCom::btnIncClick);
  btnExc.OnClick = Method(this, &TFGerNCom::btnExcClick);
  btnZer.OnClick = Method(this, &TFGerNCom::btnZerClick);
  for (TEdit* e : {&edtIni, &edtFim}) e->OnKeyDown = Method(this, &TFGerNCom::edtFaiKeyDown);
  // Only the last box has an exit handler, so moving on from the first number asks nothing.
  edtFim.OnExit = Method(this, &TFGerNCom::edtFimExit);
  cds.Provider = &DM->qrLstCom;
  OnShow = Method(this, &TFGerNCom::FormShow);
}

TFGerNCom::~TFGerNCom() { cds.Close(); }

void TFGerNCom::FormShow(TObject*) {
  try {
    cds.Close();
    cds.Open();
  } catch (const std::exception& e) {
    // A failed query is only logged; the form still opens, without the list.
    GravaLogErro("Int", "tab numbers", e);
  }
  dbg.SetFocus();
}

void TFGerNCom::dbgKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  Close();
}

void TFGerNCom::btnIncClick(TObject*) { Faixa("I"); }
void TFGerNCom::btnExcClick(TObject*) { Faixa("E"); }

void TFGerNCom::Faixa(const std::string& op) {
  ope = op;
  edtIni.SetText("0");
  edtFim.SetText("0");
  // The panel has to be visible before its box can take the focus.
  pnlFai.SetVisible(true);
  edtIni.SetFocus();
}

void TFGerNCom::FechaFaixa() {
  // Moving the focus to the grid fires edtFimExit when the last box had it. Without the flag,
  // Escape there would bring up the question about the range being abandoned.
  saindo_ = true;
  dbg.SetFocus();
  saindo_ = false;
  try {
    ReleMantendo(cds, "OrcCom");
  } catch (const std::exception& e) {
    GravaLogErro("Int", "tab numbers", e);
  }
  pnlFai.SetVisible(false);
}

void TFGerNCom::edtFaiKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  FechaFaixa();
}

void TFGerNCom::edtFimExit(TObject*) {
  // Going back to the first number is not leaving the range.
  if (saindo_ || ActiveControl() == &edtIni) return;
  // An empty box counts as 0, and an untouched panel is the range 0 to 0, which is valid and still
  // gets the question.
  const int64_t ini = Numero(edtIni.Text()), fim = Numero(edtFim.Text());
  if (ini < 0 || fim < 0 || ini > fim) {
    ShowMessage("Numeração inválida !");
    return edtIni.SetFocus();
  }
  // Every number of an inclusion is a row: a slip of the finger must not write millions.
  if (ope == "I" && fim - ini + 1 > kMaxFaixaComandas) {
    // Both ends count: 1 to 100000 is accepted, 0 to 100000 makes 100001 and stops here.
    // Exclusions have no such limit, since they take a single statement.
    ShowMessage("Faixa muito grande !");
    return edtIni.SetFocus();
  }
  const std::string pergunta = "Confirma " + std::string(ope == "I" ? "Inclusão" : "Exclusão") +
                               " da faixa de números de Comanda \nInicial : " + std::to_string(ini) +
                               "\nFinal   : " + std::to_string(fim) + " ?";
  if (MessageDlg(pergunta, TMsgDlgType::mtConfirmation, mbYesNo) == mrYes) {
    const bool ok = ope == "I" ? IncluiFaixaComandas(*DM, ini, fim) : ExcluiFaixaComandas(*DM, ini, fim);
    if (!ok) ShowMessage("Operação não efetuada...");
  }
  // Reached after a yes, a no or a failed operation alike; only a refused range keeps the panel
  // open.
  FechaFaixa();
}

void TFGerNCom::btnZerClick(TObject*) {
  if (MessageDlg("Confirma Exclusão de TODOS os números de Comanda ?", TMsgDlgType::mtConfirmation, mbYesNo) !=
      mrYes)
    return;
  if (!DM->FazGeral("delete from cdorc099", 'E')) ShowMessage("Operação não efetuada...");
  try {
    // Reloaded even when the deletion failed, so the list follows the table and not the request.
    ReleMantendo(cds, "OrcCom");
  } catch (const std::exception& e) {
    GravaLogErro("Int", "tab numbers", e);
  }
}
