#pragma once
// TFImpEtq: prints the labels of one product on a thermal label printer, as a raw job: the
// shelf label (F2) and the product labels (F3: quantity, with or without the price, model).
// The settings of each kind live in "etiq.ini" and are written back after every attempt.
// A label that could not be sent is said so, naming the printer or the mode; only a shelf
// label actually sent marks its queue entry printed.
#include <memory>
#include <string>

#include "core/forms/csezform.h"
#include "platform/print/rprint.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "products/etiquetas/etiquetas.h"

// One section of "etiq.ini", values upper-cased.
struct TCfgEtiqueta {
  std::string MODO, LING, TIPO, IMPR;
};

class TFImpEtq : public TcsEZForm {
public:
  explicit TFImpEtq(TComponent* owner = nullptr);
  ~TFImpEtq() override;

  // Set by the caller before showing.
  std::string dsc, cba, inf, imp;
  double val = 0;
  int cod = 0;
  std::unique_ptr<TRawPrint> ARGOX;   // the job while a label is being sent

  TImage imgFundo{this, "imgFundo"};
  TLabel Label1{this, "Label1"}, labEtqPrd{this, "labEtqPrd"}, labPrd{this, "labPrd"};
  TPanel panQtd{this, "panQtd"};
  TEdit edtQtd{this, "edtQtd"};
  TComboBox cmbVnd{this, "cmbVnd"}, cmbMod{this, "cmbMod"};
  TButton Button1{this, "Button1"};

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void Label1Click(TObject* Sender);
  void labEtqPrdClick(TObject* Sender);
  void Button1Click(TObject* Sender);

  // The shelf label; true when the job was sent (and the queue entry marked).
  bool ImprimeGondola();
  // The product labels of quantity `qtd`; true when the job was sent.
  bool ImprimeProduto(int qtd);
  void PreparaProduto();

  // The settings file and one of its sections, defaults for what is missing.
  static std::string ArquivoIni();
  static TCfgEtiqueta LeCfg(const std::string& secao);
  static void GravaCfg(const std::string& secao, const TCfgEtiqueta& c);

private:
  etiquetas::TDados Dados() const;
  // Sends the commands as one raw job; a failure is shown naming the printer.
  bool Envia(const TCfgEtiqueta& c, const char* job, const etiquetas::TComandos& cmds);
};

extern TFImpEtq* FImpEtq;
