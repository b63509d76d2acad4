// A1 certificates read from PFX bytes made at run time: modern and legacy files, where the
// CNPJ comes from, and the refusals an office sees.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include "platform/rtl/datetime.h"
#include "platform/xml/certificado.h"
#include "support/certificados.h"

using quirel::test::AutoridadeTeste;
using quirel::test::OpcoesCertificado;

namespace {

// Built once, on first use. Its name is also the issuer the first test expects, so the two
// literals must change together.
AutoridadeTeste& AC() {
  static AutoridadeTeste ac("AC QUIREL TESTE v5");
  return ac;
}

TEST(CertificadoA1, ReadsModernAndLegacyFilesWithTheirDetails) {
  for (bool legado : {false, true}) {
    SCOPED_TRACE(legado ? "legado" : "moderno");
    OpcoesCertificado o;
    o.legado = legado;
    o.serial = 0x1A2B3C4D;
    // A space, a symbol and accented letters check that the password is encoded alike when the
    // file is made and when it is read.
    o.senha = "s3nh@ çá";
    o.diasValidade = 100;
    TCertificadoA1 c = TCertificadoA1::CarregarPFX(AC().PFX(o), o.senha);
    // The serial reads back as uppercase hexadecimal without a prefix.
    EXPECT_EQ(c.NumeroSerie(), "1A2B3C4D");
    // Titular is the whole common name, RazaoSocial the part before ":" and CNPJ the digits after
    // it.
    EXPECT_EQ(c.Titular(), "LOJA TESTE LTDA:12345678000195");
    EXPECT_EQ(c.RazaoSocial(), "LOJA TESTE LTDA");
    EXPECT_EQ(c.CNPJ(), "12345678000195");
    EXPECT_EQ(c.Emissor(), "AC QUIREL TESTE v5");
    // TDateTime differences are in days, so this allows one day either side of the 100 requested.
    EXPECT_NEAR(c.Validade() - Now(), 100.0, 1.0);
    EXPECT_LT(c.ValidoDesde(), Now());
    // The key handed to TLS belongs to the certificate; the chain came along.
    EXPECT_NE(c.ChavePEM().find("BEGIN PRIVATE KEY"), std::string::npos);
    EXPECT_EQ(X509_check_private_key(c.X509Cert(), c.ChavePrivada()), 1);
    std::string pem = c.CertificadoPEM();
    size_t primeiro = pem.find("BEGIN CERTIFICATE");
    // A second header after the first proves at least two certificates. Were there none, primeiro
    // + 1 would wrap to 0 and the search would still fail.
    EXPECT_NE(pem.find("BEGIN CERTIFICATE", primeiro + 1), std::string::npos) << "cadeia ausente";
    EXPECT_FALSE(c.CertificadoBase64().empty());
    EXPECT_EQ(c.CertificadoBase64().find('\n'), std::string::npos);
  }
}

TEST(CertificadoA1, TakesTheCnpjFromTheOtherNameElseFromTheCommonName) {
  // Punctuation is dropped before counting: "11.111.111/0001-91" leaves 14 digits and is accepted,
  // while the 3 and 11 digit names give an empty CNPJ and no exception.
  struct Caso {
    const char* cn;
    const char* otherName;
    const char* cnpj;
  } casos[] = {
      {"LOJA:11111111000191", "22222222000191", "22222222000191"},   // the otherName wins
      {"LOJA:11.111.111/0001-91", "", "11111111000191"},             // the CN's digits after ":"
      {"LOJA SEM CNPJ", "", ""},
      {"LOJA:123", "", ""},                                          // not 14 digits
      {"PESSOA FISICA:12345678901", "", ""},
  };
  for (const auto& c : casos) {
    OpcoesCertificado o;
    o.cn = c.cn;
    o.cnpjOtherName = c.otherName;
    EXPECT_EQ(TCertificadoA1::CarregarPFX(AC().PFX(o), o.senha).CNPJ(), c.cnpj) << c.cn;
  }
}

TEST(CertificadoA1, RefusesAWrongPasswordADamagedFileAndNothing) {
  OpcoesCertificado o;
  std::string pfx = AC().PFX(o);
  // A wrong password on an intact file, bytes that cannot be read and no bytes at all each have
  // their own message. The damaged row keeps only the first half of the valid file.
  struct Caso {
    std::string bytes, senha, mensagem;
  } casos[] = {
      {pfx, "errada", "Senha do certificado digital inválida."},
      {pfx.substr(0, pfx.size() / 2), o.senha, "Arquivo do certificado inválido"},
      {"não é um PFX", o.senha, "Arquivo do certificado inválido"},
      {"", o.senha, "Certificado digital não informado."},
  };
  for (const auto& c : casos) {
    try {
      TCertificadoA1::CarregarPFX(c.bytes, c.senha);
      ADD_FAILURE() << c.mensagem;
    } catch (const ECertificado& e) {
      // rfind from position 0 tests for a prefix, so the message may carry further detail after
      // the expected text.
      EXPECT_EQ(std::string(e.what()).rfind(c.mensagem, 0), 0u) << e.what();
    }
  }
}

}  // namespace
