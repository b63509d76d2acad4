// Fiscal lookups of the data module: NCM and CEST data, NF-e numbering, the issuer and the
// taxpayer of the SPED file, the signing certificate, operation natures, the ICMS accumulators
// of purchase entries, card types, branches and the server's status.
#include <unistd.h>

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/interestadual.h"

using namespace udm;

namespace {

// Executes a statement on the lookup query; errors reach the caller, as FazDMConsult's do.
void ExecutaDM(TDM& dm, const std::string& sql) {
  dm.qrDMConsult.Close();
  dm.qrDMConsult.SQL.Clear();
  dm.qrDMConsult.SQL.Add(sql);
  dm.qrDMConsult.ExecSQL();
}

// Takes the next value of a counter column of cdfil000 in one statement: the increment and the
// read cannot be split by another workstation. Returns false when the branch has no row; else
// `anterior` is the counter's value before the increment.
bool TomaContador(TDM& dm, const std::string& coluna, int fil, int64_t& anterior) {
  ExecutaDM(dm, "update cdfil000 set " + coluna + "=LAST_INSERT_ID(" + coluna + "+1) where FilCod=" +
                    std::to_string(fil));
  if (dm.qrDMConsult.RowsAffected() == 0) return false;
  dm.FazDMConsult("select LAST_INSERT_ID() as Tomado");
  int64_t novo = TemLinha(dm.qrDMConsult) ? Int64(dm.qrDMConsult, "Tomado") : 0;
  // LAST_INSERT_ID belongs to the connection: 0 here means the connection was renewed between
  // the two statements and the number taken is unknown; it must not be handed out twice.
  if (novo <= 0) throw EDatabaseError("Não foi possível obter o número tomado de " + coluna);
  anterior = novo - 1;
  return true;
}

TCST LeCST(TDataSet& q, const char* cfop, const char* cst, const char* red) {
  TCST r;
  r.CFOP = Trim(Txt(q, cfop));
  r.CST_ICMS = Trim(Txt(q, cst));
  if (red) r.CST_ICMS_RED = Trim(Txt(q, red));
  r.CST_PIS = Trim(Txt(q, "TipPisCST"));
  r.ALQ_PIS = Flt(q, "TipPisAlq");
  r.CST_COF = Trim(Txt(q, "TipCofCST"));
  r.ALQ_COF = Flt(q, "TipCofAlq");
  return r;
}

TTrib LeTrib(TDataSet& q) {
  TTrib t;
  t.TRIB = LeCST(q, "TipCFT", "TipICST", "TipICSTRed");
  t.ISENTO = LeCST(q, "TipCFT", "TipICSI", nullptr);
  t.SUBST = LeCST(q, "TipCFS", "TipICSS", "TipICSSRed");
  return t;
}

}  // namespace

TNCM TDM::GetDadosNCM(const std::string& NCM, int ex) {
  TNCM r;
  r.NCM = NCM;
  r.EX = ex;
  // approximate national and import tax percentages when the NCM is not in the tax table
  r.ImpTotNac = 26.28;
  r.ImpTotImp = 30.91;
  r.codSeg = Copy(NCM, 1, 2);
  FazDMConsult("select codigo,aliqnac,aliqimp from ibptax where codigo=" + QuotedStr(NCM) +
               "   and ex=" + QuotedStr(std::to_string(ex)));
  if (TemLinha(qrDMConsult)) {
    r.ImpTotNac = Flt(qrDMConsult, "aliqnac");
    r.ImpTotImp = Flt(qrDMConsult, "aliqimp");
  }
  if (Length(NCM) == 8) {
    FazDMConsult("select n.TipDsc,s.TipDsc as SegDsc from tbtip900 n left join tbtip901 s on (s.TipCod=" +
                 QuotedStr(r.codSeg) + ")" + " where n.TipCod=" + QuotedStr(Trim(NCM)));
    if (TemLinha(qrDMConsult)) {
      r.dsc = Copy(NCM, 1, 2) + "." + Txt(qrDMConsult, "TipDsc");
      r.seg = Copy(NCM, 3, 2) + "." + Txt(qrDMConsult, "SegDsc");
    }
  }
  return r;
}

