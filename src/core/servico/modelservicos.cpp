/*
 * Service models that turn typed parameters into a request to the endpoint and keep its answer.
 * Envia in the base class runs the exchange and calls back into the concrete model twice: Preenche
 * writes the inputs into the event's parameter list before sending, and Guarda copies the outputs
 * out after a success. One object serves as model, parameter setter and service, so Parametros,
 * Servico and EndParametros just return it under another interface. The values set and the last
 * good result therefore stay in the object from one Execute to the next.
 */
#include "core/servico/modelservicos.h"

#include "core/servico/dwcliente.h"

namespace {

// A name absent from the event's definition throws here; Envia catches it, so the request fails
// before anything is sent.
TJSONParam& Param(TDWParams& params, const char* nome) {
  TJSONParam* p = params.ItemsString(nome);
  if (!p) throw Exception(std::string("Parâmetro ") + nome + " não definido no evento");
  return *p;
}

// A parameter setter: stores the value and hands the model back for the next call of the chain.
template <class V, class P>
P Atribui(V& campo, const V& valor, P self) {
  // P is the concrete model's pointer, which converts to the parameter interface in the setter's
  // return. V is deduced from both arguments, so field and value must have the same type.
  campo = valor;
  return self;
}

// Unlike Param, a missing output is not an error: it reads as an empty string and the request
// still counts as successful.
std::string Saida(const TDWParams& params, const char* nome) {
  const TJSONParam* p = params.ItemsString(nome);
  return p ? p->AsString() : std::string();
}

}  // namespace

// ---- common ----------------------------------------------------------------------------------

TModelServicoBase::TModelServicoBase(std::shared_ptr<iModelServicoLocalComponent> DataSet)
    : FDataSet(std::move(DataSet)) {}

// Runs one request and turns exceptions into a message in erro. The strings belong to the caller,
// which decides whether the outcome becomes the model's state: Execute passes the members, Listar
// passes locals.
bool TModelServicoBase::Envia(std::string& erro, std::string& native) {
  erro.clear();
  native.clear();
  try {
    if (!FDataSet) throw Exception("Serviço sem endereço");
    std::unique_ptr<TDWParams> params;
    // The event name and settings go in before EndParametros, which applies them and creates the
    // list that Preenche fills.
    FDataSet->Parametros()
        ->Nome(Evento())
        ->JSonMode("JD")
        ->Encodar("S")
        ->RequestTimeOut(TempoLimite())
        ->EndParametros(params);
    if (!params) throw Exception("Evento " + Evento() + " não definido");
    Preenche(*params);
    // The result can be ignored because it is true exactly when erro is empty, which the next line
    // tests.
    FDataSet->Execute(*params, erro, native);
    if (!erro.empty()) return false;
    // Reached only on success, so after a failure the outputs of an earlier request are still
    // there; check Executou before using them.
    Guarda(*params);
    return true;
  } catch (const std::exception& e) {
    erro = e.what();
  } catch (...) {
  }
  // Covers exceptions of other types and those with an empty message, so a false result never
  // comes with an empty erro.
  if (erro.empty()) erro = "Falha desconhecida ao executar " + Evento();
  return false;
}

std::shared_ptr<iModelServico> TModelServicoBase::Execute() {
  // Envia writes straight into the members, so the previous message and raw answer are gone as
  // soon as a new request starts.
  FExecutou = Envia(FErro, FNative);
  return shared_from_this();
}

std::shared_ptr<iModelServico> TModelServicoBase::Native(std::string& Value) {
  Value = FNative;
  return shared_from_this();
}

std::shared_ptr<iModelServico> TModelServicoBase::Erro(std::string& Value) {
  Value = FErro;
  return shared_from_this();
}

bool TModelServicoBase::Executou() { return FExecutou; }

// ---- Servidor --------------------------------------------------------------------------------

std::shared_ptr<iModelServicoServidor> TModelServicoServidor::New(std::shared_ptr<iModelServicoLocalComponent> DataSet) {
  return std::make_shared<TModelServicoServidor>(std::move(DataSet));
}

// The cast needs no run-time check, as the object is known to be of this class. shared_from_this
// requires a std::shared_ptr owner, which is why New builds the model with make_shared; it can't
// be used on a model living on the stack.
std::shared_ptr<TModelServicoServidor> TModelServicoServidor::Self() {
  return std::static_pointer_cast<TModelServicoServidor>(shared_from_this());
}

