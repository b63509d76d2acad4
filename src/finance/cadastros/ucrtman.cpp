/*
 * Lists the payment forms of cdcrt000 with their instalment bands and rates, and edits them one at
 * a time. Scrolling the list redraws the band labels from the current row. Abre copies that row
 * into the record screen before showing it; FormShow then fills the acquirer and bank boxes and
 * selects the codes Abre left in `adm` and `bco`. OK builds a single statement, which Grava runs
 * under row locks. Band bounds are stored as numbers, 0 standing for an unused band, while the
 * screen works with combo positions.
 */
#include "finance/cadastros/ucrtman.h"

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/uobj.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/funcoes.h"
#include "core/menu/instancia.h"
#include "finance/comum/telas.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "fcrtcad.form.h"
#include "fcrtman.form.h"

TFCrtMan* FCrtMan = nullptr;
TFCrtCad* FCrtCad = nullptr;

namespace {

// A rate of zero gives an empty text, so an unused band leaves its label blank.
std::string Taxa(double t) { return t > 0 ? FormatFloat("###0.0000", t) + " %" : ""; }

// The key travels with the item as its object, so the shown text can be anything; Chave reads it
// back.
void Item(TComboBox& cmb, const std::string& texto, const std::string& chave) {
  int i = cmb.Items.Add(texto);
  cmb.Items.SetObject(i, std::make_shared<TGener>(0, chave));
}

// With nothing selected the key is "0", the same as the bank box's "Nenhum". The result goes into
// the SQL unquoted, so keys must be numeric.
std::string Chave(const TComboBox& cmb) {
  int i = cmb.ItemIndex();
  return i < 0 ? "0" : cmb.Items.Object<TGener>(i)->spar();
}

// Selects the item whose key is `cod`, or position `senao` when no item has it.
void Escolhe(TComboBox& cmb, int cod, int senao) {
  const int i = DM->AchaCmbGen(cmb, std::to_string(cod), "A");
  cmb.SetItemIndex(i < 0 ? senao : i);
}

}  // namespace

// ---- the list

TFCrtMan::TFCrtMan(TComponent* owner) : TFListaReg(owner, DM->qrCrt, "CrtCod") {
  LoadFormFile(*this, formfiles::fcrtman, formfiles::fcrtman_file);
  // Set before Open, so the first row's bands appear at once; AfterOpen shares the handler.
  cds.AfterScroll = [this](TDataSet&) { MostraFaixas(); };
  cds.AfterOpen = cds.AfterScroll;
  cds.Open();
}

void TFCrtMan::MostraFaixas() {
  const bool linha = udm::TemLinha(cds);
  // Position 0 is the rate CrtTxV, which has no instalment bound; 1 to 5 are the bands.
  lblPar[0].Caption = "";
  lblTax[0].Caption = linha ? Taxa(udm::Flt(cds, "CrtTxV")) : "";
  for (int k = 1; k <= 5; ++k) {
    const int pc = linha ? udm::Int(cds, "CrtPc" + std::to_string(k)) : 0;
    lblPar[k].Caption = pc > 0 ? "Até " + FormatFloat("##", pc) + " Parcelas" : "";
    lblTax[k].Caption = linha ? Taxa(udm::Flt(cds, "CrtTx" + std::to_string(k))) : "";
  }
}

