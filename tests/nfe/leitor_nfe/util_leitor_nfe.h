#pragma once
// Shared pieces of the NF-e reader tests: fixtures, the nfeProc wrapper and a read in one call.
#include <string>

#include "nfe/nfe.h"
#include "nfe/nfer.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

namespace nfe_teste {

inline TDateTime Momento(int a, int m, int d, int h = 0, int n = 0, int s = 0) {
  return EncodeDate(a, m, d) + EncodeTime(h, n, s, 0);
}

// A fixture beside the tests (they run in their source folder).
inline std::string Fixture(const std::string& nome) { return LoadFile("fixtures/" + nome); }

// The document inside an nfeProc with an authorisation protocol for the given key.
inline std::string NfeProc(std::string nfe, const std::string& chave, const std::string& versaoProc = "4.00") {
  if (nfe.rfind("<?xml", 0) == 0) nfe.erase(0, nfe.find("?>") + 2);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<nfeProc versao=\"" + versaoProc +
         "\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">" + nfe +
         "<protNFe versao=\"4.00\"><infProt Id=\"ID135190000000001\"><tpAmb>2</tpAmb>"
         "<verAplic>SP_NFE_PL009_V4</verAplic><chNFe>" + chave + "</chNFe>"
         "<dhRecbto>2019-05-10T14:31:05-03:00</dhRecbto><nProt>135190000000001</nProt>"
         "<digVal>q1w2e3r4t5y6u7i8o9p0ASDFGHE=</digVal><cStat>100</cStat>"
         "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>";
}

// Reads the text into the document; the alerts, one per line.
inline std::string Ler(nfe::TNFe& nfe, const std::string& xml) {
  nfe::TNFeR leitor(nfe);
  leitor.Leitor().SetArquivo(xml);
  leitor.LerXml();
  return leitor.ListaDeAlertas().Text();
}

}  // namespace nfe_teste
