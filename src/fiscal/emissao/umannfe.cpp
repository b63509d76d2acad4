// The NF-e issue screen: datasets, the list with its filters and buttons, the modes and tabs,
// the keys, the deletion of a note and the events of the selected one.
#include "fiscal/emissao/umannfe.h"

#include <utility>

#include "core/dm/transacao.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/dm/uobj.h"
#include "core/forms/filiais.h"
#include "core/servico/controllerservicos.h"
#include "core/servico/jsondataset.h"
#include "fiscal/emissao/comuns.h"
#include "fiscal/emissao/documento.h"
#include "fiscal/emissao/regras.h"
#include "fiscal/progresso/umstaco.h"
#include "nfe/componente.h"
#include "nfe/danfe/danfe.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "umannfe.form.h"

using namespace udm;

// Runs the issue screen around one list of notes, cdsNot. The constructor connects datasets, grids
// and buttons, FormShow fills the selectors and opens the list, and AbreModo switches between the
// list and the tabs that work on the selected note. Opening, refreshing or filtering the list
// leads to cdsNotAfterScroll, which derives the buttons, the events grid and the homologation
// banner from the current row. The tabs read the selected note from cdsNot, so its cursor has to
// stay on that note while a mode is open.
TFManNfe* FManNfe = nullptr;

namespace {

// The list of every note, newest first.
const char* const kSqlNotas =
    "select n.NotFil,n.NotOrd,n.NotE_S,n.NotSta,s.TipDsc,n.NotPes,n.NotCod,n.NotRaz,n.NotNat,n.NotCpe,n.NotDat,"
    "n.NotDte,n.NotTipPes,n.NotNum,n.NotSer,n.NotTot,n.NotID,n.NotAlqICM,n.NotAmb,a.TipDsc as NotAmbMsk,"
    "a.TipRed as NotAmbMskRed from cdnot000 n left outer join tbtip012 s on (s.TipCod=n.NotSta) left outer join "
    "tbtip034 a on (a.TipCod=n.NotAmb) order by n.NotOrd desc";

// The payable rows of a note's billing.
const char* const kSqlFaturas =
    "select p.NotSeq,p.NotTip,coalesce(t.TipDsc,p.NotTip) as ForTipMsk,p.NotDSc as ForTit,p.NotSeq as ForDes,"
    "p.NotVal as ForVal,p.NotVnc as ForDtv,'' as ForSitMsk,cast(null as date) as ForDtp,0.00 as ForVap "
    "from cdnot00p p left outer join tbtip007 t on (t.TipCod=p.NotTip) where p.NotFil=:cod and p.NotOrd=:ide "
    "order by p.NotSeq";

}  // namespace

