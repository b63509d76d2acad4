#include "platform/rtl/sysutils.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cctype>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/numtext.h"

namespace fs = std::filesystem;

// ---- integers and floats --------------------------------------------------------------------

std::string IntToStr(int64_t v) { return std::to_string(v); }

bool TryStrToInt(std::string_view s, int64_t& out) {
  std::string t = Trim(s);
  if (t.empty()) return false;
  size_t i = 0;
  bool neg = false;
  if (t[0] == '+' || t[0] == '-') { neg = t[0] == '-'; i = 1; }
  if (i >= t.size()) return false;
  uint64_t mag = 0;
  const uint64_t limit = neg ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (c < '0' || c > '9') return false;
    uint64_t d = uint64_t(c - '0');
    if (mag > (limit - d) / 10) return false;
    mag = mag * 10 + d;
  }
  out = neg ? static_cast<int64_t>(uint64_t(0) - mag) : static_cast<int64_t>(mag);
  return true;
}

int64_t StrToInt(std::string_view s) {
  int64_t v;
  if (!TryStrToInt(s, v)) throw EConvertError("'" + std::string(s) + "' não é um valor inteiro válido");
  return v;
}

int64_t StrToIntDef(std::string_view s, int64_t def) {
  int64_t v;
  return TryStrToInt(s, v) ? v : def;
}

bool TryStrToFloat(std::string_view s, double& out) {
  std::string t = Trim(s);
  if (t.empty()) return false;
  // sign, digits, one decimal separator, digits, optional exponent; nothing else.
  bool hasComma = t.find(',') != std::string::npos;
  char sep = hasComma ? ',' : '.';
  std::string c;
  size_t i = 0;
  if (t[i] == '+' || t[i] == '-') c += t[i++];
  int digits = 0;
  bool seenSep = false;
  for (; i < t.size(); ++i) {
    char ch = t[i];
    if (ch >= '0' && ch <= '9') { c += ch; ++digits; }
    else if (ch == sep && !seenSep) { c += '.'; seenSep = true; }
    else break;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    c += 'e';
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) c += t[i++];
    int ed = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) { c += t[i]; ++ed; }
    if (ed == 0) return false;
  }
  if (i != t.size()) return false;
  // from_chars reads the point whatever the C locale says (the window toolkit sets it).
  double v = 0;
  const char* b = c.c_str();
  if (*b == '+') ++b;
  auto res = std::from_chars(b, c.c_str() + c.size(), v);
  if (res.ec != std::errc()) return false;   // includes values out of the double range
  if (std::isinf(v)) return false;
  out = v;
  return true;
}

double StrToFloat(std::string_view s) {
  double v;
  if (!TryStrToFloat(s, v))
    throw EConvertError("'" + std::string(s) + "' não é um valor de ponto flutuante válido");
  return v;
}

double StrToFloatDef(std::string_view s, double def) {
  double v;
  return TryStrToFloat(s, v) ? v : def;
}

std::string FloatToStr(double v) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  std::string s(buf, res.ptr), out;
  size_t e = s.find('e');
  std::string mant = e == std::string::npos ? s : s.substr(0, e);
  for (char c : mant) out += c == '.' ? DecimalSeparator : c;
  if (e != std::string::npos) {
    int ex = std::atoi(s.c_str() + e + 1);
    out += 'E';
    out += std::to_string(ex);
  }
  if (out == "-0") out = "0";
  return out;
}

std::string FormatFloat(std::string_view mask, double v) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  if (mask.empty()) return FloatToStr(v);
  std::string r;
  if (FormatDigitPlaces(mask, v, r)) return r;
  return FormatWithMask(mask, [v](int decimals) { return DecimalOf(v, decimals); });
}

double RoundTo(double x, int decimals) {
  if (!std::isfinite(x)) return x;
  DecimalText d = DecimalOf(x, decimals);
  std::string t = (d.negative ? "-" : "") + (d.intPart.empty() ? std::string("0") : d.intPart);
  if (!d.fracPart.empty()) t += "." + d.fracPart;
  double r = 0;
  std::from_chars(t.c_str(), t.c_str() + t.size(), r);
  return r == 0 ? 0.0 : r;
}

