#pragma once
// Certificates made at run time with OpenSSL for the tests: a test CA, server certificates
// for the TLS stand-ins (127.0.0.1 and localhost), and client certificates as PFX files,
// modern (AES, SHA-256 MAC) or legacy (RC2-40 and 3DES, SHA-1 MAC), carrying a CNPJ the
// ICP-Brasil way (otherName 2.16.76.1.3.3) and/or after ":" in the CN.
#include <memory>
#include <string>

#include <openssl/types.h>

namespace quirel::test {

struct ParPEM {
  std::string certificado;   // PEM
  std::string chave;         // PEM, unencrypted
};

struct OpcoesCertificado {
  std::string cn = "LOJA TESTE LTDA:12345678000195";
  std::string cnpjOtherName = "12345678000195";   // "" leaves the otherName out
  long serial = 0;                                 // 0: a fresh one
  std::string serialHex;                           // when set, the serial in hexadecimal (up to 20 bytes)
  int diasAntes = 1;                               // notBefore this many days ago
  int diasValidade = 365;                          // notAfter this many days from now
  bool legado = false;                             // RC2-40 / 3DES PFX with a SHA-1 MAC
  std::string senha = "1234";
};

class AutoridadeTeste {
public:
  explicit AutoridadeTeste(const std::string& nome = "AC QUIREL TESTE");
  ~AutoridadeTeste();
  AutoridadeTeste(const AutoridadeTeste&) = delete;
  AutoridadeTeste& operator=(const AutoridadeTeste&) = delete;

  std::string CertificadoPEM() const;      // the CA's own certificate
  // A server certificate for 127.0.0.1 and localhost, signed by this CA.
  ParPEM Servidor(const std::string& cn = "127.0.0.1");
  // A client certificate signed by this CA, as PFX bytes protected by opcoes.senha.
  std::string PFX(const OpcoesCertificado& opcoes = {});
  // The same certificate and key as PEM (for checking what a signer embedded).
  ParPEM Cliente(const OpcoesCertificado& opcoes = {});

private:
  X509* Emitir(EVP_PKEY* chave, const OpcoesCertificado& o, bool servidor);
  EVP_PKEY* chave_ = nullptr;
  X509* cert_ = nullptr;
  long proximoSerial_ = 4096;
};

// One test CA for the whole test program (made on first use): the stand-ins' server
// certificates and the clients' PFX files come from it.
AutoridadeTeste& AcCompartilhada();

// SHA-1 (Base64) of libxml2's C14N 1.0 of the first element with that local name: what an
// enveloped signature's DigestValue must be.
std::string DigestC14N(const std::string& xml, const char* elemento);

// Bytes (a PFX) as an SQL hex literal: x'...'.
std::string LiteralHex(const std::string& bytes);

}  // namespace quirel::test
