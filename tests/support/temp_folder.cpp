/*
 * Creates a uniquely named temporary folder and ties its life, and optionally the QUIREL_DRIVES
 * setting, to an object.
 */
#include "support/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace quirel::test {

TempFolder::TempFolder() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "quirel-test-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempFolder::~TempFolder() {
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

TempDrives::TempDrives() {
  if (const char* v = std::getenv("QUIREL_DRIVES")) { had_ = true; old_ = v; }
  ::setenv("QUIREL_DRIVES", Path().c_str(), 1);
}

TempDrives::~TempDrives() {
  if (had_) ::setenv("QUIREL_DRIVES", old_.c_str(), 1);
  else ::unsetenv("QUIREL_DRIVES");
}

}  // namespace quirel::test