// ---- UTF-8 ---------------------------------------------------------------------------------

namespace {

// Decodes one code point at s[i]; advances i. Invalid sequences give U+FFFD and skip one byte.
char32_t DecodeOne(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) { ++i; return c; }
  int n;
  char32_t cp;
  if ((c & 0xE0) == 0xC0) { n = 1; cp = c & 0x1F; }
  else if ((c & 0xF0) == 0xE0) { n = 2; cp = c & 0x0F; }
  else if ((c & 0xF8) == 0xF0) { n = 3; cp = c & 0x07; }
  else { ++i; return 0xFFFD; }
  if (i + n >= s.size()) { ++i; return 0xFFFD; }
  for (int k = 1; k <= n; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) { ++i; return 0xFFFD; }
    cp = (cp << 6) | (cc & 0x3F);
  }
  // overlong forms, surrogates and values past U+10FFFF are invalid
  static const char32_t minFor[] = {0, 0x80, 0x800, 0x10000};
  if (cp < minFor[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) { ++i; return 0xFFFD; }
  i += n + 1;
  return cp;
}

// Byte offset of the character with 0-based index `ch` (s.size() past the end).
size_t ByteOffset(std::string_view s, int64_t ch) {
  size_t i = 0;
  while (ch > 0 && i < s.size()) { DecodeOne(s, i); --ch; }
  return i;
}

// Case mapping for the Latin scripts the screens show (ASCII, Latin-1, Latin Extended-A).
char32_t ToUpper(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c < 0x80) return c;
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    if (oddUpper) return (c % 2 == 0) ? c - 1 : c;
    return (c % 2 == 1) ? c - 1 : c;
  }
  return c;
}

char32_t ToLower(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c < 0x80) return c;
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x17F) {
    bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    if (oddUpper) return (c % 2 == 1) ? c + 1 : c;
    return (c % 2 == 0) ? c + 1 : c;
  }
  return c;
}

template <class F>
std::string MapChars(std::string_view s, F f) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    size_t start = i;
    char32_t c = DecodeOne(s, i);
    if (c == 0xFFFD && !(i - start == 3 && s.substr(start, 3) == "\xEF\xBF\xBD")) {
      out.append(s.substr(start, i - start));   // keep bytes that are not UTF-8 as they were
      continue;
    }
    AppendUtf8(out, f(c));
  }
  return out;
}

}  // namespace


char32_t DecodeUtf8(std::string_view s, size_t& i) { return DecodeOne(s, i); }

std::u32string Utf8ToU32(std::string_view s) {
  std::u32string out;
  size_t i = 0;
  while (i < s.size()) out += DecodeOne(s, i);
  return out;
}

std::string U32ToUtf8(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) AppendUtf8(out, c);
  return out;
}

bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    // Documents are ASCII nearly throughout: eight bytes without a high bit pass at once.
    for (uint64_t oito; i + 8 <= s.size(); i += 8) {
      std::memcpy(&oito, s.data() + i, 8);
      if (oito & 0x8080808080808080ull) break;
    }
    if (i == s.size()) break;
    size_t start = i;
    char32_t c = DecodeOne(s, i);
    if (c == 0xFFFD && !(i - start == 3 && s.substr(start, 3) == "\xEF\xBF\xBD")) return false;
  }
  return true;
}

// ---- text ----------------------------------------------------------------------------------

std::string Trim(std::string_view s) {
  size_t i = 0, n = s.size();
  while (i < n && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  while (n > i && static_cast<unsigned char>(s[n - 1]) <= ' ') --n;
  return std::string(s.substr(i, n - i));
}

std::string TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= ' ') --n;
  return std::string(s.substr(0, n));
}

