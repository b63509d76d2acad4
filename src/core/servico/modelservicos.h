/*
 * Gives callers one object per service request, with inputs set by chained calls and outputs read
 * back the same way. TModelServicoBase fixes the sequence, and the derived classes plug into it:
 * Evento names the event, TempoLimite its time limit, Preenche loads the inputs and Guarda takes
 * the outputs. For a service with inputs, the chain goes from Parametros through the setters to
 * EndParametros, then through Servico to Execute, and the result getters come after that. The
 * event and parameter names have to match the table of events in servico.cpp.
 */
#pragma once
// One model per service of the companion service: it fills its event's parameters, sends it
// through its endpoint and keeps what came back. Execute never raises.
#include <memory>
#include <string>

#include "core/servico/interfaces.h"

class TDWParams;

// What every model keeps of its last Execute, and the sending common to all of them.
class TModelServicoBase : public iModelServico, public std::enable_shared_from_this<TModelServicoBase> {
public:
  explicit TModelServicoBase(std::shared_ptr<iModelServicoLocalComponent> DataSet);
  std::shared_ptr<iModelServico> Execute() override;
  std::shared_ptr<iModelServico> Native(std::string& Value) override;
  std::shared_ptr<iModelServico> Erro(std::string& Value) override;
  bool Executou() override;

protected:
  virtual std::string Evento() const = 0;
  // A model overrides this to give up sooner: TModelServicoServidor returns 3000 against the 60000
  // used here.
  virtual int32_t TempoLimite() const { return 60000; }
  virtual void Preenche(TDWParams& params) const = 0;   // the input parameters, by name
  // Not const, unlike Preenche, because it changes the model's result fields.
  virtual void Guarda(const TDWParams& params) = 0;     // the outputs, after a success
  // Sends the event; true on success. Never raises: the message goes to `erro`.
  bool Envia(std::string& erro, std::string& native);

  // Despite its name this is the endpoint the event is sent through, not a data set. Shared
  // ownership keeps the endpoint alive for as long as the model.
  std::shared_ptr<iModelServicoLocalComponent> FDataSet;
  bool FExecutou = false;
  std::string FNative;
  std::string FErro;
};

class TModelServicoServidor final : public TModelServicoBase, public iModelServicoServidor {
public:
  using TModelServicoBase::TModelServicoBase;
  static std::shared_ptr<iModelServicoServidor> New(std::shared_ptr<iModelServicoLocalComponent> DataSet);
  std::shared_ptr<iModelServicoServidor> DataHora(std::string& Value) override;
  std::shared_ptr<iModelServicoServidor> Versao(std::string& Value) override;
  // Leads from the service's own interface to iModelServico, where Execute, Erro and Executou are.
  std::shared_ptr<iModelServico> Servico() override;

private:
  std::string Evento() const override { return "Servidor"; }
  int32_t TempoLimite() const override { return 3000; }
  // Empty because the event Servidor declares only outputs, DataHora and Versao.
  void Preenche(TDWParams&) const override {}
  void Guarda(const TDWParams& params) override;
  // enable_shared_from_this sits in the base, so shared_from_this yields a TModelServicoBase
  // pointer; the setters and getters need the concrete type to convert to their own interfaces.
  std::shared_ptr<TModelServicoServidor> Self();
  std::string FDHora, FVersao;
};

class TModelServicoNFeEventos final : public TModelServicoBase,
                                      public iModelServicoNfeEventos,
                                      public iModelServicoNfeEventosParametros {
public:
  using TModelServicoBase::TModelServicoBase;
  static std::shared_ptr<iModelServicoNfeEventos> New(std::shared_ptr<iModelServicoLocalComponent> DataSet);

  bool Listar() override;
  std::shared_ptr<iModelServicoNfeEventos> lista(std::string& Value) override;
  std::shared_ptr<iModelServicoNfeEventosParametros> Parametros() override;
  std::shared_ptr<iModelServico> Servico() override;

  std::shared_ptr<iModelServicoNfeEventosParametros> Filial(const int32_t& Value) override;
  std::shared_ptr<iModelServicoNfeEventosParametros> Ordem(const int32_t& Value) override;
  // An overload of the hook Evento() below: this one takes the event filter of the query, the one
  // without arguments names the service event. Only the argument tells them apart.
  std::shared_ptr<iModelServicoNfeEventosParametros> Evento(const std::string& Value) override;
  std::shared_ptr<iModelServicoNfeEventosParametros> ProtVazio(const bool& Value) override;
  std::shared_ptr<iModelServicoNfeEventos> EndParametros() override;

private:
  std::string Evento() const override { return "NFeEventosListar"; }
  void Preenche(TDWParams& params) const override;
  void Guarda(const TDWParams& params) override;
  std::shared_ptr<TModelServicoNFeEventos> Self();
  // These inputs have defaults, so a caller that skips a setter still sends a defined value: 0 for
  // the numbers, an empty text for FEvento and false for FProtVazio.
  int32_t FFilial = 0, FOrdem = 0;
  std::string FEvento;
  bool FProtVazio = false;
  std::string FLista;
};

