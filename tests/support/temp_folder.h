#pragma once
// A temporary folder removed by the destructor. TempDrives also points QUIREL_DRIVES at it,
// so mapped Windows paths ("c:\pelmo\...") land inside it, and restores the variable after.
#include <string>

namespace quirel::test {

class TempFolder {
public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }   // no trailing slash
  std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

private:
  std::string path_;
};

class TempDrives : public TempFolder {
public:
  TempDrives();
  ~TempDrives();

private:
  bool had_ = false;
  std::string old_;
};

}  // namespace quirel::test
