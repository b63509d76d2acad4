#pragma once
// A video capture driver as the camera panel sees it, and the files made of its frames.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// One frame: 24-bit RGB, rows from top to bottom, width * height * 3 bytes.
struct TQuadro {
  int largura = 0;
  int altura = 0;
  std::string rgb;
};

class ICapturaVideo {
public:
  virtual ~ICapturaVideo() = default;
  // Connects the driver number `indice` (the device /dev/video<indice>); false when there is none.
  virtual bool Conecta(int indice) = 0;
  // Capture settings: time per frame in microseconds. False when the driver refuses them.
  virtual bool Configura(int64_t microsPorQuadro) = 0;
  virtual void Desconecta() = 0;
  virtual std::string Descricao() const = 0;   // the driver's description
  // The driver's own dialogs: video format, video source (its controls) and video display.
  virtual bool TemDialogoFormato() const = 0;
  virtual bool TemDialogoFonte() const = 0;
  virtual bool TemDialogoExibicao() const = 0;
  // Grabs the next frame; false when none could be read.
  virtual bool Quadro(TQuadro& q) = 0;
};

// A V4L2 capture driver (through libv4l2), or what a test installed.
std::unique_ptr<ICapturaVideo> NovaCapturaVideo();
void SetCapturaVideoFactory(std::function<std::unique_ptr<ICapturaVideo>()> factory);   // nullptr: V4L2

// The frame as a device-independent bitmap file's bytes (24 bits, rows bottom-up, padded to 4).
std::string BitmapDoQuadro(const TQuadro& q);

// An uncompressed AVI file written frame by frame (24-bit RGB bitmaps).
class TGravadorAVI {
public:
  TGravadorAVI();
  ~TGravadorAVI();
  TGravadorAVI(const TGravadorAVI&) = delete;
  TGravadorAVI& operator=(const TGravadorAVI&) = delete;
  // Creates the file for frames of this size at this rate; false when it cannot be created.
  bool Abre(const std::string& arquivo, int largura, int altura, int quadrosPorSegundo);
  bool Grava(const TQuadro& q);   // a frame of another size is refused
  bool Fecha();                   // writes the index and the sizes; false on a write failure
  int Quadros() const { return quadros_; }

private:
  struct Impl;
  std::unique_ptr<Impl> d_;
  int quadros_ = 0;
};
