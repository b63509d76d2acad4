#pragma once
// Operating-system services in place of the Windows ones the screens were written against:
// Windows paths mapped to folders, the program's file and version, the last-input tick for the
// idle exit, the single-instance lock, and picture resources in place of resource libraries.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// ---- Windows paths ---------------------------------------------------------------------------
// The folder that stands for the drives: QUIREL_DRIVES when set, else /var/lib/quirel.
std::string DrivesRoot();
// "c:\pelmo\QUIREL\ret\log\Con.err" -> <root>/c/pelmo/quirel/ret/log/con.err: the drive letter
// becomes a folder under the drives root, backslashes become slashes and the whole path is
// lower-cased (one folder is named in several cases). A relative Windows path ("dat\x.ini") only
// has its backslashes turned and is lower-cased; a path without a drive letter or backslash
// (a Linux path a person chose) is returned unchanged. A trailing separator is kept.
std::string MapPath(std::string_view windowsPath);

// ---- the program -----------------------------------------------------------------------------
std::string ProgramPath();          // the running executable's full path
std::string ProgramDir();           // its folder, with a trailing '/'
std::string ProgramVersion();       // "1.0.0.0": the version this build carries
// The version text stored in a program file by this build ("" when the file carries none);
// throws Exception when the file cannot be read.
std::string ReadFileVersion(const std::string& path);

// ---- idle time -------------------------------------------------------------------------------
// Tick (GetTickCount) of the last keyboard or mouse input. The window layer calls NoteInput on
// every input event; tests set the tick directly. Starts at the first use.
uint64_t LastInputTick();
void SetLastInputTick(uint64_t tick);
void NoteInput();

// ---- single instance -------------------------------------------------------------------------
// A named lock held while the object lives: a file locked with flock in the runtime folder
// ($XDG_RUNTIME_DIR/quirel, else /tmp/quirel-<uid>), named from the lock's name. Acquired()
// is false when another process holds the same name, or when the lock cannot be taken safely:
// then Error() says why (the folder is not this user's own with mode 0700, the file cannot be
// created).
class TInstanceLock {
public:
  explicit TInstanceLock(std::string_view name);
  ~TInstanceLock();
  TInstanceLock(const TInstanceLock&) = delete;
  TInstanceLock& operator=(const TInstanceLock&) = delete;
  bool Acquired() const { return fd_ >= 0; }
  const std::string& FileName() const { return file_; }
  const std::string& Error() const { return error_; }   // empty when held by another process

private:
  int fd_ = -1;
  std::string file_, error_;
};
std::string RuntimeDir();

// ---- pictures and resources ------------------------------------------------------------------
// A picture as PNG bytes with its size; toolkit-free, the window layer draws it.
class TPicture {
public:
  bool Empty() const { return png_.empty(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::string& Png() const { return png_; }
  // Takes PNG bytes after checking the signature and the header chunk; false (and the picture
  // unchanged) when they are not a PNG picture.
  bool LoadFromPng(std::string bytes);
  void Clear() { png_.clear(); width_ = height_ = 0; }

private:
  std::string png_;
  int width_ = 0, height_ = 0;
};

// Resource libraries are folders: resources/images/<LIBRARY>/<NAME>.png, with LIBRARY the
// library's file name without ".dll" in capitals ("ZAZIVOZ", "DIZUROR"; the program's own
// resources are "QUIREL"). Found only in QUIREL_RESOURCES when that is set, else beside the
// program (its folder and up to three folders above it), else in the source tree this build
// came from.
std::optional<std::string> ResourceLibraryDir(std::string_view library);
// The folders searched for resources, in that order (QUIREL_RESOURCES alone when set).
std::vector<std::string> ResourceRoots();
std::optional<std::string> FindResource(std::string_view library, std::string_view name);
