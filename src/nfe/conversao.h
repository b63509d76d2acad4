#pragma once
// Enumerations shared by the fiscal electronic documents (DF-e) and the code text the published
// layouts write for each member. Every coded field of the NF-e model converts through one pair
// of these functions: XToStr (member to code) and StrToX (code to member, with an `ok` flag and a
// fallback member; never an exception).
//
// A code table is an ordered list of rows (code, member). Its order matters:
//  - reading, the last row whose code equals the text (ignoring case, nothing trimmed) wins;
//  - writing, the last row holding the member wins;
//  - a text that no row holds reads as the member of the first row, with ok = false;
//  - a member that no row holds writes as empty text.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace nfe {

// ---- the generic routines ---------------------------------------------------------------------

namespace detalhe {
bool MesmoCodigo(std::string_view a, std::string_view b);   // ASCII letters compared without case

// The row walk shared by every table: codigo(i) and membro(i) give row i of n.
template <class E, class FCod, class FMem>
E LerLinhas(bool& ok, std::string_view s, std::size_t n, FCod codigo, FMem membro) {
  ok = false;
  E r{};
  for (std::size_t i = 0; i < n; ++i)
    if (MesmoCodigo(codigo(i), s)) { r = membro(i); ok = true; }   // no break: the last row wins
  if (!ok && n > 0) r = membro(0);
  return r;
}
// The last row of the member wins here too; it is looked for from the end, since the writers
// turn members into codes for every item of a document.
template <class E, class FCod, class FMem>
std::string EscreverLinhas(E v, std::size_t n, FCod codigo, FMem membro) {
  for (std::size_t i = n; i-- > 0;)
    if (membro(i) == v) return std::string(codigo(i));
  return {};
}
}  // namespace detalhe

// One row of a code table.
template <class E>
struct TCodigo {
  std::string_view codigo;
  E membro;
};

template <class E>
E LerTabela(bool& ok, std::string_view s, std::span<const TCodigo<E>> t) {
  return detalhe::LerLinhas<E>(ok, s, t.size(), [&](std::size_t i) { return t[i].codigo; },
                               [&](std::size_t i) { return t[i].membro; });
}
template <class E>
std::string EscreverTabela(E v, std::span<const TCodigo<E>> t) {
  return detalhe::EscreverLinhas(v, t.size(), [&](std::size_t i) { return t[i].codigo; },
                                 [&](std::size_t i) { return t[i].membro; });
}

// Text to member through two parallel lists (codes and members, row by row). Lists of different
// lengths use their common rows only.
template <class E>
E StrToEnumerado(bool& ok, std::string_view s, std::span<const std::string_view> codigos,
                 std::span<const E> enumerados) {
  return detalhe::LerLinhas<E>(ok, s, std::min(codigos.size(), enumerados.size()),
                               [&](std::size_t i) { return codigos[i]; },
                               [&](std::size_t i) { return enumerados[i]; });
}
template <class E>
E StrToEnumerado(bool& ok, std::string_view s, std::initializer_list<std::string_view> codigos,
                 std::initializer_list<E> enumerados) {
  return StrToEnumerado<E>(ok, s, std::span<const std::string_view>(codigos.begin(), codigos.size()),
                           std::span<const E>(enumerados.begin(), enumerados.size()));
}
// Member to text through two parallel lists.
template <class E>
std::string EnumeradoToStr(E v, std::span<const std::string_view> codigos, std::span<const E> enumerados) {
  return detalhe::EscreverLinhas(v, std::min(codigos.size(), enumerados.size()),
                                 [&](std::size_t i) { return codigos[i]; },
                                 [&](std::size_t i) { return enumerados[i]; });
}
template <class E>
std::string EnumeradoToStr(E v, std::initializer_list<std::string_view> codigos,
                           std::initializer_list<E> enumerados) {
  return EnumeradoToStr<E>(v, std::span<const std::string_view>(codigos.begin(), codigos.size()),
                           std::span<const E>(enumerados.begin(), enumerados.size()));
}

// ---- types with code tables ---------------------------------------------------------------------

