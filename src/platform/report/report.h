#pragma once
// The report engine: a template (template.h) filled from a dataset and variables, laid out into
// pages, and drawn with cairo and pango to PDF, to page pictures, onto a preview or to a printer.
//
//   TReport rep;
//   rep.LoadFromFile(DM->CarregaReport("RelPro"));
//   rep.SetDataSet(&cdsRel);
//   rep.SetVariable("NomRel", "Relatório de Produtos");
//   rep.PrepareReport();           // the pages; the dataset's cursor is put back where it was
//   rep.SaveToPDF(path);           // or a preview window (src/gui/preview), or Print()
//
// Page coordinates are points (1/72 inch) from the top-left corner of the paper.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/expr.h"
#include "platform/report/template.h"

class TDataSet;
typedef struct _cairo cairo_t;
typedef struct _PangoContext PangoContext;
namespace rpt {
class Linhas;
}

// A page drawn into memory: 32-bit pixels, premultiplied ARGB in native byte order (cairo's
// CAIRO_FORMAT_ARGB32, which is also QImage::Format_ARGB32_Premultiplied), white paper.
struct TPageImage {
  int width = 0, height = 0, stride = 0;
  std::vector<uint8_t> pixels;
};

class TReport {
public:
  TReport();
  ~TReport();
  TReport(const TReport&) = delete;
  TReport& operator=(const TReport&) = delete;

  void LoadFromFile(const std::string& path);        // EReportError
  // The loaded template, for a screen to adjust before preparing: paper and margins, which of
  // its named bands show, a detail's columns. EReportError when none is loaded.
  rpt::Template& Modelo();
  void LoadFromString(std::string_view text, const std::string& name = "");
  bool Loaded() const { return tpl_ != nullptr; }

  // The rows the detail band prints; nullptr prints the report without rows.
  void SetDataSet(TDataSet* ds) { ds_ = ds; }
  // Variables hold values, not expressions: a text prints as it is.
  void SetVariable(const std::string& name, const std::string& text);
  void SetVariable(const std::string& name, double number);
  void SetVariableDate(const std::string& name, double dateTime);
  // Document title (PDF, print job, preview); the template's report title when not set.
  std::string Title;
  std::string DocumentTitle() const;

  // Lays the pages out. EReportError for a name that is neither a field, a variable nor a system
  // value, naming it and the template line.
  void PrepareReport();
  int PageCount() const { return static_cast<int>(pages_.size()); }
  double PageWidthPt() const;
  double PageHeightPt() const;
  // Texts of one page in the order they were placed (for tests and searching in the preview).
  std::vector<std::string> PageTexts(int page) const;

  // Draws a page with the current transformation: one unit is one point.
  void PaintPage(int page, cairo_t* cr) const;
  TPageImage RenderPage(int page, double dpi) const;
  void SavePageToPNG(int page, const std::string& path, double dpi = 150) const;
  // Writes every page; the file appears complete or not at all. EReportError on failure.
  void SaveToPDF(const std::string& path) const;
  // The prepared pages' texts as a table for a spreadsheet: one line per row of texts (those
  // placed at the same height of a page), left to right, separated by `separador`; a text that
  // holds the separator, a quote or a line break is quoted, its quotes doubled. UTF-8 with a
  // byte-order mark (so spreadsheets read the accents), lines ended by CR LF; the file appears
  // complete or not at all. EReportError on failure.
  void SaveToCSV(const std::string& path, char separador = ';') const;
  // Not 0: the preview also offers the CSV export with this separator.
  char CsvSeparator = 0;

  // Prepares the report and shows it in the preview window (pages, zoom, print, save as PDF);
  // returns when the window closes. The window is whatever the program installed
  // with SetPreviewHandler (the Qt preview; a test's recorder); EReportError when none is.
  void ShowReport();
  using PreviewHandler = std::function<void(TReport&)>;
  static void SetPreviewHandler(PreviewHandler handler);
  bool Prepared() const { return !pages_.empty(); }

  // Printing through CUPS: the prepared pages as a PDF job. Empty printer: the default one.
  // EReportError when no printer is available or the job is refused.
  static std::vector<std::string> Printers();
  static std::string DefaultPrinter();
  void Print(const std::string& printer = "", int copies = 1) const;

  // Placed content of the prepared pages.
  struct Placed {
    const rpt::Element* element;
    double top;            // mm from the top of the paper to the band's top
    double left = 0;       // mm the band is shifted right (its column in a detail of columns)
    std::string text;      // evaluated content of a text element
    // mm the element's top (a line's first point) and bottom (its second point) moved down as
    // a growing text above them grew.
    double moveTop = 0, moveBottom = 0;
    bool figura = false;   // the text shows a number or a date: drawn whole, never cut
  };
  struct Page { std::vector<Placed> items; };

private:
  struct Layout;
  // A page drawn with a pango context and the texts already shaped for the report's other pages.
  void PaintPage(int page, cairo_t* cr, PangoContext* ctx, rpt::Linhas& linhas) const;
  void RunLayout(int knownPages);

  std::unique_ptr<rpt::Template> tpl_;
  TDataSet* ds_ = nullptr;
  std::vector<std::pair<std::string, rpt::Value>> vars_;
  std::vector<Page> pages_;
};