TCEST TDM::GetDadosCEST(const std::string& CEST) {
  TCEST r;
  r.cod = CEST;
  r.codSeg = Copy(CEST, 1, 2);
  FazDMConsult("select t.TipCod,t.TipDsc,t.TipIte,t.TipNcm,s.TipDsc as TipSeg from tbtip800 t left join tbtip801 s on "
               "(s.TipCod=" + QuotedStr(r.codSeg) + ")" + " where t.TipCod=" + QuotedStr(r.cod));
  if (TemLinha(qrDMConsult)) {
    r.dsc = Txt(qrDMConsult, "TipDsc");
    r.item = Txt(qrDMConsult, "TipIte");
    r.seg = Txt(qrDMConsult, "TipSeg");
  }
  return r;
}

TCEST TDM::BuscaCEST(const std::string& NCM) {
  // The CEST whose NCM (written with or without points) is the longest beginning of this NCM:
  // the table lists whole codes as well as headings and positions.
  TCEST r;
  std::string ncm = SoNumeros(NCM);
  if (ncm.empty()) return r;
  FazDMConsult("select t.TipCod,t.TipDsc,t.TipIte,s.TipDsc as TipSeg from tbtip800 t left join tbtip801 s on "
               "(s.TipCod=left(t.TipCod,2)) where replace(t.TipNcm,'.','')<>'' and " +
               QuotedStr(ncm) + " like concat(replace(t.TipNcm,'.',''),'%') order by length(replace(t.TipNcm,'.','')) "
               "desc,t.TipCod limit 1");
  if (TemLinha(qrDMConsult)) {
    r.cod = Txt(qrDMConsult, "TipCod");
    r.codSeg = Copy(r.cod, 1, 2);
    r.dsc = Txt(qrDMConsult, "TipDsc");
    r.item = Txt(qrDMConsult, "TipIte");
    r.seg = Txt(qrDMConsult, "TipSeg");
  }
  return r;
}

TNNFe TDM::PegaNumNfe(int fil, int amb) {
  TNNFe r;
  r.Ambiente = amb;
  int64_t numero = 0;
  bool tomou = TomaContador(*this, amb == 1 ? "FilNfeNPr" : "FilNfeNHo", fil, numero);
  FazDMConsult("select FilNFeMod,FilNotSer,FilNfeNPr,FilNfeNHo,FilNfeVer,FilAmb from cdfil000 where FilCod=" +
               std::to_string(fil));
  r.modelo = Txt(qrDMConsult, "FilNFeMod");
  r.Versao = Txt(qrDMConsult, "FilNfeVer");
  r.Serie = amb == 1 ? Txt(qrDMConsult, "FilNotSer") : "99";
  r.Numero = tomou ? static_cast<int32_t>(numero) : 0;
  return r;
}

int TDM::NumNfe(bool inc) {
  // The branch is read at connect: a statement built before it would name branch 0.
  if (!dbQUIREL.Connected()) dbQUIREL.Open();
  if (inc) {
    int64_t n = 0;
    return TomaContador(*this, "FilNfeNpr", mLoja, n) ? static_cast<int>(n) : 0;
  }
  FazDMConsult("select FilNfeNPr from cdfil000 where FilCod=" + std::to_string(mLoja));
  return TemLinha(qrDMConsult) ? Int(qrDMConsult, "FilNfeNPr") : 0;
}

namespace {
// The branch row's identity and mail account, shared by the issuer lookup and the account alone.
void LeContaFilial(TDataSet& q, TCli& r) {
  r.cod = Int(q, "FilCod");
  r.CPFJ = Txt(q, "FilCGC");
  r.raz = Txt(q, "FilRaz");
  r.nom = Txt(q, "FilFan");
  r.email = Txt(q, "FilEma");
  r.emaCC = Txt(q, "FilEmaCC");
  r.smtHost = Txt(q, "FilSmt");
  r.smtPort = Txt(q, "FilSmtPrt");
  r.smtUser = Txt(q, "FilSmtUsr");
  r.smtPass = Txt(q, "FilSmtSen");
  r.smtSSL = Txt(q, "FilSmtSSL") == "S";
  r.smtTLS = Txt(q, "FilSmtTLS") == "S";
}
}  // namespace

