// Drawing prepared pages with cairo and pango: onto any cairo context (preview), into PDF files
// and into page pictures.
#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/report/desenhos.h"
#include "platform/report/medida.h"
#include "platform/report/report.h"
#include "platform/report/texto.h"

using rpt::Element;

namespace {

constexpr double kPt = 72.0 / 25.4;     // points per millimetre
constexpr double kInset = 0.5;          // mm between a text and the sides of its box

// A pango context whose font sizes are points in the cairo user space, laid out without hinting,
// so a page breaks its lines the same way on paper, in a PDF and in the preview at any zoom.
PangoContext* MakeContext(cairo_t* cr) {
  PangoContext* ctx = pango_cairo_create_context(cr);
  pango_cairo_context_set_resolution(ctx, 72);
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(ctx, fo);
  cairo_font_options_destroy(fo);
  pango_context_set_round_glyph_positions(ctx, FALSE);
  return ctx;
}

}  // namespace

namespace rpt {

// Texts on one line, laid out as the layout would lay them out, without its general machinery.
// A text of printable Latin-1 characters (no controls, tabs or line breaks) is one run of one font
// and one direction, whatever it says: every character is left-to-right or neutral, and its script
// is Latin when it holds a Latin letter and common otherwise. When the first font the description
// gives covers every character, the layout would give that run the analysis (font, script,
// language, level) it gives any other such text, so one itemization of a sample per font and
// script serves them all, and the text is only shaped, once per drawing of the report. Anything
// else (other characters, a font that lacks one, a text wider than its box, which the layout
// ellipsizes, wrapped texts) goes through the layout as before.
class Linhas {
public:
  explicit Linhas(PangoContext* ctx) : ctx_(ctx) {}
  ~Linhas() {
    for (auto& [chave, l] : linhas_) {
      if (l.glifos) pango_glyph_string_free(l.glifos);
      if (l.item) pango_item_free(l.item);
    }
    for (auto& [chave, a] : analises_)
      if (a.item) pango_item_free(a.item);
  }
  Linhas(const Linhas&) = delete;
  Linhas& operator=(const Linhas&) = delete;

  struct Linha {
    PangoItem* item = nullptr;           // the whole text, with its analysis
    PangoGlyphString* glifos = nullptr;
    int largura = 0, altura = 0, base = 0;   // logical width and height, baseline; Pango units
  };

  // The text shaped on one line; nullptr when it must go through the layout.
  const Linha* Achar(const PangoFontDescription* desc, const std::string& texto) {
    const int classe = Classe(texto);
    if (classe < 0) return nullptr;
    auto chave = std::make_pair(desc, texto);
    if (auto it = linhas_.find(chave); it != linhas_.end()) return it->second.glifos ? &it->second : nullptr;
    Linha& l = linhas_[chave];
    const Analise& a = AnaliseDe(desc, classe);
    if (!a.item || !Cobre(a, texto)) return nullptr;
    l.item = pango_item_copy(a.item);
    l.item->offset = 0;
    l.item->length = static_cast<int>(texto.size());
    l.item->num_chars = static_cast<int>(g_utf8_strlen(texto.data(), static_cast<gssize>(texto.size())));
    l.glifos = pango_glyph_string_new();
    pango_shape_with_flags(texto.data(), l.item->length, texto.data(), l.item->length, &l.item->analysis, l.glifos,
                           PANGO_SHAPE_NONE);
    for (int i = 0; i < l.glifos->num_glyphs; ++i)
      if (l.glifos->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG || l.glifos->glyphs[i].glyph == PANGO_GLYPH_EMPTY) {
        pango_glyph_string_free(l.glifos);
        l.glifos = nullptr;
        return nullptr;
      }
    PangoRectangle logico;
    pango_glyph_string_extents(l.glifos, l.item->analysis.font, nullptr, &logico);
    l.largura = logico.width;
    l.altura = logico.height;
    l.base = -logico.y;
    return &l;
  }

