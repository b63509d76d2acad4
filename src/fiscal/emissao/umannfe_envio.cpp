// The NF-e issue screen's road to the tax authority: configuration, generation, signing and
// sending, consultation, cancellation, service status, DANFE, e-mail and correction letters.
//
// A note never gets a second number or key: its number, cNF and key are written once and reused;
// a batch whose answer never came, or that went with a receipt, leaves the note "S" to be
// consulted, never sent again; a "D" note that went out before is consulted by its key first.
// What is written together goes in one transaction: key, cNF and cDV with the stored XML; state,
// date and protocol with the stored nfeProc; a cancellation with its event.
#include <chrono>
#include <cstdio>
#include <thread>

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/funcoes.h"
#include "core/menu/instancia.h"
#include "core/servico/controllerservicos.h"
#include "core/servico/jsondataset.h"
#include "fiscal/email/uenvemail.h"
#include "fiscal/emissao/comuns.h"
#include "fiscal/emissao/documento.h"
#include "fiscal/emissao/umannfe.h"
#include "fiscal/emissao/umannfeeve.h"
#include "fiscal/progresso/umstaco.h"
#include "nfe/componente.h"
#include "nfe/danfe/danfe.h"
#include "nfe/excecoes.h"
#include "nfe/notasfiscais.h"
#include "nfe/webservices.h"
#include "platform/os/os.h"
#include "platform/report/desenhos.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/busy.h"
#include "platform/ui/dialogs.h"
#include "platform/xml/certificado.h"

using namespace udm;
using namespace nfe;

namespace {

// What a consultation answers is read from the protocol it brings: the one a loaded nfeProc
// carried must not be taken for it.
void EsqueceProtocolo(NotaFiscal& nf) {
  nf.NFe().procNFe.cStat = 0;
  nf.NFe().procNFe.chNFe.clear();
}

const char* const kPastaNFe = "c:\\pelmo\\QUIREL\\NFE";
const char* const kPastaSchemas = "C:\\pelmo\\QUIREL\\Schemas\\NFe";
const char* const kPastaLog = "c:\\pelmo\\QUIREL\\ret\\log\\";
const char* const kLogoBmp = "c:\\pelmo\\quirel\\ret\\dat\\NfeLogoCli.bmp";
const char* const kLogoJpg = "c:\\pelmo\\quirel\\ret\\dat\\NfeLogoCli.jpg";

// The stored document goes through a file of a folder of this action alone; the note's stored
// identifier only names it.
std::string ArquivoDaNota(const TPastaTemporaria& pasta, const std::string& id, int ord) {
  const std::string reserva = std::to_string(ord) + ".xml";
  return pasta.Arquivo(Trim(id).empty() ? reserva : Trim(id) + ".xml", reserva);
}

// The date of issue goes with the XML it was read from: the document's dhEmi, never the day
// the authority answered.
std::string DataEmissao(NotaFiscal& nf) {
  const TDateTime d = nf.NFe().Ide.dEmi;
  return d > 0 ? ",NotDtEmi=" + QuotedStr(FormatDateTime("yyyy-mm-dd", d)) : std::string();
}

std::string Lista(int f, int o) { return " where NotFil=" + std::to_string(f) + "   and NotOrd=" + std::to_string(o); }

// A consultation speaks of the note only through its protocol (or a cancellation or an unknown
// key): a refusal of the consultation itself keeps the state.
TSituacaoNota SituacaoConsulta(const std::string& atual, int cStat, const std::string& xMotivo, bool chave) {
  TSituacaoNota s = SituacaoPorCStat(atual, cStat, xMotivo, chave);
  if (s.estado == "D" && cStat != 217) s.estado = atual;
  if (cStat == 217) {
    // Said plainly: the authority has no note of this key.
    s.mensagem = "A SEFAZ não conhece esta NF-e (" + s.mensagem + ").";
    if (s.estado == "D" && atual != "D")
      s.mensagem += "\r\nEla volta para digitação e será enviada novamente, com o mesmo número e a mesma chave, "
                    "quando for gerada.";
  }
  return s;
}

// A cancellation learned through a consultation keeps the event the answer carries, as one the
// screen sent itself: the accountant's package takes it from there.
std::string EventoDaConsulta(const TSituacaoNota& s, TNFeComponente& nfe, NotaFiscal& nf) {
  return s.estado == "C" ? CancelamentoDaConsulta(nfe.WebServices().Retorno.XML, nf.NumID()) : std::string();
}

}  // namespace

void TFManNfe::LigaEnvio() {
  cmdGerNFe.OnClick = Method(this, &TFManNfe::cmdGerNFeClick);
  mnuGerNFe.OnClick = [this](TObject*) { cmdGerNFeClick(nullptr); };
  cmdConsNfe.OnClick = Method(this, &TFManNfe::cmdConsNfeClick);
  mnuConNFe.OnClick = Method(this, &TFManNfe::cmdConsNfeClick);
  cmdCncNfe.OnClick = Method(this, &TFManNfe::cmdCncNfeClick);
  mnuCncNFe.OnClick = Method(this, &TFManNfe::cmdCncNfeClick);
  cmdStaSEFAZ.OnClick = Method(this, &TFManNfe::cmdStaSEFAZClick);
  cmdImpDanfe.OnClick = Method(this, &TFManNfe::cmdImpDanfeClick);
  mnuImpNFe.OnClick = Method(this, &TFManNfe::cmdImpDanfeClick);
  cmdEmail.OnClick = Method(this, &TFManNfe::cmdEmailClick);
  mnuEmaNFe.OnClick = Method(this, &TFManNfe::cmdEmailClick);
  mnuOutEma.OnClick = Method(this, &TFManNfe::mnuOutEmaClick);
  cmdCorr.OnClick = Method(this, &TFManNfe::cmdCorrClick);
  mnuCCe.OnClick = Method(this, &TFManNfe::cmdCorrClick);
  edtOutroEmail.OnEnter = Method(this, &TFManNfe::edtOutroEmailEnter);
  edtOutroEmail.OnKeyDown = Method(this, &TFManNfe::edtOutroEmailKeyDown);
}

