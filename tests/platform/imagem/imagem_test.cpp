// Picture files read by their content: PNG of every colour kind (transparency over white),
// BMP of 24 bits bottom-up and 8 bits top-down with a palette, JPEG written and read back;
// cut, unknown and oversized files refused without a picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>

#include "platform/os/imagem.h"
#include "platform/os/os.h"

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

TEST(Imagem, DamagedUnknownAndOversizedFilesGiveNoPicture) {
  std::string png = Arquivo("rgba.png");
  TImagemRGB big{8, 8, std::string(8 * 8 * 3, '\x40')};
  std::string jpg = CodificaJpeg(big);
  std::string enorme = Bmp(20000, 2, 24, "", std::string(64, '\0'));
  std::string bmpCortado = Bmp(4, 4, 24, "", std::string(10, '\0'));
  struct Caso {
    const char* nome;
    std::string bytes;
  } casos[] = {
      {"vazio", ""},
      {"texto", "não é uma imagem"},
      {"PNG cortado", png.substr(0, png.size() / 2)},
      {"JPEG cortado", jpg.substr(0, 40)},
      {"BMP cortado", bmpCortado},
      {"BMP enorme", enorme},
      {"BMP comprimido", [] {
         std::string b = Bmp(1, 1, 24, "", std::string(4, '\0'));
         Poe32(b, 30, 1);
         return b;
       }()},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TImagemRGB img{1, 1, "abc"};
    std::string erro;
    EXPECT_FALSE(DecodificaImagem(c.bytes, img, erro));
    EXPECT_FALSE(erro.empty());
    EXPECT_TRUE(img.Vazia());
    TPicture p;
    EXPECT_FALSE(CarregaPicture(c.bytes, p));
    EXPECT_TRUE(p.Empty());
  }
}

}  // namespace
