#include "platform/os/imagem.h"

// jpeglib.h needs the standard types declared first.
#include <cstdio>
#include <cstring>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <exception>
#include <vector>

#include "platform/os/os.h"
#include "platform/rtl/sysutils.h"

namespace {

// Why a picture of the dimensions its header declares is not decoded; "" when it may be.
std::string ForaDoLimite(int64_t w, int64_t h) {
  if (w <= 0 || h <= 0) return "Imagem sem tamanho";
  if (w <= kLadoMaximoImagem && h <= kLadoMaximoImagem && w * h <= kPixelsMaximosImagem) return "";
  return "Imagem grande demais: " + std::to_string(w) + " x " + std::to_string(h) + " pixels (o máximo é " +
         std::to_string(kLadoMaximoImagem) + " pixels de lado e " + std::to_string(kPixelsMaximosImagem / 1'000'000) +
         " milhões de pixels)";
}

// ---- JPEG

struct ErroJpeg {
  jpeg_error_mgr pub;
  jpeg_progress_mgr progresso;
  std::jmp_buf volta;
  bool semMaisDados = false;   // the data ended (the decoder goes on as if it met its end marker)
  bool cortado = false;        // ... and the picture needed more of it
  bool varreduras = false;     // more scans than a picture has
};

// Why the decoder stopped, in words a person reads: its own messages are a programmer's English.
std::string CausaJpeg(const ErroJpeg& e) {
  if (e.varreduras)
    return "JPEG com varreduras demais: mais de " + std::to_string(kVarredurasMaximasJpeg) +
           " (um JPEG progressivo comum tem cerca de 10)";
  if (e.cortado || e.semMaisDados) return "JPEG cortado: o arquivo termina antes do fim da imagem";
  switch (e.pub.msg_code) {
    case JERR_INPUT_EMPTY:
    case JERR_INPUT_EOF:
    case JERR_NO_IMAGE:
    case JERR_SOF_NO_SOS:
      return "JPEG cortado: o arquivo termina antes do fim da imagem";
    case JERR_CONVERSION_NOTIMPL:
    case JERR_BAD_J_COLORSPACE:
    case JERR_BAD_IN_COLORSPACE:
    case JERR_COMPONENT_COUNT:
      return "JPEG com cores que o programa não lê";
    case JERR_BAD_PRECISION:
    case JERR_SOF_UNSUPPORTED:
    case JERR_ARITH_NOTIMPL:
    case JERR_NOTIMPL:
    case JERR_NOT_COMPILED:
    case JERR_CCIR601_NOTIMPL:
    case JERR_FRACT_SAMPLE_NOTIMPL:
      return "JPEG de um tipo que o programa não lê";
    case JERR_OUT_OF_MEMORY:
    case JERR_IMAGE_TOO_BIG:
    case JERR_WIDTH_OVERFLOW:
      return "JPEG grande demais para a memória disponível";
    default:
      return "JPEG danificado: os dados da imagem não podem ser lidos";
  }
}

void SaiJpeg(j_common_ptr c) { std::longjmp(reinterpret_cast<ErroJpeg*>(c->err)->volta, 1); }

// Warnings are let pass (a stray byte leaves a picture readable) but for the data ending before
// the picture does: the decoder would fill the rest with grey and call it a picture. A file
// whose data is whole and only lacks the end marker (some programs leave it out) is read.
void AvisoJpeg(j_common_ptr c, int nivel) {
  auto* e = reinterpret_cast<ErroJpeg*>(c->err);
  if (nivel >= 0) return;
  if (c->err->msg_code == JWRN_JPEG_EOF) e->semMaisDados = true;
  if (c->err->msg_code == JWRN_HIT_MARKER && e->semMaisDados) {
    e->cortado = true;
    std::longjmp(e->volta, 1);
  }
}

// Called by the decoder as it absorbs a many-scan file, row by row of each scan: a file padded
// with empty scans (each one costs a pass over the whole picture) is stopped at the first one
// beyond what any picture needs, instead of decoding for minutes.
void ContaVarreduras(j_common_ptr c) {
  auto* d = reinterpret_cast<j_decompress_ptr>(c);
  if (d->input_scan_number > kVarredurasMaximasJpeg) {
    reinterpret_cast<ErroJpeg*>(c->err)->varreduras = true;
    std::longjmp(reinterpret_cast<ErroJpeg*>(c->err)->volta, 1);
  }
}

// CMYK samples as RGB. Adobe's files (those with its APP14 marker, every YCCK one among them)
// hold the inks inverted, 255 for no ink; others hold the ink itself.
void CmykParaRgb(const unsigned char* cmyk, char* rgb, size_t pixels, bool invertido) {
  for (size_t i = 0; i < pixels; ++i, cmyk += 4, rgb += 3) {
    unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!invertido) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    rgb[0] = char((c * k + 127) / 255);
    rgb[1] = char((m * k + 127) / 255);
    rgb[2] = char((y * k + 127) / 255);
  }
}

