// The closing groups of infNFe: additional information with its observation fields, export,
// public purchase, sugar-cane supply and the technical responsible.
#include "nfe/chave.h"
#include "nfe/funcoes.h"
#include "nfe/nfew.h"
#include "nfe/nfew_comum.h"
#include "platform/rtl/sysutils.h"

namespace nfe {

// Turns the closing records of NFe into XML through Gerador, each group in the order its elements
// must appear. A group whose deciding fields are blank returns before opening a tag, so a caller
// needs no test of its own. GerarInfAdic and GerarCana call their helpers between their own
// opening and closing tags, which means the helpers make sense only there and their call order is
// the element order. GerarInfRespTec also depends on FChaveNFe, which must hold the final key
// before it runs.
void TNFeW::GerarInfAdic() {
  const TInfAdic& a = NFe.InfAdic;
  // Texts of blanks alone count as absent, while a single list entry is enough to open the group:
  // two blank texts and one procRef give an infAdic holding that procRef.
  if (Trim(a.infAdFisco).empty() && Trim(a.infCpl).empty() && a.obsCont.Empty() && a.obsFisco.Empty() &&
      a.procRef.Empty())
    return;
  Gerador.wGrupo("infAdic", "Z01");
  Gerador.wCampo(tcStr, "Z02", "infAdFisco", 1, 2000, 0, a.infAdFisco, "Informações Adicionais de Interesse do Fisco");
  Gerador.wCampo(tcStr, "Z03", "infCpl", 1, 5000, 0, a.infCpl, "Informações Complementares de interesse do Contribuinte");
  // The schema fixes the sequence obsCont, obsFisco, procRef, so these calls cannot be swapped.
  GerarObsCont();
  GerarObsFisco();
  GerarProcRef();
  Gerador.wGrupo("/infAdic");
}

namespace {

// One observation group. The field name in the xCampo attribute is XML text like any other: it
// passes the text filter (escaped, blanks and accents as the options say, trimmed), so that a
// quote or an ampersand cannot break the document and no blank at its ends makes it invalid.
template <class Item>
void GerarObservacao(TGerador& g, const Item& o, std::string_view grupo, std::string_view idGrupo,
                     std::string_view idCampo, std::string_view idTexto) {
  g.wGrupo(std::string(grupo) + " xCampo=\"" + g.FiltrarTexto(Trim(o.xCampo)) + "\"", idGrupo);
  // The length is measured before escaping: an ampersand counts as one character however long its
  // escaped form is. A name of 21 raises the alert, but the group is still written in full.
  int64_t tamanho = Length(Trim(o.xCampo));
  if (tamanho > 20) g.wAlerta(idCampo, "xCampo", "Identificação do Campo", "Tamanho maior que o máximo permitido");
  else if (tamanho == 0) g.wAlerta(idCampo, "xCampo", "Identificação do Campo", nfew::kNenhumValor);
  g.wCampo(tcStr, idTexto, "xTexto", 1, 60, 1, o.xTexto, "Conteúdo do Campo");
  // An end tag carries no attribute, so it is built from the bare group name and not from the
  // string used to open it.
  g.wGrupo("/" + std::string(grupo));
}

}  // namespace

void TNFeW::GerarObsCont() {
  const TobsContCollection& l = NFe.InfAdic.obsCont;
  // The limit only raises an alert and does not cut the list: with 11 entries the run fails, yet
  // all 11 appear in the text.
  AlertaOcorrencias("Z04", "obsCont", "Observações de interesse do contribuite", l.Count(), 10);
  for (const TobsContCollectionItem& o : l) GerarObservacao(Gerador, o, "obsCont", "Z04", "Z05", "Z06");
}

void TNFeW::GerarObsFisco() {
  const TobsFiscoCollection& l = NFe.InfAdic.obsFisco;
  AlertaOcorrencias("Z07", "obsFisco", "Observações de interesse do fisco", l.Count(), 10);
  for (const TobsFiscoCollectionItem& o : l) GerarObservacao(Gerador, o, "obsFisco", "Z07", "Z08", "Z09");
}

void TNFeW::GerarProcRef() {
  TGerador& g = Gerador;
  for (const TprocRefCollectionItem& p : NFe.InfAdic.procRef) {
    g.wGrupo("procRef", "Z10");
    g.wCampo(tcStr, "Z11", "nProc", 1, 60, 1, p.nProc, "Identificador do processo ou ato concessório");
    g.wCampo(tcStr, "Z12", "indProc", 1, 1, 1, IndicadorProcessoToStr(p.indProc), "Indicador da origem do processo");
    g.wGrupo("/procRef");
  }
}

void TNFeW::GerarExporta() {
  TGerador& g = Gerador;
  const TExporta& e = NFe.exporta;
  // Each layout reads its own pair of fields and nothing converts one into the other: a document
  // with only UFembarq and xLocEmbarq filled writes no exporta from 3.10 on.
  if (!nfew::Desde(FVersaoNum, 3.10)) {
    if (Trim(e.UFembarq).empty() && Trim(e.xLocEmbarq).empty()) return;
    g.wGrupo("exporta", "ZA01");
    g.wCampo(tcStr, "ZA02", "UFEmbarq", 2, 2, 1, e.UFembarq, "Sigla da UF onde ocorrerá o embarque dos produtos");
    // The size check of two characters cannot tell a state from any other two letters, hence this
    // separate test.
    if (!UFValida(e.UFembarq))
      g.wAlerta("ZA02", "UFEmbarq", "Sigla da UF onde ocorrerá o embarque dos produtos", nfew::kConteudoInvalido);
    g.wCampo(tcStr, "ZA03", "xLocEmbarq", 1, 60, 1, e.xLocEmbarq, "Local onde ocorrerá o embarque dos produtos");
  } else {
    // xLocDespacho does not take part in the decision; filled alone, it writes nothing.
    if (Trim(e.UFSaidaPais).empty() && Trim(e.xLocExporta).empty()) return;
    g.wGrupo("exporta", "ZA01");
    g.wCampo(tcStr, "ZA02", "UFSaidaPais", 2, 2, 1, e.UFSaidaPais, "Sigla da UF onde ocorrerá o embarque dos produtos");
    if (!UFValida(e.UFSaidaPais))
      g.wAlerta("ZA02", "UFSaidaPais", "Sigla da UF onde ocorrerá o embarque dos produtos", nfew::kConteudoInvalido);
    g.wCampo(tcStr, "ZA03", "xLocExporta", 1, 60, 1, e.xLocExporta, "Local de Embarque ou de transposição de fronteira");
    g.wCampo(tcStr, "ZA04", "xLocDespacho", 1, 60, 0, e.xLocDespacho, "Descrição do local de despacho");
  }
  g.wGrupo("/exporta");
}

void TNFeW::GerarCompra() {
  TGerador& g = Gerador;
  const TCompra& c = NFe.compra;
  // All three fields are optional, so without this test a document without purchase data would get
  // an empty compra element.
  if (Trim(c.xNEmp).empty() && Trim(c.xPed).empty() && Trim(c.xCont).empty()) return;
  g.wGrupo("compra", "ZB01");
  g.wCampo(tcStr, "ZB02", "xNEmp", 1, 22, 0, c.xNEmp, "Identificação da Nota de Empenho");
  g.wCampo(tcStr, "ZB03", "xPed", 1, 60, 0, c.xPed, "Informação do pedido");
  g.wCampo(tcStr, "ZB04", "xCont", 1, 60, 0, c.xCont, "Informação do contrato");
  g.wGrupo("/compra");
}

void TNFeW::GerarCana() {
  TGerador& g = Gerador;
  const TCana& c = NFe.cana;
  // The totals have no say here: vFor or qTotMes filled without safra, ref, days or deductions
  // writes no group. Once the group is open, the totals are required fields.
  if (Trim(c.safra).empty() && Trim(c.ref).empty() && c.fordia.Empty() && c.deduc.Empty()) return;
  g.wGrupo("cana", "ZC01");
  g.wCampo(tcStr, "ZC02", "safra", 4, 9, 0, c.safra, "Identificação da safra");
  g.wCampo(tcStr, "ZC03", "ref", 4, 9, 0, c.ref, "Mês e ano de referência");
  GerarForDia();
  // Totals are written as stored, not summed from forDia; whoever fills NFe.cana must keep them
  // consistent. The same holds for vTotDed and the deduc entries.
  g.wCampo(tcDe10, "ZC07", "qTotMes", 1, 21, 1, c.qTotMes, "Quantidade Total do Mês");
  g.wCampo(tcDe10, "ZC08", "qTotAnt", 1, 21, 1, c.qTotAnt, "Quantidade Total Anterior");
  g.wCampo(tcDe10, "ZC09", "qTotGer", 1, 21, 1, c.qTotGer, "Quantidade Total Geral");
  // Deductions belong between the quantities and the values, as their ids ZC10 to ZC12 show.
  GerarDeduc();
  CampoValor("ZC13", "vFor", c.vFor, 1, "Valor dos fornecimentos");
  CampoValor("ZC14", "vTotDed", c.vTotDed, 1, "Valor Total das Deduções");
  CampoValor("ZC15", "vLiqFor", c.vLiqFor, 1, "Valor Líquido dos fornecimentos");
  g.wGrupo("/cana");
}

void TNFeW::GerarForDia() {
  TGerador& g = Gerador;
  const TForDiaCollection& l = NFe.cana.fordia;
  AlertaOcorrencias("ZC04", "forDia", "Grupo de Fornecimento diário de cana", l.Count(), 31);
  for (const TForDiaCollectionItem& d : l) {
    // The day is a number, so unlike xCampo it enters the attribute without the text filter.
    g.wGrupo("forDia dia=\"" + std::to_string(d.dia) + "\"", "ZC04");
    g.wCampo(tcDe10, "ZC06", "qtde", 11, 21, 1, d.qtde, "Quantidade em quilogramas - peso líquido");
    g.wGrupo("/forDia");
  }
}

void TNFeW::GerarDeduc() {
  TGerador& g = Gerador;
  const TDeducCollection& l = NFe.cana.deduc;
  AlertaOcorrencias("ZC10", "deduc", "Grupo de Deduções – Taxas e Contribuições", l.Count(), 10);
  for (const TDeducCollectionItem& d : l) {
    g.wGrupo("deduc", "ZC10");
    g.wCampo(tcStr, "ZC11", "xDed", 1, 60, 1, d.xDed, "Descrição da Dedução");
    CampoValor("ZC12", "vDed", d.vDed, 1, "Valor da dedução");
    g.wGrupo("/deduc");
  }
}

void TNFeW::GerarInfRespTec() {
  TGerador& g = Gerador;
  const TinfRespTec& r = NFe.infRespTec;
  // The CNPJ alone decides; a contact, e-mail or phone without it writes nothing.
  if (r.CNPJ.empty()) return;
  g.wGrupo("infRespTec", "#081");
  g.wCampoCNPJ("#082", r.CNPJ, 1058, true);
  g.wCampo(tcStr, "#083", "xContato", 2, 60, 1, r.xContato, "Nome da pessoa a ser contatada");
  g.wCampo(tcStr, "#084", "email", 6, 60, 1, r.email, "E-mail da pessoa jurídica a ser contatada");
  // The layout takes the phone as 6 to 14 digits, however it was typed.
  g.wCampo(tcStr, "#085", "fone", 6, 14, 1, nfew::Digitos(r.fone), "Telefone da pessoa jurídica/física a ser contatada");
  // The CSRT of the configuration signs a new document; a document read back keeps the
  // identifier and hash it was signed with, or its signature would no longer verify.
  if (IdCSRT != 0 && !CSRT.empty()) {
    g.wCampo(tcInt, "#086", "idCSRT", 2, 2, 1, IdCSRT, "Identificador do CSRT");
    // The hash is computed from the secret and the access key, so a key changed after this point
    // would leave it stale.
    g.wCampo(tcStr, "#087", "hashCSRT", 28, 28, 1, GerarHashCSRT(CSRT, FChaveNFe), "Hash do CSRT");
  } else if (r.idCSRT != 0 && !Trim(r.hashCSRT).empty()) {
    // Identifier and hash come from the same source in both branches and are written together or
    // not at all; mixing a configured identifier with a stored hash would make the pair
    // inconsistent.
    g.wCampo(tcInt, "#086", "idCSRT", 2, 2, 1, r.idCSRT, "Identificador do CSRT");
    g.wCampo(tcStr, "#087", "hashCSRT", 28, 28, 1, r.hashCSRT, "Hash do CSRT");
  }
  g.wGrupo("/infRespTec");
}

}  // namespace nfe
