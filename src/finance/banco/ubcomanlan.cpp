/*
 * Runs the bank ledger screen, which lists one bank's entries for one day and includes, alters,
 * deletes or reconciles them, and the small search that finds a history code by its description.
 * Leaving the date box reads the day through CarregaData and CarregaDia; the menu then opens the
 * panel with AbrePainel, and btnOKClick checks the fields and passes the old and new entry to
 * GravaLancamento. FazOque holds the state that ties the handlers together: empty while browsing,
 * otherwise "I", "A" or "E", and several handlers do nothing or hold back because of it. After a
 * save the day is read again rather than patched on screen.
 */
#include "finance/banco/ubcomanlan.h"

#include "finance/comum/contas.h"

#include "core/dm/uobj.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/libfuncs.h"
#include "core/funcs/urecurso.h"
#include "core/menu/instancia.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "fbcomanlan.form.h"
#include "fpsqhisbco.form.h"

TfBcoManLan* fBcoManLan = nullptr;
TFPsqHisBco* FPsqHisBco = nullptr;


// ---- history search

TFPsqHisBco::TFPsqHisBco(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fpsqhisbco, formfiles::fpsqhisbco_file, {{"cdsPsq", cds}});
  edtPsq.OnChange = Method(this, &TFPsqHisBco::edtPsqChange);
  edtPsq.OnKeyDown = Method(this, &TFPsqHisBco::edtPsqKeyDown);
  dbg.OnKeyDown = Method(this, &TFPsqHisBco::dbgKeyDown);
  dbg.OnDblClick = [this](TObject*) { Escolhe(); };
  OnShow = Method(this, &TFPsqHisBco::FormShow);
}

void TFPsqHisBco::FormShow(TObject*) {
  // The search form is kept and shown again, so the code of an earlier choice must be cleared; 0
  // tells the caller that nothing was chosen.
  CodHis = 0;
  edtPsq.SetFocus();
  // Puts the caret after the letter that opened the search, at position 1 for "C", so that typing
  // goes on from it.
  edtPsq.SetSelStart(std::min<int>(2, edtPsq.TextLength()));
  Lista(edtPsq.Text());
}

// filtro is a complete LIKE pattern: the callers add the % signs themselves. An empty one leaves
// the list closed.
void TFPsqHisBco::Lista(const std::string& filtro) {
  cds.Close();
  if (filtro.empty()) return;
  cds.Provider = &DM->qrBsc;
  cds.CommandText = "select HisCod,HisDsc,HisDC from cdhis010 where HisDsc like " + QuotedStr(filtro) + " order by HisDsc";
  cds.Open();
}

// Typing searches by prefix from the second character on: "TA" lists what matches 'TA%'. A single
// letter leaves the list as it was, and a text that does not start with a letter waits for Enter.
void TFPsqHisBco::edtPsqChange(TObject*) {
  std::string t = edtPsq.Text();
  if (t.empty()) cds.Close();
  else if (Length(t) >= 2 && EhLetra(t[0])) Lista(t + "%");
}

void TFPsqHisBco::edtPsqKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_RETURN) {
    Key = 0;
    // Enter searches anywhere in the description: "TAR" becomes '%TAR%'. With an empty box the
    // pattern is '%%', which lists every history that has a description.
    Lista("%" + edtPsq.Text() + "%");
  } else if (Key == VK_DOWN) {
    Key = 0;
    if (cds.Active() && !cds.IsEmpty()) dbg.SetFocus();
  } else if (Key == VK_ESCAPE) {
    Key = 0;
    CodHis = 0;
    SetModalResult(mrCancel);
  }
}

void TFPsqHisBco::dbgKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_RETURN) {
    Key = 0;
    Escolhe();
  } else if (Key == VK_ESCAPE) {
    Key = 0;
    CodHis = 0;
    SetModalResult(mrCancel);
  }
}

// Only with Qual at 0 does the form return a choice; with another value Enter and double click
// leave it open. CodHis is set before the modal result, since the caller reads it once ShowModal
// returns.
void TFPsqHisBco::Escolhe() {
  if (Qual != 0 || !cds.Active() || cds.IsEmpty()) return;
  CodHis = udm::Int(cds, "HisCod");
  SetModalResult(mrOk);
}

// ---- the ledger

