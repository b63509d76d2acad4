#include "platform/report/report.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/db/db.h"
#include "platform/report/medida.h"
#include "platform/report/texto.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

using rpt::Band;
using rpt::BandKind;
using rpt::Element;
using rpt::Node;
using rpt::Value;

TReport::TReport() = default;
TReport::~TReport() = default;

void TReport::LoadFromFile(const std::string& path) {
  pages_.clear();
  tpl_ = rpt::Template::Load(path);
}

void TReport::LoadFromString(std::string_view text, const std::string& name) {
  pages_.clear();
  tpl_ = rpt::Template::Parse(text, name);
}

namespace {
void SetVar(std::vector<std::pair<std::string, Value>>& vars, const std::string& name, Value v) {
  for (auto& [n, val] : vars)
    if (SameText(n, name)) { val = std::move(v); return; }
  vars.emplace_back(name, std::move(v));
}
}  // namespace

void TReport::SetVariable(const std::string& name, const std::string& text) { SetVar(vars_, name, Value::Text(text)); }
void TReport::SetVariable(const std::string& name, double number) { SetVar(vars_, name, Value::Number(number)); }
void TReport::SetVariableDate(const std::string& name, double dateTime) { SetVar(vars_, name, Value::Date(dateTime)); }

rpt::Template& TReport::Modelo() {
  if (!tpl_) throw EReportError("Nenhum modelo de relatório carregado");
  pages_.clear();
  return *tpl_;
}

std::string TReport::DocumentTitle() const { return Title.empty() && tpl_ ? tpl_->title : Title; }

double TReport::PageWidthPt() const { return tpl_ ? tpl_->pageWidth * 72.0 / 25.4 : 0; }
double TReport::PageHeightPt() const { return tpl_ ? tpl_->pageHeight * 72.0 / 25.4 : 0; }

std::vector<std::string> TReport::PageTexts(int page) const {
  std::vector<std::string> out;
  for (auto& p : pages_.at(page).items)
    if (p.element->kind == Element::Kind::Text) out.push_back(p.text);
  return out;
}

void TReport::SaveToCSV(const std::string& path, char separador) const {
  if (!tpl_ || pages_.empty()) throw EReportError("O relatório não foi preparado");
  auto campo = [separador](const std::string& t) {
    if (t.find_first_of(std::string{separador, '"', '\n', '\r'}) == std::string::npos) return t;
    std::string q = "\"";
    for (char c : t) {
      if (c == '"') q += '"';
      q += c;
    }
    return q + "\"";
  };
  std::string out = "\xEF\xBB\xBF";
  for (const Page& page : pages_) {
    struct Texto {
      double y, x;
      const std::string* t;
    };
    std::vector<Texto> textos;
    for (const Placed& p : page.items)
      if (p.element->kind == Element::Kind::Text)
        textos.push_back({p.top + p.element->y + p.moveTop, p.element->x, &p.text});
    std::stable_sort(textos.begin(), textos.end(), [](const Texto& a, const Texto& b) { return a.y < b.y; });
    // Texts within half a millimetre of a row's first one belong to that row.
    for (size_t i = 0; i < textos.size();) {
      size_t fim = i;
      while (fim < textos.size() && textos[fim].y - textos[i].y < 0.5) ++fim;
      std::stable_sort(textos.begin() + long(i), textos.begin() + long(fim),
                       [](const Texto& a, const Texto& b) { return a.x < b.x; });
      for (size_t k = i; k < fim; ++k) {
        if (k > i) out += separador;
        out += campo(*textos[k].t);
      }
      out += "\r\n";
      i = fim;
    }
  }
  try {
    TAtomicFile f(path);
    f.Write(out);
    f.Commit();
  } catch (const Exception&) {
    throw EReportError("Não foi possível gravar o arquivo " + path);
  }
}

// ---- layout ---------------------------------------------------------------------------------

struct TReport::Layout {
  // One row's values of the fields the template reads, and the display texts of those printed
  // bare (a content that is exactly one field and has no format).
  struct Row {
    std::vector<Value> values;
    std::vector<std::string> display;
  };

  rpt::Template& t;
  std::vector<Page>& pages;
  std::vector<Value> variables;
  std::vector<TField*> fields;
  std::vector<bool> needDisplay;
  std::vector<rpt::Accumulator> totals;
  Row rowA, rowB;
  Row* cur = &rowA;
  Row* prev = &rowB;
  int knownPages = 0;
  int pageNo = 0;
  double line = 0;
  double now = 0;
  double y = 0;              // mm from the top of the paper
  double bodyBottom = 0;     // where the page footer begins
  bool bodyOnPage = false;   // a band other than the page's own headers is on this page
  const Band* detail = nullptr;
  int col = 0;               // columns of the detail's current line already used
  std::unique_ptr<rpt::Medidor> measure;   // growing texts' heights, made when one is met

