// The mail sender against the SMTP stand-in: how the branch's SSL and TLS flags reach the
// server, the message a caller's fields make (recipients, copies, subject, the fixed layout
// around the body lines), and failures shown with the server's reply.
#include "fiscal/email/uenvemail.h"

#include <gtest/gtest.h>

#include "core/funcs/instalacao.h"
#include "core/menu/instancia.h"
#include "platform/net/base64.h"
#include "platform/rtl/inifiles.h"
#include "platform/ui/scripted.h"
#include "support/certificados.h"
#include "support/smtp_falso.h"
#include "support/temp_folder.h"

using quirel::test::AutoridadeTeste;
using quirel::test::SmtpFalso;
using quirel::test::TempDrives;

namespace {

// Runs the mail form against SmtpFalso, a server inside the test process, and checks what reached
// it and which box the clerk saw. A test starts the server, builds a branch with Loja that points
// at its port, and calls Envia, which fills and runs one form; the result is read from the return
// value, the form's visibility, the server's messages and the driver's dialogs. The authority
// returned here is created on first use and shared: the servers are built from it, and SetUp
// writes its certificate to the settings before any sender runs.
AutoridadeTeste& AC() {
  static AutoridadeTeste ac;
  return ac;
}

// The decoded body of the MIME part whose headers hold `marca`.
std::string Parte(const std::string& dados, const std::string& marca) {
  // An absent part gives "<ausente>", which no expected text equals, so the comparison fails with
  // a readable value.
  auto p = dados.find(marca);
  if (p == std::string::npos) return "<ausente>";
  // The part's headers end at the first blank line after the marker; the 4 skips the two line
  // breaks themselves.
  auto ini = dados.find("\r\n\r\n", p) + 4;
  // The body ends at the next line starting with two hyphens, the part boundary. Base64 has no
  // hyphen, so the encoded text cannot end the search early.
  auto fim = dados.find("\r\n--", ini);
  std::string r;
  Base64Decode(dados.substr(ini, fim - ini), r);
  return r;
}

class EnvEmail : public ::testing::Test {
protected:
  TempDrives drives;
  TScriptedDriver drv;
  TStringList corpo;

  void SetUp() override {
    SaveFile(drives / "ac.pem", AC().CertificadoPEM());
    TIniFile ini(ArquivoInstalacao());
    // The sender takes its certificate authority from the installation's settings, so the file has
    // to exist and be named here before a TLS case runs.
    ini.WriteString("EMAIL", "ArquivoCA", drives / "ac.pem");
    // The archive mailbox, which receives a blind copy when a caller passes "S" as `cco`.
    ini.WriteString("EMAIL", "Arquivo", "arquivo@quirel.test");
    // Only the middle line has text; the blank ones let the layout test see that the caller's
    // lines are carried as given.
    corpo.Add("<br>");
    corpo.Add("<br> TESTE DE ENVIO");
    corpo.Add("<br>");
  }

  TCli Loja(const SmtpFalso& s, bool ssl, bool tls, const std::string& senha = "segredo") {
    TCli c;
    c.nom = "Loja Teste";
    c.email = "loja@quirel.test";
    c.smtHost = "127.0.0.1";
    // The port is asked of the running server, so the server must exist before the branch is
    // built.
    c.smtPort = std::to_string(s.Porta());
    c.smtUser = "loja@quirel.test";
    // "segredo" is the password the server accepts; the failure test passes "errada" to be refused
    // at log-in.
    c.smtPass = senha;
    c.smtSSL = ssl;
    c.smtTLS = tls;
    return c;
  }

