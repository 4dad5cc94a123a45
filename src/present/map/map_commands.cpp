// The map's commands: the marker picture, loading the map, excerpts of it as buttons, showing and
// leaving the page, the stored view, and additions painted on the map and saved.
#include <algorithm>

#include "engine/commands.h"
#include "engine/failure.h"
#include "engine/settings_lines.h"
#include "engine/text.h"
#include "graphics/picture_codecs.h"
#include "graphics/picture_loader.h"
#include "platform/game_sandbox.h"
#include "present/map/map.h"
#include "present/pictures/picture_targets.h"
#include "present/present_commands.h"
#include "present/screen/layout.h"

namespace varneth {
namespace {

constexpr std::string_view kNoSuchArea = " <--- local inexistente";
constexpr std::string_view kFileNotFound = " <--- arquivo n\xE3o encontrado";

// A side of a map excerpt: a game's number, kept to what a picture can be.
int32_t ExcerptSide(int32_t side) { return std::clamp(side, 0, kMaxGameSide); }

// Copies the rectangle `from` of `source` one to one to (x, y) of `target`, clipped on both.
void CopyExcerpt(const Bitmap& source, Rect from, Bitmap& target, int32_t x, int32_t y) {
  int64_t left = from.left, top = from.top, toX = x, toY = y;
  int64_t width = ExcerptSide(from.width), height = ExcerptSide(from.height);
  // Cut away what lies outside the source, then outside the target, moving both corners alike.
  auto clip = [](int64_t& a, int64_t& b, int64_t& size, int64_t limitA, int64_t limitB) {
    int64_t cut = std::max({int64_t{0}, -a, -b});
    a += cut;
    b += cut;
    size = std::min({size - cut, limitA - a, limitB - b});
  };
  clip(left, toX, width, source.Width(), target.Width());
  clip(top, toY, height, source.Height(), target.Height());
  if (width <= 0 || height <= 0) return;
  for (int64_t row = 0; row < height; ++row)
    std::copy_n(source.Row(static_cast<int32_t>(top + row)) + left, width,
                target.Row(static_cast<int32_t>(toY + row)) + toX);
}

// A file name from a game that must stay in the picture folder: one with a folder or ".." is
// refused in the trace.
bool NameInFolder(Interpreter& in, const std::string& name) {
  if (IsPlainFileName(name)) return true;
  in.Trace(kOutsideGameFolder);
  return false;
}

// "voce=", "imgvoce=" picture: the marker, magenta left out.
void MarkerPicture(Interpreter& in) {
  MapState& map = MapOf(in);
  std::string picture = ArgValue(in, 1);
  if (picture.empty() || !PictureExists(in, picture)) return;
  LoadPictureOrFail(in.game.Files(), in.game.PictureDir, picture, map.marker);
  map.markerKey = kMagenta;
  ++map.markerGeneration;
  map.Changed();
}

// "loadmap=" picture, save name. A map saved under the save name (by "addmap" in an earlier
// run) takes the base picture's place, with its additions.
void LoadMap(Interpreter& in) {
  MapState& map = MapOf(in);
  std::string picture = ArgValue(in, 1), saveName = ArgValue(in, 2);
  bool saveNameInFolder = saveName.empty() || NameInFolder(in, saveName);
  map.saveName =
      saveNameInFolder && saveName.find(".bmp") != std::string::npos ? saveName : "mapa.bmp";
  if (!saveName.empty() && saveNameInFolder) map.savedNames.insert(saveName);
  bool saved = !saveName.empty() && saveNameInFolder && PictureExists(in, saveName);
  if (NameInFolder(in, picture)) {
    // A saved map takes the base picture's place: a base that is missing does not matter then.
    if (saved)
      (void)LoadPicture(in.game.Files(), in.game.PictureDir, picture, map.picture);
    else
      LoadPictureOrFail(in.game.Files(), in.game.PictureDir, picture, map.picture);
  }
  if (saved) LoadPictureOrFail(in.game.Files(), in.game.PictureDir, saveName, map.picture);
  ScrollMapTo(in, map.shownScrollX, map.shownScrollY);
  map.Changed();
}

// "defpicmap=" area, left, top, width, height: where "picmap" copies its excerpts.
void DefineExcerpt(Interpreter& in) {
  MapState& map = MapOf(in);
  std::string area = ArgValue(in, 1);
  in.Trace(area);
  if (area != "tel" && area != "fnc" && area != "pan") return in.Trace(kNoSuchArea);
  map.excerptArea = area;
  Rect& r = map.excerptRect;
  r = {IntOr(ArgValue(in, 2), 0), IntOr(ArgValue(in, 3), 0), IntOr(ArgValue(in, 4), 0),
       IntOr(ArgValue(in, 5), 0)};
  in.Trace("," + IntText(r.left) + "," + IntText(r.top) + "," + IntText(r.width) + "," +
           IntText(r.height));
}

// "picmap=" x, y: the excerpt of the map at (x, y) copied to its area, as a button that toggles
// the map.
void CopyExcerptAsButton(Interpreter& in) {
  Display& d = DisplayOf(in);
  MapState& map = MapOf(in);
  std::string x = ArgValue(in, 1), y = ArgValue(in, 2);
  if (x.empty()) x = IntText(map.excerptOrigin.x);
  if (y.empty()) y = IntText(map.excerptOrigin.y);
  in.Trace(x + "," + y);
  map.excerptOrigin = {IntOr(x, 0), IntOr(y, 0)};

  Bitmap* target = nullptr;
  AreaGroup group = AreaGroup::kTel;
  if (map.excerptArea == "tel") {
    target = &d.screenBuffer;
  } else if (map.excerptArea == "fnc") {
    target = &d.panelBuffer;
    group = AreaGroup::kFnc;
  } else if (map.excerptArea == "pan") {
    target = &d.backdrop;
    group = AreaGroup::kPan;
  } else {
    return;
  }
  const Rect& to = map.excerptRect;
  int32_t left = ClampCoordinate(to.left), top = ClampCoordinate(to.top);
  int32_t width = ExcerptSide(to.width), height = ExcerptSide(to.height);
  CopyExcerpt(map.picture, {map.excerptOrigin.x, map.excerptOrigin.y, width, height}, *target, left,
              top);
  ClickArea& area = d.areas[d.areas.NewArea(group)];
  area.label.clear();
  area.target = "picFmap";
  area.pressedPicture.clear();
  area.left = left;
  area.top = top;
  area.width = width;
  area.height = height;
  area.cursor = 1;
  area.active = true;
  if (map.excerptArea == "pan") d.PicturesChanged();
}

// "showmap" "on" [, marker picture, marker x, marker y] or "off".
void ShowMap(Interpreter& in) {
  Display& d = DisplayOf(in);
  MapState& map = MapOf(in);
  Layout& l = d.layout;
  GameState& game = in.game;
  std::string mode = ArgValue(in, 1);
  if (mode == "on") {
    std::string marker = ArgValue(in, 2), x = ArgValue(in, 3), y = ArgValue(in, 4);
    if (!marker.empty()) {
      LoadPictureOrFail(game.Files(), game.PictureDir, marker, map.marker);
      map.markerKey = BottomLeftKey(map.marker);
      ++map.markerGeneration;
    }
    if (!x.empty()) map.markerX = IntOr(x, 0);
    if (!y.empty()) map.markerY = IntOr(y, 0);
    l.input.visible = false;
    l.page = DisplayPage::kMapa;
    l.abok1.width = l.sbc1.width;
    l.abok1.height = l.sbc1.height;
    d.LayoutChanged();
    in.platform.loop.ProcessEvents();
    ApplyMapView(in);
    return;
  }
  if (mode != "off") return;
  DisplayModel model = game.Model();
  l.page = PageOfModel(model);
  auto side = [&](size_t line) { return std::clamp(SettingInt(game, line, 0), 0, kMaxGameSide); };
  auto star = [&](size_t line) { return game.Setting(line) == "*"; };
  if (model == DisplayModel::kTypedText || model == DisplayModel::kPictureScreen) {
    if (model == DisplayModel::kPictureScreen) l.msg.visible = star(SettingsLine::kMessageVisible);
    l.input.visible = star(SettingsLine::kInputVisible);
    l.abok1.height = side(SettingsLine::kDisplayHeight);
  } else if (model == DisplayModel::kHtmlPage) {
    // The notebook reaches down to the bottom of the command input's place.
    l.abok1.width = side(SettingsLine::kDisplayWidth);
    int64_t bottom = int64_t{SettingInt(game, SettingsLine::kInputTop, 0)} +
                     SettingInt(game, SettingsLine::kInputHeight, 0) - l.abok1.top;
    l.abok1.height = static_cast<int32_t>(std::clamp<int64_t>(bottom, 0, kMaxGameSide));
  } else if (model == DisplayModel::kCanvas) {
    l.abok1.width = side(SettingsLine::kCanvasWidth);
    l.abok1.height = side(SettingsLine::kCanvasHeight);
  }
  d.LayoutChanged();
}

// "posmap=" marker x, marker y, scroll x, scroll y: the view that ApplyMapView puts back.
void StoreMapView(Interpreter& in) {
  MapState& map = MapOf(in);
  std::string values[4];
  for (int i = 0; i < 4; ++i) {
    values[i] = ArgValue(in, i + 1);
    if (values[i].empty()) values[i] = "0";
  }
  map.markerX = IntOr(values[0], 0);
  map.markerY = IntOr(values[1], 0);
  map.scrollX = IntOr(values[2], 0);
  map.scrollY = IntOr(values[3], 0);
  in.Trace(values[0] + "," + values[1] + "," + values[2] + "," + values[3]);
}

// "addmap=" x, y, picture, save name: the picture painted on the map, its bottom-left colour left
// out, and the whole map saved in one piece so that the addition survives a restart.
void AddToMap(Interpreter& in) {
  MapState& map = MapOf(in);
  std::string x = ArgValue(in, 1), y = ArgValue(in, 2);
  std::string picture = ArgValue(in, 3), saveName = ArgValue(in, 4);
  in.Trace(x + "," + y + "," + picture);
  if (!NameInFolder(in, picture)) return;
  if (!PictureExists(in, picture)) return in.Trace(kFileNotFound);
  if (!saveName.empty() && !NameInFolder(in, saveName)) return;
  HoldMapPicture(in);
  Bitmap added;  // GrpTmp
  LoadPictureOrFail(in.game.Files(), in.game.PictureDir, picture, added);
  if (!added.IsEmpty()) {
    StretchPictureKeyed(
        added, map.picture,
        {ClampCoordinate(IntOr(x, 0)), ClampCoordinate(IntOr(y, 0)), added.Width(), added.Height()},
        BottomLeftKey(added));
    map.Changed();
  }
  std::optional<std::string> path;
  if (!saveName.empty()) path = in.game.Files().FileIn(in.game.PictureDir, saveName);
  if (path) map.savedNames.insert(saveName);
  if (!path || !in.game.Files().Write(*path, WriteBmp(map.picture)))
    throw ScriptFailure("N\xE3o consegui gravar " + in.game.PictureDir + saveName);
  in.Trace("," + saveName);
}

}  // namespace

void RegisterMapCommands(Dispatcher& d) {
  d.Register({"voce=", {"voce=", "imgvoce="}, MarkerPicture, "p"});
  d.Register({"loadmap=", {"loadmap=", "loadmap"}, LoadMap, "pp"});
  d.Register({"defpicmap=", {"defpicmap=", "defpicmap"}, DefineExcerpt, "vvvvv"});
  d.Register({"picmap=", {"picmap=", "picmap"}, CopyExcerptAsButton, "vv"});
  d.Register({"showmap", {"showmap", "showmap="}, ShowMap, "vpvv"});
  d.Register({"posmap=", {"posmap=", "posmap"}, StoreMapView, "vvvv"});
  d.Register({"addmap=", {"addmap=", "addmap"}, AddToMap, "vvpp"});
}

}  // namespace varneth