  Layout(rpt::Template& tpl, std::vector<Page>& p) : t(tpl), pages(p) {}

  static Value Read(TField& f) {
    if (f.IsNull()) return Value();
    switch (f.DataType()) {
      case TFieldType::Integer:
      case TFieldType::LargeInt: return Value::Number(static_cast<double>(f.AsInteger()));
      case TFieldType::Float:
      case TFieldType::Currency: return Value::Number(f.AsFloat());
      case TFieldType::Date:
      case TFieldType::Time:
      case TFieldType::DateTime: return Value::Date(f.AsDateTime());
      case TFieldType::Boolean: return Value::Bool(f.AsBoolean());
      default: return Value::Text(f.AsString());
    }
  }

  void LoadRow(Row& r) {
    for (size_t i = 0; i < fields.size(); ++i) {
      r.values[i] = Read(*fields[i]);
      if (needDisplay[i]) r.display[i] = fields[i]->DisplayText();
    }
  }

  rpt::Scope ScopeFor(const Row& r) const {
    rpt::Scope s;
    s.variables = &variables;
    s.fields = &r.values;
    s.totals = &totals;
    s.page = pageNo;
    s.pages = knownPages;
    s.line = line;
    s.now = now;
    return s;
  }

  static const Node* BareField(const Element& e) {
    if (e.parts.size() != 1 || !e.parts[0].expr || !e.format.empty()) return nullptr;
    const Node* n = e.parts[0].expr.get();
    return n->op == Node::Op::Name && n->bind == Node::Bind::Field ? n : nullptr;
  }

  // The element's text for the row; `figura`, when given, tells whether it shows a number or a
  // date (a figure is never cut). A text element's comes as it is measured and drawn.
  static std::string Text(const Element& e, const Row& r, const rpt::Scope& s, bool* figura = nullptr) {
    std::string t = Content(e, r, s, figura);
    if (e.kind == Element::Kind::Text) rpt::TornarDesenhavel(t);
    return t;
  }
  static std::string Content(const Element& e, const Row& r, const rpt::Scope& s, bool* figura) {
    if (const Node* f = BareField(e)) {
      if (figura) {
        const Value::Kind k = r.values[f->index].kind;
        *figura = k == Value::Kind::Number || k == Value::Kind::Date;
      }
      return r.display[f->index];
    }
    std::string t;
    for (auto& part : e.parts) {
      if (!part.expr) {
        t += part.literal;
        continue;
      }
      const Value v = rpt::Evaluate(*part.expr, s);
      if (figura && (v.kind == Value::Kind::Number || v.kind == Value::Kind::Date)) *figura = true;
      t += v.Format(e.format);
    }
    return t;
  }

  static bool ShowsValues(const Element& e) {
    for (auto& part : e.parts)
      if (part.expr) return true;
    return false;
  }

  // mm the band grows for this row: what its growing texts need beyond their own height.
  double Growth(const Band& b, const Row& r) {
    if (!b.grows || b.columns > 1) return 0;
    if (!measure) measure = std::make_unique<rpt::Medidor>();
    rpt::Scope s = ScopeFor(r);
    double g = 0;
    for (auto& e : b.elements)
      if (e.grow) g = std::max(g, measure->Altura(e, Text(e, r, s)) - e.h);
    return g;
  }
  double Height(const Band& b, const Row& r) { return b.height + Growth(b, r); }

  // The band's texts for a row, one per element (a line has none), and which are figures.
  struct Texts {
    std::vector<std::string> text;
    std::vector<char> figura;
  };
  Texts TextsOf(const Band& b, const Row& r) const {
    rpt::Scope s = ScopeFor(r);
    Texts t;
    t.text.resize(b.elements.size());
    t.figura.assign(b.elements.size(), 0);
    for (size_t i = 0; i < b.elements.size(); ++i) {
      const Element& e = b.elements[i];
      if (e.kind == Element::Kind::Line) continue;
      bool f = false;
      t.text[i] = Text(e, r, s, &f);
      t.figura[i] = f;
    }
    return t;
  }
  double GrowthOf(const Band& b, const Texts& t) {
    if (!b.grows || b.columns > 1) return 0;
    if (!measure) measure = std::make_unique<rpt::Medidor>();
    double g = 0;
    for (size_t i = 0; i < b.elements.size(); ++i)
      if (b.elements[i].grow) g = std::max(g, measure->Altura(b.elements[i], t.text[i]) - b.elements[i].h);
    return g;
  }

