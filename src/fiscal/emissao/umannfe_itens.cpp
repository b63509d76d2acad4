// The items tab of the NF-e issue screen: the item list, the item dialog, deletion, the tax panel
// with its recomputations and the note's totals.
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/menu/instancia.h"
#include "fiscal/emissao/comuns.h"
#include "fiscal/emissao/devolucao.h"
#include "fiscal/emissao/documento.h"
#include "fiscal/emissao/regras.h"
#include "fiscal/emissao/umannfe.h"
#include "fiscal/emissao/unotiteind.h"
#include "nfe/totais.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"

using namespace udm;
using emissao::TPainelImpostos;

namespace {

// Ties an edit of the tax panel to its value in TPainelImpostos and to the item column it is shown
// from. The pointers to members let one loop wire, load, read and refresh the edits. The column
// name serves loading alone; the update's columns come from ColunasPainel.
struct TCampoPainel {
  TNumEdit TFManNfe::*edit;
  double TPainelImpostos::*valor;
  const char* campo;
};
// A row added here is wired, loaded and read with the rest, but it needs its own branch in
// PainelMudou before typing in it recomputes something, and a column in ColunasPainel before it is
// saved.
const TCampoPainel kPainel[] = {
    {&TFManNfe::edtVisIcmRed, &TPainelImpostos::icmRed, "NotIAlqRed"},
    {&TFManNfe::edtVisIcmBas, &TPainelImpostos::icmBas, "NotIBas"},
    {&TFManNfe::edtVisIcmAlq, &TPainelImpostos::icmAlq, "NotIAlq"},
    {&TFManNfe::edtVisIcmImp, &TPainelImpostos::icmImp, "NotIImp"},
    {&TFManNfe::edtMva, &TPainelImpostos::mva, "NotMva"},
    {&TFManNfe::edtVisISTRed, &TPainelImpostos::stRed, "NotISTRed"},
    {&TFManNfe::edtVisISTBas, &TPainelImpostos::stBas, "NotISTBas"},
    {&TFManNfe::edtVisISTAlq, &TPainelImpostos::stAlq, "NotISTAlq"},
    {&TFManNfe::edtVisISTImp, &TPainelImpostos::stImp, "NotISTImp"},
    {&TFManNfe::edtVisPisBas, &TPainelImpostos::pisBas, "NotPBas"},
    {&TFManNfe::edtVisPisAlq, &TPainelImpostos::pisAlq, "NotPAlq"},
    {&TFManNfe::edtVisPisImp, &TPainelImpostos::pisImp, "NotPImp"},
    {&TFManNfe::edtVisCofBas, &TPainelImpostos::cofBas, "NotCBas"},
    {&TFManNfe::edtVisCofAlq, &TPainelImpostos::cofAlq, "NotCAlq"},
    {&TFManNfe::edtVisCofImp, &TPainelImpostos::cofImp, "NotCImp"},
    {&TFManNfe::edtVisIpiBas, &TPainelImpostos::ipiBas, "NotIpiBas"},
    {&TFManNfe::edtVisIpiAlq, &TPainelImpostos::ipiAlq, "NotIpiAlq"},
    {&TFManNfe::edtVisIpiImp, &TPainelImpostos::ipiImp, "NotIpiVal"},
};
// The text counterpart, for codes. These edits get no OnChange, because no amount is recomputed
// from them; they are just read when the item is saved.
struct TTextoPainel {
  TEdit TFManNfe::*edit;
  std::string TPainelImpostos::*valor;
  const char* campo;
};
const TTextoPainel kTextos[] = {
    {&TFManNfe::edtVisCFOP, &TPainelImpostos::cfop, "NotCFOP"},     {&TFManNfe::edtVisIcmCST, &TPainelImpostos::icmCst, "NotICst"},
    {&TFManNfe::edtVisPisCST, &TPainelImpostos::pisCst, "NotPCst"}, {&TFManNfe::edtVisCofCST, &TPainelImpostos::cofCst, "NotCCst"},
    {&TFManNfe::edtVisIpiCST, &TPainelImpostos::ipiCst, "NotIpiCod"}, {&TFManNfe::edtVisIpiEnq, &TPainelImpostos::ipiEnq, "NotIpiEnq"},
};

// The same two statuses that TotalizaItens names in its update; the two places have to change
// together.
bool PodeAlterar(const std::string& sta) { return sta == "D" || sta == "N"; }

}  // namespace

