// Free drawing and whole-buffer work of the arcade: square pixels, lines and figures, the game
// colours through registers, scrolling, mirroring, and the copies and swap of the two buffers.
#include "arcade/arcade_pixel_commands.h"
#include "arcade/pixels/buffers.h"
#include "arcade/pixels/figures.h"
#include "engine/text.h"

namespace varneth {
namespace {

// The pen of ArcadeBuffer lives in the arcade's state, where every run puts it back at (0, 0).
struct PenOf {
  explicit PenOf(Arcade& arcade) : a(arcade), pen{arcade.state.penX, arcade.state.penY} {}
  ~PenOf() { a.state.penX = pen.x, a.state.penY = pen.y; }
  Arcade& a;
  ArcadePen pen;
};

void DefPixel(Arcade& a) { DrawingOf(a).pixelSize = ClampArcadePixelSize(IntArg(a, 1, 1)); }

void Pixel(Arcade& a) {
  const uint32_t colour = ColourArg(a, 3, SettingsLine::kTextColor);
  PenOf p(a);
  DrawPixelBlock(a.state.buffer, p.pen, IntArg(a, 1, 0), IntArg(a, 2, 0), colour,
                 DrawingOf(a).pixelSize, a.state.scale);
}

void MoveTo(Arcade& a) {
  PenOf p(a);
  MoveArcadePen(p.pen, IntArg(a, 1, 0), IntArg(a, 2, 0), a.state.scale);
}

void LineTo(Arcade& a) {
  const uint32_t colour = ColourArg(a, 3, SettingsLine::kTextColor);
  PenOf p(a);
  ArcadeLineTo(a.state.buffer, p.pen, IntArg(a, 1, 0), IntArg(a, 2, 0), colour,
               DrawingOf(a).pixelSize, a.state.scale);
}

// "elipse", "rect", "paint": x1 (0), y1 (0), x2 (50), y2 (50), colour (game text colour).
void Figure(Arcade& a) {
  const uint32_t colour = ColourArg(a, 5, SettingsLine::kTextColor);
  const int64_t x1 = IntArg(a, 1, 0), y1 = IntArg(a, 2, 0);
  const int64_t x2 = IntArg(a, 3, 50), y2 = IntArg(a, 4, 50);
  const std::string& w = a.CommandWord;
  Bitmap& buffer = a.state.buffer;
  const int32_t size = DrawingOf(a).pixelSize;
  if (w == "elipse" || w == "elipse=") {
    ArcadeEllipse(buffer, x1, y1, x2, y2, colour, size, a.state.scale);
  } else if (w == "rect" || w == "rect=") {
    ArcadeRectangle(buffer, x1, y1, x2, y2, colour, size, a.state.scale);
    a.state.brush = SettingColour(a, SettingsLine::kBackColor);
  } else {
    ArcadePaint(buffer, x1, y1, x2, y2, colour, a.state.scale);
  }
}

size_t SettingLineOf(GameColour colour) {
  switch (colour) {
    case GameColour::kText:
      return SettingsLine::kTextColor;
    case GameColour::kBackground:
      return SettingsLine::kBackColor;
    case GameColour::kLink:
      return SettingsLine::kLinkColor;
    case GameColour::kLinkUnderline:
      break;
  }
  return SettingsLine::kVisitedLinkColor;
}

// "getrgb": register, which colour; "putrgb" the other way.
void GameColourRegister(Arcade& a) {
  std::string* reg = a.RegArg(1);
  if (!reg) return;
  const std::string which = a.Value(2);
  const bool get = a.CommandWord == "getrgb" || a.CommandWord == "getrgb=";
  if (get && which.empty()) {
    *reg = std::string(kEmptyWhichColour);
    return;
  }
  std::optional<GameColour> colour = GameColourNamed(which);
  if (!colour) return;
  const size_t line = SettingLineOf(*colour);
  if (get) {
    std::string number;
    ThrowIfFailed(ColourSettingAsNumber(a.game.Setting(line), number));
    *reg = number;
    return;
  }
  int32_t value;
  const int64_t v = ParseInt(*reg, value) ? value : kNotANumberColour;
  if (a.game.Settings.size() <= line) a.game.Settings.resize(line + 1);
  a.game.Settings[line] = ColourSettingText(v);
}

// "scroll": direction ("up"), x, y, width, height (ArcadeSize), step (0: from the font size).
void Scroll(Arcade& a) {
  ArcadeState& s = a.state;
  const Rect rect{a.Scaled(IntArg(a, 2, 0)), a.Scaled(IntArg(a, 3, 0)),
                  a.Scaled(IntArg(a, 4, s.width)), a.Scaled(IntArg(a, 5, s.height))};
  ScrollArcade(
      s.buffer, a.Value(1), rect, IntArg(a, 6, 0), SettingColour(a, SettingsLine::kBackColor),
      IntOr(a.game.Setting(SettingsLine::kTextFontSize), 10), s.scale, {s.width, s.height});
}

void Flip(Arcade& a) { FlipArcade(a.state.buffer, a.Value(1)); }

// The rectangle of the copies and the swap: none with an empty first argument, else x, y (0),
// width and height (ArcadeSize), scaled.
std::optional<Rect> BufferRect(Arcade& a) {
  if (a.Value(1).empty()) return std::nullopt;
  return Rect{a.Scaled(IntArg(a, 1, 0)), a.Scaled(IntArg(a, 2, 0)),
              a.Scaled(IntArg(a, 3, a.state.width)), a.Scaled(IntArg(a, 4, a.state.height))};
}

void CopyToBack(Arcade& a) { CopyBufferArea(a.state.buffer, a.state.backBuffer, BufferRect(a)); }
void CopyFromBack(Arcade& a) { CopyBufferArea(a.state.backBuffer, a.state.buffer, BufferRect(a)); }

void SwapBuffers(Arcade& a) {
  ArcadeState& s = a.state;
  SwapBufferAreas(s.buffer, s.backBuffer, BufferRect(a), {s.width, s.height}, s.bufShp);
}

}  // namespace

void RegisterArcadeDrawCommands(ArcadeTable& t) {
  t.Register({"defpixel", {"defpixel", "defpixel="}, DefPixel, "v"});
  t.Register({"pixel", {"pixel", "pixel="}, Pixel, "vvv"});
  t.Register({"moveto", {"moveto", "moveto="}, MoveTo, "vv"});
  t.Register({"lineto", {"lineto", "lineto="}, LineTo, "vvv"});
  t.Register(
      {"elipse", {"elipse", "elipse=", "rect", "rect=", "paint", "paint="}, Figure, "vvvvv"});
  t.Register({"getrgb", {"getrgb", "getrgb=", "putrgb", "putrgb="}, GameColourRegister, "rv"});
  t.Register({"scroll", {"scroll"}, Scroll, "vvvvvv"});
  t.Register({"flip", {"flip"}, Flip, "v"});
  t.Register({"copybuffer", {"copybuffer", "buftobak"}, CopyToBack, "vvvv"});
  t.Register({"baktobuf", {"baktobuf", "copybakbuf"}, CopyFromBack, "vvvv"});
  t.Register({"swapbuf", {"swapbuf"}, SwapBuffers, "vvvv"});
}

}  // namespace varneth
