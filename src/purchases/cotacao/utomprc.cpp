// Price quotations: manager, header dialog and line dialog.
#include "purchases/cotacao/utomprc.h"

#include <memory>

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "purchases/cotacao/cotacao.h"
#include "products/busca/upreman.h"
#include "fcotdet.form.h"
#include "ftomprc.form.h"
#include "ftomprccab.form.h"

using namespace udm;

TFTomPrc* FTomPrc = nullptr;
// TFTomPrc sets this pointer and the next one just before showing the dialog and nulls them once
// it is destroyed.
TFTomPrcCab* FTomPrcCab = nullptr;
TFCotDet* FCotDet = nullptr;

namespace {

// Zeroing the key keeps Escape from being handled again further on. Both dialogs use this for
// their form-level key handler.
void Esc(TcsEZForm& f, WORD& Key) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  f.SetModalResult(mrCancel);
}

}  // namespace

// ---------------------------------------------------------------- header dialog

TFTomPrcCab::TFTomPrcCab(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::ftomprccab, formfiles::ftomprccab_file);
  cmdOK.OnClick = Method(this, &TFTomPrcCab::cmdOKClick);
  OnShow = Method(this, &TFTomPrcCab::FormShow);
  OnKeyDown = Method(this, &TFTomPrcCab::FormKeyDown);
}

// When altering, cmdAltClick has filled the fields before ShowModal, so clearing them here would
// lose the stored data; only the number is set. When including, the fields start blank with
// today's date and "NAO" (index 1).
void TFTomPrcCab::FormShow(TObject*) {
  if (oque == "A") {
    labNum.Caption = FormatFloat("000000", orc);
    if (edtDsc.CanFocus()) edtDsc.SetFocus();
  } else {
    labNum.Caption = "INCLUSÃO";
    edtDti.SetDate(Date());
    edtDsc.SetText("");
    edtOb1.SetText("");
    edtOb2.SetText("");
    cmbQtd.SetItemIndex(1);
    if (edtDti.CanFocus()) edtDti.SetFocus();
  }
}

void TFTomPrcCab::FormKeyDown(TObject*, WORD& Key, TShiftState) { Esc(*this, Key); }

void TFTomPrcCab::cmdOKClick(TObject*) {
  TCabCotacao c;
  // Number 0 is what makes GravaCotacao insert; another number updates that quotation.
  c.num = oque == "I" ? 0 : orc;
  c.dsc = edtDsc.Text();
  // A date that is not valid is replaced by today's without a message.
  c.dti = edtDti.ValidDate() ? edtDti.Date() : Date();
  c.mostraQtd = cmbQtd.ItemIndex() == 0;
  c.obs1 = edtOb1.Text();
  c.obs2 = edtOb2.Text();
  std::string erro = GravaCotacao(c);
  if (!erro.empty()) {
    ShowMessage(erro);   // the dialog stays open with what was typed
    return;
  }
  // After an inclusion this is the number the table has just assigned, so whoever opened the
  // dialog can read it from `orc`.
  orc = c.num;
  SetModalResult(mrOk);
}

// ---------------------------------------------------------------- line dialog

TFCotDet::TFCotDet(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fcotdet, formfiles::fcotdet_file);
  edtCba.OnKeyPress = Method(this, &TFCotDet::edtCbaKeyPress);
  edtCba.OnKeyDown = Method(this, &TFCotDet::EditKeyDown);
  edtCba.HandlesKeys({VK_TAB});   // Tab looks the product up as Enter does
  edtQtd.OnKeyDown = Method(this, &TFCotDet::EditKeyDown);
  cmdOK.OnClick = Method(this, &TFCotDet::cmdOKClick);
  OnShow = Method(this, &TFCotDet::FormShow);
  OnKeyDown = [this](TObject*, WORD& Key, TShiftState) { Esc(*this, Key); };
}

// Sets `oque` from what is stored and shows the present quantity, or 0 for a new line. It runs its
// query on qrConsult, so callers must have taken what they need from there first.
void TFCotDet::LeQuantidade() {
  double q = 0;
  oque = QuantidadeCotada(cot, cod, q) ? "A" : "I";
  edtQtd.SetValue(q);
}

