// Services of the data module over its named queries: the tills' quick load, a product's
// data by barcode or code, new products, price sets, load file and temporary table names, the
// XML of a purchase entry, and the municipalities of a state in a combo box.
#include <random>
#include <vector>

#include "core/dm/transacao.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "platform/os/os.h"
#include "platform/ui/stdctrls.h"

using namespace udm;

namespace {

void AbreSeFechada(TSQLQuery& q) {
  if (!q.Active()) q.Open();
}

// Cost sent to the tills: the product's cost, or 65% of its price when it has none.
double CustoCarga(double cst, double vnd) { return cst != 0 ? cst : RoundTo(vnd * 0.65, 4); }

}  // namespace

bool TDM::DadosProd(int64_t cba) {
  qrProd.Close();
  qrProd.ParamByName("cod").SetAsInteger(cba);
  qrProd.Open();
  return true;
}

bool TDM::DadosProdInt(int cod) {
  qrProdInt.Close();
  qrProdInt.ParamByName("cod").SetAsInteger(cod);
  qrProdInt.Open();
  return true;
}

namespace {
// The leading digits of a text as a number, 0 when it starts with none.
int NumeroInicial(const std::string& t) {
  int n = 0;
  for (size_t i = t.find_first_not_of(' '); i < t.size() && t[i] >= '0' && t[i] <= '9' && n < 100000; ++i)
    n = n * 10 + (t[i] - '0');
  return n;
}
}  // namespace

