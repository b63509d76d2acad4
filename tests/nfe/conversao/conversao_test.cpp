// Code tables of the DF-e enumerations: every regular table row by row in both directions, the
// fallbacks, the irregular tables (CRT, ICMS CST and CSOSN), the lookups and the event registry.
#include "nfe/conversao.h"
#include "nfe/conversao_nfe.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/rtl/sysutils.h"

namespace {

using namespace nfe;

// One regular table seen through ordinals: codes listed in member order, the fallback ordinal.
struct Tabela {
  // Filled from the macro's type argument turned into text; it names the table in failure traces.
  const char* tipo;
  std::vector<std::string> codigos;   // code of ordinal i
  // Kept as an int, like the results of the two functions below, so that tables over different
  // enum types fit in one vector.
  int fallback;
  std::function<std::string(int)> paraTexto;
  std::function<int(bool&, std::string_view)> deTexto;
};

// Wraps one enum's pair of converters in lambdas that cast between int and Tipo. The trailing
// arguments are the codes, and their position is the expected ordinal: for TdfTipoOperacao the
// list "1", "2", "3", "0" means that ordinal 3 writes "0". A list out of member order, or a member
// inserted without its code, shifts the expectations after it.
#define TABELA(Tipo, ParaTexto, DeTexto, fallback, ...)                                               \
  Tabela {                                                                                          \
    #Tipo, {__VA_ARGS__}, static_cast<int>(fallback),                                               \
        [](int i) { return ParaTexto(static_cast<Tipo>(i)); },                                     \
        [](bool& ok, std::string_view s) { return static_cast<int>(DeTexto(ok, s)); }               \
  }

// Codes must be distinct within a table, since reading the code of ordinal i has to give i back.
// An empty string in a list is a real code: ordinal 2 of TdfIndEscala writes "" and "" reads back
// as that member with ok true. Tables where writing and reading differ, such as CRT or the ICMS
// situations, do not fit this shape and have their own tests.
std::vector<Tabela> Tabelas() {
  return {
      TABELA(TdfIndicadorPagamento, IndicadorPagamentoToStr, StrToIndicadorPagamento, ipVista, "0", "1", "2", ""),
      TABELA(TdfTipoImpressao, TipoImpressaoToStr, StrToTipoImpressao, tiSemGeracao, "0", "1", "2", "3", "4", "5"),
      TABELA(TdfTipoEmissao, TipoEmissaoToStr, StrToTipoEmissao, teNormal, "1", "2", "3", "4", "5", "6", "7", "8", "9"),
      TABELA(TdfTipoAmbiente, TipoAmbienteToStr, StrToTipoAmbiente, taProducao, "1", "2"),
      TABELA(TdfProcessoEmissao, ProcessoEmissaoToStr, StrToProcessoEmissao, peAplicativoContribuinte, "0", "1", "2", "3"),
      TABELA(TdfOrigemMercadoria, OrigemMercadoriaToStr, StrToOrigemMercadoria, oeNacional, "0", "1", "2", "3", "4",
             "5", "6", "7", "8"),
      TABELA(TdfDeterminacaoBaseIcms, DeterminacaoBaseIcmsToStr, StrToDeterminacaoBaseIcms, dbiMargemValorAgregado,
             "0", "1", "2", "3", ""),
      TABELA(TdfDeterminacaoBaseIcmsST, DeterminacaoBaseIcmsSTToStr, StrToDeterminacaoBaseIcmsST, dbisPrecoTabelado,
             "0", "1", "2", "3", "4", "5", "6"),
      TABELA(TdfMotivoDesoneracaoICMS, MotivoDesoneracaoICMSToStr, StrToMotivoDesoneracaoICMS, mdiTaxi, "1", "2", "3",
             "4", "5", "6", "7", "8", "9", "10", "11", "12", "16", "90"),
      TABELA(TdfCstIpi, CstIpiToStr, StrToCstIpi, ipi00, "00", "49", "50", "99", "01", "02", "03", "04", "05", "51",
             "52", "53", "54", "55"),
      TABELA(TdfIndicadorProcesso, IndicadorProcessoToStr, StrToIndicadorProcesso, ipSEFAZ, "0", "1", "2", "3", "9"),
      TABELA(TdfIndicadorTotal, IndicadorTotalToStr, StrToIndicadorTotal, itNaoSomaTotalNFe, "1", "0"),
      TABELA(TdfECFModRef, ECFModRefToStr, StrToECFModRef, ECFModRefVazio, "", "2B", "2C", "2D"),
      TABELA(TdfISSQNcSitTrib, ISSQNcSitTribToStr, StrToISSQNcSitTrib, ISSQNcSitTribVazio, "", "N", "R", "S", "I"),
      TABELA(TdfDestinoOperacao, DestinoOperacaoToStr, StrToDestinoOperacao, doInterna, "1", "2", "3"),
      TABELA(TdfConsumidorFinal, ConsumidorFinalToStr, StrToConsumidorFinal, cfNao, "0", "1"),
      TABELA(TdfPresencaComprador, PresencaCompradorToStr, StrToPresencaComprador, pcNao, "0", "1", "2", "3", "4", "5",
             "9"),
      TABELA(TdfFormaPagamento, FormaPagamentoToStr, StrToFormaPagamento, fpDinheiro, "01", "02", "03", "04", "05",
             "10", "11", "12", "13", "14", "15", "90", "99"),
      TABELA(TdfBandeiraCartao, BandeiraCartaoToStr, StrToBandeiraCartao, bcVisa, "01", "02", "03", "04", "05", "06",
             "07", "08", "09", "99"),
      TABELA(TdfRegTribISSQN, RegTribISSQNToStr, StrToRegTribISSQN, RTISSNenhum, "1", "2", "3", "4", "5", "6", "0"),
      TABELA(TdfindIEDest, indIEDestToStr, StrToindIEDest, inContribuinte, "1", "2", "9"),
      TABELA(TdfTipoViaTransp, TipoViaTranspToStr, StrToTipoViaTransp, tvMaritima, "1", "2", "3", "4", "5", "6", "7",
             "8", "9", "10", "11", "12"),
      TABELA(TdfTipoIntermedio, TipoIntermedioToStr, StrToTipoIntermedio, tiContaPropria, "1", "2", "3"),
      TABELA(TdfindISS, indISSToStr, StrToindISS, iiExigivel, "1", "2", "3", "4", "5", "6", "7"),
      TABELA(TdfindIncentivo, indIncentivoToStr, StrToindIncentivo, iiSim, "1", "2"),
      TABELA(TdfTipoAutor, TipoAutorToStr, StrToTipoAutor, taEmpresaEmitente, "1", "2", "3", "5", "6", "9"),
      TABELA(TdfIndOperacao, IndOperacaoToStr, StrToIndOperacao, ioConsultaCSC, "1", "2", "3"),
      TABELA(TtpIntegra, tpIntegraToStr, StrTotpIntegra, tiNaoInformado, "", "1", "2"),
      TABELA(TdfTipoNFe, TipoNFeToStr, StrToTipoNFe, tnEntrada, "0", "1"),
      TABELA(TdfFinalidadeNFe, FinalidadeNFeToStr, StrToFinalidadeNFe, fnNormal, "1", "2", "3", "4"),
      TABELA(TdfModeloDF, ModeloDFToStr, StrToModeloDF, moNFe, "55", "65"),
      TABELA(TdfVersaoDF, VersaoDFToStr, StrToVersaoDF, ve200, "2.00", "3.00", "3.10", "4.00"),
      TABELA(TdfTipoOperacao, TipoOperacaoToStr, StrToTipoOperacao, toVendaConcessionaria, "1", "2", "3", "0"),
      TABELA(TdfCondicaoVeiculo, CondicaoVeiculoToStr, StrToCondicaoVeiculo, cvAcabado, "1", "2", "3"),
      TABELA(TdfTipoArma, TipoArmaToStr, StrToTipoArma, taUsoPermitido, "0", "1"),
      TABELA(TdfIndEscala, IndEscalaToStr, StrToIndEscala, ieRelevante, "S", "N", ""),
      TABELA(TdfModalidadeFrete, ModalidadeFreteToStr, StrToModalidadeFrete, mfContaEmitente, "0", "1", "2", "3", "4",
             "9"),
  };
}

TEST(CodigosDFe, CadaMembroEscreveSeuCodigoEVoltaDele) {
  for (const Tabela& t : Tabelas()) {
    // The bound is the length of the code list, not the size of the enum, so a new member is
    // tested here once its code has been added to the table.
    for (int i = 0; i < static_cast<int>(t.codigos.size()); ++i) {
      SCOPED_TRACE(std::string(t.tipo) + " ordinal " + std::to_string(i));
      EXPECT_EQ(t.paraTexto(i), t.codigos[i]);
      bool ok = false;
      EXPECT_EQ(t.deTexto(ok, t.codigos[i]), i);
      EXPECT_TRUE(ok);
      ok = false;   // letter case is ignored on reading
      // Lowering changes nothing in purely numeric codes; the check bites on tables with letters,
      // where "2b" must still give ordinal 1 of TdfECFModRef.
      EXPECT_EQ(t.deTexto(ok, LowerCase(t.codigos[i])), i);
      EXPECT_TRUE(ok);
    }
  }
}

TEST(CodigosDFe, TextoDesconhecidoDaOFallbackSemExcecao) {
  // A code with a blank in front, a prefix, a code of another table and the empty text where it
  // is no code: the fallback (the first row's member) with ok false.
  for (const Tabela& t : Tabelas()) {
    // Holds the table's valid codes so that the probes below can be told from them.
    std::set<std::string> codigos(t.codigos.begin(), t.codigos.end());
    // The first two probes are built from the table's last code. For TdfTipoAmbiente they are " 2"
    // and "2x", which shows that reading neither trims blanks nor accepts a longer text that
    // begins with a code. Where the last code is empty they become " " and "x".
    for (std::string s : {" " + t.codigos.back(), t.codigos.back() + "x", std::string("77"), std::string()}) {
      // A probe can be a real code of this table: "" is valid for TdfIndicadorPagamento, so
      // expecting the fallback there would be wrong.
      if (codigos.count(s)) continue;
      SCOPED_TRACE(std::string(t.tipo) + " [" + s + "]");
      // Starts true so that the check below proves the call cleared it.
      bool ok = true;
      EXPECT_EQ(t.deTexto(ok, s), t.fallback);
      EXPECT_FALSE(ok);
    }
  }
}

TEST(CodigosDFe, PisECofinsCompartilhamOs33CodigosNaMesmaOrdem) {
  const std::vector<std::string> codigos = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50",
                                            "51", "52", "53", "54", "55", "56", "60", "61", "62", "63", "64",
                                            "65", "66", "67", "70", "71", "72", "73", "74", "75", "98", "99"};
  // The bound matches the 33 entries of codigos. The same index is cast to both enums, so a member
  // added to or moved in just one of them breaks the pairing from that point on.
  for (int i = 0; i < 33; ++i) {
    // Two flags, so that one reader's success cannot hide the other's failure.
    bool okP = false, okC = false;
    EXPECT_EQ(CstPisToStr(static_cast<TdfCstPis>(i)), codigos[i]);
    EXPECT_EQ(CstCofinsToStr(static_cast<TdfCstCofins>(i)), codigos[i]);
    EXPECT_EQ(StrToCstPis(okP, codigos[i]), static_cast<TdfCstPis>(i));
    EXPECT_EQ(StrToCstCofins(okC, codigos[i]), static_cast<TdfCstCofins>(i));
    EXPECT_TRUE(okP && okC);
  }
  // The loop works through casts and never uses a member's name. These two lines tie names to
  // positions: pis99 must be ordinal 32, the last, and cof49 ordinal 9, right after the nine codes
  // "01" to "09".
  EXPECT_EQ(CstPisToStr(pis99), "99");
  EXPECT_EQ(CstCofinsToStr(cof49), "49");
  bool ok = true;
  // "00" is a code in the IPI table but not here, so the reader falls back to the first member,
  // pis01.
  EXPECT_EQ(StrToCstPis(ok, "00"), pis01);
  EXPECT_FALSE(ok);
  EXPECT_EQ(StrToCstCofins(ok, ""), cof01);
}

