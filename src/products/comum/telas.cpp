/*
 * Opens lists without letting a failure reach the screen, so callers must test Active() before
 * reading, and fills a branch combo with items that carry their codes.
 */
#include "products/comum/telas.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/dm/uobj.h"

namespace prd {

void AbreLista(TClientDataSet& cds) {
  try {
    cds.Open();
  } catch (const std::exception&) {
  }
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

}  // namespace prd
