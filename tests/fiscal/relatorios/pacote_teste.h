#pragma once
// What the package tests read back: the test CA of the SMTP stand-in, the HTML body and the
// attachments of a caught message, and the entries of a zip.
#include <zip.h>

#include <map>
#include <string>

#include "platform/net/base64.h"
#include "support/certificados.h"
#include "support/smtp_falso.h"

namespace pacote_teste {

inline quirel::test::AutoridadeTeste& AC() {
  static quirel::test::AutoridadeTeste ac;
  return ac;
}

// The decoded part of a caught message that follows `marca` ("<ausente>" without it).
inline std::string ParteDecodificada(const quirel::test::SmtpFalso::Mensagem& m, const std::string& marca) {
  auto p = m.dados.find(marca);
  if (p == std::string::npos) return "<ausente>";
  auto ini = m.dados.find("\r\n\r\n", p) + 4;
  auto fim = m.dados.find("\r\n--", ini);
  std::string r;
  Base64Decode(m.dados.substr(ini, fim - ini), r);
  return r;
}

// The decoded HTML body of a caught message.
inline std::string Corpo(const quirel::test::SmtpFalso::Mensagem& m) { return ParteDecodificada(m, "text/html"); }

// The decoded bytes of the attachment named `nome` of a caught message ("<ausente>" without it).
inline std::string Anexo(const quirel::test::SmtpFalso::Mensagem& m, const std::string& nome) {
  return ParteDecodificada(m, "filename=\"" + nome + "\"");
}

// The entries of a zip: name -> bytes.
inline std::map<std::string, std::string> LeZip(const std::string& caminho) {
  std::map<std::string, std::string> r;
  int erro = 0;
  zip_t* z = zip_open(caminho.c_str(), ZIP_RDONLY, &erro);
  if (!z) return {{"<erro>", std::to_string(erro)}};
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(z, zip_uint64_t(i), 0, &st);
    std::string dados(st.size, '\0');
    zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
    zip_fread(f, dados.data(), st.size);
    zip_fclose(f);
    r[st.name] = dados;
  }
  zip_close(z);
  return r;
}

}  // namespace pacote_teste
