// quirel-standins [UF] [CNPJ]: the tax-authority and SMTP stand-ins for trying the NF-e road by
// hand. It makes a test CA, a client certificate of the CNPJ (default 11222333000181) as
// "certificado-teste.pfx" (password 1234) in the installation's "c:\pelmo\quirel\ret\dat\",
// points that folder's webservices.ini and NFe.ini at the stand-ins, and runs until Ctrl+C.
// The authority receives batches (103), authorises them at the first receipt consultation
// (104 with 100), answers consultations by key (100, 101 after a cancellation, 217 for an
// unknown key) and registers events (128 with 135). The SMTP stand-in takes any message
// (STARTTLS offered, user "loja@quirel.test", password "segredo") and prints what it got.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "nfe/componente.h"
#include "platform/os/os.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/sysutils.h"
#include "support/certificados.h"
#include "support/sefaz_falsa.h"
#include "support/smtp_falso.h"

using quirel::test::AutoridadeTeste;
using quirel::test::SefazFalsa;
using quirel::test::SmtpFalso;

namespace {
// The signal handler only sets this flag and main's loop polls it, because printing, locking or
// closing servers is not allowed inside a handler. The loop looks every 200 ms, so Ctrl+C can take
// about that long to be noticed.
std::atomic<bool> parar{false};
void Parar(int) { parar = true; }

// Finds the first a, steps over it and cuts up to the next b; when either is missing the result is
// empty. Entre("de=35;", "de=", ";") starts at 3, finds the end at 5 and gives "35". It matches
// plain text and does not parse XML, so an opening tag written with attributes is not found.
std::string Entre(const std::string& s, const std::string& a, const std::string& b) {
  auto p = s.find(a);
  if (p == std::string::npos) return {};
  p += a.size();
  auto q = s.find(b, p);
  return q == std::string::npos ? std::string() : s.substr(p, q - p);
}
}  // namespace

