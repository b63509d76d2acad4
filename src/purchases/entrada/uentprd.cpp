// The purchase item: import of an NF-e item, product matching, costs, prices, signals and the
// item tables cdent00do (as received) and cdent00d (in the shop's terms).
#include "purchases/entrada/uentprd.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/pessoa/upessoa.h"
#include "nfe/nfe.h"

using namespace udm;

// Turns one item of a supplier's NF-e into a purchase entry, keeping two sets of values side by
// side: the o fields hold what the note says, the c fields what the shop records, and several
// setters write both so that the entry starts as a copy of the note. A capture runs in a fixed
// order: tax values, product match, quantity, cost per unit, suggested price, signals, each step
// reading results of the ones before. SetcCod is the hub: it loads the p fields of the linked
// product and restarts the signals when the product changes. Database reads go through the shared
// DM->qrInterno, so a result has to be read before the next query. A TBuscaNota built once per
// note can answer the lookups of its items in place of single queries.
std::function<void(TEntPrd&)> TEntPrd::EditaItemHook;

namespace {

// A four-decimal fixed-point amount of the document model taken over as a Double.
double D(Currency c) { return c.ToDouble(); }

// A quotient that is 0 where the divisor is 0 (or the result is no finite number): an item with
// no quantity, index or pack costs nothing per unit instead of infinitely much.
double Divide(double a, double b) {
  if (b == 0) return 0;
  double r = a / b;
  return std::isfinite(r) ? r : 0;
}

// The value under `chave`, nullptr when there is none.
template <class M, class K>
const typename M::mapped_type* Em(const M& mapa, const K& chave) {
  // The pointer aims into the map itself, so it holds only as long as that entry does. Callers
  // rely on nullptr meaning "never looked up", which differs from an entry that holds an empty
  // result.
  auto i = mapa.find(chave);
  return i == mapa.end() ? nullptr : &i->second;
}

// The statement of a product's register values, without its condition: the product (p) with
// its ICMS code (i), its unit (u) and its stock row in branch `fil` (e), after the columns
// `antes`.
std::string SelectProduto(int fil, const std::string& antes = "") {
  // The outer joins keep a product that has no ICMS code, unit or stock row. The branch test sits
  // in the join for the same reason: in the where clause it would drop products without stock in
  // that branch. Text in `antes` must end with its own comma.
  return "select " + antes +
         "p.PreCba,p.PreNcm   ,p.PreCest  ,p.PreExtIPI,p.PreDsc,p.PreUnd,p.PreLcr,p.PreOri   ,p.PreVnd   ,"
         "p.PreVnP,p.PreMva,p.PreIST   ,p.PreBST,i.IcmAlq,i.IcmBas   ,i.IcmImp   ,i.IcmSmp,i.IcmDsc,e.PreQtd,"
         "e.PreMin   ,e.PreMax   ,e.PreRep,p.PreImp,p.PreTipIte,u.TipTip as PreTip from cdpre000 p"
         " left outer join cdicm000 i on (i.IcmCod=p.PreImp) left outer join tbtip003 u on (u.TipCod=p.PreUnd) left "
         "outer join cdpre00e e on (e.PreCod=p.PreCod and e.PreFil=" + std::to_string(fil) + ")";
}

// The fields of the product's statement, found once for all its rows.
struct CamposProduto {
  // Binds references to the dataset's fields, so the dataset must outlive this object. Linha can
  // then be called once per row after each Next without searching the columns by name again.
  explicit CamposProduto(TDataSet& q)
      : cba(q.FieldByName("PreCba")), ncm(q.FieldByName("PreNcm")), cest(q.FieldByName("PreCest")),
        extIpi(q.FieldByName("PreExtIPI")), dsc(q.FieldByName("PreDsc")), und(q.FieldByName("PreUnd")),
        lcr(q.FieldByName("PreLcr")), vnd(q.FieldByName("PreVnd")), vnp(q.FieldByName("PreVnP")),
        mva(q.FieldByName("PreMva")), ist(q.FieldByName("PreIST")), bst(q.FieldByName("PreBST")),
        icmAlq(q.FieldByName("IcmAlq")), icmBas(q.FieldByName("IcmBas")), icmImp(q.FieldByName("IcmImp")),
        icmSmp(q.FieldByName("IcmSmp")), est(q.FieldByName("PreQtd")), min(q.FieldByName("PreMin")),
        max(q.FieldByName("PreMax")), rep(q.FieldByName("PreRep")), icmCod(q.FieldByName("PreImp")),
        tipIte(q.FieldByName("PreTipIte")), undTip(q.FieldByName("PreTip")) {}
  // The current row's values.
  TRegistroProduto Linha() const {
    TRegistroProduto r;
    r.cba = cba.AsInteger();
    r.ncm = ncm.AsString();
    r.cest = cest.AsString();
    r.extIpi = extIpi.AsString();
    r.dsc = dsc.AsString();
    r.und = und.AsString();
    r.lcr = lcr.AsFloat();
    r.vnd = vnd.AsFloat();
    r.vnp = vnp.AsFloat();
    r.mva = mva.AsFloat();
    r.ist = ist.AsFloat();
    r.bst = bst.AsFloat();
    r.icmAlq = icmAlq.AsFloat();
    r.icmBas = icmBas.AsFloat();
    r.icmImp = icmImp.AsString();
    r.icmSmp = icmSmp.AsString();
    r.est = est.AsFloat();
    r.min = min.AsFloat();
    r.max = max.AsFloat();
    r.rep = rep.AsFloat();
    r.icmCod = static_cast<int>(icmCod.AsInteger());
    r.tipIte = tipIte.AsString();
    r.undTip = undTip.AsString();
    return r;
  }
  TField &cba, &ncm, &cest, &extIpi, &dsc, &und, &lcr, &vnd, &vnp, &mva, &ist, &bst, &icmAlq, &icmBas, &icmImp,
      &icmSmp, &est, &min, &max, &rep, &icmCod, &tipIte, &undTip;
};

}  // namespace

