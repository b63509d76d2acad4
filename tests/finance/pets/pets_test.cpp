// Pets, species, breeds and services: the pet shown with its photo (or the default picture), a
// photo from a file and from the camera, breeds that differ only by accents, a new species with
// its breed "RND" written together, and what a service's delete guards let through.
#include "core/dm/udm_sql.h"
#include "core/funcs/urecurso.h"
#include "finance/clientes/ucaptura.h"
#include "finance/pets/upetcad.h"
#include "finance/pets/uracman.h"
#include "finance/pets/usrvman.h"
#include "platform/camera/captura.h"
#include "platform/os/imagem.h"
#include "platform/rtl/sysutils.h"
#include "support/outra_estacao.h"
#include "support/screen_test.h"

namespace {

using quirel::test::ScreenTest;

// Fixture for the pet, species and breed screens: SetUp leaves a small, known set of rows, so the
// tests can name codes and counts outright. Pet opens the register on one pet, Padrao gives the
// picture to compare with, and FotoHex reads the stored photo.
class Pets : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // the species and breeds of this shop only
    Exec("delete from tbtip017");
    Exec("delete from cdrac000");
    // Deleting rows does not turn the counter back. With it reset and codes 1 to 5 inserted below,
    // the next breed saved by a screen gets 6, which the accent test relies on.
    Exec("alter table cdrac000 auto_increment=1");
    Exec("insert into tbtip017 (TipCod,TipDsc) values (1,'CANINO'),(2,'FELINO')");
    // The sizes are not emptied first, so a code that is already there has its description
    // overwritten instead of failing on the duplicate key.
    Exec("insert into tbtip018 (TipCod,TipDsc) values ('I','INDETERMINADO'),('P','PEQUENO'),('M','MEDIO'),"
         "('G','GRANDE') on duplicate key update TipDsc=values(TipDsc)");
    // Codes 1 and 2 are the two species' RND breeds. Species 1 has three breeds and species 2 has
    // two; the list tests count on these numbers.
    Exec("insert into cdrac000 (RacCod,RacEsp,RacNom) values (1,1,'RND'),(2,2,'RND'),(3,1,'PASTOR ALEMAO'),"
         "(4,1,'POODLE'),(5,2,'SIAMES')");
    Exec("insert into cdpes000 (PesCod,PesNom) values (50,'ANA LIMA')");
    // Customer 5 is person 50: the owner's name the pet screen shows comes from the person's row,
    // not from the customer's.
    Exec("insert into cdcli000 (CliCod,CliCad) values (5,50)");
    // Only pet 1 has a birth date, so it is the one with an age to show. The pets' codes also
    // serve as keys of their photos in cdpet00f.
    Exec("insert into cdpet000 (PetCod,PetCli,PetNom,PetEsp,PetRac,PetPrt,PetCor,PetDtN,PetCmp) values "
         "(1,5,'REX',1,3,'G','PRETO','2022-01-15','REX DA SILVA'),(2,5,'MIMI',2,5,'P','BRANCO',NULL,''),"
         "(3,5,'TOTO',1,4,'M','',NULL,''),(4,5,'BOLT',1,1,'I','',NULL,'')");
  }
  // The pet register showing pet `cod` while `acoes` runs.
  void Pet(int cod, const std::function<void(TFPetCad&)>& acoes) {
    // The first function sets the pet's code on the form before it is shown; the second runs while
    // it is open.
    Abre<TFPetCad>(
        FPetCad, [&](TFPetCad& t) { t.codPet = cod; },
        [&](TFPetCad& t) {
          acoes(t);
          // Ends the dialog when the actions are done, so they need not close it themselves.
          t.SetModalResult(mrCancel);
        });
  }
  // Loaded anew from the resource at each call. Pictures are compared through their PNG bytes, so
  // equal pixels count as equal whatever object holds them.
  static TPicture Padrao() {
    TPicture p;
    CarregaImagem("IMG_FOTOCAO", p);
    return p;
  }
  // Hexadecimal lets binary photo bytes be compared as text: a stored JPEG begins with FFD8FF.
  std::string FotoHex(int pet) { return Valor("select hex(PetFot) from cdpet00f where PetCod=" + std::to_string(pet)); }
};