TfBcoManLan::TfBcoManLan(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fbcomanlan, formfiles::fbcomanlan_file, {{"cdsLan", cds}});
  cmbBco.OnEnter = Method(this, &TfBcoManLan::cmbBcoEnter);
  cmbBco.OnExit = Method(this, &TfBcoManLan::cmbBcoExit);
  cmbBco.OnKeyDown = Method(this, &TfBcoManLan::cmbBcoKeyDown);
  edtDat.OnExit = Method(this, &TfBcoManLan::edtDatExit);
  edtDat.OnKeyDown = Method(this, &TfBcoManLan::edtDatKeyDown);
  dbg.OnKeyDown = Method(this, &TfBcoManLan::dbgKeyDown);
  dbg.OnDblClick = [this](TObject*) { mnuAltClick(this); };
  dbg.OnDrawColumnCell = [this](TObject*, const TRect&, int, TColumn* col, unsigned) {
    // the D/C letter of a credit in red
    if (col && col->FieldName == "HisDc" && udm::Txt(cds, "HisDc") == "C") dbg.Canvas.Font.Color = clRed;
  };
  // Keeps the panel in step with the grid on each cursor move; MostraAtual itself holds back while
  // an entry is being edited.
  cds.AfterScroll = [this](TDataSet&) { MostraAtual(); };
  mnuInc.OnClick = Method(this, &TfBcoManLan::mnuIncClick);
  mnuAlt.OnClick = Method(this, &TfBcoManLan::mnuAltClick);
  mnuExc.OnClick = Method(this, &TfBcoManLan::mnuExcClick);
  mnuCnc.OnClick = Method(this, &TfBcoManLan::mnuCncClick);
  pmnLan.OnPopup = [this](TObject*) { mnuCnc.Checked = cds.Active() && !cds.IsEmpty() && udm::Txt(cds, "BanFlg") == "S"; };
  edtHis.OnExit = Method(this, &TfBcoManLan::edtHisExit);
  edtHis.OnKeyPress = Method(this, &TfBcoManLan::edtHisKeyPress);
  for (TCustomEdit* e : std::initializer_list<TCustomEdit*>{&edtLanDat, &edtLanPre, &edtHis, &edtCmp, &edtVal})
    e->OnKeyDown = Method(this, &TfBcoManLan::CampoKeyDown);
  btnOK.OnClick = Method(this, &TfBcoManLan::btnOKClick);
  btnCan.OnClick = Method(this, &TfBcoManLan::btnCanClick);
  OnShow = Method(this, &TfBcoManLan::FormShow);
}

void TfBcoManLan::FormShow(TObject*) {
  CarregaImagem("IMG_IMPRIMIR", imgImp.Picture);
  CarregaImagem("IMG_PREVISAO", imgPrv.Picture);
  imgImp.SetVisible(false);
  imgPrv.SetVisible(false);
  // The accounts of the bank account register; the ledger keeps each one's entries by its code.
  ListaContas(*DM, cmbBco, "000", "-");
  cmbBco.SetItemIndex(cmbBco.Items.Count() ? 0 : -1);
  // Each item of the list carries a TGener whose ipar() is the bank code used in the queries; with
  // no accounts banco becomes 0.
  banco = cmbBco.Items.Count() ? cmbBco.Items.Object<TGener>(0)->ipar() : 0;
  edtDat.SetDate(Date());
  cmbBco.SetFocus();
}

void TfBcoManLan::cmbBcoEnter(TObject*) {
  // Closing the list keeps one bank's entries from staying on screen while another is picked. A
  // closed cds is also what tells mnuIncClick that the day has to be read again.
  cds.Close();
  imgImp.SetVisible(false);
  imgPrv.SetVisible(false);
}

// banco follows the combo only here, not while the user moves through it. With no item selected
// the previous bank stays.
void TfBcoManLan::cmbBcoExit(TObject*) {
  int i = cmbBco.ItemIndex();
  if (i >= 0) banco = cmbBco.Items.Object<TGener>(i)->ipar();
}

void TfBcoManLan::cmbBcoKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  Close();
}

void TfBcoManLan::edtDatKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  cmbBco.SetFocus();
}

// Going back to the bank box or closing the form must not trigger the date messages or a read.
void TfBcoManLan::edtDatExit(TObject*) {
  // Leaving for an entry opened from the menu: its day is read already.
  if (ActiveControl() == &cmbBco || ModalResult() != mrNone || !FazOque.empty()) return;
  CarregaData();
}

// The day in the date box read with its entries (a weekend moved to Monday, saying so); false,
// with the focus in the box, when the box holds no date.
bool TfBcoManLan::CarregaData() {
  TDateTime d = edtDat.Date();
  if (d == 0) {
    ShowMessage("Data inválida !!!");
    edtDat.SetFocus();
    return false;
  }
  // DayOfWeek counts from Sunday as 1 to Saturday as 7, so Sunday needs one day to reach Monday
  // and Saturday two.
  if (DayOfWeek(d) == 1) {
    ShowMessage("Data é Domingo, alterada para Segunda-Feira");
    d = IncDay(d, 1);
  } else if (DayOfWeek(d) == 7) {
    ShowMessage("Data é Sábado, alterada para Segunda-Feira");
    d = IncDay(d, 2);
  }
  // The corrected date goes back into the box so that it equals dia_; mnuIncClick compares the two
  // to decide whether the list is current.
  edtDat.SetDate(d);
  dia_ = d;
  CarregaDia(0);
  return true;
}

