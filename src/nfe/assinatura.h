#pragma once
// TSignature: the four values of a document's XML signature (enveloped XML-DSig). The writer
// appends them after infNFe; the reader fills them from a signed document; the collection
// refreshes them after signing. GerarXML writes the Signature element (assinatura_xml.cpp).
#include <memory>
#include <string>

namespace nfe {

class TGerador;

class TSignature {
public:
  TSignature() = default;
  TSignature(const TSignature& o) { Assign(o); }
  TSignature& operator=(const TSignature& o) {
    Assign(o);
    return *this;
  }

  std::string URI;              // "#NFe" followed by the key
  std::string DigestValue;      // Base64
  std::string SignatureValue;   // Base64
  std::string X509Certificate;  // Base64 certificate of the signer

  void Clear() {
    URI.clear();
    DigestValue.clear();
    SignatureValue.clear();
    X509Certificate.clear();
  }
  // Copies the four values only; whatever else the class holds stays the target's own.
  void Assign(const TSignature& o) {
    if (this == &o) return;
    URI = o.URI;
    DigestValue = o.DigestValue;
    SignatureValue = o.SignatureValue;
    X509Certificate = o.X509Certificate;
  }

  // The Signature element (the template the signing layer fills, or a signed one) into
  // Gerador().ArquivoFormatoXML; true when no alert was raised.
  bool GerarXML();
  TGerador& Gerador();   // its own generator, made on first use and never shared by a copy

private:
  std::shared_ptr<TGerador> FGerador;
};

}  // namespace nfe