// ---- the progress window and the pauses ----------------------------------------------------------

void TFManNfe::CriaAco(bool mostrar) {
  delete aMstAco;
  aMstAco = new TFMstAco(this);
  aMstAco->Setar("NFE");
  if (mostrar) aMstAco->Show();
  Application->ProcessMessages();
}

void TFManNfe::FechaAco() {
  delete aMstAco;
  aMstAco = nullptr;
}

void TFManNfe::Aviso(const std::string& texto, int ms) {
  if (aMstAco) aMstAco->mostra(texto, "T");
  Espera(ms);
}

void TFManNfe::Espera(int ms) {
  // The whole wait, not only its pumps, is the program's: nothing clicked meanwhile runs, so the
  // document and the list row the operation holds are the ones it finds when the wait ends.
  TBusy ocupado;
  if (Pausa) {
    Pausa(ms);
    return;
  }
  // On the program's clock, the windows repainting meanwhile.
  const uint64_t fim = GetTickCount() + uint64_t(ms);
  const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (GetTickCount() < fim && std::chrono::steady_clock::now() < limite) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// ---- configuration -------------------------------------------------------------------------------

int TFManNfe::ConfiguraNFe(int f, const std::string& certificado) {
  if (aMstAco) aMstAco->mostra("CONFIGURANDO", "C");
  Application->ProcessMessages();
  int r = 0;
  if (certificado == "S") {
    try {
      TCrtDig crt = DM->PegaCertDig(f);
      if (crt.NumSer.empty()) return -3;
      // A card or token lives in a certificate store this system does not have.
      if (crt.libSeg == "W")
        throw Exception("Certificado de cartão ou token (A3) não disponível neste sistema: " + crt.NumSer);
      TConfiguracoes& c = NFE->Configuracoes;
      if (crt.NumSer != serieCarregada_ || c.Certificados.PFXDados.empty()) {
        c.Certificados.PFXDados = crt.PFXDados.empty() && !crt.PFX.empty() ? LoadRegularFile(MapPath(crt.PFX)) : crt.PFXDados;
        c.Certificados.Senha = crt.Sen;
      }
      const TCertificadoA1& a1 = NFE->Certificado();
      serieCarregada_ = crt.NumSer;
      if (aMstAco) aMstAco->MostraCrt("VALIDADE DO CERTIFICADO : " + FormatDateTime("dd/mm/yyyy", a1.Validade()), a1.Validade());
      c.WebServices.UF = crt.UF.empty() ? "SP" : crt.UF;
      c.WebServices.Ambiente = crt.Amb == 1 ? taProducao : taHomologacao;
      TNFeWebServices& ws = NFE->WebServices();
      ws.AguardarConsultaRet = 4000;
      ws.IntervaloTentativas = 1000;
      ws.Tentativas = 3;
      ws.Pausa = [this](int ms) { Espera(ms); };
      c.Arquivos.Salvar = true;
      c.Arquivos.PathNFe = MapPath(kPastaNFe);
      c.Arquivos.PathSchemas = MapPath(kPastaSchemas);
      c.Arquivos.SepararPorMes = true;
      c.Geral.ForcarGerarTagRejeicao938 = fgtSempre;
      c.Geral.ModeloDF = moNFe;
      c.Geral.VersaoDF = ve400;
      c.Geral.FormaEmissao = teNormal;
    } catch (const std::exception& e) {
      // The log names what went wrong; a password never goes into it.
      try {
        const std::string pasta = PastaDeTrabalho(MapPath(kPastaLog));
        SaveFile(pasta + "crt" + FormatDateTime("yyyymmddhhnnss", Now()) + ".err",
                 std::string("Mensagem : ") + e.what() + "\r\nTrace: " + (dynamic_cast<const ECertificado*>(&e)
                                                                              ? "ECertificado"
                                                                              : "Exception") +
                     "\r\nString: " + e.what() + "\r\n");
      } catch (...) {
      }
      serieCarregada_.clear();
      return UpperCase(e.what()).find("CHAVE") != std::string::npos ? -1 : -2;
    }
  }
  if (NFE->DANFE) NFE->DANFE->TipoDANFE = tiRetrato;
  return r;
}

// ---- stored XML ----------------------------------------------------------------------------------

int TFManNfe::GravaXml(int f, int o, int seq, const std::string& xml) {
  try {
    if (!DM->FazGeral("replace into cdnotxml ( NotFil,NotOrd,NotSeq,NotXML) values ( " + std::to_string(f) + "," +
                          std::to_string(o) + "," + std::to_string(seq) + "," + QuotedStr(xml) + ")",
                      'E'))
      return -1;
  } catch (const std::exception&) {
    return -1;
  }
  return 0;
}

int TFManNfe::ArquivaXml(int f, int o) {
  if (NFE->NotasFiscais().Count() == 0) return -1;
  return GravaXml(f, o, 0, NFE->NotasFiscais()[0].XMLOriginal());
}

int TFManNfe::CarregaXml(int seq) {
  const int f = Int(cdsNot, "NotFil"), o = Int(cdsNot, "NotOrd");
  DM->FazConsult("select NotXml,NotID from cdnotxml" + Lista(f, o) + "   and NotSeq=0");
  if (!TemLinha(DM->qrConsult)) return -1;
  std::string xml = Txt(DM->qrConsult, "NotXml");
  std::string id = Trim(Txt(DM->qrConsult, "NotID"));
  if (id.empty()) id = Trim(Txt(cdsNot, "NotID"));
  bool ok;
  {
    TPastaTemporaria pasta;
    std::string arq = ArquivoDaNota(pasta, id, o);
    SaveFile(arq, xml);
    NFE->NotasFiscais().Clear();
    ok = NFE->NotasFiscais().LoadFromFile(arq);
  }
  if (!ok) return -1;
  if (seq != 0) {
    DM->FazConsult("select NotXml from cdnotxml" + Lista(f, o) + "   and NotSeq=" + std::to_string(seq));
    if (!TemLinha(DM->qrConsult)) return -2;
  }
  return 0;
}

// The note's row 0 read and loaded into the collection: "" when loaded, else what to show.
std::string TFManNfe::CarregaArquivada(int f, int o, const std::string& arquivo) {
  DM->FazConsult("select NotXml from cdnotxml" + Lista(f, o) + "   and NotSeq=0");
  if (!TemLinha(DM->qrConsult)) return "NF não arquivada";
  try {
    SaveFile(arquivo, Txt(DM->qrConsult, "NotXml"));
  } catch (const std::exception&) {
    return "Problemas no Carregamento da NFe";
  }
  NFE->NotasFiscais().Clear();
  if (!FileExists(arquivo) || !NFE->NotasFiscais().LoadFromFile(arquivo)) return "Problemas no Carregamento da NFe";
  return "";
}

// State, date and protocol with the nfeProc as row 0, together; the next event's XML after row 0.
// The answer was asked while the note was in one of the states `eram`: another workstation may
// have consulted, cancelled or sent it back meanwhile, and what it stored then is never
// overwritten by an older answer.
std::string TFManNfe::GravaSituacao(int f, int o, const std::string& eram, const std::string& estado,
                                    const std::string& eventoXml) {
  TVigiaFalha vigia(*DM);
  const auto falha = [&] { return vigia.Mensagem("Operação não efetuada, tente novamente..."); };
  try {
    TTransacao t(*DM);
    TTravaNota nota(t, f, o);
    if (std::string recusa = nota.Recusa(eram + estado); !recusa.empty()) return recusa;
    NotaFiscal& nf = NFE->NotasFiscais()[0];
    const TProcNFe& p = nf.NFe().procNFe;
    std::string sql = "update cdnot000 set NotSta=" + QuotedStr(estado) + DataEmissao(nf);
    if (estado == "A" || estado == "G" || (estado == "C" && !p.nProt.empty() && eventoXml.empty()))
      sql += ",NotDte=" + QuotedStr(FormatDateTime("yyyy-mm-dd", p.dhRecbto)) + ",NotPrt=" + QuotedStr(p.nProt);
    if (!DM->FazGeral(sql + " where NotFil=" + std::to_string(f) + " and NotOrd=" + std::to_string(o), 'E')) return falha();
    if (GravaXml(f, o, 0, nf.XMLOriginal()) != 0) return falha();
    if (!eventoXml.empty()) {
      DM->FazConsult("select coalesce(max(NotSeq),0)+1 as seq from cdnotxml" + Lista(f, o));
      if (!TemLinha(DM->qrConsult) || GravaXml(f, o, Int(DM->qrConsult, "seq"), eventoXml) != 0) return falha();
    }
    t.Commit();
    return "";
  } catch (const std::exception&) {
    return falha();
  }
}

// ---- generation, signing and sending --------------------------------------------------------------

bool TFManNfe::VinculosExigidos(int f, int o, int natureza) {
  const char* falta = nullptr;
  if (natureza == 1)
    falta = "Antes de Gerar a NF, precisamos vincular os\r\ncupons relativos a esta nota";
  else if (natureza == 6 || natureza == 8)
    falta = "Antes de Gerar a NF de devolução, precisamos vincular as\r\nnotas relativos a entrada destes produtos";
  else if (natureza == 7 || natureza == 9)
    falta = "Antes de Gerar a NF de devolução, precisamos vincular as\r\nnotas/cupons relativos a venda destes produtos";
  if (!falta) return true;
  DM->FazConsult("select count(*) as vinc from cdnot00i" + Lista(f, o));
  if (TemLinha(DM->qrConsult) && Int(DM->qrConsult, "vinc") > 0) return true;
  ShowMessage(falta);
  return false;
}

void TFManNfe::cmdGerNFeClick(TObject* Sender) {
  if (!cdsNot.Active() || cdsNot.IsEmpty()) return;
  const int f = Int(cdsNot, "NotFil"), o = Int(cdsNot, "NotOrd");
  // The state as stored now: only a note being typed goes out (another workstation may have
  // sent it meanwhile).
  DM->FazConsult("select NotSta,NotNat,NotID from cdnot000" + Lista(f, o));
  if (!TemLinha(DM->qrConsult) || Txt(DM->qrConsult, "NotSta") != "D") {
    RefrescaLista();   // the list shows what became of it
    return;
  }
  const bool enviadaAntes = !Trim(Txt(DM->qrConsult, "NotID")).empty();
  if (Sender && !VinculosExigidos(f, o, Int(DM->qrConsult, "NotNat"))) return;

  CriaAco(true);
  switch (ConfiguraNFe(f, "S")) {
    case 0: break;
    case -3: Aviso("Certificado não Configurado...", 3000); FechaAco(); return;
    case -1: Aviso("Verifique o Certificado", 3000); FechaAco(); return;
    default: Aviso("Problemas com o certificado", 3000); FechaAco(); return;
  }
  if (!MontaDocumento() || !Sender) {
    FechaAco();
    return;
  }
  NotaFiscal& nf = NFE->NotasFiscais()[0];

  Status("ASSINANDO DOCUMENTO");
  try {
    NFE->NotasFiscais().GravarXML();
    NFE->NotasFiscais().Assinar();
  } catch (const std::exception& e) {
    FechaAco();
    ShowMessage(ExceptionText(e) + "\r\n" + nf.Alertas());
    return;
  }
  nf.GravarXML();

  Status("VALIDANDO DOCUMENTO");
  try {
    nf.GravarXML();
    NFE->NotasFiscais().Validar();
  } catch (const std::exception& e) {
    FechaAco();
    ShowMessage(nf.ErroValidacaoCompleto().empty() ? ExceptionText(e) : nf.ErroValidacaoCompleto());
    return;
  }

  const std::string id = nf.NFe().infNFe.ID, chave = nf.NumID();
  // The header's totals go with the XML: a note whose items changed outside the items tab (an
  // imported coupon) still stores what its document carries, and so does its environment, which
  // decides whether the note is ever declared. Written under the note's lock, only while it is
  // still being typed: another workstation may have sent, authorised or deleted it while this one
  // built and signed it, and its identity, totals and stored XML are then left as they are and
  // nothing is sent. The note is marked sent ("S") in the same write, before anything goes out:
  // a workstation that clicked at the same moment finds it sent and sends nothing of its own,
  // and a program that dies while sending leaves a note to be consulted, never one to be sent
  // again under another key.
  std::string recusa;
  TVigiaFalha vigia(*DM);
  try {
    TTransacao t(*DM);
    TTravaNota nota(t, f, o);
    if (!(recusa = nota.Recusa("D")).empty()) throw Exception(recusa);
    if (!DM->FazGeral("update cdnot000 set NotSta=" + QuotedStr("S") + ",NotID= " + QuotedStr(id) +
                          ",NotcNF=" + std::to_string(nf.NFe().Ide.cNF) +
                          ",NotcDV=" + std::to_string(nf.NFe().Ide.cDV) + DataEmissao(nf) +
                          ",NotAmb=" + (nf.NFe().Ide.tpAmb == taProducao ? "1" : "2") + "," +
                          emissao::Junta(emissao::ColunasTotais(emissao::TotaisNota(nf.NFe().Total.ICMSTot))) +
                          " where NotFil=" + std::to_string(f) +
                          " and NotOrd=" + std::to_string(o),
                      'E') ||
        GravaXml(f, o, 0, nf.XMLOriginal()) != 0)
      throw Exception("");
    t.Commit();
  } catch (const std::exception&) {
    FechaAco();
    if (!recusa.empty()) RefrescaLista();
    ShowMessage(recusa.empty() ? vigia.Mensagem("Operação não efetuada, tente novamente...") : recusa);
    return;
  }
  nf.GravarXML(id + ".xml");
  RefrescaLista();

  // A note that went out before may be at the authority already: asked by its key first.
  if (enviadaAntes) {
    Status("CONSULTANDO DOCUMENTO");
    try {
      EsqueceProtocolo(nf);
      NFE->WebServices().Consultar(chave);
      const TProcNFe& p = nf.NFe().procNFe;
      if (p.chNFe == chave && p.cStat != 0) {
        TSituacaoNota s = SituacaoConsulta("D", p.cStat, p.xMotivo, true);
        if (s.estado != "D") {
          FinalizaEnvio(f, o, s, Sender);
          return;
        }
      }
    } catch (const std::exception&) {
      // unanswered: sent below; a duplicate answer is consulted there
    }
  }

  Status("ENVIANDO DOCUMENTO");
  bool enviou = false, semResposta = false;
  std::string falha;
  try {
    enviou = NFE->WebServices().Enviar(1, false, false, false);
  } catch (const ENFeNaoEnviado& e) {
    // Nothing reached the authority: the note goes back to being typed, to be sent again.
    VoltaParaDigitacao(f, o, "S");
    FechaAco();
    RefrescaLista();
    ShowMessage("A NF-e não foi enviada: não foi possível conectar à SEFAZ.\r\n" + ExceptionText(e));
    return;
  } catch (const std::exception& e) {
    // Anything else may have reached the authority.
    falha = ExceptionText(e);
    semResposta = true;
  }
  const TRetornoWS ret = NFE->WebServices().Retorno;
  if (!enviou) {
    if (semResposta || ret.cStat == 103 || ret.cStat == 105) {
      // Received with a receipt, or the answer never came: it stays marked sent, to be consulted
      // later, never sent again.
      RefrescaLista();
      FechaAco();
      ShowMessage("A NF-e foi enviada e aguarda a resposta da SEFAZ; consulte-a em seguida.\r\n" +
                  (falha.empty() ? ret.xMotivo : falha));
      return;
    }
    if (ret.cStat == 204) {
      // A duplicate: the authority has this key; what it holds is recorded.
      ConsultaDepoisDoEnvio(f, o, Sender);
      return;
    }
    VoltaParaDigitacao(f, o, "S");
    FechaAco();
    RefrescaLista();   // back to typing: the list says so and "Gerar NF-e" is on again
    // A status that grants the use, in an answer without the note's protocol, authorises
    // nothing: said as a consultation says it.
    if (AutorizaUso(ret.cStat)) {
      ShowMessage(SituacaoPorCStat("D", ret.cStat, ret.xMotivo, false).mensagem);
      return;
    }
    ShowMessage("Ocorreu um problema no envio da NFe\r\n" + (falha.empty() ? ret.xMotivo : falha) + "\r\n" +
                std::to_string(ret.cStat) + "\r\n" + ret.xMsg);
    return;
  }
  const TProcNFe& p = nf.NFe().procNFe;
  if (p.chNFe == chave && p.cStat != 0 && !TNFeComponente::CstatConfirmada(p.cStat)) {
    if (p.cStat == 204) {
      ConsultaDepoisDoEnvio(f, o, Sender);
      return;
    }
    // The document was refused: it goes back to being typed, with the reason.
    VoltaParaDigitacao(f, o, "S");
    FechaAco();
    RefrescaLista();
    ShowMessage("Ocorreu um problema no envio da NFe\r\n" + p.xMotivo + "\r\n" + std::to_string(p.cStat) + "\r\n" + p.xMsg);
    return;
  }
  nf.GravarXML(id + ".xml");
  ArquivaXml(f, o);
  RefrescaLista();
  ConsultaDepoisDoEnvio(f, o, Sender);
}

void TFManNfe::ConsultaDepoisDoEnvio(int f, int o, TObject* Sender) {
  NotaFiscal& nf = NFE->NotasFiscais()[0];
  const std::string chave = nf.NumID();
  // The note's own protocol in the batch's answer is the authority's decision on it: stored at
  // once (state, date and protocol with the nfeProc), so that a consultation that fails, or that
  // answers without it, never leaves an authorised note waiting as sent.
  const TProcNFe recebido = nf.NFe().procNFe;
  std::string gravado = "S";
  TSituacaoNota doRecebido;
  if (recebido.chNFe == chave && TNFeComponente::CstatConfirmada(recebido.cStat) && !Trim(recebido.nProt).empty()) {
    doRecebido = SituacaoPorCStat("S", recebido.cStat, recebido.xMotivo, true);
    if (std::string erro = GravaSituacao(f, o, "S", doRecebido.estado); !erro.empty()) {
      FechaAco();
      RefrescaLista();
      ShowMessage(erro);
      return;
    }
    gravado = doRecebido.estado;
    RefrescaLista();
  }
  Status("CONSULTANDO DOCUMENTO");
  Espera(10000);
  try {
    EsqueceProtocolo(nf);
    NFE->WebServices().Consultar(chave);
  } catch (const std::exception& e) {
    if (gravado != "S") {
      nf.NFe().procNFe = recebido;
      FinalizaEnvio(f, o, doRecebido, Sender, gravado);
      return;
    }
    const TRetornoWS& r = NFE->WebServices().Retorno;
    FechaAco();
    RefrescaLista();
    ShowMessage((nf.Msg().empty() ? ExceptionText(e) : nf.Msg()) + "\r\n" + r.xMotivo + "\r\n" + r.xMsg);
    return;
  }
  const TProcNFe& p = nf.NFe().procNFe;
  const TRetornoWS& r = NFE->WebServices().Retorno;
  bool daNota = p.chNFe == chave && p.cStat != 0;
  TSituacaoNota s = SituacaoConsulta(gravado, daNota ? p.cStat : r.cStat, daNota ? p.xMotivo : r.xMotivo, daNota);
  if (gravado != "S" && (!daNota || s.estado == gravado)) {
    // Nothing newer about the note: the protocol in hand stands, whatever else was answered.
    if (!daNota) nf.NFe().procNFe = recebido;
    s = doRecebido;
  }
  FinalizaEnvio(f, o, s, Sender, gravado);
}

void TFManNfe::FinalizaEnvio(int f, int o, const TSituacaoNota& s, TObject* Sender, const std::string& gravado) {
  NotaFiscal& nf = NFE->NotasFiscais()[0];
  if (s.estado == "S" || s.estado.empty()) {
    FechaAco();
    RefrescaLista();
    ShowMessage(s.mensagem);
    return;
  }
  if (s.estado != gravado) {
    if (std::string erro = GravaSituacao(f, o, gravado, s.estado, EventoDaConsulta(s, *NFE, nf)); !erro.empty()) {
      FechaAco();
      RefrescaLista();
      ShowMessage(erro);
      return;
    }
  }
  RefrescaLista();
  if (s.estado != "A") {
    FechaAco();
    ShowMessage(s.mensagem);
    return;
  }
  nf.GravarXML(nf.NumID() + "-nfe.xml");
  FechaAco();
  Application->ProcessMessages();
  if (Sender) {
    cmdImpDanfeClick(nullptr);
    cmdEmailClick(nullptr);
  }
}

// ---- consultation ---------------------------------------------------------------------------------

void TFManNfe::cmdConsNfeClick(TObject*) {
  if (!cdsNot.Active() || cdsNot.IsEmpty()) return;
  const int f = Int(cdsNot, "NotFil"), o = Int(cdsNot, "NotOrd");
  const std::string atual = Txt(cdsNot, "NotSta");
  CriaAco(true);
  Status("CARREGANDO DOCUMENTO");
  std::string erro;
  {
    TPastaTemporaria pasta;
    erro = CarregaArquivada(f, o, ArquivoDaNota(pasta, Txt(cdsNot, "NotID"), o));
  }
  if (!erro.empty()) {
    Aviso(erro, 5000);
    FechaAco();
    RefrescaLista();
    return;
  }
  if (ConfiguraNFe(f, "S") != 0) {
    Aviso("Problemas com o certificado", 5000);
    FechaAco();
    RefrescaLista();
    return;
  }
  NotaFiscal& nf = NFE->NotasFiscais()[0];
  const std::string chave = nf.NumID();
  Status("CONSULTANDO DOCUMENTO");
  try {
    EsqueceProtocolo(nf);
    NFE->WebServices().Consultar(chave);
  } catch (const std::exception& e) {
    FechaAco();
    RefrescaLista();   // what another workstation stored meanwhile shows all the same
    ShowMessage(nf.Msg().empty() ? ExceptionText(e) : nf.Msg());
    return;
  }
  const TProcNFe& p = nf.NFe().procNFe;
  const TRetornoWS& r = NFE->WebServices().Retorno;
  bool daNota = p.chNFe == chave && p.cStat != 0;
  TSituacaoNota s = SituacaoConsulta(atual, daNota ? p.cStat : r.cStat, daNota ? p.xMotivo : r.xMotivo, daNota);
  FechaAco();
  if (s.estado == atual || s.estado.empty()) {
    RefrescaLista();
    ShowMessage(s.mensagem);
    return;
  }
  if (std::string erro = GravaSituacao(f, o, atual, s.estado, EventoDaConsulta(s, *NFE, nf)); !erro.empty()) {
    RefrescaLista();
    ShowMessage(erro);
    return;
  }
  if (s.estado == "A" || s.estado == "C" || s.estado == "G") nf.GravarXML(chave + "-nfe.xml");
  RefrescaLista();
  // Back to typing: the clerk is told why, and what happens next.
  if (s.estado == "D") ShowMessage(s.mensagem);
}

// ---- cancellation and the other address -----------------------------------------------------------

void TFManNfe::AbrePainel(const std::string& para, const std::string& titulo) {
  oqueOE = para;
  panOutEmailCap.Caption = titulo;
  edtOutroEmail.SetText("");
  panOutroEmail.SetVisible(true);
  if (edtOutroEmail.CanFocus()) edtOutroEmail.SetFocus();
}

void TFManNfe::FechaPainel() {
  edtOutroEmail.OnExit = nullptr;
  panOutroEmail.SetVisible(false);
  if (dbgNfe.CanFocus()) dbgNfe.SetFocus();
}

void TFManNfe::cmdCncNfeClick(TObject*) {
  if (!cdsNot.Active() || cdsNot.IsEmpty()) return;
  AbrePainel("CncNFe", "Motivo para cancelamento desta NFe");
}

void TFManNfe::mnuOutEmaClick(TObject*) {
  if (!cdsNot.Active() || cdsNot.IsEmpty()) return;
  AbrePainel("OutEma", "Envio para outro email");
}

void TFManNfe::edtOutroEmailEnter(TObject*) { edtOutroEmail.OnExit = Method(this, &TFManNfe::edtOutroEmailExit); }

void TFManNfe::edtOutroEmailKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  FechaPainel();
}

