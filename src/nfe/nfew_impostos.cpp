// The item's other tax groups: IPI, II, PIS and COFINS with their substitution variants, ISSQN,
// the destination state's share (ICMSUFDest) and the returned-goods group.
#include "nfe/funcoes.h"
#include "nfe/nfew.h"
#include "nfe/nfew_comum.h"
#include "platform/rtl/sysutils.h"

namespace nfe {

namespace {

// Strictly greater than a default Currency, the value the tests below use as zero, so a negative
// amount counts as not filled, just like zero.
bool Positivo(Currency c) { return c > Currency(); }

// Middle part of the alerts raised when a group is filled both by value and by quantity. The
// spaces at both ends belong to the text, because it is joined directly to the tag names on either
// side.
constexpr std::string_view kConjunto = " não podem ser informadas em conjunto com as TAG ";

}  // namespace

// Chooses between IPINT for the not taxed codes and IPITrib for the others. The item's data is
// taken by non-const reference because the default cEnq is stored back in the document.
void TNFeW::GerarIPI(int i) {
  if (NFe.Ide.modelo != 55) return;
  TGerador& g = Gerador;
  TIPI& ipi = NFe.Det[i].Imposto.IPI;
  // The not taxed codes form two ranges, 01 to 05 and 51 to 55, so the test relies on the
  // enumerators of each range being declared in sequence. The result serves twice: it lets the
  // option leave such items without the group, and further down it picks the subgroup.
  bool naoTributado = (ipi.CST >= ipi01 && ipi.CST <= ipi05) || (ipi.CST >= ipi51 && ipi.CST <= ipi55);
  if (naoTributado && !Opcoes.GerarTagIPIparaNaoTributado) return;
  Currency zero;
  // An item with CST 00, no cEnq and zero amounts has no IPI to report. This must be tested before
  // cEnq receives its default, since the field is not empty after that. CST 00 with cEnq filled
  // still gets the group, even if the amounts are zero.
  if (ipi.cEnq.empty() && ipi.CST == ipi00 && ipi.vBC == zero && ipi.qUnid == zero && ipi.vUnid == zero &&
      ipi.pIPI == zero && ipi.vIPI == zero)
    return;

  g.wGrupo("IPI", "O01");
  // clEnq belongs to the layouts before 4.00 and is left out from there on.
  if (!nfew::Desde(FVersaoNum, 4.00))
    g.wCampo(tcStr, "O02", "clEnq", 1, 5, 0, ipi.clEnq, "Classe de enquadramento do IPI para Cigarros e Bebidas");
  g.wCampo(tcStr, "O03", "CNPJProd", 14, 14, 0, ipi.CNPJProd, "CNPJ do produtor da mercadoria");
  g.wCampo(tcStr, "O04", "cSelo", 1, 60, 0, ipi.cSelo, "Código do selo de controle IPI");
  g.wCampo(tcInt, "O05", "qSelo", 1, 12, 0, ipi.qSelo, "Quantidade de selo de controle");
  // cEnq is a required field, so an empty code becomes 999. The assignment changes NFe itself, and
  // the document in memory keeps 999 after the generation.
  if (ipi.cEnq.empty()) ipi.cEnq = "999";
  g.wCampo(tcStr, "O06", "cEnq", 3, 3, 1, ipi.cEnq, "Código de Enquadramento Legal do IPI");
  if (naoTributado) {
    g.wGrupo("IPINT", "O08");
    g.wCampo(tcStr, "O09", "CST", 2, 2, 1, CstIpiToStr(ipi.CST), "Código da situação tributária do IPI");
    g.wGrupo("/IPINT");
  } else {
    // A pair counts as filled when its sum is above zero, so one of its two values is enough: pIPI
    // 5 with vBC 0 gives 5 and makes porValor true.
    bool porValor = Positivo(ipi.pIPI + ipi.vBC), porQuantidade = Positivo(ipi.vUnid + ipi.qUnid);
    // The alert does not stop the output. With both pairs filled, the quantity form is the one
    // written below.
    if (porValor && porQuantidade)
      g.wAlerta("O07", "IPITrib", "IPI Tributável",
                "As TAG <vBC> e <pIPI>" + std::string(kConjunto) + "<qUnid> e <vUnid>");
    g.wGrupo("IPITrib", "O07");
    g.wCampo(tcStr, "O09", "CST", 2, 2, 1, CstIpiToStr(ipi.CST), "Código da situação tributária do IPI");
    // The rate form is also the fallback: when both pairs are zero, porQuantidade is false and vBC
    // and pIPI are passed as required fields with zero.
    if (!porQuantidade) {
      CampoValor("O10", "vBC", ipi.vBC, 1, "Valor da BC do IPI");
      CampoPerc("O13", "pIPI", ipi.pIPI, 1, "Alíquota do IPI");
    } else {
      g.wCampo(tcDe4, "O11", "qUnid", 1, 16, 1, ipi.qUnid, "Quantidade total na unidade padrão para tributação");
      g.wCampo(tcDe4, "O12", "vUnid", 1, 15, 1, ipi.vUnid, "Valor por Unidade Tributável");
    }
    CampoValor("O14", "vIPI", ipi.vIPI, 1, "Valor do IPI");
    g.wGrupo("/IPITrib");
  }
  g.wGrupo("/IPI");
}

// The group is opened by a positive amount or by an import CFOP. From there the four fields are
// passed as required, including those at zero.
void TNFeW::GerarII(int i) {
  TGerador& g = Gerador;
  const TII& ii = NFe.Det[i].Imposto.II;
  // A CFOP starting with 3, such as 3102, marks an import and opens the group even with zero
  // amounts. The empty test comes first so that the first character is read only when there is
  // one.
  bool importacao = !NFe.Det[i].Prod.CFOP.empty() && NFe.Det[i].Prod.CFOP[0] == '3';
  if (!(Positivo(ii.vBc) || Positivo(ii.vDespAdu) || Positivo(ii.vII) || Positivo(ii.vIOF) || importacao)) return;
  g.wGrupo("II", "P01");
  CampoValor("P02", "vBC", ii.vBc, 1, "Valor BC do Imposto de Importação");
  CampoValor("P03", "vDespAdu", ii.vDespAdu, 1, "Valor despesas aduaneiras");
  CampoValor("P04", "vII", ii.vII, 1, "Valor Imposto de Importação");
  CampoValor("P05", "vIOF", ii.vIOF, 1, "Valor Imposto sobre Operações Financeiras");
  g.wGrupo("/II");
}

namespace {

using nfew::TContribuicao;
using nfew::TValoresContribuicao;

// The ids sit in fixed slots that the generating methods index: 0 CST, 1 base, 2 rate, 3 quantity,
// 4 rate per unit, 5 amount. The slots do not follow the numbering: for PIS the amount in slot 5
// is Q09, while quantity and unit rate are Q10 and Q11.
constexpr TContribuicao kPIS{"PIS", "do", "pPIS", "vPIS", 'Q', {"Q06", "Q07", "Q08", "Q10", "Q11", "Q09"},
                             "Grupo PIS outras operações"};
constexpr TContribuicao kCOFINS{"COFINS", "da", "pCOFINS", "vCOFINS", 'S', {"S06", "S07", "S08", "S09", "S10", "S11"},
                                "Grupo COFINS outras operações"};
// Slot 0 is empty in the two substitution groups because GerarContribuicaoST writes no CST.
constexpr TContribuicao kPISST{"PIS", "do", "pPIS", "vPIS", 'R', {"", "R02", "R03", "R04", "R05", "R06"},
                               "Grupo PIS Substituição Tributária"};
constexpr TContribuicao kCOFINSST{"COFINS", "da", "pCOFINS", "vCOFINS", 'T', {"", "T02", "T03", "T04", "T05", "T06"},
                                  "Grupo de COFINS Substituição Tributária"};

// The descriptions of a contribution's fields in the alerts ("Valor da Base de Cálculo do PIS"),
// made once for each of the four groups instead of for every item.
struct Descricoes {
  std::string vBC, aliquota, aliqProd, cst, valor;
  // The article agrees with the name of the tax: PIS with "do" and st set gives "Valor da Base de
  // Cálculo do PIS ST", and COFINS with "da" and st unset gives "Valor da COFINS".
  Descricoes(const TContribuicao& c, bool st) {
    const std::string de = std::string(c.artigo) + " " + std::string(c.nome) + (st ? " ST" : "");
    vBC = "Valor da Base de Cálculo " + de;
    aliquota = "Alíquota " + de + " (em percentual)";
    aliqProd = "Alíquota " + de + " (em reais)";
    cst = "Código de Situação Tributária " + de;
    valor = "Valor " + de;
  }
};

// The group is recognised by its address, not by its contents, so c must be a reference to one of
// the four constants above. A copy of kPIS would fall through to the texts of COFINS ST.
const Descricoes& DescricoesDe(const TContribuicao& c) {
  // Built on the first call and kept until the program ends, so the returned references stay valid
  // for the callers.
  static const Descricoes pis(kPIS, false), cofins(kCOFINS, false), pisST(kPISST, true), cofinsST(kCOFINSST, true);
  if (&c == &kPIS) return pis;
  if (&c == &kCOFINS) return cofins;
  if (&c == &kPISST) return pisST;
  return cofinsST;
}

// For PIS the result reads "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG
// <qBCProd> e <vAliqProd>".
std::string Conjunto(const TContribuicao& c) {
  return "As TAG <vBC> e <" + std::string(c.aliquota) + ">" + std::string(kConjunto) + "<qBCProd> e <vAliqProd>";
}

}  // namespace

// Shared by PIS and COFINS: c brings the names and ids, v the item's values. The CST picks the
// suffix of the inner group, so PIS with CST 01 writes PISAliq inside PIS, and CST 49 writes
// PISOutr.
void TNFeW::GerarContribuicao(const nfew::TContribuicao& c, const nfew::TValoresContribuicao& v) {
  TGerador& g = Gerador;
  std::string nome(c.nome);
  const Descricoes& de = DescricoesDe(c);
  // By the CST: 01 and 02 by rate, 03 by quantity, 04 to 09 not taxed, the others other operations.
  std::string sub = v.cst == "01" || v.cst == "02" ? "Aliq"
                    : v.cst == "03"                ? "Qtde"
                    : v.cst >= "04" && v.cst <= "09" ? "NT"
                                                     : "Outr";
  bool semValores = v.vBC == Currency() && v.aliquota == Currency() && v.valor == Currency() &&
                    v.qBCProd == Currency() && v.vAliqProd == Currency();
  bool semTributacao = sub == "NT" || v.cst == "49" || v.cst == "99";
  // Outside model 55 a group with no values is dropped, unless its CST is meaningful without them.
  // With zero values, CST 01 is skipped, while 06, 49 and 99 are still written. Model 55 does not
  // return here, whatever the values.
  if (NFe.Ide.modelo != 55 && semValores && !semTributacao) return;

  auto porValor = [&] {
    CampoValor(c.ids[1], "vBC", v.vBC, 1, de.vBC);
    CampoPerc(c.ids[2], c.aliquota, v.aliquota, 1, de.aliquota);
  };
  auto porQuantidade = [&] {
    g.wCampo(tcDe4, c.ids[3], "qBCProd", 1, 16, 1, v.qBCProd, "Quantidade Vendida");
    g.wCampo(tcDe4, c.ids[4], "vAliqProd", 1, 15, 1, v.vAliqProd, de.aliqProd);
  };
  // The id is the letter of the tax plus the number of the subgroup: Q02 for PISAliq, S05 for
  // COFINSOutr.
  std::string grupo = nome + sub, id = std::string(1, c.letra) + (sub == "Aliq" ? "02" : sub == "Qtde" ? "03" : sub == "NT" ? "04" : "05");
  g.wGrupo(nome, std::string(1, c.letra) + "01");
  // CST 03 is by quantity whatever its values; other operations are by quantity only when that
  // pair is filled, and otherwise go by rate, even with zeros.
  bool quantidade = sub == "Qtde" || (sub == "Outr" && Positivo(v.vAliqProd + v.qBCProd));
  // Only other operations can have both forms filled by mistake in a way that matters here, since
  // their CST does not fix the form. The output goes on with the quantity form.
  if (sub == "Outr" && Positivo(v.aliquota + v.vBC) && quantidade) g.wAlerta(id, grupo, c.descricaoAlerta, Conjunto(c));
  g.wGrupo(grupo, id);
  g.wCampo(tcStr, c.ids[0], "CST", 2, 2, 1, v.cst, de.cst);
  // The not taxed subgroup carries the CST alone.
  if (sub != "NT") {
    if (quantidade) porQuantidade();
    else porValor();
    CampoValor(c.ids[5], c.valor, v.valor, 1, de.valor);
  }
  g.wGrupo("/" + grupo);
  g.wGrupo("/" + nome);
}

// The substitution groups: one for the rate form, one for the quantity form; both when both are
// filled, besides the alert.
void TNFeW::GerarContribuicaoST(const nfew::TContribuicao& c, const nfew::TValoresContribuicao& v) {
  TGerador& g = Gerador;
  if (!(Positivo(v.vBC) || Positivo(v.aliquota) || Positivo(v.qBCProd) || Positivo(v.vAliqProd) || Positivo(v.valor)))
    return;
  std::string grupo = std::string(c.nome) + "ST", id = std::string(1, c.letra) + "01";
  const Descricoes& de = DescricoesDe(c);
  // The two forms are decided separately, unlike in GerarContribuicao, where quantity replaces
  // rate. A vBC of 200 with a rate of 2 and no quantity writes one group, with the ids in slots 1,
  // 2 and 5.
  bool valor = Positivo(v.aliquota + v.vBC), quantidade = Positivo(v.vAliqProd + v.qBCProd);
  if (valor && quantidade) g.wAlerta(id, grupo, c.descricaoAlerta, Conjunto(c));
  if (valor) {
    g.wGrupo(grupo, id);
    CampoValor(c.ids[1], "vBC", v.vBC, 1, de.vBC);
    CampoPerc(c.ids[2], c.aliquota, v.aliquota, 1, de.aliquota);
    CampoValor(c.ids[5], c.valor, v.valor, 1, de.valor);
    g.wGrupo("/" + grupo);
  }
  // When both forms are filled this is a second group with the same name and id, and it repeats
  // the same total amount as the first.
  if (quantidade) {
    g.wGrupo(grupo, id);
    g.wCampo(tcDe4, c.ids[3], "qBCProd", 1, 16, 1, v.qBCProd, "Quantidade Vendida");
    g.wCampo(tcDe4, c.ids[4], "vAliqProd", 1, 15, 1, v.vAliqProd, de.aliqProd);
    CampoValor(c.ids[5], c.valor, v.valor, 1, de.valor);
    g.wGrupo("/" + grupo);
  }
}

// The values are passed by position: CST, base, rate, amount, quantity, unit rate. The amount
// comes before the quantity pair, so a swap would compile and write wrong figures.
void TNFeW::GerarPIS(int i) {
  const TPIS& p = NFe.Det[i].Imposto.PIS;
  GerarContribuicao(kPIS, {CstPisToStr(p.CST), p.vBC, p.pPIS, p.vPIS, p.qBCProd, p.vAliqProd});
}

void TNFeW::GerarCOFINS(int i) {
  const TCOFINS& c = NFe.Det[i].Imposto.COFINS;
  GerarContribuicao(kCOFINS, {CstCofinsToStr(c.CST), c.vBC, c.pCOFINS, c.vCOFINS, c.qBCProd, c.vAliqProd});
}

// The CST goes empty because the substitution method does not read it.
void TNFeW::GerarPISST(int i) {
  const TPISST& p = NFe.Det[i].Imposto.PISST;
  GerarContribuicaoST(kPISST, {"", p.vBc, p.pPis, p.vPIS, p.qBCProd, p.vAliqProd});
}

void TNFeW::GerarCOFINSST(int i) {
  const TCOFINSST& c = NFe.Det[i].Imposto.COFINSST;
  GerarContribuicaoST(kCOFINSST, {"", c.vBC, c.pCOFINS, c.vCOFINS, c.qBCProd, c.vAliqProd});
}

void TNFeW::GerarISSQN(int i) {
  TGerador& g = Gerador;
  const TISSQN& s = NFe.Det[i].Imposto.ISSQN;
  // A municipality or a service code is enough to open the group, even with zero amounts.
  if (!(Positivo(s.vBC) || Positivo(s.vAliq) || Positivo(s.vISSQN) || s.cMunFG > 0 || !s.cListServ.empty())) return;
  bool v310 = nfew::Desde(FVersaoNum, 3.10);
  g.wGrupo("ISSQN", "U01");
  CampoValor("U02", "vBC", s.vBC, 1, "Valor da Base de Cálculo do ISSQN");
  CampoPerc("U03", "vAliq", s.vAliq, 1, "Alíquota do ISSQN");
  CampoValor("U04", "vISSQN", s.vISSQN, 1, "Valor do ISSQN");
  g.wCampo(tcInt, "U05", "cMunFG", 7, 7, 1, s.cMunFG, "Código do Município FG");
  if (!MunicipioValido(s.cMunFG)) g.wAlerta("U05", "cMunFG", "Código do Município FG", nfew::kConteudoInvalido);
  // Before 3.10 the service code has 3 or 4 characters, as in 1401; from 3.10 it has exactly 5,
  // with the point, as in 14.01.
  if (!v310) g.wCampo(tcStr, "U06", "cListServ", 3, 4, 1, s.cListServ, "Lista Prestação de Serviços");
  else g.wCampo(tcStr, "U06", "cListServ", 5, 5, 1, s.cListServ, "Lista Prestação de Serviços");
  if (Opcoes.ValidarListaServicos && !s.cListServ.empty()) {
    // From layout 3.10 the code is written "14.01"; the list knows it as 1401.
    std::string codigo = v310 ? Copy(s.cListServ, 1, 2) + Copy(s.cListServ, 4, 2) : s.cListServ;
    // A code that is not a number becomes 0 and is looked up as such, so bad text goes through the
    // same check instead of raising an error.
    if (!ValidarItemListaServico(static_cast<int>(StrToIntDef(codigo, 0))))
      g.wAlerta("U06", "cListServ", "Lista Prestação de Serviços", nfew::kConteudoInvalido);
  }
  // cSitTrib is for layouts from 2.00 up to but not including 3.00. Its id U07 is used again by
  // vDeducao from 3.10; the two version ranges do not overlap, so one document has only one of
  // them.
  if (nfew::Desde(FVersaoNum, 2.00) && !nfew::Desde(FVersaoNum, 3.00))
    g.wCampo(tcStr, "U07", "cSitTrib", 1, 1, 1, ISSQNcSitTribToStr(s.cSitTrib), "Código de Tributação do ISSQN");
  if (v310) {
    CampoValor("U07", "vDeducao", s.vDeducao, 0, "Valor dedução para redução da Base de Cálculo");
    CampoValor("U08", "vOutro", s.vOutro, 0, "Valor outras retenções");
    CampoValor("U09", "vDescIncond", s.vDescIncond, 0, "Valor desconto incondicionado");
    CampoValor("U10", "vDescCond", s.vDescCond, 0, "Valor desconto condicionado");
    CampoValor("U12", "vISSRet", s.vISSRet, 0, "Valor retenção ISS");
    g.wCampo(tcStr, "U13", "indISS", 1, 1, 1, indISSToStr(s.indISS), "Indicador da exigibilidade do ISS");
    g.wCampo(tcStr, "U14", "cServico", 1, 20, 0, s.cServico, "Código do serviço prestado dentro do município");
    g.wCampo(tcInt, "U15", "cMun", 1, 7, 0, s.cMun, "Código do Município de incidência do imposto");
    g.wCampo(tcInt, "U16", "cPais", 1, 4, 0, s.cPais, "Código do País onde o serviço foi prestado");
    g.wCampo(tcStr, "U17", "nProcesso", 1, 30, 0, s.nProcesso, "Número do processo judicial ou administrativo");
    g.wCampo(tcStr, "U18", "indIncentivo", 1, 1, 1, indIncentivoToStr(s.indIncentivo), "Indicador de incentivo Fiscal");
  }
  g.wGrupo("/ISSQN");
}

// Nothing is tested here: the group is written even when its values are zero, so the decision to
// call it belongs to the caller.
void TNFeW::GerarICMSUFDest(int i) {
  TGerador& g = Gerador;
  const TICMSUFDest& u = NFe.Det[i].Imposto.ICMSUFDest;
  g.wGrupo("ICMSUFDest", "NA01");
  CampoValor("NA03", "vBCUFDest", u.vBCUFDest, 1, "Valor da BC do ICMS na UF de destino");
  if (nfew::Desde(FVersaoNum, 4.00))
    CampoValor("NA04", "vBCFCPUFDest", u.vBCFCPUFDest, 1, "Valor da BC FCP na UF de destino");
  CampoPerc("NA05", "pFCPUFDest", u.pFCPUFDest, 1, "Percentual do ICMS relativo ao FCP na UF de destino");
  CampoPerc("NA07", "pICMSUFDest", u.pICMSUFDest, 1, "Alíquota interna da UF de destino");
  // Goes through wCampo with two decimals and a maximum of 5 characters, which fits a rate such as
  // 12.00, instead of through CampoPerc like the other percentages.
  g.wCampo(tcDe2, "NA09", "pICMSInter", 1, 5, 1, u.pICMSInter, "Alíquota interestadual das UF envolvidas");
  CampoPerc("NA11", "pICMSInterPart", u.pICMSInterPart, 1, "Percentual provisório de partilha do ICMS Interestadual");
  CampoValor("NA13", "vFCPUFDest", u.vFCPUFDest, 1, "Valor do ICMS relativo ao FCP da UF de destino");
  CampoValor("NA15", "vICMSUFDest", u.vICMSUFDest, 1, "Valor do ICMS Interestadual para a UF de destino");
  CampoValor("NA17", "vICMSUFRemet", u.vICMSUFRemet, 1, "Valor do ICMS Interestadual para a UF do remetente");
  g.wGrupo("/ICMSUFDest");
}

// Writes the group unconditionally; GerarDet calls it only when pDevol is positive. The IPI group
// inside is the returned amount and is separate from the one GerarIPI writes.
void TNFeW::GerarImpostoDevol(int i) {
  TGerador& g = Gerador;
  const TDetCollectionItem& d = NFe.Det[i];
  g.wGrupo("impostoDevol", "U50");
  g.wCampo(tcDe2, "U51", "pDevol", 1, 5, 1, d.pDevol, "Percentual da mercadoria devolvida");
  g.wGrupo("IPI", "U60");
  CampoValor("U61", "vIPIDevol", d.vIPIDevol, 1, "Valor do IPI devolvido");
  g.wGrupo("/IPI");
  g.wGrupo("/impostoDevol");
}

}  // namespace nfe
