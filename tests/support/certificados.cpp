/*
 * Builds throwaway X.509 certificates with OpenSSL and offers two text helpers, for XML digests
 * and SQL hex literals. A self-signed authority is made first; its key then signs what Emitir
 * assembles, and the public methods wrap that result with a fresh key as PEM or PKCS#12. Emitir
 * hands its certificate to the caller, who frees it together with the key, while the authority
 * keeps its own pair until destruction. Issuing advances a serial counter held in the authority,
 * so certificates from one instance get successive default serials.
 */
#include "certificados.h"

#include "platform/net/base64.h"
#include "platform/xml/certificado.h"

#include <stdexcept>

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <openssl/asn1t.h>
#include <openssl/bn.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/sha.h>
#include <openssl/x509v3.h>

namespace quirel::test {
namespace {

// Throws with the earliest error waiting in OpenSSL's queue, so a broken fixture stops the test at
// the step named by onde.
void Exigir(bool ok, const char* onde) {
  if (!ok) {
    char buf[256] = {};
    ERR_error_string_n(ERR_get_error(), buf, sizeof buf);
    throw std::runtime_error(std::string("certificados de teste: ") + onde + ": " + buf);
  }
}

// The caller owns the key and releases it with EVP_PKEY_free.
EVP_PKEY* NovaChave() {
  // 2048 bits: what the authorities issue, and what servers accept at the default security level.
  EVP_PKEY* k = EVP_RSA_gen(2048);
  Exigir(k != nullptr, "chave RSA");
  return k;
}

std::string Pem(X509* c) {
  BIO* b = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(b, c);
  char* p = nullptr;
  long n = BIO_get_mem_data(b, &p);
  // p points into the BIO's own buffer, so the text has to be copied before BIO_free.
  std::string r(p, n);
  BIO_free(b);
  return r;
}

std::string Pem(EVP_PKEY* k) {
  BIO* b = BIO_new(BIO_s_mem());
  // With no cipher and no password the key is written unencrypted.
  PEM_write_bio_PrivateKey(b, k, nullptr, nullptr, 0, nullptr, nullptr);
  char* p = nullptr;
  long n = BIO_get_mem_data(b, &p);
  std::string r(p, n);
  BIO_free(b);
  return r;
}

// Values such as "hash" and "keyid" are worked out from the certificates in the context, so the
// public key must be set before this is called. X509_add_ext stores a copy, hence the free that
// follows.
void Extensao(X509* c, X509* emissor, int nid, const char* valor) {
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, emissor, c, nullptr, nullptr, 0);
  X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor);
  Exigir(e != nullptr, valor);
  X509_add_ext(c, e, -1);
  X509_EXTENSION_free(e);
}

