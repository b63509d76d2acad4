#pragma once
// TProcNFe: the authorisation protocol of a document (the protNFe data) and the texts from which
// the distributable nfeProc is built (GerarXML, procnfe_xml.cpp).
#include <memory>
#include <string>

#include "nfe/conversao.h"
#include "platform/rtl/datetime.h"

namespace nfe {

class TGerador;

class TProcNFe {
public:
  TProcNFe() = default;
  TProcNFe(const TProcNFe& o) { Assign(o); }
  TProcNFe& operator=(const TProcNFe& o) {
    Assign(o);
    return *this;
  }

  std::string PathNFe;              // file holding the signed NFe
  std::string PathRetConsReciNFe;   // file holding a receipt-consultation reply
  std::string PathRetConsSitNFe;    // file holding a situation-consultation reply
  TdfTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  std::string chNFe;
  TDateTime dhRecbto = 0;
  std::string nProt;
  std::string digVal;
  int cStat = 0;
  std::string xMotivo;
  std::string Versao;               // written in the versao attributes
  int cMsg = 0;
  std::string xMsg;
  std::string XML_NFe;              // the signed NFe, given or loaded
  std::string XML_prot;             // the protNFe element, given or built

  // Copies every protocol value and text; whatever else the class holds stays the target's own.
  void Assign(const TProcNFe& o) {
    if (this == &o) return;
    PathNFe = o.PathNFe;
    PathRetConsReciNFe = o.PathRetConsReciNFe;
    PathRetConsSitNFe = o.PathRetConsSitNFe;
    tpAmb = o.tpAmb;
    verAplic = o.verAplic;
    chNFe = o.chNFe;
    dhRecbto = o.dhRecbto;
    nProt = o.nProt;
    digVal = o.digVal;
    cStat = o.cStat;
    xMotivo = o.xMotivo;
    Versao = o.Versao;
    cMsg = o.cMsg;
    xMsg = o.xMsg;
    XML_NFe = o.XML_NFe;
    XML_prot = o.XML_prot;
  }

  // Builds XML_NFe and XML_prot when both are empty (from the files or the values above), then
  // writes the nfeProc into Gerador().ArquivoFormatoXML; true when no alert was raised.
  bool GerarXML();
  TGerador& Gerador();   // its own generator, made on first use and never shared by a copy

private:
  std::shared_ptr<TGerador> FGerador;
};

}  // namespace nfe
