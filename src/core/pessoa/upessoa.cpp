#include "core/pessoa/upessoa.h"

#include <algorithm>
#include <vector>

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/funcoes.h"

using namespace udm;

namespace {

const char* const kSelectPessoa =
    "select p.PesCod, p.PesCPFJ   ,p.PesDoc,p.PesDocExp, p.PesInsMun ,p.PesSuf, p.PesTip    ,t.TipDsc, p.PesCnt    , "
    "p.PesNom    ,p.PesFan, p.PesEma    , p.PesEnd    ,p.PesEndNum,p.PesCmp, p.PesBai    ,p.PesCep, "
    "p.PesCidIBGE,m.CidNom, m.CidEstIBGE,m.CidEst, m.CidNacIBGE,m.CidNac, p.PesDti    ,p.PesUsi from cdpes000 p left "
    "outer join tbcid000 m on (m.CidCod=p.PesCidIBGE) left outer join tbtip021 t on (t.TipCod=p.PesTip) where ";
const char* const kSelectCliente =
    "select CliCad,CliCod,CliLim,CliCtaIFI,CliAtv,CliTrt,CliPrf,CliDtn,CliCiv,CliSex,Cliate,CliEndRef,CliPai,CliMae "
    "from cdcli000 where ";
const char* const kSelectFornecedor =
    "select ForCad,ForCod,ForAtv,ForCon,ForVnd,ForVndEma,ForCRT,ForAlqSmp from cdfor000 where ";

constexpr unsigned kChaveDuplicada = 1062;   // MySQL: duplicate entry for a key

struct Movimento {
  int fil;
  TDateTime dat;
  int seq;
  std::string dc;
  double val;
};

}  // namespace

TPessoa::TPessoa(TDM* dm) : dm_(dm) { Limpa(); }

TDM& TPessoa::Dm() const { return dm_ ? *dm_ : *DM; }

// Executes a statement on the module's internal query. 1 when the key is taken, 0 done, -1 any
// other failure (logged as the internal runner logs).
int TPessoa::Executa(const std::string& sql) {
  TSQLQuery& q = Dm().qrInterno;
  try {
    q.Close();
    q.SQL.Clear();
    q.SQL.Add(sql);
    q.ExecSQL();
    return 0;
  } catch (const EDatabaseError& e) {
    q.Close();
    if (e.ErrorCode == kChaveDuplicada) return 1;
    GravaLogErro("Int", sql, e);
    FErroGravacao = e.Message();
    return -1;
  } catch (const std::exception& e) {
    q.Close();
    GravaLogErro("Int", sql, e);
    FErroGravacao = e.what();
    return -1;
  }
}

void TPessoa::Limpa() {
  cod = codPes = 0;
  nom = fan = cnt = cpfj = doc = docExp = insmun = suframa = "";
  ender = endnum = cmp = bairro = est = cidIBGE = nacIBGE = cep = email = "";
  FEIBGE = FCid = FNac = FUsi = "";
  ate = sex = civ = pai = mae = atvcli = ifi = endref = "";
  atvfor = con = contel = vend = ventel = venema = "";
  pes = prf = trt = 0;
  lim = Currency();
  alqIcms = 0;
  dti = dtn = Now();
  CRT = nfe::crtRegimeNormal;
}

void TPessoa::CarregaPessoa(const std::string& onde) {
  if (!Dm().FazInterno(kSelectPessoa + onde, 'A') || !TemLinha(Dm().qrInterno)) return;
  TDataSet& q = Dm().qrInterno;
  codPes = Int(q, "PesCod");
  cpfj = Txt(q, "PesCPFJ");
  doc = Txt(q, "PesDoc");
  docExp = Txt(q, "PesDocExp");
  insmun = Txt(q, "PesInsMun");
  suframa = Txt(q, "PesSuf");
  pes = Int(q, "PesTip");
  cnt = Txt(q, "PesCnt");
  nom = Txt(q, "PesNom");
  fan = Txt(q, "PesFan");
  email = Txt(q, "PesEma");
  ender = Txt(q, "PesEnd");
  endnum = Txt(q, "PesEndNum");
  cmp = Txt(q, "PesCmp");
  bairro = Txt(q, "PesBai");
  // The postal code is kept as a number, which drops the leading zero of São Paulo's codes.
  // 0, what a person without one is saved with, is no postal code.
  cep = SoNumeros(Txt(q, "PesCep"));
  if (cep.find_first_not_of('0') == std::string::npos) cep.clear();
  if (!cep.empty() && cep.size() < 8) cep.insert(0, 8 - cep.size(), '0');
  cidIBGE = Txt(q, "PesCidIBGE");
  FCid = Txt(q, "CidNom");
  FEIBGE = Txt(q, "CidEstIBGE");
  est = Txt(q, "CidEst");
  nacIBGE = Txt(q, "CidNacIBGE");
  FNac = Txt(q, "CidNac");
  dti = Dat(q, "PesDti");
  FUsi = Txt(q, "PesUsi");
}

