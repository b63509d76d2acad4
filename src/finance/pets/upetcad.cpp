#include "finance/pets/upetcad.h"

#include "core/dm/uobj.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/urecurso.h"
#include "core/menu/instancia.h"
#include "finance/clientes/gravacao.h"
#include "finance/clientes/ucaptura.h"
#include "finance/comum/telas.h"
#include "finance/pets/uracman.h"
#include "core/funcs/libfuncs.h"
#include "platform/os/imagem.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"

TFPetCad* FPetCad = nullptr;
TFPetPsq* FPetPsq = nullptr;

std::string GravaFotoPet(TDM& dm, int petCod, std::string_view arquivo) {
  return GravaFoto(dm, "delete from cdpet00f where PetCod=" + std::to_string(petCod), dm.qrPetFotSav, petCod,
                   arquivo);
}

namespace {

bool Letra(TChar c) { return c < 128 && EhLetra(char(c)); }

// Puts the item with that text (or none) in the combo.
void EscolheTexto(TComboBox& c, const std::string& texto) { c.SetItemIndex(c.Items.IndexOf(Trim(texto))); }

}  // namespace

// ---- the register

TFPetCad::TFPetCad(TComponent* owner) : TForm(owner) {
  Name = "FPetCad";
  Caption = "Cadastro dos Pets";
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  Width = 640;
  Height = 440;
  KeyPreview = true;

  pgc.Name = "pgc";
  Poe(pgc, this, 4, 4, 626, 370);
  tabBas.Name = "tabBas";
  tabBas.Caption = "Cadastro Básico";
  tabBas.SetPageControl(&pgc);
  tabAdi.Name = "tabAdi";
  tabAdi.Caption = "Informações Adicionais";
  tabAdi.SetPageControl(&pgc);
  tabHis.Name = "tabHis";
  tabHis.Caption = "Histórico";
  tabHis.SetPageControl(&pgc);

  // The data sit on a disabled panel; the photo beside it keeps its menu.
  pnlBas.Name = "pnlBas";
  Poe(pnlBas, &tabBas, 0, 0, 400, 340);
  pnlBas.Align = alLeft;
  pnlBas.BevelOuter = bvNone;
  pnlBas.SetEnabled(false);
  TWinControl* p = &pnlBas;
  edtCod.Name = "edtCod";
  Campo(lblCod, "Código", edtCod, p, 8, 4, 60);
  edtNom.Name = "edtNom";
  Campo(lblNom, "Nome", edtNom, p, 76, 4, 150);
  edtNom.MaxLength = 20;
  cmbEsp.Name = "cmbEsp";
  Campo(lblEsp, "Espécie", cmbEsp, p, 8, 46, 140);
  cmbEsp.Style = csDropDownList;
  cmbEsp.OnChange = Method(this, &TFPetCad::cmbEspChange);
  cmbEsp.OnSelect = cmbEsp.OnChange;
  cmbRac.Name = "cmbRac";
  Campo(lblRac, "Raça", cmbRac, p, 156, 46, 200);
  cmbRac.Style = csDropDownList;
  cmbPrt.Name = "cmbPrt";
  Campo(lblPrt, "Porte", cmbPrt, p, 8, 88, 140);
  cmbPrt.Style = csDropDownList;
  for (const char* t : {"INDETERMINADO", "PEQUENO", "MEDIO", "GRANDE"}) cmbPrt.Items.Add(t);
  edtCli.Name = "edtCli";
  Campo(lblCli, "Proprietário", edtCli, p, 8, 130, 60);
  edtCliNom.Name = "edtCliNom";
  Poe(edtCliNom, p, 76, 146, 300);
  edtDti.Name = "edtDti";
  Campo(lblDti, "Cadastro", edtDti, p, 8, 172, 90);
  edtDtU.Name = "edtDtU";
  Campo(lblDtU, "Última Visita", edtDtU, p, 106, 172, 90);
  edtCor.Name = "edtCor";
  Campo(lblCor, "Cor", edtCor, p, 8, 214, 140);
  edtDtN.Name = "edtDtN";
  Campo(lblDtN, "Nascimento", edtDtN, p, 156, 214, 90);
  pnlIda.Name = "pnlIda";
  Poe(pnlIda, p, 250, 230, 148);
  pnlIda.BevelOuter = bvLowered;
  edtCmp.Name = "edtCmp";
  Campo(lblCmp, "Nome Completo", edtCmp, p, 8, 256, 300);
  edtCmp.MaxLength = 40;
  cmbSex.Name = "cmbSex";
  Campo(lblSex, "Sexo", cmbSex, p, 316, 256, 78);
  cmbSex.Style = csDropDownList;
  for (const char* t : {"MASCULINO", "FEMININO"}) cmbSex.Items.Add(t);
  edtChp.Name = "edtChp";
  Campo(lblChp, "MICROCHIP", edtChp, p, 8, 298, 120);
  edtPdg.Name = "edtPdg";
  Campo(lblPdg, "PEDIGREE", edtPdg, p, 136, 298, 120);
  edtRGA.Name = "edtRGA";
  Campo(lblRGA, "RGA", edtRGA, p, 264, 298, 120);

  pnlFot.Name = "pnlFot";
  pnlFot.SetParent(&tabBas);
  pnlFot.Align = alClient;
  pnlFot.BevelOuter = bvNone;
  Rotulo(lblFot, &pnlFot, "FOTO", 10, 4);
  imgFot.Name = "imgFot";
  Poe(imgFot, &pnlFot, 10, 20, 200, 180);
  imgFot.Stretch = true;
  imgFot.Proportional = true;
  imgFot.Center = true;
  mnuArq.Name = "mnuArq";
  mnuArq.Caption = "Capturar de Arquivo";
  mnuArq.OnClick = Method(this, &TFPetCad::mnuArqClick);
  mnuCam.Name = "mnuCam";
  mnuCam.Caption = "Capturar de Câmera";
  mnuCam.OnClick = Method(this, &TFPetCad::mnuCamClick);
  pmFot.Items.Add(&mnuArq);
  pmFot.Items.Add(&mnuCam);
  imgFot.PopupMenu = &pmFot;
  dlgFot.Filter =
      "All (*.png;*.jpg;*.jpeg;*.bmp)|*.png;*.jpg;*.jpeg;*.bmp|Portable Network Graphics (*.png)|*.png|"
      "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp";

  pnlAdi.Name = "pnlAdi";
  Poe(pnlAdi, &tabAdi, 0, 0, 620, 340);
  pnlAdi.BevelOuter = bvNone;
  pnlAdi.SetEnabled(false);
  p = &pnlAdi;
  edtCod2.Name = "edtCod2";
  Campo(lblCod2, "Código", edtCod2, p, 8, 4, 60);
  edtNom2.Name = "edtNom2";
  Campo(lblNom2, "Nome", edtNom2, p, 76, 4, 150);
  edtVetNom.Name = "edtVetNom";
  Campo(lblVetNom, "Veterinário", edtVetNom, p, 8, 46, 220);
  edtVetNom.MaxLength = 30;
  edtVetTel.Name = "edtVetTel";
  Campo(lblVetTel, "Telefone", edtVetTel, p, 236, 46, 160);
  edtVetTel.MaxLength = 30;
  edtSng.Name = "edtSng";
  Campo(lblSng, "Tipo Sanguíneo", edtSng, p, 404, 46, 100);
  memAlr.Name = "memAlr";
  Campo(lblAlr, "Alergias Conhecidas", memAlr, p, 8, 88, 600);
  memAlr.Height = 100;
  memObs.Name = "memObs";
  Campo(lblObs, "Observações Gerais", memObs, p, 8, 212, 600);
  memObs.Height = 100;

  btnOK.Name = "btnOK";
  btnOK.Caption = "OK";
  Poe(btnOK, this, 460, 380, 80, 25);
  btnOK.SetVisible(false);
  btnCnc.Name = "btnCnc";
  btnCnc.Caption = "Cancelar";
  Poe(btnCnc, this, 546, 380, 80, 25);
  btnCnc.SetVisible(false);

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
      cmbEsp.Items.SetObject(i, std::make_shared<TGener>(udm::Int(q, "TipCod"), ""));
    }
  EscolheTexto(cmbEsp, "CANINO");
  CarregaRacas(CodigoItem(cmbEsp, cmbEsp.ItemIndex()), "RND");
}