TFManNfe::TFManNfe(TComponent* owner)
    : TcsEZForm(owner), NFE(std::make_unique<nfe::TNFeComponente>()), DANFE(std::make_unique<nfe::TNFeDANFE>()) {
  // The design is loaded first, so the settings and handlers assigned below take precedence over
  // what the form file sets.
  LoadFormFile(*this, formfiles::umannfe, formfiles::umannfe_file);
  // NFE receives a bare pointer and the form keeps ownership; replacing the DANFE object would
  // require calling SetDANFE again.
  NFE->SetDANFE(DANFE.get());
  // The DANFE of this screen shows quantities and unit prices with two decimals.
  DANFE->CasasDecimaisQtd = 2;
  DANFE->CasasDecimaisVUnCom = 2;
  // Street numbers go as they were typed ("50", not "050"), in the document and so on the DANFE.
  NFE->Configuracoes.Geral.AjustarTagNro = false;
  OnShow = Method(this, &TFManNfe::FormShow);
  OnClose = Method(this, &TFManNfe::FormClose);

  cdsNot.Name = "cdsNot";
  cdsNot.Provider = &DM->qrNfeNot;
  cdsNot.CommandText = kSqlNotas;
  cdsNot.AfterScroll = [this](TDataSet&) { cdsNotAfterScroll(); };
  // The format is applied after each opening, so it is set again whenever the list is closed and
  // reopened.
  cdsNot.AfterOpen = [](TDataSet& d) { FormataCampos(d, {"NotTot"}, "###,##0.00"); };
  cdsCap.Name = "cdsCap";
  cdsCap.Provider = &DM->qrNfeCap;
  cdsCap.CommandText = SqlCapa();
  cdsIte.Name = "cdsIte";
  cdsIte.Provider = &DM->qrNotIte;
  cdsIte.CommandText = SqlItens();
  cdsIte.AfterScroll = [this](TDataSet&) { cdsIteAfterScroll(); };
  cdsIte.AfterOpen = [](TDataSet& d) {
    FormataCampos(d, {"NotCQt"}, "###,##0.0000");
    FormataCampos(d, {"NotCVl", "NotTot"}, "###,##0.00");
  };
  cdsImp.Name = "cdsImp";
  cdsImp.Provider = &DM->qrNfeImp;
  cdsImp.CommandText =
      "select NotFil,NotOrd,NotSeq,NotTip,NotUF,NotMes,NotCGC,NotIns,NotMod,NotSer,NotNum,NotChv,NotVal,NotImp "
      "from cdnot00i where NotFil=:fil and NotOrd=:ord order by NotSeq";
  // NotDet is not in the select: DescricaoVinculo composes it for each row when the fields are
  // calculated.
  cdsImp.AddCalculatedField("NotDet", TFieldType::String, 60);
  cdsImp.OnCalcFields = [](TDataSet& d) { d.FieldByName("NotDet").SetAsString(DescricaoVinculo(d)); };
  cdsImp.AfterOpen = [](TDataSet& d) { FormataCampos(d, {"NotVal"}, "###,##0.00"); };
  cdsFat.Name = "cdsFat";
  cdsFat.Provider = &DM->qrBsc;
  cdsFat.CommandText = kSqlFaturas;
  cdsFat.AfterOpen = [](TDataSet& d) { FormataCampos(d, {"ForVal", "ForVap"}, "###,##0.00"); };
  dwmEventos.Name = "dwmEventos";
  dsNot.DataSet = &cdsNot;
  dsIte.DataSet = &cdsIte;
  dsImp.DataSet = &cdsImp;
  dsFat.DataSet = &cdsFat;
  dsEve.DataSet = &dwmEventos;

  // list
  cmbSit.OnClick = Method(this, &TFManNfe::FiltraLista);
  cmbFilNfe.OnClick = Method(this, &TFManNfe::FiltraLista);
  cmbDstNFe.OnClick = Method(this, &TFManNfe::FiltraLista);
  dbgNfe.OnKeyDown = Method(this, &TFManNfe::dbgNfeKeyDown);
  dbgNfe.OnDblClick = Method(this, &TFManNfe::dbgNfeDblClick);
  dbgNfe.OnEnter = [this](TObject*) { NotOUEve = "NOT"; };
  dbgEve.OnEnter = [this](TObject*) { NotOUEve = "EVE"; };
  dbgEve.OnKeyDown = Method(this, &TFManNfe::dbgEveKeyDown);
  dbgFat.OnKeyDown = Method(this, &TFManNfe::dbgFatKeyDown);
  // Each handler captures its own grid pointer by value, because PintaLinha needs the grid's
  // dataset and canvas and the event passes only a TObject.
  for (TDBGrid* g : {&dbgNfe, &dbgIte})
    g->OnDrawColumnCell = [this, g](TObject*, const TRect& r, int c, TColumn* col, unsigned s) { PintaLinha(*g, r, c, col, s); };
  cmdNova.OnClick = [this](TObject*) { AbreModo("INC"); };
  cmdPrd.OnClick = [this](TObject*) { AbreModo("PRD"); };
  cmdPag.OnClick = [this](TObject*) { AbreModo("PAG"); };
  popNfe.OnPopup = Method(this, &TFManNfe::popNfePopup);
  mnuExcNFe.OnClick = Method(this, &TFManNfe::ExcluiNFeClick);
  pgNfe.OnChange = Method(this, &TFManNfe::pgNfeChange);

  LigaCapa();
  LigaItens();
  LigaVinculos();
  LigaEnvio();
}

