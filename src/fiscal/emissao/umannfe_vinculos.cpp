// The imports and links tab of the NF-e issue screen: a till coupon's items imported into the
// note, documents linked by their access key, the received-notes selection of returns.
#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/funcoes.h"
#include "core/menu/instancia.h"
#include "fiscal/emissao/comuns.h"
#include "fiscal/emissao/itemnfe.h"
#include "fiscal/emissao/regras.h"
#include "fiscal/emissao/umannfe.h"
#include "fiscal/emissao/unotent.h"
#include "nfe/chave.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"

using namespace udm;

namespace {

// Whole number without decimals or thousands separator, so that 12345 gives "12345": the text goes
// into SQL and through std::stoi.
std::string Inteiro(const TNumEdit& e) { return FormatFloat("0", e.Value()); }

// Whether note `f`/`o` already has a link row that `onde` picks (`ja`), asked before the question
// and again inside the write under the note's lock; false when the read failed.
bool JaVinculado(const std::string& f, const std::string& o, const std::string& onde, bool& ja) {
  // The condition is put into the statement as it comes, so callers quote their values. The query
  // goes through qrConsult and replaces its current row; whatever a caller still needs from there
  // has to be copied first.
  DM->FazConsult("select 1 from cdnot00i where NotFil=" + f + " and NotOrd=" + o + " and " + onde);
  // A closed query means the read failed, which must not pass for "no link"; ja is left untouched
  // then.
  if (!DM->qrConsult.Active()) return false;
  ja = TemLinha(DM->qrConsult);
  return true;
}

}  // namespace

// The exit events of the coupon and key edits are not set here. They are armed when the edit is
// entered and taken off by Esc, so that leaving an edit starts an import just when that was meant.
void TFManNfe::LigaVinculos() {
  cmdImpNfe.OnClick = Method(this, &TFManNfe::cmdImpNfeClick);
  // Both buttons share one handler, which tells them apart by Sender.
  cmdVncNfe.OnClick = Method(this, &TFManNfe::cmdImpNfeClick);
  cmbTipImp.OnClick = Method(this, &TFManNfe::cmbTipImpChange);
  cmbTipImp.OnChange = Method(this, &TFManNfe::cmbTipImpChange);
  edtCooCup.OnEnter = Method(this, &TFManNfe::edtCupEnter);
  edtCFe.OnEnter = Method(this, &TFManNfe::edtCupEnter);
  edtPedNum.OnEnter = [this](TObject*) {
    edtPedDat.SetDate(0);
    edtPedVal.SetValue(0);
  };
  edtVncChv.OnEnter = Method(this, &TFManNfe::edtVncChvEnter);
  for (TWinControl* c : std::initializer_list<TWinControl*>{&cmbTipImp, &edtEcfCup, &edtEqpCFe, &edtCooCup, &edtCFe,
                                                             &edtVncChv, &edtPedNum, &cmbModEcf, &cmbModCFe})
    c->OnKeyDown = Method(this, &TFManNfe::VncEscKeyDown);
  dbgVnc.OnKeyDown = Method(this, &TFManNfe::dbgVncKeyDown);
}

// Loads the links of the selected note and shows their total. GeraIdentificacao calls it too, so
// the document's references come from the stored rows.
void TFManNfe::AbreVinculos() {
  if (!cdsNot.Active() || cdsNot.IsEmpty()) return;
  cdsImp.Close();
  cdsImp.ParamByName("fil").SetAsInteger(Int(cdsNot, "NotFil"));
  cdsImp.ParamByName("ord").SetAsInteger(Int(cdsNot, "NotOrd"));
  try {
    // A failed open leaves the dataset closed, and TotalVinculos then shows zero.
    cdsImp.Open();
  } catch (const std::exception&) {
  }
  TotalVinculos();
}

// Adds in Currency, whose decimal steps are exact: 0.10 and 0.20 give 0.30, with no binary
// remainder. Documents linked by key are inserted without a value, so it is the imported coupons
// that bring an amount.
double TFManNfe::TotalVinculos() {
  Currency tot;
  if (cdsImp.Active()) {
    TBookmark marca = cdsImp.GetBookmark();
    cdsImp.DisableControls();
    for (cdsImp.First(); !cdsImp.Eof(); cdsImp.Next()) tot += Currency(Flt(cdsImp, "NotVal"));
    if (cdsImp.BookmarkValid(marca)) cdsImp.GotoBookmark(marca);
    cdsImp.EnableControls();
  }
  labTotVnc.Caption = FormatFloat("###,##0.00", tot.ToDouble());
  return tot.ToDouble();
}

