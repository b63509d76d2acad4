#include "core/comando/ufrmcmd.h"

#include "core/dm/udm.h"
#include "core/main/umain.h"
#include "core/menu/instancia.h"
#include "core/menu/umenu.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "platform/ui/menus.h"
#include "ufrmcmd.form.h"

TfFrmCmd* fFrmCmd = nullptr;

TfFrmCmd::TfFrmCmd(TComponent* owner) : TForm(owner) {
  LoadFormFile(*this, formfiles::ufrmcmd, formfiles::ufrmcmd_file, {{"qrRotina", qrRotina}});
  edtCmd.OnKeyDown = Method(this, &TfFrmCmd::edtCmdKeyDown);
  OnCreate = Method(this, &TfFrmCmd::FormCreate);
  OnShow = Method(this, &TfFrmCmd::FormShow);
  OnKeyDown = Method(this, &TfFrmCmd::FormKeyDown);
}

void TfFrmCmd::FormCreate(TObject*) {
  if (DM) qrRotina.Connection = &DM->dbQUIREL;
}

void TfFrmCmd::FormShow(TObject*) {
  edtCmd.SetFocus();
  if (edtCmd.TextLength() == 1) {
    edtCmd.SetSelStart(1);
    edtCmd.SetSelLength(0);
  } else {
    edtCmd.Clear();
  }
}

void TfFrmCmd::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

void TfFrmCmd::edtCmdKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_RETURN) return;
  Key = 0;
  const std::string nome = edtCmd.Text();
  // A name that is itself a rights key above the operator's level ends here.
  if (DM->UsuPode(nome)) rotina = AchaRotina(nome);
  else recusada = nome;
  SetModalResult(mrOk);
}

TRotina TfFrmCmd::AchaRotina(const std::string& nome) {
  TRotina r;
  qrRotina.Close();
  qrRotina.Open();
  for (qrRotina.First(); !qrRotina.Eof(); qrRotina.Next())
    if (qrRotina.FieldByName("RotNom").AsString() == nome) {
      r.cod = static_cast<int32_t>(qrRotina.FieldByName("RotCod").AsInteger());
      r.abr = qrRotina.FieldByName("RotAbr").AsString();
      r.tip = qrRotina.FieldByName("RotTip").AsString();
    }
  qrRotina.Close();
  return r;
}

int TfFrmCmd::ExecutaMenu(int cod) {
  if (cod == 0 || !FMain) return 0;
  // The items in their order of creation; clicking one may open a screen, so the list is
  // taken first.
  std::vector<TMenuItem*> itens;
  for (int i = 0; i < FMain->ComponentCount(); ++i)
    if (auto* m = dynamic_cast<TMenuItem*>(FMain->Components(i)); m && m->Tag == cod) itens.push_back(m);
  for (TMenuItem* m : itens) {
    if (Visible()) Close();
    m->Click();
  }
  return int(itens.size());
}

int TfFrmCmd::ExecutaRotina(const TRotina& r) {
  // The catalogue is the installation's data: a code that names no entry (0, or one the menu
  // does not have) still leads to the entry whose rights key is the routine's.
  if (const int n = ExecutaMenu(r.cod)) return n;
  if (!FMain || Trim(r.abr).empty()) return 0;
  for (const TItemMenu& e : ItensMenu()) {
    if (e.acao != TAcaoMenu::Tela || e.chave != Trim(r.abr) || e.nome.empty()) continue;
    auto* m = dynamic_cast<TMenuItem*>(FMain->FindComponent(e.nome));
    if (!m) continue;
    if (Visible()) Close();
    m->Click();
    return 1;
  }
  return 0;
}

void AbreComando(TChar letra) {
  TInstancia<TfFrmCmd> box(fFrmCmd);
  box->edtCmd.SetText(U32ToUtf8(std::u32string(1, letra)));
  box->ShowModal();
  // Esc, or a name that is a rights key the operator lacks: nothing is said.
  if (box->ModalResult() != mrOk || !box->recusada.empty()) return;
  TRotina r = box->rotina;
  // A name the catalogue does not know (a database whose catalogue was never written, or lacks
  // the name) still reaches the menu entry whose rights key it is; that entry checks its key.
  if (r.abr.empty()) r = {0, Trim(box->edtCmd.Text()), "M"};
  if (!r.abr.empty() && !DM->UsuPode(r.abr)) return;
  if (r.abr.empty() || r.tip != "M" || box->ExecutaRotina(r) == 0) ShowMessage("Rotina não disponível");
}