TCli TDM::PegaDadosEmi(int fil) {
  TCli r;
  r.cod = 0;
  FazDMConsult(
      "select f.FilCod,f.FilCGC,f.FilIns,f.FilInsMun, f.FilRaz,f.FilFan,f.FilEma,f.FilEmaCC,f.FilAmb, "
      "f.FilSmt,f.FilSmtPrt,f.FilSmtUsr,f.FilSmtSen, f.FilSmtTLS,f.FilSmtSSL, f.FilCntNom,f.FilCntEma,f.FilCntECC, "
      "f.FilEnd,f.FilEndNum,f.FilBai,f.FilCep, f.FilTel, f.FilMunIBG,m.CidNom, f.FilCrt,f.FilCNAE, f.FilAlqICM,f.FilInd, "
      "m.CidEst,m.CidEstIBGE from cdfil000 f,tbcid000 m where f.filcod=" +
      std::to_string(fil) + "   and m.CidCod=f.FilMunIBG");
  if (!TemLinha(qrDMConsult)) return r;
  TDataSet& q = qrDMConsult;
  LeContaFilial(q, r);
  r.ins = Txt(q, "FilIns");
  r.insMun = Txt(q, "FilInsMun");
  r.CNAE = Txt(q, "FilCNAE");
  r.CRT = Txt(q, "FilCrt");
  r.amb = Txt(q, "FilAmb");
  r.ender = Txt(q, "FilEnd");
  r.endNum = Txt(q, "FilEndNum");
  r.bai = Txt(q, "FilBai");
  r.cep = Txt(q, "FilCep");
  r.tel = Txt(q, "FilTel");
  r.mun.codIBGE = Txt(q, "FilMunIBG");
  r.mun.nom = Txt(q, "CidNom");
  r.mun.est = Txt(q, "CidEst");
  r.mun.estIBGE = Txt(q, "CidEstIBGE");
  r.mun.nac = "Brasil";
  r.mun.nacIBGE = "1058";
  r.CntNom = Txt(q, "FilCntNom");
  r.CntEma = Txt(q, "FilCntEma");
  r.CntECC = Txt(q, "FilCntECC");
  r.alqICM = Flt(q, "FilAlqICM");
  r.ind = Txt(q, "FilInd");
  return r;
}

TCli TDM::PegaContaFilial(int fil) {
  TCli r;
  FazDMConsult("select FilCod,FilCGC,FilRaz,FilFan,FilEma,FilEmaCC,FilSmt,FilSmtPrt,FilSmtUsr,FilSmtSen,FilSmtSSL,"
               "FilSmtTLS from cdfil000 where FilCod=" + std::to_string(fil));
  if (TemLinha(qrDMConsult)) LeContaFilial(qrDMConsult, r);
  return r;
}

