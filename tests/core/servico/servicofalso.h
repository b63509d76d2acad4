#pragma once
// A stand-in of the companion service for the tests: a small HTTP server on 127.0.0.1 that a test
// starts itself, on a free port (or on one it names), answering the events of the stock
// movements, the NF-e events and the code tables from fixture data (fixtures/servico.json), and
// failing on demand. It records every request as received, decoded from the wire format that
// core/servico/dwcliente.h documents, and builds its answers in that format on its own.
//
//   ServicoFalso svc;                 // listening
//   SetPortaServico(svc.Porta());     // the program's service port now points at it
//   ... request ...
//   svc.Ultimo().evento, svc.Ultimo().Param("Filial"), svc.Ultimo().caminho ...
#include <nlohmann/json.hpp>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ServicoFalso {
public:
  enum class Falha {
    Nenhuma,
    Recusa,         // stops listening: every connection is refused
    Demora,         // answers only after DemoraMs (the client's time-out runs out first)
    JsonInvalido,   // HTTP 200 with a body that is not JSON
    Erro,           // HTTP 200 with {"error": TextoErro}
    ListaInvalida,  // success, but the dataset parameter is not a JSON dataset
    Http500,        // HTTP 500 with a plain-text body
  };

  struct Param {
    std::string nome, tipo, direcao;
    bool encoded = false;
    nlohmann::json valor;   // texts and datasets already decoded from Base64 when encoded
  };
  struct Pedido {
    std::string metodo, caminho;
    std::map<std::string, std::string> headers;   // names in lower case
    std::string corpo;
    std::string evento, welcome;
    std::vector<Param> params;
    const Param* Achar(const std::string& nome) const;   // exact name; nullptr when absent
    nlohmann::json Valor(const std::string& nome) const;  // null when absent
    std::vector<std::string> Nomes() const;               // parameter names in order
  };

  // porta 0: a free port the system chooses.
  explicit ServicoFalso(int porta = 0);
  ~ServicoFalso();
  ServicoFalso(const ServicoFalso&) = delete;
  ServicoFalso& operator=(const ServicoFalso&) = delete;

  int Porta() const { return porta_; }
  void Falhar(Falha f, std::string textoErro = "Falha simulada do serviço");
  void SetDemoraMs(int ms) { demoraMs_ = ms; }
  // The plain-text body of Http500 ("Internal Server Error" and a line of its own by default).
  void SetCorpoHttp500(std::string corpo);

  std::vector<Pedido> Pedidos() const;
  Pedido Ultimo() const;                  // the last request; an empty one when none came
  size_t Quantos() const;

  // A document of the repository of received documents, answered by NFeXMLRecebido for its key.
  void GuardaXmlRecebido(const std::string& chave, const std::string& xml);

  // The NF-e events stored so far (fixture rows plus those saved through NFeEventosSalvar).
  nlohmann::json EventosNFe() const;

private:
  void Escuta();
  void Atende(int fd);
  nlohmann::json Responde(const Pedido& p, int& status);
  bool Espera(int ms);   // false when the server is stopping

  int porta_ = 0;
  int ouvinte_ = -1;
  int acorda_[2] = {-1, -1};
  std::thread thread_;
  std::atomic<bool> parar_{false};
  std::atomic<Falha> falha_{Falha::Nenhuma};
  std::atomic<int> demoraMs_{5000};
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::string textoErro_;
  std::string corpo500_ = "Internal Server Error\r\nfalha simulada";
  std::vector<Pedido> pedidos_;
  nlohmann::json dados_;
  std::map<std::string, std::string> xmlRecebidos_;
};
