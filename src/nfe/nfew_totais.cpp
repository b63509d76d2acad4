// The document-level groups after the items: totals, transport, billing and payment.
#include "nfe/funcoes.h"
#include "nfe/nfew.h"
#include "nfe/nfew_comum.h"
#include "platform/rtl/sysutils.h"

namespace nfe {

namespace {

// Strictly greater than zero, so both zero and a negative amount count as not filled in. The
// optional groups below use this test to decide whether they are written.
bool Positivo(Currency c) { return c > Currency(); }

}  // namespace

// ---- total -------------------------------------------------------------------------------------------

void TNFeW::GerarTotal() {
  // ICMSTot is written for each document, while the other two groups return without output when
  // their amounts are not positive. A document with no services and no retentions therefore
  // carries W02 alone inside W01.
  Gerador.wGrupo("total", "W01");
  GerarICMSTot();
  GerarISSQNtot();
  GerarRetTrib();
  Gerador.wGrupo("/total");
}

// Writes the group unconditionally, zeros included. The fourth argument of CampoValor tells
// whether the field is required (1) or optional (0). The calls follow the element sequence of the
// NF-e layout, so a new field has to go in at its own place and not at the end.
void TNFeW::GerarICMSTot() {
  const TICMSTot& t = NFe.Total.ICMSTot;
  // Two thresholds select the version-dependent fields. Version 3.10 gets the vICMSDeson block but
  // none of the FCP totals; version 4.00 gets both, plus vIPIDevol; an earlier version gets
  // neither.
  bool v310 = nfew::Desde(FVersaoNum, 3.10), v4 = nfew::Desde(FVersaoNum, 4.00);
  Gerador.wGrupo("ICMSTot", "W02");
  CampoValor("W03", "vBC", t.vBC, 1, "Base de Cálculo do ICMS");
  CampoValor("W04", "vICMS", t.vICMS, 1, "Valor Total do ICMS");
  if (v310) {
    CampoValor("W04a", "vICMSDeson", t.vICMSDeson, 1, "Valor Total do ICMS desonerado");
    CampoValor("W04c", "vFCPUFDest", t.vFCPUFDest, 0, "Valor total do ICMS relativo ao FCP da UF de destino");
    CampoValor("W04e", "vICMSUFDest", t.vICMSUFDest, 0, "Valor total do ICMS de partilha para a UF do destinatário");
    CampoValor("W04g", "vICMSUFRemet", t.vICMSUFRemet, 0, "Valor total do ICMS de partilha para a UF do remetente");
  }
  if (v4) CampoValor("W04h", "vFCP", t.vFCP, 1, "Valor Total do FCP (Fundo de Combate à Pobreza)");
  CampoValor("W05", "vBCST", t.vBCST, 1, "Base de Cálculo do ICMS ST");
  CampoValor("W06", "vST", t.vST, 1, "Valor Total do ICMS ST");
  // The ST part of the FCP sits between vST and vProd, which is why the 4.00 test is repeated here
  // instead of being joined with the one for vFCP.
  if (v4) {
    CampoValor("W06a", "vFCPST", t.vFCPST, 1, "Valor Total do FCP retido por substituição tributária");
    CampoValor("W06b", "vFCPSTRet", t.vFCPSTRet, 1, "Valor Total do FCP retido anteriormente por ST");
  }
  CampoValor("W07", "vProd", t.vProd, 1, "Valor Total dos produtos e serviços");
  CampoValor("W08", "vFrete", t.vFrete, 1, "Valor Total do Frete");
  CampoValor("W09", "vSeg", t.vSeg, 1, "Valor Total do Seguro");
  CampoValor("W10", "vDesc", t.vDesc, 1, "Valor Total do Desconto");
  CampoValor("W11", "vII", t.vII, 1, "Valor Total do II");
  CampoValor("W12", "vIPI", t.vIPI, 1, "Valor Total do IPI");
  if (v4) CampoValor("W12a", "vIPIDevol", t.vIPIDevol, 1, "Valor Total do IPI devolvido");
  CampoValor("W13", "vPIS", t.vPIS, 1, "Valor do PIS");
  CampoValor("W14", "vCOFINS", t.vCOFINS, 1, "Valor do COFINS");
  CampoValor("W15", "vOutro", t.vOutro, 1, "Outras Despesas acessórias");
  CampoValor("W16", "vNF", t.vNF, 1, "Valor Total da NF-e");
  CampoValor("W16a", "vTotTrib", t.vTotTrib, 0, "Valor aproximado total de tributos");
  Gerador.wGrupo("/ICMSTot");
}

void TNFeW::GerarISSQNtot() {
  TGerador& g = Gerador;
  const TISSQNtot& t = NFe.Total.ISSQNtot;
  // One positive amount among these five opens the group. The fields added from 3.10 on are not
  // consulted, so they do not open it by themselves.
  if (!(Positivo(t.vServ) || Positivo(t.vBC) || Positivo(t.vISS) || Positivo(t.vPIS) || Positivo(t.vCOFINS))) return;
  g.wGrupo("ISSQNtot", "W17");
  CampoValor("W18", "vServ", t.vServ, 0, "Valor Total dos Serviços sob não-incidência ou não tributados pelo ICMS");
  CampoValor("W19", "vBC", t.vBC, 0, "Base de Cálculo do ISS");
  CampoValor("W20", "vISS", t.vISS, 0, "Valor Total do ISS");
  CampoValor("W21", "vPIS", t.vPIS, 0, "Valor do PIS sobre serviços");
  CampoValor("W22", "vCOFINS", t.vCOFINS, 0, "Valor do COFINS sobre serviços");
  // From 3.10 on the date of the service is required once the group exists, while the amounts
  // after it are optional.
  if (nfew::Desde(FVersaoNum, 3.10)) {
    g.wCampo(tcDat, "W22a", "dCompet", 10, 10, 1, t.dCompet, "Data da prestação do serviço");
    CampoValor("W22b", "vDeducao", t.vDeducao, 0, "Valor dedução para redução da Base de Cálculo");
    CampoValor("W22c", "vOutro", t.vOutro, 0, "Valor outras retenções");
    CampoValor("W22d", "vDescIncond", t.vDescIncond, 0, "Valor desconto incondicionado");
    CampoValor("W22e", "vDescCond", t.vDescCond, 0, "Valor desconto condicionado");
    CampoValor("W22f", "vISSRet", t.vISSRet, 0, "Valor total retenção ISS");
    // RTISSNenhum means no special regime was chosen, and the tag is then left out instead of
    // being sent with a placeholder value.
    if (t.cRegTrib != RTISSNenhum)
      g.wCampo(tcStr, "W22g", "cRegTrib", 1, 1, 0, RegTribISSQNToStr(t.cRegTrib), "Código do Regime Especial de Tributação");
  }
  g.wGrupo("/ISSQNtot");
}

void TNFeW::GerarRetTrib() {
  const TretTrib& r = NFe.Total.retTrib;
  // The group exists when at least one of its seven amounts is positive. All its fields are
  // optional, so with just vRetPIS = 10.00 no other amount is demanded.
  if (!(Positivo(r.vRetPIS) || Positivo(r.vRetCOFINS) || Positivo(r.vRetCSLL) || Positivo(r.vBCIRRF) ||
        Positivo(r.vIRRF) || Positivo(r.vBCRetPrev) || Positivo(r.vRetPrev)))
    return;
  Gerador.wGrupo("retTrib", "W23");
  CampoValor("W24", "vRetPIS", r.vRetPIS, 0, "Valor Retido de PIS");
  CampoValor("W25", "vRetCOFINS", r.vRetCOFINS, 0, "Valor Retido de COFINS");
  CampoValor("W26", "vRetCSLL", r.vRetCSLL, 0, "Valor Retido de CSLL");
  CampoValor("W27", "vBCIRRF", r.vBCIRRF, 0, "Base de Cálculo do IRRF");
  CampoValor("W28", "vIRRF", r.vIRRF, 0, "Valor Retido do IRRF");
  CampoValor("W29", "vBCRetPrev", r.vBCRetPrev, 0, "Base de Cálculo da Retenção da Previdência Social");
  CampoValor("W30", "vRetPrev", r.vRetPrev, 0, "Valor da Retenção da Previdência Social");
  Gerador.wGrupo("/retTrib");
}

// ---- transp ------------------------------------------------------------------------------------------

void TNFeW::GerarTransp() {
  TGerador& g = Gerador;
  const TTransp& t = NFe.Transp;
  // The group and modFrete are written even when there is nothing else to say about transport. The
  // helpers called in between write into this open group and each leaves out its own part when it
  // has no data, so their order here is the order of the elements in the XML.
  g.wGrupo("transp", "X01");
  g.wCampo(tcStr, "X02", "modFrete", 1, 1, 1, ModalidadeFreteToStr(t.modFrete), "Modalidade do frete");
  GerarTransporta();
  GerarRetTransp();
  GerarVeicTransp();
  GerarReboque();
  g.wCampo(tcStr, "X25a", "vagao", 1, 20, 0, t.vagao, "Identificação do vagão");
  g.wCampo(tcStr, "X25b", "balsa", 1, 20, 0, t.balsa, "Identificação da balsa");
  GerarVol();
  g.wGrupo("/transp");
}

void TNFeW::GerarTransporta() {
  TGerador& g = Gerador;
  const TTransporta& t = NFe.Transp.Transporta;
  // Values made of blanks count as empty. A single filled field among the six is enough to open
  // the group.
  if (Trim(t.CNPJCPF).empty() && Trim(t.xNome).empty() && Trim(t.IE).empty() && Trim(t.xEnder).empty() &&
      Trim(t.xMun).empty() && Trim(t.UF).empty())
    return;
  g.wGrupo("transporta", "X03");
  if (!Trim(t.CNPJCPF).empty()) g.wCampoCNPJCPF("X04", "X05", t.CNPJCPF, true, true);
  g.wCampo(tcStr, "X06", "xNome", 1, 60, 0, t.xNome, "Razão Social ou nome");
  // The word ISENTO is a legal content of this field and holds no digits, so it must bypass
  // Digitos, which would leave nothing of it. It is also kept away from the check digit validation
  // below.
  if (Trim(t.IE) == "ISENTO") {
    g.wCampo(tcStr, "X07", "IE", 2, 14, 0, t.IE, "Inscrição Estadual");
  } else {
    g.wCampo(tcStr, "X07", "IE", 2, 14, 0, nfew::Digitos(t.IE), "Inscrição Estadual");
    // Validation depends on the option and needs the UF, because the rules for the registration
    // number differ by state. A failure adds an alert; the field has already been written by then.
    if (Opcoes.ValidarInscricoes && !t.IE.empty() && !IEValida(t.IE, t.UF))
      g.wAlerta("X07", "IE", "Inscrição Estadual", nfew::kConteudoInvalido);
  }
  g.wCampo(tcStr, "X08", "xEnder", 1, 60, 0, t.xEnder, "Endereço Completo");
  g.wCampo(tcStr, "X09", "xMun", 1, 60, 0, t.xMun, "Nome do município");
  // The guard also covers AlertaUF, so a carrier without a state does not raise an alert about an
  // invalid one.
  if (!Trim(t.UF).empty()) {
    g.wCampo(tcStr, "X10", "UF", 1, 2, 0, t.UF, "Sigla da UF");
    AlertaUF("X10", "UF", t.UF);
  }
  g.wGrupo("/transporta");
}

void TNFeW::GerarRetTransp() {
  TGerador& g = Gerador;
  const TretTransp& r = NFe.Transp.retTransp;
  // A municipality code of zero or less counts as not informed. Any one of the six values opens
  // the group, and from then on every field in it is required: filling just vServ also asks for
  // the base, the rate, the CFOP and the municipality.
  if (!Positivo(r.vServ) && !Positivo(r.vBCRet) && !Positivo(r.pICMSRet) && !Positivo(r.vICMSRet) &&
      Trim(r.CFOP).empty() && r.cMunFG <= 0)
    return;
  g.wGrupo("retTransp", "X11");
  CampoValor("X12", "vServ", r.vServ, 1, "Valor do Serviço");
  CampoValor("X13", "vBCRet", r.vBCRet, 1, "BC da Retenção do ICMS");
  CampoPerc("X14", "pICMSRet", r.pICMSRet, 1, "Alíquota da Retenção");
  CampoValor("X15", "vICMSRet", r.vICMSRet, 1, "Valor do ICMS Retido");
  g.wCampo(tcEsp, "X16", "CFOP", 4, 4, 1, nfew::Digitos(r.CFOP), "CFOP");
  g.wCampo(tcStr, "X17", "cMunFG", 7, 7, 1, std::to_string(r.cMunFG), "Código do Município FG");
  // The code is checked after it is written, so an invalid municipality still appears in the XML
  // and is reported through the alert list.
  if (!MunicipioValido(r.cMunFG)) g.wAlerta("X17", "cMunFG", "Código do Município FG", nfew::kConteudoInvalido);
  g.wGrupo("/retTransp");
}

void TNFeW::GerarVeicTransp() {
  TGerador& g = Gerador;
  const TveicTransp& v = NFe.Transp.veicTransp;
  // A vehicle is written when any of the three fields is filled. Plate and state are then
  // required, so an RNTC alone still asks for both.
  if (Trim(v.placa).empty() && Trim(v.UF).empty() && Trim(v.RNTC).empty()) return;
  g.wGrupo("veicTransp", "X18");
  g.wCampo(tcStr, "X19", "placa", 6, 7, 1, v.placa, "Placa do Veículo");
  g.wCampo(tcStr, "X20", "UF", 2, 2, 1, v.UF, "Sigla da UF");
  AlertaUF("X20", "UF", v.UF);
  g.wCampo(tcStr, "X21", "RNTC", 1, 20, 0, v.RNTC, "Registro Nacional de Transportador de Carga (ANTT)");
  g.wGrupo("/veicTransp");
}

void TNFeW::GerarReboque() {
  TGerador& g = Gerador;
  const TreboqueCollection& lista = NFe.Transp.Reboque;
  // The limit of 5 is handed to the occurrence check and does not cut the loop: with six trailers,
  // six groups are written. An empty list writes no group.
  AlertaOcorrencias("X22", "reboque", "Reboque", lista.Count(), 5);
  for (const TreboqueCollectionItem& r : lista) {
    g.wGrupo("reboque", "X22");
    g.wCampo(tcStr, "X23", "placa", 6, 7, 1, r.placa, "Placa do Veículo");
    g.wCampo(tcStr, "X24", "UF", 2, 2, 1, r.UF, "Sigla da UF");
    AlertaUF("X24", "UF", r.UF);
    g.wCampo(tcStr, "X25", "RNTC", 1, 20, 0, r.RNTC, "Registro Nacional de Transportador de Carga (ANTT)");
    g.wGrupo("/reboque");
  }
}

void TNFeW::GerarVol() {
  TGerador& g = Gerador;
  // An index is used here instead of a range loop because GerarLacres receives the position and
  // looks the volume up again.
  for (int i = 0; i < NFe.Transp.Vol.Count(); ++i) {
    const TVolCollectionItem& v = NFe.Transp.Vol[i];
    g.wGrupo("vol", "X26");
    g.wCampo(tcInt, "X27", "qVol", 1, 15, 1, v.qVol, "Quantidade de volumes transportados");
    g.wCampo(tcStr, "X28", "esp", 1, 60, 0, v.esp, "Espécie dos volumes transportados");
    g.wCampo(tcStr, "X29", "marca", 1, 60, 0, v.marca, "Marca dos volumes transportados");
    g.wCampo(tcStr, "X30", "nVol", 1, 60, 0, v.nVol, "Numeração dos volumes transportados");
    g.wCampo(tcDe3, "X31", "pesoL", 1, 15, 0, v.pesoL, "Peso Líquido (em kg)");
    g.wCampo(tcDe3, "X32", "pesoB", 1, 15, 0, v.pesoB, "Peso Bruto (em kg)");
    // Has to run before the group is closed, since the seals are children of this volume.
    GerarLacres(i);
    g.wGrupo("/vol");
  }
}

// Expects i to be a valid position in Vol, as the loop in GerarVol supplies. Each seal gets its
// own lacres group, and a volume without seals produces nothing.
void TNFeW::GerarLacres(int i) {
  TGerador& g = Gerador;
  for (const TLacresCollectionItem& l : NFe.Transp.Vol[i].Lacres) {
    g.wGrupo("lacres", "X33");
    g.wCampo(tcStr, "X34", "nLacre", 1, 60, 1, l.nLacre, "Número dos Lacres");
    g.wGrupo("/lacres");
  }
}

// ---- cobr --------------------------------------------------------------------------------------------

void TNFeW::GerarCobr() {
  const TCobr& c = NFe.Cobr;
  // Either invoice data or at least one instalment justifies the group; without both, an empty
  // cobr element would be written.
  if (Trim(c.Fat.nFat).empty() && !Positivo(c.Fat.vOrig) && !Positivo(c.Fat.vDesc) && !Positivo(c.Fat.vLiq) &&
      c.Dup.Empty())
    return;
  Gerador.wGrupo("cobr", "Y01");
  GerarFat();
  GerarDup();
  Gerador.wGrupo("/cobr");
}

void TNFeW::GerarFat() {
  const TFat& f = NFe.Cobr.Fat;
  // Repeats the invoice part of the test in GerarCobr, because instalments alone can open cobr.
  // With two dup entries and no invoice, the result is cobr holding two dup groups and no fat.
  if (Trim(f.nFat).empty() && !Positivo(f.vOrig) && !Positivo(f.vDesc) && !Positivo(f.vLiq)) return;
  // The fields become required when the option is on and the version is at least 4.00. With either
  // condition missing they stay optional.
  int oc = Opcoes.CamposFatObrigatorios && nfew::Desde(FVersaoNum, 4.00) ? 1 : 0;
  Gerador.wGrupo("fat", "Y02");
  Gerador.wCampo(tcStr, "Y03", "nFat", 1, 60, oc, f.nFat, "Número da fatura");
  CampoValor("Y04", "vOrig", f.vOrig, oc, "Valor original da fatura");
  CampoValor("Y05", "vDesc", f.vDesc, oc, "Valor do desconto da fatura");
  CampoValor("Y06", "vLiq", f.vLiq, oc, "Valor líquido da fatura");
  Gerador.wGrupo("/fat");
}

void TNFeW::GerarDup() {
  TGerador& g = Gerador;
  // Number and due date are required from 4.00 on; the value of the instalment is required in each
  // version.
  int oc = nfew::Desde(FVersaoNum, 4.00) ? 1 : 0;
  for (const TDupCollectionItem& d : NFe.Cobr.Dup) {
    g.wGrupo("dup", "Y07");
    g.wCampo(tcStr, "Y08", "nDup", 1, 60, oc, d.nDup, "Número da duplicata");
    g.wCampo(tcDat, "Y09", "dVenc", 10, 10, oc, d.dVenc, "Data de vencimento da duplicata");
    CampoValor("Y10", "vDup", d.vDup, 1, "Valor da duplicata");
    g.wGrupo("/dup");
  }
  // Checks the total after writing, so instalments beyond 120 are reported but still present in
  // the XML.
  AlertaOcorrencias("Y07", "dup", nfew::kDescItem, NFe.Cobr.Dup.Count(), 120);
}

// ---- pag ---------------------------------------------------------------------------------------------

void TNFeW::GerarPag() {
  TGerador& g = Gerador;
  const TpagCollection& lista = NFe.pag;
  // The version changes the nesting. Two payments give one pag with two detPag in 4.00, but two
  // separate pag groups in earlier versions, where an empty list writes nothing at all.
  bool v4 = nfew::Desde(FVersaoNum, 4.00);
  if (v4) g.wGrupo("pag", "YA01");
  for (const TpagCollectionItem& p : lista) {
    if (v4) {
      g.wGrupo("detPag", "YA01a");
      g.wCampo(tcStr, "YA01b", "indPag", 1, 1, 0, IndicadorPagamentoToStr(p.indPag), "Indicador da Forma de Pagamento");
    } else {
      g.wGrupo("pag", "YA01");
    }
    g.wCampo(tcStr, "YA02", "tPag", 2, 2, 1, FormaPagamentoToStr(p.tPag), "Forma de Pagamento");
    CampoValor("YA03", "vPag", p.vPag, 1, "Valor do Pagamento");
    // Card data needs a card payment and something to say about it: the CNPJ or the integration
    // type. A debit payment with neither gets only tPag and vPag.
    if ((p.tPag == fpCartaoCredito || p.tPag == fpCartaoDebito) && (!p.CNPJ.empty() || p.tpIntegra != tiNaoInformado)) {
      g.wGrupo("card", "YA04");
      g.wCampo(tcStr, "YA04a", "tpIntegra", 1, 1, 1, tpIntegraToStr(p.tpIntegra), "Tipo de Integração para pagamento");
      // Brand and authorisation code go with the acquirer's CNPJ. When only the integration type
      // is known, the card group holds tpIntegra alone.
      if (!p.CNPJ.empty()) {
        g.wCampo(tcStr, "YA05", "CNPJ", 14, 14, 0, p.CNPJ, "CNPJ da Credenciadora de cartão de crédito e/ou débito");
        g.wCampo(tcStr, "YA06", "tBand", 2, 2, 0, BandeiraCartaoToStr(p.tBand), "Bandeira da operadora de cartão");
        g.wCampo(tcStr, "YA07", "cAut", 1, 20, 0, p.cAut, "Número de autorização da operação cartão");
      }
      g.wGrupo("/card");
    }
    // Must mirror the choice made when the group was opened, otherwise the tags would not match.
    g.wGrupo(v4 ? "/detPag" : "/pag");
  }
  if (v4) {
    // The layout asks for at least one payment ("90", without payment, when there is none): a
    // document without any must not pass.
    if (lista.Empty()) g.wAlerta("YA01a", "detPag", "Grupo Detalhamento do Pagamento", nfew::kNenhumValor);
    // The change belongs to the whole list and not to one payment, so it comes after the last
    // detPag and inside the outer pag.
    CampoValor("YA09", "vTroco", lista.vTroco, 0, "Valor do troco");
    g.wGrupo("/pag");
  }
  AlertaOcorrencias("YA01", "pag", "", lista.Count(), 100);
}

}  // namespace nfe
