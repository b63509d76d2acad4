/*
 * Answers the NF-e SOAP calls of the code under test over HTTPS on the local machine. The server's
 * thread hands each connection to Atender, which reads one request, checks its content, records it
 * as a Pedido and picks the reply from a script or a queue. The test's thread fills those through
 * Roteirizar and Responder and reads the record through Pedidos, so mu_ guards what both sides
 * touch. Answers must be lined up before the client calls, since a service with neither script nor
 * answer replies 500.
 */
#include "sefaz_falsa.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <tuple>

#include "platform/os/os.h"
#include "platform/rtl/sysutils.h"
#include "platform/xml/assinador.h"

namespace quirel::test {
namespace {

// Url, InstalarEnderecos and the path lookup in Atender share this table, so the address written
// and the path recognised stay in step. The names are also the keys of respostas_ and roteiros_.
const std::pair<const char*, const char*> kServicos[] = {
    {"StatusServico", "/ws/nfestatusservico4.asmx"},   {"Autorizacao", "/ws/nfeautorizacao4.asmx"},
    {"RetAutorizacao", "/ws/nferetautorizacao4.asmx"}, {"ConsultaProtocolo", "/ws/nfeconsultaprotocolo4.asmx"},
    {"RecepcaoEvento", "/ws/nferecepcaoevento4.asmx"}};

constexpr const char* kNs = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";

// Gives what lies between the first a at or after de and the next b. A missing mark and an empty
// stretch both give "", so callers cannot tell them apart.
std::string Entre(const std::string& s, const std::string& a, const std::string& b, size_t de = 0) {
  auto p = s.find(a, de);
  if (p == std::string::npos) return {};
  p += a.size();
  auto q = s.find(b, p);
  return q == std::string::npos ? std::string() : s.substr(p, q - p);
}

std::string PastaEsquemas() {
  // Without the variable the path is relative, so the test must then run from the source root.
  const char* raiz = std::getenv("QUIREL_SOURCE_DIR");
  return std::string(raiz ? raiz : ".") + "/resources/schemas/nfe/";
}

// Every element `tag` (whole) of the text.
std::vector<std::string> Elementos(const std::string& xml, const std::string& tag) {
  std::vector<std::string> r;
  size_t p = 0;
  // The space after the name keeps longer names from matching; it also means that an element
  // without attributes is not found.
  while ((p = xml.find("<" + tag + " ", p)) != std::string::npos) {
    auto q = xml.find("</" + tag + ">", p);
    if (q == std::string::npos) break;
    r.push_back(xml.substr(p, q + tag.size() + 3 - p));
    p = q;
  }
  return r;
}

// The texts of an event as the schema bounds them, counted in characters after the entities
// are read: a justification of 15 to 255, a correction of 15 to 1000.
std::string ErroTextosEvento(const std::string& dados) {
  std::string erro;
  for (auto [tag, minimo, maximo] : {std::tuple{"xJust", 15, 255}, std::tuple{"xCorrecao", 15, 1000}}) {
    const std::string abre = std::string("<") + tag + ">", fecha = std::string("</") + tag + ">";
    for (size_t p = dados.find(abre); p != std::string::npos; p = dados.find(abre, p + 1)) {
      size_t a = p + abre.size(), b = dados.find(fecha, a);
      std::string texto = dados.substr(a, b == std::string::npos ? std::string::npos : b - a);
      // "&amp;" comes last so that "&amp;lt;" ends as the text "&lt;" and not as "<". Each search
      // resumes one past the replacement, so a fresh "&" is not read twice.
      for (auto [ent, c] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}})
        for (size_t e = texto.find(ent); e != std::string::npos; e = texto.find(ent, e + 1))
          texto.replace(e, std::string(ent).size(), c);
      const int64_t n = Length(texto);
      if (n < minimo || n > maximo)
        erro += std::string(tag) + " com " + std::to_string(n) + " caracteres (de " + std::to_string(minimo) + " a " +
                std::to_string(maximo) + ")\n";
    }
  }
  return erro;
}

}  // namespace

