// The customer register: what a typed CPF/CNPJ leads to, a save refused by the server that
// leaves no half-written person, the balances recomputed when "InterFiliais" is switched, the
// photo from any picture file stored as JPEG, and a phone added, changed and deleted.
#include <array>
#include <atomic>
#include <filesystem>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

#include "core/dm/udm_sql.h"
#include "core/pessoa/upessoabsc.h"
#include "finance/clientes/gravacao.h"
#include "finance/clientes/ucaptura.h"
#include "platform/camera/captura.h"
#include "platform/print/rprint.h"
#include "platform/report/report.h"
#include "finance/clientes/uclimanl.h"
#include "finance/clientes/ucliposcco.h"
#include "finance/comum/filiais.h"
#include "platform/os/imagem.h"
#include "platform/rtl/sysutils.h"
#include "support/imagens.h"
#include "support/jpegs.h"
#include "support/outra_estacao.h"
#include "support/screen_test.h"

namespace {

using quirel::test::ScreenTest;

// The bytes of a column read as hex() gives them.
std::string DeHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

class Clientes : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Exec("insert into tbtip021 (TipCod,TipDsc) values (0,'PESSOA FISICA'),(1,'JURIDICA - SIMPLES NACIONAL'),"
         "(2,'JURIDICA - RPA') on duplicate key update TipDsc=values(TipDsc)");
    // Customer 5 on person 50; person 60 is a supplier's only.
    Exec("insert into cdpes000 (PesCod,PesNom,PesCPFJ,PesTip,PesEst) values "
         "(50,'ANA LIMA','52998224725',0,'SP'),(60,'COMERCIO BOM LTDA','11222333000181',1,'SP')");
    Exec("insert into cdcli000 (CliCod,CliCad,CliAtv,CliCtaIFI) values (5,50,'S','N')");
    Exec("insert into cdfor000 (ForCod,ForCad) values (9,60)");
  }
  // The screen shown while `acoes` runs.
  void NaTela(const std::function<void(TfCliMan&)>& acoes) {
    Abre<TfCliMan>(fCliMan, {}, [&](TfCliMan& t) {
      acoes(t);
      t.SetModalResult(mrCancel);
    });
  }
};

TEST_F(Clientes, WhatATypedCpfOrCnpjLeadsTo) {
  struct Caso {
    const char* digitado;
    const char* mensagem;   // "" none
    const char* campo;      // the field afterwards
    const char* nome;       // the name shown afterwards
    int cod;                // the customer code shown
  } casos[] = {
      {"52998224724", "CPF Inválido", "52998224724", "", 0},
      {"11222333000180", "CGC Inválido", "11222333000180", "", 0},
      {"52998224725", "CPF/CNPJ já usado no cliente nº 5", "", "", 0},
      {"11222333000181", "", "11222333000181", "COMERCIO BOM LTDA", 0},   // the supplier's person
      {"39053344705", "", "39053344705", "", 0},                         // nobody has it
  };
  for (const Caso& c : casos) {
    NaTela([&](TfCliMan& t) {
      drv.Dialogs.clear();
      drv.Key(VK_INSERT);
      EXPECT_EQ(drv.Focused(), &t.edtCpf);
      t.edtCpf.SetText(c.digitado);
      drv.Focus(t.edtNom);
      EXPECT_EQ(drv.LastMessage(), c.mensagem) << c.digitado;
      EXPECT_EQ(SoNumeros(t.edtCpf.Text()), c.campo) << c.digitado;
      EXPECT_EQ(t.edtNom.Text(), c.nome) << c.digitado;
      EXPECT_EQ(t.cliente->cod, c.cod) << c.digitado;
      if (*c.mensagem) {
        EXPECT_EQ(drv.Focused(), &t.edtCpf) << c.digitado;
      }
      drv.Key(VK_ESCAPE);
      EXPECT_EQ(t.oque, 0);
    });
  }
}

// Two customers may share a name: the one chosen in the search is the one shown (and the one
// Space changes), never the first of the list named like it.
TEST_F(Clientes, TheCustomerChosenInTheSearchIsTheOneShownAmongNamesakes) {
  Exec("insert into cdpes000 (PesCod,PesNom,PesTip,PesEst) values (61,'JOAO SILVA',0,'SP'),(62,'JOAO SILVA',0,'SP')");
  Exec("insert into cdcli000 (CliCod,CliCad,CliAtv,CliCtaIFI) values (6,61,'S','N'),(7,62,'S','N')");
  NaTela([&](TfCliMan& t) {
    // The namesake the list holds second.
    ASSERT_TRUE(t.cdsCli.Locate("CliNom", {Variant("JOAO SILVA")}));
    const int escolhido = t.cdsCli.FieldByName("CliCod").AsInteger() == 6 ? 7 : 6;
    t.cdsCli.First();
    drv.OnModal("FPesPsq", [&](TForm& f) {
      EXPECT_EQ(FPesPsq->edtPes.Text(), "J");
      FPesPsq->Cod = escolhido;
      f.SetModalResult(mrOk);
    });
    drv.Type("j");
    EXPECT_EQ(t.edtCod.Text(), std::to_string(escolhido));
    EXPECT_EQ(t.cdsCli.FieldByName("CliCod").AsInteger(), escolhido);
  });
  EXPECT_TRUE(drv.Failures.empty());
}

TEST_F(Clientes, ACustomerOnASuppliersPersonKeepsThePersonAndARefusedSaveWritesNothing) {
  Falha("cdcli000", "insert");
  NaTela([&](TfCliMan& t) {
    drv.Key(VK_INSERT);
    t.edtCpf.SetText("11222333000181");
    drv.Focus(t.edtNom);
    t.edtLim.SetValue(300);
    t.btnOK.Click();
    EXPECT_EQ(drv.LastMessage(), "Não foi possível gravar o cliente, nada foi alterado !!!");
    EXPECT_EQ(t.oque, 1);   // still typing
    EXPECT_EQ(t.edtCod.Text(), "0");
    Repara("cdcli000", "insert");
    t.btnOK.Click();
    EXPECT_EQ(t.oque, 0);
    EXPECT_EQ(t.edtNom.Text(), "COMERCIO BOM LTDA");
  });
  EXPECT_EQ(Conta("cdpes000"), 2);   // no person added, neither by the refused save nor the good one
  EXPECT_EQ(Linhas("select CliCod,CliCad,format(CliLim,2) from cdcli000 order by CliCod"),
            (std::vector<std::string>{"5|50|0.00", "6|60|300.00"}));

  // A brand-new person refused with its customer row leaves neither.
  Falha("cdcli000", "insert");
  NaTela([&](TfCliMan& t) {
    drv.Key(VK_INSERT);
    t.edtCpf.SetText("39053344705");
    drv.Focus(t.edtNom);
    t.edtNom.SetText("NOVO CLIENTE");
    t.btnOK.Click();
    EXPECT_EQ(t.oque, 1);
    EXPECT_EQ(t.cliente->codPes, 0);
  });
  EXPECT_EQ(Conta("cdpes000"), 2);
}

