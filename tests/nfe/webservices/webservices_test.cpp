// Web services of the NF-e component against the stand-in authority (HTTPS demanding a client
// certificate of the test CA): authorisation by receipt and synchronous, consultation, events,
// time-outs and refusals; and the state a note takes from each answer.
#include <gtest/gtest.h>

#include <map>

#include <fstream>

#include "nfe/componente.h"
#include "nfe/escrita/suporte_escrita.h"
#include "nfe/excecoes.h"
#include "nfe/notasfiscais.h"
#include "nfe/webservices.h"
#include "platform/net/http.h"
#include "platform/os/os.h"
#include "platform/rtl/sysutils.h"
#include "platform/xml/assinador.h"
#include "support/certificados.h"
#include "support/sefaz_falsa.h"
#include "support/temp_folder.h"

using namespace nfe;
using quirel::test::AutoridadeTeste;
using quirel::test::OpcoesCertificado;
using quirel::test::SefazFalsa;
using R = SefazFalsa::Resposta;

namespace {

// The simulated authority and the client certificate both come from this one shared test CA, so
// the two ends of the handshake accept each other.
AutoridadeTeste& AC() { return quirel::test::AcCompartilhada(); }

// The lambda runs on the first call and its result stays for the whole process, so later calls get
// the same certificate and the returned reference remains valid.
const std::string& Pfx() {
  static std::string pfx = [] {
    OpcoesCertificado o;
    // The name before the colon and the CNPJ after it form the common name that the authority
    // reports back; the service status test searches for this exact text.
    o.cn = "MERCADO EXEMPLO LTDA:11222333000181";
    o.cnpjOtherName = "11222333000181";
    return AC().PFX(o);
  }();
  return pfx;
}

// Members are destroyed in reverse order, so the component goes before the simulated authority and
// the temporary drives it works with.
class WebServices : public ::testing::Test {
protected:
  escrita::AmbienteFixo ambiente;
  quirel::test::TempDrives drives;
  SefazFalsa sefaz{AC()};
  std::unique_ptr<TNFeComponente> comp;
  std::vector<int> pausas;

