#include "products/tabelas/ubscncm.h"

#include "core/dm/udm.h"
#include "core/funcs/libfuncs.h"
#include "platform/rtl/sysutils.h"

TFBscNCM* FBscNCM = nullptr;
TFImpIUF* FImpIUF = nullptr;

namespace {

// A caption as wide as its text, so that captions of one row stay side by side.
void Rotulo(TForm& f, const char* nome, const char* texto, int x, int y) {
  auto* l = f.Adopt(std::make_unique<TLabel>(&f, nome));   // freed with the form
  l->SetParent(&f);
  l->SetBounds(x, y, 7 * static_cast<int>(Length(texto)), 16);
  l->Caption = texto;
}

}  // namespace

TFBscNCM::TFBscNCM(TComponent* owner) : TcsEZForm(owner) {
  Name = "FBscNCM";
  Caption = "Busca de NCM";
  BorderStyle = bsDialog;
  Position = poMainFormCenter;
  Width = 570;
  Height = 470;
  Rotulo(*this, "labSec", "Seção", 12, 8);
  edtSec.Name = "edtSec";
  edtSec.SetParent(this);
  edtSec.SetBounds(12, 26, 50, 21);
  edtSec.SetDecimals(0);
  edtSec.MaxValue = 99;
  edtSec.Hint = "Seção do cadastro de NCM/SH";
  edtSec.TabStop = true;
  memDsc.Name = "memDsc";
  memDsc.SetParent(this);
  memDsc.SetBounds(70, 8, 480, 60);
  memDsc.ReadOnly = true;
  memDsc.TabStop = false;
  Rotulo(*this, "labBsc", "BUSCA NA SEÇÃO", 12, 74);
  edtBsc.Name = "edtBsc";
  edtBsc.SetParent(this);
  edtBsc.SetBounds(12, 92, 538, 21);
  edtBsc.CharCase = ecUpperCase;
  edtBsc.TabStop = true;
  dbg.Name = "dbg";
  dbg.SetParent(this);
  dbg.SetBounds(12, 120, 538, 300);
  dbg.ReadOnly = true;
  dbg.TabStop = true;
  dbg.Options = dgTitles | dgColLines | dgRowLines | dgTabs | dgRowSelect | dgAlwaysShowSelection;
  for (const char* c : {"TipCod", "TipDsc"}) dbg.Columns.Add().FieldName = c;
  ds.Name = "ds";
  ds.DataSet = &cds;
  dbg.DataSource = &ds;
  cds.Name = "cds";
  cds.Provider = &DM->qrGeral;
  OnShow = Method(this, &TFBscNCM::FormShow);
  edtSec.OnChange = Method(this, &TFBscNCM::edtSecChange);
  edtSec.OnKeyDown = Method(this, &TFBscNCM::edtSecKeyDown);
  edtBsc.OnChange = Method(this, &TFBscNCM::edtBscChange);
  edtBsc.OnKeyDown = Method(this, &TFBscNCM::edtBscKeyDown);
  dbg.OnKeyDown = Method(this, &TFBscNCM::dbgKeyDown);
  dbg.OnDblClick = Method(this, &TFBscNCM::dbgDblClick);
}

std::string TFBscNCM::Secao() const { return FormatFloat("00", edtSec.Value()); }

void TFBscNCM::FormShow(TObject*) {
  NCM.clear();
  dbg.Columns[0].Width = 67;
  dbg.Columns[1].Width = 461;
  edtSecChange(nullptr);
  edtSec.SetFocus();
}

void TFBscNCM::edtSecChange(TObject*) {
  memDsc.Clear();
  if (DM->FazGeral("select TipCod,TipDsc from tbtip901 where TipCod=" + QuotedStr(Secao()), 'A') &&
      !DM->qrGeral.IsEmpty())
    memDsc.SetText(Trim(DM->qrGeral.FieldByName("TipDsc").AsString()));
}

void TFBscNCM::edtSecKeyDown(TObject*, WORD& Key, TShiftState) {
  double s = edtSec.Value();
  if (Key == VK_UP) {
    Key = 0;
    if (s > 1) edtSec.SetValue(s - 1);
  } else if (Key == VK_DOWN) {
    Key = 0;
    if (s < 99) edtSec.SetValue(s + 1);
  } else if (Key == VK_ESCAPE) {
    Key = 0;
    NCM.clear();
    SetModalResult(mrCancel);
  }
}

void TFBscNCM::Busca(const std::string& condicao) {
  cds.Close();
  cds.CommandText = "select TipCod,TipDsc from tbtip900 where substr(TipCod,1,2)=" + QuotedStr(Secao()) + condicao +
                    " order by TipDsc";
  try {
    cds.Open();
  } catch (const std::exception&) {
  }
}

void TFBscNCM::edtBscChange(TObject*) {
  std::string t = edtBsc.Text();
  if (Length(t) > 2) Busca("   and TipDsc like" + QuotedStr(LikeText(t) + "%"));
}

void TFBscNCM::edtBscKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_RETURN) {
    Key = 0;
    std::string t = edtBsc.Text();
    Busca(t.empty() ? "" : "   and TipDsc like " + QuotedStr("%" + LikeText(t) + "%"));
    if (cds.Active() && !cds.IsEmpty()) dbg.SetFocus();
  } else if (Key == VK_ESCAPE) {
    Key = 0;
    edtSec.SetFocus();
  }
}

void TFBscNCM::dbgKeyDown(TObject* Sender, WORD& Key, TShiftState) {
  if (Key == VK_RETURN) {
    Key = 0;
    dbgDblClick(Sender);
  } else if (Key == VK_ESCAPE) {
    Key = 0;
    edtBsc.SetFocus();
  }
}

void TFBscNCM::dbgDblClick(TObject*) {
  if (!cds.Active() || cds.IsEmpty()) return;
  NCM = Trim(cds.FieldByName("TipCod").AsString());
  ex.clear();
  SetModalResult(mrOk);
}

// ---- interstate taxes --------------------------------------------------------------------
TFImpIUF::TFImpIUF(TComponent* owner) : TcsEZForm(owner) {
  Name = "FImpIUF";
  Caption = "Cadastro de Imposto Interestadual";
  BorderStyle = bsDialog;
  Position = poMainFormCenter;
  Width = 360;
  Height = 130;
  Rotulo(*this, "labDsc", "Descrição do Produto", 12, 8);
  edtDsc.Name = "edtDsc";
  edtDsc.SetParent(this);
  edtDsc.SetBounds(12, 26, 320, 21);
  edtDsc.MaxLength = 40;
  edtDsc.ReadOnly = true;
  edtDsc.SetEnabled(false);
  Rotulo(*this, "labUF", "Estado", 12, 52);
  cmbUF.Name = "cmbUF";
  cmbUF.SetParent(this);
  cmbUF.SetBounds(12, 70, 200, 21);
  cmbUF.Style = csDropDownList;
  cmbUF.TabStop = true;
  try {
    DM->FazConsult("select * from tbtip029 order by TipDsc");
    for (DM->qrConsult.First(); !DM->qrConsult.Eof(); DM->qrConsult.Next())
      cmbUF.Items.Add(Trim(DM->qrConsult.FieldByName("TipDsc").AsString()));
  } catch (const std::exception&) {
  }
  KeyPreview = true;
  OnKeyDown = Method(this, &TFImpIUF::FormKeyDown);
}

void TFImpIUF::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}
