#pragma once
// The height a growing text (template.h, "grow") needs for its row, measured as the pages draw
// it (render.cpp): the same font settings, the same width and the same breaks.
#include <cstddef>
#include <map>
#include <string>
#include <utility>

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;
typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

namespace rpt {

struct Element;

class Medidor {
public:
  Medidor();
  ~Medidor();
  Medidor(const Medidor&) = delete;
  Medidor& operator=(const Medidor&) = delete;

  // Millimetres the element's box needs to show the whole text: its own height when the text
  // fits on one line, else its lines with the room the one line has above and below it.
  double Altura(const Element& e, const std::string& texto);
  // How much of the text (bytes, at a line's start) shows whole in the element's box grown to
  // `altura` mm: 0 when not even its first line does, the whole size when all of it does.
  std::size_t Corte(const Element& e, const std::string& texto, double altura);

private:
  double Folga(const Element& e) const;

  cairo_surface_t* superficie_;
  cairo_t* cr_;
  PangoContext* ctx_;
  PangoLayout* layout_;
  // A row is measured before it is placed and as it is placed, in each pass of the layout.
  std::map<std::pair<const Element*, std::string>, double> medidas_;
};

}  // namespace rpt