enum TdfIndicadorPagamento { ipVista, ipPrazo, ipOutras, ipNenhum };
enum TdfTipoImpressao { tiSemGeracao, tiRetrato, tiPaisagem, tiSimplificado, tiNFCe, tiMsgEletronica };
enum TdfTipoEmissao { teNormal, teContingencia, teSCAN, teDPEC, teFSDA, teSVCAN, teSVCRS, teSVCSP, teOffLine };
enum TdfTipoAmbiente { taProducao, taHomologacao };
enum TdfProcessoEmissao {
  peAplicativoContribuinte, peAvulsaFisco, peAvulsaContribuinte, peContribuinteAplicativoFisco
};
enum TdfOrigemMercadoria {
  oeNacional, oeEstrangeiraImportacaoDireta, oeEstrangeiraAdquiridaBrasil,
  oeNacionalConteudoImportacaoSuperior40, oeNacionalProcessosBasicos,
  oeNacionalConteudoImportacaoInferiorIgual40, oeEstrangeiraImportacaoDiretaSemSimilar,
  oeEstrangeiraAdquiridaBrasilSemSimilar, oeNacionalConteudoImportacaoSuperior70
};
enum TdfCSTIcms {
  cst00, cst10, cst20, cst30, cst40, cst41, cst45, cst50, cst51, cst60, cst70, cst80, cst81, cst90,
  cstPart10, cstPart90, cstRep41, cstVazio, cstICMSOutraUF, cstICMSSN, cstRep60
};
enum TdfCSOSNIcms {
  csosnVazio, csosn101, csosn102, csosn103, csosn201, csosn202, csosn203, csosn300, csosn400,
  csosn500, csosn900
};
enum TdfDeterminacaoBaseIcms { dbiMargemValorAgregado, dbiPauta, dbiPrecoTabelado, dbiValorOperacao, dbiNenhum };
enum TdfDeterminacaoBaseIcmsST {
  dbisPrecoTabelado, dbisListaNegativa, dbisListaPositiva, dbisListaNeutra, dbisMargemValorAgregado,
  dbisPauta, dbisValordaOperacao
};
enum TdfMotivoDesoneracaoICMS {
  mdiTaxi, mdiDeficienteFisico, mdiProdutorAgropecuario, mdiFrotistaLocadora, mdiDiplomaticoConsular,
  mdiAmazoniaLivreComercio, mdiSuframa, mdiVendaOrgaosPublicos, mdiOutros, mdiDeficienteCondutor,
  mdiDeficienteNaoCondutor, mdiOrgaoFomento, mdiOlimpiadaRio2016, mdiSolicitadoFisco
};
enum TdfCstIpi {
  ipi00, ipi49, ipi50, ipi99, ipi01, ipi02, ipi03, ipi04, ipi05, ipi51, ipi52, ipi53, ipi54, ipi55
};
enum TdfCstPis {
  pis01, pis02, pis03, pis04, pis05, pis06, pis07, pis08, pis09, pis49, pis50, pis51, pis52, pis53,
  pis54, pis55, pis56, pis60, pis61, pis62, pis63, pis64, pis65, pis66, pis67, pis70, pis71, pis72,
  pis73, pis74, pis75, pis98, pis99
};
enum TdfCstCofins {
  cof01, cof02, cof03, cof04, cof05, cof06, cof07, cof08, cof09, cof49, cof50, cof51, cof52, cof53,
  cof54, cof55, cof56, cof60, cof61, cof62, cof63, cof64, cof65, cof66, cof67, cof70, cof71, cof72,
  cof73, cof74, cof75, cof98, cof99
};
enum TdfIndicadorProcesso { ipSEFAZ, ipJusticaFederal, ipJusticaEstadual, ipSecexRFB, ipOutros };
enum TdfCRT { crtSimplesNacional, crtSimplesExcessoReceita, crtRegimeNormal };
enum TdfIndicadorTotal { itSomaTotalNFe, itNaoSomaTotalNFe };
enum TdfECFModRef { ECFModRefVazio, ECFModRef2B, ECFModRef2C, ECFModRef2D };
enum TdfISSQNcSitTrib {
  ISSQNcSitTribVazio, ISSQNcSitTribNORMAL, ISSQNcSitTribRETIDA, ISSQNcSitTribSUBSTITUTA, ISSQNcSitTribISENTA
};
enum TdfTpEvento {
  teNaoMapeado, teCCe, teCancelamento, teManifDestConfirmacao, teManifDestCiencia,
  teManifDestDesconhecimento, teManifDestOperNaoRealizada, teEncerramento, teEPEC, teInclusaoCondutor,
  teMultiModal, teRegistroPassagem, teRegistroPassagemBRId, teEPECNFe, teRegistroCTe,
  teRegistroPassagemNFeCancelado, teRegistroPassagemNFeRFID, teCTeCancelado, teMDFeCancelado,
  teVistoriaSuframa, tePedProrrog1, tePedProrrog2, teCanPedProrrog1, teCanPedProrrog2,
  teEventoFiscoPP1, teEventoFiscoPP2, teEventoFiscoCPP1, teEventoFiscoCPP2, teRegistroPassagemNFe,
  teConfInternalizacao, teCTeAutorizado, teMDFeAutorizado, tePrestDesacordo, teGTV,
  teMDFeAutorizado2, teNaoEmbarque, teMDFeCancelado2, teMDFeAutorizadoComCTe, teRegPasNfeProMDFe,
  teRegPasNfeProMDFeCte, teRegPasAutMDFeComCte, teCancelamentoMDFeAutComCTe, teAverbacaoExportacao,
  teAutCteComplementar, teCancCteComplementar, teCTeSubstituicao, teCTeAnulacao, teLiberacaoEPEC,
  teLiberacaoPrazoCanc, teAutorizadoRedespacho, teautorizadoRedespIntermed, teAutorizadoSubcontratacao,
  teautorizadoServMultimodal, teCancSubst, teAlteracaoPoltrona, teComprEntrega, teCancComprEntrega,
  teInclusaoDFe, teAutorizadoSubstituicao, teAutorizadoAjuste, teLiberacaoPrazoCancelado,
  tePagamentoOperacao
};
enum TdfDestinoOperacao { doInterna, doInterestadual, doExterior };
enum TdfConsumidorFinal { cfNao, cfConsumidorFinal };
enum TdfPresencaComprador {
  pcNao, pcPresencial, pcInternet, pcTeleatendimento, pcEntregaDomicilio,
  pcPresencialForaEstabelecimento, pcOutros
};
enum TdfFormaPagamento {
  fpDinheiro, fpCheque, fpCartaoCredito, fpCartaoDebito, fpCreditoLoja, fpValeAlimentacao,
  fpValeRefeicao, fpValePresente, fpValeCombustivel, fpDuplicataMercantil, fpBoletoBancario,
  fpSemPagamento, fpOutro
};
enum TdfBandeiraCartao {
  bcVisa, bcMasterCard, bcAmericanExpress, bcSorocred, bcDinersClub, bcElo, bcHipercard, bcAura,
  bcCabal, bcOutros
};
enum TdfRegTribISSQN {
  RTISSMicroempresaMunicipal, RTISSEstimativa, RTISSSociedadeProfissionais, RTISSCooperativa,
  RTISSMEI, RTISSMEEPP, RTISSNenhum
};
enum TdfindIEDest { inContribuinte, inIsento, inNaoContribuinte };
enum TdfTipoViaTransp {
  tvMaritima, tvFluvial, tvLacustre, tvAerea, tvPostal, tvFerroviaria, tvRodoviaria, tvConduto,
  tvMeiosProprios, tvEntradaSaidaFicta, tvCourier, tvHandcarry
};
enum TdfTipoIntermedio { tiContaPropria, tiContaOrdem, tiEncomenda };
enum TdfindISS {
  iiExigivel, iiNaoIncidencia, iiIsencao, iiExportacao, iiImunidade, iiExigSuspDecisaoJudicial,
  iiExigSuspProcessoAdm
};
enum TdfindIncentivo { iiSim, iiNao };
enum TdfTipoAutor { taEmpresaEmitente, taEmpresaDestinataria, taEmpresa, taFisco, taRFB, taOutros };
enum TdfIndOperacao { ioConsultaCSC, ioNovoCSC, ioRevogaCSC };
enum TSituacaoDFe { snAutorizado, snDenegado, snCancelado, snEncerrado };
enum TpcteModal { mdRodoviario, mdAereo, mdAquaviario, mdFerroviario, mdDutoviario, mdMultimodal };
enum TtpIntegra { tiNaoInformado, tiPagIntegrado, tiPagNaoIntegrado };
enum TdfTipoNFe { tnEntrada, tnSaida };

