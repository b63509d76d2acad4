/*
 * Turns template text into a Template the layout can use, stopping at the first mistake with an
 * EReportError. Load reads the file and hands the text to Parse, which goes line by line:
 * SplitWords cuts a statement into words, the first one chooses the branch, and elements go to the
 * band opened last. Finish runs after the last line, for what needs the whole template: growth
 * edges, group levels, total slots and fonts. The pointers it stores lead into the template's own
 * bands and expression trees, so bands must not be added, removed or reordered afterwards.
 */
#include "platform/report/template.h"

#include <algorithm>
#include <charconv>

#include <pango/pango.h>

namespace rpt {

namespace {

// One word of a statement. The quoted flag outlives the quotes because Parse needs it: a quoted
// "10" is content, while a bare 10 can be a measure.
struct Word {
  std::string key;      // empty for a positional word
  std::string value;
  bool quoted = false;
};

// Being noreturn lets callers use a value right after the check that guards it, with no return
// path for the failure.
[[noreturn]] void Fail(const std::string& file, int line, const std::string& why) {
  throw EReportError("Modelo de relatório " + file + ", linha " + std::to_string(line) + ": " + why);
}

// Splits one statement into words: bare, key=value, "quoted", key="quoted".
std::vector<Word> SplitWords(std::string_view s, const std::string& file, int line) {
  std::vector<Word> out;
  size_t i = 0;
  // Expects i on the opening quote and leaves it just past the closing one. The end of the line
  // before a closing quote is an error, so a quoted text cannot span lines.
  auto readQuoted = [&](std::string& dst) {
    ++i;   // opening quote
    for (;;) {
      if (i >= s.size()) Fail(file, line, "texto sem as aspas finais");
      if (s[i] == '"') {
        // Two quotes in a row add one and reading goes on: "a ""b"" c" gives a "b" c. A single
        // quote ends the text.
        if (i + 1 < s.size() && s[i + 1] == '"') { dst += '"'; i += 2; continue; }
        ++i;
        return;
      }
      dst += s[i++];
    }
  };
  while (i < s.size()) {
    if (s[i] == ' ' || s[i] == '\t' || s[i] == '\r') { ++i; continue; }
    Word w;
    if (s[i] == '"') {
      w.quoted = true;
      readQuoted(w.value);
    } else {
      // A quote also ends a bare word, so wrap"abc" gives two words, wrap and a quoted abc.
      size_t b = i;
      while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '=' && s[i] != '\r' && s[i] != '"') ++i;
      std::string first(s.substr(b, i - b));
      if (i < s.size() && s[i] == '=') {
        ++i;
        // Keys are lowered here so Parse can compare them with ==, and Size=A4 is accepted; values
        // keep their case.
        w.key = LowerCase(first);
        if (i < s.size() && s[i] == '"') {
          w.quoted = true;
          readQuoted(w.value);
        } else {
          // An unquoted value ends only at a blank, so later equals signs belong to it: a=b=c
          // gives key a and value b=c.
          size_t v = i;
          while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r') ++i;
          w.value = std::string(s.substr(v, i - v));
        }
      } else {
        w.value = std::move(first);
      }
    }
    out.push_back(std::move(w));
  }
  return out;
}

// The whole text must be a number: "12mm" fails because r.ptr stops before the end. from_chars
// reads a decimal point whatever the locale, and refuses a leading blank or plus sign.
bool ToNumber(std::string_view s, double& d) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), d);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

// Elements hold their font description as a plain pointer and don't free it themselves, so the
// template must. It is null for elements that are not texts, and for every element when Parse
// fails before the fonts are made.
Template::~Template() {
  for (auto& b : bands)
    for (auto& e : b.elements)
      if (e.fontDesc) pango_font_description_free(e.fontDesc);
}

// Hidden bands are passed over, so among named bands of one kind the answer follows what the
// screen has made visible.
const Band* Template::Find(BandKind k) const {
  for (auto& b : bands)
    if (b.kind == k && b.visible) return &b;
  return nullptr;
}

// Hidden bands are found too, which lets a screen show one again. Unnamed bands are skipped, so an
// empty name gives null.
Band* Template::Named(std::string_view n) {
  for (auto& b : bands)
    if (!b.name.empty() && SameText(b.name, std::string(n))) return &b;
  return nullptr;
}

std::unique_ptr<Template> Template::Load(const std::string& path) {
  std::string text;
  // Only the reading is inside the try: its failures come out as EReportError with the path, while
  // Parse's own messages, with their line, pass through unchanged.
  try {
    text = LoadFile(path);
  } catch (const std::exception&) {
    throw EReportError("Modelo de relatório não encontrado: " + path);
  }
  return Parse(text, ExtractFileName(path));
}

