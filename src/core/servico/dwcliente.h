#pragma once
// Client side of the companion service's remote-event protocol: the HTTP client pooler that holds
// the address and the request settings, the typed parameter lists of the events, and the client
// events component that holds a table of events and sends them through a pooler.
//
// Wire format (this header and dwcliente.cpp are the only places that know it):
//
//   POST http://<Host>:<Porta><path><event>
//     path: "/" when DataRoute is empty, otherwise DataRoute with a "/" put before and after it
//           when missing ("QrlService.exe" -> "/QrlService.exe/", "/pelmo/QrlService.exe/" as is).
//   Headers:
//     Content-Type: application/json; charset=us-ascii | utf-8 | windows-1252  (the pooler's Encoding)
//     Accept: application/json
//     Accept-Encoding: gzip, deflate       when DataCompression is on (the answer may come compressed)
//     Authorization: Basic ...             only when AuthenticationOn and UserName is not empty
//   Body, one JSON object:
//     { "event":   "<event name>",
//       "welcome": "<WelcomeMessage>",
//       "params":  [ { "name": "Filial", "type": "integer", "dir": "in", "encoded": true, "value": 1 },
//                    ... every parameter of the event, in the event's order ... ] }
//     type: "string" | "integer" | "float" | "boolean" | "dataset";  dir: "in" | "out" | "inout".
//     Values: integers and floats as JSON numbers, booleans as true/false, texts and datasets as
//     JSON strings; a text or dataset value of an "encoded" parameter travels as the Base64 of its
//     UTF-8 bytes. A value not set (and without a default) is null. Output parameters go too, with
//     their current value, so the service sees the whole list.
//     With the charsets us-ascii and windows-1252 every character beyond ASCII is written as a JSON
//     \u escape, so no text is lost whatever the charset; with utf-8 it travels as UTF-8.
//   Answer, HTTP 200 with one JSON object:
//     { "error":  "" or the service's error text,
//       "params": [ { "name": "lista", "encoded": true, "value": "<...>" }, ... ] }
//     Each output parameter of the request takes the value of the answer's parameter with the same
//     name (names compared without regard to case), decoded as above; a dataset value must be a JSON
//     dataset (core/servico/jsondataset.h). Output parameters the answer leaves out keep their value.
//
// Events of the repository of received documents (core/servico/dmdw.h):
//   NFeXMLRecebido   Chave (string, in): the 44-digit access key;
//                    XML (string, out, encoded): the document's XML as the repository keeps it
//                    (an nfeProc), "" when the repository holds no document of that key.
//
// Failures never raise out of SendEvent: it returns false with the message in `erro`. They are a
// transport failure (refused or unknown host: "Serviço auxiliar não encontrado em <host>:<porta>";
// time-out; a broken exchange), an HTTP status other than 200, an answer that
// is not the JSON above, a non-empty "error" (its text is the message), or an output dataset that is
// not a JSON dataset.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/rtl/sysutils.h"

// The companion service's port, unless a test points the program at a stand-in of its own.
constexpr int PortaServicoPadrao = 55407;
int PortaServico();
void SetPortaServico(int porta);   // 0 restores PortaServicoPadrao

// The welcome message the service expects with an event: "#BA#QS#XL<" + event + ">".
std::string WelcomeMessageDoEvento(std::string_view evento);

// Charset of the requests: its position in the list "ASCII", "UTF8", "ANSI".
enum class TEncodeSelect { esASCII = 0, esUtf8 = 1, esANSI = 2 };
// The text upper-cased and looked up in that list; a text not in it gives esASCII.
TEncodeSelect EncodingDoTexto(std::string_view texto);

enum class TDWParamType { String, Integer, Float, Boolean, DataSet };
enum class TDWParamMode { In, Out, InOut };

// One parameter of an event: its definition and its current value.
class TJSONParam {
public:
  std::string ParamName;
  TDWParamType ObjectValue = TDWParamType::String;
  TDWParamMode ObjectDirection = TDWParamMode::In;
  bool Encoded = true;

