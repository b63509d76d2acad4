#pragma once
// TNFeComponente: what the NF-e screens create to handle documents. It owns the document
// collection (NotasFiscais), holds the configuration the collection reads (general, web-service,
// file and technical-responsible settings), the branch's A1 certificate, and offers the
// services the collection calls: certificate check, signing, schema validation and signature
// verification, file writing, the NF-e folder, schema names, the protocol status tests, the
// NFC-e QR code and consultation address, the DANFE and the mail.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "nfe/conversao.h"
#include "nfe/conversao_nfe.h"
#include "nfe/funcoes.h"
#include "nfe/webservices.h"
#include "platform/net/smtp.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/datetime.h"

class TCertificadoA1;

namespace nfe {

class TNFe;
class TNotasFiscais;
// The authority that authorises the NF-e (model 55) of state `uf`: "SVRS" or "SVAN" for the states
// they serve, else the state itself ("SP").
std::string AutorizadoraNFe(const std::string& uf);

class TNFeComponente;

// The DANFE printer attached to a component (the report-engine DANFE, or a test's recorder).
// `nfe` null: every document of the component's collection.
class TNFeDANFEBase {
public:
  virtual ~TNFeDANFEBase() = default;
  TdfTipoImpressao TipoDANFE = tiRetrato;   // becomes Ide.tpImp of new documents
  std::string PathPDF;                      // folder of the PDFs; "" the NF-e folder's "pdf"
  std::string Logo;                         // picture file (PNG or JPEG); "" none
  int CasasDecimaisQtd = 4, CasasDecimaisVUnCom = 4;
  bool ExibirCampoFatura = true;            // false leaves the invoice line (fat) out of the DANFE's
                                            // billing box; the instalments (dup) print either way
  TNFeComponente* NFeComponente = nullptr;

  virtual void ImprimirDANFE(const TNFe* nfe) = 0;
  virtual void ImprimirDANFEPDF(const TNFe* nfe) = 0;
  virtual void ImprimirDANFECancelado(const TNFe* nfe) = 0;
  virtual void ImprimirDANFEResumido(const TNFe* nfe) = 0;
  virtual void ImprimirDANFEPDFResumido(const TNFe* nfe) = 0;
  // The PDF folder as files are written there (with a trailing '/').
  std::string PastaPDF() const;
};

// The mail settings attached to a component: the server and the sender.
struct TNFeMail {
  TSmtpConfig Smtp;
  TEmailEndereco De;
};

struct TConfiguracoesGeral {
  TdfModeloDF ModeloDF = moNFe;
  TdfVersaoDF VersaoDF = ve400;
  TdfTipoEmissao FormaEmissao = teNormal;
  std::string FormatoAlerta = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";
  bool RetirarAcentos = true;
  bool RetirarEspacos = true;
  bool IdentarXML = false;
  bool CamposFatObrigatorios = true;
  bool AjustarTagNro = true;         // street numbers of one or two digits zero-filled to three
  TForcarGeracaoTag ForcarGerarTagRejeicao938 = fgtNunca;
  bool ExibirErroSchema = true;
  std::string IdCSC;                 // NFC-e: the id of the branch's CSC ("000001")
  std::string CSC;                   // and the CSC itself
};

struct TConfiguracoesWebServices {
  TdfTipoAmbiente Ambiente = taHomologacao;
  std::string UF = "SP";
  std::string ArquivoCA;              // CA file (PEM) for the authority's chain; "" the system's
  TTimeZoneConf TimeZoneConf;
};

struct TConfiguracoesArquivos {
  bool Salvar = true;
  bool SalvarApenasNFeProcessadas = false;
  bool SepararPorMes = true;          // a folder "yyyymm" a month
  bool EmissaoPathNFe = false;        // the month of issue instead of today's
  std::string PathNFe;                // "" the mapped "c:\pelmo\QUIREL\NFE"
  std::string PathSchemas;            // "" the mapped "C:\pelmo\QUIREL\Schemas\NFe", else the program's
  bool NormatizarMunicipios = false;
  std::string PathArquivoMunicipios;
  // The folder of a document's files, with a trailing '/'.
  std::string GetPathNFe(TDateTime data, const std::string& CNPJ, const std::string& IE, int modelo) const;
};

struct TConfiguracoesRespTec {
  int IdCSRT = 0;
  std::string CSRT;
};

struct TConfiguracoesCertificado {
  std::string PFXDados;               // the PFX bytes (TCrtDig.PFXDados); never written to disk
  std::string Senha;
};

struct TConfiguracoes {
  TConfiguracoesGeral Geral;
  TConfiguracoesWebServices WebServices;
  TConfiguracoesArquivos Arquivos;
  TConfiguracoesRespTec RespTec;
  TConfiguracoesCertificado Certificados;
};

class TNFeComponente {
public:
  TNFeComponente();
  ~TNFeComponente();
  TNFeComponente(const TNFeComponente&) = delete;
  TNFeComponente& operator=(const TNFeComponente&) = delete;