TEST_F(Pets, ThePetIsShownWithItsNamesAgeAndPhotoOrTheDefaultPicture) {
  // Four pixels of three bytes each. The length 12 has to be given because the data begins with a
  // zero byte, at which a plain C string would end.
  const TImagemRGB azul{2, 2, std::string("\0\0\xff\0\0\xff\0\0\xff\0\0\xff", 12)};
  const std::string jpeg = CodificaJpeg(azul);
  // Pet 1 gets a real JPEG, pet 2 an empty photo, pet 3 bytes that are no picture, and pet 4 no
  // row at all. The X'...' literal carries arbitrary bytes through the statement without any
  // quoting.
  db.Exec("insert into cdpet00f (PetCod,PetFot) values (1,X'" + [&] {
    std::string h;
    // High half of the byte first, then the low one: 0xD8 gives 'D' and '8'. The char must be
    // unsigned, or bytes from 0x80 up would give a negative index.
    for (unsigned char c : jpeg) h += "0123456789ABCDEF"[c >> 4], h += "0123456789ABCDEF"[c & 15];
    return h;
  }() + "'),(2,''),(3,'not a picture')");
  // If the resource did not load, the comparisons below could hold between two empty pictures and
  // prove nothing.
  ASSERT_FALSE(Padrao().Empty());
  Pet(1, [&](TFPetCad& t) {
    EXPECT_EQ(t.edtCod.Text(), "1");
    EXPECT_EQ(t.edtCod2.Text(), "1");
    EXPECT_EQ(t.edtNom.Text(), "REX");
    EXPECT_EQ(t.cmbEsp.Text(), "CANINO");
    EXPECT_EQ(t.cmbRac.Text(), "PASTOR ALEMAO");
    EXPECT_EQ(t.cmbPrt.Text(), "GRANDE");
    EXPECT_EQ(t.edtCliNom.Text(), "ANA LIMA");
    EXPECT_EQ(t.edtCmp.Text(), "REX DA SILVA");
    // The age grows with the calendar, so the expected text is computed by GeraIdade and not
    // written out.
    EXPECT_EQ(t.pnlIda.Caption, TDM::GeraIdade(EncodeDate(2022, 1, 15)).ext);
    EXPECT_FALSE(t.pnlBas.Enabled());
    EXPECT_FALSE(t.btnOK.Visible());
    // Only the difference from the default is checked, since JPEG is lossy and the decoded pixels
    // need not equal the original blue.
    EXPECT_NE(t.imgFot.Picture.Png(), Padrao().Png());
  });
  // Without a row, with an empty one, or with bytes that are no picture: the default picture.
  for (int cod : {2, 3, 4})
    Pet(cod, [&](TFPetCad& t) {
      EXPECT_EQ(t.imgFot.Picture.Png(), Padrao().Png()) << cod;
      EXPECT_EQ(t.pnlIda.Caption, "") << cod;   // no birth date, no age
    });
  Pet(2, [&](TFPetCad& t) {
    EXPECT_EQ(t.cmbEsp.Text(), "FELINO");
    EXPECT_EQ(t.cmbRac.Text(), "SIAMES");   // the breeds of the pet's species
    // SIAMES and RND, the two breeds of species 2; the three of species 1 are left out.
    EXPECT_EQ(t.cmbRac.Items.Count(), 2);
  });
}

TEST_F(Pets, FromTheMenuTheFirstPetShowsAndALetterOpensTheSearchWithIt) {
  Abre<TFPetCad>(
      FPetCad, [](TFPetCad& t) { t.oper = "O"; },
      [&](TFPetCad& t) {
        EXPECT_EQ(t.PetCod(), 1);
        // The handler must be in place before the key is sent, because the search opens and runs
        // inside the Type call below.
        drv.OnModal("FPetPsq", [&](TForm&) {
          EXPECT_EQ(FPetPsq->edtNom.Text(), "T");
          // The caret stands after the letter that opened the search, so further typing continues
          // the name instead of going in front of it.
          EXPECT_EQ(FPetPsq->edtNom.SelStart(), 1);
          EXPECT_TRUE(FPetPsq->porPet);
          drv.Key(VK_SHIFT);   // the mode switches, the key is swallowed
          EXPECT_FALSE(FPetPsq->porPet);
          EXPECT_EQ(FPetPsq->edtNom.Text(), "T");
          FPetPsq->btnAva.Click();
          EXPECT_EQ(FPetPsq->Width, 748);
          EXPECT_EQ(FPetPsq->btnAva.Caption, "Avançado <<");
          drv.Key(VK_ESCAPE);
        });
        drv.Type("t");
        EXPECT_EQ(drv.ModalShown.back(), "FPetPsq");
        drv.Key(VK_ESCAPE);   // browsing: Esc closes
        EXPECT_NE(t.ModalResult(), mrNone);
      });
}

