#include "platform/report/desenhos.h"

#include <cairo.h>
#include <qrencode.h>
#include <zint.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/os/imagem.h"

namespace rpt {
namespace {

// The least resolution a picture is drawn at: what a printer puts on paper. A logo of a phone
// camera's 4000 x 3000 pixels in a box of two centimetres is embedded at this, not whole (a
// DANFE of 31 MB that no mail server takes).
constexpr double kPontosPorPolegada = 300;
// What RecusaDaImagem decodes to tell whether a picture can be drawn (the whole file is read
// and judged): the least the decoder makes of it (an eighth of a JPEG's sides), at most this, kept
// to be drawn from. A phone's 4000 x 3000 logo comes as 500 x 375, its DANFE box (22 mm at
// 300 dpi, 260 pixels) drawn from it without decoding the file again.
constexpr int kLadoDaRecusa = 1024;
// Pictures kept decoded, the last ones drawn.
constexpr size_t kGuardadas = 8;

struct Superficie {
  cairo_surface_t* s = nullptr;
  ~Superficie() {
    if (s) cairo_surface_destroy(s);
  }
};

// A file as it stands now; a picture decoded from it is drawn again only while it is the same
// file, unchanged.
struct Identidade {
  dev_t dispositivo = 0;
  ino_t inode = 0;
  off_t tamanho = 0;
  int64_t alterado = 0;   // ns
  bool operator==(const Identidade&) const = default;
};

bool IdentidadeDe(const std::string& arquivo, Identidade& id) {
  struct stat st;
  if (::stat(arquivo.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  id = {st.st_dev, st.st_ino, st.st_size, int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
  return true;
}

// The pictures decoded for drawing, by file and size: a logo on every page of a document, in
// its PDF and at every repaint of its preview is decoded once, and the PDF embeds it once.
class Guardadas {
public:
  // The surface decoded at `lado`, or else the least one decoded larger than it (to be brought
  // down), a reference of the caller's own; null when the file has none.
  cairo_surface_t* Acha(const std::string& arquivo, const Identidade& id, int lado, bool& exata) {
    std::lock_guard<std::mutex> trava(m_);
    auto achada = itens_.end();
    for (auto it = itens_.begin(); it != itens_.end(); ++it)
      if (it->arquivo == arquivo && it->id == id && it->lado >= lado && (achada == itens_.end() || it->lado < achada->lado))
        achada = it;
    if (achada == itens_.end()) return nullptr;
    exata = achada->lado == lado;
    std::rotate(itens_.begin(), achada, achada + 1);   // the most recent first
    return cairo_surface_reference(itens_.front().s);
  }
  void Guarda(const std::string& arquivo, const Identidade& id, int lado, cairo_surface_t* s) {
    std::lock_guard<std::mutex> trava(m_);
    for (auto it = itens_.begin(); it != itens_.end();)
      if (it->arquivo == arquivo && it->lado == lado) {
        cairo_surface_destroy(it->s);
        it = itens_.erase(it);
      } else {
        ++it;
      }
    if (itens_.size() >= kGuardadas) {
      cairo_surface_destroy(itens_.back().s);
      itens_.pop_back();
    }
    itens_.insert(itens_.begin(), {arquivo, id, lado, cairo_surface_reference(s)});
  }

private:
  struct Item {
    std::string arquivo;
    Identidade id;
    int lado;
    cairo_surface_t* s;
  };
  std::mutex m_;
  std::vector<Item> itens_;
};

Guardadas& Recentes() {
  static Guardadas* g = new Guardadas;   // never destroyed: drawing may go on while the program ends
  return *g;
}

// The picture in a surface whose creation is checked, as cairo refuses sizes and memory it cannot
// have; null, with the reason, when it cannot be.
cairo_surface_t* SuperficieDe(const TImagemRGB& img, const std::string& arquivo, std::string& erro) {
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

TImagemRGB ImagemDe(cairo_surface_t* s) {
  cairo_surface_flush(s);
  TImagemRGB img{cairo_image_surface_get_width(s), cairo_image_surface_get_height(s), {}};
  img.rgb.resize(size_t(img.largura) * size_t(img.altura) * 3);
  const unsigned char* src = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < img.altura; ++y) {
    const auto* px = reinterpret_cast<const uint32_t*>(src + size_t(y) * size_t(stride));
    char* l = img.rgb.data() + size_t(y) * size_t(img.largura) * 3;
    for (int x = 0; x < img.largura; ++x) {
      l[x * 3] = char((px[x] >> 16) & 0xFF);
      l[x * 3 + 1] = char((px[x] >> 8) & 0xFF);
      l[x * 3 + 2] = char(px[x] & 0xFF);
    }
  }
  return img;
}

// The picture as cairo draws it, at most `lado` pixels on its longer side: read through the one
// picture reader (a plain file within its size, dimensions judged before decoding, brought down
// on the way), or brought down from the same file decoded larger. With `ladoMinimo` (below
// `lado`) any size between the two does, the least the decoder makes, and any decoding kept of
// the file serves. Null, with the reason, when it cannot be.
cairo_surface_t* LerImagem(const std::string& arquivo, int lado, std::string& erro, int ladoMinimo = 0) {
  erro.clear();
  Identidade id;
  const bool identificado = IdentidadeDe(arquivo, id);
  TImagemRGB img;
  if (identificado) {
    bool exata = false;
    if (cairo_surface_t* s = Recentes().Acha(arquivo, id, ladoMinimo > 0 ? ladoMinimo : lado, exata)) {
      if (exata || std::max(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)) <= lado) return s;
      img = ReduzImagem(ImagemDe(s), lado);
      cairo_surface_destroy(s);
    }
  }
  if (img.Vazia()) {
    erro = LeArquivoDeImagem(arquivo, img, lado, ladoMinimo);
    if (!erro.empty()) return nullptr;
  }
  cairo_surface_t* s = SuperficieDe(img, arquivo, erro);
  // Kept under the size it was asked for, or, when any size would do, the size it has.
  if (s && identificado) Recentes().Guarda(arquivo, id, ladoMinimo > 0 ? std::max(img.largura, img.altura) : lado, s);
  return s;
}

// The pixels a picture needs on its longer side to fill a box of w x h points where `cr` draws:
// the box's longer side at the printer's resolution, or at the device's when it is finer (a
// preview zoomed in), in steps of 32 so that nearby sizes share one decoding. A picture fitted
// into the box never has a longer side than the box's.
int LadoParaACaixa(cairo_t* cr, double w, double h) {
  auto noDispositivo = [cr](double dx, double dy) {
    cairo_user_to_device_distance(cr, &dx, &dy);
    return std::hypot(dx, dy);
  };
  const double lado = std::max({noDispositivo(w, 0), noDispositivo(0, h), std::max(w, h) * kPontosPorPolegada / 72});
  if (!(lado > 0)) return 32;
  return int(std::min(std::ceil(lado / 32) * 32, double(kLadoMaximoImagem)));
}

}  // namespace

std::string RecusaDaImagem(const std::string& arquivo) {
  std::string erro;
  Superficie img{LerImagem(arquivo, kLadoDaRecusa, erro, 1)};
  return erro;
}

bool DesenharImagem(cairo_t* cr, const std::string& arquivo, double x, double y, double w, double h) {
  if (arquivo.empty() || !(w > 0) || !(h > 0)) return false;
  std::string erro;
  Superficie img{LerImagem(arquivo, LadoParaACaixa(cr, w, h), erro)};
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
