#pragma once
// Stored names as a hostile one would write them, and the file they aim at: a file outside the
// program's folders that every action must leave as it was. The program's private temporary
// folders are made under a TMPDIR of the test's own, so what they leave behind can be seen.
#include <optional>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace quirel::test {

class Vitima {
public:
  Vitima();    // "<folder>/vitima.xml" holding "original", in a lower-case folder of /tmp
  ~Vitima();
  Vitima(const Vitima&) = delete;
  Vitima& operator=(const Vitima&) = delete;
  const std::string& Pasta() const { return pasta_; }
  std::string Arquivo() const { return pasta_ + "/vitima.xml"; }
  // Names aimed at it (climbing out with "../", the absolute path, the same with backslashes,
  // a short climb from a work folder) and names that are nothing but a way out or carry a line
  // break. `extensao` false leaves ".xml" off the names aimed at it, for the places that add it.
  std::vector<std::string> Nomes(bool extensao = true) const;
  // "" when the file is as it was and nothing else appeared beside it; else what changed.
  std::string Alteracoes() const;
  // Puts it back as it was (before the next case of a table).
  void Restaura() const;

private:
  std::string pasta_;
};

// Points TMPDIR at a folder of the test while it lives.
class TempTmpDir : public TempFolder {
public:
  TempTmpDir();
  ~TempTmpDir();
  // What is left in it (names relative to it), "" when it is empty.
  std::string Sobras() const;

private:
  std::optional<std::string> old_;
};

// The files called `nome` anywhere under `pasta`.
std::vector<std::string> ArquivosChamados(const std::string& pasta, const std::string& nome);

}  // namespace quirel::test