void TFManNfe::edtOutroEmailExit(TObject*) {
  const std::string texto = edtOutroEmail.Text();
  if (oqueOE == "CncNFe") {
    // Characters as the authority counts them, not bytes: "operação errad" has 14. The edit
    // takes no more than the 255 the authority accepts.
    if (CaracteresDoEvento(texto) >= kJustificativaMin) {
      edtOutroEmail.OnExit = nullptr;
      CancelaNFe();
      return;
    }
    ShowMessage("Motivo de cancelamento deve ter, no mínimo, 15 caracteres");
    if (edtOutroEmail.CanFocus()) edtOutroEmail.SetFocus();
    return;
  }
  // Addresses separated by ";", each a mailbox: one with a control character (a line break pasted
  // in) or without its domain is refused here, before anything is built.
  if (!SeparaEnderecos(texto).empty() && EnderecoInvalido(texto).empty()) {
    OutroEmail = Trim(texto);
    FechaPainel();
    cmdEmailClick(nullptr);
    return;
  }
  if (!Trim(texto).empty()) ShowMessage("Email inválido");
  FechaPainel();
}

void TFManNfe::CancelaNFe() {
  const int f = Int(cdsNot, "NotFil"), o = Int(cdsNot, "NotOrd");
  const std::string atual = Txt(cdsNot, "NotSta");
  const std::string motivo = Trim(edtOutroEmail.Text());
  CriaAco(true);
  auto termina = [this] {
    FechaPainel();
    FechaAco();
  };
  if (ConfiguraNFe(f, "S") != 0) {
    Aviso("Problemas com o certificado", 5000);
    termina();
    return;
  }
  Status("CARREGANDO DOCUMENTO");
  const std::string id = Trim(Txt(cdsNot, "NotID"));
  std::string erro;
  {
    TPastaTemporaria pasta;
    erro = CarregaArquivada(f, o, ArquivoDaNota(pasta, id, o));
  }
  if (!erro.empty()) {
    Aviso(erro, 5000);
    termina();
    return;
  }
  NotaFiscal& nf = NFE->NotasFiscais()[0];
  Status("ENVIANDO CANCELAMENTO");
  TEventoNFe ev;
  ev.tpEvento = 110111;
  ev.chNFe = nf.NumID();
  ev.CNPJ = nf.NFe().Emit.CNPJCPF;
  ev.nSeqEvento = 1;
  ev.nProt = nf.NFe().procNFe.nProt;
  if (ev.nProt.empty()) {
    DM->FazConsult("select NotPrt from cdnot000" + Lista(f, o));
    if (TemLinha(DM->qrConsult)) ev.nProt = Trim(Txt(DM->qrConsult, "NotPrt"));
  }
  ev.xJust = motivo;
  try {
    if (!NFE->WebServices().EnviarEvento(ev, 1)) {
      const TRetornoWS& r = NFE->WebServices().Retorno;
      termina();
      ShowMessage(std::to_string(r.cStat) + " - " + r.xMotivo + (nf.Alertas().empty() ? "" : "\r\n" + nf.Alertas()));
      return;
    }
  } catch (const std::exception& e) {
    termina();
    ShowMessage(ExceptionText(e));
    return;
  }
  Status("CONSULTANDO CANCELAMENTO (" + std::to_string(ev.cStat) + ")");
  int cStatConsulta = 0;
  try {
    NFE->WebServices().Consultar(ev.chNFe);
    cStatConsulta = NFE->WebServices().Retorno.cStat;
  } catch (const std::exception&) {
    // the event's own answer decides
  }
  TSituacaoNota s = SituacaoPorEventoCancelamento(atual, ev.cStat, ev.xMotivo);
  if (s.estado != "C" && TNFeComponente::CstatCancelada(cStatConsulta) && cStatConsulta != 135) s.estado = "C";
  if (s.estado == "C") {
    Status("Cancelamento Homologado");
    Espera(3000);
  }
  // Into the documents' folder under the stored identifier's own name, never a path it spells.
  const std::string nome = NomeDeArquivo(id + ".xml");
  nf.GravarXML(nome.empty() ? "NFe" + nf.NumID() + ".xml" : nome);
  if (s.estado == "C") {
    if (std::string erro = GravaSituacao(f, o, atual, "C", ev.XMLProcEvento); !erro.empty()) ShowMessage(erro);
  } else {
    ArquivaXml(f, o);
  }
  termina();
  RefrescaLista();
  if (s.estado != "C") ShowMessage(s.mensagem);
}