  // Addresses, CA file and INI are all in place before the component is built, so it finds them
  // whether it reads them at once or later.
  void SetUp() override {
    sefaz.InstalarEnderecos("SP");
    std::string ca = MapPath("c:\\pelmo\\quirel\\ret\\dat\\ac.pem");
    // The unnamed stream closes at the end of the statement, so the certificate is completely on
    // disk before anything can open it.
    std::ofstream(ca) << AC().CertificadoPEM();
    std::ofstream(TNFeComponente::ArquivoNFeIni()) << "[WebServices]\nArquivoCA=" << ca << "\n";
    comp = std::make_unique<TNFeComponente>();
    comp->Configuracoes.Certificados.PFXDados = Pfx();
    comp->Configuracoes.Certificados.Senha = "1234";
    comp->Configuracoes.Arquivos.Salvar = false;
    // Waits are recorded instead of slept through. The tests stay fast and can compare the exact
    // sequence of pauses.
    comp->WebServices().Pausa = [this](int ms) { pausas.push_back(ms); };
    comp->WebServices().TimeoutMs = 5000;
  }
  // Adds a signed note and returns a reference to it. The component's list owns the note, so the
  // reference ends when that list is cleared.
  NotaFiscal& Nota() {
    NotaFiscal& n = comp->NotasFiscais().Add();
    n.NFe() = escrita::DocumentoBase();
    n.Assinar();
    return n;
  }
  // Takes the key from the request itself, so the protocol answers the note that was really sent.
  // at(0) throws if the request holds no key.
  static std::string Prot(const SefazFalsa::Pedido& p, int cStat, const char* motivo) {
    return SefazFalsa::ProtNFe(SefazFalsa::Chaves(p).at(0), cStat, motivo);
  }
};

TEST_F(WebServices, ServiceStatusGoesWithTheBranchCertificate) {
  sefaz.Responder("StatusServico", {SefazFalsa::RetStatus(107, "Servico em Operacao")});
  EXPECT_TRUE(comp->WebServices().StatusServico());
  EXPECT_EQ(comp->WebServices().Retorno.xMotivo, "Servico em Operacao");
  auto p = sefaz.Pedidos("StatusServico");
  ASSERT_EQ(p.size(), 1u);
  // This is the certificate as the server saw it, which proves that the client presented it in the
  // handshake and did not merely load it.
  EXPECT_NE(p[0].cliente.find("MERCADO EXEMPLO LTDA:11222333000181"), std::string::npos) << p[0].cliente;
  EXPECT_NE(p[0].contentType.find("application/soap+xml"), std::string::npos);
  // SOAP 1.2 carries the action inside the content type instead of in a header of its own, so both
  // are looked for there.
  EXPECT_NE(p[0].contentType.find("NFeStatusServico4/nfeStatusServicoNF"), std::string::npos);
  // 35 is the code of São Paulo, the state whose addresses SetUp installed.
  EXPECT_NE(p[0].dados.find("<cUF>35</cUF><xServ>STATUS</xServ>"), std::string::npos) << p[0].dados;
}

TEST_F(WebServices, AuthorisationByReceiptAndSynchronous) {
  struct Caso {
    const char* nome;
    bool sincrono;
    std::vector<int> lote;        // cStat of retEnviNFe (104 carries the protocol)
    std::vector<int> recibo;      // cStat of each retConsReciNFe (104 carries the protocol)
    int protocolo;                // the document's status in the protocol
    bool resultado;
    std::vector<int> pausas;
    int cStatRetorno;
  } casos[] = {
      {"recibo processado na terceira consulta", false, {103}, {105, 105, 104}, 100, true, {4000, 1000, 1000}, 104},
      {"recibo ainda em processamento", false, {103}, {105}, 0, false, {4000, 1000, 1000}, 105},
      {"recibo não encontrado", false, {103}, {106}, 0, false, {4000}, 106},
      {"lote rejeitado", false, {225}, {}, 0, false, {}, 225},
      {"síncrono autorizado", true, {104}, {}, 100, true, {}, 104},
      {"síncrono rejeitado", true, {104}, {}, 539, true, {}, 104},
      {"síncrono denegado", true, {104}, {}, 302, true, {}, 104},
  };
  // The first consultation comes after 4000 ms and the next ones after 1000 ms. A receipt still at
  // 105 is given up after three consultations, while 106 ends the wait after one. A refused batch
  // or a synchronous answer causes no pause.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // A new authority for each case, with the addresses pointed at it, so its list of requests
    // starts empty and the count of one below is exact.
    SefazFalsa s(AC());
    s.InstalarEnderecos("SP");
    // Enviar must find one note only, so the previous case's note is removed together with its
    // recorded pauses.
    comp->NotasFiscais().Clear();
    pausas.clear();
    NotaFiscal& n = Nota();
    int prot = c.protocolo;
    // The receipt number goes out with 103 only and the protocol with 104 only. A 225 therefore
    // carries neither, and there is nothing to consult.
    s.Roteirizar("Autorizacao", [&, prot](const SefazFalsa::Pedido& p) {
      int cs = c.lote[0];
      return R{SefazFalsa::RetEnviNFe(cs, "x", cs == 103 ? "351000000000001" : "", cs == 104 ? Prot(p, prot, "motivo") : "")};
    });
    int consulta = 0;
    // The script for the receipt query does not look at its request, so the key is taken from the
    // note beforehand.
    std::string chave = n.NumID();
    s.Roteirizar("RetAutorizacao", [&, prot, chave](const SefazFalsa::Pedido&) {
      // The last status repeats once the list runs out: {105} answers 105 to all three
      // consultations, while {105, 105, 104} moves through indexes 0, 1 and 2.
      int cs = c.recibo[std::min<size_t>(consulta++, c.recibo.size() - 1)];
      return R{SefazFalsa::RetConsReciNFe(cs, "y", "351000000000001",
                                          cs == 104 ? SefazFalsa::ProtNFe(chave, prot, "Autorizado o uso da NF-e") : "")};
    });
    // True means that the batch was processed, not that the note was authorised: 539 and 302 also
    // return true. Callers have to read the note's own cStat.
    EXPECT_EQ(comp->WebServices().Enviar(1, false, c.sincrono), c.resultado);
    EXPECT_EQ(comp->WebServices().Retorno.cStat, c.cStatRetorno);
    EXPECT_EQ(pausas, c.pausas);
    auto envios = s.Pedidos("Autorizacao");
    ASSERT_EQ(envios.size(), 1u);
    // The authority checks what it receives against the schema and the signature, and an empty
    // text means that it found no error.
    EXPECT_EQ(envios[0].erroEsquema, "");
    EXPECT_EQ(envios[0].erroAssinatura, "");
    EXPECT_NE(envios[0].dados.find(std::string("<indSinc>") + (c.sincrono ? "1" : "0")), std::string::npos);
    // Zero in the cases where no protocol came back: the batch's own status, such as 225, must not
    // end up as the note's.
    EXPECT_EQ(n.cStat(), c.protocolo);
    if (TNFeComponente::CstatConfirmada(c.protocolo)) {
      EXPECT_EQ(n.NFe().procNFe.nProt, "135240000000001");
      // The XML declaration is 38 characters long, so the root element has to follow it directly,
      // with no line break or second declaration between them.
      EXPECT_EQ(n.XMLOriginal().find("<nfeProc"), 38u) << n.XMLOriginal().substr(0, 120);
      // The schema path starts from the environment variable QUIREL_SOURCE_DIR, which has to be
      // set for the test to run.
      std::string erro;
      EXPECT_TRUE(ValidarXMLSchema(n.XMLOriginal(), std::string(std::getenv("QUIREL_SOURCE_DIR")) +
                                                        "/resources/schemas/nfe/procNFe_v4.00.xsd", erro)) << erro;
    } else {
      EXPECT_EQ(n.XMLOriginal().find("<nfeProc"), std::string::npos);
    }
  }
}

