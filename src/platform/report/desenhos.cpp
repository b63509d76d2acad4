#include "platform/report/desenhos.h"

#include <cairo.h>
#include <qrencode.h>
#include <zint.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/os/imagem.h"

namespace rpt {
namespace {

struct Superficie {
  cairo_surface_t* s = nullptr;
  ~Superficie() {
    if (s) cairo_surface_destroy(s);
  }
};

// The picture as cairo draws it: read through the one picture reader (a plain file within its
// size, dimensions judged before decoding), then copied into a surface whose creation is checked,
// as cairo refuses sizes and memory it cannot have. Null, with the reason, when it cannot be.
cairo_surface_t* LerImagem(const std::string& arquivo, std::string& erro) {
  TImagemRGB img;
  erro = LeArquivoDeImagem(arquivo, img);
  if (!erro.empty()) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, img.largura, img.altura);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    erro = arquivo + ": " + cairo_status_to_string(cairo_surface_status(s));
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_surface_flush(s);
  unsigned char* dst = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  const auto* rgb = reinterpret_cast<const unsigned char*>(img.rgb.data());
  for (int y = 0; y < img.altura; ++y) {
    auto* px = reinterpret_cast<uint32_t*>(dst + size_t(y) * size_t(stride));
    const unsigned char* l = rgb + size_t(y) * size_t(img.largura) * 3;
    for (int x = 0; x < img.largura; ++x)
      px[x] = 0xFF000000u | (uint32_t(l[x * 3]) << 16) | (uint32_t(l[x * 3 + 1]) << 8) | l[x * 3 + 2];
  }
  cairo_surface_mark_dirty(s);
  return s;
}

}  // namespace

std::string RecusaDaImagem(const std::string& arquivo) {
  std::string erro;
  Superficie img{LerImagem(arquivo, erro)};
  return erro;
}

bool DesenharImagem(cairo_t* cr, const std::string& arquivo, double x, double y, double w, double h) {
  if (arquivo.empty()) return false;
  std::string erro;
  Superficie img{LerImagem(arquivo, erro)};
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