// The six stock-movement services share one layout; they differ by event and by whether the
// event carries the entry/exit mark MovE_S.
class TModelServicoMovimentoEstoque : public TModelServicoBase,
                                      public iModelServicoMovimentoEstoque,
                                      public iModelServicoMovimentoEstoqueParametros {
public:
  // Both arguments have to agree with the table of events: evento must be a name listed there, and
  // enviaMovES must be true just for Entradas, Movimento and Saidas, whose events declare MovE_S.
  TModelServicoMovimentoEstoque(std::shared_ptr<iModelServicoLocalComponent> DataSet, std::string evento,
                                bool enviaMovES);

  std::shared_ptr<iModelServicoMovimentoEstoque> lista(std::string& Value) override;
  std::shared_ptr<iModelServicoMovimentoEstoqueParametros> Parametros() override;
  std::shared_ptr<iModelServico> Servico() override;

  std::shared_ptr<iModelServicoMovimentoEstoqueParametros> Filial(const int32_t& Value) override;
  std::shared_ptr<iModelServicoMovimentoEstoqueParametros> MovE_S(const std::string& Value) override;
  std::shared_ptr<iModelServicoMovimentoEstoqueParametros> Codigo(const int32_t& Value) override;
  std::shared_ptr<iModelServicoMovimentoEstoqueParametros> Fornec(const int32_t& Value) override;
  std::shared_ptr<iModelServicoMovimentoEstoqueParametros> DatIni(const std::string& Value) override;
  std::shared_ptr<iModelServicoMovimentoEstoqueParametros> DatFim(const std::string& Value) override;
  std::shared_ptr<iModelServicoMovimentoEstoque> EndParametros() override;

private:
  std::string Evento() const override { return FNomeEvento; }
  void Preenche(TDWParams& params) const override;
  void Guarda(const TDWParams& params) override;
  std::shared_ptr<TModelServicoMovimentoEstoque> Self();
  std::string FNomeEvento;
  // Has no default: the constructor must set it.
  bool FEnviaMovES;
  std::string FDatI, FDatF;
  int32_t FFilial = 0, FCodigo = 0;
  std::string FUnd;
  int32_t FFor = 0, FGrp = 0, FSbg = 0;
  std::string FNcm, FCest, FSec;
  std::string FE_S, FLista;
};

// Declares just the constructor and New of a service. The event name and the MovE_S flag are not
// macro arguments but go from the constructor to the base, so a further service needs a line
// below, its two definitions and a row in the table of events.
#define QUIREL_MOVIMENTO_ESTOQUE(Classe)                                                                \
  class Classe final : public TModelServicoMovimentoEstoque {                                           \
  public:                                                                                               \
    explicit Classe(std::shared_ptr<iModelServicoLocalComponent> DataSet);                              \
    static std::shared_ptr<iModelServicoMovimentoEstoque> New(std::shared_ptr<iModelServicoLocalComponent> DataSet); \
  };
QUIREL_MOVIMENTO_ESTOQUE(TModelServicoMovimentoEstoqueCompras)
QUIREL_MOVIMENTO_ESTOQUE(TModelServicoMovimentoEstoqueMovimento)
QUIREL_MOVIMENTO_ESTOQUE(TModelServicoMovimentoEstoqueEntradas)
QUIREL_MOVIMENTO_ESTOQUE(TModelServicoMovimentoEstoqueVendas)
QUIREL_MOVIMENTO_ESTOQUE(TModelServicoMovimentoEstoqueSaidas)
QUIREL_MOVIMENTO_ESTOQUE(TModelServicoMovimentoEstoqueTudo)
#undef QUIREL_MOVIMENTO_ESTOQUE