  TConfiguracoes Configuracoes;
  TNotasFiscais& NotasFiscais() { return *FNotasFiscais; }
  TNFeWebServices& WebServices() { return FWebServices; }
  TNFeDANFEBase* DANFE = nullptr;     // not owned; attaching sets its NFeComponente
  TNFeMail* MAIL = nullptr;           // not owned
  void SetDANFE(TNFeDANFEBase* danfe);

  // ---- protocol status tests ----
  static bool CstatConfirmada(int cStat);    // 100, 110, 150, 301, 302, 303
  static bool CstatProcessado(int cStat);    // the same
  static bool CstatCancelada(int cStat);     // 101, 135, 151, 155

  // ---- certificate and signing ----
  // The A1 loaded from Configuracoes.Certificados (once, until they change); ECertificado.
  const TCertificadoA1& Certificado();
  // Raises ENFeException when both CNPJs have 14 digits and differ in their root, or when the
  // document's CNPJ is invalid.
  void ValidarCNPJCertificado(const std::string& CNPJDocumento);
  // `modelo`: the template inserted when the text carries none (ModeloAssinatura, chave.h).
  std::string Assinar(const std::string& xml, const std::string& elementoDocumento,
                      const std::string& elementoAssinado, const std::string& modelo = "");
  bool Validar(const std::string& xml, const std::string& arquivoSchema, std::string& erro);
  bool VerificarAssinatura(const std::string& xml, const std::string& elementoAssinado, std::string& erro);

  // ---- files ----
  // Writes the text (with a UTF-8 declaration when it has none), creating the folders.
  // "Nome de arquivo não informado"; "Erro ao salvar." + line break + the system's message.
  bool GravarArquivo(const std::string& nomeArquivo, const std::string& texto);
  std::string PastaSchemas() const;
  bool EhAutorizacao(TdfVersaoDF versao, TdfModeloDF modelo, int cUF) const;
  std::string GerarNomeArqSchema(const std::string& layout, double versao) const;   // full path

  // ---- addresses (resources/nfe/webservices.ini, the installation's copy winning) ----
  // The address named `servico` for the model, state and environment; "" when the file has none.
  // A section under the state's abbreviation is read first; an NF-e of a state served by a shared
  // authority (SVRS, SVAN) then finds that authority's section, "[NFe SVRS Producao]".
  std::string Endereco(TdfModeloDF modelo, const std::string& uf, TdfTipoAmbiente amb,
                       const std::string& servico) const;
  // The section a shop adds for the model, state and environment ("NFe SVRS Producao" for an
  // NF-e of Rio de Janeiro; an NFC-e's is its state's own).
  static std::string SecaoEnderecos(TdfModeloDF modelo, const std::string& uf, TdfTipoAmbiente amb);
  // The installation's settings file, mapped "c:\pelmo\quirel\ret\dat\NFe.ini": section
  // [NFCe] IdCSC and CSC of the branch, [WebServices] ArquivoCA. Read when the component is made.
  static std::string ArquivoNFeIni();
  void LerNFeIni();
  // NFC-e QR code of version 2.00 (online, or offline with day, total and digest).
  std::string GetURLQRCode(int cUF, TdfTipoAmbiente amb, const std::string& chave, const std::string& destinatario,
                           TDateTime dhEmi, Currency vNF, Currency vICMS, const std::string& digestValue,
                           double versao, TdfTipoEmissao tpEmis = teNormal);
  std::string GetURLConsultaNFCe(int cUF, TdfTipoAmbiente amb, double versao) const;

  // ---- mail ----
  // "Componente de e-mail não associado" without MAIL.
  void EnviarEmail(const std::string& para, const std::string& assunto, const std::vector<std::string>& mensagem,
                   const std::vector<std::string>& cc, const std::vector<TEmailAnexo>& anexos,
                   const std::string& responderPara);

private:
  std::unique_ptr<TNotasFiscais> FNotasFiscais;
  TNFeWebServices FWebServices{*this};
  std::unique_ptr<TCertificadoA1> FCertificado;
  std::string FCertificadoDe;         // the PFX and password the loaded certificate came from
};

}  // namespace nfe
