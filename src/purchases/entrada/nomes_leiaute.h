/*
 * Holds one flat, read-only table of element names from the NF-e XML, those of its signature block
 * included, with no functions and no changing state. It settles how a name is spelt, not where the
 * element belongs, whether it is required or what it holds. CST, for instance, stands here once
 * although several tax groups use it. A lookup that ignores case finds the entry, and an exact
 * comparison with that entry then tells a right spelling from a wrong one: cnpj finds CNPJ, but
 * the letters differ.
 */
#pragma once
// The element names of the NF-e layouts the reader takes (4.00 from the published schema set, with
// the names of 2.00 and 3.10 the reader still asks for), each as the layout spells it. The reader
// finds a name whatever its letter case; the check refuses a name of these spelt in another case,
// which the layout does not know and the tree's reading would not take for it.
#include <string_view>

namespace leiaute {

// The names stand in ascending byte order, capitals before small letters: CST precedes
// CanonicalizationMethod, and retTrib precedes retirada. Ignoring case the order would differ, so
// a binary search that folds case could miss entries. No two names become equal when case is
// ignored, so such a lookup has at most one answer; an added name must keep that true. Attributes
// such as versao, Id and nItem are not listed. The views point at string literals, which last as
// long as the program, and the array takes its size from the list.
inline constexpr std::string_view kNomesDeElementos[] = {
    "AAMM", "CEP", "CEST", "CFOP", "CIDE", "CMT", "CNAE", "CNPJ", "CNPJFab", "CNPJProd", "CODIF", "COFINS",
    "COFINSAliq", "COFINSNT", "COFINSOutr", "COFINSQtde", "COFINSST", "CPF", "CRT", "CSOSN", "CST",
    "CanonicalizationMethod", "DI", "DigestMethod", "DigestValue", "EXTIPI", "ICMS", "ICMS00", "ICMS10",
    "ICMS20", "ICMS30", "ICMS40", "ICMS51", "ICMS60", "ICMS70", "ICMS90", "ICMSComb", "ICMSCons", "ICMSInter",
    "ICMSPart", "ICMSSN101", "ICMSSN102", "ICMSSN201", "ICMSSN202", "ICMSSN500", "ICMSSN900", "ICMSST",
    "ICMSTot", "ICMSUFDest", "IE", "IEST", "II", "IM", "IPI", "IPINT", "IPITrib", "ISSQN", "ISSQNtot", "ISUF",
    "KeyInfo", "NCM", "NFe", "NFref", "NVE", "PIS", "PISAliq", "PISNT", "PISOutr", "PISQtde", "PISST", "RNTC",
    "Reference", "Signature", "SignatureMethod", "SignatureValue", "SignedInfo", "Transform", "Transforms",
    "UF", "UFCons", "UFDesemb", "UFEmbarq", "UFST", "UFSaidaPais", "UFTerceiro", "VIN", "X509Certificate",
    "X509Data", "XPath", "adi", "anoFab", "anoMod", "arma", "autXML", "avulsa", "balsa", "cAgreg", "cAut",
    "cBarra", "cBarraTrib", "cBenef", "cCor", "cCorDENATRAN", "cDV", "cEAN", "cEANTrib", "cEnq",
    "cExportador", "cFabricante", "cListServ", "cMod", "cMsg", "cMun", "cMunFG", "cNF", "cOperNFF", "cPais",
    "cProd", "cProdANP", "cProdANVISA", "cProdFisco", "cRegTrib", "cSelo", "cServico", "cSitTrib", "cStat",
    "cUF", "cana", "card", "chNFe", "chassi", "cilin", "clEnq", "cobr", "comb", "compra", "condVeic",
    "dCompet", "dDI", "dDesemb", "dEmi", "dFab", "dPag", "dSaiEnt", "dVal", "dVenc", "deduc", "descANP",
    "descr", "dest", "det", "detExport", "detPag", "dhCont", "dhEmi", "dhRecbto", "dhSaiEnt", "digVal",
    "dist", "dup", "email", "emit", "encerrante", "enderDest", "enderEmit", "entrega", "enviNFe", "esp",
    "espVeic", "exportInd", "exporta", "fat", "finNFe", "fone", "forDia", "hSaiEnt", "hashCSRT", "idCSRT",
    "idCadIntTran", "idDest", "idEstrangeiro", "idLote", "ide", "imposto", "impostoDevol", "indEscala",
    "indFinal", "indIEDest", "indISS", "indIncentivo", "indIntermed", "indPag", "indPres", "indProc",
    "indSinc", "indSomaCOFINSST", "indSomaPISST", "indTot", "infAdFisco", "infAdProd", "infAdic", "infCpl",
    "infIntermed", "infNFe", "infNFeSupl", "infProdEmb", "infProdNFF", "infProt", "infRec", "infRespTec",
    "infSolicNFF", "lacres", "lota", "marca", "matr", "med", "mod", "modBC", "modBCST", "modFrete",
    "motDesICMS", "motDesICMSST", "nAdicao", "nBico", "nBomba", "nCOO", "nCano", "nDAR", "nDI", "nDraw",
    "nDup", "nECF", "nFCI", "nFat", "nItemPed", "nLacre", "nLote", "nMotor", "nNF", "nProc", "nProcesso",
    "nProt", "nRE", "nRECOPI", "nRec", "nSeqAdic", "nSerie", "nTanque", "nVol", "natOp", "nfeProc", "nro",
    "obsCont", "obsFisco", "obsItem", "orig", "pBCOp", "pCOFINS", "pCredSN", "pDevol", "pDif", "pFCP",
    "pFCPDif", "pFCPST", "pFCPSTRet", "pFCPUFDest", "pGLP", "pGNi", "pGNn", "pICMS", "pICMSEfet",
    "pICMSInter", "pICMSInterPart", "pICMSRet", "pICMSST", "pICMSUFDest", "pIPI", "pMVAST", "pMixGN", "pPIS",
    "pRedBC", "pRedBCEfet", "pRedBCST", "pST", "pag", "pesoB", "pesoL", "placa", "pot", "procEmi", "procRef",
    "prod", "protNFe", "qBCProd", "qCom", "qExport", "qLote", "qSelo", "qTemp", "qTotAnt", "qTotGer",
    "qTotMes", "qTrib", "qUnid", "qVol", "qVolEmb", "qrCode", "qtde", "rastro", "reboque", "ref", "refCTe",
    "refECF", "refNF", "refNFP", "refNFe", "repEmi", "retTransp", "retTrib", "retirada", "safra", "serie",
    "tBand", "tMed", "tPag", "total", "tpAmb", "tpArma", "tpAto", "tpComb", "tpEmis", "tpImp", "tpIntegra",
    "tpIntermedio", "tpNF", "tpOp", "tpPint", "tpRest", "tpVeic", "tpViaTransp", "transp", "transporta",
    "uCom", "uEmb", "uTrib", "urlChave", "vAFRMM", "vAliq", "vAliqProd", "vBC", "vBCEfet", "vBCFCP",
    "vBCFCPST", "vBCFCPSTRet", "vBCFCPUFDest", "vBCICMS", "vBCICMSST", "vBCICMSSTCons", "vBCICMSSTDest",
    "vBCIRRF", "vBCRet", "vBCRetPrev", "vBCST", "vBCSTDest", "vBCSTRet", "vBCUFDest", "vCIDE", "vCOFINS",
    "vCredICMSSN", "vDAR", "vDed", "vDeducao", "vDesc", "vDescCond", "vDescDI", "vDescIncond", "vDespAdu",
    "vDup", "vEncFin", "vEncIni", "vFCP", "vFCPDif", "vFCPEfet", "vFCPST", "vFCPSTRet", "vFCPUFDest", "vFor",
    "vFrete", "vICMS", "vICMSDeson", "vICMSDif", "vICMSEfet", "vICMSOp", "vICMSRet", "vICMSST", "vICMSSTCons",
    "vICMSSTDeson", "vICMSSTDest", "vICMSSTRet", "vICMSSubstituto", "vICMSUFDest", "vICMSUFRemet", "vII",
    "vIOF", "vIPI", "vIPIDevol", "vIRRF", "vISS", "vISSQN", "vISSRet", "vLiq", "vLiqFor", "vNF", "vOrig",
    "vOutro", "vPIS", "vPMC", "vPag", "vPart", "vProd", "vRetCOFINS", "vRetCSLL", "vRetPIS", "vRetPrev",
    "vST", "vSeg", "vServ", "vTotDed", "vTotTrib", "vTroco", "vUnCom", "vUnTrib", "vUnid", "vagao",
    "veicProd", "veicTransp", "verAplic", "verProc", "vol", "xAgente", "xBairro", "xCont", "xContato", "xCor",
    "xCpl", "xDed", "xEmb", "xEnder", "xFant", "xJust", "xLgr", "xLocDesemb", "xLocDespacho", "xLocEmbarq",
    "xLocExporta", "xMotivo", "xMotivoIsencao", "xMsg", "xMun", "xNEmp", "xNome", "xOrgao", "xPag", "xPais",
    "xPed", "xProd", "xSolic", "xTexto",
};

}  // namespace leiaute