  // Adds the line's glyphs, placed where the layout would draw them in a box whose top left
  // corner is the cairo current point, to those waiting to be drawn; in a PDF, texts of one font
  // drawn one after another go to cairo in one call, instead of one operation each that the PDF
  // surface weighs against every other on the page. The glyph positions are the layout's
  // arithmetic on that current point (as cairo keeps it), so the glyphs land on the same fractions
  // of a pixel.
  void Juntar(cairo_t* cr, const Linha& l, const std::string& texto, int deslocamento) {
    PangoFont* fonte = l.item->analysis.font;
    if (fonte != fonteDoLote_) {
      Descarregar(cr);
      fonteDoLote_ = fonte;
    }
    Posicionar(cr, l, texto, deslocamento);
    // A picture is drawn text by text, as the layout draws it: glyphs of two texts that touch one
    // pixel blend into it otherwise than when drawn in one go.
    if (!cairo_surface_has_show_text_glyphs(cairo_get_target(cr))) Descarregar(cr);
  }

  // The line drawn `escala` times its size, its top left corner at the cairo current point: a
  // figure wider than its box shrunk to the box's width. Its glyphs as they were shaped, under a
  // transformation that much smaller, in its font's face and size (cairo makes that face for the
  // transformation; pango's font, made for another, would be drawn at that one's size).
  void JuntarReduzida(cairo_t* cr, const Linha& l, const std::string& texto, double escala) {
    Descarregar(cr);
    double cx, cy;
    cairo_get_current_point(cr, &cx, &cy);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, escala, escala);
    cairo_move_to(cr, 0, 0);
    Posicionar(cr, l, texto, 0);
    cairo_scaled_font_t* fonte = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(l.item->analysis.font));
    cairo_matrix_t matriz;
    cairo_scaled_font_get_font_matrix(fonte, &matriz);
    cairo_font_options_t* opcoes = cairo_font_options_create();
    cairo_scaled_font_get_font_options(fonte, opcoes);
    cairo_set_font_face(cr, cairo_scaled_font_get_font_face(fonte));
    cairo_set_font_matrix(cr, &matriz);
    cairo_set_font_options(cr, opcoes);
    cairo_font_options_destroy(opcoes);
    Mostrar(cr, nullptr);
    cairo_restore(cr);
  }

  // Draws what is waiting; before anything else is drawn, so that nothing changes order.
  void Descarregar(cairo_t* cr) {
    if (!glifos_.empty()) Mostrar(cr, pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(fonteDoLote_)));
  }