TEST(CodigosDFe, RegimeTributarioTemDuasLinhasParaRegimeNormal) {
  EXPECT_EQ(CRTToStr(crtSimplesNacional), "1");
  EXPECT_EQ(CRTToStr(crtSimplesExcessoReceita), "2");
  EXPECT_EQ(CRTToStr(crtRegimeNormal), "3");   // the later row wins
  // crtRegimeNormal comes back for "3", for the empty text and for unknown text alike. The first
  // two are rows of the table and set ok true; "4" and " 1" reach it as the fallback with ok
  // false.
  struct {
    const char* texto;
    TdfCRT membro;
    bool ok;
  } casos[] = {{"1", crtSimplesNacional, true}, {"2", crtSimplesExcessoReceita, true},
               {"3", crtRegimeNormal, true},    {"", crtRegimeNormal, true},
               {"4", crtRegimeNormal, false},   {" 1", crtRegimeNormal, false}};
  for (const auto& c : casos) {
    // Starting from the opposite value makes both the true and the false rows prove that the call
    // writes ok.
    bool ok = !c.ok;
    EXPECT_EQ(StrToCRT(ok, c.texto), c.membro) << c.texto;
    EXPECT_EQ(ok, c.ok) << c.texto;
  }
}

// Writing loses information on purpose in the expected table: cstPart10 is written "10", the same
// as cst10, but is read only from "10part". A caller that must keep the variant has to hold on to
// the member or to the suffixed text, not to the written code.
TEST(CodigosDFe, CstIcmsEscreveELeComLinhasDiferentes) {
  struct {
    TdfCSTIcms membro;
    // Not unique across rows: cst90, cstPart90 and cstICMSOutraUF are all written "90".
    const char* escrito;
    // Unique across rows, because reading has to pick one member: "90", "90part" and "91" lead to
    // the three that share the written "90".
    const char* lido;
    // Several situations can share a group, as 40, 41 and 50 share "06". It is empty for cst45,
    // cstVazio, cstICMSOutraUF and cstICMSSN.
    const char* idGrupo;
  } casos[] = {
      {cst00, "00", "00", "02"},      {cst10, "10", "10", "03"},      {cst20, "20", "20", "04"},
      {cst30, "30", "30", "05"},      {cst40, "40", "40", "06"},      {cst41, "41", "41", "06"},
      {cst45, "45", "45", ""},        {cst50, "50", "50", "06"},      {cst51, "51", "51", "07"},
      {cst60, "60", "60", "08"},      {cst70, "70", "70", "09"},      {cst80, "80", "80", "10"},
      {cst81, "81", "81", "11"},      {cst90, "90", "90", "12"},      {cstPart10, "10", "10part", "10a"},
      {cstPart90, "90", "90part", "10a"}, {cstRep41, "41", "41rep", "10b"}, {cstVazio, "", "", ""},
      {cstICMSOutraUF, "90", "91", ""}, {cstICMSSN, "SN", "SN", ""}, {cstRep60, "60", "60rep", "10b"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.lido);
    EXPECT_EQ(CSTIcmsToStr(c.membro), c.escrito);
    EXPECT_EQ(CSTIcmsToIdGrupo(c.membro), c.idGrupo);
    bool ok = false;
    EXPECT_EQ(StrToCSTIcms(ok, c.lido), c.membro);
    EXPECT_TRUE(ok);
  }
  // Writing and reading back turns the variants into the plain situations.
  bool ok = false;
  EXPECT_EQ(StrToCSTIcms(ok, CSTIcmsToStr(cstPart10)), cst10);
  EXPECT_EQ(StrToCSTIcms(ok, CSTIcmsToStr(cstRep60)), cst60);
  EXPECT_EQ(StrToCSTIcms(ok, CSTIcmsToStr(cstICMSOutraUF)), cst90);
  // The suffix is matched without regard to letter case, like the codes of the regular tables.
  EXPECT_EQ(StrToCSTIcms(ok, "10PART"), cstPart10);
  EXPECT_TRUE(ok);
  EXPECT_EQ(StrToCSTIcms(ok, "99"), cstVazio);   // the empty-text row is also the fallback
  EXPECT_FALSE(ok);
}

