#include "platform/ui/graphics.h"

#include "platform/rtl/sysutils.h"

std::function<int(const TFont&, const std::string&)> TCanvas::MeasureWidth;
std::function<int(const TFont&)> TCanvas::MeasureHeight;

bool IsSystemColor(TColor c) { return (static_cast<uint32_t>(c) & 0xFF000000u) == 0xFF000000u; }

TColor ColorToRGB(TColor c) {
  if (!IsSystemColor(c)) return c;
  switch (c & 0xFF) {
    case 2: return RGB(153, 180, 209);     // active caption
    case 5: return RGB(255, 255, 255);     // window
    case 6: return RGB(100, 100, 100);     // window frame
    case 8: return RGB(0, 0, 0);           // window text
    case 13: return RGB(0, 120, 215);      // highlight
    case 14: return RGB(255, 255, 255);    // highlight text
    case 15: return RGB(240, 240, 240);    // button face
    case 17: return RGB(109, 109, 109);    // grey text
    case 18: return RGB(0, 0, 0);          // button text
    case 27: return RGB(185, 209, 234);    // gradient active caption
    default: return RGB(240, 240, 240);
  }
}

void TPicture::LoadFromFile(const std::string& path) { LoadFromBytes(LoadFile(path)); }
void TPicture::LoadFromBytes(std::string bytes) {
  bytes_ = std::move(bytes);
  ++version_;
}
void TPicture::Assign(const TPicture& other) { LoadFromBytes(other.bytes_); }
void TPicture::Clear() {
  bytes_.clear();
  ++version_;
}

namespace {
uint32_t Be32(const std::string& b, size_t at) {
  return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
         (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}
// Width and height from a PNG IHDR or a JPEG start-of-frame marker.
bool PictureSize(const std::string& b, int& w, int& h) {
  if (b.size() >= 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
    w = int(Be32(b, 16));
    h = int(Be32(b, 20));
    return true;
  }
  if (b.size() >= 4 && uint8_t(b[0]) == 0xFF && uint8_t(b[1]) == 0xD8) {
    size_t i = 2;
    while (i + 9 < b.size()) {
      if (uint8_t(b[i]) != 0xFF) return false;
      uint8_t m = uint8_t(b[i + 1]);
      size_t len = (size_t(uint8_t(b[i + 2])) << 8) | uint8_t(b[i + 3]);
      if ((m >= 0xC0 && m <= 0xC3) || (m >= 0xC5 && m <= 0xC7) || (m >= 0xC9 && m <= 0xCB) ||
          (m >= 0xCD && m <= 0xCF)) {
        h = (uint8_t(b[i + 5]) << 8) | uint8_t(b[i + 6]);
        w = (uint8_t(b[i + 7]) << 8) | uint8_t(b[i + 8]);
        return true;
      }
      i += 2 + len;
    }
  }
  return false;
}
}  // namespace

int TPicture::Width() const {
  int w = 0, h = 0;
  return PictureSize(bytes_, w, h) ? w : 0;
}
int TPicture::Height() const {
  int w = 0, h = 0;
  return PictureSize(bytes_, w, h) ? h : 0;
}

void TCanvas::FillRect(const TRect& r) {
  TCanvasOp op;
  op.kind = TCanvasOp::FillRect;
  op.rect = r;
  op.color = Brush.Color;
  Ops.push_back(std::move(op));
}
void TCanvas::FrameRect(const TRect& r) {
  TCanvasOp op;
  op.kind = TCanvasOp::FrameRect;
  op.rect = r;
  op.color = Brush.Color;
  Ops.push_back(std::move(op));
}
void TCanvas::TextOut(int x, int y, const std::string& text) { TextRect(TRect{}, x, y, text); }
void TCanvas::TextRect(const TRect& clip, int x, int y, const std::string& text) {
  TCanvasOp op;
  op.kind = TCanvasOp::TextOut;
  op.rect = clip;
  op.x = x;
  op.y = y;
  op.font = Font;
  op.textBackground = Brush.Style == TBrushStyle::bsClear ? clNone : Brush.Color;
  op.text = text;
  Ops.push_back(std::move(op));
}
void TCanvas::DrawText(const std::string& text, const TRect& r, unsigned flags) {
  TCanvasOp op;
  op.kind = TCanvasOp::DrawText;
  op.rect = r;
  op.font = Font;
  op.textBackground = Brush.Style == TBrushStyle::bsClear ? clNone : Brush.Color;
  op.text = text;
  op.flags = flags;
  Ops.push_back(std::move(op));
}
void TCanvas::Draw(int x, int y, const TPicture& pic) {
  TCanvasOp op;
  op.kind = TCanvasOp::Draw;
  op.x = x;
  op.y = y;
  op.picture = &pic;
  Ops.push_back(std::move(op));
}
int TCanvas::TextWidth(const std::string& text) const {
  if (MeasureWidth) return MeasureWidth(Font, text);
  return int(Length(text)) * 7;
}
int TCanvas::TextHeight(const std::string&) const {
  if (MeasureHeight) return MeasureHeight(Font);
  return 13;
}
