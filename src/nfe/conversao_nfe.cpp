/*
 * Converts the NF-e specific enumerations to and from their layout codes and to printed
 * descriptions, and links web services to request schemas. Constant tables hold the data; the
 * functions at the end are thin calls into the shared table routines, so row order decides
 * fallbacks and duplicates. Services and schema names are instead looked up by position, which
 * ties those arrays to the declaration order of their enumerations. No lookup here raises for an
 * unknown value: it yields a fallback member, empty text or a "not defined" text. During static
 * initialization the event parser is also registered for the kind "NFe".
 */
#include "nfe/conversao_nfe.h"

#include <array>

#include "platform/rtl/sysutils.h"

namespace nfe {

namespace {

// N must equal the number of rows written. With too few rows the rest are value-initialized to an
// empty code and member zero, so empty text would start to read as a valid code; too many rows do
// not compile.
template <class E, std::size_t N>
using Tabela = std::array<TCodigo<E>, N>;

constexpr Tabela<TdfFinalidadeNFe, 4> kFinalidade{{
    {"1", fnNormal}, {"2", fnComplementar}, {"3", fnAjuste}, {"4", fnDevolucao}}};
constexpr Tabela<TdfModeloDF, 2> kModelo{{{"55", moNFe}, {"65", moNFCe}}};
// Codes are compared as text, not as numbers: "4.0" does not match "4.00" and reads as ve200 with
// ok = false.
constexpr Tabela<TdfVersaoDF, 4> kVersao{{{"2.00", ve200}, {"3.00", ve300}, {"3.10", ve310}, {"4.00", ve400}}};
constexpr Tabela<TdfVersaoQrCode, 3> kVersaoQrCode{{{"0", veqr000}, {"1", veqr100}, {"2", veqr200}}};
// toOutros sits last although its code is "0", because the first row is the fallback: an unknown
// text such as "7" reads as toVendaConcessionaria with ok = false. Sorting the rows by code would
// change that result.
constexpr Tabela<TdfTipoOperacao, 4> kTipoOperacao{{
    {"1", toVendaConcessionaria}, {"2", toFaturamentoDireto}, {"3", toVendaDireta}, {"0", toOutros}}};
constexpr Tabela<TdfCondicaoVeiculo, 3> kCondicaoVeiculo{{{"1", cvAcabado}, {"2", cvInacabado}, {"3", cvSemiAcabado}}};
constexpr Tabela<TdfTipoArma, 2> kTipoArma{{{"0", taUsoPermitido}, {"1", taUsoRestrito}}};
// The empty code is a real row: empty text reads as ieNenhum with ok = true, and ieNenhum writes
// empty text. Other unknown text reads as ieRelevante with ok = false.
constexpr Tabela<TdfIndEscala, 3> kIndEscala{{{"S", ieRelevante}, {"N", ieNaoRelevante}, {"", ieNenhum}}};
constexpr Tabela<TdfModalidadeFrete, 6> kModalidadeFrete{{
    {"0", mfContaEmitente}, {"1", mfContaDestinatario}, {"2", mfContaTerceiros}, {"3", mfProprioRemetente},
    {"4", mfProprioDestinatario}, {"9", mfSemFrete}}};

// One service row. The layout member is not stored; it is the row's index in kServicos, so
// inserting or moving a row shifts the members of those after it.
struct TServico {
  std::string_view servico;
  TSchemaNFe schema;
};
// Web services in member order of TLayOut: service name and the schema of the request.
constexpr std::array<TServico, 17> kServicos{{
    {"NfeRecepcao", schNfe}, {"NfeRetRecepcao", schconsReciNFe}, {"NfeCancelamento", schcancNFe},
    {"NfeInutilizacao", schInutNFe}, {"NfeConsultaProtocolo", schconsSitNFe},
    {"NfeStatusServico", schconsStatServ}, {"NfeConsultaCadastro", schconsCad},
    {"RecepcaoEvento", schenvEvento}, {"RecepcaoEvento", schenvEvento}, {"RecepcaoEvento", schenvEvento},
    {"NfeConsultaDest", schconsNFeDest}, {"NfeDownloadNF", schdownloadNFe}, {"NfeAutorizacao", schNfe},
    {"NfeRetAutorizacao", schretEnviNFe}, {"AdministrarCSCNFCe", schadmCscNFCe},
    {"NFeDistribuicaoDFe", schdistDFeInt}, {"EventoEPEC", scheventoEPEC}}};

// Indexed by the numeric value of TSchemaNFe, so the names must follow its declaration order. Each
// needs its three-letter "sch" prefix, which SchemaNFeToStr cuts off; an entry left empty would
// make that cut throw std::out_of_range.
constexpr std::array<std::string_view, 28> kNomesSchema{
    "schErro", "schNfe", "schcancNFe", "schInutNFe", "schEnvCCe", "schEnvEventoCancNFe",
    "schEnvConfRecebto", "schEnvEPEC", "schconsReciNFe", "schconsSitNFe", "schconsStatServ",
    "schconsCad", "schenvEvento", "schconsNFeDest", "schdownloadNFe", "schretEnviNFe", "schadmCscNFCe",
    "schdistDFeInt", "scheventoEPEC", "schCancSubst", "schPedProrrog1", "schPedProrrog2",
    "schCanPedProrrog1", "schCanPedProrrog2", "schManifDestConfirmacao", "schManifDestCiencia",
    "schManifDestDesconhecimento", "schManifDestOperNaoRealizada"};

// Used for writing only, from schema to "e" plus the event code. A schema absent from these rows,
// such as schNfe, gives empty text.
constexpr Tabela<TSchemaNFe, 12> kSchemaEvento{{
    {"e110110", schEnvCCe}, {"e110111", schcancNFe}, {"e110112", schCancSubst}, {"e110140", schEnvEPEC},
    {"e111500", schPedProrrog1}, {"e111501", schPedProrrog2}, {"e111502", schCanPedProrrog1},
    {"e111503", schCanPedProrrog2}, {"e210200", schManifDestConfirmacao}, {"e210210", schManifDestCiencia},
    {"e210220", schManifDestDesconhecimento}, {"e210240", schManifDestOperNaoRealizada}}};

// teNaoMapeado must stay in the first row, since that row is what an unknown event code reads as.
// The text "-99999" itself is a match and gives the same member with ok = true, so the flag tells
// the two cases apart.
constexpr Tabela<TdfTpEvento, 16> kTpEventoNFe{{
    {"-99999", teNaoMapeado}, {"110110", teCCe}, {"110111", teCancelamento}, {"110112", teCancSubst},
    {"110140", teEPECNFe}, {"111500", tePedProrrog1}, {"111501", tePedProrrog2},
    {"111502", teCanPedProrrog1}, {"111503", teCanPedProrrog2}, {"210200", teManifDestConfirmacao},
    {"210210", teManifDestCiencia}, {"210220", teManifDestDesconhecimento},
    {"210240", teManifDestOperNaoRealizada}, {"610600", teRegistroCTe}, {"610614", teMDFeAutorizadoComCTe},
    {"790700", teAverbacaoExportacao}}};

// Printed texts indexed by code (the row for code n at index n - primeiro).
struct TDescricoes {
  // Code of the first text; with 1, code 3 is at index 2, which in kCores is "03-BEGE".
  int primeiro;
  // A view only: the array behind it must outlive this object. The callers pass constants with
  // static storage.
  std::span<const std::string_view> textos;
  const char* semLinha;   // words after the code when no row fits
  // codigoTexto is used only when no row fits, so the output keeps what the caller received
  // instead of the parsed number.
  std::string Texto(int codigo, std::string_view codigoTexto) const {
    int i = codigo - primeiro;
    // The lower bound matters because code 0, also the result of text that is not a number, gives
    // index -1 when primeiro is 1.
    if (i >= 0 && i < static_cast<int>(textos.size())) return std::string(textos[i]);
    return std::string(codigoTexto) + semLinha;
  }
};

// Entries must stay contiguous and in code order, as must those of the three arrays below: the
// position selects the text, and the number printed inside it is never checked.
constexpr std::array<std::string_view, 16> kCores{
    "01-AMARELO", "02-AZUL", "03-BEGE", "04-BRANCA", "05-CINZA", "06-DOURADA", "07-GRENÁ", "08-LARANJA",
    "09-MARROM", "10-PRATA", "11-PRETA", "12-ROSA", "13-ROXA", "14-VERDE", "15-VERMELHA", "16-FANTASIA"};
constexpr std::array<std::string_view, 7> kEspecies{
    "01-PASSAGEIRO", "02-CARGA", "03-MISTO", "04-CORRIDA", "05-TRAÇÃO", "06-ESPECIAL", "07-COLEÇÃO"};
constexpr std::array<std::string_view, 26> kTiposVeiculo{
    "01-BICICLETA", "02-CICLOMOTOR", "03-MOTONETA", "04-MOTOCICLETA", "05-TRICICLO", "06-AUTOMÓVEL",
    "07-MICROONIBUS", "08-ONIBUS", "09-BONDE", "10-REBOQUE", "11-SEMI-REBOQUE", "12-CHARRETE",
    "13-CAMIONETA", "14-CAMINHÃO", "15-CARROÇA", "16-CARRO DE MÃO", "17-CAMINHÃO TRATOR",
    "18-TRATOR DE RODAS", "19-TRATOR DE ESTEIRAS", "20-TRATOR MISTO", "21-QUADRICICLO",
    "22-CHASSI/PLATAFORMA", "23-CAMINHONETE", "24-SIDE-CAR", "25-UTILITÁRIO", "26-MOTOR-CASA"};
constexpr std::array<std::string_view, 18> kCombustiveis{
    "01-ÁLCOOL", "02-GASOLINA", "03-DIESEL", "04-GASOGÊNIO", "05-GÁS METANO", "06-ELETRICO/F INTERNA",
    "07-ELETRICO/F EXTERNA", "08-GASOLINA/GNC", "09-ÁLCOOL/GNC", "10-DIESEL / GNC",
    "11-VIDE CAMPO OBSERVAÇÃO", "12-ÁLCOOL/GNV", "13-GASOLINA/GNV", "14-DIESEL/GNV",
    "15-GÁS NATURAL VEICULAR", "16-ÁLCOOL/GASOLINA", "17-GASOLINA/ÁLCOOL/GNV", "18-GASOLINA/ELÉTRICO"};

// The codes jump from 4 to 9, so the number is stored and searched for instead of being used as an
// index. Here the codigo field holds the printed text.
constexpr Tabela<int, 6> kRestricoes{{
    {"0-NÃO HÁ", 0}, {"1-ALIENAÇÃO FIDUCIÁRIA", 1}, {"2-RESERVA DE DOMICÍLIO", 2},
    {"3-RESERVA DE DOMÍNIO", 3}, {"4-PENHOR DE VEÍCULOS", 4}, {"9-OUTRAS", 9}}};
constexpr Tabela<TdfCondicaoVeiculo, 3> kCondicaoDescricao{{
    {"1-ACABADO", cvAcabado}, {"2-INACABADO", cvInacabado}, {"3-SEMI-ACABADO", cvSemiAcabado}}};
constexpr Tabela<TdfTipoOperacao, 4> kTipoOperacaoDescricao{{
    {"1-VENDA CONCESSIONÁRIA", toVendaConcessionaria}, {"2-FAT. DIRETO CONS. FINAL", toFaturamentoDireto},
    {"3-VENDA DIRETA", toVendaDireta}, {"0-OUTROS", toOutros}}};
constexpr Tabela<TdfTipoArma, 2> kTipoArmaDescricao{{{"0-USO PERMITIDO", taUsoPermitido}, {"1-USO RESTRITO", taUsoRestrito}}};
// Differs from kFrete400 only in the wording for codes 0 and 1; ModalidadeFreteToDescricao picks
// between them by layout version.
constexpr Tabela<TdfModalidadeFrete, 6> kFreteAte310{{
    {"0 - EMITENTE", mfContaEmitente}, {"1 - DEST/REM", mfContaDestinatario}, {"2 - TERCEIROS", mfContaTerceiros},
    {"3 - PROP/REMT", mfProprioRemetente}, {"4 - PROP/DEST", mfProprioDestinatario}, {"9 - SEM FRETE", mfSemFrete}}};
constexpr Tabela<TdfModalidadeFrete, 6> kFrete400{{
    {"0 - REMETENTE", mfContaEmitente}, {"1 - DESTINATARIO", mfContaDestinatario},
    {"2 - TERCEIROS", mfContaTerceiros}, {"3 - PROP/REMT", mfProprioRemetente},
    {"4 - PROP/DEST", mfProprioDestinatario}, {"9 - SEM FRETE", mfSemFrete}}};

// The NF-e parser answers StrToTpEventoDFe for the kind "NFe" from program start.
[[maybe_unused]] const bool kEventosNFeRegistrados = (RegistrarStrToTpEventoDFe(StrToTpEventoNFe, "NFe"), true);

}  // namespace

std::string FinalidadeNFeToStr(TdfFinalidadeNFe v) { return EscreverTabela<TdfFinalidadeNFe>(v, kFinalidade); }
TdfFinalidadeNFe StrToFinalidadeNFe(bool& ok, std::string_view s) { return LerTabela<TdfFinalidadeNFe>(ok, s, kFinalidade); }
std::string ModeloDFToStr(TdfModeloDF v) { return EscreverTabela<TdfModeloDF>(v, kModelo); }
TdfModeloDF StrToModeloDF(bool& ok, std::string_view s) { return LerTabela<TdfModeloDF>(ok, s, kModelo); }
std::string VersaoDFToStr(TdfVersaoDF v) { return EscreverTabela<TdfVersaoDF>(v, kVersao); }
TdfVersaoDF StrToVersaoDF(bool& ok, std::string_view s) { return LerTabela<TdfVersaoDF>(ok, s, kVersao); }
std::string VersaoQrCodeToStr(TdfVersaoQrCode v) { return EscreverTabela<TdfVersaoQrCode>(v, kVersaoQrCode); }
std::string TipoOperacaoToStr(TdfTipoOperacao v) { return EscreverTabela<TdfTipoOperacao>(v, kTipoOperacao); }
TdfTipoOperacao StrToTipoOperacao(bool& ok, std::string_view s) { return LerTabela<TdfTipoOperacao>(ok, s, kTipoOperacao); }
std::string CondicaoVeiculoToStr(TdfCondicaoVeiculo v) { return EscreverTabela<TdfCondicaoVeiculo>(v, kCondicaoVeiculo); }
TdfCondicaoVeiculo StrToCondicaoVeiculo(bool& ok, std::string_view s) {
  return LerTabela<TdfCondicaoVeiculo>(ok, s, kCondicaoVeiculo);
}
std::string TipoArmaToStr(TdfTipoArma v) { return EscreverTabela<TdfTipoArma>(v, kTipoArma); }
TdfTipoArma StrToTipoArma(bool& ok, std::string_view s) { return LerTabela<TdfTipoArma>(ok, s, kTipoArma); }
std::string IndEscalaToStr(TdfIndEscala v) { return EscreverTabela<TdfIndEscala>(v, kIndEscala); }
TdfIndEscala StrToIndEscala(bool& ok, std::string_view s) { return LerTabela<TdfIndEscala>(ok, s, kIndEscala); }
std::string ModalidadeFreteToStr(TdfModalidadeFrete v) { return EscreverTabela<TdfModalidadeFrete>(v, kModalidadeFrete); }
TdfModalidadeFrete StrToModalidadeFrete(bool& ok, std::string_view s) {
  return LerTabela<TdfModalidadeFrete>(ok, s, kModalidadeFrete);
}
// The signature must stay that of TStrToTpEvento, because this function's address is what gets
// registered for "NFe". Its table is a compile-time constant, so it is ready even for a call made
// during static initialization.
TdfTpEvento StrToTpEventoNFe(bool& ok, std::string_view s) { return LerTabela<TdfTpEvento>(ok, s, kTpEventoNFe); }

// The row index is turned back into a member for the comparison, so a value beyond the table
// matches nothing and gives empty text.
std::string LayOutToServico(TLayOut v) {
  return detalhe::EscreverLinhas(v, kServicos.size(), [](std::size_t i) { return kServicos[i].servico; },
                                 [](std::size_t i) { return static_cast<TLayOut>(i); });
}
// "RecepcaoEvento" fills rows 7, 8 and 9 and the last match wins, so it reads as the member with
// value 9. The three members that write this name therefore do not survive a round trip.
TLayOut ServicoToLayOut(bool& ok, std::string_view s) {
  return detalhe::LerLinhas<TLayOut>(ok, s, kServicos.size(), [](std::size_t i) { return kServicos[i].servico; },
                                     [](std::size_t i) { return static_cast<TLayOut>(i); });
}
TSchemaNFe LayOutToSchema(TLayOut v) {
  // The unsigned cast turns a negative value into a very large index, so the single upper-bound
  // test rejects both ends.
  auto i = static_cast<std::size_t>(v);
  return i < kServicos.size() ? kServicos[i].schema : schErro;
}
std::string SchemaNFeToStr(TSchemaNFe v) {
  auto i = static_cast<std::size_t>(v);
  // Drops the "sch" prefix: schcancNFe becomes "cancNFe".
  return i < kNomesSchema.size() ? std::string(kNomesSchema[i].substr(3)) : std::string();
}
std::string SchemaEventoToStr(TSchemaNFe v) { return EscreverTabela<TSchemaNFe>(v, kSchemaEvento); }
std::string ServicoToSchemaNFe(std::string_view servico) {
  bool ok = false;
  TLayOut l = ServicoToLayOut(ok, servico);
  // The flag has to be tested: an unknown service still yields the first layout, which would
  // otherwise be reported as schema "Nfe". The repeated "RecepcaoEvento" does no harm here, since
  // its three rows share schenvEvento.
  return ok ? SchemaNFeToStr(LayOutToSchema(l)) : std::string();
}

// Every model other than moNFCe gets "NFe".
std::string ModeloDFToPrefixo(TdfModeloDF v) { return v == moNFCe ? "NFCe" : "NFe"; }

double VersaoDFToDbl(TdfVersaoDF v) {
  switch (v) {
    case ve200: return 2.0;
    case ve300: return 3.0;
    case ve310: return 3.1;
    case ve400: return 4.0;
  }
  return 0;
}
// Works by ranges, not by exact match: 3.05 gives ve300, 3.1 gives ve310, and values outside the
// known versions go to the nearest end, 1.0 to ve200 and 5.0 to ve400. Hence ok is true for any
// number.
TdfVersaoDF DblToVersaoDF(bool& ok, double d) {
  ok = true;
  if (d < 3) return ve200;
  if (d < 3.1) return ve300;
  if (d < 4) return ve310;
  return ve400;
}
double VersaoQrCodeToDbl(TdfVersaoQrCode v) {
  switch (v) {
    case veqr100: return 1.0;
    case veqr200: return 2.0;
    // veqr000 takes this branch too, so 0 stands both for that version and for a value outside the
    // enumeration.
    default: return 0;
  }
}

std::string TipoRestricaoToDescricao(int v) {
  for (const auto& l : kRestricoes)
    if (l.membro == v) return std::string(l.codigo);
  return IntToStr(v) + "NÃO DEFINIDO";
}
std::string CorDENATRANToDescricao(std::string_view v) {
  // The default 0 lies below the first code, so text that is not a number takes the no-row path
  // and is shown as received. Parsing also makes "7" and "07" both give "07-GRENÁ".
  return TDescricoes{1, kCores, "NÃO DEFINIDA"}.Texto(static_cast<int>(StrToIntDef(v, 0)), v);
}
std::string CondicaoVeiculoToDescricao(TdfCondicaoVeiculo v) {
  return EscreverTabela<TdfCondicaoVeiculo>(v, kCondicaoDescricao);
}
// Compared exactly, unlike the code tables, which ignore case: "r" is not taken as "R".
std::string VINToDescricao(std::string_view v) {
  if (v == "R") return "R-REMARCADO";
  if (v == "N") return "N-NORMAL";
  return "NÃO DEFINIDA";
}
std::string EspecieVeiculoToDescricao(int v) {
  return TDescricoes{1, kEspecies, "NÃO DEFINIDA"}.Texto(v, IntToStr(v));
}
std::string TipoVeiculoToDescricao(int v) {
  return TDescricoes{1, kTiposVeiculo, "NÃO DEFINIDO"}.Texto(v, IntToStr(v));
}
std::string TipoCombustivelToDescricao(std::string_view v) {
  return TDescricoes{1, kCombustiveis, "NÃO DEFINIDO"}.Texto(static_cast<int>(StrToIntDef(v, 0)), v);
}
std::string TipoOperacaoToDescricao(TdfTipoOperacao v) {
  return EscreverTabela<TdfTipoOperacao>(v, kTipoOperacaoDescricao);
}
std::string TipoArmaToDescricao(TdfTipoArma v) { return EscreverTabela<TdfTipoArma>(v, kTipoArmaDescricao); }
std::string ModalidadeFreteToDescricao(TdfModalidadeFrete v, TdfVersaoDF versao) {
  // Only ve400 selects the newer wording; mfContaEmitente prints "0 - REMETENTE" there and "0 -
  // EMITENTE" for every other version.
  return versao == ve400 ? EscreverTabela<TdfModalidadeFrete>(v, kFrete400)
                         : EscreverTabela<TdfModalidadeFrete>(v, kFreteAte310);
}

}  // namespace nfe