private:
  // The line's glyphs where the layout would put them from the current point, with their
  // clusters (for the PDF's text: the glyphs that start at one character, and the bytes up to the
  // next cluster's), after those waiting.
  void Posicionar(cairo_t* cr, const Linha& l, const std::string& texto, int deslocamento) {
    double cx, cy;
    cairo_get_current_point(cr, &cx, &cy);
    const double y = cy + static_cast<double>(l.base) / PANGO_SCALE;
    const PangoGlyphString& g = *l.glifos;
    int x = deslocamento;
    for (int i = 0; i < g.num_glyphs; ++i) {
      const PangoGlyphInfo& gi = g.glyphs[i];
      const double gy =
          gi.geometry.y_offset == 0 ? y : cy + static_cast<double>(l.base + gi.geometry.y_offset) / PANGO_SCALE;
      glifos_.push_back({gi.glyph, cx + static_cast<double>(x + gi.geometry.x_offset) / PANGO_SCALE, gy});
      x += gi.geometry.width;
      if (i == 0 || g.log_clusters[i] != g.log_clusters[i - 1]) {
        int j = i + 1;
        while (j < g.num_glyphs && g.log_clusters[j] == g.log_clusters[i]) ++j;
        const int proximo = j < g.num_glyphs ? g.log_clusters[j] : static_cast<int>(texto.size());
        grupos_.push_back({proximo - g.log_clusters[i], j - i});
      }
    }
    texto_ += texto;
  }

  // Draws the glyphs waiting in `fonte` (null: the context's font).
  void Mostrar(cairo_t* cr, cairo_scaled_font_t* fonte) {
    if (fonte) cairo_set_scaled_font(cr, fonte);
    if (cairo_surface_has_show_text_glyphs(cairo_get_target(cr)))
      cairo_show_text_glyphs(cr, texto_.data(), static_cast<int>(texto_.size()), glifos_.data(),
                             static_cast<int>(glifos_.size()), grupos_.data(), static_cast<int>(grupos_.size()),
                             static_cast<cairo_text_cluster_flags_t>(0));
    else
      cairo_show_glyphs(cr, glifos_.data(), static_cast<int>(glifos_.size()));
    glifos_.clear();
    grupos_.clear();
    texto_.clear();
  }

  struct Analise {
    PangoItem* item = nullptr;   // the sample's single run
    bool cobre[256] = {};        // which Latin-1 characters its font has
  };

  // 0: Latin (holds a Latin letter), 1: common only; -1: anything else.
  static int Classe(std::string_view t) {
    bool latina = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
      const auto c = static_cast<unsigned char>(t[i]);
      unsigned cp;
      if (c >= 0x20 && c < 0x7F) {
        cp = c;
      } else if ((c == 0xC2 || c == 0xC3) && i + 1 < t.size() &&
                 (static_cast<unsigned char>(t[i + 1]) & 0xC0) == 0x80) {
        cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(t[++i]) & 0x3Fu);
        if (cp < 0xA0) return -1;   // the C1 controls
      } else {
        return -1;
      }
      if ((cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || cp == 0xAA || cp == 0xBA ||
          (cp >= 0xC0 && cp != 0xD7 && cp != 0xF7))
        latina = true;
    }
    return latina ? 0 : 1;
  }

  const Analise& AnaliseDe(const PangoFontDescription* desc, int classe) {
    auto chave = std::make_pair(desc, classe);
    if (auto it = analises_.find(chave); it != analises_.end()) return it->second;
    Analise& a = analises_[chave];
    const char* amostra = classe == 0 ? "Aa" : "0";
    pango_context_set_font_description(ctx_, desc);
    PangoAttrList* atributos = pango_attr_list_new();
    GList* itens = pango_itemize(ctx_, amostra, 0, static_cast<int>(std::strlen(amostra)), atributos, nullptr);
    pango_attr_list_unref(atributos);
    if (g_list_length(itens) == 1) {
      a.item = pango_item_copy(static_cast<PangoItem*>(itens->data));
      for (unsigned c = 0x20; c < 0x100; ++c)
        a.cobre[c] = (c < 0x7F || c >= 0xA0) && pango_font_has_char(a.item->analysis.font, static_cast<gunichar>(c));
    }
    g_list_free_full(itens, [](gpointer i) { pango_item_free(static_cast<PangoItem*>(i)); });
    return a;
  }

  static bool Cobre(const Analise& a, std::string_view t) {
    for (std::size_t i = 0; i < t.size(); ++i) {
      auto c = static_cast<unsigned char>(t[i]);
      if (c >= 0xC2) c = static_cast<unsigned char>(((c & 0x1Fu) << 6) | (static_cast<unsigned char>(t[++i]) & 0x3Fu));
      if (!a.cobre[c]) return false;
    }
    return true;
  }

  PangoContext* ctx_;
  PangoFont* fonteDoLote_ = nullptr;
  std::vector<cairo_glyph_t> glifos_;
  std::vector<cairo_text_cluster_t> grupos_;
  std::string texto_;
  std::map<std::pair<const PangoFontDescription*, std::string>, Linha> linhas_;
  std::map<std::pair<const PangoFontDescription*, int>, Analise> analises_;
};

}  // namespace rpt

