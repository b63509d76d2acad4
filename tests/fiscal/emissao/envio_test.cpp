// The NF-e issue screen's road to the tax authority through the scripted driver on the sample
// shop, against the tax-authority stand-in (HTTPS with the test CA's client certificate) and the
// SMTP stand-in: a typed note taken to "A", printed and mailed; the state each answer gives, on
// the road and in the consultation; a send whose answer never came; cancellation; a correction
// letter; the certificate problems.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>
#include <set>
#include <fstream>

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/funcs/instalacao.h"
#include "core/servico/dwcliente.h"
#include "fiscal/emissao/umannfe.h"
#include "fiscal/emissao/umannfeeve.h"
#include "fiscal/progresso/umstaco.h"
#include "nfe/componente.h"
#include "nfe/notasfiscais.h"
#include "nfe/escrita/suporte_escrita.h"
#include "platform/net/base64.h"
#include "platform/os/imagem.h"
#include "platform/os/os.h"
#include "platform/report/report.h"
#include "platform/rtl/inifiles.h"
#include "platform/xml/assinador.h"
#include "servicofalso.h"
#include "fiscal/emissao/nota_teste.h"
#include "support/certificados.h"
#include "support/imagens.h"
#include "support/jpegs.h"
#include "support/nomes_hostis.h"
#include "support/outra_estacao.h"
#include "support/sample_shop.h"
#include "support/screen_test.h"
#include "support/sefaz_falsa.h"
#include "support/smtp_falso.h"

namespace quirel::test {
namespace {

// The part of a mailed message that follows `marca` (its content type, or the attachment's file
// name), decoded from Base64; "" when the message has no such part.
std::string ParteDaMensagem(const std::string& dados, const std::string& marca) {
  const size_t p = dados.find(marca);
  if (p == std::string::npos) return {};
  const size_t ini = dados.find("\r\n\r\n", p) + 4;
  std::string r;
  if (!Base64Decode(dados.substr(ini, dados.find("\r\n--", ini) - ini), r)) return {};
  return r;
}

using R = SefazFalsa::Resposta;

class EnvioNfe : public TelaNfe {
protected:
  std::unique_ptr<SefazFalsa> sefaz;
  std::unique_ptr<SmtpFalso> smtp;
  std::vector<int> pausas;
  std::vector<std::string> previas;
  std::string chave;   // the key the authority saw

  void SetUp() override {
    TelaNfe::SetUp();   // no companion service unless a test starts one
    sefaz = std::make_unique<SefazFalsa>(AcCompartilhada());
    sefaz->InstalarEnderecos("SP");
    std::string ca = MapPath("c:\\pelmo\\quirel\\ret\\dat\\ac.pem");
    SaveFile(ca, AcCompartilhada().CertificadoPEM());
    SaveFile(nfe::TNFeComponente::ArquivoNFeIni(), "[WebServices]\nArquivoCA=" + ca + "\n");
    TIniFile ini(ArquivoInstalacao());
    ini.WriteString("EMAIL", "ArquivoCA", ca);
    smtp = std::make_unique<SmtpFalso>(AcCompartilhada());
    Exec("update cdfil000 set FilSmt='127.0.0.1',FilSmtPrt='" + std::to_string(smtp->Porta()) +
         "',FilSmtUsr='loja@quirel.test',FilSmtSen='segredo',FilSmtSSL='N',FilSmtTLS='S' where FilCod=1");
    Reconecta();
    TReport::SetPreviewHandler([this](TReport& r) { previas.push_back(r.DocumentTitle()); });
  }
  void TearDown() override {
    TReport::SetPreviewHandler(nullptr);
    TelaNfe::TearDown();
  }

  // The authority's answers to a batch: the batch's status, the receipt's, the document's
  // protocol and what a consultation finds.
  void Autoridade(int lote, int recibo, int protocolo, int consulta) {
    sefaz->Roteirizar("Autorizacao", [=, this](const SefazFalsa::Pedido& p) {
      chave = SefazFalsa::Chaves(p).at(0);
      if (lote == 104) return R{SefazFalsa::RetEnviNFe(104, "Lote processado", "", SefazFalsa::ProtNFe(chave, protocolo, "Protocolo"))};
      return R{SefazFalsa::RetEnviNFe(lote, "Lote " + std::to_string(lote), lote == 103 ? "351000000000001" : "")};
    });
    sefaz->Roteirizar("RetAutorizacao", [=, this](const SefazFalsa::Pedido&) {
      if (recibo == 104)
        return R{SefazFalsa::RetConsReciNFe(104, "Lote processado", "351000000000001", SefazFalsa::ProtNFe(chave, protocolo, "Protocolo"))};
      return R{SefazFalsa::RetConsReciNFe(recibo, "Em processamento", "351000000000001")};
    });
    Consulta(consulta);
  }
  // Note 1 sent and authorised along the whole road.
  void Autorizada() {
    Autoridade(103, 104, 100, 100);
    Tela([&](TFManNfe& t) {
      Nota(t, 1);
      drv.Click(t.cmdGerNFe);
    });
  }
  // The correction letter of note 1, its screen as the test scripted it.
  void CartaDeCorrecao() {
    Tela([&](TFManNfe& t) {
      Nota(t, 1);
      drv.Click(t.cmdCorr);
    });
  }
  void Consulta(int cStat) {
    sefaz->Roteirizar("ConsultaProtocolo", [=, this](const SefazFalsa::Pedido& p) {
      std::string k = SefazFalsa::Chaves(p).empty() ? chave : SefazFalsa::Chaves(p).at(0);
      bool prot = cStat == 100 || cStat == 110 || cStat == 150 || cStat == 301 || cStat == 302 || cStat == 101;
      return R{SefazFalsa::RetConsSitNFe(cStat, "Consulta " + std::to_string(cStat), k,
                                         prot ? SefazFalsa::ProtNFe(k, cStat == 101 ? 100 : cStat, "Protocolo") : "")};
    });
  }

