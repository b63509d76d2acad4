// Processing of a purchase entry into stock, costs and prices, in one transaction.
#include "purchases/entrada/uprocessa.h"

#include <map>
#include <vector>

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "platform/ui/dialogs.h"
#include "purchases/entrada/uestoque.h"

using namespace udm;

namespace {

// One entry item copied out of the query, because the statements run while processing reuse
// DM->qrInterno and would replace the rows being walked.
struct ItemEntrada {
  int ite = 0, fil = 0, cod = 0, emb = 0;
  double qtd = 0, cst = 0, cstVnd = 0, lcr = 0, vndEfe = 0, vnp = 0;
  std::string prc, dsc;
  int64_t ean = 0;
};

// The outer joins keep an item that has no supplier row or no registered product, so the
// processing can refuse the latter by item number instead of silently passing over it.
std::vector<ItemEntrada> LeItens(int ide) {
  std::vector<ItemEntrada> r;
  if (!DM->FazInterno("select d.EntIte,d.EntFil,d.EntCod,d.EntQtd,d.EntEmb,d.EntCst,d.EntCstVnd,d.EntLcr,"
                      "d.EntVndEfe,d.EntVnP,d.EntPrc,o.EntEAN as oEntEAN,p.PreDsc from cdent00d d left outer join "
                      "cdent00do o on (o.EntFil=d.EntFil and o.EntIde=d.EntIde and o.EntIte=d.EntIte) left outer "
                      "join cdpre000 p on (p.PreCod=d.EntCod) where d.EntIde=" + std::to_string(ide) +
                          " order by d.EntIte",
                      'A'))
    throw Exception("Erro na leitura dos ítens da entrada, tente mais tarde !!!");
  TSQLQuery& q = DM->qrInterno;
  for (q.First(); !q.Eof(); q.Next()) {
    ItemEntrada i;
    i.ite = Int(q, "EntIte");
    i.fil = Int(q, "EntFil");
    i.cod = Int(q, "EntCod");
    i.qtd = Flt(q, "EntQtd");
    i.emb = Int(q, "EntEmb");
    i.cst = Flt(q, "EntCst");
    i.cstVnd = Flt(q, "EntCstVnd");
    i.lcr = Flt(q, "EntLcr");
    i.vndEfe = Flt(q, "EntVndEfe");
    i.vnp = Flt(q, "EntVnP");
    i.prc = Txt(q, "EntPrc");
    i.ean = Int64(q, "oEntEAN");
    i.dsc = Txt(q, "PreDsc");
    r.push_back(i);
  }
  return r;
}

}  // namespace

