#pragma once
// The printing system as a raw print job sees it: open a printer by name, a document with pages,
// bytes written unchanged, close. Two transports: a CUPS queue, to which the job goes with the
// raw format (the printer's own language, no filter), or a device file such as /dev/usb/lp0 (any
// name that starts with "/"), written directly. Tests put a sink of their own in place of both.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class IRawJobSink {
public:
  virtual ~IRawJobSink() = default;
  // Each step answers false on failure; LastError then tells why.
  virtual bool OpenPrinter(const std::string& device) = 0;
  virtual bool StartDoc(const std::string& jobName) = 0;
  virtual bool StartPage() = 0;
  virtual bool EndPage() = 0;
  virtual bool Write(std::string_view bytes) = 0;
  virtual bool EndDoc() = 0;
  virtual bool ClosePrinter() = 0;
  virtual std::string LastError() const = 0;
};

// A sink for the device: a device file for a name that starts with "/", else a CUPS queue.
std::unique_ptr<IRawJobSink> NewRawJobSink(const std::string& device);
// What NewRawJobSink builds; tests install a factory of their own (nullptr restores the real one).
void SetRawJobSinkFactory(std::function<std::unique_ptr<IRawJobSink>(const std::string& device)> factory);
// The default CUPS destination, "" when there is none.
std::string DefaultRawPrinter();
