/*
 * Opens a client dataset on given SQL and gives a form its Escape handling.
 */
#include "finance/comum/telas.h"

#include "core/dm/udm.h"

void AbreSql(TClientDataSet& cds, const std::string& sql) {
  cds.Close();
  cds.Provider = &DM->qrBsc;
  cds.CommandText = sql;
  cds.Open();
}

void EscCancela(TForm& f) {
  // Lets the form see the key before the focused control.
  f.KeyPreview = true;
  f.OnKeyDown = [&f](TObject*, WORD& Key, TShiftState) {
    if (Key != VK_ESCAPE) return;
    Key = 0;
    f.SetModalResult(mrCancel);
  };
}
