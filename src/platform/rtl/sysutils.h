#pragma once
// Text, number and file helpers with the behaviour the screens were written against.
// Texts are UTF-8 std::string; positions and lengths that a person sees (Copy, Pos, Length,
// padding) count characters, not bytes. Number texts use the Brazilian separators:
// decimal comma, thousands point.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Base of the program's own exceptions; Message is what a dialog shows.
class Exception : public std::runtime_error {
public:
  explicit Exception(const std::string& msg) : std::runtime_error(msg) {}
  std::string Message() const { return what(); }
};
// A text that is not a number where one was expected ("'abc' não é um valor inteiro válido").
class EConvertError : public Exception { using Exception::Exception; };
// A file larger than its reader takes; `size` is what it held when refused.
class EFileTooLarge : public Exception {
public:
  EFileTooLarge(const std::string& msg, int64_t size_) : Exception(msg), size(size_) {}
  int64_t size;
};

// Format settings: fixed Brazilian values; the machine's locale is never consulted.
constexpr char DecimalSeparator = ',';
constexpr char ThousandSeparator = '.';
constexpr char DateSeparator = '/';
constexpr char TimeSeparator = ':';

// ---- integers and floats --------------------------------------------------------------------
std::string IntToStr(int64_t v);
int64_t StrToInt(std::string_view s);                 // blanks around allowed; EConvertError
int64_t StrToIntDef(std::string_view s, int64_t def);
bool TryStrToInt(std::string_view s, int64_t& out);
// Accepts a decimal comma (and, for texts coming from SQL, a decimal point when there is no comma);
// thousands points are not accepted. EConvertError on anything else.
double StrToFloat(std::string_view s);
double StrToFloatDef(std::string_view s, double def);
bool TryStrToFloat(std::string_view s, double& out);
// Shortest text that reads back to the same double (up to 15 significant digits), decimal comma.
std::string FloatToStr(double v);

// FormatFloat with the mask language of the screens: '0' digit or zero, '#' digit or nothing,
// '.' decimal separator position (written as ','), ',' anywhere before it turns on thousands
// grouping (written as '.'), ';' separates the positive;negative;zero sections, quoted text and
// other characters are copied. Rounding rule (ties): the value is first taken with 15 significant
// digits (its decimal expansion as a person reads it), then rounded half away from zero at the
// mask's last decimal: 1.005 -> "1,01", 2.675 -> "2,68", -0.125 with "0.00" -> "-0,13".
// A value that rounds to zero prints without a minus sign.
std::string FormatFloat(std::string_view mask, double v);

// Rounds x to `decimals` places with the tie rule of FormatFloat.
double RoundTo(double x, int decimals);

// ---- text ----------------------------------------------------------------------------------
std::string Trim(std::string_view s);        // removes leading/trailing characters <= ' '
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
std::string UpperCase(std::string_view s);   // UTF-8 aware: "ação" -> "AÇÃO"
std::string LowerCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);  // case-insensitive, UTF-8 aware
int64_t Length(std::string_view s);          // characters (UTF-8 code points)
// 1-based character positions like the screens use; out-of-range parts are clipped.
std::string Copy(std::string_view s, int64_t index, int64_t count);
int64_t Pos(std::string_view sub, std::string_view s);  // 1-based character index, 0 when absent
std::string StringOfChar(std::string_view ch, int64_t count);
std::string PadLeft(std::string_view s, int64_t width, char fill = ' ');   // never cuts
std::string PadRight(std::string_view s, int64_t width, char fill = ' ');  // never cuts
// Replaces every occurrence (or only the first), optionally ignoring case.
std::string StringReplace(std::string_view s, std::string_view from, std::string_view to,
                          bool all = true, bool ignoreCase = false);
std::vector<std::string> SplitString(std::string_view s, char sep);
// Removes accents and cedillas (Á->A, ç->c), keeping every other character.
std::string RemoveAccents(std::string_view s);

// ---- UTF-8 ---------------------------------------------------------------------------------
std::u32string Utf8ToU32(std::string_view s);   // invalid bytes become U+FFFD
// The code point at s[i] (i < s.size()), advancing i past it; an invalid byte gives U+FFFD and
// advances one byte, as Utf8ToU32 does. For converters that write into a buffer of their own.
char32_t DecodeUtf8(std::string_view s, size_t& i);
std::string U32ToUtf8(std::u32string_view s);
// Appends the UTF-8 bytes of one character to `out` (what U32ToUtf8 writes for it); inline,
// since the writers of large texts call it for every character.
inline void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
bool IsValidUtf8(std::string_view s);

