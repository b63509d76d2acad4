/*
 * Runs a video capture device on a thread of its own, which reads frames at the preview or capture
 * rate and hands them to the event handlers. The public calls that start or stop a sequence only
 * leave a request in pedido_, and the thread's loop takes it on its next pass, so the recorder is
 * used by that thread alone. Snapshots read the device directly from the caller's thread, sharing
 * mx_ with the loop. Connecting must come first: without a device most calls return without doing
 * anything.
 */
#include "platform/camera/camera.h"

#include <chrono>
#include <cstdio>
#include <iostream>

#include "platform/os/os.h"
#include "platform/rtl/sysutils.h"

std::function<void(const std::string&)> TCamera::ShowMessage = [](const std::string& m) { std::cerr << m << '\n'; };
std::function<void(const TQuadro&)> TCamera::AreaTransferencia;
std::function<void(TCamera&, TCamera::TDialogo)> TCamera::AbreDialogo;

namespace {
// Starts at 1 because 0 is the handle of a disconnected camera.
std::atomic<TCamera::THandle> proximoHandle{1};
}

TCamera::TCamera() = default;

TCamera::~TCamera() {
  if (actif_) Desconecta();
}

void TCamera::SetActif(bool v) {
  if (v == actif_) return;
  if (v) Conecta();
  else Desconecta();
}

void TCamera::Conecta() {
  // Each failure below leaves captura_ empty and actif_ false before throwing, so connecting can
  // be tried again.
  captura_ = NovaCapturaVideo();
  if (!captura_) throw Exception("Problemas na conexão !!!");
  if (!captura_->Conecta(device_)) {
    captura_.reset();
    throw Exception("Problemas na detecção da margens de vídeo");
  }
  if (!captura_->Configura(MicrosPorQuadro(framesCaptura_))) {
    captura_->Desconecta();
    captura_.reset();
    throw Exception("Problemas na conexão !!!");
  }
  {
    std::lock_guard<std::mutex> l(mx_);
    nomeDriver_ = captura_->Descricao();
  }
  handle_ = proximoHandle++;
  actif_ = true;
  // Must be true before the thread starts, or Laco would leave at once.
  rodando_ = true;
  laco_ = std::thread([this] { Laco(); });
}

void TCamera::Desconecta() {
  // Lowered before the join, which would otherwise never return; the device is released only after
  // it, when the loop can't be reading. Handlers called by Laco must not disconnect, as the thread
  // would be joining itself.
  rodando_ = false;
  if (laco_.joinable()) laco_.join();   // the thread ends a running sequence first
  if (captura_) captura_->Desconecta();
  captura_.reset();
  handle_ = 0;
  actif_ = false;
}

std::string TCamera::VideoDriverNombre() const {
  std::lock_guard<std::mutex> l(mx_);
  return nomeDriver_;
}

TQuadro TCamera::UltimoQuadro() const {
  std::lock_guard<std::mutex> l(mx_);
  return ultimo_;
}

// While true, Laco doesn't call OnFrame; recording is unaffected.
void TCamera::SetOverlay(bool v) { overlay_ = v; }

void TCamera::SetFramesCaptura(int v) {
  // Kept even without a device, since Conecta configures the next one with it.
  framesCaptura_ = v;
  std::lock_guard<std::mutex> l(mx_);
  if (captura_) captura_->Configura(MicrosPorQuadro(v));
}

bool TCamera::LeQuadro(TQuadro& q) {
  // Held over both the read and the copy, so the loop and a snapshot take turns at the device. A
  // failed read leaves the previous ultimo_.
  std::lock_guard<std::mutex> l(mx_);
  if (!captura_ || !captura_->Quadro(q)) return false;
  ultimo_ = q;
  return true;
}

void TCamera::IniciaSequencia(bool arquivo) {
  gravaArquivo_ = arquivo;
  // The recorder is created by Laco at the first frame, because only then is the picture's size
  // known.
  gravador_.reset();
  inicio_ = std::chrono::steady_clock::now();
  grabando_ = true;
  if (OnStatus) OnStatus(*this, handle_, kCapturaIniciada, "Captura iniciada");
}

void TCamera::EncerraSequencia() {
  // Makes a stop without a sequence harmless and silent, so Laco can call this unconditionally.
  if (!grabando_) return;
  if (gravador_) gravador_->Fecha();
  gravador_.reset();
  grabando_ = false;
  if (OnStatus) OnStatus(*this, handle_, kCapturaEncerrada, "Captura encerrada");
}

