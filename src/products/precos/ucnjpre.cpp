/*
 * Keeps named price sets and their products through three keyboard-driven windows. The list opens
 * the other two modally: Space or Insert hands a set to the name dialog, F4 hands its code and
 * name to the member list. The caller fills their public fields before ShowModal, since their show
 * handlers and saves read them. Reads and writes go through the shared data module DM, and a list
 * is refreshed by closing its dataset and opening it again.
 */
#include "products/precos/ucnjpre.h"

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "fcnjprecad.form.h"
#include "fcnjpremst.form.h"
#include "fmancnjpre.form.h"

TFManCnjPre* FManCnjPre = nullptr;
TFCnjPreCad* FCnjPreCad = nullptr;
TFCnjPreMst* FCnjPreMst = nullptr;

namespace {

// A failed read leaves the dataset closed and raises nothing, which is why the key handlers test
// Active() before using a row.
void Abre(TClientDataSet& cds) {
  try {
    cds.Open();
  } catch (const std::exception&) {
  }
}

}  // namespace

// ---- the list ----------------------------------------------------------------------------
TFManCnjPre::TFManCnjPre(TComponent* owner) : TForm(owner) {
  LoadFormFile(*this, formfiles::fmancnjpre, formfiles::fmancnjpre_file, {{"cds", cds}});
  cds.Provider = &DM->qrCnj;
  dbg.OnKeyDown = Method(this, &TFManCnjPre::dbgKeyDown);
  OnShow = Method(this, &TFManCnjPre::FormShow);
  OnClose = Method(this, &TFManCnjPre::FormClose);
}

void TFManCnjPre::FormShow(TObject*) {
  Ativa();
  dbg.SetFocus();
}
// Closing here makes the next show read the sets afresh, as Ativa() leaves an open dataset alone.
void TFManCnjPre::FormClose(TObject*, TCloseAction&) { cds.Close(); }
void TFManCnjPre::Ativa() {
  if (!cds.Active()) Abre(cds);
}

std::string TFManCnjPre::ExcluiConjunto(int cnj, bool desvincula) {
  TVigiaFalha vigia(*DM);
  const auto falha = [&] { return vigia.Mensagem("O conjunto não foi excluído, tente novamente !!!"); };
  const std::string c = std::to_string(cnj);
  try {
    TTransacao t(*DM);
    TTrava conjunto(t, "cdcnj000", "CnjCod", "CnjCod=" + c);
    // A failed read of the set is told apart from a set that no longer exists: the first returns
    // an error, the second counts as already removed.
    if (!conjunto.Lida()) return conjunto.Erro();
    if (!conjunto.Existe()) return "";
    if (!desvincula) {
      // The locking read sees memberships committed by other workstations, not an older snapshot,
      // and holds them until the transaction ends.
      if (!t.Abre("select PreCnj from cdpre00c where PreCnj=" + c + " limit 1 lock in share mode")) return falha();
      if (!DM->qrGeral.IsEmpty()) return "Produtos foram associados ao conjunto em outra estação; reabra a tela.";
    }
    t.Executa("delete from cdpre00c where PreCnj=" + c);
    t.Executa("delete from cdcnj000 where CnjCod=" + c);
    return t.Confirma() ? "" : falha();
  } catch (const std::exception&) {
    return falha();
  }
}

// Handled keys are zeroed so the grid does not act on them too. Cases that break reach the closing
// Ativa(), which reopens a list they closed; those that return leave it as it is.
void TFManCnjPre::dbgKeyDown(TObject*, WORD& Key, TShiftState) {
  bool tem = cds.Active() && !cds.IsEmpty();
  switch (Key) {
    case VK_ESCAPE:
      Key = 0;
      SetModalResult(mrCancel);
      return;
    case VK_SPACE:
    case VK_INSERT: {
      // Read before Key is cleared: Key is a reference, so the test would fail afterwards.
      bool novo = Key == VK_INSERT;
      Key = 0;
      if (!novo && !tem) break;
      auto d = NewForm<TFCnjPreCad>(this);
      d->acao = novo ? 1 : 2;
      d->cod = novo ? 0 : static_cast<int>(cds.FieldByName("CnjCod").AsInteger());
      d->edtNom.SetText(novo ? "" : Trim(cds.FieldByName("CnjDsc").AsString()));
      d->ShowModal();
      // The button's ModalResult serves as the dialog's answer: it is mrOk from the show on and
      // becomes mrCancel only through Esc in the name field. A rename refused because the set is
      // gone therefore still reloads the list.
      if (d->cmdOK.ModalResult == mrOk) {
        cds.Close();
        Ativa();
        if (!novo) cds.Locate("CnjCod", {Variant(d->cod)});
      }
      break;
    }
    case VK_DELETE: {
      Key = 0;
      if (!tem) break;
      int cnj = static_cast<int>(cds.FieldByName("CnjCod").AsInteger());
      // If this read fails, usado is false and the unlink question is skipped; ExcluiConjunto then
      // looks again under the lock and refuses a set that has products.
      const bool usado =
          DM->FazGeral("select PreCnj from cdpre00c where PreCnj=" + std::to_string(cnj) + " limit 1", 'A') &&
          !DM->qrGeral.IsEmpty();
      if (usado &&
          MessageDlg("A exclusão deste conjunto desvinculará TODOS os produtos associados a ele,\r\nDeseja continuar ?",
                     TMsgDlgType::mtConfirmation, mbYesNo) != mrYes)
        return;
      if (MessageDlg("Confirma Exclusão deste Conjunto ?", TMsgDlgType::mtConfirmation, mbYesNo) == mrYes)
        if (std::string erro = ExcluiConjunto(cnj, usado); !erro.empty()) ShowMessage(erro);
      // Closed even when the answer was no or the removal failed, so the list shown next is the
      // stored one.
      cds.Close();
      break;
    }
    case VK_F4: {
      Key = 0;
      if (!tem) break;
      auto m = NewForm<TFCnjPreMst>(this);
      m->cnj = static_cast<int>(cds.FieldByName("CnjCod").AsInteger());
      m->nom = Trim(cds.FieldByName("CnjDsc").AsString());
      m->ShowModal();
      break;
    }
    default:
      return;
  }
  Ativa();
}