void TFManNfe::LigaItens() {
  dbgIte.OnKeyDown = Method(this, &TFManNfe::dbgIteKeyDown);
  dbgIte.OnDblClick = Method(this, &TFManNfe::dbgIteDblClick);
  // Numeric edits recompute while being typed in, and Esc in one of them saves the item.
  for (const TCampoPainel& c : kPainel) {
    (this->*c.edit).OnChange = Method(this, &TFManNfe::PainelMudou);
    (this->*c.edit).OnKeyDown = Method(this, &TFManNfe::edtVisCFOPKeyDown);
  }
  for (const TTextoPainel& c : kTextos) (this->*c.edit).OnKeyDown = Method(this, &TFManNfe::edtVisCFOPKeyDown);
  // The IPI amount ends the panel, so leaving it saves the item just as Esc does.
  edtVisIpiImp.OnExit = Method(this, &TFManNfe::edtVisIpiImpExit);
}

// Reloads the items of the selected note, then stores and shows the totals, then fills the panel
// from the current row. The item actions of this tab and the coupon import end here, so the
// header's totals follow what was written.
void TFManNfe::AbreItens() {
  if (!cdsNot.Active() || cdsNot.IsEmpty()) return;
  // Closed before the parameters are set, so that Open runs the query again for this note.
  cdsIte.Close();
  cdsIte.ParamByName("fil").SetAsInteger(Int(cdsNot, "NotFil"));
  cdsIte.ParamByName("ord").SetAsInteger(Int(cdsNot, "NotOrd"));
  try {
    cdsIte.Open();
  } catch (const std::exception&) {
  }
  if (dbgIte.CanFocus()) dbgIte.SetFocus();
  TotalizaItens();
  // Called by hand so that the panel matches the row the list is on after the reload and the
  // totals loop.
  cdsIteAfterScroll();
}

void TFManNfe::cdsIteAfterScroll() {
  // SetValue fires OnChange, and without this flag each edit filled in would make PainelMudou
  // recompute from a panel holding half of the old row and half of the new.
  carregandoPainel_ = true;
  const bool linha = cdsIte.Active() && !cdsIte.IsEmpty();
  // Without a row the panel shows zeros and blanks, not the values of the item last seen.
  for (const TCampoPainel& c : kPainel) (this->*c.edit).SetValue(linha ? Flt(cdsIte, c.campo) : 0);
  for (const TTextoPainel& c : kTextos) (this->*c.edit).SetText(linha ? Trim(Txt(cdsIte, c.campo)) : "");
  carregandoPainel_ = false;
}

// Recomputes the amounts that depend on the edit just changed. It works on a copy of the whole
// panel: the edits are read into p, the method for the changed field adjusts p, and the
// differences go back to the screen. Nothing is written to the database here.
void TFManNfe::PainelMudou(TObject* Sender) {
  if (carregandoPainel_ || !cdsIte.Active() || cdsIte.IsEmpty()) return;
  TPainelImpostos p;
  // The item total is not on the panel and comes from the row, through Currency, which holds it to
  // four decimals.
  p.tot = Currency(Flt(cdsIte, "NotTot")).ToDouble();
  for (const TCampoPainel& c : kPainel) p.*c.valor = (this->*c.edit).Value();
  // The edits are told apart by address. The five tax amounts (ICMS, ST, PIS, COFINS and IPI) have
  // no branch and return, so an amount typed by hand stays until its base, rate or reduction is
  // changed.
  if (Sender == &edtVisIcmRed) p.MudouReducaoIcms();
  else if (Sender == &edtVisIcmBas) p.MudouBaseIcms();
  else if (Sender == &edtVisIcmAlq) p.MudouAliquotaIcms();
  else if (Sender == &edtMva || Sender == &edtVisISTRed) p.MudouMvaOuReducaoST();
  else if (Sender == &edtVisISTBas || Sender == &edtVisISTAlq) p.MudouBaseOuAliquotaST();
  else if (Sender == &edtVisPisBas || Sender == &edtVisPisAlq) p.MudouPis();
  else if (Sender == &edtVisCofBas || Sender == &edtVisCofAlq) p.MudouCofins();
  else if (Sender == &edtVisIpiBas || Sender == &edtVisIpiAlq) p.MudouIpi();
  else return;
  // What the change recomputed is shown; the edit being typed in keeps its text.
  carregandoPainel_ = true;
  // The sender is left out because rewriting its text would disturb the typing. The flag around
  // the loop keeps these writes from starting another recomputation.
  for (const TCampoPainel& c : kPainel)
    if (&(this->*c.edit) != Sender && (this->*c.edit).Value() != p.*c.valor) (this->*c.edit).SetValue(p.*c.valor);
  carregandoPainel_ = false;
}