namespace {

using rpt::Linhas;

// Where the layout puts a line of `largura` in a box of `caixa` (Pango units) by its alignment.
int DeslocamentoDaLinha(rpt::Align a, int caixa, int largura) {
  if (a == rpt::Align::Right) return caixa - largura;
  if (a != rpt::Align::Center) return 0;
  int x = (caixa - largura) / 2;
  // whole units on both sides: the layout keeps the line on a whole unit
  if (((caixa | largura) & (PANGO_SCALE - 1)) == 0) x = PANGO_UNITS_ROUND(x);
  return x;
}

// One line sits in the middle of its box (top `y`, height `h`), or at its top when it is the
// higher of the two; `altura` is the line's height in Pango units. The lines set here and those
// the layout sets are placed by this one rule, so that they land on the same spot.
double TopoDaLinha(double y, double h, int altura) {
  const double extra = h - static_cast<double>(altura) / PANGO_SCALE;
  return extra > 0 ? y + extra / 2 : y;
}

// The element's font, its box's inner width `caixa` (Pango units) and its alignment, with the
// layout's own attributes (`atributos`, may be null).
void CaixaDoTexto(PangoLayout* layout, const Element& e, int caixa, PangoAttrList* atributos) {
  pango_layout_set_attributes(layout, atributos);
  pango_layout_set_font_description(layout, e.fontDesc);
  pango_layout_set_width(layout, caixa);
  pango_layout_set_alignment(layout, e.align == rpt::Align::Right    ? PANGO_ALIGN_RIGHT
                                     : e.align == rpt::Align::Center ? PANGO_ALIGN_CENTER
                                                                     : PANGO_ALIGN_LEFT);
}

// A growing text laid out in its box: broken between words (inside a word wider than the box,
// without a hyphen the document does not have: a code or a unit reads as it is), never cut.
void TextoCrescente(PangoLayout* layout, const Element& e, int caixa, const std::string& texto) {
  PangoAttrList* atributos = pango_attr_list_new();
  pango_attr_list_insert(atributos, pango_attr_insert_hyphens_new(FALSE));
  CaixaDoTexto(layout, e, caixa, atributos);
  pango_attr_list_unref(atributos);
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
  pango_layout_set_single_paragraph_mode(layout, FALSE);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_height(layout, -1);
  pango_layout_set_text(layout, texto.data(), static_cast<int>(texto.size()));
}

// The height of the layout's first line, Pango units.
int AlturaDaPrimeira(PangoLayout* layout) {
  PangoRectangle r;
  pango_layout_line_get_extents(pango_layout_get_line_readonly(layout, 0), nullptr, &r);
  return r.height;
}

// The inner width of a text's box, Pango units; 0 when it has none.
int Caixa(const Element& e) {
  const double inner = (e.w - 2 * kInset) * kPt;
  return inner > 0 ? static_cast<int>(inner * PANGO_SCALE) : 0;
}

// A text that reads as a figure: digits with their separators, signs, "%" and "R$" (amounts,
// quantities, dates, document numbers and keys written out as text).
bool Figura(std::string_view t) {
  bool digito = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      digito = true;
    } else if (c == 'R' && i + 1 < t.size() && t[i + 1] == '$') {
      ++i;
    } else if (!std::strchr(".,-+/:%() ", c)) {
      return false;
    }
  }
  return digito;
}

// How much smaller a line `largura` wide (Pango units) is drawn to fit the inner width `caixa`:
// never below a quarter of a point.
double Reducao(const Element& e, int caixa, int largura) {
  const double tamanho = pango_font_description_get_size(e.fontDesc);
  const double menor = tamanho > 0 ? (PANGO_SCALE / 4.0) / tamanho : 0;
  return std::max(static_cast<double>(caixa) / largura, std::min(1.0, menor));
}

// A text drawn whole in its box (top-left corner x, y; `h` its own height, `alta` as its band
// grew; points). On its one line: laid out once, at its font's size, and when wider than the box
// drawn that much smaller. Wrapped within the box's height: its font shrunk until its lines fit
// there. Never cut.
void TextoInteiro(cairo_t* cr, PangoLayout* layout, const Element& e, int caixa, double x, double y, double h,
                  double alta, const std::string& texto) {
  CaixaDoTexto(layout, e, caixa, nullptr);
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
  pango_layout_set_height(layout, -1);
  if (!e.wrap) {
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    pango_layout_set_width(layout, -1);   // measured on its one line
    pango_layout_set_text(layout, texto.data(), static_cast<int>(texto.size()));
    int lw = 0, lh = 0;
    pango_layout_get_size(layout, &lw, &lh);
    if (lw <= caixa) {
      pango_layout_set_width(layout, caixa);
      cairo_move_to(cr, x + kInset * kPt, TopoDaLinha(y, h, lh));
      pango_cairo_show_layout(cr, layout);
      return;
    }
    // Drawn under a smaller transformation, with fonts pango makes for it (it draws a font made
    // for another one at that one's size).
    const double escala = Reducao(e, caixa, lw);
    PangoContext* ctx = pango_layout_get_context(layout);
    cairo_save(cr);
    cairo_translate(cr, x + kInset * kPt, TopoDaLinha(y, h, static_cast<int>(lh * escala)));
    cairo_scale(cr, escala, escala);
    pango_cairo_update_context(cr, ctx);
    pango_layout_context_changed(layout);
    cairo_move_to(cr, 0, 0);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    pango_cairo_update_context(cr, ctx);
    pango_layout_context_changed(layout);
    return;
  }
  pango_layout_set_single_paragraph_mode(layout, FALSE);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_text(layout, texto.data(), static_cast<int>(texto.size()));
  PangoFontDescription* fonte = pango_font_description_copy(e.fontDesc);
  const bool absoluto = pango_font_description_get_size_is_absolute(fonte);
  double tamanho = pango_font_description_get_size(fonte);
  const int limite = static_cast<int>(alta * PANGO_SCALE);
  for (int volta = 0; volta < 80; ++volta) {
    int lw = 0, lh = 0;
    pango_layout_get_size(layout, &lw, &lh);
    if (lh <= limite) break;
    if (tamanho <= PANGO_SCALE / 4) break;   // a quarter of a point: nothing smaller is drawn
    tamanho *= 0.95;
    if (absoluto)
      pango_font_description_set_absolute_size(fonte, tamanho);
    else
      pango_font_description_set_size(fonte, static_cast<int>(tamanho));
    pango_layout_set_font_description(layout, fonte);
  }
  cairo_move_to(cr, x + kInset * kPt, y);
  pango_cairo_show_layout(cr, layout);
  pango_layout_set_font_description(layout, e.fontDesc);
  pango_font_description_free(fonte);
}

