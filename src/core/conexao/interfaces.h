#pragma once
// Interfaces of the connection layer: a connection of its own (to the database or to the companion
// service), a query over a database connection, the system parameters of table tbsis001, and the
// factories that hand them out.
//
// Objects live while someone holds a std::shared_ptr to one of their interfaces. Setters store
// their argument and return the same object through the same interface, so calls chain; an
// operation named End... climbs back to the parent interface:
//   con->Parametros()->RequestTimeOut(60000)->WelcomeMessage("...")->EndParametros()->Conectar();
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "platform/db/db.h"
#include "platform/rtl/datetime.h"

class TRESTClientPooler;

// A component asked for the kind it is not ("Conversão de tipo inválida").
class EInvalidCast : public Exception {
  using Exception::Exception;
};

class iModelConexao;
class iModelConexaoParametros;
class iModelDataSet;
class iModelPegaParam;

// What EndConexao hands out: the database connection or the service's client pooler.
using TComponenteConexao = std::variant<TSQLConnection*, TRESTClientPooler*>;

class iModelConexao {
public:
  virtual ~iModelConexao() = default;
  // Applies the stored parameters: opens (or reopens) the database connection, or configures the
  // pooler (nothing goes over the network until an event is sent). Database failures raise.
  virtual std::shared_ptr<iModelConexao> Conectar() = 0;
  virtual TComponenteConexao EndConexao() = 0;
  virtual std::shared_ptr<iModelConexaoParametros> Parametros() = 0;
};

class iModelConexaoParametros {
public:
  virtual ~iModelConexaoParametros() = default;
  virtual std::shared_ptr<iModelConexaoParametros> DataBase(std::string Value) = 0;
  virtual std::shared_ptr<iModelConexaoParametros> UserName(std::string Value) = 0;
  virtual std::shared_ptr<iModelConexaoParametros> Password(std::string Value) = 0;
  virtual std::shared_ptr<iModelConexaoParametros> DriverID(std::string Value) = 0;
  virtual std::shared_ptr<iModelConexaoParametros> Server(std::string Value) = 0;
  virtual std::shared_ptr<iModelConexaoParametros> Porta(int32_t Value) = 0;
  virtual std::shared_ptr<iModelConexaoParametros> Encoding(const std::string& Value) = 0;
  virtual std::shared_ptr<iModelConexaoParametros> RequestTimeOut(int32_t Value) = 0;
  virtual std::shared_ptr<iModelConexaoParametros> WelcomeMessage(std::string Value) = 0;
  virtual std::shared_ptr<iModelConexao> EndParametros() = 0;
};

// A query over a database connection.
class iModelDataSet {
public:
  virtual ~iModelDataSet() = default;
  virtual std::shared_ptr<iModelDataSet> Open() = 0;                        // runs the stored statement
  virtual std::shared_ptr<iModelDataSet> Sentenca(std::string aSentenca) = 0;
  // Runs the stored statement as a command and returns true; a failure raises Exception with
  // "Erro : " followed by the database's message.
  virtual bool EndExecute() = 0;
  virtual TSQLQuery& EndDataSet() = 0;                                      // fields read by name
};

// A system parameter of tbsis001.
//
// Reading: getString of a name with no row is empty; getInt, getFloat and getDate of it raise
// EConvertError, as of any text that is not an integer, a number or "yyyy-mm-dd hh:nn:ss".
// Writing: the setters keep the value and its type letter ("I", "F", "C", "D") until Gravar.
// Setar takes a date-time as TDateTime, which is a double: pass a floating value as float.
class iModelPegaParam {
public:
  virtual ~iModelPegaParam() = default;
  virtual int32_t getInt(std::string Value) = 0;
  virtual std::string getString(std::string Value) = 0;
  virtual TDateTime getDate(std::string Value) = 0;
  virtual double getFloat(std::string Value) = 0;
  virtual std::shared_ptr<iModelPegaParam> parametro(std::string Value) = 0;
  virtual std::shared_ptr<iModelPegaParam> usuario(std::string Value) = 0;   // kept, not used
  virtual std::shared_ptr<iModelPegaParam> Setar(int32_t Value) = 0;
  virtual std::shared_ptr<iModelPegaParam> Setar(float Value) = 0;
  virtual std::shared_ptr<iModelPegaParam> Setar(std::string Value) = 0;
  virtual std::shared_ptr<iModelPegaParam> Setar(TDateTime Value) = 0;
  // Inserts or replaces the row of the name; raises on failure (see iModelDataSet::EndExecute).
  virtual bool Gravar() = 0;
};

// Declared for the service side of the connection layer; nothing implements them.
class iModelDataSetDW {
public:
  virtual ~iModelDataSetDW() = default;
};
class iModelEventoDW {
public:
  virtual ~iModelEventoDW() = default;
};

// ---- factories ---------------------------------------------------------------------------------

class iModelFactoryConexao {
public:
  virtual ~iModelFactoryConexao() = default;
  virtual std::shared_ptr<iModelConexao> Firedac() = 0;      // a new database connection
  virtual std::shared_ptr<iModelConexao> DW() = 0;           // a new companion-service connection
  virtual std::shared_ptr<iModelEventoDW> EventoDW() = 0;    // always empty
};

class iModelFactoryDataSet {
public:
  virtual ~iModelFactoryDataSet() = default;
  virtual std::shared_ptr<iModelDataSet> FireDac(std::shared_ptr<iModelConexao> Conexao) = 0;
  virtual std::shared_ptr<iModelDataSetDW> DW() = 0;         // always empty
};

class iModelFactoryPegaParam {
public:
  virtual ~iModelFactoryPegaParam() = default;
  virtual std::shared_ptr<iModelPegaParam> FireDac(std::shared_ptr<iModelDataSet> DataSet) = 0;
};

class iControllerFactoryConexao {
public:
  virtual ~iControllerFactoryConexao() = default;
  // An open database connection built from "server.dat"; the database's exception on failure.
  virtual std::shared_ptr<iModelConexao> Conexao() = 0;
  // The companion service's pooler built from "server.dat", configured, not yet used.
  virtual std::shared_ptr<iModelConexao> ConexaoDW() = 0;
};

class iControllerFactoryPegaParam {
public:
  virtual ~iControllerFactoryPegaParam() = default;
  // A new parameter accessor over the controller's own connection and query.
  virtual std::shared_ptr<iModelPegaParam> PegaParam() = 0;
};
