/*
 * Resolves a typed, scanned or picked code to one product for the stock windows; picking only
 * fills the edit, so the caller loads the product afterwards.
 */
#include "products/estoque/produto.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "products/busca/upreman.h"

namespace estoque {

bool CarregaProduto(TNumEdit& edtCba, TClientDataSet& cds) {
  std::string codigo = Trim(edtCba.Text());
  if (codigo.empty()) codigo = "0";
  try {
    const int cod = DM->SeekProd(codigo);
    DM->FazConsult("select PreCba,PreCod,PreDsc,PreVnd from cdpre000 where PreCod=" + std::to_string(cod));
    // Thrown into the catch below, so a code that finds nothing resets the edit just as a failed
    // query does.
    if (!udm::TemLinha(DM->qrConsult)) throw Exception("código sem produto");
    edtCba.SetText(udm::Txt(DM->qrConsult, "PreCba"));
    cds.Close();
    cds.Provider = &DM->qrProd;
    // The parameter gets the main barcode just put in the edit, not PreCod.
    cds.ParamByName("cod").SetAsInteger(StrToInt(edtCba.Text()));
    cds.Open();
  } catch (const std::exception&) {
    cds.Close();
    edtCba.SetText("0");
    edtCba.SetFocus();
    return false;
  }
  if (cds.IsEmpty()) {
    ShowMessage("Produto não cadastrado...");
    edtCba.SetFocus();
    return false;
  }
  return true;
}

bool EscolheNoCodigo(TChar& Key, TNumEdit& edtCba) {
  if (!LetraAbreSeletor(Key)) return false;
  TChar letra = Key;
  // Cleared before the picker opens, so the letter is not typed as well.
  Key = 0;
  TProdutoEscolhido p = EscolheProduto(letra);
  edtCba.SetValue(static_cast<double>(p.cba));
  return true;
}

}  // namespace estoque