int TDM::ToIte(int64_t cba, TDateTime dat) {
  DadosProd(cba);
  AbreSeFechada(qrSis);
  AbreSeFechada(qrTer);
  int result = 0;

  std::vector<std::pair<int, int>> terminais;   // (branch, terminal) of every point of sale
  for (qrTer.First(); !qrTer.Eof(); qrTer.Next())
    if (Txt(qrTer, "TerTip") == "P") terminais.emplace_back(Int(qrTer, "TerFil"), Int(qrTer, "TerCod"));
  qrSis.First();
  std::string versao = Trim(Txt(qrSis, "SisVerCom"));
  bool longa = versao == "2.1" || versao == "2.2";

  if (terminais.empty()) {
    qrTer.Close();
    return 0;
  }
  // A barcode of no product has nothing to load: every row would be refused.
  if (!TemLinha(qrProd)) {
    qrTer.Close();
    return 1;
  }

  TDataSet& p = qrProd;
  int cod = Int(p, "PreCod");
  double vnd = Flt(p, "PreVnd");
  double custo = CustoCarga(Flt(p, "PreCst"), vnd);
  std::string impostos;   // PIS, COFINS and origin, for the tills of versions 2.1 and 2.2
  if (longa)
    impostos = ",PrePISCod=" + std::to_string(Int(p, "PrePISCod")) + ",PrePISAlq=" + Num("####0.0000", Flt(p, "PrePISAlq")) +
               ",PreCOFCod=" + std::to_string(Int(p, "PreCOFCod")) + ",PreCOFAlq=" + Num("####0.0000", Flt(p, "PreCOFAlq")) +
               ",PreOri=" + QuotedStr(Txt(p, "PreOri"));
  // The tills' column is a number: a tax code's letters ("FF", "II") load as 0 and its leading
  // digits as their number, as the server always read the text into it.
  std::string icmImp = std::to_string(NumeroInicial(Txt(p, "IcmImp")));
  std::string dsc = Txt(p, "PreDsc"), und = Copy(Txt(p, "PreUnd"), 1, 2), tip = Txt(p, "PreTip");
  std::string ncm = Txt(p, "PreNcm");
  std::string codigo = FormatFloat("00000000000000", static_cast<double>(cba));

  // Rows are replaced, not added: a second change before the tills read the first one must
  // reach them rather than be refused by the table's key.
  for (auto [fil, ter] : terminais) {
    std::string sql = "replace into cdprecrg set PreFil=" + std::to_string(fil) + ",PreTer=" + std::to_string(ter) +
                      ",PreCod=" + std::to_string(cod) + ",PreCba=" + codigo + ",PreDsc=" + QuotedStr(dsc) +
                      ",PreUnd=" + QuotedStr(und) + ",PreCst=" + Num("#######0.00", custo) +
                      ",PreVnd=" + Num("######0.000", vnd) + ",PreVnP=" + Num("######0.000", Flt(p, "PreVnP")) +
                      ",PreTip=" + QuotedStr(tip) + ",PreImp=" + icmImp + ",PreDat=" + Data(dat) +
                      ",PreEmb=1" + ",PreBai=1" + impostos;
    if (!FazInterno(sql, 'E')) result = 1;
  }

  // Alternative codes and packs of the product.
  qrPreDer.Close();
  qrPreDer.ParamByName("cod").SetAsInteger(cod);
  qrPreDer.Open();
  // Databases whose quick-load table lost its NCM column still get the rows, without it.
  bool temNCM = false;
  if (longa && !qrPreDer.IsEmpty())
    temNCM = FazInterno("show columns from cdprecrg like 'PreNCM'", 'A') && TemLinha(qrInterno);
  for (qrPreDer.First(); !qrPreDer.Eof(); qrPreDer.Next()) {
    TDataSet& d = qrPreDer;
    std::string tipAlt = Txt(d, "PreTipAlt");
    double preco = Flt(d, "PreVnd") != 0 && tipAlt != "A" ? Flt(d, "PreVnd") : vnd;
    // kind "A" is the same item under another barcode: the product's unit and kind
    std::string undAlt = tipAlt == "A" ? und : Copy(Txt(d, "PreUnd"), 1, 2);
    std::string tipAltUnd = tipAlt == "A" ? tip : Txt(d, "PreTip");
    int bai = Int(d, "PreBai");
    double custoAlt = custo * bai;
    for (auto [fil, ter] : terminais) {
      std::string sql =
          "replace into cdprecrg set PreFil=" + std::to_string(fil) + ",PreTer=" + std::to_string(ter) +
          ",PreCod=" + std::to_string(cod) +
          ",PreCba=" + FormatFloat("00000000000000", static_cast<double>(Int64(d, "PreAlt"))) + ",PreSub=" + codigo +
          // the tills' description holds 40 characters, where the server always cut it
          ",PreDsc=" + QuotedStr(Copy(Copy(dsc, 1, 30) + " " + Txt(d, "PreRef"), 1, 40)) +
          ",PreUnd=" + QuotedStr(undAlt) +
          ",PreTip=" + QuotedStr(tipAltUnd) + ",PreCst=" + Num("######0.000", custoAlt) +
          ",PreVnd=" + Num("######0.000", preco) + ",PreVnP=" + Num("######0.000", preco) + ",PreImp=" + icmImp +
          ",PreDat=" + Data(dat) + ",PreBai=" + FormatFloat("00000", bai) +
          ",PreEmb=" + FormatFloat("00000", Int(d, "PreEmb"));
      if (longa) sql += (temNCM ? ",PreNCM=" + QuotedStr(ncm) : std::string()) + impostos;
      if (!FazInterno(sql, 'E')) result = 1;
    }
  }
  qrPreDer.Close();
  qrTer.Close();
  return result;
}

// The creation's history row and the stock rows of every branch go together; false (nothing
// written) when one of them failed.
bool TDM::FazIncPro(int cod, const std::string& Ope, double Pre, int Imp) {
  std::string c = std::to_string(cod);
  TTransacao t(*this);
  if (!FazInterno("insert into cdpre00a set PreDat=" + Data(Date()) + ",PreCod=" + c + ",PreUsu=" + QuotedStr(Ope) +
                      ",PreMot=" + QuotedStr("I") + ",PreAPo=" + std::to_string(Imp) + ",PrePos=" + Num("#######0.00", Pre),
                  'E'))
    t.Falhou();
  AbreSeFechada(qrFil);
  std::vector<int> filiais;
  for (qrFil.First(); !qrFil.Eof(); qrFil.Next()) filiais.push_back(Int(qrFil, "FilCod"));
  for (int f : filiais)
    if (t.Ok() && !FazInterno("insert into cdpre00e set PreCod=" + c + ",PreFil=" + std::to_string(f), 'E')) t.Falhou();
  qrFil.Close();
  return t.Confirma();
}

