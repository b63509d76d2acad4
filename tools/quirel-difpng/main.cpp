// quirel-difpng <before.png> <after.png> [<difference.png>]: prints how many pixels differ
// between two pictures ("0" when none). The difference picture shows the after picture faded,
// with the differing pixels in red; pictures of different sizes differ in every pixel of the
// larger one, and the line says both sizes. Exit status 0 same, 1 different, 2 unreadable.
#include <QColor>
#include <QImage>
#include <algorithm>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "uso: quirel-difpng antes.png depois.png [diferenca.png]\n");
    return 2;
  }
  QImage a(QString::fromLocal8Bit(argv[1])), b(QString::fromLocal8Bit(argv[2]));
  if (a.isNull() || b.isNull()) {
    std::fprintf(stderr, "quirel-difpng: não li %s\n", a.isNull() ? argv[1] : argv[2]);
    return 2;
  }
  a = a.convertToFormat(QImage::Format_ARGB32);
  b = b.convertToFormat(QImage::Format_ARGB32);
  const int w = std::max(a.width(), b.width()), h = std::max(a.height(), b.height());
  QImage dif(w, h, QImage::Format_ARGB32);
  long long n = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool inA = x < a.width() && y < a.height(), inB = x < b.width() && y < b.height();
      const QRgb pa = inA ? a.pixel(x, y) : 0, pb = inB ? b.pixel(x, y) : 0;
      const bool differs = !inA || !inB || pa != pb;
      if (differs) {
        ++n;
        dif.setPixel(x, y, qRgb(255, 0, 0));
      } else {
        // The unchanged picture, faded towards white, so the red stands out.
        dif.setPixel(x, y, qRgb(191 + qRed(pb) / 4, 191 + qGreen(pb) / 4, 191 + qBlue(pb) / 4));
      }
    }
  if (a.size() != b.size())
    std::printf("%lld (%dx%d, %dx%d)\n", n, a.width(), a.height(), b.width(), b.height());
  else
    std::printf("%lld\n", n);
  if (argc > 3 && n > 0 && !dif.save(QString::fromLocal8Bit(argv[3]))) {
    std::fprintf(stderr, "quirel-difpng: não gravei %s\n", argv[3]);
    return 2;
  }
  return n > 0 ? 1 : 0;
}
