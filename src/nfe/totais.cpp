#include "nfe/totais.h"

namespace nfe {

namespace {

// The kinds of ICMS figures a group has a place for.
struct TLugares {
  bool proprio = false;     // modBC, pRedBC, vBC, pICMS, vICMS (and 51's deferral)
  bool st = false;          // modBCST, pMVAST, pRedBCST, vBCST, pICMSST, vICMSST
  bool fcp = false;         // vBCFCP, pFCP, vFCP
  bool fcpST = false;       // vBCFCPST, pFCPST, vFCPST
  bool retido = false;      // vBCSTRet, pST, vICMSSubstituto, vICMSSTRet, the FCP retained, the effective figures
  bool desonerado = false;  // vICMSDeson, motDesICMS
  bool credito = false;     // pCredSN, vCredICMSSN
  bool partilha = false;    // pBCOp, UFST (ICMSPart only)
  bool destino = false;     // vBCSTDest, vICMSSTDest
};

TLugares LugaresCST(TdfCSTIcms cst) {
  TLugares l;
  switch (cst) {
    case cst00: l.proprio = l.fcp = true; break;
    case cst10: l.proprio = l.fcp = l.st = l.fcpST = true; break;
    case cstPart10:
    case cstPart90: l.proprio = l.st = l.fcpST = l.partilha = true; break;
    case cst20: l.proprio = l.fcp = l.desonerado = true; break;
    case cst30: l.st = l.fcpST = l.desonerado = true; break;
    case cst40:
    case cst41:
    case cst50: l.desonerado = true; break;
    case cst51: l.proprio = l.fcp = true; break;
    case cst60: l.retido = true; break;
    case cst70: l.proprio = l.fcp = l.st = l.fcpST = l.desonerado = true; break;
    case cst90: l.proprio = l.fcp = l.st = l.fcpST = l.desonerado = true; break;
    case cstRep41:
    case cstRep60: l.retido = l.destino = true; break;
    default: break;   // no group of the layout: the writer refuses the document
  }
  return l;
}

TLugares LugaresCSOSN(TdfCSOSNIcms csosn) {
  TLugares l;
  switch (csosn) {
    case csosn101: l.credito = true; break;
    case csosn201: l.st = l.fcpST = l.credito = true; break;
    case csosn202:
    case csosn203: l.st = l.fcpST = true; break;
    case csosn500: l.retido = true; break;
    case csosn900: l.proprio = l.st = l.fcpST = l.credito = true; break;
    default: break;   // 102, 103, 300, 400: the origin and the CSOSN only
  }
  return l;
}

void LimparIcms(TICMS& i, const TLugares& l) {
  const Currency zero;
  if (!l.proprio) {
    i.pRedBC = i.vBC = i.pICMS = i.vICMS = zero;
    i.vICMSOp = i.pDif = i.vICMSDif = zero;
  }
  if (!l.st) i.pMVAST = i.pRedBCST = i.vBCST = i.pICMSST = i.vICMSST = zero;
  if (!l.fcp) i.vBCFCP = i.pFCP = i.vFCP = zero;
  if (!l.fcpST) i.vBCFCPST = i.pFCPST = i.vFCPST = zero;
  if (!l.retido) {
    i.vBCSTRet = i.pST = i.vICMSSubstituto = i.vICMSSTRet = zero;
    i.vBCFCPSTRet = i.pFCPSTRet = i.vFCPSTRet = zero;
    i.pRedBCEfet = i.vBCEfet = i.pICMSEfet = i.vICMSEfet = zero;
  }
  if (!l.desonerado) i.vICMSDeson = zero;
  if (!l.credito) i.pCredSN = i.vCredICMSSN = zero;
  if (!l.partilha) {
    i.pBCOp = zero;
    i.UFST.clear();
  }
  if (!l.destino) i.vBCSTDest = i.vICMSSTDest = zero;
}

// 04 to 09: the not-taxed groups, which carry the CST only.
template <class CST>
bool SemValores(CST cst, CST de, CST ate) {
  return cst >= de && cst <= ate;
}

}  // namespace

void AjustarImpostoAoGrupo(TImposto& imp, TdfCRT crt, int modelo) {
  const bool servico = imp.ISSQN.cSitTrib != ISSQNcSitTribVazio || !imp.ISSQN.cListServ.empty();
  if (servico) {
    imp.ICMS = TICMS{};
    imp.II = TII{};
  } else {
    LimparIcms(imp.ICMS, crt == crtSimplesNacional ? LugaresCSOSN(imp.ICMS.CSOSN) : LugaresCST(imp.ICMS.CST));
  }
  const Currency zero;
  // An NFC-e has no IPI group; the not-taxed IPI situations carry the CST only.
  const TdfCstIpi ipi = imp.IPI.CST;
  if (modelo != 55 || (ipi >= ipi01 && ipi <= ipi05) || (ipi >= ipi51 && ipi <= ipi55))
    imp.IPI.vBC = imp.IPI.qUnid = imp.IPI.vUnid = imp.IPI.pIPI = imp.IPI.vIPI = zero;
  if (SemValores(imp.PIS.CST, pis04, pis09))
    imp.PIS.vBC = imp.PIS.pPIS = imp.PIS.vPIS = imp.PIS.qBCProd = imp.PIS.vAliqProd = zero;
  if (SemValores(imp.COFINS.CST, cof04, cof09))
    imp.COFINS.vBC = imp.COFINS.pCOFINS = imp.COFINS.vCOFINS = imp.COFINS.qBCProd = imp.COFINS.vAliqProd =
        imp.COFINS.vBCProd = zero;
}

void TotalizarItens(TNFe& nfe) {
  TICMSTot& t = nfe.Total.ICMSTot;
  const TICMSTot antes = t;
  t = TICMSTot{};
  t.vFCPUFDest = antes.vFCPUFDest;
  t.vICMSUFDest = antes.vICMSUFDest;
  t.vICMSUFRemet = antes.vICMSUFRemet;
  for (const TDetCollectionItem& d : nfe.Det) {
    const TICMS& i = d.Imposto.ICMS;
    t.vBC += i.vBC;
    t.vICMS += i.vICMS;
    t.vICMSDeson += i.vICMSDeson;
    t.vFCP += i.vFCP;
    t.vBCST += i.vBCST;
    t.vST += i.vICMSST;
    t.vFCPST += i.vFCPST;
    t.vFCPSTRet += i.vFCPSTRet;
    const TProd& p = d.Prod;
    if (p.IndTot == itSomaTotalNFe) {
      t.vProd += p.vProd;
      t.vFrete += p.vFrete;
      t.vSeg += p.vSeg;
      t.vDesc += p.vDesc;
      t.vOutro += p.vOutro;
    }
    t.vII += d.Imposto.II.vII;
    t.vIPI += d.Imposto.IPI.vIPI;
    if (d.pDevol > Currency()) t.vIPIDevol += d.vIPIDevol;
    t.vPIS += d.Imposto.PIS.vPIS;
    t.vCOFINS += d.Imposto.COFINS.vCOFINS;
    t.vTotTrib += d.Imposto.vTotTrib;
  }
  t.vNF = t.vProd - t.vDesc - t.vICMSDeson + t.vST + t.vFCPST + t.vFrete + t.vSeg + t.vOutro + t.vII + t.vIPI +
          t.vIPIDevol;
}

}  // namespace nfe
