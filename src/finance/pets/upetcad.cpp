/*
 * Shows one pet with its species, breed, owner and photo, and lets the photo be replaced.
 * FormCreate fills the species once, then FormShow picks a code and MostraPet empties the form and
 * loads that row. The private cod_ is the shared state: it is 0 while no pet is loaded, and the
 * photo methods use it to decide whether there is anything to read or store. After either photo
 * menu, MostraFoto reads the stored picture again. The second form is the name search, which opens
 * with the letter typed here.
 */
#include "finance/pets/upetcad.h"

#include "core/dm/uobj.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/urecurso.h"
#include "core/menu/instancia.h"
#include "finance/clientes/gravacao.h"
#include "finance/clientes/ucaptura.h"
#include "finance/pets/uracman.h"
#include "core/funcs/libfuncs.h"
#include "platform/os/imagem.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "fpetcad.form.h"
#include "fpetpsq.form.h"

TFPetCad* FPetCad = nullptr;
TFPetPsq* FPetPsq = nullptr;

std::string GravaFotoPet(TDM& dm, int petCod, std::string_view arquivo, const std::string& nome) {
  return GravaFoto(dm, "delete from cdpet00f where PetCod=" + std::to_string(petCod), dm.qrPetFotSav, petCod,
                   arquivo, nome);
}

namespace {

// The range test has to come before the cast, which would cut a larger code to one byte: 0x141
// would become 0x41 and pass as "A".
bool Letra(TChar c) { return c < 128 && EhLetra(char(c)); }

// Puts the item with that text (or none) in the combo.
void EscolheTexto(TComboBox& c, const std::string& texto) { c.SetItemIndex(c.Items.IndexOf(Trim(texto))); }

}  // namespace

// ---- the register

TFPetCad::TFPetCad(TComponent* owner) : TForm(owner) {
  LoadFormFile(*this, formfiles::fpetcad, formfiles::fpetcad_file);
  cmbEsp.OnChange = Method(this, &TFPetCad::cmbEspChange);
  cmbEsp.OnSelect = cmbEsp.OnChange;
  mnuArq.OnClick = Method(this, &TFPetCad::mnuArqClick);
  mnuCam.OnClick = Method(this, &TFPetCad::mnuCamClick);
  OnCreate = Method(this, &TFPetCad::FormCreate);
  OnShow = Method(this, &TFPetCad::FormShow);
  OnKeyDown = Method(this, &TFPetCad::FormKeyDown);
  OnKeyPress = Method(this, &TFPetCad::FormKeyPress);
}

void TFPetCad::FormCreate(TObject*) {
  oque = "N";
  cmbEsp.Clear();
  if (DM->FazGeral("Select * from tbtip017 order by TipDsc", 'A'))
    for (TDataSet& q = DM->qrGeral; !q.Eof(); q.Next()) {
      int i = cmbEsp.Items.Add(Trim(udm::Txt(q, "TipDsc")));
      // Each item carries its code in a TGener, which CodigoItem reads back from the item's index.
      cmbEsp.Items.SetObject(i, std::make_shared<TGener>(udm::Int(q, "TipCod"), ""));
    }
  EscolheTexto(cmbEsp, "CANINO");
  // CarregaRacas runs its own query on the same DM->qrGeral, so the species loop must have
  // finished by now.
  CarregaRacas(CodigoItem(cmbEsp, cmbEsp.ItemIndex()), "RND");
}

void TFPetCad::CarregaRacas(int especie, const std::string& escolhida) {
  cmbRac.Clear();
  if (DM->FazGeral("select * from cdrac000 where RacEsp=" + std::to_string(especie) + " order by RacNom", 'A'))
    for (TDataSet& q = DM->qrGeral; !q.Eof(); q.Next()) {
      int i = cmbRac.Items.Add(Trim(udm::Txt(q, "RacNom")));
      cmbRac.Items.SetObject(i, std::make_shared<TGener>(udm::Int(q, "RacCod"), ""));
    }
  // A breed that is not among those of the species leaves the combo without a choice.
  EscolheTexto(cmbRac, escolhida);
}

// Breeds belong to one species, so a change of species discards the chosen breed and goes back to
// "RND", which TFEspCad::Grava writes for each species it adds.
void TFPetCad::cmbEspChange(TObject*) { CarregaRacas(CodigoItem(cmbEsp, cmbEsp.ItemIndex()), "RND"); }

