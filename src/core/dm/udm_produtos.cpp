// Product services of the data module: finding a product by the code typed or scanned, a product
// as an NF-e item, stock quantities, price and tax-code changes with their history, the
// shelf-label queue, price sets, suppliers' product codes and daily stock snapshots.
#include <map>

#include "core/dm/transacao.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/interestadual.h"

using namespace udm;

int TDM::SeekProd(const std::string& codigo) {
  // The code is written into the statement as a number, so only digits may go there: anything
  // else cannot be a barcode and finds nothing.
  std::string c = Trim(codigo);
  if (!SoDigitos(c)) return 0;
  if (FazInterno("select PreCod from cdpre000 where PreCba=" + c, 'A') && TemLinha(qrInterno))
    return Int(qrInterno, "PreCod");
  if (FazInterno("select PreCod from cdpre00d where PreAlt=" + c, 'A') && TemLinha(qrInterno))
    return Int(qrInterno, "PreCod");
  return 0;
}

namespace {

const char* const kCamposItem =
    "p.PreCba,p.PreDsc,p.PreNcm,p.PreCEST,p.PreUnd,p.PreVnd,p.PreVnp,u.TipTip as PreTip,p.PreImp,p.PreOri,p.PreMVA,"
    "p.PreIST,p.PreBST,p.PreIpiCod,b.TipDsc as PreIpiDsc,b.TipCst as PreIpiCst,b.TipClc as PreIpiClc,p.PreIpiAlq,"
    "p.PreTipIte,p.PrePisCod,p.PrePISAlq,p.PreCofCod,p.PreCofAlq,e.PreCst,e.PreCsm,e.PreCsv,i.IcmAlq,i.IcmBas,"
    "i.IcmImp,i.IcmIss,i.IcmSmp from cdpre000 p, cdpre00e e,cdicm000 i,tbtip003 u, tbtip027 b where ";

std::string CondicoesItem(int fil) {
  return "   and e.PreCod=p.PreCod"
         "   and e.PreFil=" + std::to_string(fil) +
         "   and i.IcmCod=p.PreImp"
         "   and u.TipCod=p.PreUnd"
         "   and b.TipCod=p.PreIpiCod";
}

// The fields every product row gives an NF-e item, whichever code found it.
void PreencheItem(TProd& r, TDataSet& q) {
  r.dsc = Txt(q, "PreDsc");
  r.cba = Txt(q, "PreCba");
  r.ncm = Txt(q, "PreNcm");
  r.cest = Txt(q, "PreCEST");
  r.TipIte = Txt(q, "PreTipIte");
  r.ori = Txt(q, "PreOri");
  r.tip = Txt(q, "PreTip");
  r.IpiCod = Int(q, "PreIpiCod");
  r.IpiCst = Txt(q, "PreIpiCst");
  r.IpiClc = Txt(q, "PreIpiClc");
  r.IpiAlq = Flt(q, "PreIpiAlq");
  r.icmCod = Int(q, "PreImp");
  r.pisCod = FormatFloat("00", Int(q, "PrePisCod"));
  r.cofCod = FormatFloat("00", Int(q, "PreCofCod"));
  r.mva = Flt(q, "PreMVA");
  r.icmImp = Txt(q, "IcmImp");
  r.icmBasSmp = Txt(q, "IcmSmp");
  r.iss = Flt(q, "IcmIss");
  if (r.icmImp == "FF") {
    // tax substitution: the product's own rate and base
    r.icmAlq = Flt(q, "PreIST");
    double bst = Flt(q, "PreBST");
    r.icmBas = bst == 0 ? 100 : bst;
  } else {
    r.icmAlq = Flt(q, "IcmAlq");
    r.icmBas = Flt(q, "IcmBas");
  }
}

}  // namespace

