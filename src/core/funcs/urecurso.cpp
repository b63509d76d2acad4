/*
 * Finds a named resource in the library its name selects, ignoring case, and returns its bytes or
 * the PNG decoded from them.
 */
#include "core/funcs/urecurso.h"

std::string PegaRecurso(std::string_view nome, std::string_view tipo) {
  std::string upper = UpperCase(nome);
  const char* lib = (upper == "IMG_DOG" || upper == "IMG_HUM") ? "DIZUROR.dll" : "QUIREL";
  auto f = FindResource(lib, nome);
  if (!f) throw EResNotFound("Recurso " + std::string(nome) + " não encontrado");
  return LoadFile(*f);
}

int CarregaImagem(std::string_view nome, TPicture& picture) {
  try {
    const char* lib = UpperCase(nome) == "IMG_FOTOCAO" ? "DIZUROR.dll" : "ZAZIVOZ.dll";
    // The library is tested before the name, because a missing library gives -1 and a missing name
    // 0.
    if (!ResourceLibraryDir(lib)) return -1;
    auto f = FindResource(lib, nome);
    if (!f) return 0;
    // Decoding into a local picture keeps the caller's one intact when the PNG is broken.
    TPicture loaded;
    if (!loaded.LoadFromPng(LoadFile(*f))) return -1;
    picture = std::move(loaded);
    return 0;
  } catch (...) {
    return -1;
  }
}

TPicture ImagemRecurso(std::string_view nome) {
  TPicture p;
  try {
    p.LoadFromPng(PegaRecurso(nome));
  } catch (const std::exception&) {
  }
  return p;
}
