// libFuzzer target: any bytes given to the picture reader either decode into a picture of the
// size it says, within the limits, or are refused with a reason; any bytes read as an EXIF block
// give an orientation from 1 to 8; nothing may crash, read or write out of bounds, or take memory
// beyond what the limits allow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/os/imagem.h"

namespace {

void Confere(bool ok, const TImagemRGB& img, const std::string& erro, int ladoMaximo) {
  if (!ok) {
    if (erro.empty() || !img.Vazia()) std::abort();
    return;
  }
  if (img.Vazia() || img.rgb.size() != size_t(img.largura) * size_t(img.altura) * 3) std::abort();
  if (img.largura > kLadoMaximoImagem || img.altura > kLadoMaximoImagem ||
      int64_t(img.largura) * img.altura > kPixelsMaximosImagem)
    std::abort();
  if (ladoMaximo > 0 && (img.largura > ladoMaximo || img.altura > ladoMaximo)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  const std::string_view bytes(reinterpret_cast<const char*>(dados), tamanho);
  TImagemRGB img;
  std::string erro;
  Confere(DecodificaImagem(bytes, img, erro), img, erro, 0);
  // Brought down on the way, as the registers' photos are (a JPEG at an eighth of its size:
  // a progressive one through its DC scans alone).
  TImagemRGB menor;
  Confere(DecodificaImagem(bytes, menor, erro, 7), menor, erro, 7);
  // The bytes as an EXIF block.
  const int orientacao = OrientacaoExif(bytes);
  if (orientacao < 1 || orientacao > 8) std::abort();
  return 0;
}
