/*
 * Shows a stored city in the combos and later reads back the code to save; Codigo's fallback rests
 * on what the last Mostra call left.
 */
#include "core/pessoa/ucidade.h"

#include "core/dm/udm.h"
#include "core/dm/uobj.h"
#include "core/funcs/funcoes.h"
#include "platform/rtl/sysutils.h"

void TCidadePessoa::Mostra(TComboBox& uf, TComboBox& cid, const std::string& est, const std::string& codIBGE) {
  if (est != estMostrado_) {
    DM->PegaMunEst(est, cid);
    estMostrado_ = est;
  }
  uf.SetItemIndex(uf.Items.IndexOf(est));
  // An empty or non-numeric code is looked up as "-1"; "0123" as "123".
  cid.SetItemIndex(DM->AchaCmbGen(cid, std::to_string(StrToIntDef(codIBGE, -1)), "N"));
  estGuardado_ = est;
  codGuardado_ = cid.ItemIndex() < 0 ? Trim(codIBGE) : "";
}

std::string TCidadePessoa::Codigo(const TComboBox& cid, const std::string& est) const {
  if (const int i = cid.ItemIndex(); i >= 0) {
    auto g = cid.Items.Object<TGener>(i);
    return std::to_string(g ? g->ipar() : i);
  }
  return est == estGuardado_ ? codGuardado_ : "";
}
