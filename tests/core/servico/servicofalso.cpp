/*
 * Runs a small HTTP server on the loopback address, in a thread of its own, which answers the
 * service's events from a JSON fixture or fails in the way a test asks. Escuta waits for
 * connections and wake-ups; Atende reads and records one request and writes the answer, which
 * Responde builds unless a failure replaces it. The test thread reads the records and changes the
 * failure meanwhile, so shared data is guarded by mutex_. Connections are served one at a time,
 * and a delayed answer holds back the next. A failure must be set before the request it is meant
 * for.
 */
#include "servicofalso.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fcntl.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/net/base64.h"

using json = nlohmann::json;

namespace {

std::string Minusculas(std::string s) {
  // The cast matters: tolower is undefined for the negative values that a plain char can hold.
  for (auto& c : s) c = char(std::tolower((unsigned char)c));
  return s;
}

std::string Gzip(const std::string& dados) {
  z_stream z{};
  // 15 is the largest window; adding 16 makes zlib write a gzip header and trailer instead of its
  // own.
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  // deflateBound gives the largest size the output can take, so a single deflate call with
  // Z_FINISH is enough; the text is then cut to what was written.
  std::string out(deflateBound(&z, uLong(dados.size())) + 32, '\0');
  z.next_in = (Bytef*)dados.data();
  z.avail_in = uInt(dados.size());
  z.next_out = (Bytef*)out.data();
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

bool EnviaTudo(int fd, const std::string& s) {
  size_t feito = 0;
  while (feito < s.size()) {
    // send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a client that has
    // gone, as after a time-out, into an error result; otherwise SIGPIPE could end the test
    // process.
    ssize_t n = ::send(fd, s.data() + feito, s.size() - feito, MSG_NOSIGNAL);
    if (n <= 0) return false;
    feito += size_t(n);
  }
  return true;
}

// A dataset in the documented JSON form from rows held as objects.
json Conjunto(const std::vector<std::pair<std::string, std::string>>& campos, const std::vector<json>& linhas) {
  json fields = json::array();
  for (const auto& [nome, tipo] : campos) fields.push_back({{"name", nome}, {"type", tipo}});
  json rows = json::array();
  for (const auto& l : linhas) {
    json r = json::array();
    for (const auto& [nome, tipo] : campos) {
      // The columns decide what is sent and in which order. With TipCod and TipDsc, the row
      // {"TipCod": "CCE"} becomes ["CCE", null], and a key that is no column is left out.
      json v = l.contains(nome) ? l[nome] : json(nullptr);
      // The fixture may hold an empty text for a date not yet known; it travels as null.
      if ((tipo == "datetime" || tipo == "date") && v.is_string() && v.get<std::string>().empty()) v = nullptr;
      r.push_back(v);
    }
    rows.push_back(r);
  }
  return {{"fields", fields}, {"rows", rows}};
}

// Turns "2024-03-02" into "20240302", the form of DataIni and DataFin, in which text order is date
// order.
std::string SemTracos(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '-'), s.end());
  return s;
}

// A missing parameter, or one of another type, reads as empty, which the filters in Responde take
// as "not asked for".
std::string Texto(const ServicoFalso::Pedido& p, const char* nome) {
  json v = p.Valor(nome);
  return v.is_string() ? v.get<std::string>() : std::string();
}

int64_t Inteiro(const ServicoFalso::Pedido& p, const char* nome) {
  json v = p.Valor(nome);
  // A number sent as text counts as 0, like a missing one.
  return v.is_number_integer() ? v.get<int64_t>() : 0;
}

}  // namespace

// ---- Pedido ----------------------------------------------------------------------------------

const ServicoFalso::Param* ServicoFalso::Pedido::Achar(const std::string& nome) const {
  for (const auto& p : params) {
    // Names are compared with regard to case and the first match wins. The pointer is good only
    // while the request lives and its list doesn't change.
    if (p.nome == nome) return &p;
  }
  return nullptr;
}

json ServicoFalso::Pedido::Valor(const std::string& nome) const {
  const Param* p = Achar(nome);
  // Null stands both for a missing parameter and for one sent as null; Achar tells them apart.
  return p ? p->valor : json(nullptr);
}

std::vector<std::string> ServicoFalso::Pedido::Nomes() const {
  std::vector<std::string> r;
  for (const auto& p : params) r.push_back(p.nome);
  return r;
}

