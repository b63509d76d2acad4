/*
 * Writes, completes and removes an expense whose rows lie in cdent000 (header), cdfor00p
 * (instalments) and cdent00o (account and history). CriaCabecalho comes first and stores the
 * identifier in the TDespesa; the functions that take that structure afterwards treat an
 * identifier of 0 as nothing written yet. Writes run inside a TTransacao, and selects leave their
 * row in dm.qrGeral, to be read before the next one. ContaRecusada and PassaPeriodo need no
 * expense.
 */
#include "finance/contas/despesa.h"

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/funcoes.h"
#include "platform/rtl/sysutils.h"

namespace despesa {

namespace {

std::string Int(int64_t v) { return std::to_string(v); }
// Supplier 12 with identifier 345 gives " where ForCod=12 and ForIde=345"; callers append further
// conditions or a locking clause after it.
std::string DoFornecedor(const TDespesa& d) {
  return " where ForCod=" + Int(d.fornecedor) + " and ForIde=" + Int(d.ide);
}

}  // namespace

bool CriaCabecalho(TDM& dm, TDespesa& d, Currency total, const std::string& usuario) {
  // The identifier is the one this insert got: another workstation's entry written meanwhile
  // can never be taken for this one (and later deleted with it).
  TTransacao t(dm);
  if (!t.Executa("insert into cdent000 set  EntFor=" + Int(d.fornecedor) + ",EntFil=" + Int(d.fil) +
                 ",EntDat=" + udm::Data(d.dat) + ",EntTot=" + MoedaSQL(total) + ",EntTip='D',EntTipEnt='M',EntUsu=" +
                 QuotedStr(usuario)))
    return false;
  const int ide = static_cast<int>(t.UltimoId());
  // `d` takes the identifier only after the commit succeeded, so a failure never leaves it naming
  // a header that was not kept.
  if (ide <= 0 || !t.Confirma()) return false;
  d.ide = ide;
  return true;
}

Currency SomaParcelas(TDM& dm, const TDespesa& d) {
  if (d.ide == 0) return Currency();
  // With the group by, an expense without instalments gives no row instead of a null sum, and
  // TemLinha turns that into zero.
  if (!dm.FazGeral("select sum(ForVal) as ForVal from cdfor00p" + DoFornecedor(d) + " group by ForCod,ForIde", 'A') ||
      !udm::TemLinha(dm.qrGeral))
    return Currency();
  return Currency(udm::Flt(dm.qrGeral, "ForVal"));
}

bool GravaParcela(TDM& dm, const TDespesa& d, int documento, TDateTime dtv, Currency valor) {
  if (d.ide == 0) return false;
  TTransacao t(dm);
  // The lock lasts until the transaction ends, so the instalments read here cannot change before
  // the insert. A highest ForDes of 3 makes the new one 4.
  if (!t.Abre("select max(ForDes) as ForDes from cdfor00p" + DoFornecedor(d) + " for update")) return false;
  const int des = (udm::TemLinha(dm.qrGeral) ? udm::Int(dm.qrGeral, "ForDes") : 0) + 1;
  t.Executa("insert into cdfor00p set ForCod=" + Int(d.fornecedor) + ",ForDoc=" + Int(documento) +
            ",ForIde=" + Int(d.ide) + ",ForTit=''" + ",ForTip='DM',ForBco=0,ForDes=" + Int(des) +
            ",ForDtv=" + udm::Data(dtv) + ",ForFil=" + Int(d.fil) + ",ForVal=" + MoedaSQL(valor) +
            ",ForDti=" + udm::Data(d.dat));
  return t.Confirma();
}

bool Grava(TDM& dm, const TDespesa& d, Currency total, int documento, int conta, const std::string& historico) {
  if (d.ide == 0) return false;
  TTransacao t(dm);
  t.Executa("update cdent000 set EntTot=" + MoedaSQL(total) + ",EntNot=" + Int(documento) +
            ",EntPrc='S' where EntIde=" + Int(d.ide));
  // A replace, so saving over a row with the same unique key overwrites it instead of being
  // refused. The history is cut to its first 40 characters.
  t.Executa("replace into cdent00o set EntFil=" + Int(d.fil) + ",EntIde=" + Int(d.ide) + ",EntCtaGer=" + Int(conta) +
            ",EntObs=" + QuotedStr(Copy(historico, 1, 40)));
  // This number replaces the one each instalment was given when GravaParcela wrote it.
  t.Executa("update cdfor00p set ForDoc=" + Int(documento) + DoFornecedor(d));
  return t.Confirma();
}

std::string Exclui(TDM& dm, const TDespesa& d) {
  // No header was written, so there is nothing to remove and that counts as success.
  if (d.ide == 0) return "";
  const std::string falha = "O lançamento incompleto não pôde ser removido !!!";
  try {
    TTransacao t(dm);
    // Its instalments are open payables from the moment they are written, so another
    // workstation may pay one while the expense is typed: under the header's lock, with the
    // instalments locked too (a payment running now is waited for), a paid one keeps them all.
    TTravaEntrada cab(t, d.ide);
    if (!cab.Lida()) return cab.Erro();
    // Any one of the three signs counts as paid. The count gives a row even when it is 0, so it is
    // read without TemLinha.
    if (!t.Abre("select count(*) as n from cdfor00p" + DoFornecedor(d) +
                " and (ForSit<>'A' or ForVap<>0 or ForDtp is not null) for update"))
      return falha;
    if (udm::Int(dm.qrGeral, "n") > 0)
      return "Uma parcela deste lançamento foi paga em outra estação; o lançamento incompleto não foi removido !!!";
    // The EntTip condition keeps a header of another type from being deleted by its identifier.
    t.Executa("delete from cdent000 where EntIde=" + Int(d.ide) + " and EntTip='D'");
    t.Executa("delete from cdfor00p" + DoFornecedor(d));
    t.Executa("delete from cdent00o where EntFil=" + Int(d.fil) + " and EntIde=" + Int(d.ide));
    return t.Confirma() ? "" : falha;
  } catch (const std::exception&) {
    return falha;
  }
}

// A failed query is answered like an unknown account. Only an exact "N" in either flag refuses,
// and `descricao` is filled only when the account is accepted.
std::string ContaRecusada(TDM& dm, int conta, std::string* descricao) {
  if (conta == 0) return "É necessário especificar uma conta de despesa !!!";
  if (!dm.FazGeral("select CntDsc,CntMan,CntAtv from cdcnt001 where CntCod=" + Int(conta), 'A') ||
      !udm::TemLinha(dm.qrGeral))
    return "Conta não conhecida !!!";
  if (udm::Txt(dm.qrGeral, "CntAtv") == "N") return "Esta conta não está ativa no momento !!!";
  if (udm::Txt(dm.qrGeral, "CntMan") == "N")
    return "Esta conta é para uso do sistema e não pode ser lançada manualmente !!!";
  if (descricao) *descricao = Trim(udm::Txt(dm.qrGeral, "CntDsc"));
  return "";
}

std::string PassaPeriodo(const std::string& ref, int meses) {
  int ano = StrToIntDef(Copy(ref, 1, 4), 0);
  int mes = StrToIntDef(Copy(ref, 5, 2), 0) + meses;
  // "202412" moved by +1 reaches month 13 and becomes "202501"; "202501" moved by -1 reaches month
  // 0 and becomes "202412". The month is reset to 1 or 12 outright, which is why `meses` must be a
  // single step.
  if (mes > 12) {
    mes = 1;
    ++ano;
  } else if (mes < 1) {
    mes = 12;
    --ano;
  }
  return FormatFloat("0000", ano) + FormatFloat("00", mes);
}

}  // namespace despesa