TFManNfe::~TFManNfe() {
  delete aMstAco;
  aMstAco = nullptr;
  if (FMstAco == aMstAco) FMstAco = nullptr;
}

void TFManNfe::FormShow(TObject*) {
  NotOUEve = "NOT";
  // The default applies only when nothing is selected, so showing the form again keeps the clerk's
  // choice; its first letter selects the natures to load.
  if (cmbE_S.ItemIndex() < 0) cmbE_S.SetItemIndex(1);
  CarregaNaturezas(cmbE_S.Text().substr(0, 1));
  CarregaDestinatarios();

  // The branches: the list's selector has "TODOS" first, the header's only the branches; both
  // start on the current branch.
  cmbFilNfe.Clear();
  cmbFil.Clear();
  AdicionaItem(cmbFilNfe, "TODOS", 0, "");
  // Position in cmbFil of the branch flagged FilAtu = "S"; -1 while none has been found.
  int atual = -1;
  DM->qrFil.Close();
  try {
    DM->qrFil.Open();
    for (DM->qrFil.First(); !DM->qrFil.Eof(); DM->qrFil.Next()) {
      int cod = Int(DM->qrFil, "FilCod");
      AdicionaItem(cmbFilNfe, Txt(DM->qrFil, "FilRed"), cod, "");
      AdicionaItem(cmbFil, Txt(DM->qrFil, "FilRed"), cod, "");
      // The item was just added, so its index is the count less one. If several branches carry the
      // flag, the last one read wins.
      if (Txt(DM->qrFil, "FilAtu") == "S") atual = cmbFil.Items.Count() - 1;
    }
    DM->qrFil.Close();
  } catch (const std::exception&) {
  }
  if (atual < 0) atual = 0;
  cmbFil.SetItemIndex(cmbFil.Items.Count() ? atual : -1);
  cmbFilNfe.SetItemIndex(cmbFil.Items.Count() ? atual + 1 : 0);
  fil = ChaveInt(cmbFil, cmbFil.ItemIndex());
  // Without this right the header's branch cannot be changed; DM->mLoja stands in when the
  // selector gave no branch.
  if (!DM->UsuPode("TRCFIL")) {
    if (fil == 0) fil = DM->mLoja;
    cmbFil.SetEnabled(false);
  }
  LimitaFilial(cmbFilNfe);

  cmbTipImp.Clear();
  for (const auto& [chave, texto] : TiposDocumento()) AdicionaItem(cmbTipImp, texto, 0, chave);
  cmbTipImp.SetItemIndex(0);

  cmbSit.Clear();
  cmbSit.Items.Add("TODOS");
  // The first letter of each text is the NotSta code FiltraLista compares ("SEFAZ AGUARDO" gives
  // "S"), so rewording an entry must keep its initial.
  for (const char* s : {"DIGITANDO", "SEFAZ AGUARDO", "AUTORIZADO", "NAO AUTORIZADO", "IMPRESSO", "CANCELADO"})
    cmbSit.Items.Add(s);
  cmbSit.SetItemIndex(0);

  // The list is opened only after the selectors are filled, because FiltraLista builds its filter
  // from them.
  AbreLista();
  AbreModo("");
  for (TSpeedButton* b : {&cmdStaSEFAZ, &cmdNova, &cmdPrd, &cmdPag, &cmdCapOK}) HabilitaBotao(*b, true);
}

