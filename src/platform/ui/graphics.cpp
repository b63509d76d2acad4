/*
 * Keeps a list of drawing steps in place of painting: the drawing methods go through Record, which
 * copies the brush colour and font as they stand at that moment, and then fill in the fields their
 * own step needs. Ops grows until ClearOps, in call order. Colours are recorded unresolved;
 * ColorToRGB turns system ones into plain values. The measuring hooks are static, so one
 * installation serves all canvases.
 */
#include "platform/ui/graphics.h"

#include "platform/rtl/sysutils.h"

std::function<int(const TFont&, const std::string&)> TCanvas::MeasureWidth;
std::function<int(const TFont&)> TCanvas::MeasureHeight;

// Tests the whole high byte, so clNone (0x1FFFFFFF) and clDefault (0x20000000) do not count as
// system colours and ColorToRGB hands them back unchanged.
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
    case 23: return RGB(0, 0, 0);          // tooltip text
    case 24: return RGB(255, 255, 225);    // tooltip background
    case 27: return RGB(185, 209, 234);    // gradient active caption
    default: return RGB(240, 240, 240);
  }
}

// The returned reference points into Ops, so it holds only until the next step is added, which may
// move the vector's storage.
TCanvasOp& TCanvas::Record(TCanvasOp::Kind kind) {
  TCanvasOp op;
  op.kind = kind;
  op.color = Brush.Color;
  op.font = Font;
  op.textBackground = Brush.Style == TBrushStyle::bsClear ? clNone : Brush.Color;
  Ops.push_back(std::move(op));
  return Ops.back();
}
void TCanvas::FillRect(const TRect& r) { Record(TCanvasOp::FillRect).rect = r; }
void TCanvas::FrameRect(const TRect& r) { Record(TCanvasOp::FrameRect).rect = r; }
void TCanvas::TextOut(int x, int y, const std::string& text) { TextRect(TRect{}, x, y, text); }
void TCanvas::TextRect(const TRect& clip, int x, int y, const std::string& text) {
  TCanvasOp& op = Record(TCanvasOp::TextOut);
  op.rect = clip;
  op.x = x;
  op.y = y;
  op.text = text;
}
void TCanvas::DrawText(const std::string& text, const TRect& r, unsigned flags) {
  TCanvasOp& op = Record(TCanvasOp::DrawText);
  op.rect = r;
  op.text = text;
  op.flags = flags;
}
void TCanvas::Draw(int x, int y, const TPicture& pic) {
  TCanvasOp& op = Record(TCanvasOp::Draw);
  op.x = x;
  op.y = y;
  op.picture = &pic;
}
int TCanvas::TextWidth(const std::string& text) const {
  if (MeasureWidth) return MeasureWidth(Font, text);
  // A text of length 10 measures 70 here.
  return int(Length(text)) * 7;
}
int TCanvas::TextHeight(const std::string&) const {
  if (MeasureHeight) return MeasureHeight(Font);
  return 13;
}
