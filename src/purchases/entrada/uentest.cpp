// The purchase entry form: method choice, header, titles, items and accumulators.
#include "purchases/entrada/uentest.h"

#include <cmath>
#include <memory>

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/pessoa/codigopessoa.h"
#include "core/pessoa/upessoa.h"
#include "finance/comum/filiais.h"
#include "finance/pagar/uforfatind.h"
#include "platform/fiscal/leiaute_sped.h"
#include "platform/os/os.h"
#include "platform/ui/driver.h"
#include "platform/ui/formfile.h"
#include "platform/ui/forms.h"
#include "purchases/entrada/uentestdet.h"
#include "purchases/entrada/uentite.h"
#include "purchases/entrada/uentmanual.h"
#include "purchases/entrada/uentnfe.h"
#include "purchases/entrada/uentprd.h"
#include "purchases/entrada/uentregras.h"
#include "purchases/entrada/umanspdfscacm.h"
#include "purchases/entrada/upegnfechv.h"
#include "purchases/entrada/uprocessa.h"
#include "uentest.form.h"

using namespace udm;

// Runs the purchase entry window, whose mode in oque decides what is on offer: 1 the choice of
// method, 0 a blank header typed by hand, 2 a stored entry. Both imports and a newly saved manual
// header end the same way: FIde and fil are set, AbreCapa points cdsCap at that row and Modo(2)
// loads the boxes through CarregaCapa. From then on pgEntEstChange opens the data of the page
// being shown, using FIde as the key. FFornec is the one supplier record that the header, the
// imports and the item editor share. Saving, importing and processing are done by
// GravaCapaEntrada, ImportaEntrada and ProcessaEntrada; the form reacts to their result and
// rereads.
TFEntEst* FEntEst = nullptr;

namespace {

// The codes of the conditions of payment in the order of the combo's items (uentest.form);
// the last, "TROCA", writes no code.
const std::string kCodCondicoes = "VPBT";
// Given to TFPegNfeChv as its CAMINHO in panChvClick. The import of a pending document does not
// use it: it works in a TPastaTemporaria.
const std::string kPastaTmp = "c:\\pelmo\\QUIREL\\tmp";

// Whether the branch keeps the books of the normal regime, whose entries' accumulators feed its
// SPED file (read from the branch row alone: a branch without its city is still judged).
bool RegimeNormal(int fil) {
  // A failed query and a missing branch row both answer false, since the chain stops before the
  // field is read. The call reuses DM->qrInterno, so a caller must not be counting on a row held
  // there.
  return DM->FazInterno("select FilCrt from cdfil000 where FilCod=" + std::to_string(fil), 'A') &&
         TemLinha(DM->qrInterno) && Trim(Txt(DM->qrInterno, "FilCrt")) == "3";
}

// A date of the header, empty before 2000 (a never-set date).
void MostraData(TDateEdit& e, TDateTime d) {
  // A date that was never set shows as an empty box instead of a date from long ago.
  if (d < EncodeDate(2000, 1, 1))
    e.SetText("");
  else
    e.SetDate(d);
}
// The way back from MostraData: a box without a valid date reads as 0.
TDateTime LeData(const TDateEdit& e) { return e.ValidDate() ? e.Date() : 0; }

// The supplier's EAN the operator may paste into the picker: a code of 13 or 8 digits.
bool EanColavel(int64_t ean) {
  // The text form lets the digits be counted: 7891234567895 gives 13 characters and passes, while
  // 0 gives one and fails.
  std::string t = std::to_string(ean);
  // The sign test matters because the minus counts as a character: -1234567 is 8 characters long
  // and would otherwise pass as an 8-digit code.
  return ean > 0 && (t.size() == 13 || t.size() == 8);
}

}  // namespace

// The four datasets go to the form loader by name, and the handlers are then attached in code.
// FFornec is created once and lives as long as the form, so pointers to it lent to other objects
// stay valid until the window is destroyed.
TFEntEst::TFEntEst(TComponent* owner) : TFormPadrao(owner), FFornec(std::make_unique<TPessoa>()) {
  LoadFormFile(*this, formfiles::uentest, formfiles::uentest_file,
               {{"cdsCap", cdsCap}, {"cdsFat", cdsFat}, {"cdsIte", cdsIte}, {"cdsSpdFsc", cdsSpdFsc}});
  InstalaEdicaoItem();
  // The series box takes what the month's SPED file carries.
  edtNotSer.MaxLength = sped::TamanhoCampo("C100", "SER");
  // Role "F" makes the person record stand for a supplier. The lookups further down set it again
  // before they search.
  FFornec->PFC = "F";
  pgEntEst.OnChange = Method(this, &TFEntEst::pgEntEstChange);
  // The method panels and their texts react to a click.
  panXml.OnClick = labXml.OnClick = Method(this, &TFEntEst::panXmlClick);
  panChv.OnClick = labChv.OnClick = Method(this, &TFEntEst::panChvClick);
  panMan.OnClick = labMan.OnClick = Method(this, &TFEntEst::panManClick);
  edtForCod.OnKeyPress = Method(this, &TFEntEst::edtForCodKeyPress);
  edtForCod.OnKeyDown = Method(this, &TFEntEst::edtForCodKeyDown);
  edtForCod.OnExit = Method(this, &TFEntEst::edtForCodExit);
  grbTot.OnExit = Method(this, &TFEntEst::TotaisExit);
  // These six boxes are the terms of the sum in TotaisExit. The ICMS base, the ICMS value and the
  // ST base are left out because they do not enter the total.
  for (TNumEdit* e : {&edtVco, &edtICMST, &edtIPI, &edtFrt, &edtOut, &edtDes})
    e->OnExit = Method(this, &TFEntEst::TotaisExit);
  cmdOK.OnClick = Method(this, &TFEntEst::cmdOKClick);
  dbgFat.OnKeyDown = Method(this, &TFEntEst::dbgFatKeyDown);
  dbgFat.OnDrawColumnCell = Method(this, &TFEntEst::dbgFatDrawColumnCell);
  dbgIte.OnKeyDown = Method(this, &TFEntEst::dbgIteKeyDown);
  dbgIte.OnDblClick = Method(this, &TFEntEst::dbgIteDblClick);
  dbgIte.OnDrawColumnCell = Method(this, &TFEntEst::dbgIteDrawColumnCell);
  cmdPrc.OnClick = Method(this, &TFEntEst::cmdPrcClick);
  dbgSpd.OnKeyDown = Method(this, &TFEntEst::dbgSpdKeyDown);

  cdsCap.Provider = &DM->qrEntCap;
  // The header's own parameters (fil, ide) travel with the statement.
  cdsCap.CommandText = DM->qrEntCap.SQL.Text();
  // Both keys start at 0 and AbreCapa replaces them. FormShow reopens cdsCap with whatever they
  // hold, so a stored entry appears only if its keys were set before the window is shown.
  cdsCap.ParamByName("fil").SetAsInteger(0);
  cdsCap.ParamByName("ide").SetAsInteger(0);
  // LimpaCapa copies this date into the order and note dates, so it has to be filled before a
  // blank header is prepared.
  edtDat.SetDate(Date());

  OnShow = Method(this, &TFEntEst::FormShow);
  OnKeyDown = Method(this, &TFEntEst::FormKeyDown);
  OnClose = Method(this, &TFEntEst::FormClose);
}

