/*
 * Turns the expressions written in report texts into trees of Node and computes them. ParseContent
 * splits a text into literals and bracketed expressions, and Parser reads each expression by
 * recursive descent, one token ahead. Between parsing and Evaluate, names must be bound to a
 * variable, field or system value, and aggregates given a slot in the totals. Evaluate walks the
 * tree against a Scope and reads aggregates from Accumulators that were fed beforehand. Syntax
 * errors and unbound names raise EReportError, while nulls and divisions by zero yield values.
 */
#include "platform/report/expr.h"

#include <algorithm>

#include <charconv>
#include <cctype>
#include <cmath>

#include "platform/rtl/datetime.h"

namespace rpt {

// ---- values ---------------------------------------------------------------------------------

bool Value::Truth() const {
  // Text is judged by its length alone, so '0' and 'N' are true. Numbers, dates and booleans are
  // true when not zero.
  switch (kind) {
    case Kind::Null: return false;
    case Kind::Text: return !str.empty();
    default: return num != 0;
  }
}

double Value::AsNumber() const {
  switch (kind) {
    case Kind::Null: return 0;
    case Kind::Text: {
      double d = 0;
      // Text that does not read as a number counts as 0 instead of raising an error.
      return TryStrToFloat(Trim(str), d) ? d : 0;
    }
    default: return num;
  }
}

std::string Value::AsText() const {
  switch (kind) {
    case Kind::Null: return "";
    case Kind::Text: return str;
    case Kind::Bool: return num != 0 ? "S" : "N";
    case Kind::Number:
      // Whole numbers print without decimals. Below 1e15 a double holds them exactly and the cast
      // to int64_t cannot overflow.
      if (std::floor(num) == num && std::fabs(num) < 1e15) return IntToStr(static_cast<int64_t>(num));
      return FloatToStr(num);
    case Kind::Date: {
      // The whole part of a date is the day and the fraction the time: 45000 prints as a date,
      // 0.25 as the time 06:00, and 45000.25 as both.
      double day = std::floor(num);
      if (num == day) return DateToStr(num);
      if (day == 0) return TimeToStr(num);
      return DateTimeToStr(num);
    }
  }
  return "";
}

std::string Value::Format(std::string_view mask) const {
  if (mask.empty()) return AsText();
  // The mask applies to numbers and dates only; the other kinds print as they would without one.
  switch (kind) {
    case Kind::Number: return FormatFloat(mask, num);
    case Kind::Date: return FormatDateTime(mask, num);
    default: return AsText();
  }
}

// Nulls are left out of every total, the count included, so the average of 10, null and 20 is 30 /
// 2 = 15, not 10.
void Accumulator::Add(const Value& v) {
  if (func == AggFunc::Count) {
    if (!v.IsNull()) ++count;
    return;
  }
  if (v.IsNull()) return;
  ++count;
  sum += v.AsNumber();
  // The kind of the incoming value chooses the order used for min and max: as text "10" comes
  // before "9", as numbers after it.
  bool textual = v.kind == Value::Kind::Text;
  auto less = [&](const Value& a, const Value& b) {
    return textual ? a.AsText() < b.AsText() : a.AsNumber() < b.AsNumber();
  };
  if (min.IsNull() || less(v, min)) min = v;
  if (max.IsNull() || less(max, v)) max = v;
}

void Accumulator::AddBy(const Value& key, const Value& v) {
  if (v.IsNull()) return;
  const std::string k = key.AsText();
  // byKey stays sorted by key, so the binary search finds either the key's entry or the place to
  // insert it with a zero sum. Adding 2 for UN, 1 for KG and 3 for UN leaves KG 1, UN 5.
  auto it = std::lower_bound(byKey.begin(), byKey.end(), k,
                             [](const std::pair<std::string, double>& e, const std::string& x) { return e.first < x; });
  if (it == byKey.end() || it->first != k) it = byKey.insert(it, {k, 0.0});
  it->second += v.AsNumber();
}

Value Accumulator::Result() const {
  if (func == AggFunc::SumBy) {
    std::string r;
    // Entries come out in key order: KG 1 and UN 5 with the mask "0" give "1 KG; 5 UN". An empty
    // key prints its sum alone.
    for (const auto& [k, soma] : byKey)
      r += (r.empty() ? "" : "; ") + FormatFloat(mask, soma) + (k.empty() ? "" : " " + k);
    return Value::Text(r);
  }
  switch (func) {
    case AggFunc::Sum: return Value::Number(sum);
    case AggFunc::Count: return Value::Number(static_cast<double>(count));
    // With no values the average is 0, as the sum is, while Min and Max stay null and print empty.
    case AggFunc::Avg: return count ? Value::Number(sum / count) : Value::Number(0);
    case AggFunc::Min: return min;
    case AggFunc::Max: return max;
    case AggFunc::SumBy: break;
  }
  return Value();
}

// ---- parser ---------------------------------------------------------------------------------

namespace {

struct Token {
  enum class T { End, Number, String, Name, Op, LParen, RParen, Comma };
  T t = T::End;
  std::string text;
  double num = 0;
};

// One method for each level of precedence, from the loosest, or, down to the primaries. tok_ is
// the token not yet consumed: each method starts on it and leaves it on the first token it does
// not use. s_ is a view, so the text must outlive the parser; the nodes hold copies.
class Parser {
public:
  explicit Parser(std::string_view s) : s_(s) { Advance(); }

