#include "platform/report/desenhos.h"

#include <cairo.h>
#include <jpeglib.h>
#include <qrencode.h>
#include <zint.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

namespace rpt {
namespace {

struct Superficie {
  cairo_surface_t* s = nullptr;
  ~Superficie() {
    if (s) cairo_surface_destroy(s);
  }
};

struct ErroJpeg {
  jpeg_error_mgr pub;
  std::jmp_buf volta;
};

void SairJpeg(j_common_ptr c) { std::longjmp(reinterpret_cast<ErroJpeg*>(c->err)->volta, 1); }

cairo_surface_t* LerJpeg(const std::string& arquivo) {
  FILE* f = std::fopen(arquivo.c_str(), "rb");
  if (!f) return nullptr;
  jpeg_decompress_struct c;
  ErroJpeg erro;
  c.err = jpeg_std_error(&erro.pub);
  erro.pub.error_exit = SairJpeg;
  cairo_surface_t* s = nullptr;
  if (setjmp(erro.volta)) {
    jpeg_destroy_decompress(&c);
    std::fclose(f);
    if (s) cairo_surface_destroy(s);
    return nullptr;
  }
  jpeg_create_decompress(&c);
  jpeg_stdio_src(&c, f);
  jpeg_read_header(&c, TRUE);
  c.out_color_space = JCS_RGB;
  jpeg_start_decompress(&c);
  s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, c.output_width, c.output_height);
  unsigned char* dst = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  std::vector<unsigned char> linha(c.output_width * 3);
  while (c.output_scanline < c.output_height) {
    unsigned char* l = linha.data();
    int y = c.output_scanline;
    jpeg_read_scanlines(&c, &l, 1);
    auto* px = reinterpret_cast<uint32_t*>(dst + y * stride);
    for (unsigned x = 0; x < c.output_width; ++x)
      px[x] = 0xFF000000u | (uint32_t(linha[x * 3]) << 16) | (uint32_t(linha[x * 3 + 1]) << 8) | linha[x * 3 + 2];
  }
  cairo_surface_mark_dirty(s);
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
  std::fclose(f);
  return s;
}

cairo_surface_t* LerImagem(const std::string& arquivo) {
  unsigned char assinatura[4] = {};
  {
    std::ifstream f(arquivo, std::ios::binary);
    if (!f.read(reinterpret_cast<char*>(assinatura), 4)) return nullptr;
  }
  if (assinatura[0] == 0x89 && assinatura[1] == 'P') {
    cairo_surface_t* s = cairo_image_surface_create_from_png(arquivo.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) return s;
    cairo_surface_destroy(s);
    return nullptr;
  }
  if (assinatura[0] == 0xFF && assinatura[1] == 0xD8) return LerJpeg(arquivo);
  return nullptr;
}

}  // namespace

bool DesenharImagem(cairo_t* cr, const std::string& arquivo, double x, double y, double w, double h) {
  if (arquivo.empty()) return false;
  Superficie img{LerImagem(arquivo)};
  if (!img.s) return false;
  double iw = cairo_image_surface_get_width(img.s), ih = cairo_image_surface_get_height(img.s);
  if (iw <= 0 || ih <= 0) return false;
  double esc = std::min(w / iw, h / ih);
  cairo_save(cr);
  cairo_translate(cr, x + (w - iw * esc) / 2, y + (h - ih * esc) / 2);
  cairo_scale(cr, esc, esc);
  cairo_set_source_surface(cr, img.s, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
  return true;
}

bool DesenharCode128(cairo_t* cr, const std::string& dados, double x, double y, double w, double h) {
  if (dados.empty()) return false;
  std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> s(ZBarcode_Create(), ZBarcode_Delete);
  s->symbology = BARCODE_CODE128;
  s->show_hrt = 0;
  s->whitespace_width = 10;   // quiet zones of ten modules, inside the box
  s->height = 50;
  if (ZBarcode_Encode_and_Buffer_Vector(s.get(), reinterpret_cast<const unsigned char*>(dados.data()),
                                        static_cast<int>(dados.size()), 0) >= ZINT_ERROR ||
      !s->vector || s->vector->width <= 0 || s->vector->height <= 0)
    return false;
  double sx = w / s->vector->width, sy = h / s->vector->height;
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (zint_vector_rect* r = s->vector->rectangles; r; r = r->next)
    cairo_rectangle(cr, x + r->x * sx, y + r->y * sy, r->width * sx, r->height * sy);
  cairo_fill(cr);
  cairo_restore(cr);
  return true;
}

bool DesenharQRCode(cairo_t* cr, const std::string& dados, double x, double y, double w, double h) {
  if (dados.empty()) return false;
  QRcode* q = QRcode_encodeString8bit(dados.c_str(), 0, QR_ECLEVEL_M);
  if (!q) return false;
  const int borda = 4;
  double lado = std::min(w, h), modulo = lado / (q->width + 2 * borda);
  double x0 = x + (w - lado) / 2 + borda * modulo, y0 = y + (h - lado) / 2 + borda * modulo;
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (int i = 0; i < q->width; ++i)
    for (int j = 0; j < q->width; ++j)
      if (q->data[i * q->width + j] & 1) cairo_rectangle(cr, x0 + j * modulo, y0 + i * modulo, modulo, modulo);
  cairo_fill(cr);
  cairo_restore(cr);
  QRcode_free(q);
  return true;
}

}  // namespace rpt