TEST_F(Pets, APhotoFromAFileReplacesTheFormerAsJpegAndABadFileKeepsIt) {
  // Pet 1 already has a photo row, so a save has to replace it; the count of 1 at the end of each
  // case shows that no second row appears.
  Exec("insert into cdpet00f (PetCod,PetFot) values (1,'anterior')");
  const TImagemRGB img{2, 1, std::string("\xff\0\0\0\xff\0", 6)};
  struct Caso {
    const char* nome;
    std::string bytes;
    bool aceita;
  } casos[] = {{"foto.png", CodificaPng(img), true}, {"foto.bmp", "BM nada", false}};
  // The cases share the row: the bad bitmap is tried on the JPEG the first case stored, and must
  // leave exactly that one.
  for (const Caso& c : casos) {
    SaveFile(drives / c.nome, c.bytes);
    const std::string antes = FotoHex(1);
    Pet(1, [&](TFPetCad& t) {
      // The answer is queued before the menu item is chosen, since the file dialog opens inside
      // the Popup call.
      drv.AnswerFile(drives / c.nome);
      ASSERT_TRUE(drv.Popup(t.imgFot, "mnuArq"));
      EXPECT_EQ(drv.FileDialogs.back().filter.substr(0, 31), "All (*.png;*.jpg;*.jpeg;*.bmp)|");
    });
    if (c.aceita) {
      // The chosen picture is a PNG, yet the stored bytes start with the JPEG mark: the photo is
      // converted on its way to the database.
      EXPECT_EQ(FotoHex(1).substr(0, 6), "FFD8FF") << c.nome;
    } else {
      EXPECT_EQ(FotoHex(1), antes) << c.nome;
      // rfind with position 0 matches only at the start, so this checks how the message begins and
      // leaves its remainder free.
      EXPECT_EQ(drv.LastMessage().rfind("Arquivo de imagem inválido", 0), 0u) << c.nome;
    }
    EXPECT_EQ(Conta("cdpet00f"), 1);
  }
}

// A camera whose frames are all one green picture.
class CameraVerde : public ICapturaVideo {
public:
  bool Conecta(int) override { return true; }
  bool Configura(int64_t) override { return true; }
  void Desconecta() override {}
  std::string Descricao() const override { return "verde"; }
  bool TemDialogoFormato() const override { return false; }
  bool TemDialogoFonte() const override { return false; }
  bool TemDialogoExibicao() const override { return false; }
  // Every call succeeds with the same 2 by 2 frame. As with the blue picture, the explicit length
  // keeps the zero bytes in the string.
  bool Quadro(TQuadro& q) override {
    q = TQuadro{2, 2, std::string("\0\xff\0\0\xff\0\0\xff\0\0\xff\0", 12)};
    return true;
  }
};

TEST_F(Pets, TheCameraDialogWritesAndClearsThePetsPhotoOnly) {
  // The factory is global to the capture code, so it is set back to nullptr at the end; otherwise
  // later tests would still get this camera.
  SetCapturaVideoFactory([] { return std::make_unique<CameraVerde>(); });
  // The customer photo has code 1, the same as the pet's, so a write or delete aimed at the wrong
  // table would show in the counts below.
  Exec("insert into cdcli00f (CliCod,CliFot) values (1,'do cliente 1')");
  Pet(1, [&](TFPetCad& t) {
    drv.OnModal("fCaptura", [&](TForm&) {
      drv.Advance(0.5);
      fCaptura->btnCap.Click();
    });
    ASSERT_TRUE(drv.Popup(t.imgFot, "mnuCam"));
    EXPECT_NE(t.imgFot.Picture.Png(), Padrao().Png());
  });
  EXPECT_EQ(FotoHex(1).substr(0, 6), "FFD8FF");
  Pet(1, [&](TFPetCad& t) {
    drv.OnModal("fCaptura", [&](TForm&) {
      // Queued before the click, because the confirmation is asked inside it.
      drv.Answer(mrYes);
      fCaptura->btnLim.Click();
      EXPECT_EQ(drv.LastMessage(), "Confirma exclusão da foto ?");
    });
    ASSERT_TRUE(drv.Popup(t.imgFot, "mnuCam"));
    EXPECT_EQ(t.imgFot.Picture.Png(), Padrao().Png());
  });
  // Clearing removes the row itself; it does not leave one with an empty photo.
  EXPECT_EQ(Conta("cdpet00f"), 0);
  EXPECT_EQ(Conta("cdcli00f"), 1);   // the customer with the same code keeps his
  SetCapturaVideoFactory(nullptr);
}

