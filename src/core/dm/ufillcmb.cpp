/*
 * Loads dataset rows into combo boxes as items that carry a TGener key, and finds those items
 * again by key. TDM::FillCmb and TFillCmb::Fill both clear the list, reopen the dataset, put in a
 * fixed first item where one applies, then hand the rows to AdicionaItensCmb. Searches by key go
 * through AchaItemCmb and reads by position through GenerDoItem. TFillCmb works on the combo box
 * it filled last, so its getters need an earlier Fill.
 */
#include "core/dm/ufillcmb.h"

#include <optional>

#include "core/dm/udm.h"
#include "platform/db/db.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/stdctrls.h"

namespace {

void AdicionaItem(TComboBox& cmb, const std::string& texto, std::shared_ptr<TGener> obj) {
  // The object goes to the index Add returns, so key and text stay on the same item wherever the
  // list places it.
  int i = cmb.Items.Add(texto);
  cmb.Items.SetObject(i, std::move(obj));
}

}  // namespace

void AdicionaItensCmb(TComboBox& cmb, TDataSet& cds, const std::string& prc, const std::string& alf,
                      const std::string& num, const std::string& A_N) {
  // A row of an unknown kind still advances the dataset, because continue runs the loop's Next.
  for (; !cds.Eof(); cds.Next()) {
    std::shared_ptr<TGener> obj;
    if (A_N == "A") obj = std::make_shared<TGener>(0, cds.FieldByName(alf).AsString());
    else if (A_N == "N") obj = std::make_shared<TGener>(static_cast<int>(cds.FieldByName(num).AsInteger()), "");
    else if (A_N == "D")
      obj = std::make_shared<TGener>(static_cast<int>(cds.FieldByName(num).AsInteger()), cds.FieldByName(alf).AsString());
    else continue;
    AdicionaItem(cmb, cds.FieldByName(prc).AsString(), std::move(obj));
  }
}

int AchaItemCmb(const TStringList& itens, const std::string& oque, const std::string& A_N) {
  const bool texto = A_N == "A";
  std::optional<int64_t> chave;   // read at the first item, as the search always did
  for (int i = 0; i < itens.Count(); ++i) {
    // With a numeric kind, "abc" raises here at the first item, while an empty list gives -1
    // without reading it.
    if (!texto && !chave) chave = StrToInt(oque);
    auto g = itens.Object<TGener>(i);
    if (!g) continue;
    // A fixed first item holds 0 and "", so a numeric search for "0" stops there before any row.
    if (texto ? g->spar() == oque : g->ipar() == *chave) return i;
  }
  return -1;
}

const TGener* GenerDoItem(const TComboBox& cmb, int indice) {
  if (indice < 0 || indice >= cmb.Items.Count()) return nullptr;
  return cmb.Items.Object<TGener>(indice).get();
}

// ---- TDM ---------------------------------------------------------------------------------------

bool TDM::FillCmb(TComboBox& cmb, TDataSet& cds, const std::string& prc, const std::string& alf,
                  const std::string& num, const std::string& A_N) {
  cmb.Clear();
  cds.Close();
  cds.Open();
  cds.First();
  if (prc == "CnjDsc") AdicionaItem(cmb, "NENHUM", std::make_shared<TGener>(0, ""));
  if (prc == "FilRed" || prc == "TerObs") AdicionaItem(cmb, "TODOS", std::make_shared<TGener>(0, ""));
  AdicionaItensCmb(cmb, cds, prc, alf, num, A_N);
  cds.Close();
  return true;
}

int TDM::AchaCmbGen(TComboBox& cmb, const std::string& oque, const std::string& A_N) {
  return AchaItemCmb(cmb.Items, oque, A_N);
}

// ---- TFillCmb ----------------------------------------------------------------------------------

TFillCmb::TFillCmb(TDataSet& cds, std::string prc_, std::string alf_, std::string num_, std::string A_N)
    : prc(std::move(prc_)), alf(std::move(alf_)), num(std::move(num_)), a_n(std::move(A_N)), FCds(&cds) {}

bool TFillCmb::Fill(TComboBox& cmb) {
  cmb.Clear();
  FCds->Close();
  FCds->Open();
  FCds->First();
  if (!prm.empty()) AdicionaItem(cmb, prm, std::make_shared<TGener>(0, ""));
  AdicionaItensCmb(cmb, *FCds, prc, alf, num, a_n);
  FCds->Close();
  // Held as a plain pointer, so the readers below may be called only while that combo box exists.
  FCmb = &cmb;
  return true;
}

int TFillCmb::getInt(int indice) const {
  const TGener* g = FCmb ? GenerDoItem(*FCmb, indice) : nullptr;
  return g ? g->ipar() : 0;
}

std::string TFillCmb::getStr(int indice) const {
  const TGener* g = FCmb ? GenerDoItem(*FCmb, indice) : nullptr;
  return g ? g->spar() : std::string();
}

int TFillCmb::AchaCmbObj(const std::string& oque, const std::string& A_N) const {
  return FCmb ? AchaItemCmb(FCmb->Items, oque, A_N) : -1;
}

int TFillCmb::KillObj() {
  // The texts stay in the list; getInt and getStr then give 0 and "".
  if (FCmb)
    for (int i = 0; i < FCmb->Items.Count(); ++i) FCmb->Items.SetObject(i, nullptr);
  return -1;
}
