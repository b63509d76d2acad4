/*
 * Lists card receivables under the chosen filters, totals them by debit and credit, and opens a
 * single one in a second form to try out its fee. The button builds the select from the filter
 * boxes, opens it in cds and recomputes the totals from the rows found. The situation computed in
 * that select decides the red drawing, what the totals leave out and which rows can be opened. The
 * second form gets its values from the current row before it is shown, and nothing goes back to
 * the list.
 */
#include "finance/cadastros/urelcrt.h"

#include "core/dm/uobj.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/menu/instancia.h"
#include "finance/comum/filiais.h"
#include "finance/comum/telas.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "fopecrtind.form.h"
#include "frelcrt.form.h"

TfRelCrt* fRelCrt = nullptr;
TFOpeCrtInd* FOpeCrtInd = nullptr;

namespace {

std::string Moeda(Currency c) { return FormatCurr("###,###,##0.00", c); }

}  // namespace

TfRelCrt::TfRelCrt(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::frelcrt, formfiles::frelcrt_file, {{"cds", cds}});
  const char* linhas[] = {"Deb", "Cre", "Tot"};
  const char* colunas[] = {"Qtd", "Val", "Tax", "Liq"};
  // The names are composed, as "lbl" + "Deb" + "Qtd" for the first. Totaliza uses the twelve
  // pointers without testing them and fills them by position, so the form must hold a label under
  // each name and both orders here must match the ones there.
  for (int l = 0; l < 3; ++l)
    for (int c = 0; c < 4; ++c)
      lblTot[l][c] = dynamic_cast<TLabel*>(FindComponent(std::string("lbl") + linhas[l] + colunas[c]));
  btnLis.OnClick = Method(this, &TfRelCrt::btnLisClick);
  // Cancelled receivables in red.
  dbg.OnDrawColumnCell = [this](TObject*, const TRect& r, int col, TColumn* c, unsigned st) {
    if (!udm::TemLinha(cds) || !Cancelada()) return;
    dbg.Canvas.Font.Color = clRed;   // drawn again: the grid has already drawn the cell
    dbg.DefaultDrawColumnCell(r, col, c, st);
  };
  dbg.OnKeyDown = Method(this, &TfRelCrt::dbgKeyDown);
  EscCancela(*this);
  OnShow = Method(this, &TfRelCrt::FormShow);
}

void TfRelCrt::FormShow(TObject*) {
  edtDti.SetDate(Date());
  edtDtf.SetDate(Date());
  cmbFlt.SetItemIndex(0);
  ListaFiliais(*DM, cmbFil, "TODOS");
  LimitaFilial(cmbFil);
  cmbAdm.Items.Clear();
  cmbAdm.Items.Add("TODAS");
  // The first item carries code 0 but is never looked up: Sentenca adds the acquirer condition
  // only for an index above 0. The others carry their code because the list is sorted by name and
  // the index says nothing about it.
  cmbAdm.Items.SetObject(0, std::make_shared<TGener>(0, ""));
  DM->FazConsult("select CrtCod,CrtDsc from cdcrtadm order by CrtDsc");
  for (TDataSet& q = DM->qrConsult; q.Active() && !q.Eof(); q.Next()) {
    int i = cmbAdm.Items.Add(udm::Txt(q, "CrtDsc"));
    cmbAdm.Items.SetObject(i, std::make_shared<TGener>(udm::Int(q, "CrtCod"), ""));
  }
  for (TComboBox* c : {&cmbAdm, &cmbTip, &cmbBan}) c->SetItemIndex(0);
  // With no rows listed this writes zeros in the total labels.
  Totaliza();
  // The branch filter first, when the operator may change it.
  if (cmbFil.Enabled()) cmbFil.SetFocus();
  else cmbAdm.SetFocus();
}

