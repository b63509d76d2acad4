#include "fiscal/emissao/regras.h"

#include <algorithm>

#include "core/dm/udm_sql.h"
#include "core/funcs/funcoes.h"
#include "core/funcs/interestadual.h"
#include "platform/rtl/sysutils.h"

namespace emissao {

std::string Numero(double v, int casas) {
  std::string mascara = casas > 0 ? "0." + std::string(size_t(casas), '0') : "0";
  std::string s = FormatFloat(mascara, v);
  std::replace(s.begin(), s.end(), ',', '.');
  if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);   // "-0.00"
  return s;
}

std::string Texto(const std::string& s) { return QuotedStr(s); }

std::string Codigo(const std::string& s) {
  std::string t = Trim(s);
  return udm::SoDigitos(t) ? t : QuotedStr(t);
}

std::string Junta(const TColunas& c) {
  std::string r;
  for (const TColuna& x : c) r += (r.empty() ? "" : ",") + x.nome + "=" + x.valor;
  return r;
}

std::string Valor(const TColunas& c, const std::string& nome) {
  for (const TColuna& x : c)
    if (x.nome == nome) return x.valor;
  return "";
}

TColunas ColunasComuns(const TItemComum& i) {
  std::string cba = Trim(i.cba);
  std::string barras = (cba.size() == 13 || cba.size() == 8) ? Codigo(cba) : "0";
  return {{"NotFil", std::to_string(i.fil)},
          {"NotOrd", std::to_string(i.ord)},
          {"NotCQt", Numero(i.qtd, 4)},
          {"NotTQt", Numero(i.qtd, 4)},
          {"NotCVl", Numero(i.unt, i.casas)},
          {"NotTVl", Numero(i.unt, i.casas)},
          {"NotTot", Numero(i.tot, 2)},
          {"NotInt", std::to_string(i.prod)},
          {"NotCod", Codigo(i.cod)},
          {"NotCUn", Texto(i.und)},
          {"NotTUn", Texto(i.und)},
          {"NotCEmb", std::to_string(i.emb)},
          {"NotTEmb", std::to_string(i.emb)},
          {"NotCbaTrib", barras},
          {"NotCbaCom", barras}};
}

double TotalItem(double qtd, double unt) { return TruncaDec(2, qtd * unt); }

namespace {

// A reduction figure of 0 means none (the figure is the share of the base that is taxed).
double R(double x) { return x == 0 ? 100 : x; }
double B(double tot, double r) { return r != 100 ? tot * (100 - r) / 100 : tot; }
std::string T(double r) { return r == 100 ? "0" : Numero(r, 2); }

// The rate of the item's own ICMS in a sale to another state: the one the branch's state and
// the destination give (4 % for imported goods whatever the states), or the product's rate
// recorded for the destination when it is lower. Without an interstate rate (the destination is
// the branch's own state) the product's own rate: an item is never taxed at 0 for want of one.
double AliquotaInterestadual(const TProd& p) {
  const TIUF& u = p.IUF;
  if (u.IcmIUF <= 0) return p.icmAlq;
  const double alq = OrigemImportada(p.ori) ? std::min(u.IcmIUF, kAliquotaImportados) : u.IcmIUF;
  return u.icmAlq > 0 ? std::min(alq, u.icmAlq) : alq;
}

}  // namespace

std::string RecusaDialogo(const TItemDialogo& e) {
  const TProd& p = e.prod;
  const TIUF& u = p.IUF;
  const bool interestadual = e.nat.idDest == "2";
  const std::string classe = interestadual && u.icmCod != 0 ? Trim(u.icmImp) : p.icmImp;
  if (e.CRT == "1" || !interestadual || classe != "FF" || !(e.industria && p.TipIte == "04") || u.icmAlq > 0)
    return "";
  return "A substituição tributária do produto não pode ser calculada: informe a alíquota interna do Estado " +
         Trim(u.est) + " no Imposto Interestadual do produto !!!";
}

