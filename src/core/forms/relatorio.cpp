#include "core/forms/relatorio.h"

#include "core/dm/udm.h"
#include "platform/report/report.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"

bool MostraRelatorio(const std::string& nome, TDataSet* dados, const TVariaveis& variaveis,
                     const std::function<void(TReport&)>& prepara) {
  // A template that cannot be extracted (none of that key, no report folder) is, to the
  // operator, a report not available.
  std::string arq;
  try {
    arq = DM->CarregaReport(nome);
  } catch (const std::exception&) {
  }
  if (arq.empty()) {
    ShowMessage("Relatório não disponível !!!");
    return false;
  }
  bool ok = false;
  try {
    TReport rep;
    rep.LoadFromFile(arq);
    rep.SetDataSet(dados);
    for (const auto& [k, v] : variaveis) rep.SetVariable(k, v);
    if (prepara) prepara(rep);
    rep.ShowReport();
    ok = true;
  } catch (const std::exception& e) {
    MessageDlg(ExceptionText(e), TMsgDlgType::mtError, mbOK);
  }
  DM->ExcluiReport(nome);
  return ok;
}
