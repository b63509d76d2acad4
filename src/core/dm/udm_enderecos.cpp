// Small lookups and text services of the data module: municipalities, packed phone texts, ages,
// the banks' daily balances and the text of a reference period.
#include <cmath>

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/libfuncs.h"

using namespace udm;

namespace {

TMunic LeMunicipio(TDataSet& q) {
  TMunic r;
  if (TemLinha(q)) {
    r.codIBGE = Txt(q, "CidCod");
    r.nom = Txt(q, "CidNom");
    r.est = Txt(q, "CidEst");
    r.estIBGE = Txt(q, "CidEstIBGE");
  }
  r.nac = "Brasil";
  r.nacIBGE = "1058";
  return r;
}

// An amount as SQL text: two decimals and a decimal point whatever its value (0 gives "0.00").
std::string Valor(double v) { return MoedaSQL(Currency(v)); }

}  // namespace

TMunic TDM::PegaDadosMunIBGE(const std::string& IBGE) {
  FazDMConsult("select CidCod,CidNom,CidEst,CidEstIBGE from tbcid000 where CidCod=" + QuotedStr(IBGE));
  return LeMunicipio(qrDMConsult);
}

TMunic TDM::PegaDadosMunNome(const std::string& est, const std::string& mun) {
  FazDMConsult("select CidCod,CidNom,CidEst,CidEstIBGE from tbcid000 where CidEst=" + QuotedStr(est) +
               "   and CidNom=" + QuotedStr(mun));
  return LeMunicipio(qrDMConsult);
}

TTel TDM::GetTel(const std::string& tel) {
  TTel r;
  r.num = std::string(12, ' ');
  r.obs = std::string(20, ' ');
  std::string ddd = Copy(tel, 3, 2);
  if (ddd == "00" || Trim(ddd).empty()) return r;
  r.tip = static_cast<int32_t>(StrToIntDef(Copy(tel, 1, 2), 0));
  r.ddd = static_cast<int32_t>(StrToIntDef(ddd, 12));
  r.num = Copy(tel, 5, 12);
  r.obs = Copy(tel, 17, 20);
  return r;
}

std::string TDM::PutTel(const TTel& tel) {
  return FormatFloat("00", tel.tip) + FormatFloat("00", tel.ddd) + Copy(PadRight(tel.num, 12), 1, 12) + tel.obs;
}

std::string TDM::FormataTel(const TTel& tel) {
  if (tel.tip == 8) return "    " + std::string(" ") + tel.num + "  " + tel.obs;
  return "(" + FormatFloat("00", tel.ddd) + ") " + Copy(tel.num, 1, 8) + "-" + Copy(tel.num, 9, 4) + " " + tel.obs;
}

TIdade TDM::GeraIdade(TDateTime dtN) {
  TIdade r;
  int y = 0, m = 0, d = 0;
  // a value that is no date (out of the calendar's range) counts as born today
  bool valida = std::isfinite(dtN) && dtN > -693594 && dtN < 2958466;
  if (valida) {
    DecodeDate(dtN, y, m, d);
    valida = y >= 1;
  }
  if (!valida) dtN = Date();
  r.dtN = dtN;
  r.dtH = Now();
  r.tot = DifDias(r.dtH, r.dtN);

  // Whole months are counted from the birth date (a day the month lacks falls on its last
  // day); the days are those left after the last whole month.
  TDateTime nasc = DateOf(r.dtN), hoje = DateOf(r.dtH);
  int ny, nm, nd, hy, hm, hd;
  DecodeDate(nasc, ny, nm, nd);
  DecodeDate(hoje, hy, hm, hd);
  int meses = (hy - ny) * 12 + (hm - nm);
  if (meses > 0 && IncMonth(nasc, meses) > hoje) --meses;
  int anos = 0, dias = 0;
  if (meses < 0 || nasc > hoje) {
    meses = 0;   // a birth date still to come
  } else {
    dias = static_cast<int>(hoje - IncMonth(nasc, meses));
    anos = meses / 12;
    meses %= 12;
  }
  r.ano = static_cast<uint16_t>(anos);
  r.mes = static_cast<uint16_t>(meses);
  r.dia = static_cast<uint16_t>(dias);

  if (DateOf(r.dtN) == Date()) {
    r.ext = "Recém Nascido";
    return r;
  }
  std::string ext;
  auto junta = [&](int n, const char* um, const char* varios) {
    if (n == 0) return;
    if (!ext.empty()) ext += ", ";
    ext += n == 1 ? std::string(um) : FormatFloat("###", n) + varios;
  };
  junta(anos, "1 Ano", " Anos");
  junta(meses, "1 Mes", " Meses");
  junta(dias, "1 Dia", " Dias");
  r.ext = ext;
  return r;
}

double TDM::PegaSaldoBco(int bco, TDateTime dat) {
  FazDMConsult("select saldo from qrl080s where banco=" + std::to_string(bco) + " and Data<=" + Data(dat) +
               " order by Data DESC limit 1");
  return TemLinha(qrDMConsult) ? Flt(qrDMConsult, "saldo") : 0;
}

bool TDM::AcertaSaldoBco(int bco, TDateTime dat, double val, const std::string& DC, const std::string& oque) {
  double v = val;
  if (DC == "C") v = -v;
  if (oque == "E") v = -v;   // removing an entry undoes it
  std::string b = std::to_string(bco);
  if (!FazInterno("select Saldo from qrl080s where Banco=" + b + "   and Data=" + Data(dat), 'A')) return false;
  if (!TemLinha(qrInterno) && !FazInterno("insert into qrl080s set Banco=" + b + ",Data =" + Data(dat) +
                                              ",Saldo=" + Valor(PegaSaldoBco(bco, dat - 1)),
                                          'E'))
    return false;
  return FazInterno("update qrl080s set saldo=saldo+" + Valor(v) + " where Banco=" + b + "   and Data>=" + Data(dat),
                    'E');
}

std::string TDM::ConvRef(const std::string& ref) {
  int64_t ano = 0, mes = 0;
  if (!TryStrToInt(Copy(ref, 1, 4), ano) || !TryStrToInt(Copy(ref, 5, 2), mes)) return "";
  return TrimRight(NomeMes(static_cast<int>(mes))) + " / " + FormatFloat("0000", static_cast<double>(ano));
}
