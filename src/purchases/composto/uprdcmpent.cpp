// The composite production entry screen.
#include "purchases/composto/uprdcmpent.h"

#include <memory>

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/dm/uobj.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "purchases/composto/composto.h"
#include "uprdcmpent.form.h"

using namespace udm;

// A null pointer until something outside the class sets it; the constructor does not store itself
// here.
TFPrdCmpEnt* FPrdCmpEnt = nullptr;

TFPrdCmpEnt::TFPrdCmpEnt(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::uprdcmpent, formfiles::uprdcmpent_file, {{"cdsIte", cdsIte}});
  // These handlers do more than refresh the screen: through RecalculaComposto they also write the
  // components' quantities to cdcmp001.
  cmbPrd.OnChange = Method(this, &TFPrdCmpEnt::Recalcula);
  cmbPrd.OnExit = Method(this, &TFPrdCmpEnt::Recalcula);
  edtVal.OnExit = Method(this, &TFPrdCmpEnt::Recalcula);
  cmdPrc.OnClick = Method(this, &TFPrdCmpEnt::cmdPrcClick);
  OnShow = Method(this, &TFPrdCmpEnt::FormShow);
  OnKeyDown = Method(this, &TFPrdCmpEnt::FormKeyDown);
}

// The selected composite's code, read from the object attached to the item and not from its text.
// 0 means no selection or no attached object, and Calcula stops on it.
int TFPrdCmpEnt::Composto() const {
  const int i = cmbPrd.ItemIndex();
  if (i < 0) return 0;
  auto g = cmbPrd.Items.Object<TGener>(i);
  return g ? g->ipar() : 0;
}

void TFPrdCmpEnt::FormShow(TObject*) {
  cmbPrd.Clear();
  if (DM->FazInterno("select PreCod,PreDsc from cdcmp000 order by PreDsc", 'A'))
    for (DM->qrInterno.First(); !DM->qrInterno.Eof(); DM->qrInterno.Next()) {
      const int cod = Int(DM->qrInterno, "PreCod");
      const int i = cmbPrd.Items.Add(FormatFloat("000", cod) + " - " + Txt(DM->qrInterno, "PreDsc"));
      cmbPrd.Items.SetObject(i, std::make_shared<TGener>(cod, ""));
    }
  // With an empty list the index is -1, so Composto() gives 0 and AbreItens asks for composite 0.
  cmbPrd.SetItemIndex(cmbPrd.Items.Count() > 0 ? 0 : -1);
  AbreItens();
  if (cmbPrd.CanFocus()) cmbPrd.SetFocus();
}

void TFPrdCmpEnt::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

// Shows the quantities as stored, so it has to run after RecalculaComposto or ProcessaComposto has
// finished writing.
void TFPrdCmpEnt::AbreItens() {
  cdsIte.Close();
  cdsIte.Provider = &DM->qrProCmpIte;
  cdsIte.CommandText = DM->qrProCmpIte.SQL.Text();
  cdsIte.ParamByName("cmp").SetAsInteger(Composto());
  cdsIte.Open();
}

void TFPrdCmpEnt::Recalcula(TObject*) { Calcula(); }

// For 200 units worth 90.00 with shares of 60 and 30 %, the components get 120 and 60, the loss is
// 20 and the unit cost is 90 / 180 = 0.50. When the shares are refused, loss and cost are still
// shown; when the formula itself is refused, both show 0.
bool TFPrdCmpEnt::Calcula() {
  if (Composto() == 0) return false;
  std::string erro;
  TProducao p = RecalculaComposto(Composto(), edtQtd.Value(), edtVal.Value(), erro);
  if (!erro.empty()) ShowMessage(erro);
  edtPrd.SetValue(p.perda);
  edtCst.SetValue(p.custo);
  AbreItens();
  return erro.empty();
}

void TFPrdCmpEnt::cmdPrcClick(TObject*) {
  // What is processed is what the screen shows: the production is calculated again first, and
  // a formula it refuses is not offered for processing.
  if (!Calcula()) return;
  if (MessageDlg("Confirma a entrada de " + FormatFloat("###,##0.000", edtQtd.Value()) + " de " + cmbPrd.Text() +
                     "\r\nno valor de R$ " + FormatFloat("###,##0.00", edtVal.Value()) + " ?",
                 TMsgDlgType::mtConfirmation, mbYesNo) != mrYes)
    return;
  // The shares are read again under the formula's lock, so a formula changed while the question
  // was open is processed as it stands now, or refused.
  std::string erro = ProcessaComposto(DM->mLoja, Composto(), edtQtd.Value(), edtVal.Value());
  AbreItens();
  cdsIte.First();
  if (edtQtd.CanFocus()) edtQtd.SetFocus();
  ShowMessage(erro.empty() ? "Processamento Concluído !!!" : erro);
}