  void Tela(const std::function<void(TFManNfe&)>& roteiro) {
    Abre<TFManNfe>(FManNfe, [this](TFManNfe& t) { t.Pausa = [this](int ms) { pausas.push_back(ms); }; },
                   [&](TFManNfe& t) {
                     roteiro(t);
                     t.SetModalResult(mrCancel);
                   });
  }
  // The list's row of note 1, still selected, shows the state stored, and "Gerar NF-e" is on
  // only for a note being typed (a refused note is one again).
  void ListaMostraOGravado(TFManNfe& t) {
    ASSERT_TRUE(t.cdsNot.Active());
    EXPECT_EQ(t.cdsNot.FieldByName("NotOrd").AsInteger(), 1);
    const std::string sta = Sta();
    EXPECT_EQ(t.cdsNot.FieldByName("NotSta").AsString(), sta);
    EXPECT_EQ(t.cdsNot.FieldByName("TipDsc").AsString(), Valor("select TipDsc from tbtip012 where TipCod='" + sta + "'"));
    EXPECT_EQ(t.cmdGerNFe.Enabled(), sta == "D");
  }
  static void Nota(TFManNfe& t, int ord) {
    ASSERT_TRUE(t.cdsNot.Locate("NotOrd", {Variant(ord)})) << ord;
    t.cdsNotAfterScroll();
  }
  std::string Sta(int ord = 1) { return Valor("select NotSta from cdnot000 where NotOrd=" + std::to_string(ord)); }
  static std::vector<std::string> ArquivosTmp() {
    std::vector<std::string> r;
    std::string p = MapPath("c:\\pelmo\\QUIREL\\TMP\\");
    if (std::filesystem::exists(p))
      for (auto& e : std::filesystem::directory_iterator(p)) r.push_back(e.path().filename().string());
    return r;
  }
};

TEST_F(EnvioNfe, ATypedNoteGoesToAuthorisedThenIsPrintedAndMailed) {
  Autoridade(103, 104, 100, 100);
  Tela([&](TFManNfe& t) {
    Nota(t, 1);
    // the menu's "Gerar NFe" builds the document only
    ASSERT_TRUE(drv.Popup(t.dbgNfe, "mnuGerNFe"));
    EXPECT_EQ(Sta(), "D");
    EXPECT_TRUE(sefaz->Pedidos().empty());
    EXPECT_EQ(t.NFE->NotasFiscais().Count(), 1);
    Nota(t, 1);
    drv.Click(t.cmdGerNFe);
    EXPECT_EQ(Sta(), "A") << drv.LastMessage();
    EXPECT_EQ(t.aMstAco, nullptr);
  });
  ASSERT_EQ(chave.size(), 44u);
  // one batch, valid and signed, with the branch's certificate
  auto lotes = sefaz->Pedidos("Autorizacao");
  ASSERT_EQ(lotes.size(), 1u);
  EXPECT_EQ(lotes[0].erroEsquema, "");
  EXPECT_EQ(lotes[0].erroAssinatura, "");
  EXPECT_NE(lotes[0].cliente.find("LOJA EXEMPLO LTDA"), std::string::npos);
  // key, number, protocol and the nfeProc as row 0
  EXPECT_EQ(Valor("select NotID from cdnot000 where NotOrd=1"), "NFe" + chave);
  EXPECT_EQ(Valor("select NotPrt from cdnot000 where NotOrd=1"), "135240000000001");
  EXPECT_NE(Valor("select NotNum from cdnot000 where NotOrd=1"), "0");
  std::string proc = Valor("select NotXML from cdnotxml where NotOrd=1 and NotSeq=0");
  EXPECT_EQ(escrita::ValidarEsquema(proc, "procNFe_v4.00.xsd"), "");
  // the waits: the receipt's 4 s, the 10 s before the consultation, the 5 s after the mail
  EXPECT_EQ(pausas, (std::vector<int>{4000, 10000, 5000}));
  // DANFE previewed, mail with the XML and the PDF named by the key, work files gone
  EXPECT_EQ(previas.size(), 1u);
  auto ms = smtp->Mensagens();
  ASSERT_EQ(ms.size(), 1u);
  EXPECT_EQ(ms[0].para.at(0), "cliente1@quirel.test");
  EXPECT_TRUE(ms[0].tls);
  EXPECT_NE(ms[0].dados.find("filename=\"" + chave + "-nfe.xml\""), std::string::npos);
  EXPECT_NE(ms[0].dados.find("filename=\"" + chave + "-nfe.pdf\""), std::string::npos);
  // the part for readers without HTML reads as text
  const std::string texto = ParteDaMensagem(ms[0].dados, "text/plain");
  ASSERT_FALSE(texto.empty());
  EXPECT_NE(texto.find("Foi emitida uma Nota Fiscal Eletrônica em seu nome, cujos dados são\r\ndemonstrados a seguir :"),
            std::string::npos)
      << texto;
  EXPECT_NE(texto.find("\r\nDados da NF-e\r\nNumero / Serie: "), std::string::npos) << texto;
  EXPECT_EQ(texto.find('<'), std::string::npos) << texto;
  EXPECT_TRUE(ArquivosTmp().empty()) << ArquivosTmp().front();
}

// A branch without a mail server: the note is authorised and printed, and the clerk is told it
// was not mailed and why, not the mail library's error about an empty address.
TEST_F(EnvioNfe, WithoutAMailServerTheAuthorisedNoteIsSaidNotMailed) {
  Exec("update cdfil000 set FilSmt='' where FilCod=1");
  Reconecta();
  Autoridade(103, 104, 100, 100);
  Tela([&](TFManNfe& t) {
    Nota(t, 1);
    drv.Click(t.cmdGerNFe);
    EXPECT_EQ(Sta(), "A");
    EXPECT_EQ(drv.LastMessage(), "A NF-e " + Valor("select NotNum from cdnot000 where NotOrd=1") +
                                     " está autorizada, mas não foi enviada por e-mail: nenhum servidor de "
                                     "e-mail (SMTP) está configurado para a filial 1.");
  });
  EXPECT_EQ(previas.size(), 1u);
  EXPECT_TRUE(smtp->Mensagens().empty());
  for (const auto& d : drv.Dialogs) EXPECT_EQ(d.request.text.find("Exception"), std::string::npos) << d.request.text;
}

TEST_F(EnvioNfe, EachAnswerOfTheRoadGivesItsState) {
  struct Caso {
    const char* nome;
    int lote, recibo, protocolo, consulta;
    const char* estado;
    const char* mensagem;   // start of the last message ("" none)
  } casos[] = {
      {"autorizada", 103, 104, 100, 100, "A", ""},
      {"síncrona, autorizada", 104, 0, 100, 100, "A", ""},
      {"ainda em processamento", 103, 105, 0, 0, "S", "A NF-e foi enviada e aguarda"},
      {"rejeitada no protocolo", 104, 0, 539, 0, "D", "Ocorreu um problema no envio da NFe\r\nProtocolo\r\n539"},
      {"lote rejeitado", 225, 0, 0, 0, "D", "Ocorreu um problema no envio da NFe\r\nLote 225\r\n225"},
      {"denegada", 104, 0, 302, 302, "G", "302 - Protocolo"},
      {"duplicidade: consultada", 104, 0, 204, 100, "A", ""},
      // an authorisation status with no protocol of the note, in the batch's answer or the
      // receipt's: said as a consultation says it, the note not authorised
      {"lote 100 sem protocolo", 100, 0, 0, 0, "D",
       "A resposta da SEFAZ (código 100) não trouxe o protocolo de autorização desta NF-e: a nota não foi autorizada."},
      {"recibo 150 sem protocolo", 103, 150, 0, 0, "D",
       "A resposta da SEFAZ (código 150) não trouxe o protocolo de autorização desta NF-e: a nota não foi autorizada."},
      // a duplicate the consultation does not find: nothing in hand tells of the note
      {"duplicidade, consulta sem a nota", 104, 0, 204, 217, "D",
       "A SEFAZ não conhece esta NF-e (217 - Consulta 217).\r\nEla volta para digitação e será enviada novamente, "
       "com o mesmo número e a mesma chave, quando for gerada."},
      // the protocol the receipt brought stands, whatever the consultation says
      {"protocolo em mãos, consulta sem a nota", 103, 104, 100, 217, "A", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("update cdnot000 set NotSta='D',NotID='' where NotOrd=1");
    Exec("delete from cdnotxml");
    drv.Dialogs.clear();
    Autoridade(c.lote, c.recibo, c.protocolo, c.consulta);
    Tela([&](TFManNfe& t) {
      Nota(t, 1);
      t.cmdGerNFeClick(&t.cmdGerNFe);
      ListaMostraOGravado(t);
    });
    EXPECT_EQ(Sta(), c.estado);
    if (*c.mensagem) EXPECT_EQ(drv.LastMessage().rfind(c.mensagem, 0), 0u) << drv.LastMessage();
  }
  // every attempt kept the one number and key
  EXPECT_EQ(Valor("select NotNum from cdnot000 where NotOrd=1"), "1");
  std::set<std::string> chaves;
  for (const auto& p : sefaz->Pedidos("Autorizacao")) chaves.insert(SefazFalsa::Chaves(p).at(0));
  EXPECT_EQ(chaves.size(), 1u);
}

// The batch's answer authorised the note with its protocol, and the consultation that follows
// fails or answers without it: the protocol in hand is kept. The note is authorised with its date
// and protocol, its nfeProc archived, and it is printed and mailed as any authorised note.
TEST_F(EnvioNfe, AProtocolReceivedIsKeptWhateverTheConsultationAnswers) {
  const std::string webservices = MapPath("c:\\pelmo\\quirel\\ret\\dat\\webservices.ini");
  const std::string enderecos = LoadFile(webservices);
  struct Caso {
    const char* nome;
    std::function<void(TFManNfe&)> consulta;   // sets up the failing consultation
  } casos[] = {
      {"conexão recusada",
       [&](TFManNfe&) {
         std::string ini = enderecos;
         const std::string url = sefaz->Url("ConsultaProtocolo");
         for (size_t p = ini.find(url); p != std::string::npos; p = ini.find(url, p))
           ini.replace(p, url.size(), "https://127.0.0.1:1/ws/nfeconsultaprotocolo4.asmx");
         SaveFile(webservices, ini);
       }},
      {"tempo esgotado",
       [&](TFManNfe& t) {
         t.NFE->WebServices().TimeoutMs = 1200;
         sefaz->Roteirizar("ConsultaProtocolo", [](const SefazFalsa::Pedido&) {
           R r{SefazFalsa::RetConsSitNFe(100, "Autorizado o uso da NF-e", "")};
           r.atrasoMs = 2500;
           return r;
         });
       }},
      {"erro HTTP", [&](TFManNfe&) { sefaz->Roteirizar("ConsultaProtocolo", [](const SefazFalsa::Pedido&) {
                        R r{"<erro/>"};
                        r.status = 500;
                        return r;
                      }); }},
      {"consumo indevido", [&](TFManNfe&) { Consulta(656); }},
      {"chave desconhecida", [&](TFManNfe&) { Consulta(217); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    SaveFile(webservices, enderecos);
    Exec("update cdnot000 set NotSta='D',NotID='',NotPrt='',NotDte=null where NotOrd=1");
    Exec("delete from cdnotxml");
    drv.Dialogs.clear();
    previas.clear();
    const size_t mensagens = smtp->Mensagens().size();
    Autoridade(103, 104, 100, 100);
    Tela([&](TFManNfe& t) {
      Nota(t, 1);
      c.consulta(t);
      drv.Click(t.cmdGerNFe);
      ListaMostraOGravado(t);
    });
    EXPECT_EQ(Sta(), "A") << drv.LastMessage();
    EXPECT_EQ(Valor("select concat(NotPrt,'|',NotDte) from cdnot000 where NotOrd=1"), "135240000000001|2024-03-15");
    const std::string proc = Valor("select NotXML from cdnotxml where NotOrd=1 and NotSeq=0");
    EXPECT_EQ(escrita::ValidarEsquema(proc, "procNFe_v4.00.xsd"), "");
    EXPECT_NE(proc.find("<nProt>135240000000001</nProt>"), std::string::npos);
    EXPECT_NE(proc.find("<chNFe>" + chave + "</chNFe>"), std::string::npos);
    // the road went on as for any authorised note
    EXPECT_EQ(previas.size(), 1u);
    EXPECT_EQ(smtp->Mensagens().size(), mensagens + 1);
    // and no failure of the consultation is shown over an authorised note
    EXPECT_TRUE(drv.Dialogs.empty()) << drv.LastMessage();
  }
}

TEST_F(EnvioNfe, AnAnswerThatNeverCameLeavesTheNoteSentToBeConsultedNotSentAgain) {
  Autoridade(103, 104, 100, 100);
  sefaz->Roteirizar("Autorizacao", [this](const SefazFalsa::Pedido& p) {
    chave = SefazFalsa::Chaves(p).at(0);
    R r{SefazFalsa::RetEnviNFe(103, "Lote recebido", "351000000000001")};
    r.atrasoMs = 2000;
    return r;
  });
  Tela([&](TFManNfe& t) {
    t.NFE->WebServices().TimeoutMs = 1200;
    Nota(t, 1);
    drv.Click(t.cmdGerNFe);
    EXPECT_EQ(Sta(), "S");
    t.NFE->WebServices().TimeoutMs = 5000;
    // the button is off for "S"; the routine itself refuses too
    Nota(t, 1);
    EXPECT_FALSE(t.cmdGerNFe.Enabled());
    t.cmdGerNFeClick(&t.cmdGerNFe);
    drv.Click(t.cmdConsNfe);
    EXPECT_EQ(Sta(), "A");
  });
  EXPECT_EQ(sefaz->Pedidos("Autorizacao").size(), 1u);
  EXPECT_EQ(Valor("select NotID from cdnot000 where NotOrd=1"), "NFe" + chave);
}

TEST_F(EnvioNfe, TheConsultationSetsTheStateByTheAnswer) {
  Autorizada();
  ASSERT_EQ(Sta(), "A");
  struct Caso {
    const char* antes;
    int cStat;
    const char* depois;
    const char* mensagem;   // "" when the list alone shows the result
  } casos[] = {{"S", 100, "A", ""},
               {"S", 110, "G", ""},
               {"A", 101, "C", ""},
               {"S", 217, "D",
                "A SEFAZ não conhece esta NF-e (217 - Consulta 217).\r\nEla volta para digitação e será enviada "
                "novamente, com o mesmo número e a mesma chave, quando for gerada."},
               {"A", 217, "A", "A SEFAZ não conhece esta NF-e (217 - Consulta 217)."},
               {"S", 656, "S", "656 - Consulta 656"},
               {"S", 999, "S", "999 - Consulta 999"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.antes) + " " + std::to_string(c.cStat));
    Exec(std::string("update cdnot000 set NotSta='") + c.antes + "' where NotOrd=1");
    Consulta(c.cStat);
    drv.Dialogs.clear();
    Tela([&](TFManNfe& t) {
      Nota(t, 1);
      t.cmdConsNfeClick(nullptr);
      ListaMostraOGravado(t);
    });
    EXPECT_EQ(Sta(), c.depois) << drv.LastMessage();
    EXPECT_EQ(drv.LastMessage(), c.mensagem);
  }
  // a note never stored: said on the authority line
  Exec("delete from cdnotxml");
  pausas.clear();
  Tela([&](TFManNfe& t) {
    Nota(t, 1);
    t.cmdConsNfeClick(nullptr);
  });
  EXPECT_EQ(pausas, std::vector<int>{5000});
}

// "Consultar" clicked (the button or the list's menu) while the road waits before its own
// consultation, with an authority that authorised the note (its protocol in the batch's answer
// or not) and then no longer knows its key: the click is refused, the road's consultation decides
// on the document it holds, and the note is stored as that answer says (kept authorised by the
// protocol in hand; back to typing without one). Generating it again then consults it by its key.
TEST_F(EnvioNfe, ConsultationClickedWhileTheRoadWaitsRunsNothingAndTheNoteIsStoredAsTheRoadDecides) {
  struct Caso {
    const char* nome;
    bool nProt;   // the batch's protocol carries its number
    bool menu;    // "Consultar NFe" of the list's menu, else the button
  } casos[] = {{"lote com nProt, botão", true, false},
               {"lote com nProt, menu", true, true},
               {"lote sem nProt, botão", false, false},
               {"lote sem nProt, menu", false, true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("update cdnot000 set NotSta='D',NotID='',NotPrt='',NotDte=null where NotOrd=1");
    Exec("delete from cdnotxml");
    drv.Dialogs.clear();
    sefaz->Roteirizar("Autorizacao", [this](const SefazFalsa::Pedido& p) {
      chave = SefazFalsa::Chaves(p).at(0);
      return R{SefazFalsa::RetEnviNFe(103, "Lote recebido", "351000000000001")};
    });
    sefaz->Roteirizar("RetAutorizacao", [&, this](const SefazFalsa::Pedido&) {
      return R{SefazFalsa::RetConsReciNFe(104, "Lote processado", "351000000000001",
                                          SefazFalsa::ProtNFe(chave, 100, "Autorizado o uso da NF-e",
                                                              c.nProt ? "135240000000001" : ""))};
    });
    Consulta(217);
    const size_t lotes = sefaz->Pedidos("Autorizacao").size(), consultas = sefaz->Pedidos("ConsultaProtocolo").size();
    Tela([&](TFManNfe& t) {
      Nota(t, 1);
      bool clicou = false, escolhido = false;
      t.Pausa = [&](int ms) {
        pausas.push_back(ms);
        if (ms != 10000 || clicou) return;
        clicou = true;
        const size_t antes = sefaz->Pedidos("ConsultaProtocolo").size();
        if (c.menu) escolhido = drv.Popup(t.dbgNfe, "mnuConNFe");
        else drv.Click(t.cmdConsNfe);
        EXPECT_EQ(sefaz->Pedidos("ConsultaProtocolo").size(), antes);
      };
      drv.Click(t.cmdGerNFe);
      ASSERT_TRUE(clicou);
      EXPECT_FALSE(escolhido);   // no menu opens while the screen waits
      EXPECT_EQ(t.aMstAco, nullptr);
      ListaMostraOGravado(t);
      // one consultation, the road's own, decided
      EXPECT_EQ(sefaz->Pedidos("ConsultaProtocolo").size(), consultas + 1);
      const std::string proc = Valor("select NotXML from cdnotxml where NotOrd=1 and NotSeq=0");
      EXPECT_EQ(Valor("select NotID from cdnot000 where NotOrd=1"), "NFe" + chave);
      EXPECT_NE(proc.find("Id=\"NFe" + chave + "\""), std::string::npos);
      if (c.nProt) {
        EXPECT_EQ(Sta(), "A") << drv.LastMessage();
        EXPECT_EQ(Valor("select NotPrt from cdnot000 where NotOrd=1"), "135240000000001");
        EXPECT_EQ(escrita::ValidarEsquema(proc, "procNFe_v4.00.xsd"), "");
      } else {
        EXPECT_EQ(Sta(), "D");
        EXPECT_EQ(Valor("select NotPrt from cdnot000 where NotOrd=1"), "");
        EXPECT_EQ(drv.LastMessage().rfind("A SEFAZ não conhece esta NF-e (217", 0), 0u) << drv.LastMessage();
      }
      // "Gerar NF-e" again: an authorised note stays as it is; one back to typing is asked for
      // by its key first, and the authority that knows it now gives its protocol
      Consulta(100);
      Nota(t, 1);
      drv.Click(t.cmdGerNFe);
      EXPECT_EQ(Sta(), "A") << drv.LastMessage();
      EXPECT_EQ(Valor("select NotPrt from cdnot000 where NotOrd=1"), "135240000000001");
      ListaMostraOGravado(t);
    });
    // the one batch, the one key
    EXPECT_EQ(sefaz->Pedidos("Autorizacao").size(), lotes + 1);
    EXPECT_EQ(Valor("select NotID from cdnot000 where NotOrd=1"), "NFe" + chave);
    EXPECT_EQ(escrita::ValidarEsquema(Valor("select NotXML from cdnotxml where NotOrd=1 and NotSeq=0"),
                                      "procNFe_v4.00.xsd"),
              "");
  }
}

// The issue screen on two notes: the one sent (1) and another one below it in the list (2).
class EnvioNfeDuasNotas : public EnvioNfe {
protected:
  void Loja(SampleShop::Size& s) const override { s.nfeNotes = 2; }
};

// Whatever the operator does while a note goes out (the screen repainting between the steps of
// the road) runs nothing: no action of the list, no other note selected, no Esc. The road ends
// on its own note as if nothing had been done: sent once, consulted once, authorised, its DANFE
// previewed and mailed to its recipient.
TEST_F(EnvioNfeDuasNotas, WhatIsDoneWhileANoteGoesOutRunsNothingAndTheRoadEndsOnItsNote) {
  struct Caso {
    const char* nome;
    std::function<void(TFManNfe&)> acao;
  } casos[] = {
      {"Consultar", [&](TFManNfe& t) { drv.Click(t.cmdConsNfe); }},
      {"Consultar NFe do menu", [&](TFManNfe& t) { drv.Popup(t.dbgNfe, "mnuConNFe"); }},
      {"Gerar NF-e de novo", [&](TFManNfe& t) { drv.Click(t.cmdGerNFe); }},
      {"Imprimir", [&](TFManNfe& t) { drv.Click(t.cmdImpDanfe); }},
      {"Email", [&](TFManNfe& t) { drv.Click(t.cmdEmail); }},
      {"Status da SEFAZ", [&](TFManNfe& t) { drv.Click(t.cmdStaSEFAZ); }},
      {"outra nota da lista", [&](TFManNfe&) { drv.Key(VK_UP); }},
      {"Esc", [&](TFManNfe&) { drv.Key(VK_ESCAPE); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("update cdnot000 set NotSta='D',NotID='',NotPrt='',NotDte=null where NotOrd=1");
    Exec("delete from cdnotxml");
    drv.Dialogs.clear();
    previas.clear();
    Autoridade(103, 104, 100, 100);
    const size_t lotes = sefaz->Pedidos("Autorizacao").size(), consultas = sefaz->Pedidos("ConsultaProtocolo").size(),
                 status = sefaz->Pedidos("StatusServico").size(), mensagens = smtp->Mensagens().size();
    int bombas = 0;
    Tela([&](TFManNfe& t) {
      Nota(t, 1);
      drv.Focus(t.dbgNfe);
      drv.OnPump = [&] {
        ++bombas;
        c.acao(t);
      };
      drv.Click(t.cmdGerNFe);
      drv.OnPump = nullptr;
      EXPECT_EQ(t.ModalResult(), mrNone);
      EXPECT_EQ(t.cdsNot.FieldByName("NotOrd").AsInteger(), 1);
      ListaMostraOGravado(t);
    });
    EXPECT_GT(bombas, 10);
    EXPECT_EQ(Sta(), "A") << drv.LastMessage();
    EXPECT_EQ(Sta(2), "S");
    EXPECT_TRUE(drv.Dialogs.empty()) << drv.LastMessage();
    EXPECT_EQ(sefaz->Pedidos("Autorizacao").size(), lotes + 1);
    EXPECT_EQ(sefaz->Pedidos("ConsultaProtocolo").size(), consultas + 1);
    EXPECT_EQ(sefaz->Pedidos("StatusServico").size(), status);
    EXPECT_EQ(previas, std::vector<std::string>{"DANFE " + chave});
    auto ms = smtp->Mensagens();
    ASSERT_EQ(ms.size(), mensagens + 1);
    EXPECT_EQ(ms.back().para.at(0), "cliente1@quirel.test");
    EXPECT_NE(ms.back().dados.find("filename=\"" + chave + "-nfe.xml\""), std::string::npos);
  }
}

// Names go into the mail's HTML as text (the issuer's here; a note of the homologation
// environment names its recipient by a fixed text): an ampersand and angle brackets show as
// typed, and a picture or a link in a stored name never becomes live.
TEST_F(EnvioNfe, TheMailShowsStoredNamesAsTextNeverAsMarkup) {
  Exec("update cdfil000 set FilRaz='BAR & LANCHES <ZE> <img src=\"http://x.t/p.png\">' where FilCod=1");
  Autorizada();
  ASSERT_EQ(Sta(), "A") << drv.LastMessage();
  auto ms = smtp->Mensagens();
  ASSERT_EQ(ms.size(), 1u);
  auto parte = [&](const std::string& tipo) { return ParteDaMensagem(ms[0].dados, tipo); };
  const std::string html = parte("text/html");
  EXPECT_NE(html.find("Razao Social: BAR &amp; LANCHES &lt;ZE&gt; &lt;img src=&quot;http://x.t/p.png&quot;&gt;"),
            std::string::npos)
      << html;
  EXPECT_EQ(html.find("<img"), std::string::npos) << html;
  EXPECT_NE(parte("text/plain").find("Razao Social: BAR & LANCHES <ZE> <img src=\"http://x.t/p.png\">"),
            std::string::npos);
}

// "Autorizado o uso" with no protocol of the note authorises nothing: the note keeps its state
// and the box says the answer carried no protocol, never the status's words.
TEST_F(EnvioNfe, AnAuthorisationWithoutItsProtocolLeavesTheNoteAsItWas) {
  Autorizada();
  ASSERT_EQ(Sta(), "A");
  const std::string aviso =
      "A resposta da SEFAZ (código 100) não trouxe o protocolo de autorização desta NF-e: a nota não foi autorizada.";
  struct Caso {
    const char* nome;
    const char* antes;
    bool protNFe;   // a protNFe of the note with an empty nProt, or none at all
  } casos[] = {{"sem protNFe, em digitação", "D", false},
               {"sem protNFe, enviada", "S", false},
               {"protNFe sem número, em digitação", "D", true},
               {"protNFe sem número, enviada", "S", true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec(std::string("update cdnot000 set NotSta='") + c.antes + "',NotPrt='' where NotOrd=1");
    sefaz->Roteirizar("ConsultaProtocolo", [&](const SefazFalsa::Pedido&) {
      return R{SefazFalsa::RetConsSitNFe(100, "Autorizado o uso da NF-e", chave,
                                         c.protNFe ? SefazFalsa::ProtNFe(chave, 100, "Autorizado o uso da NF-e", "") : "")};
    });
    drv.Dialogs.clear();
    Tela([&](TFManNfe& t) {
      Nota(t, 1);
      t.cmdConsNfeClick(nullptr);
    });
    EXPECT_EQ(Sta(), c.antes);
    EXPECT_EQ(Valor("select NotPrt from cdnot000 where NotOrd=1"), "");
    EXPECT_EQ(drv.LastMessage(), aviso);
  }
}

// A note another workstation sends, authorises or deletes while this one builds and signs it:
// the header and the stored XML are written under the note's lock, only while it is still being
// typed, so what the other one stored (its identity, totals, environment and XML) stays, nothing
// is sent, and the refusal says what became of the note. Holding the lock, this one writes and
// the other waits.
TEST_F(EnvioNfe, ANoteChangedOnAnotherWorkstationWhileItWasBuiltIsNeitherOverwrittenNorSent) {
  OutraEstacao outra(DM->dbQUIREL.Params);
  // The note's state, identity, totals, environment and stored XML ("-" when it is gone).
  auto retrato = [&] {
    return Valor("select ifnull((select concat(NotSta,'|',NotID,'|',NotTot,'|',NotBas,'|',NotAmb,'|',ifnull((select "
                 "md5(NotXML) from cdnotxml x where x.NotOrd=n.NotOrd and x.NotSeq=0),'')) from cdnot000 n where "
                 "NotOrd=1),'-')");
  };
  const std::string autoriza =
      "update cdnot000 set NotSta='A',NotID='NFe35240111222333000181550010000000011000000019',NotTot=1,NotBas=1,"
      "NotAmb=1,NotPrt='135240000054321' where NotOrd=1";
  struct Caso {
    const char* nome;
    std::vector<std::string> outraFaz;   // the other workstation's statements
    Momento quando;
    std::string mensagem;   // the start of the last message
    bool enviada;           // this one sent the note (the other waited)
  } casos[] = {
      {"autorizada", {autoriza, "replace cdnotxml (NotFil,NotOrd,NotSeq,NotXML) values (1,1,0,'<nfeProc/>')"},
       Momento::AntesDaTrava, "A nota foi autorizada em outra estação; reabra a tela.", false},
      {"enviada", {"update cdnot000 set NotSta='S' where NotOrd=1"}, Momento::AntesDaTrava,
       "A nota foi enviada à SEFAZ em outra estação; reabra a tela.", false},
      {"excluída", {"delete from cdnot000 where NotOrd=1"}, Momento::AntesDaTrava,
       "A nota foi excluída em outra estação; reabra a tela.", false},
      {"autorizada com a nota travada", {autoriza}, Momento::ComATrava, "", true},
  };
  Exec("create table guardada as select * from cdnot000 where NotOrd=1");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("delete from cdnot000 where NotOrd=1");
    Exec("insert into cdnot000 select * from guardada");
    Exec("update cdnot000 set NotSta='D',NotID='',NotPrt='' where NotOrd=1");
    Exec("delete from cdnotxml");
    Autoridade(103, 104, 100, 100);
    const size_t lotes = sefaz->Pedidos("Autorizacao").size();
    drv.Dialogs.clear();
    Tela([&](TFManNfe& t) {
      Nota(t, 1);
      outra.Em(c.quando, [&] {
        for (const std::string& sql : c.outraFaz)
          if (!DM->FazGeral(sql, 'E')) return std::string("esperou");
        return retrato();
      });
      t.cmdGerNFeClick(&t.cmdGerNFe);
    });
    EXPECT_TRUE(outra.Agiu());
    EXPECT_EQ(sefaz->Pedidos("Autorizacao").size(), lotes + (c.enviada ? 1 : 0));
    if (c.enviada) {
      EXPECT_EQ(outra.Resultado(), "esperou");
      EXPECT_EQ(Sta(), "A");
      EXPECT_EQ(Valor("select NotID from cdnot000 where NotOrd=1"), "NFe" + chave);
    } else {
      EXPECT_EQ(retrato(), outra.Resultado());
      EXPECT_EQ(drv.LastMessage(), c.mensagem);
    }
  }
}

// The state a workstation stores is never one another workstation's later step replaced: a note
// is marked sent before its batch leaves, so a second workstation sending it at the same moment
// is refused instead of sending it under a key of its own; and an answer is written only while
// the note is still in the state it was asked from (or already in the one it gives).
TEST_F(EnvioNfe, TwoWorkstationsOnOneNoteNeverStoreAStateTheOtherOneReplaced) {
  OutraEstacao outra(DM->dbQUIREL.Params);
  // What the other workstation's own sending finds at its lock while this one's batch is at the
  // authority.
  std::string outraAoEnviar = "não enviou";
  Autoridade(103, 104, 100, 100);
  sefaz->Roteirizar("Autorizacao", [&](const SefazFalsa::Pedido& p) {
    chave = SefazFalsa::Chaves(p).at(0);
    try {
      TTransacao t(outra.Modulo());
      outraAoEnviar = TTravaNota(t, 1, 1).Recusa("D");
    } catch (const std::exception& e) {
      outraAoEnviar = e.what();
    }
    return R{SefazFalsa::RetEnviNFe(103, "Lote recebido", "351000000000001")};
  });
  Tela([&](TFManNfe& t) {
    Nota(t, 1);
    t.cmdGerNFeClick(&t.cmdGerNFe);
  });
  EXPECT_EQ(outraAoEnviar, "A nota foi enviada à SEFAZ em outra estação; reabra a tela.");
  EXPECT_EQ(Sta(), "A");

  // A consultation of a note sent and still unanswered, against what another workstation stored
  // after this one asked the authority.
  struct Caso {
    const char* nome;
    const char* outraGrava;   // the state the other workstation stores
    const char* estado;       // afterwards
    const char* mensagem;     // the last message ("" none)
  } casos[] = {
      {"cancelada na outra", "C", "C", "A nota foi cancelada em outra estação; reabra a tela."},
      {"devolvida à digitação na outra", "D", "D", "A nota foi devolvida à digitação em outra estação; reabra a tela."},
      {"autorizada também na outra", "A", "A", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("update cdnot000 set NotSta='S',NotPrt='' where NotOrd=1");
    drv.Dialogs.clear();
    Consulta(100);
    Tela([&](TFManNfe& t) {
      Nota(t, 1);
      outra.Em(Momento::AntesDaTrava, [&] {
        return DM->FazGeral(std::string("update cdnot000 set NotSta='") + c.outraGrava + "' where NotOrd=1", 'E')
                   ? "gravou"
                   : "esperou";
      });
      t.cmdConsNfeClick(&t.cmdConsNfe);
    });
    EXPECT_EQ(outra.Resultado(), "gravou");
    EXPECT_EQ(Sta(), c.estado);
    EXPECT_EQ(drv.Dialogs.empty() ? "" : drv.LastMessage(), c.mensagem);
  }
}

TEST_F(EnvioNfe, AConnectionRefusedBeforeAnythingWentLeavesTheNoteToBeSentAgain) {
  Autoridade(103, 104, 100, 100);
  AutoridadeTeste outra("OUTRA AC");
  const std::string cnpj = SampleShop::BranchCnpj(1, size.seed);
  OpcoesCertificado o;
  o.cn = "LOJA EXEMPLO LTDA:" + cnpj;
  o.cnpjOtherName = cnpj;
  const std::string ca = MapPath("c:\\pelmo\\quirel\\ret\\dat\\ac.pem");
  struct Caso {
    const char* nome;
    std::function<void()> prepara;
  } casos[] = {
      // the authority refuses the branch's certificate in the handshake
      {"certificado de outra AC",
       [&] {
         Exec("update cdfil00c set FilCrt=" + LiteralHex(outra.PFX(o)));
         SaveFile(ca, AcCompartilhada().CertificadoPEM());
       }},
      // the program does not trust the authority's server
      {"servidor fora da cadeia confiável", [&] {
         Exec("delete from cdfil00c");
         Exec(certificado);
         SaveFile(ca, outra.CertificadoPEM());
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    c.prepara();
    Exec("update cdnot000 set NotSta='D' where NotOrd=1");
    drv.Dialogs.clear();
    Tela([&](TFManNfe& t) {
      Nota(t, 1);
      drv.Click(t.cmdGerNFe);
    });
    EXPECT_EQ(Sta(), "D");
    EXPECT_EQ(drv.LastMessage().rfind("A NF-e não foi enviada: não foi possível conectar à SEFAZ.\r\n", 0), 0u)
        << drv.LastMessage();
    EXPECT_EQ(drv.LastMessage().find("aguarda"), std::string::npos);
    EXPECT_TRUE(sefaz->Pedidos().empty());
  }
  // once the connection works the same note goes out, consulted by its key first
  Exec("delete from cdfil00c");
  Exec(certificado);
  SaveFile(ca, AcCompartilhada().CertificadoPEM());
  Tela([&](TFManNfe& t) {
    Nota(t, 1);
    drv.Click(t.cmdGerNFe);
  });
  EXPECT_EQ(Sta(), "A") << drv.LastMessage();
}

TEST_F(EnvioNfe, AnAnswerThatIsNotXmlIsSaidSo) {
  Autoridade(103, 104, 100, 100);
  const std::string pagina = "Servico temporariamente indisponivel";
  sefaz->Responder("StatusServico", R{pagina});
  Tela([&](TFManNfe& t) { t.cmdStaSEFAZClick(nullptr); });
  EXPECT_EQ(drv.LastMessage(), "A resposta da SEFAZ ao serviço StatusServico não é XML: " + pagina);
  // a longer page is told by its first 120 characters, the letter at the cut whole
  sefaz->Roteirizar("StatusServico", [](const SefazFalsa::Pedido&) { return R{std::string(119, 'x') + "ção"}; });
  Tela([&](TFManNfe& t) { t.cmdStaSEFAZClick(nullptr); });
  EXPECT_EQ(drv.LastMessage(), "A resposta da SEFAZ ao serviço StatusServico não é XML: " + std::string(119, 'x') + "ç");

  // the batch went: it is consulted later, and the message says why
  sefaz->Roteirizar("Autorizacao", [&](const SefazFalsa::Pedido& p) {
    chave = SefazFalsa::Chaves(p).at(0);
    return R{pagina};
  });
  Tela([&](TFManNfe& t) {
    Nota(t, 1);
    drv.Click(t.cmdGerNFe);
  });
  EXPECT_EQ(Sta(), "S");
  EXPECT_NE(drv.LastMessage().find("A resposta da SEFAZ ao serviço Autorizacao não é XML: " + pagina), std::string::npos)
      << drv.LastMessage();

  // XML without its status code says that too; the consultation keeps the state
  sefaz->Roteirizar("ConsultaProtocolo", [](const SefazFalsa::Pedido&) {
    return R{"<retConsSitNFe versao=\"4.00\"><xMotivo>?</xMotivo></retConsSitNFe>"};
  });
  Tela([&](TFManNfe& t) {
    Nota(t, 1);
    t.cmdConsNfeClick(nullptr);
  });
  EXPECT_EQ(Sta(), "S");
  EXPECT_EQ(drv.LastMessage().rfind("A resposta da SEFAZ ao serviço ConsultaProtocolo não traz o código de situação", 0),
            0u)
      << drv.LastMessage();
}

TEST_F(EnvioNfe, CancellationWantsFifteenCharactersAndTheEventsOwnAcceptance) {
  Autorizada();
  ASSERT_EQ(Sta(), "A");
  struct Caso {
    int lote, evento;
    const char* estado;
  } casos[] = {{128, 573, "A"}, {128, 135, "C"}};
  for (const Caso& c : casos) {
    sefaz->Roteirizar("RecepcaoEvento", [&](const SefazFalsa::Pedido&) {
      return R{SefazFalsa::RetEnvEvento(c.lote, c.evento, "Evento " + std::to_string(c.evento), chave, 110111, 1)};
    });
    Consulta(c.evento == 135 ? 101 : 100);
    Tela([&](TFManNfe& t) {
      Nota(t, 1);
      drv.Click(t.cmdCncNfe);
      ASSERT_TRUE(t.panOutroEmail.Visible());
      EXPECT_EQ(t.panOutEmailCap.Caption, "Motivo para cancelamento desta NFe");
      drv.Focus(t.edtOutroEmail);
      t.edtOutroEmail.SetText("  14 caracteres  ");
      drv.Focus(t.dbgNfe);
      EXPECT_EQ(drv.LastMessage(), "Motivo de cancelamento deve ter, no mínimo, 15 caracteres");
      EXPECT_EQ(drv.Focused(), &t.edtOutroEmail);
      t.edtOutroEmail.SetText("ERRO NA DIGITAC");
      drv.Focus(t.dbgNfe);
      EXPECT_FALSE(t.panOutroEmail.Visible());
    });
    EXPECT_EQ(Sta(), c.estado);
  }
  auto eventos = sefaz->Pedidos("RecepcaoEvento");
  ASSERT_EQ(eventos.size(), 2u);
  EXPECT_EQ(eventos[1].erroAssinatura, "");
  EXPECT_NE(eventos[1].dados.find("<xJust>erro na digitac</xJust>"), std::string::npos);
  EXPECT_NE(eventos[1].dados.find("<nProt>135240000000001</nProt>"), std::string::npos);
  // the accepted event kept after the note
  EXPECT_NE(Valor("select NotXML from cdnotxml where NotOrd=1 and NotSeq=1").find("procEventoNFe"), std::string::npos);
}

// A note numbered while its branch issued in production, and generated after the branch went
// to homologation, records the environment its document went out in: the one that decides
// whether it is ever declared.
TEST_F(EnvioNfe, ANoteKeepsTheEnvironmentItsDocumentWentOutIn) {
  Exec("update cdnot000 set NotNum=5,NotMod=55,NotSer=1,NotcNF='00000005',NotAmb=1 where NotOrd=1");
  Autorizada();
  ASSERT_EQ(Sta(), "A") << drv.LastMessage();
  EXPECT_NE(sefaz->Pedidos("Autorizacao").at(0).dados.find("<tpAmb>2</tpAmb>"), std::string::npos);
  EXPECT_EQ(Valor("select concat(NotNum,'|',NotAmb) from cdnot000 where NotOrd=1"), "5|2");
}

// The cancellation's own answer never came; a consultation then finds the note cancelled: the
// note becomes "C" and keeps the event the authority's answer carries after its row 0, as a
// cancellation answered at once does, its signature intact, so the accountant's package takes it.
TEST_F(EnvioNfe, ACancellationLearnedByAConsultationKeepsTheEventTheAnswerCarries) {
  Autorizada();
  ASSERT_EQ(Sta(), "A");
  sefaz->Roteirizar("RecepcaoEvento", [&](const SefazFalsa::Pedido&) {
    R r{SefazFalsa::RetEnvEvento(128, 135, "Evento registrado e vinculado a NF-e", chave, 110111, 1)};
    r.atrasoMs = 2000;
    return r;
  });
  Tela([&](TFManNfe& t) {
    t.NFE->WebServices().TimeoutMs = 1200;
    Nota(t, 1);
    drv.Click(t.cmdCncNfe);
    drv.Focus(t.edtOutroEmail);
    t.edtOutroEmail.SetText("ERRO NA DIGITACAO DO PEDIDO");
    drv.Focus(t.dbgNfe);
  });
  ASSERT_EQ(Sta(), "A");
  EXPECT_EQ(Valor("select count(*) from cdnotxml where NotOrd=1 and NotSeq>0"), "0");
  // What the authority registered meanwhile: the event that went, with its answer.
  auto pedidos = sefaz->Pedidos("RecepcaoEvento");
  ASSERT_EQ(pedidos.size(), 1u);
  auto trecho = [](const std::string& x, const std::string& tag) {
    const size_t i = x.find("<" + tag + " "), f = x.rfind("</" + tag + ">");
    return i == std::string::npos || f == std::string::npos ? std::string() : x.substr(i, f + tag.size() + 3 - i);
  };
  const std::string evento = trecho(pedidos[0].dados, "evento");
  const std::string resposta =
      trecho(SefazFalsa::RetEnvEvento(128, 135, "Evento registrado e vinculado a NF-e", chave, 110111, 1), "retEvento");
  ASSERT_FALSE(evento.empty());
  ASSERT_FALSE(resposta.empty());
  // A correction letter of another sequence rides along and is no cancellation.
  const std::string carta = trecho(SefazFalsa::RetEnvEvento(128, 135, "Registrado", chave, 110110, 1), "retEvento");
  sefaz->Roteirizar("ConsultaProtocolo", [&](const SefazFalsa::Pedido&) {
    return R{SefazFalsa::RetConsSitNFe(101, "Cancelamento de NF-e homologado", chave,
                                       SefazFalsa::ProtNFe(chave, 100, "Autorizado o uso da NF-e") +
                                           "<procEventoNFe versao=\"1.00\">" + evento + carta + "</procEventoNFe>" +
                                           "<procEventoNFe versao=\"1.00\">" + evento + resposta + "</procEventoNFe>")};
  });
  for (int vez = 0; vez < 2; ++vez)   // consulted again, nothing is kept twice
    Tela([&](TFManNfe& t) {
      Nota(t, 1);
      t.cmdConsNfeClick(nullptr);
    });
  EXPECT_EQ(Sta(), "C") << drv.LastMessage();
  EXPECT_EQ(Valor("select count(*) from cdnotxml where NotOrd=1 and NotSeq>0"), "1");
  const std::string guardado = Valor("select NotXML from cdnotxml where NotOrd=1 and NotSeq=1");
  EXPECT_EQ(guardado, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe versao=\"1.00\" "
                      "xmlns=\"http://www.portalfiscal.inf.br/nfe\">" + evento + resposta + "</procEventoNFe>");
  std::string erro;
  EXPECT_TRUE(VerificarAssinaturaXML(guardado, "infEvento", erro)) << erro;
  // the note keeps its authorisation protocol, as after a cancellation answered at once
  EXPECT_EQ(Valor("select NotPrt from cdnot000 where NotOrd=1"), "135240000000001");
}

// The note's stored identifier, hostile: consultation, DANFE, mail and cancellation load the
// stored document through files of private folders that go afterwards, the cancellation keeps
// its document in the documents' folder under the identifier's own file name, and nothing
// outside is written or deleted.
TEST_F(EnvioNfe, AStoredIdentifierNeverLeadsOutOfTheWorkFolders) {
  Autorizada();
  ASSERT_EQ(Sta(), "A");
  sefaz->Roteirizar("RecepcaoEvento", [&](const SefazFalsa::Pedido&) {
    return R{SefazFalsa::RetEnvEvento(128, 135, "Evento registrado", chave, 110111, 1)};
  });
  Vitima vitima;
  TempTmpDir tmp;
  const std::string nfe = MapPath("c:\\pelmo\\QUIREL\\NFE\\");
  for (const std::string& nome : vitima.Nomes(false)) {
    SCOPED_TRACE(nome);
    vitima.Restaura();
    Exec("update cdnot000 set NotSta='A',NotID=" + QuotedStr(nome) + " where NotOrd=1");
    Exec("update cdnotxml set NotID=" + QuotedStr(nome) + " where NotOrd=1");
    ASSERT_EQ(Valor("select NotID from cdnot000 where NotOrd=1"), nome);
    const size_t previasAntes = previas.size(), mensagensAntes = smtp->Mensagens().size();
    Consulta(100);
    Tela([&](TFManNfe& t) {
      Nota(t, 1);
      t.cmdConsNfeClick(nullptr);
      t.cmdImpDanfeClick(nullptr);
      t.cmdEmailClick(nullptr);
    });
    EXPECT_EQ(previas.size(), previasAntes + 1) << drv.LastMessage();
    EXPECT_EQ(smtp->Mensagens().size(), mensagensAntes + 1) << drv.LastMessage();
    Consulta(101);
    Tela([&](TFManNfe& t) {
      Nota(t, 1);
      drv.Click(t.cmdCncNfe);
      drv.Focus(t.edtOutroEmail);
      t.edtOutroEmail.SetText("ERRO NA DIGITACAO");
      drv.Focus(t.dbgNfe);
    });
    EXPECT_EQ(Sta(), "C") << drv.LastMessage();
    EXPECT_EQ(vitima.Alteracoes(), "");
    for (const std::string& achado : ArquivosChamados(drives.Path(), "vitima.xml"))
      EXPECT_EQ(achado.rfind(nfe, 0), 0u) << achado;
    EXPECT_EQ(tmp.Sobras(), "");
  }
}

// The shop's DANFE logo as an installation may hold it: a small JPEG whose header declares more
// than can be drawn, a pipe or a device at its name, a file beyond a picture's size. The DANFE
// is printed and mailed without it, the clerk told once, naming the file and why; a JPEG or a
// BMP logo is printed (the page drawn shows it) and mailed (the PDF holds it).
TEST_F(EnvioNfe, ALogoTheDanfeCannotDrawIsLeftOutAndTheClerkToldWhy) {
  Autorizada();
  ASSERT_EQ(Sta(), "A");
  const std::string jpg = ArquivoInstalado("c:\\pelmo\\quirel\\ret\\dat\\NfeLogoCli.jpg"),
                    bmp = ArquivoInstalado("c:\\pelmo\\quirel\\ret\\dat\\NfeLogoCli.bmp");
  const TImagemRGB vermelho = ImagemDeUmaCor(16, 16, 255, 0, 0);
  const std::string logo = CodificaJpeg(vermelho, 95), logoBmp = BmpDe(vermelho);
  auto declara = [&](int w, int h) { return JpegQueDeclara(logo, w, h); };
  struct Caso {
    const char* nome;
    std::string arquivo;
    std::function<void(const std::string&)> poe;
    std::string porque;   // "" for a logo printed
  } casos[] = {
      {"JPEG", jpg, [&](const std::string& a) { SaveFile(a, logo); }, ""},
      {"BMP", bmp, [&](const std::string& a) { SaveFile(a, logoBmp); }, ""},
      {"cabeçalho de 40000 de largura", jpg, [&](const std::string& a) { SaveFile(a, declara(40000, 16)); },
       "40000 x 16 pixels"},
      {"cabeçalho de 20000 x 20000", jpg, [&](const std::string& a) { SaveFile(a, declara(20000, 20000)); },
       "20000 x 20000 pixels"},
      {"pipe", jpg, [](const std::string& a) { ASSERT_EQ(mkfifo(a.c_str(), 0600), 0); }, "não é um arquivo comum"},
      {"dispositivo", jpg, [](const std::string& a) { ASSERT_EQ(symlink("/dev/zero", a.c_str()), 0); },
       "não é um arquivo comum"},
      {"arquivo enorme", jpg,
       [&](const std::string& a) {
         SaveFile(a, logo);
         ASSERT_EQ(truncate(a.c_str(), kMaiorArquivoDeImagem + 1), 0);
       },
       std::to_string(kMaiorArquivoDeImagem + 1) + " bytes"},
  };
  // The preview draws the first page; the logo's box is red where the logo is drawn.
  int vermelhos = -1;
  TReport::SetPreviewHandler([&](TReport& r) {
    previas.push_back(r.DocumentTitle());
    const TPageImage img = r.RenderPage(0, 72);
    vermelhos = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        uint32_t px;
        std::memcpy(&px, &img.pixels[size_t(y) * img.stride + size_t(x) * 4], 4);
        vermelhos += ((px >> 16) & 0xff) > 200 && ((px >> 8) & 0xff) < 60 && (px & 0xff) < 60;
      }
  });
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::filesystem::remove(jpg);
    std::filesystem::remove(bmp);
    c.poe(c.arquivo);
    const size_t previasAntes = previas.size(), mensagensAntes = smtp->Mensagens().size();
    std::vector<std::string> avisos;
    Tela([&](TFManNfe& t) {
      Nota(t, 1);
      drv.Dialogs.clear();
      t.cmdImpDanfeClick(nullptr);
      for (const auto& d : drv.Dialogs) avisos.push_back(d.request.text);
      t.cmdEmailClick(nullptr);
    });
    ASSERT_EQ(previas.size(), previasAntes + 1) << drv.LastMessage();
    if (c.porque.empty()) {
      EXPECT_EQ(avisos, std::vector<std::string>{});
      EXPECT_GT(vermelhos, 40 * 40);
    } else {
      ASSERT_EQ(avisos.size(), 1u);
      EXPECT_EQ(avisos[0].rfind("O DANFE será impresso sem o logotipo:\r\n", 0), 0u) << avisos[0];
      EXPECT_NE(avisos[0].find(c.arquivo), std::string::npos) << avisos[0];
      EXPECT_NE(avisos[0].find(c.porque), std::string::npos) << avisos[0];
      EXPECT_EQ(vermelhos, 0);
    }
    // Mailed all the same; the PDF holds the logo when it was printed.
    const auto ms = smtp->Mensagens();
    ASSERT_EQ(ms.size(), mensagensAntes + 1) << drv.LastMessage();
    const std::string pdf = ParteDaMensagem(ms.back().dados, "filename=\"" + chave + "-nfe.pdf\"");
    ASSERT_FALSE(pdf.empty());
    SaveFile(drives / "enviado.pdf", pdf);
    std::string imagens;
    {
      std::unique_ptr<FILE, int (*)(FILE*)> f(popen(("pdfimages -list '" + (drives / "enviado.pdf") + "'").c_str(), "r"),
                                             pclose);
      char buf[4096];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, f.get())) > 0) imagens.append(buf, n);
    }
    EXPECT_EQ(imagens.find(" image ") != std::string::npos, c.porque.empty()) << imagens;
  }
  std::filesystem::remove(jpg);
}

// The DANFE logo of every kind a shop has: CMYK as print shops deliver it (plain, Adobe's
// inverted, YCCK), grey, progressive, and a phone picture's 4000 x 3000 and 8000 x 4000 (each
// once a PDF of tens of MB that mail servers refuse): printed in its colours and mailed in a PDF
// well under 1 MB whose logo is embedded at the size it is printed (its 22 mm box at 300 dpi).
// A logo padded with 20,000 empty scans (the screen frozen for minutes) is left out, the clerk
// told at once naming the file and why.
TEST_F(EnvioNfe, ALogoOfEveryKindIsPrintedAtItsPrintedSizeOrLeftOutAtOnce) {
  Autorizada();
  ASSERT_EQ(Sta(), "A");
  using quirel::test::CodificacaoJpeg;
  using quirel::test::JpegCodificado;
  const std::string jpg = ArquivoInstalado("c:\\pelmo\\quirel\\ret\\dat\\NfeLogoCli.jpg");
  // Red grained as a photo is, so that a logo embedded whole makes the PDF as large as it did.
  auto foto = [](int w, int h) {
    TImagemRGB img{w, h, std::string(size_t(w) * h * 3, '\0')};
    std::mt19937 sorte(11);
    for (size_t i = 0; i < img.rgb.size(); i += 3) {
      const uint32_t r = sorte();
      img.rgb[i] = char(215 + (r & 0x1F));
      img.rgb[i + 1] = char((r >> 8) & 0x1F);
      img.rgb[i + 2] = char((r >> 16) & 0x1F);
    }
    return img;
  };
  const TImagemRGB logo = foto(320, 240);
  enum Cor { Vermelho, Cinza, Nenhuma };
  struct Caso {
    const char* nome;
    std::string bytes;
    Cor cor;
    std::string porque;   // "" for a logo printed
  } casos[] = {
      {"CMYK", JpegCodificado(logo, CodificacaoJpeg::Cmyk), Vermelho, ""},
      {"CMYK da Adobe", JpegCodificado(logo, CodificacaoJpeg::CmykAdobe), Vermelho, ""},
      {"YCCK", JpegCodificado(logo, CodificacaoJpeg::Ycck), Vermelho, ""},
      {"cinza", JpegCodificado(logo, CodificacaoJpeg::Cinza), Cinza, ""},
      {"progressivo", JpegCodificado(logo, CodificacaoJpeg::Progressivo), Vermelho, ""},
      {"4000 x 3000", JpegCodificado(foto(4000, 3000), CodificacaoJpeg::Rgb), Vermelho, ""},
      {"8000 x 4000", JpegCodificado(foto(8000, 4000), CodificacaoJpeg::Progressivo), Vermelho, ""},
      {"20.000 varreduras vazias",
       quirel::test::ComVarredurasVazias(JpegCodificado(foto(1024, 768), CodificacaoJpeg::Progressivo), 1024, 768,
                                         20000),
       Nenhuma, "JPEG com varreduras demais"},
  };
  // The preview draws the first page: the pixels of the logo's colour.
  int daCor[2] = {-1, -1};
  TReport::SetPreviewHandler([&](TReport& r) {
    previas.push_back(r.DocumentTitle());
    const TPageImage img = r.RenderPage(0, 72);
    daCor[0] = daCor[1] = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        uint32_t px;
        std::memcpy(&px, &img.pixels[size_t(y) * img.stride + size_t(x) * 4], 4);
        const int r = (px >> 16) & 0xff, g = (px >> 8) & 0xff, b = px & 0xff;
        daCor[Vermelho] += r > 200 && g < 60 && b < 60;
        daCor[Cinza] += std::abs(r - 87) < 12 && std::abs(g - 87) < 12 && std::abs(b - 87) < 12;
      }
  });
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    SaveFile(jpg, c.bytes);
    const size_t previasAntes = previas.size(), mensagensAntes = smtp->Mensagens().size();
    std::vector<std::string> avisos;
    const auto inicio = std::chrono::steady_clock::now();
    Tela([&](TFManNfe& t) {
      Nota(t, 1);
      drv.Dialogs.clear();
      t.cmdImpDanfeClick(nullptr);
      for (const auto& d : drv.Dialogs) avisos.push_back(d.request.text);
      t.cmdEmailClick(nullptr);
    });
    const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    ASSERT_EQ(previas.size(), previasAntes + 1) << drv.LastMessage();
    if (c.porque.empty()) {
      EXPECT_EQ(avisos, std::vector<std::string>{});
      EXPECT_GT(daCor[c.cor], 40 * 40);
    } else {
      ASSERT_EQ(avisos.size(), 1u);
      EXPECT_EQ(avisos[0].rfind("O DANFE será impresso sem o logotipo:\r\n" + jpg + ": " + c.porque, 0), 0u) << avisos[0];
      EXPECT_LT(daCor[Vermelho], 40 * 40);
    }
    const auto ms = smtp->Mensagens();
    ASSERT_EQ(ms.size(), mensagensAntes + 1) << drv.LastMessage();
    const std::string pdf = ParteDaMensagem(ms.back().dados, "filename=\"" + chave + "-nfe.pdf\"");
    ASSERT_FALSE(pdf.empty());
    EXPECT_LT(pdf.size(), 1'000'000u);
    std::cout << "[ " << c.nome << ": DANFE impresso e enviado em " << segundos << " s, PDF de " << pdf.size() / 1024
              << " KB ]\n";
    // The logo is in the PDF at most at 300 dpi of its box (22 mm: 260 pixels).
    SaveFile(drives / "enviado.pdf", pdf);
    std::string lista;
    {
      std::unique_ptr<FILE, int (*)(FILE*)> f(popen(("pdfimages -list '" + (drives / "enviado.pdf") + "'").c_str(), "r"),
                                             pclose);
      char buf[4096];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, f.get())) > 0) lista.append(buf, n);
    }
    int imagens = 0;
    std::istringstream linhas(lista);
    for (std::string l; std::getline(linhas, l);) {
      std::istringstream campos(l);
      std::string pagina, num, tipo;
      int w = 0, h = 0;
      if (!(campos >> pagina >> num >> tipo >> w >> h) || tipo != "image") continue;
      ++imagens;
      EXPECT_LE(std::max(w, h), 300) << l;
    }
    EXPECT_EQ(imagens, c.porque.empty() ? 1 : 0) << lista;
  }
  std::filesystem::remove(jpg);
}

