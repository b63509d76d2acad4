#pragma once
// Picture files read by their format (JPEG, PNG or BMP, told by the first bytes, whatever the
// file's name says) into 24-bit RGB, and RGB written back as JPEG (the photos the registers
// store) or PNG (what the window draws, TPicture). Built on libjpeg-turbo and libpng.
#include <string>
#include <string_view>

class TPicture;

// 24-bit RGB, rows from top to bottom, largura * altura * 3 bytes (the camera's frames too).
struct TImagemRGB {
  int largura = 0;
  int altura = 0;
  std::string rgb;
  bool Vazia() const { return largura <= 0 || altura <= 0; }
};

enum class TFormatoImagem { Desconhecido, Jpeg, Png, Bmp };
TFormatoImagem FormatoDaImagem(std::string_view bytes);

// Decodes a JPEG, PNG (transparency laid over white) or BMP (1, 4, 8, 24 or 32 bits, not
// compressed) picture. False, with the reason in `erro`, for any other content, a damaged or
// cut file, or a picture beyond 16384 pixels on a side; `img` is then left empty.
bool DecodificaImagem(std::string_view bytes, TImagemRGB& img, std::string& erro);

// JPEG of the picture (quality 1 to 100); "" for an empty picture.
std::string CodificaJpeg(const TImagemRGB& img, int qualidade = 90);
// PNG of the picture; "" for an empty picture.
std::string CodificaPng(const TImagemRGB& img);

// Any picture file's bytes into a TPicture (as PNG); false (the picture cleared) when they
// cannot be decoded.
bool CarregaPicture(std::string_view bytes, TPicture& p);
