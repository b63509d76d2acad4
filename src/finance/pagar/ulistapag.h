#pragma once
// The payables lists: the forecast for a period with payment and undoing (TfPrvCtaPag), the
// titles paid on a day (TfMovPagBai), included on a day (TfMovPagEnt), and every open title
// (TfPosCtaPag). They share the grid of titles, the totals under "TOTAL R$" and "Imprimir".
#include <string>

#include "core/forms/csezform.h"
#include "core/forms/escolhas.h"
#include "platform/db/db.h"
#include "platform/rtl/currency.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

class TfListaPag : public TcsEZForm {
public:
  explicit TfListaPag(TComponent* owner);

  TPanel panTop{this, "panTop"};
  TLabel lblDat{this, "lblDat"};
  TDateEdit edtDat{this, "edtDat"};       // the day (paid and included screens)
  TClientDataSet cds;
  TDataSource ds{this, "ds"};
  TDBGrid dbg{this, "dbg"};
  TPanel panBot{this, "panBot"};
  TLabel lblTot{this, "lblTot"};
  TLabel lblTotVal{this, "lblTotVal"};       // value of the titles counted
  TLabel lblTotVap{this, "lblTotVap"};       // amount paid
  TButton btnImp{this, "btnImp"};         // "Imprimir"

  // The list (re)read and its totals: the screen's query, with the day as "dat" when it has one.
  virtual void Carrega();
  void FormShow(TObject* Sender);
  void Totaliza(bool semCancelados);
  Currency TotVal, TotVap;

  void dbgKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtDatKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtDatExit(TObject* Sender);
  void btnImpClick(TObject* Sender);

protected:
  bool LeData(TDateEdit& e, TDateTime& d);
  // The list printed with our template of the three lists.
  std::string permissaoImp_;
  std::string nomeRel_;
  bool escFecha_ = false;       // Esc in the list closes the screen (position) or returns to the date
  TSQLQuery* consulta_ = nullptr;
  TEscolhasDaLista escolhas_;   // the dates the list was read for
  virtual void Espaco() {}
};

class TfMovPagBai : public TfListaPag {
public:
  explicit TfMovPagBai(TComponent* owner = nullptr);

protected:
  void Espaco() override;
};

class TfMovPagEnt : public TfListaPag {
public:
  explicit TfMovPagEnt(TComponent* owner = nullptr);
};

class TfPosCtaPag : public TfListaPag {
public:
  explicit TfPosCtaPag(TComponent* owner = nullptr);
};

class TfPrvCtaPag : public TfListaPag {
public:
  explicit TfPrvCtaPag(TComponent* owner = nullptr);
  TLabel lblFil{this, "lblFil"};
  TComboBox cmbFil{this, "cmbFil"};       // "TODAS" and the branches, each item with its code
  TLabel lblDtf{this, "lblDtf"};
  TDateEdit edtDtf{this, "edtDtf"};       // "Final"; edtDat is "Inicial"

  void FormShow(TObject* Sender);
  void Carrega() override;
  void edtDtiExit(TObject* Sender);
  void edtDtfExit(TObject* Sender);
  void cmbFilChange(TObject* Sender);
  void btnImpPrvClick(TObject* Sender);

protected:
  void Espaco() override;

private:
  int filtroFil_ = 0;
  bool soAtivos_ = false;
  void AplicaFiltro();
};

extern TfPrvCtaPag* fPrvCtaPag;
extern TfMovPagBai* fMovPagBai;
extern TfMovPagEnt* fMovPagEnt;
extern TfPosCtaPag* fPosCtaPag;
