/*
 * Pairs companion-service models with the endpoint they work through. Each public operation first
 * runs NovoServico, which asks the connection factory for a local endpoint, and passes the result
 * to the static New of one model class. The caller gets the model behind its interface, so it
 * needs no concrete class. The stock operations differ just in the model class they choose.
 */
#include "core/servico/controllerservicos.h"

#include "core/servico/modelservicos.h"
#include "core/servico/servico.h"

std::shared_ptr<iControllerServicoFactory> TControllerServicoFactory::New() {
  return std::make_shared<TControllerServicoFactory>();
}

std::shared_ptr<iModelServicoLocalComponent> TControllerServicoFactory::NovoServico() {
  // The assignment replaces the endpoint of the previous operation, so from here on the factory no
  // longer holds that earlier one.
  FServico = TControllerServicoConexaoFactory::New()->Local();
  return FServico;
}

std::shared_ptr<iModelServicoServidor> TControllerServicoFactory::Servidor() {
  return TModelServicoServidor::New(NovoServico());
}
std::shared_ptr<iModelServicoNfeEventos> TControllerServicoFactory::NfeEventos() {
  return TModelServicoNFeEventos::New(NovoServico());
}
std::shared_ptr<iModelServicoMovimentoEstoque> TControllerServicoFactory::MovimentoEstoqueCompras() {
  return TModelServicoMovimentoEstoqueCompras::New(NovoServico());
}
std::shared_ptr<iModelServicoMovimentoEstoque> TControllerServicoFactory::MovimentoEstoqueMovimento() {
  return TModelServicoMovimentoEstoqueMovimento::New(NovoServico());
}
std::shared_ptr<iModelServicoMovimentoEstoque> TControllerServicoFactory::MovimentoEstoqueEntradas() {
  return TModelServicoMovimentoEstoqueEntradas::New(NovoServico());
}
std::shared_ptr<iModelServicoMovimentoEstoque> TControllerServicoFactory::MovimentoEstoqueVendas() {
  return TModelServicoMovimentoEstoqueVendas::New(NovoServico());
}
std::shared_ptr<iModelServicoMovimentoEstoque> TControllerServicoFactory::MovimentoEstoqueSaidas() {
  return TModelServicoMovimentoEstoqueSaidas::New(NovoServico());
}
std::shared_ptr<iModelServicoMovimentoEstoque> TControllerServicoFactory::MovimentoEstoqueTudo() {
  return TModelServicoMovimentoEstoqueTudo::New(NovoServico());
}
