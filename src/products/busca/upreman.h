#pragma once
// TFPreMan "Manutenção de Produtos": the product list. As a picker (Qual 0) the screens that
// take barcodes open it when a letter is typed into their barcode edit (EscolheProduto below);
// in maintenance (Qual 1) Enter opens the row in the register. In both, Space and Insert open
// the register and Delete removes a product nobody has used.
#include <cstdint>
#include <string>

#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

class TFPreMan : public TForm {
public:
  explicit TFPreMan(TComponent* owner = nullptr);

  int Qual = 0;       // 0 picker, 1 maintenance
  int64_t Cod = 0;    // barcode of the picked product, 0 when none
  int cInt = 0;       // its internal code, 0 when none

  TClientDataSet cds;
  TEdit edt{this, "edt"};
  TDBGrid dbg{this, "dbg"};
  TDataSource ds{this, "ds"};

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void edtChange(TObject* Sender);
  void edtKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void edtKeyPress(TObject* Sender, TChar& Key);
  void dbgKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void dbgDblClick(TObject* Sender);
  void dbgDrawColumnCell(TObject* Sender, const TRect& Rect, int DataCol, TColumn* Column, unsigned State);

  // The list's dataset over the product search query, with the stock column (also for the
  // search benchmark).
  static void ConfiguraLista(TClientDataSet& cds, TSQLQuery& consulta);
  // The statements of the three searches (typed text as the operator typed it), with the stock
  // of branch `fil`.
  static std::string SqlPrefixo(const std::string& texto, int fil);
  static std::string SqlContem(const std::string& texto, int fil);
  static std::string SqlAtivos(int fil);
  // The grid's stock text: empty for 0, whole quantities without decimals, then the unit.
  static std::string TextoEstoque(double qtd, const std::string& und);
  // Why product `cod` cannot be deleted ("" when it can). `travando`: read inside the
  // deletion's transaction, locking what is read.
  static std::string ImpedeExclusao(int cod, bool travando = false);
  // Removes the product and its own rows in one unit, after locking it and repeating the checks
  // of ImpedeExclusao there; "" when done, else why nothing was removed.
  static std::string ExcluiProduto(int cod);

private:
  void Busca(const std::string& sql);
  void Ativa();
  void Escolhe();
  void AbreCadastro(int acao, int cod);
  void MostraNovo(int cod);
  bool Exclui();
};

extern TFPreMan* FPreMan;

// The picker protocol of the barcode edits: a letter typed into one opens the list with that
// letter (upper-cased) in its search; the result is the picked product (barcode 0 when none).
struct TProdutoEscolhido {
  int64_t cba = 0;
  int cod = 0;
};
bool LetraAbreSeletor(TChar letra);   // "A".."Z" and "a".."z"
TProdutoEscolhido EscolheProduto(TChar letra);