// The document box holds a company's state registration ("Insc Estadual"): the one the month's
// SPED file carries (at most 14 characters once its dots, hyphens and blanks are gone). A natural
// person's box is the identity document ("Doc Identidade"), taxpayer or not: kept as typed.
TEST_F(Clientes, AStateRegistrationTheSpedFileCannotCarryIsRefusedOnSavingAndNothingIsWritten) {
  struct Caso {
    int tipo;               // person kind's item: 0 natural, 1 company
    bool contribuinte;
    const char* digitado;
    const char* gravado;    // nullptr: refused
  };
  const Caso casos[] = {
      {1, false, "123456789012345", nullptr},
      {0, true, "12.345.678-90 SSP/SP", "12.345.678-90 SSP/SP"},   // an identity card, of a taxpayer
      {1, true, "12.345.678.901-234", "12.345.678.901-234"},   // 14 digits
      {1, true, "110.042.490.114", "110.042.490.114"},
      {1, true, "isento", "ISENTO"},
      {1, true, "", ""},
      {0, false, "123456789012345", "123456789012345"},   // an identity card, which the file does not carry
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.digitado);
    Exec("update cdpes000 set PesDoc='ANTES' where PesCod=50");
    NaTela([&](TfCliMan& t) {
      ASSERT_TRUE(t.cdsCli.Locate("CliCod", {Variant(5)}));
      drv.Key(VK_SPACE);
      t.cmbPes.SelectByUser(c.tipo);
      t.ckbCnt.SetChecked(c.contribuinte);
      EXPECT_EQ(t.lblDoc.Caption, c.tipo == 0 ? "Doc Identidade" : "Insc Estadual");
      drv.Focus(t.edtDoc);
      t.edtDoc.SetText("");
      drv.Type(c.digitado);
      const size_t antes = drv.Dialogs.size();
      t.btnOK.Click();
      if (c.gravado) {
        EXPECT_EQ(drv.Dialogs.size(), antes);
        EXPECT_EQ(t.oque, 0);
        return;
      }
      EXPECT_EQ(drv.LastMessage(), std::string("Inscrição Estadual inválida: ") + c.digitado +
                                       " (até 14 algarismos, ou ISENTO) !!!");
      EXPECT_EQ(t.oque, 2);   // still typing
      EXPECT_EQ(drv.Focused(), &t.edtDoc);
      EXPECT_EQ(t.edtDoc.Text(), c.digitado);
      EXPECT_EQ(t.edtDoc.SelText(), c.digitado);
    });
    EXPECT_EQ(Valor("select PesDoc from cdpes000 where PesCod=50"), c.gravado ? c.gravado : "ANTES");
  }
}

// A new customer's CPF or CNPJ and CEP typed key by key as people write them: the digits-only
// box takes the digits of "123.456.789-09" and the CEP's mask the whole of "01310-100"; a CEP
// typed short (its last three places are optional in the mask) is refused naming it, never kept
// as another postal code.
TEST_F(Clientes, DocumentsTypedAsPeopleWriteThemAreKeptWholeOrRefused) {
  struct Caso {
    const char* cpfj;
    const char* cep;
    const char* gravado;   // PesCPFJ|PesCep of the new person; nullptr: refused
  } casos[] = {
      {"123.456.789-09", "01310-100", "12345678909|01310100"},
      {"44.333.222/0001-00", "01310-100", "44333222000100|01310100"},
      {"123.456.789-09", "01310-10", nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.cpfj) + " " + c.cep);
    Exec("delete from cdcli000 where CliCod<>5");
    Exec("delete from cdpes000 where PesCod not in (50,60)");
    NaTela([&](TfCliMan& t) {
      drv.Key(VK_INSERT);
      drv.Type(c.cpfj);
      EXPECT_EQ(t.edtCpf.Text(), SoNumeros(c.cpfj));
      drv.Focus(t.edtNom);
      drv.Type("NOVO CLIENTE");
      drv.Focus(t.edtCep);
      t.edtCep.SetText("");
      drv.Type(c.cep);
      const size_t antes = drv.Dialogs.size();
      t.btnOK.Click();
      if (c.gravado) {
        EXPECT_EQ(drv.Dialogs.size(), antes);
        EXPECT_EQ(t.oque, 0);
        return;
      }
      EXPECT_EQ(drv.LastMessage(), "CEP não aceito: CEP deve ter 8 dígitos !!!");
      EXPECT_EQ(t.oque, 1);
      EXPECT_EQ(drv.Focused(), &t.edtCep);
    });
    EXPECT_EQ(Linhas("select concat(PesCPFJ,'|',lpad(PesCep,8,'0')) from cdpes000 where PesNom='NOVO CLIENTE'"),
              c.gravado ? std::vector<std::string>{c.gravado} : std::vector<std::string>{});
  }
}

TEST_F(Clientes, AMunicipalityTheListCannotShowKeepsItsCodeWhenTheCustomerIsSavedAndAChosenOneReplacesIt) {
  Exec("delete from tbcid000 where CidCod in ('3550308','3509502')");
  Exec("insert into tbcid000 (CidCod,CidNom,CidEst) values ('3509502','CAMPINAS','SP')");
  Exec("update cdpes000 set PesCidIBGE='3550308' where PesCod=50");
  NaTela([&](TfCliMan& t) {
    ASSERT_TRUE(t.cdsCli.Locate("CliCod", {Variant(5)}));
    drv.Key(VK_SPACE);
    EXPECT_EQ(t.cmbCid.ItemIndex(), -1);   // not in the city table
    t.edtNom.SetText("ANA LIMA SOUZA");
    t.btnOK.Click();
    EXPECT_EQ(t.oque, 0);
  });
  EXPECT_EQ(Linhas("select PesNom,PesEst,PesCidIBGE from cdpes000 where PesCod=50"),
            std::vector<std::string>{"ANA LIMA SOUZA|SP|3550308"});
  NaTela([&](TfCliMan& t) {
    ASSERT_TRUE(t.cdsCli.Locate("CliCod", {Variant(5)}));
    drv.Key(VK_SPACE);
    t.cmbCid.SetItemIndex(t.cmbCid.Items.IndexOf("CAMPINAS"));
    t.btnOK.Click();
  });
  EXPECT_EQ(Valor("select PesCidIBGE from cdpes000 where PesCod=50"), "3509502");
}