TCONTRIB TDM::PegaDadosContr(int fil) {
  TCONTRIB r;
  FazDMConsult(
      "select f.FilCod,f.FilCGC,f.FilIns,f.FilInsMun, f.FilRaz,f.FilFan,f.FilEma,f.FilEmaCC,f.FilAmb, "
      "f.FilSmt,f.FilSmtPrt,f.FilSmtUsr,f.FilSmtSen, f.FilSmtTLS,f.FilSmtSSL, f.FilCntNom,f.FilCntEma,f.FilCntECC, "
      "f.FilCntCpf,f.FilCntCrc,f.FilCntCgc, f.FilCntCep,f.FilCntEnd,f.FilCntEndNum, f.FilCntCmp,f.FilCntBai,f.FilCntTel, "
      "f.FilCntEst,f.FilCntCid,f.FilCntEmC, f.FilEnd,f.FilEndNum,f.FilBai,f.FilCep, f.FilTel, f.FilMunIBG,m.CidNom, "
      "f.FilCrt,f.FilCNAE, f.FilAlqICM,f.FilInd, f.FilPrfSpd, m.CidEst,m.CidEstIBGE from cdfil000 f,tbcid000 m where "
      "f.filcod=" +
      std::to_string(fil) + "   and m.CidCod=f.FilMunIBG");
  r.pPIS = 0.65;
  r.pCOFINS = 3.0;
  if (!TemLinha(qrDMConsult)) return r;
  TDataSet& q = qrDMConsult;
  r.NOME = Txt(q, "FilRaz");
  r.FANTASIA = Txt(q, "FilFan");
  r.CNPJ = Txt(q, "FilCGC");
  r.IE = Txt(q, "FilIns");
  r.IM = Txt(q, "FilInsMun");
  r.LOGR = Txt(q, "FilEnd");
  r.NUM = Txt(q, "FilEndNum");
  r.BAIRRO = Txt(q, "FilBai");
  r.CEP = Txt(q, "FilCep");
  r.FONE = Txt(q, "FilTel");
  r.EMAIL = Txt(q, "FilEma");
  r.UF = Txt(q, "CidEst");
  r.COD_MUN = Txt(q, "FilMunIBG");
  r.PERFIL = Txt(q, "FilPrfSpd");
  r.IND_ATIV = Txt(q, "FilInd");
  TCONTADOR& c = r.CONTADOR;
  c.NOME = Txt(q, "FilCntNom");
  c.CPF = Txt(q, "FilCntCpf");
  c.CRC = Txt(q, "FilCntCrc");
  c.CNPJ = Txt(q, "FilCntCgc");
  c.CEP = Txt(q, "FilCntCep");
  c.LOGR = Txt(q, "FilCntEnd");
  c.NUM = Txt(q, "FilCntEndNum");
  c.COMPL = Txt(q, "FilCntCmp");
  c.BAIRRO = Txt(q, "FilCntBai");
  c.FONE = Txt(q, "FilCntTel");
  c.EMAIL = Txt(q, "FilCntEmC");
  c.COD_MUN = Txt(q, "FilCntCid");
  return r;
}

TCrtDig TDM::PegaCertDig(int fil) {
  TCrtDig r;
  std::string f = std::to_string(fil);
  // valid certificates: files (kind "1") before cards and tokens (kind "3"), the soonest to expire first
  FazDMConsult("select * from cdfil00c where FilCod=" + f + "  and FilVnc>=" + Data(Date()) +
               " order by FilTip,FilVnc");
  if (!TemLinha(qrDMConsult)) return r;
  r.NumSer = Txt(qrDMConsult, "FilSer");
  r.Sen = Txt(qrDMConsult, "FilSen");
  r.Valid = Dat(qrDMConsult, "FilVnc");
  r.libSeg = Txt(qrDMConsult, "FilTip") == "3" ? "W" : "O";
  // A file certificate holds its private key: it travels in memory to the signer and is never
  // written to a file.
  if (r.libSeg == "O") r.PFXDados = Txt(qrDMConsult, "FilCrt");
  if (r.NumSer.empty()) r.Sen.clear();
  FazDMConsult("select f.FilPrtSeg,       f.FilNFeVer,f.FilDFeHabTrc,       f.FilAmb,m.CidEst from cdfil000 f, "
               "tbcid000 m where f.FilCod=" + f + "   and m.CidCod=f.FilMunIBG");
  if (TemLinha(qrDMConsult)) {
    r.Trace = Txt(qrDMConsult, "FilDFeHabTrc");
    r.NFeVer = Txt(qrDMConsult, "FilNFeVer");
    r.Prt = Int(qrDMConsult, "FilPrtSeg");
    r.Amb = Int(qrDMConsult, "FilAmb");
    r.UF = Txt(qrDMConsult, "CidEst");
  }
  return r;
}