void TFManNfe::dbgIteKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    AbreModo("");
    return;
  }
  if (Key != VK_INSERT && Key != VK_SPACE && Key != VK_DELETE) return;
  // Key is a reference and is zeroed on the next line to keep the grid from acting on it, so the
  // choice is kept in a copy.
  const WORD k = Key;
  Key = 0;
  if (!cdsNot.Active() || cdsNot.IsEmpty()) return;
  const bool temItens = cdsIte.Active() && !cdsIte.IsEmpty();
  // Insert works on an empty list; changing and deleting need a row.
  if ((k == VK_SPACE || k == VK_DELETE) && !temItens) return;
  if (!PodeAlterar(Txt(cdsNot, "NotSta"))) {
    ShowMessage("Situação da NF-e impede alterações!!!");
    return;
  }
  const int f = Int(cdsNot, "NotFil"), o = Int(cdsNot, "NotOrd");
  if (k == VK_DELETE) {
    if (MessageDlg("Deseja excluir " + Trim(Txt(cdsIte, "PreDsc")) + " desta nota ?", TMsgDlgType::mtConfirmation,
                   mbYesNo) != mrYes)
      return;
    // A returned item takes its return mark with it; both under the note's lock.
    const std::string erro = emissao::ExcluiItemNota(f, o, Int(cdsIte, "NotSeq"));
    if (!erro.empty()) ShowMessage(erro);
    // Reloaded after a refusal too, so that the list shows what is stored.
    AbreItens();
    return;
  }
  // A returned item is changed by taking it out of the note (Delete) and marking it again.
  if (k == VK_SPACE && Int(cdsIte, "NotIdeDev") != 0) {
    ShowMessage(emissao::kItemDevolvido);
    return;
  }
  {
    // The dialog lives in its own block and is done with before the list is reloaded.
    TInstancia<TfNotIteInd> dlg(fNotIteInd);
    dlg->fil = f;
    dlg->ord = o;
    dlg->cli = Int(cdsNot, "NotCod");
    dlg->alqICM = Flt(cdsNot, "NotAlqICM");
    dlg->fNatOp = fNatOp;
    dlg->dPes = Int(cdsNot, "NotTipPes");
    if (k == VK_INSERT) {
      // 1 asks the dialog for a new item, which has no sequence yet; 2 below asks it to change the
      // item whose sequence is passed.
      dlg->oque = 1;
      dlg->seq = 0;
    } else {
      TProd p = DM->SeekProdIte(f, Txt(cdsIte, "NotCod"));
      // For products marked neither "II" nor "FF" the rate of the note's header replaces the one
      // in the product's record.
      if (p.icmImp != "II" && p.icmImp != "FF") p.icmAlq = Flt(cdsNot, "NotAlqICM");
      // Packing, unit and price come from the item as it was saved, since the product's record may
      // have changed since then.
      p.emb = Int(cdsIte, "NotCEmb");
      p.und = Txt(cdsIte, "NotCUn");
      p.vnd = Flt(cdsIte, "NotCVl");
      dlg->prod = p;
      dlg->oque = 2;
      dlg->seq = Int(cdsIte, "NotSeq");
      dlg->edtCba.SetText(Txt(cdsIte, "NotCod"));
      dlg->edtQtd.SetValue(Flt(cdsIte, "NotCQt"));
      dlg->edtTot.SetValue(Flt(cdsIte, "NotTot"));
    }
    dlg->ShowModal();
  }
  // Runs however the dialog was closed, so the totals are computed again even when nothing
  // changed.
  AbreItens();
}

// Opens the tax panel for editing. The panel is enabled before it gets the focus, and the grid is
// disabled so that the current row cannot change under the edits. GravaImpostosItem undoes both.
void TFManNfe::dbgIteDblClick(TObject*) {
  if (!cdsIte.Active() || cdsIte.IsEmpty() || Int(cdsIte, "NotSeq") == 0) return;
  panIteNotDet.SetEnabled(true);
  edtVisCFOP.SetFocus();
  dbgIte.SetEnabled(false);
}