TColunas ImpostosDialogo(const TItemDialogo& e) {
  TColunas c;
  auto add = [&](const char* n, std::string v) { c.push_back({n, std::move(v)}); };
  const TProd& p = e.prod;
  const double tot = e.tot;
  const bool proprio = p.TipIte == "04";
  const TTrib& S = proprio ? e.nat.Prop : e.nat.Terc;
  const bool industrial = e.industria && proprio;
  const bool simples = e.CRT == "1" || e.CRT == "2";

  // PIS and COFINS: computed under the normal regime for products whose PIS code is 01 or 02
  // (the code of PIS decides for both taxes).
  if (!simples) {
    if (p.pisCod == "01" || p.pisCod == "02") {
      add("NotPCst", Texto(S.TRIB.CST_PIS));
      add("NotPBas", Numero(tot, 2));
      add("NotPAlq", Numero(S.TRIB.ALQ_PIS, 3));
      add("NotPImp", Numero(tot * S.TRIB.ALQ_PIS / 100, 2));
      add("NotCCst", Texto(S.TRIB.CST_COF));
      add("NotCBas", Numero(tot, 2));
      add("NotCAlq", Numero(S.TRIB.ALQ_COF, 3));
      add("NotCImp", Numero(tot * S.TRIB.ALQ_COF / 100, 2));
    } else {
      add("NotPCst", Texto(p.pisCod));
      add("NotCCst", Texto(p.cofCod));
    }
  } else {
    add("NotPCst", Texto(S.TRIB.CST_PIS));
    add("NotCCst", Texto(S.TRIB.CST_COF));
  }

  // IPI, normal regime only; its value enters the substitution bases.
  double ipi = 0;
  if (!simples) {
    add("NotIpiCod", Texto(p.IpiCst));
    if (p.IpiCod <= 2) {
      double base = tot;
      if (p.IpiClc == "U") {
        ipi = e.qtd * e.emb * p.IpiAlq;
      } else if (p.IpiClc == "%") {
        add("NotIpiAlq", Numero(p.IpiAlq, 2));
        ipi = p.IpiAlq / 100 * tot;
      }
      add("NotIpiBas", Numero(base, 2));
      add("NotIpiVal", Numero(ipi, 2));
    }
  }

  // ICMS. A sale to another state takes the tax code the product has for that state, when it
  // has one, and names the agreement recorded with it.
  const TIUF& u = p.IUF;
  const bool interestadual = e.nat.idDest == "2";
  const std::string classe = interestadual && u.icmCod != 0 ? Trim(u.icmImp) : p.icmImp;
  if (interestadual) add("NotCnv", std::to_string(u.prtCod));
  if (e.CRT == "1") {
    if (classe == "II") {
      add("NotCFOP", Texto(S.ISENTO.CFOP));
      add("NotICst", Texto(S.ISENTO.CST_ICMS));
    } else if (classe == "FF") {
      add("NotCFOP", Texto(S.SUBST.CFOP));
      add("NotICst", Texto(S.SUBST.CST_ICMS));
    } else {
      add("NotCFOP", Texto(S.TRIB.CFOP));
      if ((e.nat.cod == 2 || e.nat.cod == 3) && e.dPes == 2) {
        add("NotICst", Texto(S.TRIB.CST_ICMS));
        add("NotIBas", Numero(tot, 2));
        add("NotIAlq", Numero(p.icmAlq, 2));
        add("NotIImp", Numero(tot * p.icmAlq / 100, 2));
      } else {
        add("NotICst", Texto(S.TRIB.CST_ICMS_RED));
      }
    }
    return c;
  }

  // The own ICMS at the interstate rate and the substitution at the destination, by the
  // state's row: its base figure, its MVA (else the product's, adjusted by the two rates when the
  // destination's is higher) and the destination's rate; without that rate no ST, never a
  // negative one.
  auto substituicaoNoDestino = [&](const std::string& cst) {
    const double r = R(u.icmBas);
    const double base = B(tot, r);
    const double alq = AliquotaInterestadual(p);
    const double valor = alq / 100 * base;
    double m = p.mva;
    if (e.dPes != 1) {
      if (u.mva != 0) m = u.mva;
      else if (u.icmAlq > alq)
        m = ((1 + p.mva / 100) * (1 - alq / 100) / (1 - u.icmAlq / 100) - 1) * 100;
    }
    const double baseST = u.icmAlq > 0 ? (1 + m / 100) * base + ipi : 0;
    const double valorST = std::max(u.icmAlq / 100 * baseST - valor, 0.0);
    add("NotCFOP", Texto(S.SUBST.CFOP));
    add("NotICst", Texto(cst));
    add("NotIAlqRed", T(r));
    add("NotMVA", Numero(m, 3));
    add("NotIBas", Numero(base, 2));
    add("NotIAlq", Numero(alq, 2));
    add("NotIImp", Numero(valor, 2));
    add("NotISTRed", T(r));
    add("NotISTBas", Numero(baseST, 2));
    add("NotISTAlq", Numero(u.icmAlq, 2));
    add("NotISTImp", Numero(valorST, 2));
  };

  // Taxed goods of third parties: a base figure of 0 is a full reduction of nothing (the
  // reduced-base situation with the full base); the situation comes always from Terc.
  auto tributado = [&](double r, double alq) {
    add("NotCFOP", Texto(S.TRIB.CFOP));
    add("NotICst", Texto(r == 100 ? e.nat.Terc.TRIB.CST_ICMS : e.nat.Terc.TRIB.CST_ICMS_RED));
    add("NotIAlqRed", T(r));
    add("NotIBas", Numero(B(tot, r), 2));
    add("NotIAlq", Numero(alq, 2));
    add("NotIImp", Numero(B(tot, r) * alq / 100, 2));
  };

  if (classe == "II") {
    add("NotCFOP", Texto(S.ISENTO.CFOP));
    add("NotICst", Texto(S.ISENTO.CST_ICMS));
    if (interestadual) {
      double r = R(u.icmBas), alq = AliquotaInterestadual(p), base = B(tot, r);
      add("NotIAlqRed", T(r));
      add("NotIBas", Numero(base, 2));
      add("NotIAlq", Numero(alq, 2));
      add("NotIImp", Numero(alq / 100 * base, 2));
    }
  } else if (classe == "FF") {
    double r = R(p.icmBas);
    std::string cst = r == 100 ? S.SUBST.CST_ICMS : S.SUBST.CST_ICMS_RED;
    if (!industrial && interestadual && u.prtCod != 0 && u.icmAlq > 0) {
      // Sold to a state an agreement binds, with the destination's rate: the shop is the
      // substitute there and carries the ST it owes the destination.
      substituicaoNoDestino(R(u.icmBas) == 100 ? "10" : "70");
    } else if (!industrial && interestadual) {
      // No agreement binds the destination: nothing of the substitution goes with the goods;
      // they are sold taxed, at the interstate rate.
      tributado(R(u.icmBas), AliquotaInterestadual(p));
    } else if (!industrial) {
      // The substitution was paid before: the sale carries no ICMS of its own.
      add("NotCFOP", Texto(S.SUBST.CFOP));
      add("NotICst", Texto(cst));
      add("NotIBas", Numero(0, 2));
      add("NotIAlq", Numero(u.IcmIUF, 2));
      add("NotIImp", Numero(0, 2));
    } else {
      // The industry computes the substitution itself.
      if (e.dPes == 1 && p.icmBasSmp == "N") {
        r = 100;
        cst = "10";
      }
      if (e.nat.idDest == "1") {
        double rs = r < 34 ? 100 : r;
        double base = B(tot, r), valor = p.icmAlq / 100 * base;
        double baseST = B(tot, rs) * (1 + p.mva / 100) + ipi;
        double valorST = p.icmAlq / 100 * baseST - valor;
        add("NotCFOP", Texto(S.SUBST.CFOP));
        add("NotICst", Texto(cst));
        add("NotIAlqRed", T(r));
        add("NotMVA", Numero(p.mva, 3));
        add("NotIBas", Numero(base, 2));
        add("NotIAlq", Numero(p.icmAlq, 2));
        add("NotIImp", Numero(valor, 2));
        add("NotISTRed", T(rs));
        add("NotISTBas", Numero(baseST, 2));
        add("NotISTAlq", Numero(p.icmAlq, 2));
        add("NotISTImp", Numero(valorST, 2));
      } else if (interestadual) {
        substituicaoNoDestino(cst);
      }
    }
  } else if (!industrial) {
    // A sale to another state takes the interstate rate, not the rate of the shop's own state.
    tributado(p.icmBas, interestadual ? AliquotaInterestadual(p) : p.icmAlq);
  } else {
    double r = p.icmBas;
    std::string cst = r == 100 ? S.TRIB.CST_ICMS : S.TRIB.CST_ICMS_RED;
    double alq = p.icmAlq;
    if (interestadual) {
      alq = AliquotaInterestadual(p);
      r = 100;
      cst = "00";
    }
    if (e.dPes == 1 && p.icmBasSmp == "N") {
      r = 100;
      cst = "00";
    }
    double base = B(tot, r);
    add("NotCFOP", Texto(S.TRIB.CFOP));
    add("NotICst", Texto(cst));
    add("NotIAlqRed", T(r));
    add("NotIBas", Numero(base, 2));
    add("NotIAlq", Numero(alq, 2));
    add("NotIImp", Numero(alq / 100 * base, 2));
  }
  return c;
}

