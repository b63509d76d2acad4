#pragma once
// "Manutenção SPED FISCAL": the SPED periods of the branches, and the EFD ICMS/IPI file of the
// period chosen, written by "GERAR " (the period's documents) or "GERAR VAZIO" (a file without
// movement) into the SPED folder. The messages of the generation are listed below the grid and
// kept in a log beside the file.
#include "core/dm/ustructs.h"
#include "platform/db/db.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "sped/sped_fiscal.h"
#include "sped/tela/preenche_sped.h"

#include <string>
#include <vector>

class TfSpedFscMan : public TForm {
public:
  explicit TfSpedFscMan(TComponent* owner = nullptr);

  sped::TSPEDFiscal SF;
  TCONTRIB CONTRIB;
  TClientDataSet cds;   // the periods, over DM->qrSFMan
  TDataSource ds{this, "ds"};
  TPanel pnlTop{this, "pnlTop"};
  TLabel labAction{this, "labAction"};   // the status line
  TButton cmdGerarVaz{this, "cmdGerarVaz"};
  TButton cmdGerar{this, "cmdGerar"};
  TDBGrid dbg{this, "dbg"};
  TMemo memMsg{this, "memMsg"};   // the messages of the last generation

  // The messages of the last generation and the file it wrote ("" when it failed).
  std::vector<std::string> Mensagens;
  std::string Arquivo;

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void cmdGerarClick(TObject* Sender);
  void cmdGerarVazClick(TObject* Sender);
  void cdsCalcFields(TDataSet& d);

  // The period of the selected row.
  sped::TPeriodoSped Periodo();

private:
  void Gera(sped::TModoGeracao modo);
  void Status(const std::string& texto);
};

extern TfSpedFscMan* fSpedFscMan;
