#include "core/conexao/controllerconexoes.h"

#include <atomic>

#include "core/conexao/modelconexoes.h"
#include <cstdlib>
#include "platform/rtl/inifiles.h"

namespace {

std::atomic<int> gPortaBanco{0};

// The program's own database account.
constexpr const char* kUsuarioBanco = "CyaOovb";
constexpr const char* kSenhaBanco = "Jhu542607";

// PROVISIONAL until the path mapping of platform/os lands.
std::string MapWindowsPath(std::string p) {
  const char* raiz = std::getenv("QUIREL_DRIVES");
  std::string r = raiz && *raiz ? raiz : "/var/lib/quirel";
  std::string resto = LowerCase(p.substr(2));
  for (auto& c : resto) if (c == '\\') c = '/';
  return r + "/" + LowerCase(p.substr(0, 1)) + resto;
}

TIniFile ServerDat() { return TIniFile(MapWindowsPath("c:\\pelmo\\quirel\\dat\\server.dat")); }

}  // namespace

int PortaBanco() {
  int p = gPortaBanco.load();
  return p > 0 ? p : PortaBancoPadrao;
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
  FDataSet = TModelConexaoFactoryDataSet::New()->FireDac(FConn);
}

std::shared_ptr<iControllerFactoryPegaParam> TControllerFactoryPegaParam::New() {
  return std::make_shared<TControllerFactoryPegaParam>();
}

std::shared_ptr<iModelPegaParam> TControllerFactoryPegaParam::PegaParam() {
  return TModelConexaoFactoryPegaParam::New()->FireDac(FDataSet);
}