TColunas ImpostosImportado(const TItemImportado& e) {
  TColunas c;
  auto add = [&](const char* n, std::string v) { c.push_back({n, std::move(v)}); };
  const TTrib& T = e.nat.Terc;
  const double tot = e.tot;
  auto zeros = [&] {
    add("NotIBas", "0");
    add("NotIAlq", "0");
    add("NotIImp", "0");
  };
  if (e.CRT == "1") {
    add("NotPCst", Texto(T.TRIB.CST_PIS));
    add("NotCCst", Texto(T.TRIB.CST_COF));
    if (e.icm == "II") {
      add("NotCFOP", Texto(T.ISENTO.CFOP));
      add("NotICst", Texto(T.ISENTO.CST_ICMS));
      zeros();
    } else if (e.icm == "FF") {
      add("NotCFOP", Texto(T.SUBST.CFOP));
      add("NotICst", Texto(T.SUBST.CST_ICMS));
      zeros();
      add("NotISTBas", Numero(e.basST, 2));
      add("NotISTAlq", Numero(e.alqST, 2));
      add("NotISTImp", Numero(e.impST, 2));
    } else {
      add("NotCFOP", Texto(T.TRIB.CFOP));
      if ((e.nat.cod == 2 || e.nat.cod == 3) && e.pesDst == 2) {
        add("NotICst", Texto(T.TRIB.CST_ICMS));
        add("NotIBas", Numero(tot, 2));
        add("NotIAlq", Numero(e.alq, 2));
        add("NotIImp", Numero(e.alq / 100 * tot, 2));
      } else {
        add("NotICst", Texto(T.TRIB.CST_ICMS_RED));
        zeros();
      }
    }
  } else if (e.CRT == "2" || e.CRT == "3") {
    add("NotPCst", Texto(T.TRIB.CST_PIS));
    add("NotPBas", Numero(tot, 2));
    add("NotPAlq", Numero(T.TRIB.ALQ_PIS, 3));
    add("NotPImp", Numero(T.TRIB.ALQ_PIS / 100 * tot, 2));
    add("NotCCst", Texto(T.TRIB.CST_COF));
    add("NotCBas", Numero(tot, 2));
    add("NotCAlq", Numero(T.TRIB.ALQ_COF, 3));
    add("NotCImp", Numero(T.TRIB.ALQ_COF / 100 * tot, 2));
    if (e.icm == "II") {
      add("NotCFOP", Texto(T.ISENTO.CFOP));
      add("NotICst", Texto(T.ISENTO.CST_ICMS));
      zeros();
    } else if (e.icm == "FF") {
      add("NotCFOP", Texto(T.SUBST.CFOP));
      add("NotICst", Texto(T.SUBST.CST_ICMS));
      zeros();
    } else {
      const double r = e.red;
      add("NotCFOP", Texto(T.TRIB.CFOP));
      add("NotICst", Texto(r == 100 ? T.TRIB.CST_ICMS : T.TRIB.CST_ICMS_RED));
      add("NotIAlqRed", r == 100 ? "0" : Numero(r, 2));
      add("NotIBas", Numero(r == 100 ? tot : (100 - r) * tot / 100, 2));
      add("NotIAlq", Numero(e.alq, 2));
      add("NotIImp", Numero(r == 100 ? tot * e.alq / 100 : (100 - r) / 100 * tot * e.alq / 100, 2));
    }
  }
  return c;
}