// ---- types without code texts -------------------------------------------------------------------

// Value type of an XML field, formatted by the generator and parsed by the reader.
enum TdfTipoCampo {
  tcStr, tcInt, tcDat, tcDatHor, tcEsp, tcDe2, tcDe3, tcDe4, tcDe10, tcHor, tcDe6, tcDatCFe,
  tcHorCFe, tcDatVcto, tcDatHorCFe, tcBoolStr, tcStrOrig, tcNumStr
};
enum TdfFormatoGravacao { fgXML, fgTXT };
enum TdfTagAssinatura { taSempre, taNunca, taSomenteSeAssinada, taSomenteParaNaoAssinada };
enum TForcarGeracaoTag { fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre };
enum TdfindISSRet { iirSim, iirNao };
enum TSchemaDFe {
  schresNFe, schresEvento, schprocNFe, schprocEventoNFe, schresCTe, schprocCTe, schprocCTeOS,
  schprocEventoCTe, schresMDFe, schprocMDFe, schprocEventoMDFe, schresBPe, schprocBPe,
  schprocEventoBPe
};
enum TDetFormato { tdetInteger, tdetMascara };
enum TdfPercentualTributos { ptValorProdutos, ptValorNF, ptPersonalizado };
enum TdfImprimeDescAcrescItem { idaiSempre, idaiNunca, idaiComValor };
enum TImprimirUnidQtdeValor { iuComercial, iuTributavel, iuComercialETributavel };
enum TPosRecibo { prCabecalho, prRodape, prEsquerda };
enum TPosReciboLayout { prlPadrao, prlBarra };