// Answers the lookups of a whole note in a few batch queries. BuscaIntFor and SetcCod read the
// result through FBusca and fall back to single queries for whatever it does not contain.
TBuscaNota BuscaNota(const nfe::TNFe& nota, int emitCod, int fil) {
  TBuscaNota b;
  const int n = nota.Det.Count();
  // 1. The saved links of every code of the note (each code once).
  std::vector<std::string> codigos;
  // The bool from emplace tells whether the code is new, so a code repeated on several items is
  // asked for once. The two batch calls below are matched to their input by position, which is why
  // codes and answers are walked with the same index.
  for (int i = 0; i < n; ++i)
    if (b.vinculos.emplace(nota.Det[i].Prod.cProd, TProdFor{}).second) codigos.push_back(nota.Det[i].Prod.cProd);
  const std::vector<TProdFor> vinculos = DM->PegaIntForLote(emitCod, codigos);
  for (size_t k = 0; k < codigos.size(); ++k) b.vinculos[codigos[k]] = vinculos[k];
  // 2. The barcodes the items without a link search, tributary and commercial.
  std::vector<int> produtos;
  std::vector<std::string> barras;
  std::vector<int64_t> numeros;
  for (int i = 0; i < n; ++i) {
    const nfe::TProd& p = nota.Det[i].Prod;
    const int ligado = b.vinculos[p.cProd].cod;
    // A linked item needs no barcode search, as BuscaIntFor returns on the link before it looks at
    // any barcode. Only its product joins the list of rows to load.
    if (ligado != 0) {
      produtos.push_back(ligado);
      continue;
    }
    for (const std::string* ean : {&p.cEANTrib, &p.cEAN}) {
      const int64_t e = EanUtilizavel(*ean);
      if (e == 0) continue;
      const std::string t = TEntPrd::TextoBusca(e);
      // The map key is the text TextoBusca gives, the same key BuscaIntFor uses later. `barras`
      // and `numeros` grow together, so that index k means the same barcode in both and in the
      // answer.
      if (b.barras.emplace(t, 0).second) {
        barras.push_back(t);
        numeros.push_back(StrToIntDef(t, 0));
      }
    }
  }
  const std::vector<int> achados = DM->SeekProdLote(numeros);
  for (size_t k = 0; k < barras.size(); ++k) {
    b.barras[barras[k]] = achados[k];
    // A barcode that was not found stays in the map as 0, so BuscaIntFor takes the miss as an
    // answer and does not search again.
    if (achados[k] != 0) produtos.push_back(achados[k]);
  }
  // 3. The register rows of every product found.
  std::sort(produtos.begin(), produtos.end());
  produtos.erase(std::unique(produtos.begin(), produtos.end()), produtos.end());
  // With no product the condition would be an empty "in ()", which is not valid SQL.
  if (produtos.empty()) return b;
  // Every product gets an empty entry before the query. One whose row does not come back therefore
  // stays known as missing, and SetcCod does not query for it again.
  for (int cod : produtos) b.produtos[cod];
  TSQLQuery q(&DM->dbQUIREL);
  const std::vector<int64_t> cods(produtos.begin(), produtos.end());
  q.SQL.Add(SelectProduto(fil, "p.PreCod as Cod,") + " where p.PreCod in (" + Parametros(q, cods) + ")");
  q.Open();
  const CamposProduto campos(q);
  TField& cod = q.FieldByName("Cod");
  for (q.First(); !q.Eof(); q.Next()) b.produtos[static_cast<int>(cod.AsInteger())] = campos.Linha();
  return b;
}

// Builds "a=1,b='x'" from the pairs. The values go in as they are, so each must already be a
// finished SQL literal, quoted where it is text.
std::string ListaSet(const std::vector<std::pair<std::string, std::string>>& campos) {
  std::string s;
  for (const auto& [c, v] : campos) s += (s.empty() ? "" : ",") + c + "=" + v;
  return s;
}

// Builds "(a,b) values (1,2),(3,4)" for one insert of several rows. The column names come from the
// first row alone, so all rows must carry the same fields in the same order. No rows give an empty
// text.
std::string ListaValores(const std::vector<const std::vector<std::pair<std::string, std::string>>*>& linhas) {
  if (linhas.empty()) return "";
  std::string s = "(";
  for (size_t i = 0; i < linhas[0]->size(); ++i) s += (i ? "," : "") + (*linhas[0])[i].first;
  s += ") values ";
  for (size_t l = 0; l < linhas.size(); ++l) {
    s += l ? ",(" : "(";
    for (size_t i = 0; i < linhas[l]->size(); ++i) {
      if (i) s += ',';
      s += (*linhas[l])[i].second;
    }
    s += ")";
  }
  return s;
}

// Rounds to `casas` decimals, with an exact half going to the even digit. The work is done on the
// absolute value and the sign put back at the end, so -2.355 mirrors 2.355.
double ArredondaABNT(double valor, int casas) {
  double sinal = valor < 0 ? -1 : 1;
  double escala = std::pow(10.0, casas);
  double s = std::fabs(valor) * escala;
  double inteiro = std::floor(s);
  double resto = s - inteiro;
  // The product of a decimal and its scale is often a hair off (2.345 x 100 = 234.4999...):
  // differences below 1e-9 of the last place are taken as that representation error.
  if (resto > 1 - 1e-9) {
    inteiro += 1;
    resto = 0;
  }
  // The tolerance is scaled like the value: with two decimals it is 0.001 of the last place. A
  // remainder from just under 0.5 up to about 0.501 thus counts as a half.
  const double kMeio = 0.5, kEps = 1e-9, kTolerancia = 0.00001 * escala;   // further digits up to 0.00001
  if (resto < kMeio - kEps) {
    // dropped
  } else if (resto <= kMeio + kTolerancia) {
    // With two decimals, 2.345 leaves 234 and a half, and the even 234 stays: 2.34. 2.355 leaves
    // 235 and a half and goes to 236: 2.36. 2.3451 has a remainder of 0.51, beyond the tolerance,
    // and goes up to 2.35.
    if (std::fmod(inteiro, 2) != 0) inteiro += 1;   // exactly half: to the even last digit
  } else {
    inteiro += 1;
  }
  return sinal * inteiro / escala;
}

// Weights the digits 1, 3, 1, 3 from the left and returns what is lacking to the next ten. For
// 123456789012 the sum is 92, so the digit is 8. The outer remainder turns 10 into 0 when the sum
// already ends in 0. The argument must hold digits only.
int DigitoEAN13(std::string_view doze) {
  int soma = 0;
  for (size_t i = 0; i < doze.size() && i < 12; ++i) soma += (doze[i] - '0') * (i % 2 == 0 ? 1 : 3);
  return (10 - soma % 10) % 10;
}

// Returns the code as a number, or 0 when it cannot be used for a search. Thirteen digits must
// carry the right check digit; fourteen and eight are accepted on length and digits alone. Other
// texts, such as an empty one, give 0.
int64_t EanUtilizavel(const std::string& ean) {
  bool valido = false;
  if (ean.size() == 13 && SoDigitos(ean)) valido = DigitoEAN13(ean.substr(0, 12)) == ean[12] - '0';
  if (ean.size() == 14 || ean.size() == 8) valido = true;
  if (!valido || !SoDigitos(ean)) return 0;
  return StrToIntDef(ean, 0);
}

TEntPrd::TEntPrd() { ZeraDados(); }

// Writes the conversion unit and the entry's unit together, as SetcnvEmb does for the pack.
// CapturaEntradaBD assigns the F fields directly when the entry's own values must stay.
void TEntPrd::SetcnvUnd(const std::string& v) { FcnvUnd = cUnd = v; }
void TEntPrd::SetcnvEmb(int v) { FcnvEmb = cEmb = v; }
// Keeps the pointer without taking ownership and copies code, tax regime and rate. A null supplier
// clears only the pointer and leaves the copied values standing. The copies must be in place
// before an import, since the tax branch and the link search read them.
void TEntPrd::SetEmit(TPessoa* p) {
  FEmit = p;
  if (!p) return;
  EmitCod = p->cod;
  EmitCrt = p->CRT;
  EmitAlq = p->alqIcms;
}
void TEntPrd::SetoDsc(const std::string& v) { FoDsc = Copy(v, 1, 40); }
void TEntPrd::SetoCTot(double v) { FoCTot = FcCTot = v; }
void TEntPrd::SetoOut(double v) { FoOut = FcIcmOut = v; }
void TEntPrd::SetoDes(double v) { FoDes = FcIcmDes = v; }
void TEntPrd::SetoIcmBas(double v) { FoIcmBas = cIcmBas = v; }
void TEntPrd::SetoIcmBaR(double v) { FoIcmBaR = cIcmBaR = v; }
void TEntPrd::SetoIcmAlq(double v) { FoIcmAlq = cIcmAlq = v; }
void TEntPrd::SetoIcmVal(double v) { FoIcmVal = cIcmVal = v; }
void TEntPrd::SetoMVA(double v) { FoMVA = cMVA = v; }
void TEntPrd::SetoIpiVal(double v) { FoIpiVal = FcIpiVal = v; }
void TEntPrd::SetoIcmDesonNoCusto(const std::string& v) { FoIcmDesonNoCusto = FcIcmDesonNoCusto = v; }