// Defaulted here, where TPessoa and TfEntNfe are complete types, as deleting them through
// unique_ptr requires.
TFEntEst::~TFEntEst() = default;

// ---------------------------------------------------------------- showing and modes

void TFEntEst::FormShow(TObject*) {
  // Reopened on each showing, so the mode and the entry type below are judged on the row as stored
  // now.
  cdsCap.Close();
  cdsCap.Open();
  ListaFiliais(*DM, cmbFil, "NAO DEFINIDA");
  // An operator who may not switch branches gets the combo locked. Their own branch, DM->mLoja, is
  // used only when fil is still 0; a branch already set is kept.
  if (!PodeTrocarFilial()) {
    if (fil == 0) fil = DM->mLoja;
    cmbFil.SetEnabled(false);
  }
  // A branch that is not in the list falls back to item 0, "NAO DEFINIDA", which cmdOKClick
  // refuses to save.
  cmbFil.SetItemIndex(std::max(0, ItemDaFilial(cmbFil, fil)));
  FTipEnt = cdsCap.IsEmpty() ? "" : Txt(cdsCap, "EntTipEnt");
  Modo(oque);
  // Runs after Modo because ReavaliaItens needs the FIde, fil and supplier that CarregaCapa loads.
  // Manual entries and processed ones are left as they are.
  if (!cdsCap.IsEmpty() && Txt(cdsCap, "EntPrc") == "N" && FTipEnt != "M") ReavaliaItens();
  pgEntEstChange(nullptr);
}

// Sets which pages and buttons exist for a mode and fills or clears the header. For mode 2 the
// parameters of cdsCap must already point at the entry, because CarregaCapa only reopens it.
void TFEntEst::Modo(int m) {
  cmdOK.SetVisible(m == 0 || m == 2);
  if (m == 1) {
    tsNew.TabVisible = true;
    for (TTabSheet* p : {&tsCapa, &tsFatur, &tsIte, &tsSpd}) p->TabVisible = false;
    pgEntEst.SetActivePage(&tsNew);
    LimpaCapa();
    labIde.Caption = "INC";
  } else if (m == 0 || m == 2) {
    tsNew.TabVisible = false;
    for (TTabSheet* p : {&tsCapa, &tsFatur, &tsIte}) p->TabVisible = true;
    pgEntEst.SetActivePage(&tsCapa);
    if (m == 0) {
      edtForCod.SetEnabled(true);
      LimpaCapa();
      labIde.Caption = "INC";
    } else {
      // Must come before the test of the branch's regime below: it replaces fil with the branch of
      // the entry itself.
      CarregaCapa();
      edtForCod.SetEnabled(false);
    }
    // the regime of the entry's branch (read with its header), not of the branch the operator works in
    tsSpd.TabVisible = RegimeNormal(fil);
  }
  // Assigned before pgEntEstChange, which reads oque to decide whether a page's grid is shown and
  // its query run.
  oque = m;
  pgEntEstChange(nullptr);
}

// Prepares a header that has no row yet. Clearing FIde matters most: the page queries filter on
// it, and TotalizaItens hides the processing controls while it is 0.
void TFEntEst::LimpaCapa() {
  FIde = 0;
  labIde.Caption = "";
  edtForCod.SetValue(0);
  edtForNom.SetText("");
  for (TNumEdit* e : {&edtVco, &edtBas, &edtICM, &edtBasST, &edtICMST, &edtIPI, &edtFrt, &edtOut, &edtDes, &edtTot,
                      &edtPedNum, &edtNotNum})
    e->SetValue(0);
  edtPedDat.SetDate(edtDat.Date());
  edtNotDat.SetDate(edtDat.Date());
  edtNotSer.SetText("");
  // Index 0 is "V" in kCodCondicoes.
  cmbFat.SetItemIndex(0);
  // Item 4 is the launch kind the items page requires before it shows its grid, so a new entry can
  // take items without the operator choosing a kind.
  cmbTipLnc.SetItemIndex(4);
}

// The parameters stay set afterwards, so CarregaCapa can reread the same entry with a plain Close
// and Open.
void TFEntEst::AbreCapa(int f, int ide) {
  cdsCap.Close();
  cdsCap.ParamByName("fil").SetAsInteger(f);
  cdsCap.ParamByName("ide").SetAsInteger(ide);
  cdsCap.Open();
}

