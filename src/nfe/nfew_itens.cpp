// The items: det with the product group and its detail groups (NVE, import declarations, export,
// batches, vehicle, medicine, weapon, fuel), then the item's taxes and additional information.
#include "nfe/chave.h"
#include "nfe/funcoes.h"
#include "nfe/nfew.h"
#include "nfe/nfew_comum.h"
#include "platform/fiscal/validador.h"
#include "platform/rtl/sysutils.h"

namespace nfe {

namespace {

// The product code for which GerarDetProdComb adds the GLP and natural gas shares.
constexpr int kCodigoGLP = 210203001;

}  // namespace

// Writes one det per item in the order product, taxes, returned goods, additional information.
// Output is sequential, so the order of the calls is the order of the elements in the XML.
void TNFeW::GerarDet() {
  TGerador& g = Gerador;
  for (int i = 0; i < NFe.Det.Count(); ++i) {
    const TDetCollectionItem& det = NFe.Det[i];
    // The attribute travels inside the group name, which is why the group is closed with a plain
    // "/det". The number comes from the product's nItem, not from the loop index.
    g.wGrupo("det nItem=\"" + std::to_string(det.Prod.nItem) + "\"", "H01");
    GerarDetProd(i);
    GerarImposto(i);
    if (det.pDevol > Currency()) GerarImpostoDevol(i);
    g.wCampo(tcStr, "V01", "infAdProd", 1, 500, 0, det.infAdProd, "Informações adicionais do Produto");
    g.wGrupo("/det");
  }
  // The count is checked after the loop, against a limit of 990 items, when the items have already
  // been written; nothing is cut off.
  AlertaOcorrencias("H02", "nItem", nfew::kDescItem, NFe.Det.Count(), 990);
}

// Writes the product fields in layout order and calls the detail groups at their places between
// them. Moving a line moves its element in the XML. The repeated groups write nothing for an empty
// list, while the vehicle and fuel groups test a key field of their own.
void TNFeW::GerarDetProd(int i) {
  TGerador& g = Gerador;
  const TProd& p = NFe.Det[i].Prod;
  bool v2 = nfew::Desde(FVersaoNum, 2.00), v4 = nfew::Desde(FVersaoNum, 4.00);
  // Shared by cEAN and cEANTrib. The tag is required but accepts a length of zero, so an empty
  // code is not checked, and neither is the literal "SEM GTIN". For other values ValidarGTIN
  // returns the error text, where empty means no error.
  auto codigoBarras = [&](std::string_view id, std::string_view tag, const std::string& valor,
                          std::string_view descricao) {
    g.wCampo(tcStr, id, tag, 0, 14, 1, valor, descricao);
    if (!valor.empty() && valor != "SEM GTIN") {
      std::string erro = ValidarGTIN(valor);
      if (!erro.empty()) g.wAlerta(id, tag, descricao, erro);
    }
  };

  g.wGrupo("prod", "I01");
  g.wCampo(tcStr, "I02", "cProd", 1, 60, 1, p.cProd, "Código do produto ou serviço");
  codigoBarras("I03", "cEAN", p.cEAN, "Código de Barra do Item");
  // In the test environment of model 65 the description of the item numbered 1 is replaced by a
  // fixed text. The test uses nItem, so the position in the list does not matter, and the other
  // items keep their own description.
  if (NFe.Ide.modelo == 65 && NFe.Ide.tpAmb == taHomologacao && p.nItem == 1)
    g.wCampo(tcStr, "I04", "xProd", 1, 120, 1, nfew::kHomologacaoProd, "Descrição do Produto ou Serviço");
  else
    g.wCampo(tcStr, "I04", "xProd", 1, 120, 1, p.xProd, "Descrição do Produto ou Serviço");
  // The NCM is optional before layout 2.00 and required from there on.
  g.wCampo(tcStr, "I05", "NCM", 2, 8, v2 ? 1 : 0, p.NCM, "Código NCM");
  for (const TNVECollectionItem& n : p.NVE) {
    g.wCampo(tcStr, "I05a", "NVE", 6, 6, 0, n.NVE, "Nomenclatura de Valor Aduaneiro e Estatística");
    if (!ValidarCodigoNVE(n.NVE))
      g.wAlerta("I05a", "NVE", "Nomenclatura de Valor Aduaneiro e Estatística", nfew::kConteudoInvalido);
  }
  AlertaOcorrencias("I05a", "NVE", nfew::kDescItem, p.NVE.Count(), 8);
  // Only the digits are kept, so 28.038.00 becomes 2803800, the 7 characters the field asks for.
  std::string cest = nfew::Digitos(p.CEST);
  // Before 4.00 the CEST is a lone optional field. From 4.00 it leads a set: the scale indicator
  // and the manufacturer's CNPJ are written only when there is a CEST for them to follow.
  if (!v4) {
    g.wCampo(tcStr, "I05w", "CEST", 7, 7, 0, cest, "Código Identificador da Substitução Tributária");
  } else if (!cest.empty()) {
    g.wCampo(tcStr, "I05c", "CEST", 7, 7, 1, cest, "Código Identificador da Substitução Tributária");
    g.wCampo(tcStr, "I05d", "indEscala", 1, 1, 0, IndEscalaToStr(p.indEscala), "Indicador de Escala de Produção");
    g.wCampo(tcStr, "I05e", "CNPJFab", 14, 14, 0, p.CNPJFab, "CNPJ do Fabricante da Mercadoria");
  }
  if (v4)
    g.wCampo(tcStr, "I05f", "cBenef", 8, 10, 0, p.cBenef, "Código de Benefício Fiscal na UF aplicado ao item");
  g.wCampo(tcStr, "I06", "EXTIPI", 2, 3, 0, p.EXTIPI, "EX_TIPI");
  // Punctuation is removed, so a CFOP stored as 5.102 goes out as 5102 and meets the fixed size of
  // 4.
  g.wCampo(tcEsp, "I08", "CFOP", 4, 4, 1, nfew::Digitos(p.CFOP), "CFOP");
  g.wCampo(tcStr, "I09", "uCom", 1, 6, 1, p.uCom, "Unidade Comercial");
  g.wCampo(tcDe4, "I10", "qCom", 0, 15, 1, p.qCom, "Quantidade Comercial");
  // Unit prices take the tcDe10 format from 2.00 and four decimals before that; vUnTrib below
  // follows the same rule.
  g.wCampo(v2 ? tcDe10 : tcDe4, "I10a", "vUnCom", 0, 21, 1, p.vUnCom, "Valor Unitário de Comercialização");
  g.wCampo(tcDe2, "I11", "vProd", 0, 15, 1, p.vProd, "Valor Total Bruto dos Produtos ou Serviços");
  codigoBarras("I12", "cEANTrib", p.cEANTrib, "Código de Barra do Item Tributação");
  g.wCampo(tcStr, "I13", "uTrib", 1, 6, 1, p.uTrib, "Unidade Tributável");
  g.wCampo(tcDe4, "I14", "qTrib", 0, 15, 1, p.qTrib, "Quantidade Tributável");
  g.wCampo(v2 ? tcDe10 : tcDe4, "I14a", "vUnTrib", 0, 21, 1, p.vUnTrib, "Valor unitário de Tributação");
  g.wCampo(tcDe2, "I15", "vFrete", 0, 15, 0, p.vFrete, "Valor Total do Frete");
  g.wCampo(tcDe2, "I16", "vSeg", 0, 15, 0, p.vSeg, "Valor Total do Seguro");
  g.wCampo(tcDe2, "I17", "vDesc", 0, 15, 0, p.vDesc, "Valor do desconto");
  g.wCampo(tcDe2, "I17a", "vOutro", 0, 15, 0, p.vOutro, "Outras Despesas Acessórias");
  if (v2)
    g.wCampo(tcStr, "I17b", "indTot", 1, 1, 1, IndicadorTotalToStr(p.IndTot), "Indicador de soma no total da NFe");
  GerarDetProdDI(i);
  GerarDetProdDetExport(i);
  g.wCampo(tcStr, "I30", "xPed", 1, 15, 0, p.xPed, "Pedido");
  g.wCampo(tcStr, "I31", "nItemPed", 1, 6, 0, nfew::Digitos(p.nItemPed), "Item do Pedido de Compra da DI – adição");
  g.wCampo(tcStr, "I70", "nFCI", 36, 36, 0, p.nFCI, "Número de Controle da FCI");
  // Batches have their own group from 4.00. In earlier layouts the batch data goes out inside the
  // medicine group, by GerarDetProdMed, so the two methods must switch at the same version.
  if (v4) GerarDetProdRastro(i);
  GerarDetProdVeicProd(i);
  GerarDetProdMed(i);
  GerarDetProdArma(i);
  GerarDetProdComb(i);
  g.wCampo(tcStr, "L109", "nRECOPI", 20, 20, 0, p.nRECOPI, "Número do RECOPI");
  // The field is optional, so a blank number is not validated; one with content is, after being
  // written.
  if (!Trim(p.nRECOPI).empty() && !ValidarNumeroRECOPI(p.nRECOPI))
    g.wAlerta("L109", "nRECOPI", "Número do RECOPI", nfew::kConteudoInvalido);
  g.wGrupo("/prod");
}

// Writes each import declaration with its additions nested inside. Alerts are raised next to the
// field concerned and do not interrupt the group.
void TNFeW::GerarDetProdDI(int i) {
  TGerador& g = Gerador;
  const TProd& p = NFe.Det[i].Prod;
  bool v3 = nfew::Desde(FVersaoNum, 3.00);
  // Layout 4.00 widened the import declaration number to 15 characters and the drawback act
  // number to 1 to 20.
  bool v4 = nfew::Desde(FVersaoNum, 4.00);
  for (const TDICollectionItem& di : p.DI) {
    g.wGrupo("DI", "I18");
    g.wCampo(tcStr, "I19", "nDI", 1, v4 ? 15 : 12, 1, di.nDi, "Numero do Documento de Importação DI/DSI/DA");
    // The number is accepted when either check passes; the alert needs both to fail.
    if (!ValidarDIAno(di.nDi) && !ValidarDIDigito(di.nDi))
      g.wAlerta("I19", "nDI", "Numero do Documento de Importação DI/DSI/DA", nfew::kConteudoInvalido);
    g.wCampo(tcDat, "I20", "dDI", 10, 10, 1, di.dDi, "Data de registro da DI/DSI/DA");
    g.wCampo(tcStr, "I21", "xLocDesemb", 1, 60, 1, di.xLocDesemb, "Local de Desembaraço");
    g.wCampo(tcStr, "I22", "UFDesemb", 2, 2, 1, di.UFDesemb, "Sigla da UF onde ocorreu o Desembaraço Aduaneiro");
    if (!UFValida(di.UFDesemb))
      g.wAlerta("I22", "UFDesemb", "Sigla da UF onde ocorreu o Desembaraço Aduaneiro", nfew::kConteudoInvalido);
    g.wCampo(tcDat, "I23", "dDesemb", 10, 10, 1, di.dDesemb, "Data do Desembaraço Aduaneiro");
    // Transport, freight surcharge and intermediation data exist from layout 3.00.
    if (v3) {
      g.wCampo(tcStr, "I23a", "tpViaTransp", 1, 2, 1, TipoViaTranspToStr(di.tpViaTransp),
               "Via de Transporte Internacional");
      // The AFRMM is required only for maritime transport; for the other ways it is optional.
      g.wCampo(tcDe2, "I23b", "vAFRMM", 0, 15, di.tpViaTransp == tvMaritima ? 1 : 0, di.vAFRMM, "Valor da AFRMM");
      g.wCampo(tcStr, "I23c", "tpIntermedio", 1, 1, 1, TipoIntermedioToStr(di.tpIntermedio), "Forma de Importação");
      g.wCampo(tcStr, "I23d", "CNPJ", 14, 14, 0, di.CNPJ, "CNPJ(MF)");
      g.wCampo(tcStr, "I23e", "UFTerceiro", 2, 2, 0, di.UFTerceiro, "Sigla da UF");
      // The state of the third party is optional, so an empty one skips the check, unlike UFDesemb
      // above, which is checked even when empty.
      if (!di.UFTerceiro.empty() && !UFValida(di.UFTerceiro))
        g.wAlerta("I23e", "UFTerceiro", "Sigla da UF", nfew::kConteudoInvalido);
    }
    g.wCampo(tcStr, "I24", "cExportador", 1, 60, 1, di.cExportador, "Código do exportador");
    for (const TAdiCollectionItem& a : di.adi) {
      g.wGrupo("adi", "I25");
      g.wCampo(tcInt, "I26", "nAdicao", 1, 3, 1, a.nAdicao, "Numero da Adição");
      g.wCampo(tcInt, "I27", "nSeqAdic", 1, 3, 1, a.nSeqAdi, "Numero seqüencial do item dentro da adição");
      g.wCampo(tcStr, "I28", "cFabricante", 1, 60, 1, a.cFabricante, "Fabricante");
      g.wCampo(tcDe2, "I29", "vDescDI", 0, 15, 0, a.vDescDI, "Valor do desconto do item da DI – adição");
      g.wCampo(tcStr, "I29a", "nDraw", v4 ? 1 : 9, v4 ? 20 : 11, 0, a.nDraw, "Número do Drawback");
      if (!Trim(a.nDraw).empty() && !ValidarAtoDrawback(a.nDraw))
        g.wAlerta("I29a", "nDraw", "Número do Drawback", nfew::kConteudoInvalido);
      g.wGrupo("/adi");
    }
    // The limit of 100 additions applies to each declaration, so it is checked inside the loop;
    // the limit on declarations is checked once after it.
    AlertaOcorrencias("I25", "adi", nfew::kDescItem, di.adi.Count(), 100);
    g.wGrupo("/DI");
  }
  AlertaOcorrencias("I18", "DI", nfew::kDescItem, p.DI.Count(), 100);
}

// Writes the export details. The drawback act stands alone, and the indirect export data goes in a
// nested group only when there is some.
void TNFeW::GerarDetProdDetExport(int i) {
  TGerador& g = Gerador;
  const TProd& p = NFe.Det[i].Prod;
  bool v4 = nfew::Desde(FVersaoNum, 4.00);
  for (const TdetExportCollectionItem& e : p.detExport) {
    g.wGrupo("detExport", "I50");
    g.wCampo(tcStr, "I51", "nDraw", v4 ? 1 : 9, v4 ? 20 : 11, 0, e.nDraw, "Número do Drawback");
    if (!Trim(e.nDraw).empty() && !ValidarAtoDrawback(e.nDraw))
      g.wAlerta("I51", "nDraw", "Número do Drawback", nfew::kConteudoInvalido);
    // Either the export registration or the access key opens the group, and then both are passed
    // as required and both are checked. With only the key filled, nRE still goes through its field
    // and its validation.
    if (!e.nRE.empty() || !e.chNFe.empty()) {
      g.wGrupo("exportInd", "I52");
      g.wCampo(tcStr, "I53", "nRE", 0, 12, 1, e.nRE, "Número do Registro de Exportação");
      if (!ValidarRegistroExportacao(e.nRE))
        g.wAlerta("I53", "nRE", "Número do Registro de Exportação", nfew::kConteudoInvalido);
      // The key is reduced to its digits for output, since the field takes exactly 44 characters
      // and a key may be stored with separators.
      g.wCampo(tcEsp, "I54", "chNFe", 44, 44, 1, nfew::Digitos(e.chNFe), "Chave de acesso das NF-e referenciadas");
      if (!ValidarChaveAcesso(e.chNFe))
        g.wAlerta("I54", "chNFe", "Chave de acesso das NF-e referenciadas", nfew::kConteudoInvalido);
      g.wCampo(tcDe4, "I55", "qExport", 0, 15, 1, e.qExport, "Qtde Exportada");
      g.wGrupo("/exportInd");
    }
    g.wGrupo("/detExport");
  }
  AlertaOcorrencias("I50", "detExport", nfew::kDescItem, p.detExport.Count(), 500);
}

// Batch number, quantity and dates, of a tracked batch (I81...) or, before 4.00, of a medicine (K02...).
void TNFeW::GerarCamposLote(char letra, int primeiro, const std::string& nLote, Currency qLote, TDateTime dFab,
                            TDateTime dVal) {
  TGerador& g = Gerador;
  auto id = [&](int k) { return std::string(1, letra) + ZerosEsquerda(primeiro + k, 2); };
  g.wCampo(tcStr, id(0), "nLote", 1, 20, 1, nLote, "Número do Lote do medicamento");
  g.wCampo(tcDe3, id(1), "qLote", 0, 11, 1, qLote, "Quantidade de produto no Lote do medicamento");
  g.wCampo(tcDat, id(2), "dFab", 10, 10, 1, dFab, "Data de fabricação");
  g.wCampo(tcDat, id(3), "dVal", 10, 10, 1, dVal, "Data de validade");
}

// Has no version test of its own; GerarDetProd calls it only from layout 4.00. The batch fields
// take I81 to I84 and cAgreg follows.
void TNFeW::GerarDetProdRastro(int i) {
  TGerador& g = Gerador;
  const TProd& p = NFe.Det[i].Prod;
  for (const TRastroCollectionItem& r : p.rastro) {
    g.wGrupo("rastro", "I80");
    GerarCamposLote('I', 81, r.nLote, r.qLote, r.dFab, r.dVal);
    g.wCampo(tcStr, "I85", "cAgreg", 1, 20, 0, r.cAgreg, "Código de Agregação");
    g.wGrupo("/rastro");
  }
  AlertaOcorrencias("I80", "rastro", nfew::kDescItem, p.rastro.Count(), 500);
}

void TNFeW::GerarDetProdVeicProd(int i) {
  TGerador& g = Gerador;
  const TveicProd& v = NFe.Det[i].Prod.veicProd;
  // The chassis number decides whether the item is a vehicle. When it is blank, the whole group is
  // skipped even if other vehicle fields are filled.
  if (Trim(v.chassi).empty()) return;
  bool v2 = nfew::Desde(FVersaoNum, 2.00);
  g.wGrupo("veicProd", "J01");
  g.wCampo(tcStr, "J02", "tpOp", 1, 1, 1, TipoOperacaoToStr(v.tpOP), "Tipo da operação");
  g.wCampo(tcStr, "J03", "chassi", 17, 17, 1, v.chassi, "Número do chassi");
  // The layout's sizes: colour code 1-4, cylinders 1-4, fuel 1-2, traction 1-9 characters.
  g.wCampo(tcStr, "J04", "cCor", 1, 4, 1, v.cCor, "Cor do Veículo");
  g.wCampo(tcStr, "J05", "xCor", 1, 40, 1, v.xCor, "Descrição da Cor");
  g.wCampo(tcStr, "J06", "pot", 1, 4, 1, v.pot, "Potência Motor");
  // From 2.00 the tag is cilin instead of CM3; the id and the value stay the same. CMT, formerly
  // CMKG, changes at the same version.
  g.wCampo(tcStr, "J07", v2 ? "cilin" : "CM3", 1, 4, 1, v.Cilin, "Cilindradas");
  g.wCampo(tcStr, "J08", "pesoL", 0, 9, 1, v.pesoL, "Peso Líquido (em kg)");
  g.wCampo(tcStr, "J09", "pesoB", 0, 9, 1, v.pesoB, "Peso Bruto (em kg)");
  g.wCampo(tcStr, "J10", "nSerie", 0, 9, 1, v.nSerie, "Número de série");
  g.wCampo(tcStr, "J11", "tpComb", 1, 2, 1, v.tpComb, "Tipo de combustível");
  g.wCampo(tcStr, "J12", "nMotor", 0, 21, 1, v.nMotor, "Número de Motor");
  g.wCampo(tcStr, "J13", v2 ? "CMT" : "CMKG", 1, 9, 1, v.CMT, "Capacidade Máxima de Tração");
  g.wCampo(tcStr, "J14", "dist", 0, 4, 1, v.dist, "Distância entre os eixos");
  g.wCampo(tcInt, "J16", "anoMod", 0, 4, 1, v.anoMod, "Ano do Modelo de Fabricação");
  g.wCampo(tcInt, "J17", "anoFab", 0, 4, 1, v.anoFab, "Ano de Fabricação");
  g.wCampo(tcStr, "J18", "tpPint", 0, 1, 1, v.tpPint, "Tipo de Pintura");
  g.wCampo(tcInt, "J19", "tpVeic", 0, 2, 1, v.tpVeic, "Tipo de Veículo");
  g.wCampo(tcInt, "J20", "espVeic", 0, 1, 1, v.espVeic, "Espécie de veículo");
  g.wCampo(tcStr, "J21", "VIN", 0, 1, 1, v.VIN, "Condição do VIN");
  g.wCampo(tcStr, "J22", "condVeic", 0, 1, 1, CondicaoVeiculoToStr(v.condVeic), "Condições do Veículo");
  g.wCampo(tcStr, "J23", "cMod", 0, 6, 1, v.cMod, "Modelo do Veículo");
  // These three fields were added by layout 2.00 and must not go out in older ones.
  if (v2) {
    g.wCampo(tcStr, "J24", "cCorDENATRAN", 0, 2, 1, v.cCorDENATRAN, "Código da Cor DENATRAN");
    g.wCampo(tcInt, "J25", "lota", 1, 3, 1, v.lota, "Indicador de lotação");
    g.wCampo(tcInt, "J26", "tpRest", 1, 1, 1, v.tpRest, "Restrição");
  }
  g.wGrupo("/veicProd");
}

// One loop serves two shapes of the group: from 4.00 the ANVISA code identifies the medicine, and
// before that the batch fields do. The maximum price closes both.
void TNFeW::GerarDetProdMed(int i) {
  TGerador& g = Gerador;
  const TProd& p = NFe.Det[i].Prod;
  bool v4 = nfew::Desde(FVersaoNum, 4.00);
  for (const TmedCollectionItem& m : p.med) {
    g.wGrupo("med", "K01");
    if (v4) {
      // The size limits of 6 to 13 only cover the extremes, ISENTO with 6 letters and a code with
      // 13 digits. A value of 8 characters falls within them, so the test below is what catches
      // it.
      g.wCampo(tcStr, "K01a", "cProdANVISA", 6, 13, 1, m.cProdANVISA, "Código de Produto da ANVISA");
      // The layout takes 13 digits or "ISENTO", nothing else.
      if (m.cProdANVISA != "ISENTO" && !(m.cProdANVISA.size() == 13 && SoDigitos(m.cProdANVISA)))
        g.wAlerta("K01a", "cProdANVISA", "Código de Produto da ANVISA", "Valor inválido.");
      g.wCampo(tcStr, "K01b", "xMotivoIsencao", 1, 255, 0, m.xMotivoIsencao, "Código de Produto da ANVISA");
    } else {
      GerarCamposLote('K', 2, m.nLote, m.qLote, m.dFab, m.dVal);
    }
    g.wCampo(tcDe2, "K06", "vPMC", 0, 15, 1, m.vPMC, "Preço Máximo ao Consumidor");
    g.wGrupo("/med");
  }
  // From 4.00 an item holds a single medicine group; earlier layouts allow up to 500, one for each
  // batch.
  AlertaOcorrencias("K01", "med", nfew::kDescItem, p.med.Count(), v4 ? 1 : 500);
}

// Writes one group per weapon, all fields required. The id L01 is also used by the fuel group, so
// an alert with this id is told apart by its tag.
void TNFeW::GerarDetProdArma(int i) {
  TGerador& g = Gerador;
  const TProd& p = NFe.Det[i].Prod;
  for (const TarmaCollectionItem& a : p.arma) {
    g.wGrupo("arma", "L01");
    g.wCampo(tcStr, "L02", "tpArma", 1, 1, 1, TipoArmaToStr(a.tpArma), "Indicador do tipo de arma de fogo");
    g.wCampo(tcStr, "L03", "nSerie", 1, 15, 1, a.nSerie, "Número de série");
    g.wCampo(tcStr, "L04", "nCano", 1, 15, 1, a.nCano, "Numero de série do cano");
    g.wCampo(tcStr, "L05", "descr", 1, 256, 1, a.descr, "Descrição completa");
    g.wGrupo("/arma");
  }
  AlertaOcorrencias("L01", "arma", nfew::kDescItem, p.arma.Count(), 500);
}

void TNFeW::GerarDetProdComb(int i) {
  TGerador& g = Gerador;
  const TComb& c = NFe.Det[i].Prod.comb;
  // Without a positive ANP code the item is not a fuel, and the other fuel data is ignored.
  if (c.cProdANP <= 0) return;
  bool v2 = nfew::Desde(FVersaoNum, 2.00), v4 = nfew::Desde(FVersaoNum, 4.00);
  g.wGrupo("comb", "L01");
  g.wCampo(tcInt, "L102", "cProdANP", 9, 9, 1, c.cProdANP, "Código do produto ANP");
  // The natural gas percentage is the form used before 4.00. From 4.00 the ANP description takes
  // its place, with the shares for the GLP code only.
  if (!v4) {
    g.wCampo(tcDe4, "L102a", "pMixGN", 0, 6, 0, c.pMixGN, "Percentual de Gás Natural");
  } else {
    g.wCampo(tcStr, "LA03", "descANP", 2, 95, 1, c.descANP, "Descrição do produto conforme ANP");
    if (c.cProdANP == kCodigoGLP) {
      // A share of exactly 100% goes with two decimals and optional, any other with four, required.
      auto percentual = [&](std::string_view id, std::string_view tag, Currency v, std::string_view descricao) {
        // The field holds at most 7 characters. 99.9999 fits with four decimals, but 100.0000 has
        // 8, so 100 goes as 100.00. A share of zero takes the other branch and is required.
        if (v == Currency::FromInt(100)) g.wCampo(tcDe2, id, tag, 1, 7, 0, v, descricao);
        else g.wCampo(tcDe4, id, tag, 1, 7, 1, v, descricao);
      };
      percentual("LA03a", "pGLP", c.pGLP, "Percentual do GLP derivado do petróleo no produto GLP");
      percentual("LA03b", "pGNn", c.pGNn, "Percentual de Gás Natural Nacional – GLGNn para o produto GLP");
      percentual("LA03c", "pGNi", c.pGNi, "Percentual de Gás Natural Importado – GLGNi para o produto GLP");
      g.wCampo(tcDe2, "LA03d", "vPart", 1, 15, 0, c.vPart, "Valor de partida");
    }
  }
  if (!Trim(c.CODIF).empty())
    g.wCampo(tcEsp, "L103", "CODIF", 0, 21, 1, c.CODIF, "Código de autorização / registro do CODIF");
  // Tests for a difference from zero, not for a positive value, so a negative quantity is written
  // too.
  if (c.qTemp != Currency())
    g.wCampo(tcDe4, "L104", "qTemp", 1, 16, 1, c.qTemp, "Quantidade de combustível faturada à temperatura ambiente.");
  Currency zero;
  // True when at least one of the eight amounts of the old fuel tax groups is positive. A state of
  // consumption alone in ICMSCons does not count.
  bool icmsAntigo = c.ICMS.vBCICMS > zero || c.ICMS.vICMS > zero || c.ICMS.vBCICMSST > zero ||
                    c.ICMS.vICMSST > zero || c.ICMSInter.vBCICMSSTDest > zero || c.ICMSInter.vICMSSTDest > zero ||
                    c.ICMSCons.vBCICMSSTCons > zero || c.ICMSCons.vICMSSTCons > zero;
  // From 2.00 the consumption state is a direct field of comb, and the old groups are left out
  // even if filled. Before 2.00 the same form is used when there are no old amounts. With vBCICMS
  // 100 in layout 1.10, the other branch writes CIDE and then the old groups.
  if (v2 || !icmsAntigo) {
    g.wCampo(tcStr, "L120", "UFCons", 2, 2, 1, c.UFcons, "Sigla da UF de consumo");
    if (!UFValida(c.UFcons)) g.wAlerta("L120", "UFcons", "Sigla da UF de consumo", nfew::kConteudoInvalido);
    GerarCIDE(i);
    // A nozzle number above zero shows that there are pump readings to write; GerarEncerrante does
    // not test it again.
    if (c.encerrante.nBico > 0) GerarEncerrante(i);
  } else {
    GerarCIDE(i);
    GerarICMSCombTail(i);
  }
  g.wGrupo("/comb");
}

// Called from both branches of GerarDetProdComb. One positive value opens the group, and the three
// fields are then passed as required.
void TNFeW::GerarCIDE(int i) {
  TGerador& g = Gerador;
  const TCIDE& c = NFe.Det[i].Prod.comb.CIDE;
  if (!(c.qBCProd > Currency() || c.vAliqProd > Currency() || c.vCIDE > Currency())) return;
  g.wGrupo("CIDE", "L105");
  g.wCampo(tcDe4, "L106", "qBCProd", 1, 16, 1, c.qBCProd, "BC da CIDE");
  g.wCampo(tcDe4, "L107", "vAliqProd", 1, 15, 1, c.vAliqProd, "Valor da alíquota (em reais)");
  g.wCampo(tcDe2, "L108", "vCIDE", 1, 15, 1, c.vCIDE, "Valor da CIDE");
  g.wGrupo("/CIDE");
}

// Only the pump number is optional; nozzle, tank and both readings are required, the readings with
// tcDe3.
void TNFeW::GerarEncerrante(int i) {
  TGerador& g = Gerador;
  const Tencerrante& e = NFe.Det[i].Prod.comb.encerrante;
  g.wGrupo("encerrante", "LA11");
  g.wCampo(tcInt, "LA12", "nBico", 1, 3, 1, e.nBico, "Número de identificação do bico");
  g.wCampo(tcInt, "LA13", "nBomba", 1, 3, 0, e.nBomba, "Número de identificação da bomba");
  g.wCampo(tcInt, "LA14", "nTanque", 1, 3, 1, e.nTanque, "Número de identificação do tanque");
  g.wCampo(tcDe3, "LA15", "vEncIni", 1, 15, 1, e.vEncIni, "Valor do Encerrante no início do abastecimento");
  g.wCampo(tcDe3, "LA16", "vEncFin", 1, 15, 1, e.vEncFin, "Valor do Encerrante no final do abastecimento");
  g.wGrupo("/encerrante");
}

// The fuel tax groups of the layouts before 2.00.
void TNFeW::GerarICMSCombTail(int i) {
  TGerador& g = Gerador;
  const TComb& c = NFe.Det[i].Prod.comb;
  Currency zero;
  // ICMSComb is written whenever this method runs, even when the amounts that led here belong to
  // one of the other two groups. Its four fields then go as required zeros.
  g.wGrupo("ICMSComb", "L109");
  g.wCampo(tcDe2, "L110", "vBCICMS", 1, 15, 1, c.ICMS.vBCICMS, "BC do ICMS");
  g.wCampo(tcDe2, "L111", "vICMS", 1, 15, 1, c.ICMS.vICMS, "Valor do ICMS");
  g.wCampo(tcDe2, "L112", "vBCICMSST", 1, 15, 1, c.ICMS.vBCICMSST, "BC do ICMS ST retido");
  g.wCampo(tcDe2, "L113", "vICMSST", 1, 15, 1, c.ICMS.vICMSST, "Valor do ICMS Substituição Tributaria");
  g.wGrupo("/ICMSComb");
  // The destination state group needs a positive amount of its own.
  if (c.ICMSInter.vBCICMSSTDest > zero || c.ICMSInter.vICMSSTDest > zero) {
    g.wGrupo("ICMSInter", "L114");
    g.wCampo(tcDe2, "L115", "vBCICMSSTDest", 1, 15, 1, c.ICMSInter.vBCICMSSTDest, "BC do ICMS ST da UF de destino");
    g.wCampo(tcDe2, "L116", "vICMSSTDest", 1, 15, 1, c.ICMSInter.vICMSSTDest,
             "Valor do ICMS Substituição Tributaria da UF de Destino");
    g.wGrupo("/ICMSInter");
  }
  // Here the state of consumption is enough to open the group, although it cannot by itself lead
  // to this method. The state is required and checked once the group is open, so a group opened by
  // an amount with no state raises the alert.
  if (c.ICMSCons.vBCICMSSTCons > zero || c.ICMSCons.vICMSSTCons > zero || !Trim(c.ICMSCons.UFcons).empty()) {
    g.wGrupo("ICMSCons", "L117");
    g.wCampo(tcDe2, "L118", "vBCICMSSTCons", 1, 15, 1, c.ICMSCons.vBCICMSSTCons, "Valor do ICMS ST da UF de consumo");
    g.wCampo(tcDe2, "L119", "vICMSSTCons", 1, 15, 1, c.ICMSCons.vICMSSTCons,
             "Valor do ICMS Substituição Tributaria da UF de Consumo");
    g.wCampo(tcStr, "L120", "UFCons", 2, 2, 1, c.ICMSCons.UFcons, "Sigla da UF de consumo");
    if (!UFValida(c.ICMSCons.UFcons))
      g.wAlerta("L120", "UFcons", "Sigla da UF de consumo", nfew::kConteudoInvalido);
    g.wGrupo("/ICMSCons");
  }
}

}  // namespace nfe
