// The camera panel against a capture driver of the test's own (and the real V4L2 one where no
// device exists): connection failures with their messages, preview frames, a grabbed bitmap,
// sequences recorded to an AVI file with their status messages, the driver's dialogs.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>

#include "platform/camera/camera.h"
#include "platform/rtl/sysutils.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

// What the driver of the test did and how it behaves.
struct Driver {
  // Results that Conecta and Configura hand back. Both start true, so a test clears just the one
  // it wants to fail.
  bool conecta = true, configura = true;
  bool formato = false, exibicao = false, fonte = false;
  // Microseconds per frame, in the order the camera asked for them; a refused setting is recorded
  // too.
  std::vector<int64_t> configuracoes;
  int desconexoes = 0;
  // Atomic because the tests poll it while the camera is still reading frames.
  std::atomic<int> leituras{0};
};

// A 2 x 2 frame: red, green on top; blue, white below.
TQuadro Quadro2x2() {
  TQuadro q;
  q.largura = 2;
  q.altura = 2;
  // The s suffix keeps the zero bytes: a plain literal would end at the first \x00, after one byte
  // instead of 12. Rows go top down, three bytes a pixel in RGB order, without padding.
  q.rgb = "\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff"s;
  return q;
}

// Capture driver that keeps no state of its own: it answers from the Driver it refers to and
// counts there, so the figures can still be read after the camera has let go of the capture. The
// Driver must outlive it.
class CapturaTeste : public ICapturaVideo {
public:
  explicit CapturaTeste(Driver& d) : d_(d) {}
  bool Conecta(int) override { return d_.conecta; }
  bool Configura(int64_t us) override {
    d_.configuracoes.push_back(us);
    return d_.configura;
  }
  void Desconecta() override { ++d_.desconexoes; }
  std::string Descricao() const override { return "Camera USB de teste"; }
  bool TemDialogoFormato() const override { return d_.formato; }
  bool TemDialogoFonte() const override { return d_.fonte; }
  bool TemDialogoExibicao() const override { return d_.exibicao; }
  // Delivers a frame at once and never fails, so the pace the tests see is set by the camera's own
  // timing.
  bool Quadro(TQuadro& q) override {
    ++d_.leituras;
    q = Quadro2x2();
    return true;
  }

private:
  Driver& d_;
};

class Camera : public ::testing::Test {
protected:
  void SetUp() override {
    // The factory and the hooks are shared by the whole program and capture this fixture, which is
    // why TearDown has to replace them before the fixture goes away.
    SetCapturaVideoFactory([this] { return std::make_unique<CapturaTeste>(drv_); });
    TCamera::ShowMessage = [this](const std::string& m) { mensagens_.push_back(m); };
  }
  void TearDown() override {
    SetCapturaVideoFactory(nullptr);
    TCamera::ShowMessage = [](const std::string&) {};
    TCamera::AreaTransferencia = nullptr;
    TCamera::AbreDialogo = nullptr;
  }
  // Waits until the condition holds (at most a few seconds).
  template <class F>
  static bool Espera(F f) {
    // At most 400 sleeps of 10 ms, about 4 seconds, ending early once f holds. f runs many times
    // and once more for the result, so it must only look at state, and must lock whatever it
    // shares with the callbacks.
    for (int i = 0; i < 400 && !f(); ++i) std::this_thread::sleep_for(10ms);
    return f();
  }
  Driver drv_;
  std::vector<std::string> mensagens_;
  quirel::test::TempFolder pasta_;
};

TEST_F(Camera, SwitchedOffItHasItsDefaultsAndDoesNothing) {
  TCamera c;
  EXPECT_FALSE(c.Actif());
  EXPECT_EQ(c.Width, 260);
  EXPECT_EQ(c.Height, 180);
  EXPECT_EQ(c.FichierVideo, "Video.avi");
  EXPECT_EQ(c.FichierImage, "Imagen.bmp");
  EXPECT_FALSE(c.Overlay());
  EXPECT_EQ(c.FramesPreview(), 15);
  EXPECT_EQ(c.FramesCaptura(), 15);
  EXPECT_TRUE(c.HiloAparte());
  EXPECT_TRUE(c.StrechView());
  EXPECT_FALSE(c.TiempoActivado());
  EXPECT_EQ(c.Secondes(), 0);
  EXPECT_EQ(c.lmageDevice(), 0);
  EXPECT_EQ(c.HandlePreview(), 0u);
  EXPECT_FALSE(c.Grabando());
  EXPECT_EQ(c.VideoDriverNombre(), "No hay driver");

  // grabbing while off writes no file; the other operations do nothing either
  c.FichierImage = pasta_ / "foto.bmp";
  c.FichierVideo = pasta_ / "video.avi";
  bool copiou = false;
  // Set so that a copy made while the camera is off would be noticed.
  TCamera::AreaTransferencia = [&](const TQuadro&) { copiou = true; };
  EXPECT_FALSE(c.CaptureImageDisque());
  c.GrabarImagenPortaPapeles();
  c.CaptureVideoDisque();
  c.CaptureVideoSansDisque();
  c.StopVideo();
  // The driver has none of the three dialogs here, and with the camera on that raises an
  // exception; being off is what keeps these calls quiet.
  EXPECT_NO_THROW(c.SelectFormat());
  EXPECT_NO_THROW(c.SelectDisplay());
  EXPECT_NO_THROW(c.SelectConfig());
  EXPECT_FALSE(FileExists(pasta_ / "foto.bmp"));
  EXPECT_FALSE(FileExists(pasta_ / "video.avi"));
  EXPECT_FALSE(copiou);
  EXPECT_EQ(drv_.leituras, 0);
}

