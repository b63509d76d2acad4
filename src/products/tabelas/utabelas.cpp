/*
 * Runs four tables through one list window and one record window, with a TTabela row supplying the
 * table, columns and messages that differ. The list opens the record window on Insert or Space,
 * fills it from the current row when changing, and the record window builds and runs a single
 * statement. After a save or a confirmed deletion the list closes its dataset and Ativa opens it
 * again, which is how the grid gets fresh rows. Product use is checked before the deletion is
 * confirmed and again in ExcluiSemUso, within its transaction.
 */
#include "products/tabelas/utabelas.h"

#include <memory>

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/funcs/funcoes.h"
#include "core/funcs/libfuncs.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "fgrpcad.form.h"
#include "fgrpman.form.h"
#include "fimpcad.form.h"
#include "fimpman.form.h"
#include "fmarcad.form.h"
#include "fmarman.form.h"
#include "fsbgcad.form.h"
#include "fsbgman.form.h"

std::string ExcluiSemUso(const TTabela& tab, int cod) {
  const std::string n = std::to_string(cod);
  TVigiaFalha vigia(*DM);
  const auto falha = [&] { return vigia.Mensagem("O registro não foi excluído, tente novamente !!!"); };
  try {
    TTransacao t(*DM);
    TTrava registro(t, tab.tabela, tab.chave, std::string(tab.chave) + "=" + n);
    // Order matters: a lock that could not be read is an error, while a row read as absent is
    // already deleted and counts as success.
    if (!registro.Lida()) return registro.Erro();
    if (!registro.Existe()) return "";
    // One product is enough to refuse. In MySQL a locking read sees the latest committed rows,
    // where a plain select inside a transaction may answer from an older snapshot.
    if (!t.Abre(std::string("select ") + tab.usoProduto + " from cdpre000 where " + tab.usoProduto + "=" + n +
                " limit 1 lock in share mode"))
      return falha();
    if (!DM->qrGeral.IsEmpty()) return tab.recusa;
    // Success needs both the delete and the commit; if either returns false the caller gets the
    // failure message.
    return t.Executa(std::string("delete from ") + tab.tabela + " where " + tab.chave + "=" + n) && t.Confirma()
               ? ""
               : falha();
  } catch (const std::exception&) {
    return falha();
  }
}

TFGrpMan* FGrpMan = nullptr;
TFSbgMan* FSbgMan = nullptr;
TFMarMan* FMarMan = nullptr;
TFImpMan* FImpMan = nullptr;

const TTabela& Tabela(TTabelaTipo t) {
  using namespace formfiles;
  // The rows must stay in the order of TTabelaTipo, because the enum value is the index: Marca is
  // 2 and so takes the third row, cdmar000. They are static because the windows keep a reference
  // to their row in tab.
  static const TTabela tabelas[] = {
      {TTabelaTipo::Grupo, fgrpman, fgrpman_file, "FGrpCad", fgrpcad, fgrpcad_file, "qrGrp", "cdgrp000", "GrpCod",
       "GrpDsc", "PreGrp", "Grupo não pode ser excluído", "Confirma Exclusão deste Grupo ?"},
      {TTabelaTipo::SubGrupo, fsbgman, fsbgman_file, "FSbgCad", fsbgcad, fsbgcad_file, "qrSbg", "cdgrp001", "GrpCod",
       "GrpDsc", "PreSbg", "Sub Grupo não pode ser excluído", "Confirma Exclusão deste Sub Grupo ?"},
      {TTabelaTipo::Marca, fmarman, fmarman_file, "FMarCad", fmarcad, fmarcad_file, "qrMar", "cdmar000", "MarCod",
       "MarDsc", "PreMar", "Marca não pode ser excluída", "Confirma Exclusão desta Marca ?"},
      {TTabelaTipo::Imposto, fimpman, fimpman_file, "FImpCad", fimpcad, fimpcad_file, "qrIcm", "cdicm000", "IcmCod",
       "IcmDsc", "PreImp", "Imposto não pode ser excluído", "Confirma Exclusão desta Alíquota de Imposto ?"},
  };
  return tabelas[static_cast<int>(t)];
}