// ---- species and breeds

TEST_F(Pets, ABreedDifferingOnlyByAccentsIsTheSameBreed) {
  struct Caso {
    const char* oper;
    int cod;      // the breed altered
    int esp;      // its species
    const char* digitado;
    const char* mensagem;   // "" saved
  } casos[] = {
      {"I", 0, 1, "pastor alemão", "Raça já cadastrada para esta espécie"},
      {"I", 0, 1, "  Pástor Alemao ", "Raça já cadastrada para esta espécie"},
      {"A", 4, 1, "PASTOR ALEMÃO", "Raça já cadastrada para esta espécie"},
      {"A", 3, 1, "pastor alemão", ""},   // itself
      {"I", 0, 2, "pastor alemão", ""},   // another species
      {"I", 0, 1, "São Bernardo", ""},
  };
  // The cases run on the same table and what is saved stays. The last two inserts get codes 6 and
  // 7, which also shows that the refused ones used up no number.
  for (const Caso& c : casos) {
    // Cleared for each case, so that a save without any message is told apart from one that
    // follows a refusal.
    drv.Dialogs.clear();
    const TModalResult r = Abre<TFRacCad>(
        FRacCad,
        [&](TFRacCad& t) {
          t.oper = c.oper;
          t.cod = c.cod;
          t.esp = c.esp;
        },
        [&](TFRacCad& t) {
          drv.Type(c.digitado);
          drv.Key(VK_RETURN);
          EXPECT_EQ(drv.LastMessage(), c.mensagem) << c.digitado;
          // A refusal leaves the dialog open with the name focused. Esc must then close it, or
          // Abre would not return; that is why the expected result for a refused case is mrCancel.
          if (t.ModalResult() == mrNone) {
            EXPECT_EQ(drv.Focused(), &t.edtNom) << c.digitado;
            drv.Key(VK_ESCAPE);
          }
        });
    // An empty message starts with the terminating zero, so the test on its first character picks
    // mrOk for the saved cases.
    EXPECT_EQ(r, *c.mensagem ? mrCancel : mrOk) << c.digitado;
  }
  // Names are stored in capitals and without accents: "São Bernardo" becomes SAO BERNARDO, and
  // breed 3 saved as "pastor alemão" keeps its old spelling.
  EXPECT_EQ(Linhas("select RacCod,RacEsp,RacNom from cdrac000 where RacCod>2 order by RacCod"),
            (std::vector<std::string>{"3|1|PASTOR ALEMAO", "4|1|POODLE", "5|2|SIAMES", "6|2|PASTOR ALEMAO",
                                      "7|1|SAO BERNARDO"}));
}