  void Emit(const Band& b, const Row& r, double left = 0, bool advance = true) {
    Place(b, TextsOf(b, r), left, advance);
  }
  void Place(const Band& b, const Texts& t, double left = 0, bool advance = true) {
    auto& items = pages.back().items;
    const double g = GrowthOf(b, t);
    for (size_t i = 0; i < b.elements.size(); ++i) {
      const Element& e = b.elements[i];
      Placed p{&e, y, left, t.text[i]};
      p.figura = t.figura[i] != 0;
      // Every edge at or below the growing texts' bottom moves down with them.
      if (g > 0) {
        const double bottom = e.kind == Element::Kind::Line ? e.h : e.y + e.h;
        if (e.y >= b.growFrom - 1e-6) p.moveTop = g;
        if (bottom >= b.growFrom - 1e-6) p.moveBottom = g;
      }
      items.push_back(std::move(p));
    }
    if (advance) y += b.height + g;
  }

  // Whether a band draws anything for row `r`: a band of texts only, without frames, whose texts
  // all come out empty has nothing to show (a heading written as IIF(..., '...', '') for the rows
  // that need none).
  bool Shows(const Band& b, const Row& r) const {
    rpt::Scope s = ScopeFor(r);
    for (auto& e : b.elements) {
      if (e.kind != Element::Kind::Text || e.frameTop || e.frameBottom || e.frameLeft || e.frameRight) return true;
      if (!Text(e, r, s).empty()) return true;
    }
    return false;
  }

  // A detail row: in the next free column of the current line, a new line when it is full.
  void EmitDetail(const Row& r) {
    if (detail->columns <= 1) {
      Emit(*detail, r);
      return;
    }
    double width = (t.pageWidth - t.marginLeft - t.marginRight) / detail->columns;
    Emit(*detail, r, col * width, false);
    if (++col == detail->columns) CloseLine();
  }
  // Any band other than a detail row starts below the detail's unfinished line.
  void CloseLine() {
    if (col == 0) return;
    col = 0;
    y += detail->height;
  }

  void ResetTotals(rpt::TotalScope scope, int fromLevel = 0) {
    for (size_t i = 0; i < totals.size(); ++i) {
      auto& slot = t.totals[i];
      if (slot.scope == scope && (scope != rpt::TotalScope::Group || slot.level >= fromLevel)) totals[i].Reset();
    }
  }

  void StartPage(const Row& r) {
    pages.emplace_back();
    ++pageNo;
    ResetTotals(rpt::TotalScope::Page);
    y = t.marginTop;
    const Band* footer = t.Find(BandKind::PageFooter);
    bodyBottom = t.pageHeight - t.marginBottom - (footer ? footer->height : 0);
    bodyOnPage = false;
    if (pageNo == 1)
      if (const Band* b = t.Find(BandKind::Title)) Emit(*b, r);
    if (const Band* b = t.Find(BandKind::PageHeader); b && (b->firstPage || pageNo > 1)) Emit(*b, r);
    if (const Band* b = t.Find(BandKind::Columns)) Emit(*b, r);
  }

  void EndPage(const Row& r) {
    if (const Band* b = t.Find(BandKind::PageFooter)) {
      y = t.pageHeight - t.marginBottom - b->height;
      Emit(*b, r);
    }
  }

  // Moves to a new page when `height` does not fit above the page footer. A band taller than a
  // whole page is placed anyway (and overflows) rather than opening pages without end.
  void Room(double height, const Row& r) {
    if (bodyOnPage && y + height > bodyBottom + 1e-9) {
      EndPage(r);
      StartPage(r);
    }
    bodyOnPage = true;
  }