TEST_F(Camera, ConnectionFailuresRaiseTheirMessagesAndLeaveNoCaptureWindow) {
  struct Caso {
    const char* nome;
    bool fabrica, conecta, configura;
    const char* mensagem;
  };
  // One case for each stage at which switching on can fail. The first and the last give the same
  // message, so nome tells them apart in a failure report.
  const Caso casos[] = {
      {"no capture window", false, true, true, "Problemas na conexão !!!"},
      {"no driver of that number", true, false, true, "Problemas na detecção da margens de vídeo"},
      {"settings refused", true, true, false, "Problemas na conexão !!!"},
  };
  for (const Caso& c : casos) {
    drv_.conecta = c.conecta;
    drv_.configura = c.configura;
    if (!c.fabrica) SetCapturaVideoFactory([] { return std::unique_ptr<ICapturaVideo>(); });
    TCamera cam;
    try {
      cam.SetActif(true);
      ADD_FAILURE() << c.nome << ": no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.mensagem) << c.nome;
    }
    EXPECT_FALSE(cam.Actif()) << c.nome;
    EXPECT_EQ(cam.HandlePreview(), 0u) << c.nome;
    EXPECT_EQ(cam.VideoDriverNombre(), "No hay driver") << c.nome;
    // Puts the fixture's factory back; otherwise the cases after the first would also get an empty
    // pointer and never reach Conecta or Configura.
    SetCapturaVideoFactory([this] { return std::make_unique<CapturaTeste>(drv_); });
  }
  EXPECT_EQ(drv_.desconexoes, 1);   // the driver whose settings were refused is disconnected
}

TEST_F(Camera, ADeviceNumberWithoutDeviceIsRefusedByTheRealDriver) {
  SetCapturaVideoFactory(nullptr);
  TCamera cam;
  cam.SetlmageDevice(63);   // no /dev/video63 here
  try {
    cam.SetActif(true);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Problemas na detecção da margens de vídeo");
  }
  EXPECT_EQ(cam.HandlePreview(), 0u);
}

TEST_F(Camera, PreviewPassesEachFrameUntilSwitchedOff) {
  TCamera cam;
  // Only the preview rate changes; the capture rate stays at 15, and that is the one the driver is
  // configured with below (1000000 / 15, cut to 66666).
  cam.SetFramesPreview(50);
  std::atomic<int> quadros{0};
  std::atomic<TCamera::THandle> recebido{0};
  cam.OnFrame = [&](TCamera&, TCamera::THandle h, const TQuadro& q) {
    // Stored before the counter goes up, so once the test sees three frames the handle is already
    // there to compare.
    recebido = h;
    if (q.largura == 2 && q.altura == 2) ++quadros;
  };
  cam.SetActif(true);
  EXPECT_TRUE(cam.Actif());
  EXPECT_NE(cam.HandlePreview(), 0u);
  EXPECT_EQ(cam.VideoDriverNombre(), "Camera USB de teste");
  EXPECT_EQ(drv_.configuracoes, std::vector<int64_t>{66666});   // 15 frames a second
  EXPECT_TRUE(Espera([&] { return quadros >= 3; }));
  EXPECT_EQ(recebido, cam.HandlePreview());
  EXPECT_EQ(cam.UltimoQuadro().rgb, Quadro2x2().rgb);
  cam.SetFramesCaptura(25);
  // Changing the rate while connected configures the driver again at once: 1000000 / 25 = 40000.
  EXPECT_EQ(drv_.configuracoes.back(), 40000);

  // in overlay the frames are shown but not passed on
  cam.SetOverlay(true);
  // Three frame periods at 50 a second, so that a frame already on its way to OnFrame is counted
  // before the figures are taken.
  std::this_thread::sleep_for(60ms);
  int antes = quadros, lidas = drv_.leituras;
  // Three more reads show that the preview is still running, so an unchanged quadros means frames
  // held back, not a stopped camera.
  EXPECT_TRUE(Espera([&] { return drv_.leituras >= lidas + 3; }));
  EXPECT_EQ(quadros, antes);

  cam.SetActif(false);
  EXPECT_FALSE(cam.Actif());
  EXPECT_EQ(cam.HandlePreview(), 0u);
  EXPECT_EQ(drv_.desconexoes, 1);
  int fim = drv_.leituras;
  std::this_thread::sleep_for(80ms);
  EXPECT_EQ(drv_.leituras, fim);   // nothing read once off
}