// A breed saved while another workstation deletes it or gives its species the same name: the
// save locks the species (the lock of its breeds' names) and the breed, asks the name again
// there, and is refused with what happened; no breed is made again or twice.
TEST_F(Pets, ABreedChangedOnAnotherWorkstationMeanwhileIsRefused) {
  using quirel::test::Momento;
  quirel::test::OutraEstacao outra(DM->dbQUIREL.Params);
  // Wraps a statement as an action for the other workstation. The action returns an empty string
  // on success, which the check of Resultado below expects.
  auto executa = [](std::string sql) {
    return [sql] { return DM->FazGeral(sql, 'E') ? std::string() : std::string("falhou"); };
  };
  struct Caso {
    const char* nome;
    const char* oper;
    int cod;
    std::string outra;
    std::string disse;
    TModalResult fim;
    std::vector<std::string> racas;   // the breeds of species 1 afterwards
  };
  const Caso casos[] = {
      {"alterada, excluída", "A", 4, "delete from cdrac000 where RacCod=4",
       "A raça foi excluída em outra estação; reabra a tela.", mrCancel, {"1|RND", "3|PASTOR ALEMAO"}},
      {"alterada, nome tomado", "A", 4, "insert into cdrac000 (RacCod,RacEsp,RacNom) values (9,1,'BEAGLE')",
       "Raça já cadastrada para esta espécie", mrNone, {"1|RND", "3|PASTOR ALEMAO", "4|POODLE", "9|BEAGLE"}},
      {"incluída, nome tomado", "I", 0, "insert into cdrac000 (RacCod,RacEsp,RacNom) values (9,1,'BEAGLE')",
       "Raça já cadastrada para esta espécie", mrNone, {"1|RND", "3|PASTOR ALEMAO", "4|POODLE", "9|BEAGLE"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Puts the breeds of species 1 back to 1, 3 and 4 before each case, undoing the BEAGLE or the
    // deletion left by the one before.
    Exec("delete from cdrac000 where RacCod>=4");
    Exec("insert into cdrac000 (RacCod,RacEsp,RacNom) values (4,1,'POODLE')");
    drv.Dialogs.clear();
    TModalResult fim = mrNone;
    Abre<TFRacCad>(
        FRacCad,
        [&](TFRacCad& t) {
          t.oper = c.oper;
          t.cod = c.cod;
          t.esp = 1;
        },
        [&](TFRacCad& t) {
          drv.Type("beagle");
          // Armed after the typing and just before Enter, so the other workstation's statement
          // takes effect during this save, ahead of its lock.
          outra.Em(Momento::AntesDaTrava, executa(c.outra));
          drv.Key(VK_RETURN);
          // Read before Esc, which would turn mrNone into mrCancel. A deleted breed closes the
          // dialog by itself, while a taken name leaves it open for another one.
          fim = t.ModalResult();
          if (fim == mrNone) drv.Key(VK_ESCAPE);
        });
    // Without this check the case could pass or fail for a reason that has nothing to do with the
    // other workstation.
    EXPECT_TRUE(outra.Agiu());
    EXPECT_EQ(outra.Resultado(), "");
    EXPECT_EQ(drv.LastMessage(), c.disse);
    EXPECT_EQ(fim, c.fim);
    EXPECT_EQ(Linhas("select RacCod,RacNom from cdrac000 where RacEsp=1 order by RacCod"), c.racas);
  }
  EXPECT_TRUE(drv.Failures.empty());
}

// The order of the cases matters. The first makes the breed's insert fail; the second types the
// same name and must succeed, which it could not if the first had left its species behind; the
// third differs from the saved name only in case and accent and is refused.
TEST_F(Pets, ANewSpeciesComesWithItsBreedRndOrNotAtAll) {
  struct Caso {
    const char* digitado;
    bool falhaRnd;
    const char* mensagem;
  } casos[] = {{"réptil", true, "Operação não efetuada, tente novamente !"},
               {"réptil", false, ""},
               {"Reptil", false, "Espécie já cadastrada"}};
  for (const Caso& c : casos) {
    // Makes inserts of breeds fail until Repara below, which has to run before the next case.
    if (c.falhaRnd) Falha("cdrac000", "insert");
    drv.Dialogs.clear();
    Abre<TFRacCad>(
        FRacCad, [](TFRacCad& t) { t.esp = 2; },
        [&](TFRacCad& t) {
          EXPECT_EQ(t.cmbEsp.Text(), "FELINO");
          drv.OnModal("FEspCad", [&](TForm& f) {
            drv.Type(c.digitado);
            drv.Key(VK_RETURN);
            EXPECT_EQ(drv.LastMessage(), c.mensagem) << c.digitado;
            if (f.ModalResult() == mrNone) drv.Key(VK_ESCAPE);
          });
          drv.Focus(t.cmbEsp);
          drv.Key(VK_INSERT);
          EXPECT_EQ(t.cmbEsp.Text(), "FELINO");   // the species shown before
          // The combo follows the table in every outcome: two species after the failed save, three
          // after the good one and after the duplicate.
          EXPECT_EQ(t.cmbEsp.Items.Count(), Conta("tbtip017"));
          drv.Key(VK_ESCAPE);
        });
    if (c.falhaRnd) Repara("cdrac000", "insert");
  }
  // The left join would also show a species without a breed, so the single expected row proves
  // both that the pair is whole and that it exists once.
  EXPECT_EQ(Linhas("select e.TipCod,e.TipDsc,r.RacNom from tbtip017 e left join cdrac000 r on (r.RacEsp=e.TipCod) "
                   "where e.TipCod>2"),
            std::vector<std::string>{"3|REPTIL|RND"});
}

TEST_F(Pets, TheBreedListFiltersBySpeciesLocatesTypedLettersAndTakesANewSpecies) {
  Abre<TFRacMan>(FRacMan, {}, [&](TFRacMan& t) {
    EXPECT_EQ(t.cmbEsp.Text(), "TODAS");
    EXPECT_EQ(t.cds.RecordCount(), 5);
    t.cmbEsp.SelectByUser(t.cmbEsp.Items.IndexOf("FELINO"));
    EXPECT_EQ(t.cds.RecordCount(), 2);
    EXPECT_EQ(drv.Focused(), &t.dbg);
    // Index 0 is TODAS, so the five breeds are listed again for the searches below.
    t.cmbEsp.SelectByUser(0);
    // Letters typed in the grid locate by the name's start; Esc returns to where it was.
    t.cds.First();
    drv.Type("po");
    EXPECT_TRUE(t.edtPsq.Visible());
    EXPECT_EQ(udm::Txt(t.cds, "RacNom"), "POODLE");
    drv.Key(VK_ESCAPE);
    EXPECT_FALSE(t.edtPsq.Visible());
    EXPECT_EQ(drv.Focused(), &t.dbg);
    // Esc drops the search and goes back to the first row, where it began; Enter, tried next,
    // stays on the breed found.
    EXPECT_EQ(udm::Txt(t.cds, "RacNom"), "PASTOR ALEMAO");
    drv.Type("si");
    drv.Key(VK_RETURN);
    EXPECT_EQ(udm::Txt(t.cds, "RacNom"), "SIAMES");
    EXPECT_EQ(drv.Focused(), &t.dbg);
    // Space alters the row, under its species; a species added there joins the list's combo.
    drv.OnModal("FRacCad", [&](TForm&) {
      EXPECT_EQ(FRacCad->oper, "A");
      EXPECT_EQ(FRacCad->cod, 5);
      EXPECT_EQ(FRacCad->cmbEsp.Text(), "FELINO");
      EXPECT_EQ(FRacCad->edtNom.Text(), "SIAMES");
      drv.OnModal("FEspCad", [&](TForm&) {
        drv.Type("ave");
        drv.Key(VK_RETURN);
      });
      drv.Focus(FRacCad->cmbEsp);
      drv.Key(VK_INSERT);
      drv.Key(VK_ESCAPE);
    });
    drv.Key(VK_SPACE);
    // TODAS, CANINO, FELINO and the new AVE. The filter and the current row are unchanged by the
    // reload.
    EXPECT_EQ(t.cmbEsp.Items.Count(), 4);
    EXPECT_EQ(t.cmbEsp.Text(), "TODAS");
    EXPECT_EQ(udm::Txt(t.cds, "RacNom"), "SIAMES");
    drv.Key(VK_ESCAPE);
  });
}

// Tab leaves the breed search for the grid, on the breed it found, as Enter does: it went to the
// species box, where the next keys changed the species listed.
TEST_F(Pets, TabInTheBreedSearchGoesBackToTheGridOnTheBreedFound) {
  Abre<TFRacMan>(FRacMan, {}, [&](TFRacMan& t) {
    t.cds.First();
    drv.Type("si");
    ASSERT_TRUE(t.edtPsq.Visible());
    drv.Key(VK_TAB);
    EXPECT_FALSE(t.edtPsq.Visible());
    EXPECT_EQ(drv.Focused(), &t.dbg);
    EXPECT_EQ(udm::Txt(t.cds, "RacNom"), "SIAMES");
    // The filter is still on all species, so Tab did not reach the species box.
    EXPECT_EQ(t.cmbEsp.Text(), "TODAS");
    drv.Key(VK_ESCAPE);
  });
}

// ---- services

class Servicos : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Each service gets a row in three tables here and one in cdsrv000 below: four rows apiece,
    // before any stock.
    for (int cod : {901, 902, 903, 904}) {
      const std::string c = std::to_string(cod);
      Exec("insert into cdpre000 (PreCod,PreDsc) values (" + c + ",'SERVICO " + c + "')");
      Exec("insert into cdpre001 (PreCod) values (" + c + ")");
      Exec("insert into cdsrv00o (SrvCod,SrvDsc) values (" + c + ",'nota " + c + "')");
    }
    Exec("insert into cdsrv000 (SrvCod,SrvDsc,SrvVnd) values (901,'BANHO',30),(902,'TOSA',45),"
         "(903,'BANHO E TOSA',70),(904,'HIDRATACAO',25)");
    // 901 in stock; 902 sold; 903 bought; 904 with stock rows that add up to nothing.
    Exec("insert into cdpre00e (PreCod,PreFil,PreQtd) values (901,1,2),(904,1,5),(904,2,-5)");
    Exec("insert into cdcup00d set CupPdv=1,CupDHA='20240315080000',CupTrn=1,CupSeq=1,CupInt=902");
    Exec("insert into cdent00d set EntIde=1,EntIte=1,EntCod=903");
  }
  // Counts the service's rows over the five tables a delete has to clear. At the start this gives
  // 5 for 901, 4 for 902 and 903, and 6 for 904 with its two stock rows.
  int Linhas(int cod) {
    const std::string c = std::to_string(cod);
    return Conta("cdpre000", "PreCod=" + c) + Conta("cdpre001", "PreCod=" + c) + Conta("cdpre00e", "PreCod=" + c) +
           Conta("cdsrv000", "SrvCod=" + c) + Conta("cdsrv00o", "SrvCod=" + c);
  }
  // Tries to delete one service and checks the first dialog only: either a refusal straight away
  // or the confirmation, which is answered yes. Callers look at LastMessage for whatever follows
  // the confirmation.
  void Exclui(int cod, const char* mensagem) {
    Abre<TFSrvMan>(
        FSrvMan, [](TFSrvMan& t) { t.oper = "M"; },
        [&](TFSrvMan& t) {
          // The delete key acts on the current row, so the cursor is put on the service first; its
          // note must follow the cursor.
          ASSERT_TRUE(t.cds.Locate("SrvCod", {Variant(cod)}));
          EXPECT_EQ(t.memObs.Text(), "nota " + std::to_string(cod));
          drv.Dialogs.clear();
          drv.Answer(mrYes);
          drv.Key(VK_DELETE);
          EXPECT_EQ(drv.Dialogs.empty() ? "" : drv.Dialogs.front().request.text, mensagem) << cod;
          drv.Key(VK_ESCAPE);
        });
  }
};