TEST_F(Clientes, SwitchingInterFiliaisRecomputesTheBalances) {
  Filial(3, "BAIRRO");
  // Two moves of the same moment on two branches, then one more on branch 1.
  Exec("insert into cdcli00r (CliCod,CliFil,CliDat,CliSeq,CliVal,CliD_C,CliSal) values "
       "(5,1,'2024-03-01 10:00:00',1,100,'D',0),(5,3,'2024-03-01 10:00:00',1,40,'D',0),"
       "(5,1,'2024-03-02 09:00:00',1,30,'C',0)");
  auto saldos = [&] { return Linhas("select CliFil,format(CliSal,2) from cdcli00r order by CliDat,CliFil"); };
  NaTela([&](TfCliMan& t) {
    drv.Key(VK_SPACE);
    ASSERT_EQ(t.oque, 2);
    t.ckbIfi.SetChecked(true);
    t.btnOK.Click();
    EXPECT_EQ(drv.LastMessage(), "Foi Trocado o modo de acerto de contas deste cliente e os saldos serão recalculados!");
  });
  EXPECT_EQ(saldos(), (std::vector<std::string>{"1|100.00", "3|140.00", "1|110.00"}));
  NaTela([&](TfCliMan& t) {
    drv.Key(VK_SPACE);
    t.ckbIfi.SetChecked(false);
    t.btnOK.Click();
  });
  EXPECT_EQ(saldos(), (std::vector<std::string>{"1|100.00", "3|40.00", "1|70.00"}));
}

TEST_F(Clientes, APhotoFromAnyPictureFileIsStoredAsJpeg) {
  TImagemRGB img{2, 2, std::string("\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff", 12)};
  // A 2 x 2 picture as a 24-bit BMP: rows bottom-up, each padded to 4 bytes.
  std::string bmp = std::string("BM") + std::string("\x46\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 16) +
                    std::string("\x02\0\0\0\x02\0\0\0\x01\0\x18\0\0\0\0\0\x10\0\0\0", 20) + std::string(16, '\0') +
                    std::string("\xff\x00\x00\xff\xff\xff\0\0", 8) + std::string("\x00\x00\xff\x00\xff\x00\0\0", 8);
  struct Caso {
    const char* nome;
    std::string bytes;
    bool aceita;
  } casos[] = {{"foto.png", CodificaPng(img), true},
               {"foto.jpg", CodificaJpeg(img), true},
               {"foto.bmp", bmp, true},
               {"foto.jpeg", "nada de imagem", false}};
  for (const Caso& c : casos) {
    SaveFile(drives / c.nome, c.bytes);
    Exec("delete from cdcli00f");
    Exec("insert into cdcli00f (CliCod,CliFot) values (5,'anterior')");
    NaTela([&](TfCliMan& t) {
      drv.Dialogs.clear();
      drv.AnswerFile(drives / c.nome);
      ASSERT_TRUE(drv.Popup(t.imgFot, "mnuArq"));
      EXPECT_EQ(drv.Dialogs.empty(), c.aceita) << c.nome;
      EXPECT_EQ(t.imgFot.Picture.Empty(), !c.aceita) << c.nome;
    });
    const std::string foto = Valor("select hex(CliFot) from cdcli00f where CliCod=5");
    if (c.aceita) {
      EXPECT_EQ(foto.substr(0, 6), "FFD8FF") << c.nome;
      TImagemRGB lida;
      std::string erro;
      const std::string bytes = DeHex(foto);
      ASSERT_TRUE(DecodificaImagem(bytes, lida, erro)) << c.nome;
      EXPECT_EQ(lida.largura, 2);
    } else {
      EXPECT_EQ(foto, "616E746572696F72") << c.nome;   // "anterior" kept
    }
  }
  // Only a plain file of a photo's size is read: a pipe is refused at once (never waited on), a
  // file beyond the limit by its size before any of it is read.
  const std::string fila = drives / "fila.png", grande = drives / "grande.png";
  ASSERT_EQ(mkfifo(fila.c_str(), 0600), 0);
  SaveFile(grande, CodificaPng(img));
  ASSERT_EQ(truncate(grande.c_str(), kMaiorFoto + 1), 0);
  const std::pair<std::string, std::string> recusados[] = {
      {fila, "não é um arquivo comum"}, {grande, std::to_string(kMaiorFoto + 1) + " bytes"}};
  for (const auto& [arquivo, porque] : recusados) {
    Exec("delete from cdcli00f");
    Exec("insert into cdcli00f (CliCod,CliFot) values (5,'anterior')");
    NaTela([&](TfCliMan& t) {
      drv.Dialogs.clear();
      drv.AnswerFile(arquivo);
      ASSERT_TRUE(drv.Popup(t.imgFot, "mnuArq"));
      EXPECT_EQ(drv.LastMessage().rfind("Arquivo não pode ser lido : " + arquivo, 0), 0u) << drv.LastMessage();
      EXPECT_NE(drv.LastMessage().find(porque), std::string::npos) << drv.LastMessage();
    });
    EXPECT_EQ(Valor("select hex(CliFot) from cdcli00f where CliCod=5"), "616E746572696F72") << arquivo;
  }
}

// Photos as cameras and scanners make them, far larger than the register shows: a 6000 x 4500
// JPEG of 23 MB and a 12-megapixel BMP of 36 MB (a kind the dialog offers) are stored
// brought down to 1024 pixels on their longer side, their proportions and content kept, in a
// JPEG the server's packet takes (the statement carries it in hexadecimal).
TEST_F(Clientes, ALargePhotoIsStoredAtTheSizeTheRegisterShows) {
  // Left half red, right half blue, grained as a photo is, so that it compresses as one does.
  auto foto = [](int w, int h) {
    TImagemRGB img{w, h, std::string(size_t(w) * h * 3, '\0')};
    std::mt19937 sorte(7);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t r = sorte();
        char* p = img.rgb.data() + (size_t(y) * w + x) * 3;
        const int grao[3] = {int(r & 0x7F), int((r >> 8) & 0x7F), int((r >> 16) & 0x7F)};
        p[0] = char(x < w / 2 ? 128 + grao[0] : grao[0]);
        p[1] = char(grao[1]);
        p[2] = char(x < w / 2 ? grao[2] : 128 + grao[2]);
      }
    return img;
  };
  const std::string jpg = CodificaJpeg(foto(6000, 4500), 95);
  ASSERT_GT(jpg.size(), 16u * 1024 * 1024);
  ASSERT_LE(int64_t(jpg.size()), int64_t(32) * 1024 * 1024);
  SaveFile(drives / "camera.jpg", jpg);
  const std::string bmp = quirel::test::BmpDe(foto(4000, 3000));
  ASSERT_GT(bmp.size(), 36'000'000u);
  SaveFile(drives / "scanner.bmp", bmp);
  const int64_t pacote = std::stoll(Valor("select @@max_allowed_packet"));
  for (const char* nome : {"camera.jpg", "scanner.bmp"}) {
    SCOPED_TRACE(nome);
    Exec("delete from cdcli00f");
    NaTela([&](TfCliMan& t) {
      drv.Dialogs.clear();
      drv.AnswerFile(drives / nome);
      ASSERT_TRUE(drv.Popup(t.imgFot, "mnuArq"));
      EXPECT_TRUE(drv.Dialogs.empty()) << drv.LastMessage();
      EXPECT_FALSE(t.imgFot.Picture.Empty());
    });
    const std::string hex = Valor("select hex(CliFot) from cdcli00f where CliCod=5");
    ASSERT_FALSE(hex.empty());
    EXPECT_LT(int64_t(hex.size()) + 4096, pacote);
    const std::string bytes = DeHex(hex);
    TImagemRGB lida;
    std::string erro;
    ASSERT_TRUE(DecodificaImagem(bytes, lida, erro)) << erro;
    EXPECT_EQ(lida.largura, 1024);
    EXPECT_EQ(lida.altura, 768);
    // The mean of a patch on each half: red on the left, blue on the right.
    auto media = [&](int x0, int canal) {
      int64_t soma = 0;
      for (int y = 300; y < 400; ++y)
        for (int x = x0; x < x0 + 100; ++x) soma += uint8_t(lida.rgb[(size_t(y) * lida.largura + x) * 3 + canal]);
      return soma / 10000;
    };
    EXPECT_GT(media(100, 0), media(100, 2) + 80);
    EXPECT_GT(media(800, 2), media(800, 0) + 80);
  }
}

