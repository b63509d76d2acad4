#include "core/forms/filiais.h"

#include "core/dm/udm.h"
#include "core/dm/uobj.h"
#include "platform/ui/stdctrls.h"

int ItemDaFilial(const TComboBox& cmb, int fil) {
  for (int i = 0; i < cmb.Items.Count(); ++i)
    if (auto g = cmb.Items.Object<TGener>(i); g && g->ipar() == fil) return i;
  return -1;
}

int FilialDoItem(const TComboBox& cmb) {
  const int i = cmb.ItemIndex();
  if (i < 0 || i >= cmb.Items.Count()) return 0;
  auto g = cmb.Items.Object<TGener>(i);
  return g ? g->ipar() : 0;
}

bool PodeTrocarFilial() { return DM->UsuPode("TRCFIL") == 1; }

bool LimitaFilial(TComboBox& cmb) {
  if (PodeTrocarFilial()) return true;
  cmb.SetItemIndex(ItemDaFilial(cmb, DM->mLoja));
  cmb.SetEnabled(false);
  return false;
}