std::string UpperCase(std::string_view s) { return MapChars(s, ToUpper); }
std::string LowerCase(std::string_view s) { return MapChars(s, ToLower); }
// Field names and keys are ASCII nearly always, and FieldByName compares them for every row a
// dataset computes: the common part is compared in place, lowering copies only from the first
// non-ASCII byte on.
bool SameText(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if ((x | y) & 0x80) return LowerCase(a.substr(i)) == LowerCase(b.substr(i));
    if (x != y && ToLower(x) != ToLower(y)) return false;
  }
  // One ran out with the common part equal: a non-empty rest never lowers to nothing.
  return a.size() == b.size();
}

int64_t Length(std::string_view s) {
  int64_t n = 0;
  size_t i = 0;
  while (i < s.size()) { DecodeOne(s, i); ++n; }
  return n;
}

std::string Copy(std::string_view s, int64_t index, int64_t count) {
  if (index < 1) index = 1;
  if (count <= 0) return {};
  size_t a = ByteOffset(s, index - 1);
  size_t b = a + ByteOffset(s.substr(a), count);
  return std::string(s.substr(a, b - a));
}

int64_t Pos(std::string_view sub, std::string_view s) {
  if (sub.empty()) return 0;
  size_t p = s.find(sub);
  if (p == std::string_view::npos) return 0;
  return Length(s.substr(0, p)) + 1;
}

std::string StringOfChar(std::string_view ch, int64_t count) {
  std::string out;
  for (int64_t i = 0; i < count; ++i) out += ch;
  return out;
}

std::string PadLeft(std::string_view s, int64_t width, char fill) {
  int64_t n = Length(s);
  if (n >= width) return std::string(s);
  return std::string(width - n, fill) + std::string(s);
}

std::string PadRight(std::string_view s, int64_t width, char fill) {
  int64_t n = Length(s);
  if (n >= width) return std::string(s);
  return std::string(s) + std::string(width - n, fill);
}

std::string StringReplace(std::string_view s, std::string_view from, std::string_view to, bool all,
                          bool ignoreCase) {
  if (from.empty()) return std::string(s);
  // The case mapping keeps byte lengths, so positions found in the lowered text hold for s.
  std::string hay = ignoreCase ? LowerCase(s) : std::string(s);
  std::string needle = ignoreCase ? LowerCase(from) : std::string(from);
  std::string out;
  size_t i = 0;
  while (true) {
    size_t p = hay.find(needle, i);
    if (p == std::string::npos) break;
    out.append(s.substr(i, p - i));
    out.append(to);
    i = p + needle.size();
    if (!all) break;
  }
  out.append(s.substr(i));
  return out;
}

std::vector<std::string> SplitString(std::string_view s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      out.emplace_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

std::string RemoveAccents(std::string_view s) {
  return MapChars(s, [](char32_t c) -> char32_t {
    if (c < 0xC0 || c > 0xFF) return c;
    static const char* up = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTs";   // U+00C0..U+00DF
    static const char* lo = "aaaaaaaceeeeiiiidnooooo/ouuuuyty";   // U+00E0..U+00FF
    char32_t base = c < 0xE0 ? char32_t(up[c - 0xC0]) : char32_t(lo[c - 0xE0]);
    // Æ, ×, Þ, ß, æ, ÷, þ have no plain letter: keep them.
    if (c == 0xC6 || c == 0xD7 || c == 0xDE || c == 0xDF || c == 0xE6 || c == 0xF7 || c == 0xFE) return c;
    return base;
  });
}

// ---- SQL text --------------------------------------------------------------------------------

std::string QuotedStr(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '\'';
  for (char c : s) {
    switch (c) {
      case '\'': out += "\\'"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\0': out += "\\0"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\x1a': out += "\\Z"; break;
      default: out += c;
    }
  }
  out += '\'';
  return out;
}

std::string LikeText(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 4);
  for (char c : s) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// ---- files -----------------------------------------------------------------------------------

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  fs::create_directories(path, ec);
  return DirectoryExists(path);
}

bool DeleteFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

namespace {
size_t LastDelimiter(const std::string& path) { return path.find_last_of("/\\"); }
}  // namespace

