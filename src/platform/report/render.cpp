// Drawing prepared pages with cairo and pango: onto any cairo context (preview), into PDF files
// and into page pictures.
#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <memory>

#include "platform/report/desenhos.h"
#include "platform/report/report.h"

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

struct CairoSurface {
  cairo_surface_t* s;
  ~CairoSurface() { cairo_surface_destroy(s); }
};
struct CairoContext {
  cairo_t* c;
  ~CairoContext() { cairo_destroy(c); }
};

}  // namespace

void TReport::PaintPage(int page, cairo_t* cr) const {
  const Page& pg = pages_.at(page);
  const rpt::Template& t = *tpl_;
  PangoContext* ctx = MakeContext(cr);
  PangoLayout* layout = pango_layout_new(ctx);
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  for (const Placed& p : pg.items) {
    const Element& e = *p.element;
    double x = (t.marginLeft + p.left + e.x) * kPt;
    double y = (p.top + e.y) * kPt;
    if (e.kind == Element::Kind::Line) {
      cairo_set_line_width(cr, e.lineWidth);
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, (t.marginLeft + p.left + e.w) * kPt, (p.top + e.h) * kPt);
      cairo_stroke(cr);
      continue;
    }
    double w = e.w * kPt, h = e.h * kPt;
    if (e.frameTop || e.frameBottom || e.frameLeft || e.frameRight) {
      cairo_set_line_width(cr, 0.5);
      auto edge = [&](double x1, double y1, double x2, double y2) {
        cairo_move_to(cr, x1, y1);
        cairo_line_to(cr, x2, y2);
      };
      if (e.frameTop) edge(x, y, x + w, y);
      if (e.frameBottom) edge(x, y + h, x + w, y + h);
      if (e.frameLeft) edge(x, y, x, y + h);
      if (e.frameRight) edge(x + w, y, x + w, y + h);
      cairo_stroke(cr);
    }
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
    double inner = w - 2 * kInset * kPt;
    if (inner <= 0) continue;
    pango_layout_set_font_description(layout, e.fontDesc);
    pango_layout_set_width(layout, static_cast<int>(inner * PANGO_SCALE));
    pango_layout_set_alignment(layout, e.align == rpt::Align::Right    ? PANGO_ALIGN_RIGHT
                                       : e.align == rpt::Align::Center ? PANGO_ALIGN_CENTER
                                                                       : PANGO_ALIGN_LEFT);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    if (e.wrap) {
      pango_layout_set_single_paragraph_mode(layout, FALSE);
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
      pango_layout_set_height(layout, static_cast<int>(h * PANGO_SCALE));
    } else {
      pango_layout_set_single_paragraph_mode(layout, TRUE);
      pango_layout_set_height(layout, -1);
    }
    pango_layout_set_text(layout, p.text.data(), static_cast<int>(p.text.size()));
    double top = y;
    if (!e.wrap) {
      // One line sits in the middle of its box.
      int lw, lh;
      pango_layout_get_size(layout, &lw, &lh);
      double extra = h - static_cast<double>(lh) / PANGO_SCALE;
      if (extra > 0) top += extra / 2;
    }
    cairo_move_to(cr, x + kInset * kPt, top);
    pango_cairo_show_layout(cr, layout);
  }
  cairo_restore(cr);
  g_object_unref(layout);
  g_object_unref(ctx);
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
  {
    CairoSurface s{cairo_pdf_surface_create_for_stream(WriteToFile, f.get(), PageWidthPt(), PageHeightPt())};
    std::string title = DocumentTitle();
    if (!title.empty()) cairo_pdf_surface_set_metadata(s.s, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(s.s, CAIRO_PDF_METADATA_CREATOR, "QUIREL");
    {
      CairoContext c{cairo_create(s.s)};
      for (int i = 0; i < PageCount(); ++i) {
        PaintPage(i, c.c);
        cairo_show_page(c.c);
      }
    }
    cairo_surface_finish(s.s);
    st = cairo_surface_status(s.s);
  }
  if (st != CAIRO_STATUS_SUCCESS)
    throw EReportError("Não foi possível gravar o PDF " + path + ": " + cairo_status_to_string(st));
  try {
    f->Commit();
  } catch (const Exception&) {
    throw EReportError("Não foi possível gravar o PDF " + path);
  }
}