void TFPetCad::Limpa() {
  // Reset before MostraFoto is called below, which then shows the default picture instead of the
  // former pet's photo.
  cod_ = 0;
  for (TEdit* e : {&edtCod, &edtNom, &edtCli, &edtCliNom, &edtCor, &edtCmp, &edtChp, &edtPdg, &edtRGA, &edtCod2,
                   &edtNom2, &edtVetNom, &edtVetTel, &edtSng})
    e->SetText("");
  for (TDateEdit* e : {&edtDti, &edtDtU, &edtDtN}) e->SetText("");
  memAlr.SetText("");
  memObs.SetText("");
  pnlIda.Caption = "";
  EscolheTexto(cmbEsp, "CANINO");
  CarregaRacas(CodigoItem(cmbEsp, cmbEsp.ItemIndex()), "RND");
  EscolheTexto(cmbPrt, "INDETERMINADO");
  cmbSex.SetItemIndex(0);
  MostraFoto();
}

void TFPetCad::FormShow(TObject*) {
  pgc.SetActivePage(&tabBas);
  int cod = codPet;
  if (oper == "O") {
    cod = 0;
    // Without an order in the query, the pet shown first is whichever row the database returns. A
    // failed query or an empty table leaves the code at 0.
    if (DM->FazGeral("select PetCod from cdpet000 limit 1", 'A') && udm::TemLinha(DM->qrGeral))
      cod = udm::Int(DM->qrGeral, "PetCod");
    oque = "N";
  }
  MostraPet(cod);
}

void TFPetCad::MostraPet(int cod) {
  // Emptying first means that a failed query or a missing pet leaves a blank form with cod_ at 0,
  // so neither photo menu acts on the pet shown before.
  Limpa();
  TSQLQuery& q = DM->qrPetCad;
  q.Close();
  q.ParamByName("cod").SetAsInteger(cod);
  try {
    q.Open();
  } catch (const std::exception& e) {
    GravaLogErro("Int", "pet", e);
    return;
  }
  if (!udm::TemLinha(q)) {
    q.Close();
    return;
  }
  cod_ = udm::Int(q, "PetCod");
  edtCod.SetText(std::to_string(cod_));
  edtCod2.SetText(std::to_string(cod_));
  edtNom.SetText(udm::Txt(q, "PetNom"));
  edtNom2.SetText(udm::Txt(q, "PetNom"));
  EscolheTexto(cmbEsp, udm::Txt(q, "PetEspMsk"));
  // The breeds of the pet's own species must be listed before its breed can be selected, since
  // Limpa has loaded those of "CANINO".
  CarregaRacas(udm::Int(q, "PetEsp"), udm::Txt(q, "RacNom"));
  EscolheTexto(cmbPrt, udm::Txt(q, "PetPrtMsk"));
  edtCli.SetText(udm::Txt(q, "PetCli"));
  edtCliNom.SetText(udm::Txt(q, "CliNom"));
  edtCor.SetText(udm::Txt(q, "PetCor"));
  // A pet without a birth date has no age to show (the age of date 0 would be today's).
  if (!q.FieldByName("PetDtN").IsNull()) {
    const TDateTime dtN = udm::Dat(q, "PetDtN");
    edtDtN.SetDate(dtN);
    pnlIda.Caption = TDM::GeraIdade(dtN).ext;
  }
  edtCmp.SetText(udm::Txt(q, "PetCmp"));
  q.Close();
  MostraFoto();
}

void TFPetCad::MostraFoto() {
  imgFot.Picture.Clear();
  bool temFoto = false;
  // With no pet loaded the query is skipped and the default picture is used.
  if (cod_ > 0) {
    TSQLQuery& q = DM->qrPetFot;
    q.Close();
    q.ParamByName("cod").SetAsInteger(cod_);
    try {
      q.Open();
      // A stored picture that cannot be decoded shows the default picture as a missing one does.
      if (udm::TemLinha(q)) {
        const std::string bytes = udm::Txt(q, "PetFot");
        temFoto = !bytes.empty() && CarregaPicture(bytes, imgFot.Picture);
      }
    } catch (const std::exception& e) {
      GravaLogErro("Int", "pet photo", e);
    }
    q.Close();
  }
  if (!temFoto) CarregaImagem("IMG_FOTOCAO", imgFot.Picture);
}

