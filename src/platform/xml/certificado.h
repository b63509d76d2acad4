#pragma once
// A1 certificates: a PFX (PKCS#12) read from memory with its password, legacy RC2/3DES files
// included. The private key lives only in this process's memory: nothing is written to disk,
// and the client-certificate and signing layers take it from here.
//
// What the office sees of a certificate: serial number (hexadecimal, upper case, as the
// certificate screens list it), holder (the subject's CN), company name (the CN before ":"),
// CNPJ, expiry and issuing authority.
#include <memory>
#include <string>
#include <string_view>

#include <openssl/types.h>

#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

// A PFX that cannot be read (wrong password, damaged file, no private key): the message is the
// one the screens show.
class ECertificado : public Exception {
public:
  using Exception::Exception;
};

class TCertificadoA1 {
public:
  // Loads the PFX bytes; ECertificado on failure.
  static TCertificadoA1 CarregarPFX(std::string_view pfx, const std::string& senha);

  TCertificadoA1(TCertificadoA1&&) noexcept;
  TCertificadoA1& operator=(TCertificadoA1&&) noexcept;
  ~TCertificadoA1();

  std::string NumeroSerie() const;   // "1A2B..." hexadecimal digits, upper case
  std::string Titular() const;       // the subject's CN ("LOJA LTDA:12345678000195")
  std::string RazaoSocial() const;   // the CN up to ":" (the whole CN without one)
  // The ICP-Brasil otherName 2.16.76.1.3.3 of the subject alternative names; else the digits
  // after ":" in the CN; "" when neither holds 14 digits.
  std::string CNPJ() const;
  std::string Emissor() const;       // the issuer's CN (its O when it has no CN)
  TDateTime Validade() const;        // notAfter, in the machine's local time
  TDateTime ValidoDesde() const;     // notBefore, likewise

  std::string CertificadoDER() const;
  std::string CertificadoBase64() const;   // DER in Base64 on one line (KeyInfo of signatures)
  std::string CertificadoPEM() const;      // the certificate and the chain the PFX brought
  std::string ChavePEM() const;            // unencrypted PKCS#8; stays in memory (TLS blobs)

  X509* X509Cert() const;
  EVP_PKEY* ChavePrivada() const;

private:
  struct Dados;
  explicit TCertificadoA1(std::unique_ptr<Dados> d);
  std::unique_ptr<Dados> d_;
};

// Makes the legacy algorithms of old PFX files (RC2-40, 3DES) available to OpenSSL in this
// process; called by CarregarPFX, harmless to call again.
void HabilitarAlgoritmosLegados();