TColunas ColunasDevolucao(const TItemDevolvido& e) {
  const TItemRecebido& r = e.r;
  // The unit value as received, to four decimals; the total is what quantity and unit value
  // make, as the authority checks it.
  const double f = r.qtd > 0 ? e.qtd / r.qtd : 0;
  const double unt = r.qtd > 0 ? RoundTo(r.tot / r.qtd, 4) : 0;
  const double tot = RoundTo(e.qtd * unt, 2);
  const std::string cba = Trim(r.cba);
  TColunas c = ColunasComuns({e.fil, e.ord, r.cod, cba.empty() ? std::to_string(r.cod) : cba, r.und, r.emb, e.qtd, unt,
                              tot, cba, 4});
  auto add = [&](const char* n, std::string v) { c.push_back({n, std::move(v)}); };
  auto parte = [&](double v) { return Numero(v * f, 2); };
  add("NotIdeDev", std::to_string(r.ide));
  add("NotIteDev", std::to_string(r.ite));

  // Goods returned as the shop holds them: under substitution (its class, or the supplier
  // charged it), exempt, or taxed (with the reduced-base situation when the base was reduced).
  const TTrib& T = e.nat.Terc;
  const bool st = r.classe == "FF" || r.stBas > 0 || r.stVal > 0;
  const TCST& g = st ? T.SUBST : r.classe == "II" ? T.ISENTO : T.TRIB;
  const bool reduzida = r.icmRed > 0 && r.icmRed < 100;
  add("NotCFOP", Texto(g.CFOP));
  add("NotICst", Texto(reduzida && !Trim(g.CST_ICMS_RED).empty() ? g.CST_ICMS_RED : g.CST_ICMS));
  add("NotIAlqRed", reduzida ? Numero(r.icmRed, 2) : "0");
  add("NotIBas", parte(r.icmBas));
  add("NotIAlq", Numero(r.icmAlq, 2));
  add("NotIImp", parte(r.icmVal));
  // Substitution and IPI the supplier charged go back as the returned goods' figures.
  add("NotMva", Numero(r.mva, 3));
  add("NotISTBas", parte(r.stBas));
  add("NotISTAlq", Numero(r.stAlq, 3));
  add("NotISTImp", parte(r.stVal));
  add("NotISTBasDev", parte(r.stBas));
  add("NotISTValDev", parte(r.stVal));
  const bool simples = e.CRT == "1" || e.CRT == "2";
  if (!simples) {
    add("NotIpiCod", Texto(Trim(r.ipiCst)));
    if (!Trim(r.ipiEnq).empty()) add("NotIpiEnq", Texto(Trim(r.ipiEnq)));
    add("NotIpiBas", parte(r.ipiBas));
    add("NotIpiAlq", Numero(r.ipiAlq, 2));
    add("NotIpiVal", parte(r.ipiVal));
  }
  add("NotIpiBasDev", parte(r.ipiBas));
  add("NotIpiValDev", parte(r.ipiVal));

  // PIS and COFINS: under the normal regime the received figures in proportion (the nature's
  // situation and rate on the total when the entry kept none); under the Simples the nature's
  // situation only.
  if (simples) {
    add("NotPCst", Texto(T.TRIB.CST_PIS));
    add("NotCCst", Texto(T.TRIB.CST_COF));
  } else {
    auto imposto = [&](const char* cst, const char* bas, const char* alq, const char* imp, const std::string& recebido,
                       double rBas, double rAlq, double rVal, const std::string& natCst, double natAlq) {
      if (!Trim(recebido).empty()) {
        add(cst, Texto(Trim(recebido)));
        add(bas, parte(rBas));
        add(alq, Numero(rAlq, 3));
        add(imp, parte(rVal));
      } else {
        add(cst, Texto(natCst));
        add(bas, Numero(tot, 2));
        add(alq, Numero(natAlq, 3));
        add(imp, Numero(tot * natAlq / 100, 2));
      }
    };
    imposto("NotPCst", "NotPBas", "NotPAlq", "NotPImp", r.pisCst, r.pisBas, r.pisAlq, r.pisVal, T.TRIB.CST_PIS,
            T.TRIB.ALQ_PIS);
    imposto("NotCCst", "NotCBas", "NotCAlq", "NotCImp", r.cofCst, r.cofBas, r.cofAlq, r.cofVal, T.TRIB.CST_COF,
            T.TRIB.ALQ_COF);
  }
  return c;
}