  void Body(const Band& b, const Row& r) {
    CloseLine();
    if (!b.grows || b.columns > 1) {
      Room(Height(b, r), r);
      Emit(b, r);
      return;
    }
    // Growing texts longer than the page holds go on over the next pages, between lines, each
    // page's piece filling it: a note's long remarks are not pushed whole to a page of their own
    // nor run off the paper.
    Texts t = TextsOf(b, r);
    for (;;) {
      const double h = b.height + GrowthOf(b, t);
      if (y + h <= bodyBottom + 1e-9) {
        Room(h, r);
        Place(b, t);
        return;
      }
      const double livre = bodyBottom - y - b.height;   // what its texts may grow by on this page
      Texts aqui = t, resto = t;
      bool cabe = false;
      for (size_t i = 0; i < b.elements.size(); ++i) {
        const Element& e = b.elements[i];
        if (!e.grow) continue;
        const std::size_t corte = livre < 0 ? 0 : measure->Corte(e, t.text[i], e.h + livre);
        aqui.text[i] = t.text[i].substr(0, corte);
        resto.text[i] = t.text[i].substr(corte);
        if (corte > 0) cabe = true;
      }
      if (!cabe) {
        if (bodyOnPage) {
          EndPage(r);
          StartPage(r);
          continue;
        }
        // Not one line fits under a new page's headers: placed whole, as a band taller than a page.
        Room(h, r);
        Place(b, t);
        return;
      }
      bodyOnPage = true;
      Place(b, aqui);
      EndPage(r);
      StartPage(r);
      // The next pieces: the lines left over, with the band's frames and fixed words; what the
      // other texts show was printed with the first piece.
      for (size_t i = 0; i < b.elements.size(); ++i)
        if (!b.elements[i].grow && ShowsValues(b.elements[i])) {
          resto.text[i].clear();
          resto.figura[i] = 0;
        }
      t = std::move(resto);
    }
  }

  void Accumulate(const Row& r) {
    rpt::Scope s = ScopeFor(r);
    for (size_t i = 0; i < totals.size(); ++i) {
      const rpt::TotalSlot& slot = t.totals[i];
      if (slot.key)
        totals[i].AddBy(rpt::Evaluate(*slot.key, s), rpt::Evaluate(*slot.arg, s));
      else
        totals[i].Add(slot.arg ? rpt::Evaluate(*slot.arg, s) : Value::Bool(true));
    }
  }
};

namespace {
TReport::PreviewHandler& Previewer() {
  static TReport::PreviewHandler handler;
  return handler;
}
}  // namespace

void TReport::SetPreviewHandler(PreviewHandler handler) { Previewer() = std::move(handler); }

void TReport::ShowReport() {
  if (!Previewer()) throw EReportError("Nenhuma janela de visualização de relatórios disponível");
  PrepareReport();
  Previewer()(*this);
}

void TReport::PrepareReport() {
  if (!tpl_) throw EReportError("Nenhum modelo de relatório carregado");
  RunLayout(0);
  if (tpl_->usesPages) RunLayout(PageCount());
}

