/*
 * Keeps the breeds of each species and the species themselves. TFRacMan lists the breeds, filters
 * them by species, searches by typed letters and opens TFRacCad to include or change one; from
 * there Insert on the species combo opens TFEspCad. Both record dialogs bring the name to its
 * stored form, refuse a repeated one, write inside a transaction and close with mrOk only after
 * success. Combo items carry their species code, and code 0 means no particular species
 * throughout. The shared DM->qrGeral holds the result of the latest lookup, so it is tested right
 * after each one.
 */
#include "finance/pets/uracman.h"

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/dm/uobj.h"
#include "core/funcs/libfuncs.h"
#include "core/menu/instancia.h"
#include "finance/cadastros/registro.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "fespcad.form.h"
#include "fraccad.form.h"
#include "fracman.form.h"

TFRacMan* FRacMan = nullptr;
TFRacCad* FRacCad = nullptr;
TFEspCad* FEspCad = nullptr;

namespace {

const char* const kNaoEfetuadaTente = "Operação não efetuada, tente novamente !";
const char* const kRepetida = "Raça já cadastrada para esta espécie";

// Accented letters do not open the search from the grid, as codes from 128 up are refused.
bool Letra(TChar c) { return c < 128 && EhLetra(char(c)); }
bool Digito(TChar c) { return c >= '0' && c <= '9'; }

// A name as stored: trimmed, without accents, upper case.
std::string NomeGravado(const std::string& s) { return UpperCase(RemoveAccents(Trim(s))); }

}  // namespace

// Gives 0 for an index outside the list, including the -1 of an empty choice, for an item without
// an object and for the "TODAS" item, so callers test one value.
int CodigoItem(const TComboBox& c, int i) {
  if (i < 0 || i >= c.Items.Count()) return 0;
  auto g = c.Items.Object<TGener>(i);
  return g ? g->ipar() : 0;
}

// Rebuilds the combo and selects the item whose code is escolhida. A null primeiro leaves out the
// extra first item, and a failed query is logged and leaves the species read so far.
void ListaEspecies(TComboBox& c, const char* primeiro, int escolhida) {
  c.Clear();
  if (primeiro) c.Items.SetObject(c.Items.Add(primeiro), std::make_shared<TGener>(0, ""));
  TSQLQuery& q = DM->qrEsp;
  q.Close();
  try {
    q.Open();
    for (; !q.Eof(); q.Next())
      c.Items.SetObject(c.Items.Add(Trim(udm::Txt(q, "TipDsc"))), std::make_shared<TGener>(udm::Int(q, "TipCod"), ""));
  } catch (const std::exception& e) {
    GravaLogErro("Int", "species", e);
  }
  q.Close();
  // With "TODAS", 5 and 8 in the list, code 8 selects index 2 and code 0 selects index 0. Without
  // the first item, code 0 matches nothing and the choice stays at -1, as does a code no longer
  // listed.
  int sel = -1;
  for (int i = 0; i < c.Items.Count() && sel < 0; ++i)
    if (CodigoItem(c, i) == escolhida && (escolhida != 0 || primeiro)) sel = i;
  c.SetItemIndex(sel);
}

// ---- the breed list

TFRacMan::TFRacMan(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fracman, formfiles::fracman_file, {{"cds", cds}});
  cmbEsp.OnChange = Method(this, &TFRacMan::cmbEspChange);
  cmbEsp.OnSelect = cmbEsp.OnChange;
  cmbEsp.OnKeyDown = Method(this, &TFRacMan::cmbEspKeyDown);
  dbg.OnKeyDown = Method(this, &TFRacMan::dbgKeyDown);
  dbg.OnKeyPress = Method(this, &TFRacMan::dbgKeyPress);
  edtPsq.OnChange = Method(this, &TFRacMan::edtPsqChange);
  edtPsq.OnKeyDown = Method(this, &TFRacMan::edtPsqKeyDown);
  edtPsq.HandlesKeys({VK_TAB});   // Tab leaves the search for the grid, as Enter does
  edtPsq.OnExit = Method(this, &TFRacMan::edtPsqExit);
  mnuAlt.OnClick = Method(this, &TFRacMan::mnuAltClick);
  mnuInc.OnClick = Method(this, &TFRacMan::mnuIncClick);
  pmRac.OnPopup = Method(this, &TFRacMan::pmRacPopup);
  cds.Provider = &DM->qrRac;
  CarregaEspecies();
  OnShow = Method(this, &TFRacMan::FormShow);
}

