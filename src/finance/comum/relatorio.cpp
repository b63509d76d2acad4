/*
 * Runs one report from template to preview, turning exceptions into a message and a false result.
 */
#include "finance/comum/relatorio.h"

#include "core/dm/udm.h"
#include "platform/report/report.h"
#include "platform/ui/dialogs.h"

bool MostraRelatorio(const std::string& nome, TDataSet* dados, const TVariaveis& variaveis) {
  bool ok = false;
  try {
    std::string arq = DM->CarregaReport(nome);
    if (arq.empty()) {
      ShowMessage("Relatório não disponível !!!");
      return false;
    }
    TReport rep;
    rep.LoadFromFile(arq);
    rep.SetDataSet(dados);
    for (const auto& [k, v] : variaveis) rep.SetVariable(k, v);
    rep.ShowReport();
    ok = true;
  } catch (const std::exception& e) {
    MessageDlg(e.what(), TMsgDlgType::mtError, mbOK);
  }
  // Reached after a preview and after a caught exception alike; the empty-path return above skips
  // it.
  DM->ExcluiReport(nome);
  return ok;
}