// A phone's photo taken held upright is stored by the phone on its side, 4000 x 3000, with the
// EXIF orientation 6 that says so: it is stored turned upright at the register's size (768 x 1024)
// in a JPEG that carries no orientation (so that nothing turns it again), and shown upright.
TEST_F(Clientes, APhotoTakenSidewaysIsStoredUprightWithoutItsOrientation) {
  // Seen upright: the top quarter green, below it red on the left and blue on the right. Stored
  // on its side, as orientation 6 says: the first column is the top, the first row the right.
  TImagemRGB guardada{4000, 3000, std::string(size_t(4000) * 3000 * 3, '\0')};
  for (int y = 0; y < 3000; ++y)
    for (int x = 0; x < 4000; ++x)
      guardada.rgb[(size_t(y) * 4000 + x) * 3 + (x < 1000 ? 1 : y >= 1500 ? 0 : 2)] = char(230);
  SaveFile(drives / "celular.jpg", quirel::test::ComOrientacao(CodificaJpeg(guardada), 6));
  Exec("delete from cdcli00f");
  NaTela([&](TfCliMan& t) {
    drv.Dialogs.clear();
    drv.AnswerFile(drives / "celular.jpg");
    ASSERT_TRUE(drv.Popup(t.imgFot, "mnuArq"));
    EXPECT_TRUE(drv.Dialogs.empty()) << drv.LastMessage();
    EXPECT_EQ(t.imgFot.Picture.Width(), 768);
    EXPECT_EQ(t.imgFot.Picture.Height(), 1024);
  });
  const std::string hex = Valor("select hex(CliFot) from cdcli00f where CliCod=5");
  const std::string bytes = DeHex(hex);
  ASSERT_EQ(bytes.substr(0, 2), "\xFF\xD8");
  EXPECT_EQ(bytes.find("Exif"), std::string::npos);
  TImagemRGB lida;
  std::string erro;
  ASSERT_TRUE(DecodificaImagem(bytes, lida, erro)) << erro;
  ASSERT_EQ(lida.largura, 768);
  ASSERT_EQ(lida.altura, 1024);
  auto canal = [&](int x, int y) {
    const auto* p = reinterpret_cast<const uint8_t*>(lida.rgb.data()) + (size_t(y) * 768 + x) * 3;
    return p[0] > 180 ? 'R' : p[1] > 180 ? 'G' : p[2] > 180 ? 'B' : '?';
  };
  EXPECT_EQ(canal(384, 120), 'G');
  EXPECT_EQ(canal(190, 700), 'R');
  EXPECT_EQ(canal(580, 700), 'B');
}

