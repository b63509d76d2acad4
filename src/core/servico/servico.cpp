/*
 * Builds the endpoint that service requests travel through and describes the events it can send.
 * An endpoint is set up in two stages: the Host chain ends in EndHost, which copies the address to
 * the pooler, and the Parametros chain ends in EndParametros, which applies the request settings
 * and hands back a parameter set made from the table of events. The setters in between only store
 * values in TServico, so nothing reaches the pooler until one of the two End calls. Execute then
 * sends the event last given to Nome, so an endpoint holds the settings of one request at a time.
 */
#include "core/servico/servico.h"

#include "core/conexao/controllerconexoes.h"

namespace {

using T = TDWParamType;

// Short builders for the table below: Txt and Int make inputs, SaiTxt and SaiLista outputs. Texts
// are encoded unless the row passes false.
TDWEventParam Txt(std::string nome, bool encoded = true) { return DWEntrada(std::move(nome), T::String, encoded); }
TDWEventParam Int(std::string nome) { return DWEntrada(std::move(nome), T::Integer); }
TDWEventParam SaiTxt(std::string nome, bool encoded = true) { return DWSaida(std::move(nome), T::String, encoded); }
TDWEventParam SaiLista(std::string nome) { return DWSaida(std::move(nome), T::DataSet); }

// The stock-movement events: with or without the entry/exit mark after the branch.
TDWEvent Movimento(std::string nome, bool comMovES, std::string lista) {
  // With comMovES true and lista "lista" the order is Token, Filial, MovE_S, Codigo, Fornec,
  // DataIni, DataFin, lista; with false, MovE_S drops out and Codigo follows Filial directly.
  TDWEvent e{std::move(nome), {Txt("Token"), Int("Filial")}};
  if (comMovES) e.Params.push_back(Txt("MovE_S"));
  e.Params.push_back(Int("Codigo"));
  // The one input here with a default, 0.
  e.Params.push_back(DWPadrao(Int("Fornec"), int64_t(0)));
  e.Params.push_back(Txt("DataIni"));
  e.Params.push_back(Txt("DataFin"));
  e.Params.push_back(SaiLista(std::move(lista)));
  return e;
}

// The events the service answers. Login and Logout travel plain, every other parameter encoded.
std::vector<TDWEvent> TabelaDeEventos() {
  // Parameter names are spelled row by row: Compras returns "Lista" while the other five movement
  // events return "lista", and SalvarParametro takes "valor" while LerParametro returns "Valor".
  // The default of usuario is a single space, not an empty text.
  return {
      {"Servidor", {SaiTxt("DataHora"), SaiTxt("Versao")}},
      {"Login",
       {Txt("Sistema", false), Txt("Usuario", false), Txt("Senha", false), SaiTxt("Token", false),
        SaiTxt("Nome", false), SaiTxt("Mensagem", false)}},
      {"Logout", {Txt("Token", false), SaiTxt("Mensagem", false)}},
      {"UsuarioListar", {SaiTxt("Result")}},
      {"SalvarParametro", {Txt("Parametro"), DWPadrao(Txt("usuario"), " "), Txt("valor"), SaiTxt("Result")}},
      {"LerParametro", {Txt("Parametro"), DWPadrao(Txt("usuario"), " "), SaiTxt("Valor")}},
      Movimento("MovimentoEstoqueCompras", false, "Lista"),
      Movimento("MovimentoEstoqueEntradas", true, "lista"),
      Movimento("MovimentoEstoqueMovimento", true, "lista"),
      Movimento("MovimentoEstoqueVendas", false, "lista"),
      Movimento("MovimentoEstoqueSaidas", true, "lista"),
      Movimento("MovimentoEstoqueTudo", false, "lista"),
      {"NFeEventosListar",
       {Int("Filial"), Int("Ordem"), Txt("Evento"), DWPadraoBool(DWEntrada("ProtVazio", T::Boolean), false),
        SaiLista("Lista")}},
      {"NFeEventosSalvar",
       {Txt("Token"), Int("Filial"), Int("Ordem"), Int("Seq"), Txt("Evento"), Txt("Protocolo"), Txt("Data"),
        Int("SeqEvento"), Txt("Compl"), Int("Status")}},
  };
}

}  // namespace

// Starting values only: EndHost replaces the host, port, user and password, and EndParametros the
// time-out and encoding. Compression and the proxy setting stay as set here.
TModelServiceData::TModelServiceData() {
  dwcp.DataCompression = true;
  dwcp.Encoding = TEncodeSelect::esASCII;
  dwcp.Host = "localhost";
  dwcp.Porta = PortaServicoPadrao;
  dwcp.UserName = "vrandelkop";
  dwcp.Password = "vrandelkop";
  dwcp.AuthenticationOn = false;
  dwcp.ProxyBasicAuth = true;
  dwcp.RequestTimeOut = 10000;
  // The events object points at its sibling member, so a copied or moved TModelServiceData would
  // still point at the old pooler. TServico holds it through a unique_ptr, which keeps its address
  // fixed.
  dwceMain.RESTClientPooler = &dwcp;
  dwceMain.Events = TabelaDeEventos();
}

// ---- TServico --------------------------------------------------------------------------------

TServico::TServico() : FData(std::make_unique<TModelServiceData>()) {}