  std::unique_ptr<Node> ParseAll() {
    auto n = ParseOr();
    // A complete expression may still be followed by something, as in "a b"; without this check
    // the rest would be silently ignored.
    if (tok_.t != Token::T::End) Fail("'" + tok_.text + "' inesperado");
    return n;
  }

private:
  [[noreturn]] void Fail(const std::string& why) {
    throw EReportError("expressão inválida \"" + std::string(s_) + "\": " + why);
  }

  void Advance() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
    // The fresh token is of type End, which is what remains when the text is used up.
    tok_ = Token();
    if (pos_ >= s_.size()) return;
    char c = s_[pos_];
    if (std::isdigit(static_cast<unsigned char>(c)) ||
        (c == '.' && pos_ + 1 < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_ + 1])))) {
      size_t b = pos_;
      while (pos_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.')) ++pos_;
      tok_.t = Token::T::Number;
      tok_.text = std::string(s_.substr(b, pos_ - b));
      // from_chars never reads the process locale, which the window toolkit may have changed.
      auto r = std::from_chars(tok_.text.data(), tok_.text.data() + tok_.text.size(), tok_.num);
      // The scan above takes digits and points freely, so "1.2.3" arrives as one token. from_chars
      // stops after "1.2", and the pointer short of the end rejects it.
      if (r.ec != std::errc() || r.ptr != tok_.text.data() + tok_.text.size()) Fail("número " + tok_.text);
      return;
    }
    if (c == '\'') {
      ++pos_;
      std::string out;
      for (;;) {
        if (pos_ >= s_.size()) Fail("texto sem o apóstrofo final");
        if (s_[pos_] == '\'') {
          // Two apostrophes inside a text stand for one: 'd''agua' reads as d'agua.
          if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '\'') { out += '\''; pos_ += 2; continue; }
          ++pos_;
          break;
        }
        out += s_[pos_++];
      }
      tok_.t = Token::T::String;
      tok_.text = std::move(out);
      return;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t b = pos_;
      while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_')) ++pos_;
      tok_.t = Token::T::Name;
      tok_.text = std::string(s_.substr(b, pos_ - b));
      return;
    }
    ++pos_;
    tok_.text = std::string(1, c);
    switch (c) {
      case '(': tok_.t = Token::T::LParen; return;
      case ')': tok_.t = Token::T::RParen; return;
      case ',': tok_.t = Token::T::Comma; return;
      case '+': case '-': case '*': case '/': case '=': tok_.t = Token::T::Op; return;
      case '<':
        tok_.t = Token::T::Op;
        // The longer operator is taken first, so "<=" and "<>" are not read as "<" followed by
        // something else.
        if (pos_ < s_.size() && (s_[pos_] == '=' || s_[pos_] == '>')) tok_.text += s_[pos_++];
        return;
      case '>':
        tok_.t = Token::T::Op;
        if (pos_ < s_.size() && s_[pos_] == '=') tok_.text += s_[pos_++];
        return;
      default: Fail(std::string("caractere '") + c + "'");
    }
  }

  bool IsWord(const char* w) const { return tok_.t == Token::T::Name && SameText(tok_.text, w); }
  bool IsOp(const char* o) const { return tok_.t == Token::T::Op && tok_.text == o; }

  static std::unique_ptr<Node> Make(Node::Op op, std::unique_ptr<Node> a, std::unique_ptr<Node> b = nullptr) {
    auto n = std::make_unique<Node>();
    n->op = op;
    n->args.push_back(std::move(a));
    if (b) n->args.push_back(std::move(b));
    return n;
  }

  std::unique_ptr<Node> ParseOr() {
    auto l = ParseAnd();
    while (IsWord("or")) { Advance(); l = Make(Node::Op::Or, std::move(l), ParseAnd()); }
    return l;
  }
  std::unique_ptr<Node> ParseAnd() {
    auto l = ParseNot();
    // Each turn makes the tree so far the left operand, so operators of one level group from the
    // left. The same loop in ParseAdd makes 10 - 4 - 3 equal (10 - 4) - 3 = 3.
    while (IsWord("and")) { Advance(); l = Make(Node::Op::And, std::move(l), ParseNot()); }
    return l;
  }
  std::unique_ptr<Node> ParseNot() {
    // not binds looser than the comparisons: "not a = b" means not (a = b).
    if (IsWord("not")) { Advance(); return Make(Node::Op::Not, ParseNot()); }
    return ParseCmp();
  }
  std::unique_ptr<Node> ParseCmp() {
    auto l = ParseAdd();
    static const std::pair<const char*, Node::Op> ops[] = {
        {"=", Node::Op::Eq}, {"<>", Node::Op::Ne}, {"<", Node::Op::Lt},
        {"<=", Node::Op::Le}, {">", Node::Op::Gt}, {">=", Node::Op::Ge}};
    // At most one comparison is taken. In "a < b < c" the second "<" is left over, and ParseAll
    // rejects it.
    for (auto& [t, op] : ops)
      if (IsOp(t)) { Advance(); return Make(op, std::move(l), ParseAdd()); }
    return l;
  }
  std::unique_ptr<Node> ParseAdd() {
    auto l = ParseMul();
    for (;;) {
      if (IsOp("+")) { Advance(); l = Make(Node::Op::Add, std::move(l), ParseMul()); }
      else if (IsOp("-")) { Advance(); l = Make(Node::Op::Sub, std::move(l), ParseMul()); }
      else return l;
    }
  }
  std::unique_ptr<Node> ParseMul() {
    auto l = ParseUnary();
    for (;;) {
      if (IsOp("*")) { Advance(); l = Make(Node::Op::Mul, std::move(l), ParseUnary()); }
      else if (IsOp("/")) { Advance(); l = Make(Node::Op::Div, std::move(l), ParseUnary()); }
      else return l;
    }
  }
  std::unique_ptr<Node> ParseUnary() {
    if (IsOp("-")) { Advance(); return Make(Node::Op::Neg, ParseUnary()); }
    if (IsOp("+")) { Advance(); return ParseUnary(); }
    return ParsePrimary();
  }

  std::unique_ptr<Node> ParsePrimary() {
    // The literals below set only the constant, relying on a new Node being of type Const.
    auto n = std::make_unique<Node>();
    switch (tok_.t) {
      case Token::T::Number:
        n->constant = Value::Number(tok_.num);
        Advance();
        return n;
      case Token::T::String:
        n->constant = Value::Text(tok_.text);
        Advance();
        return n;
      case Token::T::LParen: {
        Advance();
        auto inner = ParseOr();
        if (tok_.t != Token::T::RParen) Fail("falta ')'");
        Advance();
        return inner;
      }
      case Token::T::Name: break;
      case Token::T::End: Fail("expressão incompleta");
      default: Fail("'" + tok_.text + "' inesperado");
    }
    std::string name = tok_.text;
    Advance();
    // A name is a call only when a parenthesis follows. Otherwise it is true, false or a name to
    // be bound later, so a field called "true" cannot be reached.
    if (tok_.t != Token::T::LParen) {
      if (SameText(name, "true") || SameText(name, "false")) {
        n->constant = Value::Bool(SameText(name, "true"));
        return n;
      }
      n->op = Node::Op::Name;
      n->name = name;
      return n;
    }
    Advance();
    std::vector<std::unique_ptr<Node>> args;
    // An empty list is accepted here, and the number of arguments is checked per function below.
    // After a comma another argument is required, so "TRIM(a,)" fails in ParseOr.
    if (tok_.t != Token::T::RParen) {
      for (;;) {
        args.push_back(ParseOr());
        if (tok_.t == Token::T::Comma) { Advance(); continue; }
        break;
      }
    }
    if (tok_.t != Token::T::RParen) Fail("falta ')' depois dos argumentos de " + name);
    Advance();
    std::string up = UpperCase(name);
    static const std::pair<const char*, AggFunc> aggs[] = {
        {"SUM", AggFunc::Sum}, {"COUNT", AggFunc::Count}, {"AVG", AggFunc::Avg},
        {"MIN", AggFunc::Min}, {"MAX", AggFunc::Max}};
    if (up == "SUMBY") {
      // The mask has to be a literal, so it is known from the tree without evaluating anything.
      if (args.size() != 3 || args[2]->op != Node::Op::Const || args[2]->constant.kind != Value::Kind::Text)
        Fail("SUMBY pede o valor, a chave e a máscara entre aspas simples");
      n->op = Node::Op::Agg;
      n->agg = AggFunc::SumBy;
      n->name = up;
      n->args = std::move(args);
      return n;
    }
    for (auto& [a, f] : aggs) {
      if (up != a) continue;
      // COUNT may go without an argument; the other aggregates in this table need exactly one.
      size_t lo = f == AggFunc::Count ? 0 : 1;
      if (args.size() < lo || args.size() > 1) Fail(up + " pede " + (lo ? "um argumento" : "no máximo um argumento"));
      n->op = Node::Op::Agg;
      n->agg = f;
      n->name = up;
      n->args = std::move(args);
      return n;
    }
    static const std::pair<const char*, size_t> funcs[] = {
        {"FORMATFLOAT", 2}, {"FORMATDATETIME", 2}, {"IIF", 3}, {"UPPERCASE", 1},
        {"LOWERCASE", 1}, {"TRIM", 1}, {"COPY", 3}, {"DATETOSTR", 1}};
    for (auto& [f, arity] : funcs) {
      if (up != f) continue;
      if (args.size() != arity) Fail(name + " pede " + std::to_string(arity) + " argumento(s)");
      n->op = Node::Op::Call;
      // Stored in capitals, because Evaluate compares function names exactly while the user may
      // write them in any case.
      n->name = up;
      n->args = std::move(args);
      return n;
    }
    Fail("função desconhecida " + name);
  }

  std::string_view s_;
  size_t pos_ = 0;
  Token tok_;
};