// Photos as shops have them: a JPEG in CMYK (plain, Adobe's inverted, YCCK), grey,
// progressive, a phone's 4000 x 3000 and 8000 x 4000 are stored in their colours at the
// register's size; one padded with empty scans (minutes of decoding) is refused at once, naming
// the file and why, and the former photo is kept.
TEST_F(Clientes, APhotoOfEveryKindOfJpegIsStoredInItsColoursOrRefusedByName) {
  using quirel::test::CodificacaoJpeg;
  using quirel::test::JpegCodificado;
  auto vermelha = [](int w, int h) { return quirel::test::ImagemDeUmaCor(w, h, 220, 20, 20); };
  const TImagemRGB foto = vermelha(640, 480);
  const std::array<int, 3> vermelho = {220, 20, 20}, cinza = {86, 86, 86};
  struct Caso {
    const char* nome;
    std::string bytes;
    int w, h;   // as stored; 0 when refused
    std::array<int, 3> cor;
  } casos[] = {
      {"cmyk.jpg", JpegCodificado(foto, CodificacaoJpeg::Cmyk), 640, 480, vermelho},
      {"adobe.jpg", JpegCodificado(foto, CodificacaoJpeg::CmykAdobe), 640, 480, vermelho},
      {"ycck.jpg", JpegCodificado(foto, CodificacaoJpeg::Ycck), 640, 480, vermelho},
      {"cinza.jpg", JpegCodificado(foto, CodificacaoJpeg::Cinza), 640, 480, cinza},
      {"progressivo.jpg", JpegCodificado(foto, CodificacaoJpeg::Progressivo), 640, 480, vermelho},
      {"4000x3000.jpg", JpegCodificado(vermelha(4000, 3000), CodificacaoJpeg::Rgb), 1024, 768, vermelho},
      {"8000x4000.jpg", JpegCodificado(vermelha(8000, 4000), CodificacaoJpeg::Progressivo), 1024, 512, vermelho},
      {"varreduras.jpg",
       quirel::test::ComVarredurasVazias(JpegCodificado(vermelha(1024, 768), CodificacaoJpeg::Progressivo), 1024, 768,
                                         200000),
       0, 0, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    SaveFile(drives / c.nome, c.bytes);
    Exec("delete from cdcli00f");
    Exec("insert into cdcli00f (CliCod,CliFot) values (5,'anterior')");
    NaTela([&](TfCliMan& t) {
      drv.Dialogs.clear();
      drv.AnswerFile(drives / c.nome);
      ASSERT_TRUE(drv.Popup(t.imgFot, "mnuArq"));
      if (c.w) {
        EXPECT_TRUE(drv.Dialogs.empty()) << drv.LastMessage();
      } else {
        EXPECT_EQ(drv.LastMessage(), "Arquivo de imagem inválido : " + (drives / c.nome) +
                                         ": JPEG com varreduras demais: mais de " +
                                         std::to_string(kVarredurasMaximasJpeg) +
                                         " (um JPEG progressivo comum tem cerca de 10)");
      }
    });
    const std::string hex = Valor("select hex(CliFot) from cdcli00f where CliCod=5");
    if (!c.w) {
      EXPECT_EQ(hex, "616E746572696F72");   // "anterior" kept
      continue;
    }
    const std::string bytes = DeHex(hex);
    TImagemRGB lida;
    std::string erro;
    ASSERT_TRUE(DecodificaImagem(bytes, lida, erro)) << erro;
    EXPECT_EQ(lida.largura, c.w);
    EXPECT_EQ(lida.altura, c.h);
    const auto* p = reinterpret_cast<const uint8_t*>(lida.rgb.data()) +
                    (size_t(lida.altura / 2) * lida.largura + size_t(lida.largura / 2)) * 3;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], c.cor[size_t(k)], 10) << k;
  }
}

// A camera whose every frame is a 2 x 2 grey picture, brighter at each grab.
class CameraTeste : public ICapturaVideo {
public:
  explicit CameraTeste(std::atomic<int>& grabs) : grabs_(grabs) {}
  bool Conecta(int) override { return true; }
  bool Configura(int64_t) override { return true; }
  void Desconecta() override {}
  std::string Descricao() const override { return "camera de teste"; }
  bool TemDialogoFormato() const override { return false; }
  bool TemDialogoFonte() const override { return false; }
  bool TemDialogoExibicao() const override { return false; }
  bool Quadro(TQuadro& q) override {
    const char v = char(std::min(++grabs_ * 10, 250));
    q = TQuadro{2, 2, std::string(12, v)};
    return true;
  }

private:
  std::atomic<int>& grabs_;
};

TEST_F(Clientes, TheCameraPhotoIsTheFrameJustGrabbedAndClearingDeletesIt) {
  std::atomic<int> grabs = 0;
  SetCapturaVideoFactory([&] { return std::make_unique<CameraTeste>(grabs); });
  // Red pictures left in the current folder by someone else, under the names a grab once used.
  const std::string antes = std::filesystem::current_path().string();
  std::filesystem::current_path(drives.Path());
  TImagemRGB vermelho{2, 2, std::string("\xff\0\0\xff\0\0\xff\0\0\xff\0\0", 12)};
  for (const char* n : {"f", "foto.bmp", "foto.jpg"}) SaveFile(n, CodificaPng(vermelho));
  NaTela([&](TfCliMan& t) {
    drv.OnModal("fCaptura", [&](TForm&) {
      drv.Advance(0.5);
      fCaptura->btnCap.Click();
    });
    ASSERT_TRUE(drv.Popup(t.imgFot, "mnuCam"));
    EXPECT_FALSE(t.imgFot.Picture.Empty());
  });
  const std::string foto = Valor("select hex(CliFot) from cdcli00f where CliCod=5");
  ASSERT_EQ(foto.substr(0, 6), "FFD8FF");
  const std::string bytes = DeHex(foto);
  TImagemRGB lida;
  std::string erro;
  ASSERT_TRUE(DecodificaImagem(bytes, lida, erro));
  // The grabbed grey frame, not a red file lying about; the files lying about are left alone.
  const int r = static_cast<unsigned char>(lida.rgb[0]), g = static_cast<unsigned char>(lida.rgb[1]);
  EXPECT_GT(r, 0);
  EXPECT_NEAR(r, g, 8);
  EXPECT_TRUE(std::filesystem::exists("f"));
  std::filesystem::current_path(antes);
  NaTela([&](TfCliMan& t) {
    drv.OnModal("fCaptura", [&](TForm&) {
      drv.Answer(mrYes);
      fCaptura->btnLim.Click();
      EXPECT_EQ(drv.LastMessage(), "Confirma exclusão da foto ?");
    });
    ASSERT_TRUE(drv.Popup(t.imgFot, "mnuCam"));
    EXPECT_TRUE(t.imgFot.Picture.Empty());
  });
  EXPECT_EQ(Conta("cdcli00f"), 0);
  SetCapturaVideoFactory(nullptr);
}

TEST_F(Clientes, APhoneIsAddedChangedAndDeletedOnTheSameRow) {
  Exec("insert into tbtip001 (TipCod,TipDsc) values (1,'RESIDENCIAL'),(2,'CELULAR') "
       "on duplicate key update TipDsc=values(TipDsc)");
  NaTela([&](TfCliMan& t) {
    drv.Focus(t.dbgTel);
    drv.OnModal("FPegTel", [&](TForm&) {
      EXPECT_EQ(FPegTel->cmbTip.Text(), "RESIDENCIAL");
      FPegTel->edtDDD.SetText("19");
      FPegTel->edtNum.SetText("34445555");
      FPegTel->edtObs.SetText("casa");
      drv.Focus(FPegTel->edtObs);
      drv.Key(VK_RETURN);
    });
    drv.Key(VK_INSERT);
    ASSERT_EQ(t.cdsTel.RecordCount(), 1);
    drv.OnModal("FPegTel", [&](TForm&) {
      EXPECT_EQ(FPegTel->edtDDD.Text(), "19");
      FPegTel->cmbTip.SetItemIndex(1);
      FPegTel->edtDDD.SetText("");   // none typed: the shop's area code
      FPegTel->edtNum.SetText("988887777");
      drv.Focus(FPegTel->edtObs);
      drv.Key(VK_RETURN);
    });
    drv.Key(VK_SPACE);
    EXPECT_EQ(Linhas("select PesCod,PesTip,PesDDD,PesTel,PesObs from cdpes00t"),
              std::vector<std::string>{"50|2|11|988887777|casa"});
    drv.Answer(mrYes);
    drv.Key(VK_DELETE);
    EXPECT_EQ(drv.LastMessage(), "Confirma exclusão do número de telefone 988887777 ,\ndeste cliente??");
    EXPECT_EQ(t.cdsTel.RecordCount(), 0);
  });
  EXPECT_EQ(Conta("cdpes00t"), 0);
}

