#pragma once
// TCamera: the camera panel of the photo dialogs. Switched on (Actif), it connects a capture
// driver and previews it: a thread of its own reads the frames at the preview rate, keeps the
// last one for the window to paint (UltimoQuadro) and passes each to OnFrame. It grabs a frame
// to a bitmap file or the clipboard and records sequences to an AVI file. Toolkit-free: the
// window layer paints the frames and installs the clipboard, dialog and message hooks.
//
// The events run on the capture thread; a handler that touches the window marshals to it.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/camera/captura.h"

class TCamera {
public:
  using THandle = uintptr_t;   // the capture "window": nonzero while a driver is connected
  using TEventoQuadro = std::function<void(TCamera& Sender, THandle hwnd, const TQuadro& quadro)>;
  using TEventoOnda = std::function<void(TCamera& Sender, THandle hwnd, const std::string& cabecalho)>;
  using TEventoMensagem = std::function<void(TCamera& Sender, THandle hwnd, int id, const std::string& lpsz)>;
  using TEventoControle = std::function<void(TCamera& Sender, THandle hwnd, int nState)>;
  using TEventoYield = std::function<void(TCamera& Sender, THandle hwnd)>;

  TCamera();    // 260 x 180, switched off
  ~TCamera();   // switches off when active
  TCamera(const TCamera&) = delete;
  TCamera& operator=(const TCamera&) = delete;

  // ---- properties
  bool Actif() const { return actif_; }
  void SetActif(bool v);   // true connects (raises on failure), false disconnects
  std::string FichierVideo = "Video.avi";
  std::string FichierImage = "Imagen.bmp";
  bool Overlay() const { return overlay_; }
  void SetOverlay(bool v);          // overlay: frames are shown without the callbacks
  int FramesPreview() const { return framesPreview_; }
  void SetFramesPreview(int v) { framesPreview_ = v; }   // taken at the next connection
  int FramesCaptura() const { return framesCaptura_; }
  void SetFramesCaptura(int v);
  bool HiloAparte() const { return hiloAparte_; }
  void SetHiloAparte(bool v) { hiloAparte_ = v; }
  bool StrechView() const { return strechView_; }
  void SetStrechView(bool v) { strechView_ = v; }   // the window scales the frame to the panel
  bool TiempoActivado() const { return tiempoActivado_; }
  void SetTiempoActivado(bool v) { tiempoActivado_ = v; }
  int Secondes() const { return secondes_; }
  void SetSecondes(int v) { secondes_ = v; }
  int lmageDevice() const { return device_; }
  void SetlmageDevice(int v) { device_ = v; }
  int Width = 260;
  int Height = 180;

  TEventoQuadro OnFrame, OnVideoStream;
  TEventoOnda OnWaveStream;   // no audio is captured: never called
  TEventoMensagem OnError, OnStatus;
  TEventoControle OnControl;
  TEventoYield OnYield;

  THandle HandlePreview() const { return handle_; }
  bool Grabando() const { return grabando_; }
  std::string VideoDriverNombre() const;
  TQuadro UltimoQuadro() const;   // the last frame read, empty when none

  // ---- operations (each does nothing without a connected driver)
  bool CaptureImageDisque();         // one frame to FichierImage as a bitmap; false when none was written
  void GrabarImagenPortaPapeles();   // one frame to the clipboard
  void CaptureVideoDisque();         // a sequence to FichierVideo, until StopVideo or the time limit
  void CaptureVideoSansDisque();     // a sequence to OnVideoStream only
  void StopVideo();
  void SelectFormat();    // "Erro de Formato !" when the driver has no format dialog
  void SelectDisplay();   // "Erro de Amostragem !" when it has no display dialog
  void SelectConfig();    // "Pas bon !" when it has no source dialog
  void SelectCompress();

  // ---- hooks of the window layer
  static std::function<void(const std::string&)> ShowMessage;   // default: standard error
  static std::function<void(const TQuadro&)> AreaTransferencia;  // the clipboard
  enum class TDialogo { Formato, Exibicao, Fonte, Compressao };
  static std::function<void(TCamera&, TDialogo)> AbreDialogo;

  // Status messages of a sequence capture.
  static constexpr int kCapturaIniciada = 300;
  static constexpr int kCapturaEncerrada = 301;

private:
  void Conecta();
  void Desconecta();
  void Laco();
  bool LeQuadro(TQuadro& q);
  void IniciaSequencia(bool arquivo);
  void EncerraSequencia();
  static int64_t MicrosPorQuadro(int qps) { return qps > 0 ? 1000000 / qps : 66667; }

  std::unique_ptr<ICapturaVideo> captura_;
  mutable std::mutex mx_;   // the driver, the last frame and the recorder
  TQuadro ultimo_;
  std::string nomeDriver_ = "No hay driver";
  std::thread laco_;
  std::atomic<bool> rodando_{false};
  std::atomic<bool> actif_{false}, overlay_{false}, hiloAparte_{true}, strechView_{true}, tiempoActivado_{false};
  std::atomic<int> framesPreview_{15}, framesCaptura_{15}, secondes_{0}, device_{0};
  std::atomic<THandle> handle_{0};
  std::atomic<bool> grabando_{false};
  // sequence capture, driven by the capture thread
  std::atomic<int> pedido_{0};   // 0 none, 1 to the file, 2 without file, -1 stop
  std::unique_ptr<TGravadorAVI> gravador_;
  bool gravaArquivo_ = false;
  std::chrono::steady_clock::time_point inicio_;
};
