/*
 * Reads titles into a client dataset, totals them, acts on the current one and prints the list.
 * TfListaPag holds the common path: showing the form or leaving the date calls Carrega, which
 * opens consulta_, totals the rows and tells escolhas_ that the list now matches the dates.
 * Derived constructors run after the base one and supply the query, permission and heading. The
 * forecast instead builds its own SQL, adds a row filter and connects its own event handlers.
 * Espaco is the hook behind the space key.
 */
#include "finance/pagar/ulistapag.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/menu/instancia.h"
#include "finance/comum/filiais.h"
#include "core/forms/relatorio.h"
#include "finance/pagar/titulos.h"
#include "finance/pagar/uforpagind.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "flistapag.form.h"
#include "fmovpagbai.form.h"
#include "fmovpagent.form.h"
#include "fposctapag.form.h"
#include "fprvctapag.form.h"

TfPrvCtaPag* fPrvCtaPag = nullptr;
TfMovPagBai* fMovPagBai = nullptr;
TfMovPagEnt* fMovPagEnt = nullptr;
TfPosCtaPag* fPosCtaPag = nullptr;

namespace {

std::string Moeda(Currency c) { return FormatCurr("###,##0.00", c); }

}  // namespace

TfListaPag::TfListaPag(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::flistapag, formfiles::flistapag_file, {{"cds", cds}});
  edtDat.OnExit = Method(this, &TfListaPag::edtDatExit);
  edtDat.OnKeyDown = Method(this, &TfListaPag::edtDatKeyDown);
  btnImp.OnClick = Method(this, &TfListaPag::btnImpClick);
  dbg.OnKeyDown = Method(this, &TfListaPag::dbgKeyDown);
  OnShow = Method(this, &TfListaPag::FormShow);
  escolhas_.Acompanha({&edtDat});
}

// Date 0 stands for an empty or invalid entry. The edit gets the focus back, and d must not be
// used when the result is false.
bool TfListaPag::LeData(TDateEdit& e, TDateTime& d) {
  d = e.Date();
  if (d != 0) return true;
  ShowMessage("Data inválida !!!");
  e.SetFocus();
  return false;
}

// Walks the rows of cds and leaves both sums at zero when it is closed. With semCancelados, titles
// of 100 and 50 where the second has ForSit "C" total 100; without it they total 150.
void TfListaPag::Totaliza(bool semCancelados) {
  TotVal = TotVap = Currency();
  if (cds.Active()) {
    // The walk moves the current row, so the bookmark brings the operator back to the same title,
    // and the grid is detached meanwhile so that it does not scroll along.
    TBookmark b = cds.GetBookmark();
    cds.DisableControls();
    for (cds.First(); !cds.Eof(); cds.Next()) {
      if (semCancelados && udm::Txt(cds, "ForSit") == "C") continue;
      TotVal += Currency(udm::Flt(cds, "ForVal"));
      TotVap += Currency(udm::Flt(cds, "ForVap"));
    }
    if (cds.BookmarkValid(b)) cds.GotoBookmark(b);
    cds.EnableControls();
  }
  lblTotVal.Caption = Moeda(TotVal);
  lblTotVap.Caption = Moeda(TotVap);
}

void TfListaPag::FormShow(TObject*) {
  // Without the date panel there is nothing to type, so the list is read at once; otherwise
  // reading waits until the date is left.
  if (panTop.Visible()) {
    edtDat.SetDate(Date());
    edtDat.SetFocus();
  } else {
    Carrega();
    dbg.SetFocus();
  }
}

void TfListaPag::Carrega() {
  TDateTime d = 0;
  // An invalid date returns before the dataset is closed, so the former list and its totals stay
  // on screen.
  if (panTop.Visible() && !LeData(edtDat, d)) return;
  cds.Close();
  cds.Provider = consulta_;
  // The day must be in the query before Open runs it.
  if (panTop.Visible()) consulta_->ParamByName("dat").SetAsDate(d);
  cds.Open();
  Totaliza(false);
  escolhas_.Carregou();
}

void TfListaPag::edtDatExit(TObject*) {
  // A form that is already closing does not read the list again just because the date loses the
  // focus.
  if (ModalResult() != mrNone) return;
  Carrega();
  if (cds.Active() && !cds.IsEmpty()) dbg.SetFocus();
}

void TfListaPag::edtDatKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  Close();
}

void TfListaPag::dbgKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    if (escFecha_) Close();
    else edtDat.SetFocus();
  } else if (Key == VK_SPACE) {
    Key = 0;
    // Espaco runs only with a current row, so its overrides read fields of cds without testing for
    // one.
    if (cds.Active() && !cds.IsEmpty()) Espaco();
  }
}