void TCamera::Laco() {
  using namespace std::chrono;
  while (rodando_) {
    auto t0 = steady_clock::now();
    // Takes the request and clears it in one step: 1 records to the file, 2 only streams, -1
    // stops. Requests aren't queued, so a later one replaces one not yet taken.
    int pedido = pedido_.exchange(0);
    if (pedido == 1 || pedido == 2) {
      // Closes the running sequence's file and reports its end before the new one begins.
      if (grabando_) EncerraSequencia();
      IniciaSequencia(pedido == 1);
    } else if (pedido == -1) {
      EncerraSequencia();
    }
    THandle h = handle_;
    TQuadro q;
    bool lido = LeQuadro(q);
    if (!lido) {
      // A failed read is reported, but the sequence goes on; that pass doesn't check the time
      // limit.
      if (grabando_ && OnError) OnError(*this, h, 1, "Não foi possível ler um quadro do dispositivo de vídeo");
    } else if (grabando_) {
      if (gravaArquivo_) {
        if (!gravador_) {
          gravador_ = std::make_unique<TGravadorAVI>();
          if (!gravador_->Abre(MapPath(FichierVideo), q.largura, q.altura, framesCaptura_)) {
            // The sequence continues without a file, so the error is reported once and frames
            // still reach OnVideoStream.
            gravaArquivo_ = false;
            if (OnError) OnError(*this, h, 2, "Não foi possível criar o arquivo " + FichierVideo);
          }
        }
        if (gravaArquivo_ && !gravador_->Grava(q) && OnError)
          OnError(*this, h, 3, "Não foi possível gravar no arquivo " + FichierVideo);
      }
      if (OnVideoStream) OnVideoStream(*this, h, q);
      if (OnControl) OnControl(*this, h, 2);   // capturing; the answer is always to go on
      if (hiloAparte_ && OnYield) OnYield(*this, h);
      // Zero or negative secondes_ means no limit.
      if (tiempoActivado_ && secondes_ > 0 && steady_clock::now() - inicio_ >= seconds(secondes_)) EncerraSequencia();
    } else if (!overlay_ && OnFrame) {
      OnFrame(*this, h, q);
    }
    // the capture rate while recording, the preview rate otherwise
    int qps = grabando_ ? framesCaptura_.load() : framesPreview_.load();
    auto intervalo = microseconds(MicrosPorQuadro(qps));
    auto fim = t0 + intervalo;
    // Sleeps at most 20 ms at a time, so a request or disconnection needn't wait out a long
    // interval. Time spent on the frame counts, as fim is measured from t0.
    while (rodando_ && steady_clock::now() < fim && pedido_ == 0)
      std::this_thread::sleep_for(std::min<steady_clock::duration>(fim - steady_clock::now(), milliseconds(20)));
  }
  // Disconnecting during a sequence still closes the file and reports the end.
  EncerraSequencia();
}

bool TCamera::CaptureImageDisque() {
  if (!captura_) return false;
  TQuadro q;
  if (!LeQuadro(q)) return false;
  try {
    SaveFile(MapPath(FichierImage), BitmapDoQuadro(q));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TCamera::GrabarImagenPortaPapeles() {
  if (!captura_) return;
  TQuadro q;
  if (LeQuadro(q) && AreaTransferencia) AreaTransferencia(q);
}

void TCamera::CaptureVideoDisque() {
  if (!captura_) return;
  // the capture file must be writable before the sequence starts
  std::string arquivo = MapPath(FichierVideo);
  // Creates the file or empties an existing one; Laco opens it again at the first frame. Trying
  // here lets the failure be shown on the caller's thread, with no sequence started.
  FILE* f = std::fopen(arquivo.c_str(), "wb");
  if (!f) {
    ShowMessage(VideoDriverNombre() + ": Error en capFileSetCaptureFile");
    return;
  }
  std::fclose(f);
  pedido_ = 1;
}

void TCamera::CaptureVideoSansDisque() {
  if (!captura_) return;
  pedido_ = 2;
}

void TCamera::StopVideo() {
  if (!captura_) return;
  pedido_ = -1;
}

void TCamera::SelectFormat() {
  if (!captura_) return;
  // Throws when the device has no such dialogue; with AbreDialogo empty, nothing opens.
  if (!captura_->TemDialogoFormato()) throw Exception("Erro de Formato !");
  if (AbreDialogo) AbreDialogo(*this, TDialogo::Formato);
}

void TCamera::SelectDisplay() {
  if (!captura_) return;
  if (!captura_->TemDialogoExibicao()) throw Exception("Erro de Amostragem !");
  if (AbreDialogo) AbreDialogo(*this, TDialogo::Exibicao);
}

void TCamera::SelectConfig() {
  if (!captura_) return;
  if (!captura_->TemDialogoFonte()) throw Exception("Pas bon !");
  if (AbreDialogo) AbreDialogo(*this, TDialogo::Fonte);
}

void TCamera::SelectCompress() {
  // Needs no connected device, unlike the other three dialogues.
  if (AbreDialogo) AbreDialogo(*this, TDialogo::Compressao);
}