// ---- server ----------------------------------------------------------------------------------

ServicoFalso::ServicoFalso(int porta) {
  std::ifstream f(SERVICO_FALSO_FIXTURES "/servico.json");
  if (!f) throw std::runtime_error("fixture servico.json não encontrada");
  // Each server parses its own copy, so events saved through it last only as long as it does.
  dados_ = json::parse(f);

  ouvinte_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int um = 1;
  // Lets a fixed port be taken again while connections of an earlier run are still closing.
  setsockopt(ouvinte_, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(uint16_t(porta));
  if (::bind(ouvinte_, (sockaddr*)&a, sizeof a) != 0 || ::listen(ouvinte_, 16) != 0) {
    ::close(ouvinte_);
    throw std::runtime_error("não foi possível escutar em 127.0.0.1:" + std::to_string(porta));
  }
  socklen_t len = sizeof a;
  // With port 0 the system chooses a free one at bind; asking the socket is how the real number is
  // learned.
  getsockname(ouvinte_, (sockaddr*)&a, &len);
  porta_ = ntohs(a.sin_port);
  if (::pipe2(acorda_, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  // Started last, because the loop uses the socket and the pipe at once.
  thread_ = std::thread([this] { Escuta(); });
}

ServicoFalso::~ServicoFalso() {
  {
    // The flag changes under the mutex so that Espera can't test it, miss the notice and then
    // sleep for the whole delay.
    std::lock_guard<std::mutex> l(mutex_);
    parar_ = true;
  }
  cv_.notify_all();
  // The loop sleeps in poll without a time limit and doesn't see the condition variable; a byte in
  // the pipe wakes it.
  ssize_t ignorado = ::write(acorda_[1], "x", 1);
  (void)ignorado;
  // The descriptors are closed only after the thread ends, since it uses them until then.
  if (thread_.joinable()) thread_.join();
  if (ouvinte_ >= 0) ::close(ouvinte_);
  ::close(acorda_[0]);
  ::close(acorda_[1]);
}

// The failure holds for every later request until another call changes it. A change also cuts
// short an answer that is being delayed.
void ServicoFalso::Falhar(Falha f, std::string textoErro) {
  {
    std::lock_guard<std::mutex> l(mutex_);
    textoErro_ = std::move(textoErro);
    falha_ = f;
  }
  cv_.notify_all();
  if (f == Falha::Recusa) {
    // Wakes the loop, which closes the listening socket: the port answers with a refusal.
    ssize_t ignorado = ::write(acorda_[1], "r", 1);
    (void)ignorado;
    // Waits up to 200 x 5 ms, one second, for the loop to close the socket; without this the
    // caller's next request could still be accepted.
    for (int i = 0; i < 200; ++i) {
      {
        std::lock_guard<std::mutex> l(mutex_);
        if (ouvinte_ < 0) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
}

std::vector<ServicoFalso::Pedido> ServicoFalso::Pedidos() const {
  std::lock_guard<std::mutex> l(mutex_);
  // A copy made under the lock, because the server thread may be adding a request.
  return pedidos_;
}

ServicoFalso::Pedido ServicoFalso::Ultimo() const {
  std::lock_guard<std::mutex> l(mutex_);
  // Before any request this is an empty one, so a test sees empty fields and not an error.
  return pedidos_.empty() ? Pedido{} : pedidos_.back();
}

size_t ServicoFalso::Quantos() const {
  std::lock_guard<std::mutex> l(mutex_);
  return pedidos_.size();
}

json ServicoFalso::EventosNFe() const {
  std::lock_guard<std::mutex> l(mutex_);
  return dados_["eventos"];
}

// True when the whole delay passed, false when it was interrupted. The lock is released while
// waiting, so the test thread can still change the failure.
bool ServicoFalso::Espera(int ms) {
  std::unique_lock<std::mutex> l(mutex_);
  // Cut short when the server stops or the failure asked for changes.
  return !cv_.wait_for(l, std::chrono::milliseconds(ms),
                       [this] { return parar_.load() || falha_.load() != Falha::Demora; });
}

void ServicoFalso::Escuta() {
  while (!parar_) {
    pollfd fds[2];
    int n = 0;
    // The pipe is always entry 0; the listening socket is entry 1 only while open, which is why n
    // is tested before fds[1] is read.
    fds[n++] = {acorda_[0], POLLIN, 0};
    if (ouvinte_ >= 0) fds[n++] = {ouvinte_, POLLIN, 0};
    // An interrupted poll returns a negative value and is simply repeated.
    if (::poll(fds, nfds_t(n), -1) < 0) continue;
    if (fds[0].revents & POLLIN) {
      char c;
      ssize_t ignorado = ::read(acorda_[0], &c, 1);
      (void)ignorado;
    }
    if (parar_) break;
    if (falha_ == Falha::Recusa) {
      // This thread closes the socket itself, so it never disappears during its own poll or
      // accept. The lock is for Falhar, which watches ouvinte_.
      std::lock_guard<std::mutex> l(mutex_);
      if (ouvinte_ >= 0) {
        ::close(ouvinte_);
        ouvinte_ = -1;
      }
      // A connection reported by the same poll is not served; from here on only the pipe is
      // watched.
      continue;
    }
    if (n == 2 && (fds[1].revents & POLLIN)) {
      int fd = ::accept4(ouvinte_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        Atende(fd);
        ::close(fd);
      }
    }
  }
}

void ServicoFalso::Atende(int fd) {
  // Request line and headers, then Content-Length bytes of body.
  std::string dados;
  char buf[8192];
  size_t fim;
  // The headers may come in several pieces, so reading goes on until the blank line. What arrived
  // after it is already the start of the body.
  while ((fim = dados.find("\r\n\r\n")) == std::string::npos) {
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    // A client that leaves before sending everything gets no answer and isn't recorded.
    if (n <= 0) return;
    dados.append(buf, size_t(n));
  }
  Pedido p;
  std::istringstream cab(dados.substr(0, fim));
  std::string linha;
  std::getline(cab, linha);
  std::istringstream primeira(linha);
  primeira >> p.metodo >> p.caminho;
  while (std::getline(cab, linha)) {
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    auto dois = linha.find(':');
    if (dois == std::string::npos) continue;
    std::string valor = linha.substr(dois + 1);
    // When the value is only spaces, the search gives npos and the whole text is erased.
    valor.erase(0, valor.find_first_not_of(' '));
    // Names are kept in lower case, as the tests look them up; a repeated header keeps its last
    // value.
    p.headers[Minusculas(linha.substr(0, dois))] = valor;
  }
  size_t tamanho = p.headers.count("content-length") ? std::stoul(p.headers["content-length"]) : 0;
  p.corpo = dados.substr(fim + 4);
  while (p.corpo.size() < tamanho) {
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return;
    p.corpo.append(buf, size_t(n));
  }

  // With false as the third argument, bad JSON gives a value that is no object instead of an
  // exception; the request is then recorded with an empty event.
  json pedido = json::parse(p.corpo, nullptr, false);
  if (pedido.is_object()) {
    p.evento = pedido.value("event", "");
    p.welcome = pedido.value("welcome", "");
    for (const auto& x : pedido.value("params", json::array())) {
      Param q;
      q.nome = x.value("name", "");
      q.tipo = x.value("type", "");
      q.direcao = x.value("dir", "");
      q.encoded = x.value("encoded", false);
      q.valor = x.contains("value") ? x["value"] : json(nullptr);
      // Only texts travel in Base64; numbers and booleans stay as they are even when marked
      // encoded. A text that can't be decoded becomes a visible mark, so that a comparison in a
      // test fails clearly.
      if (q.encoded && q.valor.is_string()) {
        std::string bytes;
        q.valor = Base64Decode(q.valor.get<std::string>(), bytes) ? json(bytes) : json("<Base64 inválido>");
      }
      p.params.push_back(std::move(q));
    }
  }
  {
    std::lock_guard<std::mutex> l(mutex_);
    // Recorded before any failure or delay, so a test can examine a request whose answer failed,
    // and Ultimo() already has it when the client returns.
    pedidos_.push_back(p);
  }

  int status = 200;
  std::string corpo;
  Falha f = falha_;
  // An interrupted delay closes the connection without an answer. After a full one, the flow
  // reaches the last branch and answers normally.
  if (f == Falha::Demora && !Espera(demoraMs_)) return;
  if (f == Falha::JsonInvalido) {
    // The text stops in the middle of a parameter, with status 200, so only reading the JSON
    // reveals the failure.
    corpo = "{\"error\": \"\", \"params\": [ {\"name\": ";
  } else if (f == Falha::Http500) {
    status = 500;
    std::lock_guard<std::mutex> l(mutex_);
    corpo = corpo500_;
  } else if (f == Falha::Erro) {
    std::lock_guard<std::mutex> l(mutex_);
    // The service's own errors also travel with status 200, told by the "error" field alone.
    corpo = json{{"error", textoErro_}, {"params", json::array()}}.dump();
  } else {
    corpo = Responde(p, status).dump();
  }

  std::string extra;
  bool gzip = p.headers.count("accept-encoding") && p.headers["accept-encoding"].find("gzip") != std::string::npos;
  if (gzip) {
    // Done before the headers are built, because Content-Length must be the compressed size. Error
    // pages are compressed as well.
    corpo = Gzip(corpo);
    extra = "Content-Encoding: gzip\r\n";
  }
  std::string tipo = f == Falha::Http500 ? "text/plain" : "application/json; charset=utf-8";
  std::string resposta = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : status == 404 ? " Not Found" : " Internal Server Error") +
                         "\r\nContent-Type: " + tipo + "\r\n" + extra +
                         "Content-Length: " + std::to_string(corpo.size()) + "\r\nConnection: close\r\n\r\n" + corpo;
  EnviaTudo(fd, resposta);
}

void ServicoFalso::SetCorpoHttp500(std::string corpo) {
  std::lock_guard<std::mutex> l(mutex_);
  corpo500_ = std::move(corpo);
}

void ServicoFalso::GuardaXmlRecebido(const std::string& chave, const std::string& xml) {
  std::lock_guard<std::mutex> l(mutex_);
  // A second text for the same key replaces the first; the event NFeXMLRecebido returns it.
  xmlRecebidos_[chave] = xml;
}

json ServicoFalso::Responde(const Pedido& p, int& status) {
  auto saida = [&](const std::string& nome, const json& valor, bool encoded) {
    json v = encoded && valor.is_string() ? json(Base64Encode(valor.get<std::string>())) : valor;
    return json{{"name", nome}, {"encoded", encoded}, {"value", v}};
  };
  auto lista = [&](const std::string& nome, const json& conjunto) {
    // {"fields": 3} is valid JSON but no dataset, so the answer itself parses and the failure
    // shows only when the list is checked.
    std::string texto = falha_ == Falha::ListaInvalida ? std::string("{\"fields\": 3}") : conjunto.dump();
    const Param* q = p.Achar(nome);
    // The list goes as text, encoded as the request asked for that name, or in Base64 when the
    // request doesn't have it.
    return saida(nome, texto, q ? q->encoded : true);
  };
  json params = json::array();
  std::string ev = p.evento;
  // Only what follows the last slash counts: both "/QrlService.exe/NFeEventosListar" and the same
  // path under "/pelmo" give "NFeEventosListar".
  std::string ultimoSegmento = p.caminho.substr(p.caminho.rfind('/') + 1);
  if (ultimoSegmento != ev) return {{"error", "Evento " + ultimoSegmento + " não corresponde ao corpo"}};

  if (ev == "Servidor") {
    params.push_back(saida("DataHora", dados_["servidor"]["DataHora"], true));
    params.push_back(saida("Versao", dados_["servidor"]["Versao"], true));
  } else if (ev.rfind("MovimentoEstoque", 0) == 0) {
    // Compras only purchases, Vendas only sales, Movimento only manual movements; the others any.
    std::string origem = ev == "MovimentoEstoqueCompras" ? "C"
                         : ev == "MovimentoEstoqueVendas" ? "V"
                         : ev == "MovimentoEstoqueMovimento" ? "M"
                                                               : "";
    // Events that don't send the mark leave it empty, and entries and exits both pass.
    std::string es = p.Achar("MovE_S") ? Texto(p, "MovE_S") : "";
    std::string ini = Texto(p, "DataIni"), fim = Texto(p, "DataFin");
    std::vector<json> linhas;
    for (const auto& m : dados_["movimentos"]) {
      std::string dia = SemTracos(m["EntDat"].get<std::string>());
      if (m["Filial"] != Inteiro(p, "Filial") || m["Codigo"] != Inteiro(p, "Codigo")) continue;
      if (!origem.empty() && m["Origem"] != origem) continue;
      if (!es.empty() && m["MovE_S"] != es) continue;
      // Both ends are included: from 20240301 to 20240331, the day 20240331 passes. Without
      // DataFin no row passes, since any day is greater than an empty text.
      if (dia < ini || dia > fim) continue;
      linhas.push_back(m);
    }
    json conjunto = Conjunto({{"EntDat", "date"},
                              {"MovE_S", "string"},
                              {"MovTipMsk", "string"},
                              {"ForRaz", "string"},
                              {"EntQtd", "float"},
                              {"EntUnd", "string"},
                              {"EntEmb", "float"},
                              {"EntCstEmb", "float"}},
                             linhas);
    // The result returns under the name the request gave its output, so "Lista" and "lista" are
    // both served.
    const Param* out = nullptr;
    for (const auto& q : p.params) {
      if (q.direcao == "out") out = &q;
    }
    params.push_back(lista(out ? out->nome : "lista", conjunto));
  } else if (ev == "NFeEventosListar") {
    std::string evento = Texto(p, "Evento");
    bool protVazio = p.Valor("ProtVazio").is_boolean() && p.Valor("ProtVazio").get<bool>();
    std::vector<json> linhas;
    // The mutex isn't recursive: nothing called while it is held may lock it again. Conjunto and
    // lista don't, and Atende released it before calling here.
    std::lock_guard<std::mutex> l(mutex_);
    for (const auto& e : dados_["eventos"]) {
      if (e["NotFil"] != Inteiro(p, "Filial") || e["NotOrd"] != Inteiro(p, "Ordem")) continue;
      if (!evento.empty() && e["NotEve"] != evento) continue;
      if (protVazio && !e["NotPrt"].get<std::string>().empty()) continue;
      linhas.push_back(e);
    }
    params.push_back(lista("Lista", Conjunto({{"NotSeq", "integer"},
                                              {"NotEveMsk", "string"},
                                              {"NotPrt", "string"},
                                              {"NotDat", "datetime"},
                                              {"NotCmp", "memo"}},
                                             linhas)));
  } else if (ev == "NFeEventosSalvar") {
    std::lock_guard<std::mutex> l(mutex_);
    // The description comes from the code table; a code that isn't there serves as its own
    // description.
    std::string codigo = Texto(p, "Evento"), mascara = codigo;
    for (const auto& t : dados_["tabelas"]["tbtip028"]) {
      if (t["TipCod"] == codigo) mascara = t["TipDsc"];
    }
    // Added at the end without looking for an equal sequence, so a later listing shows it last and
    // a repeated save gives two events.
    dados_["eventos"].push_back({{"NotFil", Inteiro(p, "Filial")},
                                 {"NotOrd", Inteiro(p, "Ordem")},
                                 {"NotSeq", Inteiro(p, "Seq")},
                                 {"NotEve", codigo},
                                 {"NotEveMsk", mascara},
                                 {"NotPrt", Texto(p, "Protocolo")},
                                 {"NotDat", Texto(p, "Data")},
                                 {"NotCmp", Texto(p, "Compl")},
                                 {"SeqEvento", Inteiro(p, "SeqEvento")},
                                 {"Status", Inteiro(p, "Status")}});
  } else if (ev == "NFeXMLRecebido") {
    std::lock_guard<std::mutex> l(mutex_);
    auto x = xmlRecebidos_.find(Texto(p, "Chave"));
    const Param* q = p.Achar("XML");
    // An unknown key is no error: it gives an empty text.
    params.push_back(saida("XML", x == xmlRecebidos_.end() ? std::string() : x->second, q ? q->encoded : true));
  } else if (ev == "TabelasConsulta") {
    std::string tabela = Texto(p, "Nome"), codigo = Texto(p, "Codigo");
    std::vector<json> linhas;
    // Tested first because indexing a missing name would add it to the data as null.
    if (dados_["tabelas"].contains(tabela)) {
      for (const auto& t : dados_["tabelas"][tabela]) {
        // An empty code returns the whole table; an unknown one gives a list with columns and no
        // rows.
        if (codigo.empty() || t["TipCod"] == codigo) linhas.push_back(t);
      }
    }
    params.push_back(lista("Lista", Conjunto({{"TipCod", "string"}, {"TipDsc", "string"}}, linhas)));
  } else {
    // Reached when the path and the body agree on a name that isn't served; the status goes back
    // to Atende by reference.
    status = 404;
    return {{"error", "Evento " + ev + " desconhecido"}};
  }
  return {{"error", ""}, {"params", params}};
}
