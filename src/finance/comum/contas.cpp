/*
 * Refills a combo with the bank accounts read through the data module's shared qrInterno; a failed
 * query leaves the combo empty.
 */
#include "finance/comum/contas.h"

#include "core/dm/uobj.h"
#include "core/dm/udm_sql.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/stdctrls.h"

void ListaContas(TDM& dm, TComboBox& cmb, const std::string& formato, const std::string& separador) {
  cmb.Clear();
  if (!dm.FazInterno("select BcoCod,BcoNom from cdbco000 order by BcoCod", 'A')) return;
  for (dm.qrInterno.First(); !dm.qrInterno.Eof(); dm.qrInterno.Next()) {
    const int cod = udm::Int(dm.qrInterno, "BcoCod");
    // Code 7 with "000", separator " - " and name "CAIXA" gives "007 - CAIXA".
    int i = cmb.Items.Add(FormatFloat(formato, cod) + separador + Trim(udm::Txt(dm.qrInterno, "BcoNom")));
    cmb.Items.SetObject(i, std::make_shared<TGener>(cod, ""));
  }
}
