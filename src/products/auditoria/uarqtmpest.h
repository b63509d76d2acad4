#pragma once
// TArqTmpEst: the statement of the inventory of a date over the daily stock snapshots, and a
// scratch table of snapshots under a name of its own.
#include <string>

#include "core/dm/ustructs.h"
#include "platform/rtl/datetime.h"

// The rows the inventory lists, besides the ones with a positive quantity and average cost.
struct TFltPrd {
  bool Zer = false;   // zero stock
  bool Neg = false;   // negative stock
  bool Cst = false;   // no average cost
  bool OK = false;    // no problem
};

class TArqTmpEst {
public:
  TArqTmpEst();

  std::string FNomArqTmp;
  int FFil = 0;       // branch; 0 lists every branch
  int FCod = 0;
  TDateTime FDat;
  double FQtd = 0, FCsm = 0, FCst = 0, FCsv = 0, FVnd = 0;
  std::string FLinCmd;

  int abre();         // 0, -1 (no name or the old table not dropped), -2 (not created)
  void fecha();
  int grava();        // 0 or -1
  void Busca(const std::string& cod, TSaldoEstoque& rec, TDateTime dat);
  // Each product once per branch with its last snapshot on or before `dat`, filtered by `flt`.
  int Separa(const TFltPrd& flt, TDateTime dat);
};