SefazFalsa::SefazFalsa(AutoridadeTeste& ac, bool exigirCliente) {
  // The handler holds this object and may run as soon as the server exists. servidor_ is the last
  // member declared, so it is destroyed first and joins its thread while the mutex and the
  // containers are still there.
  servidor_ = std::make_unique<ServidorTcp>(&ac, exigirCliente, [this](Canal& c) { Atender(c); });
}

std::string SefazFalsa::Url(const std::string& servico) const {
  for (auto& [s, p] : kServicos)
    if (servico == s) return "https://127.0.0.1:" + std::to_string(Porta()) + p;
  return {};
}

void SefazFalsa::Responder(const std::string& servico, Resposta r) {
  std::lock_guard<std::mutex> l(mu_);
  respostas_[servico].push_back(std::move(r));
}

void SefazFalsa::Roteirizar(const std::string& servico, Roteiro r) {
  std::lock_guard<std::mutex> l(mu_);
  roteiros_[servico] = std::move(r);
}

std::vector<SefazFalsa::Pedido> SefazFalsa::Pedidos() const {
  // The copy is made under the lock, so a test can walk it while the server goes on recording.
  std::lock_guard<std::mutex> l(mu_);
  return pedidos_;
}

std::vector<SefazFalsa::Pedido> SefazFalsa::Pedidos(const std::string& servico) const {
  std::vector<Pedido> r;
  // The other overload takes mu_ itself; locking here as well would deadlock, since std::mutex is
  // not recursive.
  for (auto& p : Pedidos())
    if (p.servico == servico) r.push_back(p);
  return r;
}

void SefazFalsa::InstalarEnderecos(const std::string& uf) const {
  std::string arq = MapPath("c:\\pelmo\\quirel\\ret\\dat\\webservices.ini");
  ForceDirectories(ExtractFilePath(arq));
  std::ofstream f(arq);
  for (const char* modelo : {"NFe", "NFCe"})
    for (const char* amb : {"Producao", "Homologacao"}) {
      f << "[" << modelo << " " << uf << " " << amb << "]\n";
      for (auto& [s, p] : kServicos) f << s << "=" << Url(s) << "\n";
      f << "QRCode=https://nfce.teste/qrcode\nConsultaChave=https://nfce.teste/consulta\n";
    }
}

std::vector<std::string> SefazFalsa::Chaves(const Pedido& p) {
  std::vector<std::string> r;
  if (p.servico == "Autorizacao") {
    size_t de = 0;
    std::string id;
    while (!(id = Entre(p.dados, "<infNFe", ">", de)).empty()) {
      // Steps over the 7 characters of "<infNFe" just found; otherwise the loop would read the
      // same tag forever.
      de = p.dados.find("<infNFe", de) + 7;
      r.push_back(Entre(id, "Id=\"NFe", "\""));
    }
  } else {
    // Outside Autorizacao just the first chNFe counts, and a request without one gives an empty
    // list.
    std::string k = Entre(p.dados, "<chNFe>", "</chNFe>");
    if (!k.empty()) r.push_back(k);
  }
  return r;
}

