#pragma once
// An SMTP stand-in on 127.0.0.1: plain, STARTTLS or TLS from the first byte with a certificate
// of the test CA, AUTH PLAIN and LOGIN against one user, scripted refusals at the greeting,
// at AUTH and after DATA, every message recorded with its envelope, and the dialogue logged:
// every line the client sent (the message's own lines apart), and whether TLS carried it.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "certificados.h"
#include "servidor_tcp.h"

namespace quirel::test {

class SmtpFalso {
public:
  struct Opcoes {
    bool tlsImplicito = false;          // smtps: TLS from the first byte
    bool ofereceStartTls = true;        // advertised in EHLO (plain connections)
    std::string usuario = "loja@quirel.test", senha = "segredo";
    std::string recusaConexao;          // greeting reply instead of 220 (e.g. "554 5.3.2 Ocupado")
    std::string recusaAuth;             // reply to AUTH whatever the credentials
    std::string recusaDados;            // reply after the message body instead of 250
  };
  struct Mensagem {
    std::string de;
    std::vector<std::string> para;      // every RCPT TO, in order
    std::string dados;                  // the message as sent, dot-stuffing undone
    bool tls = false;
    std::string usuario;                // "" when no AUTH took place
  };

  struct Linha {
    bool tls = false;
    std::string texto;                  // as received, without its CRLF
  };

  explicit SmtpFalso(AutoridadeTeste& ac) : SmtpFalso(ac, Opcoes{}) {}
  SmtpFalso(AutoridadeTeste& ac, Opcoes opcoes);
  int Porta() const { return servidor_->Porta(); }
  std::vector<Mensagem> Mensagens() const;
  std::vector<Linha> Dialogo() const;
  int Conexoes() const;

private:
  void Atender(Canal& c);
  Opcoes op_;
  mutable std::mutex mu_;
  std::vector<Mensagem> mensagens_;
  std::vector<Linha> dialogo_;
  int conexoes_ = 0;
  std::unique_ptr<ServidorTcp> servidor_;
};

}  // namespace quirel::test