// Derives the cost flag along with the value, so CST, both rates and both reductions must be set
// first. Both "S" and "T" make CapturaOriginalXML add the relieved ICMS to the other costs; "N"
// leaves it out.
void TEntPrd::SetoIcmDeson(double v) {
  FoIcmDeson = cIcmDeson = v;
  // Whether the relieved ICMS is part of the cost, from the taxation read just before.
  std::string r = "N";
  if (oIcmCST == "40") r = "S";
  if (oIcmCST == "70" || oIcmCST == "20") {
    if (oIcmAlqST == 12 || FoIcmAlq == 12) r = "T";
    if (oIcmAlqST == 18 || FoIcmAlq == 18) {
      // With CST 20, a rate of 18 and a reduction of 30 the flag becomes "S"; with 40 it stays "N"
      // unless the ST reduction qualifies. An absent reduction is 0 and passes here, while the ST
      // reduction below must be above 0 to count.
      if (!(FoIcmBaR > 33.35)) r = "S";
      if (oIcmBaRST > 0 && !(oIcmBaRST > 33.35)) r = "S";
    }
  }
  SetoIcmDesonNoCusto(r);
}

// Resets the p fields to those of an item without product. pLcr and pIcmCod are left alone here;
// SetcCod clears them only when the product really changes.
void TEntPrd::ZeraProduto() {
  FpCba = 0;
  pNCM.clear();
  pCEST.clear();
  pExtIPI.clear();
  pDsc.clear();
  FpUnd.clear();
  FpUndTip.clear();
  FpIcmImp.clear();
  pVnd = pVnP = FpEst = pMin = pMax = pRep = FpMVA = FpIcmAlq = FpIcmBas = pIcmIST = pIcmBST = 0;
  pTipIte = "00";
  FpIcmSmp = "S";
}

// Brings the item back to its starting state before a capture. Branch, document, item number,
// entry type and supplier data are kept, as are the lookup caches FIcmsLido and FUndLida, so one
// object can serve several items in a row.
void TEntPrd::ZeraDados() {
  sigCad = sigNcm = SigTrb = sigVnd = 1;
  FcnvUnd = "CX";
  FcnvEmb = 0;
  cnvInd = 1;
  FJaVinc = false;
  // supplier values
  oCod.clear();
  oCFOP.clear();
  oNcm.clear();
  oCest.clear();
  oAnp = 0;
  FoDsc.clear();
  oOrg = nfe::oeNacional;
  oCQtd = oCUnt = 0;
  oCUnd.clear();
  oCEmb = 0;
  FoCTot = 0;
  oCEan = 0;
  oTQtd = oTUnt = 0;
  oTUnd.clear();
  oTEmb = 0;
  oTEan = oEAN = 0;
  oFrt = FoOut = FoDes = oTot = 0;
  // 999 is also what BuscaICMS returns when no ICMS code fits, so an item not yet examined and one
  // without a match look alike.
  oIcmCod = 999;
  oIcmCST = "00";
  FoIcmBas = FoIcmBaR = FoIcmAlq = FoIcmVal = FoMVA = 0;
  oIcmBasST = oIcmBaRST = oIcmAlqST = oIcmValST = 0;
  FoIcmDeson = 0;
  FoIcmDesonNoCusto = "N";
  oIcmCreSN = 0;
  oIpiExt.clear();
  oIpiCST = "50";
  oIpiEnq = "999";
  oIpiBas = oIpiAlq = FoIpiVal = 0;
  oPisCST = "1";
  oPisBas = oPisAlq = oPisVal = 0;
  oCofCST = "1";
  oCofBas = oCofAlq = oCofVal = 0;
  // register values (the markup and the barcode keep theirs)
  int64_t cba = FpCba;
  ZeraProduto();
  FpCba = cba;
  pIcmCod = 0;
  // entry values (the gross value keeps its)
  FcCod = 0;
  FcCodSolto = 0;
  cOrig = nfe::oeNacional;
  cQtd = 0;
  cUnd.clear();
  cEmb = 1;
  cPrc = "N";
  cCstUnt = cCstEmb = 0;
  FcFrt = FcIpi = FcOut = FcDes = 0;
  cCstVnd = mrg = cVndSug = cVndEfe = 0;
  cIcmCod = 0;
  cIcmCFOP.clear();
  cIcmCST.clear();
  cIcmBas = cIcmBaR = cIcmAlq = cIcmVal = cMVA = 0;
  cIcmBasST = cIcmBaRST = cIcmAlqST = cIcmValST = 0;
  cIcmDeson = cIcmCreSN = 0;
  FcIcmOut = FcIcmDes = 0;
  FcIcmDesonNoCusto = "N";
  cIpiCST = "50";
  cIpiEnq = "999";
  cIpiBas = cIpiAlq = FcIpiVal = 0;
  cPisCST = "1";
  cPisBas = cPisAlq = cPisVal = 0;
  cCofCST = "1";
  cCofBas = cCofAlq = cCofVal = 0;
}

// ---- import and matching ---------------------------------------------------------------------

