/*
 * Turns the installation's server.dat settings into connection objects by running the model
 * layer's chained setters from Parametros() to Conectar(). Each setting is read through a TIniFile
 * made for that call, except that a port held in the process-wide override wins over the file. The
 * parameter controller builds on this: it opens a connection, puts one query over it and gives
 * that same query to the accessors it hands out.
 */
#include "core/conexao/controllerconexoes.h"

#include <atomic>

#include "core/conexao/modelconexoes.h"
#include "core/dm/udm.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/sysutils.h"

namespace {

// 0 means no override. It is atomic so that one thread may set the port while another reads it.
std::atomic<int> gPortaBanco{0};

// The program's own database account.
constexpr const char* kUsuarioBanco = "CyaOovb";
constexpr const char* kSenhaBanco = "Jhu542607";

TIniFile ServerDat() { return TIniFile(TDM::ServerDatPath()); }

}  // namespace

int PortaBanco() {
  int p = gPortaBanco.load();
  if (p > 0) return p;
  int64_t porta = 0;   // server.dat's "PORTA", as the data module reads it
  // Text that is not a number, 0 and negative values fall through to the default: "3310" gives
  // 3310, while "0" or "abc" gives 3309.
  if (TryStrToInt(ServerDat().ReadString("SERVER", "PORTA", ""), porta) && porta > 0) return static_cast<int>(porta);
  return PortaBancoPadrao;
}

void SetPortaBanco(int porta) { gPortaBanco.store(porta > 0 ? porta : 0); }

std::string ServerDatPrimario() { return ServerDat().ReadString("SERVER", "PRIMARIO", "LocalHost"); }
std::string ServerDatBanco() { return ServerDat().ReadString("SERVER", "DB", "QUIREL"); }

std::shared_ptr<iControllerFactoryConexao> TControllerConexoesFactoryConexao::New() {
  return std::make_shared<TControllerConexoesFactoryConexao>();
}

std::shared_ptr<iModelConexao> TControllerConexoesFactoryConexao::Conexao() {
  return TModelConexoesFactoryConexao::New()
      ->Firedac()
      ->Parametros()
      ->DataBase(ServerDatBanco())
      ->UserName(kUsuarioBanco)
      ->Password(kSenhaBanco)
      ->DriverID("MySQL")
      ->Server(ServerDatPrimario())
      ->Porta(PortaBanco())
      ->EndParametros()
      ->Conectar();
}

std::shared_ptr<iModelConexao> TControllerConexoesFactoryConexao::ConexaoDW() {
  return TModelConexoesFactoryConexao::New()
      ->DW()
      ->Parametros()
      ->DataBase("QrlService.exe")
      ->UserName("")
      ->Password("")
      ->Server(ServerDatPrimario())
      ->Porta(PortaServico())
      ->EndParametros()
      ->Conectar();
}

TControllerFactoryPegaParam::TControllerFactoryPegaParam()
    : FConn(TControllerConexoesFactoryConexao::New()->Conexao()) {
  // Assigned in the body because FDataSet is declared before FConn: in the initializer list it
  // would be built first, from a still empty FConn, and the query wrapper would raise
  // EInvalidCast.
  FDataSet = TModelConexaoFactoryDataSet::New()->FireDac(FConn);
}

std::shared_ptr<iControllerFactoryPegaParam> TControllerFactoryPegaParam::New() {
  return std::make_shared<TControllerFactoryPegaParam>();
}

std::shared_ptr<iModelPegaParam> TControllerFactoryPegaParam::PegaParam() {
  return TModelConexaoFactoryPegaParam::New()->FireDac(FDataSet);
}