// Reads the day's entries (the cursor on row `posicao`, the last one for -1), the balance and
// the forecast mark.
void TfBcoManLan::CarregaDia(int posicao) {
  cds.Close();
  cds.Provider = &DM->qrMovBco;
  DM->qrMovBco.ParamByName("bco").SetAsInteger(banco);
  DM->qrMovBco.ParamByName("dat").SetAsDate(dia_);
  cds.Open();
  bool tem = !cds.IsEmpty();
  if (tem) {
    // A position past the end also goes to the last row: after deleting row 5 of 5, position 5
    // exceeds the 4 rows left and the cursor lands on row 4. Position 0 leaves it on the first
    // row.
    if (posicao < 0 || posicao > cds.RecordCount()) cds.Last();
    else if (posicao > 0) cds.SetRecNo(posicao);
  }
  // Including stays enabled on an empty day, since it needs no current row.
  mnuExc.Enabled = tem;
  mnuAlt.Enabled = tem;
  mnuCnc.Enabled = tem;
  imgImp.SetVisible(tem);
  // Must come before MostraAtual, which returns without refreshing the fields while an edit is
  // open.
  FechaPainel();
  MostraAtual();
  MostraSaldo();
  std::string d = QuotedStr(FormatDateTime("yyyymmdd", dia_));
  // The mark lights when an entry of this bank has different entry and forecast dates and either
  // one is this day: an entry dated the 10th and forecast for the 15th shows it on both days. The
  // row test comes second because it reads the query that FazInterno has just run.
  imgPrv.SetVisible(DM->FazInterno("select BanPre from qrl081 where BanBco=" + std::to_string(banco) + " and (BanPre=" + d +
                                       " or BanDat=" + d + ")" + " and BanPre<>BanDat" + " order by BanDat",
                                   'A') &&
                    udm::TemLinha(DM->qrInterno));
}

void TfBcoManLan::MostraSaldo() {
  double s = 0;
  try {
    // A failure here is logged and the screen shows a zero balance, so the entries can still be
    // used.
    s = DM->PegaSaldoBco(banco, dia_);
  } catch (const std::exception& e) {
    GravaLogErro("Con", "saldo", e);
  }
  // The sign is shown as a letter: -150 appears as 150 with "C" in red, while zero and positive
  // balances get "D" in black.
  lblSaldo.Caption = FormatFloat("###,###,##0.00", s < 0 ? -s : s);
  lblSalDC.Caption = s < 0 ? "C" : "D";
  lblSaldo.Font.Color = lblSalDC.Font.Color = s < 0 ? clRed : clBlack;
}

// Takes the entry as it was last read from the database, not as typed in the panel.
// GravaLancamento compares this picture with the locked row and uses its amount and D/C letter to
// reverse the balance. Without a current row the result is a blank entry with number 0.
TLancBco TfBcoManLan::Atual() {
  TLancBco l;
  if (!cds.Active() || cds.IsEmpty()) return l;
  l.lan = udm::Int(cds, "BanLan");
  l.dat = udm::Dat(cds, "BanDat");
  l.pre = udm::Dat(cds, "BanPre");
  l.his = udm::Int(cds, "BanHis");
  l.cmp = udm::Txt(cds, "BanCmp");
  l.val = Currency(udm::Flt(cds, "BanVal"));
  l.dc = udm::Txt(cds, "HisDc");
  return l;
}

void TfBcoManLan::MostraAtual() {
  // While an entry is being edited, a scroll event must not overwrite what the user has typed.
  if (panLan.Enabled() && !FazOque.empty()) return;
  bool tem = cds.Active() && !cds.IsEmpty();
  panLan.SetVisible(tem);
  if (!tem) return;
  TLancBco l = Atual();
  edtLanDat.SetDate(l.dat);
  edtLanPre.SetDate(l.pre);
  edtHis.SetText(std::to_string(l.his));
  lblHisDsc.Caption = udm::Txt(cds, "HisDsc");
  lblDC.Caption = l.dc;
  lblDC.Font.Color = l.dc == "C" ? clRed : clBlack;
  edtCmp.SetText(l.cmp);
  edtVal.SetValue(l.val.ToDouble());
  bool conc = udm::Txt(cds, "BanFlg") == "S";
  lblFlg.Caption = conc ? "Conciliado" : "Não Conciliado";
  lblFlg.Font.Color = conc ? clGreen : clRed;
  mnuCnc.Checked = conc;
  panLan.SetEnabled(false);
}

