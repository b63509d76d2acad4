/*
 * Lets the clerk edit one accumulator group and saves it on leaving the last field. Showing the
 * form takes a snapshot of the fields; leaving the IPI value compares the fields with it and
 * passes both the snapshot and the new values to AlteraAcumulador, which locates the row by the
 * old ones. The flag grava_ lets one showing save at most once.
 */
#include "purchases/entrada/umanspdfscacm.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "purchases/entrada/urecebidos.h"
#include "umanspdfscacm.form.h"

TFManSpdFscAcm* FManSpdFscAcm = nullptr;

TFManSpdFscAcm::TFManSpdFscAcm(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::umanspdfscacm, formfiles::umanspdfscacm_file);
  edtIpiVal.OnExit = Method(this, &TFManSpdFscAcm::edtIpiValExit);
  OnShow = Method(this, &TFManSpdFscAcm::FormShow);
  OnKeyDown = Method(this, &TFManSpdFscAcm::FormKeyDown);
}

// Amounts are compared as text with three decimals, so 10.0001 against 10.000 is no change and
// causes no write.
std::string TFManSpdFscAcm::Valores() const {
  const TAcumulador a = Campos();
  std::string s = a.cst + "|" + a.cfop;
  for (double v : {a.tot, a.bas, a.alq, a.val, a.ise, a.ipi}) s += "|" + FormatFloat("0.000", v);
  return s;
}

TAcumulador TFManSpdFscAcm::Campos() const {
  TAcumulador a;
  a.cst = edtIcmCST.Text();
  a.cfop = edtIcmCFOP.Text();
  a.alq = edtIcmAlq.Value();
  a.tot = edtIcmVco.Value();
  a.bas = edtIcmBas.Value();
  a.val = edtIcmVal.Value();
  a.ise = edtIcmIse.Value();
  a.ipi = edtIpiVal.Value();
  return a;
}

void TFManSpdFscAcm::FormShow(TObject*) {
  // Armed again at each showing, because both saving and Esc leave it false. The snapshot below
  // relies on the caller having filled the fields before the form is shown.
  grava_ = true;
  alqOld = edtIcmAlq.Value();
  CSTOld = edtIcmCST.Text();
  CFOPOld = edtIcmCFOP.Text();
  mostrados_ = Valores();
  mostrado_ = Campos();
  DM->FazConsult("select * from tbtip032 where TipCod=" + QuotedStr(CSTOld));
  edtCstMsk.SetText(udm::TemLinha(DM->qrConsult) ? udm::Txt(DM->qrConsult, "TipDsc") : "");
  // The CFOP code is a number in its table: only digits go into the statement.
  std::string desc;
  if (udm::SoDigitos(Trim(CFOPOld))) {
    DM->FazConsult("select * from tbtip026 where TipCod=" + Trim(CFOPOld));
    if (udm::TemLinha(DM->qrConsult)) desc = udm::Txt(DM->qrConsult, "TipDsc");
  }
  edtCFOPMsk.SetText(desc);
  edtIcmCST.SetFocus();
}

void TFManSpdFscAcm::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  // Cleared before the form closes, so that an exit event of the last field during closing finds
  // it false and writes nothing.
  grava_ = false;
  SetModalResult(mrCancel);
}

void TFManSpdFscAcm::edtIpiValExit(TObject*) {
  if (!grava_) return;
  // Cleared before the save, since a message box can move the focus and raise this exit again.
  grava_ = false;
  if (Valores() != mostrados_)
    if (std::string erro = AlteraAcumulador(fil, ide, mostrado_, Campos()); !erro.empty()) ShowMessage(erro);
  SetModalResult(mrOk);
}