TFRacMan::~TFRacMan() { cds.Close(); }

int TFRacMan::Especie(int i) const { return CodigoItem(cmbEsp, i); }

void TFRacMan::CarregaEspecies() { ListaEspecies(cmbEsp, "TODAS", 0); }

void TFRacMan::FormShow(TObject*) {
  cds.Close();
  // The filter of an earlier showing is dropped to agree with "TODAS", selected below.
  cds.SetFiltered(false);
  cds.Open();
  cmbEsp.SetItemIndex(0);
  dbg.SetFocus();
}

void TFRacMan::cmbEspChange(TObject*) {
  const int esp = Especie(cmbEsp.ItemIndex());
  if (esp == 0) {
    cds.SetFiltered(false);
  } else {
    // Species 3 gives the condition "RacEsp=3". The text is set before the filter is switched on.
    cds.SetFilter("RacEsp=" + std::to_string(esp));
    cds.SetFiltered(true);
  }
  cds.First();
  dbg.SetFocus();
}

void TFRacMan::cmbEspKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  Close();
}

void TFRacMan::dbgKeyDown(TObject*, WORD& Key, TShiftState) {
  switch (Key) {
    case VK_ESCAPE: Close(); break;
    case VK_INSERT: mnuIncClick(nullptr); break;
    case VK_SPACE: mnuAltClick(nullptr); break;
    // Other keys leave untouched, so the grid still gets its arrows and paging; only the handled
    // ones are cleared below.
    default: return;
  }
  Key = 0;
}

void TFRacMan::dbgKeyPress(TObject*, TChar& Key) {
  if (!Letra(Key)) return;
  const TChar c = Key;
  Key = 0;
  // Remembers the breed under the cursor before the search moves it, so Esc can go back; 0 means
  // the list was empty.
  marca_ = udm::TemLinha(cds) ? udm::Int(cds, "RacCod") : 0;
  // The edit has to be visible before it can take the focus. The letter that opened it becomes its
  // first character, with the caret behind it for the next one.
  edtPsq.SetVisible(true);
  edtPsq.SetFocus();
  edtPsq.SetText(U32ToUtf8(std::u32string(1, c)));
  edtPsq.SetSelStart(edtPsq.TextLength());
}

void TFRacMan::edtPsqChange(TObject*) {
  const std::string t = edtPsq.Text();
  // back() needs at least one character, so the empty text leaves first.
  if (t.empty()) return;
  const TChar ult = Utf8ToU32(t).back();
  // A text ending in something other than a letter or digit, such as a space just typed, starts no
  // new search and the cursor stays where it was.
  if (!Letra(ult) && !Digito(ult)) return;
  cds.Locate("RacNom", {Variant(t)}, TLocateOptions{true, true});
}

void TFRacMan::FechaPsq() {
  // The focus moves to the grid first, so it does not rest on a hidden control. The exit handler
  // hides the edit as well, for when the operator leaves it by the mouse.
  dbg.SetFocus();
  edtPsq.SetVisible(false);
}

void TFRacMan::edtPsqKeyDown(TObject*, WORD& Key, TShiftState) {
  switch (Key) {
    case VK_RETURN:
    case VK_TAB: FechaPsq(); break;
    case VK_ESCAPE:
      // Esc returns to the breed held in marca_, while Enter and Tab stay on the one found.
      if (marca_ != 0) cds.Locate("RacCod", {Variant(marca_)});
      FechaPsq();
      break;
    default: return;
  }
  Key = 0;
}

void TFRacMan::edtPsqExit(TObject*) { edtPsq.SetVisible(false); }

void TFRacMan::pmRacPopup(TObject*) { mnuAlt.Visible = udm::TemLinha(cds) && udm::Int(cds, "RacCod") != 0; }

void TFRacMan::mnuIncClick(TObject*) {
  if (DM->UsuPode("INCRAC") == 1) AbreCad("I");
}

void TFRacMan::mnuAltClick(TObject*) {
  // The test is repeated here because the space key arrives without passing through the popup
  // menu.
  if (!udm::TemLinha(cds) || udm::Int(cds, "RacCod") == 0) return;
  if (DM->UsuPode("ALTRAC") == 1) AbreCad("A");
}

