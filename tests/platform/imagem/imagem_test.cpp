// Picture files read by their content: PNG of every colour kind (transparency over white),
// BMP of 24 bits bottom-up and 8 bits top-down with a palette, JPEG written and read back, JPEG
// of every kind a shop holds (grey, CMYK plain and Adobe's, YCCK, progressive) in its colours;
// cut, unknown and oversized files refused without a picture, by their declared size, and every
// refusal's cause in Portuguese (a JPEG padded with empty scans at once); pictures
// brought down to a size, a JPEG decoded at the least size its decoder makes above the size
// wanted (a large progressive one in little memory); JPEGs turned upright by their EXIF
// orientation, a malformed EXIF block turning nothing; files read only when plain and within
// their size.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/os/imagem.h"
#include "platform/os/os.h"
#include "platform/rtl/sysutils.h"
#include "support/imagens.h"
#include "support/jpegs.h"
#include "support/memoria.h"
#include "support/temp_folder.h"

namespace {

std::string Arquivo(const std::string& nome) {
  std::ifstream f("fixtures/" + nome, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void Poe32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// A BMP with a 40-byte header: `bits` per pixel, `h` negative for top-down rows.
std::string Bmp(int w, int h, int bits, const std::string& paleta, const std::string& linhas) {
  std::string b(54, '\0');
  b[0] = 'B';
  b[1] = 'M';
  Poe32(b, 10, uint32_t(54 + paleta.size()));
  Poe32(b, 14, 40);
  Poe32(b, 18, uint32_t(w));
  Poe32(b, 22, uint32_t(h));
  b[26] = 1;
  b[28] = char(bits);
  Poe32(b, 46, uint32_t(paleta.size() / 4));
  b += paleta + linhas;
  Poe32(b, 2, uint32_t(b.size()));
  return b;
}

std::string Px(const TImagemRGB& i, int x, int y) {
  const char* p = i.rgb.data() + (size_t(y) * i.largura + x) * 3;
  return std::to_string(uint8_t(p[0])) + "," + std::to_string(uint8_t(p[1])) + "," + std::to_string(uint8_t(p[2]));
}

TEST(Imagem, EachFormatIsReadByItsContent) {
  // 24 bits, rows bottom-up padded to 4 bytes: the first row in the file is the picture's last.
  std::string bmp24 = Bmp(2, 2, 24, "", std::string("\x00\x00\xff\xff\xff\xff\x00\x00", 8) +
                                            std::string("\xff\x00\x00\x00\xff\x00\x00\x00", 8));
  std::string bmp8 = Bmp(3, -1, 8, std::string("\x1e\x14\x0a\x00\x3c\x32\x28\x00", 8), std::string("\x01\x00\x01\x00", 4));
  struct Caso {
    const char* nome;
    std::string bytes;
    TFormatoImagem formato;
    int w, h;
    std::vector<std::string> pixels;   // row by row
  } casos[] = {
      {"PNG RGBA", Arquivo("rgba.png"), TFormatoImagem::Png, 2, 2, {"255,0,0", "255,255,255", "127,255,127", "0,0,255"}},
      {"PNG cinza", Arquivo("cinza.png"), TFormatoImagem::Png, 2, 1, {"0,0,0", "255,255,255"}},
      {"PNG paleta", Arquivo("paleta.png"), TFormatoImagem::Png, 3, 1, {"70,80,90", "40,50,60", "10,20,30"}},
      {"BMP 24", bmp24, TFormatoImagem::Bmp, 2, 2, {"0,0,255", "0,255,0", "255,0,0", "255,255,255"}},
      {"BMP 8", bmp8, TFormatoImagem::Bmp, 3, 1, {"40,50,60", "10,20,30", "40,50,60"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(FormatoDaImagem(c.bytes), c.formato);
    TImagemRGB img;
    std::string erro;
    ASSERT_TRUE(DecodificaImagem(c.bytes, img, erro)) << erro;
    ASSERT_EQ(img.largura, c.w);
    ASSERT_EQ(img.altura, c.h);
    for (size_t i = 0; i < c.pixels.size(); ++i) EXPECT_EQ(Px(img, int(i) % c.w, int(i) / c.w), c.pixels[i]) << i;
  }
}

TEST(Imagem, AJpegWrittenReadsBackCloseToThePicture) {
  TImagemRGB img{16, 8, {}};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) img.rgb += {char(x * 16), char(y * 32), char(200)};
  std::string jpg = CodificaJpeg(img, 95);
  ASSERT_EQ(FormatoDaImagem(jpg), TFormatoImagem::Jpeg);
  TImagemRGB lida;
  std::string erro;
  ASSERT_TRUE(DecodificaImagem(jpg, lida, erro)) << erro;
  ASSERT_EQ(lida.largura, 16);
  ASSERT_EQ(lida.altura, 8);
  int pior = 0;
  for (size_t i = 0; i < img.rgb.size(); ++i) pior = std::max(pior, std::abs(uint8_t(img.rgb[i]) - uint8_t(lida.rgb[i])));
  EXPECT_LT(pior, 24);
  TPicture p;
  ASSERT_TRUE(CarregaPicture(jpg, p));
  EXPECT_EQ(p.Width(), 16);
  EXPECT_EQ(p.Height(), 8);
}

using quirel::test::CodificacaoJpeg;

// Bands of 16 pixels (whole blocks and MCUs, so that each keeps its colour) of the colours given.
TImagemRGB Faixas(const std::vector<std::array<uint8_t, 3>>& cores, int altura = 16) {
  const int w = int(cores.size()) * 16;
  TImagemRGB img{w, altura, std::string(size_t(w) * altura * 3, '\0')};
  for (int y = 0; y < altura; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 3; ++k) img.rgb[(size_t(y) * w + x) * 3 + k] = char(cores[size_t(x / 16)][size_t(k)]);
  return img;
}

// The colour at the middle of band `i`, and whether it is within `tol` of the one expected.
::testing::AssertionResult Perto(const TImagemRGB& img, int i, std::array<int, 3> esperada, int tol = 8) {
  const int x = i * 16 + 8, y = img.altura / 2;
  const auto* p = reinterpret_cast<const uint8_t*>(img.rgb.data()) + (size_t(y) * img.largura + x) * 3;
  for (int k = 0; k < 3; ++k)
    if (std::abs(p[k] - esperada[size_t(k)]) > tol)
      return ::testing::AssertionFailure() << "faixa " << i << ": " << int(p[0]) << "," << int(p[1]) << "," << int(p[2])
                                           << " em vez de " << esperada[0] << "," << esperada[1] << "," << esperada[2];
  return ::testing::AssertionSuccess();
}

// Every kind of JPEG a shop holds is read in its colours: CMYK as print shops deliver logos
// (plain, inverted with Adobe's marker, coded YCCK), grey, progressive, a progressive one with
// a few empty scans more than usual, one whose end marker was left out. Inks given directly
// show that black is applied (a grey of black alone, a cyan darkened by black); a plain file
// read as inverted, or the reverse, comes out in the opposite colours.
TEST(Imagem, JpegsOfEveryKindAreReadInTheirColours) {
  const TImagemRGB cores = Faixas({{255, 0, 0}, {0, 160, 255}, {255, 255, 255}, {40, 40, 40}});
  const std::vector<std::array<int, 3>> rgb = {{255, 0, 0}, {0, 160, 255}, {255, 255, 255}, {40, 40, 40}};
  const std::vector<std::array<int, 3>> cinza = {{85, 85, 85}, {138, 138, 138}, {255, 255, 255}, {40, 40, 40}};
  // Inks (cyan, magenta, yellow, black) and what they print: red, cyan, black at half, cyan and
  // black at a quarter each.
  const std::string tintas = [] {
    const uint8_t faixas[4][4] = {{0, 255, 255, 0}, {255, 0, 0, 0}, {0, 0, 0, 128}, {64, 0, 0, 64}};
    std::string t;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 64; ++x) t.append(reinterpret_cast<const char*>(faixas[x / 16]), 4);
    return t;
  }();
  const std::vector<std::array<int, 3>> dasTintas = {{255, 0, 0}, {0, 255, 255}, {127, 127, 127}, {143, 191, 191}};
  const std::string progressivo = quirel::test::JpegCodificado(cores, CodificacaoJpeg::Progressivo, 95);
  struct Caso {
    const char* nome;
    std::string bytes;
    std::vector<std::array<int, 3>> esperadas;
  } casos[] = {
      {"RGB", quirel::test::JpegCodificado(cores, CodificacaoJpeg::Rgb, 95), rgb},
      // Whole data without the end marker, as some programs leave it: not a cut file.
      {"sem o marcador de fim", [&] {
         const std::string j = quirel::test::JpegCodificado(cores, CodificacaoJpeg::Rgb, 95);
         return j.substr(0, j.size() - 2);
       }(), rgb},
      {"cinza", quirel::test::JpegCodificado(cores, CodificacaoJpeg::Cinza, 95), cinza},
      {"CMYK", quirel::test::JpegCodificado(cores, CodificacaoJpeg::Cmyk, 95), rgb},
      {"CMYK da Adobe (invertido)", quirel::test::JpegCodificado(cores, CodificacaoJpeg::CmykAdobe, 95), rgb},
      {"YCCK", quirel::test::JpegCodificado(cores, CodificacaoJpeg::Ycck, 95), rgb},
      {"tintas CMYK", quirel::test::JpegDeTintas(64, 16, tintas, CodificacaoJpeg::Cmyk), dasTintas},
      {"tintas CMYK da Adobe", quirel::test::JpegDeTintas(64, 16, tintas, CodificacaoJpeg::CmykAdobe), dasTintas},
      {"tintas YCCK", quirel::test::JpegDeTintas(64, 16, tintas, CodificacaoJpeg::Ycck), dasTintas},
      {"progressivo", progressivo, rgb},
      {"progressivo com 60 varreduras vazias", quirel::test::ComVarredurasVazias(progressivo, 64, 16, 60), rgb},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TImagemRGB img;
    std::string erro;
    ASSERT_TRUE(DecodificaImagem(c.bytes, img, erro)) << erro;
    ASSERT_EQ(img.largura, 64);
    ASSERT_EQ(img.altura, 16);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Perto(img, i, c.esperadas[size_t(i)]));
    // Brought down on the way (decoded at a fraction of its size) in the same colours.
    TImagemRGB menor;
    ASSERT_TRUE(DecodificaImagem(c.bytes, menor, erro, 32)) << erro;
    ASSERT_EQ(menor.largura, 32);
    const auto* p = reinterpret_cast<const uint8_t*>(menor.rgb.data()) + (size_t(4) * 32 + 4) * 3;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], c.esperadas[0][size_t(k)], 12) << k;
  }
}

