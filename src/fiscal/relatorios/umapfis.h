#pragma once
// The sales map: the till coupons of a period, a branch and a terminal with their sales split by
// ICMS class (substitution, exempt, taxed), per coupon or per day and terminal, their totals,
// the printed map, the products sold, the payments statement and, in the fiscal mode, the
// accountant package ("MapaFiscal.pdf" and "MapaFiscal.zip" of the coupons' XML by mail).
// Mode "F" ("MAPA FISCAL DE VENDAS") takes coupons with a fiscal number, "G" every coupon.
#include <string>

#include "core/forms/csezform.h"
#include "platform/db/db.h"
#include "platform/rtl/currency.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

class TFMapFis : public TcsEZForm {
public:
  explicit TFMapFis(TComponent* owner = nullptr);

  std::string tipMov = "F";
  bool mostrar = true;

  TComboBox cmbFil{this, "cmbFil"};   // "TODOS" and the branches, each item with its code
  TComboBox cmbPdv{this, "cmbPdv"};   // "TODOS" and the branch's terminals, each item with its code
  TDateEdit edtIni{this, "edtIni"}, edtFim{this, "edtFim"};
  TComboBox cmbDet{this, "cmbDet"};   // "Analítico", "Sintético"
  TPanel panRes{this, "panRes"};      // beside the grid: the note on cancelled sales, the summary, the actions
  TButton cmdFlt{this, "cmdFlt"}, cmdImp{this, "cmdImp"}, cmdPrd{this, "cmdPrd"}, cmdPag{this, "cmdPag"},
      cmdEnv{this, "cmdEnv"};
  TEdit edtNumCup{this, "edtNumCup"}, edtCupSub{this, "edtCupSub"}, edtCupIse{this, "edtCupIse"},
      edtCupTrb{this, "edtCupTrb"}, edtCupTot{this, "edtCupTot"};
  TClientDataSet cds;
  TDataSource ds{this, "ds"};
  TDBGrid dbg{this, "dbg"};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void cmbFilClick(TObject* Sender);
  void FiltroMudou(TObject* Sender);
  void cmdFltClick(TObject* Sender);
  void cmdImpClick(TObject* Sender);
  void cmdPrdClick(TObject* Sender);
  void cmdPagClick(TObject* Sender);
  void cmdEnvClick(TObject* Sender);

  // The filters as the statements take them.
  struct TFiltro {
    TDateTime ini = 0, fim = 0;
    int fil = 0, pdv = 0;      // 0: every branch, every terminal
    bool fiscal = true;        // mode "F": coupons with a fiscal number only
  };
  TFiltro Filtro() const;
  // Per coupon (with the cancellation documents as extra rows) and per day and terminal.
  static std::string SqlCupons(const TFiltro& f);
  static std::string SqlDias(const TFiltro& f);
  // The coupons' stored XML for the package: terminal, coupon number, key and XML, the
  // cancellation documents included, under the same filters as the per-coupon map.
  static std::string SqlXml(const TFiltro& f);
  // Opens `cds` on the map of the filters (per coupon or per day) through the data module and
  // sums it: every row counted (per coupon), the classes added over the rows that are not
  // cancelled, as four-decimal fixed point.
  struct TResumo {
    int cupons = 0;
    Currency sub, ise, trb;
  };
  static TResumo AbreMapa(TClientDataSet& cds, const TFiltro& f, bool analitico);
  // The variables of the payments statement ("DemFat") from the payment sums.
  std::vector<std::pair<std::string, std::string>> UltimasVariaveis;

private:
  // The printed map of the rows of `mapa` (per coupon or per day) with the sums `r`, headed for
  // branch `fil` (0: every branch); previewed, or written to `pdf`.
  void Imprime(TClientDataSet& mapa, bool analitico, int fil, const TResumo& r, const std::string& pdf);
  TFiltro filtro_;   // what the map shown was read with
  TResumo resumo_;   // and its sums
  // The per-day view hides the columns only coupons have.
  void MostraColunas(bool analitico);
};

extern TFMapFis* FMapFis;
