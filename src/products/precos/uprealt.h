#pragma once
// TFPreAlt "Alteração Individual de Preços": the counter screen where a barcode is typed or
// scanned and a new sale or special price typed. Every price left changed with a product loaded
// is one change (price, shelf label, history, in one unit); a price left as loaded is none. The
// tills may get it at once (quick load) and the product's price set may follow. Today's changes
// are listed below; F2 labels the product on screen.
#include <cstdint>
#include <string>

#include "core/forms/csezform.h"
#include "core/forms/numedit.h"
#include "platform/db/db.h"
#include "platform/rtl/currency.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/stdctrls.h"

class TFPreAlt : public TcsEZForm {
public:
  explicit TFPreAlt(TComponent* owner = nullptr);

  TClientDataSet cds;
  TCheckBox ckbCrgRap{this, "ckbCrgRap"};
  TGroupBox grbVndEsp{this, "grbVndEsp"};
  TNumEdit edtCba{this, "edtCba"};
  TLabel labDsc{this, "labDsc"};
  TNumEdit edtVnd{this, "edtVnd"};
  TNumEdit edtVndEsp{this, "edtVndEsp"};
  TDBGrid dbg{this, "dbg"};
  TDataSource ds{this, "ds"};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtCbaEnter(TObject* Sender);
  void edtCbaExit(TObject* Sender);
  void edtCbaKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtCbaKeyPress(TObject* Sender, TChar& Key);
  void PrecoEnter(TObject* Sender);
  void PrecoExit(TObject* Sender);
  void PrecoKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgDblClick(TObject* Sender);
  void dbgKeyUp(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgDrawColumnCell(TObject* Sender, const TRect& Rect, int DataCol, TColumn* Column, unsigned State);

  int Produto() const { return cod; }
  // The read of a product found by its barcode or alternative code.
  static std::string SqlProduto(int cod);
  // The highest price every column a change writes can hold: the shelf-label queue keeps ten
  // digits with two decimals.
  static Currency PrecoMaximo() { return Currency(99999999.99); }
  // Why a price typed in the sale (or special) price is refused, naming the field; empty when
  // it may be recorded.
  static std::string PrecoRecusado(bool especial, double valor);

private:
  int cod = 0;
  double vnd = 0, vnp = 0;
  int cnj = 0;
  std::string cba_;            // the loaded product's own barcode
  bool saidaLigada_ = false;   // the price exits record a change (attached on entering a price)
  int criado_ = 0;             // the product F10 created and loaded, until its price is left

  void AbreHistorico();
  void CarregaCodigo();
  // Shows the product a read of SqlProduto returned; false (nothing shown) when it has none.
  bool MostraProduto(TDataSet& q);
  void RecarregaProduto();   // the loaded product again, as stored now
  void LigaPrecos();         // the price exits record a change
  void SoltaPrecos();        // ... or not
  void GravaPreco(bool especial);
};

extern TFPreAlt* FPreAlt;
