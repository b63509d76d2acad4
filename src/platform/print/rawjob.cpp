/*
 * Carries a raw job to the printer through one of two sinks that follow the same steps: a file
 * descriptor written directly, or CUPS calls on the default HTTP connection. NewRawJobSink picks
 * the sink from the device name unless a factory is installed. The steps go in order: OpenPrinter,
 * StartDoc, pages and Write, EndDoc, ClosePrinter. Each sink tells from its own state (fd_, or
 * dest_ and job_) whether a step is allowed, and keeps the text of its last failure in erro_.
 */
#include "platform/print/rawjob.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Error texts are kept to 500 characters, as the printing system's messages were.
std::string Corta(std::string s) {
  if (s.size() > 500) s.resize(500);
  return s;
}

std::string TextoErrno(int e) {
  char buf[256];
  // the GNU strerror_r returns the text (which may or may not be buf)
  return Corta(strerror_r(e, buf, sizeof buf));
}

// A device file (a printer port such as /dev/usb/lp0, or a file chosen to print to).
class DeviceFileSink : public IRawJobSink {
public:
  ~DeviceFileSink() override {
    if (fd_ >= 0) ::close(fd_);
  }
  bool OpenPrinter(const std::string& device) override {
    if (fd_ >= 0) ::close(fd_);
    // O_CREAT and O_TRUNC serve printing to a file: it is created when missing and loses its
    // earlier contents. O_CLOEXEC keeps child processes from inheriting the descriptor.
    fd_ = ::open(device.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) return Falha(errno);
    return true;
  }
  // There is no document or page to mark in a plain file, so these steps only check that it is
  // open; Falha returns false, which makes it usable after the ||.
  bool StartDoc(const std::string&) override { return fd_ >= 0 || Falha(EBADF); }
  bool StartPage() override { return fd_ >= 0 || Falha(EBADF); }
  bool EndPage() override { return fd_ >= 0 || Falha(EBADF); }
  bool Write(std::string_view bytes) override {
    if (fd_ < 0) return Falha(EBADF);
    const char* p = bytes.data();
    size_t falta = bytes.size();
    // write may take only part of the bytes: with 4096 asked and 1000 taken, p moves on 1000 and
    // 3096 remain. An interrupted call took nothing and is repeated.
    while (falta > 0) {
      ssize_t n = ::write(fd_, p, falta);
      if (n < 0) {
        if (errno == EINTR) continue;
        return Falha(errno);
      }
      p += n;
      falta -= static_cast<size_t>(n);
    }
    return true;
  }
  bool EndDoc() override { return fd_ >= 0 || Falha(EBADF); }
  bool ClosePrinter() override {
    if (fd_ < 0) return true;
    int r = ::close(fd_);
    // Forgotten even when close failed: Linux has released the number by then, and closing it
    // again could hit a file opened since.
    fd_ = -1;
    return r == 0 || Falha(errno);
  }
  std::string LastError() const override { return erro_; }

private:
  bool Falha(int e) {
    erro_ = TextoErrno(e);
    return false;
  }
  int fd_ = -1;
  std::string erro_;
};

// A CUPS queue; the job is sent with the raw format, so the bytes reach the printer unchanged.
class CupsSink : public IRawJobSink {
public:
  ~CupsSink() override {
    // A job still open here was never ended, so it is cancelled rather than left waiting in the
    // queue.
    if (job_ > 0) cupsCancelJob2(CUPS_HTTP_DEFAULT, nome_.c_str(), job_, 0);
    if (dest_) cupsFreeDests(1, dest_);
  }
  bool OpenPrinter(const std::string& device) override {
    if (dest_) cupsFreeDests(1, dest_);
    nome_ = device;
    std::string instancia;
    // A queue may be named with an instance: "laser/draft" gives nome_ "laser" and instancia
    // "draft". The later job calls take nome_ alone.
    if (auto barra = nome_.find('/'); barra != std::string::npos) {
      instancia = nome_.substr(barra + 1);
      nome_.resize(barra);
    }
    dest_ = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nome_.c_str(), instancia.empty() ? nullptr : instancia.c_str());
    if (!dest_) return Falha("Impressora não encontrada: " + device);
    return true;
  }
  bool StartDoc(const std::string& jobName) override {
    if (!dest_) return Falha("Impressora não aberta");
    job_ = cupsCreateJob(CUPS_HTTP_DEFAULT, nome_.c_str(), jobName.c_str(), 0, nullptr);
    if (job_ <= 0) {
      job_ = 0;
      return Falha("");
    }
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, nome_.c_str(), job_, jobName.c_str(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
      // The error text is taken before the cancel, because that is another CUPS request and would
      // replace the last error.
      Falha("");
      cupsCancelJob2(CUPS_HTTP_DEFAULT, nome_.c_str(), job_, 0);
      job_ = 0;
      return false;
    }
    return true;
  }
  // A raw job has no pages of its own: the printer's language marks them in the bytes.
  bool StartPage() override { return job_ > 0 || Falha("Nenhum trabalho aberto"); }
  bool EndPage() override { return job_ > 0 || Falha("Nenhum trabalho aberto"); }
  bool Write(std::string_view bytes) override {
    if (job_ <= 0) return Falha("Nenhum trabalho aberto");
    if (bytes.empty()) return true;
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE) return Falha("");
    return true;
  }
  bool EndDoc() override {
    if (job_ <= 0) return Falha("Nenhum trabalho aberto");
    ipp_status_t st = cupsFinishDocument(CUPS_HTTP_DEFAULT, nome_.c_str());
    job_ = 0;
    return static_cast<int>(st) < 0x100 || Falha("");   // the successful IPP statuses
  }
  bool ClosePrinter() override {
    if (dest_) cupsFreeDests(1, dest_);
    dest_ = nullptr;
    return true;
  }
  std::string LastError() const override { return erro_; }

private:
  // The text of CUPS' last error, or `padrao` when given.
  bool Falha(const std::string& padrao) {
    erro_ = Corta(padrao.empty() ? std::string(cupsLastErrorString()) : padrao);
    return false;
  }
  std::string nome_;
  cups_dest_t* dest_ = nullptr;
  int job_ = 0;
  std::string erro_;
};

std::function<std::unique_ptr<IRawJobSink>(const std::string&)>& Fabrica() {
  // Built on first use, so a factory can be installed even while other static objects are being
  // initialised.
  static std::function<std::unique_ptr<IRawJobSink>(const std::string&)> f;
  return f;
}

}  // namespace

std::unique_ptr<IRawJobSink> NewRawJobSink(const std::string& device) {
  if (Fabrica()) return Fabrica()(device);
  if (!device.empty() && device[0] == '/') return std::make_unique<DeviceFileSink>();
  return std::make_unique<CupsSink>();
}

void SetRawJobSinkFactory(std::function<std::unique_ptr<IRawJobSink>(const std::string& device)> factory) {
  Fabrica() = std::move(factory);
}

std::string DefaultRawPrinter() {
  cups_dest_t* dests = nullptr;
  int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::string nome;
  // With no name given, this finds the default destination. It points into dests, so the name is
  // copied before the list is freed, in the name/instance form that OpenPrinter splits.
  if (cups_dest_t* d = cupsGetDest(nullptr, nullptr, n, dests)) {
    nome = d->name;
    if (d->instance) nome += std::string("/") + d->instance;
  }
  cupsFreeDests(n, dests);
  return nome;
}
