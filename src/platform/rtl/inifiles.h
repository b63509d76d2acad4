#pragma once
// TIniFile: "[section]" and "key=value" files read with defaults and written back.
// Section and key names compare case-insensitively; writes keep the other lines and their order.
// Files are read as UTF-8, falling back to Windows-1252 when the bytes are not valid UTF-8.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TIniFile {
public:
  explicit TIniFile(std::string path);   // a missing file reads as empty
  // The file's content as the caller read it (and judged it) already: `bytes`, not read again.
  TIniFile(std::string path, std::string_view bytes);
  const std::string& FileName() const { return path_; }

  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
  int64_t ReadInteger(std::string_view section, std::string_view key, int64_t def) const;
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;  // "1"/"0"
  double ReadFloat(std::string_view section, std::string_view key, double def) const;
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  std::vector<std::string> ReadSection(std::string_view section) const;   // key names
  // The section names in the order of their headers, a name written twice appearing twice.
  std::vector<std::string> ReadSections() const;

  // Each write saves the file at once (creating folders), as the toolkit's did.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int64_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  void WriteFloat(std::string_view section, std::string_view key, double value);
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view key);

private:
  void Load();
  void Parse(std::string bytes);
  void Save() const;
  int FindSection(std::string_view section) const;           // line index, -1 when absent
  int FindKey(int sectionLine, std::string_view key) const;  // line index, -1 when absent
  std::string path_;
  std::vector<std::string> lines_;
  bool ansi_ = false;   // read as Windows-1252: written back the same way
};
