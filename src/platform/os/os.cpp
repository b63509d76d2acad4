#include "platform/os/os.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <pwd.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

// ---- Windows paths ---------------------------------------------------------------------------

std::string DrivesRoot() {
  const char* r = std::getenv("QUIREL_DRIVES");
  std::string root = r && *r ? r : "/var/lib/quirel";
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

std::string MapPath(std::string_view p) {
  bool drive = p.size() >= 2 && p[1] == ':' &&
               ((p[0] >= 'a' && p[0] <= 'z') || (p[0] >= 'A' && p[0] <= 'Z'));
  if (!drive && p.find('\\') == std::string_view::npos) return std::string(p);
  std::string rest(drive ? p.substr(2) : p);
  for (char& c : rest)
    if (c == '\\') c = '/';
  rest = LowerCase(rest);
  if (!drive) return rest;
  char letter = static_cast<char>(p[0] | 0x20);
  if (!rest.empty() && rest[0] != '/') rest.insert(rest.begin(), '/');
  return DrivesRoot() + "/" + letter + rest;
}

// ---- installation files ------------------------------------------------------------------------

namespace {

bool ArquivoComum(const std::string& caminho) {
  struct stat st {};
  return ::stat(caminho.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool MesmoNomeSemCaixa(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y && !(x < 0x80 && y < 0x80 && std::tolower(x) == std::tolower(y))) return false;
  }
  return true;
}

// What each documented name led to last, so the log speaks once per change.
std::mutex muInstalados;
std::map<std::string, std::string>& Instalados() {
  static std::map<std::string, std::string> m;
  return m;
}

void RegistraInstalado(const std::string& documentado, const std::string& linha) {
  {
    std::lock_guard<std::mutex> l(muInstalados);
    auto [it, novo] = Instalados().try_emplace(documentado, linha);
    if (!novo && it->second == linha) return;
    it->second = linha;
  }
  // A log that cannot be written never stops the reading of a setting.
  try {
    const std::string log = LogInstalacao();
    PastaDeTrabalho(ExtractFilePath(log));
    AppendFile(log, FormatDateTime("yyyy-mm-dd hh:nn:ss", Now()) + " " + linha + "\n");
  } catch (...) {
  }
}

}  // namespace

std::string LogInstalacao() { return MapPath("c:\\pelmo\\quirel\\ret\\log\\") + "Instalacao.log"; }

std::string ArquivoInstalado(std::string_view caminho) {
  const size_t barra = caminho.find_last_of("\\/");
  const std::string nome(barra == std::string_view::npos ? caminho : caminho.substr(barra + 1));
  const std::string pasta = barra == std::string_view::npos ? std::string() : MapPath(caminho.substr(0, barra + 1));
  const std::string documentado = pasta + nome;
  std::vector<std::string> outros;   // the other spellings there, in name order
  {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(pasta.empty() ? "." : pasta, ec)) {
      const std::string n = e.path().filename().string();
      if (n != nome && MesmoNomeSemCaixa(n, nome) && ArquivoComum(pasta + n)) outros.push_back(n);
    }
    std::sort(outros.begin(), outros.end());
  }
  std::string lido;
  if (ArquivoComum(documentado)) lido = documentado;
  else if (!outros.empty()) lido = pasta + outros.front();
  // Only a file read is logged: a program that merely looks for a setting writes nothing.
  if (lido.empty()) return documentado;
  std::string linha = nome + ": lido " + lido, ignorados;
  for (const std::string& n : outros)
    if (pasta + n != lido) ignorados += (ignorados.empty() ? "" : ", ") + n;
  if (!ignorados.empty()) linha += " (não lidos: " + ignorados + ")";
  RegistraInstalado(documentado, linha);
  return lido;
}

// ---- names taken from data, and the program's folders -----------------------------------------

std::string NomeDeArquivo(std::string_view texto) {
  size_t p = texto.find_last_of("/\\");
  std::string nome = Trim(p == std::string_view::npos ? texto : texto.substr(p + 1));
  if (nome.empty() || nome == "." || nome == ".." || nome.size() > 255) return {};
  for (unsigned char c : nome)
    if (c < 0x20 || c == 0x7f) return {};
  return nome;
}

TPastaTemporaria::TPastaTemporaria() {
  const char* t = std::getenv("TMPDIR");
  std::string modelo = std::string(t && *t ? t : "/tmp") + "/quirel-XXXXXX";
  if (!::mkdtemp(modelo.data())) throw Exception("Não foi possível criar uma pasta de trabalho em " + ExtractFilePath(modelo));
  pasta_ = modelo;
}