// A picture refused says why in Portuguese, never in the decoder's English: a JPEG padded with
// empty scans (small, within every other limit, decoded for minutes) is refused at once by its
// scans; a JPEG cut in its data (the decoder would paint the rest grey) as cut; colours or a
// coding the program does not read, damaged tables, a cut or damaged PNG, each by its cause.
TEST(Imagem, ARefusedPictureSaysItsCauseInPortuguese) {
  TImagemRGB foto{1024, 768, std::string(size_t(1024) * 768 * 3, '\0')};
  for (size_t i = 0; i < foto.rgb.size(); ++i) foto.rgb[i] = char((i * 7919) % 251);
  const std::string progressivo = quirel::test::JpegCodificado(foto, CodificacaoJpeg::Progressivo, 90);
  const std::string base = CodificaJpeg(foto);
  std::string png = CodificaPng(quirel::test::ImagemDeUmaCor(64, 64, 10, 20, 30));
  std::string pngCrc = png;
  pngCrc[29] = char(pngCrc[29] ^ 1);   // a byte of the header's CRC
  std::string sof3 = base;
  sof3.replace(sof3.find("\xFF\xC0"), 2, "\xFF\xC3");
  std::string dqt = base;
  dqt[dqt.find("\xFF\xDB") + 4] = 0x05;   // a quantisation table numbered beyond the four there are
  // Two components of no colour space the decoder knows.
  const std::string duas = quirel::test::JpegSemEspacoDeCor(16, 16, 2, std::string(16 * 16 * 2, '\x40'));
  const std::string varreduras = "JPEG com varreduras demais: mais de " + std::to_string(kVarredurasMaximasJpeg) +
                                 " (um JPEG progressivo comum tem cerca de 10)";
  struct Caso {
    const char* nome;
    std::string bytes;
    std::string porque;
  } casos[] = {
      {"20.000 varreduras vazias", quirel::test::ComVarredurasVazias(progressivo, 1024, 768, 20000), varreduras},
      {"200.000 varreduras vazias", quirel::test::ComVarredurasVazias(progressivo, 1024, 768, 200000), varreduras},
      {"varreduras logo acima do limite",
       quirel::test::ComVarredurasVazias(progressivo, 1024, 768, kVarredurasMaximasJpeg), varreduras},
      {"JPEG cortado nos dados", base.substr(0, base.size() / 2), "JPEG cortado: o arquivo termina antes do fim da imagem"},
      {"JPEG progressivo cortado", progressivo.substr(0, progressivo.size() * 2 / 3),
       "JPEG cortado: o arquivo termina antes do fim da imagem"},
      {"JPEG de duas cores", duas, "JPEG com cores que o programa não lê"},
      {"JPEG sem perdas", sof3, "JPEG de um tipo que o programa não lê"},
      {"JPEG com tabela danificada", dqt, "JPEG danificado: os dados da imagem não podem ser lidos"},
      {"PNG cortado", png.substr(0, png.size() - 20), "PNG cortado: o arquivo termina antes do fim da imagem"},
      {"PNG com CRC errado", pngCrc, "PNG danificado: um bloco do arquivo não confere com seu CRC"},
  };
  for (const Caso& c : casos) {
    // Whole, and wanted small (a JPEG read at an eighth: a progressive one from its DC scans).
    for (const int lado : {0, 8}) {
      SCOPED_TRACE(std::string(c.nome) + (lado ? " (pequeno)" : ""));
      TImagemRGB img{1, 1, "abc"};
      std::string erro;
      const auto inicio = std::chrono::steady_clock::now();
      EXPECT_FALSE(DecodificaImagem(c.bytes, img, erro, lado));
      EXPECT_EQ(erro, c.porque);
      EXPECT_TRUE(img.Vazia());
      // At once: a normal decoding's time, not the minutes the scans would take (a bound wide
      // enough for a loaded machine).
      EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(5));
    }
  }
}

