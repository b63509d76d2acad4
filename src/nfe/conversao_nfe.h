#pragma once
// Enumerations that belong to the NF-e alone, with their code texts and the printed texts of
// the DANFE, on the code-table rules of conversao.h. The NF-e event-code parser is registered
// under "NFe" when the program starts.
#include <string>
#include <string_view>

#include "nfe/conversao.h"

namespace nfe {

enum TdfFinalidadeNFe { fnNormal, fnComplementar, fnAjuste, fnDevolucao };
enum TdfModeloDF { moNFe, moNFCe };
enum TdfVersaoDF { ve200, ve300, ve310, ve400 };
enum TdfVersaoQrCode { veqr000, veqr100, veqr200 };
enum TdfTipoOperacao { toVendaConcessionaria, toFaturamentoDireto, toVendaDireta, toOutros };
enum TdfCondicaoVeiculo { cvAcabado, cvInacabado, cvSemiAcabado };
enum TdfTipoArma { taUsoPermitido, taUsoRestrito };
enum TdfIndEscala { ieRelevante, ieNaoRelevante, ieNenhum };
enum TdfModalidadeFrete {
  mfContaEmitente, mfContaDestinatario, mfContaTerceiros, mfProprioRemetente, mfProprioDestinatario,
  mfSemFrete
};
enum TdfInformacoesDePagamento { eipNunca, eipAdicionais, eipQuadro };
enum TLayOut {
  LayNfeRecepcao, LayNfeRetRecepcao, LayNfeCancelamento, LayNfeInutilizacao, LayNfeConsulta,
  LayNfeStatusServico, LayNfeCadastro, LayNFeCCe, LayNFeEvento, LayNFeEventoAN, LayNFeConsNFeDest,
  LayNFeDownloadNFe, LayNfeAutorizacao, LayNfeRetAutorizacao, LayAdministrarCSCNFCe, LayDistDFeInt,
  LayNFCeEPEC
};
enum TSchemaNFe {
  schErro, schNfe, schcancNFe, schInutNFe, schEnvCCe, schEnvEventoCancNFe, schEnvConfRecebto,
  schEnvEPEC, schconsReciNFe, schconsSitNFe, schconsStatServ, schconsCad, schenvEvento,
  schconsNFeDest, schdownloadNFe, schretEnviNFe, schadmCscNFCe, schdistDFeInt, scheventoEPEC,
  schCancSubst, schPedProrrog1, schPedProrrog2, schCanPedProrrog1, schCanPedProrrog2,
  schManifDestConfirmacao, schManifDestCiencia, schManifDestDesconhecimento,
  schManifDestOperNaoRealizada
};
enum TStatusNFeComponente {
  stIdle, stNFeStatusServico, stNFeRecepcao, stNFeRetRecepcao, stNFeConsulta, stNFeCancelamento,
  stNFeInutilizacao, stNFeRecibo, stNFeCadastro, stNFeEmail, stNFeCCe, stNFeEvento, stConsNFeDest,
  stDownloadNFe, stAdmCSCNFCe, stDistDFeInt, stEnvioWebService
};

std::string FinalidadeNFeToStr(TdfFinalidadeNFe v);
TdfFinalidadeNFe StrToFinalidadeNFe(bool& ok, std::string_view s);
std::string ModeloDFToStr(TdfModeloDF v);                // "55", "65"
TdfModeloDF StrToModeloDF(bool& ok, std::string_view s);
std::string VersaoDFToStr(TdfVersaoDF v);                // "2.00", "3.00", "3.10", "4.00"
TdfVersaoDF StrToVersaoDF(bool& ok, std::string_view s);  // only those four texts are codes
std::string VersaoQrCodeToStr(TdfVersaoQrCode v);
std::string TipoOperacaoToStr(TdfTipoOperacao v);
TdfTipoOperacao StrToTipoOperacao(bool& ok, std::string_view s);
std::string CondicaoVeiculoToStr(TdfCondicaoVeiculo v);
TdfCondicaoVeiculo StrToCondicaoVeiculo(bool& ok, std::string_view s);
std::string TipoArmaToStr(TdfTipoArma v);
TdfTipoArma StrToTipoArma(bool& ok, std::string_view s);
std::string IndEscalaToStr(TdfIndEscala v);              // ieNenhum writes and reads empty text
TdfIndEscala StrToIndEscala(bool& ok, std::string_view s);
std::string ModalidadeFreteToStr(TdfModalidadeFrete v);
TdfModalidadeFrete StrToModalidadeFrete(bool& ok, std::string_view s);
std::string LayOutToServico(TLayOut v);                  // web-service name
TLayOut ServicoToLayOut(bool& ok, std::string_view s);   // "RecepcaoEvento" gives LayNFeEventoAN
// The NF-e event codes only; "110112" is teCancSubst, "110113" (EPEC of other kinds) is none.
TdfTpEvento StrToTpEventoNFe(bool& ok, std::string_view s);

std::string ModeloDFToPrefixo(TdfModeloDF v);            // "NFCe" for moNFCe, else "NFe"
double VersaoDFToDbl(TdfVersaoDF v);                     // 2, 3, 3.1, 4; 0 outside the type
TdfVersaoDF DblToVersaoDF(bool& ok, double d);           // by ranges; always answers
double VersaoQrCodeToDbl(TdfVersaoQrCode v);
TSchemaNFe LayOutToSchema(TLayOut v);                    // schema of the request message
std::string SchemaNFeToStr(TSchemaNFe v);                // the member name without "sch"
std::string SchemaEventoToStr(TSchemaNFe v);             // "e110110" ...; empty for non-events
// The schema name of a web service: empty text when the service name is not known.
std::string ServicoToSchemaNFe(std::string_view servico);

// Printed texts of the DANFE. Lookups by number or text fall back to the code followed by
// "NÃO DEFINIDO"/"NÃO DEFINIDA"; lookups by member give empty text for a member without a row.
std::string TipoRestricaoToDescricao(int v);
std::string CorDENATRANToDescricao(std::string_view v);
std::string CondicaoVeiculoToDescricao(TdfCondicaoVeiculo v);
std::string VINToDescricao(std::string_view v);
std::string EspecieVeiculoToDescricao(int v);
std::string TipoVeiculoToDescricao(int v);
std::string TipoCombustivelToDescricao(std::string_view v);
std::string TipoOperacaoToDescricao(TdfTipoOperacao v);
std::string TipoArmaToDescricao(TdfTipoArma v);
std::string ModalidadeFreteToDescricao(TdfModalidadeFrete v, TdfVersaoDF versao);

}  // namespace nfe
