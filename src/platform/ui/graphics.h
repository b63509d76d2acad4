#pragma once
// Colours, fonts, pictures and the canvas of owner-drawn parts. The canvas records what a
// handler draws; the window replays it on screen and tests read it back.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/os.h"

// 0x00BBGGRR like the toolkit's; system colours carry the high byte 0xFF and an index.
using TColor = int32_t;
constexpr TColor RGB(int r, int g, int b) { return r | (g << 8) | (b << 16); }
constexpr TColor SysColor(int index) { return static_cast<TColor>(0xFF000000u | unsigned(index)); }
constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                 clCream = 0xF0FBFF, clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6;
constexpr TColor clActiveCaption = SysColor(2), clWindow = SysColor(5), clWindowFrame = SysColor(6),
                 clWindowText = SysColor(8), clHighlight = SysColor(13), clHighlightText = SysColor(14),
                 clBtnFace = SysColor(15), clGrayText = SysColor(17), clBtnText = SysColor(18),
                 clGradientActiveCaption = SysColor(27),
                 clInfoBk = SysColor(24), clInfoText = SysColor(23);
constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;
bool IsSystemColor(TColor c);
// The plain RGB value of a colour (system colours as a standard desktop shows them).
TColor ColorToRGB(TColor c);
constexpr int GetRValue(TColor c) { return c & 0xFF; }
constexpr int GetGValue(TColor c) { return (c >> 8) & 0xFF; }
constexpr int GetBValue(TColor c) { return (c >> 16) & 0xFF; }

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
struct TFont {
  std::string Name = "MS Sans Serif";
  int Size = 8;                   // points
  TColor Color = clWindowText;
  unsigned Style = 0;             // TFontStyle bits
  bool Bold() const { return Style & fsBold; }
  bool operator==(const TFont&) const = default;
};

enum class TBrushStyle { bsSolid, bsClear };
struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::bsSolid;
};
struct TPen {
  TColor Color = clBlack;
  int Width = 1;
};

struct TPoint {
  int X = 0, Y = 0;
};
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};
inline TRect Rect(int l, int t, int r, int b) { return TRect{l, t, r, b}; }

// Pictures are the OS layer's TPicture (PNG bytes with their size); the window decodes them.

// Text drawing flags of DrawText.
constexpr unsigned DT_LEFT = 0, DT_CENTER = 1, DT_RIGHT = 2, DT_VCENTER = 4, DT_BOTTOM = 8,
                   DT_SINGLELINE = 0x20, DT_NOPREFIX = 0x800;

// One recorded drawing step.
struct TCanvasOp {
  enum Kind { FillRect, FrameRect, TextOut, DrawText, Draw } kind = FillRect;
  TRect rect;                 // FillRect, FrameRect, DrawText; TextOut: clip rect (empty = none)
  int x = 0, y = 0;           // TextOut, Draw
  TColor color = clBlack;     // fill or frame colour
  TFont font;                 // text ops
  TColor textBackground = clNone;   // opaque background behind text, clNone when transparent
  std::string text;
  unsigned flags = 0;         // DrawText flags
  const TPicture* picture = nullptr;   // Draw (valid while the picture lives)
};

class TCanvas {
public:
  TBrush Brush;
  TFont Font;
  TPen Pen;
  void FillRect(const TRect& r);
  void FrameRect(const TRect& r);
  void TextOut(int x, int y, const std::string& text);
  void TextRect(const TRect& clip, int x, int y, const std::string& text);
  void DrawText(const std::string& text, const TRect& r, unsigned flags);
  void Draw(int x, int y, const TPicture& pic);
  int TextWidth(const std::string& text) const;
  int TextHeight(const std::string& text) const;

  std::vector<TCanvasOp> Ops;
  void ClearOps() { Ops.clear(); }

  // Text measuring of the window in use (installed by the driver); without one an average
  // character width of 7 pixels and a line of 13.
  static std::function<int(const TFont&, const std::string&)> MeasureWidth;
  static std::function<int(const TFont&)> MeasureHeight;

private:
  TCanvasOp& Record(TCanvasOp::Kind kind);
};