  bool IsNull() const { return std::holds_alternative<std::monostate>(valor_); }
  void Clear() { valor_ = std::monostate{}; }
  void SetAsString(std::string_view v) { valor_ = std::string(v); }
  void SetAsInteger(int64_t v) { valor_ = v; }
  void SetAsFloat(double v) { valor_ = v; }
  void SetAsBoolean(bool v) { valor_ = v; }
  // Reading converts as the toolkit did: a null reads "", 0, 0.0, false; an integer or boolean
  // read as text gives its decimal or "True"/"False"; a text read as a number that is not one
  // raises EConvertError.
  std::string AsString() const;
  int64_t AsInteger() const;
  double AsFloat() const;
  bool AsBoolean() const;

private:
  std::variant<std::monostate, std::string, int64_t, double, bool> valor_;
};

// The parameter list of one request, in the event's order.
class TDWParams {
public:
  int Count() const { return int(itens_.size()); }
  TJSONParam& Items(int i) { return itens_.at(size_t(i)); }
  const TJSONParam& Items(int i) const { return itens_.at(size_t(i)); }
  // By name, compared without regard to case ("Lista" finds "lista"); nullptr when absent.
  TJSONParam* ItemsString(std::string_view nome);
  const TJSONParam* ItemsString(std::string_view nome) const;
  TJSONParam& Add(TJSONParam p);

private:
  std::vector<TJSONParam> itens_;
};

// The HTTP client of the service with its settings; SendEvent applies them to each request.
class TRESTClientPooler {
public:
  std::string Host = "localhost";
  int Porta = PortaServicoPadrao;
  std::string DataRoute;               // URL path before the event name
  bool DataCompression = true;
  TEncodeSelect Encoding = TEncodeSelect::esASCII;
  bool AuthenticationOn = false;
  std::string UserName, Password;
  bool ProxyBasicAuth = false;         // no proxy is ever used; kept with the other settings
  bool Https = false;
  int RequestTimeOut = 10000;          // milliseconds, the whole request
  std::string WelcomeMessage;

  std::string Url(std::string_view evento) const;
  // Sends the event with the list and waits for the answer. Output parameters are written back
  // into the list; `native` receives the raw answer body. Never raises: false with the message
  // in `erro` on any failure, true with `erro` empty on success.
  bool SendEvent(std::string_view evento, TDWParams& params, std::string& erro, std::string& native) const;
};

// An event as the events table defines it.
struct TDWEventParam {
  std::string Nome;
  TDWParamType Tipo = TDWParamType::String;
  TDWParamMode Direcao = TDWParamMode::In;
  bool Encoded = true;
  bool TemPadrao = false;              // with a default value, the list starts holding it
  std::string PadraoTexto;
  int64_t PadraoInteiro = 0;
  bool PadraoBooleano = false;
};
struct TDWEvent {
  std::string Nome;
  std::vector<TDWEventParam> Params;
};

// The client events component: a table of events sent through the pooler it is bound to.
class TDWClientEvents {
public:
  TRESTClientPooler* RESTClientPooler = nullptr;   // not owned
  std::vector<TDWEvent> Events;

  const TDWEvent* Evento(std::string_view nome) const;   // without regard to case; nullptr when absent
  // A fresh parameter list for the event, holding the defaults of its definition.
  // Exception "Evento ... não definido" for an event not in the table.
  std::unique_ptr<TDWParams> CreateDWParams(std::string_view evento) const;
  // Sends through the bound pooler; never raises (see TRESTClientPooler::SendEvent).
  bool SendEvent(std::string_view evento, TDWParams& params, std::string& erro, std::string& native) const;
};

// Helpers to write the events tables.
TDWEventParam DWEntrada(std::string nome, TDWParamType tipo, bool encoded = true);
TDWEventParam DWSaida(std::string nome, TDWParamType tipo, bool encoded = true);
TDWEventParam DWPadrao(TDWEventParam p, std::string_view texto);
TDWEventParam DWPadrao(TDWEventParam p, int64_t inteiro);
TDWEventParam DWPadraoBool(TDWEventParam p, bool valor);
