// NF-e code tables: versions, models, web services and schemas, event codes, DANFE texts.
#include "nfe/conversao_nfe.h"

#include <gtest/gtest.h>

namespace {

using namespace nfe;

// Reading a version from a number goes by ranges, not by exact match: below 3 gives ve200, from 3
// up to 3.1 ve300, from 3.1 up to 4 ve310, and from 4 on ve400. So 3.05 still counts as ve300 and
// 3.99 as ve310.
TEST(CodigosNFe, VersaoComoNumeroPorFaixas) {
  struct {
    double numero;
    TdfVersaoDF versao;
  } casos[] = {{0, ve200},    {1.5, ve200}, {2, ve200},   {2.99, ve200}, {3, ve300},
               {3.05, ve300}, {3.1, ve310}, {3.99, ve310}, {4, ve400},   {4.5, ve400}};
  for (const auto& c : casos) {
    // Starts false so that the check below proves the call itself set it; even 0 is accepted as a
    // number.
    bool ok = false;
    EXPECT_EQ(DblToVersaoDF(ok, c.numero), c.versao) << c.numero;
    EXPECT_TRUE(ok);
  }
  EXPECT_EQ(VersaoDFToDbl(ve310), 3.1);
  EXPECT_EQ(VersaoDFToDbl(ve400), 4.0);
  // The stored 3.1 converts back to 3.10, never to 3.00.
  bool ok = false;
  // The bound at 3.1 is inclusive and compared as a double, so a stored value a hair below it
  // would slide into the ve300 range.
  EXPECT_EQ(DblToVersaoDF(ok, VersaoDFToDbl(ve310)), ve310);
  EXPECT_EQ(VersaoDFToStr(ve310), "3.10");
  // Text is matched as a whole code, unlike numbers: "3.1" and "4" lack the two decimals of "3.10"
  // and "4.00", so both get the fallback ve200 with ok false.
  EXPECT_EQ(StrToVersaoDF(ok, "3.1"), ve200);
  EXPECT_FALSE(ok);
  EXPECT_EQ(StrToVersaoDF(ok, "4"), ve200);
  EXPECT_FALSE(ok);
  EXPECT_EQ(VersaoQrCodeToStr(veqr200), "2");
  EXPECT_EQ(VersaoQrCodeToDbl(veqr100), 1.0);
  EXPECT_EQ(VersaoQrCodeToDbl(veqr000), 0.0);
}

TEST(CodigosNFe, ModeloEPrefixo) {
  EXPECT_EQ(ModeloDFToStr(moNFCe), "65");
  bool ok = true;
  EXPECT_EQ(StrToModeloDF(ok, "99"), moNFe);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ModeloDFToPrefixo(moNFCe), "NFCe");
  EXPECT_EQ(ModeloDFToPrefixo(moNFe), "NFe");
  // The cast makes a value beyond the two models in use here; the prefix still comes out as "NFe"
  // rather than empty.
  EXPECT_EQ(ModeloDFToPrefixo(static_cast<TdfModeloDF>(7)), "NFe");
}