struct CairoSurface {
  cairo_surface_t* s;
  ~CairoSurface() { cairo_surface_destroy(s); }
};
struct CairoContext {
  cairo_t* c;
  ~CairoContext() { cairo_destroy(c); }
};

}  // namespace

namespace rpt {

Medidor::Medidor()
    : superficie_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)),
      cr_(cairo_create(superficie_)),
      ctx_(MakeContext(cr_)),
      layout_(pango_layout_new(ctx_)) {}

Medidor::~Medidor() {
  g_object_unref(layout_);
  g_object_unref(ctx_);
  cairo_destroy(cr_);
  cairo_surface_destroy(superficie_);
}

double Medidor::Altura(const Element& e, const std::string& texto) {
  const int caixa = Caixa(e);
  if (texto.empty() || caixa <= 0) return e.h;
  auto [it, novo] = medidas_.try_emplace({&e, texto}, e.h);
  if (!novo) return it->second;
  TextoCrescente(layout_, e, caixa, texto);
  if (pango_layout_get_line_count(layout_) <= 1) return e.h;
  int largura, altura;
  pango_layout_get_size(layout_, &largura, &altura);
  // A hundredth of a millimetre more, so the drawing never finds one line too many.
  it->second = std::max(e.h, (static_cast<double>(altura) / PANGO_SCALE + 2 * Folga(e)) / kPt + 0.01);
  return it->second;
}

// Points above the first line of the growing text laid out in the layout: a wrapped text starts
// at its box's top, any other where its one line would be.
double Medidor::Folga(const Element& e) const {
  if (e.wrap) return 0;
  const double primeira = static_cast<double>(AlturaDaPrimeira(layout_)) / PANGO_SCALE;
  return std::max(0.0, e.h * kPt - primeira) / 2;
}

std::size_t Medidor::Corte(const Element& e, const std::string& texto, double altura) {
  const int caixa = Caixa(e);
  if (texto.empty() || caixa <= 0) return 0;
  TextoCrescente(layout_, e, caixa, texto);
  const double folga = Folga(e);
  const double limite = altura * kPt - folga - 0.01 * kPt;
  std::size_t corte = 0;
  PangoLayoutIter* it = pango_layout_get_iter(layout_);
  do {
    PangoRectangle r;
    pango_layout_iter_get_line_extents(it, nullptr, &r);
    if (static_cast<double>(r.y + r.height) / PANGO_SCALE > limite) {
      corte = static_cast<std::size_t>(pango_layout_iter_get_index(it));
      break;
    }
    corte = texto.size();
  } while (pango_layout_iter_next_line(it));
  pango_layout_iter_free(it);
  return std::min(corte, texto.size());
}

}  // namespace rpt

void TReport::PaintPage(int page, cairo_t* cr) const {
  PangoContext* ctx = MakeContext(cr);
  {
    Linhas linhas(ctx);
    PaintPage(page, cr, ctx, linhas);
  }
  g_object_unref(ctx);
}

