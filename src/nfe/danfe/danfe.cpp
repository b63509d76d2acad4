/*
 * Fills a report template with the data of one document and then shows it or writes it as PDF. The
 * public print methods pass through ParaCada, which picks the documents, then through Mostrar or
 * GerarPDF, which create a new report and item dataset and hand both to Montar. Montar loads the
 * template, sets the variables as ready-formatted text and adds the item rows, so the variable and
 * field names here must match those the .fr3 layouts use. The helpers at the top turn amounts,
 * dates, tax numbers and addresses into printed text. ArquivoPDF carries the path of the latest
 * PDF back to the caller.
 */
#include "nfe/danfe/danfe.h"

#include <cstdio>

#include "nfe/chave.h"
#include "nfe/conversao.h"
#include "nfe/conversao_nfe.h"
#include "nfe/excecoes.h"
#include "nfe/funcoes.h"
#include "nfe/nfe.h"
#include "nfe/notasfiscais.h"
#include "platform/db/db.h"
#include "platform/os/os.h"
#include "platform/report/report.h"
#include "platform/rtl/sysutils.h"

namespace nfe {

namespace {

// Two fixed decimals. The ICMS and IPI rates of the items go through here as well as amounts.
std::string Valor(Currency v) { return FormatCurr("#,##0.00", v); }

// Builds the mask from the number of decimals: casas 3 gives "#,##0.000", while zero or a negative
// number gives "#,##0" with no decimal point.
std::string Decimais(double v, int casas) {
  std::string mascara = "#,##0" + (casas > 0 ? "." + std::string(casas, '0') : "");
  return FormatFloat(mascara, v);
}

// A date of zero or below counts as not informed and prints as blank; Hora follows the same rule.
std::string Data(TDateTime d) { return d > 0 ? FormatDateTime("dd/mm/yyyy", d) : ""; }
std::string Hora(TDateTime d) { return d > 0 ? FormatDateTime("hh:nn:ss", d) : ""; }

// The digit count picks the mask: 14 digits print as 12.345.678/0001-95, 11 digits as
// 123.456.789-01. Text with another count comes back exactly as given, which lets a foreign
// identification through with its letters and punctuation.
std::string CnpjCpf(const std::string& doc) {
  std::string d = SomenteDigitos(doc);
  if (d.size() == 14)
    return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" + d.substr(12);
  if (d.size() == 11) return d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9);
  return doc;
}

// The postcode is held as a number and so loses its leading zeros; "%08d" restores them before the
// split: 1310100 becomes "01310100" and prints as "01310-100".
std::string Cep(int cep) {
  if (cep <= 0) return "";
  char b[16];
  std::snprintf(b, sizeof b, "%08d", cep);
  return std::string(b, 5) + "-" + std::string(b + 5);
}

// Separators are added only together with the part they introduce, so a missing number or
// complement leaves no stray comma or blank.
std::string Endereco(const TEndereco& e) {
  std::string r = e.xLgr;
  if (!e.nro.empty()) r += ", " + e.nro;
  if (!e.xCpl.empty()) r += " " + e.xCpl;
  return r;
}

// The resource roots are tried in order and the first one holding the template wins, so an earlier
// root overrides a later one. When none has it the exception stops Montar before a variable is
// set.
std::string Modelo(const std::string& nome) {
  for (const auto& raiz : ResourceRoots()) {
    std::string p = IncludeTrailingPathDelimiter(raiz) + "reports/" + nome + ".fr3";
    if (FileExists(p)) return p;
  }
  throw ENFeException("Modelo do DANFE não encontrado: " + nome + ".fr3");
}

// The item's description and, beneath it, its additional information (a supplier's lot and
// validity, the taxes a return carried back), line by line as the note breaks them.
std::string DescricaoDoItem(const TDetCollectionItem& d) {
  std::string r = d.Prod.xProd;
  std::size_t ini = 0;
  const std::string& inf = d.infAdProd;
  // The test is <= so that the last piece, and an empty text, still get a pass; ini then goes
  // beyond the size and the loop ends. "A\r\nB" yields "A", an empty piece and "B", and the empty
  // piece is dropped.
  while (ini <= inf.size()) {
    std::size_t fim = inf.find_first_of("\r\n", ini);
    if (fim == std::string::npos) fim = inf.size();
    const std::string linha = Trim(inf.substr(ini, fim - ini));
    if (!linha.empty()) r += "\n" + linha;
    ini = fim + 1;
  }
  return r;
}

// Prints the origin code followed by the tax situation. Under Simples Nacional the CSOSN is used
// when it is filled, otherwise the CST: origin "0" with CSOSN "102" prints "0102".
std::string Cst(const TDetCollectionItem& d, TdfCRT crt) {
  const TICMS& i = d.Imposto.ICMS;
  std::string orig = OrigemMercadoriaToStr(i.orig);
  if (crt == crtSimplesNacional && i.CSOSN != csosnVazio) return orig + CSOSNIcmsToStr(i.CSOSN);
  return orig + CSTIcmsToStr(i.CST);
}

}  // namespace

