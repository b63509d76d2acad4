#pragma once
// Report templates: plain UTF-8 text files (".fr3" by the name the screens ask for, whatever the
// extension), one statement per line. Lengths are millimetres with a decimal point; "#" starts a
// comment line. Words are separated by blanks; a value with blanks is written in double quotes,
// "" inside it standing for one double quote.
//
//   report  title="Relatório de Produtos"        title of the PDF document (optional)
//   page    size=A4|A3|A5|Letter|Legal  orientation=portrait|landscape
//           [width=210 height=297]  margins=left,top,right,bottom  font="DejaVu Sans 9"
//   var     NomRel "default text"                 a variable and its value until the screen sets it
//   band    <kind> height=<mm> [level=<n>] [key="<expression>"] [firstpage=no] [name=<name>]
//           [columns=<n>]
//   text    <x> <y> <w> <h> [font="Bold 12"] [align=left|center|right] [format="<mask>"]
//           [wrap] [grow|fit] [frame=all|top,bottom,left,right] "<content>"
//   line    <x1> <y1> <x2> <y2> [width=<points>]
//   image   <x> <y> <w> <h> [frame=...] "<content>"   a picture file (JPEG, PNG or BMP) named by
//           the content, scaled to fit the box and centred, its proportions kept; nothing when the
//           content is empty or the file cannot be read or drawn (rpt::RecusaDaImagem says why)
//   barcode <x> <y> <w> <h> "<content>"       a Code-128 symbol (libzint) of the content filling
//           the box; an all-digit content of even length is coded in subset C
//   qrcode  <x> <y> <w> <h> "<content>"       a QR code (libqrencode, level M) of the content,
//           square, as large as the box allows, centred
//
// Band kinds and when they print:
//   title        once, at the top of the first page
//   pageheader   at the top of every page (below the title on the first one); with
//                firstpage=no from the second page on (the title then heads the first page)
//   columns      the column titles, below the page header on every page
//   groupheader  when the value of its key changes (level 1 is the outermost group; a header is
//                kept on the same page as the first row that follows it)
//   detail       once per dataset row
//   groupfooter  when its group ends, before the next group's header (needs a header of the same
//                level); it prints with the values of the group's last row
//                A group header or footer of texts only (no frame) whose texts all come out
//                empty for its rows has nothing to show and takes no room.
//   summary      once, after the last row
//   pagefooter   at the bottom of every page
// A band that does not fit in what is left of the page above the page footer goes to a new page.
// A detail band with columns=n prints n rows side by side, each in a column of 1/n of the width
// between the margins (its elements shifted by the column's left edge), filling a line of
// columns before the next; any other band starts below the line. Bands of one kind may be
// repeated when each has a name: the screen shows one and hides the others (Template::Named),
// and of each kind the first band shown prints.
//
// The elements below a band line belong to that band; x and y count from the band's top-left
// corner inside the page margins. A text's content is literal text with expressions in square
// brackets (see expr.h): "Total do grupo [GrpDsc]: [SUM(PreTot)]". "[[" prints "[".
// format= is the FormatFloat mask for numbers or the FormatDateTime mask for dates of every
// expression in the content; a content that is exactly one dataset field and has no format
// prints the field's own display text (its DisplayFormat). font= is a font description merged
// over the page font ("Bold", "Italic 8", "DejaVu Sans Mono 9"). A text stays on one line and
// ends in "…" when it is too long, unless wrap is given (then it wraps inside its height), fit
// or grow, or it is a figure. A figure (a text that evaluates a number or a date, or that reads
// as one: digits with their separators, signs and "R$") is never cut: when it is wider than its
// box its font shrinks until it fits. fit: the whole text is drawn inside its box, its font
// shrunk as far as needed: on its one line, or, with wrap, on the lines the box's height holds.
// grow: a growing text that does not fit on its one line wraps inside its width, whole, and its
// band grows for that row by what the lines need beyond the text's height; every edge at or
// below the growing texts' bottom moves down with it, so the boxes that reach there (the
// row's other cells, their frames) stretch and what stands below moves. Its first line stays
// where the one line would be; with wrap its lines start at the top of its box, as a wrapped
// text's do. Not in a page footer nor in a detail of columns. In a summary or a group footer,
// growing texts that need more than what is left of the page break between lines: the band
// prints with the lines that fit, filling the page, and again at the top of the next pages
// with the rest; its other texts that show values print in the first piece only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/expr.h"