void TPessoa::CarregaCliente() {
  TDataSet& q = Dm().qrInterno;
  codPes = Int(q, "CliCad");
  cod = Int(q, "CliCod");
  lim = q.FieldByName("CliLim").AsCurrency();
  ifi = Txt(q, "CliCtaIFI");
  atvcli = Txt(q, "CliAtv");
  // stored as text in some databases: a value that is no number reads as 0 instead of failing
  trt = static_cast<int>(StrToIntDef(Trim(Txt(q, "CliTrt")), 0));
  prf = static_cast<int>(StrToIntDef(Trim(Txt(q, "CliPrf")), 0));
  dtn = Dat(q, "CliDtn");
  civ = Txt(q, "CliCiv");
  sex = Txt(q, "CliSex");
  ate = Txt(q, "Cliate");
  endref = Txt(q, "CliEndRef");
  pai = Txt(q, "CliPai");
  mae = Txt(q, "CliMae");
}

void TPessoa::CarregaFornecedor() {
  TDataSet& q = Dm().qrInterno;
  codPes = Int(q, "ForCad");
  cod = Int(q, "ForCod");
  atvfor = Txt(q, "ForAtv");
  con = Txt(q, "ForCon");
  vend = Txt(q, "ForVnd");
  venema = Txt(q, "ForVndEma");
  bool ok = false;
  CRT = nfe::StrToCRT(ok, Txt(q, "ForCRT"));
  if (!ok) CRT = nfe::crtRegimeNormal;
  alqIcms = Flt(q, "ForAlqSmp");
}

int TPessoa::existeCPFJ(const std::string& CPFJ) {
  if (Dm().FazInterno("select PesCod from cdpes000 where PesCPFJ=" + QuotedStr(Trim(CPFJ)), 'A') &&
      TemLinha(Dm().qrInterno))
    return Int(Dm().qrInterno, "PesCod");
  return -1;
}

int TPessoa::JaUsado(int CodPes) {
  if (PFC != "C") return 0;
  if (Dm().FazInterno("select CliCod from cdcli000 where CliCad=" + std::to_string(CodPes), 'A') &&
      TemLinha(Dm().qrInterno))
    return Int(Dm().qrInterno, "CliCod");
  return -1;
}

int TPessoa::buscaCPFJ(const std::string& CPFJ) {
  Limpa();
  cpfj = SoNumeros(CPFJ);
  if (!Dm().FazInterno("select PesCod from cdpes000 where PesCPFJ=" + QuotedStr(Trim(cpfj)), 'A') ||
      !TemLinha(Dm().qrInterno))
    return -1;
  CarregaPessoa("p.PesCPFJ=" + QuotedStr(Trim(cpfj)));
  if (PFC == "C") {
    if (!Dm().FazInterno(kSelectCliente + std::string("CliCad=") + std::to_string(codPes), 'A') ||
        !TemLinha(Dm().qrInterno))
      return 1;
    CarregaCliente();
  } else if (PFC == "F") {
    if (Dm().FazInterno(kSelectFornecedor + std::string("ForCad=") + std::to_string(codPes), 'A') &&
        TemLinha(Dm().qrInterno))
      CarregaFornecedor();
  }
  return 0;
}

int TPessoa::buscaCod(int codigo) {
  Limpa();
  if (codigo == 0) return -1;
  cod = codigo;
  bool achou = false;
  if (PFC == "C") {
    achou = Dm().FazInterno(kSelectCliente + std::string("CliCod=") + std::to_string(codigo), 'A') &&
            TemLinha(Dm().qrInterno);
    if (achou) CarregaCliente();
  } else if (PFC == "F") {
    achou = Dm().FazInterno(kSelectFornecedor + std::string("ForCod=") + std::to_string(codigo), 'A') &&
            TemLinha(Dm().qrInterno);
    if (achou) CarregaFornecedor();
  }
  if (!achou) return -1;
  if (codPes == 0) return 0;
  CarregaPessoa("p.PesCod=" + std::to_string(codPes));
  return 0;
}