void TfListaPag::btnImpClick(TObject*) {
  if (!DM->UsuPode(permissaoImp_)) return;
  // The heading is the day: a list read for another day is read again first.
  if (!escolhas_.EmDia(cds, [this] { Carrega(); })) return;
  MostraRelatorio("RelCtaPag", &cds,
                  {{"NomRel", nomeRel_},
                   {"NomCli", DM->CliPel.nom},
                   {"NomUsu", DM->Usuario.nom},
                   {"dti", Trim(edtDat.Text())},
                   {"TotVal", Moeda(TotVal)},
                   {"TotVap", Moeda(TotVap)}});
  if (dbg.CanFocus()) dbg.SetFocus();
}

// ---- paid on a day

TfMovPagBai::TfMovPagBai(TComponent* owner) : TfListaPag(owner) {
  LoadFormFile(*this, formfiles::fmovpagbai, formfiles::fmovpagbai_file);
  permissaoImp_ = "RELCTAPAG";
  nomeRel_ = "Contas Pagas no Dia";
  consulta_ = &DM->qrMovPagBai;
}

void TfMovPagBai::Espaco() {
  if (MessageDlg("Título já pago, deseja cancelar este pagamento", TMsgDlgType::mtConfirmation, mbOKCancel) != mrOk)
    return;
  // A non-empty text is the reason the undoing failed. The list is read again in either case, so
  // it shows what the database now holds.
  if (std::string erro = DesfazPagamento(*DM, ChaveTitulo(cds)); !erro.empty()) ShowMessage(erro);
  Carrega();
}

// ---- included on a day

TfMovPagEnt::TfMovPagEnt(TComponent* owner) : TfListaPag(owner) {
  // This screen keeps the empty Espaco of the base, so the space key changes nothing here.
  LoadFormFile(*this, formfiles::fmovpagent, formfiles::fmovpagent_file);
  permissaoImp_ = "RELMOVPAGENT";
  nomeRel_ = "Contas Incluídas no Dia";
  consulta_ = &DM->qrMovPagEnt;
}

// ---- every open title

TfPosCtaPag::TfPosCtaPag(TComponent* owner) : TfListaPag(owner) {
  LoadFormFile(*this, formfiles::fposctapag, formfiles::fposctapag_file);
  escFecha_ = true;
  permissaoImp_ = "RELPOSCTAPAG";
  nomeRel_ = "Posição Geral de Contas a Pagar";
  consulta_ = &DM->qrPosCtaPag;
}

// ---- forecast

TfPrvCtaPag::TfPrvCtaPag(TComponent* owner) : TfListaPag(owner) {
  LoadFormFile(*this, formfiles::fprvctapag, formfiles::fprvctapag_file, {{"cds", cds}});
  edtDat.OnExit = Method(this, &TfPrvCtaPag::edtDtiExit);
  edtDtf.OnExit = Method(this, &TfPrvCtaPag::edtDtfExit);
  // Esc in either date closes the forecast, as in the other lists (in the list it returns here).
  edtDtf.OnKeyDown = Method(static_cast<TfListaPag*>(this), &TfListaPag::edtDatKeyDown);
  cmbFil.OnChange = Method(this, &TfPrvCtaPag::cmbFilChange);
  cmbFil.OnSelect = cmbFil.OnChange;
  btnImp.OnClick = Method(this, &TfPrvCtaPag::btnImpPrvClick);
  // Branch 0 means all branches. With filtroFil_ 2 and soAtivos_ set, an "A" title of branch 2
  // passes, while one of branch 3 or a "C" title of branch 2 is dropped.
  cds.OnFilterRecord = [this](TDataSet& d) {
    if (filtroFil_ > 0 && udm::Int(d, "ForFil") != filtroFil_) return false;
    if (soAtivos_ && udm::Txt(d, "ForSit") == "C") return false;
    return true;
  };
  // FormShow is not virtual: this assignment replaces the base handler, and without it the branch
  // combo would stay unfilled.
  OnShow = Method(this, &TfPrvCtaPag::FormShow);
  escolhas_.Acompanha({&edtDat, &edtDtf});
}

void TfPrvCtaPag::FormShow(TObject*) {
  ListaFiliais(*DM, cmbFil, "TODAS");
  LimitaFilial(cmbFil);
  // Taken after both calls above, so the filter agrees with the item they leave selected.
  filtroFil_ = FilialDoItem(cmbFil);
  edtDat.SetDate(Date());
  edtDtf.SetDate(Date());
  edtDat.SetFocus();
}

void TfPrvCtaPag::edtDtiExit(TObject*) {
  // DayOfWeek counts from 1 for Sunday to 7 for Saturday: Saturday the 5th puts the final date on
  // Monday the 7th by adding 2, Sunday the 6th by adding 1. An invalid date is passed over here
  // and reported by Carrega.
  TDateTime d = edtDat.Date();
  if (d == 0) return;
  // A weekend start takes the forecast on to Monday.
  if (DayOfWeek(d) == 7) edtDtf.SetDate(IncDay(d, 2));
  if (DayOfWeek(d) == 1) edtDtf.SetDate(IncDay(d, 1));
}

void TfPrvCtaPag::edtDtfExit(TObject*) {
  if (ModalResult() != mrNone) return;
  Carrega();
  if (cds.Active() && !cds.IsEmpty()) dbg.SetFocus();
}

