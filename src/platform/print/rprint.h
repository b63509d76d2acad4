#pragma once
// TRawPrint: a raw print job on a named printer. The bytes written go unchanged to the printer
// (label languages, receipt printers' commands). One object prints any number of jobs one after
// another: OpenDevice, WriteString..., CloseDevice. It never raises: every failure of the
// printing system is a false result, its text passed to OnError when one is assigned.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/print/rawjob.h"

class TRawPrint {
public:
  // Receives the text of every failure of the printing system.
  using TError = std::function<void(TRawPrint& Sender, std::string& ErrorMessage)>;

  TRawPrint();    // DeviceName: the default printer
  ~TRawPrint();   // closes an open job first
  TRawPrint(const TRawPrint&) = delete;
  TRawPrint& operator=(const TRawPrint&) = delete;

  std::string DeviceName;          // a CUPS queue, or a device file such as /dev/usb/lp0
  std::string JobName = "rPrint";  // document name of the job
  TError OnError;

  bool OpenDevice();                      // opens the printer, starts a document and a page
  bool NewPage();                         // ends the open page and starts another
  bool WriteString(std::string_view Text);   // the bytes of Text, unchanged
  bool CloseDevice();                     // ends page and document, closes the printer
  // The system's print dialog (with its print-to-file choice); when confirmed, DeviceName
  // becomes the printer chosen there.
  void SelectPrinter();

  bool IsOpenDevice() const { return isOpenDevice_; }
  bool IsOpenPage() const { return isOpenPage_; }

  // The print dialog, installed by the window layer: given the current printer, the one chosen,
  // or none when the dialog was cancelled. Without it SelectPrinter changes nothing.
  static std::function<std::optional<std::string>(const std::string& atual)> PrintDialog;

private:
  void Report();
  std::unique_ptr<IRawJobSink> sink_;
  bool isOpenDevice_ = false;
  bool isOpenPage_ = false;
};
