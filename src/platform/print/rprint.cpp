/*
 * Drives one sink through a job and turns its failures into false results and OnError calls.
 * OpenDevice creates the sink, and isOpenDevice_ and isOpenPage_ then decide which steps the other
 * methods pass on to it.
 */
#include "platform/print/rprint.h"

std::function<std::optional<std::string>(const std::string&)> TRawPrint::PrintDialog;

TRawPrint::TRawPrint() : DeviceName(DefaultRawPrinter()) {}

TRawPrint::~TRawPrint() {
  if (isOpenDevice_) CloseDevice();
}

void TRawPrint::Report() {
  if (!OnError) return;
  // A copy goes to the handler, which may change it without touching the sink's own text.
  std::string msg = sink_ ? sink_->LastError() : std::string();
  OnError(*this, msg);
}

bool TRawPrint::OpenDevice() {
  sink_ = NewRawJobSink(DeviceName);
  if (!sink_->OpenPrinter(DeviceName)) {
    Report();
    return false;
  }
  if (!sink_->StartDoc(JobName)) {
    Report();
    sink_->ClosePrinter();
    return false;
  }
  isOpenDevice_ = true;
  // Cleared first, so that NewPage starts the first page without ending one.
  isOpenPage_ = false;
  NewPage();
  return true;
}

bool TRawPrint::NewPage() {
  // Without an open job this does nothing and succeeds, whereas WriteString fails.
  if (!isOpenDevice_) return true;
  if (isOpenPage_) {
    if (!sink_->EndPage()) Report();   // reported, and a new page is started all the same
    isOpenPage_ = false;
  }
  if (!sink_->StartPage()) {
    Report();
    return false;
  }
  isOpenPage_ = true;
  return true;
}

bool TRawPrint::WriteString(std::string_view Text) {
  if (!isOpenDevice_) return false;
  if (!sink_->Write(Text)) {
    Report();
    return false;
  }
  return true;
}

bool TRawPrint::CloseDevice() {
  if (!isOpenDevice_) return true;
  if (isOpenPage_ && !sink_->EndPage()) Report();
  isOpenPage_ = false;
  if (!sink_->EndDoc()) {
    Report();
    return false;   // the job stays open
  }
  if (!sink_->ClosePrinter()) {
    Report();
    return false;
  }
  isOpenDevice_ = false;
  return true;
}

void TRawPrint::SelectPrinter() {
  if (!PrintDialog) return;
  if (auto escolhida = PrintDialog(DeviceName)) DeviceName = *escolhida;
}