void TFPetCad::mnuArqClick(TObject*) {
  // The file dialog does not open unless a pet is loaded, as the photo is stored under its code.
  if (cod_ <= 0 || !dlgFot.Execute()) return;
  std::string bytes;
  if (std::string erro = LeArquivoDeFoto(dlgFot.FileName, bytes); !erro.empty()) return ShowMessage(erro);
  // Even when storing fails, the photo is read again below, so the screen follows the database and
  // not the chosen file.
  if (std::string erro = GravaFotoPet(*DM, cod_, bytes, dlgFot.FileName); !erro.empty()) ShowMessage(erro);
  MostraFoto();
}

void TFPetCad::mnuCamClick(TObject*) {
  if (cod_ <= 0) return;
  {
    TInstancia<TfCaptura> cap(fCaptura);
    // The code is copied into both callbacks, so they work on the pet that was on screen when the
    // camera dialog opened. The inner block ends that dialog's holder before the photo is read
    // again.
    const int cod = cod_;
    cap->Grava = [cod](const std::string& bytes) { return GravaFotoPet(*DM, cod, bytes); };
    cap->Apaga = [cod] { return DM->FazGeral("delete from cdpet00f where PetCod=" + std::to_string(cod), 'E'); };
    cap->ShowModal();
  }
  MostraFoto();
}

void TFPetCad::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_ESCAPE && oque == "N") {
    Key = 0;
    Close();
  }
}

void TFPetCad::FormKeyPress(TObject*, TChar& Key) {
  if (oque != "N" || oper == "C" || !Letra(Key)) return;
  const TChar c = Key;
  // Clearing the key keeps the letter from being handled a second time, as it is passed on to the
  // search below.
  Key = 0;
  TInstancia<TFPetPsq> psq(FPetPsq);
  psq->edtNom.SetText(U32ToUtf8(std::u32string(1, c)));
  psq->ShowModal();
}

// ---- the search

TFPetPsq::TFPetPsq(TComponent* owner) : TForm(owner) {
  // The list's columns, for the search that does not list anything yet.
  cds.CreateDataSet({{"PetNom", TFieldType::String}, {"CliNom", TFieldType::String}, {"PetNom2", TFieldType::String}});
  LoadFormFile(*this, formfiles::fpetpsq, formfiles::fpetpsq_file, {{"cds", cds}});
  edtNom.OnKeyDown = Method(this, &TFPetPsq::edtNomKeyDown);
  btnAva.OnClick = Method(this, &TFPetPsq::btnAvaClick);
  OnShow = Method(this, &TFPetPsq::FormShow);
  OnKeyDown = Method(this, &TFPetPsq::FormKeyDown);
}

void TFPetPsq::Modo(bool pet) {
  porPet = pet;
  imgMod.Picture.Clear();
  try {
    CarregaPicture(PegaRecurso(pet ? "IMG_DOG" : "IMG_HUM"), imgMod.Picture);
  } catch (const std::exception&) {
    // a missing picture leaves the mode without its picture
  }
  // Columns 0 and 2 take turns with the mode, and column 1 is left as it is.
  dbg.Columns[0].Visible = pet;
  dbg.Columns[2].Visible = !pet;
}

void TFPetPsq::FormShow(TObject*) {
  Modo(true);
  edtNom.SetFocus();
  // Length is counted in characters, not UTF-8 bytes. A single one is the letter passed by
  // TFPetCad: the caret goes after it, with nothing selected, so the next key adds to it instead
  // of replacing it. Text of another length is emptied.
  if (Utf8ToU32(edtNom.Text()).size() == 1) {
    edtNom.SetSelLength(0);
    edtNom.SetSelStart(edtNom.TextLength());
  } else {
    edtNom.SetText("");
  }
}

void TFPetPsq::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  Close();
}

void TFPetPsq::edtNomKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_SHIFT) return;
  Key = 0;
  Modo(!porPet);
}

void TFPetPsq::btnAvaClick(TObject*) {
  // A width below 748 grows to 748 and shows "<<"; at 748 the next click returns it to 484 and
  // ">>".
  const bool largo = Width < 748;
  Width = largo ? 748 : 484;
  btnAva.Caption = largo ? "Avançado <<" : "Avançado >>";
}