TEST(CodigosDFe, CsosnVazioEscreveZeroMasLeDoTextoVazio) {
  struct {
    TdfCSOSNIcms membro;
    const char* codigo;
    // The suffix names the group by one representative code: 103, 300 and 400 use "102", and 203
    // uses "202".
    const char* sufixo;
    // Follows the suffix, so codes with the same suffix carry the same id: 102, 103, 300 and 400
    // are all "10d".
    const char* idGrupo;
  } casos[] = {
      {csosn101, "101", "101", "10c"}, {csosn102, "102", "102", "10d"}, {csosn103, "103", "102", "10d"},
      {csosn201, "201", "201", "10e"}, {csosn202, "202", "202", "10f"}, {csosn203, "203", "202", "10f"},
      {csosn300, "300", "102", "10d"}, {csosn400, "400", "102", "10d"}, {csosn500, "500", "500", "10g"},
      {csosn900, "900", "900", "10h"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.codigo);
    EXPECT_EQ(CSOSNIcmsToStr(c.membro), c.codigo);
    EXPECT_EQ(CSOSNIcmsToSufixoGrupo(c.membro), c.sufixo);
    EXPECT_EQ(CSOSNIcmsToIdGrupo(c.membro), c.idGrupo);
    bool ok = false;
    EXPECT_EQ(StrToCSOSNIcms(ok, c.codigo), c.membro);
    EXPECT_TRUE(ok);
  }
  // The empty member is written "0", yet "0" is not one of the codes the reader knows. It has no
  // row in the table above because its written and read texts differ.
  EXPECT_EQ(CSOSNIcmsToStr(csosnVazio), "0");
  EXPECT_EQ(CSOSNIcmsToSufixoGrupo(csosnVazio), "");
  EXPECT_EQ(CSOSNIcmsToIdGrupo(csosnVazio), "");
  bool ok = true;
  // Reading back the written "0" does return csosnVazio, but as the fallback, hence ok false. The
  // empty text gives the same member with ok true, so ok says whether the text was known.
  EXPECT_EQ(StrToCSOSNIcms(ok, "0"), csosnVazio);
  EXPECT_FALSE(ok);
  EXPECT_EQ(StrToCSOSNIcms(ok, ""), csosnVazio);
  EXPECT_TRUE(ok);
}