void TFPetCad::CarregaRacas(int especie, const std::string& escolhida) {
  cmbRac.Clear();
  if (DM->FazGeral("select * from cdrac000 where RacEsp=" + std::to_string(especie) + " order by RacNom", 'A'))
    for (TDataSet& q = DM->qrGeral; !q.Eof(); q.Next()) {
      int i = cmbRac.Items.Add(Trim(udm::Txt(q, "RacNom")));
      cmbRac.Items.SetObject(i, std::make_shared<TGener>(udm::Int(q, "RacCod"), ""));
    }
  EscolheTexto(cmbRac, escolhida);
}

void TFPetCad::cmbEspChange(TObject*) { CarregaRacas(CodigoItem(cmbEsp, cmbEsp.ItemIndex()), "RND"); }

void TFPetCad::Limpa() {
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
    if (DM->FazGeral("select PetCod from cdpet000 limit 1", 'A') && udm::TemLinha(DM->qrGeral))
      cod = udm::Int(DM->qrGeral, "PetCod");
    oque = "N";
  }
  MostraPet(cod);
}

void TFPetCad::MostraPet(int cod) {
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
  if (cod_ <= 0 || !dlgFot.Execute()) return;
  std::string bytes;
  try {
    bytes = LoadFile(dlgFot.FileName);
  } catch (const std::exception&) {
    ShowMessage("Arquivo não pode ser lido : " + dlgFot.FileName);
    return;
  }
  if (std::string erro = GravaFotoPet(*DM, cod_, bytes); !erro.empty()) ShowMessage(erro);
  MostraFoto();
}

