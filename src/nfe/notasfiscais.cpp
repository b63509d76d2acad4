/*
 * Keeps a list of fiscal notes and moves each one between XML text and data model, and on to
 * signing, schema validation, saving, printing and e-mail. A NotaFiscal holds the model and two
 * texts, the current XML and the signed XML, and the second is filled when the first carries a
 * signature. Reading goes from text to model and GerarXML goes back, so edits to the model reach
 * the text only after a new generation, which signing does by itself. Settings and services come
 * from the component behind the list, so list and component must outlive their notes.
 */
#include "nfe/notasfiscais.h"

#include <fstream>
#include <sstream>

#include "nfe/chave.h"
#include "nfe/componente.h"
#include "nfe/excecoes.h"
#include "nfe/funcoes.h"
#include "nfe/leitor.h"
#include "nfe/nfew.h"
#include "platform/os/os.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/sysutils.h"

namespace nfe {

namespace {

// UTF-8 always: a text in another encoding came from a Windows-1252 system.
std::string ComoUtf8(const std::string& t) { return IsValidUtf8(t) ? t : Cp1252ToUtf8(t); }

// The search set skips blanks and the UTF-8 byte order mark before looking for the declaration. If
// one is found, everything up to its end is erased, the mark included; otherwise the text comes
// back unchanged.
std::string SemDeclaracao(std::string t) {
  size_t i = t.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  if (i != std::string::npos && t.compare(i, 5, "<?xml") == 0) {
    auto f = t.find("?>", i);
    if (f != std::string::npos) t.erase(0, f + 2);
  }
  return t;
}

// Returns what lies between the first a and the next b after it, without the markers, or an empty
// string when either is missing. In "k=5;" the markers "k=" and ";" give "5".
std::string TextoEntre(const std::string& t, const std::string& a, const std::string& b) {
  auto p = t.find(a);
  if (p == std::string::npos) return {};
  p += a.size();
  auto q = t.find(b, p);
  return q == std::string::npos ? std::string() : t.substr(p, q - p);
}

bool TemSeparador(const std::string& s) { return s.find('/') != std::string::npos || s.find('\\') != std::string::npos; }

// The trailing delimiter lets callers append a file name directly.
std::string ComBarra(const std::string& p) { return IncludeTrailingPathDelimiter(MapPath(Trim(p))); }

}  // namespace

// ---- NotaFiscal -------------------------------------------------------------------------------

NotaFiscal::NotaFiscal(TNotasFiscais& colecao) : FColecao(colecao), FNFe(std::make_unique<TNFe>()) {
  // These defaults are copied from the settings when the note is created, so later changes to the
  // settings do not reach it. They serve notes filled in by code: LerXML replaces the model, and
  // the defaults set here go with it.
  const TConfiguracoes& c = colecao.Configuracoes();
  TNFe& n = *FNFe;
  // Falls back to model 55 when the configured model does not convert to a number.
  n.Ide.modelo = static_cast<int>(StrToIntDef(ModeloDFToStr(c.Geral.ModeloDF), 55));
  n.infNFe.SetVersao(VersaoDFToDbl(c.Geral.VersaoDF));
  n.Ide.tpNF = tnSaida;
  n.Ide.indPag = ipVista;
  n.Ide.verProc = "QUIRELNFe";
  n.Ide.tpAmb = c.WebServices.Ambiente;
  n.Ide.tpEmis = c.Geral.FormaEmissao;
  // The print component is optional, so tpImp is set here only when one is attached.
  if (colecao.Componente().DANFE) n.Ide.tpImp = colecao.Componente().DANFE->TipoDANFE;
  n.Emit.EnderEmit.xPais = "BRASIL";
  n.Emit.EnderEmit.cPais = 1058;
  n.Emit.EnderEmit.nro = "SEM NUMERO";
  n.Dest.EnderDest.xPais = "BRASIL";
  n.Dest.EnderDest.cPais = 1058;
}

NotaFiscal::~NotaFiscal() = default;

TNFeComponente& NotaFiscal::Componente() const { return FColecao.Componente(); }

void NotaFiscal::SetXMLOriginal(const std::string& texto) {
  std::string t = ComoUtf8(texto);
  // The text is UTF-8 by now, so a declaration naming another encoding, or none, has to be
  // replaced for parsers to read the accents properly.
  if (!DeclaraUtf8(t)) t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + SemDeclaracao(t);
  FXMLOriginal = t;
  // Both texts change together: storing an unsigned text clears the signed one, so an outdated
  // signed version cannot outlive new content.
  FXMLAssinado = TextoXmlAssinado(FXMLOriginal) ? FXMLOriginal : std::string();
}

const std::string& NotaFiscal::XMLAssinado() {
  // Signing happens on first use, so this getter can regenerate the XML, save a file or throw.
  if (FXMLAssinado.empty()) Assinar();
  return FXMLAssinado;
}

bool NotaFiscal::Confirmada() const { return TNFeComponente::CstatConfirmada(cStat()); }
bool NotaFiscal::Processada() const { return TNFeComponente::CstatProcessado(cStat()); }
bool NotaFiscal::Cancelada() const { return TNFeComponente::CstatCancelada(cStat()); }

// The ID starts with letters before the access key; keeping just the digits gives the key used in
// file names and in the QR code.
std::string NotaFiscal::NumID() const { return SomenteDigitos(FNFe->infNFe.ID); }

bool NotaFiscal::LerXML(const std::string& texto) {
  SetXMLOriginal(texto);
  // The reader decodes every entity itself, once ("&amp;lt;" stays "&lt;"); the model starts
  // afresh so a second reading does not add to the first one's items.
  FNFe = std::make_unique<TNFe>();
  FAlertasLeitura = FNFe->SetXMLString(FXMLOriginal);
  return true;
}

std::string NotaFiscal::GerarXML() {
  const TConfiguracoes& c = FColecao.Configuracoes();
  // The writer works directly on the model and may change its ID, so the old value is kept for the
  // comparison below.
  std::string idAntes = FNFe->infNFe.ID;
  TNFeW w(*FNFe);
  w.Gerador.Opcoes.FormatoAlerta = c.Geral.FormatoAlerta;
  w.Gerador.Opcoes.RetirarAcentos = c.Geral.RetirarAcentos;
  w.Gerador.Opcoes.RetirarEspacos = c.Geral.RetirarEspacos;
  w.Gerador.Opcoes.IdentarXML = c.Geral.IdentarXML;
  w.Opcoes.NormatizarMunicipios = c.Arquivos.NormatizarMunicipios;
  w.Opcoes.PathArquivoMunicipios = c.Arquivos.PathArquivoMunicipios;
  w.Opcoes.CamposFatObrigatorios = c.Geral.CamposFatObrigatorios;
  w.Opcoes.AjustarTagNro = c.Geral.AjustarTagNro;
  w.Opcoes.ForcarGerarTagRejeicao938 = c.Geral.ForcarGerarTagRejeicao938;
  w.Opcoes.GerarTXTSimultaneamente = false;
  // The time zone is global state, so generating one note sets it for any other code that uses it.
  TimeZoneConfGlobal().Assign(c.WebServices.TimeZoneConf);
  w.IdCSRT = c.RespTec.IdCSRT;
  w.CSRT = c.RespTec.CSRT;
  w.GerarXml();
  SetXMLOriginal(w.Gerador.ArquivoFormatoXML);
  // The file name derives from the ID. When that changes, a note that already has a name gets a
  // new one in the same folder; nothing on disk is renamed.
  if (!NomeArq.empty() && FNFe->infNFe.ID != idAntes)
    NomeArq = CalcularNomeArquivoCompleto("", ExtractFilePath(NomeArq));
  // Alerts describe the latest generation alone; Validar later puts them in its message.
  FAlertas.clear();
  for (int i = 0; i < w.Gerador.ListaDeAlertas.Count(); ++i) FAlertas += w.Gerador.ListaDeAlertas[i] + "\r\n";
  return FXMLOriginal;
}

void NotaFiscal::Assinar() {
  TNFeComponente& comp = Componente();
  const TConfiguracoes& c = FColecao.Configuracoes();
  // Comes first so that a certificate rejected for this issuer stops the process before the XML is
  // regenerated.
  comp.ValidarCNPJCertificado(FNFe->Emit.CNPJCPF);
  std::string xml = GerarXML();
  std::string modelo = ModeloAssinatura(URIReferencia(xml, "infNFe"), true, "", adSHA1);
  std::string assinado = comp.Assinar(xml, "NFe", "infNFe", modelo);
  FXMLAssinado = assinado;
  FXMLOriginal = assinado;

  // The values are copied back into the model because the QR code needs the digest and because the
  // second generation below rebuilds the text from the model, signature included.
  TSignature& s = FNFe->signature;
  s.URI = TextoEntre(assinado, "Reference URI=\"", "\"");
  s.DigestValue = TextoEntre(assinado, "<DigestValue>", "</DigestValue>");
  s.SignatureValue = TextoEntre(assinado, "<SignatureValue>", "</SignatureValue>");
  s.X509Certificate = TextoEntre(assinado, "<X509Certificate>", "</X509Certificate>");

  if (FNFe->Ide.modelo == 65) {
    const TNFe& n = *FNFe;
    // A foreign identification takes precedence over CNPJ or CPF; with neither, the consumer is
    // passed as empty.
    std::string consumidor = Trim(n.Dest.idEstrangeiro.empty() ? n.Dest.CNPJCPF : n.Dest.idEstrangeiro);
    FNFe->infNFeSupl.qrCode =
        comp.GetURLQRCode(n.Ide.cUF, n.Ide.tpAmb, NumID(), consumidor, n.Ide.dEmi, n.Total.ICMSTot.vNF,
                          n.Total.ICMSTot.vICMS, n.signature.DigestValue, n.infNFe.Versao(), n.Ide.tpEmis);
    if (n.infNFe.Versao() >= 4.0)
      FNFe->infNFeSupl.urlChave = comp.GetURLConsultaNFCe(n.Ide.cUF, n.Ide.tpAmb, n.infNFe.Versao());
    // infNFeSupl lies outside infNFe: the signature stays valid in the regenerated text.
    GerarXML();
    FXMLAssinado = FXMLOriginal;
  }

  // When only processed notes are to be saved, nothing is written at this stage. A name computed
  // here is used for this write and not stored in NomeArq.
  if (c.Arquivos.Salvar && !c.Arquivos.SalvarApenasNFeProcessadas)
    comp.GravarArquivo(NomeArq.empty() ? CalcularNomeArquivoCompleto("", "") : NomeArq, FXMLAssinado);
}

std::string NotaFiscal::TextoReduzido() {
  // Prefers the signed text. The result is the declaration followed by the NFe element alone, so a
  // surrounding nfeProc and its protocol do not reach the schema or signature check. The search
  // expects xmlns to be the first attribute of NFe.
  std::string t = FXMLAssinado.empty() ? FXMLOriginal : FXMLAssinado;
  std::string decl;
  auto a = t.find("<?");
  if (a != std::string::npos) {
    auto b = t.find("?>", a);
    if (b != std::string::npos) decl = t.substr(a, b + 2 - a);
  }
  return decl + "<NFe xmlns" + TextoEntre(t, "<NFe xmlns", "</NFe>") + "</NFe>";
}

void NotaFiscal::Validar() {
  TNFeComponente& comp = Componente();
  const TConfiguracoes& c = FColecao.Configuracoes();
  std::string xml = TextoReduzido();
  bool ok;
  TdfVersaoDF versao = DblToVersaoDF(ok, FNFe->infNFe.Versao());
  TdfModeloDF modelo = FNFe->Ide.modelo == 65 ? moNFCe : moNFe;
  // Both the authorisation and the former reception layouts validate the NFe element itself.
  std::string layout = comp.EhAutorizacao(versao, modelo, FNFe->Ide.cUF) ? "nfe" : "nfe";
  std::string schema = comp.GerarNomeArqSchema(layout, FNFe->infNFe.Versao());
  std::string erro;
  if (comp.Validar(xml, schema, erro)) return;
  // Both messages are stored before throwing, so the caller can read the full schema error even
  // when the setting keeps it out of the exception. The alerts included come from the last
  // GerarXML.
  FErroValidacao = "Falha na validação dos dados da nota: " + std::to_string(FNFe->Ide.nNF) + "\r\n" + FAlertas;
  FErroValidacaoCompleto = FErroValidacao + "\r\n" + erro;
  throw ENFeException(c.Geral.ExibirErroSchema ? FErroValidacaoCompleto : FErroValidacao);
}

// Reports failure by returning false with the reason in FErroValidacao, unlike Validar, which
// throws.
bool NotaFiscal::VerificarAssinatura() {
  std::string erro;
  if (Componente().VerificarAssinatura(TextoReduzido(), "infNFe", erro)) return true;
  FErroValidacao = "Falha na validação da assinatura da nota: " + std::to_string(FNFe->Ide.nNF) + "\r\n" + erro;
  return false;
}

bool NotaFiscal::GravarXML(const std::string& nomeArquivo, const std::string& pathArquivo) {
  // Generates only when there is no text yet. If the model was edited after loading or generating,
  // GerarXML has to be called first or the older text is saved.
  if (FXMLOriginal.empty()) GerarXML();
  // Stored before writing, so the note keeps the new name even if the write fails.
  NomeArq = CalcularNomeArquivoCompleto(nomeArquivo, pathArquivo);
  return Componente().GravarArquivo(NomeArq, FXMLOriginal);
}

bool NotaFiscal::GravarStream(std::string& stream) {
  if (FXMLOriginal.empty()) GerarXML();
  stream = FXMLOriginal;
  return true;
}

std::string NotaFiscal::CalcularNomeArquivoCompleto(std::string nome, std::string path) {
  if (nome.empty()) {
    // The ID is needed only for the default name; a note without one can still be saved under a
    // name given by the caller.
    if (NumID().empty()) throw ENFeException("ID Inválido. Impossível Salvar XML");
    nome = NumID() + "-nfe.xml";
  }
  // A name that already contains a folder wins over the path argument.
  if (TemSeparador(nome)) return MapPath(nome);
  if (Trim(path).empty()) {
    const TConfiguracoes& c = FColecao.Configuracoes();
    // The date selects the folder: the emission date if so configured, otherwise the current time,
    // so the same note saved on two days may land in different places.
    TDateTime data = c.Arquivos.EmissaoPathNFe ? FNFe->Ide.dEmi : Now();
    path = c.Arquivos.GetPathNFe(data, FNFe->Emit.CNPJCPF, FNFe->Emit.IE, FNFe->Ide.modelo);
  }
  return ComBarra(path) + nome;
}

void NotaFiscal::Imprimir() {
  TNFeComponente& comp = Componente();
  if (!comp.DANFE)
    throw ENFeException("Componente DA" + ModeloDFToPrefixo(FNFe->Ide.modelo == 65 ? moNFCe : moNFe) +
                        " não associado.");
  comp.DANFE->ImprimirDANFE(FNFe.get());
}

void NotaFiscal::ImprimirPDF() {
  TNFeComponente& comp = Componente();
  if (!comp.DANFE)
    throw ENFeException("Componente DA" + ModeloDFToPrefixo(FNFe->Ide.modelo == 65 ? moNFCe : moNFe) +
                        " não associado.");
  comp.DANFE->ImprimirDANFEPDF(FNFe.get());
}

void NotaFiscal::EnviarEmail(const std::string& para, const std::string& assunto,
                             const std::vector<std::string>& mensagem, bool enviaPDF,
                             const std::vector<std::string>& cc, const std::vector<TEmailAnexo>& anexos,
                             const std::string& responderPara) {
  TNFeComponente& comp = Componente();
  if (!comp.MAIL) throw ENFeException("Componente de e-mail não associado");
  std::vector<TEmailAnexo> lista = anexos;
  std::string xml;
  // Makes sure there is XML to attach, generating it if the note has none yet.
  GravarStream(xml);
  // A requested PDF is silently left out when no print component is attached. Otherwise it must be
  // printed before sending, because the attachment refers to a file in the PDF folder, while the
  // XML is attached from memory.
  if (enviaPDF && comp.DANFE) {
    comp.DANFE->ImprimirDANFEPDF(FNFe.get());
    lista.push_back({NumID() + "-nfe.pdf", comp.DANFE->PastaPDF() + NumID() + "-nfe.pdf", ""});
  }
  lista.push_back({NumID() + "-nfe.xml", "", xml});
  comp.EnviarEmail(para, assunto, mensagem, cc, lista, responderPara);
}

// ---- TNotasFiscais ----------------------------------------------------------------------------

TNotasFiscais::TNotasFiscais(TNFeComponente* owner) : FComponente(owner) {
  // The other methods use the owner without testing it, so a null one is refused here.
  if (!owner) throw ENFeException("AOwner deve ser do tipo TNFeComponente");
}

TNotasFiscais::~TNotasFiscais() = default;

TConfiguracoes& TNotasFiscais::Configuracoes() const { return FComponente->Configuracoes; }

NotaFiscal& TNotasFiscais::Add() {
  // Notes are held through pointers, so references returned earlier stay valid when the list
  // grows.
  FItens.push_back(std::make_unique<NotaFiscal>(*this));
  return *FItens.back();
}

NotaFiscal& TNotasFiscais::Insert(int indice) {
  // An index equal to Count() is accepted and appends. With three notes, Insert takes 0 to 3 while
  // GetItem takes 0 to 2.
  if (indice < 0 || indice > Count()) throw ENFeException("Índice de lista fora dos limites (" + std::to_string(indice) + ")");
  auto it = FItens.insert(FItens.begin() + indice, std::make_unique<NotaFiscal>(*this));
  return **it;
}

NotaFiscal& TNotasFiscais::GetItem(int indice) {
  if (indice < 0 || indice >= Count()) throw ENFeException("Índice de lista fora dos limites (" + std::to_string(indice) + ")");
  return *FItens[indice];
}

void TNotasFiscais::Delete(int indice) {
  // Called for its bounds check, which throws before erase could receive an invalid position.
  GetItem(indice);
  FItens.erase(FItens.begin() + indice);
}

bool TNotasFiscais::LoadFromFile(const std::string& arquivo, bool gerarNFe) {
  // Binary mode keeps the bytes as they are, which the encoding detection depends on.
  std::ifstream f(MapPath(arquivo), std::ios::binary);
  if (!f) throw Exception("Não foi possível abrir o arquivo " + arquivo);
  std::stringstream ss;
  ss << f.rdbuf();
  // Remembers where the new notes begin, so those already in the list keep their file names.
  int antes = Count();
  bool r = LoadFromString(ss.str(), gerarNFe);
  if (r)
    for (int i = antes; i < Count(); ++i) FItens[i]->NomeArq = arquivo;
  return r;
}

bool TNotasFiscais::LoadFromStream(const std::string& bytes, bool gerarNFe) { return LoadFromString(bytes, gerarNFe); }

bool TNotasFiscais::LoadFromString(const std::string& texto, bool gerarNFe) {
  // Cuts the text into one document per closing NFe tag and loads each as a new note. Anything
  // left after the last such tag is ignored.
  std::string resto = SemDeclaracao(ComoUtf8(texto));
  for (;;) {
    auto p = resto.find("</NFe>");
    if (p == std::string::npos) break;
    // A wrapper's closing tag ends the document only when the NFe lies inside that wrapper:
    // an NFe followed by an nfeProc is two documents.
    size_t fim = p + 6;
    for (const char* w : {"nfeProc", "procNFe"}) {
      auto abre = resto.find(std::string("<") + w);
      auto fecha = resto.find(std::string("</") + w + ">", p);
      if (abre != std::string::npos && abre < p && fecha != std::string::npos) {
        // The 3 stands for the characters around the wrapper's name in its closing tag: two before
        // it and one after.
        fim = fecha + std::string(w).size() + 3;
        break;
      }
    }
    std::string doc = Trim(resto.substr(0, fim));
    resto = Trim(resto.substr(fim));
    NotaFiscal& n = Add();
    n.LerXML(doc);
    // Replaces the text just read with one generated from the model. Without this flag the note
    // keeps the text as loaded.
    if (gerarNFe) n.GerarXML();
  }
  return Count() > 0;
}

void TNotasFiscais::GerarNFe() {
  for (auto& n : FItens) n->GerarXML();
}

void TNotasFiscais::Assinar() {
  // An exception stops the loop; notes handled before it stay signed.
  for (auto& n : FItens) n->Assinar();
}

void TNotasFiscais::Validar() {
  for (auto& n : FItens) n->Validar();
}

bool TNotasFiscais::VerificarAssinatura(std::string& erros) {
  erros.clear();
  // An empty list is a failure here, with its own message, so that nothing checked is not taken
  // for everything valid.
  if (FItens.empty()) {
    erros = "Nenhuma " + ModeloDFToPrefixo(Configuracoes().Geral.ModeloDF) + " carregada";
    return false;
  }
  bool ok = true;
  // Goes through all notes even after a failure, so the message gathers every invalid signature.
  for (auto& n : FItens)
    if (!n->VerificarAssinatura()) {
      ok = false;
      erros += n->ErroValidacao() + "\r\n";
    }
  return ok;
}

bool TNotasFiscais::GravarXML(const std::string& pathNomeArquivo) {
  std::string mapeado = pathNomeArquivo.empty() ? "" : MapPath(pathNomeArquivo);
  // An empty argument, or one ending in a separator, leaves the name empty, and each note is then
  // named after its own ID. An empty path also lets the settings choose the folder.
  std::string path = ExtractFilePath(mapeado), nome = ExtractFileName(mapeado);
  bool r = true;
  for (auto& n : FItens) {
    r = n->GravarXML(nome, path);
    // Stops at the first failed write; files saved before it remain. An empty list returns true.
    if (!r) break;
  }
  return r;
}

void TNotasFiscais::ChecarDANFE() const {
  if (!FComponente->DANFE) throw ENFeException("Componente DANFE não associado.");
}

void TNotasFiscais::Imprimir() {
  ChecarDANFE();
  // Passes null instead of a model, as do the other print methods of the list;
  // NotaFiscal::Imprimir passes its own note.
  FComponente->DANFE->ImprimirDANFE(nullptr);
}
void TNotasFiscais::ImprimirPDF() {
  ChecarDANFE();
  FComponente->DANFE->ImprimirDANFEPDF(nullptr);
}
void TNotasFiscais::ImprimirCancelado() {
  ChecarDANFE();
  FComponente->DANFE->ImprimirDANFECancelado(nullptr);
}
void TNotasFiscais::ImprimirResumido() {
  ChecarDANFE();
  FComponente->DANFE->ImprimirDANFEResumido(nullptr);
}
void TNotasFiscais::ImprimirResumidoPDF() {
  ChecarDANFE();
  FComponente->DANFE->ImprimirDANFEPDFResumido(nullptr);
}

}  // namespace nfe
