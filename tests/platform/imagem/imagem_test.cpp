// Picture files read by their content: PNG of every colour kind (transparency over white),
// BMP of 24 bits bottom-up and 8 bits top-down with a palette, JPEG written and read back, JPEG
// of every kind a shop holds (grey, CMYK plain and Adobe's, YCCK, progressive) in its colours;
// cut, unknown and oversized files refused without a picture, by their declared size, and every
// refusal's cause in Portuguese (a JPEG padded with empty scans at once); pictures
// brought down to a size; files read only when plain and within their size.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/os/imagem.h"
#include "platform/os/os.h"
#include "platform/rtl/sysutils.h"
#include "support/imagens.h"
#include "support/jpegs.h"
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
    SCOPED_TRACE(c.nome);
    TImagemRGB img{1, 1, "abc"};
    std::string erro;
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_FALSE(DecodificaImagem(c.bytes, img, erro));
    EXPECT_EQ(erro, c.porque);
    EXPECT_TRUE(img.Vazia());
    // At once: a normal decoding's time, not the minutes the scans would take (a bound wide
    // enough for a loaded machine).
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(5));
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

}  // namespace