TEST_F(Servicos, AServiceWithStockSalesOrPurchasesStaysAndAFreeOneGoesWhole) {
  // For 904 the stock is 5 in branch 1 and -5 in branch 2, a total of 0, so it may go, and its
  // stock rows go with it. 901 has 2 in stock and keeps its five rows.
  struct Caso {
    int cod;
    const char* mensagem;
    int linhas;   // rows left
  } casos[] = {{901, "Serviço não pode ser excluído", 5},
               {902, "Produto não pode ser excluído", 4},
               {903, "Produto não pode ser excluído", 4},
               {904, "Confirma Exclusão deste Serviço ?", 0}};
  for (const Caso& c : casos) {
    Exclui(c.cod, c.mensagem);
    EXPECT_EQ(Linhas(c.cod), c.linhas) << c.cod;
  }
}

TEST_F(Servicos, ARefusedDeleteRemovesNothing) {
  // Without its stock rows, 904 has four rows left to lose.
  Exec("delete from cdpre00e where PreCod=904");
  // One of the deletes fails, and all four rows must still be there afterwards: the statements
  // succeed or fail together.
  Falha("cdsrv00o", "delete");
  Exclui(904, "Confirma Exclusão deste Serviço ?");
  EXPECT_EQ(drv.LastMessage(), "Operação não efetuada...");
  EXPECT_EQ(Linhas(904), 4);
}

