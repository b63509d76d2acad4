/*
 * Saves a supplier through its person object, answers two lookups (a CPF/CNPJ already in use, the
 * cost of exchanged goods) and writes an exchange row together with its stock effect. Both saves
 * open a transaction on the shared TDM and turn exceptions into a log entry plus a return value,
 * so callers get no exception from a failed write. The lookups read through qrConsult and replace
 * whatever result it held.
 */
#include "purchases/fornecedores/fornecedores.h"

#include <cmath>

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/funcoes.h"
#include "core/pessoa/upessoa.h"
#include "products/estoque/estoque.h"

using namespace udm;

std::string GravaFornecedor(TDM& dm, TPessoa& fornec) {
  const int cod = fornec.cod, codPes = fornec.codPes;
  try {
    TTransacao t(dm);
    // A nonzero code becomes an exception so that Commit is skipped and both failures share the
    // handler below; -1 is told apart only in the logged text.
    if (const int r = fornec.grava(); r != 0)
      throw EDatabaseError(r == -1 ? "person row refused" : "supplier row refused");
    t.Commit();
  } catch (const std::exception& e) {
    // The rows written were undone: the object must not point at them.
    fornec.cod = cod;
    fornec.codPes = codPes;
    GravaLogErro("Int", "supplier save", e);
    return "Não foi possível gravar o fornecedor, nada foi alterado !!!";
  }
  return "";
}

bool FornecedorComCPFJ(TDM& dm, const std::string& cpfj, int exceto) {
  const std::string d = SoNumeros(cpfj);
  // Without digits there is nothing to compare, so a blank number is never reported as a
  // duplicate.
  if (d.empty()) return false;
  std::string sql = "select f.ForCod from cdfor000 f join cdpes000 p on (p.PesCod=f.ForCad) where p.PesCPFJ=" +
                    QuotedStr(d);
  if (exceto > 0) sql += "   and f.ForCod<>" + FormatFloat("#####0", exceto);
  dm.FazConsult(sql);
  return TemLinha(dm.qrConsult);
}

double CustoTroca(TDM& dm, int cod, int fil, double vnd) {
  dm.FazConsult("select PreCst from cdPre00e where PreCod=" + std::to_string(cod) + "   and PreFil=" +
                std::to_string(fil));
  const double cst = TemLinha(dm.qrConsult) ? Flt(dm.qrConsult, "PreCst") : 0;
  // A missing price row and a stored cost of 0 are treated alike: with a sale price of 10.00 both
  // give 7.00.
  return cst == 0 ? 0.7 * vnd : cst;
}

bool GravaTroca(TDM& dm, TTroca& t, std::string* recusa) {
  const double qtd = RoundTo(t.qtd, 3);
  auto q3 = [](double v) { return Num("########0.000", v); };
  try {
    TTransacao u(dm);
    double mover = qtd;   // what leaves the stock (negative: what comes back)
    if (t.ide > 0) {
      // The row as it stands, held until the change is written: another workstation's
      // alteration cannot slip between the read and the movement.
      if (!u.Abre("select PreCod,PreFil,PreQtd from cdpre00t where PreIde=" + std::to_string(t.ide) + " for update") ||
          !TemLinha(dm.qrGeral))
        return false;
      // The stored product and branch replace the caller's, so the lock, the update and the
      // movement below all act on the stock the row was taken from.
      t.cod = Int(dm.qrGeral, "PreCod");
      t.fil = Int(dm.qrGeral, "PreFil");
      // With 5 held, a new quantity of 8 gives 3 and takes 3 more out; a new quantity of 3 gives
      // -2 and brings 2 back.
      mover = RoundTo(qtd - Flt(dm.qrGeral, "PreQtd"), 3);
    }
    // The product as it stands, locked: one deleted since the dialog looked it up takes no
    // exchange, movement or stock row.
    if (std::string r = TTravaProduto(u, t.cod).Recusa(); !r.empty()) {
      if (recusa) *recusa = r;
      return false;
    }
    const std::string campos = " PreCod=" + std::to_string(t.cod) + ",PreDat=" + Data(t.dat) +
                               ",PreFil=" + std::to_string(t.fil) + ",PreFor=" + std::to_string(t.frn) +
                               ",PreCst=" + Num("########0.00", t.cst) + ",PreQtd=" + q3(qtd) +
                               ",PreUsu=" + QuotedStr(t.usu);
    uint64_t id = static_cast<uint64_t>(t.ide);
    if (t.ide > 0) {
      if (!u.Executa("update cdpre00t set" + campos + " where PreIde=" + std::to_string(t.ide))) return false;
    } else {
      if (!u.Executa("insert into cdpre00t set" + campos)) return false;
      id = u.UltimoId();
    }
    // An alteration that leaves the quantity as it was still updates the row, but records no
    // movement.
    if (mover != 0) {
      estoque::TMovimento m;
      m.cod = t.cod;
      m.fil = t.fil;
      m.dat = t.dat;
      m.E_S = mover > 0 ? "S" : "E";
      m.mov = "E";
      m.qtd = std::fabs(mover);
      m.usu = t.usu;
      // The movement and the stock change stand or fall with the row: if either fails, the
      // transaction is marked before Confirma decides the outcome.
      if (!estoque::RegistraMovimento(dm, m) || !dm.FazEstoque(t.fil, m.E_S, t.cod, m.qtd)) u.Falhou();
    }
    if (!u.Confirma()) return false;
    // The caller's ide and qtd change only after the confirmation, so a failed insert leaves ide
    // at 0 and a retry inserts again.
    t.ide = static_cast<int>(id);
    t.qtd = qtd;
    return true;
  } catch (const std::exception& e) {
    GravaLogErro("Ger", "exchange save", e);
    return false;
  }
}