void TFPetCad::mnuCamClick(TObject*) {
  if (cod_ <= 0) return;
  {
    TInstancia<TfCaptura> cap(fCaptura);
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
  Key = 0;
  TInstancia<TFPetPsq> psq(FPetPsq);
  psq->edtNom.SetText(U32ToUtf8(std::u32string(1, c)));
  psq->ShowModal();
}

// ---- the search

TFPetPsq::TFPetPsq(TComponent* owner) : TForm(owner) {
  Name = "FPetPsq";
  Caption = "Pesquisar Pet";
  Moldura(*this, imgFundo, "IMG_MOLDURA");
  Width = 484;
  Height = 330;
  KeyPreview = true;
  imgMod.Name = "imgMod";
  Poe(imgMod, this, 16, 14, 32, 32);
  imgMod.Stretch = true;
  imgMod.Proportional = true;
  edtNom.Name = "edtNom";
  Poe(edtNom, this, 56, 20, 300);
  edtNom.CharCase = ecUpperCase;
  edtNom.TabStop = true;
  edtNom.OnKeyDown = Method(this, &TFPetPsq::edtNomKeyDown);
  btnAva.Name = "btnAva";
  btnAva.Caption = "Avançado >>";
  Poe(btnAva, this, 370, 18, 96, 25);
  btnAva.OnClick = Method(this, &TFPetPsq::btnAvaClick);
  cds.Name = "cds";
  cds.CreateDataSet({{"PetNom", TFieldType::String}, {"CliNom", TFieldType::String}, {"PetNom2", TFieldType::String}});
  Grade(dbg, ds, cds, "dbg");
  Poe(dbg, this, 16, 56, 452, 256);
  Colunas(dbg, {{"PetNom", "NOME DO PET", 200}, {"CliNom", "PROPRIETÁRIO", 220}, {"PetNom2", "NOME DO PET", 200}});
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
  dbg.Columns[0].Visible = pet;
  dbg.Columns[2].Visible = !pet;
}

void TFPetPsq::FormShow(TObject*) {
  Modo(true);
  edtNom.SetFocus();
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
  const bool largo = Width < 748;
  Width = largo ? 748 : 484;
  btnAva.Caption = largo ? "Avançado <<" : "Avançado >>";
}