void TFManNfe::cmdImpNfeClick(TObject* Sender) {
  if (!cdsNot.Active() || cdsNot.IsEmpty()) return;
  VncImp = Sender == &cmdVncNfe ? "V" : "I";
  // Importing into a return to a supplier means choosing received notes, so the selection dialog
  // opens in place of the panel. The link button still opens the panel for such a note.
  if (VncImp == "I" && emissao::DevolucaoFornecedor(Int(cdsNot, "NotNat"))) {
    {
      TInstancia<TFNotEnt> t(FNotEnt);
      t->ord = Int(cdsNot, "NotOrd");
      t->forn = Int(cdsNot, "NotCod");
      t->ShowModal();
    }
    AbreItens();
    return;
  }
  panImpNfe.SetVisible(true);
  dbgVnc.SetEnabled(false);
  // Called by hand because the combo may keep its last choice, which fires no change event; the
  // sub-panel for that choice must be visible before the focus moves.
  cmbTipImpChange(nullptr);
  if (cmbTipImp.CanFocus()) cmbTipImp.SetFocus();
}

void TFManNfe::cmbTipImpChange(TObject*) {
  // Works with the key behind the selected entry. At most one of the four sub-panels shows; a key
  // outside these hides them all.
  std::string t = ChaveTexto(cmbTipImp, cmbTipImp.ItemIndex());
  panChv.SetVisible(t == "NFE" || t == "CTE");
  panEcf.SetVisible(t == "ECF");
  panCFe.SetVisible(t == "SAT" || t == "CFE");
  panPed.SetVisible(t == "PED");
  // Both model lists go back to their preset entry on every call, so a model picked earlier does
  // not survive a change of type.
  cmbModEcf.SetItemIndex(2);
  cmbModCFe.SetItemIndex(0);
}

void TFManNfe::edtCupEnter(TObject* Sender) {
  // Forgets the coupon looked up before, so its identification and value cannot be taken for those
  // of the number about to be typed.
  cupDHA.clear();
  cupTrn = 0;
  cupDat = 0;
  (Sender == &edtCFe ? edtValCFe : edtValCup).SetValue(0);
  // The cast holds because LigaVinculos gives this handler to edtCooCup and edtCFe, both TNumEdit;
  // another kind of control must not share it.
  static_cast<TNumEdit*>(Sender)->OnExit = Method(this, &TFManNfe::edtCooCupExit);
}

void TFManNfe::edtVncChvEnter(TObject*) { edtVncChv.OnExit = Method(this, &TFManNfe::edtVncChvExit); }

void TFManNfe::VncEscKeyDown(TObject* Sender, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  // From the type, till or equipment field, Esc goes back to the list of links. From the remaining
  // fields it goes on below and switches the screen's mode.
  if (Sender == &cmbTipImp || Sender == &edtEcfCup || Sender == &edtEqpCFe) {
    panImpNfe.SetVisible(false);
    dbgVnc.SetEnabled(true);
    if (dbgVnc.CanFocus()) dbgVnc.SetFocus();
    return;
  }
  // Taken off before the panel is hidden: hiding it moves the focus out of the edit, and an armed
  // exit event would then start the import that Esc is meant to abandon.
  for (TCustomEdit* e : std::initializer_list<TCustomEdit*>{&edtCooCup, &edtCFe, &edtVncChv, &edtPedNum})
    e->OnExit = nullptr;
  panImpNfe.SetVisible(false);
  dbgVnc.SetEnabled(true);
  AbreModo("PRD");
}

void TFManNfe::dbgVncKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  AbreModo("PRD");
}