void TModelServicoServidor::Guarda(const TDWParams& params) {
  FDHora = Saida(params, "DataHora");
  FVersao = Saida(params, "Versao");
}

std::shared_ptr<iModelServicoServidor> TModelServicoServidor::DataHora(std::string& Value) {
  Value = FDHora;
  return Self();
}

std::shared_ptr<iModelServicoServidor> TModelServicoServidor::Versao(std::string& Value) {
  Value = FVersao;
  return Self();
}

std::shared_ptr<iModelServico> TModelServicoServidor::Servico() { return shared_from_this(); }

// ---- NF-e events -----------------------------------------------------------------------------

std::shared_ptr<iModelServicoNfeEventos> TModelServicoNFeEventos::New(std::shared_ptr<iModelServicoLocalComponent> DataSet) {
  return std::make_shared<TModelServicoNFeEventos>(std::move(DataSet));
}

std::shared_ptr<TModelServicoNFeEventos> TModelServicoNFeEventos::Self() {
  return std::static_pointer_cast<TModelServicoNFeEventos>(shared_from_this());
}

// These names must match the event's definition, since Param throws on the first one it doesn't
// find.
void TModelServicoNFeEventos::Preenche(TDWParams& params) const {
  Param(params, "Filial").SetAsInteger(FFilial);
  Param(params, "Ordem").SetAsInteger(FOrdem);
  Param(params, "Evento").SetAsString(FEvento);
  Param(params, "ProtVazio").SetAsBoolean(FProtVazio);
}

void TModelServicoNFeEventos::Guarda(const TDWParams& params) { FLista = Saida(params, "lista"); }

// Error and raw answer go to locals and FExecutou is not assigned, but a success still replaces
// FLista through Guarda.
bool TModelServicoNFeEventos::Listar() {
  std::string erro, native;
  return Envia(erro, native);
}

std::shared_ptr<iModelServicoNfeEventos> TModelServicoNFeEventos::lista(std::string& Value) {
  Value = FLista;
  return Self();
}

std::shared_ptr<iModelServicoNfeEventosParametros> TModelServicoNFeEventos::Parametros() { return Self(); }
std::shared_ptr<iModelServico> TModelServicoNFeEventos::Servico() { return shared_from_this(); }

std::shared_ptr<iModelServicoNfeEventosParametros> TModelServicoNFeEventos::Filial(const int32_t& Value) {
  return Atribui(FFilial, Value, Self());
}
std::shared_ptr<iModelServicoNfeEventosParametros> TModelServicoNFeEventos::Ordem(const int32_t& Value) {
  return Atribui(FOrdem, Value, Self());
}
// Sets the value of the "Evento" parameter; the overload without arguments, used by Envia, gives
// the name of the event to send.
std::shared_ptr<iModelServicoNfeEventosParametros> TModelServicoNFeEventos::Evento(const std::string& Value) {
  return Atribui(FEvento, Value, Self());
}
std::shared_ptr<iModelServicoNfeEventosParametros> TModelServicoNFeEventos::ProtVazio(const bool& Value) {
  return Atribui(FProtVazio, Value, Self());
}
// Only switches back to the model's interface; nothing is sent until Execute or Listar.
std::shared_ptr<iModelServicoNfeEventos> TModelServicoNFeEventos::EndParametros() { return Self(); }

// ---- stock movements -------------------------------------------------------------------------

TModelServicoMovimentoEstoque::TModelServicoMovimentoEstoque(std::shared_ptr<iModelServicoLocalComponent> DataSet,
                                                             std::string evento, bool enviaMovES)
    : TModelServicoBase(std::move(DataSet)), FNomeEvento(std::move(evento)), FEnviaMovES(enviaMovES) {}

std::shared_ptr<TModelServicoMovimentoEstoque> TModelServicoMovimentoEstoque::Self() {
  return std::static_pointer_cast<TModelServicoMovimentoEstoque>(shared_from_this());
}