// A 16 x 16 JPEG whose header declares `w` x `h`.
std::string JpegQueDeclara(int w, int h) {
  return quirel::test::JpegQueDeclara(CodificaJpeg(quirel::test::ImagemDeUmaCor(16, 16, 0x60, 0x60, 0x60)), w, h);
}

// A PNG declaring `w` x `h`, RGB, whose picture data is an empty chunk.
std::string PngQueDeclara(uint32_t w, uint32_t h) {
  auto be = [](uint32_t v) {
    std::string b;
    for (int i = 3; i >= 0; --i) b += char((v >> (8 * i)) & 0xFF);
    return b;
  };
  auto bloco = [&](const std::string& tipoEDados) {
    const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(tipoEDados.data()), uInt(tipoEDados.size())));
    return be(uint32_t(tipoEDados.size() - 4)) + tipoEDados + be(crc);
  };
  return std::string("\x89PNG\r\n\x1a\n", 8) + bloco("IHDR" + be(w) + be(h) + std::string("\x08\x02\x00\x00\x00", 5)) +
         bloco("IDAT") + bloco("IEND");
}

TEST(Imagem, DamagedUnknownAndOversizedFilesGiveNoPicture) {
  std::string png = Arquivo("rgba.png");
  TImagemRGB big{8, 8, std::string(8 * 8 * 3, '\x40')};
  std::string jpg = CodificaJpeg(big);
  std::string enorme = Bmp(20000, 2, 24, "", std::string(64, '\0'));
  std::string bmpCortado = Bmp(4, 4, 24, "", std::string(10, '\0'));
  struct Caso {
    const char* nome;
    std::string bytes;
    const char* porque = "";
  } casos[] = {
      {"vazio", ""},
      {"texto", "não é uma imagem"},
      {"PNG cortado", png.substr(0, png.size() / 2)},
      {"JPEG cortado", jpg.substr(0, 40)},
      {"BMP cortado", bmpCortado},
      {"BMP enorme", enorme, "20000 x 2 pixels"},
      {"BMP comprimido", [] {
         std::string b = Bmp(1, 1, 24, "", std::string(4, '\0'));
         Poe32(b, 30, 1);
         return b;
       }()},
      // Dimensions declared beyond what is drawn are refused by the header, before any memory
      // is taken: wider than a side may be, or within the sides and beyond the pixels in all
      // (a 1-bit BMP of 8000 x 7000 is 7 MB of file and would be 168 MB of picture).
      {"JPEG de 40000 de largura", JpegQueDeclara(40000, 16), "40000 x 16 pixels"},
      {"JPEG de 20000 x 20000", JpegQueDeclara(20000, 20000), "20000 x 20000 pixels"},
      {"JPEG de 16000 x 16000", JpegQueDeclara(16000, 16000), "16000 x 16000 pixels"},
      {"PNG de 10000 x 10000", PngQueDeclara(10000, 10000), "10000 x 10000 pixels"},
      {"BMP de 8000 x 7000", Bmp(8000, 7000, 1, std::string("\0\0\0\0\xff\xff\xff\0", 8), std::string(1000 * 7000, '\x55')),
       "8000 x 7000 pixels"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TImagemRGB img{1, 1, "abc"};
    std::string erro;
    EXPECT_FALSE(DecodificaImagem(c.bytes, img, erro));
    EXPECT_FALSE(erro.empty());
    EXPECT_NE(erro.find(c.porque), std::string::npos) << erro;
    EXPECT_TRUE(img.Vazia());
    TPicture p;
    EXPECT_FALSE(CarregaPicture(c.bytes, p));
    EXPECT_TRUE(p.Empty());
  }
}

// A picture wanted at most so large comes brought down to that on its longer side, its
// proportions kept and its content where it was (a JPEG decoded at a fraction of its size on the
// way); one already within it comes as it is.
TEST(Imagem, APictureWantedSmallerKeepsItsProportionsAndItsContent) {
  // Left half red, right half blue, a green band across the top quarter.
  auto quadro = [](int w, int h) {
    TImagemRGB img{w, h, std::string(size_t(w) * h * 3, '\0')};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        char* p = img.rgb.data() + (size_t(y) * w + x) * 3;
        if (y < h / 4) p[1] = char(255);
        else if (x < w / 2) p[0] = char(255);
        else p[2] = char(255);
      }
    return img;
  };
  const TImagemRGB grande = quadro(4000, 3000), alta = quadro(600, 1800);
  struct Caso {
    const char* nome;
    std::string bytes;
    int lado, w, h;
  } casos[] = {
      {"JPEG 4000 x 3000", CodificaJpeg(grande), 1024, 1024, 768},
      {"PNG 4000 x 3000", CodificaPng(grande), 1024, 1024, 768},
      {"BMP 600 x 1800", quirel::test::BmpDe(alta), 1000, 333, 1000},
      {"JPEG dentro do limite", CodificaJpeg(quadro(640, 480)), 1024, 640, 480},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TImagemRGB img;
    std::string erro;
    ASSERT_TRUE(DecodificaImagem(c.bytes, img, erro, c.lado)) << erro;
    EXPECT_EQ(img.largura, c.w);
    EXPECT_EQ(img.altura, c.h);
    ASSERT_EQ(img.rgb.size(), size_t(img.largura) * img.altura * 3);
    auto cor = [&](double fx, double fy) {
      const auto* p = reinterpret_cast<const uint8_t*>(img.rgb.data()) +
                      (size_t(fy * img.altura) * img.largura + size_t(fx * img.largura)) * 3;
      return std::string(p[0] > 200 ? "R" : "") + (p[1] > 200 ? "G" : "") + (p[2] > 200 ? "B" : "");
    };
    EXPECT_EQ(cor(0.5, 0.1), "G");
    EXPECT_EQ(cor(0.2, 0.7), "R");
    EXPECT_EQ(cor(0.8, 0.7), "B");
  }
}