std::unique_ptr<Template> Template::Parse(std::string_view text, const std::string& name) {
  auto t = std::make_unique<Template>();
  t->name = name.empty() ? "modelo" : name;
  const std::string& file = t->name;
  // The byte-order mark some editors write would otherwise stick to the first statement's name and
  // make it unknown.
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (!IsValidUtf8(text)) throw EReportError("Modelo de relatório " + file + ": o arquivo não está em UTF-8");

  int lineNo = 0;
  size_t pos = 0;
  Band* band = nullptr;
  // The <= lets an empty last line through, which is then skipped. Without a final line break pos
  // becomes size + 1, which ends the loop after the last line.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    // Counted before blank and comment lines are skipped, so messages give the line an editor
    // shows.
    ++lineNo;
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    auto words = SplitWords(line, file, lineNo);
    std::string stmt = LowerCase(words[0].value);
    if (!words[0].key.empty() || words[0].quoted) Fail(file, lineNo, "comando esperado no início da linha");
    std::vector<Word> pos_;       // positional words after the statement
    std::vector<Word> attrs;
    // Positional words and attributes are parted, each keeping its own order, so attributes may
    // stand anywhere after the statement, even between the measures.
    for (size_t i = 1; i < words.size(); ++i) (words[i].key.empty() ? pos_ : attrs).push_back(words[i]);
    auto number = [&](const std::string& s, const char* what) {
      double d;
      if (!ToNumber(s, d)) Fail(file, lineNo, std::string(what) + " inválido: " + s);
      return d;
    };
    // Lengths beyond any paper are typing mistakes (and would overflow the layout's arithmetic).
    auto measure = [&](const std::string& s, const char* what, double lo = 0, double hi = 5000) {
      double d = number(s, what);
      // Written as a negated range so that NaN, which from_chars accepts and which fails every
      // comparison, is refused too.
      if (!(d >= lo && d <= hi)) Fail(file, lineNo, std::string(what) + " fora do limite: " + s);
      return d;
    };
    auto unknown = [&](const Word& a) { Fail(file, lineNo, "atributo desconhecido: " + a.key); };

    if (stmt == "report") {
      for (auto& a : attrs) {
        if (a.key == "title") t->title = a.value;
        else unknown(a);
      }
    } else if (stmt == "page") {
      bool landscape = false;
      for (auto& a : attrs) {
        if (a.key == "size") {
          static const struct { const char* n; double w, h; } sizes[] = {
              {"A4", 210, 297}, {"A3", 297, 420}, {"A5", 148, 210}, {"LETTER", 215.9, 279.4}, {"LEGAL", 215.9, 355.6}};
          bool found = false;
          // Attributes apply in the order written: size=A4 width=100 gives 100 x 297, while
          // width=100 size=A4 gives 210 x 297.
          for (auto& s : sizes)
            if (SameText(a.value, s.n)) { t->pageWidth = s.w; t->pageHeight = s.h; found = true; }
          if (!found) Fail(file, lineNo, "tamanho de página desconhecido: " + a.value);
        } else if (a.key == "orientation") {
          if (SameText(a.value, "landscape")) landscape = true;
          else if (!SameText(a.value, "portrait")) Fail(file, lineNo, "orientação desconhecida: " + a.value);
        } else if (a.key == "width") {
          t->pageWidth = measure(a.value, "largura", 10);
        } else if (a.key == "height") {
          t->pageHeight = measure(a.value, "altura", 10);
        } else if (a.key == "margins") {
          auto m = SplitString(a.value, ',');
          if (m.size() != 4) Fail(file, lineNo, "margins pede esquerda,topo,direita,base");
          t->marginLeft = measure(m[0], "margem");
          t->marginTop = measure(m[1], "margem");
          t->marginRight = measure(m[2], "margem");
          t->marginBottom = measure(m[3], "margem");
        } else if (a.key == "font") {
          t->font = a.value;
        } else {
          unknown(a);
        }
      }
      // Swapped after the loop so orientation may come before or after the size: A4 turns from 210
      // x 297 into 297 x 210. A page already wider than high stays as it is.
      if (landscape && t->pageWidth < t->pageHeight) std::swap(t->pageWidth, t->pageHeight);
      // Margins that use up the paper exactly are refused as well: 100 + 110 on a width of 210
      // leaves nothing to print in.
      if (t->pageWidth <= t->marginLeft + t->marginRight || t->pageHeight <= t->marginTop + t->marginBottom)
        Fail(file, lineNo, "as margens não deixam espaço na página");
    } else if (stmt == "var") {
      if (pos_.size() != 2) Fail(file, lineNo, "var pede o nome e o valor");
      t->variables.emplace_back(pos_[0].value, pos_[1].value);
    } else if (stmt == "band") {
      if (pos_.size() != 1) Fail(file, lineNo, "band pede o tipo da banda");
      static const std::pair<const char*, BandKind> kinds[] = {
          {"title", BandKind::Title}, {"pageheader", BandKind::PageHeader}, {"columns", BandKind::Columns},
          {"groupheader", BandKind::GroupHeader}, {"detail", BandKind::Detail},
          {"groupfooter", BandKind::GroupFooter}, {"summary", BandKind::Summary},
          {"pagefooter", BandKind::PageFooter}};
      Band b;
      b.line = lineNo;
      bool found = false;
      for (auto& [n, k] : kinds)
        if (SameText(pos_[0].value, n)) { b.kind = k; found = true; }
      if (!found) Fail(file, lineNo, "tipo de banda desconhecido: " + pos_[0].value);
      bool isGroup = b.kind == BandKind::GroupHeader || b.kind == BandKind::GroupFooter;
      // Group bands without level= belong to the outermost group; other kinds keep level 0.
      if (isGroup) b.level = 1;
      bool hasHeight = false;
      for (auto& a : attrs) {
        if (a.key == "height") {
          b.height = measure(a.value, "altura");
          hasHeight = true;
        } else if (a.key == "firstpage" && b.kind == BandKind::PageHeader) {
          if (SameText(a.value, "no")) b.firstPage = false;
          else if (!SameText(a.value, "yes")) Fail(file, lineNo, "firstpage pede yes ou no");
        } else if (a.key == "level" && isGroup) {
          b.level = static_cast<int>(measure(a.value, "nível", 1, 20));
          if (b.level < 1) Fail(file, lineNo, "nível de grupo começa em 1");
        } else if (a.key == "name") {
          // Named compares without case, so names that differ only in case count as repeated.
          if (t->Named(a.value)) Fail(file, lineNo, "banda " + a.value + " repetida");
          b.name = a.value;
        } else if (a.key == "columns" && b.kind == BandKind::Detail) {
          double c = measure(a.value, "colunas", 1, 20);
          b.columns = static_cast<int>(c);
          // The cast drops the fraction: 2.5 becomes 2, differs from c and is refused.
          if (b.columns != c) Fail(file, lineNo, "colunas pede um número inteiro");
        } else if (a.key == "key" && b.kind == BandKind::GroupHeader) {
          try {
            b.key = ParseExpression(a.value);
          } catch (const EReportError& e) {
            // The expression parser's message is thrown again with the template's name and line
            // added.
            Fail(file, lineNo, e.Message());
          }
        } else {
          unknown(a);
        }
      }
      // measure lets 0 through, so a height of zero has to be refused here.
      if (!hasHeight || b.height <= 0) Fail(file, lineNo, "a banda pede height= maior que zero");
      if (b.kind == BandKind::GroupHeader && !b.key) Fail(file, lineNo, "groupheader pede key=");
      // Two bands of one kind may stand together only when both are named. Group bands are left to
      // Finish, which allows one header and one footer per level whatever their names.
      if (!isGroup)
        for (auto& o : t->bands)
          if (o.kind == b.kind && (o.name.empty() || b.name.empty()))
            Fail(file, lineNo, "banda " + pos_[0].value + " repetida (bandas repetidas pedem name=)");
      t->bands.push_back(std::move(b));
      // Taken again after each push_back, which may move the bands in memory and leave the former
      // pointer invalid.
      band = &t->bands.back();
    } else if (stmt == "text" || stmt == "line" || stmt == "image" || stmt == "barcode" || stmt == "qrcode") {
      if (!band) Fail(file, lineNo, stmt + " fora de uma banda");
      Element e;
      e.line = lineNo;
      e.kind = stmt == "text"      ? Element::Kind::Text
               : stmt == "image"   ? Element::Kind::Image
               : stmt == "barcode" ? Element::Kind::Barcode
               : stmt == "qrcode"  ? Element::Kind::QRCode
                                   : Element::Kind::Line;
      const bool comConteudo = e.kind != Element::Kind::Line;
      size_t numbers = 0;
      while (numbers < pos_.size() && numbers < 4 && !pos_[numbers].quoted) ++numbers;
      // Counts the bare words at the start, up to four, so a quoted text among the measures stops
      // the count and is reported here.
      if (numbers != 4) Fail(file, lineNo, stmt + " pede quatro medidas");
      double* dst[] = {&e.x, &e.y, &e.w, &e.h};
      for (int i = 0; i < 4; ++i) *dst[i] = measure(pos_[i].value, "medida");
      if (comConteudo) {
        // One quoted content after the measures; the bare word "wrap" may stand before or after it.
        size_t conteudo = 0, quantos = 0;
        // Exactly one quoted word is accepted, so a second text left on the line by mistake is an
        // error and does not replace the first.
        for (size_t i = 4; i < pos_.size(); ++i)
          if (pos_[i].quoted) conteudo = i, ++quantos;
        if (quantos != 1) Fail(file, lineNo, stmt + " pede o conteúdo entre aspas");
        e.content = pos_[conteudo].value;
        try {
          e.parts = ParseContent(e.content);
        } catch (const EReportError& ex) {
          Fail(file, lineNo, ex.Message());
        }
      } else if (pos_.size() != 4) {
        Fail(file, lineNo, "line pede só as quatro medidas");
      }
      for (auto& a : attrs) {
        if (a.key == "width" && e.kind == Element::Kind::Line) {
          e.lineWidth = measure(a.value, "espessura", 0, 50);
        } else if (e.kind == Element::Kind::Line) {
          // A line takes no attribute but width=; the branches below are reached only by elements
          // that have a box.
          unknown(a);
        } else if (a.key == "font") {
          e.font = a.value;
        } else if (a.key == "align") {
          if (SameText(a.value, "left")) e.align = Align::Left;
          else if (SameText(a.value, "center")) e.align = Align::Center;
          else if (SameText(a.value, "right")) e.align = Align::Right;
          else Fail(file, lineNo, "alinhamento desconhecido: " + a.value);
        } else if (a.key == "format") {
          e.format = a.value;
        } else if (a.key == "frame") {
          // Sides add up, so top,bottom sets both and leaves left and right as they were.
          for (auto& side : SplitString(a.value, ',')) {
            if (SameText(side, "all")) e.frameTop = e.frameBottom = e.frameLeft = e.frameRight = true;
            else if (SameText(side, "top")) e.frameTop = true;
            else if (SameText(side, "bottom")) e.frameBottom = true;
            else if (SameText(side, "left")) e.frameLeft = true;
            else if (SameText(side, "right")) e.frameRight = true;
            else Fail(file, lineNo, "lado de moldura desconhecido: " + side);
          }
        } else {
          unknown(a);
        }
      }
      // "wrap", "grow" and "fit" are written as bare words after the measures.
      for (size_t i = 4; i < pos_.size(); ++i)
        if (!pos_[i].quoted) {
          // These words are for texts only: the same word on a picture or a code ends in the error
          // below.
          if (SameText(pos_[i].value, "wrap") && e.kind == Element::Kind::Text) e.wrap = true;
          else if (SameText(pos_[i].value, "grow") && e.kind == Element::Kind::Text) e.grow = true;
          else if (SameText(pos_[i].value, "fit") && e.kind == Element::Kind::Text) e.fit = true;
          else Fail(file, lineNo, "palavra inesperada: " + pos_[i].value);
        }
      if (e.grow && e.fit) Fail(file, lineNo, "grow e fit não vão juntos");
      // The band's attributes all stand on its own line above, so its kind and columns are final
      // by now.
      if (e.grow && (band->kind == BandKind::PageFooter || band->columns > 1))
        Fail(file, lineNo, "grow não cabe num rodapé de página nem numa banda de colunas");
      // A line is exempt because its w and h are its second point, where zero is a valid
      // coordinate.
      if (comConteudo && (e.w <= 0 || e.h <= 0)) Fail(file, lineNo, stmt + " pede largura e altura");
      // Only a fully checked element enters the band.
      band->elements.push_back(std::move(e));
    } else {
      Fail(file, lineNo, "comando desconhecido: " + words[0].value);
    }
  }
  t->Finish();
  return t;
}