typedef struct _PangoFontDescription PangoFontDescription;

namespace rpt {

enum class BandKind { Title, PageHeader, Columns, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

enum class Align { Left, Center, Right };

struct Element {
  enum class Kind { Text, Line, Image, Barcode, QRCode };
  Kind kind = Kind::Text;
  double x = 0, y = 0, w = 0, h = 0;    // text: box; line: x,y to w,h (second point)
  double lineWidth = 0.5;               // points
  std::string font;                     // as written
  PangoFontDescription* fontDesc = nullptr;   // merged over the page font; owned by the template
  Align align = Align::Left;
  std::string format;
  bool wrap = false;
  bool grow = false;                    // text: wraps whole, its band growing (see above)
  bool fit = false;                     // text: shrinks until it is whole in its box
  bool frameTop = false, frameBottom = false, frameLeft = false, frameRight = false;
  std::string content;
  std::vector<TextPart> parts;
  int line = 0;                         // template line, for messages
};

struct Band {
  BandKind kind = BandKind::Detail;
  double height = 0;
  int level = 0;                        // groups
  bool firstPage = true;                // page header: false skips the first page
  std::string name;                     // for the screen to find it (Template::Named)
  bool visible = true;                  // hidden bands never print
  int columns = 1;                      // detail: rows side by side
  bool grows = false;                   // holds a growing text
  double growFrom = 0;                  // mm: the growing texts' highest bottom; edges from here move
  std::unique_ptr<Node> key;            // group header
  std::vector<Element> elements;
  int line = 0;
};

// The scope whose rows a total in a band adds up.
enum class TotalScope { Report, Page, Group };
struct TotalSlot {
  AggFunc func = AggFunc::Sum;
  Node* arg = nullptr;                  // null for COUNT()
  Node* key = nullptr;                  // SUMBY: the key the sums go apart by
  std::string mask;                     // SUMBY: the mask of each sum
  TotalScope scope = TotalScope::Report;
  int level = 0;                        // group level for TotalScope::Group
};

class Template {
public:
  Template() = default;
  ~Template();
  Template(const Template&) = delete;
  Template& operator=(const Template&) = delete;

  // Both throw EReportError naming the file (or "modelo") and the line.
  static std::unique_ptr<Template> Load(const std::string& path);
  static std::unique_ptr<Template> Parse(std::string_view text, const std::string& name);

  std::string name;                     // file name, for messages
  std::string title;
  double pageWidth = 210, pageHeight = 297;                       // mm
  double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
  std::string font = "DejaVu Sans 9";
  std::vector<std::pair<std::string, std::string>> variables;    // declared, with defaults

  std::vector<Band> bands;              // in file order
  const Band* Find(BandKind k) const;   // the first shown band of that kind
  Band* Named(std::string_view name);   // the band of that name (case ignored), null when none
  std::vector<const Band*> groupHeaders, groupFooters;    // indexed by level - 1 (footers may be null)
  std::vector<TotalSlot> totals;        // aggregate slots, as numbered in the expressions
  bool usesPages = false;               // some expression reads PAGES (needs two passes)

  // Every expression node of the template (contents, keys), for binding.
  template <class F> void ForEachNode(F&& fn) {
    for (auto& b : bands) {
      if (b.key) Walk(*b.key, fn);
      for (auto& e : b.elements)
        for (auto& p : e.parts)
          if (p.expr) Walk(*p.expr, fn);
    }
  }

private:
  void Finish();                        // groups, totals, fonts
};

}  // namespace rpt