// Works in two passes: the first reads the items without a lock and collects the operator's
// answers, the second locks the header, reads the items again and writes them one by one. An
// exception in the second pass leaves the block before the commit, so the items already written
// are not kept.
static void Processa(int ide, TDateTime movimento, bool cargaRapida, const TProgresso& progresso) {
  const std::string usu = DM->Usuario.cod;
  // The price-set questions first: nothing is written while the operator answers. An item
  // without a new price is not asked: carrying its 0 would zero every price of the set.
  std::map<int, bool> conjunto;   // item -> carry the price to its set
  // Answers are kept by item number, not by product, so two items of the same product are asked
  // about separately.
  for (const ItemEntrada& i : LeItens(ide)) {
    if (i.prc != "N" || i.vndEfe == 0 || DM->TemCnjPre(i.cod) <= 0) continue;
    conjunto[i.ite] = MessageDlg("Devo alterar todo o conjunto de preços vinculado a \r\n" + i.dsc + " ?",
                                 TMsgDlgType::mtConfirmation, mbYesNo) == mrYes;
  }

  // Lives outside the transaction's block so that the warning can be shown after the commit, with
  // no row locked while the message waits.
  bool falhouCarga = false;
  {
    TTransacao t(*DM);
    // The header, locked: a second workstation waits here and then finds it processed; one
    // deleting the entry meanwhile leaves nothing to process.
    TTravaEntrada cab(t, ide);
    if (!cab.Lida()) throw Exception(cab.Erro());
    if (!cab.Existe()) throw Exception("Entrada não encontrada !!!");
    if (cab.Txt("EntPrc") != "N") throw Exception("Entrada já processada !!!");
    const int fornecedor = static_cast<int>(cab.Int("EntFor"));
    // The items may have changed while the questions were on screen, so the list is read again
    // under the header's lock. One that was not asked about has no answer in the map, and its
    // price is not carried to the set.
    std::vector<ItemEntrada> itens = LeItens(ide);
    const int n = static_cast<int>(itens.size());
    if (progresso) progresso(0, n);
    for (int k = 0; k < n; ++k) {
      const ItemEntrada& i = itens[k];
      if (progresso) progresso(k + 1, n);
      if (i.prc != "N") continue;
      // Builds the exception but does not raise it: each use needs its own throw.
      auto falha = [&](const std::string& porque) {
        return Exception("Erro no processamento do ítem " + FormatFloat("##0000", i.ite) + " (produto " +
                         std::to_string(i.cod) + "): " + porque + "\r\nNada foi gravado; processe a entrada novamente.");
      };
      // The transaction is checked before the statement is sent, so nothing is written once it is
      // no longer alive.
      auto exec = [&](const std::string& sql) {
        if (!t.Viva() || !DM->FazInterno(sql, 'E')) throw falha("a gravação não pôde ser feita");
      };
      const std::string cod = FormatFloat("#######0", i.cod);
      // Read inside the loop so that a product listed twice builds on its first item. With 10
      // units at 2.00, 5 received at 3.50 make 15 at 2.50, and a second item of 5 at 4.50 then
      // gives (22.50 + 37.50) / 20 = 3.00.
      if (!DM->FazInterno(SqlEstoqueTravado("p.PreCba,p.PreFor,p.PreVnd,p.PreVnP,", i.cod, i.fil), 'A'))
        throw falha("o produto não pôde ser lido");
      TSQLQuery& q = DM->qrInterno;
      if (!TemLinha(q)) throw falha("produto não cadastrado");
      // These values are copied into locals before the next statement reuses the shared query. The
      // old sale price must also be taken before FazAltPro changes it.
      const bool temEstoque = !q.FieldByName("EstCod").IsNull();
      const double estoque = Flt(q, "PreQtd"), medio = Flt(q, "PreCsm");
      const int64_t cba = Int64(q, "PreCba");
      const int forPrincipal = Int(q, "PreFor");
      const double vndAnt = Currency(Flt(q, "PreVnd")).ToDouble();
      const double vnpAnt = Flt(q, "PreVnP");
      // Quantity times units per package: 5 boxes of 12 add 60 units. EntCst is therefore weighed
      // as a cost per unit, not per box.
      const double u = i.qtd * i.emb;
      const double novoMedio = MedioPonderado(estoque, medio, u, i.cst);
      const std::string dados = ",PreUltCmp=" + Data(movimento) + ",PreCsm=" + Num("#######0.000000", novoMedio) +
                                ",PreCst=" + Num("#######0.0000", i.cst) + ",PreCsv=" + Num("#######0.0000", i.cstVnd);
      exec(SqlEntradaEstoque(temEstoque, i.cod, i.fil, u, dados));
      // Marked in the same transaction as the stock movement, so an item cannot count as processed
      // without its units, nor be added again by a later run.
      exec("update cdent00d set EntPrc=" + QuotedStr("S") + " where EntIde=" + std::to_string(ide) +
           "   and EntIte=" + std::to_string(i.ite));
      std::string extra;
      // A zero markup leaves the product's own in place, and the entry's supplier becomes the main
      // one only where the product has none.
      if (i.lcr != 0) extra += ",PreLcr=" + Num("#########0.00", i.lcr);
      if (forPrincipal == 0) extra += ",PreFor=" + std::to_string(fornecedor);
      exec("update cdpre000 set PreCst=" + Num("#######0.00", i.cst) + ",PreAtv=" + QuotedStr("S") + extra +
           " where PreCod=" + cod);
      if (i.ean != 0 && DM->SeekProd(std::to_string(i.ean)) == 0)
        exec("insert into cdpre00d set PreCod=" + std::to_string(i.cod) + ",PreRef=" + QuotedStr("") +
             ",PreUnd=" + QuotedStr("") + ",PreAlt=" + FormatFloat("#############0", i.ean) + ",PreTip=" +
             QuotedStr("A") + ",PreVnd=0.00" + ",PreVnp=0.00" + ",PreBai=1" + ",PreEmb=1" + ",PreUsu=" + QuotedStr(usu));
      // A zero price means the item brings no new one: the product keeps its price and no quick
      // load is made.
      if (i.vndEfe != 0) {
        DM->FazAltPro(i.cod, "A", usu, vndAnt, i.vndEfe, 0, 0);
        if (!t.Viva()) throw falha("a conexão com o banco foi perdida");
        // A failed quick load only sets the flag; stock, costs and prices still go on to the
        // commit.
        if (cargaRapida && DM->ToIte(cba, Now()) != 0) falhouCarga = true;
      }
      // Looked up with find, because an item that was not asked about has no entry and must count
      // as a no.
      auto c = conjunto.find(i.ite);
      if (c != conjunto.end() && c->second) {
        // The set keeps a special price: without one on the item, the product's own is carried.
        double vnp = i.vnp != 0 ? i.vnp : vnpAnt;
        if (DM->AtualizaCnjPre(DM->TemCnjPre(i.cod), cargaRapida, Currency(vndAnt), Currency(i.vndEfe), Currency(vnp),
                               "A", usu) != 0)
          throw falha("o conjunto de preços não pôde ser alterado");
      }
    }

    // The header is written last, after each pending item has succeeded, and its new state is what
    // makes a later attempt stop at the EntPrc check.
    if (!t.Viva() || !DM->FazInterno("update cdent000 set EntPrc=" + QuotedStr("S") + "," + "EntDat=" +
                                         Data(Date()) + "," + "EntUsu=" + QuotedStr(usu) +
                                         " where EntIde=" + std::to_string(ide),
                                     'E'))
      throw Exception("Erro no processamento da entrada: o cabeçalho não pôde ser gravado.\r\nNada foi gravado; "
                      "processe a entrada novamente.");
    try {
      t.Commit();
    } catch (const std::exception& e) {
      throw Exception(std::string("Erro no processamento da entrada: ") + e.what() +
                      "\r\nNada foi gravado; processe a entrada novamente.");
    }
  }
  if (falhouCarga) ShowMessage("Erro na Gravação da Carga Rápida");
}

// Runs the processing and decides what a failure means. While the connection held, the original
// message goes on unchanged; after a loss the header is read back, and an entry found processed
// returns normally, as a success.
void ProcessaEntrada(int ide, TDateTime movimento, bool cargaRapida, const TProgresso& progresso) {
  // Once the connection went, every statement after it failed as well: the item or the header
  // that met the loss is not what went wrong.
  const TVigiaConexao vigia(*DM);
  try {
    Processa(ide, movimento, cargaRapida, progresso);
  } catch (const std::exception&) {
    if (!vigia.Perdida()) throw;
    // A commit whose answer was lost may have gone through: the header says whether it did.
    if (!DM->FazInterno("select EntPrc from cdent000 where EntIde=" + std::to_string(ide), 'A') ||
        !TemLinha(DM->qrInterno) || Txt(DM->qrInterno, "EntPrc") != "S")
      throw Exception(kConexaoPerdida);
  }
}