TEST(CodigosNFe, ServicosLayoutsESchemas) {
  // One row ties four conversions together: layout to service name, layout to schema, schema to
  // its name, and service name straight to schema name.
  struct {
    TLayOut layout;
    const char* servico;
    TSchemaNFe schema;
    const char* nomeSchema;
  } casos[] = {
      {LayNfeRecepcao, "NfeRecepcao", schNfe, "Nfe"},
      {LayNfeRetRecepcao, "NfeRetRecepcao", schconsReciNFe, "consReciNFe"},
      {LayNfeCancelamento, "NfeCancelamento", schcancNFe, "cancNFe"},
      {LayNfeInutilizacao, "NfeInutilizacao", schInutNFe, "InutNFe"},
      {LayNfeConsulta, "NfeConsultaProtocolo", schconsSitNFe, "consSitNFe"},
      {LayNfeStatusServico, "NfeStatusServico", schconsStatServ, "consStatServ"},
      {LayNfeCadastro, "NfeConsultaCadastro", schconsCad, "consCad"},
      {LayNFeCCe, "RecepcaoEvento", schenvEvento, "envEvento"},
      {LayNFeEvento, "RecepcaoEvento", schenvEvento, "envEvento"},
      {LayNFeEventoAN, "RecepcaoEvento", schenvEvento, "envEvento"},
      {LayNFeConsNFeDest, "NfeConsultaDest", schconsNFeDest, "consNFeDest"},
      {LayNFeDownloadNFe, "NfeDownloadNF", schdownloadNFe, "downloadNFe"},
      {LayNfeAutorizacao, "NfeAutorizacao", schNfe, "Nfe"},
      {LayNfeRetAutorizacao, "NfeRetAutorizacao", schretEnviNFe, "retEnviNFe"},
      {LayAdministrarCSCNFCe, "AdministrarCSCNFCe", schadmCscNFCe, "admCscNFCe"},
      {LayDistDFeInt, "NFeDistribuicaoDFe", schdistDFeInt, "distDFeInt"},
      {LayNFCeEPEC, "EventoEPEC", scheventoEPEC, "eventoEPEC"},
  };
  for (const auto& c : casos) {
    // Three rows share the name "RecepcaoEvento", so for those the trace alone does not tell which
    // layout failed.
    SCOPED_TRACE(c.servico);
    EXPECT_EQ(LayOutToServico(c.layout), c.servico);
    EXPECT_EQ(LayOutToSchema(c.layout), c.schema);
    EXPECT_EQ(SchemaNFeToStr(c.schema), c.nomeSchema);
    // The three event layouts agree on envEvento, so this direct path gives the same name
    // whichever of them the service text stands for.
    EXPECT_EQ(ServicoToSchemaNFe(c.servico), c.nomeSchema);
  }
  bool ok = false;
  EXPECT_EQ(ServicoToLayOut(ok, "RecepcaoEvento"), LayNFeEventoAN);   // the last of the three rows
  EXPECT_TRUE(ok);
  EXPECT_EQ(ServicoToLayOut(ok, "recepcaoevento"), LayNFeEventoAN);
  EXPECT_EQ(ServicoToLayOut(ok, "Foo"), LayNfeRecepcao);
  EXPECT_FALSE(ok);
  // This function has no ok flag; the empty text is the sign of an unknown service.
  EXPECT_EQ(ServicoToSchemaNFe("Foo"), "");
  // An ordinal outside the layouts gives schErro, which is itself written as "Erro", not as empty
  // text.
  EXPECT_EQ(LayOutToSchema(static_cast<TLayOut>(40)), schErro);
  EXPECT_EQ(SchemaNFeToStr(schErro), "Erro");
  EXPECT_EQ(SchemaNFeToStr(schManifDestOperNaoRealizada), "ManifDestOperNaoRealizada");
}

// Event schemas are written as "e" plus the six-digit event code, such as e110110 for schEnvCCe.
// Schemas not tied to one event, including the envelope schenvEvento, give the empty text.
TEST(CodigosNFe, SchemasDeEvento) {
  struct {
    TSchemaNFe schema;
    const char* nome;
  } casos[] = {{schEnvCCe, "e110110"},         {schcancNFe, "e110111"},         {schCancSubst, "e110112"},
               {schEnvEPEC, "e110140"},        {schPedProrrog1, "e111500"},     {schPedProrrog2, "e111501"},
               {schCanPedProrrog1, "e111502"}, {schCanPedProrrog2, "e111503"},  {schManifDestConfirmacao, "e210200"},
               {schManifDestCiencia, "e210210"}, {schManifDestDesconhecimento, "e210220"},
               {schManifDestOperNaoRealizada, "e210240"}, {schenvEvento, ""}, {schNfe, ""}, {schErro, ""}};
  for (const auto& c : casos) EXPECT_EQ(SchemaEventoToStr(c.schema), c.nome) << c.schema;
}

TEST(CodigosNFe, CodigosDeEventoDaNFe) {
  // teNaoMapeado comes back in two ways: "-99999" is its own code and sets ok true, while an
  // unknown code returns it with ok false. Callers need ok to tell them apart.
  struct {
    const char* codigo;
    TdfTpEvento evento;
    bool ok;
  } casos[] = {{"-99999", teNaoMapeado, true},      {"110110", teCCe, true},
               {"110111", teCancelamento, true},     {"110112", teCancSubst, true},
               {"110140", teEPECNFe, true},          {"111503", teCanPedProrrog2, true},
               {"210210", teManifDestCiencia, true}, {"210240", teManifDestOperNaoRealizada, true},
               {"610614", teMDFeAutorizadoComCTe, true}, {"790700", teAverbacaoExportacao, true},
               {"110113", teNaoMapeado, false},      {"", teNaoMapeado, false}};
  for (const auto& c : casos) {
    // Seeded with the opposite of the expected value, so a call that leaves ok untouched fails in
    // both kinds of row.
    bool ok = !c.ok;
    TdfTpEvento e = StrToTpEventoNFe(ok, c.codigo);
    EXPECT_EQ(e, c.evento) << c.codigo;
    EXPECT_EQ(ok, c.ok) << c.codigo;
    // Rejected texts are left out because teNaoMapeado writes "-99999", which would not match
    // "110113" or "".
    if (c.ok) {
      EXPECT_EQ(TpEventoToStr(e), c.codigo);   // every NF-e code writes back the same
    }
  }
  // Writing covers events that the NF-e reader refuses: teEPEC writes "110113", rejected above,
  // while teEPECNFe uses "110140".
  EXPECT_EQ(TpEventoToStr(teEPEC), "110113");
}

