/*
 * Computes the cash statement from payment sums and carries out the exchange of a coupon's payment
 * forms. For the statement, LeSomas reads the sums by type and payment form, ContaAtendimentos the
 * number of sales, CalculaDemonstrativo derives the figures and VariaveisDemonstrativo formats
 * them by name. For the exchange, new payments are first stored as pending rows ('X') marked with
 * the workstation's connection, and ConfirmaRealocacao then cancels the active rows ('A') and
 * activates the pending ones in one transaction. Both parts work on the payment rows in cdcup00p.
 */
#include "finance/caixa/demonstrativo.h"

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/funcoes.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

using udm::TemLinha;

// A pair that is not in the list counts as zero, so the statement needs no row for forms nobody
// used. Only the first match is taken: the list must hold each pair already summed.
Currency SomaPag(const std::vector<TSomaPag>& somas, const std::string& tip, const std::string& esp) {
  for (const TSomaPag& s : somas)
    if (s.tip == tip && s.esp == esp) return s.val;
  return Currency();
}

// TRC is taken off the cash and returns off the sales total: sales of 500.00 in DIN, 20.00 in TRC,
// 100.00 in CHQ and 30.00 in returns give VndDin 480.00 and VndTot 550.00. Descnt is only reported
// and enters no total.
TDemonstrativo CalculaDemonstrativo(const std::vector<TSomaPag>& somas, int atend) {
  auto S = [&](const char* tip, const char* esp) { return SomaPag(somas, tip, esp); };
  auto cartoes = [&](const char* tip) { return S(tip, "CRT") + S(tip, "CRE") + S(tip, "DEB") + S(tip, "TEF"); };
  TDemonstrativo d;
  d.VndDin = S("V", "DIN") - S("V", "TRC");
  d.VndChq = S("V", "CHQ");
  d.VndCrt = cartoes("V");
  d.VndTkt = S("V", "TKT");
  d.VndCor = S("V", "COR");
  d.Devol = S("I", "DEV");
  d.VndTot = d.VndDin + d.VndChq + d.VndCrt + d.VndTkt + d.VndCor - d.Devol;
  d.Descnt = S("V", "DSC") + S("R", "DSC");
  d.RecDin = S("R", "DIN") - S("R", "TRC");
  d.RecChq = S("R", "CHQ");
  d.RecCrt = cartoes("R");
  d.RecTkt = S("R", "TKT");
  d.RecTot = d.RecDin + d.RecChq + d.RecCrt + d.RecTkt;
  d.Feria = d.VndTot + d.RecTot;
  // Zero becomes 1 so that the average below does not divide by zero.
  d.Atend = atend == 0 ? 1 : atend;
  d.TktMedio = d.VndTot / double(d.Atend);
  return d;
}

std::vector<std::pair<std::string, std::string>> VariaveisDemonstrativo(const TDemonstrativo& d) {
  auto v = [](Currency c) { return FormatCurr("###,##0.00", c); };
  return {{"VndDin", v(d.VndDin)}, {"VndChq", v(d.VndChq)}, {"VndCrt", v(d.VndCrt)}, {"VndTkt", v(d.VndTkt)},
          {"VndCor", v(d.VndCor)}, {"Devol", v(d.Devol)},   {"VndTot", v(d.VndTot)}, {"Descnt", v(d.Descnt)},
          {"RecDin", v(d.RecDin)}, {"RecChq", v(d.RecChq)}, {"RecCrt", v(d.RecCrt)}, {"RecTkt", v(d.RecTkt)},
          {"RecTot", v(d.RecTot)}, {"Feria", v(d.Feria)},   {"Atend", FormatFloat("###,##0", d.Atend)},
          {"TktMedio", v(d.TktMedio)}};
}

// Returns the text from "from" onwards, for a caller that supplies the select list before it. Both
// dates are included, and a branch or till of 0 leaves that condition out.
std::string LinhasDeTurno(TDateTime ini, TDateTime fim, int fil, int pdv) {
  return "from cdcup00p p join cdcup000 c on (c.CupPdv=p.PagPdv and c.CupDHA=p.PagDHA and c.CupTrn=p.PagTrn) "
         "where c.CupDat>=" + QuotedStr(FormatDateTime("yyyy-mm-dd", ini)) +
         " and c.CupDat<=" + QuotedStr(FormatDateTime("yyyy-mm-dd", fim)) + " and p.PagFil=c.CupFil" +
         (fil > 0 ? " and c.CupFil=" + std::to_string(fil) : std::string()) +
         (pdv > 0 ? " and c.CupPdv=" + std::to_string(pdv) : std::string());
}

