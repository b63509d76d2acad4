#pragma once
// The controllers of the connection layer: they read the installation's settings ("server.dat",
// the fixed database user, the ports) and hand out ready objects.
#include <memory>
#include <string>

#include "core/conexao/interfaces.h"

// The database server's port: server.dat's "PORTA" when given, else PortaBancoPadrao, unless a
// test points the program at another server.
constexpr int PortaBancoPadrao = 3309;
int PortaBanco();
void SetPortaBanco(int porta);   // 0 restores server.dat's port or PortaBancoPadrao

// Section "SERVER" of "c:\pelmo\quirel\dat\server.dat" (a missing file gives the defaults).
std::string ServerDatPrimario();   // key "PRIMARIO", default "LocalHost": database and service host
std::string ServerDatBanco();      // key "DB", default "QUIREL"

class TControllerConexoesFactoryConexao final : public iControllerFactoryConexao {
public:
  static std::shared_ptr<iControllerFactoryConexao> New();
  // Host PRIMARIO (no fallback host), database DB, the program's database user, driver MySQL.
  // The database's exception propagates when the connection cannot be opened.
  std::shared_ptr<iModelConexao> Conexao() override;
  // Host PRIMARIO, service "QrlService.exe" (path "/pelmo/QrlService.exe/"), no user, port 55407;
  // charset ASCII, time-out 10000 ms and no welcome message until the caller sets them.
  std::shared_ptr<iModelConexao> ConexaoDW() override;
};

// Hands out parameter accessors that share one connection and one query of its own. The
// connection opens when the controller is made (its failure raises from New).
class TControllerFactoryPegaParam final : public iControllerFactoryPegaParam {
public:
  TControllerFactoryPegaParam();
  static std::shared_ptr<iControllerFactoryPegaParam> New();
  std::shared_ptr<iModelPegaParam> PegaParam() override;

private:
  std::shared_ptr<iModelDataSet> FDataSet;
  std::shared_ptr<iModelConexao> FConn;
};
