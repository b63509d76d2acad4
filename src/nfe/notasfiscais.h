#pragma once
// TNotasFiscais of NotaFiscal: the front through which the system loads, generates, signs,
// validates, saves, prints and mails NF-e documents. Owned by a TNFeComponente, whose
// configuration and services it uses.
//
// Texts: XMLOriginal and XMLAssinado hold UTF-8 XML with a UTF-8 declaration, saved unchanged;
// nothing is narrowed to an 8-bit code page (text that is not UTF-8 is read as Windows-1252).
#include <memory>
#include <string>
#include <vector>

#include "nfe/nfe.h"
#include "platform/net/smtp.h"

namespace nfe {

class TNFeComponente;
class TNotasFiscais;
struct TConfiguracoes;

class NotaFiscal {
public:
  explicit NotaFiscal(TNotasFiscais& colecao);
  ~NotaFiscal();
  NotaFiscal(const NotaFiscal&) = delete;
  NotaFiscal& operator=(const NotaFiscal&) = delete;

  std::string NomeArq;
  TNFe& NFe() { return *FNFe; }
  const TNFe& NFe() const { return *FNFe; }

  const std::string& XML() const { return FXMLOriginal; }
  void SetXML(const std::string& texto) { LerXML(texto); }
  const std::string& XMLOriginal() const { return FXMLOriginal; }
  void SetXMLOriginal(const std::string& texto);
  // Signs first when empty.
  const std::string& XMLAssinado();
  void SetXMLAssinado(const std::string& texto) { FXMLAssinado = texto; }

  bool Confirmada() const;
  bool Processada() const;
  bool Cancelada() const;
  int cStat() const { return FNFe->procNFe.cStat; }
  std::string Msg() const { return FNFe->procNFe.xMotivo; }
  std::string NumID() const;
  const std::string& Alertas() const { return FAlertas; }
  const std::string& ErroValidacao() const { return FErroValidacao; }
  const std::string& ErroValidacaoCompleto() const { return FErroValidacaoCompleto; }
  const std::string& ErroRegrasdeNegocios() const { return FErroRegrasdeNegocios; }
  // What the reader could not settle in the last LerXML, one line each (empty when whole).
  const std::string& AlertasLeitura() const { return FAlertasLeitura; }

  bool LerXML(const std::string& texto);
  std::string GerarXML();
  void Assinar();
  void Validar();
  bool VerificarAssinatura();
  bool GravarXML(const std::string& nomeArquivo = "", const std::string& pathArquivo = "");
  bool GravarStream(std::string& stream);
  std::string CalcularNomeArquivoCompleto(std::string nomeArquivo = "", std::string pathArquivo = "");
  void Imprimir();
  void ImprimirPDF();
  void EnviarEmail(const std::string& para, const std::string& assunto, const std::vector<std::string>& mensagem,
                   bool enviaPDF, const std::vector<std::string>& cc = {},
                   const std::vector<TEmailAnexo>& anexos = {}, const std::string& responderPara = "");

private:
  TNFeComponente& Componente() const;
  std::string TextoReduzido();   // the NFe element alone, with the declaration
  TNotasFiscais& FColecao;
  std::unique_ptr<TNFe> FNFe;
  std::string FXMLOriginal, FXMLAssinado, FAlertas, FErroValidacao, FErroValidacaoCompleto,
      FErroRegrasdeNegocios, FAlertasLeitura;
};

class TNotasFiscais {
public:
  // Raises ENFeException "AOwner deve ser do tipo TNFeComponente" without an owner.
  explicit TNotasFiscais(TNFeComponente* owner);
  ~TNotasFiscais();

  TNFeComponente& Componente() const { return *FComponente; }
  TConfiguracoes& Configuracoes() const;
  const char* NamePath() const { return "NotaFiscal"; }

  int Count() const { return static_cast<int>(FItens.size()); }
  void Clear() { FItens.clear(); }
  void Delete(int indice);
  NotaFiscal& Add();
  NotaFiscal& Insert(int indice);
  NotaFiscal& GetItem(int indice);
  NotaFiscal& operator[](int indice) { return GetItem(indice); }
  NotaFiscal& Items(int indice) { return GetItem(indice); }

  bool LoadFromFile(const std::string& arquivo, bool gerarNFe = false);
  bool LoadFromStream(const std::string& bytes, bool gerarNFe = false);
  bool LoadFromString(const std::string& texto, bool gerarNFe = false);
  void GerarNFe();
  void Assinar();
  void Validar();
  bool VerificarAssinatura(std::string& erros);
  bool GravarXML(const std::string& pathNomeArquivo = "");
  void Imprimir();
  void ImprimirPDF();
  void ImprimirCancelado();
  void ImprimirResumido();
  void ImprimirResumidoPDF();

private:
  void ChecarDANFE() const;
  TNFeComponente* FComponente;
  std::vector<std::unique_ptr<NotaFiscal>> FItens;
};

}  // namespace nfe