void TFRacMan::AbreCad(const std::string& oper) {
  const int escolhida = Especie(cmbEsp.ItemIndex());
  int especiesCad = 0;
  {
    TInstancia<TFRacCad> cad(FRacCad);
    cad->oper = oper;
    cad->cod = oper == "A" ? udm::Int(cds, "RacCod") : 0;
    cad->edtNom.SetText(oper == "A" ? Trim(udm::Txt(cds, "RacNom")) : "");
    // Proposes the filtered species, else that of the current row, else 0, for which the dialog
    // picks its first one. When a breed is changed under a filter, the row already belongs to the
    // filtered species.
    cad->esp = escolhida != 0 ? escolhida : (udm::TemLinha(cds) ? udm::Int(cds, "RacEsp") : 0);
    cad->ShowModal();
    // Read while the dialog's holder still exists, and after ShowModal, so that species added
    // meanwhile are counted.
    especiesCad = cad->cmbEsp.Items.Count();
  }
  ReleMantendo(cds, "RacCod");
  // A species added on the record screen joins this list's combo, the choice kept.
  if (especiesCad + 1 != cmbEsp.Items.Count()) {
    // The 1 added in the test stands for "TODAS", which the dialog's combo lacks: 4 species there
    // match 5 items here, and a fifth makes 6 against 5, so the combo is rebuilt.
    ListaEspecies(cmbEsp, "TODAS", escolhida);
    if (cmbEsp.ItemIndex() < 0) cmbEsp.SetItemIndex(0);
  }
  dbg.SetFocus();
}

// ---- the breed record

TFRacCad::TFRacCad(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fraccad, formfiles::fraccad_file);
  cmbEsp.OnKeyDown = Method(this, &TFRacCad::cmbEspKeyDown);
  edtNom.OnExit = Method(this, &TFRacCad::edtNomExit);
  OnShow = Method(this, &TFRacCad::FormShow);
  OnKeyDown = Method(this, &TFRacCad::FormKeyDown);
  OnKeyPress = Method(this, &TFRacCad::FormKeyPress);
}

void TFRacCad::FormShow(TObject*) {
  ListaEspecies(cmbEsp, nullptr, esp);
  // A species of 0, or one no longer listed, falls back to the first in the list.
  if (cmbEsp.ItemIndex() < 0 && cmbEsp.Items.Count() > 0) cmbEsp.SetItemIndex(0);
  edtNom.SetFocus();
}

void TFRacCad::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

void TFRacCad::cmbEspKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_INSERT) return;
  Key = 0;
  // The selected code is kept because rebuilding the combo clears it. The former species is
  // selected again, not the one just added.
  const int antes = CodigoItem(cmbEsp, cmbEsp.ItemIndex());
  {
    TInstancia<TFEspCad> e(FEspCad);
    e->oper = "I";
    e->ShowModal();
  }
  ListaEspecies(cmbEsp, nullptr, antes);
}

// Enter in the name saves (taken before the form would move on to the species).
void TFRacCad::FormKeyPress(TObject*, TChar& Key) {
  if (Key != 13 || ActiveControl() != &edtNom) return;
  Key = 0;
  Grava();
}

void TFRacCad::edtNomExit(TObject*) {
  // Going to the species combo is part of filling in the record and does not save; leaving for
  // another control does. With a result already set by Esc or a finished save, nothing is written.
  if (ActiveControl() == &cmbEsp || ModalResult() != mrNone) return;
  Grava();
}