// ---- service status -------------------------------------------------------------------------------

void TFManNfe::cmdStaSEFAZClick(TObject*) {
  CriaAco(true);
  if (ConfiguraNFe(FilialCapa(), "S") != 0) {
    Aviso("Problemas com o certificado", 5000);
    FechaAco();
    return;
  }
  Status("CONSULTANDO");
  std::string texto;
  try {
    NFE->WebServices().StatusServico();
    const TRetornoWS& r = NFE->WebServices().Retorno;
    texto = std::to_string(r.cStat) + " - " + r.xMotivo;
  } catch (const std::exception& e) {
    texto = ExceptionText(e);
  }
  FechaAco();
  ShowMessage(texto);
}

// ---- DANFE ----------------------------------------------------------------------------------------

void TFManNfe::cmdImpDanfeClick(TObject*) {
  if (!cdsNot.Active() || cdsNot.IsEmpty()) return;
  const int f = Int(cdsNot, "NotFil"), o = Int(cdsNot, "NotOrd");
  TPastaTemporaria pasta;
  CriaAco(false);
  NFE->SetDANFE(DANFE.get());
  NFE->NotasFiscais().Clear();
  Status("CARREGANDO DOCUMENTO");
  ConfiguraNFe(f, "N");
  std::string erro = CarregaArquivada(f, o, ArquivoDaNota(pasta, Txt(cdsNot, "NotID"), o));
  if (erro == "NF não arquivada") {
    // Never stored: the document as the database holds it now.
    if (!MontaDocumento()) {
      FechaAco();
      return;
    }
  } else if (!erro.empty()) {
    FechaAco();
    ShowMessage(erro);
    return;
  }
  DANFE->Logo.clear();
  for (const char* logo : {kLogoBmp, kLogoJpg})
    if (const std::string arq = ArquivoInstalado(logo); FileExists(arq)) DANFE->Logo = arq;
  // A logo the report cannot draw (no plain file, too large, no picture) is left out, and the
  // clerk told once why, here rather than at each page drawn.
  if (!DANFE->Logo.empty())
    if (const std::string erro = rpt::RecusaDaImagem(DANFE->Logo); !erro.empty()) {
      DANFE->Logo.clear();
      ShowMessage("O DANFE será impresso sem o logotipo:\r\n" + erro);
    }
  Status("IMPRIMINDO DOCUMENTO");
  try {
    NFE->NotasFiscais().Imprimir();
  } catch (const std::exception& e) {
    ShowMessage(ExceptionText(e));
  }
  FechaAco();
}