// Picture files are read by one reader: a plain file within its size, whatever stands at the
// name; each refusal names the file and says why.
TEST(Imagem, OnlyAPlainPictureFileWithinItsSizeIsRead) {
  quirel::test::TempFolder pasta;
  const std::string valida = pasta.Path() + "/logo.jpg", fila = pasta.Path() + "/fila.jpg",
                    dispositivo = pasta.Path() + "/dispositivo.jpg", enorme = pasta.Path() + "/enorme.jpg",
                    declarada = pasta.Path() + "/declarada.jpg", texto = pasta.Path() + "/texto.jpg";
  TImagemRGB img{4, 2, std::string(4 * 2 * 3, '\x20')};
  SaveFile(valida, CodificaJpeg(img));
  ASSERT_EQ(mkfifo(fila.c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", dispositivo.c_str()), 0);
  SaveFile(enorme, CodificaJpeg(img));
  ASSERT_EQ(truncate(enorme.c_str(), kMaiorArquivoDeImagem + 1), 0);
  SaveFile(declarada, JpegQueDeclara(40000, 16));
  SaveFile(texto, "não é uma imagem");
  struct Caso {
    std::string arquivo;
    std::string porque;   // "" for the file read
  } casos[] = {
      {valida, ""},
      {fila, "não é um arquivo comum"},
      {dispositivo, "não é um arquivo comum"},
      {pasta.Path(), "não é um arquivo comum"},
      {enorme, std::to_string(kMaiorArquivoDeImagem + 1) + " bytes"},
      {declarada, "Imagem grande demais"},
      {texto, "Formato de imagem desconhecido"},
      {pasta.Path() + "/nenhum.jpg", "Não foi possível abrir"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.arquivo);
    TImagemRGB lida{1, 1, "abc"};
    const std::string erro = LeArquivoDeImagem(c.arquivo, lida);
    if (c.porque.empty()) {
      EXPECT_EQ(erro, "");
      EXPECT_EQ(lida.largura, 4);
      continue;
    }
    EXPECT_NE(erro.find(c.arquivo), std::string::npos) << erro;
    EXPECT_NE(erro.find(c.porque), std::string::npos) << erro;
    EXPECT_TRUE(lida.Vazia());
  }
}

// A JPEG is decoded at the least size its decoder makes (an M/8 of its sides, M from 1 to 8) whose
// longer side is not below the size wanted, never below it (the whole picture when none is),
// and then brought down to at most the size asked: a 4000 x 3000 wanted at 1024 pixels is
// decoded at 3/8, not at half; a progressive one likewise.
TEST(Imagem, AJpegIsDecodedAtTheLeastSizeItsDecoderMakesNotBelowTheSizeWanted) {
  const TImagemRGB cinza = quirel::test::ImagemDeUmaCor(4000, 3000, 90, 90, 90);
  const std::string base = CodificaJpeg(cinza);
  const std::string progressivo = quirel::test::JpegCodificado(cinza, CodificacaoJpeg::Progressivo);
  struct Caso {
    const std::string* bytes;
    int ladoMaximo, ladoMinimo, w, h;
  } casos[] = {
      {&base, 0, 1, 500, 375},        {&base, 0, 500, 500, 375},       {&base, 0, 501, 1000, 750},
      {&base, 0, 1024, 1500, 1125},   {&base, 0, 1501, 2000, 1500},    {&base, 0, 3001, 3500, 2625},
      {&base, 0, 4000, 4000, 3000},   {&base, 0, 9000, 4000, 3000},    {&base, 1024, 0, 1024, 768},
      {&base, 1024, 1, 500, 375},     {&base, 300, 1, 300, 225},       {&base, 700, 600, 700, 525},
      {&progressivo, 0, 1, 500, 375}, {&progressivo, 0, 1024, 1500, 1125}, {&progressivo, 288, 0, 288, 216},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE((c.bytes == &base ? "linha de base " : "progressivo ") + std::to_string(c.ladoMaximo) + " / " +
                 std::to_string(c.ladoMinimo));
    TImagemRGB img;
    std::string erro;
    ASSERT_TRUE(DecodificaImagem(*c.bytes, img, erro, c.ladoMaximo, c.ladoMinimo)) << erro;
    EXPECT_EQ(img.largura, c.w);
    EXPECT_EQ(img.altura, c.h);
    ASSERT_EQ(img.rgb.size(), size_t(img.largura) * img.altura * 3);
    const auto* meio = reinterpret_cast<const uint8_t*>(img.rgb.data()) +
                       (size_t(img.altura / 2) * img.largura + img.largura / 2) * 3;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(meio[k], 90, 2) << k;
  }
}

// A photograph's kind of content: shading, edges and grain, the same every run.
TImagemRGB Foto(int w, int h) {
  TImagemRGB img{w, h, std::string(size_t(w) * h * 3, '\0')};
  uint32_t s = 3;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      s = s * 1103515245u + 12345u;
      const int grao = int((s >> 16) % 24) - 12;
      const int v[3] = {(x / 37 + y / 23) % 2 ? 200 : 60, x * 255 / w, y * 255 / h};
      for (int k = 0; k < 3; ++k)
        img.rgb[(size_t(y) * w + x) * 3 + k] = char(std::clamp(v[k] + grao, 0, 255));
    }
  return img;
}

// A progressive JPEG wanted at an eighth of its size (each block drawn as its mean) is read from
// its DC scans alone, whatever its colours and however its scans are laid out (the library's
// script, each component's DC apart and refined after the rest, restart markers): the same
// picture as the same file written sequentially gives at an eighth. The picture's brightness
// changes from block to block and its colour from one 16-pixel square to the next (where a
// halved chroma keeps one mean), its sides no multiple of either.
TEST(Imagem, AProgressiveJpegAtAnEighthIsItsBlocksMeans) {
  using quirel::test::ArranjoJpeg;
  TImagemRGB quadros{250, 190, std::string(size_t(250) * 190 * 3, '\0')};
  uint32_t sorte = 5;
  for (int y = 0; y < quadros.altura; ++y)
    for (int x = 0; x < quadros.largura; ++x) {
      sorte = sorte * 1103515245u + 12345u;
      const int claro = ((x / 8) * 7 + (y / 8) * 13) % 11 * 8 - 40 + int((sorte >> 16) % 7) - 3;
      const int q = (x / 16) * 5 + (y / 16) * 3;
      const int cor[3] = {60 + q * 37 % 140, 60 + q * 61 % 140, 60 + q * 89 % 140};
      for (int k = 0; k < 3; ++k) quadros.rgb[(size_t(y) * quadros.largura + x) * 3 + k] = char(cor[k] + claro);
    }
  const CodificacaoJpeg kinds[] = {CodificacaoJpeg::Cinza, CodificacaoJpeg::Rgb, CodificacaoJpeg::Cmyk,
                                   CodificacaoJpeg::CmykAdobe, CodificacaoJpeg::Ycck};
  for (const CodificacaoJpeg como : kinds)
    for (const auto& [arranjo, reinicio] :
         {std::pair{ArranjoJpeg::Progressivo, 0}, std::pair{ArranjoJpeg::ProgressivoPorComponente, 3},
          std::pair{ArranjoJpeg::Progressivo, 1}}) {
      SCOPED_TRACE("tipo " + std::to_string(int(como)) +
                   (arranjo == ArranjoJpeg::Progressivo ? " progressivo" : " por componente") + ", reinício a cada " +
                   std::to_string(reinicio));
      const std::string sequencial = quirel::test::JpegCodificado(quadros, como, 90, ArranjoJpeg::Sequencial, reinicio);
      const std::string progressivo = quirel::test::JpegCodificado(quadros, como, 90, arranjo, reinicio);
      TImagemRGB esperada, lida;
      std::string erro;
      ASSERT_TRUE(DecodificaImagem(sequencial, esperada, erro, 0, 1)) << erro;
      ASSERT_TRUE(DecodificaImagem(progressivo, lida, erro, 0, 1)) << erro;
      ASSERT_EQ(lida.largura, 32);
      ASSERT_EQ(lida.altura, 24);
      ASSERT_EQ(esperada.rgb.size(), lida.rgb.size());
      int pior = 0;
      for (size_t i = 0; i < lida.rgb.size(); ++i)
        pior = std::max(pior, std::abs(uint8_t(lida.rgb[i]) - uint8_t(esperada.rgb[i])));
      EXPECT_LE(pior, 3);
    }
}

// A phone's 4000 x 3000 progressive JPEG wanted for a logo's box (288 pixels) costs little
// memory: the decoder would hold every coefficient of every block of it until its last scan
// (36 MB as RGB, 96 MB as CMYK) before drawing a picture of a few hundred pixels.
TEST(Imagem, ALargeProgressiveJpegWantedSmallTakesLittleMemory) {
#ifdef QUIREL_MEMORIA_SEM_MEDIDA
  GTEST_SKIP() << "the sanitizer's allocator keeps memory of its own";
#endif
  using quirel::test::ArranjoJpeg;
  const TImagemRGB foto = Foto(4000, 3000);
  const std::pair<const char*, std::string> casos[] = {
      {"RGB", quirel::test::JpegCodificado(foto, CodificacaoJpeg::Rgb, 90, ArranjoJpeg::Progressivo)},
      {"CMYK da Adobe por componente, com reinícios",
       quirel::test::JpegCodificado(foto, CodificacaoJpeg::CmykAdobe, 90, ArranjoJpeg::ProgressivoPorComponente, 16)},
  };
  for (const auto& [nome, bytes] : casos) {
    SCOPED_TRACE(nome);
    const double mb = quirel::test::MegabytesPara([&] {
      TImagemRGB img;
      std::string erro;
      return DecodificaImagem(bytes, img, erro, 288) && img.largura == 288;
    });
    ASSERT_GE(mb, 0);
    EXPECT_LT(mb, 16) << "MB";
  }
}

// Four quadrants of the colours given, top-left, top-right, bottom-left, bottom-right.
TImagemRGB Quadrantes(int w, int h, const std::array<std::array<uint8_t, 3>, 4>& cores) {
  TImagemRGB img{w, h, std::string(size_t(w) * h * 3, '\0')};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      std::memcpy(&img.rgb[(size_t(y) * w + x) * 3], cores[size_t((y >= h / 2) * 2 + (x >= w / 2))].data(), 3);
  return img;
}

// The colour letter of the middle of each quadrant: R, G, B, W or ? for another.
std::string LetrasDosQuadrantes(const TImagemRGB& img) {
  std::string r;
  for (int q = 0; q < 4; ++q) {
    const int x = img.largura / 4 + (q % 2) * img.largura / 2, y = img.altura / 4 + (q / 2) * img.altura / 2;
    const auto* p = reinterpret_cast<const uint8_t*>(img.rgb.data()) + (size_t(y) * img.largura + x) * 3;
    const bool a[3] = {p[0] > 180, p[1] > 180, p[2] > 180}, b[3] = {p[0] < 70, p[1] < 70, p[2] < 70};
    if (a[0] && a[1] && a[2]) r += 'W';
    else if (a[0] && b[1] && b[2]) r += 'R';
    else if (b[0] && a[1] && b[2]) r += 'G';
    else if (b[0] && b[1] && a[2]) r += 'B';
    else r += '?';
  }
  return r;
}

constexpr std::array<uint8_t, 3> kR{230, 20, 20}, kG{20, 230, 20}, kB{20, 20, 230}, kW{240, 240, 240};
std::array<uint8_t, 3> Cor(char c) { return c == 'R' ? kR : c == 'G' ? kG : c == 'B' ? kB : kW; }

// A JPEG comes upright as its EXIF orientation says, in either byte order: a picture seen as
// red, green over blue, white (64 x 32) stored as each orientation stores it (TIFF 6.0: which side
// of the picture its first row and its first column show) is read as seen, its sides swapped back
// where it was stored on its side; brought down on the way, the same.
TEST(Imagem, AJpegComesUprightAsItsExifOrientationSays) {
  struct Caso {
    int orientacao;
    const char* guardada;   // the stored picture's quadrants: top-left, top-right, bottom-left, bottom-right
  } casos[] = {
      {1, "RGBW"},   // first row the top, first column the left
      {2, "GRWB"},   // top, right
      {3, "WBGR"},   // bottom, right
      {4, "BWRG"},   // bottom, left
      {5, "RBGW"},   // left, top
      {6, "GWRB"},   // right, top: a portrait by a phone held upright
      {7, "WGBR"},   // right, bottom
      {8, "BRWG"},   // left, bottom
  };
  for (const Caso& c : casos)
    for (const bool motorola : {false, true}) {
      SCOPED_TRACE(std::to_string(c.orientacao) + (motorola ? " MM" : " II"));
      const bool deitada = c.orientacao >= 5;
      const std::array<std::array<uint8_t, 3>, 4> cores = {Cor(c.guardada[0]), Cor(c.guardada[1]),
                                                           Cor(c.guardada[2]), Cor(c.guardada[3])};
      const TImagemRGB guardada = Quadrantes(deitada ? 32 : 64, deitada ? 64 : 32, cores);
      const std::string jpg = quirel::test::ComOrientacao(CodificaJpeg(guardada, 95), c.orientacao, motorola);
      for (const int lado : {0, 32}) {
        TImagemRGB img;
        std::string erro;
        ASSERT_TRUE(DecodificaImagem(jpg, img, erro, lado)) << erro;
        EXPECT_EQ(img.largura, lado ? 32 : 64);
        EXPECT_EQ(img.altura, lado ? 16 : 32);
        EXPECT_EQ(LetrasDosQuadrantes(img), "RGBW") << lado;
      }
    }
}

// An EXIF block is read within its bytes whatever they say: a block cut anywhere, offsets beyond
// it, another kind of APP1 (XMP), an orientation of another type or count or out of 1..8 give 1
// (the picture as stored), and the JPEG carrying it is read as stored; a count of entries beyond
// it reads those it holds.
TEST(Imagem, AnExifBlockIsReadWithinItsBytesAndAMalformedOneTurnsNothing) {
  // "Exif\0\0" (6), then the TIFF header: byte order, 42, the first IFD's offset (8); the IFD's
  // count at 14, the orientation's entry at 28: tag, type at 30, count at 32, value at 36.
  const std::string ii = quirel::test::BlocoExif(6, false), mm = quirel::test::BlocoExif(8, true);
  auto trocado = [](std::string b, size_t at, std::string bytes) { return b.replace(at, bytes.size(), bytes); };
  struct Caso {
    const char* nome;
    std::string bloco;
    int orientacao;
  } casos[] = {
      {"Intel", ii, 6},
      {"Motorola", mm, 8},
      {"XMP", std::string("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>", 41), 1},
      {"vazio", "", 1},
      {"só a assinatura", "Exif", 1},
      {"ordem desconhecida", trocado(ii, 6, "IM"), 1},
      {"sem o 42", trocado(ii, 8, std::string("\x2b\0", 2)), 1},
      {"IFD além do bloco", trocado(ii, 10, "\xf0\xff\xff\xff"), 1},
      {"IFD no último byte", trocado(ii, 10, std::string("\x3f\0\0\0", 4)), 1},
      {"65535 entradas, lidas as que o bloco tem", trocado(ii, 14, "\xff\xff"), 6},
      {"tipo LONG", trocado(ii, 30, std::string("\x04\0", 2)), 1},
      {"duas orientações", trocado(ii, 32, std::string("\x02\0\0\0", 4)), 1},
      {"orientação 0", trocado(ii, 36, std::string("\0\0", 2)), 1},
      {"orientação 9", trocado(ii, 36, std::string("\x09\0", 2)), 1},
      {"orientação 0x0600 em Motorola", trocado(mm, 36, std::string("\x06\0", 2)), 1},
  };
  std::vector<Caso> todos(std::begin(casos), std::end(casos));
  // Cut after every byte: never read beyond its end (the sanitizers' runs see it), no turn until
  // the orientation's entry is whole.
  for (size_t n = 0; n < ii.size(); ++n) todos.push_back({"cortado", ii.substr(0, n), n >= 40 ? 6 : 1});
  const std::string jpg = CodificaJpeg(Quadrantes(64, 32, {kR, kG, kB, kW}), 95);
  for (const Caso& c : todos) {
    SCOPED_TRACE(std::string(c.nome) + " (" + std::to_string(c.bloco.size()) + " bytes)");
    // Exactly its bytes, in a buffer of its own.
    const std::unique_ptr<char[]> so(new char[c.bloco.size() + 1]);
    std::memcpy(so.get(), c.bloco.data(), c.bloco.size());
    EXPECT_EQ(OrientacaoExif(std::string_view(so.get(), c.bloco.size())), c.orientacao);
    if (c.orientacao != 1) continue;
    TImagemRGB img;
    std::string erro;
    ASSERT_TRUE(DecodificaImagem(quirel::test::ComApp1(jpg, c.bloco), img, erro)) << erro;
    EXPECT_EQ(img.largura, 64);
    EXPECT_EQ(LetrasDosQuadrantes(img), "RGBW");
  }
}

}  // namespace