TProd TDM::SeekProdIte(int fil, const std::string& codigo) {
  TProd r;
  r.cod = 0;
  std::string c = Trim(codigo);
  if (c.empty()) return r;
  std::string tip = "N";
  // Only digits go into the statements; any other text is a code that finds nothing.
  bool numero = SoDigitos(c);
  if (numero)
    FazDMConsult("select PreCod,PreUnd,PreEmb,PreVnd,PreVnp,PreBai,PreTip,PreRef  from cdpre00d where PreAlt=" + c);
  r.IUF = TIUF{};
  r.IUF.icmBas = 100;
  if (!numero) return r;

  if (TemLinha(qrDMConsult)) {
    r.cod = Int(qrDMConsult, "PreCod");
    tip = Txt(qrDMConsult, "PreTip");
    if (tip == "D") {   // a derived pack: its own unit, size, prices and reference
      r.und = Txt(qrDMConsult, "PreUnd");
      r.emb = Int(qrDMConsult, "PreEmb");
      r.vnd = Flt(qrDMConsult, "PreVnd");
      r.vnp = Flt(qrDMConsult, "PreVnp");
      r.ref = Txt(qrDMConsult, "PreRef");
    }
    FazDMConsult(std::string("select ") + kCamposItem + "p.PreCod=" + std::to_string(r.cod) + CondicoesItem(fil));
    if (!TemLinha(qrDMConsult)) return r;
    if (tip != "D") {
      r.und = Txt(qrDMConsult, "PreUnd");
      r.emb = 1;
      r.vnd = Flt(qrDMConsult, "PreVnd");
      r.vnp = Flt(qrDMConsult, "PreVnp");
      r.ref.clear();
    }
    r.cst = Flt(qrDMConsult, "PreCst") * r.emb;
    r.csm = Flt(qrDMConsult, "PreCsm") * r.emb;
    r.csv = Flt(qrDMConsult, "PreCsv") * r.emb;
    PreencheItem(r, qrDMConsult);
    return r;
  }

  FazDMConsult(std::string("select p.PreCod,") + kCamposItem + "p.PreCba=" + c + CondicoesItem(fil));
  if (!TemLinha(qrDMConsult) || Int(qrDMConsult, "PreCod") == 0) return r;
  r.cod = Int(qrDMConsult, "PreCod");
  r.und = Txt(qrDMConsult, "PreUnd");
  r.emb = 1;
  r.vnd = Flt(qrDMConsult, "PreVnd");
  r.vnp = Flt(qrDMConsult, "PreVnp");
  r.cst = Flt(qrDMConsult, "PreCst");
  r.csm = Flt(qrDMConsult, "PreCsm");
  r.csv = Flt(qrDMConsult, "PreCsv");
  r.ref.clear();
  PreencheItem(r, qrDMConsult);
  return r;
}

TProd TDM::PegaIUF(const TProd& prod, const TNatOp& NatOp) {
  TProd r = prod;
  r.IUF.est = NatOp.IUFSig;
  r.IUF.IcmIUF = NatOp.IUFAlq;
  FazDMConsult(
      "select p.PreCod,p.PreEst,p.PreImp,i.IcmImp,p.PreMva,p.PreIST,p.PreBST,p.PrePrt,c.CadNom,c.CadSig,c.CadRec from "
      "cdpre00i p "
      "left join cdcad001 c on (c.CadCod=p.PrePrt) left join cdicm000 i on (i.IcmCod=p.PreImp) where p.PreCod=" +
      std::to_string(prod.cod) + "   and p.PreEst=" + QuotedStr(NatOp.IUFSig));
  if (TemLinha(qrDMConsult)) {
    r.IUF.icmImp = Txt(qrDMConsult, "IcmImp");
    r.IUF.icmCod = Int(qrDMConsult, "PreImp");
    r.IUF.icmAlq = Flt(qrDMConsult, "PreIST");
    r.IUF.icmBas = Flt(qrDMConsult, "PreBST");
    r.IUF.mva = Flt(qrDMConsult, "PreMva");
    // An agreement that does not bind the destination is none: the item never cites it nor
    // claims the substitution it would give.
    if (ConvenioAbrange(Txt(qrDMConsult, "CadRec"), NatOp.IUFSig)) {
      r.IUF.prtCod = Int(qrDMConsult, "PrePrt");
      r.IUF.prtDsc = Txt(qrDMConsult, "CadNom");
      r.IUF.prtSig = Txt(qrDMConsult, "CadSig");
    }
  }
  return r;
}

bool TDM::FazEstoque(int fil, const std::string& E_S, int cod, double qtd) {
  std::string q = Num("########0.000", qtd);
  std::string c = std::to_string(cod), f = std::to_string(fil);
  // An exit subtracts the whole quantity, also a negative one (hence the parentheses).
  std::string novo = E_S == "E" ? "PreQtd+" + q : E_S == "S" ? "PreQtd-(" + q + ")" : q;
  std::string inicial = E_S == "E" ? q : E_S == "S" ? "-(" + q + ")" : q;
  if (!FazInterno("update  cdpre00e set PreCod=" + c + ",PreFil=" + f + ",PreQtd=" + novo + " where PreCod=" + c +
                      "   and PreFil=" + f,
                  'E'))
    return false;
  if (qrInterno.RowsAffected() > 0) return true;
  // The branch has no stock row for the product yet: the movement creates it instead of being
  // lost. A row another workstation created meanwhile takes the movement the same way.
  return FazInterno("insert into cdpre00e set PreCod=" + c + ",PreFil=" + f + ",PreQtd=" + inicial +
                        " on duplicate key update PreQtd=" + novo,
                    'E');
}