// Rewrites fixed lines (2, 3, 16, 17 and 18) of the SQL kept in qrFecCaiInd, so a change to that
// text must keep their positions. Both branches set all five, otherwise a condition from the
// previous call would remain. Mode 2 is one shift, by till and PagDHA; the others take a whole
// day, which mode 3 narrows to a branch.
std::vector<TSomaPag> LeSomas(TDM& dm, const TFiltroCaixa& f) {
  TSQLQuery& q = dm.qrFecCaiInd;
  const std::string dia = QuotedStr(FormatDateTime("yyyy-mm-dd", f.dia));
  q.Close();
  if (f.modo == 2) {
    std::string filial = f.fil > 0 ? " and p.PagFil=" + std::to_string(f.fil) : "";
    q.SQL[2] = "where p.PagPdv=" + std::to_string(f.pdv);
    q.SQL[3] = "  and p.PagDHA=" + QuotedStr(f.dha) + filial;
    q.SQL[16] = "from cdcup00p p";
    q.SQL[17] = q.SQL[2];
    q.SQL[18] = q.SQL[3];
  } else {
    q.SQL[2] = "where c.CupDat=" + dia;
    q.SQL[3] = f.modo == 3 ? "  and c.CupFil=" + std::to_string(f.fil) : "";
    // The shift rows (returns among them) of the shifts the day's statement sums, as each
    // shift's own statement takes them: the branch's figures are the sum of its shifts'.
    q.SQL[16] = LinhasDeTurno(f.dia, f.dia, f.modo == 3 ? f.fil : 0, 0);
    q.SQL[17] = "";
    q.SQL[18] = "";
  }
  std::vector<TSomaPag> r;
  try {
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
      r.push_back({udm::Txt(q, "CupTip"), udm::Txt(q, "PagEsp"), Currency(udm::Flt(q, "PagVal"))});
    q.Close();
  } catch (const std::exception& e) {
    GravaLogErro("Con", q.SQL.Text(), e);
    q.Close();
    // Rows read before the failure are dropped, so that a partial sum is not taken for the whole.
    // An empty list can therefore mean no payments or a failed read, which is logged.
    r.clear();
  }
  return r;
}

// Counts the sales not returned, under the same modes as LeSomas so that the average compares like
// with like. A failed read gives 0, which CalculaDemonstrativo turns into 1.
int ContaAtendimentos(TDM& dm, const TFiltroCaixa& f) {
  std::string s = "select count(*) as Atend from cdcup000 where CupTip='V' and CupDev='N'";
  if (f.modo == 2)
    s += " and CupPdv=" + std::to_string(f.pdv) + " and CupDHA=" + QuotedStr(f.dha) +
         (f.fil > 0 ? " and CupFil=" + std::to_string(f.fil) : "");
  else
    s += " and CupDat=" + QuotedStr(FormatDateTime("yyyy-mm-dd", f.dia)) +
         (f.modo == 3 ? " and CupFil=" + std::to_string(f.fil) : "");
  if (!dm.FazInterno(s, 'A') || !TemLinha(dm.qrInterno)) return 0;
  return udm::Int(dm.qrInterno, "Atend");
}

namespace {

// Starts with " where", so callers can only add further conditions with " and" after it.
std::string Chave(const TCupomChave& c) {
  return " where PagPdv=" + std::to_string(c.pdv) + "   and PagDHA=" + QuotedStr(c.dha) +
         "   and PagTrn=" + std::to_string(c.trn) + "   and PagFil=" + std::to_string(c.fil);
}

}  // namespace

bool FormaNaoRealocavel(const std::string& esp) {
  for (const char* k : {"COR", "CRT", "CRE", "DEB", "TEF"})
    if (esp == k) return true;
  return false;
}

// Looks at the active rows only, and an empty text means the exchange may go on. A failed read
// refuses it, since the forms in use are then unknown.
std::string RecusaRealocacao(TDM& dm, const TCupomChave& c) {
  if (!dm.FazInterno("select PagEsp from cdcup00p" + Chave(c) + "   and PagSta='A'", 'A'))
    return "Não foi possível ler as formas de pagamento deste cupom !!!";
  for (dm.qrInterno.First(); !dm.qrInterno.Eof(); dm.qrInterno.Next())
    if (FormaNaoRealocavel(udm::Txt(dm.qrInterno, "PagEsp")))
      return "Cupom pago com cartão ou conta corrente não pode ter as formas de pagamento alteradas !!!";
  return "";
}

// The connection's id is the mark stored in PagDoc of the pending rows. Without it the result is
// "", with which IncluiPendente and ConfirmaRealocacao refuse to work.
std::string MarcaEstacao(TDM& dm) {
  if (!dm.FazInterno("select connection_id() as Est", 'A') || !TemLinha(dm.qrInterno)) return "";
  return udm::Txt(dm.qrInterno, "Est");
}

bool LimpaPendentes(TDM& dm, const TCupomChave& c) {
  // A workstation at work is connected (every workstation uses the program's one account, whose
  // connections it sees); a row marked by none left with its workstation.
  return dm.FazGeral("delete from cdcup00p" + Chave(c) + "   and PagSta='X' and PagDoc not in "
                     "(select cast(ID as char) from information_schema.PROCESSLIST)",
                     'E');
}