// The set's prices change together, in one unit: both prices of every member, then each
// member's history of the price that was changed (kind "A" the sale price, "B" the special
// one), with that member's own previous price read under the members' locks (a second
// workstation changing the set waits and then records the price this one left). A member that
// already had the new price gets no history row. The tills' quick load follows the prices.
int TDM::AtualizaCnjPre(int cnj, bool CrgRap, Currency /*vna*/, Currency vnd, Currency vnp, const std::string& mot,
                        const std::string& /*usu*/) {
  if (cnj < 1) return 0;
  std::string c = std::to_string(cnj);
  struct Membro {
    int cod;
    int64_t cba;
    double antes;
  };
  std::vector<Membro> membros;
  bool especial = mot == "B";
  {
    TTransacao t(*this);
    FazDMConsult("select c.PreCnj,c.PreCod,p.PreCba,p.PreVnd,p.PreVnP from cdpre00c c,cdpre000 p where PreCnj=" + c +
                 " and p.PreCod=c.PreCod for update");
    // The members are read first: the quick load and the history use the module's other queries.
    for (qrDMConsult.First(); !qrDMConsult.Eof(); qrDMConsult.Next())
      membros.push_back({Int(qrDMConsult, "PreCod"), Int64(qrDMConsult, "PreCba"),
                         Flt(qrDMConsult, especial ? "PreVnP" : "PreVnd")});
    if (!FazInterno("update cdpre000,cdpre00c set cdpre000.PreVnd=" + Num("########0.00", vnd.ToDouble()) +
                        "    ,cdpre000.PreVnp=" + Num("########0.00", vnp.ToDouble()) + " where cdpre00c.PreCnj=" + c +
                        "  and cdpre000.PreCod=cdpre00c.PreCod",
                    'E'))
      t.Falhou();
    // the history names the logged-in operator
    double novo = (especial ? vnp : vnd).ToDouble();
    for (const Membro& m : membros)
      if (t.Ok() && FormatFloat("0.00", m.antes) != FormatFloat("0.00", novo) &&
          !GravaAltPro(m.cod, especial ? "B" : "A", Usuario.cod, m.antes, novo, 0, 0))
        t.Falhou();
    if (!t.Confirma()) return 1;
  }
  if (CrgRap)
    for (const Membro& m : membros) ToIte(m.cba, Date());
  return 0;
}

std::string TDM::NomeArq(int PDV, int qual) {
  if (qual == 1) {
    // a till-load file name that is not taken yet (the caller has qrSis open)
    std::string nome;
    do {
      nome = Txt(qrSis, "SisDirCrg") + "\\PDVIN\\" + "AA" + FormatDateTime("hhmmss", Now()) + "." +
             FormatFloat("000", PDV);
    } while (FileExists(MapPath(nome)));
    return nome;
  }
  if (qual == 9) {
    // "tt" and 4 to 7 characters drawn from the digits, the lower-case letters, the underscore
    // and the capitals A to W: a name valid unquoted in MySQL statements.
    static const std::string chars = "0123456789abcdefghijklmnopqrstuvwxyz_ABCDEFGHIJKLMNOPQRSTUVW";
    std::random_device rd;
    std::mt19937 gen(rd());
    int n = std::uniform_int_distribution<int>(4, 7)(gen);
    std::uniform_int_distribution<size_t> pick(0, chars.size() - 1);
    std::string s = "tt";
    for (int i = 0; i < n; ++i) s += chars[pick(gen)];
    return s;
  }
  return "";
}

int TDM::IncXmlEnt(int ide, const std::string& arq) {
  try {
    FazInterno("delete from cdent00x where EntIde=" + std::to_string(ide), 'E');
    qrIncEntXML.Close();
    qrIncEntXML.ParamByName("ide").SetAsInteger(ide);
    // the file's own name, without its folder (a Windows path keeps its case here)
    std::string nome = arq.substr(arq.find_last_of("\\/") == std::string::npos ? 0 : arq.find_last_of("\\/") + 1);
    qrIncEntXML.ParamByName("xmlNom").SetAsString(nome);
    qrIncEntXML.ParamByName("xmlArq").SetAsBlob(LoadRegularFile(MapPath(arq)));
    qrIncEntXML.ExecSQL();
    return 0;
  } catch (...) {
    return 1;
  }
}

bool TDM::PegaMunEst(std::string est, TComboBox& cid) {
  if (est.empty()) est = "SP";
  FazDMConsult("select CidNom,CidCod from tbcid000 where CidEst=" + QuotedStr(est) + " order by CidNom");
  FillCmb(cid, qrDMConsult, "CidNom", "", "CidCod", "N");
  qrDMConsult.Close();
  return true;
}