// Price or tax code, the shelf label of a new normal price and the history row go together;
// false (nothing written) when one of them failed. The price a change replaces is the one stored
// when it is made, read under the product row's lock: two workstations changing one price at
// once record 10 -> 11 and 11 -> 12, never 10 -> 11 and 10 -> 12.
bool TDM::FazAltPro(int cod, std::string Mot, const std::string& Ope, double VPre, double VPos, int APre, int APos) {
  TTransacao t(*this);
  if (Mot == "A" || Mot == "B") {
    if (!FazInterno("select PreVnd,PreVnP from cdpre000 where PreCod=" + std::to_string(cod) + " for update", 'A'))
      t.Falhou();
    else if (TemLinha(qrInterno))
      VPre = Flt(qrInterno, Mot == "A" ? "PreVnd" : "PreVnP");
  }
  if (t.Ok() && !GravaAltPro(cod, Mot, Ope, VPre, VPos, APre, APos)) t.Falhou();
  return t.Confirma();
}

bool TDM::GravaAltPro(int cod, std::string Mot, const std::string& Ope, double VPre, double VPos, int APre, int APos) {
  std::string c = std::to_string(cod);
  TTransacao t(*this);
  auto roda = [&](const std::string& sql) {
    if (t.Ok() && !FazInterno(sql, 'E')) t.Falhou();
  };
  if (Mot == "M") roda("update cdpre000 set PreImp=" + std::to_string(APos) + ",PreAtv=" + QuotedStr("S") + " where PreCod=" + c);
  if (Mot == "A") {
    roda("update cdpre000 set PreVnd=" + Num("######0.00", VPos) + ",PreAtv=" + QuotedStr("S") + " where PreCod=" + c);
    if (t.Ok() && !Etiqueta(Date(), cod, "CAD", Currency(VPos))) t.Falhou();
  }
  if (Mot == "B") {
    roda("update cdpre000 set PreVnP=" + Num("######0.00", VPos) + ",PreAtv=" + QuotedStr("S") + " where PreCod=" + c);
    Mot = "A";   // normal and special price changes share the history reason
  }
  std::string h = "insert into cdpre00a set PreDat=" + Data(Date()) + ",PreCod=" + c + ",PreUsu=" + QuotedStr(Ope) +
                  ",PreMot=" + QuotedStr(Mot);
  if (Mot == "M")
    h += ",PreAPr=" + std::to_string(APre) + ",PreAPo=" + std::to_string(APos);
  else
    h += ",PrePre=" + Num("#######0.00", VPre) + ",PrePos=" + Num("#######0.00", VPos);
  roda(h);
  return t.Confirma();
}

int TDM::FazEtiqueta(TDateTime dat, int cod, const std::string& comando, Currency vnd) {
  Etiqueta(dat, cod, comando, vnd);
  return 0;
}

bool TDM::Etiqueta(TDateTime dat, int cod, const std::string& comando, Currency vnd) {
  std::string d = Data(dat), c = std::to_string(cod);
  if (comando == "CAD")
    return FazInterno("replace cdpre00et set PreCod=" + c + ",PreDat=" + d + ",PreVnd=" + Num("#######0.00", vnd.ToDouble()) +
                          ",PreImp=" + QuotedStr("N"),
                      'E');
  if (comando == "IMP")
    return FazInterno("update cdpre00et set PreImp=" + QuotedStr("S") + " where PreDat=" + d + "   and PreCod=" + c, 'E');
  if (comando == "ICJ")
    return FazInterno("update cdpre00et,cdpre00c set cdpre00et.PreImp=" + QuotedStr("S") + " where cdpre00et.PreDat=" + d +
                          "   and cdpre00et.PreCod in (select cdpre00c.PreCod from cdpre00c where cdpre00c.PreCnj=" + c + ")",
                      'E');
  return true;
}

int TDM::TemCnjPre(int codigo) {
  if (codigo < 1) return 0;
  FazDMConsult("select PreCnj from cdpre00c where PreCod=" + std::to_string(codigo));
  return TemLinha(qrDMConsult) ? Int(qrDMConsult, "PreCnj") : 0;
}

namespace {

// A saved link as its row gives it; none: no product, index 1.
TProdFor Vinculo(TDataSet* q) {
  TProdFor r;
  r.ind = 1;
  if (!q) return r;
  r.cod = Int(*q, "PreCod");
  r.und = Txt(*q, "PreUnd");
  r.emb = Int(*q, "PreEmb");
  r.ind = Flt(*q, "PreInd");
  return r;
}

}  // namespace