// ---- SQL text --------------------------------------------------------------------------------
// The one quoting helper for values that go into SQL text: wraps in single quotes and escapes
// quotes, backslashes and control bytes for the MariaDB server, so no typed text can end the
// literal. QuotedStr("O'Brien\\") -> 'O\'Brien\\'
std::string QuotedStr(std::string_view s);
// The text as a LIKE pattern that matches it as typed: "%", "_" and the escape character (a
// backslash) are escaped. Add the search's own wildcards around it, then pass it through QuotedStr:
// "where PesNom like " + QuotedStr(LikeText(typed) + "%").
std::string LikeText(std::string_view s);

// ---- files -----------------------------------------------------------------------------------
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
bool ForceDirectories(const std::string& path);
bool DeleteFile(const std::string& path);
std::string ExtractFilePath(const std::string& path);   // up to and including the last '/'
std::string ExtractFileName(const std::string& path);
std::string ExtractFileExt(const std::string& path);    // with the dot
std::string IncludeTrailingPathDelimiter(const std::string& path);
// Whole-file helpers; binary-safe. LoadFile throws Exception when the file cannot be read.
std::string LoadFile(const std::string& path);
// A plain file's bytes, for the files a person names (settings, a branch's description): a pipe,
// a device or a folder at that name is refused at once (Exception) and never waited on.
std::string LoadRegularFile(const std::string& path);
// The same, refusing a file of more than `maxBytes` (EFileTooLarge) by its size before any of it
// is read, and one that grows past it while being read.
std::string LoadRegularFile(const std::string& path, int64_t maxBytes);
// Writes via a temporary file and rename (TAtomicFile), so a failure never leaves a
// half-written file.
void SaveFile(const std::string& path, std::string_view bytes);
// Adds the bytes at the end of a plain file of this user, created (readable by this user only)
// when missing. Never follows a link at that name and never writes into a file of another user
// or with another name linked to it: Exception instead. The file is never read.
void AppendFile(const std::string& path, std::string_view bytes);

// The cause of a failed system call on a file or folder, in Portuguese, for the messages a
// person reads ("o disco está cheio", "a pasta está num disco somente para leitura"); never the
// system's English. An error without a text of its own is told by its number.
std::string SysErrorMessage(int errorCode);

// A file or folder the system refused to create, write or rename; ErrorCode is the system's
// error number (errno), for callers that say the cause their own way.
class EInOutError : public Exception {
public:
  EInOutError(const std::string& msg, int errorCode) : Exception(msg), ErrorCode(errorCode) {}
  int ErrorCode;
};

// A file name the folder does not take (longer than its file system allows, or than the path
// leaves room for; a letter it refuses): another name may still be written there. Raised by
// TAtomicFile (and so SaveFile) for the destination's own name; the work file's name, the
// destination's cut at a whole letter where needed, always fits where the destination's does.
class EFileNameRefused : public EInOutError { using EInOutError::EInOutError; };

// A file written whole or not at all. The bytes go to a temporary file created exclusively in
// the destination's own folder (a name nobody can foresee; no existing file or link is ever
// opened) and kept open until Commit renames it over the destination, with the permissions a
// new file of this process gets. Destroyed without Commit, it removes the temporary file.
// Its failures are EInOutError, their messages ending with the cause (SysErrorMessage).
//
// While it lives the work file holds an exclusive advisory lock (flock) on it, released by the
// system when the process ends however it ends: a work file nobody holds was left by a writer
// that died (a power cut, a kill) and RemoveStaleWorkFiles may remove it.
class TAtomicFile {
public:
  explicit TAtomicFile(const std::string& path);   // EInOutError when the folder refuses it
  ~TAtomicFile();
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;
  int Handle() const { return fd_; }               // the open temporary file
  const std::string& TempName() const { return tmp_; }
  void Write(std::string_view bytes);              // EInOutError on a write error
  void Commit();                                   // to disk, then renamed; EInOutError on failure

  // Removes the work files of `path` (its folder's "<name>.tmpXXXXXX" plain files) that no
  // live writer holds, and returns how many went. One another writer holds, one this user may
  // not open, one the folder cannot lock, a link or anything but a plain file is left alone.
  static int RemoveStaleWorkFiles(const std::string& path);

private:
  std::string path_, tmp_;
  int fd_ = -1;
};
