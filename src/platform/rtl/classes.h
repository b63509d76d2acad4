#pragma once
// TStringList: an ordered list of texts with optional objects, name=value access and text files.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TStringList {
public:
  TStringList() = default;

  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& operator[](int i) const { return items_.at(i).text; }
  std::string& operator[](int i) { return items_.at(i).text; }
  const std::string& Strings(int i) const { return items_.at(i).text; }
  int Add(std::string s);
  void Insert(int index, std::string s);
  void Delete(int index);
  void Clear() { items_.clear(); }
  int IndexOf(std::string_view s) const;              // case-insensitive, like the toolkit's
  void Assign(const TStringList& other) { items_ = other.items_; }
  // Exchanges the lines (with their objects) with those of `other`, copying none.
  void SwapLines(TStringList& other) noexcept { items_.swap(other.items_); }

  // Objects: owned elsewhere unless OwnsObjects; stored as void* with a shared keeper.
  void SetObject(int index, std::shared_ptr<void> obj) { items_.at(index).obj = std::move(obj); }
  template <class T> std::shared_ptr<T> Object(int index) const {
    return std::static_pointer_cast<T>(items_.at(index).obj);
  }

  // Lines joined with CR LF on output; on input CR LF, LF and CR all end a line.
  std::string Text() const;
  void SetText(std::string_view text);
  std::string CommaText() const;
  void SetCommaText(std::string_view text);
  // Delimited text (Delimiter, QuoteChar, StrictDelimiter as the toolkit had them).
  char Delimiter = ',';
  char QuoteChar = '"';
  bool StrictDelimiter = false;
  std::string DelimitedText() const;
  void SetDelimitedText(std::string_view text);

  // name=value lines.
  std::string Names(int index) const;
  std::string ValueFromIndex(int index) const;
  std::string Values(std::string_view name) const;
  void SetValue(std::string_view name, std::string_view value);  // empty value removes the line
  int IndexOfName(std::string_view name) const;

  bool Sorted = false;        // Add keeps order when set
  bool CaseSensitive = false;
  void Sort();

  // UTF-8 files by default; Windows1252 for files documented as ANSI. Lines end CR LF.
  enum class Encoding { Utf8, Windows1252 };
  void LoadFromFile(const std::string& path, Encoding enc = Encoding::Utf8);
  void SaveToFile(const std::string& path, Encoding enc = Encoding::Utf8) const;

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  struct Item { std::string text; std::shared_ptr<void> obj; };

private:
  std::vector<Item> items_;
};
