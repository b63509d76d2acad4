#pragma once
// Pictures and symbols the report pages draw besides text: picture files, Code-128 barcodes and
// QR codes, each fitted into a box given in points on the cairo context.
#include <string>

typedef struct _cairo cairo_t;

namespace rpt {

// A picture file (JPEG, PNG or BMP by content, read through LeArquivoDeImagem, platform/os/imagem.h);
// scaled to fit, centred, proportions kept. It is decoded at the size the box needs (its longer
// side at 300 dpi, or at the device's resolution when finer), never larger, and kept decoded
// while the file is unchanged: the pages of a document, its PDF (which embeds it once) and the
// repaints of its preview draw it without reading it again. False, drawing nothing, when it
// cannot be read or drawn.
bool DesenharImagem(cairo_t* cr, const std::string& arquivo, double x, double y, double w, double h);
// Why DesenharImagem would draw nothing of the file, naming it; "" when it draws it. The file is
// read whole, decoded at the least size its decoder makes, and that decoding kept for drawing.
std::string RecusaDaImagem(const std::string& arquivo);
// Code-128 filling the box, with quiet zones inside it. False when the text cannot be coded.
bool DesenharCode128(cairo_t* cr, const std::string& dados, double x, double y, double w, double h);
// QR code (level M, 8-bit data), square, with its quiet zone, centred. False when too long.
bool DesenharQRCode(cairo_t* cr, const std::string& dados, double x, double y, double w, double h);

}  // namespace rpt