// A sale of the service rung up at a till while the question is on the screen keeps it.
TEST_F(Servicos, ASaleMadeWhileTheDeleteIsAskedKeepsTheService) {
  quirel::test::OutraEstacao outra(DM->dbQUIREL.Params);
  // The question is asked because 904 is still free at that point. The sale arrives after the yes,
  // before the lock, so only a second check made under the lock can find it.
  outra.Em(quirel::test::Momento::AntesDaTrava, [] {
    return DM->FazGeral("insert into cdcup00d set CupPdv=2,CupDHA='20240316080000',CupTrn=1,CupSeq=1,CupInt=904", 'E')
               ? std::string()
               : std::string("falhou");
  });
  Exclui(904, "Confirma Exclusão deste Serviço ?");
  EXPECT_TRUE(outra.Agiu());
  EXPECT_EQ(drv.LastMessage(), "Produto não pode ser excluído");
  EXPECT_EQ(Linhas(904), 6);   // every row of the service, its two stock rows included
}

// A service is a product: an issued note's item or an open transfer's item written by another
// workstation while the question is on the screen keeps it, as it keeps any product; a
// processed transfer does not.
TEST_F(Servicos, ANoteOrAnOpenTransferWrittenWhileTheDeleteIsAskedKeepsTheService) {
  struct Caso {
    const char* nome;
    std::vector<std::string> outra;   // what the other workstation writes
    const char* mensagem;
    int linhas;
  } casos[] = {
      {"nota", {"insert into cdnot00d set NotFil=1,NotOrd=7,NotSeq=1,NotInt=904"},
       "Produto não pode ser excluído : Utilizado em NF-e", 6},
      {"transferência aberta",
       {"insert into cdtrf000 set TrfIde=5,TrfPrc='N'", "insert into cdtrf00d set TrfIde=5,TrfSeq=1,TrfCod=904"},
       "Produto não pode ser excluído : Utilizado em Transferência em aberto", 6},
      {"transferência processada",
       {"insert into cdtrf000 set TrfIde=6,TrfPrc='S'", "insert into cdtrf00d set TrfIde=6,TrfSeq=1,TrfCod=904"},
       "", 0},
  };
  // The processed transfer has to come last: it lets the service be deleted, and 904 is not
  // inserted again.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    quirel::test::OutraEstacao outra(DM->dbQUIREL.Params);
    outra.Em(quirel::test::Momento::AntesDaTrava, [&] {
      // Stops at the first statement that fails and returns it, so the check of Resultado shows
      // which one it was.
      for (const std::string& sql : c.outra)
        if (!DM->FazGeral(sql, 'E')) return std::string("falhou: ") + sql;
      return std::string();
    });
    drv.Dialogs.clear();
    Exclui(904, "Confirma Exclusão deste Serviço ?");
    EXPECT_TRUE(outra.Agiu());
    EXPECT_EQ(outra.Resultado(), "");
    // The question, then the refusal when there is one.
    EXPECT_EQ(drv.Dialogs.size() > 1 ? drv.LastMessage() : "", c.mensagem);
    EXPECT_EQ(Linhas(904), c.linhas);
    // Clears what the other workstation wrote, or the note of the first case would still refuse
    // the delete in the next ones.
    Exec("delete from cdnot00d");
    Exec("delete from cdtrf00d");
    Exec("delete from cdtrf000");
  }
}