std::string ExtractFilePath(const std::string& path) {
  size_t p = LastDelimiter(path);
  return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

std::string ExtractFileName(const std::string& path) {
  size_t p = LastDelimiter(path);
  return p == std::string::npos ? path : path.substr(p + 1);
}

std::string ExtractFileExt(const std::string& path) {
  std::string name = ExtractFileName(path);
  size_t p = name.rfind('.');
  return p == std::string::npos ? std::string() : name.substr(p);
}

std::string IncludeTrailingPathDelimiter(const std::string& path) {
  if (!path.empty() && (path.back() == '/' || path.back() == '\\')) return path;
  return path + "/";
}

std::string LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Exception("Não foi possível abrir o arquivo " + path);
  // Read at the file's size in one go, without the growing and copying of a stream; what
  // comes after that size (a file that grew, or one that tells no size, as those of /proc or a
  // pipe) is read on to its end.
  std::string s;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in ? std::streamoff(in.tellg()) : 0;
  in.clear();
  in.seekg(0, std::ios::beg);
  in.clear();
  if (size > 0) {
    s.resize(static_cast<size_t>(size));
    in.read(s.data(), size);
    s.resize(static_cast<size_t>(in.gcount()));
  }
  if (!in.bad() && !in.eof()) {
    char buf[16384];
    while (in.read(buf, sizeof buf), in.gcount() > 0) s.append(buf, static_cast<size_t>(in.gcount()));
  }
  if (in.bad()) throw Exception("Erro lendo o arquivo " + path);
  return s;
}

std::string LoadRegularFile(const std::string& path) { return LoadRegularFile(path, INT64_MAX); }

std::string LoadRegularFile(const std::string& path, int64_t maxBytes) {
  // Opened without waiting (a pipe with no writer would block the open), then judged by what
  // was opened, not by what the name was a moment before.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw Exception("Não foi possível abrir o arquivo " + path);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw Exception(path + " não é um arquivo comum (um pipe, dispositivo ou pasta não é lido)");
  }
  auto grande = [&](int64_t tamanho) {
    ::close(fd);
    return EFileTooLarge("O arquivo " + path + " tem " + std::to_string(tamanho) + " bytes; o máximo é " +
                             std::to_string(maxBytes),
                         tamanho);
  };
  if (static_cast<int64_t>(st.st_size) > maxBytes) throw grande(static_cast<int64_t>(st.st_size));
  std::string s;
  if (st.st_size > 0) s.reserve(static_cast<size_t>(st.st_size));
  char buf[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      throw Exception("Erro lendo o arquivo " + path);
    }
    if (n == 0) break;
    if (static_cast<int64_t>(s.size()) + n > maxBytes) throw grande(static_cast<int64_t>(s.size()) + n);
    s.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return s;
}

std::string SysErrorMessage(int errorCode) {
  switch (errorCode) {
    case ENOSPC: return "o disco está cheio";
    case EDQUOT: return "acabou a cota de espaço em disco deste usuário";
    case EROFS: return "a pasta está num disco somente para leitura";
    case EACCES: case EPERM: return "o sistema negou a permissão";
    case EISDIR: return "existe uma pasta com este nome";
    case ENOTDIR: return "parte do caminho não é uma pasta";
    case ENOENT: return "a pasta ou o arquivo não existe";
    case EEXIST: return "já existe um arquivo com este nome";
    case ENOTEMPTY: return "a pasta não está vazia";
    case ENAMETOOLONG: return "o nome é longo demais";
    case EINVAL: case EILSEQ: return "a pasta não aceita este nome";
    case ELOOP: return "links demais no caminho";
    case EIO: return "erro de leitura ou gravação no disco";
    case EFBIG: return "o arquivo passou do tamanho máximo permitido";
    case EMFILE: case ENFILE: return "há arquivos abertos demais";
    case EBUSY: case ETXTBSY: return "o arquivo ou a pasta está em uso";
    case EXDEV: return "o destino está em outro disco";
    case ESTALE: return "a pasta de rede não está mais disponível";
    case ENOLCK: return "o disco não permite travar arquivos";
    case ENOMEM: return "falta memória";
    case EINTR: return "a operação foi interrompida";
    case EAGAIN: return "o recurso está ocupado no momento";
    case ETIMEDOUT: return "o tempo de espera acabou";
    case ENOTCONN: case ECONNRESET: case ECONNABORTED: case EHOSTDOWN: case EHOSTUNREACH: case ENETDOWN:
    case ENETUNREACH: return "a conexão com a pasta de rede caiu";
    case ENODEV: case ENXIO: return "o dispositivo não existe";
    default: return "erro " + std::to_string(errorCode) + " do sistema";
  }
}