// The number box of the phone dialog looks empty: a click anywhere in it and the number typed
// fill it from its first place, and the phone is saved with that number. A phone without a
// number is refused, saying so, and writes nothing.
TEST_F(Clientes, APhoneTakesTheNumberTypedAfterAClickAndIsNeverSavedWithoutOne) {
  Exec("insert into tbtip001 (TipCod,TipDsc) values (1,'RESIDENCIAL') on duplicate key update TipDsc=values(TipDsc)");
  NaTela([&](TfCliMan& t) {
    drv.Focus(t.dbgTel);
    drv.OnModal("FPegTel", [&](TForm& f) {
      drv.Focus(FPegTel->edtDDD);
      drv.Type("19");
      drv.Focus(FPegTel->edtObs);
      drv.Key(VK_RETURN);
      EXPECT_EQ(drv.LastMessage(), "Telefone sem número: digite o número !!!");
      EXPECT_EQ(f.ModalResult(), mrNone);
      EXPECT_EQ(drv.Focused(), &FPegTel->edtNum);
      drv.ClickAt(FPegTel->edtNum, 7);
      drv.Type("988887777");
      drv.Focus(FPegTel->edtObs);
      drv.Key(VK_RETURN);
    });
    drv.Key(VK_INSERT);
  });
  EXPECT_EQ(Linhas("select PesDDD,PesTel from cdpes00t"), std::vector<std::string>{"19|988887777"});
}

// An area code typed that is not a number is said, stays typed and writes nothing; it is never
// replaced by the shop's area code in silence (that one is for an area code left empty).
TEST_F(Clientes, AnAreaCodeThatIsNoNumberIsRefusedAndNothingIsWritten) {
  Exec("insert into tbtip001 (TipCod,TipDsc) values (1,'RESIDENCIAL') on duplicate key update TipDsc=values(TipDsc)");
  for (const char* ddd : {"x", "1O", "-1"}) {
    SCOPED_TRACE(ddd);
    NaTela([&](TfCliMan& t) {
      drv.Focus(t.dbgTel);
      drv.OnModal("FPegTel", [&](TForm& f) {
        drv.Focus(FPegTel->edtDDD);
        drv.Type(ddd);
        FPegTel->edtNum.SetText("34445555");
        drv.Focus(FPegTel->edtObs);
        drv.Key(VK_RETURN);
        EXPECT_EQ(drv.LastMessage(), std::string("DDD inválido: ") + ddd + " !!!");
        EXPECT_EQ(f.ModalResult(), mrNone);
        EXPECT_EQ(FPegTel->edtDDD.Text(), ddd);
        EXPECT_EQ(drv.Focused(), &FPegTel->edtDDD);
        drv.Key(VK_ESCAPE);
      });
      drv.Key(VK_INSERT);
      EXPECT_EQ(t.cdsTel.RecordCount(), 0);
    });
  }
  EXPECT_EQ(Conta("cdpes00t"), 0);
}

// The area code typed as people write it, key by key: its trunk 0 and parentheses are no part
// of it; one that is no area code in use is refused (a third digit was once cut off by the box,
// and "011" saved as the area code 01). None typed is the shop's, and a shop whose phone is a
// 0800 number has none: the installation's.
TEST_F(Clientes, AnAreaCodeIsTakenAsPeopleWriteItOrRefused) {
  Exec("insert into tbtip001 (TipCod,TipDsc) values (1,'RESIDENCIAL') on duplicate key update TipDsc=values(TipDsc)");
  Exec("replace into tbcid000 (CidCod,CidNom,CidEst,CidEstIBGE) values ('3550308','SAO PAULO','SP','35')");
  Exec("update cdfil000 set FilTel='08007721234',FilMunIBG='3550308'");
  struct Caso {
    const char* digitado;
    const char* gravado;   // nullptr: refused
  } casos[] = {
      {"011", "11"}, {"(011)", "11"}, {"(21)", "21"}, {"19", "19"},       {"", "11"},
      {"01", nullptr}, {"80", nullptr}, {"0800", nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.digitado);
    Exec("delete from cdpes00t");
    NaTela([&](TfCliMan& t) {
      drv.Focus(t.dbgTel);
      drv.OnModal("FPegTel", [&](TForm& f) {
        drv.Focus(FPegTel->edtDDD);
        drv.Type(c.digitado);
        EXPECT_EQ(FPegTel->edtDDD.Text(), c.digitado);
        drv.Focus(FPegTel->edtNum);
        drv.Type("34445555");
        drv.Focus(FPegTel->edtObs);
        drv.Key(VK_RETURN);
        if (c.gravado) return;
        EXPECT_EQ(drv.LastMessage(), std::string("DDD inválido: ") + c.digitado + " !!!");
        EXPECT_EQ(f.ModalResult(), mrNone);
        EXPECT_EQ(drv.Focused(), &FPegTel->edtDDD);
        drv.Key(VK_ESCAPE);
      });
      drv.Key(VK_INSERT);
    });
    EXPECT_EQ(Linhas("select concat(PesDDD,'|',PesTel) from cdpes00t"),
              c.gravado ? std::vector<std::string>{std::string(c.gravado) + "|34445555"} : std::vector<std::string>{});
  }
}

