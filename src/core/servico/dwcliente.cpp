/*
 * Turns a typed parameter list into one JSON request over HTTP and writes the answer back into
 * that list. TDWClientEvents builds the list from an event's definition, the caller fills it, and
 * TRESTClientPooler::SendEvent serialises it, sends it and checks the answer step by step. The
 * answer is applied to a copy that replaces the caller's list at the end, so a refused answer
 * leaves the list untouched. Failures inside the send become a message, while building a list for
 * an undefined event raises. The service port is the one piece of state shared by the whole
 * process.
 */
#include "core/servico/dwcliente.h"

#include <nlohmann/json.hpp>

#include <atomic>

#include "core/servico/jsondataset.h"
#include "platform/net/base64.h"
#include "platform/net/http.h"

namespace {

using json = nlohmann::json;

// 0 means no port was set, and PortaServico then gives the default. Atomic, so one thread may set
// it while another reads it.
std::atomic<int> gPortaServico{0};

const char* NomeTipo(TDWParamType t) {
  switch (t) {
    case TDWParamType::String: return "string";
    case TDWParamType::Integer: return "integer";
    case TDWParamType::Float: return "float";
    case TDWParamType::Boolean: return "boolean";
    case TDWParamType::DataSet: return "dataset";
  }
  return "string";
}

const char* NomeDirecao(TDWParamMode m) {
  switch (m) {
    case TDWParamMode::In: return "in";
    case TDWParamMode::Out: return "out";
    case TDWParamMode::InOut: return "inout";
  }
  return "in";
}

// The types that Base64 applies to. Numbers and booleans travel as plain JSON values even when
// their parameter has Encoded true, which is the default.
bool ETexto(TDWParamType t) { return t == TDWParamType::String || t == TDWParamType::DataSet; }

json ValorParaJson(const TJSONParam& p) {
  // Tested before the type, so an unset value goes out as null and stays distinct from an empty
  // text, 0 or false.
  if (p.IsNull()) return nullptr;
  switch (p.ObjectValue) {
    // The value is converted to the declared type, not sent as stored: an Integer parameter
    // holding the text "12" goes out as the number 12. A text that is no number raises here, and
    // SendEvent turns that into its error message.
    case TDWParamType::Integer: return p.AsInteger();
    case TDWParamType::Float: return p.AsFloat();
    case TDWParamType::Boolean: return p.AsBoolean();
    default: {
      std::string s = p.AsString();
      // With Encoded true the text "abc" travels as "YWJj".
      return p.Encoded ? Base64Encode(s) : s;
    }
  }
}

// Puts the answer's value into an output parameter; false with the reason when it does not fit.
bool ValorDeJson(const json& v, bool encoded, TJSONParam& p, std::string& porque) {
  // Null is accepted for every type and leaves the parameter unset, so it then reads as "", 0 or
  // false.
  if (v.is_null()) {
    p.Clear();
    return true;
  }
  switch (p.ObjectValue) {
    case TDWParamType::Integer:
      // Strict about the JSON form: 5 is accepted, but 5.0 and "5" leave the switch and end in the
      // type message below. A Float parameter takes both 5 and 5.0.
      if (!v.is_number_integer()) break;
      p.SetAsInteger(v.get<int64_t>());
      return true;
    case TDWParamType::Float:
      if (!v.is_number()) break;
      p.SetAsFloat(v.get<double>());
      return true;
    case TDWParamType::Boolean:
      if (!v.is_boolean()) break;
      p.SetAsBoolean(v.get<bool>());
      return true;
    default: {
      if (!v.is_string()) break;
      std::string s = v.get<std::string>();
      if (encoded) {
        std::string bytes;
        if (!Base64Decode(s, bytes)) {
          porque = "o valor do parâmetro " + p.ParamName + " não está em Base64";
          return false;
        }
        s = std::move(bytes);
      }
      // Checked after decoding, because the validator needs the dataset text itself. An empty text
      // skips the check and is stored as an empty value.
      if (p.ObjectValue == TDWParamType::DataSet && !s.empty() && !JsonDataSetValido(s, porque)) {
        porque = "parâmetro " + p.ParamName + ": " + porque;
        return false;
      }
      p.SetAsString(s);
      return true;
    }
  }
  porque = std::string("o valor do parâmetro ") + p.ParamName + " não é do tipo " + NomeTipo(p.ObjectValue);
  return false;
}

std::string Resumo(std::string_view texto) {
  // Shortens an answer body for an error message: a body "Erro\r\nlinha 2" gives "Erro".
  std::string s = Trim(Copy(texto, 1, 200));   // characters: never a letter cut in half
  auto quebra = s.find_first_of("\r\n");
  return quebra == std::string::npos ? s : s.substr(0, quebra);
}

const char* Charset(TEncodeSelect e) {
  switch (e) {
    case TEncodeSelect::esUtf8: return "utf-8";
    case TEncodeSelect::esANSI: return "windows-1252";
    default: return "us-ascii";
  }
}

}  // namespace

