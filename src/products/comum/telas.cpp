#include "products/comum/telas.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/dm/uobj.h"

namespace prd {


void Poe(TControl& c, TWinControl* pai, int x, int y, int w, int h) {
  c.SetParent(pai);
  c.SetBounds(x, y, w, h);
}

void Campo(TLabel& l, const char* texto, TWinControl& c, TWinControl* pai, int x, int y, int w) {
  Poe(l, pai, x, y, w, 16);
  l.Caption = texto;
  l.AutoSize = false;   // the caption stands over its field
  l.FocusControl = &c;
  Poe(c, pai, x, y + 16, w);
  c.TabStop = true;
}

void Grade(TDBGrid& g, TDataSource& ds, TDataSet& cds, std::initializer_list<TColuna> cols) {
  ds.DataSet = &cds;
  g.DataSource = &ds;
  g.ReadOnly = true;
  g.TabStop = true;
  g.Options = dgTitles | dgIndicator | dgColLines | dgRowLines | dgRowSelect | dgAlwaysShowSelection;
  for (const TColuna& k : cols) {
    TColumn& c = g.Columns.Add();
    c.FieldName = k.campo;
    c.Title.Caption = k.titulo;
    if (k.largura > 0) c.Width = k.largura;
    if (k.numero) c.Alignment = taRightJustify;
  }
}

void AbreLista(TClientDataSet& cds) {
  try {
    cds.Open();
  } catch (const std::exception&) {
  }
}

void Formata(TDataSet& d, std::initializer_list<std::pair<const char*, const char*>> campos) {
  for (const auto& [campo, formato] : campos)
    if (TField* c = d.FindField(campo)) c->DisplayFormat = formato;
}

int ListaFiliais(TComboBox& cmb, int cod) {
  cmb.Clear();
  int achado = -1;
  TSQLQuery& q = DM->qrFil;
  q.Close();
  q.Open();
  for (q.First(); !q.Eof(); q.Next()) {
    const int c = udm::Int(q, "FilCod");
    const int i = cmb.Items.Add(udm::Txt(q, "FilRed"));
    cmb.Items.SetObject(i, std::make_shared<TGener>(c, ""));
    if (c == cod) achado = i;
  }
  q.Close();
  return achado;
}

int FilialEscolhida(const TComboBox& cmb) {
  const int i = cmb.ItemIndex();
  if (i < 0 || i >= cmb.Items.Count()) return 0;
  auto g = cmb.Items.Object<TGener>(i);
  return g ? g->ipar() : 0;
}

}  // namespace prd
