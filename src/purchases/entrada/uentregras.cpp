// Import of a supplier's NF-e into a complete entry, and the rules of the entry's pages.
#include "purchases/entrada/uentregras.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/pessoa/upessoa.h"
#include "purchases/entrada/uentcab.h"
#include "purchases/entrada/uentprd.h"

using namespace udm;

namespace {

// The products an import links (code and description, as the items were matched to them) held,
// shared, in ascending code by one statement inside `t`: none of them is deleted until the import
// ends, and one deleted since the items were matched refuses the import, naming it. "" when every
// one is there.
std::string TravaProdutosDaNota(TTransacao& t, const std::map<int, std::string>& produtos) {
  if (produtos.empty()) return "";
  std::string lista;
  for (const auto& [c, dsc] : produtos) lista += (lista.empty() ? "" : ",") + std::to_string(c);
  // Through the primary key: a count the server answers from a secondary index would lock only
  // that index's entries, not the rows a deletion locks first.
  // The items were matched by plain reads inside the transaction: this lock comes after them, and
  // what follows reads the products only through locks.
  const TTrava trava(t, "cdpre000 force index (primary)", "count(*) as n", "PreCod in (" + lista + ")", true,
                     TTrava::TOrdem::DepoisDeLer);
  if (!trava.Lida()) return trava.Erro();
  if (trava.Int("n") == static_cast<int64_t>(produtos.size())) return "";
  // Which one went: the first code, in order, that has no row now (a locking read too: a plain
  // one would still see the rows as the look-up saw them).
  if (!t.Abre("select PreCod from cdpre000 where PreCod in (" + lista + ") order by PreCod lock in share mode"))
    return t.ConexaoPerdida() ? kConexaoPerdida : "Erro na gravação da NFe : os produtos não puderam ser lidos";
  std::vector<int> presentes;
  for (DM->qrGeral.First(); !DM->qrGeral.Eof(); DM->qrGeral.Next())
    presentes.push_back(static_cast<int>(Int(DM->qrGeral, "PreCod")));
  for (const auto& [c, dsc] : produtos)
    if (!std::binary_search(presentes.begin(), presentes.end(), c))
      return ProdutoExcluido(c, dsc) + " durante a importação; nada foi gravado, importe a nota novamente.";
  return "";
}

// What the clerk knows an item's columns by, should the server refuse one of its values: the
// item's field in the note (cdent00do keeps the item as the supplier sent it) and the values the
// entry takes from it in the shop's terms (cdent00d). Each label is followed by " do item N".
struct TRotuloItem {
  const char* coluna;
  const char* oque;
};
const TRotuloItem kRotulosOriginal[] = {
    {"EntCQtd", "a quantidade comercial"},     {"EntTQtd", "a quantidade tributável"},
    {"EntCUnt", "o valor unitário comercial"}, {"EntTUnt", "o valor unitário tributável"},
    {"EntCTot", "o valor do produto"},         {"EntCEmb", "a embalagem comercial"},
    {"EntTEmb", "a embalagem tributável"},     {"EntCEan", "o GTIN"},
    {"EntTEan", "o GTIN tributável"},          {"EntEAN", "o GTIN"},
    {"EntANP", "o código ANP"},                {"EntBasICM", "a base do ICMS"},
    {"EntBasRed", "a redução da base do ICMS"}, {"EntAlq", "a alíquota do ICMS"},
    {"EntICM", "o valor do ICMS"},             {"EntMva", "a margem de valor agregado do ICMS ST"},
    {"EntBasST", "a base do ICMS ST"},         {"EntBasRedST", "a redução da base do ICMS ST"},
    {"EntAlqST", "a alíquota do ICMS ST"},     {"EntIcmST", "o valor do ICMS ST"},
    {"EntIcmDeson", "o ICMS desonerado"},      {"EntIpiBas", "a base do IPI"},
    {"EntIpiAlq", "a alíquota do IPI"},        {"EntIPI", "o valor do IPI"},
    {"EntPisBas", "a base do PIS"},            {"EntPisAlq", "a alíquota do PIS"},
    {"EntPis", "o valor do PIS"},              {"EntCofBas", "a base da COFINS"},
    {"EntCofAlq", "a alíquota da COFINS"},     {"EntCof", "o valor da COFINS"},
    {"EntFrt", "o frete"},                     {"EntOut", "as outras despesas"},
    {"EntDes", "o desconto"},                  {"EntTot", "o total"},
    {"EntCod", "o código do produto"},         {"EntCFOP", "o CFOP"},
    {"EntNCM", "o NCM"},                       {"EntCEST", "o CEST"},
    {"EntOri", "a origem da mercadoria"},      {"EntCUnd", "a unidade comercial"},
    {"EntTUnd", "a unidade tributável"},       {"EntIcmCST", "o CST do ICMS"},
    {"EntIpiExt", "o código EX da TIPI"},      {"EntIpiCST", "o CST do IPI"},
    {"EntIpiENQ", "o enquadramento do IPI"},   {"EntPisCST", "o CST do PIS"},
    {"EntCofCST", "o CST da COFINS"},
};
const TRotuloItem kRotulosEntrada[] = {
    {"EntQtd", "a quantidade na unidade da loja"}, {"EntEmb", "a embalagem na unidade da loja"},
    {"EntCst", "o custo unitário"},               {"EntCstEmb", "o custo da embalagem"},
    {"EntCstVnd", "o custo de venda"},            {"EntTot", "o total"},
    {"EntTotEmb", "o valor do produto"},          {"EntFrt", "o frete por unidade"},
    {"EntOut", "as outras despesas por unidade"}, {"EntDes", "o desconto por unidade"},
    {"EntVndSug", "o preço de venda sugerido"},   {"EntVndEfe", "o preço de venda"},
    {"EntBasICM", "a base do ICMS"},              {"EntBasRed", "a redução da base do ICMS"},
    {"EntAlq", "a alíquota do ICMS"},             {"EntICM", "o valor do ICMS"},
    {"EntMVA", "a margem de valor agregado do ICMS ST"}, {"EntBasST", "a base do ICMS ST"},
    {"EntBasRedST", "a redução da base do ICMS ST"}, {"EntAlqST", "a alíquota do ICMS ST"},
    {"EntIcmST", "o valor do ICMS ST"},           {"EntIcmDeson", "o ICMS desonerado"},
    {"EntIcmOut", "as outras despesas"},          {"EntIcmDes", "o desconto"},
    {"EntIpiBas", "a base do IPI"},               {"EntIpiAlq", "a alíquota do IPI"},
    {"EntIpiVal", "o valor do IPI"},              {"EntIPI", "o valor do IPI"},
    {"EntPisBas", "a base do PIS"},               {"EntPisAlq", "a alíquota do PIS"},
    {"EntPis", "o valor do PIS"},                 {"EntCofBas", "a base da COFINS"},
    {"EntCofAlq", "a alíquota da COFINS"},        {"EntCof", "o valor da COFINS"},
    {"EntUnd", "a unidade da loja"},              {"EntCFOP", "o CFOP"},
    {"EntIcmCST", "o CST do ICMS"},               {"EntIpiCST", "o CST do IPI"},
    {"EntIpiENQ", "o enquadramento do IPI"},      {"EntPisCST", "o CST do PIS"},
    {"EntCofCST", "o CST da COFINS"},
};

template <std::size_t N>
void RotulaItem(TColumnLabels& r, const TRotuloItem (&rotulos)[N], int ite, const char* fim) {
  for (const TRotuloItem& c : rotulos) r.Set(c.coluna, std::string(c.oque) + " do item " + std::to_string(ite) + fim);
}

// A group of items refused for a value one of them carries: the import was undone whole and is
// written again item by item, so that the refusal names the item.
struct TItemRecusado : Exception {
  using Exception::Exception;
};

// Runs a grouped write of items as the data module's runner does, but without telling the clerk
// of a refused value: which item holds it is told when the items are written one by one.
bool ExecutaGrupo(const std::string& sentenca) {
  TSQLQuery& q = DM->qrInterno;
  try {
    q.Close();
    q.SQL.Clear();
    q.SQL.Add(sentenca);
    q.ExecSQL();
    return true;
  } catch (const std::exception& e) {
    GravaLogErro("Int", sentenca, e);
    q.Close();
    return false;
  }
}

// The transaction of an import: supplier, header, titles, archive, items and the pending
// document, committed whole. kPerdida when the connection went: nothing of it was kept (or, for
// a commit whose answer was lost, it is found afterwards whether the commit went through).
enum class TGravacao { Gravada, Perdida };

TGravacao GravaImportacao(TEntCab& cab, int seqPendente, const TProgresso& progresso, bool itemAItem) {
  const nfe::TNFe& doc = cab.NFe();
  // A supplier not yet registered is registered by one workstation at a time: its lock is held
  // until the transaction has ended (declared before it, it goes after it).
  const std::unique_ptr<TTravaCadastro> cadastro = cab.TravaCadastro();
  TTransacao t(*DM);
  try {
    cab.Registra();
    TEntPrd item;
    item.EmitCod = cab.fornec().cod;
    item.EmitCrt = doc.Emit.CRT;
    item.fil = cab.fil;
    item.ide = cab.ide;
    // What the items need to find their products is looked up for the whole note at once,
    // inside the transaction, after the supplier is saved.
    const TBuscaNota busca = BuscaNota(doc, item.EmitCod, item.fil);
    item.UsaBusca(&busca);
    const int n = doc.Det.Count();
    if (progresso) progresso(0, n);
    struct Lido {
      int ite;
      std::string cod, dsc;
      std::vector<std::pair<std::string, std::string>> original, entrada;
    };
    // Every item is matched first, and the products they link are locked before any item is
    // written: one deleted on another workstation since the look-up takes no item.
    std::vector<Lido> lidos;
    lidos.reserve(static_cast<std::size_t>(n));
    std::map<int, std::string> produtos;
    for (int i = 0; i < n; ++i) {
      const nfe::TDetCollectionItem& det = doc.Det[i];
      if (progresso) progresso(i + 1, n);
      item.ite = det.Prod.nItem;
      item.CapturaOriginalXML(det);
      lidos.push_back({item.ite, item.oCod, item.oDsc(), item.CamposOriginal(), item.CamposEntrada()});
      // A saved link to a product that was gone already when the items were looked up is no
      // deletion during this import: its item is written as before.
      const auto p = busca.produtos.find(item.cCod());
      if (item.cCod() != 0 && (p == busca.produtos.end() || p->second)) produtos.emplace(item.cCod(), item.pDsc);
    }
    if (std::string recusa = TravaProdutosDaNota(t, produtos); !recusa.empty()) throw Exception(recusa);
    // The items go to the database in groups, one statement per table for each group. When a
    // group is refused, its items are written one by one so that the message names the item.
    const std::size_t kGrupo = 100;
    std::vector<Lido> grupo;
    auto falha = [](const Lido& l) {
      return Exception("Erro na importação do ítem " + std::to_string(l.ite) + "\r\n" + " Cód : " + l.cod + "\r\n" +
                       " Prod : " + l.dsc);
    };
    // One item by its own statements, its columns named after it for a refusal.
    auto umItem = [&](const Lido& l) {
      if (!t.Viva()) throw falha(l);
      bool ok;
      {
        TColumnLabels rotulos;
        RotulaItem(rotulos, kRotulosOriginal, l.ite, " no XML");
        ok = DM->FazInterno("replace cdent00do set " + ListaSet(l.original), 'E');
      }
      if (ok) {
        TColumnLabels rotulos;
        RotulaItem(rotulos, kRotulosEntrada, l.ite, "");
        ok = DM->FazInterno("replace cdent00d set " + ListaSet(l.entrada), 'E');
      }
      if (!ok) throw falha(l);
    };
    auto grava = [&] {
      if (grupo.empty()) return;
      if (!itemAItem) {
        std::vector<const std::vector<std::pair<std::string, std::string>>*> o, e;
        for (const Lido& l : grupo) {
          o.push_back(&l.original);
          e.push_back(&l.entrada);
        }
        const uint64_t recusas = DM->dbQUIREL.ValueRefusals();
        if (t.Viva() && ExecutaGrupo("replace into cdent00do " + ListaValores(o)) &&
            ExecutaGrupo("replace into cdent00d " + ListaValores(e))) {
          grupo.clear();
          return;
        }
        if (!t.Viva()) {
          // A value no column holds ended the transaction: the import goes again item by item,
          // which names the item and its field.
          if (DM->dbQUIREL.ValueRefusals() != recusas) throw TItemRecusado("");
          throw Exception("Erro na importação dos ítens " + std::to_string(grupo.front().ite) + " a " +
                          std::to_string(grupo.back().ite));
        }
      }
      for (const Lido& l : grupo) umItem(l);
      grupo.clear();
    };
    for (Lido& l : lidos) {
      grupo.push_back(std::move(l));
      if (grupo.size() == kGrupo) grava();
    }
    grava();
    // A received document chosen from the pending list counts as entered only with the entry.
    if (seqPendente > 0 &&
        !DM->FazGeral("update cdentnfe set EntAut=" + QuotedStr("S") + "    ,EntNotDtr=" +
                          QuotedStr(FormatDateTime("yyyymmdd", Date())) + " where EntSeq=" +
                          std::to_string(seqPendente),
                      'E'))
      throw Exception("Erro na gravação da NFe : o documento pendente não pôde ser marcado como recebido");
  } catch (const std::exception&) {
    if (t.ConexaoPerdida()) return TGravacao::Perdida;
    throw;
  }
  try {
    t.Commit();
  } catch (const EDatabaseError& e) {
    if (!ConnectionLostError(e.ErrorCode)) throw Exception(std::string("Erro na gravação da NFe : ") + e.what());
    // The answer to the commit was lost: the entry is there exactly when the commit went through.
    if (DM->FazInterno("select EntIde from cdent000 where EntIde=" + std::to_string(cab.ide) +
                           " and EntChvUni=" + QuotedStr(cab.Chave()),
                       'A') &&
        TemLinha(DM->qrInterno))
      return TGravacao::Gravada;
    return TGravacao::Perdida;
  } catch (const std::exception& e) {
    throw Exception(std::string("Erro na gravação da NFe : ") + e.what());
  }
  return TGravacao::Gravada;
}

}  // namespace