bool TPessoa::GravaLinha(const std::string& tabela, const std::string& campoCod, const std::string& maxSql,
                         int& codigo, const std::string& colunas) {
  if (codigo != 0) {
    // The row is written with the listed columns only: whatever else it holds (columns of other
    // layouts and of other screens) stays as it is.
    std::string sql = "insert into " + tabela + " set " + campoCod + "=" + std::to_string(codigo) + colunas +
                      " on duplicate key update " + colunas.substr(1);
    return Executa(sql) == 0;
  }
  // A new row: the highest code plus one. When another workstation takes that code between the
  // read and the insert, the insert is refused and the next code is tried: nobody's row is
  // overwritten. Inside a transaction the read sees the table as it was at the transaction's
  // first read, never the other workstation's row: the next code is counted from the one refused.
  int recusado = 0;
  for (int tentativa = 0; tentativa < 50; ++tentativa) {
    Dm().FazConsult(maxSql);
    if (!Dm().qrConsult.Active()) return false;
    int novo = std::max(static_cast<int>(Dm().qrConsult.Fields(0).AsInteger()), recusado) + 1;
    int r = Executa("insert into " + tabela + " set " + campoCod + "=" + std::to_string(novo) + colunas);
    recusado = novo;
    if (r == 0) {
      codigo = novo;
      return true;
    }
    if (r < 0) return false;
  }
  return false;
}

int TPessoa::grava() {
  FErroGravacao.clear();
  std::string p = ",PesNom=" + QuotedStr(nom) + ",PesFan=" + QuotedStr(fan) + ",PesCnt=" + QuotedStr(cnt) +
                  ",PesCPFJ=" + QuotedStr(cpfj) + ",PesDoc=" + QuotedStr(doc) + ",PesDocExp=" + QuotedStr(docExp) +
                  ",PesInsMun=" + QuotedStr(insmun) + ",PesSuf=" + QuotedStr(suframa) +
                  ",PesTip=" + std::to_string(pes) + ",PesEnd=" + QuotedStr(ender) +
                  ",PesEndNum=" + QuotedStr(endnum) + ",PesCmp=" + QuotedStr(cmp) + ",PesBai=" + QuotedStr(bairro) +
                  ",PesEst=" + QuotedStr(est) + ",PesCidIBGE=" + QuotedStr(cidIBGE) +
                  ",PesCep=" + (cep.empty() ? std::string("0") : QuotedStr(cep)) + ",PesEma=" + QuotedStr(email) +
                  // no date is the zero timestamp the column always took for it
                  ",PesDti=" + QuotedStr(dti == 0 ? "0000-00-00 00:00:00" : FormatDateTime("yyyy-mm-dd 00:00:00", dti)) +
                  ",PesUsi=" + QuotedStr(FUsi);
  if (!GravaLinha("cdpes000", "PesCod", "select max(PesCod) as codigo from cdpes000", codPes, p)) return -1;

  if (PFC == "C") {
    std::string c = ",CliCad=" + std::to_string(codPes) + ",CliLim=" + NumSQL(FormatCurr("#######0.00", lim)) +
                    ",CliEndRef=" + QuotedStr(endref) + ",CliCtaIFI=" + QuotedStr(ifi) + ",CliSex=" + QuotedStr(sex) +
                    ",CliAtv=" + QuotedStr(atvcli) + ",CliDtn=" + QuotedStr(FormatDateTime("yyyymmdd", dtn)) +
                    ",CliPai=" + QuotedStr(pai) + ",CliMae=" + QuotedStr(mae);
    if (!GravaLinha("cdcli000", "CliCod", "select max(CliCod) as CliCod from cdcli000", cod, c)) return -2;
  } else if (PFC == "F") {
    std::string f = ",ForCad=" + std::to_string(codPes) + ",ForAtv=" + QuotedStr(atvfor) + ",ForCon=" + QuotedStr(con) +
                    ",ForVnd =" + QuotedStr(vend) + ",ForVndEma=" + QuotedStr(venema) +
                    ",ForCRT=" + QuotedStr(nfe::CRTToStr(CRT)) + ",ForAlqSmp=" + Num("######0.000", alqIcms);
    if (!GravaLinha("cdfor000", "ForCod", "select max(ForCod) as ForCod from cdfor000", cod, f)) return -2;
  }
  return 0;
}

int TPessoa::ValidaNomeJaExiste(const std::string& Value) {
  return Dm().FazInterno("select PesNom from cdpes000 where PesNom=" + QuotedStr(Value) +
                            " and PesCod<>" + std::to_string(codPes),
                        'A') &&
                 TemLinha(Dm().qrInterno)
             ? 1
             : 0;
}

int TPessoa::ChecarCRT(nfe::TdfCRT Value) {
  if (CRT == Value) return 0;
  CRT = Value;
  return 1;
}