// ---- conversion pairs ---------------------------------------------------------------------------

std::string IndicadorPagamentoToStr(TdfIndicadorPagamento v);
TdfIndicadorPagamento StrToIndicadorPagamento(bool& ok, std::string_view s);
std::string TipoImpressaoToStr(TdfTipoImpressao v);
TdfTipoImpressao StrToTipoImpressao(bool& ok, std::string_view s);
std::string TipoEmissaoToStr(TdfTipoEmissao v);
TdfTipoEmissao StrToTipoEmissao(bool& ok, std::string_view s);
std::string TipoAmbienteToStr(TdfTipoAmbiente v);
TdfTipoAmbiente StrToTipoAmbiente(bool& ok, std::string_view s);
std::string ProcessoEmissaoToStr(TdfProcessoEmissao v);
TdfProcessoEmissao StrToProcessoEmissao(bool& ok, std::string_view s);
std::string OrigemMercadoriaToStr(TdfOrigemMercadoria v);
TdfOrigemMercadoria StrToOrigemMercadoria(bool& ok, std::string_view s);
// Written and read with different rows: the partition and retained-ST variants write the plain
// CST and read "10part", "90part", "41rep", "60rep"; cstICMSOutraUF writes "90" and reads "91".
std::string CSTIcmsToStr(TdfCSTIcms v);
TdfCSTIcms StrToCSTIcms(bool& ok, std::string_view s);
// csosnVazio writes "0" but reads from empty text.
std::string CSOSNIcmsToStr(TdfCSOSNIcms v);
TdfCSOSNIcms StrToCSOSNIcms(bool& ok, std::string_view s);
std::string DeterminacaoBaseIcmsToStr(TdfDeterminacaoBaseIcms v);
TdfDeterminacaoBaseIcms StrToDeterminacaoBaseIcms(bool& ok, std::string_view s);
std::string DeterminacaoBaseIcmsSTToStr(TdfDeterminacaoBaseIcmsST v);
TdfDeterminacaoBaseIcmsST StrToDeterminacaoBaseIcmsST(bool& ok, std::string_view s);
std::string MotivoDesoneracaoICMSToStr(TdfMotivoDesoneracaoICMS v);
TdfMotivoDesoneracaoICMS StrToMotivoDesoneracaoICMS(bool& ok, std::string_view s);
std::string CstIpiToStr(TdfCstIpi v);
TdfCstIpi StrToCstIpi(bool& ok, std::string_view s);
std::string CstPisToStr(TdfCstPis v);
TdfCstPis StrToCstPis(bool& ok, std::string_view s);
std::string CstCofinsToStr(TdfCstCofins v);
TdfCstCofins StrToCstCofins(bool& ok, std::string_view s);
std::string IndicadorProcessoToStr(TdfIndicadorProcesso v);
TdfIndicadorProcesso StrToIndicadorProcesso(bool& ok, std::string_view s);
// crtRegimeNormal is read from empty text and from "3", and written as "3".
std::string CRTToStr(TdfCRT v);
TdfCRT StrToCRT(bool& ok, std::string_view s);
std::string IndicadorTotalToStr(TdfIndicadorTotal v);
TdfIndicadorTotal StrToIndicadorTotal(bool& ok, std::string_view s);
std::string ECFModRefToStr(TdfECFModRef v);
TdfECFModRef StrToECFModRef(bool& ok, std::string_view s);
std::string ISSQNcSitTribToStr(TdfISSQNcSitTrib v);
TdfISSQNcSitTrib StrToISSQNcSitTrib(bool& ok, std::string_view s);
std::string DestinoOperacaoToStr(TdfDestinoOperacao v);
TdfDestinoOperacao StrToDestinoOperacao(bool& ok, std::string_view s);
std::string ConsumidorFinalToStr(TdfConsumidorFinal v);
TdfConsumidorFinal StrToConsumidorFinal(bool& ok, std::string_view s);
std::string PresencaCompradorToStr(TdfPresencaComprador v);
TdfPresencaComprador StrToPresencaComprador(bool& ok, std::string_view s);
std::string FormaPagamentoToStr(TdfFormaPagamento v);
TdfFormaPagamento StrToFormaPagamento(bool& ok, std::string_view s);
std::string BandeiraCartaoToStr(TdfBandeiraCartao v);
TdfBandeiraCartao StrToBandeiraCartao(bool& ok, std::string_view s);
std::string RegTribISSQNToStr(TdfRegTribISSQN v);
TdfRegTribISSQN StrToRegTribISSQN(bool& ok, std::string_view s);
std::string indIEDestToStr(TdfindIEDest v);
TdfindIEDest StrToindIEDest(bool& ok, std::string_view s);
std::string TipoViaTranspToStr(TdfTipoViaTransp v);
TdfTipoViaTransp StrToTipoViaTransp(bool& ok, std::string_view s);
std::string TipoIntermedioToStr(TdfTipoIntermedio v);
TdfTipoIntermedio StrToTipoIntermedio(bool& ok, std::string_view s);
std::string indISSToStr(TdfindISS v);
TdfindISS StrToindISS(bool& ok, std::string_view s);
std::string indIncentivoToStr(TdfindIncentivo v);
TdfindIncentivo StrToindIncentivo(bool& ok, std::string_view s);
std::string TipoAutorToStr(TdfTipoAutor v);
TdfTipoAutor StrToTipoAutor(bool& ok, std::string_view s);
std::string IndOperacaoToStr(TdfIndOperacao v);
TdfIndOperacao StrToIndOperacao(bool& ok, std::string_view s);
TSituacaoDFe StrToSituacaoDFe(bool& ok, std::string_view s);
TpcteModal StrToModal(bool& ok, std::string_view s);
std::string tpIntegraToStr(TtpIntegra v);
TtpIntegra StrTotpIntegra(bool& ok, std::string_view s);
std::string TipoNFeToStr(TdfTipoNFe v);
TdfTipoNFe StrToTipoNFe(bool& ok, std::string_view s);