int TEntPrd::CapturaOriginalXML(const nfe::TDetCollectionItem& det) {
  ZeraDados();
  const nfe::TProd& p = det.Prod;
  const nfe::TICMS& icms = det.Imposto.ICMS;
  oCod = p.cProd;
  oCFOP = p.CFOP;
  oNcm = p.NCM;
  oCest = p.CEST;
  oAnp = p.comb.cProdANP;
  SetoDsc(p.xProd);
  oOrg = icms.orig;
  oCQtd = D(p.qCom);
  oCUnd = p.uCom;
  oCUnt = p.vUnCom;
  SetoCTot(D(p.vProd));
  oCEan = EanUtilizavel(p.cEAN);
  oTQtd = D(p.qTrib);
  oTUnd = p.uTrib;
  oTUnt = p.vUnTrib;
  if (oCQtd > 0 && oTQtd > 0) {
    // A ratio beyond any pack (the layout lets a document carry one) stays beyond its column,
    // where the item is refused naming it, instead of wrapping into another number.
    const double emb = std::trunc(oTQtd / oCQtd);
    oCEmb = emb >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(emb);
    if (oCEmb <= 0) oCEmb = 1;
  }
  oTEan = EanUtilizavel(p.cEANTrib);

  // A supplier under the normal regime states base, rate and value of the ICMS. For the others the
  // item's gross value serves as base, and the rate and value are those of the Simples Nacional
  // credit.
  if (EmitCrt == nfe::crtRegimeNormal) {
    oIcmCST = nfe::CSTIcmsToStr(icms.CST);
    SetoIcmBas(D(icms.vBC));
    SetoIcmBaR(D(icms.pRedBC));
    SetoIcmAlq(D(icms.pICMS));
    SetoIcmVal(D(icms.vICMS));
  } else {
    oIcmCST = nfe::CSOSNIcmsToStr(icms.CSOSN);
    SetoIcmBas(D(p.vProd));
    SetoIcmBaR(D(icms.pRedBC));
    SetoIcmAlq(D(icms.pCredSN));
    SetoIcmVal(D(icms.vCredICMSSN));
  }
  SetoMVA(D(icms.pMVAST));
  oIcmBasST = D(icms.vBCST);
  oIcmBaRST = D(icms.pRedBCST);
  oIcmAlqST = D(icms.pICMSST);
  oIcmValST = D(icms.vICMSST);
  // The entry keeps the note's ST as well, so that the SPED accumulators receive it; its value
  // already counts in the item's other costs (oOut), which is where the item total takes it from.
  cIcmBasST = oIcmBasST;
  cIcmBaRST = oIcmBaRST;
  cIcmAlqST = oIcmAlqST;
  cIcmValST = oIcmValST;
  // Has to follow the CST, rates and reductions read above, and to precede the sum of other costs,
  // which depends on the flag set here.
  SetoIcmDeson(D(icms.vICMSDeson));

  const nfe::TIPI& ipi = det.Imposto.IPI;
  oIpiExt = p.EXTIPI;
  oIpiCST = nfe::CstIpiToStr(ipi.CST);
  oIpiEnq = ipi.cEnq;
  oIpiBas = D(ipi.vBC);
  oIpiAlq = D(ipi.pIPI);
  SetoIpiVal(D(ipi.vIPI));
  const nfe::TPIS& pis = det.Imposto.PIS;
  oPisCST = nfe::CstPisToStr(pis.CST);
  oPisBas = D(pis.vBC);
  oPisAlq = D(pis.pPIS);
  oPisVal = D(pis.vPIS);
  const nfe::TCOFINS& cof = det.Imposto.COFINS;
  oCofCST = nfe::CstCofinsToStr(cof.CST);
  oCofBas = D(cof.vBC);
  oCofAlq = D(cof.pCOFINS);
  oCofVal = D(cof.vCOFINS);

  oFrt = D(p.vFrete);
  // Other costs, summed in fixed point. The item's freight is part of them (and of oTot) and is
  // therefore not added a second time to the cost of sale (CalcCstVenda).
  const nfe::TII& ii = det.Imposto.II;
  Currency out = icms.vICMSST + icms.vFCP + icms.vFCPST + ii.vII + ii.vDespAdu + ii.vIOF + p.vSeg + p.vOutro + p.vFrete;
  if (FoIcmDesonNoCusto != "N") out += icms.vICMSDeson;
  SetoOut(D(out));
  SetoDes(D(p.vDesc));
  // Freight, insurance and ST reach the total through FoOut. Goods of 100 with IPI 10, freight 5,
  // ST 10 and a discount of 5 give 100 + 10 + 15 - 5 = 120.
  oTot = FoCTot + FoIpiVal + FoOut - FoDes;

  // The order matters: the signals compare the ICMS code found here, and the link supplies index,
  // pack and unit type for quantity and cost. SetcCod already calculates a price inside
  // BuscaIntFor, but with costs still at 0, so the suggestion is made again after CalcCstVenda and
  // the signals are checked last.
  oIcmCod = BuscaICMS();
  BuscaIntFor();
  CalcQtd();
  CalcCstVenda();
  CalcSugVenda();
  VerificaSig();
  return 0;
}

// Finds the shop's ICMS code that matches the note's taxation. Only in-state sales (CFOP starting
// with 5) from suppliers under the normal regime are matched; everything else gives 999.
int TEntPrd::BuscaICMS() {
  if (oCFOP.empty() || oCFOP[0] != '5' || EmitCrt != nfe::crtRegimeNormal) return 999;
  if (oIcmCST.size() < 2) return 999;
  // The tens digit of the CST, counted from the end so that an origin digit in front does no harm:
  // both "60" and "060" give 6.
  char d = oIcmCST[oIcmCST.size() - 2];
  const std::string base = "select IcmCod from cdicm000  where ";
  // Runs a statement once and remembers the answer under its text. A miss, or a query that failed,
  // is remembered as -1 and not tried again by this object. `cod` is touched only on a hit.
  auto primeiro = [&](const std::string& sql, int& cod) {
    auto lido = FIcmsLido.find(sql);
    if (lido == FIcmsLido.end()) {
      int r = -1;
      if (DM->FazInterno(sql, 'A') && TemLinha(DM->qrInterno)) r = Int(DM->qrInterno, "IcmCod");
      lido = FIcmsLido.emplace(sql, r).first;
    }
    if (lido->second < 0) return false;
    cod = lido->second;
    return true;
  };
  int cod = 999;
  if (d == '1' || d == '3' || d == '6' || d == '7') {
    if (primeiro(base + "IcmImp=" + QuotedStr("FF"), cod)) return cod;
  } else if (d == '4' || d == '5') {
    if (primeiro(base + "IcmImp=" + QuotedStr("II"), cod)) return cod;
  } else if (d == '0') {
    if (primeiro(base + "IcmImp=" + QuotedStr(FormatFloat("00", FoIcmAlq)), cod)) return cod;
  } else if (d == '2') {
    // The reduced base is searched first with the reduction as the note states it. Failing that,
    // the effective rate is used: ICMS of 12 on a net value of 100 at rate 18 looks for rate 18
    // with IcmImp "12".
    if (primeiro(base + "IcmAlq=" + FormatFloat("00", FoIcmAlq) + "   and IcmBas=" + Num("###0.00", FoIcmBaR), cod))
      return cod;
    // The effective rate over the net value; an item without net value has none.
    double liquido = FoCTot - FoDes;
    if (liquido != 0 &&
        primeiro(base + "IcmAlq=" + FormatFloat("00", FoIcmAlq) + "   and IcmImp=" +
                     QuotedStr(FormatFloat("00", Divide(FoIcmVal, liquido) * 100)),
                 cod))
      return cod;
  }
  return 999;
}

int TEntPrd::BuscaPorCba(const std::string& cba) { return DM->SeekProd(cba); }

// The register is searched by thirteen digits, so a fourteen-digit code loses its first digit and
// gets a new check digit: 11234567890125 becomes 1234567890128. A leading zero is already lost in
// the number, which leaves thirteen digits that pass unchanged.
std::string TEntPrd::TextoBusca(int64_t ean) {
  std::string t = std::to_string(ean);
  if (t.size() == 14) {
    std::string doze = t.substr(1, 12);
    t = doze + std::to_string(DigitoEAN13(doze));
  }
  return t;
}

// Looks for the shop's product, first by the saved link of supplier and item code, then by
// barcode. A barcode hit only proposes a product: FJaVinc stays false until VincularProduto saves
// the link. Returns the product code, or 0.
int TEntPrd::BuscaIntFor() {
  SetcCod(0);
  const TProdFor* salvo = FBusca ? Em(FBusca->vinculos, oCod) : nullptr;
  TProdFor lnk = salvo ? *salvo : DM->PegaIntFor(EmitCod, oCod);
  FJaVinc = false;
  if (lnk.cod != 0) {
    FJaVinc = true;
    cnvInd = lnk.ind;
    // The link brings its own index, unit and pack, which replace those derived from the note.
    SetcCod(lnk.cod);
    SetcnvUnd(lnk.und);
    SetcnvEmb(lnk.emb);
    return lnk.cod;
  }
  int achado = 0;
  auto procura = [&](int64_t ean) {
    const std::string t = TextoBusca(ean);
    // Keeps the barcode searched last, even when it matched nothing. RemoveCodigoFornecedor later
    // deletes by this number.
    oEAN = StrToIntDef(t, 0);
    const int* lido = FBusca ? Em(FBusca->barras, t) : nullptr;
    achado = lido ? *lido : BuscaPorCba(t);
    SetcCod(achado);
  };
  if (oTEan != 0) procura(oTEan);
  // The commercial barcode gets its turn only when the tributary one is absent or found nothing.
  if (FcCod == 0 && oCEan != 0) procura(oCEan);
  SetcnvUnd("CX");
  SetcnvEmb(oCEmb);
  auto und = FUndLida.find(oCUnd);
  // The supplier's unit is adopted only if the shop's unit table has it; otherwise "CX" stays. An
  // unknown unit is cached as an empty text, so it too is looked up once.
  if (und == FUndLida.end()) {
    std::string r;
    if (DM->FazInterno("select TipCod from tbtip003 where TipCod=" + QuotedStr(oCUnd), 'A') && TemLinha(DM->qrInterno))
      r = Txt(DM->qrInterno, "TipCod");
    und = FUndLida.emplace(oCUnd, r).first;
  }
  if (!und->second.empty()) SetcnvUnd(und->second);
  return achado;
}