void TFRacCad::Grava() {
  // Created ahead of the database calls, as its Mensagem later words their failure.
  TVigiaFalha vigia(*DM);
  const std::string nome = NomeGravado(edtNom.Text());
  const int especie = CodigoItem(cmbEsp, cmbEsp.ItemIndex());
  // A breed needs a name and a species; the dialog waits for them (Esc leaves).
  if (nome.empty()) return edtNom.SetFocus();
  if (especie == 0) return cmbEsp.SetFocus();
  std::string repetida = "select RacCod from cdrac000  where RacEsp=" + std::to_string(especie) +
                         "   and RacNom=" + QuotedStr(nome);
  // A breed does not count as its own duplicate: changing breed 7 adds "RacCod<>7", so it can be
  // saved under the same name.
  if (oper == "A") repetida += "   and RacCod<>" + std::to_string(cod);
  // This first check answers before any lock is taken; the same query text runs again inside the
  // transaction, and that answer decides.
  if (Usado(repetida)) {
    // Usado also answers true when the lookup itself failed: nothing is written then either.
    ShowMessage(udm::TemLinha(DM->qrGeral) ? kRepetida : vigia.Mensagem(kNaoEfetuadaTente));
    return edtNom.SetFocus();
  }
  const std::string onde = "RacCod=" + std::to_string(cod);
  const std::string grava = oper == "A" ? "update cdrac000 set  RacEsp=" + std::to_string(especie) +
                                              ",RacNom=" + QuotedStr(nome) + " where " + onde
                                        : "insert into cdrac000 set  RacCod=0,RacEsp=" + std::to_string(especie) +
                                              ",RacNom=" + QuotedStr(nome);
  std::string erro;
  try {
    // The species' row is the lock of its breeds' names: under it the name is asked again, so
    // two workstations never give one species the same breed twice. A breed deleted on another
    // workstation is not changed: the dialog says so and closes.
    TTransacao t(*DM);
    erro = TravaRegistro(t, "tbtip017", "TipCod=" + std::to_string(especie),
                         "A espécie foi excluída em outra estação; reabra a tela.");
    // Each step runs only while erro is empty, so the first failure stops the rest and its message
    // is the one shown.
    if (erro.empty() && oper == "A")
      erro = TravaRegistro(t, "cdrac000", onde, "A raça foi excluída em outra estação; reabra a tela.");
    if (erro.empty() && !t.Abre(repetida)) erro = kNaoEfetuadaTente;
    if (erro.empty() && udm::TemLinha(DM->qrGeral)) erro = kRepetida;
    // Confirma is reached only when the write succeeded; otherwise the transaction goes out of
    // scope unconfirmed.
    if (erro.empty() && !(t.Executa(grava) && t.Confirma())) erro = kNaoEfetuadaTente;
  } catch (const std::exception&) {
    erro = kNaoEfetuadaTente;
  }
  // A true result means the save was refused, and mrOk is not set.
  if (RecusaGravacao(*this, vigia.Mensagem(erro), edtNom)) return;
  SetModalResult(mrOk);
}

// ---- the species record

TFEspCad::TFEspCad(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fespcad, formfiles::fespcad_file);
  OnShow = Method(this, &TFEspCad::FormShow);
  OnKeyDown = Method(this, &TFEspCad::FormKeyDown);
  OnKeyPress = Method(this, &TFEspCad::FormKeyPress);
}

void TFEspCad::FormShow(TObject*) { edtNom.SetFocus(); }

void TFEspCad::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  SetModalResult(mrCancel);
}

void TFEspCad::FormKeyPress(TObject*, TChar& Key) {
  if (Key != 13 || ActiveControl() != &edtNom) return;
  Key = 0;
  Grava();
}

void TFEspCad::Grava() {
  TVigiaFalha vigia(*DM);
  const std::string nome = NomeGravado(edtNom.Text());
  if (nome.empty()) return edtNom.SetFocus();
  // As in the breed dialog, a true answer covers both a repeated name and a failed lookup; the row
  // in DM->qrGeral tells them apart for the message.
  if (Usado("select TipCod from tbtip017  where TipDsc=" + QuotedStr(nome))) {
    ShowMessage(udm::TemLinha(DM->qrGeral) ? "Espécie já cadastrada" : vigia.Mensagem(kNaoEfetuadaTente));
    return edtNom.SetFocus();
  }
  // The species and its breed "RND" are written together: a species is never left without it.
  bool ok = false;
  try {
    TTransacao t(*DM);
    if (t.Abre("select max(TipCod) as cod from tbtip017")) {
      // The new code is one above the highest: 12 gives 13, and both inserts use it, which ties
      // the breed to its species.
      const std::string cod = std::to_string(udm::Int(DM->qrGeral, "cod") + 1);
      t.Executa("insert into tbtip017 set  TipCod=" + cod + ",TipDsc=" + QuotedStr(nome));
      // "RND" is the breed that TFPetCad selects when it lists a species.
      t.Executa("insert into cdrac000 set  RacEsp=" + cod + ",RacNom='RND'");
    }
    ok = t.Confirma();
  } catch (const std::exception& e) {
    GravaLogErro("Int", "species", e);
  }
  // An exception leaves ok false too, so the dialog stays open with the typed name for another
  // try.
  if (!ok) {
    ShowMessage(vigia.Mensagem(kNaoEfetuadaTente));
    return edtNom.SetFocus();
  }
  SetModalResult(mrOk);
}