  // Creates the sender as every caller does, fills it and sends.
  bool Envia(const TCli& cli, const std::string& email, const std::string& cc = "", const std::string& cco = "N",
             bool mstErro = true, bool* visivel = nullptr) {
    TInstancia<TfEnvEmail> e(fEnvEmail);
    e->cli = cli;
    e->email = email;
    e->cc = cc;
    e->cco = cco;
    e->assunto = "Teste de Configuração";
    // The form gets a pointer to the fixture's list, which outlives it.
    e->corpo = &corpo;
    e->mstErro = mstErro;
    bool ok = e->enviar();
    // Read before the function returns, because the form belongs to `e` and goes with it. The
    // window stays visible after a sending and is hidden after a failure.
    if (visivel) *visivel = e->Visible();
    return ok;
  }
};

// With neither flag the mail goes plain and without log-in, even if STARTTLS is offered and a user
// is set. SSL alone uses STARTTLS when offered; when it is not, the mail goes only if there is no
// user to log in. TLS, alone or with SSL, sends nothing without STARTTLS.
TEST_F(EnvEmail, TheBranchsSecurityFlagsChooseTheConnection) {
  struct Caso {
    const char* nome;
    bool ssl, tls;
    bool ofereceStartTls;  // the server advertises STARTTLS on its plain port
    bool enviou;
    bool usaTls;
    const char* usuario;   // "" when no log-in took place
    bool semUsuario = false;   // the branch names no user to log in with
  } casos[] = {
      {"nenhum: sem TLS e sem log-in", false, false, true, true, false, ""},
      {"nenhum, servidor sem STARTTLS: sem TLS e sem log-in", false, false, false, true, false, ""},
      {"SSL: STARTTLS oferecido, usado", true, false, true, true, true, "loja@quirel.test"},
      // the password would go in clear: refused before the log-in
      {"SSL: STARTTLS ausente, nada enviado", true, false, false, false, false, ""},
      {"SSL sem usuário: STARTTLS ausente, segue sem TLS e sem log-in", true, false, false, true, false, "", true},
      {"TLS: STARTTLS exigido", false, true, true, true, true, "loja@quirel.test"},
      {"TLS: STARTTLS ausente, nada enviado", false, true, false, false, false, ""},
      {"os dois: STARTTLS exigido", true, true, false, false, false, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    drv.Dialogs.clear();
    SmtpFalso::Opcoes op;
    op.ofereceStartTls = c.ofereceStartTls;
    // A new server for each row, so the message count and the dialogue below belong to that row
    // alone.
    SmtpFalso s(AC(), op);
    bool visivel = false;
    TCli loja = Loja(s, c.ssl, c.tls);
    // Only the user is cleared and the password stays, so it is the missing user name that turns
    // the log-in off.
    if (c.semUsuario) loja.smtUser.clear();
    EXPECT_EQ(Envia(loja, "suporte@quirel.test", "", "N", true, &visivel), c.enviou);
    EXPECT_EQ(visivel, c.enviou);
    // nothing of the log-in ever travels without TLS
    for (const auto& l : s.Dialogo())
      if (!l.tls) {
        // rfind from position 0 can only match at the start, so a result of 0 means the line is an
        // AUTH command.
        EXPECT_NE(l.texto.rfind("AUTH", 0), 0u) << l.texto;
        EXPECT_EQ(l.texto.find("segredo"), std::string::npos) << l.texto;
        // The form AUTH PLAIN uses: a zero byte, the user, a zero byte and the password, encoded
        // together. The first zero is built as a one-character string because a literal starting
        // with it would count as empty.
        EXPECT_EQ(l.texto.find(Base64Encode(std::string(1, '\0') + "loja@quirel.test" + '\0' + "segredo")),
                  std::string::npos) << l.texto;
        // AUTH LOGIN sends the password encoded on its own, which the joined form above would not
        // match.
        EXPECT_EQ(l.texto.find(Base64Encode("segredo")), std::string::npos) << l.texto;
      }
    auto ms = s.Mensagens();
    ASSERT_EQ(ms.size(), c.enviou ? 1u : 0u);
    if (!c.enviou) {
      // Only the start is compared, since what follows depends on the connection error.
      EXPECT_EQ(drv.LastMessage().rfind("Exception - SMTP : ERRO DE CONEXÃO : ", 0), 0u) << drv.LastMessage();
      continue;
    }
    EXPECT_EQ(ms[0].tls, c.usaTls);
    EXPECT_EQ(ms[0].usuario, c.usuario);
    EXPECT_TRUE(drv.Dialogs.empty());
  }
}

TEST_F(EnvEmail, FilesGoAsAttachmentsByTheirNamesAndAMissingOneOfTheListFails) {
  // The files are saved under the temporary drive in lower case, while the sender gets Windows
  // paths with QUIREL\TMP in capitals; both must lead to the same file.
  SaveFile(drives / "c/pelmo/quirel/tmp/123-nfe.xml", "<nfeProc/>");
  SaveFile(drives / "c/pelmo/quirel/tmp/123-nfe.pdf", "%PDF-1.4");
  std::vector<std::string> arqs = {"c:\\pelmo\\QUIREL\\TMP\\123-nfe.xml", "c:\\pelmo\\QUIREL\\TMP\\123-nfe.pdf"};
  SmtpFalso s(AC());
  // Builds the form itself because Envia has no parameters for attachments. mstErro is left at its
  // initial value, and the error box expected at the end shows that failures are displayed by
  // default.
  auto envia = [&](const std::string& arq, const std::vector<std::string>& lista) {
    TInstancia<TfEnvEmail> e(fEnvEmail);
    e->cli = Loja(s, false, true);
    e->email = "cliente@quirel.test";
    e->corpo = &corpo;
    e->arq = arq;
    e->arqs = lista;
    return e->enviar();
  };
  // `arq` missing is left out; the list's files go in order
  ASSERT_TRUE(envia("c:\\pelmo\\QUIREL\\TMP\\nada.txt", arqs));
  const std::string d = s.Mensagens().at(0).dados;
  // The attachment carries the bare file name, without the folder it came from.
  size_t xml = d.find("filename=\"123-nfe.xml\""), pdf = d.find("filename=\"123-nfe.pdf\"");
  EXPECT_NE(xml, std::string::npos) << d;
  EXPECT_NE(pdf, std::string::npos);
  EXPECT_LT(xml, pdf);
  EXPECT_EQ(d.find("nada.txt"), std::string::npos);
  EXPECT_NE(d.find("multipart/mixed"), std::string::npos);
  // one of the list missing: nothing is sent and the error is shown
  arqs.push_back("c:\\pelmo\\QUIREL\\TMP\\sumiu.pdf");
  EXPECT_FALSE(envia("", arqs));
  // Still the one message of the first sending: the two files that do exist were not sent without
  // the third.
  EXPECT_EQ(s.Mensagens().size(), 1u);
  EXPECT_NE(drv.LastMessage().find("sumiu.pdf"), std::string::npos);
}

TEST_F(EnvEmail, TheMessageCarriesTheCallersFieldsInTheFixedLayout) {
  SmtpFalso s(AC());
  // The clock is fixed because the layout prints the sending date and time, compared below to the
  // second.
  drv.SetNow(EncodeDate(2024, 3, 15) + EncodeTime(10, 20, 30, 0));
  // The blanks around the addresses and the semicolon at the end are deliberate: they must be
  // trimmed and must not produce an empty recipient.
  ASSERT_TRUE(Envia(Loja(s, false, true), " a@quirel.test; b@quirel.test;", "c@quirel.test", "S"));
  auto ms = s.Mensagens();
  ASSERT_EQ(ms.size(), 1u);
  EXPECT_EQ(ms[0].de, "loja@quirel.test");
  // The envelope lists everyone who receives the mail, the archive mailbox last; the To and Cc
  // headers name only their own addresses.
  EXPECT_EQ(ms[0].para,
            (std::vector<std::string>{"a@quirel.test", "b@quirel.test", "c@quirel.test", "arquivo@quirel.test"}));
  const std::string& d = ms[0].dados;
  const std::string cabecalho = d.substr(0, d.find("\r\n\r\n"));
  // With several recipients the header is folded: each further address goes on a new line that
  // starts with a space, which mail readers join to the line before.
  EXPECT_NE(cabecalho.find("To: <a@quirel.test>,\r\n <b@quirel.test>\r\n"), std::string::npos) << cabecalho;
  EXPECT_NE(cabecalho.find("Cc: <c@quirel.test>\r\n"), std::string::npos);
  EXPECT_EQ(d.find("arquivo@quirel.test", d.find("\r\n\r\n")), std::string::npos) << "a blind copy stays hidden";
  // The subject has accented letters, which a header cannot hold as they are, so it travels as
  // Base64-encoded UTF-8.
  EXPECT_NE(d.find("Subject: =?UTF-8?B?"), std::string::npos);

  const std::string html = Parte(d, "text/html");
  // The alternative for readers without HTML is the message as it reads, not its markup.
  EXPECT_EQ(Parte(d, "text/plain"),
            "TESTE DE ENVIO\r\n\r\nEmail enviado em 15-03-2024 às 10:20:30!\r\n\r\n"
            "As informacoes contidas nesta mensagem sao CONFIDENCIAIS e protegidas pelo sigilo legal. A divulgacao,\r\n"
            "distribuicao ou reproducao do teor deste documento depende de autorizacao do emissor. Caso V. Sa. nao seja\r\n"
            "o destinatario, preposto, ou a pessoa responsavel pela entrega desta mensagem, fica, desde ja, notificado que\r\n"
            "qualquer divulgacao, distribuicao ou reproducao é estritamente proibida, sujeitando-se o infrator as sancoes\r\n"
            "legais. Caso esta comunicacao tenha sido recebida por engano, favor nos avisar imediatamente, respondendo esta\r\n"
            "mensagem.\r\n\r\nEste email foi enviado pelo módulo e-QUIREL / Pelmo Tecnologia\r\n");
  // The caller's three lines stand in the middle of the fixed text. Here the date and the time are
  // on separate lines, while the plain alternative above has them joined by one space, as a line
  // break in HTML reads as a blank.
  const std::string esperado =
      "<html><body>\r\n<br>\r\n<br>\r\n<br>\r\n<tr align=\"left\" >\r\n"
      "<th width=20%> <font face=\"Verdana\" size=\"2\" color=\"#000080\"> \r\n<br>\r\n<br>\r\n"
      "<br>\r\n<br> TESTE DE ENVIO\r\n<br>\r\n"
      "<br>\r\n<br>\r\n<tr align=\"left\">\r\n<th width=20%> <font face=\"Verdana\" size=\"1\" color=\"#000080\"> \r\n"
      "<br>\r\n<br>\r\n<br>\r\n<strong> Email enviado em 15-03-2024\r\n às 10:20:30! </strong>\r\n<br>\r\n<br>\r\n<br>\r\n"
      "<br>As informacoes contidas nesta mensagem sao CONFIDENCIAIS";
  EXPECT_NE(html.find(esperado), std::string::npos) << html;
  EXPECT_EQ(html.rfind("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"\r\n", 0), 0u);
  EXPECT_NE(html.find("<br>mensagem.\r\n<br>\r\n<br>\r\n<br>Este email foi enviado pelo módulo e-QUIREL / Pelmo "
                      "Tecnologia\r\n</body></html>\r\n"),
            std::string::npos);
}

TEST(TextoDoHtml, ReadsAsTheMailReaderShowsTheHtml) {
  struct Caso {
    std::vector<std::string> html;
    const char* texto;
  } casos[] = {
      {{"<br>          Numero / Serie: 12 / 1", "<br>          CNPJ: 1"}, "Numero / Serie: 12 / 1\r\nCNPJ: 1\r\n"},
      {{"<p>A &amp; B &lt;C&gt; &quot;D&quot; &#233;&#xE7;</p>"}, "A & B <C> \"D\" éç\r\n"},
      {{"um<BR/>dois<br />tres", "quatro"}, "um\r\ndois\r\ntres quatro\r\n"},
      {{"<br>", "<br>", "<br>", "fim &semfim 5%"}, "fim &semfim 5%\r\n"},
      {{"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"", "\"http://www.w3.org/TR/html4/loose.dtd\">",
        "<html><body>", "</body></html>"},
       ""},
  };
  // The rows cover blanks dropped after a break, named, decimal and hexadecimal entities (233 and
  // hex E7 give é and ç), <br> in any spelling, list lines joined by a space, an unknown entity
  // and a loose percent sign kept as typed, and a tag that begins on one list line and ends on the
  // next.
  for (const Caso& c : casos) EXPECT_EQ(TextoDoHtml(c.html), c.texto) << c.html.front();
}

TEST_F(EnvEmail, AFailureIsShownWithTheServersReplyAndTheWindowHides) {
  struct Caso {
    const char* nome;
    // An empty refusal lets that stage pass, so each row fails at exactly one point: greeting,
    // log-in or data.
    const char* recusaConexao;
    const char* recusaDados;
    const char* senha;
    bool mstErro;
    const char* mensagem;   // start of the box's text; "" none shown
    const char* resposta;
  } casos[] = {
      {"senha errada", "", "", "errada", true, "Exception - SMTP : ERRO DE AUTENTICAÇÃO : ",
       "535 5.7.8 Usuario ou senha invalidos"},
      {"recusa na saudação", "554 5.3.2 Ocupado", "", "segredo", true,
       "Exception - SMTP : ERRO DE CONEXÃO : ", "554 5.3.2 Ocupado"},
      {"dados recusados", "", "552 5.3.4 Grande demais", "segredo", true,
       "Exception - SMTP : ERRO DE ENVIO : ", "552 5.3.4 Grande demais"},
      {"sem mostrar", "", "", "errada", false, "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    drv.Dialogs.clear();
    SmtpFalso::Opcoes op;
    op.recusaConexao = c.recusaConexao;
    op.recusaDados = c.recusaDados;
    SmtpFalso s(AC(), op);
    // Starts as true so that the false expected below must have come from the form.
    bool visivel = true;
    EXPECT_FALSE(Envia(Loja(s, false, true, c.senha), "suporte@quirel.test", "", "N", c.mstErro, &visivel));
    EXPECT_FALSE(visivel);
    EXPECT_TRUE(s.Mensagens().empty());
    // With mstErro off the failure is known only by the return value; the box is not shown at all.
    if (*c.mensagem == 0) {
      EXPECT_TRUE(drv.Dialogs.empty());
      continue;
    }
    ASSERT_EQ(drv.Dialogs.size(), 1u);
    const std::string texto = drv.LastMessage();
    EXPECT_EQ(texto.rfind(c.mensagem, 0), 0u) << texto;
    EXPECT_NE(texto.find(c.resposta), std::string::npos) << texto;
  }
}

// An address that is no mailbox, wherever it comes from (the recipients and copies a screen
// passes, the branch's sender, the installation's archive mailbox), stops the sending before
// the connection, named in the message: one carrying a line break never gives the server a
// command of its own, one cut by a narrower column (its domain lost) is never "Enviado." while
// nothing can arrive.
TEST_F(EnvEmail, AnAddressThatIsNoMailboxStopsTheSendingBeforeTheConnection) {
  const std::string hostil = "cliente@loja.com.br>\r\nRCPT TO:<x@y>";
  // Fifty characters that end before any @, as an address looks when its end is lost.
  const std::string cortado = "departamento.de.compras.e.suprimentos.filial.centr";
  struct Caso {
    const char* nome;
    std::string email, cc, remetente, arquivo;
    // Left empty for the rows with a control character, where only the start of the message and
    // the absence of line breaks and tabs are checked.
    std::string nomeado;   // the address the message names, when it has no control character
  } casos[] = {
      {"destinatário", "a@quirel.test;" + hostil, "", "", ""},
      {"cópia", "a@quirel.test", hostil, "", ""},
      {"remetente", "a@quirel.test", "", "loja@quirel.test\r\nRCPT TO:<x@y>", ""},
      // (a settings file cannot hold a line break: another control character stands for it)
      {"caixa de arquivo", "a@quirel.test", "", "", "arquivo@quirel.test\x01RCPT TO:<x@y>"},
      {"tabulação", "a\t@quirel.test", "", "", ""},
      {"destinatário cortado", cortado, "", "", "", cortado},
      {"segundo destinatário cortado", "a@quirel.test; " + cortado + " ;", "", "", "", cortado},
      {"cópia sem domínio", "a@quirel.test", "contador@escritorio", "", "", "contador@escritorio"},
      {"remetente sem domínio", "a@quirel.test", "", "loja", "", "loja"},
      {"caixa de arquivo sem ponto", "a@quirel.test", "", "", "arquivo@quirel", "arquivo@quirel"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    drv.Dialogs.clear();
    // Written before the form runs, and it stays in the settings for the rows that follow.
    if (!c.arquivo.empty()) TIniFile(ArquivoInstalacao()).WriteString("EMAIL", "Arquivo", c.arquivo);
    SmtpFalso s(AC());
    TCli loja = Loja(s, false, true);
    if (!c.remetente.empty()) loja.email = c.remetente;
    bool visivel = true;
    // "S" brings the archive mailbox into the sending only in the rows that set one; the others
    // pass "N", so a bad mailbox left by an earlier row does not stand in for the address they
    // expect to be named.
    EXPECT_FALSE(Envia(loja, c.email, c.cc, c.arquivo.empty() ? "N" : "S", true, &visivel));
    EXPECT_FALSE(visivel);
    // The check comes before any contact: not even a greeting was exchanged.
    EXPECT_EQ(s.Conexoes(), 0);
    ASSERT_EQ(drv.Dialogs.size(), 1u);
    EXPECT_EQ(drv.LastMessage().rfind("Exception - Endereço de e-mail inválido: ", 0), 0u) << drv.LastMessage();
    EXPECT_EQ(drv.LastMessage().find_first_of("\r\n\t"), std::string::npos) << drv.LastMessage();
    if (!c.nomeado.empty()) EXPECT_EQ(drv.LastMessage(), "Exception - Endereço de e-mail inválido: " + c.nomeado);
  }
}

TEST_F(EnvEmail, NoRecipientSendsNothingAndShowsNothing) {
  SmtpFalso s(AC());
  bool visivel = true;
  // A copy and the archive mailbox are both given, yet without a main recipient neither is sent
  // to. Error display is on, so the absence of a box is the form's choice and not the flag's
  // effect.
  EXPECT_FALSE(Envia(Loja(s, false, true), "   ", "c@quirel.test", "S", true, &visivel));
  EXPECT_FALSE(visivel);
  EXPECT_EQ(s.Conexoes(), 0);
  EXPECT_TRUE(drv.Dialogs.empty());
  // Empty and blank pieces are dropped wherever they stand, so a text with nothing but blanks and
  // semicolons gives no recipient.
  EXPECT_EQ(SeparaEnderecos(";a@x; ;b@y ;"), (std::vector<std::string>{"a@x", "b@y"}));
}

}  // namespace