bool LeJpeg(std::string_view bytes, TImagemRGB& img, std::string& erro, int ladoMaximo) {
  jpeg_decompress_struct c;
  ErroJpeg e;
  c.err = jpeg_std_error(&e.pub);
  e.pub.error_exit = SaiJpeg;
  e.pub.emit_message = AvisoJpeg;
  e.progresso.progress_monitor = ContaVarreduras;
  // Kept outside the jump: a longjmp must not skip a destructor.
  std::string rgb;
  std::vector<unsigned char> cmyk;
  if (setjmp(e.volta)) {
    jpeg_destroy_decompress(&c);
    erro = CausaJpeg(e);
    return false;
  }
  jpeg_create_decompress(&c);
  c.progress = &e.progresso;
  jpeg_mem_src(&c, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&c, TRUE);
  if (erro = ForaDoLimite(c.image_width, c.image_height); !erro.empty()) {
    jpeg_destroy_decompress(&c);
    return false;
  }
  // Print shops deliver CMYK (or its YCCK coding); the decoder gives it as CMYK, made RGB here.
  const bool emCmyk = c.jpeg_color_space == JCS_CMYK || c.jpeg_color_space == JCS_YCCK;
  c.out_color_space = emCmyk ? JCS_CMYK : JCS_RGB;
  c.dct_method = JDCT_IFAST;   // photos are read for speed, as the screens ask
  // A picture wanted smaller is decoded at the least fraction (1/2, 1/4, 1/8) that still
  // leaves its longer side at least the size wanted.
  if (ladoMaximo > 0) {
    const unsigned lado = std::max(c.image_width, c.image_height);
    c.scale_num = 1;
    c.scale_denom = 1;
    for (unsigned d = 8; d > 1; d /= 2)
      if ((lado + d - 1) / d >= unsigned(ladoMaximo)) {
        c.scale_denom = d;
        break;
      }
  }
  jpeg_start_decompress(&c);
  const size_t linha = size_t(c.output_width) * 3;
  rgb.assign(linha * c.output_height, '\0');
  if (emCmyk) cmyk.resize(size_t(c.output_width) * 4);
  while (c.output_scanline < c.output_height) {
    char* destino = rgb.data() + linha * c.output_scanline;
    auto* l = emCmyk ? cmyk.data() : reinterpret_cast<unsigned char*>(destino);
    jpeg_read_scanlines(&c, &l, 1);
    if (emCmyk) CmykParaRgb(cmyk.data(), destino, c.output_width, c.saw_Adobe_marker);
  }
  img.largura = int(c.output_width);
  img.altura = int(c.output_height);
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
  img.rgb = std::move(rgb);
  return true;
}

// ---- PNG

struct LeituraPng {
  std::string_view bytes;
  size_t pos = 0;
};

// The reading's own error text, for the cause it is given.
constexpr const char* kPngCortado = "arquivo cortado";

void LePngMemoria(png_structp p, png_bytep dados, png_size_t n) {
  auto* l = static_cast<LeituraPng*>(png_get_io_ptr(p));
  if (n > l->bytes.size() - l->pos) png_error(p, kPngCortado);
  std::memcpy(dados, l->bytes.data() + l->pos, n);
  l->pos += n;
}

