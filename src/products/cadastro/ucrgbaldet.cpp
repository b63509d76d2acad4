/*
 * Runs the dialog that gives a product its scale sector, key and validity, driven mostly by
 * leaving fields. Leaving the barcode finds the product and sets cod, and leaving the key field
 * checks the choices and saves them. cod ties the two together: while it is 0 nothing is saved.
 * Sectors are not read from a table of their own but from the values already stored in products,
 * so a sector added here lasts only once a product is saved with it.
 */
#include "products/cadastro/ucrgbaldet.h"

#include <memory>

#include "core/dm/ufillcmb.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/funcs/urecurso.h"
#include "core/dm/uobj.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "products/busca/upreman.h"
#include "fcrgbaldet.form.h"

TFCrgBalDet* FCrgBalDet = nullptr;

namespace {
// A sector's item: its code (-1 when the stored value does not start with two digits) and the
// stored value whole, so a long name is written back as it was.
void AdicionaSetor(TComboBox& cmb, const std::string& texto, int codigo, const std::string& valor) {
  int i = cmb.Items.Add(texto);
  cmb.Items.SetObject(i, std::make_shared<TGener>(codigo, valor));
}
}  // namespace

TFCrgBalDet::TFCrgBalDet(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fcrgbaldet, formfiles::fcrgbaldet_file);
  CarregaImagem("IMG_MOLDURA", img.Picture);
  OnShow = Method(this, &TFCrgBalDet::FormShow);
  OnKeyDown = Method(this, &TFCrgBalDet::FormKeyDown);
  edtCba.OnExit = Method(this, &TFCrgBalDet::edtCbaExit);
  edtCba.OnKeyPress = Method(this, &TFCrgBalDet::edtCbaKeyPress);
  cmbSetor.OnKeyDown = Method(this, &TFCrgBalDet::cmbSetorKeyDown);
  edtNewSet.OnExit = Method(this, &TFCrgBalDet::edtNewSetExit);
  edtTec.OnExit = Method(this, &TFCrgBalDet::edtTecExit);
  if (DM->FazGeral("select distinct PreBalSet from cdpre000  where PreBalSet<>" + QuotedStr("") + " order by PreBalSet", 'A'))
    for (TSQLQuery& q = DM->qrGeral; !q.Eof(); q.Next()) {
      std::string v = q.FieldByName("PreBalSet").AsString();
      int64_t codigo = -1;
      // "05FRIOS" becomes the item "FRIOS" with code 5; a value without two leading digits is
      // shown whole and keeps code -1.
      bool doisDigitos = v.size() >= 2 && std::isdigit(uint8_t(v[0])) && std::isdigit(uint8_t(v[1]));
      if (doisDigitos) TryStrToInt(v.substr(0, 2), codigo);
      AdicionaSetor(cmbSetor, doisDigitos ? v.substr(2) : v, int(codigo), v);
    }
  cmbSetor.SetItemIndex(cmbSetor.Items.Count() > 0 ? 0 : -1);
}

std::string TFCrgBalDet::ValorSetor(int i) const {
  const TGener* g = GenerDoItem(cmbSetor, i);
  return g ? g->spar() : "";
}

void TFCrgBalDet::FormShow(TObject*) {
  // In mode "A" the caller has already filled in the product and cod, so the barcode is locked and
  // the sector comes first.
  if (oper == "A") {
    edtCba.SetEnabled(false);
    cmbSetor.SetFocus();
  } else {
    edtCba.SetFocus();
  }
}

void TFCrgBalDet::EscondeNovoSetor() {
  panNovSet.SetVisible(false);
  if (cmbSetor.CanFocus()) cmbSetor.SetFocus();
}

void TFCrgBalDet::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  TWinControl* foco = FocusedControl();
  if (foco == &edtNewSet || foco == &edtNewSetCod) {
    // Leaving the new sector by Esc also ends adding sectors in this dialog.
    edtNewSet.OnExit = nullptr;
    EscondeNovoSetor();
    return;
  }
  // A cancelled dialog hands back no product.
  cod = 0;
  SetModalResult(mrCancel);
}

void TFCrgBalDet::edtCbaExit(TObject*) {
  // Looking the product up belongs to mode "I"; in the other modes cod comes from the caller and
  // must not be replaced.
  if (oper != "I") return;
  std::string cba = FormatFloat("0", edtCba.Value());
  if (edtCba.Value() == 0) edtCba.SetFocus();
  int achado = DM->SeekProd(cba);
  if (!DM->FazGeral("select PreCba,PreCod,PreDsc,PreVnd,PreBalSet,PreBalTec,PreVal from cdpre000 where PreCod=" +
                        std::to_string(achado),
                    'A')) {
    edtCba.SetValue(0);
    edtCba.SetFocus();
    return;
  }
  TSQLQuery& q = DM->qrGeral;
  // Cleared before the checks below, so a product that is refused leaves cod at 0 and edtTecExit
  // cannot save the one found before it.
  cod = 0;
  edtDsc.Clear();
  edtVnd.SetValue(0);
  if (q.IsEmpty()) {
    edtCba.SetFocus();
    return;
  }
  int64_t barras = q.FieldByName("PreCba").AsInteger();
  edtCba.SetText(std::to_string(barras));
  // A stored sector is what marks a product as already in the scales.
  if (!Trim(q.FieldByName("PreBalSet").AsString()).empty()) {
    ShowMessage("Produto já está cadastrado na balança");
    edtCba.SetFocus();
    return;
  }
  // The scales take at most four digits here: 9999 passes, 10000 is refused.
  if (barras >= 10000) {
    ShowMessage("Código muito grande para a balança");
    edtCba.SetFocus();
    return;
  }
  cod = int(q.FieldByName("PreCod").AsInteger());
  edtDsc.SetText(q.FieldByName("PreDsc").AsString());
  edtVnd.SetValue(q.FieldByName("PreVnd").AsFloat());
  // The save writes the validity and the key shown here: they show the product's own, so a
  // product taken into the scales keeps its shelf life unless it is typed anew.
  edtVal.SetValue(double(q.FieldByName("PreVal").AsInteger()));
  edtTec.SetValue(double(q.FieldByName("PreBalTec").AsInteger()));
}