int PortaServico() {
  // Loaded once, so the value tested is the value returned even if another thread changes the port
  // in between.
  int p = gPortaServico.load();
  return p > 0 ? p : PortaServicoPadrao;
}

// Negative ports are stored as 0 too, so they also restore the default.
void SetPortaServico(int porta) { gPortaServico.store(porta > 0 ? porta : 0); }

std::string WelcomeMessageDoEvento(std::string_view evento) {
  return "#BA#QS#XL<" + std::string(evento) + ">";
}

TEncodeSelect EncodingDoTexto(std::string_view texto) {
  std::string t = UpperCase(texto);
  if (t == "UTF8") return TEncodeSelect::esUtf8;
  if (t == "ANSI") return TEncodeSelect::esANSI;
  // "ASCII" ends here along with unknown texts. The match is on the whole text: "utf8" gives
  // esUtf8, but "UTF-8" with the hyphen gives esASCII.
  return TEncodeSelect::esASCII;
}

// ---- TJSONParam ------------------------------------------------------------------------------

std::string TJSONParam::AsString() const {
  // The readers go by the kind of value stored, not by ObjectValue, so a parameter declared
  // Integer that was set as text still reads back as that text.
  if (auto s = std::get_if<std::string>(&valor_)) return *s;
  if (auto i = std::get_if<int64_t>(&valor_)) return IntToStr(*i);
  if (auto f = std::get_if<double>(&valor_)) return FloatToStr(*f);
  if (auto b = std::get_if<bool>(&valor_)) return *b ? "True" : "False";
  return {};
}

int64_t TJSONParam::AsInteger() const {
  if (auto s = std::get_if<std::string>(&valor_)) return StrToInt(*s);
  if (auto i = std::get_if<int64_t>(&valor_)) return *i;
  // The cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
  if (auto f = std::get_if<double>(&valor_)) return int64_t(*f);
  if (auto b = std::get_if<bool>(&valor_)) return *b ? 1 : 0;
  return 0;
}

double TJSONParam::AsFloat() const {
  if (auto s = std::get_if<std::string>(&valor_)) return StrToFloat(*s);
  if (auto i = std::get_if<int64_t>(&valor_)) return double(*i);
  if (auto f = std::get_if<double>(&valor_)) return *f;
  if (auto b = std::get_if<bool>(&valor_)) return *b ? 1 : 0;
  return 0;
}

bool TJSONParam::AsBoolean() const {
  // "true", "1" and "s" read as true in either case of the letters; other texts, "yes" or "2"
  // among them, read as false without raising.
  if (auto s = std::get_if<std::string>(&valor_)) return SameText(*s, "True") || *s == "1" || SameText(*s, "S");
  if (auto i = std::get_if<int64_t>(&valor_)) return *i != 0;
  if (auto f = std::get_if<double>(&valor_)) return *f != 0;
  if (auto b = std::get_if<bool>(&valor_)) return *b;
  return false;
}

// ---- TDWParams -------------------------------------------------------------------------------

TJSONParam* TDWParams::ItemsString(std::string_view nome) {
  // With duplicate names the first one wins. The pointer goes into the vector, so a later Add may
  // invalidate it.
  for (auto& p : itens_) {
    if (SameText(p.ParamName, nome)) return &p;
  }
  return nullptr;
}

const TJSONParam* TDWParams::ItemsString(std::string_view nome) const {
  // The cast is sound because the other overload changes nothing; it just shares the search.
  return const_cast<TDWParams*>(this)->ItemsString(nome);
}

TJSONParam& TDWParams::Add(TJSONParam p) {
  itens_.push_back(std::move(p));
  // The reference holds until the next Add, which may move the elements.
  return itens_.back();
}

// ---- TRESTClientPooler -----------------------------------------------------------------------

