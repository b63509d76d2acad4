#pragma once
// Interfaces of the companion-service client: the endpoint (address, event settings, sending),
// one model per service with its parameters, and the factory the screens ask for a service.
//
// A request, as the screens make it:
//   auto mov = TControllerServicoFactory::New()->MovimentoEstoqueSaidas();
//   mov->Parametros()->Filial(1)->Codigo(123)->DatIni("20240301")->DatFim("20240331")->EndParametros();
//   if (mov->Servico()->Execute()->Executou()) { std::string l; mov->lista(l); JsonParaDataSet(l, cds); }
//
// Nothing here raises: a failed request leaves Executou false and its message in Erro.
// Objects live while someone holds a std::shared_ptr to one of their interfaces; setters return
// the same object so calls chain, End... climbs back to the parent interface.
#include <cstdint>
#include <memory>
#include <string>

class TDWParams;
class iModelServicoLocalComponent;
class iModelServicoLocalHost;
class iModelServicoLocalParametros;

// ---- the endpoint ------------------------------------------------------------------------------

class iModelServicoLocalComponent {
public:
  virtual ~iModelServicoLocalComponent() = default;
  virtual std::shared_ptr<iModelServicoLocalHost> Host() = 0;
  virtual std::shared_ptr<iModelServicoLocalParametros> Parametros() = 0;
  virtual std::shared_ptr<iModelServicoLocalComponent> End() = 0;
  // Sends the event named by Parametros()->Nome with the list (output parameters come back in it)
  // and waits. Erro is emptied first; the raw answer goes to Native. True exactly when Erro is empty.
  virtual bool Execute(TDWParams& DWParams, std::string& Erro, std::string& Native) = 0;
};

class iModelServicoLocalParametros {
public:
  virtual ~iModelServicoLocalParametros() = default;
  virtual std::shared_ptr<iModelServicoLocalParametros> Nome(const std::string& Value) = 0;      // event
  virtual std::shared_ptr<iModelServicoLocalParametros> JSonMode(const std::string& Value) = 0;
  virtual std::shared_ptr<iModelServicoLocalParametros> Encoding(const std::string& Value) = 0;  // charset
  virtual std::shared_ptr<iModelServicoLocalParametros> Encodar(const std::string& Value) = 0;
  virtual std::shared_ptr<iModelServicoLocalParametros> RequestTimeOut(const int32_t& Value) = 0;  // ms
  // Applies the settings to the pooler and hands out a fresh parameter list of the event, holding
  // the defaults of its definition; the caller fills it and sends it with Execute.
  virtual std::shared_ptr<iModelServicoLocalComponent> EndParametros(std::unique_ptr<TDWParams>& Value) = 0;
};

class iModelServicoLocalHost {
public:
  virtual ~iModelServicoLocalHost() = default;
  virtual std::shared_ptr<iModelServicoLocalHost> Path(const std::string& Value) = 0;
  virtual std::shared_ptr<iModelServicoLocalHost> User(const std::string& Value) = 0;
  virtual std::shared_ptr<iModelServicoLocalHost> Senha(const std::string& Value) = 0;
  virtual std::shared_ptr<iModelServicoLocalHost> Server(const std::string& Value) = 0;
  virtual std::shared_ptr<iModelServicoLocalHost> Porta(const int32_t& Value) = 0;
  virtual std::shared_ptr<iModelServicoLocalComponent> EndHost() = 0;   // copies the address into the pooler
};

class iControllerServicoConexaoFactory {
public:
  virtual ~iControllerServicoConexaoFactory() = default;
  // The service at the "server.dat" PRIMARIO host, port 55407, path "QrlService.exe".
  virtual std::shared_ptr<iModelServicoLocalComponent> Local() = 0;
  // A remote service; no address is configured for it, so its requests fail with a message.
  virtual std::shared_ptr<iModelServicoLocalComponent> Remoto() = 0;
};

// ---- the services ------------------------------------------------------------------------------

class iModelServico {
public:
  virtual ~iModelServico() = default;
  virtual std::shared_ptr<iModelServico> Execute() = 0;                       // sends the model's event
  virtual std::shared_ptr<iModelServico> Native(std::string& Value) = 0;      // raw answer of the last Execute
  virtual std::shared_ptr<iModelServico> Erro(std::string& Value) = 0;        // failure message of the last Execute
  virtual bool Executou() = 0;                                                // the last Execute succeeded
};

