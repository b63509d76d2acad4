#pragma once
// TFCrgBal, "Carga de Balanças": the active products with a scale sector, their scale data kept
// through TFCrgBalDet, the list of scale codes printed in one column (a strip as long as the
// list) or two (A4), and the loading files of the chosen scale model written into a folder.
// The settings ("balanca.ini", section BALANCA: TARGET the folder, TIPO the model) are read
// and written back when the screen is created, and written again when it closes.
#include <string>

#include "core/forms/csezform.h"
#include "platform/db/db.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/fileedits.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "products/scale/cargabal.h"

class TFCrgBal : public TForm {
public:
  explicit TFCrgBal(TComponent* owner = nullptr);

  TClientDataSet cds;   // cdsCrg, over the data module's qrCrgBal
  TDataSource ds{this, "ds"};
  TPanel panTop{this, "panTop"};
  TComboBox cmbOrd{this, "cmbOrd"};
  TComboBox cmbBal{this, "cmbBal"};
  TComboBox cmbFil{this, "cmbFil"};
  TDirectoryEdit edtDir{this, "edtDir"};
  TButton btnGerar{this, "btnGerar"};
  TButton btnImprimir{this, "btnImprimir"};
  TPopupMenu pmnImp{this, "pmnImp"};
  TMenuItem Imp1Col{this, "Imp1Col"};
  TMenuItem Imp2Col{this, "Imp2Col"};
  TPanel panAnd{this, "panAnd"};
  TProgressBar pbr{this, "pbr"};
  TDBGrid dbg{this, "dbg"};

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void cmbOrdChange(TObject* Sender);
  void btnGerarClick(TObject* Sender);
  // The print button and its items: two columns, or one for the item named Imp1Col.
  void btnImprimirClick(TObject* Sender);
  void crgBALProgresso(const std::string& Mensagem, int32_t ProgressoAtual, int32_t ProgressoTotal);

  // "c:\pelmo\QUIREL\ret\dat\balanca.ini", as mapped on this machine.
  static std::string CaminhoIni();
  // Paper height (mm) of the one-column list: the whole list on one strip.
  static int AlturaUmaColuna(int linhas, int alturaDetalhePixels);
  // The scale item of the list's current row, its recipe laid out in lines of
  // `colunasReceita` characters (the register's line). EConvertError when the sector does not
  // start with its two-digit code; ECargaBal when the barcode is beyond the writer's item code.
  static void PreencheItem(TDataSet& d, TCargaBalItem& item, int colunasReceita);

private:
  void Ativa();
  void GravaIni();
};

extern TFCrgBal* FCrgBal;
