#pragma once
// The factory the screens ask for a companion service: each operation makes a new endpoint at the
// local service and a new model of that service on it.
#include <memory>

#include "core/servico/interfaces.h"

class TControllerServicoFactory final : public iControllerServicoFactory {
public:
  static std::shared_ptr<iControllerServicoFactory> New();
  std::shared_ptr<iModelServicoServidor> Servidor() override;
  std::shared_ptr<iModelServicoNfeEventos> NfeEventos() override;
  std::shared_ptr<iModelServicoMovimentoEstoque> MovimentoEstoqueCompras() override;
  std::shared_ptr<iModelServicoMovimentoEstoque> MovimentoEstoqueMovimento() override;
  std::shared_ptr<iModelServicoMovimentoEstoque> MovimentoEstoqueEntradas() override;
  std::shared_ptr<iModelServicoMovimentoEstoque> MovimentoEstoqueVendas() override;
  std::shared_ptr<iModelServicoMovimentoEstoque> MovimentoEstoqueSaidas() override;
  std::shared_ptr<iModelServicoMovimentoEstoque> MovimentoEstoqueTudo() override;

private:
  std::shared_ptr<iModelServicoLocalComponent> NovoServico();
  std::shared_ptr<iModelServicoLocalComponent> FServico;   // the endpoint of the last call
};