void TEntPrd::SetcCod(int v) {
  // An accepted divergence (2) belongs to the product it was accepted for: a new link starts the
  // signals anew, reloading the same product keeps them.
  bool outro = v != FcCod;
  FcCod = v;
  ZeraProduto();
  if (outro) {
    sigCad = sigNcm = SigTrb = sigVnd = 1;
    // What belongs to the product held before goes with it; the new one's row brings its own.
    // So does the price to put into effect: kept, a price typed for the product linked before
    // would be written as a new price of this one. Only what the clerk types after the link
    // counts as a new price.
    pLcr = 0;
    pIcmCod = 0;
    cVndEfe = 0;
  }
  if (v == 0) {
    sigCad = sigNcm = SigTrb = sigVnd = 1;
    // Without a product the markup and price are 0, so the suggestion falls back to the rounded
    // cost and the margin to -100, or to 0 when there is no cost.
    if (outro) CalcSugVenda();
    return;
  }
  std::optional<TRegistroProduto> lido;
  const std::optional<TRegistroProduto>* linha = FBusca ? Em(FBusca->produtos, v) : nullptr;
  // A null pointer means the product was not preloaded and is queried now. A pointer to an empty
  // optional means the preload found no row, so no query is made.
  if (!linha) {
    if (DM->FazInterno(SelectProduto(fil) + " where p.PreCod=" + std::to_string(v), 'A') && TemLinha(DM->qrInterno))
      lido = CamposProduto(DM->qrInterno).Linha();
    linha = &lido;
  }
  if (*linha) {
    const TRegistroProduto& r = **linha;
    sigCad = 0;
    FpCba = r.cba;
    pNCM = r.ncm;
    pCEST = r.cest;
    pExtIPI = r.extIpi;
    pDsc = r.dsc;
    FpUnd = r.und;
    pLcr = r.lcr;
    pVnd = r.vnd;
    pVnP = r.vnp;
    FpMVA = r.mva;
    pIcmIST = r.ist;
    pIcmBST = r.bst;
    FpIcmAlq = r.icmAlq;
    FpIcmBas = r.icmBas;
    FpIcmImp = r.icmImp;
    FpIcmSmp = r.icmSmp;
    FpEst = r.est;
    pMin = r.min;
    pMax = r.max;
    pRep = r.rep;
    pIcmCod = r.icmCod;
    pTipIte = r.tipIte;
    FpUndTip = r.undTip;
  }
  if (pExtIPI.empty() && !oIpiExt.empty()) pExtIPI = oIpiExt;
  // The register's price stands in when none has been typed. Written as a negation so that a NaN
  // is replaced too.
  if (!(cVndEfe > 0)) cVndEfe = pVnd;
  // On a reload of the same product the suggestion is left as it is, so values just read from the
  // table are not recalculated midway.
  if (outro) CalcSugVenda();   // the suggestion and the margin of the new product's markup
  VerificaSig();
}

// Saves the current product, unit, pack and index as the supplier's link. The old product's
// barcode goes first; if that fails, nothing is saved and FcCodSolto is kept, so the call can be
// repeated.
int TEntPrd::VincularProduto() {
  // The product let go for this one no longer answers to the supplier's barcode.
  if (FcCodSolto != 0 && FcCodSolto != FcCod && !RemoveCodigoFornecedor(FcCodSolto)) return -1;
  if (DM->FazIntFor(EmitCod, oCod, FcCod, cUnd, cEmb, cnvInd) != 0) return -1;
  FcCodSolto = 0;
  FJaVinc = true;
  return 0;
}

bool TEntPrd::RemoveCodigoFornecedor(int cod) {
  // Only the supplier's barcode that the purchases recorded for this very product goes: the same
  // number as another product's barcode, or a code registered by hand, stays.
  if (oEAN == 0) return true;
  return DM->FazInterno("delete from cdpre00d where PreAlt=" + std::to_string(oEAN) + "   and PreCod=" +
                            std::to_string(cod) + "   and PreTip=" + QuotedStr("A"),
                        'E');
}

// Deletes the saved link, then the barcode recorded for the current product, the latter only if
// the first step worked. The product stays selected on the item, unlike after SoltaProduto.
int TEntPrd::DesvincularProduto() {
  bool ok = DM->FazInterno("delete from cdpre00x where PreFor=" + std::to_string(EmitCod) +
                               "   and PreCodFor=" + QuotedStr(oCod),
                           'E');
  if (ok) ok = RemoveCodigoFornecedor(FcCod);
  FJaVinc = false;
  return ok ? 0 : -1;
}

// Lets the product go in memory only; the database changes when VincularProduto runs. Only the
// first product released is remembered, so trying several in turn does not lose the one held at
// the start. It must be noted before SetcCod clears FcCod.
void TEntPrd::SoltaProduto() {
  if (FcCod != 0 && FcCodSolto == 0) FcCodSolto = FcCod;
  FJaVinc = false;
  SetcCod(0);
}

// Tells whether this supplier's item code has a saved link, whichever product it points to. A
// failed query also gives false.
bool TEntPrd::VerificaVinculo() {
  return DM->FazInterno("select PreCod from cdpre00x where PreFor=" + std::to_string(EmitCod) +
                            "   and PreCodFor=" + QuotedStr(oCod),
                        'A') &&
         TemLinha(DM->qrInterno);
}