int TFManNfe::FilialListada() {
  if (int f = ChaveInt(cmbFilNfe, cmbFilNfe.ItemIndex()); f > 0) return f;
  if (cdsNot.Active() && !cdsNot.IsEmpty()) return Int(cdsNot, "NotFil");
  return fil;
}

void TFManNfe::FormClose(TObject*, TCloseAction&) {
  // Deleted and set to null, so the destructor's own delete finds a null pointer and does nothing.
  delete aMstAco;
  aMstAco = nullptr;
}

void TFManNfe::HabilitaBotao(TSpeedButton& b, bool habilitado) {
  // The file gives each button its enabled and disabled pictures.
  b.SetEnabled(habilitado);
}

void TFManNfe::CarregaDestinatarios() {
  cmbDstNFe.Clear();
  AdicionaItem(cmbDstNFe, "TODOS", 0, "");
  // The recipients come from the notes themselves. A code issued under two names appears twice,
  // and either entry lists all its notes, since the filter compares only the code.
  if (DM->FazGeral("select distinct NotCod,NotRaz from cdnot000 order by NotRaz", 'A'))
    for (DM->qrGeral.First(); !DM->qrGeral.Eof(); DM->qrGeral.Next())
      AdicionaItem(cmbDstNFe, Txt(DM->qrGeral, "NotRaz"), Int(DM->qrGeral, "NotCod"), "");
  cmbDstNFe.SetItemIndex(0);
}

void TFManNfe::AbreLista() {
  try {
    cdsNot.Close();
    cdsNot.Open();
  } catch (const std::exception&) {
    // the data module logged it; the list stays empty
  }
  FiltraLista(nullptr);
}

void TFManNfe::FiltraLista(TObject*) {
  if (!cdsNot.Active()) return;
  cdsNot.SetFiltered(false);
  cdsNot.SetFilter("");
  std::string f;
  // Joins the active conditions with "and": branch 2 with "AUTORIZADO" gives NotFil=2 and
  // NotSta='A'. A selector at index 0 adds nothing.
  auto junta = [&](const std::string& s) { f += (f.empty() ? "" : " and ") + s; };
  if (cmbFilNfe.ItemIndex() > 0) junta("NotFil=" + std::to_string(ChaveInt(cmbFilNfe, cmbFilNfe.ItemIndex())));
  if (cmbSit.ItemIndex() > 0) junta("NotSta=" + QuotedStr(cmbSit.Text().substr(0, 1)));
  if (cmbDstNFe.ItemIndex() > 0) junta("NotCod=" + std::to_string(ChaveInt(cmbDstNFe, cmbDstNFe.ItemIndex())));
  if (!f.empty()) {
    cdsNot.SetFilter(f);
    cdsNot.SetFiltered(true);
  }
  cdsNot.First();
  // Called directly so the buttons, events and banner are right even if First raises no scroll
  // event, as when the filter leaves no row.
  cdsNotAfterScroll();
}

void TFManNfe::RefrescaLista() {
  // The selected note's order is saved before closing, which loses the cursor; 0 means there is
  // nothing to restore.
  int ord = cdsNot.Active() && !cdsNot.IsEmpty() ? Int(cdsNot, "NotOrd") : 0;
  try {
    cdsNot.Close();
    cdsNot.Open();
  } catch (const std::exception&) {
  }
  FiltraLista(nullptr);
  // FiltraLista ends on the first row, so the note has to be located after it.
  if (ord && !cdsNot.IsEmpty()) cdsNot.Locate("NotOrd", {Variant(ord)});
  // FiltraLista returns early when the reopening failed; this call still turns off the note's
  // buttons and closes its events.
  cdsNotAfterScroll();
}