TEST(CodigosDFe, SituacaoDFeEModalSoLeem) {
  bool ok = false;
  EXPECT_EQ(StrToSituacaoDFe(ok, "3"), snCancelado);
  EXPECT_TRUE(ok);
  // An unknown situation falls back to snAutorizado, so a caller that ignores ok would take
  // unreadable text for an authorised document.
  EXPECT_EQ(StrToSituacaoDFe(ok, "5"), snAutorizado);
  EXPECT_FALSE(ok);
  EXPECT_EQ(StrToModal(ok, "06"), mdMultimodal);
  EXPECT_TRUE(ok);
  // The leading zero is part of the code: "6" is not "06" and ends in the fallback mdRodoviario.
  EXPECT_EQ(StrToModal(ok, "6"), mdRodoviario);
  EXPECT_FALSE(ok);
}

TEST(CodigosDFe, RotinasGenericasComListasParalelas) {
  // mUnidade has the value zero; the last check of this test relies on that.
  enum Medida { mUnidade, mQuilo, mLitro };
  // The later row wins in both directions; an unknown text gives the first row's member.
  EXPECT_EQ(EnumeradoToStr(mQuilo, {"UN", "KG", "QUILO"}, {mUnidade, mQuilo, mQuilo}), "QUILO");
  // A member without a row is written as empty text; there is no error signal in this direction.
  EXPECT_EQ(EnumeradoToStr(mLitro, {"UN", "KG"}, {mUnidade, mQuilo}), "");
  bool ok = false;
  // "kg" matches the second and third rows regardless of case, and the third one, mLitro, is kept.
  EXPECT_EQ(StrToEnumerado(ok, "kg", {"UN", "KG", "KG"}, {mUnidade, mQuilo, mLitro}), mLitro);
  EXPECT_TRUE(ok);
  // The rows are deliberately not in member order: the fallback is mQuilo, from the first row, and
  // not mUnidade, the member with value zero.
  EXPECT_EQ(StrToEnumerado(ok, "LT", {"KG", "UN"}, {mQuilo, mUnidade}), mQuilo);
  EXPECT_FALSE(ok);
  // Lists of different lengths use their common rows only.
  EXPECT_EQ(EnumeradoToStr(mLitro, {"UN", "KG"}, {mUnidade, mQuilo, mLitro}), "");
  // With no texts there is no common row, and so no first row to fall back on. The result is the
  // member with value zero, mUnidade, rather than the unpaired mLitro.
  EXPECT_EQ(StrToEnumerado(ok, "X", std::initializer_list<std::string_view>{}, {mLitro}), mUnidade);
  EXPECT_FALSE(ok);
}