int ImportaEntrada(const std::string& arquivo, int fil, int seqPendente, TPessoa& fornec,
                   const TProgresso& progresso) {
  // A read lost with the connection answers nothing: the branch, the supplier or an earlier
  // entry it did not find must become neither a refusal, nor a new supplier, nor a check
  // skipped. Whatever failed once the connection went is told as that loss.
  const TVigiaConexao vigia(*DM);
  auto sePerdida = [&] {
    if (vigia.Perdida()) throw Exception(kConexaoPerdida);
  };
  TEntCab cab;
  cab.fil = fil;
  TGravacao g = TGravacao::Perdida;
  try {
    cab.Confere(arquivo);
    sePerdida();
    try {
      const int fornecedor = cab.fornec().cod, pessoa = cab.fornec().codPes;
      try {
        g = GravaImportacao(cab, seqPendente, progresso, false);
      } catch (const TItemRecusado&) {
        // Nothing of the first try stands: the entry is new again and the supplier has the codes
        // it had before it (a new one's were undone with it).
        cab.ide = 0;
        cab.fornec().cod = fornecedor;
        cab.fornec().codPes = pessoa;
        g = GravaImportacao(cab, seqPendente, progresso, true);
      }
    } catch (const std::exception&) {
      sePerdida();
      // Another workstation may have entered the same note since it was checked: a unique key
      // (its access key in its branch, or its emitter, series and number) refused this one at
      // whatever step of the write met it first, and the operator is told it is entered.
      cab.ConfereDuplicata();
      throw;
    }
  } catch (const std::exception&) {
    sePerdida();
    throw;
  }
  if (g == TGravacao::Perdida) throw Exception(kConexaoPerdida);
  cab.ApagaArquivo();
  fornec.PFC = "F";
  fornec.buscaCod(cab.fornec().cod);
  return cab.ide;
}

