#pragma once
// JPEG files of the kinds shops hold, made by the library's own compressor for the tests of what
// reads them: grey, CMYK as print shops deliver it (plain, or inverted with Adobe's marker as
// Adobe's tools write it, or coded YCCK), progressive, and progressive padded with empty scans.
#include <string>

#include "platform/os/imagem.h"

namespace quirel::test {

enum class CodificacaoJpeg { Rgb, Cinza, Cmyk, CmykAdobe, Ycck, Progressivo };

// How the file lays its data out, whatever its colours: progressive as the library's simple
// script writes it, or progressive by a script some programs use (each component's DC in a scan
// of its own, first at half precision and refined after the AC scans); restart markers every
// `reinicio` MCUs (0: none).
enum class ArranjoJpeg { Sequencial, Progressivo, ProgressivoPorComponente };

// The picture coded as asked. For the CMYK kinds each pixel is written as the inks that print it
// (cyan 255 - red, magenta 255 - green, yellow 255 - blue, no black); grey is the mean of the
// three colours. `Progressivo` is RGB laid out progressively.
std::string JpegCodificado(const TImagemRGB& img, CodificacaoJpeg como, int qualidade = 90,
                           ArranjoJpeg arranjo = ArranjoJpeg::Sequencial, int reinicio = 0);

// A CMYK JPEG of the inks given (4 bytes a pixel, 0 no ink, 255 full), written as `como` says
// (Cmyk, CmykAdobe or Ycck).
std::string JpegDeTintas(int w, int h, const std::string& tintas, CodificacaoJpeg como, int qualidade = 95,
                         ArranjoJpeg arranjo = ArranjoJpeg::Sequencial, int reinicio = 0);

// The content of an EXIF APP1 marker as a phone writes it: "Exif\0\0", a TIFF header in Intel
// ("II") or Motorola ("MM") byte order, and a first IFD of three entries (the maker's name, the
// orientation, the horizontal resolution) whose values that do not fit an entry follow it.
std::string BlocoExif(int orientacao, bool motorola);
// The JPEG with an APP1 marker of that content right after its start marker, as cameras place it.
std::string ComApp1(const std::string& jpeg, const std::string& conteudo);
// The JPEG of a picture stored as a camera held sideways stores it, with the EXIF orientation
// that tells how it is seen.
inline std::string ComOrientacao(const std::string& jpeg, int orientacao, bool motorola = false) {
  return ComApp1(jpeg, BlocoExif(orientacao, motorola));
}

// A JPEG of `componentes` samples a pixel (`amostras`, rows from the top) in no colour space the
// decoder knows.
std::string JpegSemEspacoDeCor(int w, int h, int componentes, const std::string& amostras);
// The progressive JPEG (YCbCr, as JpegCodificado makes it) with `n` empty scans before its end:
// each one a pass over the whole luminance that changes nothing, 12 bytes or so of file.
std::string ComVarredurasVazias(const std::string& jpeg, int largura, int altura, int n);

}  // namespace quirel::test
