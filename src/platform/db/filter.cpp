/*
 * Turns the text of a filter into a tree of conditions that is tested against a dataset's current
 * row. Compile passes the text through Lex, Parser builds the nodes by recursive descent, and
 * Matches on the root walks them, reading fields through the dataset at each call. Names are
 * looked up only at that moment, so a filter with an unknown field still compiles. FilterLiteral
 * writes the quoting that Lex reads back, and the two have to change together.
 */
#include "platform/db/filter.h"

#include <cctype>
#include <cmath>
#include <vector>

#include "platform/db/db.h"
#include "platform/rtl/sysutils.h"

namespace {

struct Tok {
  enum Kind { End, Ident, Str, Num, Op, LParen, RParen } kind = End;
  std::string text;
  bool prefix = false;   // a text ending in a single "*": matches by its start
};

// The list ends with one End token; Parser relies on it to stop without checking the vector's
// bounds.
std::vector<Tok> Lex(std::string_view s) {
  std::vector<Tok> out;
  size_t i = 0;
  auto fail = [&](const std::string& why) { throw EDatabaseError("Filtro inválido (" + why + "): " + std::string(s)); };
  while (i < s.size()) {
    char c = s[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') { ++i; continue; }
    if (c == '(') { out.push_back({Tok::LParen, "("}); ++i; continue; }
    if (c == ')') { out.push_back({Tok::RParen, ")"}); ++i; continue; }
    if (c == '\'') {
      // '' is a quote and ** a star of the text itself; a single * at the end asks for the start.
      std::string t;
      bool prefix = false;
      ++i;
      for (;;) {
        if (i >= s.size()) fail("texto sem fim");
        if (s[i] == '\'') {
          if (i + 1 < s.size() && s[i + 1] == '\'') { t += '\''; i += 2; continue; }
          ++i;
          break;
        }
        if (s[i] == '*' && i + 1 < s.size() && s[i + 1] == '*') { t += '*'; i += 2; continue; }
        // The star asks for a start only when the quote after it closes the text. In 'a***' the
        // first two stars give one literal star and the third sets prefix, leaving "a*"; in
        // 'a*''b' the quote is doubled, so the star stays text.
        if (s[i] == '*' && i + 1 < s.size() && s[i + 1] == '\'' && !(i + 2 < s.size() && s[i + 2] == '\'')) {
          prefix = true;
          ++i;
          continue;
        }
        t += s[i++];
      }
      out.push_back({Tok::Str, t, prefix});
      continue;
    }
    if (c == '<' || c == '>' || c == '=') {
      std::string op(1, c);
      if (i + 1 < s.size() && (s[i + 1] == '=' || (c == '<' && s[i + 1] == '>'))) op += s[++i];
      ++i;
      out.push_back({Tok::Op, op});
      continue;
    }
    // There is no subtraction, so a minus before a digit belongs to the number: PreQtd>=-1 gives
    // ">=" and "-1". The cast keeps bytes above 0x7F from reaching isdigit as negative values,
    // which is undefined.
    if ((c >= '0' && c <= '9') || ((c == '-' || c == '.') && i + 1 < s.size() && (std::isdigit(uint8_t(s[i + 1])) || s[i + 1] == '.'))) {
      size_t j = i + 1;
      while (j < s.size() && (std::isdigit(uint8_t(s[j])) || s[j] == '.')) ++j;
      out.push_back({Tok::Num, std::string(s.substr(i, j - i))});
      i = j;
      continue;
    }
    // Bytes from 0x80 up count as letters in any locale, which keeps an accented field name in one
    // token. Brackets take a name up to the first "]", spaces included.
    if (std::isalpha(uint8_t(c)) || c == '_' || c == '[' || uint8_t(c) >= 0x80) {
      if (c == '[') {
        size_t j = s.find(']', i);
        if (j == std::string_view::npos) fail("nome sem fim");
        out.push_back({Tok::Ident, std::string(s.substr(i + 1, j - i - 1))});
        i = j + 1;
        continue;
      }
      size_t j = i;
      while (j < s.size() && (std::isalnum(uint8_t(s[j])) || s[j] == '_' || uint8_t(s[j]) >= 0x80)) ++j;
      out.push_back({Tok::Ident, std::string(s.substr(i, j - i))});
      i = j;
      continue;
    }
    fail(std::string("caractere ") + c);
  }
  out.push_back({Tok::End, ""});
  return out;
}

// A value of a comparison: a field, a text or a number.
struct Operand {
  enum Kind { Field, Str, Num } kind = Num;
  std::string text;
  double num = 0;
  bool prefix = false;
};

class Node : public TFilterExpression {};

class Compare : public Node {
public:
  Compare(Operand l, std::string op, Operand r) : l_(std::move(l)), op_(std::move(op)), r_(std::move(r)) {}
  bool Matches(TDataSet& ds, bool ci) const override {
    Variant a = Value(ds, l_), b = Value(ds, r_);
    // A null on either side fails every operator, "<>" included; only "is null" asks about it
    // directly.
    if (a.IsNull() || b.IsNull()) return false;
    int k;
    // A number literal forces a numeric comparison even with a text field. Without one, a single
    // text value is enough to compare as text, where "10" sorts before "9".
    bool numeric = (l_.kind == Operand::Num || r_.kind == Operand::Num) ||
                   (!std::holds_alternative<std::string>(a.v) && !std::holds_alternative<std::string>(b.v));
    if (op_ == "=" && r_.kind == Operand::Str && r_.prefix) {
      std::string have = a.AsString(), want = r_.text;
      if (ci) have = UpperCase(have), want = UpperCase(want);
      // A value shorter than the start asked for compares as different; an empty start ('*')
      // accepts whatever is not null.
      return have.compare(0, want.size(), want) == 0;
    }
    if (numeric) {
      double x, y;
      try {
        x = a.AsFloat();
        y = b.AsFloat();
      } catch (const std::exception&) {
        return false;   // a text that is not a number matches no number
      }
      k = x < y ? -1 : x > y ? 1 : 0;
    } else {
      std::string x = a.AsString(), y = b.AsString();
      if (ci) x = UpperCase(x), y = UpperCase(y);
      k = x.compare(y);
      k = k < 0 ? -1 : k > 0 ? 1 : 0;
    }
    if (op_ == "=") return k == 0;
    if (op_ == "<>") return k != 0;
    if (op_ == "<") return k < 0;
    if (op_ == "<=") return k <= 0;
    if (op_ == ">") return k > 0;
    return k >= 0;
  }

private:
  static Variant Value(TDataSet& ds, const Operand& o) {
    switch (o.kind) {
      case Operand::Field: return ds.FieldByName(o.text).Value();
      case Operand::Str: return Variant(o.text);
      default: return Variant(o.num);
    }
  }
  Operand l_;
  std::string op_;
  Operand r_;
};

class IsNull : public Node {
public:
  IsNull(std::string field, bool negate) : field_(std::move(field)), negate_(negate) {}
  bool Matches(TDataSet& ds, bool) const override { return ds.FieldByName(field_).IsNull() != negate_; }

private:
  std::string field_;
  bool negate_;
};

class Logic : public Node {
public:
  Logic(std::shared_ptr<const Node> a, std::shared_ptr<const Node> b, bool isAnd) : a_(std::move(a)), b_(std::move(b)), and_(isAnd) {}
  bool Matches(TDataSet& ds, bool ci) const override {
    bool x = a_->Matches(ds, ci);
    // When the left side settles the result, the right one is not evaluated and its fields are not
    // read.
    if (and_ ? !x : x) return x;
    return b_->Matches(ds, ci);
  }

private:
  std::shared_ptr<const Node> a_, b_;
  bool and_;
};

class Not : public Node {
public:
  explicit Not(std::shared_ptr<const Node> a) : a_(std::move(a)) {}
  // Negation has two values only: on a null field PreQtd=1 is false, so "not PreQtd=1" passes the
  // row while "PreQtd<>1" does not.
  bool Matches(TDataSet& ds, bool ci) const override { return !a_->Matches(ds, ci); }

private:
  std::shared_ptr<const Node> a_;
};

class Parser {
public:
  Parser(std::vector<Tok> toks, std::string_view text) : t_(std::move(toks)), text_(text) {}
  std::shared_ptr<const Node> Parse() {
    auto n = Or();
    // Without this check "A=1 B=2" would compile as "A=1" and drop the rest silently.
    if (t_[i_].kind != Tok::End) Fail("sobra " + t_[i_].text);
    return n;
  }

private:
  std::vector<Tok> t_;
  std::string text_;
  size_t i_ = 0;
  [[noreturn]] void Fail(const std::string& why) { throw EDatabaseError("Filtro inválido (" + why + "): " + text_); }
  // Advances only on a match, so callers can try one keyword after another.
  bool Word(const char* w) {
    if (t_[i_].kind == Tok::Ident && SameText(t_[i_].text, w)) {
      ++i_;
      return true;
    }
    return false;
  }
  // One method per level of precedence, loosest first: "A=1 or B=2 and C=3" groups as A=1 or (B=2
  // and C=3). Repeated operators nest to the left.
  std::shared_ptr<const Node> Or() {
    auto a = And();
    while (Word("or")) a = std::make_shared<Logic>(a, And(), false);
    return a;
  }
  std::shared_ptr<const Node> And() {
    auto a = Unary();
    while (Word("and")) a = std::make_shared<Logic>(a, Unary(), true);
    return a;
  }
  std::shared_ptr<const Node> Unary() {
    // Binds to the next condition alone: "not A=1 and B=2" is (not A=1) and B=2.
    if (Word("not")) return std::make_shared<Not>(Unary());
    if (t_[i_].kind == Tok::LParen) {
      ++i_;
      auto n = Or();
      if (t_[i_].kind != Tok::RParen) Fail("falta )");
      ++i_;
      return n;
    }
    Operand l = Value();
    if (l.kind == Operand::Field && Word("is")) {
      bool neg = Word("not");
      if (!Word("null")) Fail("esperava null");
      return std::make_shared<IsNull>(l.text, neg);
    }
    if (t_[i_].kind != Tok::Op) Fail("esperava comparação depois de " + l.text);
    std::string op = t_[i_++].text;
    Operand r = Value();
    return std::make_shared<Compare>(l, op, r);
  }
  Operand Value() {
    const Tok& t = t_[i_];
    Operand o;
    switch (t.kind) {
      case Tok::Ident: o.kind = Operand::Field; o.text = t.text; break;
      case Tok::Str: o.kind = Operand::Str; o.text = t.text; o.prefix = t.prefix; break;
      case Tok::Num:
        o.kind = Operand::Num;
        o.text = t.text;
        o.num = StrToFloat(t.text);
        break;
      default: Fail("esperava um valor");
    }
    ++i_;
    return o;
  }
};

}  // namespace

std::shared_ptr<const TFilterExpression> TFilterExpression::Compile(std::string_view text) {
  Parser p(Lex(text), text);
  return p.Parse();
}

std::string FilterLiteral(std::string_view text) {
  std::string r = "'";
  for (char c : text) {
    // Doubling stars as well as quotes keeps a final star from asking for a start: BEB* becomes
    // 'BEB**', which Lex reads back as BEB* with prefix unset.
    if (c == '\'' || c == '*') r += c;
    r += c;
  }
  return r + "'";
}