TEST_F(Camera, AGrabbedFrameIsABottomUpBitmap) {
  TCamera cam;
  cam.FichierImage = pasta_ / "foto.bmp";
  cam.SetActif(true);
  ASSERT_TRUE(cam.CaptureImageDisque());
  // The closing s covers all the joined literals, so the zeros inside count: 14 + 40 + 16 = 70
  // bytes. Pixels are stored as BGR, and a row of 2 x 3 = 6 bytes is padded to 8.
  const std::string esperado =
      "BM\x46\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00"                    // file header: 70 bytes, pixels at 54
      "\x28\x00\x00\x00\x02\x00\x00\x00\x02\x00\x00\x00\x01\x00\x18\x00"      // 40-byte header, 2 x 2, 24 bits
      "\x00\x00\x00\x00\x10\x00\x00\x00\x13\x0b\x00\x00\x13\x0b\x00\x00"      // no compression, 16 bytes, 72 dpi
      "\x00\x00\x00\x00\x00\x00\x00\x00"
      "\xff\x00\x00\xff\xff\xff\x00\x00"                                      // bottom row: blue, white, padding
      "\x00\x00\xff\x00\xff\x00\x00\x00"s;                                    // top row: red, green, padding
  EXPECT_EQ(LoadFile(pasta_ / "foto.bmp"), esperado);

  TQuadro copiado;
  TCamera::AreaTransferencia = [&](const TQuadro& q) { copiado = q; };
  cam.GrabarImagenPortaPapeles();
  EXPECT_EQ(copiado.rgb, Quadro2x2().rgb);

  cam.FichierImage = pasta_ / "foto.bmp/dentro.bmp";   // a folder that is a file
  EXPECT_FALSE(cam.CaptureImageDisque());   // a file that cannot be written is not reported as written
}

// Reads four bytes in the machine's order, which must be little-endian to match the AVI file.
// memcpy is used because pos may be unaligned; pos + 4 must not pass the end of s.
uint32_t U32(const std::string& s, size_t pos) {
  uint32_t v;
  std::memcpy(&v, s.data() + pos, 4);
  return v;
}

