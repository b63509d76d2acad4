/*
 * Turns quotation data into SQL: headers go to cdcot000 and product lines to cdcot00d, tied
 * together by CotNum. A new header has to be saved before its lines, because the table assigns the
 * number that the line functions take. Each function the header offers runs a single statement and
 * opens no transaction of its own.
 */
#include "purchases/cotacao/cotacao.h"

#include <cstdio>

#include "core/dm/transacao.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"

using namespace udm;

namespace {

// One observation line as the column keeps two of them side by side: fifty characters (letters,
// not bytes: the list reads them back by character positions), blank-padded.
std::string Linha50(const std::string& s) { return PadRight(Copy(UpperCase(s), 1, 50), 50); }

const char* const kFalha = "Operação não pôde ser gravada, tente novamente !!!";

}  // namespace

// Insert and update share one list of assignments, since "insert ... set" takes the same form as
// "update ... set".
std::string GravaCotacao(TCabCotacao& c) {
  const bool nova = c.num == 0;
  std::string s = nova ? "insert into cdcot000 set" : "update cdcot000 set";
  // The padding puts obs2 at character 51 even when obs1 is empty; the manager splits the column
  // at that position.
  s += " CotDsc=" + QuotedStr(Copy(UpperCase(c.dsc), 1, 40)) + ",CotDti=" + Data(c.dti) +
       ",CotQtd=" + QuotedStr(c.mostraQtd ? "S" : "N") + ",CotObs=" + QuotedStr(Linha50(c.obs1) + Linha50(c.obs2));
  if (!nova) s += " where CotNum=" + std::to_string(c.num);
  const TVigiaFalha vigia(*DM);
  if (!DM->FazGeral(s, 'E')) return vigia.Mensagem(kFalha);
  // Read straight after the insert, before another one on this connection can replace the value.
  // The caller gets the number through `c`.
  if (nova) c.num = static_cast<int>(DM->dbQUIREL.LastInsertId());
  return "";
}

bool QuantidadeCotada(int cot, int cod, double& qtd) {
  // Cleared first, so a caller that shows the quantity gets 0 for a product not yet quoted.
  qtd = 0;
  DM->FazConsult("select CotQtd from cdcot00d where CotNum=" + std::to_string(cot) + "   and CotCod=" +
                 std::to_string(cod));
  if (!TemLinha(DM->qrConsult)) return false;
  qtd = Flt(DM->qrConsult, "CotQtd");
  return true;
}

std::string GravaLinhaCotacao(int cot, int cod, double qtd, const std::string& usu) {
  // One line per quotation and product: a product already there has its quantity replaced.
  const TVigiaFalha vigia(*DM);
  // Replacing depends on a unique key over quotation and product; without it a second line would
  // be added.
  if (!DM->FazGeral("insert into cdcot00d set CotQtd=" + Num("#######0.00", qtd) + ",CotNum=" + std::to_string(cot) +
                        ",CotCod=" + std::to_string(cod) + ",CotUsu=" + QuotedStr(usu) +
                        " on duplicate key update CotQtd=values(CotQtd),CotUsu=values(CotUsu)",
                    'E'))
    return vigia.Mensagem(kFalha);
  return "";
}

std::string EncerraCotacao(int cot) {
  if (!DM->FazGeral("update cdcot000 set CotSit=" + QuotedStr("F") + " where CotNum=" + std::to_string(cot), 'E'))
    return kFalha;
  return "";
}

std::string ExcluiLinhaCotacao(int cot, int cod) {
  if (!DM->FazGeral("delete from cdcot00d where CotNum=" + std::to_string(cot) + "   and CotCod=" + std::to_string(cod),
                    'E'))
    return kFalha;
  return "";
}
