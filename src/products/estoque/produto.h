#pragma once
// The product of a code typed or scanned in the stock windows (movement entry, transfer item).
#include "core/forms/numedit.h"
#include "platform/db/db.h"

namespace estoque {

// Finds the product of the code in `edtCba` (barcode or alternative code), puts its main barcode
// there and opens `cds` over the data module's product query for it. A code of no product
// turns the edit to 0 and gives it the focus; a product lacking its group, subgroup, brand, tax
// code or unit says "Produto não cadastrado..." and gives the edit the focus. True when `cds`
// holds the product.
bool CarregaProduto(TNumEdit& edtCba, TClientDataSet& cds);

// A letter typed into a code or quantity edit of these windows opens the product picker with
// that letter; the picked barcode lands in `edtCba` (0 when nothing was picked). True when the
// key was a letter (it is then consumed).
bool EscolheNoCodigo(TChar& Key, TNumEdit& edtCba);

}  // namespace estoque
