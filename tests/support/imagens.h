#pragma once
// Picture files for tests of what reads them: a picture of one colour, its BMP, and a JPEG whose
// header declares other dimensions than its data holds.
#include <cstdint>
#include <string>

#include "platform/os/imagem.h"

namespace quirel::test {

inline TImagemRGB ImagemDeUmaCor(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  TImagemRGB img{w, h, {}};
  img.rgb.reserve(size_t(w) * size_t(h) * 3);
  for (int64_t i = 0, n = int64_t(w) * h; i < n; ++i) img.rgb += {char(r), char(g), char(b)};
  return img;
}

// Red grained as a photo is (each pixel's red 215 to 246, green and blue 0 to 31, drawn from
// `semente`): a picture that compresses as a photo does, its colour told at a glance.
inline TImagemRGB VermelhoGranulado(int w, int h, uint32_t semente) {
  TImagemRGB img{w, h, std::string(size_t(w) * size_t(h) * 3, '\0')};
  uint64_t x = semente * 2654435761u + 1;
  for (size_t i = 0; i < img.rgb.size(); i += 3) {
    x = x * 6364136223846793005u + 1442695040888963407u;
    const uint32_t r = uint32_t(x >> 33);
    img.rgb[i] = char(215 + (r & 0x1F));
    img.rgb[i + 1] = char((r >> 8) & 0x1F);
    img.rgb[i + 2] = char((r >> 16) & 0x1F);
  }
  return img;
}

// A 24-bit BMP with a 40-byte header: rows bottom-up, blue first, each padded to 4 bytes.
inline std::string BmpDe(const TImagemRGB& img) {
  const size_t passo = (size_t(img.largura) * 3 + 3) / 4 * 4;
  std::string b(54, '\0');
  auto poe = [&](size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = char((v >> (8 * k)) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  poe(2, uint32_t(54 + passo * size_t(img.altura)));
  poe(10, 54);
  poe(14, 40);
  poe(18, uint32_t(img.largura));
  poe(22, uint32_t(img.altura));
  b[26] = 1;
  b[28] = 24;
  b.reserve(b.size() + passo * size_t(img.altura));
  for (int y = img.altura - 1; y >= 0; --y) {
    const char* l = img.rgb.data() + size_t(y) * size_t(img.largura) * 3;
    for (int x = 0; x < img.largura; ++x) b += {l[x * 3 + 2], l[x * 3 + 1], l[x * 3]};
    b.append(passo - size_t(img.largura) * 3, '\0');
  }
  return b;
}

// The JPEG with `w` x `h` written in its frame header: a small file that says nothing of the
// memory its picture would ask for.
inline std::string JpegQueDeclara(std::string jpeg, int w, int h) {
  const size_t sof = jpeg.find("\xFF\xC0");
  if (sof == std::string::npos || sof + 9 > jpeg.size()) return {};
  jpeg[sof + 5] = char(h >> 8);
  jpeg[sof + 6] = char(h & 0xFF);
  jpeg[sof + 7] = char(w >> 8);
  jpeg[sof + 8] = char(w & 0xFF);
  return jpeg;
}

}  // namespace quirel::test