namespace {

// The permissions a file created by this process gets (0666 less the umask), read without
// changing the umask, which other threads may be relying on.
mode_t NewFileMode() {
  std::ifstream st("/proc/self/status");
  std::string line;
  while (std::getline(st, line))
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(0666 & ~std::strtoul(line.c_str() + 6, nullptr, 8));
  return 0644;
}

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
  const char* p = bytes.data();
  size_t n = bytes.size();
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      const int erro = w < 0 ? errno : EIO;
      throw EInOutError("Erro gravando o arquivo " + path + ": " + SysErrorMessage(erro), erro);
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
}

// The errors by which a folder refuses a name itself rather than the writing.
bool NomeRecusado(int erro) { return erro == ENAMETOOLONG || erro == EINVAL || erro == EILSEQ; }

constexpr std::string_view kSufixoTrabalho = ".tmpXXXXXX";

// The template of the work file written before `path`: in its folder (so the rename stays in one
// file system), its name followed by ".tmpXXXXXX". A name near the folder's limit (255 bytes
// on most file systems), or in a folder whose path leaves little room, is cut at a whole UTF-8
// letter first, so that every name the folder takes has a work file it takes too.
std::string ModeloTemporario(const std::string& path) {
  const size_t barra = path.rfind('/');
  const std::string pasta = barra == std::string::npos ? "" : path.substr(0, barra + 1);
  std::string nome = path.substr(pasta.size());
  long limite = ::pathconf(pasta.empty() ? "." : pasta.c_str(), _PC_NAME_MAX);
  if (limite <= 0) limite = NAME_MAX;
  // the whole path, its final zero aside, within PATH_MAX as well
  const long resto = static_cast<long>(PATH_MAX) - 1 - static_cast<long>(pasta.size());
  if (resto < limite) limite = resto;
  const size_t cabe = limite > static_cast<long>(kSufixoTrabalho.size()) ? static_cast<size_t>(limite) - kSufixoTrabalho.size() : 0;
  if (nome.size() > cabe) {
    size_t n = cabe;
    while (n > 0 && (static_cast<unsigned char>(nome[n]) & 0xC0) == 0x80) --n;   // a letter's continuation
    nome.resize(n);
  }
  return pasta + nome + std::string(kSufixoTrabalho);
}

