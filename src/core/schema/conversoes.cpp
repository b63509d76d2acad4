// Conversions that some upgrade steps run in code: old packed phones into rows, customers and
// suppliers into the person register, links to persons, duplicate entry items, certificates,
// and the rows of tables a step sets aside before recreating them. Reads go through the data
// module's consult runners and are copied out before any write; every write goes through
// FazInterno (a failure lands in its error log and does not fail the step). A step's stamp
// comes after its conversion, so a conversion stopped half way runs again whole: the tables A,
// B and C fill are recreated empty by their steps, D and E change nothing the second time, and
// F leaves the certificates already written alone.
#include "core/schema/conversoes.h"

#include <set>

#include "core/dm/udm.h"
#include "core/funcs/funcoes.h"
#include "platform/os/os.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

namespace esquema {
namespace {

using TLinha = std::vector<std::string>;   // one row as texts, in the order of the select

// A write of a conversion: through FazInterno, then the upgrade hears of it.
struct TEscrita {
  TDM& dm;
  const std::function<void()>& apos;
  bool operator()(const std::string& sql) const {
    bool ok = dm.FazInterno(sql, 'E');
    if (apos) apos();
    return ok;
  }
};

// Opens a select through FazConsult and copies its rows, so that later writes (or a reconnect
// that reloads the branch record through the same query) cannot disturb the reading.
std::vector<TLinha> Le(TDM& dm, const std::string& sql, std::vector<bool>* nulos = nullptr) {
  std::vector<TLinha> r;
  dm.FazConsult(sql);
  TSQLQuery& q = dm.qrConsult;
  if (!q.Active()) return r;
  for (q.First(); !q.Eof(); q.Next()) {
    TLinha l;
    for (int i = 0; i < q.FieldCount(); ++i) {
      TField& f = q.Fields(i);
      if (f.DataType() == TFieldType::Date || f.DataType() == TFieldType::DateTime) {
        l.push_back(f.IsNull() ? std::string() : FormatDateTime("yyyy-mm-dd", f.AsDateTime()));
      } else {
        l.push_back(f.AsString());
      }
      if (nulos) nulos->push_back(f.IsNull());
    }
    r.push_back(std::move(l));
  }
  return r;
}

// A phone in the packed form of the older layout: kind in characters 1-2, area code 3-4,
// number 5-16, note 17-36.
struct TTelAntigo {
  int tip = 0;
  int ddd = 0;
  std::string num = std::string(12, ' ');
  std::string obs = std::string(20, ' ');
};

// The split of the data module's phone lookup: nothing when characters 3-4 are "00" or empty.
TTelAntigo SeparaTelefone(const std::string& tel) {
  TTelAntigo t;
  std::string area = Copy(tel, 3, 2);
  if (area.empty() || area == "00") return t;
  t.tip = static_cast<int>(StrToIntDef(Copy(tel, 1, 2), 0));
  t.ddd = static_cast<int>(StrToIntDef(area, 12));
  t.num = Copy(tel, 5, 12);
  t.obs = Copy(tel, 17, 20);
  return t;
}

// A: the customers' two packed phones into cdcli00t.
void ConversaoA(TDM& dm, const TEscrita& escreve) {
  for (const TLinha& l : Le(dm, "select CliCod,CliTl1,CliTl2 from cdcli000")) {
    for (int i = 1; i <= 2; ++i) {
      std::string tel = Trim(l[i]);
      if (Length(tel) <= 4) continue;
      int tip = static_cast<int>(StrToIntDef(Copy(tel, 1, 2), 0)) + 1;
      int64_t ddd = StrToIntDef(Copy(tel, 3, 2), 12);
      if (ddd == 0) ddd = 12;
      std::string num = Trim(Copy(tel, 5, 12));
      std::string obs = Trim(Copy(tel, 17, 20));
      if (Length(num) <= 5) continue;
      escreve("insert into cdcli00t set CliCod=" + l[0] + ",CliTip=" + std::to_string(tip) +
                        ",CliDDD=" + QuotedStr(std::to_string(ddd)) + ",CliTel=" + QuotedStr(num) +
                        ",CliObs=" + QuotedStr(obs));
    }
  }
}

// The tax kind of a role row as an SQL number: the role's own default when the column is empty
// or not a number, so that the person's insert never lacks a value.
std::string TipoPessoa(const std::string& valor, int padrao) {
  int64_t v;
  return TryStrToInt(Trim(valor), v) ? std::to_string(v) : std::to_string(padrao);
}

// A postal code as an SQL number: its digits, or null when it has none.
std::string Cep(const std::string& valor) {
  std::string d = Trim(SoNumeros(valor));
  return d.empty() ? "null" : d;
}

// B: one person per customer and supplier with a name, numbered across both in that order.
// A role row is linked to its person only once the person's row has been written: a failed
// insert must not leave a customer pointing at a code that another person takes later.
void ConversaoB(TDM& dm, const TEscrita& escreve) {
  int n = 0;
  for (const TLinha& l : Le(dm,
           "select CliCod,CliNom,CliFan,CliEma,CliEnd,CliEndNum,CliBai,CliEst,CliCidIBGE,CliCep,CliCpf,"
           "CliIns,CliExp,CliInsMun,CliPes,CliCnt,CliFun,CliDti from cdcli000")) {
    if (Trim(l[1]).empty()) continue;
    ++n;
    std::string s = "insert into cdpes000 set PesCod=" + std::to_string(n) + ",PesNom=" + QuotedStr(l[1]) +
                    ",PesFan=" + QuotedStr(l[2]) + ",PesCnt=" + QuotedStr(l[15]) + ",PesCPFJ=" + QuotedStr(l[10]) +
                    ",PesDoc=" + QuotedStr(l[11]) + ",PesDocExp=" + QuotedStr(l[12]) +
                    ",PesInsMun=" + QuotedStr(l[13]) + ",PesTip=" + TipoPessoa(l[14], 0) +
                    ",PesEnd=" + QuotedStr(l[4]) + ",PesEndNum=" + QuotedStr(l[5]) + ",PesBai=" + QuotedStr(l[6]) +
                    ",PesEst=" + QuotedStr(l[7]) + ",PesCidIBGE=" + QuotedStr(l[8]) + ",PesCep=" + Cep(l[9]) +
                    ",PesEma=" + QuotedStr(l[3]);
    if (!l[17].empty()) s += ",PesDti=" + QuotedStr(l[17]) + ",PesUsi=" + QuotedStr(l[16]);
    if (escreve(s))
      escreve("update cdcli000 set CliCad=" + std::to_string(n) + " where CliCod=" + l[0]);
  }
  for (const TLinha& l : Le(dm,
           "select ForCod,ForRaz,ForFan,ForEma,ForEnd,ForEndNum,ForBai,ForEst,ForCidIBGE,ForCep,ForCGC,"
           "ForIns,ForMun,ForInsMun,ForPes,ForCnt,ForDti from cdfor000")) {
    if (Trim(l[1]).empty()) continue;
    ++n;
    std::string insMun = Trim(l[12]).empty() ? l[13] : l[12];
    std::string s = "insert into cdpes000 set PesCod=" + std::to_string(n) + ",PesNom=" + QuotedStr(l[1]) +
                    ",PesFan=" + QuotedStr(l[2]) + ",PesCnt=" + QuotedStr(l[15]) + ",PesCPFJ=" + QuotedStr(l[10]) +
                    ",PesDoc=" + QuotedStr(l[11]) + ",PesInsMun=" + QuotedStr(insMun) +
                    ",PesTip=" + TipoPessoa(l[14], 2) + ",PesEnd=" + QuotedStr(l[4]) +
                    ",PesEndNum=" + QuotedStr(l[5]) + ",PesBai=" + QuotedStr(l[6]) + ",PesEst=" + QuotedStr(l[7]) +
                    ",PesCidIBGE=" + QuotedStr(l[8]) + ",PesCep=" + Cep(l[9]) + ",PesEma=" + QuotedStr(l[3]);
    if (!l[16].empty()) s += ",PesDti=" + QuotedStr(l[16]);
    if (escreve(s))
      escreve("update cdfor000 set ForCad=" + std::to_string(n) + " where ForCod=" + l[0]);
  }
}

// C: the customers' phones and the suppliers' four packed phones into cdpes00t. Role rows
// without a person (CliCad or ForCad 0) have nobody to give their phones to; copying them
// under person 0 would clash on the key and, in a table without transactions, stop the copy
// half way.
void ConversaoC(TDM& dm, const TEscrita& escreve) {
  escreve("insert into cdpes00t select c.CliCad,t.CliSeq,t.CliTip,t.CliDDD,t.CliTel,t.CliObs "
                "from cdcli000 c,cdcli00t t where c.CliCod=t.CliCod and c.CliCad<>0;");
  for (const TLinha& l : Le(dm, "select ForCod,ForCad,ForTl1,ForTl2,ForTlc,ForVndTel from cdfor000")) {
    if (StrToIntDef(l[1], 0) == 0) continue;
    for (int i = 2; i <= 5; ++i) {
      TTelAntigo t = SeparaTelefone(l[i]);
      if (t.ddd == 0) continue;
      escreve("insert into cdpes00t set PesCod=" + l[1] + ",PesTip=2" + ",PesDDD=" +
                        QuotedStr(std::to_string(t.ddd)) + ",PesTel=" + QuotedStr(t.num) + ",PesObs=" + QuotedStr(t.obs));
    }
  }
}

// D: purchase entries and issued documents linked to the persons of their suppliers and
// customers.
void ConversaoD(const TEscrita& escreve) {
  escreve("update cdent000,cdfor000,cdpes000 set cdent000.EntCpe=cdpes000.PesCod "
                "where cdfor000.ForCod=cdent000.EntFor   and cdpes000.PesCod=cdfor000.ForCad");
  escreve("update cdnot000,cdfor000,cdpes000 set cdnot000.NotCpe=cdpes000.PesCod where cdnot000.NotPes=" +
                    QuotedStr("F") + "   and cdfor000.ForCod=cdnot000.NotCod" + "   and cdpes000.PesCod=cdfor000.ForCad");
  escreve("update cdnot000,cdcli000,cdpes000 set cdnot000.NotCpe=cdpes000.PesCod where cdnot000.NotPes=" +
                    QuotedStr("C") + "   and cdcli000.CliCod=cdnot000.NotCod" + "   and cdpes000.PesCod=cdcli000.CliCad");
}

// E: one row per (EntIde, EntIte) of the entry items, so that the key can be built.
void ConversaoE(TDM& dm, const TEscrita& escreve) {
  for (const TLinha& l : Le(dm, "select EntIde,EntIte,count(*) as conta from cdent00d group by EntIde,EntIte "
                                "having conta>1 order by EntIde")) {
    escreve("delete from cdent00d where EntIde=" + l[0] + "   and EntIte=" + l[1] + " limit " +
                      std::to_string(StrToIntDef(l[2], 1) - 1));
  }
}

// F: the certificate of each branch from its older columns into cdfil00c. A certificate already
// there (restored from the table the step set aside, or written by an earlier run of this
// conversion that was stopped) is kept as it is, as the plain insert's refusal kept it.
void ConversaoF(TDM& dm, const TEscrita& escreve) {
  for (const TLinha& l : Le(dm, "select FilCod,FilCerSer,FilCerSen from cdfil000 where length(FilCerSer)>0")) {
    escreve("insert ignore into cdfil00c set FilCod=" + l[0] + ",FilSer=" + QuotedStr(l[1]) +
            ",FilSen=" + QuotedStr(l[2]));
  }
}

// G: the notes whose total step 01010202 could not take from an authorised document (none is
// stored: typed, sent and never answered, refused, denied, or issued before documents were
// kept) keep the total they had; the step's log names each one, so that whoever looks after the
// installation knows which totals are still the goods' alone. Written only when there is one.
void ConversaoG(TDM& dm) {
  const std::vector<TLinha> notas =
      Le(dm, "select n.NotFil,n.NotOrd,ifnull(n.NotNum,0),ifnull(n.NotSta,''),format(ifnull(n.NotTot,0),2,'pt_BR') from cdnot000 n "
             "where not exists (select 1 from cdnotxml x where x.NotFil=n.NotFil and x.NotOrd=n.NotOrd and "
             "x.NotSeq=0 and " + DocumentoAutorizado("x.NotXML") + ") order by n.NotFil,n.NotOrd");
  if (notas.empty()) return;
  std::string texto = "Passo 01010202: o total da nota (NotTot) passa a ser o vNF do documento autorizado.\r\n" +
                      std::to_string(notas.size()) +
                      " nota(s) sem documento autorizado guardado ficaram com o total que tinham:\r\n";
  for (const TLinha& l : notas)
    texto += "Filial " + l[0] + " ordem " + l[1] + " número " + l[2] + " situação " + l[3] + " total " + l[4] + "\r\n";
  try {
    // Beside the error logs; a log folder that is a link or another user's is not written into.
    AppendFile(PastaDeTrabalho(TDM::LogDir()) + "Passo01010202_" + FormatDateTime("yyyymmddhhnnss", Now()) + ".log",
               Utf8ToCp1252(texto));
  } catch (const std::exception&) {
    // a log that cannot be written does not stop the upgrade: the rows are as they were
  }
}

std::set<std::string> Colunas(TDM& dm, const std::string& tabela) {
  std::set<std::string> r;
  for (const TLinha& l : Le(dm, "select lower(column_name) from information_schema.columns "
                                "where table_schema=database() and table_name=" + QuotedStr(tabela)))
    r.insert(l[0]);
  return r;
}

}  // namespace

std::string DocumentoAutorizado(const std::string& xml) {
  const std::string prot = "locate('<protNFe'," + xml + ")";
  return "(" + prot + ">0 and (locate('<cStat>100</cStat>'," + xml + "," + prot + ")>0 or locate('<cStat>150</cStat>'," +
         xml + "," + prot + ")>0) and locate('</vNF>'," + xml + ")>locate('<vNF>'," + xml + ") and locate('<vNF>'," + xml +
         ")>0)";
}

void RestauraGuardada(TDM& dm, const std::string& tabela) {
  const std::string ant = tabela + "_ant";
  std::set<std::string> antigas = Colunas(dm, ant);
  if (antigas.empty()) return;   // nothing was set aside
  std::string lista;
  for (const std::string& c : Colunas(dm, tabela))
    if (antigas.count(c)) lista += (lista.empty() ? "" : ",") + c;
  if (lista.empty()) return;     // keep the old rows where someone can still reach them
  if (dm.FazInterno("insert ignore into " + tabela + " (" + lista + ") select " + lista + " from " + ant, 'E'))
    dm.FazInterno("drop table " + ant, 'E');
}

void Converte(TDM& dm, TConversao c, const std::function<void()>& aposEscrita) {
  const TEscrita escreve{dm, aposEscrita};
  switch (c) {
    case TConversao::Nenhuma: break;
    case TConversao::A: ConversaoA(dm, escreve); break;
    case TConversao::B: ConversaoB(dm, escreve); break;
    case TConversao::C: ConversaoC(dm, escreve); break;
    case TConversao::D: ConversaoD(escreve); break;
    case TConversao::E: ConversaoE(dm, escreve); break;
    case TConversao::F: ConversaoF(dm, escreve); break;
    case TConversao::G: ConversaoG(dm); break;
  }
}

}  // namespace esquema