// ---- e-mail ---------------------------------------------------------------------------------------

std::vector<std::string> TFManNfe::CorpoEmail() {
  const TNFe& n = NFE->NotasFiscais()[0].NFe();
  TDataSet& c = cdsCap;
  // Every value goes into the HTML as text.
  auto H = [](const std::string& v) { return TextoHtml(v); };
  std::vector<std::string> l = {
      "<br>    Foi emitida uma Nota Fiscal Eletrônica em seu nome, cujos dados são",
      "<br>demonstrados a seguir :",
      "<br>",
      "<br>          Dados da NF-e",
      "<br>          Numero / Serie: " + H(Trim(Txt(c, "NotNum"))) + " / " + H(Trim(Txt(c, "NotSer"))),
      "<br>          Data de Emissao: " + FormatDateTime("dd-mm-yyyy", c.FieldByName("NotDtEmi").AsDateTime()),
      "<br>          Protocolo de Autorização: " + H(n.procNFe.nProt),
      "<br>          Data/Hora da Autorização: " + FormatDateTime("dd-mm-yyyy hh:nn:ss", n.procNFe.dhRecbto),
      "<br>",
      "<br>          Dados do Emitente",
      "<br>          Razao Social: " + H(n.Emit.xNome),
      "<br>          CNPJ: " + H(n.Emit.CNPJCPF),
      "<br>          Endereco: " + H(n.Emit.EnderEmit.xLgr + " " + n.Emit.EnderEmit.nro),
      "<br>          Municipio: " + H(n.Emit.EnderEmit.xMun + " / " + n.Emit.EnderEmit.UF),
      "<br>",
      "<br>          Dados do Destinatario",
      "<br>          Razao Social: " + H(n.Dest.xNome),
      "<br>          CNPJ/CPF: " + H(n.Dest.CNPJCPF),
      "<br>          Endereco: " + H(n.Dest.EnderDest.xLgr + " " + n.Dest.EnderDest.nro),
      "<br>         Municipio: " + H(n.Dest.EnderDest.xMun + " / " + n.Dest.EnderDest.UF),
      "<br>",
      "<br>Importante",
      "<br>",
      "<br>É essencial que voce consulte a validade juridica desta NF-e, acessando o site nacional",
      "<br>" + H(ConfigNFe("Emissao", "Portal", "https://www.nfe.fazenda.gov.br/portal")),
  };
  return l;
}

