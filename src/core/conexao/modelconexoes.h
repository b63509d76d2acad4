#pragma once
// The model objects of the connection layer. They read no files: the controllers
// (controllerconexoes.h) give them the installation's settings.
#include <memory>
#include <string>

#include "core/conexao/interfaces.h"
#include "core/servico/dwcliente.h"

// What both kinds of connection keep: their settings, stored by chaining setters.
template <class T>
class TModelConexaoBase : public iModelConexao,
                          public iModelConexaoParametros,
                          public std::enable_shared_from_this<T> {
public:
  std::shared_ptr<iModelConexaoParametros> Parametros() override { return Self(); }
  std::shared_ptr<iModelConexaoParametros> DataBase(std::string Value) override { return Set(FDataBase, std::move(Value)); }
  std::shared_ptr<iModelConexaoParametros> UserName(std::string Value) override { return Set(FUserName, std::move(Value)); }
  std::shared_ptr<iModelConexaoParametros> Password(std::string Value) override { return Set(FPassword, std::move(Value)); }
  std::shared_ptr<iModelConexaoParametros> DriverID(std::string Value) override { return Set(FDriverID, std::move(Value)); }
  std::shared_ptr<iModelConexaoParametros> Server(std::string Value) override { return Set(FServer, std::move(Value)); }
  std::shared_ptr<iModelConexaoParametros> Porta(int32_t Value) override { return Set(FPorta, Value); }
  // Kept by the service pooler only; a database connection drops it.
  std::shared_ptr<iModelConexaoParametros> Encoding(const std::string& Value) override { return Self(); }
  std::shared_ptr<iModelConexaoParametros> RequestTimeOut(int32_t Value) override { return Set(FRequestTimeOut, Value); }
  std::shared_ptr<iModelConexaoParametros> WelcomeMessage(std::string Value) override { return Set(FWelcomeMessage, std::move(Value)); }
  std::shared_ptr<iModelConexao> EndParametros() override { return this->shared_from_this(); }

protected:
  std::shared_ptr<T> Self() { return this->shared_from_this(); }
  template <class V>
  std::shared_ptr<iModelConexaoParametros> Set(V& campo, V valor) {
    campo = std::move(valor);
    return Self();
  }
  std::string FDataBase, FUserName, FPassword, FDriverID, FServer;
  int32_t FPorta = PortaServicoPadrao;
  int32_t FRequestTimeOut = 10000;
  std::string FWelcomeMessage;
};

// A database connection of its own (MariaDB/MySQL). Conectar closes an open connection first, so
// a second Conectar reconnects with the current settings. The request time-out and the welcome
// message are kept but mean nothing to a database.
class TModelConexaoFiredac final : public TModelConexaoBase<TModelConexaoFiredac> {
public:
  TModelConexaoFiredac();
  ~TModelConexaoFiredac() override;
  static std::shared_ptr<iModelConexao> New();
  std::shared_ptr<iModelConexao> Conectar() override;
  TComponenteConexao EndConexao() override;

private:
  std::unique_ptr<TSQLConnection> FConexao;
};

// The companion service's client pooler. Conectar only configures it: URL path "/pelmo/" +
// database + "/" (empty without a database), compression on, plain HTTP, authentication exactly
// when a user name is set; nothing goes over the network until an event is sent.
class TModelConexaoDW final : public TModelConexaoBase<TModelConexaoDW> {
public:
  TModelConexaoDW();
  ~TModelConexaoDW() override;
  static std::shared_ptr<iModelConexao> New();
  std::shared_ptr<iModelConexao> Conectar() override;
  TComponenteConexao EndConexao() override;
  // "ASCII", "UTF8" or "ANSI" without regard to case; anything else is ASCII.
  std::shared_ptr<iModelConexaoParametros> Encoding(const std::string& Value) override;

private:
  std::unique_ptr<TRESTClientPooler> FConexao;
  TEncodeSelect FEncoding = TEncodeSelect::esASCII;
};

// A query over a database connection. It keeps its connection alive for as long as it lives,
// so a query (or a parameter accessor over it) never outlives the connection it runs on.
class TModelConexoesDataSetFireDac final : public iModelDataSet,
                                           public std::enable_shared_from_this<TModelConexoesDataSetFireDac> {
public:
  // EInvalidCast when the connection is not a database connection.
  explicit TModelConexoesDataSetFireDac(std::shared_ptr<iModelConexao> Conexao);
  ~TModelConexoesDataSetFireDac() override;
  static std::shared_ptr<iModelDataSet> New(std::shared_ptr<iModelConexao> Conexao);

  std::shared_ptr<iModelDataSet> Open() override;
  std::shared_ptr<iModelDataSet> Sentenca(std::string aSentenca) override;
  bool EndExecute() override;
  TSQLQuery& EndDataSet() override;

private:
  std::shared_ptr<iModelConexao> FConexao;
  std::unique_ptr<TSQLQuery> FTable;
  std::string FSentenca;
};

// Reader and writer of the system parameters in tbsis001, through a query wrapper.
class TModelConexoesPegaParamFiredac final
    : public iModelPegaParam,
      public std::enable_shared_from_this<TModelConexoesPegaParamFiredac> {
public:
  explicit TModelConexoesPegaParamFiredac(std::shared_ptr<iModelDataSet> DataSet);
  static std::shared_ptr<iModelPegaParam> New(std::shared_ptr<iModelDataSet> DataSet);

  int32_t getInt(std::string Value) override;
  std::string getString(std::string Value) override;
  TDateTime getDate(std::string Value) override;
  double getFloat(std::string Value) override;
  std::shared_ptr<iModelPegaParam> parametro(std::string Value) override;
  std::shared_ptr<iModelPegaParam> usuario(std::string Value) override;
  std::shared_ptr<iModelPegaParam> Setar(int32_t Value) override;
  std::shared_ptr<iModelPegaParam> Setar(float Value) override;
  std::shared_ptr<iModelPegaParam> Setar(std::string Value) override;
  std::shared_ptr<iModelPegaParam> Setar(TDateTime Value) override;
  // Refuses (Exception "Erro : ...") a name or value longer than its column, which the server
  // would cut silently: a cut name would overwrite another parameter.
  bool Gravar() override;

private:
  std::shared_ptr<iModelDataSet> FDataSet;
  std::string FParametro, FUsuario, FValue, FTipo;
};

class TModelConexoesFactoryConexao final : public iModelFactoryConexao {
public:
  static std::shared_ptr<iModelFactoryConexao> New();
  std::shared_ptr<iModelConexao> Firedac() override;
  std::shared_ptr<iModelConexao> DW() override;
  std::shared_ptr<iModelEventoDW> EventoDW() override;
};

class TModelConexaoFactoryDataSet final : public iModelFactoryDataSet {
public:
  static std::shared_ptr<iModelFactoryDataSet> New();
  std::shared_ptr<iModelDataSet> FireDac(std::shared_ptr<iModelConexao> Conexao) override;
  std::shared_ptr<iModelDataSetDW> DW() override;
  void EventoDW() {}
};

class TModelConexaoFactoryPegaParam final : public iModelFactoryPegaParam {
public:
  static std::shared_ptr<iModelFactoryPegaParam> New();
  std::shared_ptr<iModelPegaParam> FireDac(std::shared_ptr<iModelDataSet> DataSet) override;
};

// Widths of the tbsis001 columns that Gravar checks.
constexpr int TamanhoSisPar = 12;
constexpr int TamanhoSisVal = 50;
