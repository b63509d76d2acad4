#pragma once
// TNFeDANFE: the DANFE through the report engine. Model 55 prints the portrait DANFE
// (resources/reports/DANFE_Retrato.fr3; the summary form DANFE_Simplificado.fr3), model 65 the
// 80 mm NFC-e receipt (DANFE_NFCe.fr3; the summary form without items). `Imprimir` shows the
// preview, from which the operator prints; PDF goes to PastaPDF() as "<key>-nfe.pdf".
#include <string>

#include "nfe/componente.h"

class TReport;
class TClientDataSet;

namespace nfe {

class TNFeDANFE : public TNFeDANFEBase {
public:
  enum class TForma { Normal, Cancelado, Resumido };

  void ImprimirDANFE(const TNFe* nfe) override;
  void ImprimirDANFEPDF(const TNFe* nfe) override;
  void ImprimirDANFECancelado(const TNFe* nfe) override;
  void ImprimirDANFEResumido(const TNFe* nfe) override;
  void ImprimirDANFEPDFResumido(const TNFe* nfe) override;

  std::string ArquivoPDF;   // the last PDF written

  // Fills the report for one document (template, variables, items); the caller prepares it.
  void Montar(TReport& rep, TClientDataSet& itens, const TNFe& nfe, TForma forma) const;

private:
  template <class F> void ParaCada(const TNFe* nfe, F&& f);
  void Mostrar(const TNFe& nfe, TForma forma);
  void GerarPDF(const TNFe& nfe, TForma forma);
};

}  // namespace nfe
