#include "finance/comandas/uvercom.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "finance/cadastros/registro.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/formfile.h"
#include "uvercom.form.h"

TFVerCom* FVerCom = nullptr;

TFVerCom::TFVerCom(TComponent* owner) : TForm(owner) {
  LoadFormFile(*this, formfiles::uvercom, formfiles::uvercom_file, {{"cdsAbt", cdsAbt}, {"cdsDet", cdsDet}});
  cmbFlt.OnChange = Method(this, &TFVerCom::cmbFltChange);
  cmbFlt.OnSelect = cmbFlt.OnChange;
  dbgDet.OnDrawColumnCell = Method(this, &TFVerCom::dbgDetDrawColumnCell);
  cdsAbt.Provider = &DM->qrOrcAbt;
  cdsAbt.AfterScroll = [this](TDataSet&) { CarregaItens(); };
  cdsDet.Provider = &DM->qrOrcDet;
  tmr.OnTimer = Method(this, &TFVerCom::tmrTimer);
  OnShow = Method(this, &TFVerCom::FormShow);
  OnClose = Method(this, &TFVerCom::FormClose);
  OnKeyDown = Method(this, &TFVerCom::FormKeyDown);
}

TFVerCom::~TFVerCom() {
  tmr.SetEnabled(false);
  cdsDet.Close();
  cdsAbt.Close();
}

void TFVerCom::FormShow(TObject*) {
  dbgAbt.Columns[0].Width = 58;
  dbgAbt.Columns[1].Width = 73;
  dbgAbt.Columns[2].Width = 122;   // the whole date and time in the window's font
  dbgDet.Columns[0].Width = 64;
  dbgDet.Columns[1].Width = 30;
  dbgDet.Columns[2].Width = 310;
  dbgDet.Columns[3].Width = 64;
  try {
    cdsAbt.Close();
    cdsAbt.Open();
  } catch (const std::exception& e) {
    GravaLogErro("Int", "open tabs", e);
  }
  CarregaItens();
  cnt = 0;
  tmr.SetEnabled(true);
  dbgAbt.SetFocus();
}

void TFVerCom::FormClose(TObject*, TCloseAction&) { tmr.SetEnabled(false); }

void TFVerCom::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  switch (Key) {
    case VK_ESCAPE: Close(); break;
    case VK_F5: Atualiza(); break;
    default: return;
  }
  Key = 0;
}

void TFVerCom::tmrTimer(TObject*) {
  ++cnt;
  lblCnt.Caption = FormatFloat("00", 15 - cnt);
  if (cnt > 14) Atualiza();
}

void TFVerCom::Atualiza() {
  try {
    ReleMantendo(cdsAbt, "OrcCom");
  } catch (const std::exception& e) {
    // A reading the server refused waits for the next one; the tills go on meanwhile.
    GravaLogErro("Int", "open tabs", e);
  }
  CarregaItens();
  cnt = 0;
}

void TFVerCom::CarregaItens() {
  cdsDet.Close();
  if (!udm::TemLinha(cdsAbt) || udm::Int(cdsAbt, "OrcNum") == 0) return;
  // The items of the tab's own branch: the tills of every branch write to these tables.
  cdsDet.ParamByName("fil").SetAsInteger(udm::Int(cdsAbt, "OrcFil"));
  cdsDet.ParamByName("orc").SetAsInteger(udm::Int(cdsAbt, "OrcNum"));
  try {
    cdsDet.Open();
  } catch (const std::exception& e) {
    GravaLogErro("Int", "tab items", e);
  }
}

void TFVerCom::cmbFltChange(TObject*) {
  // Only "APENAS OS ABERTOS" has a list of its own; the other choices leave the list as it is.
  if (cmbFlt.ItemIndex() != 0) return;
  dbgAbt.Width = 272;
  cdsAbt.CommandText = DM->qrOrcAbt.SQL.Text();
}

void TFVerCom::dbgDetDrawColumnCell(TObject*, const TRect& Rect, int DataCol, TColumn* Column, unsigned State) {
  if (udm::Txt(cdsDet, "OrcCnc") != "S") return;
  // Cancelled lines: drawn again in red over the default drawing.
  dbgDet.Canvas.Font.Color = clRed;
  dbgDet.DefaultDrawColumnCell(Rect, DataCol, Column, State);
}