TEST_F(WebServices, ConsultationFillsTheProtocolOrTheCancellation) {
  NotaFiscal& n = Nota();
  const std::string chave = n.NumID();
  struct Caso {
    int cStat;         // the consultation's status
    int protocolo;     // the status in the protNFe it carries (0: none)
    int cStatNota;     // what the document reads afterwards
    const char* nProt = "135240000000001";   // the protocol's number ("" an empty nProt)
  } casos[] = {{100, 100, 100}, {150, 150, 150}, {101, 100, 101}, {217, 0, 0},
               // an authorisation without its number is no protocol at all
               {100, 100, 0, ""}, {150, 150, 0, ""}};
  for (const auto& c : casos) {
    // Without this reset, a status from the previous case would still be there, and the cases that
    // expect 0 would be testing leftovers.
    n.NFe().procNFe = TProcNFe();
    sefaz.Roteirizar("ConsultaProtocolo", [&](const SefazFalsa::Pedido&) {
      return R{SefazFalsa::RetConsSitNFe(c.cStat, "situacao", chave,
                                         c.protocolo ? SefazFalsa::ProtNFe(chave, c.protocolo, "ok", c.nProt) : "")};
    });
    // True means the consultation was answered. It is also true for 217, which leaves the note
    // without a protocol.
    EXPECT_TRUE(comp->WebServices().Consultar()) << c.cStat;
    EXPECT_EQ(comp->WebServices().Retorno.cStat, c.cStat);
    EXPECT_EQ(n.cStat(), c.cStatNota) << c.cStat;
    EXPECT_EQ(n.Cancelada(), c.cStat == 101);
    EXPECT_EQ(n.NFe().procNFe.nProt, c.cStatNota ? c.nProt : "");
  }
  auto p = sefaz.Pedidos("ConsultaProtocolo");
  // One request for each of the six cases: a consultation is neither repeated nor skipped because
  // of what the note already holds.
  ASSERT_EQ(p.size(), 6u);
  EXPECT_NE(p[0].dados.find("<xServ>CONSULTAR</xServ><chNFe>" + chave + "</chNFe>"), std::string::npos);
  // An argument that is not a full access key is refused with an exception.
  EXPECT_THROW(comp->WebServices().Consultar("123"), ENFeException);
}

