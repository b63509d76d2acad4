#pragma once
// Enveloped XML-DSig (C14N 1.0, RSA-SHA1, SHA-1 digest, certificate in KeyInfo) over xmlsec1,
// signature verification against the certificate the document carries, and schema validation
// with libxml2.
//
// Signing fills a template the text already holds (the Signature element right after the signed
// element, as the NF-e writers put it): the values are spliced into the given bytes, so the
// rest of the text stays exactly as the writer made it. Nothing touches the disk.
#include <string>

#include "platform/rtl/sysutils.h"

class TCertificadoA1;

class EAssinatura : public Exception {
public:
  using Exception::Exception;
};

// Signs the element `elementoAssinado` (the first one carrying an Id attribute, e.g. "infNFe"
// or "infEvento") whose parent is `elementoDocumento` ("NFe", "evento"); returns the signed
// text. When no Signature follows the element, `modelo` (an empty template referencing the Id)
// is first inserted before the document element's closing tag. EAssinatura when the text does
// not parse, the element or the template is missing, or the signature cannot be computed.
std::string AssinarXML(const std::string& xml, const std::string& elementoDocumento,
                       const std::string& elementoAssinado, const TCertificadoA1& certificado,
                       const std::string& modelo = "");

// Checks the signature that follows `elementoAssinado` against the certificate in its KeyInfo
// (digest and signature value; the certificate's trust is not judged here). False with the
// reason in `erro`.
bool VerificarAssinaturaXML(const std::string& xml, const std::string& elementoAssinado, std::string& erro);

// Validates the text against the schema file (parsed once per file and kept). False with every
// libxml2 error, one per line as "Linha N: message", in `erro`.
bool ValidarXMLSchema(const std::string& xml, const std::string& arquivoSchema, std::string& erro);
