#include "support/jpegs.h"

#include <cstdio>
#include <cstdlib>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include <stdexcept>
#include <vector>

namespace quirel::test {
namespace {

struct Compressor {
  jpeg_compress_struct c;
  jpeg_error_mgr e;
  unsigned char* saida = nullptr;
  unsigned long tamanho = 0;
  Compressor() {
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, &saida, &tamanho);
  }
  ~Compressor() {
    jpeg_destroy_compress(&c);
    std::free(saida);
  }
  std::vector<jpeg_scan_info> roteiro;
  // Set after the defaults and the colour space, which it depends on.
  void Arranja(ArranjoJpeg arranjo, int reinicio) {
    c.restart_interval = unsigned(reinicio);
    if (arranjo == ArranjoJpeg::Progressivo) jpeg_simple_progression(&c);
    if (arranjo != ArranjoJpeg::ProgressivoPorComponente) return;
    const int n = c.num_components;
    auto varredura = [&](int comp, int ss, int se, int ah, int al) {
      jpeg_scan_info v{};
      v.comps_in_scan = 1;
      v.component_index[0] = comp;
      v.Ss = ss;
      v.Se = se;
      v.Ah = ah;
      v.Al = al;
      roteiro.push_back(v);
    };
    for (int i = 0; i < n; ++i) varredura(i, 0, 0, 0, 1);
    for (int i = 0; i < n; ++i) varredura(i, 1, 5, 0, 0);
    for (int i = 0; i < n; ++i) varredura(i, 6, 63, 0, 0);
    for (int i = 0; i < n; ++i) varredura(i, 0, 0, 1, 0);
    c.scan_info = roteiro.data();
    c.num_scans = int(roteiro.size());
  }
  std::string Grava(const std::string& amostras, int componentes) {
    jpeg_start_compress(&c, TRUE);
    const size_t linha = size_t(c.image_width) * componentes;
    while (c.next_scanline < c.image_height) {
      auto* l = reinterpret_cast<JSAMPROW>(const_cast<char*>(amostras.data() + linha * c.next_scanline));
      jpeg_write_scanlines(&c, &l, 1);
    }
    jpeg_finish_compress(&c);
    return std::string(reinterpret_cast<char*>(saida), tamanho);
  }
};

}  // namespace

std::string JpegDeTintas(int w, int h, const std::string& tintas, CodificacaoJpeg como, int qualidade,
                         ArranjoJpeg arranjo, int reinicio) {
  Compressor k;
  k.c.image_width = JDIMENSION(w);
  k.c.image_height = JDIMENSION(h);
  k.c.input_components = 4;
  k.c.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&k.c);
  jpeg_set_quality(&k.c, qualidade, TRUE);
  std::string amostras = tintas;
  if (como == CodificacaoJpeg::Ycck) jpeg_set_colorspace(&k.c, JCS_YCCK);
  // Without Adobe's marker the samples are the inks; with it (always with YCCK) they are stored
  // inverted, as Adobe's tools write them.
  k.c.write_Adobe_marker = como != CodificacaoJpeg::Cmyk;
  if (como != CodificacaoJpeg::Cmyk)
    for (char& a : amostras) a = char(255 - uint8_t(a));
  k.Arranja(arranjo, reinicio);
  return k.Grava(amostras, 4);
}

std::string JpegSemEspacoDeCor(int w, int h, int componentes, const std::string& amostras) {
  Compressor k;
  k.c.image_width = JDIMENSION(w);
  k.c.image_height = JDIMENSION(h);
  k.c.input_components = componentes;
  k.c.in_color_space = JCS_UNKNOWN;
  jpeg_set_defaults(&k.c);
  return k.Grava(amostras, componentes);
}

