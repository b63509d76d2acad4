// V4L2 capture through libv4l2: the library converts whatever the device sends (YUYV, MJPEG...)
// into 24-bit RGB, and emulates read() on devices that only stream.
#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>

#include "platform/camera/captura.h"

namespace {

// Opens a video device, asks it for 640 x 480 RGB24 and hands out one tightly packed frame per
// read. Conecta comes first: it stores the size, row stride and buffer length that Quadro later
// relies on. A negative descriptor marks the unconnected state, in which Configura, Quadro and the
// dialog queries return false. The factory at the end picks this driver unless another one was
// installed.
int Xioctl(int fd, unsigned long req, void* arg) {
  int r;
  // A signal can interrupt the ioctl, so it is repeated with the same argument; other errors
  // return at once with errno set.
  do r = v4l2_ioctl(fd, req, arg);
  while (r < 0 && errno == EINTR);
  return r;
}

class CapturaV4L2 : public ICapturaVideo {
public:
  ~CapturaV4L2() override { Desconecta(); }

  bool Conecta(int indice) override {
    // Closes a device left from an earlier connection, whose descriptor would otherwise be
    // overwritten and leaked.
    Desconecta();
    if (indice < 0) return false;
    std::string dev = "/dev/video" + std::to_string(indice);
    fd_ = v4l2_open(dev.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) return false;
    v4l2_capability cap{};
    if (Xioctl(fd_, VIDIOC_QUERYCAP, &cap) < 0 || !(cap.capabilities & V4L2_CAP_VIDEO_CAPTURE)) {
      Desconecta();
      return false;
    }
    // The card name sits in a fixed-size array, so strnlen keeps the read inside it even without a
    // terminator.
    descricao_ = std::string(reinterpret_cast<const char*>(cap.card), strnlen(reinterpret_cast<const char*>(cap.card), sizeof cap.card));
    if (descricao_.size() > 80) descricao_.resize(80);
    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    fmt.fmt.pix.width = 640;
    fmt.fmt.pix.height = 480;
    fmt.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;
    fmt.fmt.pix.field = V4L2_FIELD_ANY;
    // VIDIOC_S_FMT may succeed with other values than those asked for and writes them back into
    // fmt. Hence the second look at the pixel format, and the size taken from fmt below.
    if (Xioctl(fd_, VIDIOC_S_FMT, &fmt) < 0 || fmt.fmt.pix.pixelformat != V4L2_PIX_FMT_RGB24) {
      Desconecta();
      return false;
    }
    largura_ = static_cast<int>(fmt.fmt.pix.width);
    altura_ = static_cast<int>(fmt.fmt.pix.height);
    // Rows may carry padding; a zero stride is taken as packed, 640 * 3 = 1920 bytes.
    linha_ = fmt.fmt.pix.bytesperline ? static_cast<int>(fmt.fmt.pix.bytesperline) : largura_ * 3;
    tamanho_ = fmt.fmt.pix.sizeimage ? fmt.fmt.pix.sizeimage : static_cast<size_t>(linha_) * altura_;
    return true;
  }

  bool Configura(int64_t microsPorQuadro) override {
    if (fd_ < 0) return false;
    v4l2_streamparm p{};
    p.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (Xioctl(fd_, VIDIOC_G_PARM, &p) < 0) return true;   // a driver without frame rates takes its own
    if (!(p.parm.capture.capability & V4L2_CAP_TIMEPERFRAME)) return true;
    // The period is a fraction of a second: 66667 / 1000000 gives about 15 frames per second.
    p.parm.capture.timeperframe.numerator = static_cast<uint32_t>(microsPorQuadro > 0 ? microsPorQuadro : 66667);
    p.parm.capture.timeperframe.denominator = 1000000;
    return Xioctl(fd_, VIDIOC_S_PARM, &p) == 0;
  }

  void Desconecta() override {
    if (fd_ >= 0) v4l2_close(fd_);
    fd_ = -1;
  }

  std::string Descricao() const override { return descricao_; }

  bool TemDialogoFormato() const override {
    v4l2_fmtdesc f{};
    f.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    return fd_ >= 0 && Xioctl(fd_, VIDIOC_ENUM_FMT, &f) == 0;
  }
  bool TemDialogoFonte() const override {
    v4l2_queryctrl q{};
    // With no control id beside it, this flag asks for the first control, so success means there
    // is at least one.
    q.id = V4L2_CTRL_FLAG_NEXT_CTRL;
    return fd_ >= 0 && Xioctl(fd_, VIDIOC_QUERYCTRL, &q) == 0;
  }
  bool TemDialogoExibicao() const override { return false; }   // V4L2 drivers have no display dialog

  bool Quadro(TQuadro& q) override {
    if (fd_ < 0) return false;
    std::string buf(tamanho_, '\0');
    ssize_t n;
    do n = v4l2_read(fd_, buf.data(), buf.size());
    while (n < 0 && (errno == EINTR || errno == EAGAIN));
    // The signed comparison makes a -1 error count as a short read; q is still untouched here.
    if (n < static_cast<ssize_t>(static_cast<size_t>(largura_) * 3 * altura_)) return false;
    q.largura = largura_;
    q.altura = altura_;
    q.rgb.resize(static_cast<size_t>(largura_) * 3 * altura_);
    // Copying by row drops the padding: with a stride of 2048 and width 640, row 2 moves from
    // offset 4096 to 3840.
    for (int y = 0; y < altura_; ++y)
      std::memcpy(q.rgb.data() + static_cast<size_t>(y) * largura_ * 3, buf.data() + static_cast<size_t>(y) * linha_,
                  static_cast<size_t>(largura_) * 3);
    return true;
  }

private:
  int fd_ = -1;
  std::string descricao_;
  int largura_ = 0, altura_ = 0, linha_ = 0;
  size_t tamanho_ = 0;
};

std::function<std::unique_ptr<ICapturaVideo>()>& Fabrica() {
  // Built on first use, so it exists even when a factory is installed during static
  // initialisation.
  static std::function<std::unique_ptr<ICapturaVideo>()> f;
  return f;
}

}  // namespace

std::unique_ptr<ICapturaVideo> NovaCapturaVideo() {
  if (Fabrica()) return Fabrica()();
  return std::make_unique<CapturaV4L2>();
}

void SetCapturaVideoFactory(std::function<std::unique_ptr<ICapturaVideo>()> factory) { Fabrica() = std::move(factory); }
