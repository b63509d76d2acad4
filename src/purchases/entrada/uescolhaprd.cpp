/*
 * Hands the typed letter, upper-cased, to the installed picker, or answers zeros when none is
 * installed.
 */
#include "purchases/entrada/uescolhaprd.h"

#include <cctype>

std::function<TProdutoEscolhido(const std::string& letra)> EscolheProdutoHook;

TProdutoEscolhido EscolheProduto(char letra) {
  if (!EscolheProdutoHook) return {};
  // toupper is undefined for negative char values, so an accented letter goes through unsigned
  // char first.
  return EscolheProdutoHook(std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(letra)))));
}
