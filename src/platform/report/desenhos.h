#pragma once
// Pictures and symbols the report pages draw besides text: picture files, Code-128 barcodes and
// QR codes, each fitted into a box given in points on the cairo context.
#include <string>

typedef struct _cairo cairo_t;

namespace rpt {

// PNG or JPEG (by content); scaled to fit, centred, proportions kept. False when unreadable.
bool DesenharImagem(cairo_t* cr, const std::string& arquivo, double x, double y, double w, double h);
// Code-128 filling the box, with quiet zones inside it. False when the text cannot be coded.
bool DesenharCode128(cairo_t* cr, const std::string& dados, double x, double y, double w, double h);
// QR code (level M, 8-bit data), square, with its quiet zone, centred. False when too long.
bool DesenharQRCode(cairo_t* cr, const std::string& dados, double x, double y, double w, double h);

}  // namespace rpt