class iModelServicoServidor {
public:
  virtual ~iModelServicoServidor() = default;
  virtual std::shared_ptr<iModelServicoServidor> DataHora(std::string& Value) = 0;
  virtual std::shared_ptr<iModelServicoServidor> Versao(std::string& Value) = 0;
  virtual std::shared_ptr<iModelServico> Servico() = 0;
};

class iModelServicoNfeEventos;

class iModelServicoNfeEventosParametros {
public:
  virtual ~iModelServicoNfeEventosParametros() = default;
  virtual std::shared_ptr<iModelServicoNfeEventosParametros> Filial(const int32_t& Value) = 0;
  virtual std::shared_ptr<iModelServicoNfeEventosParametros> Ordem(const int32_t& Value) = 0;
  virtual std::shared_ptr<iModelServicoNfeEventosParametros> Evento(const std::string& Value) = 0;
  virtual std::shared_ptr<iModelServicoNfeEventosParametros> ProtVazio(const bool& Value) = 0;
  virtual std::shared_ptr<iModelServicoNfeEventos> EndParametros() = 0;
};

class iModelServicoNfeEventos {
public:
  virtual ~iModelServicoNfeEventos() = default;
  // Sends the same request as Servico()->Execute() but keeps its failure to itself: Executou, Erro
  // and Native stay as they were. True on success, and only then lista changes.
  virtual bool Listar() = 0;
  virtual std::shared_ptr<iModelServicoNfeEventos> lista(std::string& Value) = 0;   // JSON dataset text
  virtual std::shared_ptr<iModelServicoNfeEventosParametros> Parametros() = 0;
  virtual std::shared_ptr<iModelServico> Servico() = 0;
};

class iModelServicoMovimentoEstoque;

class iModelServicoMovimentoEstoqueParametros {
public:
  virtual ~iModelServicoMovimentoEstoqueParametros() = default;
  virtual std::shared_ptr<iModelServicoMovimentoEstoqueParametros> Filial(const int32_t& Value) = 0;
  // Entry or exit mark "E", "S" or empty; sent only by the events that have it.
  virtual std::shared_ptr<iModelServicoMovimentoEstoqueParametros> MovE_S(const std::string& Value) = 0;
  virtual std::shared_ptr<iModelServicoMovimentoEstoqueParametros> Codigo(const int32_t& Value) = 0;
  virtual std::shared_ptr<iModelServicoMovimentoEstoqueParametros> Fornec(const int32_t& Value) = 0;
  virtual std::shared_ptr<iModelServicoMovimentoEstoqueParametros> DatIni(const std::string& Value) = 0;  // "yyyymmdd"
  virtual std::shared_ptr<iModelServicoMovimentoEstoqueParametros> DatFim(const std::string& Value) = 0;
  virtual std::shared_ptr<iModelServicoMovimentoEstoque> EndParametros() = 0;
};

class iModelServicoMovimentoEstoque {
public:
  virtual ~iModelServicoMovimentoEstoque() = default;
  virtual std::shared_ptr<iModelServicoMovimentoEstoque> lista(std::string& Value) = 0;   // JSON dataset text
  virtual std::shared_ptr<iModelServicoMovimentoEstoqueParametros> Parametros() = 0;
  virtual std::shared_ptr<iModelServico> Servico() = 0;
};

// Each call makes a new endpoint and a new model on it; nothing is shared between calls.
class iControllerServicoFactory {
public:
  virtual ~iControllerServicoFactory() = default;
  virtual std::shared_ptr<iModelServicoServidor> Servidor() = 0;
  virtual std::shared_ptr<iModelServicoNfeEventos> NfeEventos() = 0;
  virtual std::shared_ptr<iModelServicoMovimentoEstoque> MovimentoEstoqueCompras() = 0;
  virtual std::shared_ptr<iModelServicoMovimentoEstoque> MovimentoEstoqueMovimento() = 0;
  virtual std::shared_ptr<iModelServicoMovimentoEstoque> MovimentoEstoqueEntradas() = 0;
  virtual std::shared_ptr<iModelServicoMovimentoEstoque> MovimentoEstoqueVendas() = 0;
  virtual std::shared_ptr<iModelServicoMovimentoEstoque> MovimentoEstoqueSaidas() = 0;
  virtual std::shared_ptr<iModelServicoMovimentoEstoque> MovimentoEstoqueTudo() = 0;
};