// Builds the whole select from the boxes as they stand, each filter adding its own " and ..."
// after the neutral "1=1". A box at its first item adds nothing, except cmbFlt, which picks the
// date column.
std::string TfRelCrt::Sentenca() const {
  // The receivable of a sale cancelled at the till (or of a payment row no longer active, as the
  // cash closing leaves them out) is owed by nobody: it shows as cancelled ("C"), whatever the
  // till left in its situation.
  const std::string cancelado = "(v.CupDev='S' or not " + udm::PagamentoAtivo("p") + ")";
  // The same expression gives the PagSit column and the join to the situation names, so a
  // cancelled receivable is never shown under the name of what is stored in d.PagSit. If 'C' has
  // no name in the table, "CANCELADO" is used.
  const std::string sit = "if(" + cancelado + ",'C',d.PagSit)";
  std::string s =
      "select d.PagFil,f.FilRed,d.PagPdv,d.PagDHA,d.PagTrn,d.PagSeq,c.CrtDsc,c.CrtD_C,tp.TipDsc as CrtD_CMsk,tp.TipAbr,"
      "c.CrtDia,c.CrtTxV,c.CrtAdm,a.CrtDsc as CrtAdmMsk,c.CrtBan,ba.TipDsc as CrtBanMsk,p.PagEsp,d.PagVal,d.PagTax,"
      "d.PagLiq,v.CupDat,v.CupHor,d.PagDtv,d.PagDtb,d.PagDstLnc," + sit + " as PagSit,"
      "ifnull(s.TipDsc,if(" + cancelado + ",'CANCELADO','')) as CrtSitMsk,d.PagDoc,d.PagCod,"
      "d.PagDtc from cdcup00pd d join cdcup00p p on (p.PagPdv=d.PagPdv and p.PagDHA=d.PagDHA and p.PagTrn=d.PagTrn "
      "and p.PagSeq=d.PagSeq) join cdcup000 v on (v.CupPdv=d.PagPdv and v.CupDHA=d.PagDHA and v.CupTrn=d.PagTrn) "
      "join cdcrt000 c on (c.CrtCod=d.PagCod) join tbtip014 tp on (tp.TipCod=c.CrtD_C) join cdfil000 f on "
      "(f.FilCod=d.PagFil) join cdcrtadm a on (a.CrtCod=c.CrtAdm) join tbtip022 ba on (ba.TipCod=c.CrtBan) "
      // A receivable whose situation has no name is still listed.
      "left outer join tbtip005 s on (s.TipCod=" + sit + ") where 1=1";
  // campos and ordens go by the same index and must keep the same order: item 2 filters on
  // d.PagDtv and sorts by it. Both ends of the period are included, and no selection (-1) counts
  // as item 0.
  const char* campos[] = {"v.CupDat", "d.PagDtc", "d.PagDtv", "d.PagDtb"};
  const int k = std::max(cmbFlt.ItemIndex(), 0);
  s += std::string(" and ") + campos[k] + ">=" + udm::Data(edtDti.Date()) + " and " + campos[k] + "<=" +
       udm::Data(edtDtf.Date());
  if (int fil = FilialDoItem(cmbFil); fil > 0) s += " and d.PagFil=" + std::to_string(fil);
  if (int i = cmbAdm.ItemIndex(); i > 0) s += " and c.CrtAdm=" + std::to_string(cmbAdm.Items.Object<TGener>(i)->ipar());
  if (cmbTip.ItemIndex() > 0) s += " and c.CrtD_C=" + QuotedStr(cmbTip.ItemIndex() == 1 ? "D" : "C");
  // Item 0 means no filter, so the codes are shifted by one: item 1 asks for code 0, item 5 for
  // code 4.
  if (cmbBan.ItemIndex() > 0) s += " and c.CrtBan=" + std::to_string(cmbBan.ItemIndex() - 1);
  const char* ordens[] = {" order by v.CupDat,v.CupHor", " order by d.PagDtc", " order by d.PagDtv", " order by d.PagDtb"};
  return s + ordens[k];
}

void TfRelCrt::btnLisClick(TObject*) {
  // Invalid dates are thrown so that they end in the same place as a failed query: the list is
  // closed, and Totaliza below then shows zeros instead of the totals of the earlier listing.
  try {
    if (!edtDti.ValidDate() || !edtDtf.ValidDate()) throw Exception("datas");
    AbreSql(cds, Sentenca());
  } catch (const std::exception&) {
    cds.Close();
    ShowMessage("Dados incompatíteis para busca !!!");
  }
  Totaliza();
  dbg.SetFocus();
}

bool TfRelCrt::Cancelada() { return Trim(udm::Txt(cds, "PagSit")) == "C"; }

