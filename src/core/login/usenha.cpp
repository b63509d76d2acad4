/*
 * Builds the stored form of a password and checks a typed one against it. Both go through Bytes,
 * so padding, cutting and XOR cannot differ between them.
 */
#include "core/login/usenha.h"

#include "core/funcs/funcoes.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/sysutils.h"

namespace {

const char* const kChave = "QYZT";
constexpr size_t kTamanho = 6;

// The scrambled bytes of a password padded with `pad`.
std::string Bytes(std::string_view senha, char32_t pad) {
  std::u32string s = Utf8ToU32(senha);
  if (s.size() < kTamanho) s.append(kTamanho - s.size(), pad);
  // Cut as characters, before the change to Windows-1252, so "é" counts as one though UTF-8 gives
  // it two bytes.
  s.resize(kTamanho);
  return Embaralha(Utf8ToCp1252Bytes(U32ToUtf8(s)), kChave);
}

}  // namespace

std::string FormaGravada(std::string_view senha) { return Cp1252ToUtf8(Bytes(senha, U'#')); }

bool SenhaConfere(std::string_view gravada, std::string_view senha) {
  if (gravada.empty()) return false;
  std::string g = Utf8ToCp1252Bytes(gravada);
  if (g.size() < kTamanho) g.append(kTamanho - g.size(), ' ');
  if (g == Bytes(senha, U'#')) return true;
  // From six characters on no padding is added, so a second comparison would repeat the first.
  return Utf8ToU32(senha).size() < kTamanho && g == Bytes(senha, U' ');
}