void AvisoPng(png_structp, png_const_charp) {}
// Errors end the reading; the library's text is kept for the caller to tell its cause.
void ErroPng(png_structp p, png_const_charp msg) {
  if (auto* texto = static_cast<std::string*>(png_get_error_ptr(p))) *texto = msg ? msg : "";
  png_longjmp(p, 1);
}

// The cause of a refused PNG in words a person reads (libpng's texts are English).
std::string CausaPng(const std::string& texto) {
  if (texto == kPngCortado || texto == "Not enough image data" || texto == "Read Error")
    return "PNG cortado: o arquivo termina antes do fim da imagem";
  if (texto.find("CRC") != std::string::npos) return "PNG danificado: um bloco do arquivo não confere com seu CRC";
  if (texto.find("memory") != std::string::npos) return "PNG grande demais para a memória disponível";
  return "PNG danificado: os dados da imagem não podem ser lidos";
}

bool LePng(std::string_view bytes, TImagemRGB& img, std::string& erro) {
  std::string texto;
  png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, &texto, ErroPng, AvisoPng);
  if (!p) {
    erro = "PNG não pode ser lido: sem memória";
    return false;
  }
  png_infop info = png_create_info_struct(p);
  LeituraPng leitura{bytes};
  std::vector<unsigned char> rgba;
  std::vector<png_bytep> linhas;
  if (setjmp(png_jmpbuf(p))) {
    png_destroy_read_struct(&p, &info, nullptr);
    erro = CausaPng(texto);
    return false;
  }
  png_set_read_fn(p, &leitura, LePngMemoria);
  png_read_info(p, info);
  png_uint_32 w = png_get_image_width(p, info), h = png_get_image_height(p, info);
  if (erro = ForaDoLimite(w, h); !erro.empty()) {
    png_destroy_read_struct(&p, &info, nullptr);
    return false;
  }
  // Every kind of PNG becomes 8-bit RGBA.
  png_set_expand(p);
  png_set_strip_16(p);
  png_set_gray_to_rgb(p);
  png_set_add_alpha(p, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(p);
  png_read_update_info(p, info);
  rgba.assign(size_t(w) * h * 4, 0);
  linhas.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) linhas[y] = rgba.data() + size_t(y) * w * 4;
  png_read_image(p, linhas.data());
  png_read_end(p, nullptr);
  png_destroy_read_struct(&p, &info, nullptr);
  img.largura = int(w);
  img.altura = int(h);
  img.rgb.assign(size_t(w) * h * 3, '\0');
  for (size_t i = 0, n = size_t(w) * h; i < n; ++i) {
    unsigned a = rgba[i * 4 + 3];
    for (int k = 0; k < 3; ++k)   // over white
      img.rgb[i * 3 + k] = char((rgba[i * 4 + k] * a + 255 * (255 - a) + 127) / 255);
  }
  return true;
}

// ---- BMP