// Meant to run once per template: a second run would find each group level already taken and would
// number the totals again.
void Template::Finish() {
  for (auto& b : bands)
    for (auto& e : b.elements)
      if (e.grow) {
        // Keeps the highest of the bottoms: growing texts that end at 8 mm and 5 mm give 5. The
        // grows flag tells whether growFrom has been set yet.
        b.growFrom = b.grows ? std::min(b.growFrom, e.y + e.h) : e.y + e.h;
        b.grows = true;
      }
  // Group levels: headers 1..n without holes; a footer needs its header.
  for (auto& b : bands) {
    if (b.kind == BandKind::GroupHeader) {
      // Levels may come in any order: a level 2 header read first makes two places and leaves the
      // first one null until level 1 fills it.
      if (static_cast<int>(groupHeaders.size()) < b.level) groupHeaders.resize(b.level, nullptr);
      if (groupHeaders[b.level - 1]) Fail(name, b.line, "dois groupheader de nível " + std::to_string(b.level));
      groupHeaders[b.level - 1] = &b;
    }
  }
  for (size_t i = 0; i < groupHeaders.size(); ++i)
    if (!groupHeaders[i]) Fail(name, 0, "falta o groupheader de nível " + std::to_string(i + 1));
  // Made as long as the header list, so both can be read with the same index; a level without a
  // footer stays null.
  groupFooters.assign(groupHeaders.size(), nullptr);
  for (auto& b : bands) {
    if (b.kind != BandKind::GroupFooter) continue;
    if (b.level > static_cast<int>(groupHeaders.size()))
      Fail(name, b.line, "groupfooter de nível " + std::to_string(b.level) + " sem groupheader");
    if (groupFooters[b.level - 1]) Fail(name, b.line, "dois groupfooter de nível " + std::to_string(b.level));
    groupFooters[b.level - 1] = &b;
  }

  // Totals: one slot per aggregate, scoped by the band it prints in.
  for (auto& b : bands) {
    // The band decides the scope: the same SUM adds up a group in a group footer, a page in a page
    // footer and the whole report in a summary.
    TotalSlot proto;
    switch (b.kind) {
      case BandKind::GroupHeader:
      case BandKind::GroupFooter: proto.scope = TotalScope::Group; proto.level = b.level; break;
      case BandKind::PageHeader:
      case BandKind::Columns:
      case BandKind::PageFooter: proto.scope = TotalScope::Page; break;
      default: proto.scope = TotalScope::Report; break;
    }
    if (b.key)
      Walk(*b.key, [&](Node& n) {
        // The key decides where groups begin and end, so it may not rest on totals that themselves
        // depend on groups.
        if (n.op == Node::Op::Agg) Fail(name, b.line, "a chave do grupo não pode ter totais");
      });
    for (auto& e : b.elements)
      for (auto& p : e.parts) {
        if (!p.expr) continue;
        Walk(*p.expr, [&](Node& n) {
          if (n.op != Node::Op::Agg) return;
          // The search starts at the arguments because n itself is an aggregate and would be
          // refused.
          for (auto& a : n.args)
            Walk(*a, [&](Node& inner) {
              if (inner.op == Node::Op::Agg) Fail(name, e.line, "um total dentro de outro total");
            });
          TotalSlot s = proto;
          s.func = n.agg;
          // Plain pointers into the expression tree, which the element's parts own; they last as
          // long as the template.
          s.arg = n.args.empty() ? nullptr : n.args[0].get();
          if (n.agg == AggFunc::SumBy) {
            // Needs three arguments: the value, the key and a constant whose text is the mask.
            s.key = n.args[1].get();
            s.mask = n.args[2]->constant.str;
          }
          // The slot number is the size before the push, so the first total gets 0 and
          // totals[n.aggSlot] is this node's entry.
          n.aggSlot = static_cast<int>(totals.size());
          totals.push_back(s);
        });
      }
  }
  ForEachNode([&](Node& n) {
    // Set also when a group key reads the name, since ForEachNode visits keys as well as contents.
    if (n.op == Node::Op::Name && SameText(n.name, "PAGES")) usesPages = true;
  });

  // Fonts: each text's description merged over the page font, parsed once.
  PangoFontDescription* base = pango_font_description_from_string(font.c_str());
  for (auto& b : bands)
    for (auto& e : b.elements) {
      if (e.kind != Element::Kind::Text) continue;
      e.fontDesc = pango_font_description_copy(base);
      if (!e.font.empty()) {
        PangoFontDescription* own = pango_font_description_from_string(e.font.c_str());
        // TRUE lets what the element's font sets win over the page font: "Bold 12" over "DejaVu
        // Sans 9" gives DejaVu Sans Bold 12. The merge copies the strings, so own can be freed
        // right after.
        pango_font_description_merge(e.fontDesc, own, TRUE);
        pango_font_description_free(own);
      }
    }
  pango_font_description_free(base);
}

}  // namespace rpt