// With `cod` given, the product is loaded by its code and the cursor goes to the quantity. With 0
// the operator starts at the barcode.
void TFCotDet::FormShow(TObject*) {
  labCot.Caption = std::to_string(cot);
  DM->FazConsult("select CotDsc from cdcot000 where CotNum=" + std::to_string(cot));
  labCotDsc.Caption = Txt(DM->qrConsult, "CotDsc");
  if (cod != 0) {
    DM->FazConsult("select PreCba,PreDsc,PreUnd from cdpre000 where PreCod=" + std::to_string(cod));
    edtCba.SetValue(static_cast<double>(Int64(DM->qrConsult, "PreCba")));
    edtDsc.SetText(Txt(DM->qrConsult, "PreDsc"));
    labUnd.Caption = Txt(DM->qrConsult, "PreUnd");
    // Taken back from the edit and not from the column, so that cmdOKClick compares two values
    // that went through the same control.
    FCbaBuscado = edtCba.Value();
    LeQuantidade();
    if (edtQtd.CanFocus()) edtQtd.SetFocus();
  } else if (edtCba.CanFocus()) {
    edtCba.SetFocus();
  }
}

// A letter typed in the barcode field opens the product search starting with that letter; other
// keys pass through. The choice only fills in the barcode: `cod` is not changed until Enter or Tab
// runs Busca.
void TFCotDet::edtCbaKeyPress(TObject*, TChar& Key) {
  const bool letra = (Key >= 'A' && Key <= 'Z') || (Key >= 'a' && Key <= 'z');
  if (!letra) return;
  // Copied before Key is zeroed, which keeps the letter out of the numeric field.
  const TChar c = Key;
  Key = 0;
  TProdutoEscolhido p = EscolheProduto(c);
  edtCba.SetValue(static_cast<double>(p.cba));
  if (edtCba.CanFocus()) edtCba.SetFocus();
}

// Finds the product for the typed barcode and loads it into the dialog. An exception from SeekProd
// is treated like a product not found.
void TFCotDet::Busca() {
  const std::string cba = FormatFloat("0", edtCba.Value());
  int c = 0;
  try {
    c = DM->SeekProd(cba);
  } catch (const std::exception&) {
    c = 0;
  }
  if (c != 0) DM->FazConsult("select PreCba,PreCod,PreDsc,PreVnd,PreUnd from cdpre000 where PreCod=" + std::to_string(c));
  // The test of `c` must come first: when it is 0 no product query was run, and qrConsult still
  // holds the result of an earlier one.
  if (c == 0 || !TemLinha(DM->qrConsult)) {
    // With the code and the remembered barcode cleared, cmdOKClick refuses to save until another
    // product is found.
    cod = 0;
    FCbaBuscado = 0;
    edtCba.SetValue(0);
    edtDsc.SetText("");
    labUnd.Caption = "";
    ShowMessage("Produto não cadastrado...");
    edtCba.SetFocus();
    return;
  }
  // The product's columns are all read before LeQuantidade below, which reuses qrConsult and would
  // replace this row.
  cod = Int(DM->qrConsult, "PreCod");
  edtCba.SetValue(static_cast<double>(Int64(DM->qrConsult, "PreCba")));
  FCbaBuscado = edtCba.Value();
  edtDsc.SetText(Txt(DM->qrConsult, "PreDsc"));
  labUnd.Caption = Txt(DM->qrConsult, "PreUnd");
  LeQuantidade();
  if (edtQtd.CanFocus()) edtQtd.SetFocus();
}

// Serves both edits: Escape cancels from either one, while Enter and Tab start the lookup only in
// the barcode field.
void TFCotDet::EditKeyDown(TObject* Sender, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    SetModalResult(mrCancel);
    return;
  }
  if (Sender == &edtCba && (Key == VK_RETURN || Key == VK_TAB)) {
    Key = 0;
    Busca();
  }
}

void TFCotDet::cmdOKClick(TObject*) {
  // OK never closes on nothing without saying why, nor saves a product other than the one the
  // barcode shows (a code typed and not looked up).
  if (cod == 0 || edtCba.Value() == 0 || edtCba.Value() != FCbaBuscado) {
    ShowMessage("Informe o produto: digite o código de barras e tecle Enter.");
    if (edtCba.CanFocus()) edtCba.SetFocus();
    return;
  }
  // Written as a negation so that a NaN is refused too, along with zero and negative values.
  if (!(edtQtd.Value() > 0)) {
    edtQtd.SetValue(0);
    ShowMessage("Quantidade Inválida");
    if (edtQtd.CanFocus()) edtQtd.SetFocus();
    return;
  }
  std::string erro = GravaLinhaCotacao(cot, cod, edtQtd.Value(), DM->Usuario.cod);
  if (!erro.empty()) {
    ShowMessage(erro);
    return;
  }
  SetModalResult(mrOk);
}

// ---------------------------------------------------------------- manager

