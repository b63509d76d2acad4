/*
 * Translates the NF-e enumerations to and from the short text codes used in the documents. Most
 * conversions go through a constant table of text and member rows, and PAR_CONVERSAO builds a
 * writer and a reader over one such table. Where several members share a written code, as in the
 * ICMS situations, writing and reading use separate tables. Event kinds, schema names and the
 * PIS/COFINS codes are matched by enum ordinal instead, so the order of those enums is part of the
 * contract. The one piece of changing state is the registry of event parsers, which must be filled
 * by RegistrarStrToTpEventoDFe before StrToTpEventoDFe can find a parser.
 */
#include "nfe/conversao.h"

#include <array>
#include <vector>

#include "platform/rtl/sysutils.h"

namespace nfe {

namespace detalhe {
// Compares two codes ignoring case for the letters a to z only. Any other byte must match exactly,
// so accented UTF-8 letters are not folded. Nothing is trimmed or zero-padded: "10PART" equals
// "10part", but "1" differs from "01".
bool MesmoCodigo(std::string_view a, std::string_view b) {
  // Unequal lengths end here, which also keeps b[i] in range in the loop bounded by a.size().
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}
}  // namespace detalhe

namespace {

// N is written out at each table and must equal its number of rows. One row too many does not
// compile, but one too few does, leaving a blank row at the end; change the number together with
// the rows.
template <class E, std::size_t N>
using Tabela = std::array<TCodigo<E>, N>;

// One conversion pair over one table.
#define PAR_CONVERSAO(Tipo, ParaTexto, DeTexto, tabela)                                         \
  std::string ParaTexto(Tipo v) { return EscreverTabela<Tipo>(v, tabela); }                     \
  Tipo DeTexto(bool& ok, std::string_view s) { return LerTabela<Tipo>(ok, s, tabela); }

// The empty text has its own member here, so an absent indicator is distinct from "2", ipOutras.
constexpr Tabela<TdfIndicadorPagamento, 4> kIndicadorPagamento{{
    {"0", ipVista}, {"1", ipPrazo}, {"2", ipOutras}, {"", ipNenhum}}};
constexpr Tabela<TdfTipoImpressao, 6> kTipoImpressao{{
    {"0", tiSemGeracao}, {"1", tiRetrato}, {"2", tiPaisagem}, {"3", tiSimplificado}, {"4", tiNFCe},
    {"5", tiMsgEletronica}}};
constexpr Tabela<TdfTipoEmissao, 9> kTipoEmissao{{
    {"1", teNormal}, {"2", teContingencia}, {"3", teSCAN}, {"4", teDPEC}, {"5", teFSDA},
    {"6", teSVCAN}, {"7", teSVCRS}, {"8", teSVCSP}, {"9", teOffLine}}};
constexpr Tabela<TdfTipoAmbiente, 2> kTipoAmbiente{{{"1", taProducao}, {"2", taHomologacao}}};
constexpr Tabela<TdfProcessoEmissao, 4> kProcessoEmissao{{
    {"0", peAplicativoContribuinte}, {"1", peAvulsaFisco}, {"2", peAvulsaContribuinte},
    {"3", peContribuinteAplicativoFisco}}};
constexpr Tabela<TdfOrigemMercadoria, 9> kOrigemMercadoria{{
    {"0", oeNacional}, {"1", oeEstrangeiraImportacaoDireta}, {"2", oeEstrangeiraAdquiridaBrasil},
    {"3", oeNacionalConteudoImportacaoSuperior40}, {"4", oeNacionalProcessosBasicos},
    {"5", oeNacionalConteudoImportacaoInferiorIgual40}, {"6", oeEstrangeiraImportacaoDiretaSemSimilar},
    {"7", oeEstrangeiraAdquiridaBrasilSemSimilar}, {"8", oeNacionalConteudoImportacaoSuperior70}}};

// The ICMS situation writes and reads through different rows (same members, same order).
constexpr Tabela<TdfCSTIcms, 21> kCSTIcmsEscrita{{
    {"", cstVazio}, {"00", cst00}, {"10", cst10}, {"20", cst20}, {"30", cst30}, {"40", cst40},
    {"41", cst41}, {"45", cst45}, {"50", cst50}, {"51", cst51}, {"60", cst60}, {"70", cst70},
    {"80", cst80}, {"81", cst81}, {"90", cst90}, {"90", cstICMSOutraUF}, {"SN", cstICMSSN},
    {"10", cstPart10}, {"90", cstPart90}, {"41", cstRep41}, {"60", cstRep60}}};
// Reading needs a distinct text for each member, while the writing table repeats "10", "41", "60"
// and "90". The shared ones therefore get private spellings here: "91", "10part", "90part",
// "41rep" and "60rep". As a result a written code does not always lead back to its member:
// cstPart10 is written "10", and "10" reads as cst10.
constexpr Tabela<TdfCSTIcms, 21> kCSTIcmsLeitura{{
    {"", cstVazio}, {"00", cst00}, {"10", cst10}, {"20", cst20}, {"30", cst30}, {"40", cst40},
    {"41", cst41}, {"45", cst45}, {"50", cst50}, {"51", cst51}, {"60", cst60}, {"70", cst70},
    {"80", cst80}, {"81", cst81}, {"90", cst90}, {"91", cstICMSOutraUF}, {"SN", cstICMSSN},
    {"10part", cstPart10}, {"90part", cstPart90}, {"41rep", cstRep41}, {"60rep", cstRep60}}};
// For writing only, since members share ids: cst40, cst41 and cst50 all give "06". Four members
// have no row: cstVazio, cst45, cstICMSOutraUF and cstICMSSN.
constexpr Tabela<TdfCSTIcms, 17> kCSTIcmsIdGrupo{{
    {"02", cst00}, {"03", cst10}, {"04", cst20}, {"05", cst30}, {"06", cst40}, {"06", cst41},
    {"06", cst50}, {"07", cst51}, {"08", cst60}, {"09", cst70}, {"10", cst80}, {"11", cst81},
    {"12", cst90}, {"10a", cstPart10}, {"10a", cstPart90}, {"10b", cstRep41}, {"10b", cstRep60}}};

// Differs from the reading table below in one row: csosnVazio is written "0" but is read from the
// empty text. The other ten codes are the same both ways.
constexpr Tabela<TdfCSOSNIcms, 11> kCSOSNEscrita{{
    {"0", csosnVazio}, {"101", csosn101}, {"102", csosn102}, {"103", csosn103}, {"201", csosn201},
    {"202", csosn202}, {"203", csosn203}, {"300", csosn300}, {"400", csosn400}, {"500", csosn500},
    {"900", csosn900}}};
constexpr Tabela<TdfCSOSNIcms, 11> kCSOSNLeitura{{
    {"", csosnVazio}, {"101", csosn101}, {"102", csosn102}, {"103", csosn103}, {"201", csosn201},
    {"202", csosn202}, {"203", csosn203}, {"300", csosn300}, {"400", csosn400}, {"500", csosn500},
    {"900", csosn900}}};
// Folds the situations that share a group into one suffix: 103, 300 and 400 go with "102", and 203
// goes with "202". This loses the exact situation, so it cannot serve for reading; the situation's
// own code comes from kCSOSNEscrita. csosnVazio has no row.
constexpr Tabela<TdfCSOSNIcms, 10> kCSOSNSufixo{{
    {"101", csosn101}, {"102", csosn102}, {"102", csosn103}, {"201", csosn201}, {"202", csosn202},
    {"202", csosn203}, {"102", csosn300}, {"102", csosn400}, {"500", csosn500}, {"900", csosn900}}};
// Groups the members exactly as kCSOSNSufixo does, with an id in place of the suffix: csosn300
// gives suffix "102" there and id "10d" here. A member moved to another group has to move in both
// tables.
constexpr Tabela<TdfCSOSNIcms, 10> kCSOSNIdGrupo{{
    {"10c", csosn101}, {"10d", csosn102}, {"10d", csosn103}, {"10e", csosn201}, {"10f", csosn202},
    {"10f", csosn203}, {"10d", csosn300}, {"10d", csosn400}, {"10g", csosn500}, {"10h", csosn900}}};

// dbiNenhum stands for the empty text; the ST table that follows has no such row.
constexpr Tabela<TdfDeterminacaoBaseIcms, 5> kDeterminacaoBaseIcms{{
    {"0", dbiMargemValorAgregado}, {"1", dbiPauta}, {"2", dbiPrecoTabelado}, {"3", dbiValorOperacao},
    {"", dbiNenhum}}};
constexpr Tabela<TdfDeterminacaoBaseIcmsST, 7> kDeterminacaoBaseIcmsST{{
    {"0", dbisPrecoTabelado}, {"1", dbisListaNegativa}, {"2", dbisListaPositiva}, {"3", dbisListaNeutra},
    {"4", dbisMargemValorAgregado}, {"5", dbisPauta}, {"6", dbisValordaOperacao}}};
// The codes are not consecutive (12 is followed by 16, then 90), so a code can't be worked out
// from a member's position.
constexpr Tabela<TdfMotivoDesoneracaoICMS, 14> kMotivoDesoneracao{{
    {"1", mdiTaxi}, {"2", mdiDeficienteFisico}, {"3", mdiProdutorAgropecuario}, {"4", mdiFrotistaLocadora},
    {"5", mdiDiplomaticoConsular}, {"6", mdiAmazoniaLivreComercio}, {"7", mdiSuframa},
    {"8", mdiVendaOrgaosPublicos}, {"9", mdiOutros}, {"10", mdiDeficienteCondutor},
    {"11", mdiDeficienteNaoCondutor}, {"12", mdiOrgaoFomento}, {"16", mdiOlimpiadaRio2016},
    {"90", mdiSolicitadoFisco}}};
// Rows are not in numeric order: "99" is fourth, ahead of "01". Look for an existing code in the
// whole table before adding one.
constexpr Tabela<TdfCstIpi, 14> kCstIpi{{
    {"00", ipi00}, {"49", ipi49}, {"50", ipi50}, {"99", ipi99}, {"01", ipi01}, {"02", ipi02},
    {"03", ipi03}, {"04", ipi04}, {"05", ipi05}, {"51", ipi51}, {"52", ipi52}, {"53", ipi53},
    {"54", ipi54}, {"55", ipi55}}};

// PIS and COFINS share their 33 codes, member n of one type pairing with member n of the other.
constexpr std::array<std::string_view, 33> kCodigosPisCofins{
    "01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50", "51", "52", "53", "54", "55", "56",
    "60", "61", "62", "63", "64", "65", "66", "67", "70", "71", "72", "73", "74", "75", "98", "99"};
// Builds the PIS or COFINS table at compile time from the shared code list, so the two can't drift
// apart. E must have 33 members numbered from 0 without gaps, in the order of kCodigosPisCofins.
template <class E>
constexpr std::array<TCodigo<E>, 33> TabelaPisCofins() {
  std::array<TCodigo<E>, 33> t{};
  // The member is simply the index cast to E: index 0 pairs with "01", 9 with "49" and 32 with
  // "99". A member inserted in the middle of the enum without its code at the same place would
  // shift every later pair.
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = {kCodigosPisCofins[i], static_cast<E>(i)};
  return t;
}
constexpr auto kCstPis = TabelaPisCofins<TdfCstPis>();
constexpr auto kCstCofins = TabelaPisCofins<TdfCstCofins>();

constexpr Tabela<TdfIndicadorProcesso, 5> kIndicadorProcesso{{
    {"0", ipSEFAZ}, {"1", ipJusticaFederal}, {"2", ipJusticaEstadual}, {"3", ipSecexRFB}, {"9", ipOutros}}};
// crtRegimeNormal has two rows, so both the empty text and "3" stand for it. Because of that, the
// text written for this member depends on which of its rows is taken, and the order of the rows
// matters.
constexpr Tabela<TdfCRT, 4> kCRT{{
    {"", crtRegimeNormal}, {"1", crtSimplesNacional}, {"2", crtSimplesExcessoReceita}, {"3", crtRegimeNormal}}};
constexpr Tabela<TdfIndicadorTotal, 2> kIndicadorTotal{{{"0", itNaoSomaTotalNFe}, {"1", itSomaTotalNFe}}};
constexpr Tabela<TdfECFModRef, 4> kECFModRef{{
    {"", ECFModRefVazio}, {"2B", ECFModRef2B}, {"2C", ECFModRef2C}, {"2D", ECFModRef2D}}};
constexpr Tabela<TdfISSQNcSitTrib, 5> kISSQNcSitTrib{{
    {"", ISSQNcSitTribVazio}, {"N", ISSQNcSitTribNORMAL}, {"R", ISSQNcSitTribRETIDA},
    {"S", ISSQNcSitTribSUBSTITUTA}, {"I", ISSQNcSitTribISENTA}}};
constexpr Tabela<TdfDestinoOperacao, 3> kDestinoOperacao{{
    {"1", doInterna}, {"2", doInterestadual}, {"3", doExterior}}};
constexpr Tabela<TdfConsumidorFinal, 2> kConsumidorFinal{{{"0", cfNao}, {"1", cfConsumidorFinal}}};
// The codes jump from "5" to "9".
constexpr Tabela<TdfPresencaComprador, 7> kPresencaComprador{{
    {"0", pcNao}, {"1", pcPresencial}, {"2", pcInternet}, {"3", pcTeleatendimento},
    {"4", pcEntregaDomicilio}, {"5", pcPresencialForaEstabelecimento}, {"9", pcOutros}}};
constexpr Tabela<TdfFormaPagamento, 13> kFormaPagamento{{
    {"01", fpDinheiro}, {"02", fpCheque}, {"03", fpCartaoCredito}, {"04", fpCartaoDebito},
    {"05", fpCreditoLoja}, {"10", fpValeAlimentacao}, {"11", fpValeRefeicao}, {"12", fpValePresente},
    {"13", fpValeCombustivel}, {"14", fpDuplicataMercantil}, {"15", fpBoletoBancario},
    {"90", fpSemPagamento}, {"99", fpOutro}}};
// Names for people to read, used only by FormaPagamentoToDescricao. It covers the same 13 members
// as kFormaPagamento, so a new payment form needs a row in both.
constexpr Tabela<TdfFormaPagamento, 13> kFormaPagamentoDescricao{{
    {"Dinheiro", fpDinheiro}, {"Cheque", fpCheque}, {"Cartão de Crédito", fpCartaoCredito},
    {"Cartão de Débito", fpCartaoDebito}, {"Crédito Loja", fpCreditoLoja},
    {"Vale Alimentação", fpValeAlimentacao}, {"Vale Refeição", fpValeRefeicao},
    {"Vale Presente", fpValePresente}, {"Vale Combustível", fpValeCombustivel},
    {"Duplicata Mercantil", fpDuplicataMercantil}, {"Boleto Bancário", fpBoletoBancario},
    {"Sem Pagamento", fpSemPagamento}, {"Outro", fpOutro}}};
constexpr Tabela<TdfBandeiraCartao, 10> kBandeiraCartao{{
    {"01", bcVisa}, {"02", bcMasterCard}, {"03", bcAmericanExpress}, {"04", bcSorocred},
    {"05", bcDinersClub}, {"06", bcElo}, {"07", bcHipercard}, {"08", bcAura}, {"09", bcCabal},
    {"99", bcOutros}}};
constexpr Tabela<TdfRegTribISSQN, 7> kRegTribISSQN{{
    {"0", RTISSNenhum}, {"1", RTISSMicroempresaMunicipal}, {"2", RTISSEstimativa},
    {"3", RTISSSociedadeProfissionais}, {"4", RTISSCooperativa}, {"5", RTISSMEI}, {"6", RTISSMEEPP}}};
// The codes are 1, 2 and 9, so a member's ordinal can't stand in for its code.
constexpr Tabela<TdfindIEDest, 3> kindIEDest{{{"1", inContribuinte}, {"2", inIsento}, {"9", inNaoContribuinte}}};
constexpr Tabela<TdfTipoViaTransp, 12> kTipoViaTransp{{
    {"1", tvMaritima}, {"2", tvFluvial}, {"3", tvLacustre}, {"4", tvAerea}, {"5", tvPostal},
    {"6", tvFerroviaria}, {"7", tvRodoviaria}, {"8", tvConduto}, {"9", tvMeiosProprios},
    {"10", tvEntradaSaidaFicta}, {"11", tvCourier}, {"12", tvHandcarry}}};
constexpr Tabela<TdfTipoIntermedio, 3> kTipoIntermedio{{
    {"1", tiContaPropria}, {"2", tiContaOrdem}, {"3", tiEncomenda}}};
constexpr Tabela<TdfindISS, 7> kindISS{{
    {"1", iiExigivel}, {"2", iiNaoIncidencia}, {"3", iiIsencao}, {"4", iiExportacao}, {"5", iiImunidade},
    {"6", iiExigSuspDecisaoJudicial}, {"7", iiExigSuspProcessoAdm}}};
constexpr Tabela<TdfindIncentivo, 2> kindIncentivo{{{"1", iiSim}, {"2", iiNao}}};
// Codes 4, 7 and 8 have no member here.
constexpr Tabela<TdfTipoAutor, 6> kTipoAutor{{
    {"1", taEmpresaEmitente}, {"2", taEmpresaDestinataria}, {"3", taEmpresa}, {"5", taFisco},
    {"6", taRFB}, {"9", taOutros}}};
constexpr Tabela<TdfIndOperacao, 3> kIndOperacao{{{"1", ioConsultaCSC}, {"2", ioNovoCSC}, {"3", ioRevogaCSC}}};
// Used only for reading, by StrToSituacaoDFe.
constexpr Tabela<TSituacaoDFe, 4> kSituacaoDFe{{
    {"1", snAutorizado}, {"2", snDenegado}, {"3", snCancelado}, {"4", snEncerrado}}};
constexpr Tabela<TpcteModal, 6> kModal{{
    {"01", mdRodoviario}, {"02", mdAereo}, {"03", mdAquaviario}, {"04", mdFerroviario},
    {"05", mdDutoviario}, {"06", mdMultimodal}}};
// The empty text is a valid value with its own member, which keeps "not informed" apart from "2",
// not integrated.
constexpr Tabela<TtpIntegra, 3> ktpIntegra{{{"", tiNaoInformado}, {"1", tiPagIntegrado}, {"2", tiPagNaoIntegrado}}};
constexpr Tabela<TdfTipoNFe, 2> kTipoNFe{{{"0", tnEntrada}, {"1", tnSaida}}};

// Labels for the codes of kIndicadorProcesso, used only by IndicadorProcessoToDescricao. Both
// tables must cover the same five members.
constexpr Tabela<TdfIndicadorProcesso, 5> kIndicadorProcessoDescricao{{
    {"SEFAZ", ipSEFAZ}, {"JUSTIÇA FEDERAL", ipJusticaFederal}, {"JUSTIÇA ESTADUAL", ipJusticaEstadual},
    {"SECEX / RFB", ipSecexRFB}, {"OUTROS", ipOutros}}};

// Event codes by ordinal: every member has one, several members share one.
constexpr std::array<std::string_view, 62> kTpEventoCodigo{
    "-99999", "110110", "110111", "210200", "210210", "210220", "210240", "110112", "110113", "110114",
    "110160", "310620", "510620", "110140", "610600", "610501", "610550", "610601", "610611", "990900",
    "111500", "111501", "111502", "111503", "411500", "411501", "411502", "411503", "610500", "990910",
    "000000", "610610", "610110", "110170", "310610", "110115", "310611", "610614", "610510", "610514",
    "610554", "610615", "790700", "240130", "240131", "240140", "240150", "240160", "240170", "440130",
    "440140", "440150", "440160", "110112", "110116", "110180", "110181", "110115", "240140", "240150",
    "240170", "110116"};
// Names of the event kinds for ordinals 0 to 54; the seven last members have none.
constexpr std::array<std::string_view, 55> kTpEventoNome{
    "NaoMapeado", "CCe", "Cancelamento", "ManifDestConfirmacao", "ManifDestCiencia",
    "ManifDestDesconhecimento", "ManifDestOperNaoRealizada", "Encerramento", "EPEC", "InclusaoCondutor",
    "MultiModal", "RegistroPassagem", "RegistroPassagemBRId", "EPECNFe", "RegistroCTe",
    "RegistroPassagemNFeCancelado", "RegistroPassagemNFeRFID", "CTeCancelado", "MDFeCancelado",
    "VistoriaSuframa", "PedProrrog1", "PedProrrog2", "CanPedProrrog1", "CanPedProrrog2",
    "EventoFiscoPP1", "EventoFiscoPP2", "EventoFiscoCPP1", "EventoFiscoCPP2", "RegistroPassagemNFe",
    "ConfInternalizacao", "CTeAutorizado", "MDFeAutorizado", "PrestDesacordo", "GTV", "MDFeAutorizado2",
    "NaoEmbarque", "MDFeCancelado2", "MDFeAutorizadoComCTe", "RegPasNfeProMDFe", "RegPasNfeProMDFeCte",
    "RegPasAutMDFeComCte", "CancelamentoMDFeAutComCTe", "AverbacaoExportacao", "AutCteComplementar",
    "CancCteComplementar", "CTeSubstituicao", "CTeAnulacao", "LiberacaoEPEC", "LiberacaoPrazoCanc",
    "AutorizadoRedespacho", "AutorizadoRedespIntermed", "AutorizadoSubcontratacao",
    "AutorizadoServMultimodal", "CancelamentoPorSubstituicao", "AlteracaoPoltrona"};

// Here the member of each row is the state's numeric code rather than an enumerator. Abbreviations
// and numbers are both unique, so the table can be searched from either side; TabelaUF hands it
// out and CodigoUFToSigla searches it by number.
constexpr std::array<TCodigo<int>, 27> kCodigoUF{{
    {"AC", 12}, {"AL", 27}, {"AP", 16}, {"AM", 13}, {"BA", 29}, {"CE", 23}, {"DF", 53}, {"ES", 32},
    {"GO", 52}, {"MA", 21}, {"MT", 51}, {"MS", 50}, {"MG", 31}, {"PA", 15}, {"PB", 25}, {"PR", 41},
    {"PE", 26}, {"PI", 22}, {"RJ", 33}, {"RN", 24}, {"RS", 43}, {"RO", 11}, {"RR", 14}, {"SC", 42},
    {"SP", 35}, {"SE", 28}, {"TO", 17}}};

// A name's position is the ordinal of its TSchemaDFe member, because StrToSchemaDFe casts the
// index. Keep the two in the same order and add new names at the matching place.
constexpr std::array<std::string_view, 14> kNomesSchemaDFe{
    "schresNFe", "schresEvento", "schprocNFe", "schprocEventoNFe", "schresCTe", "schprocCTe",
    "schprocCTeOS", "schprocEventoCTe", "schresMDFe", "schprocMDFe", "schprocEventoMDFe", "schresBPe",
    "schprocBPe", "schprocEventoBPe"};

// The list lives inside the function so that it is built on first use. A parser can then be
// registered from a static initialiser in another source file, whatever order those files are
// initialised in.
std::vector<TStrToTpEventoDFe>& Registro() {
  static std::vector<TStrToTpEventoDFe> r;
  return r;
}


}  // namespace

// Each of these lines defines two public functions, the writer named second and the reader named
// third, both over the table named last. Since one table serves both directions, a row added to it
// changes writing and reading together.
PAR_CONVERSAO(TdfIndicadorPagamento, IndicadorPagamentoToStr, StrToIndicadorPagamento, kIndicadorPagamento)
PAR_CONVERSAO(TdfTipoImpressao, TipoImpressaoToStr, StrToTipoImpressao, kTipoImpressao)
PAR_CONVERSAO(TdfTipoEmissao, TipoEmissaoToStr, StrToTipoEmissao, kTipoEmissao)
PAR_CONVERSAO(TdfTipoAmbiente, TipoAmbienteToStr, StrToTipoAmbiente, kTipoAmbiente)
PAR_CONVERSAO(TdfProcessoEmissao, ProcessoEmissaoToStr, StrToProcessoEmissao, kProcessoEmissao)
PAR_CONVERSAO(TdfOrigemMercadoria, OrigemMercadoriaToStr, StrToOrigemMercadoria, kOrigemMercadoria)
PAR_CONVERSAO(TdfDeterminacaoBaseIcms, DeterminacaoBaseIcmsToStr, StrToDeterminacaoBaseIcms, kDeterminacaoBaseIcms)
PAR_CONVERSAO(TdfDeterminacaoBaseIcmsST, DeterminacaoBaseIcmsSTToStr, StrToDeterminacaoBaseIcmsST,
              kDeterminacaoBaseIcmsST)
PAR_CONVERSAO(TdfMotivoDesoneracaoICMS, MotivoDesoneracaoICMSToStr, StrToMotivoDesoneracaoICMS, kMotivoDesoneracao)
PAR_CONVERSAO(TdfCstIpi, CstIpiToStr, StrToCstIpi, kCstIpi)
PAR_CONVERSAO(TdfCstPis, CstPisToStr, StrToCstPis, kCstPis)
PAR_CONVERSAO(TdfCstCofins, CstCofinsToStr, StrToCstCofins, kCstCofins)
PAR_CONVERSAO(TdfIndicadorProcesso, IndicadorProcessoToStr, StrToIndicadorProcesso, kIndicadorProcesso)
PAR_CONVERSAO(TdfCRT, CRTToStr, StrToCRT, kCRT)
PAR_CONVERSAO(TdfIndicadorTotal, IndicadorTotalToStr, StrToIndicadorTotal, kIndicadorTotal)
PAR_CONVERSAO(TdfECFModRef, ECFModRefToStr, StrToECFModRef, kECFModRef)
PAR_CONVERSAO(TdfISSQNcSitTrib, ISSQNcSitTribToStr, StrToISSQNcSitTrib, kISSQNcSitTrib)
PAR_CONVERSAO(TdfDestinoOperacao, DestinoOperacaoToStr, StrToDestinoOperacao, kDestinoOperacao)
PAR_CONVERSAO(TdfConsumidorFinal, ConsumidorFinalToStr, StrToConsumidorFinal, kConsumidorFinal)
PAR_CONVERSAO(TdfPresencaComprador, PresencaCompradorToStr, StrToPresencaComprador, kPresencaComprador)
PAR_CONVERSAO(TdfFormaPagamento, FormaPagamentoToStr, StrToFormaPagamento, kFormaPagamento)
PAR_CONVERSAO(TdfBandeiraCartao, BandeiraCartaoToStr, StrToBandeiraCartao, kBandeiraCartao)
PAR_CONVERSAO(TdfRegTribISSQN, RegTribISSQNToStr, StrToRegTribISSQN, kRegTribISSQN)
PAR_CONVERSAO(TdfindIEDest, indIEDestToStr, StrToindIEDest, kindIEDest)
PAR_CONVERSAO(TdfTipoViaTransp, TipoViaTranspToStr, StrToTipoViaTransp, kTipoViaTransp)
PAR_CONVERSAO(TdfTipoIntermedio, TipoIntermedioToStr, StrToTipoIntermedio, kTipoIntermedio)
PAR_CONVERSAO(TdfindISS, indISSToStr, StrToindISS, kindISS)
PAR_CONVERSAO(TdfindIncentivo, indIncentivoToStr, StrToindIncentivo, kindIncentivo)
PAR_CONVERSAO(TdfTipoAutor, TipoAutorToStr, StrToTipoAutor, kTipoAutor)
PAR_CONVERSAO(TdfIndOperacao, IndOperacaoToStr, StrToIndOperacao, kIndOperacao)
PAR_CONVERSAO(TtpIntegra, tpIntegraToStr, StrTotpIntegra, ktpIntegra)
PAR_CONVERSAO(TdfTipoNFe, TipoNFeToStr, StrToTipoNFe, kTipoNFe)

TSituacaoDFe StrToSituacaoDFe(bool& ok, std::string_view s) { return LerTabela<TSituacaoDFe>(ok, s, kSituacaoDFe); }
// No writer is paired with this reader, so it calls LerTabela directly instead of using
// PAR_CONVERSAO.
TpcteModal StrToModal(bool& ok, std::string_view s) { return LerTabela<TpcteModal>(ok, s, kModal); }

// Not the inverse of StrToCSTIcms: cst90, cstICMSOutraUF and cstPart90 all come out as "90". Code
// that must get the same member back can't go through this text.
std::string CSTIcmsToStr(TdfCSTIcms v) { return EscreverTabela<TdfCSTIcms>(v, kCSTIcmsEscrita); }
TdfCSTIcms StrToCSTIcms(bool& ok, std::string_view s) { return LerTabela<TdfCSTIcms>(ok, s, kCSTIcmsLeitura); }
std::string CSTIcmsToIdGrupo(TdfCSTIcms v) { return EscreverTabela<TdfCSTIcms>(v, kCSTIcmsIdGrupo); }

std::string CSOSNIcmsToStr(TdfCSOSNIcms v) { return EscreverTabela<TdfCSOSNIcms>(v, kCSOSNEscrita); }
// Uses the table in which csosnVazio is the empty text; the "0" that CSOSNIcmsToStr writes for it
// has no row here.
TdfCSOSNIcms StrToCSOSNIcms(bool& ok, std::string_view s) { return LerTabela<TdfCSOSNIcms>(ok, s, kCSOSNLeitura); }
std::string CSOSNIcmsToSufixoGrupo(TdfCSOSNIcms v) { return EscreverTabela<TdfCSOSNIcms>(v, kCSOSNSufixo); }
std::string CSOSNIcmsToIdGrupo(TdfCSOSNIcms v) { return EscreverTabela<TdfCSOSNIcms>(v, kCSOSNIdGrupo); }

std::string IndicadorProcessoToDescricao(TdfIndicadorProcesso v) {
  return EscreverTabela<TdfIndicadorProcesso>(v, kIndicadorProcessoDescricao);
}
std::string FormaPagamentoToDescricao(TdfFormaPagamento v) {
  return EscreverTabela<TdfFormaPagamento>(v, kFormaPagamentoDescricao);
}

// Indexes the code list by ordinal. Ordinals 7 and 53 both give "110112", so a code alone does not
// identify the event kind; that is why reading one back, in StrToTpEventoDFe, also takes the
// document's name.
std::string TpEventoToStr(TdfTpEvento v) {
  auto i = static_cast<std::size_t>(v);
  // The cast to an unsigned type turns a negative value into a huge one, so this single test
  // covers both ends. Ordinal 61 gives "110116", and 62 gives the empty text.
  return i < kTpEventoCodigo.size() ? std::string(kTpEventoCodigo[i]) : std::string();
}
// The name list is shorter than the code list. Ordinals 55 to 61 have a code but give an empty
// name here, so a caller that shows the name must cope with "".
std::string TpEventoToNome(TdfTpEvento v) {
  auto i = static_cast<std::size_t>(v);
  return i < kTpEventoNome.size() ? std::string(kTpEventoNome[i]) : std::string();
}

// Lets code outside this source file read the state table without copying it. The span points at a
// constant with static storage, so it stays valid for the whole run.
std::span<const TCodigo<int>> detalhe::TabelaUF() { return kCodigoUF; }

// Finds the abbreviation by a linear search: 35 gives "SP". A number that belongs to no state
// gives the empty text rather than an exception.
std::string CodigoUFToSigla(int codigo) {
  for (const auto& l : kCodigoUF)
    if (l.membro == codigo) return std::string(l.codigo);
  return {};
}

// Turns a schema name, with or without its version tail and its "sch" prefix, into the enum.
// "procEventoNFe_v1.00.xsd" is cut to "procEventoNFe", becomes "schprocEventoNFe" and matches
// index 3. Unlike the table readers it has no ok flag: an unknown name raises an exception.
TSchemaDFe StrToSchemaDFe(std::string_view s) {
  // Without an underscore, find returns npos and substr keeps the whole text.
  std::string n(s.substr(0, s.find('_')));
  // Names shorter than three characters are fine here, as compare stops at the end of the string.
  // An empty name becomes "sch", matches nothing and reaches the throw.
  if (n.compare(0, 3, "sch") != 0) n = "sch" + n;
  for (std::size_t i = 0; i < kNomesSchemaDFe.size(); ++i)
    if (detalhe::MesmoCodigo(kNomesSchemaDFe[i], n)) return static_cast<TSchemaDFe>(i);
  // The message quotes the name after the cut and the prefix, not the text the caller passed.
  throw Exception("\"" + n + "\" não é um valor TSchemaDFe válido.");
}

// Adds the event parser of one kind of document. The first registration of a name wins and later
// ones are ignored without notice, so repeating a registration does no harm, but a parser can't be
// replaced this way.
void RegistrarStrToTpEventoDFe(TStrToTpEvento parser, std::string_view nomeDFe) {
  // The name is stored in upper case, and StrToTpEventoDFe converts its own argument in the same
  // way, so a plain == is enough in both loops.
  std::string k = UpperCase(nomeDFe);
  for (const auto& e : Registro())
    if (e.NomeDFe == k) return;
  Registro().push_back({parser, std::move(k)});
}

// Picks the parser registered for the document kind and leaves the decoding to it, since the same
// event code can mean different events in different documents.
TdfTpEvento StrToTpEventoDFe(bool& ok, std::string_view s, std::string_view nomeDFe) {
  // Set before the search so that a name with no registered parser returns teNaoMapeado with ok
  // false. When a parser is found, it receives ok and reports its own result through it.
  ok = false;
  std::string k = UpperCase(nomeDFe);
  for (const auto& e : Registro())
    if (e.NomeDFe == k) return e.StrToTpEventoMethod(ok, s);
  return teNaoMapeado;
}

}  // namespace nfe
