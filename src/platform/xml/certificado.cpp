/*
 * Loads a PFX held in memory through OpenSSL and answers questions about the certificate, private
 * key and chain inside it. CarregarPFX is the way in: it decodes the bytes, checks the password
 * and the key pairing, and throws ECertificado before an object exists, so the getters use the
 * certificate and key handles without testing them. Each getter works its answer out again from
 * those handles, which one Dados owns and which move with the object; a moved-from object holds
 * none and must not be queried. OpenSSL's error queue is emptied along the way, so a stale error
 * does not end up in a later message.
 */
#include "platform/xml/certificado.h"

#include <cstdlib>
#include <ctime>
#include <mutex>

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "platform/net/base64.h"

namespace {

// The ICP-Brasil otherName that carries a company's CNPJ.
constexpr const char* kOidCnpj = "2.16.76.1.3.3";

std::string SoDigitos(std::string_view s) {
  std::string r;
  for (char c : s)
    if (c >= '0' && c <= '9') r += c;
  return r;
}

// Takes the newest entry of OpenSSL's error queue as text and then empties the whole queue. With
// nothing queued the result is an empty string, so a message built with it simply ends after its
// colon.
std::string ErroOpenSSL() {
  unsigned long e = ERR_peek_last_error();
  char buf[256] = {};
  if (e) ERR_error_string_n(e, buf, sizeof buf);
  ERR_clear_error();
  return buf;
}

std::string TextoAsn1(const ASN1_STRING* s) {
  if (!s) return {};
  return std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)), ASN1_STRING_length(s));
}

// Reads the first entry of that kind in the name and converts it to UTF-8 whatever ASN.1 string
// type it was stored in. An absent entry and a failed conversion both give "". OpenSSL allocates
// the converted buffer, so it is copied and then released here.
std::string CampoNome(const X509_NAME* nome, int nid) {
  int i = X509_NAME_get_index_by_NID(nome, nid, -1);
  if (i < 0) return {};
  ASN1_STRING* s = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(nome, i));
  unsigned char* utf8 = nullptr;
  int n = ASN1_STRING_to_UTF8(&utf8, s);
  if (n < 0) return {};
  std::string r(reinterpret_cast<char*>(utf8), n);
  OPENSSL_free(utf8);
  return r;
}

TDateTime DataAsn1(const ASN1_TIME* t) {
  struct tm tm {};
  if (!t || ASN1_TIME_to_tm(t, &tm) != 1) return 0;
  // The broken-down time is UTC, so timegm and not mktime must turn it into an instant;
  // localtime_r then applies the machine's zone. At UTC-3, an expiry of 02:30 UTC on 10 March
  // becomes 23:30 on 9 March, so the date shown can differ from the one in the certificate.
  time_t utc = timegm(&tm);
  struct tm local {};
  localtime_r(&utc, &local);
  return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
         EncodeTime(local.tm_hour, local.tm_min, local.tm_sec, 0);
}

// Copies by length because a memory BIO's content has no terminator. The BIO still owns that
// buffer, so the copy has to be made before BIO_free.
std::string Bio(BIO* b) {
  char* p = nullptr;
  long n = BIO_get_mem_data(b, &p);
  return std::string(p, n > 0 ? n : 0);
}

}  // namespace

void HabilitarAlgoritmosLegados() {
  static std::once_flag uma;
  static OSSL_PROVIDER* padrao = nullptr;
  static OSSL_PROVIDER* legado = nullptr;
  std::call_once(uma, [] {
    // Loading one provider by hand stops OpenSSL from loading the default one by itself.
    padrao = OSSL_PROVIDER_load(nullptr, "default");
    legado = OSSL_PROVIDER_load(nullptr, "legacy");
    // A provider that does not load is not reported here: its pointer stays null, the error is
    // dropped, and a PFX that depends on it fails later in CarregarPFX.
    ERR_clear_error();
    // Unloaded at exit, before OpenSSL's own clean-up (registered earlier, so it runs later).
    std::atexit([] {
      if (legado) OSSL_PROVIDER_unload(legado);
      if (padrao) OSSL_PROVIDER_unload(padrao);
    });
  });
}