TPastaTemporaria::~TPastaTemporaria() {
  std::error_code ec;
  std::filesystem::remove_all(pasta_, ec);   // never follows a link found inside
}

std::string TPastaTemporaria::Arquivo(std::string_view nome, std::string_view reserva) const {
  std::string n = NomeDeArquivo(nome);
  if (n.empty()) n = NomeDeArquivo(reserva);
  if (n.empty()) n = "arquivo";
  return pasta_ + "/" + n;
}

namespace {

// Creates the folder when it is missing; then it must be a real folder of this user (or, on the
// way to the one asked for, of root): Exception naming it otherwise.
void ConferePasta(const std::string& d, bool ultima) {
  struct stat st {};
  if (::lstat(d.c_str(), &st) != 0) {
    if (errno != ENOENT || (::mkdir(d.c_str(), 0700) != 0 && errno != EEXIST) || ::lstat(d.c_str(), &st) != 0) {
      const int erro = errno;
      throw EInOutError("Não foi possível criar a pasta " + d + ": " + SysErrorMessage(erro), erro);
    }
  }
  if (S_ISLNK(st.st_mode)) throw Exception("A pasta " + d + " não pode ser usada: é um link para outro lugar");
  if (!S_ISDIR(st.st_mode)) throw Exception("A pasta " + d + " não pode ser usada: não é uma pasta");
  if (st.st_uid != ::getuid() && (ultima || st.st_uid != 0))
    throw Exception("A pasta " + d + " não pode ser usada: pertence a outro usuário");
}

}  // namespace

std::string PastaDeTrabalho(const std::string& pasta) {
  std::string alvo = pasta;
  while (alvo.size() > 1 && alvo.back() == '/') alvo.pop_back();
  if (alvo.empty()) throw Exception("Pasta de trabalho não informada");
  const std::string raiz = DrivesRoot();
  const bool sobRaiz = alvo.size() > raiz.size() && alvo.compare(0, raiz.size(), raiz) == 0 && alvo[raiz.size()] == '/';
  if (sobRaiz) {
    // Every folder from the drives folder down: a link on the way would lead anywhere.
    if (!DirectoryExists(raiz)) ForceDirectories(raiz);
    size_t p = raiz.size();
    while (p != std::string::npos) {
      size_t q = alvo.find('/', p + 1);
      if (q != p + 1) ConferePasta(alvo.substr(0, q), q == std::string::npos);
      p = q;
    }
  } else {
    // A folder elsewhere (a setting names it): what lies above it is that setting's choice.
    std::string pai = ExtractFilePath(alvo);
    if (!pai.empty() && !DirectoryExists(pai)) ForceDirectories(pai);
    ConferePasta(alvo, true);
  }
  return alvo + "/";
}

// ---- the program -----------------------------------------------------------------------------

// The version this build stamps into the program file; ReadFileVersion finds it by its prefix.
// One array serves both, so the prefix stands only once in the file.
extern "C" __attribute__((used)) const char quirel_file_version_stamp[] = "\x01QUIREL-FileVersion=" QUIREL_FILE_VERSION;
namespace {
constexpr size_t kStampPrefix = sizeof("\x01QUIREL-FileVersion=") - 1;
}  // namespace

std::string ProgramPath() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, static_cast<size_t>(n));
}

std::string ProgramDir() { return ExtractFilePath(ProgramPath()); }

std::string ProgramVersion() { return quirel_file_version_stamp + kStampPrefix; }

std::string ReadFileVersion(const std::string& path) {
  std::string bytes = LoadFile(path);
  std::string_view prefix(quirel_file_version_stamp, kStampPrefix);
  size_t p = bytes.find(prefix);
  if (p == std::string::npos) return {};
  size_t start = p + prefix.size();
  size_t end = start;
  while (end < bytes.size() && bytes[end] != '\0' && end - start < 64) ++end;
  return bytes.substr(start, end - start);
}

// ---- idle time -------------------------------------------------------------------------------

namespace {
std::mutex g_inputMutex;
bool g_inputSet = false;
uint64_t g_lastInput = 0;
}  // namespace

uint64_t LastInputTick() {
  std::lock_guard<std::mutex> lock(g_inputMutex);
  if (!g_inputSet) {
    g_lastInput = GetTickCount();
    g_inputSet = true;
  }
  return g_lastInput;
}

void SetLastInputTick(uint64_t tick) {
  std::lock_guard<std::mutex> lock(g_inputMutex);
  g_lastInput = tick;
  g_inputSet = true;
}

