#include "finance/pagar/titulos.h"

#include <functional>

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/funcoes.h"
#include "platform/rtl/sysutils.h"

namespace {

const char* const kConexaoPerdida = "A conexão com o banco de dados foi perdida; nada foi gravado";

std::string Onde(const TTituloChave& t) {
  return " where ForCod=" + std::to_string(t.cod) + " and ForIde=" + std::to_string(t.ide) +
         " and ForDoc=" + std::to_string(t.doc) + " and ForDes=" + std::to_string(t.des);
}

// Commits what `tr` wrote: "", or why nothing was written.
std::string Conclui(TTransacao& tr, const std::string& falha) {
  if (tr.Confirma()) return "";
  return tr.ConexaoPerdida() ? kConexaoPerdida : falha;
}

// Runs `escreve` in one transaction with the title locked in the situation `sit`: "" when
// written, the refusal of the lock, or `falha` (nothing written).
std::string NoTitulo(TDM& dm, const TTituloChave& t, std::string_view sit, const std::string& falha,
                     const std::function<void(TTransacao&, const TTravaTitulo&)>& escreve) {
  try {
    TTransacao tr(dm);
    TTravaTitulo titulo(tr, t.cod, t.ide, t.doc, t.des);
    if (std::string recusa = titulo.Recusa(sit); !recusa.empty()) return recusa;
    escreve(tr, titulo);
    return Conclui(tr, falha);
  } catch (const std::exception&) {
    return falha;
  }
}

}  // namespace

TTituloChave ChaveTitulo(TDataSet& ds) {
  if (!udm::TemLinha(ds)) return {};
  return {udm::Int(ds, "ForCod"), udm::Int(ds, "ForIde"), udm::Int(ds, "ForDoc"), udm::Int(ds, "ForDes")};
}

std::string PagaTitulo(TDM& dm, const TTituloChave& t, TDateTime dtp, Currency val) {
  return NoTitulo(dm, t, "A", "Não foi possível pagar o título !!!", [&](TTransacao& tr, const TTravaTitulo&) {
    tr.Executa("update cdfor00p set ForSit='B',ForDtp=" + QuotedStr(FormatDateTime("yyyy-mm-dd", dtp)) +
               ",ForVap=" + MoedaSQL(val) + Onde(t));
  });
}

std::string DesfazPagamento(TDM& dm, const TTituloChave& t) {
  return NoTitulo(dm, t, "B", "Não foi possível cancelar o pagamento !!!", [&](TTransacao& tr, const TTravaTitulo&) {
    tr.Executa("update cdfor00p set  ForSit='A',ForDtp=NULL,ForVap=0.00" + Onde(t));
  });
}

std::string GravaTitulo(TDM& dm, TTituloEditado& e, int& incrementos) {
  const std::string falha = "Não foi possível gravar o título !!!";
  incrementos = 0;
  auto n = [](int64_t v) { return FormatFloat("######0", double(v)); };
  auto colunas = [&](int fil) {
    return " ForCod=" + n(e.chave.cod) + ",ForDoc=" + n(e.chave.doc) + ",ForIde=" + n(e.chave.ide) +
           ",ForTit=" + QuotedStr(e.tit) + ",ForTip=" + QuotedStr(Copy(e.tip, 1, 2)) + ",ForBco=" +
           FormatFloat("##0", e.bco) + ",ForDes=" + n(e.chave.des) + ",ForDtv=" +
           QuotedStr(FormatDateTime("yyyy-mm-dd", e.dtv)) + ",ForFil=" + n(fil) + ",ForVal=" + MoedaSQL(e.val);
  };
  if (e.oque != 1)
    // The title keeps its branch as it stands (its entry may have moved since the screen read it).
    return NoTitulo(dm, e.chave, e.sit, falha, [&](TTransacao& tr, const TTravaTitulo& titulo) {
      tr.Executa("update cdfor00p set" + colunas(int(titulo.Int("ForFil"))) + Onde(e.chave));
    });
  try {
    TTransacao tr(dm);
    // Under the entry's lock: a delete of the entry is waited for, or seen, and two workstations
    // adding titles to it take their instalments one after the other.
    TTravaEntrada entrada(tr, e.chave.ide);
    if (!entrada.Lida()) return entrada.Erro();
    if (!entrada.Existe()) return entrada.Recusa();
    for (;;) {
      if (!tr.Abre("select ForCod,ForDoc,ForDes from cdfor00p where ForCod=" + n(e.chave.cod) +
                   " and ForIde=" + n(e.chave.ide) + " and Fordoc=" + n(e.chave.doc) + " and ForDes=" +
                   n(e.chave.des)))
        return tr.ConexaoPerdida() ? kConexaoPerdida : falha;
      if (!udm::TemLinha(dm.qrGeral)) break;
      ++incrementos;
      ++e.chave.des;
    }
    tr.Executa("insert into cdfor00p set" + colunas(int(entrada.Int("EntFil"))) + ",ForDti=" +
               QuotedStr(FormatDateTime("yyyy-mm-dd", e.dti)));
    return Conclui(tr, falha);
  } catch (const std::exception&) {
    return falha;
  }
}
