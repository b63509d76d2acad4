#pragma once
// What the stock screens share besides their designs: a list opened quietly, and the branch
// list whose items carry their codes.
#include "platform/db/db.h"
#include "platform/ui/stdctrls.h"

namespace prd {

// Opens a list; a failure (already logged by the data module) leaves it closed and empty.
void AbreLista(TClientDataSet& cds);

// The branches by code, each item showing FilRed and carrying its FilCod; -1 when `cod` is
// not among them, else its index. The chosen item's code is FilialDoItem's (core/forms/filiais.h).
int ListaFiliais(TComboBox& cmb, int cod);

}  // namespace prd