void TFManNfe::cmdEmailClick(TObject*) {
  if (!cdsNot.Active() || cdsNot.IsEmpty()) return;
  const int f = Int(cdsNot, "NotFil"), o = Int(cdsNot, "NotOrd");
  // The recipient's e-mail is asked here, where the note is mailed: a recipient registered
  // without one (a supplier taken in from its NF-e) is asked for the address; a note without
  // its buyer (a consumer's) is mailed to nobody.
  if (OutroEmail.empty()) {
    AbreCap(f, o);
    if (Trim(Txt(cdsCap, "NotEma")).empty()) {
      if (!SoNumeros(Txt(cdsCap, "NotCGC")).empty())
        AbrePainel("OutEma", "Destinatário sem email: informe o email para envio");
      return;
    }
  }
  // Without a mail server of the branch nothing can go out: the clerk is told that, and that the
  // note itself is authorised, instead of the mail library's complaint about an empty address.
  if (Trim(DM->PegaDadosEmi(f).smtHost).empty()) {
    OutroEmail.clear();
    ShowMessage("A NF-e " + Trim(Txt(cdsNot, "NotNum")) +
                " está autorizada, mas não foi enviada por e-mail: nenhum servidor de e-mail (SMTP) está "
                "configurado para a filial " + std::to_string(f) + ".");
    return;
  }
  // The attachments are made in a folder of this sending alone, which goes with them.
  TPastaTemporaria pasta;
  CriaAco(false);
  NFE->SetDANFE(DANFE.get());
  NFE->NotasFiscais().Clear();
  Status("CARREGANDO DOCUMENTO");
  AbreCap(f, o);
  const std::string base = SoNumeros(Txt(cdsNot, "NotID")) + "-nfe";
  const std::string xml = pasta.Arquivo(base + ".xml"), pdf = pasta.Arquivo(base + ".pdf");
  const std::string pastaPdf = DANFE->PathPDF;
  auto limpa = [&] {
    OutroEmail.clear();
    if (dbgNfe.CanFocus()) dbgNfe.SetFocus();
    FechaAco();
    DANFE->PathPDF = pastaPdf;
  };
  std::string erro = CarregaArquivada(f, o, xml);
  if (!erro.empty()) {
    limpa();
    ShowMessage(erro);
    return;
  }
  try {
    DANFE->PathPDF = pasta.Caminho();
    NFE->NotasFiscais().ImprimirPDF();
    if (!DANFE->ArquivoPDF.empty() && DANFE->ArquivoPDF != pdf) std::rename(DANFE->ArquivoPDF.c_str(), pdf.c_str());
  } catch (const std::exception& e) {
    limpa();
    ShowMessage(ExceptionText(e));
    return;
  }
  TStringList corpo;
  for (const std::string& l : CorpoEmail()) corpo.Add(l);
  {
    TInstancia<TfEnvEmail> e(fEnvEmail);
    e->cli = DM->PegaDadosEmi(f);
    e->email = OutroEmail.empty() ? Trim(Txt(cdsCap, "NotEma")) : OutroEmail;
    e->corpo = &corpo;
    e->arqs = {xml, pdf};
    e->cco = "N";
    e->assunto = "NFe " + Trim(Txt(cdsNot, "NotNum")) + " emitida";
    Status("ENVIANDO DOCUMENTO");
    if (e->enviar()) {
      Status("Email enviado com sucesso...");
      Espera(5000);
    }
  }
  limpa();
}

