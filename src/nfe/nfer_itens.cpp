// The item loop of TNFeR: every det element into the document's Det list, each read from a text
// that holds that item only, so that the field searches never run over the whole document.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "nfe/funcoes.h"
#include "nfe/nfer.h"
#include "platform/rtl/sysutils.h"

namespace nfe {

namespace {

constexpr std::string_view kAbreItem = "<det nItem=";
constexpr std::string_view kFechaItem = "</det>";

std::string SemCRLF(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  std::size_t i = 0;
  while (const void* cr = std::memchr(s.data() + i, '\r', s.size() - i)) {
    const std::size_t j = static_cast<std::size_t>(static_cast<const char*>(cr) - s.data());
    const bool crlf = j + 1 < s.size() && s[j + 1] == '\n';
    r.append(s.substr(i, crlf ? j - i : j + 1 - i));
    i = crlf ? j + 2 : j + 1;
  }
  r.append(s.substr(i));
  return r;
}

// A short piece of the text for a message: the start of an item that could not be read, up to
// its first '>', at most 60 characters (never a letter cut in half).
std::string Trecho(std::string_view s) {
  const std::size_t fim = s.find('>');
  return Copy(fim == std::string_view::npos ? s : s.substr(0, fim + 1), 1, 60);
}

}  // namespace

void TNFeR::LerItens() {
  TNFe& nfe = NFe();
  // The item block runs from the first item to the totals; without totals after the items there
  // is no block, and the document is reported as one whose items were not found.
  const std::string& W = FLeitor.Arquivo();
  std::size_t inicioBloco = W.find(kAbreItem);
  std::size_t total = W.find("<total");
  std::string bloco;
  if (inicioBloco != std::string::npos && total != std::string::npos && total > inicioBloco)
    bloco = SemCRLF(std::string_view(W).substr(inicioBloco, total - inicioBloco));

  // The fields below read FLeitor: it is the items' reader until the loop ends, however it ends.
  std::swap(FLeitor, FLeitorItens);
  struct Devolve {
    TNFeR& r;
    ~Devolve() { std::swap(r.FLeitor, r.FLeitorItens); }
  } devolve{*this};

  nfe.Det.Clear();
  std::size_t pos = 0;
  std::string tag;
  while (true) {
    std::size_t ini = Procurar(bloco, kAbreItem, pos);
    if (ini == std::string::npos) break;
    std::size_t fim = Procurar(bloco, kFechaItem, ini);
    if (fim == std::string::npos) break;   // an item without its closing tag: reported below
    std::string C = bloco.substr(ini, fim + kFechaItem.size() - ini);
    pos = fim + kFechaItem.size();

    // The item number sits between the quote after nItem= and the next one. The item's own quote
    // character is used, so that an item quoted otherwise than the versao attribute is still found.
    std::size_t q = kAbreItem.size();
    char aspas = C[q] == '"' || C[q] == '\'' ? C[q] : FAspas;
    std::size_t fimNumero = C.find(aspas, q + 1);
    std::string numero = C.substr(q + 1, fimNumero == std::string::npos ? std::string::npos : fimNumero - q - 1);
    FLeitor.SetArquivo(std::move(C));
    InteiroDoTexto(numero);   // only locates the element: items are numbered by their position
    tag.assign("det nItem=");
    tag += aspas;
    tag += numero;
    tag += aspas;
    if (!FLeitor.Extrair(1, tag, "det")) {
      Alertar("Item da NF-e não pôde ser lido: " + Trecho(FLeitor.Arquivo()));
      continue;
    }
    TDetCollectionItem& det = nfe.Det.New();
    det.Prod.nItem = nfe.Det.Count();
    det.infAdProd = Texto("infAdProd");
    LerItem(det);
  }
  if (bloco.find(kAbreItem, pos) != std::string::npos)
    Alertar("Itens da NF-e não lidos a partir de: " + Trecho(std::string_view(bloco).substr(bloco.find(kAbreItem, pos))));
  if (nfe.Det.Empty()) Alertar("Nenhum item (det) encontrado na NF-e.");
}

void TNFeR::LerItem(TDetCollectionItem& det) {
  // A group that is absent must not let the levels below it see the previous item's groups:
  // the product details and the taxes are read only from this item's own groups.
  bool achouProd = Achou(2, "prod");
  LerProd(det.Prod);   // without prod every field reads as absent
  if (achouProd) LerDetalhesProd(det.Prod);
  if (Achou(2, "imposto")) LerImposto(det);
  if (Achou(2, "impostoDevol")) {
    det.pDevol = Decimal("pDevol");
    if (Achou(3, "IPI")) det.vIPIDevol = Decimal("vIPIDevol");
  }
}

void TNFeR::LerProd(TProd& p) {
  p.cProd = Texto("cProd");
  p.cEAN = Texto("cEAN");
  p.xProd = Texto("xProd");
  p.NCM = Texto("NCM");
  p.CEST = Texto("CEST");
  if (FVersao >= 4) {
    p.indEscala = Codigo(StrToIndEscala, "indEscala");
    p.CNPJFab = Texto("CNPJFab");
    p.cBenef = Texto("cBenef");
  }
  p.EXTIPI = Texto("EXTIPI");
  p.CFOP = Bruto("CFOP");
  p.uCom = Texto("uCom");
  p.qCom = Decimal("qCom");
  p.vUnCom = Decimal("vUnCom");
  p.vProd = Decimal("vProd");
  p.cEANTrib = Texto("cEANTrib");
  p.uTrib = Texto("uTrib");
  p.qTrib = Decimal("qTrib");
  p.vUnTrib = Decimal("vUnTrib");
  p.vFrete = Decimal("vFrete");
  p.vSeg = Decimal("vSeg");
  p.vDesc = Decimal("vDesc");
  p.vOutro = Decimal("vOutro");
  {
    // Read as a number and converted from its text: an absent indTot reads as "0".
    bool ok = false;
    p.IndTot = StrToIndicadorTotal(ok, FLeitor.rCampo(tcDe2, "indTot").AsString());
  }
  p.xPed = Texto("xPed");
  p.nItemPed = Texto("nItemPed");
  p.nRECOPI = Texto("nRECOPI");
  p.nFCI = Texto("nFCI");
}

void TNFeR::LerDetalhesProd(TProd& p) {
  // Each group is searched inside prod, which stays cut out at level 2.
  LerRepetidos(p.NVE, 3, "NVE", [&](auto& e) { e.NVE = Texto("NVE"); });

  LerRepetidos(p.DI, 3, "DI", [&](TDICollectionItem& di) {
    di.nDi = Texto("nDI");
    di.dDi = Data("dDI");
    di.xLocDesemb = Texto("xLocDesemb");
    di.UFDesemb = Texto("UFDesemb");
    di.dDesemb = Data("dDesemb");
    bool ok = false;
    di.tpViaTransp = StrToTipoViaTransp(ok, DigitosComoTexto("tpViaTransp"));
    di.vAFRMM = Decimal("vAFRMM");
    di.tpIntermedio = StrToTipoIntermedio(ok, DigitosComoTexto("tpIntermedio"));
    di.CNPJ = FLeitor.rCampoCNPJCPF();
    di.UFTerceiro = Texto("UFTerceiro");
    di.cExportador = Texto("cExportador");
    LerRepetidos(di.adi, 4, "adi", [&](TAdiCollectionItem& a) {
      a.nAdicao = Inteiro("nAdicao");
      a.nSeqAdi = Inteiro("nSeqAdic");
      a.cFabricante = Texto("cFabricante");
      a.vDescDI = Decimal("vDescDI");
      a.nDraw = Texto("nDraw");
    });
  });

  LerRepetidos(p.detExport, 3, "detExport", [&](TdetExportCollectionItem& d) {
    d.nDraw = Texto("nDraw");
    // Without exportInd the group read is empty, so these read as empty and 0.
    FLeitor.Extrair(4, "exportInd");
    d.nRE = Texto("nRE");
    d.chNFe = Texto("chNFe");
    d.qExport = Decimal("qExport");
  });

  LerRepetidos(p.rastro, 3, "rastro", [&](TRastroCollectionItem& r) {
    r.nLote = Texto("nLote");
    r.qLote = Decimal("qLote");
    r.dFab = Data("dFab");
    r.dVal = Data("dVal");
    r.cAgreg = Texto("cAgreg");
  });

  if (Achou(3, "veicProd")) {
    TveicProd& v = p.veicProd;
    v.tpOP = Codigo(StrToTipoOperacao, "tpOp");
    v.chassi = Texto("chassi");
    v.cCor = Texto("cCor");
    v.xCor = Texto("xCor");
    v.pot = Texto("pot");
    v.Cilin = Texto("cilin");
    v.pesoL = Texto("pesoL");
    v.pesoB = Texto("pesoB");
    v.nSerie = Texto("nSerie");
    v.tpComb = Texto("tpComb");
    v.nMotor = Texto("nMotor");
    v.CMT = Texto("CMT");
    v.dist = Texto("dist");
    v.anoMod = Inteiro("anoMod");
    v.anoFab = Inteiro("anoFab");
    v.tpPint = Texto("tpPint");
    v.tpVeic = Inteiro("tpVeic");
    v.espVeic = Inteiro("espVeic");
    v.VIN = Texto("VIN");
    v.condVeic = Codigo(StrToCondicaoVeiculo, "condVeic");
    v.cMod = Texto("cMod");
    v.cCorDENATRAN = Texto("cCorDENATRAN");
    v.lota = Inteiro("lota");
    v.tpRest = Inteiro("tpRest");
  }

  LerRepetidos(p.med, 3, "med", [&](TmedCollectionItem& m) {
    m.cProdANVISA = Texto("cProdANVISA");
    m.xMotivoIsencao = Texto("xMotivoIsencao");
    m.nLote = Texto("nLote");
    m.qLote = Decimal("qLote");
    m.dFab = Data("dFab");
    m.dVal = Data("dVal");
    m.vPMC = Decimal("vPMC");
  });

  LerRepetidos(p.arma, 3, "arma", [&](TarmaCollectionItem& a) {
    a.tpArma = Codigo(StrToTipoArma, "tpArma");
    a.nSerie = Texto("nSerie");
    a.nCano = Texto("nCano");
    a.descr = Texto("descr");
  });

  if (Achou(3, "comb")) {
    TComb& c = p.comb;
    c.cProdANP = Inteiro("cProdANP");
    c.pMixGN = Decimal("pMixGN");   // the layout's element, the one the writer writes
    c.descANP = Texto("descANP");
    c.pGLP = Decimal("pGLP");
    c.pGNn = Decimal("pGNn");
    c.pGNi = Decimal("pGNi");
    c.vPart = Decimal("vPart");
    c.CODIF = Bruto("CODIF");
    c.qTemp = Decimal("qTemp");
    c.UFcons = Texto("UFCons");
    c.ICMSCons.UFcons = c.UFcons;
    if (Achou(4, "CIDE")) {
      c.CIDE.qBCProd = Decimal("qBCProd");
      c.CIDE.vAliqProd = Decimal("vAliqProd");
      c.CIDE.vCIDE = Decimal("vCIDE");
    }
    if (Achou(4, "encerrante")) {
      c.encerrante.nBico = Inteiro("nBico");
      c.encerrante.nBomba = Inteiro("nBomba");
      c.encerrante.nTanque = Inteiro("nTanque");
      c.encerrante.vEncIni = Decimal("vEncIni");
      c.encerrante.vEncFin = Decimal("vEncFin");
    }
    if (Achou(4, "ICMSComb")) {
      c.ICMS.vBCICMS = Decimal("vBCICMS");
      c.ICMS.vICMS = Decimal("vICMS");
      c.ICMS.vBCICMSST = Decimal("vBCICMSST");
      c.ICMS.vICMSST = Decimal("vICMSST");
    }
    if (Achou(4, "ICMSInter")) {
      c.ICMSInter.vBCICMSSTDest = Decimal("vBCICMSSTDest");
      c.ICMSInter.vICMSSTDest = Decimal("vICMSSTDest");
    }
    if (Achou(4, "ICMSCons")) {
      c.ICMSCons.vBCICMSSTCons = Decimal("vBCICMSSTCons");
      c.ICMSCons.vICMSSTCons = Decimal("vICMSSTCons");
      c.ICMSCons.UFcons = Texto("UFCons");
    }
  }
}

void TNFeR::LerImposto(TDetCollectionItem& det) {
  TImposto& imp = det.Imposto;
  imp.vTotTrib = Decimal("vTotTrib");

  if (Achou(3, "ICMS")) {
    // Every field comes from the whole ICMS element, which holds one situation sub-group.
    TICMS& i = imp.ICMS;
    i.orig = Codigo(StrToOrigemMercadoria, "orig");
    i.CST = Codigo(StrToCSTIcms, "CST");
    bool ok = false;
    i.CSOSN = StrToCSOSNIcms(ok, DigitosComoTexto("CSOSN"));
    i.modBC = Codigo(StrToDeterminacaoBaseIcms, "modBC");
    i.modBCST = Codigo(StrToDeterminacaoBaseIcmsST, "modBCST");
    i.motDesICMS = Codigo(StrToMotivoDesoneracaoICMS, "motDesICMS");
    i.UFST = Texto("UFST");
    i.pRedBC = Decimal("pRedBC");
    i.vBC = Decimal("vBC");
    i.pICMS = Decimal("pICMS");
    i.vICMSOp = Decimal("vICMSOp");
    i.pDif = Decimal("pDif");
    i.vICMSDif = Decimal("vICMSDif");
    i.vICMS = Decimal("vICMS");
    i.vBCFCP = Decimal("vBCFCP");
    i.pFCP = Decimal("pFCP");
    i.vFCP = Decimal("vFCP");
    i.pMVAST = Decimal("pMVAST");
    i.pRedBCST = Decimal("pRedBCST");
    i.vBCST = Decimal("vBCST");
    i.pICMSST = Decimal("pICMSST");
    i.vICMSST = Decimal("vICMSST");
    i.vBCFCPST = Decimal("vBCFCPST");
    i.pFCPST = Decimal("pFCPST");
    i.vFCPST = Decimal("vFCPST");
    i.pBCOp = Decimal("pBCOp");
    i.vBCSTRet = Decimal("vBCSTRet");
    i.vICMSSTRet = Decimal("vICMSSTRet");
    i.vICMSDeson = Decimal("vICMSDeson");
    i.vBCFCPSTRet = Decimal("vBCFCPSTRet");
    i.pFCPSTRet = Decimal("pFCPSTRet");
    i.vFCPSTRet = Decimal("vFCPSTRet");
    i.pST = Decimal("pST");
    i.pCredSN = Decimal("pCredSN");
    i.vCredICMSSN = Decimal("vCredICMSSN");
    i.vBCSTDest = Decimal("vBCSTDest");
    i.vICMSSTDest = Decimal("vICMSSTDest");
    i.pRedBCEfet = Decimal("pRedBCEfet");
    i.vBCEfet = Decimal("vBCEfet");
    i.pICMSEfet = Decimal("pICMSEfet");
    i.vICMSEfet = Decimal("vICMSEfet");
    i.vICMSSubstituto = Decimal("vICMSSubstituto");
    // The partition and retained-ST sub-groups share their CST with plain situations.
    if (Achou(4, "ICMSPart")) {
      if (i.CST == cst10) i.CST = cstPart10;
      if (i.CST == cst90) i.CST = cstPart90;
    } else if (Achou(4, "ICMSST")) {
      if (i.CST == cst41) i.CST = cstRep41;
      if (i.CST == cst60) i.CST = cstRep60;
    }
  }

  if (Achou(3, "ICMSUFDest")) {
    TICMSUFDest& u = imp.ICMSUFDest;
    u.vBCUFDest = Decimal("vBCUFDest");
    u.vBCFCPUFDest = Decimal("vBCFCPUFDest");
    u.pFCPUFDest = Decimal("pFCPUFDest");
    u.pICMSUFDest = Decimal("pICMSUFDest");
    u.pICMSInter = Decimal("pICMSInter");
    u.pICMSInterPart = Decimal("pICMSInterPart");
    u.vFCPUFDest = Decimal("vFCPUFDest");
    u.vICMSUFDest = Decimal("vICMSUFDest");
    u.vICMSUFRemet = Decimal("vICMSUFRemet");
  }

  if (Achou(3, "IPI")) {
    TIPI& ipi = imp.IPI;
    ipi.clEnq = Texto("clEnq");
    ipi.CNPJProd = Texto("CNPJProd");
    ipi.cSelo = Texto("cSelo");
    ipi.qSelo = Inteiro("qSelo");
    ipi.cEnq = Texto("cEnq");
    // Without a CST of its own the item takes the non-taxed code of its direction.
    if (NFe().Ide.tpNF == tnEntrada) ipi.CST = ipi53;
    if (NFe().Ide.tpNF == tnSaida) ipi.CST = ipi03;
    if (Achou(3, "IPITrib")) {
      ipi.CST = Codigo(StrToCstIpi, "CST");
      ipi.vBC = Decimal("vBC");
      ipi.qUnid = Decimal("qUnid");
      ipi.vUnid = Decimal("vUnid");
      ipi.pIPI = Decimal("pIPI");
      ipi.vIPI = Decimal("vIPI");
    }
    if (Achou(3, "IPINT")) ipi.CST = Codigo(StrToCstIpi, "CST");
  }

  if (Achou(3, "II")) {
    imp.II.vBc = Decimal("vBC");
    imp.II.vDespAdu = Decimal("vDespAdu");
    imp.II.vII = Decimal("vII");
    imp.II.vIOF = Decimal("vIOF");
  }

  if (Achou(3, "PIS")) {
    TPIS& pis = imp.PIS;
    pis.CST = Codigo(StrToCstPis, "CST");
    pis.vBC = Decimal("vBC");
    pis.pPIS = Decimal("pPIS");
    pis.vPIS = Decimal("vPIS");
    pis.qBCProd = Decimal("qBCProd");
    pis.vAliqProd = Decimal("vAliqProd");
  }

  if (Achou(3, "PISST")) {
    TPISST& st = imp.PISST;
    st.vBc = Decimal("vBC");
    st.pPis = Decimal("pPIS");
    st.qBCProd = Decimal("qBCProd");
    st.vAliqProd = Decimal("vAliqProd");
    st.vPIS = Decimal("vPIS");
  }

  if (Achou(3, "COFINS")) {
    TCOFINS& c = imp.COFINS;
    c.CST = Codigo(StrToCstCofins, "CST");
    c.vBC = Decimal("vBC");
    c.pCOFINS = Decimal("pCOFINS");
    c.qBCProd = Decimal("qBCProd");
    c.vAliqProd = Decimal("vAliqProd");
    c.vCOFINS = Decimal("vCOFINS");
  }

  if (Achou(3, "COFINSST")) {
    TCOFINSST& c = imp.COFINSST;
    c.vBC = Decimal("vBC");
    c.pCOFINS = Decimal("pCOFINS");
    c.qBCProd = Decimal("qBCProd");
    c.vAliqProd = Decimal("vAliqProd");
    c.vCOFINS = Decimal("vCOFINS");
  }

  if (Achou(3, "ISSQN")) {
    TISSQN& s = imp.ISSQN;
    s.vBC = Decimal("vBC");
    s.vAliq = Decimal("vAliq");
    s.vISSQN = Decimal("vISSQN");
    s.cMunFG = Inteiro("cMunFG");
    s.cListServ = Texto("cListServ");
    s.cSitTrib = Codigo(StrToISSQNcSitTrib, "cSitTrib");
    s.vDeducao = Decimal("vDeducao");
    s.vOutro = Decimal("vOutro");
    s.vDescIncond = Decimal("vDescIncond");
    s.vDescCond = Decimal("vDescCond");
    s.vISSRet = Decimal("vISSRet");
    s.indISS = Codigo(StrToindISS, "indISS");
    s.cServico = Texto("cServico");
    s.cMun = Inteiro("cMun");
    s.cPais = Inteiro("cPais");
    s.nProcesso = Texto("nProcesso");
    s.indIncentivo = Codigo(StrToindIncentivo, "indIncentivo");
  }
}

}  // namespace nfe