// ---- the record --------------------------------------------------------------------------
TFTabCad::TFTabCad(const TTabela& t, TComponent* owner) : TcsEZForm(owner), tab(t) {
  LoadFormFile(*this, t.cad, t.cadArquivo);
  if (t.tipo == TTabelaTipo::Imposto) edtBas.OnExit = Method(this, &TFTabCad::edtBasExit);
  OnShow = Method(this, &TFTabCad::FormShow);
  OnKeyDown = Method(this, &TFTabCad::FormKeyDown);
  cmdOK.OnClick = Method(this, &TFTabCad::cmdOKClick);
}

void TFTabCad::FormShow(TObject*) {
  edtNom.SetFocus();
  // cmdOK.ModalResult carries the user's intent: mrOk from here on, mrCancel once Escape is
  // pressed. cmdOKClick reads it to choose between saving and leaving, and the list reads it after
  // the window closes.
  cmdOK.ModalResult = mrOk;
}

void TFTabCad::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  cmdOK.ModalResult = mrCancel;
  cmdOK.Click();
}

// Only a true reduction of the base may or may not serve the Simples Nacional.
void TFTabCad::edtBasExit(TObject*) {
  double b = edtBas.Value();
  // A base of 60 is a reduction and enables the box; 100 and 0 are not, so the box is ticked and
  // disabled, and Sentenca writes "S".
  bool reducao = b != 100 && b != 0;
  ckbSmp.SetEnabled(reducao);
  if (!reducao) ckbSmp.SetChecked(true);
}

// MySQL's "insert ... set" lets both statements share the same column list; only the update gets a
// where. Changing brand 7 to X gives "update cdmar000 set MarDsc='X' where MarCod=7". An insert
// does not name the key column.
std::string TFTabCad::Sentenca() const {
  bool novo = acao == 1;
  std::string s = std::string(novo ? "insert into " : "update ") + tab.tabela + " set " + tab.descricao + "=" +
                  QuotedStr(Trim(edtNom.Text()));
  if (tab.tipo == TTabelaTipo::SubGrupo) s += ",GrpTip=" + QuotedStr(edtTip.Text());
  if (tab.tipo == TTabelaTipo::Imposto)
    s += ",IcmBas=" + NumSQL(FormatFloat("##0.00", edtBas.Value())) +
         ",IcmAlq=" + NumSQL(FormatFloat("##0.00", edtAlq.Value())) +
         ",IcmSmp=" + QuotedStr(ckbSmp.Checked() ? "S" : "N") + ",IcmImp=" + QuotedStr(edtECF.Text());
  if (!novo) s += std::string(" where ") + tab.chave + "=" + std::to_string(cod);
  return s;
}

void TFTabCad::cmdOKClick(TObject*) {
  // Tested before the checks below, so that Escape can leave a record whose name is empty or whose
  // type is unknown.
  if (cmdOK.ModalResult == mrCancel) {
    SetModalResult(mrCancel);
    return;
  }
  if (Trim(edtNom.Text()).empty()) {
    // mrNone keeps the window open with what was typed.
    SetModalResult(mrNone);
    edtNom.SetFocus();
    return;
  }
  // The type must exist in tbtip011; a lookup that fails is refused with the same message as one
  // that finds nothing.
  if (tab.tipo == TTabelaTipo::SubGrupo &&
      !(DM->FazGeral("select * from tbtip011 where Tipcod=" + QuotedStr(edtTip.Text()), 'A') &&
        !DM->qrGeral.IsEmpty())) {
    ShowMessage("Tipo de Subgrupo não encontrado !!!");
    SetModalResult(mrNone);
    edtTip.SetFocus();
    return;
  }
  // A change goes to the row as it stands, under its lock: one deleted on another workstation
  // since the list showed it is refused, and the list is read again.
  const std::string falha = "O registro não foi gravado, tente novamente !!!";
  TVigiaFalha vigia(*DM);
  const std::string erro = acao == 1 ? (DM->FazGeral(Sentenca(), 'E') ? "" : falha)
                                     : AlteraRegistro(tab.tabela, std::string(tab.chave) + "=" + std::to_string(cod),
                                                      Sentenca(), "O registro foi excluído em outra estação; reabra a tela.",
                                                      falha);
  if (!erro.empty()) {
    ShowMessage(vigia.Mensagem(erro));
    // With the row gone there is nothing left to correct, so the window closes; after another
    // failure it stays open for a new attempt.
    SetModalResult(MudouEmOutraEstacao(erro) ? mrCancel : mrNone);
    return;
  }
  SetModalResult(mrOk);
}