// Rereads the row before filling the boxes, so it also serves to refresh the window after
// processing. As a side effect it sets FIde, fil, dPes and FFornec, which saving and item editing
// rely on, and goes to the header page.
void TFEntEst::CarregaCapa() {
  cdsCap.Close();
  cdsCap.Open();
  const bool aberta = Txt(cdsCap, "EntPrc") == "N";
  cmbFil.SetEnabled(aberta && PodeTrocarFilial());
  pgEntEst.SetActivePage(&tsCapa);
  FIde = Int(cdsCap, "EntIde");
  fil = Int(cdsCap, "EntFil");
  cmbFil.SetItemIndex(std::max(0, ItemDaFilial(cmbFil, fil)));
  labIde.Caption = FormatFloat("000000", FIde);
  edtForCod.SetValue(Int(cdsCap, "EntFor"));
  FFornec->PFC = "F";
  FFornec->buscaCod(Int(cdsCap, "EntFor"));
  // The person code stored with the entry is kept apart from the one FFornec has now; cmdOKClick
  // prefers the stored one when the header is saved again.
  dPes = Int(cdsCap, "EntCpe");
  edtForNom.SetText(FFornec->nom);
  edtVco.SetValue(Flt(cdsCap, "EntVco"));
  edtBas.SetValue(Flt(cdsCap, "EntBas"));
  edtICM.SetValue(Flt(cdsCap, "EntIcm"));
  edtBasST.SetValue(Flt(cdsCap, "EntBasST"));
  edtICMST.SetValue(Flt(cdsCap, "EntIcmST"));
  edtFrt.SetValue(Flt(cdsCap, "EntFrt"));
  edtOut.SetValue(Flt(cdsCap, "EntOut"));
  edtIPI.SetValue(Flt(cdsCap, "EntIpi"));
  edtDes.SetValue(Flt(cdsCap, "EntDes"));
  edtTot.SetValue(Flt(cdsCap, "EntTot"));
  const std::string tip = Txt(cdsCap, "EntTipEnt");
  labTipEnt.Caption = tip == "M" ? "MANUAL" : tip == "X" ? "IMPORTAÇÃO POR XML" : tip == "C" ? "IMPORTAÇÃO POR CHAVE" : "";
  MostraData(edtDat, Dat(cdsCap, "EntDat"));
  // Imported headers leave the launch kind empty: they are goods.
  std::string lnc = Txt(cdsCap, "EntTipLnc");
  if (Trim(lnc).empty()) lnc = "M";
  // Cleared first, so a kind that matches no item leaves nothing selected instead of the previous
  // entry's choice. Items are matched by the first letter of their text.
  cmbTipLnc.SetItemIndex(-1);
  for (int i = 0; i < cmbTipLnc.Items.Count(); ++i)
    if (!lnc.empty() && cmbTipLnc.Items[i][0] == lnc[0]) cmbTipLnc.SetItemIndex(i);
  edtNotNum.SetValue(Int(cdsCap, "EntNot"));
  edtNotSer.SetText(Txt(cdsCap, "EntNotSer"));
  MostraData(edtNotDat, Dat(cdsCap, "EntNotDt"));
  const std::string fat = Txt(cdsCap, "EntFat");
  // The position of the code in kCodCondicoes is the combo index: "P" is found at 1. An empty or
  // unknown code selects nothing. CondicaoCodigo does the reverse.
  const size_t p = fat.empty() ? std::string::npos : kCodCondicoes.find(fat[0]);
  cmbFat.SetItemIndex(p == std::string::npos ? -1 : static_cast<int>(p));
  // Only an unprocessed manual entry can have its supplier, totals and note data changed. An
  // imported header keeps the values its document gave it.
  const bool editavel = aberta && tip == "M";
  edtForCod.ReadOnly = !editavel;
  grbTot.SetEnabled(editavel);
  grbNot.SetEnabled(editavel);
  edtDat.ReadOnly = !editavel;
}

// Besides serving the tab control, it is called directly with nullptr after code changes the page,
// so it must not use its sender. The titles, items and accumulators are queried again each time
// their page is shown, which picks up changes made elsewhere.
void TFEntEst::pgEntEstChange(TObject*) {
  TTabSheet* p = pgEntEst.ActivePage();
  if (p == &tsNew) {
    // panXmlClick and panChvClick disable this page while they work; it becomes clickable again
    // here.
    tsNew.SetEnabled(true);
    Width = 780;
    if (Visible() && tsNew.CanFocus()) tsNew.SetFocus();
    return;
  }
  // The items grid needs the wider window: 1030 against 785 for the other pages, with the page
  // control resized to match.
  Width = p == &tsIte ? 1030 : 785;
  pgEntEst.Width = p == &tsIte ? 1013 : 755;
  if (p == &tsCapa) {
    // Modo can run before the window is visible, when focus cannot be given yet.
    if (!Visible()) return;
    if (edtForCod.Enabled() && edtForCod.CanFocus())
      edtForCod.SetFocus();
    else if (tsCapa.CanFocus())
      tsCapa.SetFocus();
  } else if (p == &tsFatur) {
    dbgFat.SetVisible(oque != 1);
    if (oque == 1) return;
    cdsFat.Close();
    cdsFat.Provider = &DM->qrForPag;
    // Supplier and entry number are written into the statement, so it is rebuilt on every visit.
    // Titles are found by both: the code in the box has to be the entry's supplier, or the list
    // comes out empty.
    cdsFat.CommandText =
        "select p.ForCod,p.ForIde,p.ForFil,p.ForDoc,p.ForTit,p.ForTip,k.TipDsc as ForTipMsk,p.ForSit,"
        "s.TipDsc as ForSitMsk,p.ForDti,p.ForDtv,p.ForDtp,p.ForVal,p.ForVap,p.ForDes,p.ForBco from cdfor00p p "
        "left outer join tbtip005 s on (s.TipCod=p.ForSit) left outer join tbtip007 k on (k.TipCod=p.ForTip) "
        "where p.ForCod=" + std::to_string(static_cast<int>(edtForCod.Value())) +
        "  and p.ForIde=" + std::to_string(FIde) + " order by p.ForDtv,p.ForDes";
    cdsFat.Open();
    if (Visible() && dbgFat.CanFocus()) dbgFat.SetFocus();
  } else if (p == &tsIte) {
    // Launch kinds other than item 4 show no item grid, but the totals below are still worked out.
    dbgIte.SetVisible(oque != 1 && cmbTipLnc.ItemIndex() == 4);
    if (dbgIte.Visible()) {
      AbreItens();
      if (Visible() && dbgIte.CanFocus()) dbgIte.SetFocus();
    }
    TotalizaItens();
  } else if (p == &tsSpd) {
    dbgSpd.SetVisible(oque != 1);
    if (oque == 1) return;
    cdsSpdFsc.Close();
    cdsSpdFsc.Provider = &DM->qrConsult;
    // Accumulators are found by branch and entry together, so fil must be the entry's own branch,
    // as CarregaCapa leaves it.
    cdsSpdFsc.CommandText =
        "select i.IcmCFOP,i.IcmCST,i.IcmAlq,i.IcmTot,i.IcmBas,i.IcmVal,i.IcmBasST,i.IcmValST,i.IcmIse,i.IcmIPI "
        "from cdicm001 i where i.IcmFil=" + std::to_string(fil) + " and i.IcmIde=" + std::to_string(FIde) +
        " order by i.IcmCST,i.IcmCFOP,i.IcmAlq";
    cdsSpdFsc.Open();
    if (Visible() && dbgSpd.CanFocus()) dbgSpd.SetFocus();
  }
}