void TFCrgBalDet::cmbSetorKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_INSERT) return;
  Key = 0;
  edtNewSet.Clear();
  edtNewSetCod.SetValue(0);
  panNovSet.SetVisible(true);
  edtNewSetCod.SetFocus();
}

void TFCrgBalDet::edtNewSetExit(TObject*) {
  int codigo = int(edtNewSetCod.Value());
  // Sectors are told apart by code, not by name. A code already in the list leaves the panel open
  // so another can be typed.
  for (int i = 0; i < cmbSetor.Items.Count(); ++i)
    if (const TGener* g = GenerDoItem(cmbSetor, i); g && g->ipar() == codigo) {
      ShowMessage("Código de Setor já cadstrado no sistema");
      return;
    }
  std::string nome = Trim(edtNewSet.Text());
  if (MessageDlg("   Confirma inclusão do setor " + nome + "\r\n" + "utilizando o código " + FormatFloat("00", codigo),
                 TMsgDlgType::mtConfirmation, mbOKCancel) == mrOk) {
    // The value gets the shape the constructor reads back: code 5 and "FRIOS" give "05FRIOS".
    // Nothing is written to the database at this point.
    AdicionaSetor(cmbSetor, nome, codigo, FormatFloat("00", codigo) + nome);
    cmbSetor.SetItemIndex(cmbSetor.Items.Count() - 1);
  }
  EscondeNovoSetor();
}

// Leaving the key field is the save. A missing sector or product sends the focus back to the field
// that lacks it, and only a successful update closes the dialog with mrOk.
void TFCrgBalDet::edtTecExit(TObject*) {
  if (cmbSetor.ItemIndex() < 0 || ValorSetor(cmbSetor.ItemIndex()).empty()) {
    ShowMessage("Escolha um setor da balança !!!");
    if (cmbSetor.CanFocus()) cmbSetor.SetFocus();
    return;
  }
  if (cod == 0) {
    if (edtCba.CanFocus()) edtCba.SetFocus();
    return;
  }
  std::string setor = ValorSetor(cmbSetor.ItemIndex());
  int tecla = int(edtTec.Value());
  // Key 0 means no key and may be shared by many products; other keys must be unique within the
  // sector, and the product itself is left out of the search so it can keep its own.
  if (tecla != 0) {
    if (DM->FazGeral("select PreCod,PreBalTec from cdpre000 where PreBalSet=" + QuotedStr(setor) + "   and PreBalTec=" +
                         FormatFloat("####0", tecla) + "   and PreCod<>" + std::to_string(cod),
                     'A') &&
        !DM->qrGeral.IsEmpty()) {
      ShowMessage("Tecla já utilizada neste setor");
      edtTec.SetFocus();
      return;
    }
  }
  // Only for a product still there: for one deleted on another workstation the update would
  // change nothing and the dialog would close as if it had.
  const std::string erro = ComProduto(cod, [&]() -> std::string {
    return DM->FazInterno("update cdpre000 set PreBalTec=" + FormatFloat("#########0", tecla) + ",PreBalSet=" +
                              QuotedStr(setor) + ",PreVal=" + FormatFloat("###0", edtVal.Value()) + " where PreCod=" +
                              std::to_string(cod),
                          'E')
               ? ""
               : "Os dados da balança não foram gravados, tente novamente !!!";
  });
  // The product is gone, so trying again is pointless: the dialog closes as cancelled with cod 0.
  // Other failures below keep it open for another try.
  if (MudouEmOutraEstacao(erro)) {
    ShowMessage(erro);
    cod = 0;
    SetModalResult(mrCancel);
    return;
  }
  if (!erro.empty()) {
    ShowMessage(erro);
    edtTec.SetFocus();
    return;
  }
  SetModalResult(mrOk);
}

// A letter opens the product list (for operators who may keep products); the picked barcode,
// or nothing, comes back into the barcode edit.
void TFCrgBalDet::edtCbaKeyPress(TObject*, TChar& Key) {
  if (!LetraAbreSeletor(Key) || DM->UsuPode("MANPRO") != 1) return;
  TChar letra = Key;
  Key = 0;
  TProdutoEscolhido p = EscolheProduto(letra);
  edtCba.Clear();
  if (p.cba != 0) edtCba.SetText(std::to_string(p.cba));
  edtCba.SetFocus();
}