void TFManNfe::cdsNotAfterScroll() {
  // With no row, sta is "" and nat is -1. Both fail the state tests, but -1 is also not a return,
  // so the billing button has to test linha as well.
  const bool linha = cdsNot.Active() && !cdsNot.IsEmpty();
  const std::string sta = linha ? Txt(cdsNot, "NotSta") : "";
  const int nat = linha ? Int(cdsNot, "NotNat") : -1;
  HabilitaBotao(cmdPrd, linha);
  cmdEspNot.SetEnabled(true);
  HabilitaBotao(cmdGerNFe, sta == "D");
  HabilitaBotao(cmdConsNfe, linha && Int(cdsNot, "NotNum") != 0);
  // Returns (natures 6 to 9) have no billing to open.
  HabilitaBotao(cmdPag, linha && !emissao::Devolucao(nat));
  for (TSpeedButton* b : {&cmdImpDanfe, &cmdEmail, &cmdCorr, &cmdCncNfe}) HabilitaBotao(*b, sta == "A" || sta == "I");
  // The events are fetched through the service on every change of row, so moving through the list
  // costs a call per note.
  if (linha) ListaEventos(Int(cdsNot, "NotFil"), Int(cdsNot, "NotOrd"));
  else dwmEventos.Close();
  // The banner speaks of the notes listed, not of the branch the clerk works in: a branch in
  // homologation listed from a branch in production shows it, and the other way round.
  // Its environment is the rule the documents' tpAmb follows (emissao::Ambiente), whether or not
  // the branch has a certificate.
  try {
    DM->FazDMConsult("select FilAmb from cdfil000 where FilCod=" + std::to_string(FilialListada()));
    // A branch without a row counts as not in homologation and hides the banner; only a failed
    // read leaves it unchanged.
    const bool homologacao = TemLinha(DM->qrDMConsult) && emissao::Ambiente(Txt(DM->qrDMConsult, "FilAmb")) == 2;
    for (TLabel* l : {&labHom1, &labHom2, &labHom3}) l->SetVisible(homologacao);
  } catch (const std::exception&) {
    // unreadable: the banner stays as it was
  }
}

// The menu's items are set from the current row each time it opens, so they follow a state changed
// since the last scroll.
void TFManNfe::popNfePopup(TObject*) {
  const std::string sta = cdsNot.Active() && !cdsNot.IsEmpty() ? Txt(cdsNot, "NotSta") : "";
  const bool autorizada = sta == "A" || sta == "I";
  mnuGerNFe.Enabled = sta == "D";
  mnuConNFe.Enabled = sta == "S";
  for (TMenuItem* m : {&mnuOutEma, &mnuImpNFe, &mnuEmaNFe, &mnuCCe, &mnuCncNFe}) m->Enabled = autorizada;
  mnuExcNFe.Enabled = sta == "D";
}

