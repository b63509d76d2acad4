#include "platform/rtl/classes.h"

#include <algorithm>

#include "platform/rtl/cp1252.h"
#include "platform/rtl/sysutils.h"

namespace {

int Compare(std::string_view a, std::string_view b, bool caseSensitive) {
  if (caseSensitive) return a.compare(b);
  return LowerCase(a).compare(LowerCase(b));
}

}  // namespace

int TStringList::Add(std::string s) {
  if (Sorted) {
    auto it = std::lower_bound(items_.begin(), items_.end(), s, [this](const Item& a, const std::string& b) {
      return Compare(a.text, b, CaseSensitive) < 0;
    });
    if (it != items_.end() && Compare(it->text, s, CaseSensitive) == 0)
      return static_cast<int>(it - items_.begin());   // a sorted list ignores duplicates
    it = items_.insert(it, Item{std::move(s), nullptr});
    return static_cast<int>(it - items_.begin());
  }
  items_.push_back(Item{std::move(s), nullptr});
  return Count() - 1;
}

void TStringList::Insert(int index, std::string s) {
  if (index < 0 || index > Count()) throw Exception("Índice da lista fora dos limites (" + std::to_string(index) + ")");
  items_.insert(items_.begin() + index, Item{std::move(s), nullptr});
}

void TStringList::Delete(int index) {
  if (index < 0 || index >= Count()) throw Exception("Índice da lista fora dos limites (" + std::to_string(index) + ")");
  items_.erase(items_.begin() + index);
}

int TStringList::IndexOf(std::string_view s) const {
  for (int i = 0; i < Count(); ++i)
    if (Compare(items_[i].text, s, CaseSensitive) == 0) return i;
  return -1;
}

std::string TStringList::Text() const {
  std::size_t total = 0;
  for (const Item& it : items_) total += it.text.size() + 2;
  std::string out;
  out.reserve(total);
  for (const Item& it : items_) {
    out += it.text;
    out += "\r\n";
  }
  return out;
}

void TStringList::SetText(std::string_view text) {
  items_.clear();
  size_t start = 0, i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      items_.push_back(Item{std::string(text.substr(start, i - start)), nullptr});
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) items_.push_back(Item{std::string(text.substr(start)), nullptr});
  if (Sorted) Sort();
}

std::string TStringList::DelimitedText() const {
  std::string out;
  for (int i = 0; i < Count(); ++i) {
    const std::string& s = items_[i].text;
    if (i) out += Delimiter;
    bool quote = s.empty();
    for (char c : s)
      if (c == QuoteChar || c == Delimiter || (!StrictDelimiter && static_cast<unsigned char>(c) <= ' ')) quote = true;
    if (quote) {
      out += QuoteChar;
      for (char c : s) {
        if (c == QuoteChar) out += QuoteChar;
        out += c;
      }
      out += QuoteChar;
    } else {
      out += s;
    }
  }
  return out;
}

void TStringList::SetDelimitedText(std::string_view text) {
  items_.clear();
  size_t i = 0;
  auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' ' && c != '\0'; };
  auto skipBlanks = [&] { if (!StrictDelimiter) while (i < text.size() && isBlank(text[i])) ++i; };
  skipBlanks();
  while (i < text.size()) {
    std::string item;
    if (text[i] == QuoteChar) {
      ++i;
      while (i < text.size()) {
        if (text[i] == QuoteChar) {
          if (i + 1 < text.size() && text[i + 1] == QuoteChar) { item += QuoteChar; i += 2; continue; }
          ++i;
          break;
        }
        item += text[i++];
      }
      // text after the closing quote up to the delimiter still belongs to the item
      while (i < text.size() && text[i] != Delimiter && (StrictDelimiter || !isBlank(text[i]))) item += text[i++];
    } else {
      while (i < text.size() && text[i] != Delimiter && (StrictDelimiter || !isBlank(text[i]))) item += text[i++];
    }
    items_.push_back(Item{std::move(item), nullptr});
    skipBlanks();
    if (i < text.size() && text[i] == Delimiter) {
      ++i;
      skipBlanks();
      if (i >= text.size()) items_.push_back(Item{{}, nullptr});   // "a," has an empty last item
    }
  }
}

std::string TStringList::CommaText() const {
  TStringList t;
  t.items_ = items_;
  return t.DelimitedText();
}

void TStringList::SetCommaText(std::string_view text) {
  char d = Delimiter, q = QuoteChar;
  bool strict = StrictDelimiter;
  Delimiter = ',';
  QuoteChar = '"';
  StrictDelimiter = false;
  SetDelimitedText(text);
  Delimiter = d;
  QuoteChar = q;
  StrictDelimiter = strict;
}

std::string TStringList::Names(int index) const {
  const std::string& s = items_.at(index).text;
  size_t p = s.find('=');
  return p == std::string::npos ? std::string() : s.substr(0, p);
}

std::string TStringList::ValueFromIndex(int index) const {
  const std::string& s = items_.at(index).text;
  size_t p = s.find('=');
  return p == std::string::npos ? std::string() : s.substr(p + 1);
}

int TStringList::IndexOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string& s = items_[i].text;
    size_t p = s.find('=');
    if (p != std::string::npos && Compare(std::string_view(s).substr(0, p), name, CaseSensitive) == 0) return i;
  }
  return -1;
}

std::string TStringList::Values(std::string_view name) const {
  int i = IndexOfName(name);
  return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStringList::SetValue(std::string_view name, std::string_view value) {
  int i = IndexOfName(name);
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  std::string line = std::string(name) + "=" + std::string(value);
  if (i >= 0) items_[i].text = std::move(line);
  else Add(std::move(line));
}

void TStringList::Sort() {
  std::stable_sort(items_.begin(), items_.end(), [this](const Item& a, const Item& b) {
    return Compare(a.text, b.text, CaseSensitive) < 0;
  });
}

void TStringList::LoadFromFile(const std::string& path, Encoding enc) {
  std::string bytes = LoadFile(path);
  if (enc == Encoding::Windows1252) bytes = Cp1252ToUtf8(bytes);
  else if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
  SetText(bytes);
}

void TStringList::SaveToFile(const std::string& path, Encoding enc) const {
  std::string t = Text();
  SaveFile(path, enc == Encoding::Windows1252 ? Utf8ToCp1252(t) : t);
}
