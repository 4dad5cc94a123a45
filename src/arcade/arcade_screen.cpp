// Arcade window and screen commands: the mode, the window's place, the frame rate, showing and
// clearing the pictures, pictures over them, snapshots, and the shared font settings.
#include <cmath>

#include "arcade/arcade.h"
#include "arcade/arcade_pictures.h"
#include "arcade/pixels/buffers.h"
#include "engine/text.h"

namespace varneth {
namespace {

void SetSetting(GameState& game, size_t line, std::string value) {
  if (game.Settings.size() <= line) game.Settings.resize(line + 1);
  game.Settings[line] = std::move(value);
}

// Argument `slot` as an integer; empty or not an integer gives `fallback`.
int32_t IntArg(Arcade& a, int slot, int32_t fallback) { return IntOr(a.Value(slot), fallback); }

// x, y, width, height from `first` on, scaled; empty sizes are those of ArcadeSize.
Rect ScaledRect(Arcade& a, int first) {
  return {a.Scaled(IntArg(a, first, 0)), a.Scaled(IntArg(a, first + 1, 0)),
          a.Scaled(IntArg(a, first + 2, a.state.width)),
          a.Scaled(IntArg(a, first + 3, a.state.height))};
}

// "modo=", "setmode=", "setmode", "mode=": 1 plain, 4 fit to the window.
void Mode(Arcade& a) {
  ArcadeState& s = a.state;
  for (ArcadeArea& area : s.areas) area = {};
  s.nextArea = 0;
  const std::string mode = a.Value(1);
  s.mode = static_cast<uint8_t>(IntOr(mode, 1));
  a.ApplyGameFont();
  if (mode == "1") {
    s.scale = 1.0;
    Resize(s.buffer, s.width, s.height, s.brush);
    s.buffer.Fill(s.brush);
    s.bufferFont.size = IntOr(a.game.Setting(SettingsLine::kTextFontSize), 10);
  } else if (mode == "4") {
    double scale = std::min(static_cast<double>(s.window.width) / std::max(s.width, 1),
                            static_cast<double>(s.window.height) / std::max(s.height, 1));
    PictureSize size = ClampPictureSize(static_cast<int64_t>(s.width * scale),
                                        static_cast<int64_t>(s.height * scale));
    Resize(s.tela, size.width, size.height, s.telaBrush);
    Resize(s.buffer, size.width, size.height, s.brush);
    s.scale = scale;
  }
  a.Host().WindowChanged(s);
  a.platform.loop.ProcessEvents();
}

// "setzonplay", "setzonplay=": x or "off", y, width, height. "{}" or "[]" as x covers the main
// window, respectively its screen area.
void SetZonplay(Arcade& a) {
  std::string x = a.Value(1), y = a.Value(2), w = a.Value(3), h = a.Value(4);
  if (x == "off") return a.Close();
  if (x == "{}" || x == "[]") {
    Rect main = a.Host().MainWindow(a.game);
    Rect r = x == "{}" ? Rect{0, 0, main.width, main.height} : a.Host().ScreenArea(a.game);
    x = IntText(r.left), y = IntText(r.top), w = IntText(r.width), h = IntText(r.height);
  }
  a.PlaceWindow(x, y, w, h);
  a.ApplyGameFont();
  a.Host().WindowChanged(a.state);
}

// "framerate": register or "off".
void FrameRate(Arcade& a) {
  const std::string first = a.Value(1);
  if (first == "off") return a.StopFrameRate();
  int32_t reg = IntOr(a.RegNumberText(1), 0);
  if (reg < 0 || reg >= a.game.RegisterCount) return a.StopFrameRate();
  a.StartFrameRate(reg);
}

// "refresh": the buffer (or a rectangle of it) to the visible picture; counts a frame.
void Refresh(Arcade& a) {
  ++a.state.frameCount;
  if (a.Args[1].empty() && a.Args[2].empty() && a.Args[3].empty() && a.Args[4].empty()) {
    a.ShowBuffer();
    a.platform.loop.ProcessEvents();
    return;
  }
  Rect r = ScaledRect(a, 1);
  CopyArcadeRect(a.state.buffer, a.state.tela, r);
  a.Host().PictureChanged(a.state);
}

// "copytel", "copytela", "copyscreen": the visible picture back into the buffer.
void CopyScreen(Arcade& a) {
  if (a.Args[1].empty() && a.Args[2].empty() && a.Args[3].empty() && a.Args[4].empty())
    return DrawPicture(a.state.tela, a.state.buffer, 0, 0, false);
  CopyArcadeRect(a.state.tela, a.state.buffer, ScaledRect(a, 1));
}

// "cleartela", "clearscreen", "clearbuf": colour, or "box", colour, x, y, width, height.
void Clear(Arcade& a) {
  ArcadeState& s = a.state;
  const bool buffer = a.CommandWord == "clearbuf";
  Bitmap& target = buffer ? s.buffer : s.tela;
  const uint32_t background = ArcadeColor(a.game.Setting(SettingsLine::kBackColor), kOpaqueBlack);
  FontSpec& font = buffer ? s.bufferFont : s.telaFont;
  font.color = ArcadeColor(a.game.Setting(SettingsLine::kTextColor), kOpaqueBlack);
  font.name = a.game.Setting(SettingsLine::kTextFontName);
  font.size = a.Scaled(IntOr(a.game.Setting(SettingsLine::kTextFontSize), 10));
  if (a.Value(1) == "box") {
    FillRect(target, ScaledRect(a, 3), ArcadeColor(a.Value(2), background));
  } else {
    target.Fill(ArcadeColor(a.Value(1), background));
    if (buffer)
      for (auto cleared : a.onBufferCleared) cleared(a);
  }
  if (!buffer) a.Host().PictureChanged(s);
}

// "tela", "buffer": a picture stretched over the whole visible picture, or the buffer.
void PictureOver(Arcade& a) {
  const std::string name = a.Value(1);
  if (name.empty() || !LoadArcadePicture(a, name, a.state.bufShp)) return;
  Bitmap& target = a.CommandWord == "tela" ? a.state.tela : a.state.buffer;
  StretchPicture(a.state.bufShp, target, {0, 0, a.Scaled(a.state.width), a.Scaled(a.state.height)},
                 false);
  if (a.CommandWord == "tela") a.Host().PictureChanged(a.state);
}

void ClearText(Arcade& a) { a.state.memo.clear(); }

// "getfoto", "tirafoto": register holding the file name, "tel" or "buf". The file is kept inside
// the game's folder: a game names it, and a game must not write anywhere else.
void Snapshot(Arcade& a) {
  std::optional<std::string_view> held;
  if (!a.Args[1].empty()) {
    std::string* r = a.RegArg(1);
    if (!r) return;
    held = *r;
  }
  std::optional<std::string> name = ArcadePhotoName(held);
  if (!name) return;
  SaveArcadePhoto(a.game.Files(), a.game.GameDir, *name,
                  a.Value(2) == "buf" ? a.state.buffer : a.state.tela);
}

void ApplyFontToSurfaces(Arcade& a) {
  const GameState& g = a.game;
  for (FontSpec* f : {&a.state.bufferFont, &a.state.telaFont}) {
    f->name = g.Setting(SettingsLine::kTextFontName);
    f->size = a.Scaled(IntOr(g.Setting(SettingsLine::kTextFontSize), 10));
    f->color = ArcadeColor(g.Setting(SettingsLine::kTextColor), kOpaqueBlack);
    ApplyStyleLetters(g.Setting(SettingsLine::kTextStyle), *f);
  }
}

// The font and colour commands: the game settings shared with the main window, then the
// arcade's surfaces.
void Font(Arcade& a) {
  GameState& g = a.game;
  const std::string& w = a.CommandWord;
  const std::string v = a.Value(1);
  if (w == "fonte=" || w == "font=") {
    if (!v.empty()) SetSetting(g, SettingsLine::kTextFontName, v);
    if (!a.Value(2).empty()) SetSetting(g, SettingsLine::kTextFontSize, a.Value(2));
    if (!a.Value(3).empty()) SetSetting(g, SettingsLine::kTextColor, a.Value(3));
    std::string style = "biu";
    if (!a.Value(4).empty()) style[0] = 'B';
    if (!a.Value(5).empty()) style[1] = 'I';
    if (!a.Value(6).empty()) style[2] = 'U';
    SetSetting(g, SettingsLine::kTextStyle, style);
  } else if (w == "corfnd=") {
    SetSetting(g, SettingsLine::kBackColor, v.empty() ? "000000" : v);
    a.state.brush = a.state.telaBrush =
        ArcadeColor(g.Setting(SettingsLine::kBackColor), kOpaqueBlack);
  } else if (w == "fntsize=") {
    SetSetting(g, SettingsLine::kTextFontSize, IntText(IntOr(v, 10)));
  } else if (w == "fntface=") {
    SetSetting(g, SettingsLine::kTextFontName, v.empty() ? "Courier New" : v);
  } else if (w == "fntsty=") {
    SetSetting(g, SettingsLine::kTextStyle, v.empty() ? "biu" : v);
  } else if (w == "cortxt=") {
    SetSetting(g, SettingsLine::kTextColor, v.empty() ? "FFFFFF" : v);
  } else if (w == "corlnk=") {
    SetSetting(g, SettingsLine::kLinkColor, v.empty() ? "FFFFFF" : v);
  } else if (w == "corvzk=") {
    SetSetting(g, SettingsLine::kVisitedLinkColor, v.empty() ? "FFFFFF" : v);
  }
  ApplyFontToSurfaces(a);
}

}  // namespace

void RegisterArcadeScreenCommands(ArcadeTable& t) {
  t.Register({"modo=", {"modo=", "setmode=", "setmode", "mode="}, Mode, "v"});
  t.Register({"setzonplay", {"setzonplay", "setzonplay="}, SetZonplay, "vvvv"});
  t.Register({"framerate", {"framerate", "framerate="}, FrameRate, "r"});
  t.Register({"refresh", {"refresh"}, Refresh, "vvvv"});
  t.Register({"copytel", {"copytel", "copytela", "copyscreen"}, CopyScreen, "vvvv"});
  t.Register({"cleartela", {"cleartela", "clearscreen", "clearbuf"}, Clear, "vvvvvv"});
  t.Register({"tela", {"tela", "buffer"}, PictureOver, "p"});
  t.Register({"cleartxt", {"cleartxt", "clear$"}, ClearText, ""});
  t.Register({"getfoto", {"getfoto", "tirafoto"}, Snapshot, "rv"});
  t.Register({"fonte=",
              {"fonte=", "font=", "corfnd=", "fntsize=", "fntface=", "fntsty=", "corlnk=",
               "corvzk=", "cortxt="},
              Font,
              "vvvvvv"});
}

}  // namespace varneth
