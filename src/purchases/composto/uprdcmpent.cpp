// The composite production entry screen.
#include "purchases/composto/uprdcmpent.h"

#include <memory>

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/dm/uobj.h"
#include "platform/ui/dialogs.h"
#include "purchases/composto/composto.h"
#include "purchases/entrada/ucampos.h"

using namespace udm;

TFPrdCmpEnt* FPrdCmpEnt = nullptr;

TFPrdCmpEnt::TFPrdCmpEnt(TComponent* owner) : TcsEZForm(owner) {
  Name = "FPrdCmpEnt";
  Caption = "Entrada de Produtos Compostos";
  Position = poScreenCenter;
  Width = 640;
  Height = 460;
  KeyPreview = true;
  TCampos campos(this);
  campos.Add(this, labPrd, "Produto", cmbPrd, 10, 8, 330);
  cmbPrd.Style = csDropDownList;
  cmbPrd.TabStop = true;
  cmbPrd.OnChange = Method(this, &TFPrdCmpEnt::Recalcula);
  cmbPrd.OnExit = Method(this, &TFPrdCmpEnt::Recalcula);
  campos.Add(this, labQtd, "Quantidade", edtQtd, 350, 8, 120);
  edtQtd.SetDecimals(4);
  edtQtd.TabStop = true;
  campos.Add(this, labVal, "Valor", edtVal, 480, 8, 140);
  edtVal.TabStop = true;
  edtVal.OnExit = Method(this, &TFPrdCmpEnt::Recalcula);
  campos.Add(this, labCst, "Custo", edtCst, 350, 52, 120);
  edtCst.ReadOnly = true;
  campos.Add(this, labPer, "Perda", edtPrd, 480, 52, 140);
  edtPrd.SetDecimals(4);
  edtPrd.ReadOnly = true;
  cmdPrc.SetParent(this);
  cmdPrc.Caption = "Processar";
  cmdPrc.SetBounds(10, 66, 120, 26);
  cmdPrc.TabStop = true;
  cmdPrc.OnClick = Method(this, &TFPrdCmpEnt::cmdPrcClick);

  cdsIte.Name = "cdsIte";
  dsIte.DataSet = &cdsIte;
  dbgIte.SetParent(this);
  dbgIte.Align = alBottom;
  dbgIte.SetBounds(0, 100, 640, 330);
  dbgIte.ReadOnly = true;
  dbgIte.DataSource = &dsIte;
  dbgIte.Options = dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgRowSelect;
  struct Coluna {
    const char* campo;
    const char* titulo;
    int largura;
  };
  for (const Coluna& c : {Coluna{"PreCba", "Barras", 120}, Coluna{"PreDsc", "Descriçao do Ítem", 330},
                          Coluna{"PreQtd", "QUANT", 100}}) {
    TColumn& col = dbgIte.Columns.Add();
    col.FieldName = c.campo;
    col.Title.Caption = c.titulo;
    col.Width = c.largura;
  }
  OnShow = Method(this, &TFPrdCmpEnt::FormShow);
  OnKeyDown = Method(this, &TFPrdCmpEnt::FormKeyDown);
}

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
  cmbPrd.SetItemIndex(cmbPrd.Items.Count() > 0 ? 0 : -1);
  AbreItens();
  if (cmbPrd.CanFocus()) cmbPrd.SetFocus();
}

void TFPrdCmpEnt::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

void TFPrdCmpEnt::AbreItens() {
  cdsIte.Close();
  cdsIte.Provider = &DM->qrProCmpIte;
  cdsIte.CommandText = DM->qrProCmpIte.SQL.Text();
  cdsIte.ParamByName("cmp").SetAsInteger(Composto());
  cdsIte.Open();
  if (TField* f = cdsIte.FindField("PreQtd")) f->DisplayFormat = "###,##0.000";
}

void TFPrdCmpEnt::Recalcula(TObject*) {
  if (Composto() == 0) return;
  std::string erro;
  TProducao p = RecalculaComposto(Composto(), edtQtd.Value(), edtVal.Value(), erro);
  if (!erro.empty()) ShowMessage(erro);
  edtPrd.SetValue(p.perda);
  edtCst.SetValue(p.custo);
  AbreItens();
}

void TFPrdCmpEnt::cmdPrcClick(TObject*) {
  if (Composto() == 0) return;
  // What is processed is what the screen shows: the production is calculated again first.
  Recalcula(nullptr);
  if (MessageDlg("Confirma a entrada de " + FormatFloat("###,##0.000", edtQtd.Value()) + " de " + cmbPrd.Text() +
                     "\r\nno valor de R$ " + FormatFloat("###,##0.00", edtVal.Value()) + " ?",
                 TMsgDlgType::mtConfirmation, mbYesNo) != mrYes)
    return;
  std::string erro = ProcessaComposto(DM->mLoja, Composto(), edtQtd.Value(), edtVal.Value());
  AbreItens();
  cdsIte.First();
  if (edtQtd.CanFocus()) edtQtd.SetFocus();
  ShowMessage(erro.empty() ? "Processamento Concluído !!!" : erro);
}