void TPessoa::PegaCli(TCli& c) const {
  c.atv = atvcli;
  c.cod = cod;
  c.codPes = codPes;
  c.pes = pes;
  c.CPFJ = cpfj;
  c.ins = doc;
  c.exp = docExp;
  c.insMun = insmun;
  c.suf = suframa;
  c.raz = nom;
  c.nom = fan;
  c.email = email;
  c.ender = ender;
  c.endNum = endnum;
  c.bai = bairro;
  c.cep = cep;
  c.cnt = cnt;
  c.endRef = endref;
  c.mun.codIBGE = cidIBGE;
  c.mun.nom = FCid;
  c.mun.est = est;
  c.mun.estIBGE = FEIBGE;
  c.mun.nac = FNac;
  c.mun.nacIBGE = nacIBGE;
  c.CntIFI = ifi;
  c.lim = lim;
  c.sex = sex;
  c.civ = civ;
  c.dtn = dtn;
  c.trt = trt;
  c.prf = prf;
  c.pai = pai;
  c.mae = mae;
  c.ate = ate;
}

void TPessoa::PegaFor(TFor& f) const {
  f.atv = atvfor;
  f.cod = cod;
  f.codPes = codPes;
  f.pes = pes;
  f.CPFJ = cpfj;
  f.ins = doc;
  f.insMun = insmun;
  f.nom = nom;
  f.fan = fan;
  f.email = email;
  f.ender = ender;
  f.endNum = endnum;
  f.bai = bairro;
  f.cep = cep;
  f.cnt = cnt;
  f.mun.codIBGE = cidIBGE;
  f.mun.nom = FCid;
  f.mun.est = est;
  f.mun.estIBGE = FEIBGE;
  f.mun.nac = FNac;
  f.mun.nacIBGE = nacIBGE;
  f.CRT = nfe::CRTToStr(CRT);
  f.alqICM = alqIcms;
}

std::optional<std::string> TPessoa::GetFoto() {
  try {
    if (!Dm().FazInterno("select CliFot from cdCli00f where CliCod=" + std::to_string(cod), 'A') ||
        !TemLinha(Dm().qrInterno))
      return std::nullopt;
    return Dm().qrInterno.FieldByName("CliFot").AsString();
  } catch (...) {
    return std::nullopt;
  }
}

std::string TPessoa::CondicaoFilial(int fil) const {
  return ifi == "N" ? "   and CliFil=" + std::to_string(fil) : "";
}

double TPessoa::PegaSaldoCli(int fil, TDateTime dat) {
  TDateTime ult = 0;
  return PegaSaldoCliPlus(fil, dat, ult);
}

double TPessoa::PegaSaldoCliPlus(int fil, TDateTime dat, TDateTime& ult) {
  ult = 0;
  // Moves of the same moment follow their sequence: the last of them holds the balance.
  Dm().FazConsult("select CliSal,CliDat from cdcli00r where CliCod=" + std::to_string(cod) + CondicaoFilial(fil) +
                 "   and CliDat<" + Data(dat) + " order by CliDat desc,CliSeq desc,CliFil desc" + " limit 1");
  if (!TemLinha(Dm().qrConsult)) return 0;
  ult = Dat(Dm().qrConsult, "CliDat");
  return Flt(Dm().qrConsult, "CliSal");
}

int TPessoa::AcertaSaldoCli(int fil, TDateTime dat, double /*val*/, const std::string& /*DC*/,
                            const std::string& /*oque*/) {
  Currency saldo = PegaSaldoCli(fil, dat);
  std::string c = std::to_string(cod), filial = CondicaoFilial(fil);
  // Moves of the same moment are taken in their sequence order (and branch order when the
  // account spans the branches), the order in which the tills made them.
  Dm().FazConsult("select * from cdcli00r where CliCod=" + c + filial + "   and CliDat>=" + Data(dat) +
                 " order by CliDat,CliSeq,CliFil");
  // The moves are read first: the updates below may reconnect, and a reconnect reloads the
  // branch record through the same query.
  std::vector<Movimento> movs;
  if (Dm().qrConsult.Active())
    for (Dm().qrConsult.First(); !Dm().qrConsult.Eof(); Dm().qrConsult.Next())
      movs.push_back({Int(Dm().qrConsult, "CliFil"), Dat(Dm().qrConsult, "CliDat"), Int(Dm().qrConsult, "CliSeq"),
                      Txt(Dm().qrConsult, "CliD_C"), Flt(Dm().qrConsult, "CliVal")});
  for (const Movimento& m : movs) {
    if (m.dc == "D") saldo += Currency(m.val);
    else saldo -= Currency(m.val);
    // The row is named by its own branch too: moves of two branches may share moment and sequence.
    Dm().FazInterno("update cdcli00r set CliSal=" + NumSQL(FormatCurr("##########0.00", saldo)) + " where CliCod=" + c +
                       (filial.empty() ? "   and CliFil=" + std::to_string(m.fil) : filial) +
                       "   and CliDat=" + QuotedStr(FormatDateTime("yyyy-mm-dd hh:nn:ss", m.dat)) +
                       "   and CliSeq=" + std::to_string(m.seq),
                   'E');
  }
  return 0;
}