TEST_F(WebServices, EventsAreSignedSentAndKeptWithTheirAnswer) {
  const std::string chave = "35240311222333000181550010000012341102030408";
  struct Caso {
    int tpEvento, lote, evento;
    bool resultado;
  } casos[] = {{110111, 128, 135, true}, {110111, 128, 573, true}, {110110, 128, 135, true}, {110110, 489, 0, false}};
  for (const auto& c : casos) {
    SefazFalsa s(AC());
    s.InstalarEnderecos("SP");
    s.Responder("RecepcaoEvento", {SefazFalsa::RetEnvEvento(c.lote, c.evento, "Evento registrado", chave, c.tpEvento, 2)});
    TEventoNFe ev;
    ev.tpEvento = c.tpEvento;
    ev.chNFe = chave;
    // Given with punctuation here, while the test of the text lengths below passes the bare
    // digits.
    ev.CNPJ = "11.222.333/0001-81";
    ev.nSeqEvento = 2;
    ev.nProt = "135240000000001";
    // Both texts are filled in on purpose: the event type alone decides which one is sent, the
    // justification for 110111 and the correction for 110110.
    ev.xJust = "Cliente desistiu da compra";
    ev.xCorrecao = "Corrigir o endereço de entrega: Rua B, 10";
    EXPECT_EQ(comp->WebServices().EnviarEvento(ev), c.resultado) << c.tpEvento << "/" << c.evento;
    EXPECT_EQ(ev.cStat, c.evento);
    auto p = s.Pedidos("RecepcaoEvento");
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].erroAssinatura, "");
    // The identifier is "ID", the type, the 44-digit key and the sequence in two digits, so
    // sequence 2 ends in "02".
    EXPECT_NE(p[0].dados.find("Id=\"ID" + std::to_string(c.tpEvento) + chave + "02\""), std::string::npos) << p[0].dados;
    EXPECT_NE(p[0].dados.find(c.tpEvento == 110111 ? "<xJust>Cliente desistiu da compra</xJust>"
                                                   : "<xCorrecao>Corrigir o endereço de entrega: Rua B, 10</xCorrecao>"),
              std::string::npos);
    if (c.lote == 128) {
      EXPECT_NE(ev.XMLProcEvento.find("<procEventoNFe"), std::string::npos);
      // The signed event is kept exactly as it was sent. Formatting it again could change the
      // signed content and break its signature.
      EXPECT_NE(ev.XMLProcEvento.find(ev.XMLAssinado), std::string::npos);
      // An event has a protocol number of its own only when it was registered: present for 135,
      // empty for 573.
      EXPECT_EQ(ev.nProtEvento.empty(), c.evento != 135);
    }
  }
}

// The authority bounds an event's text in characters: accented letters count once, however
// many bytes they take, and blanks run together count once.
TEST_F(WebServices, EventTextsAreMeasuredInCharactersAsTheAuthorityCountsThem) {
  const std::string chave = "35240311222333000181550010000012341102030408";
  // Repeats a string instead of a char, because an accented letter takes two bytes in UTF-8.
  auto vezes = [](const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
  };
  // The cases sit on both sides of the limits: 14 characters are refused and 15 accepted, with a
  // maximum of 255 for type 110111 and 1000 for 110110. A count in bytes would accept the first
  // case and refuse the fourth.
  struct Caso {
    int tpEvento;
    std::string texto;
    bool enviado;
  } casos[] = {
      {110111, "operação errad", false},           // 14 characters, 16 bytes
      {110111, "operação errada", true},
      {110111, "operação    errad", false},        // 14 once the blanks run together
      {110111, vezes("ç", 255), true},             // 510 bytes
      {110111, vezes("ç", 256), false},
      {110110, "correção curta", false},
      {110110, vezes("é", 1000), true},
      {110110, vezes("é", 1001), false},
  };
  // The same answer serves both event types, since this test looks at whether the request leaves
  // and not at what comes back.
  sefaz.Responder("RecepcaoEvento", {SefazFalsa::RetEnvEvento(128, 135, "Evento registrado", chave, 110111, 1)});
  // Counts the events that should have gone out so far. The authority's list grows across the
  // loop, so a refused text has to leave it at this number.
  size_t enviados = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.tpEvento) + " " + std::to_string(Length(c.texto)));
    TEventoNFe ev;
    ev.tpEvento = c.tpEvento;
    ev.chNFe = chave;
    ev.CNPJ = "11222333000181";
    ev.nProt = "135240000000001";
    (c.tpEvento == 110111 ? ev.xJust : ev.xCorrecao) = c.texto;
    if (c.enviado) {
      EXPECT_NO_THROW(comp->WebServices().EnviarEvento(ev));
      ++enviados;
      auto p = sefaz.Pedidos("RecepcaoEvento");
      ASSERT_EQ(p.size(), enviados);
      // The schema has limits of its own, so a text accepted here but too long for the authority
      // would show up as a schema error.
      EXPECT_EQ(p.back().erroEsquema, "");
    } else {
      try {
        comp->WebServices().EnviarEvento(ev);
        ADD_FAILURE() << "enviado";
      } catch (const ENFeException& e) {
        // The message must speak of characters, which separates this refusal from any other
        // ENFeException the call could raise.
        EXPECT_NE(e.Message().find("caracteres"), std::string::npos) << e.Message();
      }
      EXPECT_EQ(sefaz.Pedidos("RecepcaoEvento").size(), enviados);
    }
  }
}