void TfRelCrt::Totaliza() {
  Debito = Credito = TTotal{};
  if (udm::TemLinha(cds)) {
    // The totals walk the same dataset the grid shows, so the operator's row is remembered and put
    // back afterwards.
    const int recno = cds.RecNo();
    for (cds.First(); !cds.Eof(); cds.Next()) {
      // A cancelled receivable stays listed, in red, but nobody owes it.
      if (Cancelada()) continue;
      // Only "D" counts as debit; any other value falls into credit.
      TTotal& t = udm::Txt(cds, "CrtD_C") == "D" ? Debito : Credito;
      ++t.quant;
      t.val += cds.FieldByName("PagVal").AsCurrency();
      t.tax += cds.FieldByName("PagTax").AsCurrency();
      t.liq += cds.FieldByName("PagLiq").AsCurrency();
    }
    cds.SetRecNo(recno);
  }
  // The total row is added up from the two groups, so it always agrees with the rows above it: 3
  // debits of 90.00 and 2 credits of 150.00 give 5 and 240.00.
  const TTotal tot{Debito.quant + Credito.quant, Debito.val + Credito.val, Debito.tax + Credito.tax,
                   Debito.liq + Credito.liq};
  const TTotal* l[] = {&Debito, &Credito, &tot};
  for (int i = 0; i < 3; ++i) {
    lblTot[i][0]->Caption = FormatFloat("####0", l[i]->quant);
    lblTot[i][1]->Caption = Moeda(l[i]->val);
    lblTot[i][2]->Caption = Moeda(l[i]->tax);
    lblTot[i][3]->Caption = Moeda(l[i]->liq);
  }
}

void TfRelCrt::dbgKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    return SetModalResult(mrCancel);
  }
  // Only an open receivable ("A") can be shown. One whose sale was cancelled reads "C" here,
  // whatever is stored, and so stays shut. Other keys go on to the grid with Key untouched.
  if (Key != VK_SPACE || !udm::TemLinha(cds) || udm::Txt(cds, "PagSit") != "A") return;
  Key = 0;
  TInstancia<TFOpeCrtInd> ope(FOpeCrtInd);
  ope->lblSit.Caption = udm::Txt(cds, "CrtSitMsk");
  ope->edtVal.SetValue(udm::Flt(cds, "PagVal"));
  ope->edtTax.SetValue(udm::Flt(cds, "PagTax"));
  ope->edtLiq.SetValue(udm::Flt(cds, "PagLiq"));
  ope->edtDtc.SetDate(udm::Dat(cds, "PagDtc"));
  ope->edtDtv.SetDate(udm::Dat(cds, "PagDtv"));
  ope->edtDoc.SetText(udm::Txt(cds, "PagDoc"));
  // Has to be set before ShowModal, because the form's FormShow looks up the payment form by it.
  ope->crt = udm::Int(cds, "PagCod");
  ope->ShowModal();
}

// ---- one receivable

TFOpeCrtInd::TFOpeCrtInd(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fopecrtind, formfiles::fopecrtind_file);
  edtTax.OnKeyPress = Method(this, &TFOpeCrtInd::edtTaxKeyPress);
  edtTax.OnKeyDown = Method(this, &TFOpeCrtInd::EscKeyDown);
  edtDtv.OnKeyDown = Method(this, &TFOpeCrtInd::EscKeyDown);
  OnShow = Method(this, &TFOpeCrtInd::FormShow);
}

// Shows the acquirer, type and flag of the payment form in crt. An acquirer missing from the list
// leaves the first item selected, and an empty list selects none.
void TFOpeCrtInd::FormShow(TObject*) {
  iCrt = DM->PegaCrtInfo(crt);
  cmbAdm.Items.Clear();
  DM->FazConsult("select c.CrtCod,c.CrtDsc from cdcrtadm c order by c.CrtDsc");
  int escolhido = 0;
  for (TDataSet& q = DM->qrConsult; q.Active() && !q.Eof(); q.Next()) {
    int i = cmbAdm.Items.Add(udm::Txt(q, "CrtDsc"));
    if (udm::Int(q, "CrtCod") == iCrt.AdmCod) escolhido = i;
  }
  cmbAdm.SetItemIndex(cmbAdm.Items.Count() > 0 ? escolhido : -1);
  cmbTip.SetItemIndex(iCrt.D_C == "C" ? 1 : 0);
  // Codes 0 to 4 are also the item indexes; a code outside that range shows the last of them, item
  // 4.
  cmbBan.SetItemIndex(iCrt.Ban >= 0 && iCrt.Ban < 5 ? iCrt.Ban : 4);
  edtTax.SetFocus();
}

void TFOpeCrtInd::edtTaxKeyPress(TObject*, TChar& Key) {
  // The fee is only tried here: "+" and "-" move it by a cent and the net follows.
  const Currency passo = Currency::FromRaw(100);
  Currency tax(edtTax.Value());
  if (Key == '+') tax += passo;
  else if (Key == '-') tax -= passo;
  // Every key is swallowed, so the fee cannot be typed, only stepped. With a value of 100.00 and a
  // fee of 2.00, "+" gives a fee of 2.01 and a net of 97.99.
  Key = 0;
  edtTax.SetValue(tax.ToDouble());
  edtLiq.SetValue((Currency(edtVal.Value()) - tax).ToDouble());
}

void TFOpeCrtInd::EscKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}