TEST(CodigosNFe, TextosImpressosDoVeiculo) {
  EXPECT_EQ(TipoRestricaoToDescricao(0), "0-NÃO HÁ");
  EXPECT_EQ(TipoRestricaoToDescricao(9), "9-OUTRAS");
  // An unlisted value is printed in front of the fallback text with no hyphen: 5 becomes "5"
  // followed by "NÃO DEFINIDO".
  EXPECT_EQ(TipoRestricaoToDescricao(5), "5NÃO DEFINIDO");
  EXPECT_EQ(CorDENATRANToDescricao("07"), "07-GRENÁ");
  EXPECT_EQ(CorDENATRANToDescricao("16"), "16-FANTASIA");
  EXPECT_EQ(CorDENATRANToDescricao("0"), "0NÃO DEFINIDA");
  EXPECT_EQ(CorDENATRANToDescricao("AZ"), "AZNÃO DEFINIDA");
  EXPECT_EQ(CondicaoVeiculoToDescricao(cvSemiAcabado), "3-SEMI-ACABADO");
  EXPECT_EQ(VINToDescricao("R"), "R-REMARCADO");
  EXPECT_EQ(VINToDescricao("N"), "N-NORMAL");
  // Letter case counts here, and the fallback does not repeat the input as the colour and
  // restriction texts do.
  EXPECT_EQ(VINToDescricao("r"), "NÃO DEFINIDA");
  EXPECT_EQ(EspecieVeiculoToDescricao(5), "05-TRAÇÃO");
  // Listed species are padded to two digits, as in "05-TRAÇÃO", but an unlisted number is echoed
  // without padding.
  EXPECT_EQ(EspecieVeiculoToDescricao(8), "8NÃO DEFINIDA");
  EXPECT_EQ(TipoVeiculoToDescricao(1), "01-BICICLETA");
  EXPECT_EQ(TipoVeiculoToDescricao(26), "26-MOTOR-CASA");
  EXPECT_EQ(TipoVeiculoToDescricao(27), "27NÃO DEFINIDO");
  EXPECT_EQ(TipoCombustivelToDescricao("02"), "02-GASOLINA");
  EXPECT_EQ(TipoCombustivelToDescricao("18"), "18-GASOLINA/ELÉTRICO");
  EXPECT_EQ(TipoCombustivelToDescricao("99"), "99NÃO DEFINIDO");
  // With an empty code there is nothing to echo, so the fallback text stands alone.
  EXPECT_EQ(TipoCombustivelToDescricao(""), "NÃO DEFINIDO");
  EXPECT_EQ(TipoOperacaoToDescricao(toOutros), "0-OUTROS");
  EXPECT_EQ(TipoOperacaoToDescricao(toFaturamentoDireto), "2-FAT. DIRETO CONS. FINAL");
  EXPECT_EQ(TipoArmaToDescricao(taUsoRestrito), "1-USO RESTRITO");
}

TEST(CodigosNFe, ModalidadeDeFreteImpressaDependeDaVersao) {
  // The number in front stays the same and the wording follows the version: member 1 is "DEST/REM"
  // under ve310 and "DESTINATARIO" under ve400, and member 0 likewise moves from "EMITENTE" to
  // "REMETENTE".
  EXPECT_EQ(ModalidadeFreteToDescricao(mfContaDestinatario, ve310), "1 - DEST/REM");
  EXPECT_EQ(ModalidadeFreteToDescricao(mfContaDestinatario, ve400), "1 - DESTINATARIO");
  EXPECT_EQ(ModalidadeFreteToDescricao(mfContaEmitente, ve200), "0 - EMITENTE");
  EXPECT_EQ(ModalidadeFreteToDescricao(mfContaEmitente, ve400), "0 - REMETENTE");
  EXPECT_EQ(ModalidadeFreteToDescricao(mfSemFrete, ve400), "9 - SEM FRETE");
  // The own-transport text is available under ve300 too; it does not wait for ve400.
  EXPECT_EQ(ModalidadeFreteToDescricao(mfProprioRemetente, ve300), "3 - PROP/REMT");
}

}  // namespace