uint32_t U32(std::string_view b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t U16(std::string_view b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

bool LeBmp(std::string_view b, TImagemRGB& img, std::string& erro) {
  erro = "BMP inválido";
  if (b.size() < 54) return false;
  uint32_t inicio = U32(b, 10), cab = U32(b, 14);
  if (cab < 40 || 14 + uint64_t(cab) > b.size()) return false;
  int64_t w = int32_t(U32(b, 18)), h = int32_t(U32(b, 22));
  uint16_t bits = U16(b, 28);
  uint32_t compressao = U32(b, 30), cores = U32(b, 46);
  bool deCimaParaBaixo = h < 0;
  if (deCimaParaBaixo) h = -h;
  if (w <= 0 || h <= 0) {
    erro = "BMP com tamanho inválido";
    return false;
  }
  if (erro = ForaDoLimite(w, h); !erro.empty()) return false;
  erro = "BMP inválido";
  if (compressao != 0 && !(compressao == 3 && bits == 32)) {
    erro = "BMP comprimido não é aceito";
    return false;
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
  std::vector<uint32_t> paleta;
  if (bits <= 8) {
    size_t n = cores ? cores : size_t(1) << bits;
    if (n > 256) return false;
    size_t at = 14 + cab;
    if (at + n * 4 > b.size()) return false;
    for (size_t i = 0; i < n; ++i) paleta.push_back(U32(b, at + i * 4));
  }
  const uint64_t passo = (uint64_t(w) * bits + 31) / 32 * 4;
  if (inicio > b.size() || passo * uint64_t(h) > b.size() - inicio) {
    erro = "BMP cortado";
    return false;
  }
  std::string rgb(size_t(w) * size_t(h) * 3, '\0');
  for (int64_t y = 0; y < h; ++y) {
    size_t linha = inicio + size_t(passo) * size_t(deCimaParaBaixo ? y : h - 1 - y);
    char* d = rgb.data() + size_t(y) * size_t(w) * 3;
    for (int64_t x = 0; x < w; ++x, d += 3) {
      uint32_t bgr;
      if (bits == 24 || bits == 32) {
        size_t at = linha + size_t(x) * (bits / 8);
        bgr = uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16;
      } else {
        size_t bit = size_t(x) * bits;
        unsigned v = (uint8_t(b[linha + bit / 8]) >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        if (v >= paleta.size()) return false;
        bgr = paleta[v];
      }
      d[0] = char((bgr >> 16) & 0xFF);
      d[1] = char((bgr >> 8) & 0xFF);
      d[2] = char(bgr & 0xFF);
    }
  }
  img.largura = int(w);
  img.altura = int(h);
  img.rgb = std::move(rgb);
  erro.clear();
  return true;
}

}  // namespace

TFormatoImagem FormatoDaImagem(std::string_view b) {
  if (b.size() >= 3 && uint8_t(b[0]) == 0xFF && uint8_t(b[1]) == 0xD8 && uint8_t(b[2]) == 0xFF) return TFormatoImagem::Jpeg;
  if (b.size() >= 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return TFormatoImagem::Png;
  if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return TFormatoImagem::Bmp;
  return TFormatoImagem::Desconhecido;
}

bool DecodificaImagem(std::string_view bytes, TImagemRGB& img, std::string& erro, int ladoMaximo) {
  img = TImagemRGB{};
  erro.clear();
  bool ok = false;
  switch (FormatoDaImagem(bytes)) {
    case TFormatoImagem::Jpeg: ok = LeJpeg(bytes, img, erro, ladoMaximo); break;
    case TFormatoImagem::Png: ok = LePng(bytes, img, erro); break;
    case TFormatoImagem::Bmp: ok = LeBmp(bytes, img, erro); break;
    case TFormatoImagem::Desconhecido: erro = "Formato de imagem desconhecido"; break;
  }
  if (!ok) img = TImagemRGB{};
  else if (ladoMaximo > 0 && std::max(img.largura, img.altura) > ladoMaximo) img = ReduzImagem(img, ladoMaximo);
  return ok;
}

std::string LeBytesDeImagem(const std::string& arquivo, std::string& bytes) {
  bytes.clear();
  try {
    bytes = LoadRegularFile(arquivo, kMaiorArquivoDeImagem);
    return "";
  } catch (const std::exception& e) {
    return e.what();
  }
}

std::string LeArquivoDeImagem(const std::string& arquivo, TImagemRGB& img, int ladoMaximo) {
  img = TImagemRGB{};
  std::string bytes;
  if (std::string erro = LeBytesDeImagem(arquivo, bytes); !erro.empty()) return erro;
  std::string erro;
  if (!DecodificaImagem(bytes, img, erro, ladoMaximo)) return arquivo + ": " + erro;
  return "";
}

TImagemRGB ReduzImagem(const TImagemRGB& img, int ladoMaximo) {
  const int w = img.largura, h = img.altura;
  if (img.Vazia() || ladoMaximo <= 0 || std::max(w, h) <= ladoMaximo ||
      img.rgb.size() < size_t(w) * size_t(h) * 3)
    return img;
  const double escala = double(ladoMaximo) / std::max(w, h);
  TImagemRGB r;
  r.largura = std::clamp(int(std::lround(w * escala)), 1, ladoMaximo);
  r.altura = std::clamp(int(std::lround(h * escala)), 1, ladoMaximo);
  r.rgb.assign(size_t(r.largura) * size_t(r.altura) * 3, '\0');
  // Each new pixel covers whole source pixels: columns [x0(i), x0(i + 1)), rows likewise.
  auto inicio = [](int i, int de, int para) { return int(int64_t(i) * de / para); };
  std::vector<int> coluna(static_cast<size_t>(w));
  for (int i = 0; i < r.largura; ++i)
    for (int x = inicio(i, w, r.largura); x < inicio(i + 1, w, r.largura); ++x) coluna[size_t(x)] = i;
  std::vector<uint64_t> soma(size_t(r.largura) * 3);
  for (int j = 0; j < r.altura; ++j) {
    const int y0 = inicio(j, h, r.altura), y1 = inicio(j + 1, h, r.altura);
    std::fill(soma.begin(), soma.end(), 0);
    for (int y = y0; y < y1; ++y) {
      const auto* l = reinterpret_cast<const uint8_t*>(img.rgb.data()) + size_t(y) * size_t(w) * 3;
      for (int x = 0; x < w; ++x)
        for (int k = 0; k < 3; ++k) soma[size_t(coluna[size_t(x)]) * 3 + k] += l[size_t(x) * 3 + k];
    }
    char* d = r.rgb.data() + size_t(j) * size_t(r.largura) * 3;
    for (int i = 0; i < r.largura; ++i) {
      const uint64_t n = uint64_t(inicio(i + 1, w, r.largura) - inicio(i, w, r.largura)) * uint64_t(y1 - y0);
      for (int k = 0; k < 3; ++k) d[i * 3 + k] = char((soma[size_t(i) * 3 + k] + n / 2) / n);
    }
  }
  return r;
}

std::string CodificaJpeg(const TImagemRGB& img, int qualidade) {
  if (img.Vazia() || img.rgb.size() < size_t(img.largura) * img.altura * 3) return {};
  jpeg_compress_struct c;
  jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  unsigned char* saida = nullptr;
  unsigned long tamanho = 0;
  jpeg_mem_dest(&c, &saida, &tamanho);
  c.image_width = JDIMENSION(img.largura);
  c.image_height = JDIMENSION(img.altura);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, std::clamp(qualidade, 1, 100), TRUE);
  jpeg_start_compress(&c, TRUE);
  const size_t linha = size_t(img.largura) * 3;
  while (c.next_scanline < c.image_height) {
    auto* l = reinterpret_cast<JSAMPROW>(const_cast<char*>(img.rgb.data() + linha * c.next_scanline));
    jpeg_write_scanlines(&c, &l, 1);
  }
  jpeg_finish_compress(&c);
  std::string out(reinterpret_cast<char*>(saida), tamanho);
  jpeg_destroy_compress(&c);
  std::free(saida);
  return out;
}

namespace {
void EscrevePng(png_structp p, png_bytep dados, png_size_t n) {
  static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(dados), n);
}
void DescarregaPng(png_structp) {}
}  // namespace

std::string CodificaPng(const TImagemRGB& img) {
  if (img.Vazia() || img.rgb.size() < size_t(img.largura) * img.altura * 3) return {};
  png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ErroPng, AvisoPng);
  if (!p) return {};
  png_infop info = png_create_info_struct(p);
  std::string out;
  std::vector<png_bytep> linhas(size_t(img.altura));
  if (setjmp(png_jmpbuf(p))) {
    png_destroy_write_struct(&p, &info);
    return {};
  }
  png_set_write_fn(p, &out, EscrevePng, DescarregaPng);
  png_set_IHDR(p, info, png_uint_32(img.largura), png_uint_32(img.altura), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(p, 3);
  for (int y = 0; y < img.altura; ++y)
    linhas[size_t(y)] = reinterpret_cast<png_bytep>(const_cast<char*>(img.rgb.data() + size_t(y) * img.largura * 3));
  png_write_info(p, info);
  png_write_image(p, linhas.data());
  png_write_end(p, nullptr);
  png_destroy_write_struct(&p, &info);
  return out;
}

bool CarregaPicture(std::string_view bytes, TPicture& p) {
  TImagemRGB img;
  std::string erro;
  if (!DecodificaImagem(bytes, img, erro) || !p.LoadFromPng(CodificaPng(img))) {
    p.Clear();
    return false;
  }
  return true;
}