void NoteInput() { SetLastInputTick(GetTickCount()); }

// ---- single instance -------------------------------------------------------------------------

std::string RuntimeDir() {
  const char* x = std::getenv("XDG_RUNTIME_DIR");
  if (x && *x && DirectoryExists(x)) return std::string(x) + "/quirel";
  return "/tmp/quirel-" + std::to_string(::getuid());
}

std::string RuntimeDirReserva() {
  if (const char* c = std::getenv("XDG_CACHE_HOME"); c && c[0] == '/') return std::string(c) + "/quirel";
  if (const char* h = std::getenv("HOME"); h && h[0] == '/') return std::string(h) + "/.cache/quirel";
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
    return std::string(pw->pw_dir) + "/.cache/quirel";
  return "";
}

namespace {

// The folder may stand in a place every user writes to (/tmp): it serves only when it is a real
// folder of this user that nobody else may enter, or another user could hold or swap the lock
// file. "" when it serves, else why not.
std::string PastaDaTrava(const std::string& dir) {
  ::mkdir(dir.c_str(), 0700);
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & 0777) != 0700)
    return "A pasta " + dir + " da trava de instância única não é uma pasta particular deste usuário (0700)";
  return "";
}

}  // namespace

TInstanceLock::TInstanceLock(std::string_view name) {
  std::string safe;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    safe += ok ? c : '_';
  }
  std::string dir = RuntimeDir();
  error_ = PastaDaTrava(dir);
  if (!error_.empty()) {
    // Somebody else took that name first: a folder under the user's own home serves instead,
    // the same one for every start of this user.
    const std::string reserva = RuntimeDirReserva();
    if (!reserva.empty()) ForceDirectories(ExtractFilePath(reserva));
    std::string porque = reserva.empty() ? "sem pasta pessoal" : PastaDaTrava(reserva);
    if (!porque.empty()) {
      error_ += "; " + porque;
      return;
    }
    dir = reserva;
    error_.clear();
  }
  file_ = dir + "/" + safe + ".lock";
  int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error_ = "Não foi possível criar a trava de instância única " + file_;
    return;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
}

TInstanceLock::~TInstanceLock() {
  if (fd_ >= 0) ::close(fd_);   // closing releases the lock; the file stays for the next start
}

// ---- pictures and resources ------------------------------------------------------------------

bool TPicture::LoadFromPng(std::string bytes) {
  static const char sig[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
  if (bytes.size() < 33 || std::memcmp(bytes.data(), sig, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0)
    return false;
  auto be32 = [&](size_t at) {
    const auto* u = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return (uint32_t(u[0]) << 24) | (uint32_t(u[1]) << 16) | (uint32_t(u[2]) << 8) | u[3];
  };
  if (be32(8) != 13) return false;
  uint32_t w = be32(16), h = be32(20);
  if (w == 0 || h == 0 || w > 100000 || h > 100000) return false;
  if (bytes.find("IEND") == std::string::npos) return false;   // cut short
  png_ = std::move(bytes);
  width_ = static_cast<int>(w);
  height_ = static_cast<int>(h);
  return true;
}

namespace {

std::string LibraryFolderName(std::string_view library) {
  std::string lib = UpperCase(library);
  if (lib.size() > 4 && lib.compare(lib.size() - 4, 4, ".DLL") == 0) lib.resize(lib.size() - 4);
  return lib;
}

}  // namespace

std::vector<std::string> ResourceRoots() {
  std::vector<std::string> roots;
  if (const char* r = std::getenv("QUIREL_RESOURCES"); r && *r) return {r};
  std::string dir = ProgramDir();
  for (int up = 0; up <= 3 && !dir.empty(); ++up) {
    roots.push_back(dir + "resources");
    if (dir.size() <= 1) break;
    dir = ExtractFilePath(dir.substr(0, dir.size() - 1));
  }
  roots.emplace_back(QUIREL_SOURCE_RESOURCES);
  return roots;
}

std::optional<std::string> ResourceLibraryDir(std::string_view library) {
  std::string lib = LibraryFolderName(library);
  for (const std::string& root : ResourceRoots()) {
    std::string d = root + "/images/" + lib;
    if (DirectoryExists(d)) return d;
  }
  return std::nullopt;
}

std::optional<std::string> FindResource(std::string_view library, std::string_view name) {
  auto dir = ResourceLibraryDir(library);
  if (!dir) return std::nullopt;
  std::string f = *dir + "/" + UpperCase(name) + ".png";
  if (FileExists(f)) return f;
  return std::nullopt;
}