TFTomPrc::TFTomPrc(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::ftomprc, formfiles::ftomprc_file,
               {{"cdsCot", cdsCot}, {"cdsDet", cdsDet}, {"cdsFor", cdsFor}});
  cmdNov.OnClick = Method(this, &TFTomPrc::cmdNovClick);
  for (TButton* b : {&cmdAlt, &cmdPla, &cmdImp, &cmdImpTod}) b->OnClick = Method(this, &TFTomPrc::cmdAltClick);
  cmdEnc.OnClick = Method(this, &TFTomPrc::cmdEncClick);
  dbgCot.OnKeyDown = Method(this, &TFTomPrc::dbgCotKeyDown);
  // The suppliers' grid shares the quotations' key handler, so Enter moves to the lines and Escape
  // closes from there as well.
  dbgFor.OnKeyDown = Method(this, &TFTomPrc::dbgCotKeyDown);
  dbgDet.OnKeyDown = Method(this, &TFTomPrc::dbgDetKeyDown);
  dbgDet.OnDblClick = Method(this, &TFTomPrc::dbgDetDblClick);
  // Moving to another quotation reloads its lines and suppliers.
  cdsCot.AfterScroll = [this](TDataSet& d) { cdsCotAfterScroll(d); };
  OnShow = Method(this, &TFTomPrc::FormShow);
  OnClose = Method(this, &TFTomPrc::FormClose);
}

void TFTomPrc::FormShow(TObject*) {
  AbreCotacoes();
  if (dbgCot.CanFocus()) dbgCot.SetFocus();
}

void TFTomPrc::FormClose(TObject*, TCloseAction&) { cdsCot.Close(); }

// Reloads the quotations and keeps the cursor at the same row position, not on the same quotation
// number.
void TFTomPrc::AbreCotacoes() {
  const int rec = cdsCot.Active() ? cdsCot.RecNo() : 1;
  cdsCot.Close();
  cdsCot.Provider = &DM->qrCot;
  cdsCot.CommandText =
      "select CotNum,CotDsc,CotDti,CotDtf,CotSit,CotQtd,CotObs,"
      "case CotSit when 'A' then 'ABERTA' when 'F' then 'FECHADA' when 'S' then 'SUSPENSA' else '' end as CotSitMsk,"
      "substring(CotObs,1,50) as CotOb1,substring(CotObs,51,50) as CotOb2,"
      "case CotQtd when 'S' then 'SIM' when 'N' then 'NAO' else '' end as CotQtdMsk from cdcot000 order by CotNum";
  cdsCot.Open();
  // The old position is limited to the rows there are now: row 7 of a list that now has 5 becomes
  // row 5, and a position below 1 becomes 1.
  if (!cdsCot.IsEmpty()) cdsCot.SetRecNo(std::min(std::max(rec, 1), cdsCot.RecordCount()));
  // Called directly as well as from AfterScroll, so that the lines are also reloaded when the list
  // is empty and the cursor is not moved.
  AbreLinhas();
}

void TFTomPrc::cdsCotAfterScroll(TDataSet&) { AbreLinhas(); }

void TFTomPrc::AbreLinhas() {
  // With no current quotation the number is 0, and both detail queries are opened for that instead
  // of keeping the previous quotation's rows.
  const int cot = cdsCot.Active() && !cdsCot.IsEmpty() ? Int(cdsCot, "CotNum") : 0;
  cdsDet.Close();
  cdsDet.Provider = &DM->qrCotDet;
  cdsDet.CommandText =
      "select d.CotNum,d.CotCod,d.CotQtd,d.CotUsu,p.PreCba,p.PreDsc,p.PreUnd,p.PreVnd,u.UsuNom from cdcot00d d "
      "join cdpre000 p on (p.PreCod=d.CotCod) left outer join cdusu000 u on (u.UsuCod=d.CotUsu) where d.CotNum=" +
      std::to_string(cot) + " order by p.PreDsc";
  cdsDet.Open();
  cdsFor.Close();
  cdsFor.Provider = &DM->qrCotFor;
  cdsFor.CommandText = DM->qrCotFor.SQL.Text();
  cdsFor.ParamByName("cot").SetAsInteger(cot);
  cdsFor.Open();
}

void TFTomPrc::cmdNovClick(TObject*) {
  FTomPrcCab = new TFTomPrcCab(nullptr);
  std::unique_ptr<TFTomPrcCab> dono(FTomPrcCab);
  FTomPrcCab->oque = "I";
  FTomPrcCab->ShowModal();
  // The dialog is destroyed before the global is nulled, so the pointer does not outlive it.
  dono.reset();
  FTomPrcCab = nullptr;
  // Reloaded whether the dialog was confirmed or cancelled.
  AbreCotacoes();
  if (dbgCot.CanFocus()) dbgCot.SetFocus();
}

