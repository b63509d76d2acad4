#pragma once
// TFNFe: the holder of an NF-e component with its DANFE and mail settings, through which the
// purchase screens load a supplier's XML file and show its DANFE. Created by its caller for one
// document and freed after use.
#include <string>

#include "nfe/componente.h"
#include "nfe/danfe/danfe.h"
#include "platform/ui/forms.h"

class TFNFe : public TForm {
public:
  explicit TFNFe(TComponent* owner = nullptr);
  ~TFNFe() override;

  nfe::TNFeComponente nfe;
  nfe::TNFeDANFE DANFE;
  nfe::TNFeMail FMail;

  // Clears the collection and loads the supplier's document of the file (without generating it
  // again), read through its parsed tree as the import reads it: 0; -1 when the file does not
  // exist. A file that is no well-formed XML raises Exception ("Erro no carregamento do XML ...").
  int CarregaXML(const std::string& arquivo);
  // The DANFE of the loaded documents (of `arquivo` first, when one is named) in the preview,
  // without the billing box: 0, or -1 when the file does not exist.
  int ExibeDANFE(const std::string& arquivo = "");
  // The same with the DANFE's settings as they are.
  int SalvaDANFE(const std::string& arquivo = "");
};

extern TFNFe* FNFe;
