/*
 * Carries out what the document collection needs around an NF-e or NFC-e: settings from the ini
 * file, the certificate, signing, schema checks, saving, service addresses, the QR code address
 * and e-mail. Methods read Configuracoes at the time of the call, so changed settings take effect
 * on the next one. The loaded certificate is the one thing cached here, keyed by its data and
 * password. Signing, saving and mail errors are turned into ENFeException, while the schema and
 * signature checks report through their erro argument.
 */
#include "nfe/componente.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include <openssl/sha.h>

#include "nfe/excecoes.h"
#include "nfe/funcoes.h"
#include "nfe/notasfiscais.h"
#include "platform/fiscal/validador.h"
#include "platform/os/os.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/sysutils.h"
#include "platform/xml/assinador.h"
#include "platform/xml/certificado.h"

namespace nfe {

namespace {

// The stored text always starts with one UTF-8 declaration or is passed on because DeclaraUtf8
// accepts it.
std::string ComDeclaracao(const std::string& texto) {
  if (DeclaraUtf8(texto)) return texto;
  std::string t = texto;
  if (t.rfind("<?xml", 0) == 0) {   // another declaration: replaced, the text is UTF-8 already
    auto f = t.find("?>");
    if (f != std::string::npos) t.erase(0, f + 2);
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + t;
}

// The QR code needs a decimal point whatever separator the formatting used: "1234,50" becomes
// "1234.50".
std::string ComPonto(std::string s) {
  for (char& c : s)
    if (c == ',') c = '.';
  return s;
}

// These words are the last part of the section names in webservices.ini, so changing them breaks
// the address lookup.
std::string Ambiente(TdfTipoAmbiente a) { return a == taProducao ? "Producao" : "Homologacao"; }

}  // namespace

std::string TNFeDANFEBase::PastaPDF() const {
  // A PathPDF set by the user is taken as the final folder; "pdf/" is added only to the documents'
  // folder used in its place. NFeComponente may still be null here, as SetDANFE is what fills it.
  if (!PathPDF.empty()) return IncludeTrailingPathDelimiter(MapPath(PathPDF));
  std::string base = NFeComponente && !NFeComponente->Configuracoes.Arquivos.PathNFe.empty()
                         ? MapPath(NFeComponente->Configuracoes.Arquivos.PathNFe)
                         : MapPath("c:\\pelmo\\QUIREL\\NFE");
  return IncludeTrailingPathDelimiter(base) + "pdf/";
}

// Only the date affects the path, and only with SepararPorMes: March 2024 adds "202403/". The
// other arguments are ignored.
std::string TConfiguracoesArquivos::GetPathNFe(TDateTime data, const std::string&, const std::string&, int) const {
  std::string p = IncludeTrailingPathDelimiter(MapPath(PathNFe.empty() ? "c:\\pelmo\\QUIREL\\NFE" : PathNFe));
  if (SepararPorMes) p += FormatDateTime("yyyymm", data) + "/";
  return p;
}

// The settings are read in the body, once the members they go into have been constructed.
TNFeComponente::TNFeComponente() : FNotasFiscais(std::make_unique<TNotasFiscais>(this)) { LerNFeIni(); }

std::string TNFeComponente::ArquivoNFeIni() { return ArquivoInstalado("c:\\pelmo\\quirel\\ret\\dat\\NFe.ini"); }

void TNFeComponente::LerNFeIni() {
  TIniFile ini(ArquivoNFeIni());
  // The current value is passed as the default, so a key absent from the ini leaves the setting as
  // it was.
  Configuracoes.Geral.IdCSC = ini.ReadString("NFCe", "IdCSC", Configuracoes.Geral.IdCSC);
  Configuracoes.Geral.CSC = ini.ReadString("NFCe", "CSC", Configuracoes.Geral.CSC);
  std::string ca = ini.ReadString("WebServices", "ArquivoCA", "");
  if (!ca.empty()) Configuracoes.WebServices.ArquivoCA = MapPath(ca);
}
// Destroying the collection needs its complete type, which notasfiscais.h provides in this unit.
TNFeComponente::~TNFeComponente() = default;

// Links both ways, so that the DANFE can reach the configuration for its PDF folder. Null is
// accepted and clears the link on this side.
void TNFeComponente::SetDANFE(TNFeDANFEBase* danfe) {
  DANFE = danfe;
  if (danfe) danfe->NFeComponente = this;
}

// This set and the one in CstatCancelada share no code, and CstatProcessado follows this one, so a
// code added here counts there too.
bool TNFeComponente::CstatConfirmada(int c) {
  return c == 100 || c == 110 || c == 150 || c == 301 || c == 302 || c == 303;
}
bool TNFeComponente::CstatProcessado(int c) { return CstatConfirmada(c); }
bool TNFeComponente::CstatCancelada(int c) { return c == 101 || c == 135 || c == 151 || c == 155; }

const TCertificadoA1& TNFeComponente::Certificado() {
  const auto& c = Configuracoes.Certificados;
  // The zero byte keeps data and password apart: without it "ab" with "c" and "a" with "bc" would
  // give the same key.
  std::string de = c.PFXDados + '\0' + c.Senha;
  if (!FCertificado || de != FCertificadoDe) {
    // The old certificate is dropped before loading and the key is stored only after success, so a
    // failed load leaves none behind and the next call tries again. The returned reference is
    // valid until a call that finds changed settings.
    FCertificado.reset();
    FCertificado = std::make_unique<TCertificadoA1>(TCertificadoA1::CarregarPFX(c.PFXDados, c.Senha));
    FCertificadoDe = std::move(de);
  }
  return *FCertificado;
}

void TNFeComponente::ValidarCNPJCertificado(const std::string& CNPJDocumento) {
  std::string doc = SomenteDigitos(CNPJDocumento);
  std::string cert = Certificado().CNPJ();
  // The comparison applies only between two full CNPJs; a document issued under a CPF, or a
  // certificate without a CNPJ, passes through unchecked.
  if (doc.size() != 14 || cert.size() != 14) return;
  std::string erro = ValidarCNPJ(doc);
  if (!erro.empty()) throw ENFeException("Erro CNPJ Documento: " + erro);
  // The first eight digits identify the company and the next four the establishment, so a head
  // office certificate can sign for a branch: roots 12345678 match whether 0001 or 0002 follows.
  if (doc.substr(0, 8) != cert.substr(0, 8))
    throw ENFeException("O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
}

std::string TNFeComponente::Assinar(const std::string& xml, const std::string& elementoDocumento,
                                    const std::string& elementoAssinado, const std::string& modelo) {
  // Fetched outside the try, so errors in loading the certificate keep their own type; only
  // signing errors are converted below.
  const TCertificadoA1& cert = Certificado();
  try {
    return AssinarXML(xml, elementoDocumento, elementoAssinado, cert, modelo);
  } catch (const EAssinatura& e) {
    throw ENFeException(e.Message());
  }
}

bool TNFeComponente::Validar(const std::string& xml, const std::string& arquivoSchema, std::string& erro) {
  return ValidarXMLSchema(xml, arquivoSchema, erro);
}

bool TNFeComponente::VerificarAssinatura(const std::string& xml, const std::string& elementoAssinado,
                                         std::string& erro) {
  return VerificarAssinaturaXML(xml, elementoAssinado, erro);
}

// Returns true or throws; a failure is never reported as false.
bool TNFeComponente::GravarArquivo(const std::string& nomeArquivo, const std::string& texto) {
  if (ExtractFileName(nomeArquivo).empty()) throw ENFeException("Nome de arquivo não informado");
  // The documents' folder is made private, or refused when somebody else put it there.
  std::string pasta = ExtractFilePath(nomeArquivo);
  // A bare file name has no folder part, so the folder step is skipped for it.
  if (!pasta.empty()) {
    try {
      PastaDeTrabalho(pasta);
    } catch (const Exception& e) {
      throw ENFeException("Erro ao salvar.\r\n" + e.Message());
    }
  }
  // Written into a file created afresh beside it (a name nobody can foresee, never a file or a
  // link already there) and renamed, so an interrupted write never leaves half a document.
  try {
    TAtomicFile f(nomeArquivo);
    f.Write(ComDeclaracao(texto));
    f.Commit();
  } catch (const Exception&) {
    // Copied first, because the string work for the message may change errno.
    const int erro = errno;
    throw ENFeException("Erro ao salvar.\r\n" + std::string(std::strerror(erro)) + " (" + nomeArquivo + ")");
  }
  return true;
}

std::string TNFeComponente::PastaSchemas() const {
  const std::string& dada = Configuracoes.Arquivos.PathSchemas;
  std::string instalacao = MapPath(dada.empty() ? "C:\\pelmo\\QUIREL\\Schemas\\NFe" : dada);
  // The presence of nfe_v4.00.xsd decides whether a folder counts as the schema folder. The
  // configured one is tried first, then the resource roots in order; if none has the file, the
  // configured one is returned all the same.
  if (FileExists(IncludeTrailingPathDelimiter(instalacao) + "nfe_v4.00.xsd")) return IncludeTrailingPathDelimiter(instalacao);
  for (const auto& raiz : ResourceRoots()) {
    std::string p = IncludeTrailingPathDelimiter(raiz) + "schemas/nfe/";
    if (FileExists(p + "nfe_v4.00.xsd")) return p;
  }
  return IncludeTrailingPathDelimiter(instalacao);
}

bool TNFeComponente::EhAutorizacao(TdfVersaoDF versao, TdfModeloDF modelo, int) const {
  // From layout 3.10 on every state authorises through NFeAutorizacao; 2.00 used NfeRecepcao
  // for model 55.
  return versao >= ve310 || modelo == moNFCe;
}

std::string TNFeComponente::GerarNomeArqSchema(const std::string& layout, double versao) const {
  // Adding 0.5 rounds to whole hundredths, as a product such as versao * 100 may fall just below
  // the integer. 4.0 gives 400 and then "4.00"; the extra "0" is for remainders under 10.
  long long c = static_cast<long long>(versao * 100 + 0.5);
  std::string v = std::to_string(c / 100) + "." + (c % 100 < 10 ? "0" : "") + std::to_string(c % 100);
  return PastaSchemas() + layout + "_v" + v + ".xsd";
}

std::string AutorizadoraNFe(const std::string& uf) {
  // The states whose NF-e the shared authorities serve: SVAN for Maranhão, SVRS for the others
  // listed; every other state runs its own.
  static const char* const svrs[] = {"AC", "AL", "AP", "CE", "DF", "ES", "PA", "PB",
                                     "PI", "RJ", "RN", "RO", "RR", "SC", "SE", "TO"};
  const std::string u = UpperCase(Trim(uf));
  if (u == "MA") return "SVAN";
  for (const char* s : svrs)
    if (u == s) return "SVRS";
  // A state served by neither shared authority comes back as its own abbreviation, trimmed and in
  // upper case.
  return u;
}

std::string TNFeComponente::SecaoEnderecos(TdfModeloDF modelo, const std::string& uf, TdfTipoAmbiente amb) {
  const std::string u = UpperCase(Trim(uf));
  // Only model moNFe goes through the shared authorities: for RJ in production its section ends in
  // "SVRS Producao", while for another model it ends in "RJ Producao".
  return ModeloDFToPrefixo(modelo) + " " + (modelo == moNFe ? AutorizadoraNFe(u) : u) + " " + Ambiente(amb);
}

std::string TNFeComponente::Endereco(TdfModeloDF modelo, const std::string& uf, TdfTipoAmbiente amb,
                                     const std::string& servico) const {
  // A section under the state's own abbreviation wins (an installation may keep one); an NF-e of
  // a state served by a shared authority otherwise finds that authority's one section.
  const std::string propria = ModeloDFToPrefixo(modelo) + " " + UpperCase(Trim(uf)) + " " + Ambiente(amb);
  const std::string comum = SecaoEnderecos(modelo, uf, amb);
  auto le = [&](const std::string& arquivo) {
    TIniFile ini(arquivo);
    std::string url = Trim(ini.ReadString(propria, servico, ""));
    // For a state with its own authority both section names are equal, and a second lookup would
    // find the same nothing.
    if (url.empty() && comum != propria) url = Trim(ini.ReadString(comum, servico, ""));
    return url;
  };
  std::string instalada = ArquivoInstalado("c:\\pelmo\\quirel\\ret\\dat\\webservices.ini");
  // The first file that exists is the only one read: a service absent from the installed file is
  // not looked for in the resource roots.
  if (FileExists(instalada)) return le(instalada);
  for (const auto& raiz : ResourceRoots()) {
    std::string p = IncludeTrailingPathDelimiter(raiz) + "nfe/webservices.ini";
    if (FileExists(p)) return le(p);
  }
  // An empty address means that no file was found; GetURLQRCode raises on it, while
  // GetURLConsultaNFCe hands it to its caller.
  return {};
}

std::string TNFeComponente::GetURLQRCode(int cUF, TdfTipoAmbiente amb, const std::string& chave,
                                         const std::string&, TDateTime dhEmi, Currency vNF, Currency,
                                         const std::string& digestValue, double, TdfTipoEmissao tpEmis) {
  std::string url = Endereco(moNFCe, UFDoCodigo(cUF), amb, "QRCode");
  if (url.empty())
    throw ENFeException("Endereço do QR-Code da NFC-e não configurado para " + UFDoCodigo(cUF) + " (" +
                        Ambiente(amb) + ")");
  // "000001" becomes "1", and a text that is not a number becomes "0".
  std::string idCSC = std::to_string(StrToIntDef(Configuracoes.Geral.IdCSC, 0));   // no leading zeros
  std::string tp = amb == taProducao ? "1" : "2";
  std::string p = chave + "|2|" + tp + "|";
  // Offline issue adds the day, the total and the digest before the CSC identifier: day 5 and
  // 1234.50 give "05|1234.50|", then the hex and a bar.
  if (tpEmis == teOffLine) {
    std::string hex;
    static const char* d = "0123456789abcdef";
    // The characters of the digest are written in hex as they stand, with no Base64 decoding
    // first: "a" becomes "61".
    for (unsigned char c : digestValue) {
      hex += d[c >> 4];
      hex += d[c & 15];
    }
    int a, m, dia;
    DecodeDate(dhEmi, a, m, dia);
    p += (dia < 10 ? "0" : "") + std::to_string(dia) + "|" + ComPonto(FormatCurr("0.00", vNF)) + "|" + hex + "|";
  }
  p += idCSC;
  unsigned char h[SHA_DIGEST_LENGTH];
  // The CSC is appended only to the text being hashed; the address carries its identifier and the
  // hash, never the CSC itself. Any change to p must come before this line, or the hash no longer
  // matches.
  std::string base = p + Configuracoes.Geral.CSC;
  SHA1(reinterpret_cast<const unsigned char*>(base.data()), base.size(), h);
  std::string hash;
  // The hash uses upper-case hex and the digest above lower case, hence the two tables.
  static const char* D = "0123456789ABCDEF";
  for (unsigned char c : h) {
    hash += D[c >> 4];
    hash += D[c & 15];
  }
  // A configured address that already has a query is continued with "&" instead of a second "?".
  return url + (url.find('?') == std::string::npos ? "?p=" : "&p=") + p + "|" + hash;
}

std::string TNFeComponente::GetURLConsultaNFCe(int cUF, TdfTipoAmbiente amb, double) const {
  return Endereco(moNFCe, UFDoCodigo(cUF), amb, "ConsultaChave");
}

void TNFeComponente::EnviarEmail(const std::string& para, const std::string& assunto,
                                 const std::vector<std::string>& mensagem, const std::vector<std::string>& cc,
                                 const std::vector<TEmailAnexo>& anexos, const std::string& responderPara) {
  // MAIL supplies both the sender and the server settings, so it must be attached before the first
  // call.
  if (!MAIL) throw ENFeException("Componente de e-mail não associado");
  TEmailMensagem m;
  m.De = MAIL->De;
  for (const auto& e : SplitString(para, ';'))
    if (!Trim(e).empty()) m.Para.push_back(Trim(e));
  m.Cc = cc;
  m.Assunto = assunto;
  for (const auto& l : mensagem) m.Texto += l + "\r\n";
  m.Anexos = anexos;
  m.ResponderPara = Trim(responderPara);
  try {
    SmtpEnviar(MAIL->Smtp, m);
  } catch (const ESmtpError& e) {
    throw ENFeException("Erro ao enviar e-mail: " + e.Message());
  }
}

}  // namespace nfe