// Imports a till coupon when its number is left. It finds the coupon, refuses a cancelled or
// already linked one, checks its items against its total, asks for confirmation and then writes
// items and link under the locks. The checks made before the question spare the user a useless
// wait; the ones repeated inside the write are those that count.
void TFManNfe::edtCooCupExit(TObject* Sender) {
  if (!cdsNot.Active() || cdsNot.IsEmpty()) return;
  const bool ecf = Sender == &edtCooCup;
  TNumEdit& edtCup = ecf ? edtCooCup : edtCFe;
  TNumEdit& edtVal = ecf ? edtValCup : edtValCFe;
  const std::string pdv = Inteiro(ecf ? edtEcfCup : edtEqpCFe), cup = Inteiro(edtCup);
  // Coupons typed in the other edit are stored as "CFE" whether SAT or CFE was chosen in the list;
  // GeraIdentificacao treats the two alike.
  const std::string tipo = ecf ? "ECF" : "CFE";
  const std::string f = Txt(cdsNot, "NotFil"), o = Txt(cdsNot, "NotOrd");
  auto volta = [&] {
    labVer.SetVisible(false);
    pbImp.SetVisible(false);
    if (edtCup.CanFocus()) edtCup.SetFocus();
  };

  // The left join keeps a coupon that has no access key, whose link row then gets an empty one. A
  // coupon number can come up more than once on a till, so the newest date comes first and that
  // row is used.
  DM->FazConsult("select c.CupFil,c.CupPdv,c.CupDat,c.CupTot,c.CupDev,c.CupDHA,c.CupTrn,x.CupChv from cdcup000 c left "
                 "outer join cdcup00x x on (x.CupPdv=c.CupPdv and x.CupDHA=c.CupDHA and x.CupTrn=c.CupTrn) where "
                 "c.CupPdv=" + pdv + "   and c.CupFil=" + f + "   and c.CupCup=" + cup + " order by c.CupDat desc");
  if (!TemLinha(DM->qrConsult)) {
    ShowMessage("Cupom não existe nesta loja !!!");
    volta();
    return;
  }
  // Read now, as are the total and identification below, because the next query replaces the row
  // in qrConsult.
  const std::string chave = Trim(Txt(DM->qrConsult, "CupChv"));
  if (Txt(DM->qrConsult, "CupDev") == "S") {
    ShowMessage("Cupom está cancelado !!!");
    volta();
    return;
  }
  labVer.SetVisible(true);
  pbImp.SetVisible(true);
  const Currency totCupom(Flt(DM->qrConsult, "CupTot"));
  edtVal.SetValue(totCupom.ToDouble());
  cupDHA = Txt(DM->qrConsult, "CupDHA");
  cupTrn = Int(DM->qrConsult, "CupTrn");
  cupDat = Dat(DM->qrConsult, "CupDat");
  Application->ProcessMessages();

  if (bool ja = false; JaVinculado(f, o, "NotSer=" + QuotedStr(pdv) + " and NotNum=" + QuotedStr(cup), ja) && ja) {
    ShowMessage("Cupom já importado/vinculado !!!");
    volta();
    return;
  }
  TVigiaFalha vigia(*DM);
  // One condition serves both the count and the list, so the progress bar's maximum matches the
  // rows copied. Items whose CupDev is not "N" stay out.
  const std::string onde = " where d.CupPdv=" + pdv + "   and d.CupDHA=" + QuotedStr(cupDHA) + "   and d.CupTrn=" +
                           std::to_string(cupTrn) + "   and d.CupFil=" + f + "   and d.CupDev=" + QuotedStr("N");
  DM->FazConsult("select count(*) as contador from cdcup00d d left join cdpre000 p on (p.PreCod=d.CupInt)" + onde);
  pbImp.SetMin(0);
  pbImp.SetMax(TemLinha(DM->qrConsult) ? Int(DM->qrConsult, "contador") : 0);
  pbImp.SetPosition(0);
  // The left join keeps items whose product is not registered. They arrive with an empty NCM, so
  // the check below refuses the coupon instead of losing the item unseen.
  DM->FazConsult("select p.PreDsc,p.PreUnd,p.PreNcm,p.PreCest,p.PreOri,p.PreTipIte as PreTip,d.CupPdv,d.CupCod,d.CupInt,d.CupUnd,"
                 "d.CupDes,d.CupSit,d.CupCst,d.CupQtd,d.CupEmb,d.Cupvnd,d.CupTot,d.CupTip,d.CupTim from cdcup00d d left "
                 "join cdpre000 p on (p.PreCod=d.CupInt)" + onde);
  if (!DM->qrConsult.Active()) {
    ShowMessage(vigia.Mensagem("Operação não efetuada, tente novamente..."));
    volta();
    return;
  }
  // The coupon's items are kept: the builder's look-ups use the data module's queries.
  TClientDataSet itens;
  itens.CopyFrom(DM->qrConsult);
  Currency soma;
  bool recusado = false;
  for (itens.First(); !itens.Eof(); itens.Next()) {
    pbImp.StepBy(1);
    Application->ShowProgress(pbImp.Position(), pbImp.Max());
    soma += Currency(Flt(itens, "CupTot"));
    // Fewer than four characters is refused: "220" stops, "2202" passes. The loop goes on after a
    // bad item, so the user sees the whole list of products to correct in one attempt.
    if (Trim(Txt(itens, "PreNcm")).size() < 4) {
      ShowMessage("O produto " + Trim(Txt(itens, "PreDsc")) + "\r\n" + " está sem o NCM/SH, acerte o cadastro e tente novamente");
      recusado = true;
    }
  }
  if (recusado) {
    ShowMessage("Cupom não pode ser importado...");
    volta();
    return;
  }
  // Compared in Currency, so the sums must match exactly. A coupon of 100.00 whose items add up to
  // 80.00 is refused, since importing it would leave goods out of the note.
  if (soma != totCupom) {
    ShowMessage("Provavelmente os ítens do cupom " + cup +
                " ainda não foram transferidos na sua totalidade para o sistema de retaguarda." + "\r\n" + " R$ " +
                FormatFloat("###,##0.00", soma.ToDouble()) + " de " + FormatFloat("###,##0.00", totCupom.ToDouble()) +
                "\r\n" + "Aguarde e tente novamento mais tarde...");
    volta();
    return;
  }
  if (MessageDlg("Confirma Importação do cupom " + cup + " de valor R$ " + FormatFloat("###,###,##0.00", soma.ToDouble()) +
                     "\r\n" + " emitido em " + FormatDateTime("dd-mm-yyyy", cupDat) + " ?",
                 TMsgDlgType::mtConfirmation, mbYesNo) != mrYes) {
    volta();
    return;
  }

  // The items and the link row are written together: a refused item leaves neither, and none is
  // written for a product deleted meanwhile. The coupon is looked for again under the note's
  // lock, and the coupon is locked and read again there (still valid): another workstation may
  // have imported or cancelled it while the question waited.
  std::vector<int> produtos;
  // The products are passed along so that ComNotaEProdutos can hold them together with the note
  // during the write.
  for (itens.First(); !itens.Eof(); itens.Next()) produtos.push_back(Int(itens, "CupInt"));
  bool jaNaNota = false;
  std::string cupomMudou;
  std::string recusa = ComNotaEProdutos(std::stoi(f), std::stoi(o), produtos, [&] {
    TTransacao t(*DM);   // joins the note's
    // The refusal text is kept outside the lambda, since the lambda can answer just true or false
    // and the user should be told why.
    if (cupomMudou = TTravaCupom(t, std::stoi(pdv), cupDHA, cupTrn).Recusa(); !cupomMudou.empty()) return false;
    // A failed read and an existing link both end the write; jaNaNota tells them apart afterwards.
    if (!JaVinculado(f, o, "NotSer=" + QuotedStr(pdv) + " and NotNum=" + QuotedStr(cup), jaNaNota) || jaNaNota)
      return false;
    TItemNfe item(std::stoi(f), DM->PegaDadosCli(Int(cdsNot, "NotCod")).pes, fNatOp, std::stoi(o));
    bool ok = true;
    // Stops at the first item that Processa refuses, and the link row below is then not written.
    for (itens.First(); ok && !itens.Eof(); itens.Next()) {
      // One builder serves the whole coupon, so it is cleared before each item to keep values of
      // the previous one out.
      item.limpa();
      item.Item = 0;
      item.Cod = Int(itens, "CupInt");
      item.Ean = Txt(itens, "CupCod");
      item.Und = Txt(itens, "CupUnd");
      item.Emb = Int(itens, "CupEmb");
      item.Qtd = Flt(itens, "CupQtd");
      item.Unt = Flt(itens, "Cupvnd");
      item.Tot = Flt(itens, "CupTot");
      item.Dsc = Txt(itens, "PreDsc");
      item.Ncm = Txt(itens, "PreNcm");
      item.CEST = Txt(itens, "PreCest");
      item.Ori = Txt(itens, "PreOri");
      item.Des = Flt(itens, "CupDes");
      item.Tip = Txt(itens, "PreTip");
      item.Icm = Trim(Txt(itens, "CupSit"));
      item.Mva = 0;
      ok = item.Processa() == 0;
    }
    // Written last, after the items succeeded. NotImp "S" marks an import that brought items,
    // against "N" for a plain link. Till and coupon number go to NotSer and NotNum, where
    // JaVinculado looks for them and GeraIdentificacao reads them for an ECF reference.
    return ok && DM->FazGeral("insert into cdnot00i set  NotFil=" + f + ",NotOrd=" + o + ",NotSer=" + QuotedStr(pdv) +
                                  ",NotNum=" + QuotedStr(cup) + ",NotTip=" + QuotedStr(tipo) + ",NotImp=" +
                                  QuotedStr("S") + ",NotChv=" + QuotedStr(chave) +
                                  ",NotVal=" + NumSQL(FormatFloat("###,###,##0.00", soma.ToDouble())),
                              'E');
  });
  // The precise reason takes the place of the general message returned for a write that answered
  // false.
  if (jaNaNota) recusa = "Cupom já importado/vinculado !!!";
  else if (!cupomMudou.empty()) recusa = cupomMudou;
  if (!recusa.empty()) ShowMessage(recusa);
  labVer.SetVisible(false);
  pbImp.SetVisible(false);
  AbreVinculos();
  // The import changed the items, so the list and the header's totals are brought up to date along
  // with the links.
  AbreItens();
  if (edtCup.CanFocus()) edtCup.SetFocus();
}

