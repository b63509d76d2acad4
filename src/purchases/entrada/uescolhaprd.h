#pragma once
// The product picker as the purchase dialogs open it: a letter typed into a barcode field opens
// the search with that letter; the chosen product's barcode and code come back (0 and 0 when
// nothing was chosen). The picker screen of the products joins through EscolheProdutoHook; until
// it is installed nothing is chosen and the barcode is typed.
#include <cstdint>
#include <functional>
#include <string>

struct TProdutoEscolhido {
  int64_t cba = 0;   // barcode; 0: nothing chosen
  int cod = 0;       // product code
};

extern std::function<TProdutoEscolhido(const std::string& letra)> EscolheProdutoHook;

// Opens the picker with the letter in upper case.
TProdutoEscolhido EscolheProduto(char letra);