TNatOp TDM::LoadNatOp(int fil, int cod, int /*dpes*/, const std::string& UF) {
  TNatOp r;
  const TCli emi = PegaDadosEmi(fil);
  const std::string crt = emi.CRT;
  // the regime comes from the branch row; a text that is not a number goes in quoted
  std::string regime = SoDigitos(crt) ? crt : QuotedStr(crt);
  const std::string onde = " where n.TipCod=" + std::to_string(cod);
  const std::string colunas =
      " t.TipCFT,t.TipCFS, t.TipICSI,t.TipICST,t.TipICSTRed, t.TipICSS,t.TipICSSRed, t.TipPisCST,t.TipPisAlq, "
      "t.TipCofCST,t.TipCofAlq from tbtip013 n left join ";
  const std::string juncao = " t on (t.Tipcod=n.TipCod and t.TipCrt=" + regime + ")";
  if (FazInterno("select n.TipCod,n.TipDsc,n.TipTnf,n.TipPes,n.TipCFn," + colunas + "tbtip013d" + juncao + onde, 'A') &&
      TemLinha(qrInterno)) {
    r.cod = cod;
    r.dsc = Txt(qrInterno, "TipDsc");
    r.Tip = Txt(qrInterno, "TipTnf");
    r.Pes = Txt(qrInterno, "TipPes");
    r.CFn = Txt(qrInterno, "TipCFn");
    r.Terc = LeTrib(qrInterno);
  }
  // the production natures are those of a branch that is an industry: the note's, not the current one
  if (emi.ind == "S" &&
      FazInterno("select n.TipCod,n.TipDsc,n.TipTnf,n.TipPes," + colunas + "tbtip013p" + juncao + onde, 'A') &&
      TemLinha(qrInterno))
    r.Prop = LeTrib(qrInterno);

  std::string cfop = Trim(r.Terc.TRIB.CFOP);
  char c = cfop.empty() ? '\0' : cfop[0];
  if (c == '1' || c == '5') {
    r.idDest = "1";
  } else if (c == '2' || c == '6') {
    r.idDest = "2";
    r.IUFSig = UF;
    // The table's rates are those of an operation from São Paulo (0 for its own state): a branch
    // there takes them, a branch of any other state the rate its state and the destination's
    // give. A branch whose state is unknown takes the table as it stands.
    double tabela = 0;
    if (FazInterno("select TipCod,TipDsc,TipSlg,TipAlq from tbtip029 where TipSlg=" + QuotedStr(UF), 'A') &&
        TemLinha(qrInterno))
      tabela = Flt(qrInterno, "TipAlq");
    const std::string origem = Trim(emi.mun.est);
    r.IUFAlq = origem.empty() || (origem == "SP" && tabela > 0) ? tabela : AliquotaEntreEstados(origem, UF);
  } else if (c == '3' || c == '7') {
    r.idDest = "3";
  }
  return r;
}

int TDM::LimpaAcumNF(int fil, int ide) {
  return FazInterno("delete from cdicm001 where IcmFil=" + std::to_string(fil) + "   and IcmIde=" + std::to_string(ide),
                    'E')
             ? 0
             : -1;
}

int TDM::FazAcumNF(int fil, int ide, const std::string& CST, const std::string& CFOP, double alq, double tot,
                   double bas, double icm, double basST, double icmST, double ipi, double dsn) {
  const char* m = "#######0.00";
  std::string t = Num(m, tot), b = Num(m, bas), i = Num(m, icm), bs = Num(m, basST), is = Num(m, icmST),
              p = Num(m, ipi), d = Num(m, dsn);
  std::string sql = "insert into cdicm001 set Icmfil=" + std::to_string(fil) + ",IcmIde=" + std::to_string(ide) +
                    ",IcmCST=" + QuotedStr(CST) + ",IcmCFOP=" + QuotedStr(CFOP) + ",IcmAlq=" + Num("##0.000", alq) +
                    ",IcmTot=" + t + ",IcmBas=" + b + ",IcmVal=" + i + ",IcmBasST=" + bs + ",IcmValST=" + is +
                    ",IcmIpi=" + p + ",IcmDsn=" + d + " on duplicate key update" + " IcmTot=IcmTot+" + t +
                    ",IcmBas=IcmBas+" + b + ",IcmVal=IcmVal+" + i + ",IcmBasST=IcmBasST+" + bs +
                    ",IcmValST=IcmValST+" + is + ",IcmIpi=IcmIpi+" + p + ",IcmDsn=IcmDsn+" + d;
  return FazInterno(sql, 'E') ? 0 : -1;
}