TEST_F(WebServices, ATimeOutThenAConsultationGivesOneAuthorisationForOneKey) {
  NotaFiscal& n = Nota();
  const std::string chave = n.NumID();
  // The answer is held back for 1500 ms against a limit of 300 ms. The request has arrived but the
  // client gives up, so it cannot know whether the note was accepted.
  comp->WebServices().TimeoutMs = 300;
  sefaz.Responder("Autorizacao", {SefazFalsa::RetEnviNFe(103, "Lote recebido", "351000000000001"), 1500});
  try {
    comp->WebServices().Enviar(1);
    ADD_FAILURE() << "respondeu";
  } catch (const ENFeException& e) {
    EXPECT_NE(e.Message().find("Tempo de espera esgotado"), std::string::npos) << e.Message();
  }
  // The limit goes back up so that the consultation is not cut short as well.
  comp->WebServices().TimeoutMs = 5000;
  sefaz.Responder("ConsultaProtocolo", {SefazFalsa::RetConsSitNFe(100, "Autorizado o uso da NF-e", chave,
                                                                   SefazFalsa::ProtNFe(chave, 100, "Autorizado o uso da NF-e"))});
  EXPECT_TRUE(comp->WebServices().Consultar());
  // The way out of a time-out is to ask about the same key. A new key or a second sending could
  // give two authorisations for one sale, hence the check that a single request was made.
  EXPECT_EQ(n.NumID(), chave);
  EXPECT_EQ(n.cStat(), 100);
  EXPECT_EQ(sefaz.Pedidos("Autorizacao").size(), 1u);
}

TEST_F(WebServices, RefusalsBeforeAnythingIsSent) {
  // Without a client certificate the authority ends the handshake.
  THttpRequest req;
  req.Method = "POST";
  req.Url = sefaz.Url("StatusServico");
  req.CAPem = AC().CertificadoPEM();
  req.TimeoutMs = 5000;
  try {
    HttpSend(req);
    ADD_FAILURE() << "aceitou sem certificado";
  } catch (const EHttpError& e) {
    // TLS 1.3 refuses after the handshake: an alert, or the request cut off; never "may have arrived".
    EXPECT_TRUE(e.GetKind() == EHttpError::Kind::Tls || e.GetKind() == EHttpError::Kind::Connect) << e.Message();
  }
  // A state without addresses is named; nothing goes out.
  NotaFiscal& n = Nota();
  n.NFe().Ide.cUF = 41;
  n.NFe().Emit.EnderEmit.UF = "PR";
  // Nota() had already signed the document, and the state is part of the signed content, so it is
  // signed again after the change.
  n.Assinar();
  try {
    comp->WebServices().Enviar(1);
    ADD_FAILURE();
  } catch (const ENFeException& e) {
    // The expected message follows the environment of the base document, so the test holds for
    // either setting.
    const bool producao = n.NFe().Ide.tpAmb == taProducao;
    EXPECT_EQ(e.Message(), "Endereço do serviço Autorizacao não configurado para PR (" +
                               std::string(producao ? "produção" : "homologação") +
                               ") em webservices.ini: acrescente a seção [NFe PR " +
                               (producao ? "Producao" : "Homologacao") +
                               "] ao arquivo c:\\pelmo\\quirel\\ret\\dat\\webservices.ini, com os endereços que a "
                               "SEFAZ publica.");
  }
  // Covers both halves of the test: neither the refused handshake nor the missing address left a
  // request with the authority.
  EXPECT_TRUE(sefaz.Pedidos().empty());
}