void SefazFalsa::Atender(Canal& c) {
  if (!c.IniciarTls()) return;   // no client certificate of the CA: refused in the handshake
  Pedido p;
  p.cliente = c.SujeitoCliente();
  std::string linha;
  if (!c.LerLinha(linha)) return;
  // The added space ends the path even when nothing follows it: "POST /ws/x" gives "/ws/x".
  p.caminho = Entre(linha + " ", " ", " ");
  size_t tamanho = 0;
  while (c.LerLinha(linha) && !linha.empty()) {
    auto dp = linha.find(':');
    std::string nome = LowerCase(linha.substr(0, dp)), valor = dp == std::string::npos ? "" : Trim(linha.substr(dp + 1));
    if (nome == "content-length") tamanho = static_cast<size_t>(StrToIntDef(valor, 0));
    if (nome == "content-type") p.contentType = valor;
  }
  std::string corpo;
  if (!c.LerBytes(tamanho, corpo)) return;
  for (auto& [s, cam] : kServicos)
    if (p.caminho == cam) p.servico = s;
  // The message runs from the end of the first opening tag, whatever its attributes, to the last
  // closing tag. Without the wrapper dados stays empty and the request is still recorded.
  auto ini = corpo.find("<nfeDadosMsg");
  auto fim = corpo.rfind("</nfeDadosMsg>");
  if (ini != std::string::npos && fim != std::string::npos) {
    ini = corpo.find('>', ini) + 1;
    p.dados = corpo.substr(ini, fim - ini);
  }
  // What a real authority checks before anything else.
  if (p.servico == "Autorizacao") {
    std::string erro;
    if (!ValidarXMLSchema(p.dados, PastaEsquemas() + "enviNFe_v4.00.xsd", erro)) p.erroEsquema = erro;
    for (const auto& nfe : Elementos(p.dados, "NFe"))
      if (!VerificarAssinaturaXML(nfe, "infNFe", erro)) p.erroAssinatura += erro + "\n";
  } else if (p.servico == "RecepcaoEvento") {
    std::string erro;
    for (const auto& ev : Elementos(p.dados, "evento"))
      if (!VerificarAssinaturaXML(ev, "infEvento", erro)) p.erroAssinatura += erro + "\n";
    p.erroEsquema = ErroTextosEvento(p.dados);
  }
  Resposta r;
  {
    std::lock_guard<std::mutex> l(mu_);
    // Recorded before the reply leaves, so a client that has its answer, or gave up waiting for
    // it, already shows in Pedidos. A script runs below with mu_ held, so it must not call
    // Responder, Roteirizar or Pedidos on this object.
    pedidos_.push_back(p);
    auto rot = roteiros_.find(p.servico);
    if (rot != roteiros_.end()) {
      r = rot->second(p);
    } else {
      auto& fila = respostas_[p.servico];
      if (fila.empty()) {
        r.status = 500;
      } else {
        r = fila.front();
        // The last answer stays in the queue: with A and B lined up, four calls get A, B, B, B.
        if (fila.size() > 1) fila.pop_front();
      }
    }
  }
  // The wait comes after mu_ is released, so the test can read Pedidos meanwhile. The server has a
  // single thread, so the next connection waits too.
  if (r.atrasoMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(r.atrasoMs));
  std::string env =
      r.status == 200
          ? "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
            "<soap:Body><nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/x\">" +
                r.dados + "</nfeResultMsg></soap:Body></soap:Envelope>"
          : "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
            "<soap:Body><soap:Fault><soap:Reason><soap:Text>Servico sem resposta roteirizada</soap:Text></soap:Reason>"
            "</soap:Fault></soap:Body></soap:Envelope>";
  c.Escrever("HTTP/1.1 " + std::to_string(r.status) + (r.status == 200 ? " OK" : " Erro") +
             "\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: " + std::to_string(env.size()) +
             "\r\nConnection: close\r\n\r\n" + env);
}

// ---- answers ------------------------------------------------------------------------------------

std::string SefazFalsa::ProtNFe(const std::string& chave, int cStat, const std::string& xMotivo, const std::string& nProt,
                                const std::string& dhRecbto) {
  // Only these codes carry an nProt element; with another cStat the nProt argument is ignored.
  bool comProt = cStat == 100 || cStat == 150 || cStat == 110 || cStat == 301 || cStat == 302 || cStat == 303;
  return std::string("<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><chNFe>") +
         chave + "</chNFe><dhRecbto>" + dhRecbto + "</dhRecbto>" + (comProt ? "<nProt>" + nProt + "</nProt>" : "") +
         "<digVal>q1w2e3r4t5y6u7i8o9p0ASDFGHE=</digVal><cStat>" + std::to_string(cStat) + "</cStat><xMotivo>" + xMotivo +
         "</xMotivo></infProt></protNFe>";
}

