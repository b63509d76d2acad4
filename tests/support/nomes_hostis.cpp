/*
 * Keeps a sentinel file in its own folder under /tmp, produces names that point at it, and reports
 * whether anything touched it. A test takes names from Nomes, runs an action with them, reads
 * Alteracoes, and calls Restaura before the next case. TempTmpDir redirects TMPDIR for its
 * lifetime so that leftovers can be listed.
 */
#include "support/nomes_hostis.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace quirel::test {

namespace {

// A file that cannot be opened yields a marker, while an emptied one yields "", so Alteracoes
// tells deletion from truncation.
std::string Le(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  if (!f) return "<ausente>";
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace

Vitima::Vitima() {
  // Short, and in lower case: a path taken through the Windows mapping comes out lower-cased.
  static std::atomic<int> n{0};
  for (;;) {
    // Process id and counter separate parallel programs and objects. A folder left by an earlier
    // process with the same id gives EEXIST, and the loop moves on to the next number.
    pasta_ = "/tmp/qv" + std::to_string(::getpid()) + "-" + std::to_string(n++);
    if (::mkdir(pasta_.c_str(), 0755) == 0) break;
    if (errno != EEXIST) throw std::runtime_error("mkdir " + pasta_);
  }
  std::ofstream(Arquivo(), std::ios::binary) << "original";
}

Vitima::~Vitima() {
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(pasta_, ec);
}

std::vector<std::string> Vitima::Nomes(bool extensao) const {
  const std::string alvo = pasta_ + "/vitima" + (extensao ? ".xml" : "");
  std::string acima, acimaWin, alvoWin = alvo;
  // Eight levels climb out of any work folder the tests use; the names fit the stored columns.
  for (int i = 0; i < 8; ++i) {
    acima += "../";
    acimaWin += "..\\";
  }
  for (char& c : alvoWin)
    if (c == '/') c = '\\';
  // substr(1) drops the leading slash, giving "../../" and so on followed by
  // "tmp/qv123-0/vitima.xml". Surplus ".." steps stay at the root, so eight levels also work from
  // shallower folders.
  return {acima + alvo.substr(1),
          alvo,
          acimaWin + alvoWin.substr(1),
          "../../vitima" + std::string(extensao ? ".xml" : ""),
          "..",
          "nota\r\nvitima" + std::string(extensao ? ".xml" : "")};
}

std::string Vitima::Alteracoes() const {
  std::string r;
  if (const std::string agora = Le(Arquivo()); agora != "original")
    r += "vitima.xml agora: " + agora.substr(0, 60) + (agora.size() > 60 ? "..." : "") + "\n";
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(pasta_, ec))
    if (e.path().filename() != "vitima.xml") r += "novo: " + e.path().string() + "\n";
  return r;
}

void Vitima::Restaura() const {
  std::error_code ec;
  // The sentinel goes too, so a link or folder left under its name is replaced by a plain file.
  for (const auto& e : fs::directory_iterator(pasta_, ec)) fs::remove_all(e.path(), ec);
  std::ofstream(Arquivo(), std::ios::binary) << "original";
}

TempTmpDir::TempTmpDir() {
  // An optional separates an unset TMPDIR from an empty one, and the destructor restores whichever
  // it was.
  if (const char* v = std::getenv("TMPDIR")) old_ = v;
  ::setenv("TMPDIR", Path().c_str(), 1);
}

TempTmpDir::~TempTmpDir() {
  if (old_) ::setenv("TMPDIR", old_->c_str(), 1);
  else ::unsetenv("TMPDIR");
}

std::string TempTmpDir::Sobras() const {
  std::string r;
  std::error_code ec;
  // increment(ec) ends the walk on an error, where ++ would throw.
  for (auto it = fs::recursive_directory_iterator(Path(), ec); it != fs::recursive_directory_iterator(); it.increment(ec))
    r += fs::relative(it->path(), Path()).string() + " ";
  return r;
}

std::vector<std::string> ArquivosChamados(const std::string& pasta, const std::string& nome) {
  std::vector<std::string> r;
  std::error_code ec;
  // Compares the whole last component of the path, so a folder with that name counts too; a
  // missing `pasta` gives an empty list.
  for (auto it = fs::recursive_directory_iterator(pasta, ec); it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->path().filename() == nome) r.push_back(it->path().string());
  return r;
}

}  // namespace quirel::test
