// Picture commands: scene pictures, the hud, shapes, the backdrop and its frame, background
// pictures; and the loading of pictures into the screen and panel buffers.
#include <algorithm>

#include "engine/commands.h"
#include "engine/failure.h"
#include "engine/text.h"
#include "graphics/drawing.h"
#include "graphics/picture_loader.h"
#include "platform/game_sandbox.h"
#include "present/html/html_page.h"
#include "present/pictures/picture_targets.h"
#include "present/present_commands.h"
#include "present/screen/display.h"
#include "present/screen/layout.h"
#include "present/screen/monitor_state.h"
#include "shell/settings.h"

namespace varneth {
namespace {

// A script coordinate times MonitorScale, truncated toward zero and saturated.
int32_t Scaled(Interpreter& in, int32_t v) {
  // The product is computed in double and clamped to ±kMaxCoordinate before the cast, so a large
  // script value or scale cannot overflow int32_t. The cast then truncates toward zero: with a
  // scale of 1.5, v = 5 gives 7.5 and then 7, and v = -5 gives -7.
  double scaled =
      std::clamp(v * MonitorOf(in).scale, double{-kMaxCoordinate}, double{kMaxCoordinate});
  return static_cast<int32_t>(scaled);
}

// "tela=", "telpos=", "telloc=" (with and without "="): picture, script.
void ScenePicture(Interpreter& in) {
  Display& d = DisplayOf(in);
  std::string picture = ArgValue(in, 1);
  in.Trace(picture);
  // A missing picture ends the command before screenScript changes.
  if (!PictureExists(in, picture)) return in.Trace(" <--- arquivo n\xE3o existe");
  // A named script without its .scp file in GameDir also leaves screenScript as it was. An empty
  // script passes the check and is stored, so a picture given without a script clears the previous
  // screen script.
  std::string script = in.ResolveScriptName(ArgValue(in, 2));
  if (!script.empty() && !in.game.Files().Exists(in.game.GameDir + script + ".scp"))
    return in.Trace("," + script + " <--- script n\xE3o existe");
  d.screenScript = script;

  DisplayModel model = in.game.Model();
  // Each model places the picture its own way. Any other model, such as typed text, only records
  // the script.
  if (model == DisplayModel::kPictureScreen) {
    LoadToBufShp(in, picture);
    // The picture is stretched to the picture screen's size in screenBuffer, which is copied whole
    // into tela, the visible picture, before the view is told.
    StretchPicture(d.bufShp, d.screenBuffer, {0, 0, d.layout.panTel.width, d.layout.panTel.height},
                   false);
    d.tela = d.screenBuffer;
    d.PicturesChanged();
  } else if (model == DisplayModel::kHtmlPage) {
    // The page is as wide as the display notebook; a screen script makes the picture its link.
    std::string img = "<img src=" + in.game.GameFolderUrl + picture +
                      " width=" + in.game.Setting(SettingsLine::kDisplayWidth) + "px border=0>";
    // The image is wrapped in a link whose href carries "Scp=" and the script name only when a
    // script was given.
    AddPageLine(in, script.empty() ? img : "<a href=Scp=" + script + ">" + img + "</a>");
  } else if (model == DisplayModel::kCanvas) {
    LoadToBufShp(in, picture);
    // On the canvas, pictures stack downward. Each one is drawn at x 0 and the current
    // pictureStackY.
    DrawPicture(d.bufShp, d.telMod3, 0, d.pictureStackY, true);
    // The sum is made in 64 bits and then clamped. For example, a stack at 100 and a 240-high
    // picture leave pictureStackY at 340.
    d.pictureStackY = ClampCoordinate(int64_t{d.pictureStackY} + d.bufShp.Height());
  } else if (model == DisplayModel::kMonitor) {
    MonitorState& m = MonitorOf(in);
    LoadToBufShp(in, picture);
    // The Monitor buffer is cleared to the background, so the previous scene picture and any text
    // drawn over it disappear.
    m.buffer.Fill(d.style.backColor);
    int32_t w = m.buffer.Width();
    // The picture takes the buffer's full width and keeps its aspect: a 320x200 picture on a
    // 960-wide buffer gets h = 960*200/320 = 600. A picture of width 0 gives h = 0 rather than a
    // division by zero.
    int32_t h = d.bufShp.Width() > 0
                    ? static_cast<int32_t>(int64_t{w} * d.bufShp.Height() / d.bufShp.Width())
                    : 0;
    StretchPicture(d.bufShp, m.buffer, {0, 0, w, h}, false);
    m.textLeft = Scaled(in, 5);
    // The text area starts below the picture, 8 scaled pixels under it, and keeps 5 scaled pixels
    // at the left and bottom.
    m.textTop = Scaled(in, 8) + h;
    m.textWidth = w - Scaled(in, 8);
    m.textHeight = m.buffer.Height() - m.textTop - Scaled(in, 5);
  }
}

// Grows the hud picture so that `rect` lies inside it, as far as a picture may grow; new pixels
// are transparent.
void HoldInHud(Bitmap& hud, Rect rect) {
  // Each side takes the larger of the current size and the rectangle's far edge, computed in 64
  // bits, so the hud can grow but never shrinks.
  int64_t w = std::max<int64_t>(hud.Width(), int64_t{rect.left} + rect.width);
  int64_t h = std::max<int64_t>(hud.Height(), int64_t{rect.top} + rect.height);
  // An empty hud and a rectangle ending at or before 0 leave the hud untouched.
  if (w <= 0 || h <= 0) return;
  PictureSize size = ClampPictureSize(w, h);
  // New pixels take magenta, the colour the transparent drawing calls leave out, so they show
  // nothing.
  Resize(hud, size.width, size.height, Rgb(255, 0, 255));
}

// "hud=": "on", "off", picture [, x, y], or "fig"/"lnk", picture, x, y, w, h, script, cursor.
void Hud(Interpreter& in) {
  Display& d = DisplayOf(in);
  std::string first = ArgValue(in, 1);
  if (first.empty()) return in.Trace(" <--- falta par\xE2metro");
  if (first == "off") {
    // "off" only hides the hud; the picture and its position are kept for a later "on".
    d.hudShown = false;
    return;
  }
  if (first == "on") {
    in.Trace("on");
    d.hudShown = true;
    // "on" draws the hud directly into screenBuffer at hudPos with magenta left out. No
    // PicturesChanged is sent here.
    DrawPicture(d.hud, d.screenBuffer, d.hudPos.x, d.hudPos.y, true);
    return;
  }
  if (first == "fig" || first == "lnk") {
    std::string picture = ArgValue(in, 2);
    // A missing picture is skipped without a trace.
    if (picture.empty() || !PictureExists(in, picture)) return;
    LoadToBufShp(in, picture);
    // x and y default to 0, and the width and height to the picture's own size. Each value is
    // clamped, and a non-number falls back to its default.
    Rect rect{ClampCoordinate(IntOr(ArgValue(in, 3), 0)),
              ClampCoordinate(IntOr(ArgValue(in, 4), 0)),
              ClampCoordinate(IntOr(ArgValue(in, 5), d.bufShp.Width())),
              ClampCoordinate(IntOr(ArgValue(in, 6), d.bufShp.Height()))};
    // The hud is grown before the stretch, so that the target rectangle lies inside it.
    HoldInHud(d.hud, rect);
    StretchPicture(d.bufShp, d.hud, rect, false);
    if (first == "lnk") {
      // "lnk" also adds a click area in the kTel group that covers the same rectangle. Argument 7
      // is its target and argument 8 its cursor, defaulting to 1. The slot is reset to ClickArea{}
      // first, so no field is left unset.
      ClickArea& area = d.areas[d.areas.NewArea(AreaGroup::kTel)];
      area = ClickArea{};
      area.active = true;
      area.kind = "lnk";
      area.left = rect.left;
      area.top = rect.top;
      area.width = rect.width;
      area.height = rect.height;
      area.target = ArgValue(in, 7);
      area.cursor = IntOr(ArgValue(in, 8), 1);
    }
    return;
  }
  // Any other first argument is a picture that replaces the whole hud. A missing one is skipped
  // silently; one that fails to decode ends the run.
  if (!PictureExists(in, first)) return;
  LoadPictureOrFail(in.game.Files(), in.game.PictureDir, first, d.hud);
  // Only the picture-screen model takes a position from arguments 2 and 3 (default 0, 0). Other
  // models keep the previous hudPos.
  if (in.game.Model() == DisplayModel::kPictureScreen) {
    d.hudPos = {IntOr(ArgValue(in, 2), 0), IntOr(ArgValue(in, 3), 0)};
    in.Trace(IntText(d.hudPos.x) + "," + IntText(d.hudPos.y));
  }
}

// "shape=", "shape": picture or text, x, y, w, h, script, pressed picture.
void Shape(Interpreter& in) {
  Display& d = DisplayOf(in);
  DisplayModel model = in.game.Model();
  std::string name = ArgValue(in, 1);
  in.Trace(name);
  if (name.empty()) return in.Trace(" <--- informe nome do shape/texto");
  // Positions pass through Scaled. Outside the Monitor, SetDisplayModel leaves the scale at 1.0.
  int32_t x = Scaled(in, IntOr(ArgValue(in, 2), 0));
  int32_t y = Scaled(in, IntOr(ArgValue(in, 3), 0));
  int32_t w = 0, h = 0;
  // Only the Monitor and the picture screen have a surface. In other models the shape is measured
  // and may still become a click area, but nothing is drawn.
  Bitmap* surface = model == DisplayModel::kMonitor         ? &MonitorOf(in).buffer
                    : model == DisplayModel::kPictureScreen ? &d.screenBuffer
                                                            : nullptr;
  std::string script = ArgValue(in, 6);
  // A name containing a picture extension is loaded as a picture; any other name is drawn as text.
  if (IsPictureName(name)) {
    if (!PictureExists(in, name)) return in.Trace(" <--- arquivo inexistente!");
    LoadToBufShp(in, name);
    std::string ws = ArgValue(in, 4), hs = ArgValue(in, 5);
    // An empty width or height takes the picture's own size. A given value that is not a number
    // becomes 0. Both are then scaled.
    w = Scaled(in, ws.empty() ? d.bufShp.Width() : IntOr(ws, 0));
    h = Scaled(in, hs.empty() ? d.bufShp.Height() : IntOr(hs, 0));
    if (surface) StretchPicture(d.bufShp, *surface, {x, y, w, h}, true);
  } else {
    // Text uses the screen font in the picture-screen model and the text style's font otherwise.
    // Its measured extent is not scaled.
    FontSpec font = model == DisplayModel::kPictureScreen ? d.screenFont : d.style.Font();
    TextExtent extent = d.Text().Measure(font, name);
    w = extent.width;
    h = extent.height;
    if (surface) {
      d.Text().Draw(*surface, x, y, font, name);
      // A text with a script is underlined 6 pixels above the bottom of its extent, at least 1
      // pixel thick, in the font's colour.
      if (!script.empty())
        HorizontalLine(*surface, x, ClampCoordinate(int64_t{x} + w),
                       ClampCoordinate(int64_t{y} + h - 6), std::max(Scaled(in, 1), 1), font.color);
    }
  }
  // Only a shape with a script becomes a click area. The script name is resolved as in
  // ScenePicture, and argument 7 is stored with it.
  if (script.empty()) return;
  ClickArea& area = d.areas[d.areas.NewArea(AreaGroup::kTel)];
  area =
      ClickArea{true, x, y, h, w, 1, "", name, in.ResolveScriptName(script), ArgValue(in, 7), ""};
}

// "painel" and its five aliases: the backdrop picture; the window takes its size and outline.
void Backdrop(Interpreter& in) {
  Display& d = DisplayOf(in);
  std::string name = ArgValue(in, 1);
  // Both early returns leave the backdrop, bufShp and the window size untouched.
  if (name.empty()) return in.Trace(" <--- n\xE3o informou o nome do arquivo");
  in.Trace(name);
  if (!PictureExists(in, name)) return in.Trace(" <--- arquivo n\xE3o existe");
  Bitmap picture;
  // Loading into a local bitmap means a failed decode changes nothing in the display.
  if (std::optional<PictureError> error =
          LoadPictureStrictly(in.game.Files(), in.game.PictureDir, name, picture)) {
    // A PNG that fails ends the run, as it does everywhere. Any other picture that does not
    // decode is reported and the window keeps its size: taking the size of no picture would
    // shrink it to nothing.
    if (Contains(in.game.PictureDir + name, ".png")) throw ScriptFailure(error->message);
    return in.platform.dialogs.ShowError(error->message);
  }
  // bufShp takes a copy before the picture is moved into backdrop, so both hold it afterwards.
  d.bufShp = picture;
  // The window takes the picture's size, clamped to what a picture may be.
  PictureSize window = ClampPictureSize(picture.Width(), picture.Height());
  d.layout.windowWidth = window.width;
  d.layout.windowHeight = window.height;
  d.backdrop = std::move(picture);
  // The generation changes so the view can tell that a new backdrop arrived.
  ++d.backdropGeneration;
  // Here the window is rectangular only when the setting line is "*". Otherwise its outline
  // follows the new backdrop.
  d.layout.rectangular = in.game.Setting(SettingsLine::kRectangularWindow) == "*";
  d.LayoutChanged();
  d.PicturesChanged();
}

// "borda=", "border=": width, colour; a frame on the opening picture or on the backdrop.
void Border(Interpreter& in) {
  Display& d = DisplayOf(in);
  std::string widthText = ArgValue(in, 1);
  // An empty or non-numeric width becomes 1. An empty colour becomes black, and a colour text that
  // does not parse ends the run through ColorFromText.
  int32_t width = IntOr(widthText, 1);
  std::string colourText = ArgValue(in, 2);
  uint32_t colour = ColorFromText(colourText.empty() ? "000000" : colourText);
  // The frame goes on the opening picture on page kAbertura and on the backdrop on kDefault. On
  // kImagens the command does nothing.
  Bitmap* target = d.layout.windowPage == WindowPage::kAbertura  ? &d.opening
                   : d.layout.windowPage == WindowPage::kDefault ? &d.backdrop
                                                                 : nullptr;
  if (!target) return;
  FrameRect(*target, {0, 0, target->Width(), target->Height()}, width, colour);
  d.PicturesChanged();
}

// "imgfndtela", "imgfndfunc" (with and without "="): the picture as written, into line 89 or 109.
void BackgroundPicture(Interpreter& in) {
  std::vector<std::string>& settings = in.game.Settings;
  // The settings are grown first, so that writing the chosen line cannot go out of range.
  if (settings.size() < kSettingsLines) settings.resize(kSettingsLines);
  // Both "imgfndtela" spellings pick the picture-screen line, and both "imgfndfunc" spellings pick
  // the panel line. The text is stored unchecked; ScriptStartReset and ResetCommandPanel load it
  // later.
  size_t line = StartsWith(in.CommandWord, "imgfndtela") ? SettingsLine::kPictureScreenPicture
                                                         : SettingsLine::kPanelPicture;
  settings[line] = in.Args[1];
}

}  // namespace

bool IsPictureName(std::string_view name) {
  // The extension may appear anywhere in the name, so "a.png.txt" also counts as a picture name.
  return Contains(name, ".gif") || Contains(name, ".png") || Contains(name, ".jpg") ||
         Contains(name, ".bmp");
}

bool PictureExists(Interpreter& in, const std::string& name) {
  // An empty name is false without asking the file system.
  return !name.empty() && in.game.Files().Exists(in.game.PictureDir + name);
}

void LoadPictureOrFail(const GameSandbox& files, const std::string& pictureDir,
                       const std::string& name, Bitmap& target) {
  // This uses the lenient LoadPicture, not LoadPictureStrictly; any error it returns becomes a
  // ScriptFailure.
  if (std::optional<PictureError> error = LoadPicture(files, pictureDir, name, target))
    throw ScriptFailure(error->message);
}

void LoadToBufShp(Interpreter& in, const std::string& name) {
  LoadPictureOrFail(in.game.Files(), in.game.PictureDir, name, DisplayOf(in).bufShp);
}

bool LoadSettingsPicture(Interpreter& in, const std::string& name, Bitmap& target) {
  std::optional<PictureError> error;
  if (!PictureExists(in, name))
    error = PictureError{"N\xE3o encontrei a imagem " + in.game.PictureDir + name};
  else
    error = LoadPictureStrictly(in.game.Files(), in.game.PictureDir, name, target);
  if (!error) return true;
  std::vector<std::string>& reported = DisplayOf(in).reportedPictures;
  // Reports are deduplicated by message text for the lifetime of the Display, so a broken panel
  // picture shows one dialog and not one per script run.
  if (std::find(reported.begin(), reported.end(), error->message) == reported.end()) {
    reported.push_back(error->message);
    in.platform.dialogs.ShowError(error->message);
  }
  return false;
}

void LoadSettingsPictureToScreen(Interpreter& in, const std::string& name) {
  Display& d = DisplayOf(in);
  // The picture is drawn at (0, 0) over whatever screenBuffer holds, with magenta left out. tela
  // is not touched.
  if (LoadSettingsPicture(in, name, d.bufShp)) DrawPicture(d.bufShp, d.screenBuffer, 0, 0, true);
}

void LoadSettingsPictureToPanel(Interpreter& in, const std::string& name) {
  Display& d = DisplayOf(in);
  if (LoadSettingsPicture(in, name, d.bufShp)) DrawPicture(d.bufShp, d.panelBuffer, 0, 0, true);
}

void RegisterPictureCommands(Dispatcher& d) {
  // Each entry holds the command's trace name, all its spellings, the handler, and a letter
  // string. The string has one letter per argument the handler reads, for example eight letters
  // for hud=, which reads arguments 1 to 8.
  d.Register(
      {"tela=", {"tela=", "telpos=", "telloc=", "tela", "telpos", "telloc"}, ScenePicture, "ps"});
  d.Register({"hud=", {"hud="}, Hud, "vvvvvvsv"});
  d.Register({"shape=", {"shape=", "shape"}, Shape, "tvvvvsp"});
  d.Register({"painel",
              {"loadpainel", "loadpan", "painel=", "loadpainel=", "loadpan=", "painel"},
              Backdrop,
              "p"});
  d.Register({"borda=", {"borda=", "border="}, Border, "vv"});
  d.Register({"imgfndtela=",
              {"imgfndtela=", "imgfndtela", "imgfndfunc=", "imgfndfunc"},
              BackgroundPicture,
              "p"});
}

}  // namespace varneth
