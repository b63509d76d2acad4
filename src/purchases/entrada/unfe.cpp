#include "purchases/entrada/unfe.h"

#include "nfe/notasfiscais.h"
#include "purchases/entrada/uconfxml.h"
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
  nfe::TNotasFiscais& notas = nfe.NotasFiscais();
  notas.Clear();
  // A supplier's document is read through its parsed tree, as the import judged it: a comment or
  // a CDATA text holding another NF-e, or tags of its own, is never read as the document's.
  notas.LoadFromString(TextoArquivadoParaLeitor(LoadFile(MapPath(arquivo))), false);
  for (int i = 0; i < notas.Count(); ++i) notas[i].NomeArq = arquivo;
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
