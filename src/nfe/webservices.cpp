/*
 * Talks to the tax authority's NF-e services: it builds each request as text, posts it in a SOAP
 * 1.2 envelope with the client certificate, and reads the answer by searching for tags. The public
 * operations go through Chamar, which returns the inner result or throws, and leave the answer's
 * own status in Retorno. Protocols found in answers to a batch or a consultation are written into
 * the component's notes, so the notes must be loaded before a batch is sent. The last functions
 * send nothing: they turn status codes into the office's situation letters and extract a
 * cancellation from a consultation.
 */
#include "nfe/webservices.h"

#include <libxml/parser.h>

#include <chrono>
#include <thread>

#include "nfe/chave.h"
#include "nfe/componente.h"
#include "nfe/excecoes.h"
#include "nfe/funcoes.h"
#include "nfe/gerador.h"
#include "nfe/notasfiscais.h"
#include "nfe/protocolo.h"
#include "platform/net/http.h"
#include "platform/rtl/sysutils.h"
#include "platform/xml/certificado.h"

namespace nfe {

namespace {

constexpr const char* kNs = "http://www.portalfiscal.inf.br/nfe";

// The first element `tag` (start and end tags included) at or after `de`; "" when absent.
std::string Elemento(const std::string& xml, const std::string& tag, size_t de = 0, size_t* fim = nullptr) {
  size_t p = de;
  for (;;) {
    p = xml.find("<" + tag, p);
    if (p == std::string::npos) return {};
    // The character after the name must end it, so a search for evento does not stop at a longer
    // name. If the text ends right there, the index equals size(), where std::string gives a null
    // character, and the search goes on.
    char c = xml[p + 1 + tag.size()];
    if (c == '>' || c == ' ' || c == '/') break;
    ++p;
  }
  // The first end tag closes the element, so an element nested in another of the same name would
  // be cut short. Without an end tag the result is empty and fim stays untouched.
  size_t q = xml.find("</" + tag + ">", p);
  if (q == std::string::npos) return {};
  q += tag.size() + 3;
  if (fim) *fim = q;
  return xml.substr(p, q - p);
}

std::string Texto(const std::string& xml, const std::string& tag) {
  std::string e = Elemento(xml, tag);
  if (e.empty()) return {};
  auto a = e.find('>');
  // Takes what lies between the tags, whatever attributes the first one has. For a cStat of 104
  // the element has 18 characters and a is 6, so 18 - 6 - 1 - 5 - 3 = 3 characters are kept.
  return DecodificarTextoXml(e.substr(a + 1, e.size() - a - 1 - tag.size() - 3));
}

// A missing, empty or non-numeric element gives 0, so 0 cannot be told apart from an absent code.
int Inteiro(const std::string& xml, const std::string& tag) { return static_cast<int>(StrToIntDef(Trim(Texto(xml, tag)), 0)); }

// "2024-03-15T10:31:05-03:00" as the local time written (the offset is the state's).
TDateTime DataHora(const std::string& s) {
  // Only the first 19 characters are read, by fixed position; a shorter text or an impossible date
  // gives 0, which stands for no date.
  if (s.size() < 19) return 0;
  TDateTime d;
  if (!TryEncodeDate(static_cast<int>(StrToIntDef(s.substr(0, 4), 0)), static_cast<int>(StrToIntDef(s.substr(5, 2), 0)),
                     static_cast<int>(StrToIntDef(s.substr(8, 2), 0)), d))
    return 0;
  return d + EncodeTime(static_cast<int>(StrToIntDef(s.substr(11, 2), 0)), static_cast<int>(StrToIntDef(s.substr(14, 2), 0)),
                        static_cast<int>(StrToIntDef(s.substr(17, 2), 0)), 0);
}

TRetornoWS LerRetorno(const std::string& xml) {
  TRetornoWS r;
  r.XML = xml;
  // The batch's own fields come before any protNFe or retEvento it carries.
  std::string cabeca = xml;
  // Each cut shortens the header further, so the earliest of the three markers wins. Without it, a
  // batch answer lacking one of these fields would borrow it from a note: 104 is the batch's
  // status, while 100 inside protNFe is the note's.
  for (const char* t : {"<protNFe", "<retEvento", "<procEventoNFe"}) {
    auto p = cabeca.find(t);
    if (p != std::string::npos) cabeca = cabeca.substr(0, p);
  }
  r.cStat = Inteiro(cabeca, "cStat");
  r.xMotivo = Texto(cabeca, "xMotivo");
  r.cMsg = Inteiro(cabeca, "cMsg");
  r.xMsg = Texto(cabeca, "xMsg");
  r.verAplic = Texto(cabeca, "verAplic");
  r.nRec = Texto(xml, "nRec");
  return r;
}

// Any name not listed falls to event reception, which EnviarEvento asks for as RecepcaoEvento.
std::string Wsdl(const std::string& servico) {
  if (servico == "StatusServico") return "NFeStatusServico4";
  if (servico == "Autorizacao") return "NFeAutorizacao4";
  if (servico == "RetAutorizacao") return "NFeRetAutorizacao4";
  if (servico == "ConsultaProtocolo") return "NFeConsultaProtocolo4";
  return "NFeRecepcaoEvento4";
}

// Must keep the same cases as Wsdl: Chamar joins both results in the action of the Content-Type
// header.
std::string Acao(const std::string& servico) {
  if (servico == "StatusServico") return "nfeStatusServicoNF";
  if (servico == "Autorizacao") return "nfeAutorizacaoLote";
  if (servico == "RetAutorizacao") return "nfeRetAutorizacaoLote";
  if (servico == "ConsultaProtocolo") return "nfeConsultaNF";
  return "nfeRecepcaoEvento";
}

std::string SemDeclaracao(const std::string& t) {
  // XML allows a declaration only at the very start of a document, so it has to go before a text
  // is placed inside a batch or an envelope. A declaration that never closes leaves the text
  // unchanged.
  if (t.rfind("<?xml", 0) != 0) return t;
  auto f = t.find("?>");
  return f == std::string::npos ? t : t.substr(f + 2);
}

std::string Amb(TdfTipoAmbiente a) { return a == taProducao ? "1" : "2"; }

std::string DataHoraXml(TDateTime d, const std::string& uf) {
  return FormatDateTime("yyyy-mm-dd\"T\"hh:nn:ss", d) + FusoHorarioUF(uf, d);
}

// The start of an answer, on one line, for a message.
std::string Resumo(const std::string& texto) {
  std::string r;
  // its first 120 characters, never a letter cut in half
  for (char c : Copy(texto, 1, 120)) r += c == '\r' || c == '\n' || c == '\t' ? ' ' : c;
  r = Trim(r);
  return r.empty() ? "(vazia)" : r;
}

bool XmlBemFormado(const std::string& texto) {
  // The parser is kept off the network and prints no errors of its own; a malformed or empty text
  // simply gives no document. The tree serves only for this test and is freed at once.
  xmlDocPtr d = xmlReadMemory(texto.data(), static_cast<int>(texto.size()), "resposta.xml", nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  const bool ok = d && xmlDocGetRootElement(d);
  if (d) xmlFreeDoc(d);
  return ok;
}

// EnviarEvento writes this text into the correction letter without escaping, so it must stay free
// of characters that XML reserves.
const char* kCondUso =
    "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro de "
    "1970 e pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde que o "
    "erro nao esteja relacionado com: I - as variaveis que determinam o valor do imposto tais como: base de "
    "calculo, aliquota, diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a correcao de "
    "dados cadastrais que implique mudanca do remetente ou do destinatario; III - a data de emissao ou de saida.";

}  // namespace

std::string TEventoNFe::Id() const {
  // The sequence number is padded to two digits: event 110111 with sequence 1 gives ID110111, the
  // key, then 01. The signature refers to this Id, so the infEvento element must carry the same
  // text.
  return "ID" + std::to_string(tpEvento) + chNFe + (nSeqEvento < 10 ? "0" : "") + std::to_string(nSeqEvento);
}

std::string TEventoNFe::DescEvento() const { return tpEvento == 110110 ? "Carta de Correcao" : "Cancelamento"; }

std::string TNFeWebServices::EnvelopeSoap(const std::string& servico, const std::string& dados) {
  // dados goes in as XML, not as escaped text, so it must be well formed already. The namespace of
  // nfeDadosMsg changes with the service.
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
         "<soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"
         "<soap12:Body><nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/" +
         Wsdl(servico) + "\">" + SemDeclaracao(dados) + "</nfeDadosMsg></soap12:Body></soap12:Envelope>";
}

void TNFeWebServices::Esperar(int ms) {
  if (ms <= 0) return;
  // Pausa, when set, takes the place of the real sleep; a wait of zero or less does not reach it.
  if (Pausa) Pausa(ms);
  else std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string TNFeWebServices::Chamar(const std::string& servico, const std::string& dados, int tpAmb,
                                    const std::string& uf, int modelo) {
  // The two exception types matter to callers: ENFeNaoEnviado means that the request did not reach
  // the authority, while after an ENFeException from here it may have been processed, so repeating
  // it blindly could send a note twice.
  TdfTipoAmbiente amb = tpAmb == 1 ? taProducao : taHomologacao;
  std::string url = FComp.Endereco(modelo == 65 ? moNFCe : moNFe, uf, amb, servico);
  // Only São Paulo's addresses ship: the clerk is told which section to add, and where, from the
  // authority's published list.
  if (url.empty())
    throw ENFeNaoEnviado("Endereço do serviço " + servico + " não configurado para " + uf + " (" +
                         (amb == taProducao ? "produção" : "homologação") + ") em webservices.ini: acrescente a seção [" +
                         TNFeComponente::SecaoEnderecos(modelo == 65 ? moNFCe : moNFe, uf, amb) +
                         "] ao arquivo c:\\pelmo\\quirel\\ret\\dat\\webservices.ini, com os endereços que a "
                         "SEFAZ publica.");
  // Asked for only once an address is known, so a missing address is reported first.
  const TCertificadoA1& cert = FComp.Certificado();
  THttpRequest req;
  req.Method = "POST";
  req.Url = url;
  req.Headers = {{"Content-Type", "application/soap+xml; charset=utf-8; action=\"http://www.portalfiscal.inf.br/nfe/wsdl/" +
                                      Wsdl(servico) + "/" + Acao(servico) + "\""}};
  req.Body = EnvelopeSoap(servico, dados);
  req.TimeoutMs = TimeoutMs;
  req.ClientCertPem = cert.CertificadoPEM();
  req.ClientKeyPem = cert.ChavePEM();
  req.CAFile = FComp.Configuracoes.WebServices.ArquivoCA;
  THttpResponse resp;
  try {
    resp = HttpSend(req);
  } catch (const EHttpError& e) {
    // Refused, unknown or refused in the handshake: the request never reached the authority.
    // A time-out or a broken exchange may have delivered it.
    const EHttpError::Kind k = e.GetKind();
    if (k == EHttpError::Kind::Connect || k == EHttpError::Kind::Resolve || k == EHttpError::Kind::Tls)
      throw ENFeNaoEnviado("Falha na conexão com a SEFAZ (" + servico + "): " + e.Message());
    throw ENFeException("Falha na comunicação com a SEFAZ (" + servico + "): " + e.Message());
  }
  std::string corpo = resp.Body;
  // The first start tag and the last end tag bound the result. The start marker leaves its bracket
  // out because the tag may carry a namespace attribute.
  auto ini = corpo.find("<nfeResultMsg");
  auto fim = corpo.rfind("</nfeResultMsg>");
  if (resp.Status != 200 || ini == std::string::npos || fim == std::string::npos) {
    // A 200 answer that is no XML at all gets a message showing its beginning; the other failures
    // go on to look for a SOAP fault text.
    if (resp.Status == 200 && !XmlBemFormado(corpo))
      throw ENFeException("A resposta da SEFAZ ao serviço " + servico + " não é XML: " + Resumo(corpo));
    // The tag search compares names literally, prefix included, so each usual prefix of the SOAP
    // fault text is tried in turn.
    std::string motivo = Texto(corpo, "soap:Text");
    if (motivo.empty()) motivo = Texto(corpo, "soap12:Text");
    if (motivo.empty()) motivo = Texto(corpo, "env:Text");
    throw ENFeException("A SEFAZ não respondeu ao serviço " + servico + " (HTTP " + std::to_string(resp.Status) + ")" +
                        (motivo.empty() ? "" : ": " + motivo));
  }
  // Moves from the start of the tag to just after its closing bracket, so the result excludes the
  // wrapper and its attributes.
  ini = corpo.find('>', ini) + 1;
  std::string resultado = corpo.substr(ini, fim - ini);
  // Every answer of these services carries its status code: without it there is nothing to read
  // (a status of 0 would say nothing to the clerk).
  if (!XmlBemFormado(corpo) || Trim(resultado).rfind('<', 0) != 0)
    throw ENFeException("A resposta da SEFAZ ao serviço " + servico + " não é XML: " + Resumo(resultado));
  if (Trim(Texto(resultado, "cStat")).empty())
    throw ENFeException("A resposta da SEFAZ ao serviço " + servico + " não traz o código de situação (cStat): " +
                        Resumo(resultado));
  return resultado;
}

bool TNFeWebServices::StatusServico() {
  const auto& ws = FComp.Configuracoes.WebServices;
  std::string dados = std::string("<consStatServ versao=\"4.00\" xmlns=\"") + kNs + "\"><tpAmb>" + Amb(ws.Ambiente) +
                      "</tpAmb><cUF>" + std::to_string(CodigoDaUF(ws.UF)) + "</cUF><xServ>STATUS</xServ></consStatServ>";
  // The question is put for the configured state, environment and model, not for those of a loaded
  // note.
  Retorno = LerRetorno(Chamar("StatusServico", dados, ws.Ambiente == taProducao ? 1 : 2, ws.UF,
                              FComp.Configuracoes.Geral.ModeloDF == moNFCe ? 65 : 55));
  // 107 means that the service is in operation; for other answers the reason stays in Retorno.
  return Retorno.cStat == 107;
}

// Each protNFe of the answer goes into the document with that key; an authorised one gets its
// distributable nfeProc.
void TNFeWebServices::AplicarProtocolos(const std::string& resposta) {
  TNotasFiscais& nfs = FComp.NotasFiscais();
  size_t de = 0, fim = 0;
  for (;;) {
    std::string prot = Elemento(resposta, "protNFe", de, &fim);
    if (prot.empty()) break;
    // The next search starts after this protocol; without this step the loop would find the same
    // one for ever.
    de = fim;
    std::string chave = Texto(prot, "chNFe");
    // An authorisation without its protocol number authorises nothing: the document is left
    // without a protocol, as when the answer carried none.
    if (TNFeComponente::CstatConfirmada(Inteiro(prot, "cStat")) && Trim(Texto(prot, "nProt")).empty()) continue;
    // Protocols are matched by key, not by position, since the answer need not follow the order of
    // the notes. One whose key matches no loaded note changes nothing.
    for (int i = 0; i < nfs.Count(); ++i) {
      NotaFiscal& n = nfs[i];
      if (n.NumID() != chave) continue;
      // The values go straight into the note, for a rejection as well, so its cStat and xMotivo
      // tell the outcome even when no nfeProc is built.
      TProcNFe& p = n.NFe().procNFe;
      p.tpAmb = Texto(prot, "tpAmb") == "1" ? taProducao : taHomologacao;
      p.verAplic = Texto(prot, "verAplic");
      p.chNFe = chave;
      p.dhRecbto = DataHora(Texto(prot, "dhRecbto"));
      p.nProt = Texto(prot, "nProt");
      p.digVal = Texto(prot, "digVal");
      p.cStat = Inteiro(prot, "cStat");
      p.xMotivo = Texto(prot, "xMotivo");
      p.cMsg = Inteiro(prot, "cMsg");
      p.xMsg = Texto(prot, "xMsg");
      if (TNFeComponente::CstatConfirmada(p.cStat)) {
        // With both texts given, GerarXML reads no files and only joins them. If it fails, the
        // note keeps the protocol values just written, but its XML is not replaced and nothing is
        // saved.
        TProcNFe proc;
        proc.XML_NFe = n.XMLAssinado();
        proc.XML_prot = prot;
        proc.Versao = "4.00";
        if (proc.GerarXML()) {
          n.SetXMLOriginal(proc.Gerador().ArquivoFormatoXML);
          const auto& arq = FComp.Configuracoes.Arquivos;
          if (arq.Salvar) n.GravarXML();
        }
      }
    }
  }
}

// True means that the authority processed the batch, not that it authorised the notes; each note's
// procNFe.cStat tells that.
bool TNFeWebServices::Enviar(int lote, bool, bool sincrono, bool) {
  TNotasFiscais& nfs = FComp.NotasFiscais();
  if (nfs.Count() == 0) throw ENFeException("Nenhuma NF-e adicionada ao lote");
  std::string docs;
  // XMLAssinado signs a note that has no signed text yet, so a signing failure surfaces here,
  // before anything is sent.
  for (int i = 0; i < nfs.Count(); ++i) docs += SemDeclaracao(nfs[i].XMLAssinado());
  // The first note decides the environment, state and model for the whole batch, so the notes sent
  // together must agree in these.
  const TNFe& primeira = nfs[0].NFe();
  int tpAmb = primeira.Ide.tpAmb == taProducao ? 1 : 2;
  std::string uf = UFDoCodigo(primeira.Ide.cUF);
  std::string dados = std::string("<enviNFe versao=\"4.00\" xmlns=\"") + kNs + "\"><idLote>" + std::to_string(lote) +
                      "</idLote><indSinc>" + (sincrono ? "1" : "0") + "</indSinc>" + docs + "</enviNFe>";
  std::string resp = Chamar("Autorizacao", dados, tpAmb, uf, primeira.Ide.modelo);
  Retorno = LerRetorno(resp);
  // 104 means processed: the protocols are already in this answer and no receipt has to be
  // consulted.
  if (Retorno.cStat == 104) {
    AplicarProtocolos(resp);
    return true;
  }
  // 103 means received, with a receipt to follow up. Any other status ends the sending, with its
  // reason in Retorno.
  if (Retorno.cStat != 103) return false;
  // Received: the receipt is consulted after a wait, a few times while it is in processing.
  std::string nRec = Retorno.nRec;
  Esperar(AguardarConsultaRet);
  // At least one consultation is made, even with Tentativas at 0 or below. With 3, the order is
  // the first wait, consult, interval, consult, interval, consult.
  for (int t = 0; t < std::max(1, Tentativas); ++t) {
    if (t > 0) Esperar(IntervaloTentativas);
    std::string cons = std::string("<consReciNFe versao=\"4.00\" xmlns=\"") + kNs + "\"><tpAmb>" +
                       std::to_string(tpAmb) + "</tpAmb><nRec>" + nRec + "</nRec></consReciNFe>";
    std::string r = Chamar("RetAutorizacao", cons, tpAmb, uf, primeira.Ide.modelo);
    Retorno = LerRetorno(r);
    // The receipt number is kept for the caller, who needs it to ask again later, even when this
    // answer leaves it out.
    if (Retorno.nRec.empty()) Retorno.nRec = nRec;
    if (Retorno.cStat == 104) {
      AplicarProtocolos(r);
      return true;
    }
    // 105 means still in processing and is the one status worth another try. When the tries run
    // out the method returns false with 105 in Retorno, which is not a rejection.
    if (Retorno.cStat != 105) return false;
  }
  return false;
}

bool TNFeWebServices::Consultar(const std::string& chave) {
  TNotasFiscais& nfs = FComp.NotasFiscais();
  std::vector<std::string> chaves;
  // A given key is consulted even if no loaded note has it; an empty one stands for all the loaded
  // notes.
  if (!chave.empty()) chaves.push_back(chave);
  else
    for (int i = 0; i < nfs.Count(); ++i) chaves.push_back(nfs[i].NumID());
  if (chaves.empty()) throw ENFeException("Nenhuma NF-e a consultar");
  for (const auto& k : chaves) {
    // Each key is checked just before its own request, so an invalid one stops the loop after the
    // earlier answers have been applied.
    if (!ValidarChaveAcesso(k)) throw ENFeException("Chave de acesso inválida: " + k);
    // The configured environment is only the default: a loaded note with this key is asked about
    // in the environment it was issued for.
    int tpAmb = FComp.Configuracoes.WebServices.Ambiente == taProducao ? 1 : 2;
    for (int i = 0; i < nfs.Count(); ++i)
      if (nfs[i].NumID() == k) tpAmb = nfs[i].NFe().Ide.tpAmb == taProducao ? 1 : 2;
    std::string dados = std::string("<consSitNFe versao=\"4.00\" xmlns=\"") + kNs + "\"><tpAmb>" + std::to_string(tpAmb) +
                        "</tpAmb><xServ>CONSULTAR</xServ><chNFe>" + k + "</chNFe></consSitNFe>";
    // State and model come from the key itself, so a note can be consulted that is not loaded or
    // belongs to another state than the configured one.
    std::string r = Chamar("ConsultaProtocolo", dados, tpAmb, UFDoCodigo(ChaveCodigoUF(k)),
                           StrToIntDef(ChaveModelo(k), 55) == 65 ? 65 : 55);
    // After several keys Retorno holds the last answer only; the notes keep the results of the
    // others.
    Retorno = LerRetorno(r);
    AplicarProtocolos(r);
    // A cancelled note: the status of the consultation is the document's (101, 151, 155).
    if (TNFeComponente::CstatCancelada(Retorno.cStat))
      for (int i = 0; i < nfs.Count(); ++i)
        if (nfs[i].NumID() == k) {
          // Has to follow AplicarProtocolos, which may just have written the original
          // authorisation: a 100 from the protocol is replaced by the 101 of the consultation.
          nfs[i].NFe().procNFe.cStat = Retorno.cStat;
          nfs[i].NFe().procNFe.xMotivo = Retorno.xMotivo;
        }
  }
  // True says only that the consultations were answered; what they found is in Retorno and in the
  // notes.
  return true;
}

int64_t CaracteresDoEvento(std::string_view texto) {
  // Measures the text after the same preparation that EnviarEvento gives it, with the entities
  // decoded again, so an escaped ampersand counts as one character.
  return Length(DecodificarTextoXml(PrepararTextoXml(true, texto, false)));
}

// Fills ev with the signed event and its outcome. True means that the batch was processed; whether
// the event was accepted is in ev.cStat.
bool TNFeWebServices::EnviarEvento(TEventoNFe& ev, int lote) {
  if (!ValidarChaveAcesso(ev.chNFe)) throw ENFeException("Chave de acesso inválida: " + ev.chNFe);
  {
    const bool cancelamento = ev.tpEvento == 110111;
    // The length is checked before signing and sending, so a text that is too short or too long
    // costs no request. Both limits are themselves allowed.
    const int64_t n = CaracteresDoEvento(cancelamento ? ev.xJust : ev.xCorrecao);
    const int minimo = cancelamento ? kJustificativaMin : kCorrecaoMin;
    const int maximo = cancelamento ? kJustificativaMax : kCorrecaoMax;
    if (n < minimo || n > maximo)
      throw ENFeException(std::string(cancelamento ? "A justificativa do cancelamento" : "O texto da carta de correção") +
                          " deve ter de " + std::to_string(minimo) + " a " + std::to_string(maximo) +
                          " caracteres; tem " + std::to_string(n) + ".");
  }
  const auto& ws = FComp.Configuracoes.WebServices;
  std::string uf = UFDoCodigo(ChaveCodigoUF(ev.chNFe));
  int tpAmb = ws.Ambiente == taProducao ? 1 : 2;
  // A dhEvento of 0 means now; the moment used goes into the XML but is not written back to ev.
  TDateTime quando = ev.dhEvento > 0 ? ev.dhEvento : Now();
  std::string det = "<detEvento versao=\"1.00\"><descEvento>" + ev.DescEvento() + "</descEvento>";
  if (ev.tpEvento == 110111)
    det += "<nProt>" + ev.nProt + "</nProt><xJust>" + PrepararTextoXml(true, ev.xJust, false) + "</xJust>";
  else
    det += "<xCorrecao>" + PrepararTextoXml(true, ev.xCorrecao, false) + "</xCorrecao><xCondUso>" + kCondUso + "</xCondUso>";
  det += "</detEvento>";
  // Only the digits count: 11 of them are written as a CPF, any other length as a CNPJ.
  std::string cnpj = SomenteDigitos(ev.CNPJ);
  std::string evento = std::string("<evento versao=\"1.00\" xmlns=\"") + kNs + "\"><infEvento Id=\"" + ev.Id() +
                       "\"><cOrgao>" + std::to_string(ev.cOrgao ? ev.cOrgao : ChaveCodigoUF(ev.chNFe)) + "</cOrgao><tpAmb>" +
                       std::to_string(tpAmb) + "</tpAmb>" + (cnpj.size() == 11 ? "<CPF>" : "<CNPJ>") + cnpj +
                       (cnpj.size() == 11 ? "</CPF>" : "</CNPJ>") + "<chNFe>" + ev.chNFe + "</chNFe><dhEvento>" +
                       DataHoraXml(quando, uf) + "</dhEvento><tpEvento>" + std::to_string(ev.tpEvento) +
                       "</tpEvento><nSeqEvento>" + std::to_string(ev.nSeqEvento) + "</nSeqEvento><verEvento>1.00</verEvento>" +
                       det + "</infEvento></evento>";
  // The event is signed alone, with its own namespace, and the result is then embedded as it
  // stands in the batch and in the procEventoNFe. Changing that text after this line would break
  // the signature.
  ev.XMLAssinado = FComp.Assinar(evento, "evento", "infEvento", ModeloAssinatura(ev.Id(), true, "", adSHA1));
  std::string dados = std::string("<envEvento versao=\"1.00\" xmlns=\"") + kNs + "\"><idLote>" + std::to_string(lote) +
                      "</idLote>" + ev.XMLAssinado + "</envEvento>";
  std::string r = Chamar("RecepcaoEvento", dados, tpAmb, uf, StrToIntDef(ChaveModelo(ev.chNFe), 55) == 65 ? 65 : 55);
  Retorno = LerRetorno(r);
  // Without a retEvento the fields below become 0 or empty, and XMLProcEvento keeps its former
  // value.
  std::string ret = Elemento(r, "retEvento");
  ev.cStat = Inteiro(ret, "cStat");
  ev.xMotivo = Texto(ret, "xMotivo");
  ev.nProtEvento = Texto(ret, "nProt");
  ev.dhRegEvento = DataHora(Texto(ret, "dhRegEvento"));
  if (!ret.empty())
    ev.XMLProcEvento = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe versao=\"1.00\" xmlns=\"") +
                       kNs + "\">" + ev.XMLAssinado + ret + "</procEventoNFe>";
  // 128 is the status of the batch; LerRetorno stops before retEvento, so the event's own code is
  // not mixed up with it.
  return Retorno.cStat == 128;
}

// ---- the office's reading ----------------------------------------------------------------------

bool AutorizaUso(int cStat) { return cStat == 100 || cStat == 150; }

// Gives the new situation letter and the text to show. chaveConfere tells whether the answer is
// about this very note: without it, an authorisation, denial or cancellation leaves the letter in
// atual as it is.
TSituacaoNota SituacaoPorCStat(const std::string& atual, int cStat, const std::string& xMotivo, bool chaveConfere) {
  std::string texto = std::to_string(cStat) + " - " + xMotivo;
  if (AutorizaUso(cStat)) {
    if (chaveConfere) return {"A", texto};
    // The status alone authorises nothing; its words ("Autorizado o uso") are not repeated.
    return {atual, "A resposta da SEFAZ (código " + std::to_string(cStat) +
                       ") não trouxe o protocolo de autorização desta NF-e: a nota não foi autorizada."};
  }
  // These codes are settled before the range test below, which would otherwise turn 204, 217 and
  // 301 to 303 into plain rejections.
  switch (cStat) {
    case 110:
    case 301:
    case 302:
    case 303:
      return {chaveConfere ? "G" : atual, texto};
    case 101:
    case 151:
    case 155:
      return {chaveConfere ? "C" : atual, texto};
    case 217:
      // 217 says that the authority has no such note. Only a note in situation S becomes D; any
      // other keeps its letter.
      return {atual == "S" ? "D" : atual, texto};
    case 204:
      return {atual, texto};   // a duplicate: the caller consults by key and records what it finds
    default:
      break;
  }
  // For example, 539 gives D, while 103 or 105 lies below the range and leaves the letter
  // unchanged.
  if (cStat >= 200 && cStat <= 999) return {"D", texto};   // rejected: corrected and sent again
  return {atual, texto};                                   // received, in processing, service out
}

TSituacaoNota SituacaoPorEventoCancelamento(const std::string& atual, int cStat, const std::string& xMotivo) {
  std::string texto = std::to_string(cStat) + " - " + xMotivo;
  // 135 is a registered event and 155 a cancellation accepted after the deadline. The batch status
  // 128 would change nothing, so the event's own cStat must be passed.
  if (cStat == 135 || cStat == 155) return {"C", texto};
  return {atual, texto};
}

// Returns the first accepted cancellation of this key as a document of its own, or an empty text
// when the answer holds none.
std::string CancelamentoDaConsulta(const std::string& resposta, const std::string& chave) {
  size_t de = 0, fim = 0;
  for (;;) {
    const std::string proc = Elemento(resposta, "procEventoNFe", de, &fim);
    if (proc.empty()) return {};
    de = fim;
    const std::string evento = Elemento(proc, "evento"), ret = Elemento(proc, "retEvento");
    const int cStat = Inteiro(ret, "cStat");
    const std::string tpRet = Texto(ret, "tpEvento");
    // The signed event and its reply are both examined: the event must be a cancellation of this
    // key and the reply an acceptance. The reply may omit its type, but may not contradict it; a
    // correction letter, 110110, is passed over.
    if (Texto(evento, "tpEvento") != "110111" || (!tpRet.empty() && tpRet != "110111") ||
        Trim(Texto(evento, "chNFe")) != chave || (cStat != 135 && cStat != 155))
      continue;
    // Inside the answer the root takes the namespace from the answer's own root.
    const size_t abre = proc.find('>');
    // raiz is the start tag without its closing bracket, so the namespace can be added as a last
    // attribute; the remainder, from that bracket on, is copied unchanged and the signed event
    // inside is not touched.
    std::string raiz = proc.substr(0, abre);
    if (raiz.find("xmlns=") == std::string::npos) raiz += std::string(" xmlns=\"") + kNs + "\"";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + raiz + proc.substr(abre);
  }
}

}  // namespace nfe