void TReport::RunLayout(int knownPages) {
  rpt::Template& t = *tpl_;
  pages_.clear();
  Layout L(t, pages_);
  L.knownPages = knownPages;
  L.now = Now();

  bool opened = false;
  if (ds_ && !ds_->Active()) {
    ds_->Open();
    opened = true;
  }

  // Bind names: variables first (template defaults, then the screen's values), then fields of the
  // dataset, then the system values.
  std::map<std::string, int> varIndex, fieldIndex;
  for (auto& [n, v] : t.variables) {
    auto key = UpperCase(n);
    if (!varIndex.count(key)) {
      varIndex[key] = static_cast<int>(L.variables.size());
      L.variables.push_back(Value::Text(v));
    }
  }
  for (auto& [n, v] : vars_) {
    auto key = UpperCase(n);
    auto it = varIndex.find(key);
    if (it != varIndex.end()) {
      L.variables[it->second] = v;
    } else {
      varIndex[key] = static_cast<int>(L.variables.size());
      L.variables.push_back(v);
    }
  }
  static const std::pair<const char*, rpt::SysValue> sys[] = {
      {"PAGE", rpt::SysValue::Page}, {"PAGES", rpt::SysValue::Pages}, {"LINE", rpt::SysValue::Line},
      {"DATE", rpt::SysValue::Date}, {"TIME", rpt::SysValue::Time}, {"NOW", rpt::SysValue::Now}};
  auto bind = [&](Node& n, int line) {
    if (n.op != Node::Op::Name) return;
    std::string key = UpperCase(n.name);
    if (auto it = varIndex.find(key); it != varIndex.end()) {
      n.bind = Node::Bind::Variable;
      n.index = it->second;
      return;
    }
    if (auto it = fieldIndex.find(key); it != fieldIndex.end()) {
      n.bind = Node::Bind::Field;
      n.index = it->second;
      return;
    }
    if (TField* f = ds_ ? ds_->FindField(n.name) : nullptr) {
      n.bind = Node::Bind::Field;
      n.index = fieldIndex[key] = static_cast<int>(L.fields.size());
      L.fields.push_back(f);
      return;
    }
    for (auto& [s, v] : sys)
      if (key == s) {
        n.bind = Node::Bind::System;
        n.index = static_cast<int>(v);
        return;
      }
    throw EReportError("Modelo de relatório " + t.name + ", linha " + std::to_string(line) +
                       ": campo ou variável desconhecida: " + n.name);
  };
  try {
    for (auto& b : t.bands) {
      if (b.key) rpt::Walk(*b.key, [&](Node& n) { bind(n, b.line); });
      for (auto& e : b.elements)
        for (auto& p : e.parts)
          if (p.expr) rpt::Walk(*p.expr, [&](Node& n) { bind(n, e.line); });
    }
  } catch (...) {
    if (opened) ds_->Close();
    throw;
  }
  L.needDisplay.assign(L.fields.size(), false);
  for (auto& b : t.bands)
    for (auto& e : b.elements)
      if (const Node* f = Layout::BareField(e)) L.needDisplay[f->index] = true;
  for (Layout::Row* r : {&L.rowA, &L.rowB}) {
    r->values.assign(L.fields.size(), Value());
    r->display.assign(L.fields.size(), std::string());
  }
  L.totals.resize(t.totals.size());
  for (size_t i = 0; i < t.totals.size(); ++i) {
    L.totals[i].func = t.totals[i].func;
    L.totals[i].mask = t.totals[i].mask;
  }

  const size_t levels = t.groupHeaders.size();
  const Band* detail = t.Find(BandKind::Detail);
  L.detail = detail;
  std::vector<std::string> curKeys(levels), prevKeys(levels);
  auto keysOf = [&](const Layout::Row& r, std::vector<std::string>& out) {
    rpt::Scope s = L.ScopeFor(r);
    for (size_t i = 0; i < levels; ++i) {
      Value v = rpt::Evaluate(*t.groupHeaders[i]->key, s);
      // The kind is part of the key, so a null never equals an empty text.
      out[i] = std::to_string(static_cast<int>(v.kind)) + v.AsText();
    }
  };
  // The headers of the groups that start, kept on one page with the first row that follows them.
  auto headers = [&](size_t from, const Layout::Row& r) {
    if (from >= levels) return;
    L.CloseLine();
    // A header with nothing to show for these rows takes no room.
    std::vector<const Band*> shown;
    double height = detail ? L.Height(*detail, r) : 0;
    for (size_t i = from; i < levels; ++i)
      if (L.Shows(*t.groupHeaders[i], r)) {
        shown.push_back(t.groupHeaders[i]);
        height += L.Height(*t.groupHeaders[i], r);
      }
    L.Room(height, r);
    L.ResetTotals(rpt::TotalScope::Group, static_cast<int>(from) + 1);
    for (const Band* b : shown) L.Emit(*b, r);
  };
  auto footer = [&](size_t level, const Layout::Row& r) {
    if (const Band* f = t.groupFooters[level]; f && L.Shows(*f, r)) L.Body(*f, r);
  };

  bool hasRows = ds_ && !ds_->IsEmpty();
  TBookmark mark = 0;
  if (hasRows) {
    mark = ds_->GetBookmark();
    ds_->DisableControls();
    ds_->First();
    L.LoadRow(*L.cur);
  }
  try {
    L.StartPage(*L.cur);
    bool first = true;
    while (hasRows && !ds_->Eof()) {
      if (!first) L.LoadRow(*L.cur);
      keysOf(*L.cur, curKeys);
      size_t changed = levels;
      if (first) {
        changed = 0;
      } else {
        for (size_t i = 0; i < levels; ++i)
          if (curKeys[i] != prevKeys[i]) { changed = i; break; }
        for (size_t i = levels; i-- > changed;) footer(i, *L.prev);
      }
      headers(changed, *L.cur);
      L.line += 1;
      if (detail && L.col == 0) L.Room(L.Height(*detail, *L.cur), *L.cur);
      L.Accumulate(*L.cur);
      if (detail) L.EmitDetail(*L.cur);
      std::swap(L.cur, L.prev);
      curKeys.swap(prevKeys);
      first = false;
      ds_->Next();
    }
    const Layout::Row& last = first ? *L.cur : *L.prev;
    if (!first)
      for (size_t i = levels; i-- > 0;) footer(i, last);
    if (const Band* s = t.Find(BandKind::Summary)) L.Body(*s, last);
    L.CloseLine();
    L.EndPage(last);
  } catch (...) {
    if (hasRows) {
      ds_->GotoBookmark(mark);
      ds_->EnableControls();
    }
    if (opened) ds_->Close();
    throw;
  }
  if (hasRows) {
    ds_->GotoBookmark(mark);
    ds_->EnableControls();
  }
  if (opened) ds_->Close();
}