std::string TRESTClientPooler::Url(std::string_view evento) const {
  std::string caminho = DataRoute;
  if (caminho.empty() || caminho.front() != '/') caminho.insert(caminho.begin(), '/');
  if (caminho.back() != '/') caminho += '/';
  return std::string(Https ? "https://" : "http://") + Host + ":" + IntToStr(Porta) + caminho +
         std::string(evento);
}

bool TRESTClientPooler::SendEvent(std::string_view evento, TDWParams& params, std::string& erro,
                                  std::string& native) const {
  erro.clear();
  native.clear();
  try {
    if (Trim(Host).empty()) {
      erro = "Endereço do serviço não configurado";
      return false;
    }
    json lista = json::array();
    for (int i = 0; i < params.Count(); ++i) {
      const TJSONParam& p = params.Items(i);
      lista.push_back({{"name", p.ParamName},
                       {"type", NomeTipo(p.ObjectValue)},
                       {"dir", NomeDirecao(p.ObjectDirection)},
                       {"encoded", p.Encoded},
                       {"value", ValorParaJson(p)}});
    }
    json corpo = {{"event", std::string(evento)}, {"welcome", WelcomeMessage}, {"params", lista}};

    THttpRequest req;
    req.Method = "POST";
    req.Url = Url(evento);
    req.TimeoutMs = RequestTimeOut;
    req.AcceptCompressed = DataCompression;
    req.Headers.push_back({"Content-Type", std::string("application/json; charset=") + Charset(Encoding)});
    req.Headers.push_back({"Accept", "application/json"});
    if (AuthenticationOn && !UserName.empty()) {
      req.User = UserName;
      req.Password = Password;
    }
    req.Body = corpo.dump(-1, ' ', Encoding != TEncodeSelect::esUtf8, json::error_handler_t::replace);

    THttpResponse resp;
    // An inner try, so transport failures get their own wording before the general handlers below
    // see them.
    try {
      resp = HttpSend(req);
    } catch (const EHttpError& e) {
      // Said in the clerk's words, naming the address the program looked for the service at.
      const std::string onde = Host + ":" + IntToStr(Porta);
      switch (e.GetKind()) {
        case EHttpError::Kind::Connect:
        case EHttpError::Kind::Resolve: erro = "Serviço auxiliar não encontrado em " + onde; break;
        case EHttpError::Kind::Timeout: erro = e.Message(); break;
        default: erro = "Falha na comunicação com o serviço auxiliar em " + onde; break;
      }
      return false;
    }
    // Stored before the checks, so the caller has the raw body even when the answer is refused.
    native = resp.Body;

    // With false as the last argument a parse failure gives a discarded value instead of an
    // exception. That matters because the body of an HTTP error need not be JSON.
    json resposta = json::parse(resp.Body, nullptr, false);
    std::string textoErro;
    if (!resposta.is_discarded() && resposta.is_object()) {
      auto e = resposta.find("error");
      if (e != resposta.end() && e->is_string()) textoErro = e->get<std::string>();
    }
    // The service's own error text is read before this test so that it can explain the status: a
    // 500 with {"error":"x"} ends in "HTTP 500: x". Without such a text the start of the body is
    // used.
    if (resp.Status != 200) {
      std::string detalhe = !textoErro.empty() ? textoErro : Resumo(resp.Body);
      erro = "O serviço respondeu com o código HTTP " + std::to_string(resp.Status) +
             (detalhe.empty() ? "" : ": " + detalhe);
      return false;
    }
    if (resposta.is_discarded() || !resposta.is_object()) {
      erro = "Resposta inválida do serviço: o texto recebido não é JSON";
      return false;
    }
    if (!textoErro.empty()) {
      erro = textoErro;
      return false;
    }
    auto ps = resposta.find("params");
    // An answer without "params" is accepted and leaves the outputs as they were.
    if (ps != resposta.end() && !ps->is_array()) {
      erro = "Resposta inválida do serviço: \"params\" não é uma lista";
      return false;
    }
    // Checked whole before anything is written back: a bad answer changes no parameter.
    TDWParams saida = params;
    if (ps != resposta.end()) {
      for (const json& r : *ps) {
        if (!r.is_object() || !r.contains("name") || !r["name"].is_string()) {
          erro = "Resposta inválida do serviço: parâmetro sem nome";
          return false;
        }
        TJSONParam* p = saida.ItemsString(r["name"].get<std::string>());
        // Names the request did not have are skipped, and an input parameter keeps the value that
        // was sent even if the answer repeats it.
        if (!p || p->ObjectDirection == TDWParamMode::In) continue;
        // The answer's own flag decides how its value is read; the parameter's definition counts
        // when the flag is missing or not a boolean.
        bool encoded = r.contains("encoded") && r["encoded"].is_boolean() ? r["encoded"].get<bool>() : p->Encoded;
        std::string porque;
        // An entry without "value" is treated as null and clears the parameter, unlike a parameter
        // the answer leaves out, which keeps its value.
        if (!ValorDeJson(r.contains("value") ? r["value"] : json(nullptr), encoded && ETexto(p->ObjectValue), *p,
                         porque)) {
          erro = "Resposta inválida do serviço: " + porque;
          return false;
        }
      }
    }
    params = std::move(saida);
    return true;
  } catch (const std::exception& e) {
    erro = e.what();
  } catch (...) {
    erro = "Falha desconhecida na comunicação com o serviço";
  }
  // Covers an exception whose what() is empty, since callers may judge failure by the message
  // alone.
  if (erro.empty()) erro = "Falha desconhecida na comunicação com o serviço";
  return false;
}