void TfPrvCtaPag::Carrega() {
  TDateTime dti, dtf;
  if (!LeData(edtDat, dti) || !LeData(edtDtf, dtf)) return;
  // Left joins: a title whose kind, branch or supplier's person row is missing is still listed.
  cds.Close();
  cds.Provider = &DM->qrBsc;
  // Both ends of the period are included. A title whose ForDtv equals its ForDti is listed only
  // when its ForTip is 'DM'. The supplier row in cdfor000 is an inner join, so a title without one
  // does not appear.
  cds.CommandText =
      "select p.ForCod,ifnull(pe.PesNom,f.ForRaz) as ForRaz, p.ForTip,l.TipDsc as FortipMsk,l.TipRed as ForTipRed, "
      "p.ForDoc,p.ForIde,p.ForDes, p.ForFil,fi.FilRed, p.ForVal,p.ForDti,p.ForDtv,p.ForTit, p.ForVap,p.ForDtp,p.ForSit "
      "from cdfor00p p join cdfor000 f on (f.ForCod=p.ForCod) "
      "left outer join tbtip007 l on (l.TipCod=p.ForTip) "
      "left outer join cdfil000 fi on (fi.FilCod=p.ForFil) "
      "left outer join cdpes000 pe on (pe.PesCod=f.ForCad) "
      "where p.ForDtv>=" + QuotedStr(FormatDateTime("yyyymmdd", dti)) +
      " and p.ForDtv <=" + QuotedStr(FormatDateTime("yyyymmdd", dtf)) +
      "  and ((p.ForDtv<>p.ForDti) or (p.ForTip='DM')) order by ForRaz,ForDtv,p.ForDoc,p.ForDes,p.ForIde";
  cds.Open();
  AplicaFiltro();
  escolhas_.Carregou();
}

void TfPrvCtaPag::AplicaFiltro() {
  // The filter is on only while a branch or the active-only condition asks for it. Cancelled
  // titles may remain visible in the grid but are left out of the totals.
  cds.SetFiltered(filtroFil_ > 0 || soAtivos_);
  Totaliza(true);
}

void TfPrvCtaPag::cmbFilChange(TObject*) {
  filtroFil_ = FilialDoItem(cmbFil);
  // Before the first reading the choice is only stored; Carrega applies it later.
  if (cds.Active()) AplicaFiltro();
}

void TfPrvCtaPag::Espaco() {
  // Status and key are copied first, because the current row is lost when the list is read again
  // below.
  std::string sit = udm::Txt(cds, "ForSit");
  TTituloChave t = ChaveTitulo(cds);
  if (sit == "C") {
    // A cancelled title is never revived by undoing a payment.
    ShowMessage("Título cancelado !!!");
    return;
  }
  if (sit == "A") {
    // The payment is dated by the dialog (today unless the operator changes it), never by the
    // period on screen.
    TInstancia<TfForPagInd> pag(fForPagInd);
    pag->codfor = t.cod;
    pag->ide = t.ide;
    pag->doc = t.doc;
    pag->des = t.des;
    pag->tit = udm::Txt(cds, "ForTit");
    pag->edtVap.SetValue(udm::Flt(cds, "ForVal"));
    pag->ShowModal();
  } else {
    if (MessageDlg("Título já pago, deseja cancelar este pagamento", TMsgDlgType::mtConfirmation, mbOKCancel) != mrOk)
      return;
    if (std::string erro = DesfazPagamento(*DM, t); !erro.empty()) ShowMessage(erro);
  }
  // The position is kept by row number and limited to the new count: from row 8, a list that
  // returns with 6 rows lands on row 6.
  int rec = cds.RecNo();
  Carrega();
  if (cds.Active() && !cds.IsEmpty()) cds.SetRecNo(std::min(rec, cds.RecordCount()));
}

void TfPrvCtaPag::btnImpPrvClick(TObject*) {
  if (!DM->UsuPode("RELCTAPAG")) return;
  // The heading is the period: a list read for another one (the initial date changed, whose
  // leaving reads nothing) is read again first.
  if (!escolhas_.EmDia(cds, [this] { Carrega(); })) return;
  // The printout keeps the branch chosen on screen and leaves out the cancelled titles.
  soAtivos_ = true;
  // The filter is narrowed only after EmDia, whose reading would otherwise take place with the
  // printing condition on. Clearing soAtivos_ and filtering again afterwards brings the cancelled
  // titles back to the screen.
  AplicaFiltro();
  MostraRelatorio("PrvCtaPag", &cds,
                  {{"NomRel", "Previsão de Contas a Pagar"},
                   {"NomCli", DM->CliPel.nom},
                   {"NomUsu", DM->Usuario.nom},
                   {"dti", Trim(edtDat.Text())},
                   {"dtf", Trim(edtDtf.Text())}});
  soAtivos_ = false;
  AplicaFiltro();
  if (dbg.CanFocus()) dbg.SetFocus();
}