// A phone changed while another workstation deletes it: the change is refused, saying so,
// instead of changing nothing in silence; the list shows the phones there are.
TEST_F(Clientes, APhoneDeletedOnAnotherWorkstationIsNotChangedAsIfItWereThere) {
  quirel::test::OutraEstacao outra(DM->dbQUIREL.Params);
  Exec("insert into tbtip001 (TipCod,TipDsc) values (1,'RESIDENCIAL') on duplicate key update TipDsc=values(TipDsc)");
  Exec("insert into cdpes00t (PesCod,PesSeq,PesTip,PesDDD,PesTel) values (50,1,1,'19','34445555')");
  NaTela([&](TfCliMan& t) {
    drv.Focus(t.dbgTel);
    ASSERT_EQ(t.cdsTel.RecordCount(), 1);
    drv.OnModal("FPegTel", [&](TForm&) {
      FPegTel->edtNum.SetText("988887777");
      drv.Focus(FPegTel->edtObs);
      outra.Em(quirel::test::Momento::AntesDaTrava,
               [] { return DM->FazGeral("delete from cdpes00t where PesCod=50", 'E') ? "" : "falhou"; });
      drv.Key(VK_RETURN);
    });
    drv.Key(VK_SPACE);
    EXPECT_TRUE(outra.Agiu());
    EXPECT_EQ(outra.Resultado(), "");
    EXPECT_EQ(drv.LastMessage(), "O telefone foi excluído em outra estação; reabra a tela.");
    EXPECT_EQ(t.cdsTel.RecordCount(), 0);
  });
  EXPECT_EQ(Conta("cdpes00t"), 0);
}

// Every raw job the coupon printer receives.
class Captura : public IRawJobSink {
public:
  explicit Captura(std::vector<std::string>& jobs) : jobs_(jobs) {}
  bool OpenPrinter(const std::string&) override { return true; }
  bool StartDoc(const std::string&) override {
    jobs_.emplace_back();
    return true;
  }
  bool StartPage() override { return true; }
  bool EndPage() override { return true; }
  bool Write(std::string_view b) override {
    jobs_.back() += b;
    return true;
  }
  bool EndDoc() override { return true; }
  bool ClosePrinter() override { return true; }
  std::string LastError() const override { return ""; }

private:
  std::vector<std::string>& jobs_;
};

TEST_F(Clientes, TheHistoryShowsOneBranchAtATimeReprintsADebitAndPrintsTheStatement) {
  Filial(3, "VILA");
  Exec("update cdfil000 set FilRed='CENTRO' where FilCod=1");
  Exec("insert into cdusu000 (UsuCod,UsuNom) values ('07','BIA')");
  Exec("replace into tbtip000 (TipCod,TipDsc,TipTip) values ('COR','CONTA CORRENTE','P'),('DIN','DINHEIRO','P')");
  Exec("insert into cdcli00r (CliCod,CliFil,CliDat,CliSeq,CliVal,CliD_C,CliSal,CliPdv,CliDHA,CliTrn,CliDoc) values "
       "(5,1,'2024-03-01 10:00:00',1,80,'D',-80,1,'20240301080000',12,'001 000012'),"
       "(5,3,'2024-03-02 11:00:00',1,40,'D',-40,2,'20240302080000',5,'002 000005'),"
       "(5,1,'2024-03-05 16:30:00',1,100,'C',20,1,'20240305080000',30,'REC 000030')");
  Exec("insert into cdcup000 set CupPdv=1,CupDHA='20240301080000',CupTrn=12,CupOpe='07',CupTip='V',CupTot=80");
  Exec("insert into cdcup00d (CupPdv,CupDHA,CupTrn,CupSeq,CupCba,CupDsc,CupUnd,CupQtd,CupVnd,CupDes,CupTot,CupDev) values "
       "(1,'20240301080000',12,1,'7891000100103','ARROZ 5KG','UN',2,25,0,50,'N'),"
       "(1,'20240301080000',12,2,'7891000200200','FEIJAO 1KG','UN',1,9,0,9,'S'),"
       "(1,'20240301080000',12,3,'7891000300307','OLEO 900ML','UN',3,10,0,30,'N')");
  Exec("insert into cdcup00p (PagPdv,PagDHA,PagTrn,PagSeq,PagEsp,PagVal,PagTot) values "
       "(1,'20240301080000',12,1,'COR',80,80)");
  std::vector<std::string> jobs;
  SetRawJobSinkFactory([&](const std::string&) { return std::make_unique<Captura>(jobs); });
  const std::string pdf = drives / "espelho.pdf";
  TReport::SetPreviewHandler([&](TReport& r) { r.SaveToPDF(pdf); });
  NaTela([&](TfCliMan& t) {
    drv.Key(VK_F5);
    ASSERT_EQ(t.oque, 10);
    EXPECT_EQ(t.pgc.ActivePage(), &t.tabHis);
    EXPECT_EQ(t.cmbFilHis.Text(), "CENTRO");   // the first move's branch
    EXPECT_EQ(t.cdsHis.RecordCount(), 2);
    EXPECT_EQ(t.lblDatHis.Caption, "Data : 05-03-2024");
    EXPECT_EQ(t.dbgHis.Columns[4].Field()->DisplayText(), "20,00");
    EXPECT_EQ(udm::Txt(t.cdsHis, "CliSalD_C"), "C");
    EXPECT_FALSE(t.btnReimp.Visible());   // a credit
    t.cmbFilHis.SelectByUser(t.cmbFilHis.Items.IndexOf("VILA"));   // branch 3
    ASSERT_EQ(t.cdsHis.RecordCount(), 1);
    EXPECT_EQ(udm::Txt(t.cdsHis, "CliSalD_C"), "D");
    t.cmbFilHis.SelectByUser(0);
    t.cdsHis.First();
    EXPECT_EQ(t.lblOpeHis.Caption, "Operador : BIA");
    EXPECT_TRUE(t.btnReimp.Visible());
    EXPECT_EQ(t.cdsIte.RecordCount(), 3);
    drv.Dialogs.clear();
    t.btnReimp.Click();
    t.btnImp.Click();
    EXPECT_TRUE(drv.Dialogs.empty()) << drv.LastMessage();
    EXPECT_EQ(t.cdsHis.RecordCount(), 2);   // the list as it was
    EXPECT_EQ(udm::Txt(t.cdsHis, "CliSeq"), "1");
    EXPECT_EQ(t.lblDatHis.Caption, "Data : 01-03-2024");
    drv.Key(VK_F4);
    EXPECT_EQ(t.oque, 0);
  });
  SetRawJobSinkFactory(nullptr);
  TReport::SetPreviewHandler(nullptr);
  std::string cupom;
  for (const std::string& j : jobs) cupom += j;
  for (const char* s : {"ARROZ 5KG", "OLEO 900ML", "CONTA CORRENTE", "ANA LIMA", "01-03-2024"})
    EXPECT_NE(cupom.find(s), std::string::npos) << s;
  EXPECT_EQ(cupom.find("FEIJAO"), std::string::npos);   // a returned item is not reprinted
  const std::string txt = drives / "espelho.txt";
  ASSERT_EQ(std::system(("pdftotext -layout " + pdf + " " + txt).c_str()), 0);
  const std::string texto = LoadFile(txt);
  for (const char* s : {"Espelho de Conta Corrente", "ANA LIMA", "A partir de 01/03/2024", "001 000012",
                        "REC 000030", "80,00", "2 movimentos"})
    EXPECT_NE(texto.find(s), std::string::npos) << s << "\n" << texto;
  EXPECT_EQ(texto.find("002 000005"), std::string::npos);   // the other branch's move
}