// Rereads the items without losing the operator's place. The query also works out two columns:
// EntDscTel, the product's description or, for an item not linked to a product, the supplier's;
// and PreMrgAtu, the margin over cost, where a cost of 10 and a sale price of 15 give 50 and a
// cost of 0 gives 0.
void TFEntEst::AbreItens() {
  const int rec = cdsIte.Active() ? cdsIte.RecNo() : 1;
  cdsIte.Close();
  cdsIte.Provider = &DM->qrEntDet;
  // The entry's items with the product and, prefixed "o", the supplier's item as received.
  cdsIte.CommandText =
      "select d.*,u.TipDsc as UndDsc,p.PreDsc,p.PreFor,p.PreNcm,p.PreVnd,p.PreVnP,p.PreImp,"
      "o.EntCod as oEntCod,o.EntDsc as oEntDsc,o.EntCEan as oEntCEan,o.EntTEan as oEntTEan,o.EntEAN as oEntEAN,"
      "case when d.EntCod<>0 and p.PreDsc is not null then p.PreDsc else o.EntDsc end as EntDscTel,"
      "case when d.EntCstVnd=0 then 0 else (d.EntVndEfe-d.EntCstVnd)/d.EntCstVnd*100 end as PreMrgAtu "
      "from cdent00d d left outer join tbtip003 u on (u.TipCod=d.EntUnd) "
      "left outer join cdpre000 p on (p.PreCod=d.EntCod) "
      "left outer join cdent00do o on (o.EntFil=d.EntFil and o.EntIde=d.EntIde and o.EntIte=d.EntIte) "
      "where d.EntIde=" + std::to_string(FIde) + " order by d.EntIte";
  cdsIte.Open();
  // The row may have gone in the meantime: from row 5 of 5, after a deletion leaves 4, the cursor
  // goes to row 4.
  if (!cdsIte.IsEmpty()) cdsIte.SetRecNo(std::min(rec, cdsIte.RecordCount()));
}

void TFEntEst::TotalizaItens() {
  // A header not saved yet has no items to add up and nothing to process.
  if (FIde == 0) {
    labTotIte.Caption = FormatFloat("###,##0.00", 0);
    cmdPrc.SetVisible(false);
    ckbCrgRap.SetVisible(false);
    return;
  }
  // Compares against the values in the boxes, not the stored row. With no header row the entry
  // counts as unprocessed.
  TTotalItens t = TotalItens(FIde, edtVco.Value(), edtTot.Value(), cdsCap.IsEmpty() ? "N" : Txt(cdsCap, "EntPrc"));
  labTotIte.Caption = TextoTotalItens(t);
  cmdPrc.SetVisible(t.podeProcessar);
  ckbCrgRap.SetVisible(t.podeProcessar);
}

// Receives the progress callbacks of import, re-evaluation and processing. The bar hides itself
// when pos reaches max, so a run with nothing to do, (0, 0), shows no bar; the maximum is still
// kept at 1 or more.
void TFEntEst::Progresso(int pos, int max) {
  prbImp.SetMax(std::max(1, max));
  prbImp.SetPosition(pos);
  prbImp.SetVisible(pos < max);
  Application->ShowProgress(pos, max);
}

void TFEntEst::ReavaliaItens() {
  const TVigiaFalha vigia(*DM);
  // The leading :: reaches the free function; the bare name would find this method. A negative
  // result is a failure.
  const int r = ::ReavaliaItens(fil, FIde, FTipEnt, *FFornec, [this](int p, int m) { Progresso(p, m); });
  if (r < 0) ShowMessage(vigia.Mensagem("Os ítens da entrada não puderam ser reavaliados, tente mais tarde !!!"));
  // A run that stops halfway never reports pos equal to max, so the bar is hidden here as well.
  prbImp.SetVisible(false);
  // Processed on another workstation since the list showed it: the form shows it as it is.
  if (r == 1) CarregaCapa();
}

// ---------------------------------------------------------------- starting an entry

bool TFEntEst::Importa(const std::string& arquivo, int seqPendente) {
  // On success FIde is the new entry's number. On failure the message has been shown and the
  // window is set to close as cancelled, so a caller has only to stop. A seqPendente of 0 means
  // the file does not come from the pending documents.
  try {
    FIde = ImportaEntrada(arquivo, fil, seqPendente, *FFornec, [this](int p, int m) { Progresso(p, m); });
  } catch (const Exception& e) {
    prbImp.SetVisible(false);
    MessageBox(e.Message(), "AVISO", MB_OK);
    SetModalResult(mrCancel);
    return false;
  } catch (const std::exception& e) {
    prbImp.SetVisible(false);
    MessageBox(e.what(), "AVISO", MB_OK);
    SetModalResult(mrCancel);
    return false;
  }
  prbImp.SetVisible(false);
  return true;
}

// Turns the window from starting an import to showing its result. The branch is read from the
// stored row first because cdsCap is opened by branch and number together: with the operator's
// branch, an entry addressed to another one would not be found.
void TFEntEst::AposImportar() {
  // The entry belongs to the branch its document is addressed to.
  DM->FazConsult("select EntFil from cdent000 where EntIde=" + std::to_string(FIde));
  if (TemLinha(DM->qrConsult)) fil = Int(DM->qrConsult, "EntFil");
  AbreCapa(fil, FIde);
  FTipEnt = Txt(cdsCap, "EntTipEnt");
  Modo(2);
}

void TFEntEst::panXmlClick(TObject*) {
  // The page is disabled for as long as the dialog and the import run, so a second click cannot
  // start another import.
  if (!tsNew.Enabled()) return;
  tsNew.SetEnabled(false);
  // "M" doubles as the sign that no file was chosen: if it is still there after the dialog, the
  // window closes as cancelled.
  FTipEnt = "M";
  if (dlgAbre.Execute()) {
    FTipEnt = "X";
    if (!Importa(dlgAbre.FileName, 0)) return;
  }
  if (FTipEnt != "M")
    AposImportar();
  else
    SetModalResult(mrCancel);
}