void TFTomPrc::cmdAltClick(TObject*) {
  if (!cdsCot.Active() || cdsCot.IsEmpty() || Int(cdsCot, "CotNum") <= 0) return;
  FTomPrcCab = new TFTomPrcCab(nullptr);
  std::unique_ptr<TFTomPrcCab> dono(FTomPrcCab);
  TFTomPrcCab& c = *FTomPrcCab;
  c.oque = "A";
  c.orc = Int(cdsCot, "CotNum");
  // The fields are filled before ShowModal because the dialog's FormShow leaves them alone in mode
  // "A".
  c.edtDti.SetDate(Dat(cdsCot, "CotDti"));
  c.edtDsc.SetText(Txt(cdsCot, "CotDsc"));
  const std::string obs = cdsCot.FieldByName("CotObs").AsString();
  // Two lines of fifty characters (letters, as they were written).
  c.edtOb1.SetText(Copy(obs, 1, 50));
  c.edtOb2.SetText(Copy(obs, 51, 50));
  // Index 0 is "SIM" and 1 is "NAO", the same order cmdOKClick uses; a value other than S is shown
  // as "NAO".
  c.cmbQtd.SetItemIndex(Txt(cdsCot, "CotQtd") == "S" ? 0 : 1);
  c.ShowModal();
  dono.reset();
  FTomPrcCab = nullptr;
  AbreCotacoes();
  if (dbgCot.CanFocus()) dbgCot.SetFocus();
}

// The list is reloaded even when the question is answered with no or the closing fails.
void TFTomPrc::cmdEncClick(TObject*) {
  if (cdsCot.Active() && !cdsCot.IsEmpty() &&
      MessageDlg("Confirmação de Encerramento de cotação", TMsgDlgType::mtConfirmation, mbYesNo) == mrYes) {
    std::string erro = EncerraCotacao(Int(cdsCot, "CotNum"));
    if (!erro.empty()) ShowMessage(erro);
  }
  AbreCotacoes();
  if (dbgCot.CanFocus()) dbgCot.SetFocus();
}

void TFTomPrc::dbgCotKeyDown(TObject*, WORD& Key, TShiftState) {
  switch (Key) {
    // Delete is swallowed here, so this handler removes no quotation; deleting works on the lines'
    // grid.
    case VK_DELETE:
      Key = 0;
      break;
    case VK_ESCAPE:
      Key = 0;
      SetModalResult(mrCancel);
      break;
    case VK_RETURN:
      Key = 0;
      if (dbgDet.CanFocus()) dbgDet.SetFocus();
      break;
  }
}

// Opens the line dialog for the current quotation. With `cod` 0 the operator chooses the product
// there. Only lines and suppliers are reloaded afterwards, so the quotations' cursor does not
// move.
void TFTomPrc::Linha(int cod) {
  if (!cdsCot.Active() || cdsCot.IsEmpty()) return;
  FCotDet = new TFCotDet(nullptr);
  std::unique_ptr<TFCotDet> dono(FCotDet);
  FCotDet->cot = Int(cdsCot, "CotNum");
  FCotDet->cod = cod;
  FCotDet->ShowModal();
  dono.reset();
  FCotDet = nullptr;
  AbreLinhas();
}

void TFTomPrc::dbgDetKeyDown(TObject*, WORD& Key, TShiftState) {
  switch (Key) {
    // Escape goes back to the quotations instead of closing the form; a second one, pressed there,
    // closes it.
    case VK_ESCAPE:
      Key = 0;
      if (dbgCot.CanFocus()) dbgCot.SetFocus();
      break;
    case VK_INSERT:
      Key = 0;
      Linha(0);
      break;
    case VK_SPACE:
      Key = 0;
      // The null sender is harmless because dbgDetDblClick does not use its parameter.
      dbgDetDblClick(nullptr);
      break;
    case VK_DELETE: {
      Key = 0;
      if (!cdsDet.Active() || cdsDet.IsEmpty()) return;
      // The line is deleted without a confirmation, identified by the quotation and product of the
      // current row.
      std::string erro = ExcluiLinhaCotacao(Int(cdsDet, "CotNum"), Int(cdsDet, "CotCod"));
      if (!erro.empty()) ShowMessage(erro);
      AbreLinhas();
      break;
    }
  }
}

void TFTomPrc::dbgDetDblClick(TObject*) {
  // A product code of 0 is stopped here, because Linha(0) would open the dialog for a new line
  // instead of this one.
  if (!cdsDet.Active() || cdsDet.IsEmpty() || Int(cdsDet, "CotCod") == 0) return;
  Linha(Int(cdsDet, "CotCod"));
}