std::string TDM::ConvNat(const std::string& NAT) {
  return NAT.find("BONIF") != std::string::npos ? "ENTRADA DE BONIFICACAO" : "COMPRA DE TERCEIROS";
}

int TDM::PesqNAT(const std::string& IND_EMIT, std::string NAT) {
  if (NAT.empty()) return 0;
  if (IND_EMIT == "1") NAT = ConvNat(NAT);
  if (NAT == "COMPRA DE TERCEIROS") return 9999;
  if (NAT == "ENTRADA DE BONIFICACAO") return 9998;
  return 0;
}

TCrtInfo TDM::PegaCrtInfo(int crt) {
  TCrtInfo r;
  FazDMConsult(
      "select c.CrtCod,c.CrtD_C,c.CrtDsc, c.CrtDia,c.CrtTxV, c.CrtBan,t.TipDsc as CrtBanMsk,t.TipBan, c.CrtAdm,"
      "a.CrtDsc as CrtAdmMsk,a.CrtFor,f.ForRaz as CrtForMsk,f.ForCgc, c.CrtBco,b.BcoNom from cdcrt000 c join cdcrtadm a "
      "join tbtip022 t left outer join cdbco000 b on (b.BcoCod=c.CrtBco) left outer join cdfor000 f on "
      "(f.ForCod=a.CrtFor) where c.CrtCod=" +
      std::to_string(crt) + "   and a.CrtCod=c.CrtAdm" + "   and t.TipCod=c.CrtBan");
  r.Cod = crt;
  r.Prc = 1;
  if (!TemLinha(qrDMConsult)) return r;
  r.D_C = Txt(qrDMConsult, "CrtD_C");
  r.Dsc = Txt(qrDMConsult, "CrtDsc");
  r.Ban = Int(qrDMConsult, "CrtBan");
  r.AdmCod = Int(qrDMConsult, "CrtAdm");
  // the acquirer's supplier, when it exists
  if (!qrDMConsult.FieldByName("ForCgc").IsNull() || !qrDMConsult.FieldByName("CrtForMsk").IsNull()) {
    r.AdmDsc = Txt(qrDMConsult, "CrtForMsk");
    r.AdmCGC = Txt(qrDMConsult, "ForCgc");
  }
  return r;
}

int TDM::PegaFil(const std::string& CNPJ) {
  FazDMConsult("select FilCod from cdfil000 where FilCGC=" + QuotedStr(CNPJ));
  return TemLinha(qrDMConsult) ? Int(qrDMConsult, "FilCod") : 0;
}

std::string TDM::NomeFilial(int fil) {
  std::string r;
  if (FazInterno("select FilDsc from cdfil000 where FilCod=" + std::to_string(fil), 'A') && TemLinha(qrInterno))
    r = Txt(qrInterno, "FilDsc");
  qrInterno.Close();
  return r;
}

std::string TDM::ChecaServer(const std::string& chave) {
  std::string r;
  if (FazInterno("Show Status", 'A') && qrInterno.Active())
    for (qrInterno.First(); !qrInterno.Eof(); qrInterno.Next())
      if (Txt(qrInterno, "Variable_name") == chave) {
        r = Txt(qrInterno, "Value");
        break;
      }
  qrInterno.Close();
  return r;
}

std::string TDM::SysComputerName() {
  char buf[256] = {};
  if (gethostname(buf, sizeof buf - 1) != 0) return "";
  return std::string(buf).substr(0, 15);
}
