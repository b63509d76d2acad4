/*
 * Turns stored item rows into NF-e items with their taxes, and answers the branch-dependent
 * questions around a note: its model, its environment and the product's in-state tax data.
 * ItemDocumento reads one row, fills product, IPI, ICMS, PIS and COFINS in that order, and only
 * then lets AjustarImpostoAoGrupo trim the taxes. Sums across items build up in the TSomasNota
 * passed to it, while TotaisNota converts the finished document totals for the header. The lookups
 * share DM->qrConsult, so a result has to be read before the next query runs.
 */
#include "fiscal/emissao/documento.h"

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/funcoes.h"
#include "fiscal/emissao/regras.h"
#include "nfe/conversao.h"
#include "nfe/totais.h"
#include "platform/rtl/sysutils.h"

using namespace udm;
using namespace nfe;

namespace emissao {

namespace {

// Weights run 1, 3, 1, 3 from the left over the first twelve digits. For 1234567890128 the sum is
// 92, so the check digit is 10 - 2 = 8. The outer modulo turns a 10 into 0 when the sum is a
// multiple of ten.
bool Ean13Valido(const std::string& s) {
  if (s.size() != 13 || !udm::SoDigitos(s)) return false;
  int soma = 0;
  for (int i = 0; i < 12; ++i) soma += (s[size_t(i)] - '0') * (i % 2 ? 3 : 1);
  return (10 - soma % 10) % 10 == s[12] - '0';
}

// A code of the code tables, as the note keeps it in a numeric column, with its width.
std::string Codigo(TDataSet& d, const char* campo, int largura) {
  // Numeric columns lose leading zeros: a stored 0 at width 2 comes back as "00". Empty text also
  // becomes all zeros, and text longer than the width passes uncut.
  std::string t = Trim(Txt(d, campo));
  while (int(t.size()) < largura) t = "0" + t;
  return t;
}

Currency C(double v) { return Currency(v); }

std::string Valor(double v) { return FormatFloat("###,###0.00", v); }

// A tax the returned goods carried (returns to the supplier): said in the item's additional
// information and counted in its other costs and in the note's sums of returned goods.
void ImpostoDevolvido(TDataSet& i, const char* colunaBase, const char* colunaValor, const std::string& imposto,
                      TDetCollectionItem& det, Currency& outros, Currency& somaBase, Currency& somaValor) {
  // Only the tax value is a cost, so the base goes to its own sum and never into outros. Text is
  // added for positive figures only, while the sums take both figures as they are.
  const double bas = Flt(i, colunaBase), val = Flt(i, colunaValor);
  if (bas > 0) det.infAdProd += " Base " + imposto + " : " + Valor(bas) + "\r\n";
  if (val > 0) det.infAdProd += " Valor " + imposto + " : " + Valor(val) + "\r\n";
  outros += C(val);
  somaBase += C(bas);
  somaValor += C(val);
}

}  // namespace

TdfCRT Regime(const std::string& crt) {
  const std::string t = Trim(crt);
  return t == "1" ? crtSimplesNacional : t == "2" ? crtSimplesExcessoReceita : crtRegimeNormal;
}

// Text is appended to det.infAdProd, and some branches leave tax fields untouched, so det should
// arrive fresh for each item. The sums in s are added to and never reset here.
std::string ItemDocumento(TDataSet& i, TdfCRT crt, int modelo, int natureza, int nItem, TDetCollectionItem& det,
                          TSomasNota& s) {
  const bool fornecedor = DevolucaoFornecedor(natureza);
  std::string problema;
  bool ok = true;
  nfe::TProd& p = det.Prod;
  TImposto& imp = det.Imposto;
  const std::string nome = "Ítem " + std::to_string(nItem) + " (" + Trim(Txt(i, "PreDsc")) + ")";
  p.nItem = nItem;
  p.cProd = Trim(Txt(i, "NotCod"));
  std::string cba = Trim(Txt(i, "NotCbaTrib"));
  // A 13-digit code must pass its check digit and an eight-character one is taken by length.
  // Anything else leaves both barcode fields empty, and the item still goes on.
  if (!(Ean13Valido(cba) || cba.size() == 8)) cba.clear();
  p.cEAN = p.cEANTrib = cba;
  p.xProd = Txt(i, "PreDsc");
  p.NCM = Trim(Txt(i, "PreNcm"));
  p.CEST = Trim(Txt(i, "PreCEST"));
  p.EXTIPI.clear();
  p.CFOP = Trim(Txt(i, "NotCFOP"));
  p.uCom = p.uTrib = Txt(i, "NotCUn");
  p.qCom = p.qTrib = C(Flt(i, "NotCQt"));
  p.vUnCom = p.vUnTrib = Flt(i, "NotCVl");
  p.vProd = C(Flt(i, "NotTot"));
  // vOutro has to be zeroed before the returned taxes below are added to it.
  p.vFrete = p.vSeg = p.vDesc = p.vOutro = Currency();
  const bool nacional = Txt(i, "TipNac") == "S";
  double r = nacional ? Flt(i, "aliqnac") : Flt(i, "aliqimp");
  // A row without a rate falls back to a fixed one by origin. A national item of 5.99 gives 5.99 *
  // 38.04 / 100 = 2.2786, cut to 2.27 rather than rounded up.
  if (r == 0) r = nacional ? 38.04 : 43.05;
  imp.vTotTrib = C(TruncaDec(2, Flt(i, "NotTot") * r / 100));

  // IPI: normal regime only. The IPI a return gives back to its supplier is the supplier's,
  // whatever the regime of the shop that paid it: it goes as the returned goods' other costs.
  if (fornecedor) {
    ImpostoDevolvido(i, "NotIpiBasDev", "NotIpiValDev", "IPI", det, p.vOutro, s.ipiBasDev, s.ipiValDev);
  } else if (crt == crtRegimeNormal && Flt(i, "NotIpiVal") != 0) {
    TIPI& t = imp.IPI;
    t.cEnq = Trim(Txt(i, "NotIpiEnq"));
    t.CST = StrToCstIpi(ok, Codigo(i, "NotIpiCod", 2));
    t.vBC = C(Flt(i, "NotIpiBas"));
    const std::string clc = Trim(Txt(i, "NotIpiClc"));
    if (clc == "%") {
      t.pIPI = C(Flt(i, "NotIpiAlq"));
    } else if (clc == "U") {
      // A zero unit value would divide by zero below, so it is reported instead and the filling
      // continues.
      if (Flt(i, "NotIpiAlq") == 0) {
        problema = nome + ": IPI por unidade sem valor por unidade; informe-o no painel de impostos";
      } else {
        t.vUnid = C(Flt(i, "NotIpiAlq"));
        // The quantity is worked back from the stored tax: 12.00 at 1.50 per unit gives 8 units.
        t.qUnid = C(Flt(i, "NotIpiVal") / Flt(i, "NotIpiAlq"));
      }
    }
    t.vIPI = C(Flt(i, "NotIpiVal"));
  }

  TICMS& icms = imp.ICMS;
  icms.orig = StrToOrigemMercadoria(ok, Trim(Txt(i, "PreOri")).empty() ? "0" : Trim(Txt(i, "PreOri")));
  icms.modBC = dbiValorOperacao;
  icms.modBCST = dbisMargemValorAgregado;
  icms.pRedBC = C(Flt(i, "NotIAlqRed"));
  icms.vBC = C(Flt(i, "NotIBas"));
  icms.pICMS = C(Flt(i, "NotIAlq"));
  icms.vICMS = C(Flt(i, "NotIImp"));
  // Only crtSimplesNacional uses the three-digit CSOSN. The regime above the sub-limit takes the
  // two-digit CST like the normal one, although it gets no IPI group above.
  if (crt != crtSimplesNacional) {
    icms.CST = StrToCSTIcms(ok, Codigo(i, "NotICst", 2));
    if (!fornecedor) {
      icms.pMVAST = C(Flt(i, "NotMva"));
      icms.pRedBCST = C(Flt(i, "NotISTRed"));
      icms.vBCST = C(Flt(i, "NotISTBas"));
      icms.pICMSST = C(Flt(i, "NotISTAlq"));
      icms.vBCSTRet = C(Flt(i, "NotISTRetBas"));
      icms.vICMSSTRet = C(Flt(i, "NotISTRetIcm"));
      icms.vICMSST = C(Flt(i, "NotISTImp"));
    } else {
      // On a supplier return the ST travels as other costs, so the item's own ST fields are not
      // filled.
      ImpostoDevolvido(i, "NotISTBasDev", "NotISTValDev", "ICMS ST", det, p.vOutro, s.stBasDev, s.stValDev);
    }
  } else {
    icms.CSOSN = StrToCSOSNIcms(ok, Codigo(i, "NotICst", 3));
    // Code 101 alone passes a credit on, taken from the row's own ICMS rate and value.
    if (icms.CSOSN == csosn101) {
      icms.pCredSN = C(Flt(i, "NotIAlq"));
      icms.vCredICMSSN = C(Flt(i, "NotIImp"));
    }
    icms.pMVAST = C(Flt(i, "NotMva"));
    icms.pRedBCST = C(Flt(i, "NotISTRed"));
    icms.vBCST = C(Flt(i, "NotISTBas"));
    icms.pICMSST = C(Flt(i, "NotISTAlq"));
    icms.vICMSST = C(Flt(i, "NotISTImp"));
    icms.vBCSTRet = C(Flt(i, "NotISTRetBas"));
    icms.vICMSSTRet = C(Flt(i, "NotISTRetIcm"));
  }

  imp.PIS.CST = StrToCstPis(ok, Codigo(i, "NotPCst", 2));
  imp.PIS.vBC = C(Flt(i, "NotPBas"));
  imp.PIS.pPIS = C(Flt(i, "NotPAlq"));
  imp.PIS.vPIS = C(Flt(i, "NotPImp"));
  imp.PIS.qBCProd = imp.PIS.vAliqProd = Currency();
  imp.COFINS.CST = StrToCstCofins(ok, Codigo(i, "NotCCst", 2));
  imp.COFINS.vBC = C(Flt(i, "NotCBas"));
  imp.COFINS.pCOFINS = C(Flt(i, "NotCAlq"));
  imp.COFINS.vCOFINS = C(Flt(i, "NotCImp"));
  imp.COFINS.qBCProd = imp.COFINS.vAliqProd = Currency();
  imp.PISST = TPISST{};
  imp.COFINSST = TCOFINSST{};

  // The substitution agreement of the product's row for the destination state.
  if (const std::string cnv = Trim(Txt(i, "NotCnvNom")); !cnv.empty())
    det.infAdProd += "Convênio/Protocolo: " + cnv + "\r\n";

  // A figure the item's group has no place for is neither written nor added up: an ST item
  // (CST 60) carries no own ICMS, even when the item row holds one.
  AjustarImpostoAoGrupo(imp, crt, modelo);
  // Added after the adjustment, so the sum follows what the item finally carries.
  s.credito += imp.ICMS.vCredICMSSN;
  return problema;
}

TTotaisNota TotaisNota(const TICMSTot& i) {
  TTotaisNota t;
  t.vco = i.vProd.ToDouble();
  t.bas = i.vBC.ToDouble();
  t.icm = i.vICMS.ToDouble();
  t.ipi = i.vIPI.ToDouble();
  t.basST = i.vBCST.ToDouble();
  t.icmST = i.vST.ToDouble();
  t.pis = i.vPIS.ToDouble();
  t.cof = i.vCOFINS.ToDouble();
  t.out = i.vOutro.ToDouble();
  t.nf = i.vNF.ToDouble();
  return t;
}

::TProd IntraEstadual(const ::TProd& prod, int fil) {
  if (prod.cod == 0) return prod;
  // The branch's state (its city's) and the product's row for it, in one statement: it runs for
  // every item of a note.
  DM->FazConsult("select r.PreImp,r.PreIST,r.PreBst,i.IcmImp,i.IcmBas,i.IcmSmp,i.IcmIss from cdfil000 f "
                 "join tbcid000 m on (m.CidCod=f.FilMunIBG) join cdpre00i r on (r.PreEst=m.CidEst) "
                 "join cdicm000 i on (i.IcmCod=r.PreImp) where f.FilCod=" + std::to_string(fil) +
                 " and r.PreCod=" + std::to_string(prod.cod) + " and trim(m.CidEst)<>''");
  // The joins are inner, so a missing city, state row or tax code leaves the product unchanged.
  if (!TemLinha(DM->qrConsult)) return prod;
  ::TProd p = prod;
  TDataSet& q = DM->qrConsult;
  p.icmCod = Int(q, "PreImp");
  p.icmImp = Txt(q, "IcmImp");
  p.icmBasSmp = Txt(q, "IcmSmp");
  p.iss = Flt(q, "IcmIss");
  p.icmAlq = Flt(q, "PreIST");
  if (p.icmImp == "FF") {
    // A substitution base of 0 means no reduction and becomes 100, the figure the tax rules read
    // as the full base.
    const double bst = Flt(q, "PreBst");
    p.icmBas = bst == 0 ? 100 : bst;
  } else {
    p.icmBas = Flt(q, "IcmBas");
  }
  return p;
}

int ModeloNota(int fil, int ord) {
  DM->FazConsult("select NotNum,NotMod from cdnot000 where NotFil=" + std::to_string(fil) +
                 " and NotOrd=" + std::to_string(ord));
  // NotMod must be read before ModeloFilial reuses the same dataset. A numbered note keeps its
  // model even if the branch setting changes later.
  if (TemLinha(DM->qrConsult) && Int(DM->qrConsult, "NotNum") != 0) return Int(DM->qrConsult, "NotMod") == 65 ? 65 : 55;
  return ModeloFilial(fil);
}

int ModeloFilial(int fil) {
  DM->FazConsult("select FilNFeMod from cdfil000 where FilCod=" + std::to_string(fil));
  return TemLinha(DM->qrConsult) && Int(DM->qrConsult, "FilNFeMod") == 65 ? 65 : 55;
}

int Ambiente(const std::string& filAmb) { return Trim(filAmb) == "1" ? 1 : 2; }

}  // namespace emissao
