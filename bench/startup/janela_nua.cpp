// The yardstick of bench_startup: a bare Qt window program. It shows one empty window and
// says so on its error output, as the program says "pedindo login" once its window is up.
#include <QApplication>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget w;
  w.resize(800, 600);
  w.setWindowTitle("janela nua");
  w.show();
  std::fprintf(stderr, "janela nua: aberta\n");
  std::fflush(stderr);
  return app.exec();
}