// ---- fixed lookups ------------------------------------------------------------------------------

// Position part of the layout id of the ICMS sub-group ("02" for cst00: id N02); empty for
// members without a sub-group (cst45, cstVazio, cstICMSOutraUF, cstICMSSN).
std::string CSTIcmsToIdGrupo(TdfCSTIcms v);
// Suffix of the Simples Nacional sub-group name ("101": ICMSSN101); 102, 103, 300 and 400 share
// ICMSSN102, 202 and 203 share ICMSSN202.
std::string CSOSNIcmsToSufixoGrupo(TdfCSOSNIcms v);
std::string CSOSNIcmsToIdGrupo(TdfCSOSNIcms v);   // "10c" for csosn101: id N10c
std::string IndicadorProcessoToDescricao(TdfIndicadorProcesso v);
std::string FormaPagamentoToDescricao(TdfFormaPagamento v);
std::string TpEventoToStr(TdfTpEvento v);          // six digits; "-99999" for teNaoMapeado
std::string TpEventoToNome(TdfTpEvento v);         // folder name of stored events
std::string CodigoUFToSigla(int codigo);           // empty for a code not in the table
namespace detalhe {
std::span<const TCodigo<int>> TabelaUF();          // the 27 states: letters and IBGE code
}
// Kind of a document in a distribution result from its schema name ("resNFe_v1.01.xsd");
// raises Exception for a name that is no member.
TSchemaDFe StrToSchemaDFe(std::string_view s);

// ---- event-code parsers by DF-e kind ------------------------------------------------------------

using TStrToTpEvento = TdfTpEvento (*)(bool& ok, std::string_view s);
struct TStrToTpEventoDFe {
  TStrToTpEvento StrToTpEventoMethod;
  std::string NomeDFe;   // upper case
};
// Adds the parser unless the kind (case ignored) already has one: the first registration stays.
void RegistrarStrToTpEventoDFe(TStrToTpEvento parser, std::string_view nomeDFe);
// teNaoMapeado with ok = false when the kind has no parser.
TdfTpEvento StrToTpEventoDFe(bool& ok, std::string_view s, std::string_view nomeDFe);

}  // namespace nfe
