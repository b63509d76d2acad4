#pragma once
// The endpoint of the companion service: its pooler and table of events (TModelServiceData), the
// endpoint object that sets address and event and sends (TServico), and the choice of endpoint.
#include <memory>
#include <string>

#include "core/servico/dwcliente.h"
#include "core/servico/interfaces.h"

// The pooler with its design settings and the client events holding the service's events table.
class TModelServiceData {
public:
  TModelServiceData();
  TRESTClientPooler dwcp;
  TDWClientEvents dwceMain;
};

class TServico final : public iModelServicoLocalParametros,
                       public iModelServicoLocalHost,
                       public iModelServicoLocalComponent,
                       public std::enable_shared_from_this<TServico> {
public:
  TServico();
  static std::shared_ptr<iModelServicoLocalComponent> New();

  std::shared_ptr<iModelServicoLocalHost> Host() override;
  std::shared_ptr<iModelServicoLocalParametros> Parametros() override;
  std::shared_ptr<iModelServicoLocalComponent> End() override;
  bool Execute(TDWParams& DWParams, std::string& Erro, std::string& Native) override;

  std::shared_ptr<iModelServicoLocalParametros> Nome(const std::string& Value) override;
  std::shared_ptr<iModelServicoLocalParametros> JSonMode(const std::string& Value) override;
  std::shared_ptr<iModelServicoLocalParametros> Encoding(const std::string& Value) override;
  std::shared_ptr<iModelServicoLocalParametros> Encodar(const std::string& Value) override;
  std::shared_ptr<iModelServicoLocalParametros> RequestTimeOut(const int32_t& Value) override;
  // Also builds the welcome message of the event and applies time-out, welcome message, charset
  // and path to the pooler. An event not in the table leaves Value empty.
  std::shared_ptr<iModelServicoLocalComponent> EndParametros(std::unique_ptr<TDWParams>& Value) override;

  std::shared_ptr<iModelServicoLocalHost> Path(const std::string& Value) override;
  std::shared_ptr<iModelServicoLocalHost> User(const std::string& Value) override;
  std::shared_ptr<iModelServicoLocalHost> Senha(const std::string& Value) override;
  std::shared_ptr<iModelServicoLocalHost> Server(const std::string& Value) override;
  std::shared_ptr<iModelServicoLocalHost> Porta(const int32_t& Value) override;
  std::shared_ptr<iModelServicoLocalComponent> EndHost() override;

private:
  template <class I, class V>
  std::shared_ptr<I> Set(V& campo, const V& valor) {
    campo = valor;
    return shared_from_this();
  }
  std::unique_ptr<TModelServiceData> FData;
  std::string FUser, FSenha, FServer;
  int32_t FPorta = PortaServicoPadrao;
  std::string FPath;
  std::string FEncoding = "ASCII";
  std::string FEncodar = "S";
  std::string FJSonMode = "JD";
  std::string FNome;
  int32_t FReqTime = 10000;
  std::string FWelcome;
};

class TControllerServicoConexaoFactory final : public iControllerServicoConexaoFactory {
public:
  static std::shared_ptr<iControllerServicoConexaoFactory> New();
  std::shared_ptr<iModelServicoLocalComponent> Local() override;
  std::shared_ptr<iModelServicoLocalComponent> Remoto() override;
};