TEST(CodigosDFe, DescricoesImpressas) {
  // These are display texts compared byte by byte, so the accented letters here and in the tables
  // must share one encoding.
  EXPECT_EQ(FormaPagamentoToDescricao(fpCartaoCredito), "Cartão de Crédito");
  EXPECT_EQ(FormaPagamentoToDescricao(fpValeCombustivel), "Vale Combustível");
  EXPECT_EQ(FormaPagamentoToDescricao(fpOutro), "Outro");
  EXPECT_EQ(IndicadorProcessoToDescricao(ipJusticaFederal), "JUSTIÇA FEDERAL");
  EXPECT_EQ(IndicadorProcessoToDescricao(ipSecexRFB), "SECEX / RFB");
}

// An event is identified by its member, not by its code, because different kinds of document reuse
// the same number. Writing starts from the member and is unambiguous; reading a code needs the
// document kind as well, which the parser registry supplies.
TEST(CodigosDFe, EventosPorOrdinalComCodigosCompartilhados) {
  EXPECT_EQ(TpEventoToStr(teNaoMapeado), "-99999");
  EXPECT_EQ(TpEventoToStr(teCCe), "110110");
  EXPECT_EQ(TpEventoToStr(teCTeAutorizado), "000000");
  EXPECT_EQ(TpEventoToStr(teCancSubst), "110112");
  // The same code as teCancSubst one line up: one number, two events.
  EXPECT_EQ(TpEventoToStr(teEncerramento), "110112");
  EXPECT_EQ(TpEventoToStr(tePagamentoOperacao), "110116");
  EXPECT_EQ(TpEventoToStr(teAlteracaoPoltrona), "110116");
  EXPECT_EQ(TpEventoToStr(teLiberacaoPrazoCancelado), "240170");
  // The name separates what the code cannot: teCancSubst has a name of its own although it shares
  // "110112" with teEncerramento.
  EXPECT_EQ(TpEventoToNome(teCancSubst), "CancelamentoPorSubstituicao");
  EXPECT_EQ(TpEventoToNome(teautorizadoRedespIntermed), "AutorizadoRedespIntermed");
  EXPECT_EQ(TpEventoToNome(teAlteracaoPoltrona), "AlteracaoPoltrona");
  // These members have a code but no name, so an empty name does not mean that the event is
  // unknown.
  for (TdfTpEvento e : {teComprEntrega, teCancComprEntrega, teInclusaoDFe, teAutorizadoSubstituicao,
                        teAutorizadoAjuste, teLiberacaoPrazoCancelado, tePagamentoOperacao})
    EXPECT_EQ(TpEventoToNome(e), "") << e;
  // tePagamentoOperacao is the upper bound, so a member added after it stays untested until the
  // bound moves. teNaoMapeado passes the length check too, since "-99999" is also six characters
  // long.
  for (int i = 0; i <= tePagamentoOperacao; ++i)   // every member has a code
    EXPECT_EQ(TpEventoToStr(static_cast<TdfTpEvento>(i)).size(), 6u) << i;
}

