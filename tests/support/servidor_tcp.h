#pragma once
// A TCP server on 127.0.0.1 (a free port) for the stand-ins of outside services: one thread
// accepts connections and runs the handler on each, one after the other. Channels speak plain
// text and can turn to TLS (from the first byte or by STARTTLS) with a certificate of the
// test CA, optionally demanding a client certificate of that CA.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <openssl/types.h>

namespace quirel::test {

struct ParPEM;
class AutoridadeTeste;

class Canal {
public:
  Canal(int fd, SSL_CTX* ctx) : fd_(fd), ctx_(ctx) {}
  ~Canal();
  Canal(const Canal&) = delete;
  Canal& operator=(const Canal&) = delete;

  // Handshake as a server; false when the client left or failed it.
  bool IniciarTls();
  bool EmTls() const { return ssl_ != nullptr; }
  // The subject of the client's certificate, "" when it gave none.
  std::string SujeitoCliente() const;

  bool LerLinha(std::string& linha);            // without CR LF; false at the end of the stream
  bool LerBytes(size_t n, std::string& dados);
  bool Escrever(const std::string& dados);
  void Fechar();

private:
  int Ler(char* buf, int n);
  int fd_;
  SSL_CTX* ctx_;
  SSL* ssl_ = nullptr;
  std::string buffer_;
};

class ServidorTcp {
public:
  using Atendimento = std::function<void(Canal&)>;
  // ac: the CA whose server certificate TLS uses (nullptr: plain only). exigirCliente: TLS
  // demands a client certificate issued by that CA.
  ServidorTcp(AutoridadeTeste* ac, bool exigirCliente, Atendimento atendimento);
  ~ServidorTcp();
  ServidorTcp(const ServidorTcp&) = delete;
  ServidorTcp& operator=(const ServidorTcp&) = delete;
  int Porta() const { return porta_; }

private:
  void Laco();
  int fd_ = -1;
  int porta_ = 0;
  SSL_CTX* ctx_ = nullptr;
  Atendimento atendimento_;
  std::atomic<bool> parar_{false};
  std::thread thread_;
};

}  // namespace quirel::test