// ---- the list ----------------------------------------------------------------------------
TFTabMan::TFTabMan(const TTabela& t, TComponent* owner) : TForm(owner), tab(t) {
  LoadFormFile(*this, t.lista, t.listaArquivo, {{"cds", cds}});
  cds.Provider = DM->ConsultaNomeada(t.consulta);
  dbg.OnKeyDown = Method(this, &TFTabMan::dbgKeyDown);
  OnShow = Method(this, &TFTabMan::FormShow);
}

// Does nothing while the dataset is open, so a refresh needs cds.Close() first. A failed opening
// leaves it closed, and the next key handled by the list tries again.
void TFTabMan::Ativa() {
  if (cds.Active()) return;
  try {
    cds.Open();
  } catch (const std::exception&) {
  }
}

void TFTabMan::FormShow(TObject*) {
  Ativa();
  dbg.SetFocus();
}

void TFTabMan::dbgKeyDown(TObject*, WORD& Key, TShiftState) {
  // Space and Delete act on the current row and need one; Insert works on an empty or closed list
  // too.
  bool tem = cds.Active() && !cds.IsEmpty();
  switch (Key) {
    case VK_ESCAPE:
      Key = 0;
      SetModalResult(mrCancel);
      return;
    case VK_SPACE:
    case VK_INSERT: {
      // Key is cleared on the next line, so which of the two keys it was must be kept first.
      bool novo = Key == VK_INSERT;
      Key = 0;
      if (!novo && !tem) break;
      auto r = std::make_unique<TFTabCad>(tab, this);
      r->AfterConstruction();
      r->acao = novo ? 1 : 2;
      if (!novo) {
        r->cod = static_cast<int>(cds.FieldByName(tab.chave).AsInteger());
        r->edtNom.SetText(Trim(cds.FieldByName(tab.descricao).AsString()));
        if (tab.tipo == TTabelaTipo::SubGrupo) r->edtTip.SetText(Trim(cds.FieldByName("GrpTip").AsString()));
        if (tab.tipo == TTabelaTipo::Imposto) {
          r->edtBas.SetValue(cds.FieldByName("IcmBas").AsFloat());
          r->edtAlq.SetValue(cds.FieldByName("IcmAlq").AsFloat());
          r->edtECF.SetText(Trim(cds.FieldByName("IcmImp").AsString()));
          r->ckbSmp.SetChecked(cds.FieldByName("IcmSmp").AsString() == "S");
        }
      }
      r->ShowModal();
      // Looks at the button and not at ShowModal's result: a save refused because the row was
      // deleted elsewhere closes with mrCancel but leaves the button at mrOk, so the list is still
      // read again. Escape skips the reading.
      if (r->cmdOK.ModalResult == mrOk) cds.Close();
      break;
    }
    case VK_DELETE: {
      Key = 0;
      if (!tem) break;
      std::string n = std::to_string(cds.FieldByName(tab.chave).AsInteger());
      // Spares the user a confirmation that would be refused anyway. A query that fails also
      // refuses, as use cannot be ruled out.
      if (!DM->FazGeral(std::string("select ") + tab.usoProduto + " from cdpre000 where " + tab.usoProduto + "=" + n +
                            " limit 1",
                        'A') ||
          !DM->qrGeral.IsEmpty()) {
        ShowMessage(tab.recusa);
        break;
      }
      if (MessageDlg(tab.confirmacao, TMsgDlgType::mtConfirmation, mbYesNo) == mrYes) {
        if (std::string erro = ExcluiSemUso(tab, std::stoi(n)); !erro.empty()) ShowMessage(erro);
        // Closed even when the deletion was refused, so the grid shows the table as it now stands.
        cds.Close();
      }
      break;
    }
    default:
      // Other keys leave with Key untouched; the handled ones that break out of the switch reach
      // Ativa below.
      return;
  }
  Ativa();
}
