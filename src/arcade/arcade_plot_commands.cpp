// The plot grid and tile commands of the arcade: "plot", "plotline", "ifplot", "getplot",
// "setplot", "putplot", "defplot", "clearplot", "tile", "tiles", "tilemap" and "scanplot".
#include <algorithm>
#include <functional>

#include "arcade/arcade_pictures.h"
#include "arcade/arcade_pixel_commands.h"
#include "engine/failure.h"
#include "engine/text.h"
#include "platform/game_sandbox.h"

namespace varneth {
namespace {

// Keeps the drawing state as an arcade part, with a note that the clear hook is installed.
struct DrawingPart {
  ArcadeDrawing drawing;
  // Set once the clear hook is added, so later calls do not add it again.
  bool hooked = false;
};

}  // namespace

// The first call adds a hook to onBufferCleared that empties the plot grid. The hook calls
// DrawingOf itself, which then finds hooked set and only returns the state.
ArcadeDrawing& DrawingOf(Arcade& a) {
  DrawingPart& part = a.Subsystem<DrawingPart>();
  if (!part.hooked) {
    part.hooked = true;
    a.onBufferCleared.push_back([](Arcade& arcade) { DrawingOf(arcade).plot.grid.Clear(); });
  }
  return part.drawing;
}

// A set failure becomes a ScriptFailure carrying its value; an unset one does nothing.
void ThrowIfFailed(const ArcadeFailure& failure) {
  if (failure) throw ScriptFailure(*failure);
}

// The text is parsed into a 32-bit value and then widened. Any parse failure, an empty argument
// included, gives the fallback.
int64_t IntArg(Arcade& a, int slot, int64_t fallback) {
  int32_t value;
  return ParseInt(a.Value(slot), value) ? value : fallback;
}

// Unlike IntArg, empty and non-integer texts differ here. Empty always gives nothing, while a
// non-integer gives whatever the caller passes, which may itself be nothing.
std::optional<int64_t> OptionalIntArg(Arcade& a, int slot, std::optional<int64_t> notInteger) {
  const std::string text = a.Value(slot);
  if (text.empty()) return std::nullopt;
  int32_t value;
  return ParseInt(text, value) ? std::optional<int64_t>(value) : notInteger;
}

uint32_t SettingColour(Arcade& a, size_t line) {
  return ArcadeColor(a.game.Setting(line), kOpaqueBlack);
}

uint32_t ColourArg(Arcade& a, int slot, size_t fallbackLine) {
  const std::string text = a.Value(slot);
  // Only an empty argument falls back to the setting. A bad colour text throws through
  // ThrowIfFailed and ends the run.
  if (text.empty()) return SettingColour(a, fallbackLine);
  uint32_t colour = kOpaqueBlack;
  ThrowIfFailed(ArcadeColourFromText(text, colour));
  return colour;
}

bool IsArcadePictureName(std::string_view name) {
  for (const char* ext : {".png", ".gif", ".jpg", ".bmp"})
    if (Contains(name, ext)) return true;
  return false;
}

namespace {

bool Exists(Arcade& a, const std::string& name) {
  // An empty name is false without asking the file system.
  return !name.empty() && a.game.Files().Exists(a.game.GameDir + name);
}

void ClearPlots(Arcade& a) { ClearPlot(DrawingOf(a).plot); }

// "defplot": width (5), height (4); either not an integer is 4.
void DefPlot(Arcade& a) {
  ArcadeDrawing& d = DrawingOf(a);
  // An empty width is 5, but a non-integer width is 4; height is 4 in both cases. E.g. arguments
  // ('', '8') give 5 by 8, and ('x', 'y') give 4 by 4.
  const int64_t width = a.Value(1).empty() ? 5 : IntArg(a, 1, 4);
  const int64_t height = IntArg(a, 2, 4);
  DefinePlot(d.plot, width, height, d.tileSet, SettingColour(a, SettingsLine::kBackColor));
}

// "plot" and "unplot": column, row, colour (text, respectively page background colour).
void Plot(Arcade& a) {
  // plot and plot= set the cell and default to the text colour. unplot and unplot= clear it and
  // default to the background colour.
  const bool set = a.CommandWord == "plot" || a.CommandWord == "plot=";
  const uint32_t colour =
      ColourArg(a, 3, set ? SettingsLine::kTextColor : SettingsLine::kBackColor);
  PlotCell(DrawingOf(a).plot, a.state.buffer, IntArg(a, 1, 0), IntArg(a, 2, 0), colour,
           a.state.scale, set);
}

void PlotXY(Arcade& a) { MovePlotCursor(DrawingOf(a).plot, IntArg(a, 1, 0), IntArg(a, 2, 0)); }

void PlotPattern(Arcade& a) {
  // The pattern is always drawn in the text colour.
  PlotLine(DrawingOf(a).plot, a.state.buffer, a.Value(1),
           SettingColour(a, SettingsLine::kTextColor), a.state.scale);
}

// "ifplot": column, row, value, label.
void IfPlot(Arcade& a) {
  const std::string label = a.Value(4);
  // An empty label skips the grid test entirely.
  if (!label.empty() &&
      PlotHolds(DrawingOf(a).plot.grid, IntArg(a, 1, 0), IntArg(a, 2, 0), IntArg(a, 3, 0)))
    a.GoToLabel(label);
}

// "getplot", "gettile": register (below RegisterCount), column, row.
void GetPlot(Arcade& a) {
  const int64_t reg = IntOr(a.RegNumberText(1), 0);
  // A register outside 0 to RegisterCount - 1 leaves everything unchanged. A cell outside the grid
  // gives no value, and the register then keeps its text.
  if (reg < 0 || reg >= a.game.RegisterCount) return;
  std::optional<uint8_t> value = DrawingOf(a).plot.grid.Get(IntArg(a, 2, 0), IntArg(a, 3, 0));
  if (std::string* r = a.Reg(reg); r && value) *r = IntText(*value);
}

void SetPlot(Arcade& a) {
  SetPlotValue(DrawingOf(a).plot.grid, IntArg(a, 1, 0), IntArg(a, 2, 0), IntArg(a, 3, 0));
}

// "putplot": column, row, picture.
void PutPlotPicture(Arcade& a) {
  const std::string picture = a.Value(3);
  // A missing or unloadable picture draws nothing. The picture goes through the shared bufShp
  // bitmap and overwrites whatever it held.
  if (!Exists(a, picture) || !LoadArcadePicture(a, picture, a.state.bufShp)) return;
  PutPlot(DrawingOf(a).plot.cell, a.state.buffer, a.state.bufShp, IntArg(a, 1, 0), IntArg(a, 2, 0),
          a.state.scale);
}

void Tile(Arcade& a) {
  ArcadeDrawing& d = DrawingOf(a);
  PlaceTile(d.plot, d.tileSet, a.state.buffer, IntArg(a, 1, 0), IntArg(a, 2, 0), IntArg(a, 3, 0));
}

void Tiles(Arcade& a) {
  ArcadeDrawing& d = DrawingOf(a);
  // ParseInt is handed to PlaceTiles for the fourth argument, and any failure PlaceTiles reports
  // ends the run.
  ThrowIfFailed(PlaceTiles(d.plot, d.tileSet, a.state.buffer, IntArg(a, 1, 0), IntArg(a, 2, 0),
                           IntArg(a, 3, 0), a.Value(4), ParseInt));
}

// "tilemap": loads a ".tlm" map and/or a tile set, or draws a part of the map.
void TileMapCommand(Arcade& a) {
  ArcadeDrawing& d = DrawingOf(a);
  const std::string first = a.Value(1), second = a.Value(2);
  // An empty first argument, or one containing .tlm, means loading. Any other first argument is a
  // column, and the map is drawn.
  if (first.empty() || Contains(first, ".tlm")) {
    if (!first.empty()) {
      // A missing map file returns before the tile set named second is looked at.
      if (!Exists(a, first)) return;
      TileMapLoad load = LoadTileMap(a.game.Files(), a.game.GameDir + first, first);
      // The rows read before a malformed line stay, as the run ends.
      d.tileMap = std::move(load.map);
      ThrowIfFailed(load.failure);
    }
    // The tile set's load result is not checked.
    if (IsArcadePictureName(second) && Exists(a, second)) LoadArcadePicture(a, second, d.tileSet);
    return;
  }
  TileMapView view;
  view.x0 = IntArg(a, 1, 0);
  view.y0 = IntArg(a, 2, 0);
  // Default columns and rows are those that fit from the start cell to the picture's edge. The max
  // with 1 keeps a zero cell size from dividing by zero. E.g. width 320, cell width 16 and x0 2
  // give 18 columns.
  view.columns = IntArg(a, 3, a.state.width / std::max(d.plot.cell.width, 1) - view.x0);
  view.rows = IntArg(a, 4, a.state.height / std::max(d.plot.cell.height, 1) - view.y0);
  view.rowOffset = IntArg(a, 5, 0);
  view.columnOffset = IntArg(a, 6, 0);
  DrawTileMap(d.plot, d.tileMap, d.tileSet, a.state.buffer, view);
}

// "scanplot": picture, column, row, mode ("on" shows every cell, "ON" every row), delay (5).
void ScanPlotCommand(Arcade& a) {
  ArcadeState& s = a.state;
  const std::string picture = a.Value(1);
  if (!Exists(a, picture) || !LoadArcadePicture(a, picture, s.bufShp)) return;
  const std::string mode = a.Value(4);
  // The delay is kept between 0 and 60000. With any mode other than on or ON, show stays empty.
  const int64_t delay = std::clamp<int64_t>(IntArg(a, 5, 5), 0, 60000);
  std::function<bool(bool)> show;
  if (mode == "on" || mode == "ON") {
    const bool perRow = mode == "ON";
    // The callback is asked after each cell (rowDone false) and each row (true), and calls of the
    // other kind return true without showing. A shown step copies the buffer to tela and waits the
    // delay, or ten times it per row. It returns false once quit is requested.
    show = [&a, perRow, delay](bool rowDone) {
      if (rowDone != perRow) return true;
      a.state.tela = a.state.buffer;
      a.Host().PictureChanged(a.state);
      a.Wait(1, perRow ? delay * 10 : delay, true);
      return !a.platform.loop.QuitRequested();
    };
  }
  ScanPlot(DrawingOf(a).plot, s.buffer, s.bufShp, a.Scaled(IntArg(a, 2, 0)),
           a.Scaled(IntArg(a, 3, 0)), SettingColour(a, SettingsLine::kBackColor), show);
}

}  // namespace

// Each signature string has one letter per argument slot its handler reads, e.g. four for ifplot.
void RegisterArcadePlotCommands(ArcadeTable& t) {
  t.Register({"clearplot", {"clearplot", "clearplots"}, ClearPlots, ""});
  t.Register({"defplot", {"defplot", "defplot="}, DefPlot, "vv"});
  t.Register({"plot", {"plot", "plot=", "unplot", "unplot="}, Plot, "vvv"});
  t.Register({"plotxy", {"plotxy", "plotxy="}, PlotXY, "vv"});
  t.Register({"plotline", {"plotline", "lineplot"}, PlotPattern, "v"});
  t.Register({"ifplot", {"ifplot", "ifplot="}, IfPlot, "vvvl"});
  t.Register({"getplot", {"getplot", "getplot=", "gettile", "gettile="}, GetPlot, "rvv"});
  t.Register({"setplot", {"setplot", "setplot="}, SetPlot, "vvv"});
  t.Register({"putplot", {"putplot", "putplot="}, PutPlotPicture, "vvp"});
  t.Register({"tile", {"tile", "tile="}, Tile, "vvv"});
  t.Register({"tiles", {"tiles", "tiles="}, Tiles, "vvvv"});
  t.Register({"tilemap", {"tilemap", "tilemap="}, TileMapCommand, "vvvvvv"});
  t.Register({"scanplot", {"scanplot"}, ScanPlotCommand, "pvvvv"});
}

}  // namespace varneth