std::string ProdutoExcluido(int cod, const std::string& dsc) {
  const std::string nome = Trim(dsc);
  return "O produto " + std::to_string(cod) + (nome.empty() ? "" : " - " + nome) + " foi excluído em outra estação";
}

int64_t Centavos(double valor) {
  int64_t r = Currency(valor).Raw();
  return (r >= 0 ? r + 50 : r - 50) / 100;
}

TTotalItens TotalItens(int ide, double vlrProdutos, double vlrNota, const std::string& entPrc) {
  TTotalItens r;
  Currency total, deson;
  DM->FazInterno("select EntTot,EntIcmDeson,EntSigCad,EntSigVnd from cdent00d where EntIde=" + std::to_string(ide),
                 'A');
  TSQLQuery& q = DM->qrInterno;
  if (q.Active())
    for (q.First(); !q.Eof(); q.Next()) {
      total += Currency(Flt(q, "EntTot"));
      deson += Currency(Flt(q, "EntIcmDeson"));
      if (Int(q, "EntSigCad") == 1 || Int(q, "EntSigVnd") == 1) r.bloqueado = true;
    }
  Currency produtos(vlrProdutos);
  if (total.Raw() > produtos.Raw()) total = total - deson;
  r.total = total.ToDouble();
  // Compared in cents: ten cents of difference still agree, eleven do not.
  int64_t t = Centavos(total.ToDouble());
  bool confere = std::llabs(t - Centavos(vlrProdutos)) <= 10 || std::llabs(t - Centavos(vlrNota)) <= 10;
  r.podeProcessar = confere && entPrc == "N" && !r.bloqueado;
  return r;
}