void TFManNfe::edtVisCFOPKeyDown(TObject*, WORD& Key, TShiftState) {
  // Esc here saves the panel and closes it; it does not discard what was typed.
  if (Key != VK_ESCAPE) return;
  Key = 0;
  GravaImpostosItem();
}

void TFManNfe::edtVisIpiImpExit(TObject*) { GravaImpostosItem(); }

void TFManNfe::GravaImpostosItem() {
  // The enabled panel is the sign that an edit is under way. It is turned off before anything
  // else, so the exit event that follows an Esc finds it off and the item is saved once.
  if (!panIteNotDet.Enabled() || !cdsIte.Active() || cdsIte.IsEmpty()) return;
  panIteNotDet.SetEnabled(false);
  TPainelImpostos p;
  for (const TCampoPainel& c : kPainel) p.*c.valor = (this->*c.edit).Value();
  for (const TTextoPainel& c : kTextos) p.*c.valor = Trim((this->*c.edit).Text());
  // Copied before AbreItens closes and reopens the dataset; the sequence is needed afterwards to
  // find the row again.
  const std::string f = Txt(cdsIte, "NotFil"), o = Txt(cdsIte, "NotOrd"), s = Txt(cdsIte, "NotSeq");
  // The update runs inside ComNotaAberta, whose answer is a message when the change was not made
  // and empty when it was.
  std::string msg = ComNotaAberta(std::stoi(f), std::stoi(o), [&] {
    return DM->FazGeral("update cdnot00d set  " + emissao::Junta(emissao::ColunasPainel(p, fNatOp.cod)) +
                            " where NotFil=" + f + "   and NotOrd=" + o + "   and NotSeq=" + s,
                        'E');
  });
  if (!msg.empty()) ShowMessage(msg);
  // The grid comes back after a refusal as well, and has to be enabled before it can take the
  // focus.
  dbgIte.SetEnabled(true);
  if (dbgIte.CanFocus()) dbgIte.SetFocus();
  int seq = std::stoi(s);
  AbreItens();
  // The reload loses the position. Going back to the item and refilling the panel shows the stored
  // values, which after a refusal replace the ones typed.
  if (cdsIte.Locate("NotSeq", {Variant(seq)})) cdsIteAfterScroll();
}

// Builds the items in a document held in memory, with the same ItemDocumento and TotalizarItens
// calls as GeraDetalhes, so the header and the issued document agree. Returns the sum of the
// products, not the note total.
double TFManNfe::TotalizaItens() {
  // The header stores what the document's totals will carry: the items as the build takes them.
  nfe::TNFe doc;
  const bool nota = cdsNot.Active() && !cdsNot.IsEmpty();
  if (cdsIte.Active() && nota) {
    const int f = Int(cdsNot, "NotFil"), o = Int(cdsNot, "NotOrd");
    const nfe::TdfCRT crt = emissao::Regime(DM->PegaDadosEmi(f).CRT);
    const int modelo = emissao::ModeloNota(f, o), natureza = Int(cdsNot, "NotNat");
    emissao::TSomasNota somas;
    // The loop walks the dataset the grid shows, so the position is marked and put back and the
    // controls are detached meanwhile.
    TBookmark marca = cdsIte.GetBookmark();
    cdsIte.DisableControls();
    int n = 0;
    // Numbered from 1 as in the build. A problem text returned for an item stops the build but not
    // this loop.
    for (cdsIte.First(); !cdsIte.Eof(); cdsIte.Next())
      emissao::ItemDocumento(cdsIte, crt, modelo, natureza, ++n, doc.Det.New(), somas);
    if (cdsIte.BookmarkValid(marca)) cdsIte.GotoBookmark(marca);
    cdsIte.EnableControls();
  }
  nfe::TotalizarItens(doc);
  const double produtos = doc.Total.ICMSTot.vProd.ToDouble();
  labTotIte.Caption = FormatFloat("###,##0.00", produtos);
  // Without a selected note there is no header to write, and just the caption changes.
  if (!nota) return produtos;
  // Only a note that may still change takes them: an authorised note keeps what it was sent with.
  DM->FazGeral("update cdnot000 set " + emissao::Junta(emissao::ColunasTotais(emissao::TotaisNota(doc.Total.ICMSTot))) +
                   " where NotFil=" + Txt(cdsNot, "NotFil") + "   and NotOrd=" + Txt(cdsNot, "NotOrd") +
                   "   and NotSta in ('D','N')",
               'E');
  return produtos;
}