// ---- correction letter ----------------------------------------------------------------------------

int TFManNfe::CCePendente(int f, int o, int& seq, std::string& texto) {
  seq = 0;
  texto.clear();
  try {
    auto servico = TControllerServicoFactory::New()->NfeEventos();
    servico->Parametros()->Filial(f)->Ordem(o)->Evento("CCE")->ProtVazio(true)->EndParametros();
    if (!servico->Servico()->Execute()->Executou()) return 0;
    std::string lista;
    servico->lista(lista);
    TClientDataSet tab;
    JsonParaDataSet(lista, tab);
    if (!tab.Active() || tab.IsEmpty()) return 0;
    tab.First();
    seq = tab.FieldByName("NotSeq").AsInteger();
    texto = tab.FieldByName("NotCmp").AsString();
    return 1;
  } catch (const std::exception&) {
    return 0;
  }
}

void TFManNfe::cmdCorrClick(TObject*) {
  if (!cdsNot.Active() || cdsNot.IsEmpty()) return;
  const int f = Int(cdsNot, "NotFil"), o = Int(cdsNot, "NotOrd");
  NFE->NotasFiscais().Clear();
  ConfiguraNFe(f, "S");
  if (CarregaXml(0) == -1) {
    ShowMessage("NFe não localizada no banco de dados !!!");
    return;
  }
  TInstancia<TFManNfeEve> eve(FManNfeEve);
  int seq = 0;
  std::string texto;
  CCePendente(f, o, seq, texto);
  eve->seq = seq;
  eve->memJst.SetText(texto);
  eve->NFE = NFE.get();
  eve->fil = f;
  eve->ord = o;
  eve->Oper = "INC";
  eve->eveCod = "CCE";
  eve->ShowModal();
  if (dbgNfe.CanFocus()) dbgNfe.SetFocus();
}
