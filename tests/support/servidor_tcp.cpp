#include "servidor_tcp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "certificados.h"

namespace quirel::test {

Canal::~Canal() { Fechar(); }

// Can be called twice, as the destructor calls it again: both handles are reset once released.
// SSL_free leaves the descriptor open, because SSL_set_fd does not hand over its ownership.
void Canal::Fechar() {
  if (ssl_) {
    SSL_shutdown(ssl_);
    SSL_free(ssl_);
    ssl_ = nullptr;
  }
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
}

bool Canal::IniciarTls() {
  if (!ctx_ || fd_ < 0) return false;
  // Plain bytes read ahead are dropped, so a command sent together with STARTTLS is not taken as
  // having come over TLS.
  buffer_.clear();
  ssl_ = SSL_new(ctx_);
  SSL_set_fd(ssl_, fd_);
  if (SSL_accept(ssl_) != 1) {
    ERR_clear_error();
    SSL_free(ssl_);
    ssl_ = nullptr;
    return false;
  }
  return true;
}

std::string Canal::SujeitoCliente() const {
  if (!ssl_) return {};
  // This call adds a reference, hence the X509_free below.
  X509* c = SSL_get1_peer_certificate(ssl_);
  if (!c) return {};
  char buf[512] = {};
  X509_NAME_oneline(X509_get_subject_name(c), buf, sizeof buf);
  X509_free(c);
  return buf;
}

int Canal::Ler(char* buf, int n) {
  if (fd_ < 0) return -1;
  if (ssl_) {
    int r = SSL_read(ssl_, buf, n);
    if (r <= 0) ERR_clear_error();
    return r;
  }
  return static_cast<int>(recv(fd_, buf, n, 0));
}

// A read may bring more than one line; the surplus stays in buffer_ for the next LerLinha or
// LerBytes. From "a\r\nbc" it gives "a" and keeps "bc".
bool Canal::LerLinha(std::string& linha) {
  for (;;) {
    auto p = buffer_.find('\n');
    if (p != std::string::npos) {
      linha = buffer_.substr(0, p);
      if (!linha.empty() && linha.back() == '\r') linha.pop_back();
      buffer_.erase(0, p + 1);
      return true;
    }
    char buf[4096];
    int r = Ler(buf, sizeof buf);
    if (r <= 0) return false;
    buffer_.append(buf, r);
  }
}

bool Canal::LerBytes(size_t n, std::string& dados) {
  while (buffer_.size() < n) {
    char buf[16384];
    int r = Ler(buf, sizeof buf);
    if (r <= 0) return false;
    buffer_.append(buf, r);
  }
  // Reached only with n bytes at hand; a failed read leaves dados untouched. With n at 0 the
  // socket is not read.
  dados = buffer_.substr(0, n);
  buffer_.erase(0, n);
  return true;
}

bool Canal::Escrever(const std::string& dados) {
  if (fd_ < 0) return false;
  size_t feito = 0;
  while (feito < dados.size()) {
    int r = ssl_ ? SSL_write(ssl_, dados.data() + feito, static_cast<int>(dados.size() - feito))
                 : static_cast<int>(send(fd_, dados.data() + feito, dados.size() - feito, MSG_NOSIGNAL));
    if (r <= 0) {
      ERR_clear_error();
      return false;
    }
    feito += r;
  }
  return true;
}

ServidorTcp::ServidorTcp(AutoridadeTeste* ac, bool exigirCliente, Atendimento atendimento)
    : atendimento_(std::move(atendimento)) {
  // A client that gave up (a time-out) must not kill the test with SIGPIPE on our answer.
  signal(SIGPIPE, SIG_IGN);
  if (ac) {
    ctx_ = SSL_CTX_new(TLS_server_method());
    ParPEM par = ac->Servidor();
    BIO* b = BIO_new_mem_buf(par.certificado.data(), static_cast<int>(par.certificado.size()));
    // The first certificate is the server's own and those after it form the chain. The context
    // takes its own reference to the first, which is freed here, but takes over the extra ones,
    // which are not.
    X509* cert = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
    SSL_CTX_use_certificate(ctx_, cert);
    X509_free(cert);
    while (X509* extra = PEM_read_bio_X509(b, nullptr, nullptr, nullptr)) SSL_CTX_add_extra_chain_cert(ctx_, extra);
    BIO_free(b);
    ERR_clear_error();
    b = BIO_new_mem_buf(par.chave.data(), static_cast<int>(par.chave.size()));
    EVP_PKEY* k = PEM_read_bio_PrivateKey(b, nullptr, nullptr, nullptr);
    SSL_CTX_use_PrivateKey(ctx_, k);
    EVP_PKEY_free(k);
    BIO_free(b);
    if (exigirCliente) {
      std::string ca = ac->CertificadoPEM();
      b = BIO_new_mem_buf(ca.data(), static_cast<int>(ca.size()));
      X509* cac = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
      X509_STORE_add_cert(SSL_CTX_get_cert_store(ctx_), cac);
      X509_free(cac);
      BIO_free(b);
      // SSL_VERIFY_PEER alone would let a client without a certificate through.
      SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
    }
  }
  fd_ = socket(AF_INET, SOCK_STREAM, 0);
  int um = 1;
  setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
  // The port stays 0, so the system picks a free one and getsockname reads it back.
  sockaddr_in end{};
  end.sin_family = AF_INET;
  end.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd_, reinterpret_cast<sockaddr*>(&end), sizeof end) != 0 || listen(fd_, 16) != 0)
    throw std::runtime_error("servidor de teste: porta indisponível");
  socklen_t len = sizeof end;
  getsockname(fd_, reinterpret_cast<sockaddr*>(&end), &len);
  porta_ = ntohs(end.sin_port);
  thread_ = std::thread([this] { Laco(); });
}

// The thread must end before the socket and context it uses are released. Laco sees the flag
// within about 50 ms, or once the running handler returns.
ServidorTcp::~ServidorTcp() {
  parar_ = true;
  if (thread_.joinable()) thread_.join();
  close(fd_);
  SSL_CTX_free(ctx_);
}

void ServidorTcp::Laco() {
  while (!parar_) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    int c = accept(fd_, nullptr, nullptr);
    if (c < 0) continue;
    // A client that stops talking cannot hold the stand-in (and the test) forever.
    timeval tv{10, 0};
    setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    Canal canal(c, ctx_);
    // An exception leaving the thread would end the whole test program.
    try {
      atendimento_(canal);
    } catch (...) {
    }
  }
}

}  // namespace quirel::test