// The states served by a shared authority find its one section; every other state its own; a
// section under a state's abbreviation wins over its authority's. NFC-e sections stay per state.
TEST_F(WebServices, EachStateFindsTheSectionOfItsAuthority) {
  std::string ini;
  const char* const proprios[] = {"AM", "BA", "GO", "MG", "MS", "MT", "PE", "PR", "RS", "SP"};
  for (const char* uf : proprios) ini += "[NFe " + std::string(uf) + " Producao]\nAutorizacao=https://" + uf + "/a\n";
  ini += "[NFe SVRS Producao]\nAutorizacao=https://svrs/a\n[NFe SVAN Producao]\nAutorizacao=https://svan/a\n";
  ini += "[NFe SC Producao]\nAutorizacao=https://sc-propria/a\n";
  // The component was built in SetUp, before this file was written, so the lookups pass only if it
  // reads the addresses afterwards.
  SaveFile(MapPath("c:\\pelmo\\quirel\\ret\\dat\\webservices.ini"), ini);
  // All 26 states and the Federal District: fifteen share svrs, MA uses svan, and ten have their
  // own section. SC shows the precedence, with its own section winning over the shared one.
  const std::map<std::string, std::string> esperado = {
      {"AC", "svrs"}, {"AL", "svrs"}, {"AP", "svrs"}, {"CE", "svrs"}, {"DF", "svrs"}, {"ES", "svrs"},
      {"PA", "svrs"}, {"PB", "svrs"}, {"PI", "svrs"}, {"RJ", "svrs"}, {"RN", "svrs"}, {"RO", "svrs"},
      {"RR", "svrs"}, {"SC", "sc-propria"}, {"SE", "svrs"}, {"TO", "svrs"}, {"MA", "svan"},
      {"AM", "AM"}, {"BA", "BA"}, {"GO", "GO"}, {"MG", "MG"}, {"MS", "MS"}, {"MT", "MT"},
      {"PE", "PE"}, {"PR", "PR"}, {"RS", "RS"}, {"SP", "SP"}};
  for (const auto& [uf, host] : esperado)
    EXPECT_EQ(comp->Endereco(moNFe, uf, taProducao, "Autorizacao"), "https://" + host + "/a") << uf;
  // Only production sections were written. A missing section gives an empty address instead of
  // falling back to the other environment, and an NFC-e does not borrow the NF-e section.
  EXPECT_EQ(comp->Endereco(moNFe, "RJ", taHomologacao, "Autorizacao"), "");
  EXPECT_EQ(comp->Endereco(moNFCe, "RJ", taProducao, "Autorizacao"), "");
  // The abbreviation may come in lower case, and the section name comes out the same.
  EXPECT_EQ(TNFeComponente::SecaoEnderecos(moNFe, "rj", taHomologacao), "NFe SVRS Homologacao");
  EXPECT_EQ(TNFeComponente::SecaoEnderecos(moNFCe, "RJ", taProducao), "NFCe RJ Producao");
}

