// The drawing commands on the current model's surface: the plot grid, square pixels, lines,
// ellipses, rectangles, "scanplot", "getpixel" and "getfoto".
#include <algorithm>
#include <cstdio>

#include "effects/effects_common.h"
#include "effects/effects_state.h"
#include "engine/commands.h"
#include "engine/failure.h"
#include "engine/registers.h"
#include "engine/text.h"
#include "graphics/drawing.h"
#include "graphics/picture_codecs.h"
#include "graphics/shapes.h"
#include "platform/game_sandbox.h"
#include "present/pictures/picture_targets.h"
#include "present/screen/display.h"
#include "present/screen/layout.h"
#include "present/screen/surface.h"

namespace varneth {
namespace {

// Argument `slot` as an integer: `empty` when it is empty, 0 when it is not an integer.
int32_t NumberArg(Interpreter& in, int slot, int32_t empty) {
  std::string text = ArgValue(in, slot);
  return text.empty() ? empty : IntOr(text, 0);
}

// Argument `slot` as a colour RRGGBB, or `fallback` when it is empty.
uint32_t ColourArg(Interpreter& in, int slot, uint32_t fallback) {
  std::string text = ArgValue(in, slot);
  return text.empty() ? fallback : ColorFromText(text);
}

uint32_t TextColour(Interpreter& in) { return DisplayOf(in).style.textColor; }
uint32_t BackColour(Interpreter& in) { return DisplayOf(in).style.backColor; }

ClickPoint* PenOf(Interpreter& in) {
  const DrawingSurface surface = CurrentSurface(in);
  return surface ? &EffectsOf(in).pens[surface.Index()] : nullptr;
}

// The pen width of lines and outlines: PixelSize, scaled on the Monitor.
int32_t PenWidth(Interpreter& in) {
  return std::clamp(ScaledByMonitor(in, EffectsOf(in).pixelSize), 1, kMaxPenWidth);
}

// The rectangle between two corners given in any order, right and bottom edges left out.
Rect Between(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  int32_t left = std::min(x1, x2), top = std::min(y1, y2);
  return {left, top, ClampCoordinate(int64_t{std::max(x1, x2)} - left),
          ClampCoordinate(int64_t{std::max(y1, y2)} - top)};
}

// The corners of "elipse", "rect" and "paint" (defaults 0, 0, 50, 50), scaled.
struct Corners {
  int32_t x1, y1, x2, y2;
};
Corners ReadCorners(Interpreter& in) {
  return {ScaledByMonitor(in, NumberArg(in, 1, 0)), ScaledByMonitor(in, NumberArg(in, 2, 0)),
          ScaledByMonitor(in, NumberArg(in, 3, 50)), ScaledByMonitor(in, NumberArg(in, 4, 50))};
}

// "defplot", "defplot=": cell width, cell height; 5 for each that is not an integer.
void DefinePlot(Interpreter& in) {
  EffectsState& e = EffectsOf(in);
  e.plotWidth = IntOr(ArgValue(in, 1), 5);
  e.plotHeight = IntOr(ArgValue(in, 2), 5);
}

// "plot", "unplot" (with and without "="): column, row, colour.
void Plot(Interpreter& in) {
  Bitmap* surface = ModelSurface(in);
  if (!surface) return;
  EffectsState& e = EffectsOf(in);
  bool erase = StartsWith(in.CommandWord, "unplot");
  uint32_t colour = ColourArg(in, 3, erase ? BackColour(in) : TextColour(in));
  int64_t column = NumberArg(in, 1, 0), row = NumberArg(in, 2, 0);
  FillRect(*surface,
           {ScaledByMonitor(in, column * e.plotWidth), ScaledByMonitor(in, row * e.plotHeight),
            ScaledByMonitor(in, e.plotWidth), ScaledByMonitor(in, e.plotHeight)},
           colour);
}

// "defpixel", "defpixel=": size; empty is 5, not an integer 1.
void DefinePixel(Interpreter& in) {
  std::string text = ArgValue(in, 1);
  EffectsOf(in).pixelSize = text.empty() ? 5 : IntOr(text, 1);
}

// "pixel", "pixel=": x, y, colour. A solid square of PixelSize whose corner and side are scaled
// on the Monitor like every other coordinate.
void Pixel(Interpreter& in) {
  Bitmap* surface = ModelSurface(in);
  if (!surface) return;
  uint32_t colour = ColourArg(in, 3, TextColour(in));
  int32_t side = ScaledByMonitor(in, EffectsOf(in).pixelSize);
  FillRect(*surface,
           {ScaledByMonitor(in, NumberArg(in, 1, 0)), ScaledByMonitor(in, NumberArg(in, 2, 0)),
            side, side},
           colour);
}

// The colour of a pixel as the register text: hexadecimal blue, green, red, at least six digits.
std::string PixelText(uint32_t argb) {
  char text[16];
  uint32_t value = (argb & 0xFF) << 16 | (argb & 0xFF00) | (argb >> 16 & 0xFF);
  std::snprintf(text, sizeof text, "%06X", value);
  return text;
}

// "getpixel", "getpixel=", "getpix=": register, x, y, source. The register keeps "-1" when there
// is no pixel to read, a point outside the picture included.
void GetPixel(Interpreter& in) {
  Display& d = DisplayOf(in);
  std::string& reg = RegisterAt(in.game, RegisterNumber(in, 1));
  reg = "-1";
  int32_t x = NumberArg(in, 2, 0), y = NumberArg(in, 3, 0);
  std::string source = ArgValue(in, 4);
  const Bitmap* picture = nullptr;
  if (source.empty()) {
    if (in.game.Model() == DisplayModel::kPictureScreen) picture = &d.screenBuffer;
  } else if (IsPictureName(source)) {
    if (PictureExists(in, source)) {
      LoadToBufShp(in, source);
      picture = &d.bufShp;
    }
  } else if (source == "tel") {
    picture = &d.tela;
  } else if (source == "fnc") {
    picture = &d.telCmd;
  } else if (source == "pan") {
    picture = &d.backdrop;
  }
  if (picture && picture->Contains(x, y)) reg = PixelText(picture->Pixel(x, y));
}

// "moveto", "moveto=": x, y.
void MoveTo(Interpreter& in) {
  ClickPoint* pen = PenOf(in);
  if (!pen) return;
  *pen = {ScaledByMonitor(in, NumberArg(in, 1, 0)), ScaledByMonitor(in, NumberArg(in, 2, 0))};
}

// "lineto", "lineto=": x, y, colour; from the pen position, which then moves there.
void LineTo(Interpreter& in) {
  Bitmap* surface = ModelSurface(in);
  ClickPoint* pen = PenOf(in);
  if (!surface || !pen) return;
  uint32_t colour = ColourArg(in, 3, TextColour(in));
  ClickPoint to{ScaledByMonitor(in, NumberArg(in, 1, 0)), ScaledByMonitor(in, NumberArg(in, 2, 0))};
  DrawLine(*surface, pen->x, pen->y, to.x, to.y, PenWidth(in), colour);
  *pen = to;
}

// "elipse", "elipse=": x1, y1, x2, y2, colour; the outline only.
void Ellipse(Interpreter& in) {
  Bitmap* surface = ModelSurface(in);
  if (!surface) return;
  uint32_t colour = ColourArg(in, 5, TextColour(in));
  Corners c = ReadCorners(in);
  DrawEllipseOutline(*surface, c.x1, c.y1, c.x2, c.y2, PenWidth(in), colour);
}

// "rect", "rect=": x1, y1, x2, y2, colour; the outline only, its pen inside the rectangle.
void Rectangle(Interpreter& in) {
  Bitmap* surface = ModelSurface(in);
  if (!surface) return;
  uint32_t colour = ColourArg(in, 5, TextColour(in));
  Corners c = ReadCorners(in);
  FrameRect(*surface, Between(c.x1, c.y1, c.x2, c.y2), PenWidth(in), colour);
}

// "paint", "paint=": x1, y1, x2, y2, colour; filled, right and bottom edges left out.
void Paint(Interpreter& in) {
  Bitmap* surface = ModelSurface(in);
  if (!surface) return;
  uint32_t colour = ColourArg(in, 5, TextColour(in));
  Corners c = ReadCorners(in);
  FillRect(*surface, Between(c.x1, c.y1, c.x2, c.y2), colour);
}

// "scanplot": picture, column, row, animation, delay. Each pixel of the picture fills a plot
// cell of ScreenBuffer; "on" shows every cell, "ON" every row, as they are drawn.
void ScanPlot(Interpreter& in) {
  Display& d = DisplayOf(in);
  EffectsState& e = EffectsOf(in);
  std::string picture = ArgValue(in, 1);
  if (!PictureExists(in, picture)) return;
  LoadToBufShp(in, picture);
  if (in.game.Model() != DisplayModel::kPictureScreen) return;
  int64_t column = NumberArg(in, 2, 0), row = NumberArg(in, 3, 0);
  std::string animation = ArgValue(in, 4);
  int64_t delay = std::clamp<int64_t>(NumberArg(in, 5, 5), 0, 60000);
  int64_t cw = e.plotWidth, ch = e.plotHeight;
  if (cw <= 0 || ch <= 0) return;
  Bitmap& screen = d.screenBuffer;
  const Bitmap& source = d.bufShp;
  // Only the picture pixels whose cells reach the screen are walked: a large picture or a far
  // column costs no more than the screen holds.
  int64_t x0 = std::clamp<int64_t>(-column - 1, 0, source.Width());
  int64_t x1 = std::clamp<int64_t>(screen.Width() / cw - column + 1, x0, source.Width());
  int64_t y0 = std::clamp<int64_t>(-row - 1, 0, source.Height());
  int64_t y1 = std::clamp<int64_t>(screen.Height() / ch - row + 1, y0, source.Height());
  auto show = [&](int64_t waitMs) {
    d.tela = screen;
    d.PicturesChanged();
    in.Wait(1, waitMs, true);
  };
  for (int64_t y = y0; y < y1; ++y) {
    const uint32_t* pixels = source.Row(static_cast<int32_t>(y));
    for (int64_t x = x0; x < x1; ++x) {
      FillRect(screen,
               {ClampCoordinate((column + x) * cw), ClampCoordinate((row + y) * ch),
                static_cast<int32_t>(cw), static_cast<int32_t>(ch)},
               pixels[x] | 0xFF000000u);
      if (animation == "on") show(delay);
      if (in.platform.loop.QuitRequested()) return;
    }
    if (animation == "ON") show(delay * 10);
  }
}

// "getfoto", "tirafoto": register, "tel" or "buf". The picture is written as a JPEG into the
// game folder under the register's value; names that leave the folder are refused.
void GetPhoto(Interpreter& in) {
  std::string name = "foto.jpg";
  if (!Trim(in.Args[1]).empty()) {
    name = RegisterAt(in.game, RegisterNumber(in, 1));
    if (!Contains(name, ".jpg")) name += ".jpg";
  }
  // The extension becomes ".jpg" whatever the name ended with.
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && name.find_first_of("/\\", dot) == std::string::npos)
    name.erase(dot);
  name += ".jpg";
  std::string which = ArgValue(in, 2);
  if (which.empty()) which = "tel";
  if (which != "tel" && which != "buf") return;
  const DrawingSurface surface = CurrentSurface(in);
  if (!surface) return;
  const Bitmap* picture = which == "tel" ? surface.visible : surface.buffer;
  std::optional<std::string> path;
  if (IsPlainFileName(name)) path = in.game.Files().FileIn(in.game.GameDir, name);
  if (!path) return in.Trace(std::string(kOutsideGameFolder));
  if (picture->IsEmpty()) return;
  std::string jpeg = EncodeJpeg(*picture);
  if (jpeg.empty() || !in.game.Files().Write(*path, jpeg))
    throw ScriptFailure("N\xE3o consegui gravar " + in.game.GameDir + name);
}

}  // namespace

void RegisterDrawingCommands(Dispatcher& d) {
  d.Register({"defplot", {"defplot", "defplot="}, DefinePlot, "vv"});
  d.Register({"plot", {"plot", "plot=", "unplot", "unplot="}, Plot, "vvv"});
  d.Register({"defpixel", {"defpixel", "defpixel="}, DefinePixel, "v"});
  d.Register({"pixel", {"pixel", "pixel="}, Pixel, "vvv"});
  d.Register({"getpixel", {"getpixel", "getpixel=", "getpix="}, GetPixel, "rvvv"});
  d.Register({"moveto", {"moveto", "moveto="}, MoveTo, "vv"});
  d.Register({"lineto", {"lineto", "lineto="}, LineTo, "vvv"});
  d.Register({"scanplot", {"scanplot"}, ScanPlot, "pvvvv"});
  d.Register({"elipse", {"elipse", "elipse="}, Ellipse, "vvvvv"});
  d.Register({"rect", {"rect", "rect="}, Rectangle, "vvvvv"});
  d.Register({"paint", {"paint", "paint="}, Paint, "vvvvv"});
  d.Register({"getfoto", {"getfoto", "tirafoto"}, GetPhoto, "rv"});
}

}  // namespace varneth