void TReport::PaintPage(int page, cairo_t* cr, PangoContext* ctx, Linhas& linhas) const {
  const Page& pg = pages_.at(page);
  const rpt::Template& t = *tpl_;
  PangoLayout* layout = pango_layout_new(ctx);
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  for (const Placed& p : pg.items) {
    const Element& e = *p.element;
    double x = (t.marginLeft + p.left + e.x) * kPt;
    double y = (p.top + e.y + p.moveTop) * kPt;
    if (e.kind == Element::Kind::Line) {
      linhas.Descarregar(cr);
      cairo_set_line_width(cr, e.lineWidth);
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, (t.marginLeft + p.left + e.w) * kPt, (p.top + e.h + p.moveBottom) * kPt);
      cairo_stroke(cr);
      continue;
    }
    // The box as its band grew (frames, wrapped texts); a line of text, a picture or a symbol
    // keeps its own height at the box's top.
    const double w = e.w * kPt, h = e.h * kPt, caixaAlta = (e.h + p.moveBottom - p.moveTop) * kPt;
    if (e.frameTop || e.frameBottom || e.frameLeft || e.frameRight) {
      linhas.Descarregar(cr);
      cairo_set_line_width(cr, 0.5);
      auto edge = [&](double x1, double y1, double x2, double y2) {
        cairo_move_to(cr, x1, y1);
        cairo_line_to(cr, x2, y2);
      };
      if (e.frameTop) edge(x, y, x + w, y);
      if (e.frameBottom) edge(x, y + caixaAlta, x + w, y + caixaAlta);
      if (e.frameLeft) edge(x, y, x, y + caixaAlta);
      if (e.frameRight) edge(x + w, y, x + w, y + caixaAlta);
      cairo_stroke(cr);
    }
    if (e.kind != Element::Kind::Text) linhas.Descarregar(cr);
    if (e.kind == Element::Kind::Image) {
      rpt::DesenharImagem(cr, p.text, x, y, w, h);
      continue;
    }
    if (e.kind == Element::Kind::Barcode) {
      rpt::DesenharCode128(cr, p.text, x, y, w, h);
      continue;
    }
    if (e.kind == Element::Kind::QRCode) {
      rpt::DesenharQRCode(cr, p.text, x, y, w, h);
      continue;
    }
    if (p.text.empty()) continue;
    const int caixa = Caixa(e);
    if (caixa <= 0) continue;
    const bool inteiro = e.fit || (!e.wrap && (p.figura || Figura(p.text)));
    if (!e.wrap) {
      if (const Linhas::Linha* l = linhas.Achar(e.fontDesc, p.text)) {
        if (l->largura < caixa) {
          // Placed and drawn as the layout places and draws its one line.
          cairo_move_to(cr, x + kInset * kPt, TopoDaLinha(y, h, l->altura));
          linhas.Juntar(cr, *l, p.text, DeslocamentoDaLinha(e.align, caixa, l->largura));
          continue;
        }
        if (inteiro && !e.grow) {
          const double escala = Reducao(e, caixa, l->largura);
          cairo_move_to(cr, x + kInset * kPt, TopoDaLinha(y, h, static_cast<int>(l->altura * escala)));
          linhas.JuntarReduzida(cr, *l, p.text, escala);
          continue;
        }
      }
    }
    linhas.Descarregar(cr);
    if (e.grow) {
      // More than one line: all of them, the first where the one line would be; a wrapped
      // text's from the top of its box.
      TextoCrescente(layout, e, caixa, p.text);
      if (e.wrap || pango_layout_get_line_count(layout) > 1) {
        cairo_move_to(cr, x + kInset * kPt, e.wrap ? y : TopoDaLinha(y, h, AlturaDaPrimeira(layout)));
        pango_cairo_show_layout(cr, layout);
        continue;
      }
    }
    if (inteiro) {
      TextoInteiro(cr, layout, e, caixa, x, y, h, caixaAlta, p.text);
      continue;
    }
    CaixaDoTexto(layout, e, caixa, nullptr);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    if (e.wrap) {
      pango_layout_set_single_paragraph_mode(layout, FALSE);
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
      pango_layout_set_height(layout, static_cast<int>(caixaAlta * PANGO_SCALE));
    } else {
      pango_layout_set_single_paragraph_mode(layout, TRUE);
      pango_layout_set_height(layout, -1);
    }
    pango_layout_set_text(layout, p.text.data(), static_cast<int>(p.text.size()));
    double top = y;
    if (!e.wrap) {
      int lw, lh;
      pango_layout_get_size(layout, &lw, &lh);
      top = TopoDaLinha(y, h, lh);
    }
    cairo_move_to(cr, x + kInset * kPt, top);
    pango_cairo_show_layout(cr, layout);
  }
  linhas.Descarregar(cr);
  cairo_restore(cr);
  g_object_unref(layout);
}

