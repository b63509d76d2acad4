#pragma once
// Small helpers the finance screens build their designs with: placing a control, a caption, a
// read-only list grid with its columns, and a client dataset opened on a statement.
#include <initializer_list>
#include <string>

#include "platform/db/db.h"
#include "platform/ui/forms.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

// Puts `c` on `pai` at (x, y) with that size.
void Poe(TControl& c, TWinControl* pai, int x, int y, int w, int h = 21);
// A caption at (x, y).
void Rotulo(TLabel& l, TWinControl* pai, const char* texto, int x, int y);
// A field with its caption above it; the field takes the tab stop.
void Campo(TLabel& l, const char* texto, TWinControl& c, TWinControl* pai, int x, int y, int w);

struct TColuna {
  const char* campo;
  const char* titulo;
  int largura;
  TAlignment alinha = taLeftJustify;
};
constexpr TAlignment aDir = taRightJustify;   // amounts
void Colunas(TDBGrid& g, std::initializer_list<TColuna> cols);
// A read-only list grid over `cds` (through `ds`), whole rows selected.
void Grade(TDBGrid& g, TDataSource& ds, TDataSet& cds, const char* nome);
// Closes `cds` and opens it on `sql` through the data module's free query.
void AbreSql(TClientDataSet& cds, const std::string& sql);
// The display format of amount fields, once the dataset is open.
void FormatoMoeda(TDataSet& d, std::initializer_list<const char*> campos, const char* formato = "###,##0.00");
// Esc anywhere on the form closes it as cancelled (ModalResult 2).
void EscCancela(TForm& f);
