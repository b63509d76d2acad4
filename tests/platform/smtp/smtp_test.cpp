// SMTP client against the stand-in: security modes, the message on the wire, and failures
// named by their step with the server's reply kept.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/net/base64.h"
#include "platform/net/smtp.h"
#include "support/certificados.h"
#include "support/smtp_falso.h"
#include "support/temp_folder.h"

using quirel::test::AutoridadeTeste;
using quirel::test::SmtpFalso;

namespace {

AutoridadeTeste& AC() { return quirel::test::AcCompartilhada(); }

// Stand-in options with one setting changed.
SmtpFalso::Opcoes Op(void (*muda)(SmtpFalso::Opcoes&)) {
  SmtpFalso::Opcoes o;
  muda(o);
  return o;
}

TSmtpConfig Config(const SmtpFalso& s, TSmtpSeguranca seg) {
  TSmtpConfig c;
  c.Host = "127.0.0.1";
  c.Porta = s.Porta();
  c.Seguranca = seg;
  c.Usuario = "loja@quirel.test";
  c.Senha = "segredo";
  c.CAPem = AC().CertificadoPEM();
  c.TimeoutMs = 10000;
  return c;
}

TEmailMensagem Mensagem() {
  TEmailMensagem m;
  m.De = {"loja@quirel.test", "Loja Ação"};
  m.Para = {"cliente@exemplo.test"};
  m.Assunto = "Nota";
  m.Texto = "ola";
  return m;
}

// Each address field of a message and how a test puts an address into it; an empty one stands
// for itself where the field may be empty (the null sender, no reply-to): a line break there.
struct Campo {
  const char* nome;
  void (*poe)(TEmailMensagem&, const std::string&);
};
const Campo kCampos[] = {
    {"Para", [](TEmailMensagem& m, const std::string& e) { m.Para.push_back(e); }},
    {"Cc", [](TEmailMensagem& m, const std::string& e) { m.Cc = {e}; }},
    {"Cco", [](TEmailMensagem& m, const std::string& e) { m.Cco = {e}; }},
    {"De", [](TEmailMensagem& m, const std::string& e) { m.De.Endereco = e.empty() ? "x\r\n" : e; }},
    {"ResponderPara", [](TEmailMensagem& m, const std::string& e) { m.ResponderPara = e.empty() ? "x\r\n" : e; }},
};

// Undoes Base64 of a MIME part whose headers contain `marca`.
std::string CorpoDaParte(const std::string& dados, const std::string& marca) {
  auto p = dados.find(marca);
  if (p == std::string::npos) return "<ausente>";
  auto ini = dados.find("\r\n\r\n", p) + 4;
  auto fim = dados.find("\r\n--", ini);
  std::string r;
  Base64Decode(dados.substr(ini, fim - ini), r);
  return r;
}

TEST(Smtp, EachSecurityModeUsesTlsAndLogInAsConfigured) {
  struct Caso {
    const char* nome;
    SmtpFalso::Opcoes servidor;
    TSmtpSeguranca seg;
    bool tls;
    const char* usuario;
  } casos[] = {
      // no TLS means no log-in either, though a user and password are configured
      {"plain", {}, TSmtpSeguranca::Nenhuma, false, ""},
      {"starttls oferecido", {}, TSmtpSeguranca::StartTlsSeOferecido, true, "loja@quirel.test"},
      {"starttls exigido", {}, TSmtpSeguranca::StartTlsExigido, true, "loja@quirel.test"},
      {"smtps", Op([](SmtpFalso::Opcoes& o) { o.tlsImplicito = true; }), TSmtpSeguranca::TlsImplicito, true, "loja@quirel.test"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    SmtpFalso s(AC(), c.servidor);
    SmtpEnviar(Config(s, c.seg), Mensagem());
    auto ms = s.Mensagens();
    ASSERT_EQ(ms.size(), 1u);
    EXPECT_EQ(ms[0].tls, c.tls);
    EXPECT_EQ(ms[0].usuario, c.usuario);
    for (const auto& l : s.Dialogo()) EXPECT_TRUE(l.tls || l.texto.rfind("AUTH", 0) != 0) << l.texto;
  }
}

// True when the password appeared on a line the network carried in clear: as typed, or in the
// Base64 of AUTH PLAIN or AUTH LOGIN.
bool SenhaEmClaro(const SmtpFalso& s, const std::string& usuario, const std::string& senha) {
  const std::string formas[] = {senha, Base64Encode(senha), Base64Encode(std::string(1, '\0') + usuario + '\0' + senha),
                                Base64Encode(usuario + '\0' + usuario + '\0' + senha)};
  for (const auto& l : s.Dialogo())
    if (!l.tls)
      for (const std::string& f : formas)
        if (l.texto.find(f) != std::string::npos) return true;
  return false;
}

// A server that offers no STARTTLS, under each setting: the log-in never happens outside TLS.
// With a user name to log in with, "STARTTLS when offered" is refused before the log-in, as
// "STARTTLS required" always is; without one it sends plain, as the plain setting does (which
// never logs in, though a user and password are configured).
TEST(Smtp, AServerWithoutStartTlsNeverReadsThePassword) {
  struct Caso {
    const char* nome;
    TSmtpSeguranca seg;
    bool comUsuario;
    bool envia;
  } casos[] = {
      {"nenhuma, com usuário", TSmtpSeguranca::Nenhuma, true, true},
      {"nenhuma, sem usuário", TSmtpSeguranca::Nenhuma, false, true},
      {"starttls se oferecido, com usuário", TSmtpSeguranca::StartTlsSeOferecido, true, false},
      {"starttls se oferecido, sem usuário", TSmtpSeguranca::StartTlsSeOferecido, false, true},
      {"starttls exigido, com usuário", TSmtpSeguranca::StartTlsExigido, true, false},
      {"starttls exigido, sem usuário", TSmtpSeguranca::StartTlsExigido, false, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    SmtpFalso s(AC(), Op([](SmtpFalso::Opcoes& o) { o.ofereceStartTls = false; }));
    TSmtpConfig cfg = Config(s, c.seg);
    if (!c.comUsuario) cfg.Usuario.clear();
    try {
      SmtpEnviar(cfg, Mensagem());
      EXPECT_TRUE(c.envia) << "enviou";
    } catch (const ESmtpError& e) {
      EXPECT_FALSE(c.envia) << e.what();
      EXPECT_EQ(e.GetEtapa(), ESmtpError::Etapa::Conexao) << e.what();
      EXPECT_NE(std::string(e.what()).find("não oferece conexão segura"), std::string::npos) << e.what();
    }
    auto ms = s.Mensagens();
    ASSERT_EQ(ms.size(), c.envia ? 1u : 0u);
    if (c.envia) {
      EXPECT_FALSE(ms[0].tls);
      EXPECT_EQ(ms[0].usuario, "");
    }
    for (const auto& l : s.Dialogo()) {
      EXPECT_NE(l.texto.rfind("AUTH", 0), 0u) << l.texto;
      if (!c.envia) {
        EXPECT_NE(l.texto.rfind("MAIL", 0), 0u) << l.texto;
      }
    }
    EXPECT_FALSE(SenhaEmClaro(s, "loja@quirel.test", "segredo"));
  }
}

// An address with a line break (or another control character, or an angle bracket) in any
// field: refused before the connection opens, so no command of its own reaches the server.
TEST(Smtp, AnAddressThatCouldAddACommandIsRefusedBeforeAnythingIsSent) {
  const std::string hostis[] = {"cliente@loja.com.br>\r\nRCPT TO:<x@y>", "cliente@loja.com.br\r\nRSET",
                                "cliente@loja.com.br\nDATA", "cliente@loja.com.br\rx", "cli\tente@loja.com.br",
                                std::string("cliente@loja.com.br\0x", 21), "cliente@loja.com.br>", "<cliente@loja.com.br",
                                ""};
  SmtpFalso s(AC());
  for (const Campo& c : kCampos)
    for (const std::string& h : hostis) {
      SCOPED_TRACE(std::string(c.nome) + ": " + h);
      TEmailMensagem m = Mensagem();
      c.poe(m, h);
      try {
        SmtpEnviar(Config(s, TSmtpSeguranca::StartTlsExigido), m);
        ADD_FAILURE() << "enviou";
      } catch (const ESmtpError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Endereço de e-mail inválido: ", 0), 0u) << e.what();
        EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << e.what();
      }
    }
  EXPECT_EQ(s.Conexoes(), 0);
  EXPECT_TRUE(s.Dialogo().empty());
  // Sound addresses: one RCPT each, nothing else.
  TEmailMensagem m = Mensagem();
  m.Cc = {"copia@exemplo.test"};
  SmtpEnviar(Config(s, TSmtpSeguranca::StartTlsExigido), m);
  std::vector<std::string> rcpt;
  for (const auto& l : s.Dialogo())
    if (l.texto.rfind("RCPT", 0) == 0) rcpt.push_back(l.texto);
  EXPECT_EQ(rcpt, (std::vector<std::string>{"RCPT TO:<cliente@exemplo.test>", "RCPT TO:<copia@exemplo.test>"}));
  EXPECT_EQ(MensagemEnderecoInvalido("a@b.c\r\nRCPT\x01"), "Endereço de e-mail inválido: a@b.c\\r\\nRCPT\\x01");
}

// Only a mailbox goes to the server: an address cut by a column narrower than the register
// (seen as "RCPT TO:<departamento.de.compras.e.suprimentos.filial.centr>") or otherwise not one
// is refused naming it, before the connection; every address a shop writes passes.
TEST(Smtp, OnlyAMailboxIsSentToAndAnyOtherTextIsRefusedNamingIt) {
  const std::string cortado = "departamento.de.compras.e.suprimentos.filial.centr";
  const std::pair<std::string, bool> casos[] = {
      {"cliente@loja.com.br", true},
      {"departamento.de.compras.e.suprimentos.filial.centro@distribuidoraalimentos.com.br", true},
      {"Nome.Sobrenome+nfe@Sub-Dominio.Loja.com.br", true},
      {"o'neil_{x}!#$%&*=?^`|~/-@x1.com", true},
      {"a@b.c", true},
      {std::string(64, 'a') + "@" + std::string(63, 'b') + ".com.br", true},
      {cortado, false},                                        // cut before the "@"
      {"compras@distribuidoraalimentos", false},               // cut before the first dot
      {"compras@distribuidoraalimentos.", false},              // cut after it
      {"compras@distribuidoraalimentos.com.b-", false},
      {"compras@-loja.com.br", false},
      {"compras@loja..com.br", false},
      {"compras@.loja.com.br", false},
      {"compras@loja.com.br.", false},
      {"compras@192.168.0.1", false},                          // the last label all digits
      {"compras@[192.168.0.1]", false},                        // address literals: none in a shop
      {"compras@loja_sul.com.br", false},
      {"@loja.com.br", false},
      {".compras@loja.com.br", false},
      {"compras.@loja.com.br", false},
      {"com..pras@loja.com.br", false},
      {"\"com pras\"@loja.com.br", false},                     // quoted local parts: none either
      {"com pras@loja.com.br", false},
      {"a@b@loja.com.br", false},
      {"a@loja.com.br;b@loja.com.br", false},                  // one address, not a list
      {"joão@loja.com.br", false},
      {"compras@lojã.com.br", false},
      {std::string(65, 'a') + "@loja.com.br", false},
      {"a@" + std::string(64, 'b') + ".com.br", false},
      {"a@" + std::string(60, 'b') + "." + std::string(60, 'c') + "." + std::string(60, 'd') + "." +
           std::string(62, 'e') + ".com.br", true},            // 254 characters
      {"ab@" + std::string(60, 'b') + "." + std::string(60, 'c') + "." + std::string(60, 'd') + "." +
           std::string(62, 'e') + ".com.br", false},           // 255
      {"", false},
  };
  for (const auto& [e, ok] : casos) EXPECT_EQ(EnderecoEmailAceitavel(e), ok) << e;

  SmtpFalso s(AC());
  for (const Campo& c : kCampos) {
    SCOPED_TRACE(c.nome);
    TEmailMensagem m = Mensagem();
    c.poe(m, cortado);
    try {
      SmtpEnviar(Config(s, TSmtpSeguranca::StartTlsExigido), m);
      ADD_FAILURE() << "enviou";
    } catch (const ESmtpError& e) {
      EXPECT_EQ(std::string(e.what()), "Endereço de e-mail inválido: " + cortado);
    }
  }
  EXPECT_EQ(s.Conexoes(), 0);
}

TEST(Smtp, TheMessageCarriesRecipientsUtf8SubjectBothTextsAndAttachments) {
  quirel::test::TempFolder tmp;
  std::string binario;
  for (int i = 0; i < 3000; ++i) binario += char(i * 7);
  std::ofstream(tmp / "danfe.pdf", std::ios::binary) << binario;

  SmtpFalso s(AC());
  TEmailMensagem m = Mensagem();
  m.Para = {"a@exemplo.test", "b@exemplo.test"};
  m.Cc = {"c@exemplo.test"};
  m.Cco = {"arquivo@quirel.test"};
  m.Assunto = "NF-e nº 123 — emissão de ação, çedilha e acentuação em um assunto bem comprido";
  m.Texto = "linha 1\r\n.linha com ponto\r\nfim";
  m.Html = "<br>Olá, segue a nota";
  m.Anexos = {{"3519-nfe.xml", "", "<?xml version=\"1.0\"?><NFe/>"}, {"danfe.pdf", tmp / "danfe.pdf", ""}};
  SmtpEnviar(Config(s, TSmtpSeguranca::StartTlsExigido), m);

  auto ms = s.Mensagens();
  ASSERT_EQ(ms.size(), 1u);
  const auto& r = ms[0];
  EXPECT_EQ(r.de, "loja@quirel.test");
  EXPECT_EQ(r.para, (std::vector<std::string>{"a@exemplo.test", "b@exemplo.test", "c@exemplo.test", "arquivo@quirel.test"}));
  EXPECT_EQ(r.dados.find("arquivo@quirel.test"), std::string::npos) << "a cópia oculta não aparece nos cabeçalhos";

  // The subject comes back whole from its encoded words.
  auto ini = r.dados.find("Subject: ");
  auto fim = r.dados.find("\r\n", ini);
  while (r.dados.compare(fim + 2, 1, " ") == 0) fim = r.dados.find("\r\n", fim + 2);
  std::string cab = r.dados.substr(ini + 9, fim - ini - 9), assunto;
  size_t p = 0;
  while ((p = cab.find("=?UTF-8?B?", p)) != std::string::npos) {
    auto q = cab.find("?=", p + 10);
    std::string parte;
    ASSERT_TRUE(Base64Decode(cab.substr(p + 10, q - p - 10), parte));
    assunto += parte;
    p = q + 2;
  }
  EXPECT_EQ(assunto, m.Assunto);
  EXPECT_NE(r.dados.find("From: =?UTF-8?B?"), std::string::npos);

  EXPECT_EQ(CorpoDaParte(r.dados, "text/plain"), m.Texto);
  EXPECT_EQ(CorpoDaParte(r.dados, "text/html"), m.Html);
  EXPECT_EQ(CorpoDaParte(r.dados, "filename=\"3519-nfe.xml\""), "<?xml version=\"1.0\"?><NFe/>");
  EXPECT_EQ(CorpoDaParte(r.dados, "filename=\"danfe.pdf\""), binario);
}

TEST(Smtp, FailuresNameTheirStepAndKeepTheServersReply) {
  using E = ESmtpError::Etapa;
  struct Caso {
    const char* nome;
    SmtpFalso::Opcoes servidor;
    TSmtpSeguranca seg;
    std::string senha;
    E etapa;
    std::string resposta;
  } casos[] = {
      {"recusa na saudação", Op([](SmtpFalso::Opcoes& o) { o.recusaConexao = "554 5.3.2 Servidor ocupado"; }), TSmtpSeguranca::Nenhuma, "segredo",
       E::Conexao, "554 5.3.2 Servidor ocupado"},
      {"senha errada", {}, TSmtpSeguranca::StartTlsExigido, "errada", E::Autenticacao,
       "535 5.7.8 Usuario ou senha invalidos"},
      {"AUTH recusado", Op([](SmtpFalso::Opcoes& o) { o.recusaAuth = "454 4.7.0 Tente mais tarde"; }), TSmtpSeguranca::StartTlsExigido, "segredo",
       E::Autenticacao, "454 4.7.0 Tente mais tarde"},
      {"DATA recusado", Op([](SmtpFalso::Opcoes& o) { o.recusaDados = "552 5.3.4 Mensagem grande demais"; }), TSmtpSeguranca::Nenhuma, "segredo",
       E::Envio, "552 5.3.4 Mensagem grande demais"},
      {"TLS exigido sem oferta", Op([](SmtpFalso::Opcoes& o) { o.ofereceStartTls = false; }), TSmtpSeguranca::StartTlsExigido, "segredo", E::Conexao,
       ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    SmtpFalso s(AC(), c.servidor);
    TSmtpConfig cfg = Config(s, c.seg);
    cfg.Senha = c.senha;
    try {
      SmtpEnviar(cfg, Mensagem());
      ADD_FAILURE() << "enviou";
    } catch (const ESmtpError& e) {
      EXPECT_EQ(e.GetEtapa(), c.etapa) << e.what();
      if (!c.resposta.empty()) {
        EXPECT_EQ(e.RespostaServidor(), c.resposta);
        EXPECT_NE(std::string(e.what()).find(c.resposta), std::string::npos) << e.what();
      }
    }
    EXPECT_TRUE(s.Mensagens().empty());
  }
}

TEST(Smtp, AServerCertificateOfAnotherAuthorityOrNoServerIsAConnectionFailure) {
  AutoridadeTeste outra("AC ESTRANHA");
  SmtpFalso s(outra);
  try {
    SmtpEnviar(Config(s, TSmtpSeguranca::StartTlsExigido), Mensagem());
    ADD_FAILURE() << "aceitou um certificado de outra AC";
  } catch (const ESmtpError& e) {
    EXPECT_EQ(e.GetEtapa(), ESmtpError::Etapa::Conexao);
    EXPECT_NE(std::string(e.what()).find("não é confiável"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(s.Mensagens().empty());

  int porta;
  { SmtpFalso fechado(AC()); porta = fechado.Porta(); }
  TSmtpConfig cfg;
  cfg.Host = "127.0.0.1";
  cfg.Porta = porta;
  try {
    SmtpEnviar(cfg, Mensagem());
    ADD_FAILURE();
  } catch (const ESmtpError& e) {
    EXPECT_EQ(e.GetEtapa(), ESmtpError::Etapa::Conexao);
    EXPECT_NE(std::string(e.what()).find("Não foi possível conectar"), std::string::npos) << e.what();
  }
}

TEST(Smtp, EncodedWordsHoldWholeCharactersAndPlainAsciiStaysAsIs) {
  EXPECT_EQ(CodificarCabecalho("Nota fiscal 123"), "Nota fiscal 123");
  std::string longo;
  for (int i = 0; i < 40; ++i) longo += "ção";
  std::string cod = CodificarCabecalho(longo), volta;
  size_t p = 0;
  while ((p = cod.find("=?UTF-8?B?", p)) != std::string::npos) {
    auto q = cod.find("?=", p + 10);
    EXPECT_LE(q + 2 - p, 75u);
    std::string parte;
    ASSERT_TRUE(Base64Decode(cod.substr(p + 10, q - p - 10), parte));
    EXPECT_EQ(parte.size() % 5, 0u) << "palavra partida no meio de um caractere";
    volta += parte;
    p = q + 2;
  }
  EXPECT_EQ(volta, longo);
}

}  // namespace
