// The document frame (root, infNFe with its key, QR code, signature, embedded protocol), the
// identification with its referenced documents, and the parties.
#include "nfe/nfew.h"

#include "nfe/chave.h"
#include "nfe/funcoes.h"
#include "nfe/nfew_comum.h"
#include "platform/rtl/sysutils.h"

namespace nfe {

// The writer works on the caller's document, and GerarXml also writes into it: the Id, cDV, cNF
// and the signature's URI are set there, and GerarDest can set indIEDest.
TNFeW::TNFeW(TNFe& AOwner) : NFe(AOwner) {
  // The entries are separated by bars, and several are the start of a group text with its first
  // attribute, as GerarXml passes it to wGrupo. Changing how NFe or infNFe is opened means
  // checking this list too.
  Gerador.FIgnorarTagNivel = "|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|";
}

// Only the digits of the Id are kept, so an Id of "NFe" plus the 44-digit key gives the key
// followed by "-nfe.xml". GerarXml sets the Id, so before it runs the name comes from whatever the
// document already held.
std::string TNFeW::ObterNomeArquivo() const { return nfew::Digitos(NFe.infNFe.ID) + "-nfe.xml"; }

// ---- shared field helpers ----------------------------------------------------------------------------

void TNFeW::CampoPerc(std::string_view id, std::string_view tag, Currency valor, int ocorrencias,
                      std::string_view descricao) {
  // GerarXml sets FUsar_tcDe4 from layout 3.10 on. Format and maximum size change together there,
  // from tcDe2 with 5 to tcDe4 with 7, so percentages should go through this helper and not choose
  // a format themselves.
  if (FUsar_tcDe4) Gerador.wCampo(tcDe4, id, tag, 1, 7, ocorrencias, valor, descricao);
  else Gerador.wCampo(tcDe2, id, tag, 1, 5, ocorrencias, valor, descricao);
}

// Unlike percentages, amounts keep tcDe2 and the limit of 15 in each layout version.
void TNFeW::CampoValor(std::string_view id, std::string_view tag, Currency valor, int ocorrencias,
                       std::string_view descricao) {
  Gerador.wCampo(tcDe2, id, tag, 1, 15, ocorrencias, valor, descricao);
}

void TNFeW::AlertaUF(std::string_view id, std::string_view tag, std::string_view uf) {
  // This check and the ones below only raise an alert. The caller writes the field itself, whether
  // or not its value passes.
  if (!UFValida(uf)) Gerador.wAlerta(id, tag, "Sigla da UF", nfew::kConteudoInvalido);
}

void TNFeW::AlertaCodigoUF(std::string_view id, std::string_view tag, int cUF) {
  if (!CodigoUFValido(cUF)) Gerador.wAlerta(id, tag, "Código do UF (Unidade da Federação)", nfew::kConteudoInvalido);
}

void TNFeW::AlertaMunicipio(std::string_view id, std::string_view tag, int cMun) {
  if (!MunicipioValido(cMun)) Gerador.wAlerta(id, tag, "Código do Município", nfew::kConteudoInvalido);
}

void TNFeW::AlertaPais(std::string_view id, std::string_view tag, int cPais) {
  // A code of zero or less counts as not informed and raises nothing; a positive code must get
  // exactly 1 from ConferirCodigoPais.
  if (cPais > 0 && ConferirCodigoPais(cPais) != 1) Gerador.wAlerta(id, tag, "Código do País", nfew::kConteudoInvalido);
}

void TNFeW::AlertaOcorrencias(std::string_view id, std::string_view tag, std::string_view descricao, int quantidade,
                              int maximo) {
  // The maximum itself is accepted: with a limit of 500, the 500th reference passes and the 501st
  // raises the alert. Nothing is cut from the output.
  if (quantidade > maximo)
    Gerador.wAlerta(id, tag, descricao,
                    "Número de ocorrências maior que o máximo permitido - Máximo " + std::to_string(maximo));
}

void TNFeW::AjustarMunicipio(int cPais, int& cMun, std::string& xMun, std::string& UF) const {
  // 1058 is the code of Brazil. For another country the three values are replaced by the fixed
  // ones for addresses abroad, whatever they held. Callers pass local copies, so the addresses in
  // the document keep their own values.
  if (cPais != 1058) {
    cMun = 9999999;
    xMun = "EXTERIOR";
    UF = "EX";
  }
  // This return comes after the replacement above, so addresses abroad are adjusted even when the
  // option is off; only the lookups in the municipality file depend on it.
  if (!Opcoes.NormatizarMunicipios) return;
  // At most one lookup runs: the code from the name when the code is 0, otherwise the name from
  // the code when the name is empty. The tests on "EXTERIOR" and 9999999 keep the values set for
  // addresses abroad out of the file search.
  if (cMun == 0 && xMun != "EXTERIOR") cMun = CodigoMunicipioArquivo(xMun, UF, Opcoes.PathArquivoMunicipios);
  else if (xMun.empty() && cMun != 9999999) xMun = NomeMunicipioArquivo(UF, cMun, Opcoes.PathArquivoMunicipios);
}

std::string TNFeW::DataHoraComFuso(TDateTime d) const {
  // The offset is that of the state in ide.cUF on the date given, not that of the machine. The 19
  // characters of date and time plus 6 of offset make the 25 that the fields require, as in
  // 2018-05-10T14:30:00-03:00.
  return DataHoraXml(d) + FusoHorarioUF(UFDoCodigo(NFe.Ide.cUF), d);
}

// ---- the frame ---------------------------------------------------------------------------------------

bool TNFeW::GerarXml() {
  // The steps depend on their order: version first, then the key, then the groups that print both.
  // Alerts do not stop the writing, so the XML is there to inspect even when the result is false.
  TGerador& g = Gerador;
  // The result is taken from the count of this list, so alerts left from an earlier run would make
  // a good document return false.
  g.ListaDeAlertas.Clear();
  FVersaoNum = NFe.infNFe.Versao();
  FUsar_tcDe4 = nfew::Desde(FVersaoNum, 3.10);
  std::string versao = NFe.infNFe.VersaoStr();
  // The text is the whole attribute, such as versao="4.00": the 8 characters up to the opening
  // quote are skipped and the next 4 are the number. A text shorter than 8 characters makes substr
  // throw.
  FVersao = versao.substr(8, 4);

  const TIde& ide = NFe.Ide;
  std::string emitente = NFe.Emit.CNPJCPF;
  // When the avulsa group has a CNPJ, that number goes into the access key in place of the
  // issuer's.
  if (!NFe.Avulsa.CNPJ.empty()) emitente = NFe.Avulsa.CNPJ;
  // A code already in the document is kept and only 0 asks for a generated one. As the code is
  // stored back below, a second run on the same data builds the same key.
  int codigo = ide.cNF == 0 ? GerarCodigoNumerico(ide.nNF) : ide.cNF;
  FChaveNFe = MontarChaveAcesso(ide.cUF, ide.dEmi, emitente, ide.serie, ide.nNF,
                                static_cast<int>(StrToIntDef(TipoEmissaoToStr(ide.tpEmis), 0)), codigo, ide.modelo);
  // The Id, check digit and numeric code are all taken from the finished key, so the three cannot
  // disagree with it. This must precede the infNFe opening, which prints the Id, and GerarIde,
  // which prints the check digit.
  NFe.infNFe.ID = "NFe" + FChaveNFe;
  NFe.Ide.cDV = ChaveDigito(FChaveNFe);
  NFe.Ide.cNF = ChaveCodigoNumerico(FChaveNFe);

  g.LayoutArquivoTXT.Clear();
  g.ArquivoFormatoXML.clear();
  g.ArquivoFormatoTXT.clear();
  // Room is reserved by estimate to avoid repeated reallocation: 10 items ask for 4096 + 16000 =
  // 20096 characters. It is not a limit, and a longer document simply grows.
  g.ArquivoFormatoXML.reserve(4096 + 1600 * static_cast<std::size_t>(NFe.Det.Count()));

  // A protocol number is what turns the output into an nfeProc. The flag is kept because the same
  // decision must close the wrapper after the NFe.
  bool comProtocolo = !NFe.procNFe.nProt.empty();
  if (comProtocolo) g.wGrupo("nfeProc " + versao + " " + std::string(nfew::kNamespaceNFe));
  g.wGrupo("NFe " + std::string(nfew::kNamespaceNFe));
  g.wGrupo("infNFe " + versao + " Id=\"" + NFe.infNFe.ID + "\"", "A01");
  GerarInfNFe();
  g.wGrupo("/infNFe");

  if (!NFe.infNFeSupl.qrCode.empty()) {
    g.wGrupo("infNFeSupl", "ZX01");
    // Written inside a CDATA section, whose 12 characters of markers the layout's 100 to 600
    // characters of the code do not count.
    constexpr int kMarcadores = 12;
    // With the markers counted, the limits passed are 112 and 612.
    g.wCampo(tcStr, "ZX02", "qrCode", 100 + kMarcadores, 600 + kMarcadores, 1,
             "<![CDATA[" + NFe.infNFeSupl.qrCode + "]]>", "Texto com o QR-Code impresso no DANFE NFC-e.", false);
    if (nfew::Desde(FVersaoNum, 4.00))
      g.wCampo(tcStr, "ZX03", "urlChave", 21, 85, 1, NFe.infNFeSupl.urlChave,
               "URL de consulta por chave de acesso a ser impressa no DANFE NFC-e", false);
    g.wGrupo("/infNFeSupl");
  }

  TSignature& s = NFe.signature;
  // A signature with only some of its three parts is neither full nor empty, so under both
  // conditional options below it is left out.
  bool cheia = !s.DigestValue.empty() && !s.SignatureValue.empty() && !s.X509Certificate.empty();
  bool vazia = s.DigestValue.empty() && s.SignatureValue.empty() && s.X509Certificate.empty();
  bool assinar = false;
  switch (Opcoes.GerarTagAssinatura) {
    case taSempre: assinar = true; break;
    case taNunca: assinar = false; break;
    case taSomenteSeAssinada: assinar = cheia; break;
    case taSomenteParaNaoAssinada: assinar = vazia; break;
  }
  if (assinar) {
    // The reference has to name the Id attribute of infNFe exactly, because that is how an XML
    // signature points at the element it covers. The Id was rebuilt above, so a URI loaded with
    // the document may no longer match.
    s.URI = "#NFe" + nfew::Digitos(NFe.infNFe.ID);
    // The signature is produced by a generator of its own and inserted as finished text, so the
    // indentation choice has to be copied over before it runs.
    s.Gerador().Opcoes.IdentarXML = g.Opcoes.IdentarXML;
    s.GerarXML();
    g.wTexto(s.Gerador().ArquivoFormatoXML);
  }
  g.wGrupo("/NFe");

  // The protocol is a sibling of NFe inside nfeProc, so it can only be written once NFe is closed.
  if (comProtocolo) {
    GerarProtocolo();
    g.wGrupo("/nfeProc");
  }
  g.gtAjustarRegistros(NFe.infNFe.ID);
  return g.ListaDeAlertas.Count() == 0;
}

void TNFeW::GerarProtocolo() {
  const TProcNFe& p = NFe.procNFe;
  std::string dh = DataHoraXml(p.dhRecbto);
  // The flag for four-decimal percentages serves here as the test for layout 3.10, from which the
  // receipt time carries the state's offset; before that it stays at date and time alone.
  if (FUsar_tcDe4) dh += FusoHorarioUF(UFDoCodigo(NFe.Ide.cUF), p.dhRecbto);
  // Values that came from a reply are escaped, so that no text of theirs can break the document.
  Gerador.wTexto("<protNFe " + NFe.infNFe.VersaoStr() + "><infProt>" + nfew::ElementosProtocolo(p, dh) +
                 "</infProt></protNFe>");
}

void TNFeW::GerarInfNFe() {
  // The groups follow the sequence the NF-e schema prescribes, and a document with them in another
  // order is invalid. A new group must be inserted at its schema position, not appended.
  GerarIde();
  GerarEmit();
  if (!Trim(NFe.Avulsa.CNPJ).empty()) GerarAvulsa();
  const TDest& d = NFe.Dest;
  // The addressee is left out only for model 65, and only when it has no CNPJ or CPF, no foreign
  // identification and a state other than EX. For other models the group is written even if empty.
  if (!d.CNPJCPF.empty() || !d.idEstrangeiro.empty() || d.EnderDest.UF == "EX" || NFe.Ide.modelo != 65) GerarDest();
  // The street decides whether a pick-up or delivery place exists; a place with other fields
  // filled but a blank street is not written.
  if (!Trim(NFe.Retirada.xLgr).empty()) GerarLocal(NFe.Retirada, 'F', true);
  if (!Trim(NFe.Entrega.xLgr).empty()) GerarLocal(NFe.Entrega, 'G', false);
  GerarAutXML();
  GerarDet();
  GerarTotal();
  GerarTransp();
  GerarCobr();
  // From 4.00 on payment is written for each model; from 3.00 up to there only for models other
  // than 55. So a 3.10 document of model 65 has the group, one of model 55 does not, and a 2.00
  // document never does.
  if (nfew::Desde(FVersaoNum, 4.00) || (nfew::Desde(FVersaoNum, 3.00) && NFe.Ide.modelo != 55)) GerarPag();
  GerarInfAdic();
  GerarExporta();
  GerarCompra();
  GerarCana();
  if (nfew::Desde(FVersaoNum, 4.00)) GerarInfRespTec();
}

// ---- ide ---------------------------------------------------------------------------------------------

void TNFeW::GerarIde() {
  TGerador& g = Gerador;
  const TIde& ide = NFe.Ide;
  // Layout 3.00 is the dividing line for the date format, the position of the references and
  // several indicator fields below.
  bool v3 = nfew::Desde(FVersaoNum, 3.00);
  g.wGrupo("ide", "B01");
  g.wCampo(tcInt, "B02", "cUF", 2, 2, 1, ide.cUF, "Código do UF (Unidade da Federação)");
  AlertaCodigoUF("B02", "cUF", ide.cUF);
  // In the 44-digit key the state (2), year and month (4), CNPJ (14), model (2), series (3),
  // number (9) and emission type (1) fill the first 35 positions, so the code is the 8 digits from
  // index 35. Taken from there it keeps its leading zeros, which the integer ide.cNF would lose.
  g.wCampo(tcStr, "B03", "cNF", 8, 8, 1, FChaveNFe.substr(35, 8), "Número da Nota Fiscal Eletrônica");
  g.wCampo(tcStr, "B04", "natOp", 1, 60, 1, ide.natOp, "Descrição da Natureza da Operação");
  // The payment indicator ends with the layouts before 4.00.
  if (!nfew::Desde(FVersaoNum, 4.00))
    g.wCampo(tcStr, "B05", "indPag", 1, 1, 1, IndicadorPagamentoToStr(ide.indPag), "Indicador da forma de pagamento");
  g.wCampo(tcInt, "B06", "mod", 2, 2, 1, ide.modelo, "Modelo");
  g.wCampo(tcInt, "B07", "serie", 1, 3, 1, ide.serie, "Série do Documento Fiscal");
  g.wCampo(tcInt, "B08", "nNF", 1, 9, 1, ide.nNF, "Número do Documento Fiscal");
  if (!v3) {
    g.wCampo(tcDat, "B09", "dEmi", 10, 10, 1, ide.dEmi, "Data de emissão");
    g.wCampo(tcDat, "B10", "dSaiEnt", 10, 10, 0, ide.dSaiEnt, "Data de saída ou entrada da mercadoria/produto");
    // The time goes out only with a departure date, since alone it would refer to no day.
    if (ide.dSaiEnt > 0)
      g.wCampo(tcHor, "B10a", "hSaiEnt", 8, 8, 0, ide.hSaiEnt, "Hora de saída ou entrada da mercadoria/produto");
  } else {
    g.wCampo(tcStr, "B09", "dhEmi", 25, 25, 1, DataHoraComFuso(ide.dEmi), "Data de emissão");
    // From 3.00 date and time share one field, written for model 55 only. The test on the date
    // also keeps an unset value from being formatted as a real moment.
    if (ide.modelo == 55 && ide.dSaiEnt != 0)
      g.wCampo(tcStr, "B10", "dhSaiEnt", 25, 25, 0, DataHoraComFuso(ide.dSaiEnt),
               "Data de saída ou entrada da mercadoria/produto");
  }
  g.wCampo(tcStr, "B11", "tpNF", 1, 1, 1, TipoNFeToStr(ide.tpNF), "Tipo do Documento Fiscal");
  if (v3) g.wCampo(tcStr, "B11a", "idDest", 1, 1, 1, DestinoOperacaoToStr(ide.idDest), "Destino da Operação");
  g.wCampo(tcInt, "B12", "cMunFG", 7, 7, 1, ide.cMunFG, "Código do Município FG");
  AlertaMunicipio("B12", "cMunFG", ide.cMunFG);
  // The references have two possible places: here, before tpImp, in layouts below 3.00, and at the
  // end of ide from 3.00 on. The two loops exclude each other, so each reference is written once.
  if (!v3)
    for (int i = 0; i < ide.NFref.Count(); ++i) GerarRefNFe(i);
  g.wCampo(tcStr, "B21", "tpImp", 1, 1, 1, TipoImpressaoToStr(ide.tpImp), "Formato de Impressão do Documento Auxiliar");
  g.wCampo(tcStr, "B22", "tpEmis", 1, 1, 1, TipoEmissaoToStr(ide.tpEmis), "Forma de Emissão do DF-e");
  g.wCampo(tcInt, "B23", "cDV", 1, 1, 1, ide.cDV, "Digito Verificador");
  g.wCampo(tcStr, "B24", "tpAmb", 1, 1, 1, TipoAmbienteToStr(ide.tpAmb), "Identificação do Ambiente");
  g.wCampo(tcStr, "B25", "finNFe", 1, 1, 1, FinalidadeNFeToStr(ide.finNFe), "Finalidade de emissão da NFe");
  if (v3) {
    g.wCampo(tcStr, "B25a", "indFinal", 1, 1, 1, ConsumidorFinalToStr(ide.indFinal),
             "Indicador de Operação com Consumidor Final");
    g.wCampo(tcStr, "B25b", "indPres", 1, 1, 1, PresencaCompradorToStr(ide.indPres),
             "Indicador de Presença do Consumidor Final");
  }
  g.wCampo(tcStr, "B26", "procEmi", 1, 1, 1, ProcessoEmissaoToStr(ide.procEmi), "Processo de emissão do DF-e");
  g.wCampo(tcStr, "B27", "verProc", 1, 20, 1, ide.verProc, "Versão do Processo de emissão do DF-e");
  // Either the time or the justification marks the document as issued in contingency. Both fields
  // are then requested as mandatory, so giving just one of them still sends the other through the
  // generator's checks.
  if (ide.dhCont > 0 || !ide.xJust.empty()) {
    if (!v3)
      g.wCampo(tcStr, "B28", "dhCont", 19, 19, 1, DataHoraXml(ide.dhCont), "Data e Hora de entrada em contingencia");
    else
      g.wCampo(tcStr, "B28", "dhCont", 25, 25, 1, DataHoraComFuso(ide.dhCont),
               "Data e Hora de entrada em contingencia");
    g.wCampo(tcStr, "B29", "xJust", 1, 256, 1, ide.xJust, "Justificativa de entrada em contingencia");
  }
  if (v3)
    for (int i = 0; i < ide.NFref.Count(); ++i) GerarRefNFe(i);
  AlertaOcorrencias("B12a", "NFref", "Quantidade de Documento Fiscal", ide.NFref.Count(), 500);
  g.wGrupo("/ide");
}

void TNFeW::GerarRefNFe(int i) {
  TGerador& g = Gerador;
  const TNFrefCollectionItem& r = NFe.Ide.NFref[i];
  g.wGrupo("NFref", "B12a");
  // The kinds of reference are tested independently, each by its own key field: the key text, a
  // number above 0, or the COO. An entry with several filled writes them all inside one NFref, and
  // one with none leaves the group without content.
  if (!r.refNFe.empty()) {
    // Punctuation is stripped for the output, while the validation below receives the text as the
    // document holds it.
    g.wCampo(tcEsp, "B13", "refNFe", 44, 44, 1, nfew::Digitos(r.refNFe), "Chave de acesso das NF-e referenciadas");
    if (!ValidarChaveAcesso(r.refNFe))
      g.wAlerta("B13", "refNFe", "Chave de acesso das NF-e referenciadas", nfew::kConteudoInvalido);
  }
  if (r.RefNF.nNF > 0) {
    const TRefNF& n = r.RefNF;
    g.wGrupo("refNF", "B14");
    g.wCampo(tcInt, "B15", "cUF", 2, 2, 1, n.cUF, "Código do UF (Unidade da Federação)");
    AlertaCodigoUF("B15", "cUF", n.cUF);
    g.wCampo(tcEsp, "B16", "AAMM", 4, 4, 1, n.AAMM, "Ano e Mês");
    if (!ValidarAnoMes(n.AAMM)) g.wAlerta("B16", "AAMM", "Ano e Mês", "Periodo inválido");
    g.wCampoCNPJCPF("B17", "B17", n.CNPJ, true, true);
    g.wCampo(tcInt, "B18", "mod", 2, 2, 1, n.modelo, "Modelo");
    // Which models may be referenced depends on the layout version, so the same entry can pass in
    // one layout and raise an alert in another.
    if (!ModeloNFReferenciadaValido(n.modelo, FVersaoNum))
      g.wAlerta("B18", "mod", "Modelo", "Modelo de documento inválido");
    g.wCampo(tcInt, "B19", "serie", 1, 3, 1, n.serie, "Série do Documento Fiscal");
    g.wCampo(tcInt, "B20", "nNF", 1, 9, 1, n.nNF, "Número do Documento Fiscal");
    g.wGrupo("/refNF");
  }
  if (r.RefNFP.nNF > 0) {
    const TRefNFP& n = r.RefNFP;
    g.wGrupo("refNFP", "B20a");
    g.wCampo(tcInt, "B20b", "cUF", 2, 2, 1, n.cUF, "Código do UF (Unidade da Federação)");
    AlertaCodigoUF("B20b", "cUF", n.cUF);
    g.wCampo(tcEsp, "B20c", "AAMM", 4, 4, 1, n.AAMM, "Ano e Mês");
    if (!ValidarAnoMes(n.AAMM)) g.wAlerta("B20c", "AAMM", "Ano e Mês", "Periodo inválido");
    g.wCampoCNPJCPF("B20d", "B20e", n.CNPJCPF, true, true);
    g.wCampo(tcStr, "B20f", "IE", 1, 14, 1, n.IE, "Inscrição Estadual");
    g.wCampo(tcInt, "B20f", "mod", 2, 2, 1, n.modelo, "Modelo");
    g.wCampo(tcInt, "B20g", "serie", 1, 3, 1, n.serie, "Série do Documento Fiscal");
    g.wCampo(tcInt, "B20h", "nNF", 1, 9, 1, n.nNF, "Número do Documento Fiscal");
    g.wGrupo("/refNFP");
  }
  if (!r.refCTe.empty()) {
    g.wCampo(tcEsp, "B20i", "refCTe", 44, 44, 1, nfew::Digitos(r.refCTe), "Chave de acesso do CT-e referenciado");
    if (!ValidarChaveAcesso(r.refCTe))
      g.wAlerta("B20i", "refCTe", "Chave de acesso do CT-e referenciado", nfew::kConteudoInvalido);
  }
  // The COO is text in the model, so its presence is tested by emptiness, unlike the numeric nNF
  // of the groups above.
  if (!r.RefECF.nCOO.empty()) {
    const TRefECF& e = r.RefECF;
    g.wGrupo("refECF", "B20j");
    g.wCampo(tcStr, "B20k", "mod", 2, 2, 1, ECFModRefToStr(e.modelo), "Modelo");
    g.wCampo(tcInt, "B20l", "nECF", 3, 3, 1, e.nECF, "Número de ordem seqüencial do ECF");
    g.wCampo(tcInt, "B20m", "nCOO", 6, 6, 1, e.nCOO, "Número do Contador de Ordem de Operação - COO");
    g.wGrupo("/refECF");
  }
  g.wGrupo("/NFref");
}

// ---- emit and avulsa ---------------------------------------------------------------------------------

void TNFeW::GerarEmit() {
  TGerador& g = Gerador;
  const TEmit& e = NFe.Emit;
  g.wGrupo("emit", "C01");
  g.wCampoCNPJCPF("C02", "C02a", e.CNPJCPF, true, true);
  g.wCampo(tcStr, "C03", "xNome", 2, 60, 1, e.xNome, "Razão Social ou Nome");
  g.wCampo(tcStr, "C04", "xFant", 1, 60, 0, e.xFant, "Nome de Fantasia");
  GerarEnderEmit();
  g.wCampo(tcStr, "C17", "IE", 0, 14, 1, e.IE == "ISENTO" ? e.IE : nfew::Digitos(e.IE), "Inscrição Estadual");
  // Registrations are checked only on request, and not for a note issued by the tax authority
  // itself (peAvulsaFisco). The state comes from ide.cUF, not from the issuer's address.
  if (Opcoes.ValidarInscricoes && NFe.Ide.procEmi != peAvulsaFisco) {
    if (e.IE.empty()) g.wAlerta("C17", "IE", "Inscrição Estadual", "Nenhum valor informado");
    else if (!IEValida(e.IE, UFDoCodigo(NFe.Ide.cUF)))
      g.wAlerta("C17", "IE", "Inscrição Estadual", nfew::kConteudoInvalido);
  }
  g.wCampo(tcStr, "C18", "IEST", 2, 14, 0, nfew::Digitos(e.IEST), "Inscrição Estadual do Substituto tributário");
  g.wCampo(tcStr, "C19", "IM", 1, 15, 0, e.IM, "Inscrição Municipal");
  // CNAE accompanies the municipal registration: without an IM it is not written, even when
  // filled.
  if (!e.IM.empty())
    g.wCampo(tcStr, "C20", "CNAE", 7, 7, 0, e.CNAE, "Classificação Nacional de Atividades Econômicas");
  if (nfew::Desde(FVersaoNum, 2.00))
    g.wCampo(tcStr, "C21", "CRT", 1, 1, 1, CRTToStr(e.CRT), "Código de Regime Tributário");
  g.wGrupo("/emit");
}

void TNFeW::GerarEnderEmit() {
  TGerador& g = Gerador;
  const TenderEmit& a = NFe.Emit.EnderEmit;
  int cMun = a.cMun;
  std::string xMun = a.xMun, uf = a.UF;
  // With the country fixed at Brazil the replacement for addresses abroad cannot happen here; only
  // the optional municipality lookups can change the copies.
  AjustarMunicipio(1058, cMun, xMun, uf);
  g.wGrupo("enderEmit", "C05");
  GerarCamposEndereco('C', 6, a, cMun, xMun, uf, true);
  g.wGrupo("/enderEmit");
}

void TNFeW::GerarAvulsa() {
  TGerador& g = Gerador;
  const TAvulsa& a = NFe.Avulsa;
  g.wGrupo("avulsa", "D01");
  g.wCampo(tcStr, "D02", "CNPJ", 14, 14, 1, a.CNPJ, "CNPJ(MF)");
  g.wCampo(tcStr, "D03", "xOrgao", 1, 60, 1, a.xOrgao, "Orgão emitente");
  g.wCampo(tcStr, "D04", "matr", 1, 60, 1, a.matr, "Matrícula do agente");
  g.wCampo(tcStr, "D05", "xAgente", 1, 60, 1, a.xAgente, "Nome do agente");
  g.wCampo(tcStr, "D06", "fone", 6, 14, 0, nfew::Digitos(a.fone), "Telefone");
  g.wCampo(tcStr, "D07", "UF", 2, 2, 1, a.UF, "Sigla da UF");
  AlertaUF("D07", "UF", a.UF);
  g.wCampo(tcStr, "D08", "nDAR", 1, 60, 0, a.nDAR, "Número do Documento Arrecadação de Receita");
  g.wCampo(tcDat, "D09", "dEmi", 10, 10, 0, a.dEmi, "Data de emissão");
  g.wCampo(tcDe2, "D10", "vDAR", 1, 15, 0, a.vDAR, "Valor total constante no Documento de arrecadação de Receita");
  g.wCampo(tcStr, "D11", "repEmi", 1, 60, 1, a.repEmi, "Repartição Fiscal emitente");
  g.wCampo(tcDat, "D12", "dPag", 10, 10, 0, a.dPag, "Data de pagamento do Documento de Arrecadação");
  g.wGrupo("/avulsa");
}

// The address fields of the issuer, the addressee and the pick-up and delivery places, with
// consecutive ids from the letter and number of the first (C06, E06, F03, G03). The issuer's
// address is always in Brazil: its country is the constant 1058.
void TNFeW::GerarCamposEndereco(char letra, int primeiro, const TEndereco& e, int cMun, const std::string& xMun,
                                const std::string& UF, bool emitente) {
  TGerador& g = Gerador;
  // Ids are counted from the first one: for the issuer, C and 6 give C06 for the street, C10 for
  // the municipality and C16 for the phone. The order of the offsets is therefore part of the
  // layout, and inserting a field would shift the ids after it.
  auto id = [&](int k) { return std::string(1, letra) + ZerosEsquerda(primeiro + k, 2); };
  g.wCampo(tcStr, id(0), "xLgr", 2, 60, 1, e.xLgr, "Logradouro");
  g.wCampo(tcStr, id(1), "nro", 1, 60, 1, AjustarNumeroEndereco(Opcoes.AjustarTagNro, e.nro), "Número");
  g.wCampo(tcStr, id(2), "xCpl", 1, 60, 0, e.xCpl, "Complemento (Endereço)");
  g.wCampo(tcStr, id(3), "xBairro", emitente ? 2 : 1, 60, 1, e.xBairro, "Bairro");
  // Municipality and state come from the parameters, not from e, because the caller may have
  // adjusted them. Reading them from e would undo the values set for addresses abroad.
  g.wCampo(tcInt, id(4), "cMun", 1, 7, 1, cMun, "Código do Município");
  AlertaMunicipio(id(4), "cMun", cMun);
  g.wCampo(tcStr, id(5), "xMun", 2, 60, 1, xMun, "Nome do Município");
  g.wCampo(tcStr, id(6), "UF", 2, 2, 1, UF, "Sigla da UF");
  AlertaUF(id(6), "UF", UF);
  // The postal code is mandatory for the issuer and optional for the other addresses; the minimum
  // sizes of xBairro and xPais differ in the same way by the emitente flag.
  g.wCampo(tcInt, id(7), "CEP", 8, 8, emitente ? 1 : 0, e.CEP, "CEP");
  if (emitente) {
    g.wCampo(tcInt, id(8), "cPais", 4, 4, 0, 1058, "Código do País");
  } else {
    g.wCampo(tcInt, id(8), "cPais", 2, 4, 0, e.cPais, "Código do País");
    AlertaPais(id(8), "cPais", e.cPais);
  }
  g.wCampo(tcStr, id(9), "xPais", emitente ? 1 : 2, 60, 0, e.xPais, "Nome do País");
  g.wCampo(tcStr, id(10), "fone", 6, 14, 0, nfew::Digitos(e.fone), "Telefone");
}

// ---- dest, retirada, entrega, autXML -----------------------------------------------------------------

void TNFeW::GerarDest() {
  TGerador& g = Gerador;
  TDest& d = NFe.Dest;
  // Identification, name and address are mandatory for model 55 and optional for the others. This
  // value is passed on as the number of occurrences.
  int ocorr = NFe.Ide.modelo == 55 ? 1 : 0;
  const TenderDest& a = d.EnderDest;
  int cMun = a.cMun;
  std::string xMun = a.xMun, uf = a.UF;
  AjustarMunicipio(a.cPais, cMun, xMun, uf);

  g.wGrupo("dest", "E01");
  if (!nfew::Desde(FVersaoNum, 3.00)) {
    // Below 3.00 a foreign addressee has no field of its own. From 3.00 a foreign document, or a
    // country that is informed and not 1058, selects idEstrangeiro, whose minimum of 0 lets it be
    // empty.
    g.wCampoCNPJCPF("E02", "E03", d.CNPJCPF, ocorr == 1, true);
  } else if (!d.idEstrangeiro.empty() || (a.cPais != 0 && a.cPais != 1058)) {
    g.wCampo(tcStr, "E03a", "idEstrangeiro", 0, 20, 1, d.idEstrangeiro, "Documento de Identificação do Estrangeiro");
  } else {
    g.wCampoCNPJCPF("E02", "E03", d.CNPJCPF, ocorr == 1, true);
  }
  // In the test environment a fixed text takes the place of the name in the output only; d.xNome
  // stays as it was.
  if (NFe.Ide.tpAmb == taHomologacao)
    g.wCampo(tcStr, "E04", "xNome", 2, 60, ocorr, nfew::kHomologacaoDest, "Razão Social ou Nome");
  else
    g.wCampo(tcStr, "E04", "xNome", 2, 60, ocorr, d.xNome, "Razão Social ou Nome");
  if (ocorr == 1 || !a.xLgr.empty()) GerarEnderDest(cMun, xMun, uf);
  if (nfew::Desde(FVersaoNum, 3.10))
    g.wCampo(tcStr, "E16a", "indIEDest", 1, 1, 1, indIEDestToStr(d.indIEDest), "Indicador da IE do Destinatário");
  else
    d.indIEDest = inContribuinte;
  // Below 3.00 the IE element is written even when empty; from 3.00 it needs a value, and an
  // exempt addressee gets none at all.
  if (d.indIEDest != inIsento && (!d.IE.empty() || !nfew::Desde(FVersaoNum, 3.00))) {
    if (d.IE.empty() || d.IE == "ISENTO") {
      g.wCampo(tcStr, "E17", "IE", 0, 14, 1, d.IE, "Inscrição Estadual");
    } else if (!(NFe.Ide.modelo == 65 && Trim(d.IE).empty())) {
      g.wCampo(tcStr, "E17", "IE", 0, 14, 1, nfew::Digitos(d.IE), "Inscrição Estadual");
    }
    // The state used is the adjusted one, so after an address abroad the registration is checked
    // against EX and not against the state stored in the document.
    if (Opcoes.ValidarInscricoes && !d.IE.empty() && d.IE != "ISENTO" && !IEValida(d.IE, uf))
      g.wAlerta("E17", "IE", "Inscrição Estadual", nfew::kConteudoInvalido);
  }
  g.wCampo(tcStr, "E18", "ISUF", 8, 9, 0, d.ISUF, "Inscrição na SUFRAMA");
  if (Opcoes.ValidarInscricoes && !d.ISUF.empty() && !ISUFValida(d.ISUF))
    g.wAlerta("E18", "ISUF", "Inscrição na SUFRAMA", nfew::kConteudoInvalido);
  g.wCampo(tcStr, "E18a", "IM", 1, 15, 0, d.IM, "Inscrição Municipal");
  g.wCampo(tcStr, "E19", "email", 1, 60, 0, d.Email, "Endereço de Email");
  g.wGrupo("/dest");
}

void TNFeW::GerarEnderDest(int cMun, const std::string& xMun, const std::string& UF) {
  TGerador& g = Gerador;
  const TenderDest& a = NFe.Dest.EnderDest;
  g.wGrupo("enderDest", "E05");
  GerarCamposEndereco('E', 6, a, cMun, xMun, UF, false);
  g.wGrupo("/enderDest");
}

// The pick-up (F) and delivery (G) places share their fields; only the pick-up place takes the
// municipality adjustment, with the issuer's country.
void TNFeW::GerarLocal(const TLocal& l, char letra, bool ajustarMunicipio) {
  TGerador& g = Gerador;
  std::string L(1, letra);
  auto id = [&](const char* n) { return L + n; };
  int cMun = l.cMun;
  std::string xMun = l.xMun, uf = l.UF;
  // The pick-up place has no country test of its own here: the issuer's country decides whether
  // the municipality becomes the one for addresses abroad. A delivery place is written with its
  // values as they stand.
  if (ajustarMunicipio) AjustarMunicipio(NFe.Emit.EnderEmit.cPais, cMun, xMun, uf);
  g.wGrupo(letra == 'F' ? "retirada" : "entrega", id("01"));
  g.wCampoCNPJCPF(id("02"), id("02a"), l.CNPJCPF, true, false);
  g.wCampo(tcStr, id("02b"), "xNome", 2, 60, 0, l.xNome, "Razão Social ou Nome");
  // Starting at 3, the address fields take ids 03 to 13, which is why the e-mail and the IE
  // continue at 14 and 15.
  GerarCamposEndereco(letra, 3, l, cMun, xMun, uf, false);
  g.wCampo(tcStr, id("14"), "email", 1, 60, 0, l.Email, "Endereço de Email");
  // "ISENTO" is written as a mandatory field; a numeric registration is optional, needs at least 2
  // digits and is left to the generator to omit when empty.
  if (l.IE == "ISENTO") g.wCampo(tcStr, id("15"), "IE", 0, 14, 1, l.IE, "Inscrição Estadual");
  else g.wCampo(tcStr, id("15"), "IE", 2, 14, 0, nfew::Digitos(l.IE), "Inscrição Estadual");
  g.wGrupo(letra == 'F' ? "/retirada" : "/entrega");
}

void TNFeW::GerarAutXML() {
  TGerador& g = Gerador;
  for (const TautXMLCollectionItem& a : NFe.autXML) {
    g.wGrupo("autXML", "G50");
    g.wCampoCNPJCPF("G51", "G52", a.CNPJCPF, true, true);
    g.wGrupo("/autXML");
  }
  // The count is checked after the loop, so all entries are written: ten pass, and an eleventh is
  // still in the XML but raises an alert.
  AlertaOcorrencias("G50", "autXML", "", NFe.autXML.Count(), 10);
}

}  // namespace nfe