// Every chained call returns shared_from_this, which needs an owning shared_ptr; a TServico
// created on the stack would throw at its first chained call.
std::shared_ptr<iModelServicoLocalComponent> TServico::New() { return std::make_shared<TServico>(); }

// Host, Parametros and End create nothing: each returns the same object seen through another
// interface.
std::shared_ptr<iModelServicoLocalHost> TServico::Host() { return shared_from_this(); }
std::shared_ptr<iModelServicoLocalParametros> TServico::Parametros() { return shared_from_this(); }
std::shared_ptr<iModelServicoLocalComponent> TServico::End() { return shared_from_this(); }

bool TServico::Execute(TDWParams& DWParams, std::string& Erro, std::string& Native) {
  // Success is judged by Erro staying empty, so a message left from an earlier call would turn a
  // good request into a failure.
  Erro.clear();
  // DWParams should come from the EndParametros call made for this same FNome, since the event is
  // chosen by the name stored here and not by the parameters.
  FData->dwceMain.SendEvent(FNome, DWParams, Erro, Native);
  return Erro.empty();
}

std::shared_ptr<iModelServicoLocalParametros> TServico::Nome(const std::string& Value) { return Set<iModelServicoLocalParametros>(FNome, Value); }
std::shared_ptr<iModelServicoLocalParametros> TServico::JSonMode(const std::string& Value) { return Set<iModelServicoLocalParametros>(FJSonMode, Value); }
std::shared_ptr<iModelServicoLocalParametros> TServico::Encoding(const std::string& Value) { return Set<iModelServicoLocalParametros>(FEncoding, Value); }
std::shared_ptr<iModelServicoLocalParametros> TServico::Encodar(const std::string& Value) { return Set<iModelServicoLocalParametros>(FEncodar, Value); }
std::shared_ptr<iModelServicoLocalParametros> TServico::RequestTimeOut(const int32_t& Value) { return Set<iModelServicoLocalParametros>(FReqTime, Value); }

std::shared_ptr<iModelServicoLocalComponent> TServico::EndParametros(std::unique_ptr<TDWParams>& Value) {
  // Depends on FNome, so Nome has to be called before EndParametros.
  FWelcome = WelcomeMessageDoEvento(FNome);
  // FReqTime keeps its last value between requests: a chain that leaves out RequestTimeOut
  // inherits the one set before, or 10000 if none was.
  FData->dwcp.RequestTimeOut = FReqTime;
  FData->dwcp.WelcomeMessage = FWelcome;
  FData->dwcp.Encoding = EncodingDoTexto(FEncoding);
  FData->dwcp.DataRoute = FPath;
  // Whatever Value held is released in either case. The caller has to test it for null before
  // filling parameters, because an unknown event name is not reported in any other way here.
  Value = FData->dwceMain.Evento(FNome) ? FData->dwceMain.CreateDWParams(FNome) : nullptr;
  return shared_from_this();
}

std::shared_ptr<iModelServicoLocalHost> TServico::Path(const std::string& Value) { return Set<iModelServicoLocalHost>(FPath, Value); }
std::shared_ptr<iModelServicoLocalHost> TServico::User(const std::string& Value) { return Set<iModelServicoLocalHost>(FUser, Value); }
std::shared_ptr<iModelServicoLocalHost> TServico::Senha(const std::string& Value) { return Set<iModelServicoLocalHost>(FSenha, Value); }
std::shared_ptr<iModelServicoLocalHost> TServico::Server(const std::string& Value) { return Set<iModelServicoLocalHost>(FServer, Value); }
std::shared_ptr<iModelServicoLocalHost> TServico::Porta(const int32_t& Value) { return Set<iModelServicoLocalHost>(FPorta, Value); }

// Until this runs the pooler still has the address from the TModelServiceData constructor,
// whatever the setters were given.
std::shared_ptr<iModelServicoLocalComponent> TServico::EndHost() {
  FData->dwcp.DataRoute = FPath;
  FData->dwcp.UserName = FUser;
  FData->dwcp.Password = FSenha;
  FData->dwcp.Host = FServer;
  FData->dwcp.Porta = FPorta;
  FData->dwcp.AuthenticationOn = false;
  return shared_from_this();
}

// ---- endpoints -------------------------------------------------------------------------------

std::shared_ptr<iControllerServicoConexaoFactory> TControllerServicoConexaoFactory::New() {
  return std::make_shared<TControllerServicoConexaoFactory>();
}

// Each call makes a new endpoint with its own pooler and asks for the server and port again, so a
// changed address reaches new endpoints but not those already handed out.
std::shared_ptr<iModelServicoLocalComponent> TControllerServicoConexaoFactory::Local() {
  return TServico::New()
      ->Host()
      ->Path("QrlService.exe")
      ->User("")
      ->Senha("")
      ->Server(ServerDatPrimario())
      ->Porta(PortaServico())
      ->EndHost();
}

std::shared_ptr<iModelServicoLocalComponent> TControllerServicoConexaoFactory::Remoto() {
  // No remote service is configured for an installation: its host stays empty and every request
  // through it fails with "Endereço do serviço não configurado".
  return TServico::New()->Host()->Path("QrlService.exe")->User("")->Senha("")->Server("")->Porta(PortaServico())->EndHost();
}