void TFEntEst::panChvClick(TObject*) {
  if (!tsNew.Enabled()) return;
  tsNew.SetEnabled(false);
  std::string arquivo;
  // The dialog lives only inside this block, so it is gone before the import starts; only the path
  // it returned is kept.
  try {
    TFPegNfeChv dlg;
    dlg.CAMINHO = kPastaTmp;
    dlg.ShowModal();
    arquivo = Trim(dlg.FPath);
  } catch (const std::exception& e) {
    ShowMessage(ExceptionText(e));
    SetModalResult(mrCancel);
    return;
  }
  if (arquivo.empty()) {
    SetModalResult(mrCancel);
    return;
  }
  // Provisional: AposImportar replaces it with the type stored in the header.
  FTipEnt = "C";
  if (Importa(arquivo, 0)) AposImportar();
}

void TFEntEst::panManClick(TObject*) {
  if (!tsNew.Enabled()) return;
  FTipEnt = "M";
  // Nothing is stored at this point; the entry gets its row and number when cmdOKClick saves the
  // header.
  Modo(0);
}

// ---------------------------------------------------------------- header

// A digit 1 to 9 or a letter opens the supplier search with it (the keys typed after it go on
// into the search); the supplier chosen there is the code. "0" is typed.
void TFEntEst::edtForCodKeyPress(TObject*, TChar& Key) {
  if (edtForCod.ReadOnly || !edtForCod.Enabled()) return;
  FFornec->PFC = "F";
  if (PesquisaPelaCaixa(*FFornec, edtForCod, Key, TAbrePesquisa::LetraOuDigito) > 0)
    edtForNom.SetText(FFornec->nom);
}

void TFEntEst::edtForCodKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    SetModalResult(mrCancel);
    return;
  }
  if (Key != VK_RETURN || edtForCod.ReadOnly) return;
  const int cod = CodigoDigitado(edtForCod.Text());
  // Enter moves on only when the supplier is known: a refused code keeps the focus.
  if (!ConfereFornecedor()) {
    Key = 0;
    return;
  }
  // The supplier is valid by now, and its documents not yet marked "S" are offered for import.
  // When there are none, Key is left alone and Enter goes on with its normal effect.
  DM->FazConsult("select EntSeq from cdentnfe where EntForCod=" + std::to_string(cod) + " and EntAut<>" +
                 QuotedStr("S"));
  if (!TemLinha(DM->qrConsult)) return;
  // Created on first use and kept for later ones. A seq of 0 after it closes means no document was
  // chosen.
  if (!FEntNfe) FEntNfe = std::make_unique<TfEntNfe>(this);
  FEntNfe->frn = std::to_string(cod);
  FEntNfe->ShowModal();
  const int seq = FEntNfe->seq;
  if (seq == 0) return;
  DM->FazConsult("select EntForNom,EntNotArq,EntNotNum,EntNotVal,EntNotDat,EntXML from cdentnfe where EntSeq=" +
                 std::to_string(seq));
  if (!TemLinha(DM->qrConsult)) return;
  TDataSet& q = DM->qrConsult;
  const std::string pergunta = "Deseja importar a NF-e de numero " + FormatFloat("###,000", Int(q, "EntNotNum")) +
                               "\r\nno valor total de R$ " + FormatFloat("###,##0.00", Flt(q, "EntNotVal")) +
                               "\r\nemitida no dia " + FormatDateTime("dd-mm-yyyy", Dat(q, "EntNotDat")) +
                               "\r\n, do fornecedor " + Txt(q, "EntForNom");
  // The text and the name are copied out of the shared DM->qrConsult before the question and the
  // import, since later queries reuse it; AposImportar does so itself.
  const std::string xml = Txt(q, "EntXML");
  const std::string nome = Txt(q, "EntNotArq");
  Key = 0;
  if (MessageDlg(pergunta, TMsgDlgType::mtConfirmation, mbYesNo) != mrYes) return;
  // The document goes through a folder of this import alone; the stored name only names the
  // file (the entry archives it under that name).
  std::unique_ptr<TPastaTemporaria> pasta;
  std::string arquivo;
  try {
    // The folder object is declared outside the try so that it outlasts Importa, which still has
    // to read the file in it. The path is declared outside too, for the error message to name it
    // when it is known.
    pasta = std::make_unique<TPastaTemporaria>();
    arquivo = pasta->Arquivo(nome, std::to_string(seq) + "-nfe.xml");
    SaveFile(arquivo, xml);
  } catch (const std::exception&) {
    ShowMessage("O XML não pôde ser gravado em " + (arquivo.empty() ? NomeDeArquivo(nome) : arquivo) + " !!!");
    return;
  }
  FTipEnt = "X";
  // The pending document is marked received together with the entry (a refusal leaves it pending).
  if (Importa(arquivo, seq)) AposImportar();
}

// Leaving the code by Tab or a click takes the supplier typed as Enter does (without the offer of
// its pending documents); a code no supplier has, "0" too, is refused naming it. An empty code is
// left alone.
void TFEntEst::edtForCodExit(TObject*) {
  // When the window is already closing, by Escape for instance, an unfinished code must not bring
  // up a refusal.
  if (ModalResult() != mrNone || edtForCod.ReadOnly || !edtForCod.Enabled()) return;
  // An emptied box is let through only while no supplier is held; once one is held, the empty code
  // is checked like any other.
  if (Trim(edtForCod.Text()).empty() && FFornec->cod == 0) return;
  ConfereFornecedor();
}

// The single check behind Enter, leaving the box and OK, so all three accept the same codes. False
// means the code was refused and the caller must not go on.
bool TFEntEst::ConfereFornecedor() {
  FFornec->PFC = "F";
  return ConferePessoaDaCaixa(*FFornec, edtForCod, edtForNom, "Fornecedor não conhecido");
}

// The total is always derived, never typed: products 1000, IPI 50, ST 30, freight 20, other 10 and
// discount 60 give 1050.
void TFEntEst::TotaisExit(TObject*) {
  edtTot.SetValue(edtVco.Value() + edtIPI.Value() + edtICMST.Value() + edtFrt.Value() + edtOut.Value() -
                  edtDes.Value());
}

