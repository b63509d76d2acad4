#include "finance/comum/telas.h"

#include "core/dm/udm.h"

void Poe(TControl& c, TWinControl* pai, int x, int y, int w, int h) {
  c.SetParent(pai);
  c.Left = x;
  c.Top = y;
  c.Width = w;
  c.Height = h;
}

void Rotulo(TLabel& l, TWinControl* pai, const char* texto, int x, int y) {
  l.SetParent(pai);
  l.Caption = texto;
  l.Left = x;
  l.Top = y;
}

void Campo(TLabel& l, const char* texto, TWinControl& c, TWinControl* pai, int x, int y, int w) {
  Rotulo(l, pai, texto, x, y);
  Poe(c, pai, x, y + 16, w);
  c.TabStop = true;
  l.FocusControl = &c;
}

void Colunas(TDBGrid& g, std::initializer_list<TColuna> cols) {
  for (const TColuna& k : cols) {
    TColumn& c = g.Columns.Add();
    c.FieldName = k.campo;
    c.Title.Caption = k.titulo;
    c.Width = k.largura;
    c.Alignment = k.alinha;
  }
}

void Grade(TDBGrid& g, TDataSource& ds, TDataSet& cds, const char* nome) {
  g.Name = nome;
  ds.DataSet = &cds;
  g.DataSource = &ds;
  g.ReadOnly = true;
  g.TabStop = true;
  g.Options = dgTitles | dgIndicator | dgColLines | dgRowLines | dgRowSelect | dgAlwaysShowSelection;
}

void AbreSql(TClientDataSet& cds, const std::string& sql) {
  cds.Close();
  cds.Provider = &DM->qrBsc;
  cds.CommandText = sql;
  cds.Open();
}

void FormatoMoeda(TDataSet& d, std::initializer_list<const char*> campos, const char* formato) {
  for (const char* f : campos)
    if (TField* c = d.FindField(f)) c->DisplayFormat = formato;
}

void EscCancela(TForm& f) {
  f.KeyPreview = true;
  f.OnKeyDown = [&f](TObject*, WORD& Key, TShiftState) {
    if (Key != VK_ESCAPE) return;
    Key = 0;
    f.SetModalResult(mrCancel);
  };
}
