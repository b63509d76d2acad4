// libFuzzer target for the JSON dataset reader, which reads what the service sends. Built with
// clang when its libFuzzer is present (see CMakeLists.txt); the test run gives it a bounded time.
#include <cstdint>
#include <string_view>

#include "core/servico/jsondataset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  std::string_view texto(reinterpret_cast<const char*>(dados), tamanho);
  TClientDataSet ds;
  try {
    JsonParaDataSet(texto, ds);
    for (ds.First(); !ds.Eof(); ds.Next())
      for (int i = 0; i < ds.FieldCount(); ++i) (void)ds.Fields(i).AsString();
  } catch (const EJsonDataSet&) {
  }
  std::string erro;
  JsonDataSetValido(texto, erro);
  return 0;
}