std::string TFEntEst::CondicaoCodigo() const {
  // Indexes 0 to 3 map to "V", "P", "B" and "T". Index 4 and an empty selection, -1, give an empty
  // code.
  const int i = cmbFat.ItemIndex();
  return i >= 0 && i < 4 ? std::string(1, kCodCondicoes[i]) : std::string();
}

void TFEntEst::cmdOKClick(TObject*) {
  if (oque != 0 && oque != 2) return;
  // A header this window shows processed (processed here, or before it was opened) has nothing to
  // save: its fields are locked, and the entry's lock would only say what the window knows.
  if (oque == 2 && !cdsCap.IsEmpty() && Txt(cdsCap, "EntPrc") != "N") {
    SetModalResult(mrOk);
    return;
  }
  // Recomputed here because OK can be triggered while a value box still has the focus and its exit
  // has not run.
  TotaisExit(nullptr);
  TCapaEntrada c;
  // 0 asks for a new entry. GravaCapaEntrada puts the new number in c.ide, which is read back
  // below.
  c.ide = oque == 0 ? 0 : FIde;
  c.fil = cmbFil.ItemIndex() <= 0 ? 0 : FilialDoItem(cmbFil);
  if (c.fil == 0) {
    ShowMessage("Filial não definida!!!");
    if (cmbFil.CanFocus()) cmbFil.SetFocus();
    return;
  }
  // A code typed and confirmed without leaving the box is checked as leaving it checks: the entry
  // is the supplier the box shows, never one chosen before it.
  if (oque == 0 && (FFornec->cod == 0 || CodigoDigitado(edtForCod.Text()) != FFornec->cod) && !ConfereFornecedor())
    return;
  c.forCod = FFornec->cod;
  // A new entry takes the supplier's person code; an existing one keeps the code it was stored
  // with, unless that is 0.
  c.forPes = oque == 0 ? FFornec->codPes : (dPes ? dPes : FFornec->codPes);
  c.vco = edtVco.Value();
  c.tot = edtTot.Value();
  c.bas = edtBas.Value();
  c.icm = edtICM.Value();
  c.basST = edtBasST.Value();
  c.icmST = edtICMST.Value();
  c.out = edtOut.Value();
  c.frt = edtFrt.Value();
  c.des = edtDes.Value();
  c.ipi = edtIPI.Value();
  c.ped = static_cast<int>(edtPedNum.Value());
  // A number the file cannot carry would not even fit the header's own counter.
  if (std::string e = RecusaIdentificacaoNota(Trim(edtNotSer.Text()), edtNotNum.Value()); !e.empty()) {
    ShowMessage(e);
    // Asking again with number 0 tells which box to blame: if the refusal remains, the series
    // caused it, otherwise the number did.
    const bool daSerie = !RecusaIdentificacaoNota(Trim(edtNotSer.Text()), 0).empty();
    TWinControl& caixa = daSerie ? static_cast<TWinControl&>(edtNotSer) : edtNotNum;
    if (caixa.CanFocus()) caixa.SetFocus();
    return;
  }
  c.nota = static_cast<int>(edtNotNum.Value());
  c.tipLnc = cmbTipLnc.ItemIndex() >= 0 ? cmbTipLnc.Items[cmbTipLnc.ItemIndex()].substr(0, 1) : "M";
  c.serie = Trim(edtNotSer.Text());
  c.fat = CondicaoCodigo();
  c.dat = LeData(edtDat);
  // Only the entry date falls back to today. The order and note dates may go on as 0, meaning
  // none.
  if (c.dat == 0) c.dat = Date();
  c.pedDat = LeData(edtPedDat);
  c.notDat = LeData(edtNotDat);
  c.usu = DM->Usuario.cod;
  // An empty text means the header was saved.
  std::string erro = GravaCapaEntrada(c);
  if (!erro.empty()) {
    ShowMessage(erro);
    // Processed or deleted on another workstation since this window read it: the window closes,
    // as the message asks, rather than offer its old picture again.
    if (MudouEmOutraEstacao(erro)) {
      SetModalResult(mrCancel);
      return;
    }
    if (c.forCod == 0 && edtForCod.CanFocus()) edtForCod.SetFocus();
    return;
  }
  // Saving an existing header finishes the work. A new one stays open instead and moves to mode 2,
  // since its titles and items can only be entered once it has a number.
  if (oque == 2) {
    SetModalResult(mrOk);
    return;
  }
  fil = c.fil;
  FIde = c.ide;
  AbreCapa(fil, FIde);
  FTipEnt = "M";
  Modo(2);
}

// ---------------------------------------------------------------- keys and closing

void TFEntEst::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  // Escape closes the window only from the header and method pages. On the other pages the grids
  // handle it and go back to the header.
  if (Key != VK_ESCAPE) return;
  TTabSheet* p = pgEntEst.ActivePage();
  if (p == &tsCapa || p == &tsNew) {
    Key = 0;
    // In mode 5 the key is swallowed and the window stays open.
    if (oque != 5) SetModalResult(mrCancel);
  }
}

void TFEntEst::FormClose(TObject*, TCloseAction&) {
  cdsCap.Close();
  cdsFat.Close();
  cdsIte.Close();
  cdsSpdFsc.Close();
}

// ---------------------------------------------------------------- titles page

void TFEntEst::dbgFatKeyDown(TObject*, WORD& Key, TShiftState) {
  switch (Key) {
    case VK_ESCAPE:
      Key = 0;
      pgEntEst.SetActivePage(&tsCapa);
      pgEntEstChange(nullptr);
      break;
    case VK_DELETE: {
      Key = 0;
      if (!DM->UsuPode("EXCDUP") || !cdsFat.Active() || cdsFat.IsEmpty()) return;
      // Only a title in situation "A" may be cancelled.
      if (Txt(cdsFat, "ForSit") != "A") {
        ShowMessage("Título não pode ser cancelado!!!");
        return;
      }
      if (MessageDlg("Confirma Cancelamento deste título ?", TMsgDlgType::mtConfirmation, mbYesNo) != mrYes) return;
      const std::string erro =
          CancelaTitulo(Int(cdsFat, "ForCod"), Int(cdsFat, "ForIde"), Int(cdsFat, "ForDoc"), Int(cdsFat, "ForDes"));
      if (!erro.empty()) ShowMessage(erro);
      // Refreshed even after a refusal, so the grid shows the title's present state.
      cdsFat.Refresh();
      break;
    }
    case VK_INSERT:
      Key = 0;
      EditaTitulo(true);
      break;
    case VK_SPACE:
      Key = 0;
      EditaTitulo(false);
      break;
  }
}