void TModelServicoMovimentoEstoque::Preenche(TDWParams& params) const {
  Param(params, "Token").SetAsString("");
  Param(params, "Filial").SetAsInteger(FFilial);
  // For an event without this parameter Param would throw and fail the request, so the mark is
  // skipped and a value set through MovE_S has no effect there.
  if (FEnviaMovES) Param(params, "MovE_S").SetAsString(FE_S);
  Param(params, "Codigo").SetAsInteger(FCodigo);
  Param(params, "Fornec").SetAsInteger(FFor);
  // The event's names differ from the setters: DatIni("20240301") travels as "DataIni" and DatFim
  // as "DataFin". The text goes out as given, with no check of its format.
  Param(params, "DataIni").SetAsString(FDatI);
  Param(params, "DataFin").SetAsString(FDatF);
}

void TModelServicoMovimentoEstoque::Guarda(const TDWParams& params) { FLista = Saida(params, "lista"); }

std::shared_ptr<iModelServicoMovimentoEstoque> TModelServicoMovimentoEstoque::lista(std::string& Value) {
  Value = FLista;
  return Self();
}

std::shared_ptr<iModelServicoMovimentoEstoqueParametros> TModelServicoMovimentoEstoque::Parametros() { return Self(); }
std::shared_ptr<iModelServico> TModelServicoMovimentoEstoque::Servico() { return shared_from_this(); }

std::shared_ptr<iModelServicoMovimentoEstoqueParametros> TModelServicoMovimentoEstoque::Filial(const int32_t& Value) {
  return Atribui(FFilial, Value, Self());
}
std::shared_ptr<iModelServicoMovimentoEstoqueParametros> TModelServicoMovimentoEstoque::MovE_S(const std::string& Value) {
  return Atribui(FE_S, Value, Self());
}
std::shared_ptr<iModelServicoMovimentoEstoqueParametros> TModelServicoMovimentoEstoque::Codigo(const int32_t& Value) {
  return Atribui(FCodigo, Value, Self());
}
std::shared_ptr<iModelServicoMovimentoEstoqueParametros> TModelServicoMovimentoEstoque::Fornec(const int32_t& Value) {
  return Atribui(FFor, Value, Self());
}
std::shared_ptr<iModelServicoMovimentoEstoqueParametros> TModelServicoMovimentoEstoque::DatIni(const std::string& Value) {
  return Atribui(FDatI, Value, Self());
}
std::shared_ptr<iModelServicoMovimentoEstoqueParametros> TModelServicoMovimentoEstoque::DatFim(const std::string& Value) {
  return Atribui(FDatF, Value, Self());
}
std::shared_ptr<iModelServicoMovimentoEstoque> TModelServicoMovimentoEstoque::EndParametros() { return Self(); }

// Defines the constructor and New of one movement class; the classes differ only in the event name
// and in whether MovE_S is sent.
#define QUIREL_MOVIMENTO_ESTOQUE(Classe, evento, movES)                                                 \
  Classe::Classe(std::shared_ptr<iModelServicoLocalComponent> DataSet)                                  \
      : TModelServicoMovimentoEstoque(std::move(DataSet), evento, movES) {}                             \
  std::shared_ptr<iModelServicoMovimentoEstoque> Classe::New(std::shared_ptr<iModelServicoLocalComponent> DataSet) { \
    return std::make_shared<Classe>(std::move(DataSet));                                                \
  }
// The flag has to agree with the event's definition: true for an event lacking MovE_S makes every
// request fail, and false for one that has it leaves the definition's default in place.
QUIREL_MOVIMENTO_ESTOQUE(TModelServicoMovimentoEstoqueCompras, "MovimentoEstoqueCompras", false)
QUIREL_MOVIMENTO_ESTOQUE(TModelServicoMovimentoEstoqueMovimento, "MovimentoEstoqueMovimento", true)
QUIREL_MOVIMENTO_ESTOQUE(TModelServicoMovimentoEstoqueEntradas, "MovimentoEstoqueEntradas", true)
QUIREL_MOVIMENTO_ESTOQUE(TModelServicoMovimentoEstoqueVendas, "MovimentoEstoqueVendas", false)
QUIREL_MOVIMENTO_ESTOQUE(TModelServicoMovimentoEstoqueSaidas, "MovimentoEstoqueSaidas", true)
QUIREL_MOVIMENTO_ESTOQUE(TModelServicoMovimentoEstoqueTudo, "MovimentoEstoqueTudo", false)
#undef QUIREL_MOVIMENTO_ESTOQUE