TEST_F(Servicos, TheSearchListsByTheTypedNameAndPickModeReturnsTheCode) {
  int cod = -1;
  Abre<TFSrvMan>(
      FSrvMan, [](TFSrvMan& t) { t.oper = "P"; },
      [&](TFSrvMan& t) {
        EXPECT_EQ(drv.Focused(), &t.edtPsq);
        // "B" alone lists nothing; "BA" lists the two names starting so. Enter on an empty search
        // lists all four. Typing "tosa" finds only TOSA, by the start of the name, while Enter
        // after it finds the text anywhere and adds BANHO E TOSA.
        struct Passo {
          const char* tecla;   // typed, or "<" Backspace, "\r" Enter, "\x1b" Esc
          int linhas;          // -1: the list closed
        } passos[] = {{"B", -1}, {"A", 2}, {"<", -1}, {"<", -1}, {"\r", 4}, {"\x1b", 4}, {"1", 4},
                      {"<", -1}, {"tosa", 1}, {"\r", 2}};
        for (const Passo& p : passos) {
          if (*p.tecla == '<') drv.Key(VK_BACK);
          else if (*p.tecla == '\r') drv.Key(VK_RETURN);
          else if (*p.tecla == '\x1b') drv.Key(VK_ESCAPE);   // from the grid back to the search
          else drv.Type(p.tecla);
          // A closed dataset counts as -1, which keeps it apart from an open list without rows.
          EXPECT_EQ(t.cds.Active() ? t.cds.RecordCount() : -1, p.linhas) << t.edtPsq.Text();
        }
        EXPECT_EQ(drv.Focused(), &t.dbg);
        EXPECT_EQ(udm::Txt(t.cds, "SrvDsc"), "BANHO E TOSA");
        EXPECT_EQ(t.memObs.Text(), "nota 903");
        // The list is in name order, so BANHO E TOSA comes first and one step down is TOSA, whose
        // code 902 Enter returns.
        drv.Key(VK_DOWN);
        drv.Key(VK_RETURN);
      },
      [&](TFSrvMan& t) { cod = t.Cod; });
  EXPECT_EQ(cod, 902);
}

}  // namespace