void TFCrtMan::Abre(int acao) {
  {
    // The inner block destroys `cad` before the list is read again.
    TInstancia<TFCrtCad> cad(FCrtCad);
    cad->acao = acao;
    if (acao == 2) {
      // The codes are only parked here, because the acquirer and bank boxes are not filled until
      // FormShow.
      cad->cod = udm::Int(cds, "CrtCod");
      cad->adm = udm::Int(cds, "CrtAdm");
      cad->bco = udm::Int(cds, "CrtBco");
      cad->cmbTip.SetItemIndex(udm::Txt(cds, "CrtD_C") == "D" ? 0 : 1);
      cad->cmbBan.SetItemIndex(udm::Int(cds, "CrtBan"));
      cad->edtTxV.SetValue(udm::Flt(cds, "CrtTxV"));
      for (int k = 0; k < 5; ++k) {
        const int pc = udm::Int(cds, "CrtPc" + std::to_string(k + 1));
        // Position is the bound minus one: 6 instalments select position 5, which Limite turns
        // back into 6. Position 0 means no bound, so a stored 1 also reads as none.
        cad->cmbPc[k].SetItemIndex(pc > 0 ? pc - 1 : 0);
        cad->edtTx[k].SetValue(udm::Flt(cds, "CrtTx" + std::to_string(k + 1)));
      }
      cad->edtDia.SetText(udm::Txt(cds, "CrtDia"));
      cad->edtDsc.SetText(udm::Txt(cds, "CrtDsc"));
    } else {
      cad->cod = cad->adm = cad->bco = 0;
      cad->edtTxV.SetValue(0);
      cad->edtDia.SetText("30");
      cad->edtDsc.SetText("");
      cad->cmbTip.SetItemIndex(0);
    }
    cad->ShowModal();
  }
  Rele();
}

// ---- the record

TFCrtCad::TFCrtCad(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fcrtcad, formfiles::fcrtcad_file);
  for (TComboBox& c : cmbPc) c.OnExit = Method(this, &TFCrtCad::cmbPcExit);
  btnOK.OnClick = Method(this, &TFCrtCad::btnOKClick);
  OnShow = Method(this, &TFCrtCad::FormShow);
  EscCancela(*this);
}

void TFCrtCad::FormShow(TObject*) {
  cmbAdm.Items.Clear();
  // The joins leave out an acquirer whose supplier or person row is missing.
  DM->FazConsult(
      "select c.CrtCod,c.CrtDsc,c.CrtFor,p.PesCPFJ as ForCGC from cdcrtadm c,cdfor000 f,cdpes000 p "
      "where f.ForCod=c.CrtFor and p.PesCod=f.ForCad order by c.CrtDsc");
  // Copied out completely before the bank query below reuses qrConsult; an inactive query adds no
  // items.
  for (TDataSet& q = DM->qrConsult; q.Active() && !q.Eof(); q.Next())
    Item(cmbAdm, udm::Txt(q, "CrtDsc") + " - " + udm::Txt(q, "ForCGC"), udm::Txt(q, "CrtCod"));
  if (cmbAdm.Items.Count() == 0) {
    ShowMessage("Não há Administradoras Cadastradas !!!");
    return SetModalResult(mrCancel);
  }
  // A new record has `adm` 0, so unless an acquirer has that code the first in the list is
  // selected.
  Escolhe(cmbAdm, adm, 0);
  cmbBco.Items.Clear();
  Item(cmbBco, "Nenhum", "0");
  DM->FazConsult("select BcoCod,BcoNom from cdbco000 order by BcoNom");
  for (TDataSet& q = DM->qrConsult; q.Active() && !q.Eof(); q.Next())
    Item(cmbBco, udm::Txt(q, "BcoNom"), udm::Txt(q, "BcoCod"));
  Escolhe(cmbBco, bco, 0);
  edtDsc.SetFocus();
}


// The bound stored for band `k`: position 0 ("FIM") or no selection gives 0, position 1 gives 2,
// position 5 gives 6.
int TFCrtCad::Limite(int k) const {
  const int i = cmbPc[k].ItemIndex();
  return i <= 0 ? 0 : i + 1;
}

// Empties the bands from `desde` to the last; a start of 5 does nothing.
void TFCrtCad::Zera(int desde) {
  for (int k = desde; k < 5; ++k) {
    cmbPc[k].SetItemIndex(0);
    edtTx[k].SetValue(0);
  }
}