// The column list of cdent00do as finished SQL literals. CapturaOriginalBD reads the same columns
// back, so a column added here needs its counterpart there.
std::vector<std::pair<std::string, std::string>> TEntPrd::CamposOriginal() const {
  const char* q4 = "########0.0000";
  return {
      {"EntFil", std::to_string(fil)},
      {"EntIde", std::to_string(ide)},
      {"EntIte", std::to_string(ite)},
      {"EntCod", QuotedStr(oCod)},
      {"EntCFOP", QuotedStr(oCFOP)},
      {"EntNCM", QuotedStr(oNcm)},
      {"EntCEST", QuotedStr(oCest)},
      {"EntOri", nfe::OrigemMercadoriaToStr(oOrg)},
      {"EntANP", FormatFloat("#########0", oAnp)},
      {"EntDsc", QuotedStr(FoDsc)},
      {"EntCQtd", Num(q4, oCQtd)},
      {"EntCUnd", QuotedStr(oCUnd)},
      {"EntCEmb", FormatFloat("#######0", oCEmb)},
      {"EntCUnt", Num(q4, oCUnt)},
      {"EntCTot", Num(q4, FoCTot)},
      {"EntCEan", FormatFloat("#############0", oCEan)},
      {"EntTQtd", Num(q4, oTQtd)},
      {"EntTUnd", QuotedStr(oTUnd)},
      {"EntTEmb", FormatFloat("#######0", oTEmb)},
      {"EntTUnt", Num(q4, oTUnt)},
      {"EntTEan", FormatFloat("#############0", oTEan)},
      {"EntEAN", FormatFloat("#############0", oEAN)},
      {"EntIcmCod", FormatFloat("#####0", oIcmCod)},
      {"EntIcmCST", QuotedStr(oIcmCST)},
      {"EntBasICM", Num(q4, FoIcmBas)},
      {"EntBasRed", Num(q4, FoIcmBaR)},
      {"EntAlq", Num("###0.00", FoIcmAlq)},
      {"EntICM", Num(q4, FoIcmVal)},
      {"EntMva", Num(q4, FoMVA)},
      {"EntBasST", Num("#######0.000", oIcmBasST)},
      {"EntBasRedST", Num("###0.00", oIcmBaRST)},
      {"EntAlqST", Num("###0.00", oIcmAlqST)},
      {"EntIcmST", Num("#######0.0000", oIcmValST)},
      {"EntIcmDeson", Num("#######0.0000", FoIcmDeson)},
      {"EntIcmDesonCst", QuotedStr(FoIcmDesonNoCusto)},
      {"EntIpiExt", QuotedStr(oIpiExt)},
      {"EntIpiCST", QuotedStr(oIpiCST)},
      {"EntIpiENQ", QuotedStr(oIpiEnq)},
      {"EntIpiBas", Num(q4, oIpiBas)},
      {"EntIpiAlq", Num("###0.00", oIpiAlq)},
      {"EntIPI", Num(q4, FoIpiVal)},
      {"EntPisCST", QuotedStr(oPisCST)},
      {"EntPisBas", Num(q4, oPisBas)},
      {"EntPisAlq", Num("###0.00", oPisAlq)},
      {"EntPis", Num(q4, oPisVal)},
      {"EntCofCST", QuotedStr(oCofCST)},
      {"EntCofBas", Num(q4, oCofBas)},
      {"EntCofAlq", Num("###0.00", oCofAlq)},
      {"EntCof", Num(q4, oCofVal)},
      {"EntFrt", Num(q4, oFrt)},
      {"EntOut", Num(q4, FoOut)},
      {"EntDes", Num(q4, FoDes)},
      {"EntTot", Num("#######0.000", oTot)},
  };
}

// MySQL's replace writes the whole row: an existing row with the same key is removed first, and
// columns missing from the list fall back to their defaults.
int TEntPrd::GravaOriginal() {
  return DM->FazInterno("replace cdent00do set " + ListaSet(CamposOriginal()), 'E') ? 0 : -1;
}

// Reads the note's side of a stored item, with `fil` and `ide` already set. Returns -9 when the
// query fails and -1 when there is no row; `ite` has changed by then in both cases.
int TEntPrd::CapturaOriginalBD(int item) {
  ite = item;
  if (!DM->FazInterno("select * from cdent00do where EntFil=" + std::to_string(fil) + "   and EntIde=" +
                          std::to_string(ide) + "   and EntIte=" + std::to_string(item),
                      'A'))
    return -9;
  TSQLQuery& q = DM->qrInterno;
  if (!TemLinha(q)) return -1;
  oCod = Txt(q, "EntCod");
  oCFOP = Txt(q, "EntCFOP");
  oNcm = Txt(q, "EntNCM");
  oCest = Txt(q, "EntCEST");
  bool ok = false;
  oOrg = nfe::StrToOrigemMercadoria(ok, Txt(q, "EntOri"));
  oAnp = static_cast<int>(StrToIntDef(Trim(Txt(q, "EntANP")), 0));
  SetoDsc(Txt(q, "EntDsc"));
  oCQtd = Flt(q, "EntCQtd");
  oCUnd = Txt(q, "EntCUnd");
  oCEmb = Int(q, "EntCEmb");
  oCUnt = Flt(q, "EntCUnt");
  SetoCTot(Flt(q, "EntCTot"));
  oCEan = Int64(q, "EntCEan");
  oTQtd = Flt(q, "EntTQtd");
  oTUnd = Txt(q, "EntTUnd");
  oTEmb = Int(q, "EntTEmb");
  oTUnt = Flt(q, "EntTUnt");
  oTEan = Int64(q, "EntTEan");
  oEAN = Int64(q, "EntEAN");
  oIcmCod = Int(q, "EntIcmCod");
  oIcmCST = Txt(q, "EntIcmCST");
  // From here the F fields are assigned directly, because the setters would copy into the entry's
  // fields. SetoIcmDeson would also derive the cost flag anew instead of taking the stored one.
  FoIcmBas = Flt(q, "EntBasICM");
  FoIcmBaR = Flt(q, "EntBasRed");
  FoIcmAlq = Flt(q, "EntAlq");
  FoIcmVal = Flt(q, "EntICM");
  FoMVA = Flt(q, "EntMva");
  oIcmBasST = Flt(q, "EntBasST");
  oIcmBaRST = Flt(q, "EntBasRedST");
  oIcmAlqST = Flt(q, "EntAlqST");
  oIcmValST = Flt(q, "EntIcmST");
  FoIcmDeson = Flt(q, "EntIcmDeson");
  FoIcmDesonNoCusto = Txt(q, "EntIcmDesonCst");
  oIpiExt = Txt(q, "EntIpiExt");
  oIpiCST = Txt(q, "EntIpiCST");
  oIpiEnq = Txt(q, "EntIpiENQ");
  oIpiBas = Flt(q, "EntIpiBas");
  oIpiAlq = Flt(q, "EntIpiAlq");
  FoIpiVal = Flt(q, "EntIPI");
  oPisCST = Txt(q, "EntPisCST");
  oPisBas = Flt(q, "EntPisBas");
  oPisAlq = Flt(q, "EntPisAlq");
  oPisVal = Flt(q, "EntPis");
  oCofCST = Txt(q, "EntCofCST");
  oCofBas = Flt(q, "EntCofBas");
  oCofAlq = Flt(q, "EntCofAlq");
  oCofVal = Flt(q, "EntCof");
  oFrt = Flt(q, "EntFrt");
  FoOut = Flt(q, "EntOut");
  FoDes = Flt(q, "EntDes");
  oTot = Flt(q, "EntTot");
  return 0;
}

int TEntPrd::ExcluiOriginal() {
  return DM->FazInterno("delete from cdent00do where EntFil=" + std::to_string(fil) + " and EntIde=" +
                            std::to_string(ide) + " and EntIte=" + std::to_string(ite),
                        'E')
             ? 0
             : -1;
}

// ---- costs, prices, signals ------------------------------------------------------------------

double TEntPrd::QuantidadeBase() const {
  // Goods sold by another unit but taxed in kilograms count by weight when the product's unit type
  // is "P": 10 boxes taxed as 52.3 KG give 52.3. The type comes from the linked product, so the
  // result can change with the link.
  if (oCUnd != oTUnd && UpperCase(oTUnd) == "KG" && FpUndTip == "P") return oTQtd;
  return oCQtd;
}

int TEntPrd::CalcQtd() {
  cQtd = QuantidadeBase() * cnvInd;
  // Under the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
  if (FpUndTip == "N") cQtd = std::nearbyint(cQtd);   // halves to the even neighbour
  return 0;
}

int TEntPrd::CalcCstVenda() {
  // Uses the unrounded quantity, not cQtd, so the rounding in CalcQtd does not shift the cost.
  // Example: 10 boxes of 12 for 240 give 24 per box and 2.00 per unit; IPI 12, other costs 6 and
  // discount 12 over 120 units add 0.10 + 0.05 - 0.10, making 2.05.
  double k = QuantidadeBase() * cnvInd;   // packages
  double u = k * cEmb;                    // units
  cCstEmb = Divide(FoCTot, k);
  cCstUnt = Divide(cCstEmb, cEmb);
  FcFrt = Divide(oFrt, u);
  FcIpi = Divide(FoIpiVal, u);
  FcOut = Divide(FoOut, u);
  FcDes = Divide(FoDes, u);
  // The item's freight is inside its other costs: it counts once.
  cCstVnd = cCstUnt + FcIpi + FcOut - FcDes;
  return 0;
}

