/*
 * Refills a combo from the branch table, with a fixed first entry that ends up selected.
 */
#include "finance/comum/filiais.h"

#include "core/dm/uobj.h"
#include "core/dm/udm_sql.h"
#include "platform/ui/stdctrls.h"

void ListaFiliais(TDM& dm, TComboBox& cmb, const std::string& todos) {
  cmb.Clear();
  cmb.Items.Add(todos);
  cmb.Items.SetObject(0, std::make_shared<TGener>(0, ""));
  if (dm.FazInterno("select FilCod,FilRed from cdfil000 order by FilCod", 'A'))
    for (dm.qrInterno.First(); !dm.qrInterno.Eof(); dm.qrInterno.Next()) {
      int i = cmb.Items.Add(udm::Txt(dm.qrInterno, "FilRed"));
      cmb.Items.SetObject(i, std::make_shared<TGener>(udm::Int(dm.qrInterno, "FilCod"), ""));
    }
  cmb.SetItemIndex(0);
}