TPageImage TReport::RenderPage(int page, double dpi) const {
  TPageImage img;
  double scale = dpi / 72.0;
  img.width = static_cast<int>(PageWidthPt() * scale + 0.5);
  img.height = static_cast<int>(PageHeightPt() * scale + 0.5);
  img.stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, img.width);
  img.pixels.assign(static_cast<size_t>(img.stride) * img.height, 0);
  CairoSurface s{cairo_image_surface_create_for_data(img.pixels.data(), CAIRO_FORMAT_ARGB32, img.width,
                                                     img.height, img.stride)};
  CairoContext c{cairo_create(s.s)};
  cairo_set_source_rgb(c.c, 1, 1, 1);
  cairo_paint(c.c);
  cairo_scale(c.c, scale, scale);
  PaintPage(page, c.c);
  cairo_surface_flush(s.s);
  return img;
}

namespace {

// cairo writes its output through this, into a file created exclusively beside the
// destination and renamed over it once complete (TAtomicFile).
cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
  try {
    static_cast<TAtomicFile*>(closure)->Write(std::string_view(reinterpret_cast<const char*>(data), length));
    return CAIRO_STATUS_SUCCESS;
  } catch (const Exception&) {
    return CAIRO_STATUS_WRITE_ERROR;
  }
}

}  // namespace

void TReport::SavePageToPNG(int page, const std::string& path, double dpi) const {
  TPageImage img = RenderPage(page, dpi);
  CairoSurface s{cairo_image_surface_create_for_data(img.pixels.data(), CAIRO_FORMAT_ARGB32, img.width,
                                                     img.height, img.stride)};
  try {
    TAtomicFile f(path);
    if (cairo_surface_write_to_png_stream(s.s, WriteToFile, &f) != CAIRO_STATUS_SUCCESS)
      throw Exception("cairo");
    f.Commit();
  } catch (const Exception&) {
    throw EReportError("Não foi possível gravar a imagem " + path);
  }
}

void TReport::SaveToPDF(const std::string& path) const {
  if (!tpl_ || pages_.empty()) throw EReportError("O relatório não foi preparado");
  // Written into a temporary file and renamed, so an interrupted export leaves no broken PDF.
  std::unique_ptr<TAtomicFile> f;
  try {
    f = std::make_unique<TAtomicFile>(path);
  } catch (const Exception&) {
    throw EReportError("Não foi possível gravar o PDF " + path);
  }
  cairo_status_t st;
  int falhou = -1;   // the page cairo could not draw
  {
    CairoSurface s{cairo_pdf_surface_create_for_stream(WriteToFile, f.get(), PageWidthPt(), PageHeightPt())};
    std::string title = DocumentTitle();
    rpt::TornarDesenhavel(title);
    if (!title.empty()) cairo_pdf_surface_set_metadata(s.s, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(s.s, CAIRO_PDF_METADATA_CREATOR, "QUIREL");
    {
      CairoContext c{cairo_create(s.s)};
      PangoContext* ctx = MakeContext(c.c);
      {
        Linhas linhas(ctx);   // a text repeated on many pages is shaped once
        for (int i = 0; i < PageCount() && falhou < 0; ++i) {
          PaintPage(i, c.c, ctx, linhas);
          cairo_show_page(c.c);
          // A drawing cairo refuses puts the context in error, and it then leaves every later
          // drawing and page undone while the file still comes out whole-looking: the document
          // is not written.
          if (cairo_status(c.c) != CAIRO_STATUS_SUCCESS) falhou = i;
        }
      }
      g_object_unref(ctx);
    }
    cairo_surface_finish(s.s);
    st = cairo_surface_status(s.s);
  }
  if (falhou >= 0)
    throw EReportError("Não foi possível desenhar a página " + std::to_string(falhou + 1) + " de " +
                       std::to_string(PageCount()) + " do relatório; o PDF " + path + " não foi gravado");
  if (st != CAIRO_STATUS_SUCCESS)
    throw EReportError("Não foi possível gravar o PDF " + path +
                       (st == CAIRO_STATUS_WRITE_ERROR ? ": erro ao escrever o arquivo"
                        : st == CAIRO_STATUS_NO_MEMORY ? ": memória insuficiente"
                                                       : " (erro " + std::to_string(static_cast<int>(st)) + " da cairo)"));
  try {
    f->Commit();
  } catch (const Exception&) {
    throw EReportError("Não foi possível gravar o PDF " + path);
  }
}