void Nome(X509_NAME* n, const std::string& cn) {
  X509_NAME_add_entry_by_txt(n, "C", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("BR"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(n, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("ICP-Brasil Teste"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
}

}  // namespace

AutoridadeTeste::AutoridadeTeste(const std::string& nome) {
  chave_ = NovaChave();
  cert_ = X509_new();
  // The version field counts from zero: 2 means X.509 v3, which extensions require.
  X509_set_version(cert_, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert_), -86400L * 30);
  X509_gmtime_adj(X509_getm_notAfter(cert_), 86400L * 3650);
  X509_set_pubkey(cert_, chave_);
  Nome(X509_get_subject_name(cert_), nome);
  // Issuer equal to subject makes this a self-issued root; the subject must be filled in first.
  X509_set_issuer_name(cert_, X509_get_subject_name(cert_));
  Extensao(cert_, cert_, NID_basic_constraints, "critical,CA:TRUE");
  Extensao(cert_, cert_, NID_key_usage, "critical,keyCertSign,cRLSign");
  Extensao(cert_, cert_, NID_subject_key_identifier, "hash");
  // The signature covers everything set above, so it comes last; a later change would invalidate
  // it.
  Exigir(X509_sign(cert_, chave_, EVP_sha256()) > 0, "assinatura da AC");
}

AutoridadeTeste::~AutoridadeTeste() {
  X509_free(cert_);
  EVP_PKEY_free(chave_);
}

std::string AutoridadeTeste::CertificadoPEM() const { return Pem(cert_); }

X509* AutoridadeTeste::Emitir(EVP_PKEY* chave, const OpcoesCertificado& o, bool servidor) {
  X509* c = X509_new();
  X509_set_version(c, 2);
  // A hexadecimal serial wins over the numeric one, and the counter is used when both are unset:
  // the first such certificate gets 4096, the next 4097.
  if (!o.serialHex.empty()) {
    BIGNUM* bn = nullptr;
    BN_hex2bn(&bn, o.serialHex.c_str());
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(c));
    BN_free(bn);
  } else {
    ASN1_INTEGER_set(X509_get_serialNumber(c), o.serial ? o.serial : proximoSerial_++);
  }
  X509_gmtime_adj(X509_getm_notBefore(c), -86400L * o.diasAntes);
  // Counted from now, so a negative diasValidade gives a certificate that has already expired.
  X509_gmtime_adj(X509_getm_notAfter(c), 86400L * o.diasValidade);
  X509_set_pubkey(c, chave);
  Nome(X509_get_subject_name(c), o.cn);
  X509_set_issuer_name(c, X509_get_subject_name(cert_));
  Extensao(c, cert_, NID_basic_constraints, "critical,CA:FALSE");
  // Copies the authority's subject key identifier, which its constructor therefore has to add.
  Extensao(c, cert_, NID_authority_key_identifier, "keyid");
  if (servidor) {
    Extensao(c, cert_, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    Extensao(c, cert_, NID_ext_key_usage, "serverAuth");
    // Clients that connect by address look for an IP entry here, not a DNS one.
    Extensao(c, cert_, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  } else {
    Extensao(c, cert_, NID_key_usage, "critical,digitalSignature,nonRepudiation,keyEncipherment");
    Extensao(c, cert_, NID_ext_key_usage, "clientAuth,emailProtection");
    if (!o.cnpjOtherName.empty()) {
      // The ICP-Brasil way: otherName 2.16.76.1.3.3 holding the 14 digits as an OCTET STRING.
      std::string san = "otherName:2.16.76.1.3.3;OCTETSTRING:" + o.cnpjOtherName;
      Extensao(c, cert_, NID_subject_alt_name, san.c_str());
    }
  }
  Exigir(X509_sign(c, chave_, EVP_sha256()) > 0, "assinatura do certificado");
  return c;
}

ParPEM AutoridadeTeste::Servidor(const std::string& cn) {
  EVP_PKEY* k = NovaChave();
  OpcoesCertificado o;
  o.cn = cn;
  X509* c = Emitir(k, o, true);
  // The server's own certificate goes before its issuer, the order TLS expects in a chain file.
  ParPEM r{Pem(c) + CertificadoPEM(), Pem(k)};
  X509_free(c);
  EVP_PKEY_free(k);
  return r;
}

ParPEM AutoridadeTeste::Cliente(const OpcoesCertificado& o) {
  EVP_PKEY* k = NovaChave();
  X509* c = Emitir(k, o, false);
  ParPEM r{Pem(c), Pem(k)};
  X509_free(c);
  EVP_PKEY_free(k);
  return r;
}

std::string AutoridadeTeste::PFX(const OpcoesCertificado& o) {
  if (o.legado) HabilitarAlgoritmosLegados();   // RC2-40 lives in OpenSSL's legacy provider
  EVP_PKEY* k = NovaChave();
  X509* c = Emitir(k, o, false);
  STACK_OF(X509)* cadeia = sk_X509_new_null();
  // The stack borrows cert_ without taking a reference, so it is released below with sk_X509_free,
  // which leaves the certificates alone.
  sk_X509_push(cadeia, cert_);
  int nidCert = o.legado ? NID_pbe_WithSHA1And40BitRC2_CBC : NID_aes_256_cbc;
  int nidChave = o.legado ? NID_pbe_WithSHA1And3_Key_TripleDES_CBC : NID_aes_256_cbc;
  PKCS12* p12 = PKCS12_create(o.senha.c_str(), o.cn.c_str(), k, c, cadeia, nidChave, nidCert,
                              PKCS12_DEFAULT_ITER, 1, 0);
  sk_X509_free(cadeia);
  Exigir(p12 != nullptr, "PKCS12_create");
  if (o.legado) {
    // Replaces the MAC that PKCS12_create has just written; -1 takes the password's length up to
    // its terminator.
    Exigir(PKCS12_set_mac(p12, o.senha.c_str(), -1, nullptr, 0, 1, EVP_sha1()) == 1, "MAC SHA-1");
  }
  unsigned char* der = nullptr;
  // Given a null pointer, i2d_PKCS12 allocates the buffer itself, so it must go back through
  // OPENSSL_free.
  int n = i2d_PKCS12(p12, &der);
  std::string r(reinterpret_cast<char*>(der), n > 0 ? n : 0);
  OPENSSL_free(der);
  PKCS12_free(p12);
  X509_free(c);
  EVP_PKEY_free(k);
  return r;
}

AutoridadeTeste& AcCompartilhada() {
  static AutoridadeTeste ac;
  return ac;
}

std::string DigestC14N(const std::string& xml, const char* elemento) {
  xmlDocPtr d = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "x.xml", nullptr, XML_PARSE_NONET);
  if (!d) return {};
  xmlXPathContextPtr ctx = xmlXPathNewContext(d);
  // Namespace nodes must be in the set, or the canonical form would lose its xmlns declarations.
  // Matching on local-name() ignores prefixes.
  std::string expr = std::string("(//. | //@* | //namespace::*)[ancestor-or-self::*[local-name()='") + elemento + "']]";
  xmlXPathObjectPtr nos = xmlXPathEvalExpression(BAD_CAST expr.c_str(), ctx);
  xmlChar* saida = nullptr;
  int n = xmlC14NDocDumpMemory(d, nos->nodesetval, XML_C14N_1_0, nullptr, 0, &saida);
  unsigned char h[SHA_DIGEST_LENGTH];
  SHA1(saida, n > 0 ? n : 0, h);
  xmlFree(saida);
  xmlXPathFreeObject(nos);
  xmlXPathFreeContext(ctx);
  xmlFreeDoc(d);
  // Encodes the 20 raw hash bytes, not their hex text, giving 28 characters.
  return Base64Encode(std::string(reinterpret_cast<char*>(h), sizeof h));
}

std::string LiteralHex(const std::string& bytes) {
  static const char* d = "0123456789abcdef";
  std::string r = "x'";
  // The unsigned type keeps the index within 0 to 15: byte C7 gives "c7", where a signed char
  // would shift to a negative index.
  for (unsigned char c : bytes) {
    r += d[c >> 4];
    r += d[c & 15];
  }
  return r + "'";
}

}  // namespace quirel::test