// Whether the name still stands for the file open at `fd` (a cleaner of stale work files may
// have removed it between its creation and its lock).
bool MesmoArquivo(int fd, const std::string& nome) {
  struct stat a {}, b {};
  return ::fstat(fd, &a) == 0 && ::lstat(nome.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

// The lock tells a live writer's work file from a dead one's. It is the file system's lock: on a
// local disk the kernel's, released when the process ends however it ends (a kill, a crash); on a
// network share the client hands it to the server (NFS through its lock manager, where flock is
// a lock on the whole file; SMB as a byte-range lock), so the workstations sharing the folder see
// each other's writers, and the server drops the locks of a workstation that died once its lease
// runs out. A share mounted with its locks kept local (NFS "nolock", SMB "nobrl") shows another
// workstation's live work file as unheld: a cleaner may remove it, and that writer's Commit then
// fails and says so, never leaving a partial file under the destination's name. A folder that
// cannot lock at all is no worse off: its work files are never held, and a cleaner, which
// cannot lock them either, leaves them.
TAtomicFile::TAtomicFile(const std::string& path) : path_(path) {
  for (int tentativa = 0;; ++tentativa) {
    std::string tmpl = ModeloTemporario(path);
    fd_ = ::mkostemp(tmpl.data(), O_CLOEXEC);   // O_EXCL: a new file, never a planted one
    if (fd_ < 0) {
      const int erro = errno;
      if (NomeRecusado(erro))
        throw EFileNameRefused("Não foi possível criar o arquivo " + path + ": a pasta não aceita este nome", erro);
      throw EInOutError("Não foi possível criar o arquivo " + path + ": " + SysErrorMessage(erro), erro);
    }
    ::flock(fd_, LOCK_EX | LOCK_NB);   // a folder that cannot lock leaves it unheld (above)
    if (MesmoArquivo(fd_, tmpl) || tentativa >= 3) {
      tmp_ = tmpl;
      return;
    }
    ::close(fd_);   // removed as stale before it was held: another name
  }
}

TAtomicFile::~TAtomicFile() {
  if (fd_ >= 0) {
    ::unlink(tmp_.c_str());   // while still held, so no cleaner meets it unheld
    ::close(fd_);
  }
}

void TAtomicFile::Write(std::string_view bytes) { WriteAll(fd_, bytes, path_); }

void TAtomicFile::Commit() {
  if (fd_ < 0) throw EInOutError("O arquivo " + path_ + " já foi gravado", EBADF);
  // Renamed while still open, so its lock holds until it is under the destination's name.
  auto falha = [&](int erro) {
    ::unlink(tmp_.c_str());
    ::close(fd_);
    fd_ = -1;
    if (NomeRecusado(erro))
      throw EFileNameRefused("Não foi possível gravar o arquivo " + path_ + ": a pasta não aceita este nome", erro);
    throw EInOutError("Não foi possível gravar o arquivo " + path_ + ": " + SysErrorMessage(erro), erro);
  };
  if (::fchmod(fd_, NewFileMode()) != 0 || ::fdatasync(fd_) != 0) falha(errno);
  // rename replaces whatever stands at the destination, a link included, without following it
  if (std::rename(tmp_.c_str(), path_.c_str()) != 0) falha(errno);
  // On disk and in place: a late complaint of close changes nothing of what was written.
  ::close(fd_);
  fd_ = -1;
}

int TAtomicFile::RemoveStaleWorkFiles(const std::string& path) {
  const std::string tmpl = ModeloTemporario(path);
  const size_t barra = tmpl.rfind('/');
  const std::string pasta = barra == std::string::npos ? "./" : tmpl.substr(0, barra + 1);
  const std::string prefixo = tmpl.substr(barra == std::string::npos ? 0 : barra + 1, tmpl.size() - (barra + 1) - 6);
  DIR* d = ::opendir(pasta.c_str());
  if (!d) return 0;
  int removidos = 0;
  while (dirent* e = ::readdir(d)) {
    const std::string_view nome(e->d_name);
    // the name mkostemp makes: the prefix and six letters or digits
    if (nome.size() != prefixo.size() + 6 || nome.compare(0, prefixo.size(), prefixo) != 0) continue;
    bool seis = true;
    for (char c : nome.substr(prefixo.size())) seis = seis && std::isalnum(static_cast<unsigned char>(c));
    if (!seis) continue;
    const std::string caminho = pasta + std::string(nome);
    // Opened for writing (an exclusive lock over NFS needs it), never through a link, never waiting.
    const int fd = ::open(caminho.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        MesmoArquivo(fd, caminho) && ::unlink(caminho.c_str()) == 0)
      ++removidos;
    ::close(fd);
  }
  ::closedir(d);
  return removidos;
}

void SaveFile(const std::string& path, std::string_view bytes) {
  std::string dir = ExtractFilePath(path);
  if (!dir.empty() && !DirectoryExists(dir)) ForceDirectories(dir);
  TAtomicFile f(path);
  f.Write(bytes);
  f.Commit();
}

void AppendFile(const std::string& path, std::string_view bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) throw Exception("Não foi possível abrir o arquivo " + path);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) {
    ::close(fd);
    throw Exception("O arquivo " + path + " não é um arquivo deste usuário");
  }
  try {
    WriteAll(fd, bytes, path);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0) throw Exception("Erro gravando o arquivo " + path);
}
