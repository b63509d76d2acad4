/*
 * Reads and edits sectioned key=value text held as a list of raw lines, with no separate table of
 * keys. Loading decodes the bytes to UTF-8 and splits them. Each lookup then scans the lines
 * again, first for the section header and then for the key below it. Writes change only the lines
 * concerned and save the whole list at once, so comments, blank lines and order survive. The
 * encoding noted while parsing decides how the text is saved.
 */
#include "platform/rtl/inifiles.h"

#include "platform/rtl/classes.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/sysutils.h"

namespace {

// Text after the first ']' is ignored and the name is trimmed: "[ Main ] x" gives "Main", and "[]"
// is a section with an empty name.
bool IsSectionLine(const std::string& line, std::string* name = nullptr) {
  std::string t = Trim(line);
  if (t.size() < 2 || t.front() != '[') return false;
  size_t close = t.find(']');
  if (close == std::string::npos) return false;
  if (name) *name = Trim(t.substr(1, close - 1));
  return true;
}

// "key=value" of a line; false for blank, comment and section lines.
bool SplitKey(const std::string& line, std::string& key, std::string& value) {
  std::string t = TrimLeft(line);
  // These marks count only at the start of the line, after any indentation; in "a=1 ; x" the value
  // is "1 ; x".
  if (t.empty() || t[0] == ';' || t[0] == '#' || t[0] == '[') return false;
  // The first '=' splits the line, so "a=b=c" gives key "a" and value "b=c".
  size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  key = Trim(t.substr(0, eq));
  value = Trim(t.substr(eq + 1));
  // A value wrapped in matching quotes is read without them.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return true;
}

}  // namespace

TIniFile::TIniFile(std::string path) : path_(std::move(path)) { Load(); }

// The path is not read here; it is kept as the destination of later saves.
TIniFile::TIniFile(std::string path, std::string_view bytes) : path_(std::move(path)) { Parse(std::string(bytes)); }

void TIniFile::Load() {
  lines_.clear();
  if (!FileExists(path_)) return;
  std::string bytes;
  try {
    bytes = LoadRegularFile(path_);
  } catch (const Exception&) {
    return;   // an unreadable file, or a pipe or device, reads as empty, like a missing one
  }
  Parse(std::move(bytes));
}

void TIniFile::Parse(std::string bytes) {
  lines_.clear();
  ansi_ = false;
  // The mark is dropped before splitting, or it would stick to the first line and hide a section
  // header there. Saving does not put it back.
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
  else if (!IsValidUtf8(bytes)) {
    bytes = Cp1252ToUtf8(bytes);
    ansi_ = true;
  }
  TStringList l;
  l.SetText(bytes);
  for (const auto& it : l) lines_.push_back(it.text);
}

void TIniFile::Save() const {
  std::string text;
  for (const std::string& l : lines_) text += l + "\r\n";
  SaveFile(path_, ansi_ ? Utf8ToCp1252(text) : text);
}

// With duplicate headers the first one wins, so keys under a later one of the same name are not
// found.
int TIniFile::FindSection(std::string_view section) const {
  std::string name;
  for (int i = 0; i < static_cast<int>(lines_.size()); ++i)
    if (IsSectionLine(lines_[i], &name) && SameText(name, section)) return i;
  return -1;
}

// Accepts the -1 of a failed FindSection, which lets callers nest the two calls without a check
// between them.
int TIniFile::FindKey(int sectionLine, std::string_view key) const {
  if (sectionLine < 0) return -1;
  std::string k, v;
  for (int i = sectionLine + 1; i < static_cast<int>(lines_.size()); ++i) {
    if (IsSectionLine(lines_[i])) break;
    if (SplitKey(lines_[i], k, v) && SameText(k, key)) return i;
  }
  return -1;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  int i = FindKey(FindSection(section), key);
  // The default serves only a missing key; a key present with nothing after '=' returns an empty
  // string.
  if (i < 0) return std::string(def);
  std::string k, v;
  SplitKey(lines_[i], k, v);
  return v;
}

int64_t TIniFile::ReadInteger(std::string_view section, std::string_view key, int64_t def) const {
  // The empty default is not a number, so a missing key ends in `def` just as unreadable text
  // does.
  return StrToIntDef(ReadString(section, key, ""), def);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  // Any nonzero integer is true; a word such as "yes" is no integer and gives the default.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
  return StrToFloatDef(ReadString(section, key, ""), def);
}

bool TIniFile::SectionExists(std::string_view section) const { return FindSection(section) >= 0; }

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
  return FindKey(FindSection(section), key) >= 0;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> out;
  int s = FindSection(section);
  if (s < 0) return out;
  std::string k, v;
  for (int i = s + 1; i < static_cast<int>(lines_.size()); ++i) {
    if (IsSectionLine(lines_[i])) break;
    if (SplitKey(lines_[i], k, v)) out.push_back(k);
  }
  return out;
}

std::vector<std::string> TIniFile::ReadSections() const {
  std::vector<std::string> out;
  std::string name;
  for (const std::string& l : lines_)
    if (IsSectionLine(l, &name)) out.push_back(name);
  return out;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  std::string line = std::string(key) + "=" + std::string(value);
  int s = FindSection(section);
  if (s < 0) {
    if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.push_back("");
    lines_.push_back("[" + std::string(section) + "]");
    lines_.push_back(line);
  } else if (int k = FindKey(s, key); k >= 0) {
    // The whole line is replaced, so the key takes the caller's spelling and any spacing around
    // '=' goes.
    lines_[k] = line;
  } else {
    // after the section's last key (before its trailing blank lines)
    int end = s + 1;
    while (end < static_cast<int>(lines_.size()) && !IsSectionLine(lines_[end])) ++end;
    // With "[A]", "x=1", "", "[B]" at 0 to 3, `end` is 3 and `at` steps back to 2: the new key
    // follows "x=1" and the blank line still precedes "[B]". Stopping at s + 1 keeps the key below
    // its header when only blanks follow.
    int at = end;
    while (at > s + 1 && Trim(lines_[at - 1]).empty()) --at;
    lines_.insert(lines_.begin() + at, line);
  }
  Save();
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int64_t value) {
  WriteString(section, key, IntToStr(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void TIniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  WriteString(section, key, FloatToStr(value));
}

void TIniFile::EraseSection(std::string_view section) {
  int s = FindSection(section);
  if (s < 0) return;
  int end = s + 1;
  while (end < static_cast<int>(lines_.size()) && !IsSectionLine(lines_[end])) ++end;
  // Comments and blank lines up to the next header go with the section.
  lines_.erase(lines_.begin() + s, lines_.begin() + end);
  Save();
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
  int k = FindKey(FindSection(section), key);
  if (k < 0) return;
  lines_.erase(lines_.begin() + k);
  Save();
}
