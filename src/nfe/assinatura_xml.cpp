// The Signature element of an NF-e (enveloped XML-DSig with RSA-SHA1 over Canonical XML 1.0),
// written through the document's own generator.
#include "nfe/assinatura.h"

#include <limits>

#include "nfe/gerador.h"

namespace nfe {

namespace {

constexpr std::string_view kC14N = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";

}  // namespace

TGerador& TSignature::Gerador() {
  if (!FGerador) FGerador = std::make_shared<TGerador>();
  return *FGerador;
}

bool TSignature::GerarXML() {
  TGerador& g = Gerador();
  g.ArquivoFormatoXML.clear();
  // A run reports its own faults only: an alert of an earlier run (a certificate too long then)
  // must not fail this one.
  g.ListaDeAlertas.Clear();
  g.Opcoes.TagVaziaNoFormatoResumido = false;
  // The empty elements are written as groups ending in " /", each raising the indentation level;
  // the elements after them take it back down.
  g.FIgnorarTagIdentacao = "|Reference URI|SignatureMethod|Transform Algorithm=\"" + std::string(kC14N) +
                           "\"|/Transforms|/Reference|";

  g.wGrupo("Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"", "XS01");
  g.wGrupo("SignedInfo", "XS02");
  g.wGrupo("CanonicalizationMethod Algorithm=\"" + std::string(kC14N) + "\" /", "XS03");
  g.wGrupo("SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\" /", "XS05");
  g.wGrupo("Reference URI=\"" + URI + "\"", "XS07");
  g.wGrupo("Transforms", "XS10");
  g.wGrupo("Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" /", "SX12");
  g.wGrupo("Transform Algorithm=\"" + std::string(kC14N) + "\" /", "SX12");
  g.wGrupo("/Transforms");
  g.wGrupo("DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\" /", "XS15");
  g.wCampo(tcStr, "XS17", "DigestValue", 0, 999, 1, DigestValue, "Digest Value", false);
  g.wGrupo("/Reference");
  g.wGrupo("/SignedInfo");
  g.wCampo(tcStr, "XS18", "SignatureValue", 0, 999, 1, SignatureValue, "Signature Value", false);
  g.wGrupo("KeyInfo", "XS19");
  g.wGrupo("X509Data", "XS20");
  // The certificate in Base64 has no size limit in the layout (a real one runs to 2,000 and more).
  g.wCampo(tcStr, "XS21", "X509Certificate", 0, std::numeric_limits<int>::max(), 1, X509Certificate, "X509 Certificate",
           false);
  g.wGrupo("/X509Data");
  g.wGrupo("/KeyInfo");
  g.wGrupo("/Signature");
  return g.ListaDeAlertas.Count() == 0;
}

}  // namespace nfe
