/*
 * Finds branches in combo lists by the code their items carry, locks a list to the current branch
 * where the right is lacking, and builds report headings from the branch table. The code
 * FilialDoItem() gives can go straight to NomeDasFiliais(), where 0 drops the branch filter.
 */
#include "core/forms/filiais.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/dm/uobj.h"
#include "platform/db/db.h"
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
  // The items must be loaded by now, since the branch is looked up among them; one not listed
  // gives -1.
  cmb.SetItemIndex(ItemDaFilial(cmb, DM->mLoja));
  cmb.SetEnabled(false);
  return false;
}

std::string NomeDasFiliais(int fil) {
  TClientDataSet q;
  q.Provider = &DM->qrBsc;
  // nullif turns a blank name into null, so coalesce passes on to the next one.
  q.CommandText = "select coalesce(nullif(trim(FilFan),''),nullif(trim(FilRaz),''),trim(FilRed)) as FilNome "
                  "from cdfil000" +
                  (fil > 0 ? " where FilCod=" + std::to_string(fil) : std::string()) + " order by FilCod";
  try {
    q.Open();
  } catch (const std::exception&) {
    return "";   // a heading without a name rather than another branch's
  }
  std::string r;
  std::vector<std::string> vistos;
  for (q.First(); !q.Eof(); q.Next()) {
    const std::string nome = udm::Txt(q, "FilNome");
    // Names A, B, A in code order give "A / B".
    if (nome.empty() || std::find(vistos.begin(), vistos.end(), nome) != vistos.end()) continue;
    vistos.push_back(nome);
    r += (r.empty() ? "" : " / ") + nome;
  }
  return r;
}
