#pragma once
// TNFeW: writes one NF-e document (models 55 and 65) as the XML of layout 2.00, 3.10 or 4.00,
// group by group in the layout's order, with the access key and the signature element. Every
// fault is an alert of the generator; a run succeeds exactly when it raised none. The text is in
// Gerador.ArquivoFormatoXML in every case.
#include <string>
#include <string_view>

#include "nfe/gerador.h"
#include "nfe/nfe.h"

namespace nfe {

namespace nfew {
struct TContribuicao;
struct TValoresContribuicao;
}

class TNFeW {
public:
  // Writer options (not the generator's text options, which live in Gerador.Opcoes).
  class TGeradorOpcoes {
  public:
    bool AjustarTagNro = true;                  // street numbers of 1 or 2 digits padded to 3
    bool GerarTagIPIparaNaoTributado = true;    // IPI group for items without IPI
    bool GerarTXTSimultaneamente = false;
    bool NormatizarMunicipios = false;          // complete municipality codes and names from files
    TdfTagAssinatura GerarTagAssinatura = taSomenteSeAssinada;
    std::string PathArquivoMunicipios;
    bool ValidarInscricoes = false;             // state registrations and SUFRAMA checked
    bool ValidarListaServicos = false;          // service list codes checked
    bool CamposFatObrigatorios = true;          // billing fields required from layout 4.00 on
    TForcarGeracaoTag ForcarGerarTagRejeicao938 = fgtNunca;
  };

  explicit TNFeW(TNFe& AOwner);

  TGerador Gerador;
  TNFe& NFe;
  TGeradorOpcoes Opcoes;
  int IdCSRT = 0;        // technical responsible's code and its identifier
  std::string CSRT;

  // True when the run raised no alert. Sets infNFe.ID, Ide.cDV and Ide.cNF from the key; before
  // layout 3.10 also resets Dest.indIEDest.
  bool GerarXml();
  std::string ObterNomeArquivo() const;   // the key followed by "-nfe.xml"

private:
  // frame, identification and parties
  void GerarInfNFe();
  void GerarIde();
  void GerarRefNFe(int i);
  void GerarEmit();
  void GerarEnderEmit();
  void GerarAvulsa();
  void GerarDest();
  void GerarEnderDest(int cMun, const std::string& xMun, const std::string& UF);
  void GerarLocal(const TLocal& local, char letra, bool ajustarMunicipio);
  void GerarCamposEndereco(char letra, int primeiro, const TEndereco& e, int cMun, const std::string& xMun,
                           const std::string& UF, bool emitente);
  void GerarAutXML();
  void GerarProtocolo();
  // items and product groups
  void GerarDet();
  void GerarDetProd(int i);
  void GerarDetProdDI(int i);
  void GerarDetProdDetExport(int i);
  void GerarDetProdRastro(int i);
  void GerarCamposLote(char letra, int primeiro, const std::string& nLote, Currency qLote, TDateTime dFab,
                       TDateTime dVal);
  void GerarDetProdVeicProd(int i);
  void GerarDetProdMed(int i);
  void GerarDetProdArma(int i);
  void GerarDetProdComb(int i);
  void GerarCIDE(int i);
  void GerarEncerrante(int i);
  void GerarICMSCombTail(int i);
  // item taxes
  void GerarImposto(int i);
  void GerarICMS(int i);
  void GerarIPI(int i);
  void GerarII(int i);
  void GerarPIS(int i);
  void GerarPISST(int i);
  void GerarCOFINS(int i);
  void GerarCOFINSST(int i);
  void GerarISSQN(int i);
  void GerarICMSUFDest(int i);
  void GerarImpostoDevol(int i);
  void GerarContribuicao(const nfew::TContribuicao& c, const nfew::TValoresContribuicao& v);
  void GerarContribuicaoST(const nfew::TContribuicao& c, const nfew::TValoresContribuicao& v);
  // totals, transport, billing and payment
  void GerarTotal();
  void GerarICMSTot();
  void GerarISSQNtot();
  void GerarRetTrib();
  void GerarTransp();
  void GerarTransporta();
  void GerarRetTransp();
  void GerarVeicTransp();
  void GerarReboque();
  void GerarVol();
  void GerarLacres(int i);
  void GerarCobr();
  void GerarFat();
  void GerarDup();
  void GerarPag();
  // additional information, export, purchase, cane, technical responsible
  void GerarInfAdic();
  void GerarObsCont();
  void GerarObsFisco();
  void GerarProcRef();
  void GerarExporta();
  void GerarCompra();
  void GerarCana();
  void GerarForDia();
  void GerarDeduc();
  void GerarInfRespTec();

  // Fields shared by many groups.
  void CampoPerc(std::string_view id, std::string_view tag, Currency valor, int ocorrencias,
                 std::string_view descricao);   // 4 decimals from layout 3.10, else 2
  void CampoValor(std::string_view id, std::string_view tag, Currency valor, int ocorrencias,
                  std::string_view descricao);  // 2 decimals, 15 digits
  void AlertaUF(std::string_view id, std::string_view tag, std::string_view uf);
  void AlertaCodigoUF(std::string_view id, std::string_view tag, int cUF);
  void AlertaMunicipio(std::string_view id, std::string_view tag, int cMun);
  void AlertaPais(std::string_view id, std::string_view tag, int cPais);
  void AlertaOcorrencias(std::string_view id, std::string_view tag, std::string_view descricao, int quantidade,
                         int maximo);
  // Municipality code, name and state as written for a country: abroad they become 9999999,
  // "EXTERIOR" and "EX"; completed from the municipality files when asked.
  void AjustarMunicipio(int cPais, int& cMun, std::string& xMun, std::string& UF) const;
  std::string DataHoraComFuso(TDateTime d) const;

  bool FUsar_tcDe4 = false;
  double FVersaoNum = 0;
  std::string FVersao;
  std::string FChaveNFe;
};

}  // namespace nfe