// Sole owner of the three OpenSSL objects. The free functions accept null, so a half-filled Dados
// is released correctly when CarregarPFX throws midway.
struct TCertificadoA1::Dados {
  X509* cert = nullptr;
  EVP_PKEY* chave = nullptr;
  STACK_OF(X509)* cadeia = nullptr;
  ~Dados() {
    X509_free(cert);
    EVP_PKEY_free(chave);
    sk_X509_pop_free(cadeia, X509_free);
  }
};

// The constructor, moves and destructor are defined here, after Dados, because unique_ptr needs
// the complete type to delete it.
TCertificadoA1::TCertificadoA1(std::unique_ptr<Dados> d) : d_(std::move(d)) {}
TCertificadoA1::TCertificadoA1(TCertificadoA1&&) noexcept = default;
TCertificadoA1& TCertificadoA1::operator=(TCertificadoA1&&) noexcept = default;
TCertificadoA1::~TCertificadoA1() = default;

TCertificadoA1 TCertificadoA1::CarregarPFX(std::string_view pfx, const std::string& senha) {
  HabilitarAlgoritmosLegados();
  ERR_clear_error();
  if (pfx.empty()) throw ECertificado("Certificado digital não informado.");
  // d2i_PKCS12 advances the pointer it is given, hence a separate variable for it.
  const auto* p = reinterpret_cast<const unsigned char*>(pfx.data());
  PKCS12* p12 = d2i_PKCS12(nullptr, &p, static_cast<long>(pfx.size()));
  if (!p12) throw ECertificado("Arquivo do certificado inválido (PFX ilegível): " + ErroOpenSSL());
  // The password is checked on its own before parsing so that a wrong one gets its own message
  // instead of a general failure to open. The -1 makes OpenSSL measure the password up to its
  // terminator.
  if (!PKCS12_verify_mac(p12, senha.c_str(), -1)) {
    PKCS12_free(p12);
    ERR_clear_error();
    throw ECertificado("Senha do certificado digital inválida.");
  }
  auto d = std::make_unique<Dados>();
  int ok = PKCS12_parse(p12, senha.c_str(), &d->chave, &d->cert, &d->cadeia);
  PKCS12_free(p12);
  if (!ok) throw ECertificado("Não foi possível abrir o certificado digital: " + ErroOpenSSL());
  // Parsing can succeed on a PFX that holds certificates and no key, so success alone does not
  // prove that both handles are filled.
  if (!d->cert || !d->chave) throw ECertificado("O arquivo do certificado não contém a chave privada.");
  if (X509_check_private_key(d->cert, d->chave) != 1) {
    ERR_clear_error();
    throw ECertificado("A chave privada não corresponde ao certificado digital.");
  }
  return TCertificadoA1(std::move(d));
}

std::string TCertificadoA1::NumeroSerie() const {
  // The serial goes through a BIGNUM because it can be longer than a native integer. The
  // hexadecimal text comes in whole bytes, so a serial of 0x1A2 reads "01A2".
  BIGNUM* bn = ASN1_INTEGER_to_BN(X509_get0_serialNumber(d_->cert), nullptr);
  char* hex = BN_bn2hex(bn);
  std::string r = hex ? hex : "";
  OPENSSL_free(hex);
  BN_free(bn);
  return r;
}

std::string TCertificadoA1::Titular() const { return CampoNome(X509_get_subject_name(d_->cert), NID_commonName); }

std::string TCertificadoA1::RazaoSocial() const {
  std::string cn = Titular();
  auto p = cn.find(':');
  return p == std::string::npos ? cn : cn.substr(0, p);
}

