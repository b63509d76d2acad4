/*
 * Shows the items of one purchase entry and changes which of them a return note gives back. Marks
 * change in two ways: for the whole entry through cmbTipDev, or for one item through the quantity
 * panel that Enter opens on the grid. Either way the emissao functions do the writing, then Abre
 * reads the items again and MostraTipo sets the selector, so the screen follows the stored marks
 * and not the operator's last choice. Ide and ord have to be set before the form is shown.
 */
#include "fiscal/emissao/unotentite.h"

#include "core/dm/transacao.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "fiscal/emissao/comuns.h"
#include "fiscal/emissao/devolucao.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "unotentite.form.h"

using namespace udm;

TFNotEntIte* FNotEntIte = nullptr;

TFNotEntIte::TFNotEntIte(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::unotentite, formfiles::unotentite_file);
  cdsIte.Name = "cdsIte";
  cdsIte.Provider = &DM->qrEntDet;
  // What each item has left for this note: less what other return notes carry of it.
  cdsIte.CommandText =
      "select d.EntFil,d.EntIde,d.EntIte,d.EntCod,d.EntQtd,d.EntQtdDev,d.EntUnd,u.TipDsc as UndDsc,d.EntEmb,"
      "d.EntCstEmb,d.EntTot,p.PreCba,p.PreDsc,m.NotQtd as EntQtdaDev,m.NotCnf,m.NotOrd,m.NotSeq,o.EntCod as "
      "EntCodFor,o.EntDsc as EntDscFor," + emissao::SqlDisponivel(":ordem") + " as EntQtdDsp from cdent00d d left "
      "outer join tbtip003 u on (u.TipCod=d.EntUnd) left outer join cdpre000 p on (p.PreCod=d.EntCod) left outer "
      "join cdnot00dd m on (m.NotFil=d.EntFil and m.NotIde=d.EntIde and m.NotIte=d.EntIte and m.NotOrd=:ordem) left "
      "outer join cdent00do o on (o.EntFil=d.EntFil and o.EntIde=d.EntIde and o.EntIte=d.EntIte) where "
      "d.EntIde=:ide order by d.EntIte";
  // Hooked to the opening itself because Abre closes and reopens the dataset after each change.
  cdsIte.AfterOpen = [](TDataSet& d) {
    FormataCampos(d, {"EntQtdaDev", "EntQtdDsp", "EntEmb"}, "###,##0.000");
    FormataCampos(d, {"EntCstEmb", "EntTot"}, "###,##0.00");
  };
  ds.DataSet = &cdsIte;
  OnShow = Method(this, &TFNotEntIte::FormShow);
  dbg.OnKeyDown = Method(this, &TFNotEntIte::dbgKeyDown);
  dbg.OnDrawColumnCell = [this](TObject*, const TRect& r, int c, TColumn* col, unsigned s) {
    if ((s & gdSelected) || !cdsIte.Active()) return;
    // items marked for this return in red, every other row in the shop's grid colour
    if (cdsIte.RecNo() % 2 == 0) dbg.Canvas.Brush.Color = DM->CliPel.corDbg;
    if (Flt(cdsIte, "EntQtdaDev") > 0) dbg.Canvas.Font.Color = clRed;
    dbg.DefaultDrawColumnCell(r, c, col, s);
  };
  cmbTipDev.OnSelect = Method(this, &TFNotEntIte::cmbTipDevSelect);
  cmbTipDev.OnKeyDown = Method(this, &TFNotEntIte::cmbTipDevKeyDown);
  edtQtdaDev.OnKeyDown = Method(this, &TFNotEntIte::edtQtdaDevKeyDown);
}

// Reads the items again for the current Ide and ord and puts the cursor back by row number. From
// row 5 of 8 it returns to row 5; if only 4 rows came back, the cursor stays where the opening
// left it.
void TFNotEntIte::Abre() {
  int rec = cdsIte.Active() ? cdsIte.RecNo() : 0;
  try {
    cdsIte.Close();
    cdsIte.ParamByName("ide").SetAsInteger(Ide);
    cdsIte.ParamByName("ordem").SetAsInteger(ord);
    cdsIte.Open();
    if (rec > 1 && rec <= cdsIte.RecordCount()) cdsIte.SetRecNo(rec);
  } catch (const std::exception&) {
  }
}

