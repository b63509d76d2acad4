#pragma once
// Mail over SMTP (libcurl): one call connects, authenticates when asked, sends one message and
// disconnects; nothing runs in the background.
//
// Security: none (plain, and then no log-in either: a password never travels in clear text),
// STARTTLS when the server offers it (with a user name to log in with, STARTTLS is then
// required: a server without it is refused before the log-in), STARTTLS required, or TLS from
// the first byte (smtps). Whenever TLS is used the server's certificate is verified (chain and
// host name) against the CA given, else the system's CA store.
//
// Every address (sender, recipients, copies, reply-to) is checked before the connection is
// opened: one that is not a mailbox (EnderecoEmailAceitavel) is refused, and nothing is sent.
// So a control character (a CR or LF would start an SMTP command or a header of its own), an
// angle bracket, or a text that lost its domain never reaches the server.
//
// Failures raise ESmtpError naming the step that failed (connection, authentication, sending)
// with the server's own reply line kept, so the office reads what the server said.
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

enum class TSmtpSeguranca { Nenhuma, StartTlsSeOferecido, StartTlsExigido, TlsImplicito };

struct TSmtpConfig {
  std::string Host;
  int Porta = 587;
  TSmtpSeguranca Seguranca = TSmtpSeguranca::Nenhuma;
  std::string Usuario, Senha;   // log-in (AUTH) only inside TLS, and only with a user name
  std::string ArquivoCA;        // CA file (PEM) for the server's certificate; "" the system's
  std::string CAPem;            // or the CA certificates themselves (PEM), taking precedence
  int TimeoutMs = 60000;
};

struct TEmailEndereco {
  std::string Endereco;         // "nome@dominio"
  std::string Nome;             // display name, any UTF-8
};

struct TEmailAnexo {
  std::string Nome;             // file name shown to the recipient
  std::string Arquivo;          // read at sending time when Dados is empty
  std::string Dados;            // the bytes themselves (a document built in memory)
};

struct TEmailMensagem {
  TEmailEndereco De;
  std::vector<std::string> Para, Cc, Cco;
  std::string ResponderPara;    // Reply-To address; "" none
  std::string Assunto;          // UTF-8; written per RFC 2047 when it is not plain ASCII
  std::string Texto;            // text/plain alternative (UTF-8)
  std::string Html;             // text/html (UTF-8); "" sends the text part alone
  std::vector<TEmailAnexo> Anexos;
  TDateTime Data = 0;           // 0: the program clock's now
};

class ESmtpError : public Exception {
public:
  enum class Etapa { Conexao, Autenticacao, Envio };
  ESmtpError(Etapa etapa, const std::string& msg, std::string resposta)
      : Exception(msg), etapa_(etapa), resposta_(std::move(resposta)) {}
  Etapa GetEtapa() const { return etapa_; }
  const std::string& RespostaServidor() const { return resposta_; }   // last reply line, "" if none

private:
  Etapa etapa_;
  std::string resposta_;
};

// Sends the message; ESmtpError on any failure.
void SmtpEnviar(const TSmtpConfig& cfg, const TEmailMensagem& msg);

// A mailbox as SMTP writes one (RFC 5321), the one rule every address the back office mails to
// passes: "local@domain" of at most 254 characters; the local part at most 64 characters of
// letters, digits and !#$%&'*+-/=?^_`{|}~, a dot only between two of them; the domain two or more
// labels joined by dots, each of 1 to 63 letters, digits and hyphens, neither first nor last a
// hyphen, the last one not all digits. Anything else (a control character, a blank, an angle
// bracket, a quoted local part, an address literal, an address cut before or inside its domain)
// is refused.
bool EnderecoEmailAceitavel(std::string_view endereco);
// "Endereço de e-mail inválido: " and the address as typed, its control characters shown as
// \r, \n, \t or \xNN so the message box shows where they were.
std::string MensagemEnderecoInvalido(std::string_view endereco);

// The message as it goes over the wire (RFC 5322 with MIME, CRLF line ends): multipart/mixed
// when there are attachments, around multipart/alternative (text, HTML) when both texts are set.
// Attachments are read here; a missing file raises ESmtpError (step Envio).
std::string MontarMensagemMime(const TEmailMensagem& msg);
// An RFC 2047 encoded-word header value (UTF-8, Base64) when the text is not plain printable
// ASCII; the text unchanged otherwise. Each encoded word holds whole characters.
std::string CodificarCabecalho(const std::string& texto);