TProdFor TDM::PegaIntFor(int frn, const std::string& codfor) {
  // A link to a product that no longer exists (left by older versions) is no link: the item is
  // matched again instead of pointing at nothing.
  FazDMConsult("select x.PreCod,x.PreUnd,x.PreEmb,x.PreInd from cdpre00x x join cdpre000 p on (p.PreCod=x.PreCod) "
               "where x.PreFor=" + std::to_string(frn) + "   and x.PreCodFor=" + QuotedStr(codfor));
  return Vinculo(TemLinha(qrDMConsult) ? &qrDMConsult : nullptr);
}

std::vector<TProdFor> TDM::PegaIntForLote(int frn, const std::vector<std::string>& codfor) {
  std::vector<TProdFor> r(codfor.size(), Vinculo(nullptr));
  if (codfor.empty()) return r;
  TSQLQuery q(&dbQUIREL);
  q.ParamByName("frn").SetAsInteger(frn);
  q.SQL.Add(TabelaValores(q, codfor) +
            " select t.n,x.PreCod,x.PreUnd,x.PreEmb,x.PreInd from t join cdpre00x x on x.PreFor=:frn and x.PreCodFor=t.v "
            "join cdpre000 p on p.PreCod=x.PreCod");
  q.Open();
  for (q.First(); !q.Eof(); q.Next()) r.at(static_cast<size_t>(Int(q, "n"))) = Vinculo(&q);
  return r;
}

std::vector<int> TDM::SeekProdLote(const std::vector<int64_t>& codigos) {
  std::vector<int> r(codigos.size(), 0);
  if (codigos.empty()) return r;
  // As SeekProd: the product's own barcode first (of two products with the same one, the row
  // that look-up meets first, the lowest code), else the alternative code. Numbers compare
  // exactly, so the rows are told apart by their number.
  TSQLQuery q(&dbQUIREL);
  const std::string lista = Parametros(q, codigos);
  q.SQL.Add("select 1 as k,PreCba as v,min(PreCod) as PreCod from cdpre000 where PreCba in (" + lista +
            ") group by PreCba union all select 2,PreAlt,PreCod from cdpre00d where PreAlt in (" + lista + ")");
  q.Open();
  std::map<int64_t, int> proprio, alternativo;
  for (q.First(); !q.Eof(); q.Next()) (Int(q, "k") == 1 ? proprio : alternativo)[Int64(q, "v")] = Int(q, "PreCod");
  for (size_t i = 0; i < codigos.size(); ++i) {
    auto p = proprio.find(codigos[i]);
    auto a = alternativo.find(codigos[i]);
    r[i] = p != proprio.end() ? p->second : a != alternativo.end() ? a->second : 0;
  }
  return r;
}

int TDM::FazIntFor(int frn, const std::string& codfor, int codInt, const std::string& und, int emb, double ind) {
  bool ok = FazInterno("replace cdpre00x set PreCod=" + std::to_string(codInt) + ",PreFor=" + std::to_string(frn) +
                           ",PreCodFor=" + QuotedStr(codfor) + ",PreUnd=" + QuotedStr(und) +
                           ",PreEmb=" + std::to_string(emb) + ",PreInd=" + Num("#####0.0000", ind),
                       'E');
  return ok ? 0 : -1;
}

bool TDM::TemPdv() { return FazInterno("select TerCod from QRL006 where TerTip='0'", 'A') && TemLinha(qrInterno); }

TSaldoEstoque TDM::PegaSaldoDiario(int fil, int cod, TDateTime data) {
  TSaldoEstoque r;
  FazDMConsult("select PreFil,PreCod,PreDat,PreQtd,PreCsm,PreCst,PreCsv,PreVnd from cdpre00ed where PreFil=" +
               std::to_string(fil) + " and PreCod=" + std::to_string(cod) + " and PreDat<=" + Data(data) +
               " order by PreDat desc limit 1");
  if (TemLinha(qrDMConsult) && Int(qrDMConsult, "PreCod") != 0) {
    r.fil = Int(qrDMConsult, "PreFil");
    r.Cod = Int(qrDMConsult, "PreCod");
    r.dat = Dat(qrDMConsult, "PreDat");
    r.qtd = Flt(qrDMConsult, "PreQtd");
    r.csm = Flt(qrDMConsult, "PreCsm");
    r.cst = Flt(qrDMConsult, "PreCst");
    r.csv = Flt(qrDMConsult, "PreCsv");
    r.vnd = Flt(qrDMConsult, "PreVnd");
  }
  return r;
}