TEST(SituacaoNota, EachAnswerGivesTheNotesStateAndMessage) {
  struct Caso {
    const char* atual;
    int cStat;
    bool chave;
    const char* estado;
  } casos[] = {
      {"S", 100, true, "A"},  {"S", 150, true, "A"},  {"S", 100, false, "S"}, {"D", 150, false, "D"},
      {"S", 110, true, "G"},  {"S", 301, true, "G"},  {"S", 302, true, "G"},  {"S", 303, true, "G"},
      {"S", 101, true, "C"},  {"A", 151, true, "C"},  {"A", 155, true, "C"},  {"S", 539, true, "D"},
      {"S", 225, true, "D"},  {"S", 217, true, "D"},  {"A", 217, true, "A"},  {"S", 204, true, "S"},
      {"S", 103, true, "S"},  {"S", 105, true, "S"},  {"S", 108, true, "S"},  {"D", 999, true, "D"},
  };
  for (const auto& c : casos) {
    // The last argument tells whether the answer held this note's protocol. Without it, 100 and
    // 150 leave the state as it was.
    TSituacaoNota s = SituacaoPorCStat(c.atual, c.cStat, "Motivo", c.chave);
    EXPECT_EQ(s.estado, c.estado) << c.atual << " " << c.cStat;
    // An authorisation without this note's protocol says so, not the status's own words.
    if ((c.cStat == 100 || c.cStat == 150) && !c.chave)
      EXPECT_EQ(s.mensagem, "A resposta da SEFAZ (código " + std::to_string(c.cStat) +
                                ") não trouxe o protocolo de autorização desta NF-e: a nota não foi autorizada.");
    else
      EXPECT_EQ(s.mensagem.rfind(std::to_string(c.cStat) + " - Motivo", 0), 0u);
    EXPECT_FALSE(s.estado.empty());
  }
  struct Ev {
    int cStat;
    const char* estado;
  } eventos[] = {{135, "C"}, {155, "C"}, {128, "A"}, {573, "A"}, {501, "A"}};
  // Only 135 and 155 cancel. For the other codes the note keeps "A", including 128, which speaks
  // of the batch and not of the event.
  for (const auto& e : eventos) EXPECT_EQ(SituacaoPorEventoCancelamento("A", e.cStat, "x").estado, e.estado) << e.cStat;
}

// The cancellation a consultation's answer carries, picked out of its events: only an accepted
// cancellation of the key, as a document of its own with the layout's namespace on its root.
TEST(CancelamentoDaConsulta, OnlyTheAcceptedCancellationOfTheKey) {
  // The second key is ten digits short; the table completes it with zeros to the usual 44.
  const std::string k = "35240311222333000181550010000000011000000019", outra = "3524031122233300018155001000000002";
  // By default the root has no namespace of its own, because inside the answer it inherits the one
  // declared on retConsSitNFe.
  auto proc = [](const std::string& chave, int tp, int cStat, const std::string& raiz = "<procEventoNFe versao=\"1.00\">") {
    return raiz + "<evento versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infEvento Id=\"ID" +
           std::to_string(tp) + chave + "01\"><chNFe>" + chave + "</chNFe><tpEvento>" + std::to_string(tp) +
           "</tpEvento></infEvento></evento><retEvento versao=\"1.00\"><infEvento><cStat>" + std::to_string(cStat) +
           "</cStat><chNFe>" + chave + "</chNFe></infEvento></retEvento></procEventoNFe>";
  };
  // Builds the expected result: everything up to the first '>' is dropped, and a declaration and a
  // root with the namespace take its place. Cut out of the answer, the element no longer inherits
  // the namespace and has to declare it.
  auto doc = [](const std::string& p) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe versao=\"1.00\" "
           "xmlns=\"http://www.portalfiscal.inf.br/nfe\">" + p.substr(p.find('>') + 1);
  };
  auto resposta = [&](const std::string& eventos) {
    return "<retConsSitNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><cStat>101</cStat><chNFe>" + k +
           "</chNFe>" + eventos + "</retConsSitNFe>";
  };
  const std::string aceito = proc(k, 110111, 135), fora = proc(k, 110111, 155);
  const std::string comNs = proc(k, 110111, 135, "<procEventoNFe versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">");
  // A refused event must be passed over rather than end the search, as the fourth case shows. The
  // last case makes sure that a root which already has the namespace does not get it twice.
  struct Caso {
    const char* nome;
    std::string eventos, esperado;
  } casos[] = {
      {"sem eventos", "", ""},
      {"aceito", aceito, doc(aceito)},
      {"registrado fora do prazo", fora, doc(fora)},
      {"recusado, depois aceito", proc(k, 110111, 573) + aceito, doc(aceito)},
      {"carta de correção", proc(k, 110110, 135), ""},
      {"de outra chave", proc(outra + "0000000000", 110111, 135), ""},
      {"raiz já com o espaço de nomes", comNs, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + comNs},
  };
  for (const Caso& c : casos) EXPECT_EQ(CancelamentoDaConsulta(resposta(c.eventos), k), c.esperado) << c.nome;
}

}  // namespace