void TFCrtCad::cmbPcExit(TObject* Sender) {
  // Once the screen is closing with a result, leaving a box checks and changes nothing.
  if (ModalResult() != mrNone) return;
  int k = 0;
  while (k < 5 && &cmbPc[k] != Sender) ++k;
  if (k == 5) return;
  // "FIM" ends the bands here, so this one's rate and everything after it are cleared.
  if (Limite(k) == 0) {
    edtTx[k].SetValue(0);
    return Zera(k + 1);
  }
  // "FIM" in the band before counts as below every bound.
  if (k > 0 && Limite(k - 1) > 0 && Limite(k) <= Limite(k - 1)) {
    MessageDlg("Faixa de Parcelas inválida", TMsgDlgType::mtInformation, mbOK);
    cmbPc[k].SetFocus();
  }
}

void TFCrtCad::btnOKClick(TObject*) {
  const std::string dsc = Trim(edtDsc.Text());
  if (dsc.empty()) return edtDsc.SetFocus();
  // The "set" form is common to insert and update, so one list of assignments serves both. It
  // leaves out CrtCod, which the insert therefore does not supply.
  std::string sql = acao == 1 ? "insert into cdcrt000 set" : "update cdcrt000 set";
  // Without a selection the type is stored as "D" and CrtBan as 0, not as the combo's -1.
  sql += " CrtDsc=" + QuotedStr(dsc) + ",CrtD_C=" + QuotedStr(cmbTip.ItemIndex() == 1 ? "C" : "D") +
         ",CrtBan=" + std::to_string(std::max(cmbBan.ItemIndex(), 0)) + ",CrtBco=" + Chave(cmbBco) +
         ",CrtAdm=" + Chave(cmbAdm) + ",CrtDia=" + udm::Num("##0", StrToIntDef(edtDia.Text(), 0));
  for (int k = 0; k < 5; ++k) sql += ",CrtPc" + std::to_string(k + 1) + "=" + std::to_string(Limite(k));
  // The rates are stored with the four decimals the edits take, not rounded to two.
  sql += ",CrtTxV=" + udm::Num("##0.0000", edtTxV.Value());
  for (int k = 0; k < 5; ++k) sql += ",CrtTx" + std::to_string(k + 1) + "=" + udm::Num("##0.0000", edtTx[k].Value());
  // For a new record this is not used: neither the statement nor Grava's lock takes it when `acao`
  // is 1.
  const std::string onde = "CrtCod=" + std::to_string(cod);
  if (acao != 1) sql += " where " + onde;
  if (RecusaGravacao(*this, Grava(sql, onde), edtDsc)) return;
  SetModalResult(mrOk);
}

// Runs the statement in one transaction and returns "" or the refusal for RecusaGravacao to show.
// Each lock is tried only while `recusa` is still empty, so the first refusal is the one reported.
std::string TFCrtCad::Grava(const std::string& sql, const std::string& onde) const {
  try {
    TTransacao t(*DM);
    // The acquirer and the bank account chosen are held as they are (shared) before the form's
    // own row: their deletion, which asks under their lock whether a form points at them, either
    // sees this form or is seen here.
    std::string recusa = TravaRegistro(t, "cdcrtadm", "CrtCod=" + Chave(cmbAdm),
                                       "A credenciadora escolhida foi excluída em outra estação; reabra a tela.", true);
    // Key "0" is "Nenhum", which has no account row to lock.
    if (recusa.empty() && Chave(cmbBco) != "0")
      recusa = TravaRegistro(t, "cdbco000", "BcoCod=" + Chave(cmbBco),
                             "A conta bancária escolhida foi excluída em outra estação; reabra a tela.", true);
    if (recusa.empty() && acao != 1)
      recusa = TravaRegistro(t, "cdcrt000", onde, "A forma de pagamento foi excluída em outra estação; reabra a tela.");
    if (!recusa.empty()) return recusa;
    // Confirma is called only when the statement succeeded; a failure of either gives the same
    // refusal.
    return t.Executa(sql) && t.Confirma() ? "" : kNaoEfetuada;
  } catch (const std::exception&) {
    return kNaoEfetuada;
  }
}