TEST(CodigosDFe, SiglaDoCodigoUF) {
  EXPECT_EQ(CodigoUFToSigla(35), "SP");
  EXPECT_EQ(CodigoUFToSigla(12), "AC");
  EXPECT_EQ(CodigoUFToSigla(17), "TO");
  EXPECT_EQ(CodigoUFToSigla(53), "DF");
  // Numbers that belong to no state give an empty text; with no flag or exception, callers have to
  // test for it.
  EXPECT_EQ(CodigoUFToSigla(99), "");
  EXPECT_EQ(CodigoUFToSigla(90), "");
}

// The text is a schema file name. The part before the underscore gets the prefix "sch", unless it
// already starts with it, and is then looked up as a member name: "resNFe_v1.01.xsd" becomes
// schresNFe, whatever its version.
TEST(CodigosDFe, SchemaDeDocumentoDistribuido) {
  EXPECT_EQ(StrToSchemaDFe("procEventoNFe_v1.00.xsd"), schprocEventoNFe);
  EXPECT_EQ(StrToSchemaDFe("resNFe_v1.01.xsd"), schresNFe);
  EXPECT_EQ(StrToSchemaDFe("schresNFe"), schresNFe);
  // The member lookup ignores letter case, so "schRESNFE" still finds schresNFe.
  EXPECT_EQ(StrToSchemaDFe("RESNFE_v1.01.xsd"), schresNFe);
  EXPECT_EQ(StrToSchemaDFe("procEventoBPe_v1.00.xsd"), schprocEventoBPe);
  try {
    // The test for an existing prefix, unlike the lookup, does respect case. "SCH" is not taken as
    // the prefix, a second one is added, and the doubled name in the message below matches no
    // member.
    StrToSchemaDFe("SCHresNFe");
    // Without this line the test would pass when nothing is thrown. Unlike the other readers, this
    // one reports unknown text by exception instead of through ok.
    FAIL() << "sem exceção";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "\"schSCHresNFe\" não é um valor TSchemaDFe válido.");
  }
}