// ---- TDWClientEvents -------------------------------------------------------------------------

const TDWEvent* TDWClientEvents::Evento(std::string_view nome) const {
  for (const auto& e : Events) {
    if (SameText(e.Nome, nome)) return &e;
  }
  return nullptr;
}

std::unique_ptr<TDWParams> TDWClientEvents::CreateDWParams(std::string_view evento) const {
  const TDWEvent* e = Evento(evento);
  if (!e) throw Exception("Evento " + std::string(evento) + " não definido");
  auto lista = std::make_unique<TDWParams>();
  for (const auto& d : e->Params) {
    TJSONParam p;
    p.ParamName = d.Nome;
    p.ObjectValue = d.Tipo;
    p.ObjectDirection = d.Direcao;
    p.Encoded = d.Encoded;
    // A parameter without a default stays null. The default is read from the field that fits the
    // type, and Float shares the integer one: 3 becomes 3.0.
    if (d.TemPadrao) {
      if (d.Tipo == TDWParamType::Boolean) p.SetAsBoolean(d.PadraoBooleano);
      else if (d.Tipo == TDWParamType::Integer) p.SetAsInteger(d.PadraoInteiro);
      else if (d.Tipo == TDWParamType::Float) p.SetAsFloat(double(d.PadraoInteiro));
      else p.SetAsString(d.PadraoTexto);
    }
    lista->Add(std::move(p));
  }
  return lista;
}

bool TDWClientEvents::SendEvent(std::string_view evento, TDWParams& params, std::string& erro,
                                std::string& native) const {
  // An unbound component reports failure like the pooler does, with both output texts set, so
  // callers handle one kind of result.
  if (!RESTClientPooler) {
    erro = "Componente de eventos sem conexão com o serviço";
    native.clear();
    return false;
  }
  return RESTClientPooler->SendEvent(evento, params, erro, native);
}

TDWEventParam DWEntrada(std::string nome, TDWParamType tipo, bool encoded) {
  TDWEventParam p;
  p.Nome = std::move(nome);
  p.Tipo = tipo;
  p.Direcao = TDWParamMode::In;
  p.Encoded = encoded;
  return p;
}

TDWEventParam DWSaida(std::string nome, TDWParamType tipo, bool encoded) {
  TDWEventParam p = DWEntrada(std::move(nome), tipo, encoded);
  p.Direcao = TDWParamMode::Out;
  return p;
}

TDWEventParam DWPadrao(TDWEventParam p, std::string_view texto) {
  p.TemPadrao = true;
  p.PadraoTexto = std::string(texto);
  return p;
}

// CreateDWParams reads this default for Integer and Float parameters; on a text parameter it would
// go unread and leave an empty text.
TDWEventParam DWPadrao(TDWEventParam p, int64_t inteiro) {
  p.TemPadrao = true;
  p.PadraoInteiro = inteiro;
  return p;
}

// Has its own name because a bool given to DWPadrao would convert to int64_t and fill
// PadraoInteiro, which a Boolean parameter does not read.
TDWEventParam DWPadraoBool(TDWEventParam p, bool valor) {
  p.TemPadrao = true;
  p.PadraoBooleano = valor;
  return p;
}