void TfBcoManLan::AbrePainel(const std::string& oque) {
  FazOque = oque;
  panLan.SetVisible(true);
  panLan.SetEnabled(true);
  // With the grid disabled the cursor stays on the entry being altered, which btnOKClick later
  // reads through Atual as the old one. For "A" the fields already hold that entry from
  // MostraAtual.
  dbg.SetEnabled(false);
  if (oque == "I") {
    edtLanDat.SetDate(dia_);
    edtLanPre.SetDate(dia_);
    edtHis.SetText("0");
    lblHisDsc.Caption = "";
    lblDC.Caption = "";
    edtCmp.SetText("");
    edtVal.SetValue(0);
    lblFlg.Caption = "Não Conciliado";
  }
  edtLanDat.SetFocus();
}

void TfBcoManLan::FechaPainel() {
  // An empty FazOque turns btnOKClick and edtHisExit into no-ops and lets MostraAtual fill the
  // fields again.
  FazOque.clear();
  panLan.SetEnabled(false);
  dbg.SetEnabled(true);
}

void TfBcoManLan::dbgKeyDown(TObject*, WORD& Key, TShiftState) {
  switch (Key) {
    case VK_INSERT: mnuIncClick(this); break;
    case VK_SPACE: mnuAltClick(this); break;
    case VK_DELETE: mnuExcClick(this); break;
    case VK_ESCAPE:
      cds.Close();
      panLan.SetVisible(false);
      cmbBco.SetFocus();
      break;
    // Keys not handled above keep their value and reach the grid; the handled ones are cleared
    // below so that the grid does not act on them too.
    default: return;
  }
  Key = 0;
}

void TfBcoManLan::mnuIncClick(TObject*) {
  // The menu is there before the day is: an entry included from it goes to the bank chosen and
  // the day in the date box, read first when the list does not show them yet.
  if (!cds.Active() || edtDat.Date() != dia_) {
    // Called directly because banco is otherwise updated only when the combo loses focus.
    // CarregaData may then move a weekend to Monday, and AbrePainel proposes that corrected day.
    cmbBcoExit(this);
    if (!CarregaData()) return;
  }
  AbrePainel("I");
}

void TfBcoManLan::mnuAltClick(TObject*) {
  if (!cds.Active() || cds.IsEmpty()) return;
  AbrePainel("A");
}

void TfBcoManLan::mnuExcClick(TObject*) {
  if (!cds.Active() || cds.IsEmpty()) return;
  if (MessageDlg("Deseja realmente excluir este lançamento ?", TMsgDlgType::mtConfirmation, mbYesNo) != mrYes) return;
  // A delete opens no panel: setting the action and calling the OK handler sends the current row
  // through the same save path.
  FazOque = "E";
  btnOKClick(this);
}

void TfBcoManLan::mnuCncClick(TObject*) {
  if (!cds.Active() || cds.IsEmpty()) return;
  TLancBco l = Atual();
  bool marcado = udm::Txt(cds, "BanFlg") == "S";
  if (marcado && MessageDlg("Deseja desmarcar este lançamento como Conciliado?", TMsgDlgType::mtConfirmation, mbYesNo) !=
                     mrYes)
    return;
  // Toggles the mark. Only the entry's existence is checked under the lock, since marking does not
  // touch the balances.
  if (std::string erro = MarcaConciliado(*DM, banco, l.dat, l.lan, !marcado); !erro.empty()) ShowMessage(erro);
  // Read again after a refusal too, so an entry deleted on another workstation leaves the list.
  // RecNo is evaluated before CarregaDia closes the data set.
  CarregaDia(cds.RecNo());
}

void TfBcoManLan::CampoKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  btnCanClick(this);
}

// Besides checking the code, it fills the description and the D/C letter, and btnOKClick takes the
// letter for the new entry from that label. The fields are copied at once because qrInterno is
// shared with other queries.
bool TfBcoManLan::BuscaHistorico(int cod) {
  if (!DM->FazInterno("select HisDsc,HisDC from cdhis010 where HisCod=" + std::to_string(cod), 'A') ||
      !udm::TemLinha(DM->qrInterno)) {
    ShowMessage("Histórico não cadastrado !!!");
    edtHis.SetFocus();
    return false;
  }
  lblHisDsc.Caption = udm::Txt(DM->qrInterno, "HisDsc");
  lblDC.Caption = udm::Txt(DM->qrInterno, "HisDC");
  lblDC.Font.Color = lblDC.Caption == "C" ? clRed : clBlack;
  return true;
}

