#pragma once
// Picture files read by their format (JPEG, PNG or BMP, told by the first bytes, whatever the
// file's name says) into 24-bit RGB, and RGB written back as JPEG (the photos the registers
// store) or PNG (what the window draws, TPicture). Built on libjpeg-turbo and libpng.
#include <cstdint>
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

// What a picture may be to be decoded at all: at most kLadoMaximoImagem pixels on a side and
// kPixelsMaximosImagem in all (a 50-megapixel camera's photo, 150 MB as RGB), judged by the
// dimensions its header declares before any memory is taken for it.
inline constexpr int kLadoMaximoImagem = 16384;
inline constexpr int64_t kPixelsMaximosImagem = 50'000'000;
// The most scans a JPEG may have. A progressive JPEG is drawn in about 10 (18 for CMYK), each
// a pass over the whole picture; a file padded with thousands of empty ones, small and within
// every other limit, would hold the decoder for minutes. Beyond this it is refused at once.
inline constexpr int kVarredurasMaximasJpeg = 100;
// The largest picture file read: a 20-megapixel BMP, the largest kind a person may pick.
inline constexpr int64_t kMaiorArquivoDeImagem = 64 * 1024 * 1024;

// Decodes a JPEG (RGB, grey, CMYK or YCCK, baseline or progressive), PNG (transparency laid
// over white) or BMP (1, 4, 8, 24 or 32 bits, not compressed) picture. False, with the reason in
// `erro` (in Portuguese, the cause a person can act on), for any other content, a damaged or
// cut file, or a picture beyond the limits above; `img` is then left empty. A JPEG comes upright
// as its EXIF orientation says (a phone's photo taken sideways), with no orientation left to
// apply. With `ladoMaximo` above 0 the picture comes brought down, its proportions kept, to at
// most that many pixels on its longer side. A JPEG is decoded on the way at the least size its
// decoder makes (M/8 of its sides, M from 1 to 8) whose longer side is not below `ladoMinimo`,
// which is `ladoMaximo` when 0 or above it: never below the size it is shown at. A `ladoMinimo`
// below `ladoMaximo` takes the decoder's size as it comes when within the two (a check that only
// needs the file read whole).
bool DecodificaImagem(std::string_view bytes, TImagemRGB& img, std::string& erro, int ladoMaximo = 0,
                      int ladoMinimo = 0);

// The orientation an EXIF block records for its picture (tag 0x0112 of its first IFD, either
// byte order): 1 to 8 as TIFF 6.0 numbers them, 1 (as stored) for a block without it or one that
// cannot be read. `app1` is a JPEG APP1 marker's content: "Exif\0\0" and the TIFF structure.
int OrientacaoExif(std::string_view app1);

// The one reader of picture files, those the installation holds (logos) and those a person
// picks: only a plain file (a pipe, a device or a folder is refused at once, never waited on) of
// at most kMaiorArquivoDeImagem bytes (refused by its size, never read beyond it), decoded as
// DecodificaImagem does. `LeBytesDeImagem` stops at the bytes. "" when read, else the reason,
// naming the file.
std::string LeBytesDeImagem(const std::string& arquivo, std::string& bytes);
std::string LeArquivoDeImagem(const std::string& arquivo, TImagemRGB& img, int ladoMaximo = 0, int ladoMinimo = 0);

// The picture brought down to at most `ladoMaximo` pixels on its longer side, its proportions
// kept (each pixel the mean of those it covers); as it is when it already fits.
TImagemRGB ReduzImagem(const TImagemRGB& img, int ladoMaximo);

// JPEG of the picture (quality 1 to 100); "" for an empty picture.
std::string CodificaJpeg(const TImagemRGB& img, int qualidade = 90);
// PNG of the picture; "" for an empty picture.
std::string CodificaPng(const TImagemRGB& img);

// Any picture file's bytes into a TPicture (as PNG); false (the picture cleared) when they
// cannot be decoded.
bool CarregaPicture(std::string_view bytes, TPicture& p);