// The recipient's address read from the note, or typed into the other-address field, with a
// line break in it: nothing reaches the mail server.
TEST_F(EnvioNfe, AnAddressWithALineBreakIsNeverMailed) {
  Autorizada();
  ASSERT_EQ(Sta(), "A");
  const int conexoes = smtp->Conexoes();
  Exec("update cdnot000 set NotEma='cliente@loja.com.br>\\r\\nRCPT TO:<x@y>' where NotOrd=1");
  Tela([&](TFManNfe& t) {
    Nota(t, 1);
    drv.Dialogs.clear();
    t.cmdEmailClick(nullptr);
    ASSERT_FALSE(drv.Dialogs.empty());
    EXPECT_EQ(drv.LastMessage().rfind("Exception - Endereço de e-mail inválido: cliente@loja.com.br>\\r\\nRCPT", 0), 0u)
        << drv.LastMessage();
    // typed into the other-address field
    ASSERT_TRUE(drv.Popup(t.dbgNfe, "mnuOutEma"));
    drv.Focus(t.edtOutroEmail);
    t.edtOutroEmail.SetText("outro@loja.com.br\r\nRCPT TO:<x@y>");
    drv.Focus(t.dbgNfe);
    EXPECT_EQ(drv.LastMessage(), "Email inválido");
  });
  EXPECT_EQ(smtp->Conexoes(), conexoes);
  for (const auto& l : smtp->Dialogo()) EXPECT_NE(l.texto, "RCPT TO:<x@y>");
}