void TFEntEst::EditaTitulo(bool novo) {
  if (cdsCap.IsEmpty()) return;
  if (!DM->UsuPode(novo ? "INCDUP" : "ALTDUP")) return;
  if (!novo && (!cdsFat.Active() || cdsFat.IsEmpty())) return;
  // The global pointer refers to the editor while it is open, and dono owns it, so it is freed on
  // every way out of the function.
  fForFatInd = new TfForFatInd(nullptr);
  std::unique_ptr<TfForFatInd> dono(fForFatInd);
  TfForFatInd& f = *fForFatInd;
  f.codfor = Int(cdsCap, "EntFor");
  f.edtDoc.SetText(Txt(cdsCap, "EntNot"));
  f.ide = Int(cdsCap, "EntIde");
  f.fil = Int(cdsCap, "EntFil");
  // Only the first payment condition counts as "V"; the others, and no selection, count as "P".
  f.VP = cmbFat.ItemIndex() == 0 ? "V" : "P";
  const bool temTitulo = cdsFat.Active() && !cdsFat.IsEmpty();
  if (novo) {
    f.oque = 1;
    f.tipfat = "CH";
    f.dti = Dat(cdsCap, "EntDat");
    f.bco = 0;
    // A new title starts from the number of the title under the cursor, if there is one, for the
    // operator to adapt.
    f.edtCmp.SetText(temTitulo ? Txt(cdsFat, "ForTit") : "");
  } else {
    f.oque = 2;
    f.bco = Int(cdsFat, "ForBco");
    f.tipfat = Txt(cdsFat, "ForTip");
    f.sit = Txt(cdsFat, "ForSit");
    f.edtCmp.SetText(Txt(cdsFat, "ForTit"));
    f.edtDes.SetText(Txt(cdsFat, "ForDes"));
    f.edtDtv.SetText(FormatDateTime("dd/mm/yyyy", Dat(cdsFat, "ForDtv")));
    f.edtVal.SetValue(Flt(cdsFat, "ForVal"));
  }
  f.ShowModal();
  dono.reset();
  fForFatInd = nullptr;
  cdsFat.Refresh();
}

void TFEntEst::dbgFatDrawColumnCell(TObject*, const TRect& Rect, int DataCol, TColumn* Column, unsigned State) {
  if ((State & gdSelected) || cdsFat.RecNo() % 2 != 0) return;
  dbgFat.Canvas.Brush.Color = DM->CliPel.corDbg;
  if (Txt(cdsFat, "ForSit") == "C") {
    dbgFat.Canvas.Font.Color = clRed;
    dbgFat.Canvas.Font.Style = fsBold;
  }
  dbgFat.DefaultDrawColumnCell(Rect, DataCol, Column, State);
}

// ---------------------------------------------------------------- items page

void TFEntEst::dbgIteKeyDown(TObject*, WORD& Key, TShiftState) {
  // The entry type picks the editor: manual items open in EditaItemManual, imported ones in
  // EditaItemImportado, and only a manual entry accepts new items.
  const bool manual = FTipEnt == "M";
  switch (Key) {
    case VK_ESCAPE:
      Key = 0;
      pgEntEst.SetActivePage(&tsCapa);
      pgEntEstChange(nullptr);
      break;
    case VK_INSERT:
      Key = 0;
      if (!manual)
        ShowMessage("Notas importadas não podem ter ítens incluídos manualmente");
      else if (!cdsCap.IsEmpty() && Txt(cdsCap, "EntPrc") != "N")
        // The window knows its entry is processed: a new item would be refused as processed
        // "em outra estação" once typed.
        ShowMessage("Entrada já processada, inclusão de ítens impossível !!!");
      else
        EditaItemManual(true);
      break;
    case VK_SPACE:
    case VK_RETURN: {
      // Remembered before Key is cleared: Enter also moves to the next imported item after
      // editing, while Space stays on the row.
      const bool enter = Key == VK_RETURN;
      Key = 0;
      if (manual)
        EditaItemManual(false);
      else
        EditaItemImportado(enter);
      break;
    }
    case VK_DELETE: {
      Key = 0;
      if (!cdsIte.Active() || cdsIte.IsEmpty()) return;
      // Judged on the grid's copy of the row, which may be out of date. ExcluiItem answers 1 when
      // the item turns out to be processed after all.
      if (Txt(cdsIte, "EntPrc") == "S") {
        ShowMessage("Ítem já processado, exclusão impossível !!!");
        return;
      }
      if (MessageDlg("Confirma exclusão do ítem " + FormatFloat("##0000", Int(cdsIte, "EntIte")) + "\r\n Produto : " +
                         Txt(cdsIte, "PreDsc"),
                     TMsgDlgType::mtConfirmation, mbYesNo) != mrYes)
        return;
      int r = ExcluiItem(Int(cdsIte, "EntIde"), Int(cdsIte, "EntIte"));
      if (r == 1) ShowMessage("Ítem já processado, exclusão impossível !!!");
      if (r < 0) ShowMessage("O ítem não pôde ser excluído, tente mais tarde !!!");
      AbreItens();
      TotalizaItens();
      break;
    }
  }
}

void TFEntEst::dbgIteDblClick(TObject*) {
  // A double click acts as Space: it opens the editor and stays on the same row.
  WORD k = VK_SPACE;
  dbgIteKeyDown(nullptr, k, {});
}

void TFEntEst::EditaItemImportado(bool enter) {
  if (!cdsIte.Active() || cdsIte.IsEmpty()) return;
  std::unique_ptr<TEntPrd> item;
  try {
    item = std::make_unique<TEntPrd>();
  } catch (const std::exception&) {
    ShowMessage("Erro na criação do objeto, tente novamente...");
    return;
  }
  item->fil = Int(cdsIte, "EntFil");
  item->ide = Int(cdsIte, "EntIde");
  item->tipEnt = Txt(cdsCap, "EntTipEnt");
  // The item borrows the form's supplier without owning it, and it is released below while the
  // form still holds it.
  item->SetEmit(FFornec.get());
  // Needs the branch, entry number and supplier set above to load the right item.
  item->CapturaBD(Int(cdsIte, "EntIte"));
  std::string clip;
  // oTEan is preferred and oCEan is the fallback.
  if (EanColavel(item->oTEan))
    clip = std::to_string(item->oTEan);
  else if (EanColavel(item->oCEan))
    clip = std::to_string(item->oCEan);
  // Called with an empty text too, so a code copied for an earlier item is not pasted into this
  // one.
  Application->Driver().SetClipboardText(clip);
  item->EditaItem();
  item.reset();
  AbreItens();
  TotalizaItens();
  // AbreItens has put the cursor back on the edited row, so this moves to the one after it.
  if (enter) cdsIte.Next();
}