// Runs f on the given document, or on the component's whole collection when nfe is null. The null
// case needs NFeComponente and throws without it; an empty collection simply does nothing.
template <class F>
void TNFeDANFE::ParaCada(const TNFe* nfe, F&& f) {
  if (nfe) {
    f(*nfe);
    return;
  }
  if (!NFeComponente) throw ENFeException("Componente DANFE sem componente NF-e associado.");
  TNotasFiscais& nfs = NFeComponente->NotasFiscais();
  for (int i = 0; i < nfs.Count(); ++i) f(nfs[i].NFe());
}

// The report receives the address of itens at the end, so the caller must keep the dataset alive
// until the report has been shown or saved.
void TNFeDANFE::Montar(TReport& rep, TClientDataSet& itens, const TNFe& n, TForma forma) const {
  const bool nfce = n.Ide.modelo == 65;
  const bool resumido = forma == TForma::Resumido;
  // Model 65 is tested first, so neither the summary form nor tiSimplificado changes its template.
  // For other models either of the two selects the simplified layout.
  rep.LoadFromFile(Modelo(nfce ? "DANFE_NFCe" : resumido || TipoDANFE == tiSimplificado ? "DANFE_Simplificado" : "DANFE_Retrato"));
  std::string chave = SomenteDigitos(n.infNFe.ID);
  rep.Title = (nfce ? "DANFE NFC-e " : "DANFE ") + chave;

  // Marks across the document: homologation, cancellation, no authorisation yet.
  std::string marca;
  // Puts " - " between marks but not before the first, so a cancelled test document carries both
  // texts on one line.
  auto junta = [&](const std::string& m) { marca += (marca.empty() ? "" : " - ") + m; };
  if (n.Ide.tpAmb == taHomologacao) junta("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");
  // Cancellation can come from the requested form or from the document's own status. It rules out
  // the missing-protocol mark, which is also limited to normal emission: a contingency document
  // without a protocol does not get it.
  if (forma == TForma::Cancelado || TNFeComponente::CstatCancelada(n.procNFe.cStat)) junta("NF-e CANCELADA");
  else if (n.procNFe.nProt.empty() && n.Ide.tpEmis == teNormal) junta("SEM PROTOCOLO DE AUTORIZAÇÃO - SEM VALOR FISCAL");

  bool versaoOk = false;
  // Needed for the freight text only, whose wording depends on the layout version.
  const TdfVersaoDF versao = DblToVersaoDF(versaoOk, n.infNFe.Versao());
  const TEmit& e = n.Emit;
  const TDest& d = n.Dest;
  const TICMSTot& t = n.Total.ICMSTot;
  std::string protocolo = n.procNFe.nProt.empty() ? "" : n.procNFe.nProt + " - " + FormatDateTime("dd/mm/yyyy hh:nn:ss", n.procNFe.dhRecbto);
  // A path that leads to no existing file becomes empty text in the Logo variable below.
  std::string logo = Logo.empty() ? "" : MapPath(Logo);
  std::string emiEnd = Endereco(e.EnderEmit) + " - " + e.EnderEmit.xBairro + " - " + e.EnderEmit.xMun + "/" +
                       e.EnderEmit.UF + " - CEP " + Cep(e.EnderEmit.CEP) + (e.EnderEmit.fone.empty() ? "" : " - Fone: " + e.EnderEmit.fone);
  // Works on a copy, so the document itself is not changed. The contingency notice goes in front
  // of the issuer's own text and needs both a non-normal emission type and a contingency time.
  std::string infCpl = n.InfAdic.infCpl;
  if (n.Ide.tpEmis != teNormal && n.Ide.dhCont > 0)
    infCpl = "Emitida em contingência em " + FormatDateTime("dd/mm/yyyy hh:nn:ss", n.Ide.dhCont) +
             (n.Ide.xJust.empty() ? "" : " - " + n.Ide.xJust) + (infCpl.empty() ? "" : "\n" + infCpl);

  // The same list is set whichever template was loaded. The recipient's foreign identification
  // takes precedence over CNPJCPF when it is filled, and the exit time comes from dSaiEnt when
  // that is set, otherwise from hSaiEnt.
  const std::pair<const char*, std::string> vars[] = {
      {"Logo", FileExists(logo) ? logo : ""},
      {"EmiNome", e.xNome},
      // The branch's own name, when it is not the company's.
      {"EmiFantasia", Trim(e.xFant) == Trim(e.xNome) ? std::string() : e.xFant},
      {"EmiEndereco", emiEnd},
      {"EmiIE", e.IE},
      {"EmiIEST", e.IEST},
      {"EmiCNPJ", CnpjCpf(e.CNPJCPF)},
      {"TpNF", nfce ? "" : (n.Ide.tpNF == tnSaida ? "1" : "0")},
      {"NNF", FormatFloat("000,000,000", n.Ide.nNF)},
      {"Serie", std::to_string(n.Ide.serie)},
      {"Chave", chave},
      {"ChaveGrupos", FormatarChaveGrupos(chave)},
      {"Consulta", "Consulta de autenticidade no portal nacional da NF-e www.nfe.fazenda.gov.br/portal ou no site da Sefaz Autorizadora"},
      {"NatOp", n.Ide.natOp},
      {"Protocolo", nfce ? (protocolo.empty() ? "" : "Protocolo de autorização: " + protocolo) : protocolo},
      {"DestNome", d.xNome},
      {"DestCNPJ", CnpjCpf(d.idEstrangeiro.empty() ? d.CNPJCPF : d.idEstrangeiro)},
      {"DestEndereco", Endereco(d.EnderDest)},
      {"DestBairro", d.EnderDest.xBairro},
      {"DestCEP", Cep(d.EnderDest.CEP)},
      {"DestMunicipio", d.EnderDest.xMun},
      {"DestFone", d.EnderDest.fone},
      {"DestUF", d.EnderDest.UF},
      {"DestIE", d.IE},
      {"DEmi", Data(n.Ide.dEmi)},
      {"DSaiEnt", Data(n.Ide.dSaiEnt)},
      {"HSaiEnt", Hora(n.Ide.dSaiEnt > 0 ? n.Ide.dSaiEnt : n.Ide.hSaiEnt)},
      {"VBC", Valor(t.vBC)},
      {"VICMS", Valor(t.vICMS)},
      {"VBCST", Valor(t.vBCST)},
      {"VST", Valor(t.vST)},
      {"VTotTrib", Valor(t.vTotTrib)},
      {"VProd", Valor(t.vProd)},
      {"VFrete", Valor(t.vFrete)},
      {"VSeg", Valor(t.vSeg)},
      {"VDesc", Valor(t.vDesc)},
      {"VOutro", Valor(t.vOutro)},
      {"VIPI", Valor(t.vIPI)},
      {"VNF", Valor(t.vNF)},
      {"TranspNome", n.Transp.Transporta.xNome},
      {"ModFrete", ModalidadeFreteToDescricao(n.Transp.modFrete, versao)},
      {"RNTC", n.Transp.veicTransp.RNTC},
      {"Placa", n.Transp.veicTransp.placa},
      {"PlacaUF", n.Transp.veicTransp.UF},
      {"TranspCNPJ", CnpjCpf(n.Transp.Transporta.CNPJCPF)},
      {"TranspEndereco", n.Transp.Transporta.xEnder},
      {"TranspMunicipio", n.Transp.Transporta.xMun},
      {"TranspUF", n.Transp.Transporta.UF},
      {"TranspIE", n.Transp.Transporta.IE},
      {"InfCpl", infCpl},
      {"InfFisco", n.InfAdic.infAdFisco},
      {"MarcaDagua", marca},
      {"Canhoto", "RECEBEMOS DE " + e.xNome + " OS PRODUTOS E/OU SERVIÇOS CONSTANTES DA NOTA FISCAL ELETRÔNICA INDICADA AO LADO. "
                  "EMISSÃO: " + Data(n.Ide.dEmi) + " - DESTINATÁRIO: " + d.xNome + " - VALOR TOTAL: R$ " + Valor(t.vNF)},
      {"UrlChave", n.infNFeSupl.urlChave},
      {"QrCode", n.infNFeSupl.qrCode},
      {"QtdItens", std::to_string(n.Det.Count())},
      {"VTroco", Valor(n.pag.vTroco)},
      {"Identificacao", "NFC-e nº " + FormatFloat("000,000,000", n.Ide.nNF) + " Série " + std::to_string(n.Ide.serie) + " " +
                            FormatDateTime("dd/mm/yyyy hh:nn:ss", n.Ide.dEmi)},
      {"Consumidor", SomenteDigitos(d.CNPJCPF).empty() && d.idEstrangeiro.empty()
                         ? std::string("CONSUMIDOR NÃO IDENTIFICADO")
                         : "CONSUMIDOR - " + std::string(SomenteDigitos(d.CNPJCPF).size() == 11 ? "CPF " : "CNPJ ") +
                               CnpjCpf(d.idEstrangeiro.empty() ? d.CNPJCPF : d.idEstrangeiro) +
                               (d.xNome.empty() ? "" : " - " + d.xNome)},
  };
  for (const auto& [nome, valor] : vars) rep.SetVariable(nome, valor);

  // Volumes and instalments as the layout shows them: the first volume, every instalment.
  if (n.Transp.Vol.Count() > 0) {
    // Without volumes this block is skipped and its six variables are not set at all.
    const TVolCollectionItem& v = n.Transp.Vol[0];
    // A zero quantity or weight prints as blank, so that "0" is not read as a declared value.
    rep.SetVariable("QVol", v.qVol ? std::to_string(v.qVol) : "");
    rep.SetVariable("Esp", v.esp);
    rep.SetVariable("Marca", v.marca);
    rep.SetVariable("NVol", v.nVol);
    rep.SetVariable("PesoB", v.pesoB == Currency() ? "" : FormatCurr("#,##0.000", v.pesoB));
    rep.SetVariable("PesoL", v.pesoL == Currency() ? "" : FormatCurr("#,##0.000", v.pesoL));
  }
  // The invoice line is the billing field a caller may leave out; the instalments always print.
  std::string fatura;
  // The line break at the end keeps the invoice line apart from the instalments appended next.
  if (ExibirCampoFatura && !n.Cobr.Fat.nFat.empty())
    fatura = "Fatura " + n.Cobr.Fat.nFat + "  Valor original R$ " + Valor(n.Cobr.Fat.vOrig) + "  Desconto R$ " +
             Valor(n.Cobr.Fat.vDesc) + "  Valor líquido R$ " + Valor(n.Cobr.Fat.vLiq) + "\n";
  // The instalments run on in one line, parted by four blanks; a due date that is not set leaves
  // its place empty.
  for (const auto& dup : n.Cobr.Dup) fatura += dup.nDup + "  " + Data(dup.dVenc) + "  R$ " + Valor(dup.vDup) + "    ";
  rep.SetVariable("Fatura", fatura);
  std::string pagamentos;
  for (const auto& p : n.pag) {
    pagamentos += FormaPagamentoToDescricao(p.tPag) + ": " + Valor(p.vPag) + "\n";
  }
  rep.SetVariable("Pagamentos", pagamentos);

  // Item fields are named apart from the variables (names are compared without regard to case,
  // and a variable wins over a field of the same name).
  itens.CreateDataSet({{"ItNum", TFieldType::Integer}, {"ItCod", TFieldType::String}, {"ItDsc", TFieldType::String},
                       {"ItNCM", TFieldType::String}, {"ItCST", TFieldType::String}, {"ItCFOP", TFieldType::String},
                       {"ItUn", TFieldType::String}, {"ItQtd", TFieldType::String}, {"ItVUn", TFieldType::String},
                       {"ItVTot", TFieldType::String}, {"ItVBC", TFieldType::String}, {"ItVICMS", TFieldType::String},
                       {"ItVIPI", TFieldType::String}, {"ItPICMS", TFieldType::String}, {"ItPIPI", TFieldType::String}});
  // For the summary NFC-e the dataset stays without rows but still has its fields and is still
  // attached, so the field names remain known to the report.
  if (!(nfce && resumido)) {
    int i = 0;
    for (const auto& det : n.Det) {
      const TProd& p = det.Prod;
      const TICMS& icms = det.Imposto.ICMS;
      itens.Append();
      // The number is the position in the printed list, counted from 1, and not a number read from
      // the item.
      itens.FieldByName("ItNum").SetAsInteger(++i);
      itens.FieldByName("ItCod").SetAsString(p.cProd);
      // The receipt prints the bare product name; the other layouts add the item's additional
      // information beneath it.
      itens.FieldByName("ItDsc").SetAsString(nfce ? p.xProd : DescricaoDoItem(det));
      itens.FieldByName("ItNCM").SetAsString(p.NCM);
      itens.FieldByName("ItCST").SetAsString(Cst(det, e.CRT));
      itens.FieldByName("ItCFOP").SetAsString(p.CFOP);
      itens.FieldByName("ItUn").SetAsString(p.uCom);
      // Quantity and unit price follow the configured number of decimals, and the fields are
      // strings, so the layout receives the final text: with CasasDecimaisQtd 3 the mask is
      // "#,##0.000".
      itens.FieldByName("ItQtd").SetAsString(Decimais(p.qCom.ToDouble(), CasasDecimaisQtd));
      itens.FieldByName("ItVUn").SetAsString(Decimais(p.vUnCom, CasasDecimaisVUnCom));
      itens.FieldByName("ItVTot").SetAsString(Valor(p.vProd));
      itens.FieldByName("ItVBC").SetAsString(Valor(icms.vBC));
      itens.FieldByName("ItVICMS").SetAsString(Valor(icms.vICMS));
      itens.FieldByName("ItVIPI").SetAsString(Valor(det.Imposto.IPI.vIPI));
      itens.FieldByName("ItPICMS").SetAsString(Valor(icms.pICMS));
      itens.FieldByName("ItPIPI").SetAsString(Valor(det.Imposto.IPI.pIPI));
      itens.Post();
    }
  }
  rep.SetDataSet(&itens);
}