// prot goes in as ready XML, such as the result of ProtNFe, and xMotivo is not escaped, so it must
// already be valid XML text. An empty nRec leaves out the whole infRec group.
std::string SefazFalsa::RetEnviNFe(int cStat, const std::string& xMotivo, const std::string& nRec, const std::string& prot) {
  return std::string("<retEnviNFe versao=\"4.00\" ") + kNs + "><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>" +
         std::to_string(cStat) + "</cStat><xMotivo>" + xMotivo + "</xMotivo><cUF>35</cUF>" +
         "<dhRecbto>2024-03-15T10:31:00-03:00</dhRecbto>" +
         (nRec.empty() ? "" : "<infRec><nRec>" + nRec + "</nRec><tMed>1</tMed></infRec>") + prot + "</retEnviNFe>";
}

std::string SefazFalsa::RetConsReciNFe(int cStat, const std::string& xMotivo, const std::string& nRec, const std::string& prot) {
  return std::string("<retConsReciNFe versao=\"4.00\" ") + kNs + "><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><nRec>" +
         nRec + "</nRec><cStat>" + std::to_string(cStat) + "</cStat><xMotivo>" + xMotivo + "</xMotivo><cUF>35</cUF>" + prot +
         "</retConsReciNFe>";
}

std::string SefazFalsa::RetConsSitNFe(int cStat, const std::string& xMotivo, const std::string& chave, const std::string& prot) {
  return std::string("<retConsSitNFe versao=\"4.00\" ") + kNs + "><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>" +
         std::to_string(cStat) + "</cStat><xMotivo>" + xMotivo + "</xMotivo><cUF>35</cUF>" +
         "<dhRecbto>2024-03-15T10:40:00-03:00</dhRecbto><chNFe>" + chave + "</chNFe>" + prot + "</retConsSitNFe>";
}

// The batch code decides where xMotivo goes. With 128 the batch gets its fixed text and xMotivo
// describes the event; with another code xMotivo describes the batch, no retEvento is written and
// the event's arguments go unused.
std::string SefazFalsa::RetEnvEvento(int cStatLote, int cStatEvento, const std::string& xMotivo, const std::string& chave,
                                     int tpEvento, int nSeq, const std::string& nProt) {
  std::string r = std::string("<retEnvEvento versao=\"1.00\" ") + kNs + "><idLote>1</idLote><tpAmb>2</tpAmb>" +
                  "<verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao><cStat>" + std::to_string(cStatLote) +
                  "</cStat><xMotivo>" + (cStatLote == 128 ? "Lote de Evento Processado" : xMotivo) + "</xMotivo>";
  if (cStatLote == 128)
    r += "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao>"
         "<cStat>" + std::to_string(cStatEvento) + "</cStat><xMotivo>" + xMotivo + "</xMotivo><chNFe>" + chave +
         "</chNFe><tpEvento>" + std::to_string(tpEvento) + "</tpEvento><nSeqEvento>" + std::to_string(nSeq) +
         "</nSeqEvento><dhRegEvento>2024-03-16T09:00:00-03:00</dhRegEvento>" +
         (cStatEvento == 135 || cStatEvento == 155 ? "<nProt>" + nProt + "</nProt>" : "") + "</infEvento></retEvento>";
  return r + "</retEnvEvento>";
}

std::string SefazFalsa::RetStatus(int cStat, const std::string& xMotivo) {
  return std::string("<retConsStatServ versao=\"4.00\" ") + kNs + "><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>" +
         std::to_string(cStat) + "</cStat><xMotivo>" + xMotivo + "</xMotivo><cUF>35</cUF>" +
         "<dhRecbto>2024-03-15T10:30:00-03:00</dhRecbto><tMed>1</tMed></retConsStatServ>";
}

}  // namespace quirel::test
