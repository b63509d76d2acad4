/*
 * Carries NF-e event and code-table requests to the companion service and turns the outcome into
 * plain return values. The constructor binds the events component to the connection's pooler and
 * gives it the event table. A call then runs in a fixed order: Prepara sets up the connection and
 * builds a parameter list, the method fills the inputs by name, and the event is sent, after which
 * the same list holds the outputs.
 */
#include "core/servico/dmdw.h"

#include "core/conexao/controllerconexoes.h"
#include "core/servico/jsondataset.h"

namespace {

using T = TDWParamType;

std::vector<TDWEvent> EventosDoModulo() {
  auto txt = [](std::string n) { return DWEntrada(std::move(n), T::String); };
  auto num = [](std::string n) { return DWEntrada(std::move(n), T::Integer); };
  // The methods below dereference the result of ItemsString without a test, and it is nullptr for
  // an unknown name, so a parameter renamed here must be renamed in them too.
  return {
      {"NFeEventosListar",
       {num("Filial"), num("Ordem"), txt("Evento"), DWPadraoBool(DWEntrada("ProtVazio", T::Boolean), false),
        DWSaida("Lista", T::DataSet)}},
      {"NFeEventosSalvar",
       {txt("Token"), num("Filial"), num("Ordem"), num("Seq"), txt("Evento"), txt("Protocolo"), txt("Data"),
        num("SeqEvento"), txt("Compl"), num("Status")}},
      {"TabelasConsulta", {txt("Nome"), txt("Codigo"), txt("Desc"), DWSaida("Lista", T::DataSet)}},
      {"NFeXMLRecebido", {txt("Chave"), DWSaida("XML", T::String)}},
  };
}

}  // namespace

TDMDw::TDMDw() : dwcpMain(TControllerConexoesFactoryConexao::New()->ConexaoDW()) {
  TComponenteConexao c = dwcpMain->EndConexao();
  // get_if gives a null pointer when the variant holds another kind of component; the pooler then
  // stays nullptr and a later SendEvent answers false with a message.
  TRESTClientPooler** pooler = std::get_if<TRESTClientPooler*>(&c);
  dwceMain.RESTClientPooler = pooler ? *pooler : nullptr;
  dwceMain.Events = EventosDoModulo();
}

std::unique_ptr<TDWParams> TDMDw::Prepara(const std::string& evento) {
  dwcpMain->Parametros()
      ->RequestTimeOut(60000)
      ->WelcomeMessage(WelcomeMessageDoEvento(evento))
      ->EndParametros()
      ->Conectar();
  return dwceMain.CreateDWParams(evento);
}

bool TDMDw::Envia(const std::string& evento, TDWParams& params) {
  std::string native;
  dwceMain.SendEvent(evento, params, UltimoErro, native);
  // SendEvent empties or overwrites UltimoErro on each call, so an error left by an earlier call
  // does not count against this one.
  return UltimoErro.empty();
}

std::string TDMDw::EventosConsultarNome(const std::string& Codigo) {
  try {
    auto p = Prepara("TabelasConsulta");
    p->ItemsString("Nome")->SetAsString("tbtip028");
    p->ItemsString("Codigo")->SetAsString(Codigo);
    // An empty text rather than an unset value: left unset, it would go out as null.
    p->ItemsString("Desc")->SetAsString("");
    if (!Envia("TabelasConsulta", *p)) return {};
    TClientDataSet tabela;
    JsonParaDataSet(p->ItemsString("Lista")->AsString(), tabela);
    // An unknown code ends here with UltimoErro empty, which tells it apart from a failure.
    if (tabela.IsEmpty()) return {};
    tabela.First();
    return tabela.FieldByName("TipDsc").AsString();
  } catch (const std::exception& e) {
    UltimoErro = e.what();
    return {};
  }
}

bool TDMDw::EventosNFeSalvar(const std::string& Token, int32_t Filial, int32_t Ordem, int32_t Seq,
                             const std::string& Evento, const std::string& Protocolo, const std::string& Data,
                             int32_t SeqEvento, const std::string& Compl, int32_t Status) {
  try {
    auto p = Prepara("NFeEventosSalvar");
    p->ItemsString("Token")->SetAsString(Token);
    p->ItemsString("Filial")->SetAsInteger(Filial);
    p->ItemsString("Ordem")->SetAsInteger(Ordem);
    p->ItemsString("Seq")->SetAsInteger(Seq);
    p->ItemsString("Evento")->SetAsString(Evento);
    p->ItemsString("Protocolo")->SetAsString(Protocolo);
    p->ItemsString("Data")->SetAsString(Data);
    p->ItemsString("SeqEvento")->SetAsInteger(SeqEvento);
    p->ItemsString("Compl")->SetAsString(Compl);
    p->ItemsString("Status")->SetAsInteger(Status);
    return Envia("NFeEventosSalvar", *p);
  } catch (const std::exception& e) {
    UltimoErro = e.what();
    return false;
  }
}

bool TDMDw::EventosNFeListar(int32_t Filial, int32_t Ordem, std::string& Lista, const std::string& Evento,
                             bool ProtVazio) {
  try {
    auto p = Prepara("NFeEventosListar");
    p->ItemsString("Filial")->SetAsInteger(Filial);
    p->ItemsString("Ordem")->SetAsInteger(Ordem);
    p->ItemsString("Evento")->SetAsString(Evento);
    p->ItemsString("ProtVazio")->SetAsBoolean(ProtVazio);
    // Lista is assigned after a successful send, so on failure the caller's text stays as it was.
    if (!Envia("NFeEventosListar", *p)) return false;
    Lista = p->ItemsString("Lista")->AsString();
    return true;
  } catch (const std::exception& e) {
    UltimoErro = e.what();
    return false;
  }
}

bool TDMDw::XmlRecebido(const std::string& Chave, std::string& XML, std::string& erro) {
  XML.clear();
  erro.clear();
  try {
    auto p = Prepara("NFeXMLRecebido");
    p->ItemsString("Chave")->SetAsString(Chave);
    // Sent without Envia so that the message lands in erro; UltimoErro keeps what an earlier call
    // left.
    std::string native;
    if (!dwceMain.SendEvent("NFeXMLRecebido", *p, erro, native)) {
      if (erro.empty()) erro = "Falha na comunicação com o serviço";
      return false;
    }
    XML = p->ItemsString("XML")->AsString();
    return true;
  } catch (const std::exception& e) {
    erro = e.what();
    return false;
  }
}