// A new report and dataset for one document mean nothing carries over from the previous one, such
// as the volume variables that Montar may leave unset.
void TNFeDANFE::Mostrar(const TNFe& nfe, TForma forma) {
  TReport rep;
  TClientDataSet itens;
  Montar(rep, itens, nfe, forma);
  rep.ShowReport();
}

// Unlike the preview, the PDF path prepares the report explicitly before it is saved.
void TNFeDANFE::GerarPDF(const TNFe& nfe, TForma forma) {
  TReport rep;
  TClientDataSet itens;
  Montar(rep, itens, nfe, forma);
  rep.PrepareReport();
  std::string pasta = PastaDeTrabalho(PastaPDF());
  // The name is joined straight to pasta, which therefore has to end in a path delimiter. Normal
  // and summary PDFs of one document get the same name, and after a run over several documents the
  // field holds the last path.
  ArquivoPDF = pasta + SomenteDigitos(nfe.infNFe.ID) + "-nfe.pdf";
  rep.SaveToPDF(ArquivoPDF);
}

void TNFeDANFE::ImprimirDANFE(const TNFe* nfe) {
  ParaCada(nfe, [&](const TNFe& n) { Mostrar(n, TForma::Normal); });
}
void TNFeDANFE::ImprimirDANFEPDF(const TNFe* nfe) {
  ParaCada(nfe, [&](const TNFe& n) { GerarPDF(n, TForma::Normal); });
}
// The form alone forces the cancelled mark, even when the document's status does not yet show the
// cancellation.
void TNFeDANFE::ImprimirDANFECancelado(const TNFe* nfe) {
  ParaCada(nfe, [&](const TNFe& n) { Mostrar(n, TForma::Cancelado); });
}
void TNFeDANFE::ImprimirDANFEResumido(const TNFe* nfe) {
  ParaCada(nfe, [&](const TNFe& n) { Mostrar(n, TForma::Resumido); });
}
// Combines the summary layout with the PDF path; a null nfe writes one file per document of the
// collection.
void TNFeDANFE::ImprimirDANFEPDFResumido(const TNFe* nfe) {
  ParaCada(nfe, [&](const TNFe& n) { GerarPDF(n, TForma::Resumido); });
}

}  // namespace nfe