// The DANFE goes to the recipient's whole address as the header keeps it (81 characters, the
// register's); one an older header kept as its first 50 letters, its domain lost, is refused
// naming it: nothing reaches the server and the clerk is never told it went ("Email enviado com
// sucesso..." and its wait). Typed into the other-address field, a text without a dotted domain
// is refused there, and two addresses separated by ";" both get the note.
TEST_F(EnvioNfe, TheDanfeGoesToTheWholeAddressAndNeverToACutOne) {
  Autorizada();
  ASSERT_EQ(Sta(), "A");
  const std::string inteiro = "departamento.de.compras.e.suprimentos.filial.centro@distribuidoraalimentos.com.br";
  struct Caso {
    const char* nome;
    std::string nota;                  // NotEma; "" when typed into the other-address field
    std::string digitado;
    std::vector<std::string> para;     // where it went; empty: nowhere
    const char* mensagem;
  } casos[] = {
      {"endereço inteiro", inteiro, "", {inteiro}, ""},
      {"cortado em 50 letras", inteiro.substr(0, 50), "", {},
       "Exception - Endereço de e-mail inválido: departamento.de.compras.e.suprimentos.filial.centr"},
      {"digitado sem domínio", "", "joao.silva@distribuidora", {}, "Email inválido"},
      {"dois digitados", "", "a@loja.com.br; " + inteiro, {"a@loja.com.br", inteiro}, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("update cdnot000 set NotEma=" + QuotedStr(c.nota) + " where NotOrd=1");
    const size_t antes = smtp->Mensagens().size();
    const int conexoes = smtp->Conexoes();
    pausas.clear();
    drv.Dialogs.clear();
    Tela([&](TFManNfe& t) {
      Nota(t, 1);
      drv.Click(t.cmdEmail);
      if (!c.digitado.empty()) {
        ASSERT_TRUE(t.panOutroEmail.Visible());
        t.edtOutroEmail.SetText(c.digitado);
        drv.Focus(t.dbgNfe);
      }
    });
    if (c.para.empty()) {
      EXPECT_EQ(smtp->Conexoes(), conexoes);
      EXPECT_EQ(drv.LastMessage(), c.mensagem);
      EXPECT_TRUE(pausas.empty());
      continue;
    }
    ASSERT_EQ(smtp->Mensagens().size(), antes + 1) << drv.LastMessage();
    EXPECT_EQ(smtp->Mensagens().back().para, c.para);
    EXPECT_EQ(pausas, std::vector<int>{5000});
    EXPECT_TRUE(drv.Dialogs.empty()) << drv.LastMessage();
  }
}

// A recipient registered without an e-mail (a supplier taken in from its NF-e) is asked for the
// address where the note is mailed: the other-address field opens and the note goes to what is
// typed there. A note without its buyer is mailed to nobody and asks nothing.
TEST_F(EnvioNfe, ARecipientWithoutAnEmailIsAskedForOneWhereTheNoteIsMailed) {
  Autorizada();
  ASSERT_EQ(Sta(), "A");
  Exec("update cdnot000 set NotEma='' where NotOrd=1");
  const size_t antes = smtp->Mensagens().size();
  Tela([&](TFManNfe& t) {
    Nota(t, 1);
    drv.Click(t.cmdEmail);
    EXPECT_TRUE(t.panOutroEmail.Visible());
    EXPECT_EQ(t.panOutEmailCap.Caption, "Destinatário sem email: informe o email para envio");
    EXPECT_EQ(drv.Focused(), &t.edtOutroEmail);
    EXPECT_EQ(smtp->Mensagens().size(), antes);
    t.edtOutroEmail.SetText("fornecedor@distribuidora.test");
    drv.Focus(t.dbgNfe);
    EXPECT_FALSE(t.panOutroEmail.Visible());
  });
  ASSERT_EQ(smtp->Mensagens().size(), antes + 1) << drv.LastMessage();
  EXPECT_EQ(smtp->Mensagens().back().para, std::vector<std::string>{"fornecedor@distribuidora.test"});
  Exec("update cdnot000 set NotCGC='' where NotOrd=1");
  Tela([&](TFManNfe& t) {
    Nota(t, 1);
    drv.Click(t.cmdEmail);
    EXPECT_FALSE(t.panOutroEmail.Visible());
  });
  EXPECT_EQ(smtp->Mensagens().size(), antes + 1);
}

// A note issued at 23:58 on the last day of April and authorised after midnight keeps April as
// its date of issue (the document's dhEmi, what the header shows as "Emissão") and May as its
// authorisation date.
TEST_F(EnvioNfe, ANoteIssuedBeforeMidnightAndAuthorisedAfterItKeepsItsDateOfIssue) {
  escrita::AmbienteFixo ambiente;
  SetClock([] { return EncodeDate(2024, 4, 30) + EncodeTime(23, 58, 30, 0); });
  sefaz->Roteirizar("Autorizacao", [this](const SefazFalsa::Pedido& p) {
    chave = SefazFalsa::Chaves(p).at(0);
    return R{SefazFalsa::RetEnviNFe(104, "Lote processado", "",
                                    SefazFalsa::ProtNFe(chave, 100, "Autorizado", "135240000000001",
                                                        "2024-05-01T00:00:40-03:00"))};
  });
  sefaz->Roteirizar("ConsultaProtocolo", [this](const SefazFalsa::Pedido&) {
    return R{SefazFalsa::RetConsSitNFe(100, "Autorizado", chave,
                                       SefazFalsa::ProtNFe(chave, 100, "Autorizado", "135240000000001",
                                                           "2024-05-01T00:00:40-03:00"))};
  });
  Tela([&](TFManNfe& t) {
    Nota(t, 1);
    drv.Click(t.cmdGerNFe);
  });
  ASSERT_EQ(Sta(), "A") << drv.LastMessage();
  EXPECT_NE(sefaz->Pedidos("Autorizacao").at(0).dados.find("<dhEmi>2024-04-30T23:58:30-03:00</dhEmi>"),
            std::string::npos);
  EXPECT_EQ(Linhas("select NotDtEmi,NotDte from cdnot000 where NotOrd=1"),
            std::vector<std::string>{"30/04/2024|01/05/2024"});
  Tela([&](TFManNfe& t) {
    Nota(t, 1);
    drv.Focus(t.dbgNfe);
    drv.Key(VK_SPACE);
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy", t.edtNotDat.Date()), "30/04/2024");
    drv.Key(VK_ESCAPE);
  });
}

// The reason's minimum counts characters as the authority does: an accented reason of 14
// characters (16 bytes) stays on the screen, one of 15 goes out and passes the authority's check.
TEST_F(EnvioNfe, TheCancellationReasonIsCountedInCharacters) {
  Autoridade(103, 104, 100, 100);
  Tela([&](TFManNfe& t) {
    Nota(t, 1);
    drv.Click(t.cmdGerNFe);
  });
  ASSERT_EQ(Sta(), "A");
  sefaz->Roteirizar("RecepcaoEvento", [&](const SefazFalsa::Pedido&) {
    return R{SefazFalsa::RetEnvEvento(128, 135, "Evento registrado", chave, 110111, 1)};
  });
  Consulta(101);
  struct Caso {
    const char* motivo;
    bool enviado;
  } casos[] = {{"operação errad", false}, {"operação    errad", false}, {"operação errada", true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.motivo);
    drv.Dialogs.clear();
    Tela([&](TFManNfe& t) {
      Nota(t, 1);
      drv.Click(t.cmdCncNfe);
      drv.Focus(t.edtOutroEmail);
      t.edtOutroEmail.SetText(c.motivo);
      drv.Focus(t.dbgNfe);
      if (!c.enviado) {
        EXPECT_EQ(drv.LastMessage(), "Motivo de cancelamento deve ter, no mínimo, 15 caracteres");
        EXPECT_EQ(drv.Focused(), &t.edtOutroEmail);
        drv.Key(VK_ESCAPE);
      }
    });
    EXPECT_EQ(sefaz->Pedidos("RecepcaoEvento").size(), c.enviado ? 1u : 0u);
    EXPECT_EQ(Sta(), c.enviado ? "C" : "A");
  }
  auto eventos = sefaz->Pedidos("RecepcaoEvento");
  ASSERT_EQ(eventos.size(), 1u);
  EXPECT_EQ(eventos[0].erroEsquema, "");
  EXPECT_NE(eventos[0].dados.find("<xJust>operação errada</xJust>"), std::string::npos);
}

TEST_F(EnvioNfe, ACorrectionLetterTakesTheNextSequenceAndKeepsItsProtocol) {
  ServicoFalso servico;
  SetPortaServico(servico.Porta());
  Autorizada();
  ASSERT_EQ(Sta(), "A");
  previas.clear();
  for (int n : {1, 2}) {
    SCOPED_TRACE(n);
    sefaz->Roteirizar("RecepcaoEvento", [&](const SefazFalsa::Pedido&) {
      return R{SefazFalsa::RetEnvEvento(128, 135, "Evento registrado", chave, 110110, n, "13524000000999" + std::to_string(n))};
    });
    drv.OnModal("FManNfeEve", [&](TForm& f) {
      auto& e = static_cast<TFManNfeEve&>(f);
      EXPECT_EQ(e.edtEveDsc.Text().empty(), false);
      e.memJst.SetText("quinze letras..");   // 15: not yet
      EXPECT_FALSE(e.cmdOK.Visible());
      e.memJst.SetText("Endereco correto: Rua B, 10");
      ASSERT_TRUE(e.cmdOK.Visible());
      drv.Click(e.cmdOK);
      EXPECT_EQ(e.cmdOK.Caption, "ENVIAR SEFAZ");
      drv.Click(e.cmdOK);
      EXPECT_EQ(e.cmdOK.Caption, "IMPRIMIR");
      e.SetModalResult(mrOk);
    });
    CartaDeCorrecao();
  }
  auto eventos = sefaz->Pedidos("RecepcaoEvento");
  ASSERT_EQ(eventos.size(), 2u);
  EXPECT_NE(eventos[0].dados.find("<nSeqEvento>1</nSeqEvento>"), std::string::npos);
  EXPECT_NE(eventos[1].dados.find("<nSeqEvento>2</nSeqEvento>"), std::string::npos);
  EXPECT_EQ(Linhas("select NotSeqEve,NotPrt from cdnot00e where NotOrd=1 and NotEve='CCE' order by NotSeqEve"),
            (std::vector<std::string>{"1|135240000009991", "2|135240000009992"}));
  EXPECT_EQ(Conta("cdnotxml", "NotOrd=1 and NotSeq>0"), 2);
  // each accepted letter printed at once
  EXPECT_EQ(previas, (std::vector<std::string>{"Carta de Correção Eletrônica", "Carta de Correção Eletrônica"}));
}

// The letter's screen opened on the authorised note; another workstation cancels the note before
// the letter goes out. Under the note's lock the letter finds it cancelled: nothing goes to the
// authority, nothing is registered, and the screen closes on the refusal.
TEST_F(EnvioNfe, NoCorrectionLetterGoesOutForANoteCancelledOnAnotherWorkstation) {
  ServicoFalso servico;
  SetPortaServico(servico.Porta());
  Autorizada();
  ASSERT_EQ(Sta(), "A");
  OutraEstacao outra(DM->dbQUIREL.Params);
  TModalResult resultado{};
  drv.OnModal("FManNfeEve", [&](TForm& f) {
    auto& e = static_cast<TFManNfeEve&>(f);
    e.memJst.SetText("Endereco correto: Rua B, 10");
    drv.Click(e.cmdOK);
    ASSERT_EQ(e.cmdOK.Caption, "ENVIAR SEFAZ");
    outra.Em(Momento::AntesDaTrava,
             [] { return DM->FazGeral("update cdnot000 set NotSta='C' where NotOrd=1", 'E') ? "" : "falhou"; });
    drv.Click(e.cmdOK);
    resultado = e.ModalResult();
  });
  CartaDeCorrecao();
  EXPECT_TRUE(outra.Agiu());
  EXPECT_EQ(drv.LastMessage(), "A nota foi cancelada em outra estação; reabra a tela.");
  EXPECT_EQ(resultado, mrCancel);
  EXPECT_EQ(sefaz->Pedidos("RecepcaoEvento").size(), 0u);
  EXPECT_EQ(Conta("cdnot00e", "NotOrd=1 and NotEve='CCE'"), 0);
  EXPECT_EQ(Conta("cdnotxml", "NotOrd=1 and NotSeq>0"), 0);
  EXPECT_EQ(Sta(), "C");
}

TEST_F(EnvioNfe, AnAcceptedCorrectionLetterPrintsAtOnceAndOnEveryLaterClick) {
  ServicoFalso servico;
  SetPortaServico(servico.Porta());
  Autorizada();
  ASSERT_EQ(Sta(), "A");
  sefaz->Roteirizar("RecepcaoEvento", [&](const SefazFalsa::Pedido&) {
    return R{SefazFalsa::RetEnvEvento(128, 135, "Evento registrado", chave, 110110, 1, "135240000012345")};
  });
  // Every page the preview gets is kept as a PDF.
  std::vector<std::string> pdfs;
  TReport::SetPreviewHandler([&](TReport& r) {
    r.PrepareReport();
    pdfs.push_back(drives / ("cce" + std::to_string(pdfs.size()) + ".pdf"));
    r.SaveToPDF(pdfs.back());
  });
  const std::string texto = "Endereço de entrega: Rua das Acácias, 120 - fundos; transportador Expresso São João.";
  drv.OnModal("FManNfeEve", [&](TForm& f) {
    auto& e = static_cast<TFManNfeEve&>(f);
    e.memJst.SetText(texto);
    drv.Click(e.cmdOK);
    drv.Click(e.cmdOK);
    ASSERT_EQ(e.cmdOK.Caption, "IMPRIMIR");
    EXPECT_EQ(pdfs.size(), 1u);
    drv.Click(e.cmdOK);
    drv.Click(e.cmdOK);
    EXPECT_EQ(e.cmdOK.Caption, "IMPRIMIR");
    e.SetModalResult(mrOk);
  });
  CartaDeCorrecao();
  ASSERT_EQ(pdfs.size(), 3u);
  const std::string txt = drives / "cce.txt";
  ASSERT_EQ(std::system(("pdftotext -layout " + pdfs[0] + " " + txt).c_str()), 0);
  const std::string pagina = LoadFile(txt);
  std::string grupos;
  for (size_t i = 0; i < chave.size(); i += 4) grupos += (i ? " " : "") + chave.substr(i, 4);
  for (const std::string& esperado :
       {std::string("CARTA DE CORREÇÃO"), Valor("select FilRaz from cdfil000 where FilCod=1"), grupos, std::string("135240000012345"),
        std::string("SEQUÊNCIA DO EVENTO"), std::string("Rua das Acácias, 120 - fundos"),
        std::string("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO"), std::string("A Carta de Correcao e disciplinada")})
    EXPECT_NE(pagina.find(esperado), std::string::npos) << esperado << "\n" << pagina;
  // the sequence sits under its caption
  const size_t rotulo = pagina.find("SEQUÊNCIA DO EVENTO");
  ASSERT_NE(rotulo, std::string::npos);
  const size_t linha = pagina.find('\n', rotulo) + 1;
  EXPECT_EQ(Trim(pagina.substr(linha, pagina.find("135240000012345", linha) - linha)), "1") << pagina;
  // the page as a picture, for a look
  ASSERT_EQ(std::system(("pdftoppm -r 60 -png -singlefile " + pdfs[0] + " " + std::string(drives / "cce")).c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(drives / "cce.png"));
  if (const char* guarda = std::getenv("QUIREL_GUARDA_PAGINAS"))
    std::filesystem::copy_file(drives / "cce.png", std::string(guarda) + "/cce.png",
                               std::filesystem::copy_options::overwrite_existing);
}

TEST_F(EnvioNfe, WithoutTheCompanionServiceTheLetterSaysWhereItLookedForIt) {
  Autorizada();
  ASSERT_EQ(Sta(), "A");
  drv.Dialogs.clear();
  CartaDeCorrecao();   // SetPortaServico(9): nobody answers there
  ASSERT_EQ(drv.Dialogs.size(), 1u);
  EXPECT_EQ(drv.LastMessage().rfind("Serviço auxiliar não encontrado em ", 0), 0u) << drv.LastMessage();
  EXPECT_NE(drv.LastMessage().find(":9"), std::string::npos) << drv.LastMessage();
  EXPECT_TRUE(sefaz->Pedidos("RecepcaoEvento").empty());
}

TEST_F(EnvioNfe, CertificateProblemsStopBeforeAnythingIsBuilt) {
  struct Caso {
    const char* nome;
    const char* sql;
    const char* aviso;
  } casos[] = {
      {"sem certificado", "delete from cdfil00c", "Certificado não Configurado..."},
      {"senha errada", "update cdfil00c set FilSen='errada'", "Problemas com o certificado"},
      {"cartão ou token", "update cdfil00c set FilTip='3'", "Problemas com o certificado"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("delete from cdfil00c");
    Exec(certificado);
    Exec(c.sql);
    pausas.clear();
    std::string aviso;
    Tela([&](TFManNfe& t) {
      Nota(t, 1);
      t.Pausa = [&](int ms) {
        pausas.push_back(ms);
        if (t.aMstAco) aviso = t.aMstAco->panSef.Caption;
      };
      drv.Click(t.cmdGerNFe);
    });
    EXPECT_EQ(aviso, c.aviso);
    EXPECT_EQ(pausas, std::vector<int>{3000});
    EXPECT_EQ(Valor("select NotNum from cdnot000 where NotOrd=1"), "0");
    EXPECT_TRUE(sefaz->Pedidos().empty());
  }
  // the log names the problem and never the password
  std::string pasta = MapPath("c:\\pelmo\\QUIREL\\ret\\log\\");
  ASSERT_TRUE(std::filesystem::exists(pasta));
  for (auto& e : std::filesystem::directory_iterator(pasta)) {
    std::string texto = LoadFile(e.path().string());
    // the installation log beside the error logs names the files read
    if (e.path().extension() == ".err") EXPECT_EQ(texto.rfind("Mensagem : ", 0), 0u);
    EXPECT_EQ(texto.find("errada"), std::string::npos);
  }
}

// A branch of consumer notes: the NFC-e goes out printed as its receipt (tpImp 4) to a buyer
// present at the counter (indPres 1), with its QR code, with or without its buyer.
TEST_F(EnvioNfe, AConsumersNoteGoesOutAsAnNfceWithOrWithoutItsBuyer) {
  SaveFile(nfe::TNFeComponente::ArquivoNFeIni(), "[WebServices]\nArquivoCA=" +
                                                     MapPath("c:\\pelmo\\quirel\\ret\\dat\\ac.pem") +
                                                     "\n[NFCe]\nIdCSC=000001\nCSC=CSCDETESTE0123456789\n");
  Exec("update cdfil000 set FilNFeMod=65 where FilCod=1");
  const std::string cpf = Valor("select NotCGC from cdnot000 where NotOrd=1");
  struct Caso {
    const char* nome;
    bool comprador;
  } casos[] = {{"com o comprador", true}, {"sem comprador", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("update cdnot000 set NotSta='D',NotNum=0,NotMod=55,NotcNF='',NotcDV='',NotID='' where NotOrd=1");
    if (!c.comprador)
      Exec("update cdnot000 set NotCod=0,NotCpe=0,NotCGC='',NotRaz='',NotEnd='',NotEndNum='',NotBai='',NotCep='',"
           "NotEma='' where NotOrd=1");
    Exec("delete from cdnotxml");
    // Totals the items tab never wrote: the generation stores the document's.
    Exec("update cdnot000 set NotVco=0,NotTot=0,NotBas=0,NotIcm=0 where NotOrd=1");
    Reconecta();
    previas.clear();
    Autoridade(103, 104, 100, 100);
    const size_t antes = sefaz->Pedidos("Autorizacao").size();
    Tela([&](TFManNfe& t) {
      Nota(t, 1);
      drv.Click(t.cmdGerNFe);
    });
    EXPECT_EQ(Sta(), "A") << drv.LastMessage();
    auto lotes = sefaz->Pedidos("Autorizacao");
    ASSERT_EQ(lotes.size(), antes + 1);
    const std::string& lote = lotes.back().dados;
    EXPECT_EQ(lotes.back().erroEsquema, "");
    EXPECT_EQ(lotes.back().erroAssinatura, "");
    EXPECT_NE(lote.find("<mod>65</mod>"), std::string::npos);
    EXPECT_NE(lote.find("<tpImp>4</tpImp>"), std::string::npos);
    EXPECT_NE(lote.find("<indPres>1</indPres>"), std::string::npos);
    EXPECT_NE(lote.find("<infNFeSupl><qrCode>"), std::string::npos);
    EXPECT_EQ(lote.find("<dest>") != std::string::npos, c.comprador);
    if (c.comprador) EXPECT_NE(lote.find("<CPF>" + cpf + "</CPF>"), std::string::npos);
    EXPECT_EQ(escrita::ConferirTotais(lote), "");
    for (auto [coluna, campo] : {std::pair{"NotVco", "vProd"}, {"NotBas", "vBC"}, {"NotIcm", "vICMS"}}) {
      EXPECT_EQ(std::stoll(Valor(std::string("select round(") + coluna + "*100) from cdnot000 where NotOrd=1")),
                escrita::TotalEmCentavos(lote, campo))
          << coluna;
      EXPECT_NE(escrita::TotalEmCentavos(lote, campo), 0) << campo;
    }
    ASSERT_EQ(previas.size(), 1u);
    EXPECT_EQ(previas[0], "DANFE NFC-e " + chave);
  }
}

}  // namespace
}  // namespace quirel::test
