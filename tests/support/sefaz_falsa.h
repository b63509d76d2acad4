#pragma once
// A tax-authority stand-in on 127.0.0.1: HTTPS with a server certificate of the test CA,
// demanding a client certificate of that CA, SOAP 1.2 by path (the five NF-e 4.00 services),
// scripted answers, every request recorded with the checks a real authority makes: the batch
// against enviNFe_v4.00.xsd, an event's texts against its schema's lengths, and each document's
// signature.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "certificados.h"
#include "servidor_tcp.h"

namespace quirel::test {

class SefazFalsa {
public:
  struct Pedido {
    std::string servico;          // "Autorizacao", "RetAutorizacao", ... (by path)
    std::string caminho;
    std::string contentType;
    std::string dados;            // the message inside nfeDadosMsg
    std::string cliente;          // subject of the client certificate
    std::string erroEsquema;      // enviNFe: "" when the batch is valid; envEvento: "" when each text is
                                  // within the event schema's length (xJust 15 to 255, xCorrecao 15 to
                                  // 1000 characters)
    std::string erroAssinatura;   // enviNFe and envEvento: "" when every signature verifies
  };
  struct Resposta {
    std::string dados;            // the answer element (retEnviNFe, ...) inside nfeResultMsg
    int atrasoMs = 0;             // answered after this wait (a reply past the client's time-out)
    int status = 200;
  };
  using Roteiro = std::function<Resposta(const Pedido&)>;

  SefazFalsa(AutoridadeTeste& ac, bool exigirCliente = true);
  int Porta() const { return servidor_->Porta(); }
  std::string Url(const std::string& servico) const;

  // Answers of a service in order; the last one repeats. A script, when set, wins.
  void Responder(const std::string& servico, Resposta r);
  void Roteirizar(const std::string& servico, Roteiro r);
  std::vector<Pedido> Pedidos() const;
  std::vector<Pedido> Pedidos(const std::string& servico) const;

  // Writes the installation's webservices.ini (mapped "c:\pelmo\quirel\ret\dat\") pointing the
  // NF-e and NFC-e services of the state, both environments, to this stand-in.
  void InstalarEnderecos(const std::string& uf = "SP") const;

  // ---- answers ----
  static std::string ProtNFe(const std::string& chave, int cStat, const std::string& xMotivo,
                             const std::string& nProt = "135240000000001",
                             const std::string& dhRecbto = "2024-03-15T10:31:05-03:00");
  static std::string RetEnviNFe(int cStat, const std::string& xMotivo, const std::string& nRec = "",
                                const std::string& prot = "");
  static std::string RetConsReciNFe(int cStat, const std::string& xMotivo, const std::string& nRec,
                                    const std::string& prot = "");
  static std::string RetConsSitNFe(int cStat, const std::string& xMotivo, const std::string& chave,
                                   const std::string& prot = "");
  static std::string RetEnvEvento(int cStatLote, int cStatEvento, const std::string& xMotivo, const std::string& chave,
                                  int tpEvento, int nSeq, const std::string& nProt = "135240000009999");
  static std::string RetStatus(int cStat, const std::string& xMotivo);
  // The keys of the documents (or the event's key) in a request.
  static std::vector<std::string> Chaves(const Pedido& p);

private:
  void Atender(Canal& c);
  mutable std::mutex mu_;
  std::map<std::string, std::deque<Resposta>> respostas_;
  std::map<std::string, Roteiro> roteiros_;
  std::vector<Pedido> pedidos_;
  std::unique_ptr<ServidorTcp> servidor_;
};

}  // namespace quirel::test
