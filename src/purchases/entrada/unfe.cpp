#include "purchases/entrada/unfe.h"

#include "nfe/notasfiscais.h"
#include "platform/os/os.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/formfile.h"
#include "unfe.form.h"

TFNFe* FNFe = nullptr;

TFNFe::TFNFe(TComponent* owner) : TForm(owner) {
  LoadFormFile(*this, formfiles::unfe, formfiles::unfe_file);
  // Quantities and unit values with two decimals, as the supplier's documents are read here.
  DANFE.CasasDecimaisQtd = 2;
  DANFE.CasasDecimaisVUnCom = 2;
  nfe.SetDANFE(&DANFE);
  nfe.MAIL = &FMail;
}

TFNFe::~TFNFe() {
  nfe.SetDANFE(nullptr);
  nfe.MAIL = nullptr;
}

int TFNFe::CarregaXML(const std::string& arquivo) {
  if (!FileExists(MapPath(arquivo))) return -1;
  nfe.NotasFiscais().Clear();
  nfe.NotasFiscais().LoadFromFile(arquivo, false);
  return 0;
}

int TFNFe::ExibeDANFE(const std::string& arquivo) {
  DANFE.ExibirCampoFatura = false;
  return SalvaDANFE(arquivo);
}

int TFNFe::SalvaDANFE(const std::string& arquivo) {
  if (!arquivo.empty() && CarregaXML(arquivo) != 0) return -1;
  nfe.NotasFiscais().Imprimir();
  return 0;
}