void TFNotEntIte::FormShow(TObject*) {
  Abre();
  MostraTipo();
  if (dbg.CanFocus()) dbg.SetFocus();
}

void TFNotEntIte::MostraTipo() {
  emissao::TTipoDevolucao t = emissao::TipoDevolucao(Ide, ord);
  // The enum value serves as the list index, so the entries of cmbTipDev must keep the order of
  // TTipoDevolucao.
  cmbTipDev.SetItemIndex(int(t));
  cmbTipDev.Font.Color = t == emissao::tdTotal ? clRed : clNavy;
}

// Only "none" and "total" write here, each after a confirmation. Choosing partial writes nothing,
// as that kind comes from marking single items.
void TFNotEntIte::cmbTipDevSelect(TObject*) {
  TVigiaFalha vigia(*DM);
  std::string msg;
  int i = cmbTipDev.ItemIndex();
  if (i == emissao::tdNada) {
    if (MessageDlg("Confirma Exclusão dos ítens desta NF-e da nota de devolução ?", TMsgDlgType::mtConfirmation,
                   mbYesNo) == mrYes)
      msg = emissao::DevolucaoNada(Ide, ord);
  } else if (i == emissao::tdTotal) {
    if (MessageDlg("Confirma Devolução TOTAL desta NF-e ?\r\n TODOS os produtos da NF-e de devolução serão APAGADOS e "
                   "substituídos\r\n pelos ítens desta NF-e",
                   TMsgDlgType::mtConfirmation, mbYesNo) == mrYes)
      msg = emissao::DevolucaoTotal(Ide, ord);
  }
  if (!msg.empty()) ShowMessage(vigia.Mensagem(msg));
  // Runs after a No or a refusal too, so the selector drops a choice that was not carried out.
  Abre();
  MostraTipo();
}

void TFNotEntIte::cmbTipDevKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    SetModalResult(mrCancel);
  }
}

void TFNotEntIte::dbgKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    SetModalResult(mrCancel);
    return;
  }
  if (Key != VK_RETURN || !cdsIte.Active() || cdsIte.IsEmpty()) return;
  Key = 0;
  // An item whose mark has NotCnf "S" does not get the quantity panel.
  if (Txt(cdsIte, "NotCnf") == "S") {
    ShowMessage(emissao::kItemDevolvido);
    return;
  }
  // The Enter that opened the panel stays there: the quantity keeps the focus.
  panQtd.SetVisible(true);
  edtQtdDsp.SetText(FormatFloat("###,##0.0000", Flt(cdsIte, "EntQtdDsp")));
  edtQtdaDev.SetValue(Flt(cdsIte, "EntQtdaDev"));
  edtQtdaDev.SetFocus();
  // Disabled while the panel is open, so the current row stays the item being edited:
  // edtQtdaDevKeyDown takes EntIte from it.
  dbg.SetEnabled(false);
}

void TFNotEntIte::edtQtdaDevKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE && Key != VK_RETURN) return;
  // Key is cleared to consume the keystroke, while the copy still tells Enter from Escape further
  // down.
  const WORD k = Key;
  Key = 0;
  if (k == VK_RETURN) {
    TVigiaFalha vigia(*DM);
    std::string msg = emissao::MarcaDevolucao(Ide, Int(cdsIte, "EntIte"), ord, edtQtdaDev.Value());
    if (!msg.empty()) {
      ShowMessage(vigia.Mensagem(msg));
      edtQtdaDev.SetFocus();   // refused: the quantity stays to be mended
      edtQtdaDev.SelectAll();
      return;
    }
    Abre();
  }
  // Enabled before it is given the focus, which a disabled control cannot take; the panel is
  // hidden once the focus has left it.
  dbg.SetEnabled(true);
  dbg.SetFocus();
  panQtd.SetVisible(false);
  // Escape changed no mark, so the kind of return is worked out again only after Enter.
  if (k == VK_RETURN) MostraTipo();
}