// Opens a mode: "" the list, "INC" a new header, "ALT" the selected note's header, "PRD" its items
// and links, "PAG" its billing. Each mode shows and activates its tab before hiding the list's, so
// the page control keeps an active page throughout. Modes that need a note return without effect
// when none is selected.
void TFManNfe::AbreModo(const std::string& modo) {
  if (modo.empty()) {
    for (TTabSheet* t : {&tsCapa, &tsFatur, &tsIte, &tsVnc, &tsEnt, &tsGNRE}) t->TabVisible = false;
    tsNfe.TabVisible = true;
    pgNfe.SetActivePage(&tsNfe);
    panIteNotDet.SetEnabled(false);
    panImpNfe.SetVisible(false);
    if (dbgNfe.CanFocus()) dbgNfe.SetFocus();
    // The list is read again on the way back, so what was changed in the tabs shows, with the same
    // note selected.
    RefrescaLista();
  } else if (modo == "INC") {
    // The recipient and state filters are cleared so they cannot hide the new note in the list;
    // the branch filter stays.
    cmbDstNFe.SetItemIndex(0);
    cmbSit.SetItemIndex(0);
    FiltraLista(nullptr);
    // pgNfeChange recognises a header being created by this caption.
    labIde.Caption = "INC";
    CapaPadrao();
    NotOUEve = "NOT";
    cmbE_S.SetEnabled(true);
    tsCapa.TabVisible = true;
    pgNfe.SetActivePage(&tsCapa);
    tsNfe.TabVisible = false;
    if (cmbE_S.CanFocus()) cmbE_S.SetFocus();
  } else if (modo == "ALT") {
    if (!cdsNot.Active() || cdsNot.IsEmpty()) return;
    NotOUEve = "NOT";
    // Accepting sends the note back to typing and stays on the list, so the clerk opens it again
    // in its new state. Declining goes on to open the header as it is.
    if (Txt(cdsNot, "NotSta") == "N" &&
        MessageDlg("Devo retornar o estado da nota para Digitação ?", TMsgDlgType::mtConfirmation, mbYesNo) == mrYes) {
      std::string msg = VoltaParaDigitacao(Int(cdsNot, "NotFil"), Int(cdsNot, "NotOrd"));
      if (!msg.empty()) ShowMessage(msg);
      RefrescaLista();
      return;
    }
    tsCapa.TabVisible = true;
    pgNfe.SetActivePage(&tsCapa);
    tsNfe.TabVisible = false;
    CarregaCapa();
    // a note past typing has its recipient locked: the observations keep Esc working
    if (edtCliCpf.CanFocus())
      edtCliCpf.SetFocus();
    else if (memObs.CanFocus())
      memObs.SetFocus();
  } else if (modo == "PRD") {
    if (!cdsNot.Active() || cdsNot.IsEmpty()) return;
    NotOUEve = "NOT";
    pgNfe.SetEnabled(true);
    // The header has to be open before LoadNatOp, which takes the branch, nature, person kind and
    // state from cdsCap.
    AbreCap(Int(cdsNot, "NotFil"), Int(cdsNot, "NotOrd"));
    fNatOp = DM->LoadNatOp(Int(cdsCap, "NotFil"), Int(cdsCap, "NotNat"), Int(cdsCap, "NotTipPes"), Txt(cdsCap, "NotEst"));
    tsIte.TabVisible = true;
    tsVnc.TabVisible = true;
    pgNfe.SetActivePage(&tsIte);
    tsNfe.TabVisible = false;
    AbreItens();
  } else if (modo == "PAG") {
    if (!cdsNot.Active() || cdsNot.IsEmpty()) return;
    NotOUEve = "NOT";
    pgNfe.SetEnabled(true);
    tsFatur.TabVisible = true;
    pgNfe.SetActivePage(&tsFatur);
    tsNfe.TabVisible = false;
    AbreFaturas();
    AbreItens();
  }
  // The early returns above skip this, so oque keeps the previous mode when the requested one did
  // not open.
  oque = modo;
}

void TFManNfe::AbreFaturas() {
  try {
    cdsFat.Close();
    // The query's parameter names differ from the columns: cod is the note's branch and ide its
    // order.
    cdsFat.ParamByName("cod").SetAsInteger(Int(cdsNot, "NotFil"));
    cdsFat.ParamByName("ide").SetAsInteger(Int(cdsNot, "NotOrd"));
    cdsFat.Open();
  } catch (const std::exception&) {
  }
  if (dbgFat.CanFocus()) dbgFat.SetFocus();
}

void TFManNfe::pgNfeChange(TObject*) {
  TTabSheet* p = pgNfe.ActivePage();
  if (p == &tsCapa) {
    // Coming back to the header of a new note fills it with the defaults again.
    if (labIde.Caption == "INC") {
      CapaPadrao();
      if (cmbE_S.CanFocus()) cmbE_S.SetFocus();
    } else if (cdsNot.Active() && !cdsNot.IsEmpty() && Txt(cdsNot, "NotSta") != "D") {
      // Only notes past typing are reloaded; for a "D" note the header keeps what was typed when
      // the clerk visits another tab and returns.
      CarregaCapa();
    }
  } else if (p == &tsFatur) {
    AbreFaturas();
  } else if (p == &tsVnc) {
    AbreVinculos();
  }
}

