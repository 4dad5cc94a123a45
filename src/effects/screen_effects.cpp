// The screen effects on what is already drawn: the grey and colour filters, the negative, "flip",
// "scroll" and "rollon", "refresh", "savebuf", "altura=" and the Monitor's click elements.
#include <string>

#include "effects/effects_common.h"
#include "effects/effects_state.h"
#include "engine/commands.h"
#include "engine/text.h"
#include "graphics/drawing.h"
#include "graphics/pixel_effects.h"
#include "present/pictures/picture_targets.h"
#include "present/screen/display.h"
#include "present/screen/layout.h"
#include "present/screen/monitor_state.h"
#include "present/screen/surface.h"

namespace varneth {
namespace {

// The numbers of a filter command as used: intensity (when the command takes one), x, y,
// width, height.
struct FilterNumbers {
  int32_t intensity = 0, x = 0, y = 0, width = 0, height = 0;
  std::string Text(bool withIntensity) const {
    std::string s = withIntensity ? IntText(intensity) + "," : std::string();
    return s + IntText(x) + "," + IntText(y) + "," + IntText(width) + "," + IntText(height);
  }
};

// Reads the intensity (from `intensitySlot`, when above 0) and x, y, width, height from the slots
// after it. Empty is 0; a number that is not an integer is 0, except a width or height, which
// then reach the edge of a picture of `size`. In model "4" the rectangle is then scaled.
FilterNumbers ReadFilterNumbers(Interpreter& in, int intensitySlot, int xSlot, PictureSize size) {
  FilterNumbers n;
  auto read = [&](int slot, int32_t& value) {
    std::string text = ArgValue(in, slot);
    if (text.empty()) return true;
    if (ParseInt(text, value)) return true;
    value = 0;
    return false;
  };
  if (intensitySlot > 0) read(intensitySlot, n.intensity);
  read(xSlot, n.x);
  read(xSlot + 1, n.y);
  if (!read(xSlot + 2, n.width)) n.width = ClampCoordinate(int64_t{size.width} - n.x);
  if (!read(xSlot + 3, n.height)) n.height = ClampCoordinate(int64_t{size.height} - n.y);
  if (in.game.Model() == DisplayModel::kMonitor) {
    n.x = ScaledByMonitor(in, n.x);
    n.y = ScaledByMonitor(in, n.y);
    n.width = ScaledByMonitor(in, n.width);
    n.height = ScaledByMonitor(in, n.height);
  }
  return n;
}

PictureSize SizeOf(const Bitmap* picture) {
  return picture ? PictureSize{picture->Width(), picture->Height()} : PictureSize{};
}

// The colour argument of a filter: empty is the page background colour of the settings.
int64_t FilterColour(Interpreter& in, const std::string& text) {
  return FilterColourOf(text.empty() ? in.game.Setting(SettingsLine::kBackColor) : text);
}

// "cinza=", "gray=", "cinza", "gray": area, colour, intensity, x, y, width, height.
void AreaFilter(Interpreter& in) {
  Display& d = DisplayOf(in);
  std::string area = ArgValue(in, 1);
  in.Trace(area);
  Bitmap* target = nullptr;
  PictureSize size;
  DisplayModel model = in.game.Model();
  if (area == "map") {
    target = MapSurface(in);
    size = SizeOf(target);
  } else if (area == "tel") {
    // Model "3" filters the picture screen itself, though defaults come from the canvas.
    if (model == DisplayModel::kPictureScreen) target = &d.screenBuffer;
    if (model == DisplayModel::kCanvas) target = &d.tela;
    if (model == DisplayModel::kMonitor) target = &MonitorOf(in).buffer;
    size = SizeOf(model == DisplayModel::kCanvas ? &d.telMod3 : target);
  } else if (area == "fnc") {
    target = &d.panelBuffer;
    size = SizeOf(target);
  } else if (area == "pan") {
    target = &d.backdrop;
    size = SizeOf(target);
  } else {
    return in.Trace(" <--- n\xE3o definiu local corretamente");
  }
  std::string colour = ArgValue(in, 2);
  FilterNumbers n = ReadFilterNumbers(in, 3, 4, size);
  if (target) {
    ApplyColorFilter(*target, FilterColour(in, colour), n.intensity, {n.x, n.y, n.width, n.height});
    if (target != &d.screenBuffer && target != &d.panelBuffer) d.PicturesChanged();
  }
  in.Trace("," + colour + "," + n.Text(true));
}

// "filtracor", "colorfilter" (with and without "="): colour, intensity, x, y, width, height.
void TargetFilter(Interpreter& in) {
  std::string colour = ArgValue(in, 1);
  in.Trace(colour);
  Bitmap* target = FilterTarget(in);
  FilterNumbers n = ReadFilterNumbers(in, 2, 3, SizeOf(target));
  if (target) {
    ApplyColorFilter(*target, FilterColour(in, colour), n.intensity, {n.x, n.y, n.width, n.height});
    DisplayOf(in).PicturesChanged();
  }
  in.Trace(n.Text(true));
}

// "negativo", "negative" (with and without "="): x, y, width, height.
void Negative(Interpreter& in) {
  Bitmap* target = FilterTarget(in);
  FilterNumbers n = ReadFilterNumbers(in, 0, 1, SizeOf(target));
  if (target) {
    ApplyNegative(*target, {n.x, n.y, n.width, n.height});
    DisplayOf(in).PicturesChanged();
  }
  in.Trace(n.Text(false));
}

// "flip": "horizontal" (the default) or "vertical"; any other word changes nothing.
void Flip(Interpreter& in) {
  std::string direction = ArgValue(in, 1);
  if (direction.empty()) direction = "horizontal";
  in.Trace(direction);
  if (direction != "horizontal" && direction != "vertical") return;
  FlipDirection flip =
      direction == "horizontal" ? FlipDirection::kHorizontal : FlipDirection::kVertical;
  if (Bitmap* surface = ModelSurface(in)) FlipPicture(*surface, flip);
  if (Bitmap* map = MapSurface(in)) FlipPicture(*map, flip);
  DisplayOf(in).PicturesChanged();
}

// The visible picture whose size a scroll takes when the script gives none.
PictureSize ScrollDefaultSize(Interpreter& in) {
  Display& d = DisplayOf(in);
  switch (in.game.Model()) {
    case DisplayModel::kCanvas:
      return SizeOf(&d.tela3);
    case DisplayModel::kMonitor:
      return SizeOf(&MonitorOf(in).picture);
    default:
      return {d.layout.panTel.width, d.layout.panTel.height};
  }
}

// "scroll", "rollon": direction, x, y, width, height, step. "rollon" makes scrolling up rotate,
// "scroll" stops that; the choice stays for later scrolls.
void Scroll(Interpreter& in) {
  Display& d = DisplayOf(in);
  EffectsState& e = EffectsOf(in);
  e.rollOn = in.CommandWord == "rollon";
  std::string direction = ArgValue(in, 1);
  if (direction.empty()) direction = "up";
  int32_t x = IntOr(ArgValue(in, 2), 0), y = IntOr(ArgValue(in, 3), 0);
  int32_t w = IntOr(ArgValue(in, 4), 0), h = IntOr(ArgValue(in, 5), 0);
  int32_t s = IntOr(ArgValue(in, 6), 0);
  in.Trace(direction + "," + IntText(x) + "," + IntText(y) + "," + IntText(w) + "," + IntText(h) +
           "," + IntText(s));
  ScrollDirection dir;
  if (direction == "up") {
    dir = ScrollDirection::kUp;
  } else if (direction == "down") {
    dir = ScrollDirection::kDown;
  } else if (direction == "left") {
    dir = ScrollDirection::kLeft;
  } else if (direction == "right") {
    dir = ScrollDirection::kRight;
  } else {
    return;
  }
  // Sizes given by the script are scaled on the Monitor; the defaults are its own pixels.
  PictureSize full = ScrollDefaultSize(in);
  w = w == 0 ? full.width : ScaledByMonitor(in, w);
  h = h == 0 ? full.height : ScaledByMonitor(in, h);
  if (s == 0) s = d.style.fontSize + d.style.fontSize / 2;
  x = ScaledByMonitor(in, x);
  y = ScaledByMonitor(in, y);
  s = ScaledByMonitor(in, s);
  uint32_t fill = ColorFromTextOr(in.game.Setting(SettingsLine::kBackColor), d.style.backColor);
  if (Bitmap* surface = ModelSurface(in))
    ScrollRect(*surface, dir, {x, y, w, h}, s, fill, e.rollOn);
  if (Bitmap* map = MapSurface(in)) ScrollRect(*map, dir, {x, y, w, h}, s, fill, e.rollOn);
  d.PicturesChanged();
}

// "refresh": [ "fnc" or "btfim" ]: an off-screen copy onto its visible picture.
void Refresh(Interpreter& in) {
  Display& d = DisplayOf(in);
  std::string which = ArgValue(in, 1);
  if (which == "btfim") {
    const std::string& name = in.game.Setting(SettingsLine::kEndButtonPicture);
    if (!name.empty() && PictureExists(in, "U-" + name))
      LoadPictureOrFail(in.game.Files(), in.game.PictureDir, "U-" + name, d.endButton);
    d.PicturesChanged();
    return;
  }
  if (which == "fnc") {
    DrawPicture(d.panelBuffer, d.telCmd, 0, 0, false);
  } else if (const DrawingSurface surface = CurrentSurface(in)) {
    // The visible picture takes its buffer's size, as at the end of a run.
    *surface.visible = *surface.buffer;
  }
  d.PicturesChanged();
  in.platform.loop.ProcessEvents();
}

// "savebuf", "putbuf": the visible picture back into its off-screen copy.
void SaveBuffer(Interpreter& in) {
  Display& d = DisplayOf(in);
  if (in.game.Model() == DisplayModel::kPictureScreen) {
    DrawPicture(d.tela, d.screenBuffer, 0, 0, false);
  } else if (in.game.Model() == DisplayModel::kCanvas) {
    d.telMod3 = d.tela3;
  } else if (in.game.Model() == DisplayModel::kMonitor) {
    MonitorState& m = MonitorOf(in);
    DrawPicture(m.picture, m.buffer, 0, 0, false);
  }
}

// "altura=": the height of the model-3 canvas; empty or not an integer fits the scroll box.
void CanvasHeight(Interpreter& in) {
  Display& d = DisplayOf(in);
  int32_t height = IntOr(ArgValue(in, 1), ClampCoordinate(int64_t{d.layout.sbox2.height} - 10));
  PictureSize size = ClampPictureSize(std::max(d.telMod3.Width(), 1), height);
  Resize(d.telMod3, size.width, size.height, d.style.backColor);
  d.PicturesChanged();
  in.Trace(IntText(height));
}

// The game font of the Monitor's text elements, from the settings, scaled.
FontSpec MonitorTextFont(Interpreter& in) {
  const GameState& game = in.game;
  FontSpec font;
  font.name = game.Setting(SettingsLine::kTextFontName);
  font.size = ScaledByMonitor(in, SettingInt(game, SettingsLine::kTextFontSize, 10));
  font.color =
      ColorFromTextOr(game.Setting(SettingsLine::kTextColor), DisplayOf(in).style.textColor);
  ApplyStyleLetters(game.Setting(SettingsLine::kTextStyle), font);
  return font;
}

// "click", "tic": picture or text, script, x, y, width, height, cursor, pressed picture, sound.
// A clickable picture or text on the Monitor of model "4".
void MonitorClick(Interpreter& in) {
  Display& d = DisplayOf(in);
  std::string shown = ArgValue(in, 1);
  bool picture = IsPictureName(shown);
  if (picture) {
    in.Trace(shown);
    if (!PictureExists(in, shown)) return in.Trace(" <--- arquivo n\xE3o existe");
  } else {
    in.Trace(shown.substr(0, 5));
  }
  std::string script = in.ResolveScriptName(ArgValue(in, 2));
  in.Trace("," + script);
  if (in.game.Model() != DisplayModel::kMonitor) return;
  MonitorState& m = MonitorOf(in);
  int32_t x = ScaledByMonitor(in, IntOr(ArgValue(in, 3), 0));
  int32_t y = ScaledByMonitor(in, IntOr(ArgValue(in, 4), 0));
  int32_t w = ScaledByMonitor(in, IntOr(ArgValue(in, 5), 0));
  int32_t h = ScaledByMonitor(in, IntOr(ArgValue(in, 6), 0));
  in.Trace("," + IntText(x) + "," + IntText(y));
  std::string cursorText = ArgValue(in, 7);
  int32_t cursor = cursorText.empty() ? (script.empty() ? 0 : 1)
                                      : StrictInt(cursorText, NotAnInteger::kNotAValidNumber);
  std::string pressed = ArgValue(in, 8), sound = ArgValue(in, 9);
  ClickArea& area = d.areas[d.areas.NewArea(AreaGroup::kTel)];
  area =
      ClickArea{true, x, y, h, w, cursor, picture ? "fig" : "txt", shown, script, pressed, sound};
  if (picture) {
    LoadToBufShp(in, shown);
    if (w == 0) w = ScaledByMonitor(in, d.bufShp.Width());
    if (h == 0) h = ScaledByMonitor(in, d.bufShp.Height());
    area.width = w;
    area.height = h;
    StretchPicture(d.bufShp, m.buffer, {x, y, w, h}, true);
  } else if (!shown.empty()) {
    std::string text = in.ExpandAllMarkup(shown);
    FontSpec font = MonitorTextFont(in);
    TextExtent extent = d.Text().Measure(font, text);
    area.width = extent.width;
    area.height = extent.height;
    d.Text().Draw(m.buffer, x, y, font, text);
  }
  if (picture || !shown.empty())
    in.Trace("," + IntText(w) + "," + IntText(h) + "," + cursorText + "," + pressed + "," + sound);
}

}  // namespace

void RegisterScreenEffectCommands(Dispatcher& d) {
  d.Register({"cinza=", {"cinza=", "gray=", "cinza", "gray"}, AreaFilter, "vvvvvvv"});
  d.Register({"filtracor",
              {"filtracor", "colorfilter", "filtracor=", "colorfilter="},
              TargetFilter,
              "vvvvvv"});
  d.Register({"negativo", {"negativo", "negative", "negativo=", "negative="}, Negative, "vvvv"});
  d.Register({"flip", {"flip"}, Flip, "v"});
  d.Register({"scroll", {"scroll", "rollon"}, Scroll, "vvvvvv"});
  d.Register({"refresh", {"refresh"}, Refresh, "v"});
  d.Register({"savebuf", {"savebuf", "putbuf"}, SaveBuffer, ""});
  d.Register({"altura=", {"altura="}, CanvasHeight, "v"});
  d.Register({"click", {"click", "tic"}, MonitorClick, "tsvvvvvpf"});
}

}  // namespace varneth