// Every entry needs its history: the field says so instead of taking the cursor back in silence,
// and tells how to find one.
void TfBcoManLan::PedeHistorico() {
  ShowMessage(kFaltaHistorico);
  edtHis.SetFocus();
}

void TfBcoManLan::edtHisExit(TObject*) {
  // Leaving for the Cancel button, or with no edit open, must not demand a history.
  if (ActiveControl() == &btnCan || FazOque.empty() || ModalResult() != mrNone) return;
  // A text that is not a number counts as 0 and is treated like a missing history.
  int cod = int(StrToIntDef(Trim(edtHis.Text()), 0));
  if (cod <= 0) {
    PedeHistorico();
    return;
  }
  if (BuscaHistorico(cod)) edtCmp.SetFocus();
}

void TfBcoManLan::edtHisKeyPress(TObject*, TChar& Key) {
  // Digits and control keys pass through, so a known code can be typed; a letter opens the search
  // instead.
  if (!(Key < 128 && EhLetra(char(Key)))) return;
  std::string letra = UpperCase(std::string(1, char(Key)));
  // Swallows the letter, which becomes the first character of the search text instead of landing
  // in the code field.
  Key = 0;
  if (!FPsqHisBco) FPsqHisBco = new TFPsqHisBco(this);
  FPsqHisBco->Qual = 0;
  FPsqHisBco->edtPsq.SetText(letra);
  FPsqHisBco->ShowModal();
  int cod = FPsqHisBco->CodHis;
  // A cancelled search returns 0, and that 0 replaces the earlier code, so the history has to be
  // given again before saving.
  edtHis.SetText(std::to_string(cod));
  if (cod > 0 && BuscaHistorico(cod)) edtCmp.SetFocus();
}

void TfBcoManLan::btnOKClick(TObject*) {
  // Copied because FechaPainel clears FazOque before the position is chosen at the end.
  std::string oque = FazOque;
  if (oque.empty()) return;
  // For an include this is merely the row under the cursor, and GravaLancamento does not use it
  // for "I"; in the same way novo stays blank and unused for a delete.
  TLancBco antigo = Atual();
  TLancBco novo;
  if (oque != "E") {
    novo.dat = edtLanDat.Date();
    novo.pre = edtLanPre.Date();
    if (novo.dat == 0) {
      ShowMessage("Informe a data do lançamento !!!");
      edtLanDat.SetFocus();
      return;
    }
    if (novo.pre == 0) {
      ShowMessage("Informe a data prevista do lançamento !!!");
      edtLanPre.SetFocus();
      return;
    }
    novo.his = int(StrToIntDef(Trim(edtHis.Text()), 0));
    if (novo.his <= 0) {
      PedeHistorico();
      return;
    }
    // Looked up again so that the D/C letter belongs to the code now in the field; a letter left
    // from another history would post the amount to the wrong side of the balance.
    if (!BuscaHistorico(novo.his)) return;
    novo.dc = lblDC.Caption;
    novo.cmp = edtCmp.Text();
    // An amount that does not read whole is mended, never recorded cut.
    if (!edtVal.Confere()) return;
    novo.val = Currency(edtVal.Value());
  }
  // Taken before the save because CarregaDia closes the data set and loses the row.
  int pos = cds.RecNo();
  std::string erro = GravaLancamento(*DM, banco, oque, antigo, novo);
  if (!erro.empty()) {
    ShowMessage(erro);
    // An entry changed or deleted on another workstation: the day is shown as it stands now.
    if (MudouEmOutraEstacao(erro)) {
      FechaPainel();
      CarregaDia(pos);
      if (dbg.CanFocus()) dbg.SetFocus();
    } else if (oque == "E") {
      // A failed delete has no panel for the user to cancel, so the action is cleared here;
      // otherwise FazOque would stay "E" and edtDatExit would stop reading days. A failed include
      // or alteration keeps its panel open with the typed values for another try.
      FechaPainel();
    }
    return;
  }
  FechaPainel();
  CarregaDia(oque == "I" ? -1 : pos);
  if (dbg.CanFocus()) dbg.SetFocus();
}

void TfBcoManLan::btnCanClick(TObject*) {
  // Comes first because the grid can take the focus only once enabled, and MostraAtual restores
  // the stored values only once FazOque is empty.
  FechaPainel();
  if (dbg.CanFocus()) dbg.SetFocus();
  MostraAtual();
}