int TEntPrd::CalcSugVenda() {
  // pLcr is a percentage on top of cost: 2.05 with 30 gives 2.665, which rounds to the even 2.66.
  cVndSug = ArredondaABNT((1 + pLcr / 100) * cCstVnd, 2);
  return CalcMrgAtual();
}

int TEntPrd::CalcMrgAtual() {
  // The margin is measured on the cost, not on the price: selling at 2.99 what costs 2.05 gives
  // about 45.85. Without a cost it is 0.
  mrg = cCstVnd == 0 ? 0 : (cVndEfe - cCstVnd) / cCstVnd * 100;
  if (!std::isfinite(mrg)) mrg = 0;
  return 0;
}

// Sets each signal to 0 for agreement or 1 for divergence; an accepted 2 is left alone where the
// notes are compared. Without a product all four are 1.
int TEntPrd::VerificaSig() {
  sigCad = 0;
  if (FcCod == 0) {
    sigCad = sigNcm = SigTrb = sigVnd = 1;
    return 0;
  }
  if (EmitCrt == nfe::crtRegimeNormal) {
    if (SigTrb != 2) SigTrb = pIcmCod != oIcmCod ? 1 : 0;
    if (sigNcm != 2) {
      // A product without NCM takes the note's, so it shows no divergence. The value is held in
      // memory until AtualizaCadastro writes it.
      if (pNCM.empty() && !oNcm.empty()) pNCM = oNcm;
      sigNcm = pNCM != oNcm ? 1 : 0;
    }
  } else {
    // Classification is compared only for suppliers under the normal regime; for the others both
    // signals are cleared, even an accepted 2.
    SigTrb = 0;
    sigNcm = 0;
  }
  if (sigVnd != 2) {
    // Signals a price below the suggestion, a missing markup or no price at all: with 2.66
    // suggested, 2.65 signals and 2.66 does not. The finite checks are needed because comparisons
    // with NaN are false and would let it pass.
    bool div = cVndSug + cVndEfe <= 0 || cVndEfe < cVndSug || pLcr <= 0 || !std::isfinite(cVndSug) ||
               !std::isfinite(cVndEfe);
    sigVnd = div ? 1 : 0;
  }
  return 0;
}

// Not const, because it may first fill in the effective price from the register. Most amounts go
// out with two decimals, so an entry read back holds rounded costs, while the unit cost and
// quantity keep four.
std::vector<std::pair<std::string, std::string>> TEntPrd::CamposEntrada() {
  if (!(cVndEfe > 0)) cVndEfe = pVnd;
  const char* m2 = "########0.00";
  const char* m4 = "########0.0000";
  return {
      {"EntFil", std::to_string(fil)},
      {"EntIde", std::to_string(ide)},
      {"EntIte", std::to_string(ite)},
      {"EntTipEnt", QuotedStr(tipEnt)},
      {"EntCod", FormatFloat("##############0", FcCod)},
      {"EntQtd", Num(m4, cQtd)},
      {"EntUnd", QuotedStr(cUnd)},
      {"EntEmb", FormatFloat("#######0", cEmb)},
      {"EntPrc", QuotedStr(cPrc)},
      {"EntSigCad", std::to_string(sigCad)},
      {"EntSigNcm", std::to_string(sigNcm)},
      {"EntSigTrb", std::to_string(SigTrb)},
      {"EntSigVnd", std::to_string(sigVnd)},
      {"EntTot", Num(m2, oTot)},
      {"EntCst", Num(m4, cCstUnt)},
      {"EntCstVnd", Num(m2, cCstVnd)},
      {"EntCstEmb", Num(m2, cCstEmb)},
      {"EntFrt", Num(m2, FcFrt)},
      {"EntOut", Num(m2, FcOut)},
      {"EntDes", Num(m2, FcDes)},
      {"EntVndSug", Num(m2, cVndSug)},
      {"EntVndEfe", Num(m2, cVndEfe)},
      {"EntIcmCod", FormatFloat("#####0", cIcmCod)},
      {"EntCFOP", QuotedStr(cIcmCFOP)},
      {"EntIcmCst", QuotedStr(cIcmCST)},
      {"EntTotEmb", Num(m2, FcCTot)},
      {"EntBasICM", Num(m2, cIcmBas)},
      {"EntBasRed", Num(m2, cIcmBaR)},
      {"EntAlq", Num("###0.00", cIcmAlq)},
      {"EntICM", Num(m2, cIcmVal)},
      {"EntMVA", Num(m4, cMVA)},
      {"EntBasST", Num("#######0.00", cIcmBasST)},
      {"EntBasRedST", Num(m2, cIcmBaRST)},
      {"EntAlqST", Num("###0.00", cIcmAlqST)},
      {"EntIcmST", Num("#######0.00", cIcmValST)},
      {"EntIcmDeson", Num("#######0.00", cIcmDeson)},
      {"EntIcmDesonCst", QuotedStr(FcIcmDesonNoCusto)},
      {"EntIcmOut", Num("#######0.00", FcIcmOut)},
      {"EntIcmDes", Num("#######0.00", FcIcmDes)},
      {"EntIpiCST", QuotedStr(cIpiCST)},
      {"EntIpiENQ", QuotedStr(cIpiEnq)},
      {"EntIpiBas", Num(m4, cIpiBas)},
      {"EntIpiAlq", Num("###0.00", cIpiAlq)},
      {"EntIpiVal", Num("###0.00", FcIpiVal)},
      {"EntIPI", Num(m4, FcIpiVal)},
      {"EntPisCST", QuotedStr(oPisCST)},
      {"EntPisBas", Num(m4, oPisBas)},
      {"EntPisAlq", Num("###0.00", oPisAlq)},
      {"EntPis", Num(m4, oPisVal)},
      {"EntCofCST", QuotedStr(oCofCST)},
      {"EntCofBas", Num(m4, oCofBas)},
      {"EntCofAlq", Num("###0.00", oCofAlq)},
      {"EntCof", Num(m4, oCofVal)},
  };
}

// With `forca` the row is created or replaced as a whole; without it only the listed columns of
// the existing row change and any others keep their values.
int TEntPrd::GravaEntrada(bool forca) {
  std::string s = std::string(forca ? "replace cdent00d set " : "update cdent00d set ") + ListaSet(CamposEntrada());
  if (!forca)
    s += " where EntFil=" + std::to_string(fil) + " and EntIde=" + std::to_string(ide) +
         " and EntIte=" + std::to_string(ite);
  return DM->FazInterno(s, 'E') ? 0 : -1;
}

// The note's side is read first because the entry's side depends on it: the link check needs oCod
// and the signals need oNcm and oIcmCod. The gross value copied by SetoCTot is then overwritten by
// the stored entry. The suggestion is finally recalculated from the stored cost and the current
// markup.
int TEntPrd::CapturaBD(int item) {
  ZeraDados();
  CapturaOriginalBD(item);
  int r = CapturaEntradaBD(item);
  CalcSugVenda();
  return r;
}