// The loop stops at the first matching otherName that yields digits. Unless those are exactly 14,
// the digits after the first ":" of the CN are tried under the same rule; an 11-digit number there
// gives "".
std::string TCertificadoA1::CNPJ() const {
  auto* nomes = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(d_->cert, NID_subject_alt_name, nullptr, nullptr));
  std::string achado;
  for (int i = 0; nomes && i < sk_GENERAL_NAME_num(nomes) && achado.empty(); ++i) {
    GENERAL_NAME* g = sk_GENERAL_NAME_value(nomes, i);
    if (g->type != GEN_OTHERNAME) continue;
    char oid[64] = {};
    // The final 1 asks for the dotted number and not a registered name, which is what the
    // comparison with kOidCnpj needs.
    OBJ_obj2txt(oid, sizeof oid, g->d.otherName->type_id, 1);
    if (std::string_view(oid) != kOidCnpj) continue;
    const ASN1_TYPE* v = g->d.otherName->value;
    // Authorities write it as an OCTET STRING or as one of the string types.
    switch (v ? v->type : -1) {
      case V_ASN1_OCTET_STRING: case V_ASN1_PRINTABLESTRING: case V_ASN1_UTF8STRING:
      case V_ASN1_IA5STRING: case V_ASN1_VISIBLESTRING:
        achado = SoDigitos(TextoAsn1(v->value.asn1_string));
        break;
      default: break;
    }
  }
  GENERAL_NAMES_free(nomes);
  ERR_clear_error();
  if (achado.size() == 14) return achado;
  std::string cn = Titular();
  auto p = cn.find(':');
  if (p != std::string::npos) {
    std::string dig = SoDigitos(cn.substr(p + 1));
    if (dig.size() == 14) return dig;
  }
  return {};
}

std::string TCertificadoA1::Emissor() const {
  const X509_NAME* n = X509_get_issuer_name(d_->cert);
  std::string cn = CampoNome(n, NID_commonName);
  return cn.empty() ? CampoNome(n, NID_organizationName) : cn;
}

TDateTime TCertificadoA1::Validade() const { return DataAsn1(X509_get0_notAfter(d_->cert)); }
TDateTime TCertificadoA1::ValidoDesde() const { return DataAsn1(X509_get0_notBefore(d_->cert)); }

std::string TCertificadoA1::CertificadoDER() const {
  unsigned char* der = nullptr;
  // With a null output pointer i2d_X509 allocates the buffer itself, and it must go back through
  // OPENSSL_free.
  int n = i2d_X509(d_->cert, &der);
  if (n <= 0) return {};
  std::string r(reinterpret_cast<char*>(der), n);
  OPENSSL_free(der);
  return r;
}

std::string TCertificadoA1::CertificadoBase64() const { return Base64Encode(CertificadoDER()); }

std::string TCertificadoA1::CertificadoPEM() const {
  BIO* b = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(b, d_->cert);
  // The holder's own certificate is written first and the chain after it, the order in which TLS
  // libraries expect to read a certificate file.
  for (int i = 0; d_->cadeia && i < sk_X509_num(d_->cadeia); ++i) PEM_write_bio_X509(b, sk_X509_value(d_->cadeia, i));
  std::string r = Bio(b);
  BIO_free(b);
  return r;
}

std::string TCertificadoA1::ChavePEM() const {
  BIO* b = BIO_new(BIO_s_secmem());
  if (!b) b = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(b, d_->chave, nullptr, nullptr, 0, nullptr, nullptr);
  std::string r = Bio(b);
  BIO_free(b);
  return r;
}

// Both pointers are borrowed: callers must not free them, and they last as long as the Dados
// behind this object. A move hands Dados over whole, so they stay valid under the new owner.
X509* TCertificadoA1::X509Cert() const { return d_->cert; }
EVP_PKEY* TCertificadoA1::ChavePrivada() const { return d_->chave; }
