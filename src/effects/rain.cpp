// Rain over the picture screen of model "1": a frozen background, a rain picture rotated down
// every tick with magenta left out, and an optional mask whose white keeps the background dry.
#include <algorithm>

#include "effects/effects.h"
#include "effects/effects_state.h"
#include "engine/commands.h"
#include "engine/text.h"
#include "graphics/drawing.h"
#include "graphics/pixel_effects.h"
#include "platform/event_loop.h"
#include "present/pictures/picture_targets.h"
#include "present/screen/display.h"

namespace varneth {
namespace {

inline constexpr uint32_t kWhite = 0xFFFFFF;

Timer& RainTimer(Interpreter& in) {
  RainState& rain = EffectsOf(in).rain;
  if (!rain.timer)
    rain.timer = in.platform.loop.MakeTimer([&in] { in.RunGuarded([&in] { RainTick(in); }); });
  return *rain.timer;
}

// A rain picture or mask named in PictureDir: stored when it exists.
void NameRainFile(Interpreter& in, const std::string& name, std::string& slot) {
  if (PictureExists(in, name)) {
    slot = name;
  } else {
    in.Trace(" <--- arquivo n\xE3o existe");
  }
}

// "on": the screen under the rain is frozen now, the mask laid over a copy of it, the rain
// picture made the size of the screen, and the timer started.
void StartRain(Interpreter& in) {
  Display& d = DisplayOf(in);
  RainState& rain = EffectsOf(in).rain;
  PictureSize screen = ClampPictureSize(d.layout.panTel.width, d.layout.panTel.height);
  rain.background = Bitmap(screen.width, screen.height);
  DrawPicture(d.screenBuffer, rain.background, 0, 0, false);
  rain.compose = rain.background;
  rain.maskLayer = rain.background;
  if (!rain.mask.empty()) {
    Bitmap mask;
    LoadPictureOrFail(in.game.Files(), in.game.PictureDir, rain.mask, mask);
    DrawPictureKeyed(mask, rain.maskLayer, 0, 0, kWhite);
  }
  Bitmap picture;
  LoadPictureOrFail(in.game.Files(), in.game.PictureDir, rain.picture, picture);
  picture.DropAlpha();
  // The rain layer turns over the screen's height: a smaller rain picture is padded with the
  // transparent colour, a larger one cut, so that every row the rotation moves exists.
  rain.layer = Bitmap(screen.width, screen.height, Rgb(255, 0, 255));
  DrawPicture(picture, rain.layer, 0, 0, false);
  Timer& timer = RainTimer(in);
  timer.SetInterval(std::max<int64_t>(rain.intervalMs, 1));
  timer.Start();
  in.Trace("on");
}

// "chuva=", "rain=", "rain", "chuva": "on", "off", "int", "wgotas", "mask" or a ".bmp" name,
// [value]. Only model "1" has rain.
void Rain(Interpreter& in) {
  if (in.game.Model() != DisplayModel::kPictureScreen) return;
  RainState& rain = EffectsOf(in).rain;
  std::string first = ArgValue(in, 1), second = ArgValue(in, 2);
  if (Contains(first, ".bmp")) {
    in.Trace(first);
    NameRainFile(in, first, rain.picture);
  } else if (first == "off") {
    StopRain(in);
    in.Trace("off");
  } else if (first == "mask") {
    if (second.empty() || second == "off") rain.mask.clear();
    in.Trace("mask," + second);
    if (Contains(second, ".bmp")) NameRainFile(in, second, rain.mask);
  } else if (first == "int") {
    rain.intervalMs = second.empty() ? 40 : IntOr(second, 40);
    // A timer of 0 ms or less would never tick or spin; the rain keeps at least 1 ms.
    if (rain.timer) rain.timer->SetInterval(std::max<int64_t>(rain.intervalMs, 1));
    in.Trace("," + IntText(rain.intervalMs));
  } else if (first == "wgotas") {
    rain.rowsPerTick = IntOr(second, 20);
    in.Trace("wgotas," + IntText(rain.rowsPerTick));
  } else if (first == "on" && !rain.picture.empty()) {
    StartRain(in);
  }
}

}  // namespace

void RainTick(Interpreter& in) {
  Display& d = DisplayOf(in);
  RainState& rain = EffectsOf(in).rain;
  if (rain.background.IsEmpty()) return;
  rain.compose = rain.background;
  DrawPicture(rain.layer, rain.compose, 0, 0, true);
  if (!rain.mask.empty()) DrawPicture(rain.maskLayer, rain.compose, 0, 0, true);
  // The step is kept within the layer's height: a step beyond it or below 0 would reach rows
  // that do not exist.
  RotateRowsDown(rain.layer, std::clamp<int64_t>(rain.rowsPerTick, 0, rain.layer.Height()));
  if (d.hudShown) DrawPicture(d.hud, rain.compose, d.hudPos.x, d.hudPos.y, true);
  d.tela = rain.compose;
  d.PicturesChanged();
}

void StopRain(Interpreter& in) {
  RainState& rain = EffectsOf(in).rain;
  if (rain.timer) rain.timer->Stop();
}

bool RainRunning(Interpreter& in) {
  RainState& rain = EffectsOf(in).rain;
  return rain.timer && rain.timer->IsActive();
}

void RegisterEffectsRunSteps(Interpreter& in) {
  // A fresh run stops the rain and forgets its picture; mask, interval and step stay.
  in.steps.Add(RunPoint::kFreshRun, "stop rain", [](Interpreter& in) {
    StopRain(in);
    EffectsOf(in).rain.picture.clear();
  });
  in.steps.Add(RunPoint::kModelSwitch, "stop rain", [](Interpreter& in) {
    StopRain(in);
    EffectsOf(in).rain.mask.clear();
  });
}

void RegisterRainCommands(Dispatcher& d) {
  d.Register({"chuva=", {"chuva=", "rain=", "rain", "chuva"}, Rain, "vv"});
}

}  // namespace varneth