// The registry is shared by the whole program and what is added here is not removed, so the "CTe"
// parser stays in force for tests that run later in the same process.
TEST(CodigosDFe, RegistroDeLeitoresDeEventoPorTipoDeDFe) {
  // The NF-e tables registered their parser under "NFe" when the program started.
  bool ok = false;
  // The kind is matched without regard to case: the lookup says "nfe", the registration "NFe".
  EXPECT_EQ(StrToTpEventoDFe(ok, "210210", "nfe"), teManifDestCiencia);
  EXPECT_TRUE(ok);
  // Under NF-e the shared code "110112" means teCancSubst; teEncerramento writes the same digits
  // but is not what this parser returns.
  EXPECT_EQ(StrToTpEventoDFe(ok, "110112", "NFE"), teCancSubst);
  // A second parser for the same kind leaves the first in force.
  RegistrarStrToTpEventoDFe([](bool& o, std::string_view) { o = true; return teGTV; }, "nfe");
  // The parser just offered returns teGTV for any text, so teCCe here shows that it was not used.
  EXPECT_EQ(StrToTpEventoDFe(ok, "110110", "NFe"), teCCe);
  // Another kind gets its own parser; a kind never registered gives teNaoMapeado.
  RegistrarStrToTpEventoDFe([](bool& o, std::string_view s) { o = s == "110170"; return o ? teGTV : teNaoMapeado; },
                            "CTe");
  // Found under "cte" although registered as "CTe", and answered by the new parser, not by the
  // NF-e one.
  EXPECT_EQ(StrToTpEventoDFe(ok, "110170", "cte"), teGTV);
  EXPECT_TRUE(ok);
  // "110110" is a valid NF-e code, so this result also shows that a kind without a parser does not
  // borrow one from another kind.
  EXPECT_EQ(StrToTpEventoDFe(ok, "110110", "MDFe"), teNaoMapeado);
  EXPECT_FALSE(ok);
}

}  // namespace