// An operator who may not change branches sees the history of the current branch, on a list
// that stays there, not the first move's branch.
TEST_F(Clientes, WithoutTheRightTheHistoryStaysOnTheCurrentBranch) {
  Filial(3, "VILA");
  Exec("update cdfil000 set FilAtu=if(FilCod=3,'S','N')");
  Reconecta();
  Exec("insert into cdcli00r (CliCod,CliFil,CliDat,CliSeq,CliVal,CliD_C,CliSal,CliDoc) values "
       "(5,1,'2024-03-01 10:00:00',1,80,'D',-80,'001 000012'),(5,3,'2024-03-02 11:00:00',1,40,'D',-40,'002 000005')");
  Rotina("TRCFIL", 99);
  Operador("02", "JOAO", 1);
  NaTela([&](TfCliMan& t) {
    drv.Key(VK_F5);
    ASSERT_EQ(t.oque, 10);
    EXPECT_FALSE(t.cmbFilHis.Enabled());
    EXPECT_EQ(t.cmbFilHis.Text(), "VILA");
    ASSERT_EQ(t.cdsHis.RecordCount(), 1);
    EXPECT_EQ(udm::Txt(t.cdsHis, "CliDoc"), "002 000005");
    drv.Key(VK_F4);
  });
}

}  // namespace

namespace {

// ---- current-account reports

class Posicao : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Filial(3, "VILA");
    Exec("update cdfil000 set FilRed='CENTRO' where FilCod=1");
    Exec("insert into cdpes000 (PesCod,PesNom) values (1,'ANA'),(2,'BRUNO'),(3,'CARLA'),(4,'DIEGO'),(5,'ELISA')");
    // ANA per branch on two branches; BRUNO zero everywhere; CARLA integrated; DIEGO only today;
    // ELISA inactive.
    Exec("insert into cdcli000 (CliCod,CliCad,CliAtv,CliCtaIFI,CliLim) values "
         "(1,1,'S','N',500),(2,2,'S','N',0),(3,3,'S','S',0),(4,4,'S','N',0),(5,5,'N','N',0)");
    Exec("insert into cdcli00r (CliCod,CliFil,CliDat,CliSeq,CliVal,CliD_C,CliSal,CliDoc) values "
         "(1,1,'2024-03-01 09:00:00',1,100,'D',-100,'A1'),(1,1,'2024-03-02 09:00:00',1,30,'C',-70,'A2'),"
         "(1,3,'2024-03-03 09:00:00',1,50,'C',50,'A3'),"
         "(2,1,'2024-03-04 09:00:00',1,10,'D',0,'B1'),"
         "(3,1,'2024-03-05 10:00:00',1,20,'D',-20,'C1'),(3,3,'2024-03-05 10:00:00',1,45,'D',-65,'C2'),"
         "(4,1,'2024-03-15 08:00:00',1,99,'D',-99,'D1'),"
         "(5,1,'2024-03-01 09:00:00',1,99,'D',-99,'E1')");
  }
};

TEST_F(Posicao, BalancesBeforeTodayPerBranchOrIntegratedWithTheSignedTotal) {
  Abre<TfCliPosCco>(fCliPosCco, {}, [&](TfCliPosCco& t) {
    t.btnLis.Click();
    std::vector<std::string> linhas;
    for (t.cds.First(); !t.cds.Eof(); t.cds.Next())
      linhas.push_back(udm::Txt(t.cds, "CliCod") + "|" + udm::Txt(t.cds, "CliNom") + "|" + udm::Txt(t.cds, "FilRed") +
                       "|" + udm::Txt(t.cds, "UltOpe") + "|" + udm::Txt(t.cds, "Saldo") + "|" +
                       udm::Txt(t.cds, "Limite"));
    EXPECT_EQ(linhas, (std::vector<std::string>{"1|ANA|CENTRO|02/03/2024|70,00|500,00", "||VILA|03/03/2024|50,00|500,00",
                                                "3|CARLA|INTEGRADO|05/03/2024|65,00|"}));
    EXPECT_EQ(t.lblTotVal.Caption, "85,00");   // -70 + 50 - 65
    EXPECT_FALSE(t.pgb.Visible());
    t.SetModalResult(mrCancel);
  });
}

TEST_F(Posicao, TheMovesOfAPeriodAndBranchArePrinted) {
  const std::string pdf = drives / "mov.pdf";
  TReport::SetPreviewHandler([&](TReport& r) { r.SaveToPDF(pdf); });
  Abre<TfRelMovCtaCor>(fRelMovCtaCor, {}, [&](TfRelMovCtaCor& t) {
    t.edtDti.SetText("02/03/2024");
    t.edtDtf.SetText("05/03/2024");   // the whole last day
    t.cmbFil.SetItemIndex(ItemDaFilial(t.cmbFil, 1));
    t.btnOK.Click();
    EXPECT_EQ(t.cds.RecordCount(), 3);   // A2, B1, C1 on branch 1
    t.SetModalResult(mrCancel);
  });
  TReport::SetPreviewHandler(nullptr);
  const std::string txt = drives / "mov.txt";
  ASSERT_EQ(std::system(("pdftotext -layout " + pdf + " " + txt).c_str()), 0);
  const std::string texto = LoadFile(txt);
  for (const char* s : {"COMPRAS", "ACERTOS", "BRUNO", "CARLA", "A2", "30,00"})
    EXPECT_NE(texto.find(s), std::string::npos) << s << "\n" << texto;
  EXPECT_EQ(texto.find("C2"), std::string::npos);   // another branch's move
  EXPECT_LT(texto.find("COMPRAS"), texto.find("ACERTOS"));
}

}  // namespace