std::string TextoTotalItens(const TTotalItens& t) { return FormatFloat("###,##0.00", t.total); }

int ReavaliaItens(int fil, int ide, const std::string& tipEnt, TPessoa& fornec, const TProgresso& progresso) {
  std::vector<int> itens;
  if (!DM->FazInterno("select EntIte from cdent00d where EntIde=" + std::to_string(ide) + " order by EntIte", 'A'))
    return -1;
  for (DM->qrInterno.First(); !DM->qrInterno.Eof(); DM->qrInterno.Next()) itens.push_back(Int(DM->qrInterno, "EntIte"));
  TTransacao t(*DM);
  // Rewritten only while unprocessed: a processing that ran since the form was opened is seen
  // and one running now is waited for.
  TTravaEntrada cab(t, ide);
  if (!cab.Lida()) return -1;
  if (!cab.Recusa().empty()) return 1;
  TEntPrd item;
  item.fil = fil;
  item.ide = ide;
  item.SetEmit(&fornec);
  const int n = static_cast<int>(itens.size());
  if (progresso) progresso(0, n);
  for (int i = 0; i < n; ++i) {
    if (progresso) progresso(i + 1, n);
    item.CapturaBD(itens[i]);
    item.tipEnt = tipEnt;
    item.VerificaSig();
    if (!t.Viva() || item.GravaEntrada(true) != 0) return -1;
  }
  try {
    t.Commit();
  } catch (const std::exception&) {
    return -1;
  }
  return 0;
}