int Compare(const Value& a, const Value& b) {
  using K = Value::Kind;
  // One text operand makes the whole comparison textual: the number 10 against '9' is less, as
  // "10" sorts before "9". A null equals '' here and equals 0 in the numeric comparison below.
  if (a.kind == K::Text || b.kind == K::Text) {
    std::string x = a.AsText(), y = b.AsText();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  double x = a.AsNumber(), y = b.AsNumber();
  return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace

std::unique_ptr<Node> ParseExpression(std::string_view text) { return Parser(text).ParseAll(); }

// ---- evaluation -----------------------------------------------------------------------------

Value Evaluate(const Node& n, const Scope& s) {
  using Op = Node::Op;
  using K = Value::Kind;
  switch (n.op) {
    case Op::Const: return n.constant;
    case Op::Name:
      switch (n.bind) {
        // The index was set when the name was bound and is used unchecked, so the Scope must hold
        // its values in the order used for binding.
        case Node::Bind::Variable: return (*s.variables)[n.index];
        case Node::Bind::Field: return (*s.fields)[n.index];
        case Node::Bind::System:
          switch (static_cast<SysValue>(n.index)) {
            case SysValue::Page: return Value::Number(s.page);
            case SysValue::Pages: return Value::Number(s.pages);
            case SysValue::Line: return Value::Number(s.line);
            case SysValue::Date: return Value::Date(std::floor(s.now));
            case SysValue::Time: return Value::Date(s.now - std::floor(s.now));
            case SysValue::Now: return Value::Date(s.now);
          }
          return Value();
        case Node::Bind::None: throw EReportError("nome não resolvido: " + n.name);
      }
      return Value();
    // The argument of an aggregate is not evaluated here: the total must already have received its
    // values.
    case Op::Agg: return (*s.totals)[n.aggSlot].Result();
    case Op::Neg: {
      Value v = Evaluate(*n.args[0], s);
      if (v.IsNull()) return v;
      return Value::Number(-v.AsNumber());
    }
    case Op::Not: return Value::Bool(!Evaluate(*n.args[0], s).Truth());
    // The right side is evaluated only when the left does not settle the result; Or does the same.
    case Op::And: return Value::Bool(Evaluate(*n.args[0], s).Truth() && Evaluate(*n.args[1], s).Truth());
    case Op::Or: return Value::Bool(Evaluate(*n.args[0], s).Truth() || Evaluate(*n.args[1], s).Truth());
    case Op::Call: {
      const std::string& f = n.name;
      // Only the chosen branch is evaluated, so an unbound name in the other one raises no error.
      if (f == "IIF") return Evaluate(*n.args[Evaluate(*n.args[0], s).Truth() ? 1 : 2], s);
      Value a = Evaluate(*n.args[0], s);
      if (f == "FORMATFLOAT") return Value::Text(FormatFloat(a.AsText(), Evaluate(*n.args[1], s).AsNumber()));
      if (f == "FORMATDATETIME") {
        Value d = Evaluate(*n.args[1], s);
        if (d.IsNull()) return Value::Text("");   // no date: nothing, not 30/12/1899
        if (d.kind == K::Text) {
          TDateTime t;
          // Dates may come as text from a query: the SQL form is tried first, then the local date
          // form. Text that is neither is returned as it stands.
          if (!TrySQLToDateTime(d.str, t) && !TryStrToDate(d.str, t)) return Value::Text(d.str);
          return Value::Text(FormatDateTime(a.AsText(), t));
        }
        return Value::Text(FormatDateTime(a.AsText(), d.AsNumber()));
      }
      if (f == "UPPERCASE") return Value::Text(UpperCase(a.AsText()));
      if (f == "LOWERCASE") return Value::Text(LowerCase(a.AsText()));
      if (f == "TRIM") return Value::Text(Trim(a.AsText()));
      if (f == "DATETOSTR") return a.IsNull() ? Value::Text("") : Value::Text(DateToStr(a.AsNumber()));
      if (f == "COPY") {
        auto i = static_cast<int64_t>(Evaluate(*n.args[1], s).AsNumber());
        auto c = static_cast<int64_t>(Evaluate(*n.args[2], s).AsNumber());
        return Value::Text(Copy(a.AsText(), i, c));
      }
      return Value();
    }
    default: break;
  }
  // Only the binary operators get here, each with two arguments from Make. Nulls do not spread
  // through them: in arithmetic a null counts as 0, and joined to text it adds nothing.
  Value a = Evaluate(*n.args[0], s);
  Value b = Evaluate(*n.args[1], s);
  switch (n.op) {
    case Op::Eq: return Value::Bool(Compare(a, b) == 0);
    case Op::Ne: return Value::Bool(Compare(a, b) != 0);
    case Op::Lt: return Value::Bool(Compare(a, b) < 0);
    case Op::Le: return Value::Bool(Compare(a, b) <= 0);
    case Op::Gt: return Value::Bool(Compare(a, b) > 0);
    case Op::Ge: return Value::Bool(Compare(a, b) >= 0);
    case Op::Add:
      // Text wins over the other kinds, so 1 + '2' is "12", not 3. A date plus a number moves the
      // date by that many days.
      if (a.kind == K::Text || b.kind == K::Text) return Value::Text(a.AsText() + b.AsText());
      if (a.kind == K::Date || b.kind == K::Date) return Value::Date(a.AsNumber() + b.AsNumber());
      return Value::Number(a.AsNumber() + b.AsNumber());
    case Op::Sub:
      // A date less a number is an earlier date; a date less a date falls through and gives the
      // days between them as a number.
      if (a.kind == K::Date && b.kind != K::Date) return Value::Date(a.num - b.AsNumber());
      return Value::Number(a.AsNumber() - b.AsNumber());
    case Op::Mul: return Value::Number(a.AsNumber() * b.AsNumber());
    case Op::Div: {
      // A margin over a zero cost prints empty instead of stopping the whole report.
      double d = b.AsNumber();
      if (d == 0) return Value();
      return Value::Number(a.AsNumber() / d);
    }
    default: return Value();
  }
}

// ---- text elements --------------------------------------------------------------------------

std::vector<TextPart> ParseContent(std::string_view c) {
  std::vector<TextPart> parts;
  std::string lit;
  size_t i = 0;
  while (i < c.size()) {
    if (c[i] != '[') { lit += c[i++]; continue; }
    if (i + 1 < c.size() && c[i + 1] == '[') { lit += '['; i += 2; continue; }
    size_t j = i + 1;
    bool quoted = false;
    while (j < c.size() && (quoted || c[j] != ']')) {
      // A "]" between apostrophes does not end the expression. A doubled apostrophe flips the flag
      // twice and so leaves it as it was.
      if (c[j] == '\'') quoted = !quoted;
      ++j;
    }
    if (j >= c.size()) throw EReportError("falta ']' em \"" + std::string(c) + "\"");
    // The literal so far goes in before the expression to keep the order. The string is cleared
    // because its contents after a move are unspecified.
    if (!lit.empty()) { parts.push_back({std::move(lit), nullptr}); lit.clear(); }
    parts.push_back({"", ParseExpression(c.substr(i + 1, j - i - 1))});
    i = j + 1;
  }
  if (!lit.empty()) parts.push_back({std::move(lit), nullptr});
  return parts;
}

}  // namespace rpt