void TFManNfe::dbgNfeKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    // Zeroing Key marks the keystroke as handled, so the grid does not act on it too; the other
    // key handlers do the same.
    Key = 0;
    Close();
  } else if (Key == VK_INSERT) {
    Key = 0;
    AbreModo("INC");
  } else if (Key == VK_SPACE) {
    Key = 0;
    AbreModo("ALT");
  }
}

void TFManNfe::dbgNfeDblClick(TObject*) { AbreModo("ALT"); }

void TFManNfe::dbgEveKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    NotOUEve = "NOT";
    dbgNfe.SetFocus();
  }
}

void TFManNfe::dbgFatKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    AbreModo("");
  }
}

void TFManNfe::PintaLinha(TDBGrid& g, const TRect& Rect, int DataCol, TColumn* Column, unsigned State) {
  TDataSet* d = g.DataSet();
  // Selected cells keep the grid's own highlight.
  if (!d || !d->Active() || (State & gdSelected)) return;
  // Even records (2, 4, 6) get the configured stripe colour; the cell must be drawn again after
  // the brush changes, or the colour would not show.
  if (d->RecNo() % 2 == 0) {
    g.Canvas.Brush.Color = TColor(DM->CliPel.corDbg);
    g.DefaultDrawColumnCell(Rect, DataCol, Column, State);
  }
}

void TFManNfe::ExcluiNFeClick(TObject*) {
  if (!cdsNot.Active() || cdsNot.IsEmpty()) return;
  if (!DM->UsuPode("NFEEXC")) return;
  // The note's key is taken before the question is asked, so the deletion applies to the note the
  // clerk was asked about.
  const std::string f = Txt(cdsNot, "NotFil"), o = Txt(cdsNot, "NotOrd");
  std::string sta = Txt(cdsNot, "NotSta");
  // The state is tested here as well as in the menu, so the handler does not depend on how it was
  // reached.
  if (sta != "D" && sta != "N") {
    ShowMessage("A situação atual desta nota impede sua exclusão !!!");
    return;
  }
  if (MessageDlg("Confirma Exclusão desta NF-e ?", TMsgDlgType::mtConfirmation, mbYesNo) != mrYes) return;
  std::string msg = ExcluiNota(std::stoi(f), std::stoi(o));
  if (!msg.empty()) ShowMessage(msg);
  CarregaDestinatarios();
  RefrescaLista();
}

void TFManNfe::ListaEventos(int f, int o) {
  dwmEventos.Close();
  try {
    auto eventos = TControllerServicoFactory::New()->NfeEventos();
    eventos->Parametros()->Filial(f)->Ordem(o)->Evento("")->ProtVazio(false)->EndParametros();
    // The events dataset was closed at the start, so a service that did not run leaves the grid
    // empty instead of showing the previous note's events.
    if (!eventos->Servico()->Execute()->Executou()) return;
    std::string lista;
    eventos->lista(lista);
    JsonParaDataSet(lista, dwmEventos);
  } catch (const std::exception&) {
    // Closes whatever a reply that failed midway had already loaded.
    dwmEventos.Close();
  }
}

void TFManNfe::AbreCap(int f, int o) {
  cdsCap.Close();
  cdsCap.ParamByName("fil").SetAsInteger(f);
  cdsCap.ParamByName("ord").SetAsInteger(o);
  try {
    cdsCap.Open();
  } catch (const std::exception&) {
  }
}

void TFManNfe::Status(const std::string& texto) {
  // Without the progress window the text is dropped, but the pending messages are still handled.
  if (aMstAco) aMstAco->mostra(texto, "C");
  // Lets the windows repaint during a long operation. Other handlers can run inside this call, so
  // the screen's state may differ after it.
  Application->ProcessMessages();
}