void TFManNfe::edtVncChvExit(TObject*) {
  // Disarmed at once, because the message boxes below take the focus and could fire the event
  // again in the middle of the work. volta arms it again.
  edtVncChv.OnExit = nullptr;
  if (!cdsNot.Active() || cdsNot.IsEmpty()) return;
  const std::string chave = Trim(edtVncChv.Text());
  const std::string f = Txt(cdsNot, "NotFil"), o = Txt(cdsNot, "NotOrd");
  // Back in the key's edit, ready for another key (Esc leaves the panel).
  auto volta = [&] {
    labVer.SetVisible(false);
    pbImp.SetVisible(false);
    if (edtVncChv.CanFocus()) edtVncChv.SetFocus();
    edtVncChv.OnExit = Method(this, &TFManNfe::edtVncChvExit);
  };
  if (!nfe::ValidarChaveAcesso(chave)) {
    ShowMessage("Chave inválida");
    volta();
    return;
  }
  labVer.SetVisible(true);
  pbImp.SetVisible(true);
  // One condition for the check before the question and the one under the lock, so both look for
  // the same link.
  const std::string daChave = "NotChv=" + QuotedStr(chave);
  if (bool ja = false; JaVinculado(f, o, daChave, ja) && ja) {
    ShowMessage("Documento já importado/vinculado !!!");
    volta();
    return;
  }
  if (MessageDlg("Confirma Vinculação do Documento " + chave + " ?", TMsgDlgType::mtConfirmation, mbYesNo) != mrYes) {
    volta();
    return;
  }
  // Looked for again under the note's lock: another workstation may have linked it meanwhile.
  bool jaNaNota = false;
  std::string recusa = ComNotaAberta(std::stoi(f), std::stoi(o), [&] {
    if (!JaVinculado(f, o, daChave, jaNaNota) || jaNaNota) return false;
    // A link carries the key and the type chosen in the list, with no value, series or number, and
    // adds no items.
    return DM->FazGeral("insert into cdnot00i set  NotFil=" + f + ",NotOrd=" + o + ",NotChv=" + QuotedStr(chave) +
                            ",NotTip=" + QuotedStr(ChaveTexto(cmbTipImp, cmbTipImp.ItemIndex())) + ",NotImp=" +
                            QuotedStr("N"),
                        'E');
  });
  if (jaNaNota) recusa = "Documento já importado/vinculado !!!";
  if (!recusa.empty()) ShowMessage(recusa);
  // Just the links are reloaded, since linking by key leaves the items and totals as they were.
  AbreVinculos();
  volta();
}