std::string CancelaTitulo(int forCod, int forIde, int forDoc, int forDes) {
  const std::string falha = "O título não pôde ser cancelado, tente mais tarde !!!";
  try {
    TTransacao t(*DM);
    // Only an open title is cancelled: one another workstation paid meanwhile is seen, and one
    // being paid now is waited for.
    TTravaTitulo titulo(t, forCod, forIde, forDoc, forDes);
    if (std::string recusa = titulo.Recusa("A"); !recusa.empty()) return recusa;
    t.Executa("update cdfor00p set ForSit=" + QuotedStr("C") + " where ForCod=" + FormatFloat("######0", forCod) +
              "   and ForIde=" + FormatFloat("######0", forIde) + "   and ForDoc=" + FormatFloat("######0", forDoc) +
              "   and ForDes=" + FormatFloat("######0", forDes));
    if (t.Confirma()) return "";
    return t.ConexaoPerdida() ? kConexaoPerdida : falha;
  } catch (const std::exception&) {
    return falha;
  }
}

int ExcluiItem(int ide, int ite) {
  std::string onde = " where EntIde=" + std::to_string(ide) + "  and EntIte=" + std::to_string(ite);
  try {
    TTransacao t(*DM);
    // Under the header's lock: a processing running now is waited for (its stock must not count
    // an item deleted under it), and one that ran is seen.
    TTravaEntrada cab(t, ide);
    if (!cab.Lida()) return -1;
    if (!cab.Existe()) return 0;   // gone with its entry
    if (!cab.Recusa().empty()) return 1;
    if (!t.Executa("delete from cdent00d" + onde + "  and EntPrc<>" + QuotedStr("S"))) return -1;
    const bool apagou = DM->qrGeral.RowsAffected() > 0;
    if (!t.Confirma()) return -1;
    if (apagou) return 0;
  } catch (const std::exception&) {
    return -1;
  }
  DM->FazInterno("select EntPrc from cdent00d" + onde, 'A');
  return TemLinha(DM->qrInterno) && Txt(DM->qrInterno, "EntPrc") == "S" ? 1 : 0;
}