void TFEntEst::EditaItemManual(bool novo) {
  if (cdsCap.IsEmpty() || FIde == 0) return;
  if (!novo && (!cdsIte.Active() || cdsIte.IsEmpty())) return;
  fEntIte = new TfEntIte(nullptr);
  std::unique_ptr<TfEntIte> dono(fEntIte);
  TfEntIte& f = *fEntIte;
  f.fil = fil;
  f.ide = Int(cdsCap, "EntIde");
  f.tipEnt = FTipEnt;
  // The rates for freight, other costs and discount come from the header boxes as shown, so the
  // editor works with the same values the operator sees.
  const TRateio r = TRateio::DaCapa(edtVco.Value(), edtFrt.Value(), edtOut.Value(), edtDes.Value());
  f.prcFrt = r.frt;
  f.prcOut = r.out;
  f.prcDes = r.des;
  if (novo) {
    f.proc = "N";
    f.oque = 1;
  } else {
    f.oque = 2;
    f.codint = Int(cdsIte, "EntCod");
    f.ite = Int(cdsIte, "EntIte");
    f.und = Txt(cdsIte, "EntUnd");
    f.proc = Txt(cdsIte, "EntPrc");
    // Items written before the ICMS code had a column of its own hold the code in EntAlq.
    f.imp = Int(cdsIte, "EntIcmCod");
    f.CarregaDaLinha(cdsIte);
  }
  f.ShowModal();
  dono.reset();
  fEntIte = nullptr;
  // Reread only after the editor is closed, because CarregaDaLinha took its values from the
  // current row of cdsIte.
  AbreItens();
  TotalizaItens();
}

void TFEntEst::dbgIteDrawColumnCell(TObject*, const TRect& Rect, int DataCol, TColumn* Column, unsigned State) {
  if (!(State & gdSelected) && cdsIte.RecNo() % 2 == 0) {
    dbgIte.Canvas.Brush.Color = DM->CliPel.corDbg;
    dbgIte.DefaultDrawColumnCell(Rect, DataCol, Column, State);
  }
  // An item not linked to a product shows the supplier's description, painted red so that it
  // stands out.
  if (Column && Column->FieldName == "EntDscTel" && Int(cdsIte, "EntCod") == 0) {
    dbgIte.Canvas.Font.Color = clRed;
    dbgIte.DefaultDrawColumnCell(Rect, DataCol, Column, State);
  }
  static const char* const kSinais[] = {"EntSigCad", "EntSigNcm", "EntSigTrb", "EntSigVnd"};
  // The first four columns show an image instead of their number: the field's value is the index
  // into imgSig, and a value without an image draws nothing. It is centred for a width of 16: in a
  // cell from 100 to 140 it starts at 100 + 20 - 8 = 112.
  if (DataCol >= 0 && DataCol < 4) {
    const int s = Int(cdsIte, kSinais[DataCol]);
    if (s >= 0 && s < imgSig.Count() && !imgSig.Get(s).Empty())
      imgSig.Draw(dbgIte.Canvas, Rect.Left + (Rect.Right - Rect.Left) / 2 - 8, Rect.Top + 1, s);
  }
}

void TFEntEst::cmdPrcClick(TObject*) {
  try {
    // The entry is processed under the date in the box, or today's when the box has no valid date.
    ProcessaEntrada(FIde, LeData(edtDat) > 0 ? LeData(edtDat) : Date(), ckbCrgRap.Checked(),
                    [this](int p, int m) { Progresso(p, m); });
  } catch (const std::exception& e) {
    prbImp.SetVisible(false);
    ShowMessage(ExceptionText(e));
  }
  prbImp.SetVisible(false);
  // Done after a failure as well: the reread row decides whether the fields are locked and whether
  // processing is offered again.
  CarregaCapa();
  // CarregaCapa has just moved to the header page, so the items page has to be chosen again.
  pgEntEst.SetActivePage(&tsIte);
  AbreItens();
  // AbreItens would keep the old position; after processing, the list starts from the top.
  cdsIte.First();
  TotalizaItens();
  if (dbgIte.CanFocus()) dbgIte.SetFocus();
}

// ---------------------------------------------------------------- accumulators page

void TFEntEst::dbgSpdKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    pgEntEst.SetActivePage(&tsCapa);
    pgEntEstChange(nullptr);
    return;
  }
  if (Key != VK_SPACE || !cdsSpdFsc.Active() || cdsSpdFsc.IsEmpty()) return;
  Key = 0;
  // One editor for the life of the program.
  if (!FManSpdFscAcm) FManSpdFscAcm = new TFManSpdFscAcm(nullptr);
  TFManSpdFscAcm& f = *FManSpdFscAcm;
  f.fil = fil;
  f.ide = FIde;
  // The editor instance is reused and keeps its last contents, so these boxes are filled again
  // from the current row before it is shown.
  f.edtIcmCST.SetText(Txt(cdsSpdFsc, "IcmCST"));
  f.edtIcmCFOP.SetText(Txt(cdsSpdFsc, "IcmCFOP"));
  f.edtIcmVco.SetValue(Flt(cdsSpdFsc, "IcmTot"));
  f.edtIcmBas.SetValue(Flt(cdsSpdFsc, "IcmBas"));
  f.edtIcmAlq.SetValue(Flt(cdsSpdFsc, "IcmAlq"));
  f.edtIcmVal.SetValue(Flt(cdsSpdFsc, "IcmVal"));
  f.edtIcmIse.SetValue(Flt(cdsSpdFsc, "IcmIse"));
  f.edtIpiVal.SetValue(Flt(cdsSpdFsc, "IcmIPI"));
  f.ShowModal();
  cdsSpdFsc.Refresh();
}