double TPainelImpostos::ReducaoST(double icmRed, double icmAlq, double stRedAtual) {
  if (icmRed == 0) return stRedAtual;
  return icmRed / 100 * icmAlq <= 7.1 ? icmRed : 0;
}

void TPainelImpostos::MudouReducaoIcms() {
  icmBas = tot - icmRed / 100 * tot;
  icmImp = icmBas * icmAlq / 100;
  stRed = ReducaoST(icmRed, icmAlq, stRed);
}

void TPainelImpostos::MudouBaseIcms() { icmImp = icmBas * icmAlq / 100; }

void TPainelImpostos::MudouAliquotaIcms() {
  icmImp = icmBas * icmAlq / 100;
  stRed = ReducaoST(icmRed, icmAlq, stRed);
}

void TPainelImpostos::MudouMvaOuReducaoST() {
  double bruto = Currency(tot + mva / 100 * tot).ToDouble();   // kept to four decimals
  stBas = bruto - stRed / 100 * bruto;
  stImp = stBas * stAlq / 100 - icmImp;
}

void TPainelImpostos::MudouBaseOuAliquotaST() { stImp = stBas * stAlq / 100 - icmImp; }

TColunas ColunasPainel(const TPainelImpostos& p, int natureza) {
  TColunas c = {{"NotCFOP", Texto(p.cfop)},
                {"NotICST", Texto(p.icmCst)},
                {"NotIAlqRed", Numero(p.icmRed, 2)},
                {"NotIBas", Numero(p.icmBas, 2)},
                {"NotIAlq", Numero(p.icmAlq, 2)},
                {"NotIImp", Numero(p.icmImp, 2)},
                {"NotMva", Numero(p.mva, 3)},
                {"NotISTRed", Numero(p.stRed, 3)},
                {"NotISTBas", Numero(p.stBas, 2)},
                {"NotISTAlq", Numero(p.stAlq, 3)},
                {"NotISTImp", Numero(p.stImp, 2)}};
  const bool fornecedor = DevolucaoFornecedor(natureza);
  if (fornecedor) {
    c.push_back({"NotISTBasDev", Numero(p.stBas, 2)});
    c.push_back({"NotISTValDev", Numero(p.stImp, 2)});
  }
  for (TColuna x : TColunas{{"NotPCST", Texto(p.pisCst)},
                            {"NotPBas", Numero(p.pisBas, 2)},
                            {"NotPAlq", Numero(p.pisAlq, 2)},
                            {"NotPImp", Numero(p.pisImp, 2)},
                            {"NotCCST", Texto(p.cofCst)},
                            {"NotCBas", Numero(p.cofBas, 2)},
                            {"NotCAlq", Numero(p.cofAlq, 2)},
                            {"NotCImp", Numero(p.cofImp, 2)},
                            {"NotIpiCod", Texto(p.ipiCst)},
                            {"NotIpiEnq", Texto(p.ipiEnq)},
                            {"NotIpiBas", Numero(p.ipiBas, 2)},
                            {"NotIpiAlq", Numero(p.ipiAlq, 2)},
                            {"NotIpiVal", Numero(p.ipiImp, 2)}})
    c.push_back(x);
  if (fornecedor) {
    c.push_back({"NotIpiBasDev", Numero(p.ipiBas, 2)});
    c.push_back({"NotIpiValDev", Numero(p.ipiImp, 2)});
  }
  return c;
}

TColunas ColunasTotais(const TTotaisNota& t) {
  return {{"NotVco", Numero(t.vco, 2)},      {"NotTot", Numero(t.nf, 2)},      {"NotBas", Numero(t.bas, 2)},
          {"NotIcm", Numero(t.icm, 2)},      {"NotIpi", Numero(t.ipi, 2)},     {"NotPisTot", Numero(t.pis, 2)},
          {"NotCofTot", Numero(t.cof, 2)},   {"NotBasST", Numero(t.basST, 2)}, {"NotIcmST", Numero(t.icmST, 2)},
          {"NotOut", Numero(t.out, 2)}};
}

}  // namespace emissao
