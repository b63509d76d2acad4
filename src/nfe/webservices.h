#pragma once
// The tax authority's NF-e web services (layout 4.00, SOAP 1.2 over HTTPS): service status,
// authorisation (synchronous, or by receipt polled after a wait), protocol consultation and
// events (cancellation 110111, correction letter 110110). The branch's A1 goes to the server as
// the TLS client certificate from memory; the server's chain is checked against the CA file of
// NFe.ini (else the system's store). Addresses come from webservices.ini (componente.h): a
// missing one is named in a message and nothing is sent.
#include <functional>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "nfe/conversao.h"
#include "platform/rtl/datetime.h"

namespace nfe {

class TNFeComponente;

// What the last call's answer said (the batch's, for authorisation and events).
struct TRetornoWS {
  int cStat = 0;
  std::string xMotivo;
  int cMsg = 0;
  std::string xMsg;
  std::string verAplic;
  std::string nRec;         // receipt of an asynchronous batch
  std::string XML;          // the answer element as received
};

// One event to send and, after sending, its own answer.
class TEventoNFe {
public:
  int tpEvento = 110111;            // 110111 cancellation, 110110 correction letter
  std::string chNFe;
  std::string CNPJ;                 // the issuer's
  int cOrgao = 0;                   // the state's code ("35")
  int nSeqEvento = 1;
  TDateTime dhEvento = 0;           // 0: the program clock's now
  std::string nProt;                // cancellation: the note's authorisation protocol
  std::string xJust;                // cancellation: the reason (15 to 255 characters)
  std::string xCorrecao;            // correction letter: the text (15 to 1000 characters)

  // After sending:
  int cStat = 0;                    // the event's own status (135, 136, 155 or a rejection)
  std::string xMotivo;
  std::string nProtEvento;
  TDateTime dhRegEvento = 0;
  std::string XMLAssinado;          // the signed evento element
  std::string XMLProcEvento;        // procEventoNFe: the signed event with its answer

  std::string Id() const;           // "ID" + type + key + sequence of two digits
  std::string DescEvento() const;
};

// The characters an event's text carries as the authority reads it: blanks run together, the
// ends trimmed, accents kept. A cancellation's justification takes 15 to 255 of them, a
// correction letter's text 15 to 1000; the authority counts characters, not bytes.
int64_t CaracteresDoEvento(std::string_view texto);
inline constexpr int kJustificativaMin = 15, kJustificativaMax = 255;
inline constexpr int kCorrecaoMin = 15, kCorrecaoMax = 1000;

class TNFeWebServices {
public:
  explicit TNFeWebServices(TNFeComponente& componente) : FComp(componente) {}

  TRetornoWS Retorno;
  // Authorisation by receipt: the first consultation after this wait, then up to `Tentativas`
  // consultations `IntervaloTentativas` apart while the batch is in processing.
  int AguardarConsultaRet = 4000;
  int IntervaloTentativas = 1000;
  int Tentativas = 3;
  int TimeoutMs = 30000;
  // Waits that many milliseconds; the screens wait on the model's clock with the window
  // repainting, the tests record the waits. Empty: the thread sleeps.
  std::function<void(int ms)> Pausa;

  // The service's status for the configured state and environment; true when it answered 107.
  bool StatusServico();
  // Sends the collection's documents (signed first when needed) as one batch. True when the
  // batch was processed (104 directly or after its receipt); each document then carries its
  // protocol, and an authorised one its nfeProc text. False with the reason in Retorno.
  bool Enviar(int lote, bool imprimir = false, bool sincrono = false, bool zipado = false);
  // Consults each document of the collection by its key (or the given key alone); a protocol in
  // the answer goes into the matching document. True when the service answered.
  bool Consultar(const std::string& chave = "");
  // Signs and sends one event; true when the batch was processed (128), the event's own answer
  // being in `evento`. A text outside its length (CaracteresDoEvento) is refused before
  // anything is signed or sent.
  bool EnviarEvento(TEventoNFe& evento, int lote = 1);

  // The SOAP 1.2 request of a service around the message (for the stand-in's checks too).
  static std::string EnvelopeSoap(const std::string& servico, const std::string& dados);

private:
  std::string Chamar(const std::string& servico, const std::string& dados, int tpAmb, const std::string& uf, int modelo);
  void AplicarProtocolos(const std::string& resposta);
  void Esperar(int ms);
  TNFeComponente& FComp;
};

// ---- the office's reading of the answers -------------------------------------------------------

// The state of a note (cdnot000.NotSta: "D" typed, "S" sent, "A" authorised, "G" denied,
// "C" cancelled) after an answer with a document's status code, and the text to show.
// `chaveConfere`: the protocol's chNFe is the note's key. Codes that say nothing of the
// document (a batch received or in processing, a service out, a duplicate to consult) keep
// the state; a rejection returns the note to "D" with the reason; 217 (not in the authority's
// base) returns an "S" note to "D"; "A" needs 100 or 150 with a protocol of the note's own key
// (without one the state stays and the message says the note was not authorised).
struct TSituacaoNota {
  std::string estado;
  std::string mensagem;
};
TSituacaoNota SituacaoPorCStat(const std::string& estadoAtual, int cStat, const std::string& xMotivo,
                               bool chaveConfere = true);
// 100 and 150: the statuses that grant the use of a document, with its protocol.
bool AutorizaUso(int cStat);
// After a cancellation event: "C" only on the event's own 135 or 155.
TSituacaoNota SituacaoPorEventoCancelamento(const std::string& estadoAtual, int cStatEvento, const std::string& xMotivo);
// The accepted cancellation of the key (tpEvento 110111 answered 135 or 155) that a
// consultation's answer carries, as a procEventoNFe document of its own, as a sent cancellation's
// is kept: the declaration, the layout's namespace on its root, the signed event and its answer
// as received. "" when the answer carries none.
std::string CancelamentoDaConsulta(const std::string& resposta, const std::string& chave);

}  // namespace nfe