bool DescartaPendentes(TDM& dm, const TCupomChave& c, const std::string& marca) {
  // IncluiPendente stores nothing under an empty mark, so there is nothing to remove and this
  // counts as success.
  if (marca.empty()) return true;
  return dm.FazGeral("delete from cdcup00p" + Chave(c) + "   and PagSta='X' and PagDoc=" + QuotedStr(marca), 'E');
}

bool IncluiPendente(TDM& dm, const TCupomChave& c, const std::string& marca, const std::string& esp, Currency val) {
  if (marca.empty()) return false;
  std::string v = MoedaSQL(val);
  // The next PagSeq is computed inside the insert: with rows 1 and 2 it is 3, and with none, max()
  // still returns one row, which ifnull turns into 1. Rows in any situation count, cancelled ones
  // too, so no number is used twice.
  return dm.FazGeral("insert into cdcup00p (PagPdv,PagDHA,PagTrn,PagSeq,PagFil,PagEsp,PagVal,PagTot,PagDev,PagSta,"
                     "PagDoc) select " + std::to_string(c.pdv) + "," + QuotedStr(c.dha) + "," + std::to_string(c.trn) +
                         ",ifnull(max(PagSeq),0)+1," + std::to_string(c.fil) + "," + QuotedStr(esp) + "," + v + "," +
                         v + ",'N','X'," + QuotedStr(marca) + " from cdcup00p where PagPdv=" + std::to_string(c.pdv) +
                         " and PagDHA=" + QuotedStr(c.dha) + " and PagTrn=" + std::to_string(c.trn),
                     'E');
}

Currency TotalPendente(TDM& dm, const TCupomChave& c, const std::string& marca) {
  if (!dm.FazInterno("select ifnull(sum(PagVal),0) as Tot from cdcup00p" + Chave(c) + "   and PagSta='X' and PagDoc=" +
                         QuotedStr(marca),
                     'A') ||
      !TemLinha(dm.qrInterno))
    return Currency();
  return Currency(udm::Flt(dm.qrInterno, "Tot"));
}

// Returns "" once the exchange is stored, else the message for the operator. Each refusal returns
// before Confirma is called. The shown rows and the total are checked after the lock, because an
// earlier check could be outdated by the time of writing.
std::string ConfirmaRealocacao(TDM& dm, const TCupomChave& c, const std::vector<int>& mostradas,
                               const std::string& marca, const std::string& usu) {
  const std::string falha = "Não foi possível alterar as formas de pagamento, nada foi alterado !!!";
  try {
    TTransacao t(dm);
    // The coupon and every payment row of it, locked: a workstation confirming the same coupon
    // waits here, and one that confirmed before is seen.
    TTravaCupom cupom(t, c.pdv, c.dha, c.trn);
    if (std::string recusa = cupom.Recusa(); !recusa.empty()) return recusa;
    if (!t.Abre("select PagSeq,PagSta,PagVal,PagDoc from cdcup00p" + Chave(c) + " order by PagSeq for update"))
      return falha;
    std::vector<int> ativas;
    Currency pendente;
    TSQLQuery& q = dm.qrGeral;
    for (q.First(); !q.Eof(); q.Next()) {
      const std::string sta = Trim(udm::Txt(q, "PagSta"));
      if (sta == "A") ativas.push_back(udm::Int(q, "PagSeq"));
      else if (sta == "X" && Trim(udm::Txt(q, "PagDoc")) == marca) pendente += Currency(udm::Flt(q, "PagVal"));
    }
    // The vectors are compared item by item, so mostradas must be in ascending PagSeq, as the
    // query sorts: {1,2} against {1,2,3} is refused, and so would {2,1} be against {1,2}.
    if (ativas != mostradas) return "O cupom foi alterado em outra estação; reabra a tela.";
    // The pending rows must match the coupon exactly: for 100.00, rows of 60.00 and 40.00 pass,
    // while 60.00 and 39.99 are refused.
    if (marca.empty() || pendente != Currency(cupom.Flt("CupTot")))
      return "Total realocado difere do total do cupom, formas de pagamento não alteradas !!!";
    // The old rows must be cancelled before the pending ones become active; the other way round
    // this update would cancel the new ones as well.
    t.Executa("update cdcup00p set PagSta='C',PagUsuCnc=" + QuotedStr(usu) +
              ",PagDatCnc=" + QuotedStr(FormatDateTime("yyyy-mm-dd hh:nn:ss", Now())) + Chave(c) + "   and PagSta='A'");
    // The mark is cleared as the rows become active, since PagDoc held it only while they were
    // pending.
    t.Executa("update cdcup00p set PagSta='A',PagDoc=''" + Chave(c) + "   and PagSta='X' and PagDoc=" + QuotedStr(marca));
    if (!t.Confirma()) return t.ConexaoPerdida() ? "A conexão com o banco de dados foi perdida; nada foi gravado" : falha;
  } catch (const std::exception& e) {
    GravaLogErro("Ger", "re-allocation", e);
    return falha;
  }
  return "";
}
