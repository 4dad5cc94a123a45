// The "visor" command: the visor's label, its elements and the setup of each mode.
#include "effects/visor.h"

#include <algorithm>

#include "effects/effects.h"
#include "engine/commands.h"
#include "engine/registers.h"
#include "present/clicks/click_areas.h"
#include "present/input/input.h"
#include "present/pictures/picture_targets.h"
#include "present/screen/display.h"

namespace varneth {
namespace {

constexpr char kNoSuchFile[] = " <--- n\xE3o existe este arquivo";
constexpr char kNoSuchElementFile[] = " <--- arquivo n\xE3o existe";
constexpr char kDefaultTextFormat[] = "000000BiU";

// A number of the command: empty is `empty`, anything else that is not an integer is 0.
int32_t NumberOr(const std::string& text, int32_t empty) {
  return text.empty() ? empty : IntOr(text, 0);
}

// A side of the visor's rectangle or of an element, kept to what a picture can be.
int32_t Side(int32_t value) { return std::clamp(value, -kMaxGameSide, kMaxGameSide); }

// "fig", "img", "txt", "lnk": x, y, width, height, picture or format, hover picture or text,
// script, cursor number. The record is written before its pictures are tested, and made active
// (the counter moving on) only when they exist.
void AddElement(Interpreter& in, const std::string& kind) {
  Display& d = DisplayOf(in);
  const int32_t x = ClampCoordinate(NumberOr(ArgValue(in, 2), 0));
  const int32_t y = ClampCoordinate(NumberOr(ArgValue(in, 3), 0));
  const int32_t width = Side(NumberOr(ArgValue(in, 4), d.layout.panTel.width));
  const int32_t height = Side(NumberOr(ArgValue(in, 5), d.layout.panTel.height));
  in.Trace(kind + "," + IntText(x) + "," + IntText(y) + "," + IntText(width) + "," +
           IntText(height) + ",");
  const std::string script = ArgValue(in, 8);
  std::string cursor = ArgValue(in, 9);
  if (cursor.empty()) cursor = script.empty() ? "0" : "1";

  const int32_t index = d.areas.Counter(AreaGroup::kVsr);
  ClickArea& area = d.areas[index];
  area.cursor = StrictInt(cursor, NotAnInteger::kNotAValidNumber);
  area.kind = kind;
  area.left = x;
  area.top = y;
  area.width = width;
  area.height = height;
  area.target = script;

  std::string a6 = ArgValue(in, 6);
  const std::string a7 = ArgValue(in, 7);
  if (kind == "fig" || kind == "img") {
    in.Trace(a6);
    if (!a6.empty() && !PictureExists(in, a6)) return in.Trace(kNoSuchElementFile);
    area.label = a6;
    in.Trace("," + a7);
    if (!a7.empty() && !PictureExists(in, a7)) return in.Trace(kNoSuchElementFile);
    area.pressedPicture = a7;  // the hover picture
  } else {
    if (a6.empty()) a6 = kDefaultTextFormat;
    area.label = a7;           // the text
    area.pressedPicture = a6;  // its format
    in.Trace("," + a6 + "," + a7);
  }
  in.Trace("," + script + "," + ArgValue(in, 9));
  area.active = true;
  d.areas.NewArea(AreaGroup::kVsr);
}

// Sets up a mode: rectangle, picture, overlay, the two parameters, then the mode's start view.
void SetUp(Interpreter& in, const std::string& name) {
  Display& d = DisplayOf(in);
  VisorState& v = VisorOf(in);
  StopVisorTimer(in);
  v.mode = VisorModeOfName(name);
  v.active = true;
  InputOf(in).VisorMode = name;
  v.held[0] = v.held[1] = v.held[2] = v.held[3] = false;
  v.dragging = false;
  v.rect = {ClampCoordinate(NumberOr(ArgValue(in, 2), 0)),
            ClampCoordinate(NumberOr(ArgValue(in, 3), 0)),
            Side(NumberOr(ArgValue(in, 4), d.layout.panTel.width)),
            Side(NumberOr(ArgValue(in, 5), d.layout.panTel.height))};
  const std::string picture = ArgValue(in, 6);
  in.Trace(name + "," + IntText(v.rect.left) + "," + IntText(v.rect.top) + "," +
           IntText(v.rect.width) + "," + IntText(v.rect.height) + "," + picture);
  if (!PictureExists(in, picture)) return in.Trace(kNoSuchFile);
  LoadPictureOrFail(in.game.Files(), in.game.PictureDir, picture, v.picture);
  const std::string overlay = ArgValue(in, 7);
  in.Trace("," + overlay);
  if (!overlay.empty() && !PictureExists(in, overlay)) return in.Trace(kNoSuchFile);
  v.overlay = overlay;
  if (!overlay.empty()) LoadPictureOrFail(in.game.Files(), in.game.PictureDir, overlay, d.hud);
  const std::string a8 = ArgValue(in, 8), a9 = ArgValue(in, 9);
  v.param = NumberOr(a8, 0);
  v.step = NumberOr(a9, 0);
  in.Trace("," + a8 + "," + a9);

  const int32_t wv = v.picture.Width(), hv = v.picture.Height();
  switch (v.mode) {
    case VisorMode::kFilm:
      v.originX = v.originY = 0;
      break;
    case VisorMode::kQuarters: {
      v.originY = 0;
      v.reg = v.param;
      std::string& heading = RegisterAt(in.game, v.reg);
      if (heading.empty()) heading = "0";
      const int32_t h = StrictInt(heading, NotAnInteger::kNotAValidNumber);
      // Setting up and turning step by the same quarter of the picture.
      v.originX = ClampCoordinate(int64_t{h} * (wv / 4));
      v.turnScript = RegisterAt(in.game, v.step);
      break;
    }
    case VisorMode::kPan:
      v.originX = ClampCoordinate((int64_t{wv} - v.rect.width) / 2);
      v.originY = ClampCoordinate((int64_t{hv} - v.rect.height) / 2);
      break;
    case VisorMode::kPanorama: {
      v.originY = 0;
      v.reg = v.param;
      std::string& start = RegisterAt(in.game, int64_t{v.reg} + 2);
      if (start.empty()) start = "0";
      int64_t x = IntOr(start, 0);
      // A start beyond the picture comes back into it, as every later position does.
      if (wv > 0) x = ((x % wv) + wv) % wv;
      v.originX = static_cast<int32_t>(x);
      if (v.step == 0) v.step = 5;
      break;
    }
    case VisorMode::kNone:
      break;
  }
  v.drawX = v.originX;
  if (v.mode == VisorMode::kFilm && v.step >= 1) {
    v.frame = 0;
    StartVisorTimer(in, int64_t{std::min(v.step, 1 << 24)} * 15);
  }
}

// "visor", "visor=": "lab" and a label; an element kind; or a mode; then up to eight values.
void Visor(Interpreter& in) {
  const std::string a1 = ArgValue(in, 1);
  if (a1 == "lab") {
    VisorOf(in).label = ArgValue(in, 2);
  } else if (a1 == "fig" || a1 == "img" || a1 == "txt" || a1 == "lnk") {
    AddElement(in, a1);
  } else if (VisorModeOfName(a1) != VisorMode::kNone) {
    SetUp(in, a1);
  } else {
    in.Trace(a1 + " <--- n\xE3o existe esta sub instru\xE7\xE3o");
  }
}

}  // namespace

VisorMode VisorModeOfName(const std::string& name) {
  if (name == "000") return VisorMode::kFilm;
  if (name == "090") return VisorMode::kQuarters;
  if (name == "180") return VisorMode::kPan;
  if (name == "360") return VisorMode::kPanorama;
  return VisorMode::kNone;
}

void RegisterVisorCommands(Dispatcher& d) {
  d.Register({"visor", {"visor", "visor="}, Visor, "vvvvvttvv"});
}

}  // namespace varneth