// ---- the name ----------------------------------------------------------------------------
TFCnjPreCad::TFCnjPreCad(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fcnjprecad, formfiles::fcnjprecad_file);
  OnShow = Method(this, &TFCnjPreCad::FormShow);
  edtNom.OnKeyDown = Method(this, &TFCnjPreCad::edtNomKeyDown);
  cmdOK.OnClick = Method(this, &TFCnjPreCad::cmdOKClick);
}

void TFCnjPreCad::FormShow(TObject*) {
  cmdOK.ModalResult = mrOk;
  edtNom.SetFocus();
}

void TFCnjPreCad::edtNomKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  cmdOK.ModalResult = mrCancel;
  SetModalResult(mrCancel);
}

void TFCnjPreCad::cmdOKClick(TObject*) {
  std::string nome = Trim(edtNom.Text());
  if (nome.empty()) {
    // mrNone cancels the close the OK button started, keeping the dialog open for another try.
    SetModalResult(mrNone);
    edtNom.SetFocus();
    return;
  }
  const std::string falha = "O conjunto de preços não foi gravado, tente novamente !!!";
  const std::string onde = "CnjCod=" + std::to_string(cod);
  TVigiaFalha vigia(*DM);
  // A new name goes to the set as it stands, under its lock: one deleted on another workstation
  // since the list showed it is refused, and the list is read again.
  const std::string erro =
      acao == 1 ? (DM->FazGeral("insert into cdcnj000 set CnjDsc=" + QuotedStr(nome), 'E') ? "" : falha)
                : AlteraRegistro("cdcnj000", onde, "update cdcnj000 set CnjDsc=" + QuotedStr(nome) + " where " + onde,
                                 "O conjunto de preços foi excluído em outra estação; reabra a tela.", falha);
  if (!erro.empty()) {
    ShowMessage(vigia.Mensagem(erro));
    SetModalResult(MudouEmOutraEstacao(erro) ? mrCancel : mrNone);
    return;
  }
  // The new key is taken before another insert on this connection can replace it.
  if (acao == 1) cod = static_cast<int>(DM->dbQUIREL.LastInsertId());
}

// ---- the members -------------------------------------------------------------------------
TFCnjPreMst::TFCnjPreMst(TComponent* owner) : TForm(owner) {
  LoadFormFile(*this, formfiles::fcnjpremst, formfiles::fcnjpremst_file, {{"cds", cds}});
  cds.Provider = &DM->qrProXCnj;
  mnuExc.OnClick = Method(this, &TFCnjPreMst::mnuExcClick);
  dbg.OnKeyDown = Method(this, &TFCnjPreMst::dbgKeyDown);
  OnShow = Method(this, &TFCnjPreMst::FormShow);
}

// The parameter counts only when the query opens, so the dataset is closed first. The qualified
// call reaches the file's helper, which this method's name hides.
void TFCnjPreMst::Abre() {
  cds.Close();
  DM->qrProXCnj.ParamByName("cnj").SetAsInteger(cnj);
  ::Abre(cds);
}

void TFCnjPreMst::FormShow(TObject*) {
  panCnj.Caption = nom;
  Abre();
  dbg.SetFocus();
}

void TFCnjPreMst::dbgKeyDown(TObject* Sender, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    SetModalResult(mrCancel);
  } else if (Key == VK_DELETE) {
    Key = 0;
    mnuExcClick(Sender);
  }
}

void TFCnjPreMst::mnuExcClick(TObject*) {
  // The permission is tested here because both the menu item and the Delete key arrive at this
  // method.
  if (!cds.Active() || cds.IsEmpty() || DM->UsuPode("EXCPROCNJ") != 1) return;
  std::string dsc = Trim(cds.FieldByName("PreDsc").AsString());
  if (MessageDlg("Devo excluir " + dsc + "\r\n" + "do conjunto " + nom + " ?", TMsgDlgType::mtConfirmation, mbYesNo) !=
      mrYes)
    return;
  // Matching set and product together spares a product that has meanwhile moved to another set.
  if (!DM->FazGeral("delete from cdpre00c where PreCnj=" + std::to_string(cnj) +
                        "   and PreCod=" + std::to_string(cds.FieldByName("PreCod").AsInteger()),
                    'E'))
    ShowMessage("Erro excluindo ítem do conjunto");
  Abre();
}