int main(int argc, char** argv) {
  std::string uf = argc > 1 ? argv[1] : "SP";
  std::string cnpj = argc > 2 ? argv[2] : "11222333000181";
  std::signal(SIGINT, Parar);
  std::signal(SIGTERM, Parar);

  AutoridadeTeste ac("AC QUIREL TESTE");
  // File names are appended to dat as it stands, so it has to end in a separator.
  const std::string dat = PastaDeTrabalho(MapPath("c:\\pelmo\\quirel\\ret\\dat\\"));
  SaveFile(dat + "ac-teste.pem", ac.CertificadoPEM());
  quirel::test::OpcoesCertificado o;
  // The CNPJ goes in twice, after the colon of the common name and in a field of its own, so both
  // places carry the same number.
  o.cn = "EMPRESA DE TESTE LTDA:" + cnpj;
  o.cnpjOtherName = cnpj;
  SaveFile(dat + "certificado-teste.pfx", ac.PFX(o));

  SefazFalsa sefaz(ac);
  sefaz.InstalarEnderecos(uf);
  TIniFile ini(nfe::TNFeComponente::ArquivoNFeIni());
  ini.WriteString("WebServices", "ArquivoCA", dat + "ac-teste.pem");

  // Guards recibos, situacao and proximo. The handlers below run outside main's own loop, so each
  // takes the lock first and holds it until its answer is built.
  std::mutex mu;
  std::map<std::string, int> situacao;        // key -> 100 authorised, 101 cancelled
  // Receipt number to the access keys of its batch, written when a batch arrives. The notes become
  // authorised only when the receipt is consulted.
  std::map<std::string, std::vector<std::string>> recibos;
  int proximo = 1;
  sefaz.Responder("StatusServico", {SefazFalsa::RetStatus(107, "Servico em Operacao")});
  sefaz.Roteirizar("Autorizacao", [&](const SefazFalsa::Pedido& p) {
    std::lock_guard<std::mutex> l(mu);
    // Schema goes before signature, so a batch failing both is answered 225. A refused batch
    // returns before proximo advances and leaves no receipt behind.
    if (!p.erroEsquema.empty()) return SefazFalsa::Resposta{SefazFalsa::RetEnviNFe(225, "Rejeicao: Falha no Schema XML")};
    if (!p.erroAssinatura.empty()) return SefazFalsa::Resposta{SefazFalsa::RetEnviNFe(297, "Rejeicao: Assinatura difere do calculado")};
    std::string nRec = "3510000000" + std::to_string(100000 + proximo++);
    recibos[nRec] = SefazFalsa::Chaves(p);
    std::printf("lote recebido: recibo %s, %zu nota(s)\n", nRec.c_str(), recibos[nRec].size());
    return SefazFalsa::Resposta{SefazFalsa::RetEnviNFe(103, "Lote recebido com sucesso", nRec)};
  });
  sefaz.Roteirizar("RetAutorizacao", [&](const SefazFalsa::Pedido& p) {
    std::lock_guard<std::mutex> l(mu);
    std::string nRec = Entre(p.dados, "<nRec>", "</nRec>");
    // Tested with count first, because recibos[nRec] on an unknown number would add an empty batch
    // that the next consultation would find.
    if (!recibos.count(nRec)) return SefazFalsa::Resposta{SefazFalsa::RetConsReciNFe(106, "Lote nao localizado", nRec)};
    std::string prots;
    for (const auto& k : recibos[nRec]) {
      situacao[k] = 100;
      // Built from the key alone, so ConsultaProtocolo can repeat the same protocol number without
      // having stored it. A key shorter than 34 characters makes substr throw.
      prots += SefazFalsa::ProtNFe(k, 100, "Autorizado o uso da NF-e", "1" + k.substr(0, 2) + k.substr(34, 9) + "00");
      std::printf("autorizada: %s\n", k.c_str());
    }
    return SefazFalsa::Resposta{SefazFalsa::RetConsReciNFe(104, "Lote processado", nRec, prots)};
  });
  sefaz.Roteirizar("ConsultaProtocolo", [&](const SefazFalsa::Pedido& p) {
    std::lock_guard<std::mutex> l(mu);
    std::string k = Entre(p.dados, "<chNFe>", "</chNFe>");
    auto it = situacao.find(k);
    if (it == situacao.end()) return SefazFalsa::Resposta{SefazFalsa::RetConsSitNFe(217, "Rejeicao: NF-e nao consta na base de dados da SEFAZ", k)};
    std::string prot = SefazFalsa::ProtNFe(k, 100, "Autorizado o uso da NF-e", "1" + k.substr(0, 2) + k.substr(34, 9) + "00");
    // A cancelled note still carries its authorisation protocol with status 100; only the outer
    // status becomes 101.
    return SefazFalsa::Resposta{it->second == 101 ? SefazFalsa::RetConsSitNFe(101, "Cancelamento de NF-e homologado", k, prot)
                                                  : SefazFalsa::RetConsSitNFe(100, "Autorizado o uso da NF-e", k, prot)};
  });
  sefaz.Roteirizar("RecepcaoEvento", [&](const SefazFalsa::Pedido& p) {
    std::lock_guard<std::mutex> l(mu);
    std::string k = Entre(p.dados, "<chNFe>", "</chNFe>");
    // A missing tag reaches StrToIntDef as an empty string, giving type 0 here and sequence 1
    // below.
    int tp = static_cast<int>(StrToIntDef(Entre(p.dados, "<tpEvento>", "</tpEvento>"), 0));
    int seq = static_cast<int>(StrToIntDef(Entre(p.dados, "<nSeqEvento>", "</nSeqEvento>"), 1));
    if (!p.erroAssinatura.empty()) return SefazFalsa::Resposta{SefazFalsa::RetEnvEvento(128, 297, "Rejeicao: Assinatura difere do calculado", k, tp, seq)};
    if (situacao[k] != 100) return SefazFalsa::Resposta{SefazFalsa::RetEnvEvento(128, 217, "Rejeicao: NF-e nao consta na base de dados da SEFAZ", k, tp, seq)};
    // Only type 110111 cancels; other types are registered and leave the note at 100.
    if (tp == 110111) situacao[k] = 101;
    std::printf("evento %d registrado: %s (sequência %d)\n", tp, k.c_str(), seq);
    return SefazFalsa::Resposta{SefazFalsa::RetEnvEvento(128, 135, "Evento registrado e vinculado a NF-e", k, tp, seq)};
  });

  SmtpFalso smtp(ac);
  std::printf("SEFAZ de teste: https://127.0.0.1:%d (endereços de %s em %swebservices.ini)\n", sefaz.Porta(), uf.c_str(), dat.c_str());
  std::printf("Certificado de teste: %scertificado-teste.pfx, senha 1234, CNPJ %s\n", dat.c_str(), cnpj.c_str());
  std::printf("SMTP de teste: 127.0.0.1 porta %d (STARTTLS; usuário loja@quirel.test, senha segredo; AC em %sac-teste.pem)\n",
              smtp.Porta(), dat.c_str());
  std::printf("Ctrl+C encerra.\n");
  std::fflush(stdout);
  size_t vistas = 0;
  while (!parar) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Fetches the whole list each turn and prints from index vistas on: with 2 shown and 3
    // present, just ms[2]. This relies on the list growing at its end.
    auto ms = smtp.Mensagens();
    for (; vistas < ms.size(); ++vistas) {
      // Stops at the first line break, so only the first line of a folded subject shows; without a
      // subject the text is empty.
      std::string assunto = Entre(ms[vistas].dados, "Subject: ", "\r\n");
      std::printf("e-mail recebido de %s para %zu destinatário(s): %s\n", ms[vistas].de.c_str(), ms[vistas].para.size(), assunto.c_str());
      std::fflush(stdout);
    }
  }
  return 0;
}
