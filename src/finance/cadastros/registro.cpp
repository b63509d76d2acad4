/*
 * Saves, deletes and lists records for the finance register screens. A delete asks its guards
 * twice: before the question, so a hopeless one is refused at once, and again inside the deleting
 * transaction, where the answer counts. Refusals travel upwards as texts, the empty text meaning
 * success, until ConfirmaExclusao or RecusaGravacao shows them. The list form turns keys into the
 * virtual operations that a derived screen fills in.
 */
#include "finance/cadastros/registro.h"

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "platform/db/db.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "registro.form.h"

bool Usado(const std::string& sql) {
  if (!DM->FazGeral(sql, 'A')) return true;
  return udm::TemLinha(DM->qrGeral);
}

std::string RecusaExclusao(const std::vector<TGuarda>& guardas) {
  for (const TGuarda& g : guardas)
    if (Usado(g.sql)) return g.recusa;
  return "";
}

std::string ExcluiRegistro(TDM& dm, std::string_view tabela, std::string_view onde, const std::vector<TGuarda>& guardas,
                           const std::vector<std::string>& exclusoes, const std::string& sumiu) {
  try {
    TTransacao t(dm);
    // The row is locked before the guards run; asked earlier, their answer could be out of date by
    // the time of the delete.
    if (std::string recusa = TravaRegistro(t, tabela, onde, sumiu); !recusa.empty()) return recusa;
    for (const TGuarda& g : guardas) {
      // A guard that cannot be read stops the delete, just as one that finds a row does.
      if (!t.Abre(g.sql)) return kNaoEfetuada;
      if (udm::TemLinha(dm.qrGeral)) return g.recusa;
    }
    for (const std::string& s : exclusoes) t.Executa(s);
    return t.Confirma() ? "" : kNaoEfetuada;
  } catch (const std::exception& e) {
    GravaLogErro("Int", "register delete", e);
    return kNaoEfetuada;
  }
}

void ConfirmaExclusao(const std::vector<TGuarda>& guardas, const std::string& pergunta, std::string_view tabela,
                      const std::string& onde, const std::string& sumiu) {
  if (std::string recusa = RecusaExclusao(guardas); !recusa.empty()) return ShowMessage(recusa);
  if (MessageDlg(pergunta, TMsgDlgType::mtConfirmation, mbYesNo) != mrYes) return;
  // The same `onde` locks the row and deletes it: "cdcrtadm" with "CrtCod=7" gives "delete from
  // cdcrtadm where CrtCod=7".
  const std::string exclui = "delete from " + std::string(tabela) + " where " + onde;
  if (std::string erro = ExcluiRegistro(*DM, tabela, onde, guardas, {exclui}, sumiu); !erro.empty()) ShowMessage(erro);
}

std::string GravaRegistro(bool novo, std::string_view tabela, const std::string& onde, const std::string& sql,
                          const std::string& sumiu) {
  // A new record has no row to lock, so `tabela`, `onde` and `sumiu` play no part here.
  if (novo) return DM->FazGeral(sql, 'E') ? "" : kNaoEfetuada;
  return AlteraRegistro(tabela, onde, sql, sumiu, kNaoEfetuada);
}

bool RecusaGravacao(TForm& tela, const std::string& erro, TWinControl& foco) {
  if (erro.empty()) return false;
  ShowMessage(erro);
  if (MudouEmOutraEstacao(erro)) tela.SetModalResult(mrCancel);
  else foco.SetFocus();
  return true;
}

void ReleMantendo(TClientDataSet& cds, const char* chave) {
  // Taken before Close, while the row can still be read; an empty list gives Null, which skips the
  // search below.
  Variant atual = udm::TemLinha(cds) ? cds.FieldByName(chave).Value() : Variant();
  cds.Close();
  cds.Open();
  if (!atual.IsNull()) cds.Locate(chave, {atual});
}

std::string MascaraCNPJ(const std::string& cnpj) {
  if (cnpj.empty()) return "";
  // Copy counts from 1: "12345678000190" is cut into "12", "345", "678", "0001" and "90".
  return Copy(cnpj, 1, 2) + "." + Copy(cnpj, 3, 3) + "." + Copy(cnpj, 6, 3) + "/" + Copy(cnpj, 9, 4) + "-" +
         Copy(cnpj, 13, 2);
}

TFListaReg::TFListaReg(TComponent* owner, TSQLQuery& consulta, const char* chave) : TForm(owner), chave_(chave) {
  LoadFormFile(*this, formfiles::registro, formfiles::registro_file, {{"cds", cds}});
  cds.Provider = &consulta;   // opened by the screen once its columns are declared
  OnShow = Method(this, &TFListaReg::FormShow);
  OnKeyDown = Method(this, &TFListaReg::FormKeyDown);
}

TFListaReg::~TFListaReg() { cds.Close(); }

void TFListaReg::FormShow(TObject*) { dbg.SetFocus(); }

void TFListaReg::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  const bool linha = udm::TemLinha(cds);
  switch (Key) {
    case VK_ESCAPE: Close(); break;
    case VK_INSERT: Inclui(); break;
    case VK_SPACE:
      if (linha) Altera();
      else if (espacoInclui) Inclui();
      break;
    case VK_DELETE:
      if (linha) Exclui();
      break;
    default: return;
  }
  // Reached for the handled keys even when they did nothing, such as Delete on an empty list;
  // other keys return above and stay unconsumed.
  Key = 0;
}

void TFListaReg::Rele() { ReleMantendo(cds, chave_); }
