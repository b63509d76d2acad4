#pragma once
// Combo boxes filled from datasets, their items carrying TGener keys.
//
// Key kinds: "A" text key (numeric key 0, text key = field `alf`), "N" numeric key (field `num`,
// empty text key), "D" both; with any other kind a row adds no item.
//
// TFillCmb is a filler bound to one dataset: Fill a combo box, then read the keys of its items
// (getInt, getStr) and find an item by key (AchaCmbObj). The items' objects belong to the combo
// box's list and go with it, so the filler may outlive the combo box or die before it; KillObj
// drops them explicitly.
#include <memory>
#include <string>

#include "core/dm/uobj.h"

class TComboBox;
class TDataSet;
class TStringList;

class TFillCmb {
public:
  TFillCmb(TDataSet& cds, std::string prc, std::string alf, std::string num, std::string A_N);

  TDataSet& cds() const { return *FCds; }
  std::string prc;   // field shown as the item's text
  std::string alf;   // field of the text key
  std::string num;   // field of the numeric key
  std::string a_n;   // key kind
  std::string prm;   // first item's text (keys 0 and empty); none when empty

  // Clears `cmb`, reopens the dataset and adds the items; remembers `cmb`. Always true.
  bool Fill(TComboBox& cmb);
  // Keys of item `indice` of the last filled combo box (0 or "" for an item without keys).
  int getInt(int indice) const;
  std::string getStr(int indice) const;
  // As TDM::AchaCmbGen on the last filled combo box.
  int AchaCmbObj(const std::string& oque, const std::string& A_N) const;
  // Drops the item objects of the last filled combo box. Always -1.
  int KillObj();

private:
  TDataSet* FCds;
  TComboBox* FCmb = nullptr;
};

// Shared by TDM::FillCmb and TFillCmb: one item per row of the open dataset, from its current
// row to the last.
void AdicionaItensCmb(TComboBox& cmb, TDataSet& cds, const std::string& prc, const std::string& alf,
                      const std::string& num, const std::string& A_N);
// The first item whose TGener matches `oque`: kind "A" by text key, any other kind by numeric
// key (`oque` read as an integer; EConvertError when it is not one). -1 when none.
int AchaItemCmb(const TStringList& itens, const std::string& oque, const std::string& A_N);
// The TGener of item `indice`, nullptr when there is none.
const TGener* GenerDoItem(const TComboBox& cmb, int indice);
