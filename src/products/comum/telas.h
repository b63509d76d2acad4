#pragma once
// Helpers the stock screens build their designs with: a control placed, a caption over a field,
// a read-only list grid and its columns, and the branch list whose items carry their codes.
#include <initializer_list>
#include <string>

#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/stdctrls.h"

namespace prd {

void Poe(TControl& c, TWinControl* pai, int x, int y, int w, int h = 21);
// A caption at (x, y) and the field under it, which takes the tab stop.
void Campo(TLabel& l, const char* texto, TWinControl& c, TWinControl* pai, int x, int y, int w);

struct TColuna {
  const char* campo;
  const char* titulo;
  int largura;
  bool numero = false;   // right-aligned
};
// The grid reads `cds` through `ds`, whole rows selected; the columns in order.
void Grade(TDBGrid& g, TDataSource& ds, TDataSet& cds, std::initializer_list<TColuna> cols);
// Opens a list; a failure (already logged by the data module) leaves it closed and empty.
void AbreLista(TClientDataSet& cds);
// Display formats of number fields, given once the dataset is open (its AfterOpen).
void Formata(TDataSet& d, std::initializer_list<std::pair<const char*, const char*>> campos);

// The branches by code, each item showing FilRed and carrying its FilCod; -1 when `cod` is
// not among them, else its index.
int ListaFiliais(TComboBox& cmb, int cod);
// The code of the chosen branch item, 0 when none.
int FilialEscolhida(const TComboBox& cmb);

}  // namespace prd