int TEntPrd::CapturaEntradaBD(int item) {
  ite = item;
  if (!DM->FazInterno("select * from cdent00d where EntFil=" + std::to_string(fil) + "   and EntIde=" +
                          std::to_string(ide) + "   and EntIte=" + std::to_string(item),
                      'A'))
    return -9;
  TSQLQuery& q = DM->qrInterno;
  if (!TemLinha(q)) return -1;
  tipEnt = Txt(q, "EntTipEnt");
  // Assigned directly so that the SetcCod call at the end sees the same code. Through the setter
  // it would count as a new product, and the stored signals and price would be lost.
  FcCod = Int(q, "EntCod");
  cQtd = Flt(q, "EntQtd");
  cUnd = Txt(q, "EntUnd");
  cEmb = Int(q, "EntEmb");
  cPrc = Txt(q, "EntPrc");
  sigCad = Int(q, "EntSigCad");
  sigNcm = Int(q, "EntSigNcm");
  SigTrb = Int(q, "EntSigTrb");
  sigVnd = Int(q, "EntSigVnd");
  cCstUnt = Flt(q, "EntCst");
  cCstVnd = Flt(q, "EntCstVnd");
  cCstEmb = Flt(q, "EntCstEmb");
  FcFrt = Flt(q, "EntFrt");
  FcOut = Flt(q, "EntOut");
  FcDes = Flt(q, "EntDes");
  cVndSug = Flt(q, "EntVndSug");
  cVndEfe = Flt(q, "EntVndEfe");
  cIcmCod = Int(q, "EntIcmCod");
  cIcmCFOP = Txt(q, "EntCFOP");
  cIcmCST = Txt(q, "EntIcmCST");
  FcCTot = Flt(q, "EntTotEmb");
  cIcmBas = Flt(q, "EntBasIcm");
  cIcmBaR = Flt(q, "EntBasRed");
  cIcmAlq = Flt(q, "EntAlq");
  cIcmVal = Flt(q, "EntIcm");
  cMVA = Flt(q, "EntMVA");
  cIcmBasST = Flt(q, "EntBasST");
  cIcmBaRST = Flt(q, "EntBasRedST");
  cIcmAlqST = Flt(q, "EntAlqST");
  cIcmValST = Flt(q, "EntIcmST");
  cIcmDeson = Flt(q, "EntIcmDeson");
  FcIcmDesonNoCusto = Txt(q, "EntIcmDesonCst");
  FcIcmOut = Flt(q, "EntIcmOut");
  FcIcmDes = Flt(q, "EntIcmDes");
  cIpiCST = Txt(q, "EntIpiCST");
  cIpiEnq = Txt(q, "EntIpiENQ");
  cIpiBas = Flt(q, "EntIpiBas");
  cIpiAlq = Flt(q, "EntIpiAlq");
  FcIpiVal = Flt(q, "EntIpiVal");
  FcIpi = Flt(q, "EntIpi");
  cPisCST = Txt(q, "EntPisCST");
  cPisBas = Flt(q, "EntPisBas");
  cPisAlq = Flt(q, "EntPisAlq");
  cPisVal = Flt(q, "EntPis");
  cCofCST = Txt(q, "EntCofCST");
  cCofBas = Flt(q, "EntCofBas");
  cCofAlq = Flt(q, "EntCofAlq");
  cCofVal = Flt(q, "EntCof");
  // The same product again: its register data, the accepted signals kept (see SetcCod).
  SetcCod(FcCod);
  FJaVinc = VerificaVinculo();
  if (FJaVinc) {
    TProdFor lnk = DM->PegaIntFor(EmitCod, oCod);
    cnvInd = lnk.ind;
    // The F fields are written directly so that the unit and pack stored with this entry survive a
    // link that has changed since.
    FcnvUnd = lnk.und;
    FcnvEmb = lnk.emb;
  }
  return 0;
}

// Writes the product data edited on the item back to the register, then the limits of this
// branch's stock row. -1 means the first statement failed; -2 means the second did, after the
// first had already been carried out. The sale price is not written here.
int TEntPrd::AtualizaCadastro() {
  if (!DM->FazInterno("update cdpre000 set PreNcm=" + QuotedStr(pNCM) + ",PreCest=" + QuotedStr(pCEST) +
                          ",PreExtIpi=" + QuotedStr(pExtIPI) + ",PreLcr=" + MoedaSQL(Currency(pLcr)) +
                          ",PreImp=" + std::to_string(pIcmCod) + ",PreDsc=" + QuotedStr(pDsc) +
                          " where PreCod=" + std::to_string(FcCod),
                      'E'))
    return -1;
  // The stock row's figures as they are held, with the column's four decimals: the maximum and
  // the replenishment are the product's own, and a minimum stored with three decimals (the manual
  // item, the control centre) and left as shown goes back unrounded.
  if (!DM->FazInterno("update cdpre00e set PreMin=" + Num("#########0.0000", pMin) + ",PreMax=" +
                          Num("#########0.0000", pMax) + ",PreRep=" + Num("#########0.0000", pRep) +
                          " where PreCod=" + FormatFloat("#######0", FcCod) + "   and PreFil=" + std::to_string(fil),
                      'E'))
    return -2;
  return 0;
}

// Chooses CFOP and CST for an entry typed by hand from the product's IcmImp, so the product must
// be loaded first. "FF" gives 1403 with CST 60, "II" gives 1102 with 40, and the rest stay at 1102
// with 00.
void TEntPrd::AcertaICMSLancManual() {
  cIcmCST = "00";
  cIcmCFOP = "1102";
  if (FpIcmImp == "FF") {
    cIcmCFOP = "1403";
    cIcmCST = "60";
  } else if (FpIcmImp == "II") {
    cIcmCFOP = "1102";
    cIcmCST = "40";
  }
}

// Opens the editor through the hook for entry types "X" and "C" only. With another type, or with
// no hook installed, nothing happens and the result is still 0.
int TEntPrd::EditaItem() {
  if ((tipEnt == "X" || tipEnt == "C") && EditaItemHook) EditaItemHook(*this);
  return 0;
}

// Returns the shared dataset itself, so the rows must be used before anything else queries through
// it. The inner join leaves out ICMS codes whose IcmIss has no row in tbtip002.
TDataSet& TEntPrd::getAllICMS() {
  DM->FazInterno(
      "select i.IcmCod,i.IcmDsc,i.IcmAlq,i.IcmBas,i.IcmIss,t.TipDsc,i.IcmImp,i.IcmSmp from cdicm000 i,tbtip002 t "
      "where i.IcmIss=t.Tipcod order by IcmDsc",
      'A');
  return DM->qrInterno;
}

// Hands out the same shared dataset as getAllICMS, so the two lists cannot be held open side by
// side.
TDataSet& TEntPrd::getAllUnd() {
  DM->FazInterno("select * from tbtip003 order by TipDsc", 'A');
  return DM->qrInterno;
}

// Describes the code matched to the note (oIcmCod), not the product's. A code without a row gives
// an empty text.
std::string TEntPrd::BuscaICMSDsc() {
  DM->FazInterno("select IcmDsc from cdicm000 where IcmCod=" + std::to_string(oIcmCod), 'A');
  return TemLinha(DM->qrInterno) ? Txt(DM->qrInterno, "IcmDsc") : "";
}

std::string TEntPrd::BuscaIcmsCSTDsc() {
  DM->FazInterno("select TipDsc from tbtip032 where TipCod=" + QuotedStr(oIcmCST), 'A');
  return TemLinha(DM->qrInterno) ? Txt(DM->qrInterno, "TipDsc") : "";
}

void TEntPrd::GetDadosNCM(const std::string& NCM, int ex, TNCM& r) { r = DM->GetDadosNCM(NCM, ex); }
void TEntPrd::GetDadosCEST(const std::string& CEST, TCEST& r) { r = DM->GetDadosCEST(CEST); }
