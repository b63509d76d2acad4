// The item's other tax groups: IPI, II, PIS and COFINS with their substitution variants, ISSQN,
// the destination state's share (ICMSUFDest) and the returned-goods group.
#include "nfe/funcoes.h"
#include "nfe/nfew.h"
#include "nfe/nfew_comum.h"
#include "platform/rtl/sysutils.h"

namespace nfe {

namespace {

bool Positivo(Currency c) { return c > Currency(); }

constexpr std::string_view kConjunto = " não podem ser informadas em conjunto com as TAG ";

}  // namespace

void TNFeW::GerarIPI(int i) {
  if (NFe.Ide.modelo != 55) return;
  TGerador& g = Gerador;
  TIPI& ipi = NFe.Det[i].Imposto.IPI;
  bool naoTributado = (ipi.CST >= ipi01 && ipi.CST <= ipi05) || (ipi.CST >= ipi51 && ipi.CST <= ipi55);
  if (naoTributado && !Opcoes.GerarTagIPIparaNaoTributado) return;
  Currency zero;
  if (ipi.cEnq.empty() && ipi.CST == ipi00 && ipi.vBC == zero && ipi.qUnid == zero && ipi.vUnid == zero &&
      ipi.pIPI == zero && ipi.vIPI == zero)
    return;

  g.wGrupo("IPI", "O01");
  if (!nfew::Desde(FVersaoNum, 4.00))
    g.wCampo(tcStr, "O02", "clEnq", 1, 5, 0, ipi.clEnq, "Classe de enquadramento do IPI para Cigarros e Bebidas");
  g.wCampo(tcStr, "O03", "CNPJProd", 14, 14, 0, ipi.CNPJProd, "CNPJ do produtor da mercadoria");
  g.wCampo(tcStr, "O04", "cSelo", 1, 60, 0, ipi.cSelo, "Código do selo de controle IPI");
  g.wCampo(tcInt, "O05", "qSelo", 1, 12, 0, ipi.qSelo, "Quantidade de selo de controle");
  if (ipi.cEnq.empty()) ipi.cEnq = "999";
  g.wCampo(tcStr, "O06", "cEnq", 3, 3, 1, ipi.cEnq, "Código de Enquadramento Legal do IPI");
  if (naoTributado) {
    g.wGrupo("IPINT", "O08");
    g.wCampo(tcStr, "O09", "CST", 2, 2, 1, CstIpiToStr(ipi.CST), "Código da situação tributária do IPI");
    g.wGrupo("/IPINT");
  } else {
    bool porValor = Positivo(ipi.pIPI + ipi.vBC), porQuantidade = Positivo(ipi.vUnid + ipi.qUnid);
    if (porValor && porQuantidade)
      g.wAlerta("O07", "IPITrib", "IPI Tributável",
                "As TAG <vBC> e <pIPI>" + std::string(kConjunto) + "<qUnid> e <vUnid>");
    g.wGrupo("IPITrib", "O07");
    g.wCampo(tcStr, "O09", "CST", 2, 2, 1, CstIpiToStr(ipi.CST), "Código da situação tributária do IPI");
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

void TNFeW::GerarII(int i) {
  TGerador& g = Gerador;
  const TII& ii = NFe.Det[i].Imposto.II;
  bool importacao = !NFe.Det[i].Prod.CFOP.empty() && NFe.Det[i].Prod.CFOP[0] == '3';
  if (!(Positivo(ii.vBc) || Positivo(ii.vDespAdu) || Positivo(ii.vII) || Positivo(ii.vIOF) || importacao)) return;
  g.wGrupo("II", "P01");
  CampoValor("P02", "vBC", ii.vBc, 1, "Valor BC do Imposto de Importação");
  CampoValor("P03", "vDespAdu", ii.vDespAdu, 1, "Valor despesas aduaneiras");
  CampoValor("P04", "vII", ii.vII, 1, "Valor Imposto de Importação");
  CampoValor("P05", "vIOF", ii.vIOF, 1, "Valor Imposto sobre Operações Financeiras");
  g.wGrupo("/II");
}

void TNFeW::GerarPIS(int i) {
  TGerador& g = Gerador;
  const TPIS& pis = NFe.Det[i].Imposto.PIS;
  Currency zero;
  bool semValores = pis.vBC == zero && pis.pPIS == zero && pis.vPIS == zero && pis.qBCProd == zero &&
                    pis.vAliqProd == zero;
  bool semTributacao = (pis.CST >= pis04 && pis.CST <= pis09) || pis.CST == pis49 || pis.CST == pis99;
  if (NFe.Ide.modelo != 55 && semValores && !semTributacao) return;

  auto cst = [&] { g.wCampo(tcStr, "Q06", "CST", 2, 2, 1, CstPisToStr(pis.CST), "Código de Situação Tributária do PIS"); };
  auto porValor = [&] {
    CampoValor("Q07", "vBC", pis.vBC, 1, "Valor da Base de Cálculo do PIS");
    CampoPerc("Q08", "pPIS", pis.pPIS, 1, "Alíquota do PIS (em percentual)");
  };
  auto porQuantidade = [&] {
    g.wCampo(tcDe4, "Q10", "qBCProd", 1, 16, 1, pis.qBCProd, "Quantidade Vendida");
    g.wCampo(tcDe4, "Q11", "vAliqProd", 1, 15, 1, pis.vAliqProd, "Alíquota do PIS (em reais)");
  };
  auto valorPIS = [&] { CampoValor("Q09", "vPIS", pis.vPIS, 1, "Valor do PIS"); };

  g.wGrupo("PIS", "Q01");
  if (pis.CST == pis01 || pis.CST == pis02) {
    g.wGrupo("PISAliq", "Q02");
    cst();
    porValor();
    valorPIS();
    g.wGrupo("/PISAliq");
  } else if (pis.CST == pis03) {
    g.wGrupo("PISQtde", "Q03");
    cst();
    porQuantidade();
    valorPIS();
    g.wGrupo("/PISQtde");
  } else if (pis.CST >= pis04 && pis.CST <= pis09) {
    g.wGrupo("PISNT", "Q04");
    cst();
    g.wGrupo("/PISNT");
  } else {
    bool quantidade = Positivo(pis.vAliqProd + pis.qBCProd);
    if (Positivo(pis.pPIS + pis.vBC) && quantidade)
      g.wAlerta("Q05", "PISOutr", "Grupo PIS outras operações",
                "As TAG <vBC> e <pPIS>" + std::string(kConjunto) + "<qBCProd> e <vAliqProd>");
    g.wGrupo("PISOutr", "Q05");
    cst();
    if (!quantidade) porValor();
    else porQuantidade();
    valorPIS();
    g.wGrupo("/PISOutr");
  }
  g.wGrupo("/PIS");
}

void TNFeW::GerarPISST(int i) {
  TGerador& g = Gerador;
  const TPISST& st = NFe.Det[i].Imposto.PISST;
  if (!(Positivo(st.vBc) || Positivo(st.pPis) || Positivo(st.qBCProd) || Positivo(st.vAliqProd) ||
        Positivo(st.vPIS)))
    return;
  bool valor = Positivo(st.pPis + st.vBc), quantidade = Positivo(st.vAliqProd + st.qBCProd);
  if (valor && quantidade)
    g.wAlerta("R01", "PISST", "Grupo PIS Substituição Tributária",
              "As TAG <vBC> e <pPIS>" + std::string(kConjunto) + "<qBCProd> e <vAliqProd>");
  if (valor) {
    g.wGrupo("PISST", "R01");
    CampoValor("R02", "vBC", st.vBc, 1, "Valor da Base de Cálculo do PIS ST");
    CampoPerc("R03", "pPIS", st.pPis, 1, "Alíquota do PIS ST (em percentual)");
    CampoValor("R06", "vPIS", st.vPIS, 1, "Valor do PIS ST");
    g.wGrupo("/PISST");
  }
  if (quantidade) {
    g.wGrupo("PISST", "R01");
    g.wCampo(tcDe4, "R04", "qBCProd", 1, 16, 1, st.qBCProd, "Quantidade Vendida");
    g.wCampo(tcDe4, "R05", "vAliqProd", 1, 15, 1, st.vAliqProd, "Alíquota do PIS ST (em reais)");
    CampoValor("R06", "vPIS", st.vPIS, 1, "Valor do PIS ST");
    g.wGrupo("/PISST");
  }
}

void TNFeW::GerarCOFINS(int i) {
  TGerador& g = Gerador;
  const TCOFINS& c = NFe.Det[i].Imposto.COFINS;
  Currency zero;
  bool semValores = c.vBC == zero && c.pCOFINS == zero && c.vCOFINS == zero && c.qBCProd == zero &&
                    c.vAliqProd == zero;
  bool semTributacao = (c.CST >= cof04 && c.CST <= cof09) || c.CST == cof49 || c.CST == cof99;
  if (NFe.Ide.modelo != 55 && semValores && !semTributacao) return;

  auto cst = [&] {
    g.wCampo(tcStr, "S06", "CST", 2, 2, 1, CstCofinsToStr(c.CST), "Código de Situação Tributária da COFINS");
  };
  auto porValor = [&] {
    CampoValor("S07", "vBC", c.vBC, 1, "Valor da Base de Cálculo da COFINS");
    CampoPerc("S08", "pCOFINS", c.pCOFINS, 1, "Alíquota da COFINS (em percentual)");
  };
  auto porQuantidade = [&] {
    g.wCampo(tcDe4, "S09", "qBCProd", 1, 16, 1, c.qBCProd, "Quantidade Vendida");
    g.wCampo(tcDe4, "S10", "vAliqProd", 1, 15, 1, c.vAliqProd, "Alíquota da COFINS (em reais)");
  };
  auto valorCOFINS = [&] { CampoValor("S11", "vCOFINS", c.vCOFINS, 1, "Valor da COFINS"); };

  g.wGrupo("COFINS", "S01");
  if (c.CST == cof01 || c.CST == cof02) {
    g.wGrupo("COFINSAliq", "S02");
    cst();
    porValor();
    valorCOFINS();
    g.wGrupo("/COFINSAliq");
  } else if (c.CST == cof03) {
    g.wGrupo("COFINSQtde", "S03");
    cst();
    porQuantidade();
    valorCOFINS();
    g.wGrupo("/COFINSQtde");
  } else if (c.CST >= cof04 && c.CST <= cof09) {
    g.wGrupo("COFINSNT", "S04");
    cst();
    g.wGrupo("/COFINSNT");
  } else {
    bool quantidade = Positivo(c.vAliqProd + c.qBCProd);
    if (Positivo(c.pCOFINS + c.vBC) && quantidade)
      g.wAlerta("S05", "COFINSOutr", "Grupo COFINS outras operações",
                "As TAG <vBC> e <pCOFINS>" + std::string(kConjunto) + "<qBCProd> e <vAliqProd>");
    g.wGrupo("COFINSOutr", "S05");
    cst();
    if (!quantidade) porValor();
    else porQuantidade();
    valorCOFINS();
    g.wGrupo("/COFINSOutr");
  }
  g.wGrupo("/COFINS");
}

void TNFeW::GerarCOFINSST(int i) {
  TGerador& g = Gerador;
  const TCOFINSST& st = NFe.Det[i].Imposto.COFINSST;
  if (!(Positivo(st.vBC) || Positivo(st.pCOFINS) || Positivo(st.qBCProd) || Positivo(st.vAliqProd) ||
        Positivo(st.vCOFINS)))
    return;
  bool valor = Positivo(st.pCOFINS + st.vBC), quantidade = Positivo(st.vAliqProd + st.qBCProd);
  if (valor && quantidade)
    g.wAlerta("T01", "COFINSST", "Grupo de COFINS Substituição Tributária",
              "As TAG <vBC> e <pCOFINS>" + std::string(kConjunto) + "<qBCProd> e <vAliqProd>");
  if (valor) {
    g.wGrupo("COFINSST", "T01");
    CampoValor("T02", "vBC", st.vBC, 1, "Valor da Base de Cálculo da COFINS ST");
    CampoPerc("T03", "pCOFINS", st.pCOFINS, 1, "Alíquota da COFINS ST (em percentual)");
    CampoValor("T06", "vCOFINS", st.vCOFINS, 1, "Valor da COFINS ST");
    g.wGrupo("/COFINSST");
  }
  if (quantidade) {
    g.wGrupo("COFINSST", "T01");
    g.wCampo(tcDe4, "T04", "qBCProd", 1, 16, 1, st.qBCProd, "Quantidade Vendida");
    g.wCampo(tcDe4, "T05", "vAliqProd", 1, 15, 1, st.vAliqProd, "Alíquota da COFINS ST (em reais)");
    CampoValor("T06", "vCOFINS", st.vCOFINS, 1, "Valor da COFINS ST");
    g.wGrupo("/COFINSST");
  }
}

void TNFeW::GerarISSQN(int i) {
  TGerador& g = Gerador;
  const TISSQN& s = NFe.Det[i].Imposto.ISSQN;
  if (!(Positivo(s.vBC) || Positivo(s.vAliq) || Positivo(s.vISSQN) || s.cMunFG > 0 || !s.cListServ.empty())) return;
  bool v310 = nfew::Desde(FVersaoNum, 3.10);
  g.wGrupo("ISSQN", "U01");
  CampoValor("U02", "vBC", s.vBC, 1, "Valor da Base de Cálculo do ISSQN");
  CampoPerc("U03", "vAliq", s.vAliq, 1, "Alíquota do ISSQN");
  CampoValor("U04", "vISSQN", s.vISSQN, 1, "Valor do ISSQN");
  g.wCampo(tcInt, "U05", "cMunFG", 7, 7, 1, s.cMunFG, "Código do Município FG");
  if (!MunicipioValido(s.cMunFG)) g.wAlerta("U05", "cMunFG", "Código do Município FG", nfew::kConteudoInvalido);
  if (!v310) g.wCampo(tcStr, "U06", "cListServ", 3, 4, 1, s.cListServ, "Lista Prestação de Serviços");
  else g.wCampo(tcStr, "U06", "cListServ", 5, 5, 1, s.cListServ, "Lista Prestação de Serviços");
  if (Opcoes.ValidarListaServicos && !s.cListServ.empty()) {
    // From layout 3.10 the code is written "14.01"; the list knows it as 1401.
    std::string codigo = v310 ? Copy(s.cListServ, 1, 2) + Copy(s.cListServ, 4, 2) : s.cListServ;
    if (!ValidarItemListaServico(static_cast<int>(StrToIntDef(codigo, 0))))
      g.wAlerta("U06", "cListServ", "Lista Prestação de Serviços", nfew::kConteudoInvalido);
  }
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

void TNFeW::GerarICMSUFDest(int i) {
  TGerador& g = Gerador;
  const TICMSUFDest& u = NFe.Det[i].Imposto.ICMSUFDest;
  g.wGrupo("ICMSUFDest", "NA01");
  CampoValor("NA03", "vBCUFDest", u.vBCUFDest, 1, "Valor da BC do ICMS na UF de destino");
  if (nfew::Desde(FVersaoNum, 4.00))
    CampoValor("NA04", "vBCFCPUFDest", u.vBCFCPUFDest, 1, "Valor da BC FCP na UF de destino");
  CampoPerc("NA05", "pFCPUFDest", u.pFCPUFDest, 1, "Percentual do ICMS relativo ao FCP na UF de destino");
  CampoPerc("NA07", "pICMSUFDest", u.pICMSUFDest, 1, "Alíquota interna da UF de destino");
  g.wCampo(tcDe2, "NA09", "pICMSInter", 1, 5, 1, u.pICMSInter, "Alíquota interestadual das UF envolvidas");
  CampoPerc("NA11", "pICMSInterPart", u.pICMSInterPart, 1, "Percentual provisório de partilha do ICMS Interestadual");
  CampoValor("NA13", "vFCPUFDest", u.vFCPUFDest, 1, "Valor do ICMS relativo ao FCP da UF de destino");
  CampoValor("NA15", "vICMSUFDest", u.vICMSUFDest, 1, "Valor do ICMS Interestadual para a UF de destino");
  CampoValor("NA17", "vICMSUFRemet", u.vICMSUFRemet, 1, "Valor do ICMS Interestadual para a UF do remetente");
  g.wGrupo("/ICMSUFDest");
}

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
