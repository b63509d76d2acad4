// The two complete documents of the writing tests: every group of layout 4.00 filled once, with
// values that the layout's schema accepts.
#include "nfe/chave.h"
#include "platform/rtl/datetime.h"
#include "suporte_escrita.h"

namespace escrita {

using namespace nfe;

namespace {

// Builds two richly filled documents in memory, one of model 55 and one of model 65, for tests
// that write them out. Both start from DocumentoBase, drop its items and payments, then append
// their own and lay further groups over what the base holds. Item appends a product line, and the
// caller then fills that line's taxes through n.Det at the matching zero-based index, so items
// must be added in order. Totals, instalments and payments are typed constants, not sums, so a
// changed item means changing them by hand.
TDateTime Dia(int a, int m, int d) { return EncodeDate(a, m, d); }

// City, state and country are fixed here; only street, number, district and CEP vary. The
// complement and phone keep their old values, so a caller that wants them sets them itself, as
// Local does.
void Endereco(TEndereco& e, const char* xLgr, const char* nro, const char* bairro, int cep) {
  e.xLgr = xLgr;
  e.nro = nro;
  e.xBairro = bairro;
  e.cMun = 3550308;
  e.xMun = "SAO PAULO";
  e.UF = "SP";
  e.CEP = cep;
  e.cPais = 1058;
  e.xPais = "BRASIL";
}

// The place is handed to Endereco as it is, so a TLocal is itself a TEndereco and the address
// lands directly in it. One field takes either document: the pickup place below gets a CNPJ of 14
// digits, the delivery place a CPF of 11.
void Local(TLocal& l, const char* doc, const char* nome, const char* xLgr) {
  l.CNPJCPF = doc;
  l.xNome = nome;
  // The CEP is a number, so its leading zero is lost in the literal: 4101000 is 04101-000.
  Endereco(l, xLgr, "45", "VILA MARIANA", 4101000);
  l.xCpl = "GALPAO 2";
  l.fone = "1140041234";
  l.Email = "logistica@exemplo.com.br";
  l.IE = "110042490114";
}

// Appends one item and hands back its Prod for the caller to extend. Taxes cannot be reached from
// that reference; callers use n.Det[nItem - 1].Imposto, which holds only while items are added
// from 1 upwards to a cleared collection.
TProd& Item(TNFe& n, int nItem, const char* cProd, const char* xProd, const char* ncm, const char* cfop,
            Currency q, double vUn) {
  TDetCollectionItem& d = n.Det.New();
  TProd& p = d.Prod;
  p.nItem = nItem;
  p.cProd = cProd;
  // Stands for a product without a barcode. An item that has one must overwrite both cEAN and
  // cEANTrib, as the first item of each document does.
  p.cEAN = "SEM GTIN";
  p.xProd = xProd;
  p.NCM = ncm;
  p.CFOP = cfop;
  p.uCom = "UN";
  p.qCom = q;
  p.vUnCom = vUn;
  // Multiplied as double, since the unit price is one, and only then turned into Currency: 13 at
  // 7.25 gives 94.25, which the typed totals count on.
  p.vProd = Currency(q.ToDouble() * vUn);
  p.cEANTrib = "SEM GTIN";
  p.uTrib = "UN";
  // Taxable quantity and price repeat the commercial ones because both units are UN; another
  // taxable unit would mean changing all three together.
  p.qTrib = q;
  p.vUnTrib = vUn;
  return p;
}

// Taxes by percentage at 1.65 and 7.6, with the factors written out again as 0.0165 and 0.076, so
// a new rate has to be changed in two places. Nothing is rounded to cents here: a base of 125
// gives 2.0625 and 9.5.
void PisCofins(TImposto& imp, Currency base) {
  imp.PIS.CST = pis01;
  imp.PIS.vBC = base;
  imp.PIS.pPIS = Currency(1.65);
  imp.PIS.vPIS = base * 0.0165;
  imp.COFINS.CST = cof01;
  imp.COFINS.vBC = base;
  imp.COFINS.pCOFINS = Currency(7.6);
  imp.COFINS.vCOFINS = base * 0.076;
}

// Sets the freight mode too, so a document that needs another mode must assign it after this call,
// as the model 65 one does.
void CamposComuns(TNFe& n) {
  n.Transp.modFrete = mfContaEmitente;
  // The three signature texts are constants, not computed from the document, so they stay the same
  // whatever else is changed.
  n.signature.DigestValue = "2jmj7l5rSw0yVb/vlWAYkK/YBwk=";
  n.signature.SignatureValue = "c2lnbmF0dXJl";
  n.signature.X509Certificate = "Y2VydGlmaWNhZG8=";
  // Punctuated here, while other CNPJ fields hold bare digits, so the writer is given both forms.
  n.infRespTec.CNPJ = "11.444.777/0001-61";
  n.infRespTec.xContato = "SUPORTE QUIREL";
  n.infRespTec.email = "suporte@quirel.com.br";
  n.infRespTec.fone = "1130304050";
}

}  // namespace

// Items and payments are cleared because Item appends: a base item left in place would sit at
// n.Det[0] and shift the fixed indexes used below. Other base values stay unless they are assigned
// again.
TNFe DocumentoCompleto55() {
  TNFe n = DocumentoBase(55, 4.00);
  n.Det.Clear();
  n.pag.Clear();
  TIde& ide = n.Ide;
  // A TDateTime counts days, with the time as a fraction, so adding the two gives 14:00 of that
  // day.
  ide.dSaiEnt = Dia(2024, 3, 15) + EncodeTime(14, 0, 0, 0);
  ide.indFinal = cfNao;
  ide.indPres = pcTeleatendimento;
  ide.idDest = doInterestadual;

  // Each of the five entries fills one kind of reference and leaves the others untouched, because
  // the layout takes a single kind per entry.
  TNFrefCollectionItem& r1 = ide.NFref.New();
  r1.refNFe = "35190411222333000181550010000001231123456782";
  TNFrefCollectionItem& r2 = ide.NFref.New();
  r2.RefNF.cUF = 35;
  r2.RefNF.AAMM = "2401";
  r2.RefNF.CNPJ = "11222333000181";
  r2.RefNF.modelo = 1;
  r2.RefNF.serie = 2;
  r2.RefNF.nNF = 10;
  TNFrefCollectionItem& r3 = ide.NFref.New();
  r3.RefNFP.cUF = 35;
  r3.RefNFP.AAMM = "2402";
  // A CPF goes into the same field that could hold a CNPJ, here with its punctuation.
  r3.RefNFP.CNPJCPF = "529.982.247-25";
  r3.RefNFP.IE = "ISENTO";
  r3.RefNFP.modelo = "04";
  r3.RefNFP.serie = 0;
  r3.RefNFP.nNF = 55;
  TNFrefCollectionItem& r4 = ide.NFref.New();
  // This key is assembled from its parts instead of typed; 57 is the CT-e model, and the date
  // supplies the year and month.
  r4.refCTe = MontarChaveAcesso(35, Dia(2024, 2, 1), "11222333000181", 1, 99, 1, 12345678, 57);
  TNFrefCollectionItem& r5 = ide.NFref.New();
  r5.RefECF.modelo = ECFModRef2D;
  r5.RefECF.nECF = "1";
  r5.RefECF.nCOO = "123";

  TEmit& e = n.Emit;
  e.EnderEmit.xCpl = "LOJA 1";
  e.IEST = "110042490114";
  e.IM = "12345678";
  e.CNAE = "4711302";

  TAvulsa& a = n.Avulsa;
  a.CNPJ = "11222333000181";
  a.xOrgao = "SECRETARIA DA FAZENDA";
  a.matr = "123456";
  a.xAgente = "JOSE AGENTE";
  a.fone = "1132323232";
  a.UF = "SP";
  a.nDAR = "987654";
  a.dEmi = Dia(2024, 3, 14);
  a.vDAR = Currency(12.5);
  a.repEmi = "POSTO FISCAL CENTRO";
  a.dPag = Dia(2024, 3, 14);

  TDest& d = n.Dest;
  d.EnderDest.xCpl = "SALA 3";
  d.EnderDest.fone = "(11) 5555-6666";
  // A recipient declared as a taxpayer goes together with a state registration, given on the next
  // line.
  d.indIEDest = inContribuinte;
  d.IE = "110.042.490.114";
  d.ISUF = "123456789";
  d.IM = "7654321";

  Local(n.Retirada, "11222333000181", "MERCADO EXEMPLO DEPOSITO", "RUA DO DEPOSITO");
  Local(n.Entrega, "52998224725", "MARIA DA SILVA", "RUA DA ENTREGA");
  n.autXML.New().CNPJCPF = "11444777000161";
  n.autXML.New().CNPJCPF = "529.982.247-25";

  // 1: goods with every product detail but the choice groups, FCP, IPI by value, PIS/COFINS ST.
  {
    TProd& p = Item(n, 1, "001", "XAROPE DE GUARANA 500ML", "30049099", "6102", Currency(10), 12.5);
    p.cEAN = "7891000100103";
    p.cEANTrib = "7891000100103";
    p.NVE.New().NVE = "AA0001";
    p.CEST = "13.001.00";
    p.indEscala = ieRelevante;
    p.CNPJFab = "11222333000181";
    p.cBenef = "SP070001";
    p.EXTIPI = "01";
    p.vFrete = Currency(5);
    p.vSeg = Currency(1);
    p.vDesc = Currency(2);
    p.vOutro = Currency(0.5);
    p.xPed = "PED-778";
    p.nItemPed = "0001";
    p.nFCI = "B01F70AF-10BF-4B1F-848C-65FF57F616FE";
    TRastroCollectionItem& r = p.rastro.New();
    r.nLote = "L2024-01";
    // The batch covers the whole quantity of the item, 10 of 10.
    r.qLote = Currency(10);
    r.dFab = Dia(2024, 1, 10);
    r.dVal = Dia(2025, 1, 10);
    r.cAgreg = "AGR1";
    // The layout lets an item carry only one of the special product groups, so they are spread
    // out: medicine here, vehicle in item 2, weapon in 3, fuel in 4 and the RECOPI number in 5.
    TmedCollectionItem& m = p.med.New();
    m.cProdANVISA = "1234567890123";
    m.vPMC = Currency(19.9);
    // Item number 1 is at index 0; the same offset holds in each block below.
    TImposto& imp = n.Det[0].Imposto;
    imp.vTotTrib = Currency(30.12);
    imp.ICMS.CST = cst00;
    imp.ICMS.modBC = dbiValorOperacao;
    imp.ICMS.vBC = Currency(125);
    imp.ICMS.pICMS = Currency(12);
    imp.ICMS.vICMS = Currency(15);
    imp.ICMS.pFCP = Currency(2);
    imp.ICMS.vFCP = Currency(2.5);
    imp.IPI.CST = ipi50;
    imp.IPI.cEnq = "999";
    imp.IPI.CNPJProd = "11222333000181";
    imp.IPI.cSelo = "SELO1";
    imp.IPI.qSelo = 10;
    imp.IPI.vBC = Currency(125);
    imp.IPI.pIPI = Currency(5);
    imp.IPI.vIPI = Currency(6.25);
    PisCofins(imp, Currency(125));
    // PIS ST goes by percentage, 125 x 0.65% = 0.81, and COFINS ST by quantity, 10 x 0.10 = 1.00,
    // so both ways of calculating appear in one item.
    imp.PISST.vBc = Currency(125);
    imp.PISST.pPis = Currency(0.65);
    imp.PISST.vPIS = Currency(0.81);
    imp.COFINSST.qBCProd = Currency(10);
    imp.COFINSST.vAliqProd = Currency(0.1);
    imp.COFINSST.vCOFINS = Currency(1);
    // Share of the destination state: the gap between 18 and 12 percent on 125 gives 7.50, all of
    // it to the destination because the sharing is 100. The FCP is 2% of 125, 2.50.
    imp.ICMSUFDest.vBCUFDest = Currency(125);
    imp.ICMSUFDest.vBCFCPUFDest = Currency(125);
    imp.ICMSUFDest.pFCPUFDest = Currency(2);
    imp.ICMSUFDest.pICMSUFDest = Currency(18);
    imp.ICMSUFDest.pICMSInter = Currency(12);
    imp.ICMSUFDest.pICMSInterPart = Currency(100);
    imp.ICMSUFDest.vFCPUFDest = Currency(2.5);
    imp.ICMSUFDest.vICMSUFDest = Currency(7.5);
    // The ampersand cannot stand bare in XML, so this text reaches the file intact only if the
    // writer escapes it.
    n.Det[0].infAdProd = "Manter em local seco & arejado";
  }
  // 2: an imported vehicle: import declaration with its addition, II, ICMS 10 with FCP and FCP ST,
  // IPI by quantity.
  {
    TProd& p = Item(n, 2, "VEI01", "UTILITARIO IMPORTADO", "87042190", "3102", Currency(1), 150000);
    p.CFOP = "3102";
    TDICollectionItem& di = p.DI.New();
    di.nDi = "240000000001";
    di.dDi = Dia(2024, 3, 1);
    di.xLocDesemb = "PORTO DE SANTOS";
    di.UFDesemb = "SP";
    di.dDesemb = Dia(2024, 3, 5);
    di.tpViaTransp = tvMaritima;
    di.vAFRMM = Currency(250);
    // An import on behalf of a third party has to name that party, hence the CNPJ and state that
    // follow.
    di.tpIntermedio = tiContaOrdem;
    di.CNPJ = "11444777000161";
    di.UFTerceiro = "RJ";
    di.cExportador = "EXP-001";
    TAdiCollectionItem& ad = di.adi.New();
    ad.nAdicao = 1;
    ad.nSeqAdi = 1;
    ad.cFabricante = "FAB-XYZ";
    ad.vDescDI = Currency(10);
    ad.nDraw = "240000013";
    TveicProd& v = p.veicProd;
    v.tpOP = toVendaConcessionaria;
    // Many vehicle codes are text, which keeps leading zeros such as those of 0001 and 02.
    v.chassi = "9BWZZZ377VT004251";
    v.cCor = "0001";
    v.xCor = "BRANCO";
    v.pot = "150";
    v.Cilin = "1598";
    v.pesoL = "1200";
    v.pesoB = "1500";
    v.nSerie = "123456789";
    v.tpComb = "02";
    v.nMotor = "MOT12345";
    v.CMT = "1800.0000";
    v.dist = "2600";
    v.anoMod = 2024;
    v.anoFab = 2023;
    v.tpPint = "S";
    v.tpVeic = 6;
    v.espVeic = 1;
    v.VIN = "N";
    v.condVeic = cvAcabado;
    v.cMod = "123456";
    v.cCorDENATRAN = "16";
    v.lota = 5;
    v.tpRest = 0;
    TImposto& imp = n.Det[1].Imposto;
    imp.ICMS.orig = oeEstrangeiraImportacaoDireta;
    imp.ICMS.CST = cst10;
    imp.ICMS.modBC = dbiValorOperacao;
    imp.ICMS.vBC = Currency(150000);
    imp.ICMS.pICMS = Currency(12);
    imp.ICMS.vICMS = Currency(18000);
    imp.ICMS.vBCFCP = Currency(150000);
    imp.ICMS.pFCP = Currency(1);
    imp.ICMS.vFCP = Currency(1500);
    imp.ICMS.modBCST = dbisMargemValorAgregado;
    imp.ICMS.pMVAST = Currency(30);
    imp.ICMS.pRedBCST = Currency(10);
    // The margin comes first, then the reduction: 150000 x 1.30 = 195000, and 90% of that is
    // 175500.
    imp.ICMS.vBCST = Currency(175500);
    imp.ICMS.pICMSST = Currency(18);
    // The tax of the own operation is taken off: 175500 x 18% = 31590, less 18000, leaves 13590.
    imp.ICMS.vICMSST = Currency(13590);
    imp.ICMS.vBCFCPST = Currency(175500);
    imp.ICMS.pFCPST = Currency(1);
    // The FCP follows the same path: 1% of 175500 is 1755, less the 1500 above, leaves 255.
    imp.ICMS.vFCPST = Currency(255);
    imp.IPI.CST = ipi99;
    imp.IPI.cEnq = "001";
    // Quantity and unit value replace the base and rate used in item 1: 1 x 7500 = 7500.
    imp.IPI.qUnid = Currency(1);
    imp.IPI.vUnid = Currency(7500);
    imp.IPI.vIPI = Currency(7500);
    imp.II.vBc = Currency(120000);
    imp.II.vDespAdu = Currency(3000);
    imp.II.vII = Currency(24000);
    imp.II.vIOF = Currency(450);
    PisCofins(imp, Currency(150000));
  }
  // 3: an export of weapons: export detail, ICMS 41 relieved, IPI not taxed, PIS/COFINS not taxed.
  {
    TProd& p = Item(n, 3, "ARM01", "CARABINA CALIBRE 22", "93031000", "7101", Currency(1), 3500);
    TdetExportCollectionItem& ex = p.detExport.New();
    ex.nDraw = "240000013";
    ex.nRE = "240000001001";
    // Same key as the first referenced NF-e above.
    ex.chNFe = "35190411222333000181550010000001231123456782";
    ex.qExport = Currency(1);
    TarmaCollectionItem& ar = p.arma.New();
    ar.tpArma = taUsoPermitido;
    ar.nSerie = "SN123";
    ar.nCano = "CN456";
    ar.descr = "CARABINA SEMIAUTOMATICA";
    TImposto& imp = n.Det[2].Imposto;
    imp.ICMS.CST = cst41;
    // The relieved amount, 12% of 3500, goes with its reason on the next line; the two belong
    // together.
    imp.ICMS.vICMSDeson = Currency(420);
    imp.ICMS.motDesICMS = mdiOutros;
    imp.IPI.CST = ipi53;
    imp.IPI.cEnq = "301";
    // These situations carry no base or rate, so PisCofins is not called for this item.
    imp.PIS.CST = pis08;
    imp.COFINS.CST = cof08;
  }
  // 4: liquefied petroleum gas: fuel group with its shares, CIDE and pump meter; ICMS 60 retained.
  {
    TProd& p = Item(n, 4, "GLP13", "GAS LIQUEFEITO P13", "27111910", "5656", Currency(13), 7.25);
    TComb& c = p.comb;
    c.cProdANP = 210203001;
    c.descANP = "GLP";
    // The three gas shares add up to 100.
    c.pGLP = Currency(100);
    c.pGNn = Currency(0);
    c.pGNi = Currency(0);
    c.vPart = Currency(6.9);
    c.CODIF = "123456";
    c.qTemp = Currency(13);
    c.UFcons = "SP";
    c.CIDE.qBCProd = Currency(13);
    c.CIDE.vAliqProd = Currency(0.05);
    c.CIDE.vCIDE = Currency(0.65);
    c.encerrante.nBico = 1;
    c.encerrante.nBomba = 2;
    c.encerrante.nTanque = 3;
    c.encerrante.vEncIni = Currency(1000);
    // The meter advances by 13, the quantity sold; CIDE uses the same 13 at 0.05 to reach 0.65.
    c.encerrante.vEncFin = Currency(1013);
    TImposto& imp = n.Det[3].Imposto;
    imp.ICMS.CST = cst60;
    imp.ICMS.vBCSTRet = Currency(94.25);
    imp.ICMS.pST = Currency(18);
    imp.ICMS.vICMSSubstituto = Currency(5);
    imp.ICMS.vICMSSTRet = Currency(12);
    imp.ICMS.vBCFCPSTRet = Currency(94.25);
    imp.ICMS.pFCPSTRet = Currency(2);
    imp.ICMS.vFCPSTRet = Currency(1.89);
    imp.ICMS.pRedBCEfet = Currency(10);
    // Effective base after a 10% reduction: 94.25 x 0.90 = 84.83, and 18% of that is 15.27.
    imp.ICMS.vBCEfet = Currency(84.83);
    imp.ICMS.pICMSEfet = Currency(18);
    imp.ICMS.vICMSEfet = Currency(15.27);
    imp.PIS.CST = pis04;
    imp.COFINS.CST = cof04;
  }
  // 5: a service with its RECOPI number: ISSQN instead of ICMS.
  {
    TProd& p = Item(n, 5, "SRV01", "INSTALACAO DE EQUIPAMENTO", "00", "5933", Currency(1), 200);
    p.nRECOPI = "20240101000000000110";
    TImposto& imp = n.Det[4].Imposto;
    // Filling ISSQN while leaving the ICMS of the item alone is what makes it a service line.
    TISSQN& s = imp.ISSQN;
    s.vBC = Currency(200);
    s.vAliq = Currency(5);
    // 5% of 200; the deductions and discounts below do not enter this figure.
    s.vISSQN = Currency(10);
    s.cMunFG = 3550308;
    s.cListServ = "14.01";
    s.vDeducao = Currency(1);
    s.vOutro = Currency(2);
    s.vDescIncond = Currency(3);
    s.vDescCond = Currency(4);
    s.vISSRet = Currency(5);
    s.indISS = iiExigivel;
    s.cServico = "1401";
    s.cMun = 3550308;
    s.cPais = 1058;
    s.nProcesso = "PROC-1";
    s.indIncentivo = iiNao;
    PisCofins(imp, Currency(200));
  }
  // 6: a returned item with reduced base (ICMS 20, relieved) and the returned IPI.
  {
    Item(n, 6, "002", "FEIJAO CARIOCA 1KG", "07133319", "6202", Currency(5), 8);
    TDetCollectionItem& det = n.Det[5];
    TImposto& imp = det.Imposto;
    imp.ICMS.orig = oeNacional;
    imp.ICMS.CST = cst20;
    imp.ICMS.modBC = dbiValorOperacao;
    imp.ICMS.pRedBC = Currency(33.33);
    // 40 reduced by 33.33% leaves 26.67, taxed at 12% for 3.20. Without the reduction the tax
    // would be 4.80, and the difference of 1.60 is the relieved amount.
    imp.ICMS.vBC = Currency(26.67);
    imp.ICMS.pICMS = Currency(12);
    imp.ICMS.vICMS = Currency(3.2);
    imp.ICMS.vICMSDeson = Currency(1.6);
    imp.ICMS.motDesICMS = mdiOutros;
    imp.PIS.CST = pis99;
    // PIS and COFINS both go by quantity here, 5 x 0.01 and 5 x 0.02, under two different
    // situations.
    imp.PIS.qBCProd = Currency(5);
    imp.PIS.vAliqProd = Currency(0.01);
    imp.PIS.vPIS = Currency(0.05);
    imp.COFINS.CST = cof03;
    imp.COFINS.qBCProd = Currency(5);
    imp.COFINS.vAliqProd = Currency(0.02);
    imp.COFINS.vCOFINS = Currency(0.1);
    det.pDevol = Currency(100);
    det.vIPIDevol = Currency(2);
  }

  TICMSTot& t = n.Total.ICMSTot;
  // Wipes the totals that came with the base, so a total not assigned below stays at its default.
  // The reference still points into the document.
  t = TICMSTot();
  // Items 1, 2 and 6 are the ones with an own base: 125 + 150000 + 26.67.
  t.vBC = Currency(150151.67);
  t.vICMS = Currency(18018.2);
  t.vICMSDeson = Currency(421.6);
  t.vFCPUFDest = Currency(2.5);
  t.vICMSUFDest = Currency(7.5);
  t.vICMSUFRemet = Currency(0.01);
  t.vFCP = Currency(1502.5);
  t.vBCST = Currency(175500);
  t.vST = Currency(13590);
  t.vFCPST = Currency(255);
  t.vFCPSTRet = Currency(1.89);
  // Sum of the six items, the 200 of the service included.
  t.vProd = Currency(153959.25);
  t.vFrete = Currency(5);
  t.vSeg = Currency(1);
  t.vDesc = Currency(2);
  t.vII = Currency(24000);
  t.vIPI = Currency(7506.25);
  t.vIPIDevol = Currency(2);
  t.vPIS = Currency(2480.61);
  t.vCOFINS = Currency(11425.6);
  t.vOutro = Currency(0.5);
  t.vNF = Currency(198570.64);
  t.vTotTrib = Currency(30.12);
  TISSQNtot& iss = n.Total.ISSQNtot;
  iss.vServ = Currency(200);
  iss.vBC = Currency(200);
  iss.vISS = Currency(10);
  // PIS and COFINS of the service alone, 1.65% and 7.6% of 200.
  iss.vPIS = Currency(3.3);
  iss.vCOFINS = Currency(15.2);
  iss.dCompet = Dia(2024, 3, 15);
  iss.vDeducao = Currency(1);
  iss.vOutro = Currency(2);
  iss.vDescIncond = Currency(3);
  iss.vDescCond = Currency(4);
  iss.vISSRet = Currency(5);
  iss.cRegTrib = RTISSMEEPP;
  TretTrib& rt = n.Total.retTrib;
  rt.vRetPIS = Currency(1);
  rt.vRetCOFINS = Currency(2);
  rt.vRetCSLL = Currency(3);
  rt.vBCIRRF = Currency(200);
  rt.vIRRF = Currency(3);
  rt.vBCRetPrev = Currency(200);
  rt.vRetPrev = Currency(22);

  CamposComuns(n);
  TTransp& tr = n.Transp;
  tr.Transporta.CNPJCPF = "11444777000161";
  tr.Transporta.xNome = "TRANSPORTES RAPIDOS LTDA";
  tr.Transporta.IE = "110.042.490.114";
  tr.Transporta.xEnder = "RODOVIA DOS BANDEIRANTES KM 20";
  tr.Transporta.xMun = "JUNDIAI";
  tr.Transporta.UF = "SP";
  tr.retTransp.vServ = Currency(300);
  tr.retTransp.vBCRet = Currency(300);
  tr.retTransp.pICMSRet = Currency(12);
  // 12% of the 300 of freight service.
  tr.retTransp.vICMSRet = Currency(36);
  tr.retTransp.CFOP = "5353";
  tr.retTransp.cMunFG = 3525904;
  tr.veicTransp.placa = "ABC1D23";
  tr.veicTransp.UF = "SP";
  tr.veicTransp.RNTC = "12345678";
  TreboqueCollectionItem& rb = tr.Reboque.New();
  rb.placa = "XYZ9876";
  rb.UF = "PR";
  rb.RNTC = "87654321";
  TVolCollectionItem& vol = tr.Vol.New();
  vol.qVol = 3;
  vol.esp = "CAIXA";
  vol.marca = "EXEMPLO";
  vol.nVol = "1/3";
  vol.pesoL = Currency(120.5);
  vol.pesoB = Currency(130.25);
  vol.Lacres.New().nLacre = "LAC001";
  vol.Lacres.New().nLacre = "LAC002";

  n.Cobr.Fat.nFat = "FAT-1234";
  n.Cobr.Fat.vOrig = Currency(198570.64);
  n.Cobr.Fat.vDesc = Currency(0.64);
  // 198570.64 less the discount of 0.64; the two instalments of 99285 add up to this net value.
  n.Cobr.Fat.vLiq = Currency(198570);
  TDupCollectionItem& d1 = n.Cobr.Dup.New();
  d1.nDup = "001";
  d1.dVenc = Dia(2024, 4, 15);
  d1.vDup = Currency(99285);
  TDupCollectionItem& d2 = n.Cobr.Dup.New();
  d2.nDup = "002";
  d2.dVenc = Dia(2024, 5, 15);
  d2.vDup = Currency(99285);

  TpagCollectionItem& p1 = n.pag.New();
  p1.indPag = ipPrazo;
  p1.tPag = fpBoletoBancario;
  p1.vPag = Currency(198570);
  TpagCollectionItem& p2 = n.pag.New();
  p2.indPag = ipVista;
  p2.tPag = fpCartaoCredito;
  // Payments reach 198580.64 and the change of 10 brings them back to the document total of
  // 198570.64.
  p2.vPag = Currency(10.64);
  // The integration type and card data go with the card payment only; the bank slip has none.
  p2.tpIntegra = tiPagNaoIntegrado;
  p2.CNPJ = "11444777000161";
  p2.tBand = bcMasterCard;
  p2.cAut = "AUT123456";
  n.pag.vTroco = Currency(10);

  TInfAdic& ia = n.InfAdic;
  ia.infAdFisco = "Documento emitido por ME ou EPP";
  ia.infCpl = "Pedido 778 - entregar em horario comercial";
  TobsContCollectionItem& oc = ia.obsCont.New();
  oc.xCampo = "Vendedor";
  oc.xTexto = "JOAO";
  TobsFiscoCollectionItem& of = ia.obsFisco.New();
  of.xCampo = "Regime";
  of.xTexto = "Especial";
  TprocRefCollectionItem& pr = ia.procRef.New();
  pr.nProc = "PROC-2024-1";
  pr.indProc = ipJusticaFederal;

  n.exporta.UFSaidaPais = "SP";
  n.exporta.xLocExporta = "PORTO DE SANTOS";
  n.exporta.xLocDespacho = "RECINTO ALFANDEGADO";
  n.compra.xNEmp = "EMP-2024-01";
  n.compra.xPed = "PED-778";
  n.compra.xCont = "CONTRATO 15";
  TCana& c = n.cana;
  c.safra = "2023/2024";
  c.ref = "03/2024";
  TForDiaCollectionItem& f1 = c.fordia.New();
  f1.dia = 1;
  f1.qtde = Currency(1000.5);
  TForDiaCollectionItem& f2 = c.fordia.New();
  f2.dia = 2;
  f2.qtde = Currency(980);
  // The two days give 1980.5, and with the 15000 carried over the general total is 16980.5.
  c.qTotMes = 1980.5;
  c.qTotAnt = 15000;
  c.qTotGer = 16980.5;
  TDeducCollectionItem& de = c.deduc.New();
  de.xDed = "TAXA DE CARREGAMENTO";
  de.vDed = Currency(50);
  c.vFor = Currency(19805);
  c.vTotDed = Currency(50);
  // 19805 less the single deduction of 50.
  c.vLiqFor = Currency(19755);
  return n;
}

// Simples Nacional counterpart, issued offline, with three small items. Series, number, emission
// type and total are repeated inside the QR code text at the end, so they have to be changed
// together.
TNFe DocumentoCompleto65() {
  TNFe n = DocumentoBase(65, 4.00);
  n.Det.Clear();
  n.pag.Clear();
  TIde& ide = n.Ide;
  ide.serie = 2;
  ide.nNF = 5678;
  ide.tpEmis = teOffLine;
  // Contingency emission needs the moment it began and a justification, so these two go with the
  // offline type.
  ide.dhCont = Dia(2024, 3, 15) + EncodeTime(10, 0, 0, 0);
  ide.xJust = "Sem comunicacao com a SEFAZ no momento da venda";
  // The regime decides which code the ICMS is written from, hence CSOSN and not CST in the items
  // below.
  n.Emit.CRT = crtSimplesNacional;

  {
    TProd& p = Item(n, 1, "001", "ARROZ TIPO 1 5KG", "10063021", "5102", Currency(1), 25.9);
    p.cEAN = "7891234567895";
    p.cEANTrib = "7891234567895";
    TImposto& imp = n.Det[0].Imposto;
    imp.vTotTrib = Currency(4.5);
    imp.ICMS.CSOSN = csosn102;
    imp.PIS.CST = pis07;
    imp.COFINS.CST = cof07;
  }
  {
    Item(n, 2, "002", "REFRIGERANTE 2L", "22021000", "5405", Currency(2), 8.49);
    TImposto& imp = n.Det[1].Imposto;
    imp.ICMS.CSOSN = csosn500;
    imp.ICMS.vBCSTRet = Currency(16.98);
    imp.ICMS.pST = Currency(18);
    imp.ICMS.vICMSSubstituto = Currency(1.2);
    imp.ICMS.vICMSSTRet = Currency(1.85);
    imp.PIS.CST = pis04;
    imp.COFINS.CST = cof04;
  }
  {
    Item(n, 3, "003", "SABAO EM PO 1KG", "34022000", "5102", Currency(1), 12.9);
    TImposto& imp = n.Det[2].Imposto;
    imp.ICMS.CSOSN = csosn900;
    imp.ICMS.modBC = dbiValorOperacao;
    imp.ICMS.vBC = Currency(12.9);
    imp.ICMS.pICMS = Currency(18);
    imp.ICMS.vICMS = Currency(2.32);
    // 1.25% of 12.90 gives a credit of 0.16, independent of the 2.32 of tax.
    imp.ICMS.pCredSN = Currency(1.25);
    imp.ICMS.vCredICMSSN = Currency(0.16);
    imp.PIS.CST = pis49;
    imp.COFINS.CST = cof49;
  }
  TICMSTot& t = n.Total.ICMSTot;
  t = TICMSTot();
  // Only the third item has an own base, so base and tax equal its figures.
  t.vBC = Currency(12.9);
  t.vICMS = Currency(2.32);
  // 25.90 + 16.98 + 12.90.
  t.vProd = Currency(55.78);
  t.vNF = Currency(55.78);
  t.vTotTrib = Currency(4.5);

  CamposComuns(n);
  // Has to follow CamposComuns, which would otherwise put the issuer's freight mode back.
  n.Transp.modFrete = mfSemFrete;
  TpagCollectionItem& p1 = n.pag.New();
  p1.tPag = fpDinheiro;
  p1.vPag = Currency(20);
  TpagCollectionItem& p2 = n.pag.New();
  p2.tPag = fpCartaoDebito;
  p2.vPag = Currency(40.78);
  p2.tpIntegra = tiPagIntegrado;
  p2.CNPJ = "11444777000161";
  p2.tBand = bcElo;
  p2.cAut = "778899";
  // 20 + 40.78 - 5 = 55.78, the document total.
  n.pag.vTroco = Currency(5);
  n.InfAdic.infCpl = "Obrigado pela preferencia";

  // A fixed text, not derived from the fields: its key holds series 002, number 000005678 and
  // emission type 9, and the total 55.78 comes further on.
  n.infNFeSupl.qrCode =
      "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/ConsultaQRCode.aspx?p="
      "35240311222333000181650020000056789102030401|2|1|05|55.78|"
      "6a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a|1|0123456789abcdef0123456789abcdef01234567";
  n.infNFeSupl.urlChave = "https://www.nfce.fazenda.sp.gov.br/consulta";
  return n;
}

}  // namespace escrita
