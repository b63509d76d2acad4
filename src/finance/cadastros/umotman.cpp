/*
 * Keeps the table of reasons through a list form and a modal record form. The list fills the
 * record form's fields and its acao and cod before showing it; the record form checks the fields
 * and writes the insert or the update itself. The list is read again after either an edit or a
 * deletion, whatever its outcome, so it also picks up changes from other workstations.
 */
#include "finance/cadastros/umotman.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/menu/instancia.h"
#include "finance/cadastros/registro.h"
#include "finance/comum/telas.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "fmotcad.form.h"
#include "fmotman.form.h"

TFMotMan* FMotMan = nullptr;
TFMotCad* FMotCad = nullptr;

namespace {
const char* const kMotivoSumiu = "O motivo foi excluído em outra estação; reabra a tela.";
}  // namespace

// ---- the list

TFMotMan::TFMotMan(TComponent* owner) : TFListaReg(owner, DM->qrMot, "MotCod") {
  LoadFormFile(*this, formfiles::fmotman, formfiles::fmotman_file);
  cds.Open();
}

// A new reason starts with code 0 and both flags at "S". The inner block ends the life of cad
// before the list is read again.
void TFMotMan::Abre(int acao) {
  {
    TInstancia<TFMotCad> cad(FMotCad);
    cad->acao = acao;
    cad->cod = acao == 2 ? udm::Int(cds, "MotCod") : 0;
    cad->edtDsc.SetText(acao == 2 ? udm::Txt(cds, "MotDsc") : "");
    cad->edtCnc.SetText(acao == 2 ? udm::Txt(cds, "MotCnc") : "S");
    cad->edtDes.SetText(acao == 2 ? udm::Txt(cds, "MotDes") : "S");
    cad->ShowModal();
  }
  Rele();
}

void TFMotMan::Exclui() {
  const std::string cod = std::to_string(udm::Int(cds, "MotCod"));
  const std::string usado = "Motivo já utilizado e não pode ser excluído";
  // A reason may be used by a coupon or by a coupon item, hence two queries; one row found in
  // either is enough, so each stops at the first.
  const std::vector<TGuarda> guardas = {{"select CupMot from cdcup000 where CupMot=" + cod + " limit 1", usado},
                                        {"select CupMot from cdcup00d where CupMot=" + cod + " limit 1", usado}};
  ConfirmaExclusao(guardas, "Confirma Exclusão deste motivo ?", "cdmot000", "MotCod=" + cod, kMotivoSumiu);
  Rele();
}

// ---- the record

TFMotCad::TFMotCad(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fmotcad, formfiles::fmotcad_file);
  for (TEdit* e : {&edtCnc, &edtDes}) e->OnExit = Method(this, &TFMotCad::edtFlgExit);
  btnOK.OnClick = Method(this, &TFMotCad::btnOKClick);
  OnShow = Method(this, &TFMotCad::FormShow);
  EscCancela(*this);
}

void TFMotCad::FormShow(TObject*) { edtDsc.SetFocus(); }


// Serves both flag fields, told apart by Sender. Anything but a capital "S" becomes "N", a blank
// or a small "s" included.
void TFMotCad::edtFlgExit(TObject* Sender) {
  auto* e = static_cast<TEdit*>(Sender);
  if (e->Text() != "S") e->SetText("N");
}

void TFMotCad::btnOKClick(TObject*) {
  const std::string dsc = Trim(edtDsc.Text());
  if (dsc.empty()) return edtDsc.SetFocus();
  // Checked again here because Abre puts the stored flags in the fields directly, without passing
  // through edtFlgExit.
  for (TEdit* e : {&edtCnc, &edtDes})
    if (e->Text() != "S" && e->Text() != "N") return e->SetFocus();
  std::string sql = acao == 1 ? "insert into cdmot000 set" : "update cdmot000 set";
  sql += " MotDsc=" + QuotedStr(dsc) + ",MotCnc=" + QuotedStr(edtCnc.Text()) + ",MotDes=" + QuotedStr(edtDes.Text());
  // For an insert cod is 0 and this condition is not added to the statement; only an update is
  // limited by it.
  const std::string onde = "MotCod=" + std::to_string(cod);
  if (acao != 1) sql += " where " + onde;
  // A refused statement keeps the typed reason on screen with a message instead of closing
  // as if it had been saved; a reason deleted on another workstation is not changed.
  if (RecusaGravacao(*this, GravaRegistro(acao == 1, "cdmot000", onde, sql, kMotivoSumiu), edtDsc)) return;
  SetModalResult(mrOk);
}
