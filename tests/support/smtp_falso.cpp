/*
 * Plays the server side of an SMTP session for tests of mail sending. Atender runs on the server's
 * thread, one connection at a time, and answers command by command, with the refusals in op_
 * taking the place of the normal replies. The message under way and the logged-in user belong to
 * the connection, while the finished messages, the dialogue and the connection count are shared
 * with the test under mu_.
 */
#include "smtp_falso.h"

#include <algorithm>
#include <cctype>

#include "platform/net/base64.h"

namespace quirel::test {
namespace {

std::string Maiusc(std::string s) {
  // The unsigned char parameter matters: std::toupper is undefined for the negative values a plain
  // char can hold.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}

std::string Endereco(const std::string& linha) {
  // "MAIL FROM:<a@b> SIZE=9" gives "a@b"; an empty "<>" and a line without brackets both give "".
  auto a = linha.find('<'), b = linha.find('>');
  if (a == std::string::npos || b == std::string::npos || b < a) return {};
  return linha.substr(a + 1, b - a - 1);
}

std::string B64(const std::string& s) {
  std::string r;
  // Bad base64 becomes a marker text instead of an error, so the login fails in the ordinary
  // comparison.
  return Base64Decode(s, r) ? r : std::string("\x01invalido");
}

}  // namespace

SmtpFalso::SmtpFalso(AutoridadeTeste& ac, Opcoes opcoes) : op_(std::move(opcoes)) {
  servidor_ = std::make_unique<ServidorTcp>(&ac, false, [this](Canal& c) { Atender(c); });
}

std::vector<SmtpFalso::Mensagem> SmtpFalso::Mensagens() const {
  std::lock_guard<std::mutex> l(mu_);
  return mensagens_;
}

std::vector<SmtpFalso::Linha> SmtpFalso::Dialogo() const {
  std::lock_guard<std::mutex> l(mu_);
  return dialogo_;
}

int SmtpFalso::Conexoes() const {
  std::lock_guard<std::mutex> l(mu_);
  return conexoes_;
}

void SmtpFalso::Atender(Canal& c) {
  {
    // Counted before the handshake and the greeting, so failed and refused connections count too.
    std::lock_guard<std::mutex> l(mu_);
    ++conexoes_;
  }
  if (op_.tlsImplicito && !c.IniciarTls()) return;
  if (!op_.recusaConexao.empty()) {
    c.Escrever(op_.recusaConexao + "\r\n");
    return;
  }
  c.Escrever("220 smtp.quirel.test ESMTP pronto\r\n");
  Mensagem m;
  std::string usuario;
  std::string linha;
  // Every line of the client's outside the message body goes into the log.
  auto ler = [&](std::string& l) {
    if (!c.LerLinha(l)) return false;
    // Locked only after the line has arrived, so the test can read Dialogo while the server waits
    // for the client.
    std::lock_guard<std::mutex> g(mu_);
    dialogo_.push_back({c.EmTls(), l});
    return true;
  };
  while (ler(linha)) {
    std::string cmd = Maiusc(linha.substr(0, linha.find(' ')));
    if (cmd == "EHLO" || cmd == "HELO") {
      std::string r = "250-smtp.quirel.test\r\n";
      if (op_.ofereceStartTls && !c.EmTls()) r += "250-STARTTLS\r\n";
      r += "250-AUTH PLAIN LOGIN\r\n250 8BITMIME\r\n";
      c.Escrever(r);
    } else if (cmd == "STARTTLS") {
      if (!op_.ofereceStartTls || c.EmTls()) {
        c.Escrever("502 5.5.1 STARTTLS indisponivel\r\n");
        continue;
      }
      // This reply must go out in plain text, as the client starts the handshake only after
      // reading it.
      c.Escrever("220 2.0.0 Pronto para TLS\r\n");
      if (!c.IniciarTls()) return;
    } else if (cmd == "AUTH") {
      std::string resto = linha.size() > 5 ? linha.substr(5) : "";
      std::string mec = Maiusc(resto.substr(0, resto.find(' ')));
      std::string inicial = resto.find(' ') == std::string::npos ? "" : resto.substr(resto.find(' ') + 1);
      std::string u, s;
      if (mec == "PLAIN") {
        if (inicial.empty()) {
          c.Escrever("334 \r\n");
          if (!ler(inicial)) return;
        }
        std::string d = B64(inicial);   // authzid \0 authcid \0 password
        // For "\0a\0b" the zeros are at 0 and 2, giving user "a" and password "b". With fewer than
        // two zeros both stay empty.
        auto p1 = d.find('\0'), p2 = d.find('\0', p1 == std::string::npos ? 0 : p1 + 1);
        if (p1 != std::string::npos && p2 != std::string::npos) {
          u = d.substr(p1 + 1, p2 - p1 - 1);
          s = d.substr(p2 + 1);
        }
      } else if (mec == "LOGIN") {
        if (inicial.empty()) {
          c.Escrever("334 VXNlcm5hbWU6\r\n");
          if (!ler(inicial)) return;
        }
        u = B64(inicial);
        c.Escrever("334 UGFzc3dvcmQ6\r\n");
        std::string ls;
        if (!ler(ls)) return;
        s = B64(ls);
      } else {
        c.Escrever("504 5.5.4 Mecanismo desconhecido\r\n");
        continue;
      }
      // A scripted refusal comes before the comparison, so even the right password fails and
      // usuario stays empty.
      if (!op_.recusaAuth.empty()) c.Escrever(op_.recusaAuth + "\r\n");
      else if (u == op_.usuario && s == op_.senha) {
        usuario = u;
        c.Escrever("235 2.7.0 Autenticado\r\n");
      } else {
        c.Escrever("535 5.7.8 Usuario ou senha invalidos\r\n");
      }
    } else if (cmd == "MAIL") {
      // Starts afresh so that recipients of an earlier message on this connection do not carry
      // over.
      m = Mensagem{};
      m.de = Endereco(linha);
      c.Escrever("250 2.1.0 Ok\r\n");
    } else if (cmd == "RCPT") {
      m.para.push_back(Endereco(linha));
      c.Escrever("250 2.1.5 Ok\r\n");
    } else if (cmd == "DATA") {
      c.Escrever("354 Termine com <CRLF>.<CRLF>\r\n");
      // The body is read straight from the channel, which keeps it out of the dialogue. A lone "."
      // ends it, and a line sent as "..x" is stored as ".x".
      std::string dl;
      while (c.LerLinha(dl) && dl != ".") m.dados += (dl.rfind("..", 0) == 0 ? dl.substr(1) : dl) + "\r\n";
      if (!op_.recusaDados.empty()) {
        c.Escrever(op_.recusaDados + "\r\n");
        continue;
      }
      m.tls = c.EmTls();
      m.usuario = usuario;
      {
        std::lock_guard<std::mutex> l(mu_);
        // Stored before the 250, so a client that has its reply can already find the message in
        // Mensagens.
        mensagens_.push_back(m);
      }
      c.Escrever("250 2.0.0 Ok: na fila\r\n");
    } else if (cmd == "QUIT") {
      c.Escrever("221 2.0.0 Tchau\r\n");
      return;
    } else if (cmd == "RSET" || cmd == "NOOP") {
      c.Escrever("250 2.0.0 Ok\r\n");
    } else {
      c.Escrever("500 5.5.2 Comando desconhecido\r\n");
    }
  }
}

}  // namespace quirel::test
