#pragma once
// Expressions of the report templates: the text between [ and ] in a text element, the key of a
// group band and the argument of a total.
//
//   literals     12   3.5   'text' ('' inside a text is one quote)   true   false
//   names        a dataset field, a template or screen variable, or one of the system values
//                PAGE (this page), PAGES (pages of the report), LINE (detail row, from 1),
//                DATE, TIME, NOW; names are case-insensitive; a variable hides a field of the
//                same name
//   operators    + - * /   = <> < <= > >=   and or not   ( )   ('+' joins texts when either side
//                is a text)
//   totals       SUM(x) COUNT() COUNT(x) AVG(x) MIN(x) MAX(x): over the detail rows of the band's
//                scope printed so far (group bands: their group; page header, column titles and
//                page footer: the page; the other bands: the whole report); COUNT(x) skips nulls;
//                SUMBY(x, k, 'mask') sums x apart for each value of k (quantities of different
//                units are never added together): a text of each sum under the FormatFloat mask
//                followed by a blank and its k, in the order of k, joined by "; " ("12,000 Kg;
//                7,000 UN"), a sum whose k is empty without the blank
//   functions    FormatFloat(mask, x)  FormatDateTime(mask, d)  IIF(cond, a, b)
//                UpperCase(s)  LowerCase(s)  Trim(s)  Copy(s, start, count)  DateToStr(d)
//
// Parsing happens once, when a template loads; names are bound to fields and variables when the
// report is prepared, so a misspelt name is reported before anything is printed.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/sysutils.h"

// A template that cannot be read or used: the message says which file, line and why.
class EReportError : public Exception { using Exception::Exception; };

namespace rpt {

struct Value {
  enum class Kind { Null, Number, Text, Date, Bool };
  Kind kind = Kind::Null;
  double num = 0;       // number, date (days since 1899-12-30), bool (0 or 1)
  std::string str;      // text

  static Value Number(double d) { Value v; v.kind = Kind::Number; v.num = d; return v; }
  static Value Text(std::string s) { Value v; v.kind = Kind::Text; v.str = std::move(s); return v; }
  static Value Date(double d) { Value v; v.kind = Kind::Date; v.num = d; return v; }
  static Value Bool(bool b) { Value v; v.kind = Kind::Bool; v.num = b ? 1 : 0; return v; }
  bool IsNull() const { return kind == Kind::Null; }
  bool Truth() const;          // nonzero number, non-empty text, true
  double AsNumber() const;     // text read as a number (comma or point), null 0
  std::string AsText() const;  // the plain text form used when no format is given
  // The text of the value under a FormatFloat mask (numbers) or FormatDateTime mask (dates);
  // an empty mask gives AsText().
  std::string Format(std::string_view mask) const;
};

enum class SysValue { Page, Pages, Line, Date, Time, Now };
enum class AggFunc { Sum, Count, Avg, Min, Max, SumBy };

struct Node {
  enum class Op { Const, Name, Neg, Not, Add, Sub, Mul, Div, Eq, Ne, Lt, Le, Gt, Ge, And, Or, Call, Agg };
  Op op = Op::Const;
  Value constant;
  std::string name;                          // Name: as written; Call: upper-cased function
  std::vector<std::unique_ptr<Node>> args;
  AggFunc agg = AggFunc::Sum;
  int aggSlot = -1;                          // Agg: the accumulator, numbered by the template
  // Name binding, filled when the report is prepared.
  enum class Bind { None, Variable, Field, System };
  Bind bind = Bind::None;
  int index = 0;                             // variable or field slot, or SysValue
};

// Parses one expression; throws EReportError with the message alone (the caller adds where).
std::unique_ptr<Node> ParseExpression(std::string_view text);

// Calls fn on every node of the tree, parents first.
template <class F> void Walk(Node& n, F&& fn) {
  fn(n);
  for (auto& a : n.args) Walk(*a, fn);
}

// The running state of one total.
struct Accumulator {
  AggFunc func = AggFunc::Sum;
  double sum = 0;
  long count = 0;
  Value min, max;
  std::string mask;                                   // SUMBY
  std::vector<std::pair<std::string, double>> byKey;  // SUMBY: the sum of each key, in key order
  void Reset() { sum = 0; count = 0; min = Value(); max = Value(); byKey.clear(); }
  void Add(const Value& v);     // COUNT() is fed a true value per row
  void AddBy(const Value& key, const Value& v);   // SUMBY
  Value Result() const;
};

// What a bound expression reads while it is evaluated.
struct Scope {
  const std::vector<Value>* variables = nullptr;
  const std::vector<Value>* fields = nullptr;          // the row being printed
  const std::vector<Accumulator>* totals = nullptr;    // one per aggregate slot
  double page = 0, pages = 0, line = 0, now = 0;
};

Value Evaluate(const Node& n, const Scope& s);

// A text element's content: literal pieces and [expression] pieces. "[[" is a literal "[".
struct TextPart {
  std::string literal;
  std::unique_ptr<Node> expr;   // null for a literal piece
};
std::vector<TextPart> ParseContent(std::string_view content);

}  // namespace rpt
