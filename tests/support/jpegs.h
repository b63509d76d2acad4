#pragma once
// JPEG files of the kinds shops hold, made by the library's own compressor for the tests of what
// reads them: grey, CMYK as print shops deliver it (plain, or inverted with Adobe's marker as
// Adobe's tools write it, or coded YCCK), progressive, and progressive padded with empty scans.
#include <string>

#include "platform/os/imagem.h"

namespace quirel::test {

enum class CodificacaoJpeg { Rgb, Cinza, Cmyk, CmykAdobe, Ycck, Progressivo };

// The picture coded as asked. For the CMYK kinds each pixel is written as the inks that print it
// (cyan 255 - red, magenta 255 - green, yellow 255 - blue, no black); grey is the mean of the
// three colours.
std::string JpegCodificado(const TImagemRGB& img, CodificacaoJpeg como, int qualidade = 90);

// A CMYK JPEG of the inks given (4 bytes a pixel, 0 no ink, 255 full), written as `como` says
// (Cmyk, CmykAdobe or Ycck).
std::string JpegDeTintas(int w, int h, const std::string& tintas, CodificacaoJpeg como, int qualidade = 95);

// A JPEG of `componentes` samples a pixel (`amostras`, rows from the top) in no colour space the
// decoder knows.
std::string JpegSemEspacoDeCor(int w, int h, int componentes, const std::string& amostras);
// The progressive JPEG (YCbCr, as JpegCodificado makes it) with `n` empty scans before its end:
// each one a pass over the whole luminance that changes nothing, 12 bytes or so of file.
std::string ComVarredurasVazias(const std::string& jpeg, int largura, int altura, int n);

}  // namespace quirel::test