std::string JpegCodificado(const TImagemRGB& img, CodificacaoJpeg como, int qualidade, ArranjoJpeg arranjo,
                           int reinicio) {
  const size_t n = size_t(img.largura) * size_t(img.altura);
  if (como == CodificacaoJpeg::Cmyk || como == CodificacaoJpeg::CmykAdobe || como == CodificacaoJpeg::Ycck) {
    std::string tintas(n * 4, '\0');
    for (size_t i = 0; i < n; ++i)
      for (int k = 0; k < 3; ++k) tintas[i * 4 + k] = char(255 - uint8_t(img.rgb[i * 3 + k]));
    return JpegDeTintas(img.largura, img.altura, tintas, como, qualidade, arranjo, reinicio);
  }
  Compressor k;
  k.c.image_width = JDIMENSION(img.largura);
  k.c.image_height = JDIMENSION(img.altura);
  std::string amostras = img.rgb;
  if (como == CodificacaoJpeg::Cinza) {
    amostras.assign(n, '\0');
    for (size_t i = 0; i < n; ++i)
      amostras[i] = char((uint8_t(img.rgb[i * 3]) + uint8_t(img.rgb[i * 3 + 1]) + uint8_t(img.rgb[i * 3 + 2])) / 3);
    k.c.input_components = 1;
    k.c.in_color_space = JCS_GRAYSCALE;
  } else {
    k.c.input_components = 3;
    k.c.in_color_space = JCS_RGB;
  }
  jpeg_set_defaults(&k.c);
  jpeg_set_quality(&k.c, qualidade, TRUE);
  k.Arranja(como == CodificacaoJpeg::Progressivo ? ArranjoJpeg::Progressivo : arranjo, reinicio);
  return k.Grava(amostras, k.c.input_components);
}

std::string ComVarredurasVazias(const std::string& jpeg, int largura, int altura, int n) {
  if (jpeg.size() < 4 || jpeg.compare(jpeg.size() - 2, 2, "\xFF\xD9") != 0)
    throw std::invalid_argument("JPEG sem fim");
  // An AC table (slot 0, the luminance's) of one code, "0", for EOB14: a run of 2^14 + 14 bits
  // of blocks with nothing more in the band.
  const std::string dht = std::string("\xFF\xC4\x00\x14\x10\x01", 6) + std::string(15, '\0') + "\xE0";
  // A scan of the luminance (component 1) alone, band 63..63, first pass: runs of 16384 empty
  // blocks over all its blocks, the last byte filled with ones.
  const long blocos = long((largura + 7) / 8) * long((altura + 7) / 8);
  const long corridas = (blocos + 16383) / 16384;
  std::vector<bool> bits;
  for (long i = 0; i < corridas; ++i) bits.insert(bits.end(), 15, false);
  while (bits.size() % 8) bits.push_back(true);
  std::string dados;
  for (size_t i = 0; i < bits.size(); i += 8) {
    unsigned char b = 0;
    for (size_t k = 0; k < 8; ++k) b = static_cast<unsigned char>(b << 1 | (bits[i + k] ? 1 : 0));
    dados += char(b);
  }
  const std::string varredura = std::string("\xFF\xDA\x00\x08\x01\x01\x00\x3F\x3F\x00", 10) + dados;
  std::string r = jpeg.substr(0, jpeg.size() - 2) + dht;
  r.reserve(r.size() + varredura.size() * size_t(n) + 2);
  for (int i = 0; i < n; ++i) r += varredura;
  return r + "\xFF\xD9";
}

}  // namespace quirel::test

namespace quirel::test {

std::string BlocoExif(int orientacao, bool motorola) {
  std::string t;
  auto u16 = [&](uint32_t v) {
    if (motorola) t += {char(v >> 8), char(v & 0xFF)};
    else t += {char(v & 0xFF), char(v >> 8)};
  };
  auto u32 = [&](uint32_t v) {
    if (motorola) u16(v >> 16), u16(v & 0xFFFF);
    else u16(v & 0xFFFF), u16(v >> 16);
  };
  t += motorola ? "MM" : "II";
  u16(42);
  u32(8);   // the first IFD right after the header
  // Three entries (2 + 3 * 12 bytes) and the next IFD's offset (4): the values after them, at 50.
  u16(3);
  u16(0x010F);   // Make: ASCII, 6 bytes, at 50
  u16(2);
  u32(6);
  u32(50);
  u16(0x0112);   // Orientation: SHORT, one, in the entry (left-justified, the rest zero)
  u16(3);
  u32(1);
  u16(uint32_t(orientacao));
  u16(0);
  u16(0x011A);   // XResolution: RATIONAL, one, at 56
  u16(5);
  u32(1);
  u32(56);
  u32(0);   // no next IFD
  t += std::string("Quirel", 6);
  u32(72);
  u32(1);
  return std::string("Exif\0\0", 6) + t;
}

std::string ComApp1(const std::string& jpeg, const std::string& conteudo) {
  const size_t n = conteudo.size() + 2;
  if (jpeg.size() < 2 || n > 0xFFFF) throw std::invalid_argument("APP1 impossível");
  return jpeg.substr(0, 2) + "\xFF\xE1" + char(n >> 8) + char(n & 0xFF) + conteudo + jpeg.substr(2);
}

}  // namespace quirel::test
