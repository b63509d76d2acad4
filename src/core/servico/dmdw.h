#pragma once
// TDMDw: the NF-e events screen's link to the companion service. It takes its own service
// connection from the connection layer and sends the NF-e event and code-table events through it.
// Nothing here raises: each call answers false (or an empty name) when the service failed.
#include <memory>
#include <string>

#include "core/conexao/interfaces.h"
#include "core/servico/dwcliente.h"

class TDMDw {
public:
  TDMDw();
  TDMDw(const TDMDw&) = delete;
  TDMDw& operator=(const TDMDw&) = delete;

  std::shared_ptr<iModelConexao> dwcpMain;   // the service connection; its pooler sends the events
  TDWClientEvents dwceMain;                  // NFeEventosListar, NFeEventosSalvar, TabelasConsulta, NFeXMLRecebido

  // Why the last call failed, as the service client words it ("Serviço auxiliar não encontrado
  // em ..."); empty after a call the service answered (a code it does not know included).
  std::string UltimoErro;

  // The description (TipDsc) of a code of table "tbtip028"; empty when not found or on failure.
  std::string EventosConsultarNome(const std::string& Codigo);
  // Stores an event of a note on the service; true when it answered without error.
  bool EventosNFeSalvar(const std::string& Token, int32_t Filial, int32_t Ordem, int32_t Seq,
                        const std::string& Evento, const std::string& Protocolo, const std::string& Data,
                        int32_t SeqEvento, const std::string& Compl, int32_t Status);
  // The events of a note as a JSON dataset text in Lista; true when the service answered without error.
  bool EventosNFeListar(int32_t Filial, int32_t Ordem, std::string& Lista, const std::string& Evento,
                        bool ProtVazio);

  // The XML of a received document, by its access key, from the repository of received documents
  // (event NFeXMLRecebido). True when the service answered: XML holds the document, empty when
  // the repository has none. False with the service's message in erro when it failed.
  bool XmlRecebido(const std::string& Chave, std::string& XML, std::string& erro);

private:
  // Prepares the connection for the event (time-out 60000 ms, its welcome message) and a fresh
  // parameter list of it.
  std::unique_ptr<TDWParams> Prepara(const std::string& evento);
  bool Envia(const std::string& evento, TDWParams& params);
};