TEST_F(Camera, ASequenceGoesToAnAviFileUntilTheTimeLimit) {
  TCamera cam;
  cam.FichierVideo = pasta_ / "video.avi";
  cam.SetFramesCaptura(40);
  cam.SetTiempoActivado(true);
  // The one-second limit alone ends this sequence; StopVideo is never called.
  cam.SetSecondes(1);
  std::mutex mx;
  std::vector<int> status;
  std::atomic<int> quadros{0}, controles{0};
  std::atomic<bool> gravandoNoMeio{false};
  cam.OnStatus = [&](TCamera& c, TCamera::THandle, int id, const std::string&) {
    std::lock_guard<std::mutex> l(mx);
    status.push_back(id);
    if (id == TCamera::kCapturaIniciada) gravandoNoMeio = c.Grabando();
  };
  cam.OnVideoStream = [&](TCamera&, TCamera::THandle, const TQuadro&) { ++quadros; };
  cam.OnControl = [&](TCamera&, TCamera::THandle, int) { ++controles; };
  cam.SetActif(true);
  cam.CaptureVideoDisque();
  ASSERT_TRUE(Espera([&] {
    std::lock_guard<std::mutex> l(mx);
    return status.size() == 2;
  }));
  EXPECT_EQ(status, (std::vector<int>{300, 301}));
  EXPECT_TRUE(gravandoNoMeio);
  EXPECT_FALSE(cam.Grabando());
  // One second at 40 a second gives about 40 frames; the low bound leaves room for a slow machine.
  EXPECT_GE(quadros, 10);
  EXPECT_EQ(controles, quadros);

  std::string avi = LoadFile(pasta_ / "video.avi");
  ASSERT_GT(avi.size(), 200u);
  EXPECT_EQ(avi.substr(0, 4), "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 bytes.
  EXPECT_EQ(U32(avi, 4), avi.size() - 8);
  EXPECT_EQ(avi.substr(8, 4), "AVI ");
  EXPECT_EQ(avi.substr(24, 4), "avih");
  // The avih data starts at 32, after its tag and size; the frame count lies 16 bytes into it and
  // the width 32.
  EXPECT_EQ(U32(avi, 32), 25000u);                          // microseconds per frame at 40 a second
  EXPECT_EQ(U32(avi, 48), static_cast<uint32_t>(quadros));  // frames recorded
  EXPECT_EQ(U32(avi, 64), 2u);                              // width
  size_t movi = avi.find("movi");
  ASSERT_NE(movi, std::string::npos);
  EXPECT_EQ(avi.substr(movi + 4, 4), "00db");
  EXPECT_EQ(U32(avi, movi + 8), 16u);                       // one frame: two padded rows
  // Skips the tag and the frames, 24 bytes each (8 of chunk header, 16 of pixels), so the search
  // starts where the index is due.
  size_t idx = avi.find("idx1", movi + 4 + quadros * 24);
  ASSERT_NE(idx, std::string::npos);
  // An index entry takes 16 bytes, one entry per frame.
  EXPECT_EQ(U32(avi, idx + 4), 16u * quadros);
  EXPECT_EQ(idx + 8 + 16u * quadros, avi.size());
  EXPECT_EQ(U32(avi, movi - 4), idx - movi);                // the movie list's size
  EXPECT_EQ(mensagens_, std::vector<std::string>{});
}

TEST_F(Camera, ASequenceWithoutFileEndsOnStopAndAnUnwritableFileIsShown) {
  TCamera cam;
  cam.SetFramesCaptura(50);
  // Sums the status ids: 300 + 301 = 601 means that both the start and the end were reported, and
  // any further message would change it.
  std::atomic<int> ids{0}, quadros{0};
  cam.OnStatus = [&](TCamera&, TCamera::THandle, int id, const std::string&) { ids += id; };
  cam.OnVideoStream = [&](TCamera&, TCamera::THandle, const TQuadro&) { ++quadros; };
  cam.SetActif(true);
  cam.CaptureVideoSansDisque();
  ASSERT_TRUE(Espera([&] { return quadros >= 3; }));
  EXPECT_TRUE(cam.Grabando());
  cam.StopVideo();
  ASSERT_TRUE(Espera([&] { return ids == 601; }));
  EXPECT_FALSE(cam.Grabando());

  cam.FichierVideo = pasta_ / "naoexiste/video.avi";
  cam.CaptureVideoDisque();
  // Checked without waiting: the message is shown before CaptureVideoDisque returns.
  EXPECT_EQ(mensagens_, std::vector<std::string>{"Camera USB de teste: Error en capFileSetCaptureFile"});
  std::this_thread::sleep_for(60ms);
  EXPECT_EQ(ids, 601);   // no sequence started
  EXPECT_FALSE(cam.Grabando());
}

TEST_F(Camera, DriverDialogsOpenOnlyWhenTheDriverHasThem) {
  std::vector<TCamera::TDialogo> abertos;
  TCamera::AbreDialogo = [&](TCamera&, TCamera::TDialogo d) { abertos.push_back(d); };
  TCamera cam;
  cam.SetActif(true);
  struct Caso {
    // Pointers to members let one loop call the three operations and switch the matching flag of
    // the driver.
    void (TCamera::*op)();
    bool Driver::*capacidade;
    const char* mensagem;
    TCamera::TDialogo dialogo;
  };
  const Caso casos[] = {
      {&TCamera::SelectFormat, &Driver::formato, "Erro de Formato !", TCamera::TDialogo::Formato},
      {&TCamera::SelectDisplay, &Driver::exibicao, "Erro de Amostragem !", TCamera::TDialogo::Exibicao},
      {&TCamera::SelectConfig, &Driver::fonte, "Pas bon !", TCamera::TDialogo::Fonte},
  };
  for (const Caso& c : casos) {
    drv_.*c.capacidade = false;
    abertos.clear();
    try {
      (cam.*c.op)();
      ADD_FAILURE() << c.mensagem << ": no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.mensagem);
    }
    EXPECT_TRUE(abertos.empty());
    // Switched on while the camera is already connected, so the driver must be asked at the time
    // of the call, not just when connecting.
    drv_.*c.capacidade = true;
    (cam.*c.op)();
    EXPECT_EQ(abertos, std::vector<TCamera::TDialogo>{c.dialogo}) << c.mensagem;
  }
  abertos.clear();
  // The capture driver of the test has no flag for compression, so there is no refusal to try
  // here.
  cam.SelectCompress();
  EXPECT_EQ(abertos, std::vector<TCamera::TDialogo>{TCamera::TDialogo::Compressao});
}

}  // namespace
