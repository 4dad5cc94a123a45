// The arcade interpreter: cutting and executing arcade lines, the run loop, opening and closing
// the window, and the helpers its commands share.
#include "arcade/arcade.h"

#include <cmath>

#include "engine/failure.h"
#include "engine/interpreter.h"
#include "engine/script_files.h"
#include "engine/text.h"
#include "graphics/colour_text.h"
#include "platform/game_sandbox.h"

namespace varneth {
namespace {

// Reads a settings line as a number, keeping the fallback when IntOr does not take the line as
// one.
int32_t SettingInt(const GameState& game, size_t line, int32_t fallback) {
  return IntOr(game.Setting(line), fallback);
}

// Lets the interpreter hold the arcade as a subsystem. It starts empty and is filled on first use
// by ArcadeOf.
struct ArcadeSlot {
  std::unique_ptr<Arcade> arcade;
};

}  // namespace

// With no usable settings, the main window is 900 x 420 at 0,0.
Rect ArcadeHost::MainWindow(const GameState& game) const {
  return {SettingInt(game, SettingsLine::kWindowLeft, 0),
          SettingInt(game, SettingsLine::kWindowTop, 0),
          SettingInt(game, SettingsLine::kWindowWidth, 900),
          SettingInt(game, SettingsLine::kWindowHeight, 420)};
}

// With no usable settings, the display area is 760 x 420 at 0,0.
Rect ArcadeHost::ScreenArea(const GameState& game) const {
  return {SettingInt(game, SettingsLine::kDisplayLeft, 0),
          SettingInt(game, SettingsLine::kDisplayTop, 0),
          SettingInt(game, SettingsLine::kDisplayWidth, 760),
          SettingInt(game, SettingsLine::kDisplayHeight, 420)};
}

uint32_t ArcadeColor(std::string_view text, uint32_t fallback) {
  return ParseColourText(text, ColourForm::kFromLeft).value_or(fallback);
}

// Creates the arcade on the first call, so every later call with the same interpreter returns that
// one object.
Arcade& ArcadeOf(Interpreter& in) {
  ArcadeSlot& slot = in.Subsystem<ArcadeSlot>();
  if (!slot.arcade) slot.arcade = std::make_unique<Arcade>(in);
  return *slot.arcade;
}

Arcade::Arcade(Interpreter& main) : main(main), game(main.game), platform(main.platform) {
  RegisterAllArcadeCommands(table_);
  // SizeSurfaces fills new pictures with these brushes, so they must be set before it runs.
  state.brush = state.telaBrush = 0xFFFFFFFF;
  state.bufferFont.size = SettingInt(game, SettingsLine::kTextFontSize, 10);
  SizeSurfaces();
  state.printBox = {0, 0, state.width, state.height};
  // Once a second, writes the frames counted since the last tick into the chosen register, then
  // counts again from zero. For example, 30 frames in that second put "30" there.
  frameRate_ = platform.loop.MakeTimer([this] {
    if (std::string* reg = Reg(state.fpsRegister)) *reg = IntText(state.frameCount);
    state.frameCount = 0;
  });
  frameRate_->SetInterval(1000);
}

// ---- Lines ----

int32_t Arcade::LineCount() const { return static_cast<int32_t>(lines_->lines.size()); }

const std::string* Arcade::LineText(int32_t i) const {
  if (i < 0 || i >= LineCount()) return nullptr;
  return &lines_->lines[static_cast<size_t>(i)];
}

// Gives false, and leaves lines_ as it was, for an empty name, a missing file or a failed read.
// Scripts are cached by name.
bool Arcade::LoadScript(const std::string& name) {
  std::string path = game.GameDir + name + ".scp";
  std::vector<std::string> lines;
  if (name.empty() || !game.Files().Exists(path) || !game.Files().ReadLines(path, lines))
    return false;
  std::shared_ptr<Script>& cached = scripts_[name];
  // A script read again with the same text keeps its cut lines; a changed file is cut anew,
  // while a run that still executes the old lines keeps them.
  if (!cached || cached->lines != lines) {
    cached = std::make_shared<Script>();
    // One cut per line, so ExecuteCurrent indexes both vectors by the same number.
    cached->cuts.resize(lines.size());
    cached->lines = std::move(lines);
  }
  lines_ = cached;
  return true;
}

void Arcade::CutLine(const std::string& text, Cut& cut) const {
  // Marked as cut even when the line is no command, so it is never cut again. The handler stays
  // empty for an unknown word.
  cut.cut = true;
  cut.command = CutArcadeLine(text, cut.word, cut.args, cut.argCount);
  if (cut.command) cut.handler = table_.Find(cut.word);
}

void Arcade::ExecuteCurrent() {
  // Held here: a command may load other lines while these are executed.
  std::shared_ptr<Script> script = lines_;
  // Runs one line, then runs again only when a handler asked to restart, as GoToLabel does.
  // state.line then already names the next line, so RunArcade must not advance it.
  for (;;) {
    const int32_t i = state.line;
    if (i < 0 || static_cast<size_t>(i) >= script->lines.size()) return;
    Cut& cut = script->cuts[static_cast<size_t>(i)];
    if (!cut.cut) CutLine(script->lines[static_cast<size_t>(i)], cut);
    if (!cut.command) return;
    CommandWord = cut.word;
    // A reference piece takes its register only when the number is below both RegisterCount and
    // the register count actually held. For example, "#5" with 250 registers reads register 5,
    // while "#999" keeps the text after the hash.
    int a = 1;
    for (; a <= cut.argCount; ++a) {
      const ArgPiece& piece = cut.args[a];
      if (!piece.reference)
        Args[a] = piece.text;
      else if (piece.number >= 0 && piece.number < game.RegisterCount &&
               static_cast<size_t>(piece.number) < game.Registers.size())
        Args[a] = game.Registers[static_cast<size_t>(piece.number)];
      else
        Args[a] = piece.afterHash;
    }
    // Empties the unused slots up to 9, so a shorter line never sees the previous line's
    // arguments.
    for (; a <= 9; ++a) Args[a].clear();
    if (cut.handler) cut.handler(*this);
    if (!restart_) return;
    restart_ = false;
    if (platform.loop.QuitRequested()) return;
    // A handler may have loaded other lines, so the restart reads lines_ anew.
    script = lines_;
  }
}

// Runs a command by its word with the Args already set. An unknown word does nothing.
void Arcade::Dispatch(std::string_view word) {
  if (ArcadeHandler handler = table_.Find(word)) {
    CommandWord.assign(word);
    handler(*this);
  }
}

// Gives the first line whose trimmed text is ':' followed by exactly the label ("fim" matches
// ":fim"), or -1.
int32_t Arcade::FindLabel(std::string_view label) const {
  const std::vector<std::string>& lines = lines_->lines;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view t = Trim(lines[i]);
    if (t.size() == label.size() + 1 && t[0] == ':' && t.substr(1) == label)
      return static_cast<int32_t>(i);
  }
  return -1;
}

bool Arcade::GoToLabel(std::string_view label) {
  int32_t i = FindLabel(label);
  if (i < 0) return false;
  // The label line itself is skipped. On a missing label, state.line is left unchanged.
  state.line = i + 1;
  restart_ = true;
  return true;
}

void Arcade::EndRun() {
  // Moves past the last line so RunArcade's loop stops. The cap at 1<<30 keeps the +10 inside
  // int32.
  state.line = static_cast<int32_t>(std::min<size_t>(lines_->lines.size(), 1u << 30)) + 10;
  restart_ = false;
}

// ---- The run ----

void Arcade::RunArcade() {
  // A run started from a click or Enter during another run's pause nests inside it; the outer
  // run is still running when the inner one ends.
  const bool wasRunning = state.running;
  // A nested run restores the outer run's flag when it ends, rather than clearing it.
  state.running = true;
  if (state.input.visible) {
    state.input.visible = false;
    Host().InputChanged(state);
  }
  state.gosubLine = -1;
  state.penX = state.penY = 0;
  EventLoop& loop = platform.loop;
  try {
    // A negative line, a line past the end, or a quit request ends the run.
    while (state.line >= 0 && state.line < LineCount() && !loop.QuitRequested()) {
      ExecuteCurrent();
      ++state.line;
    }
  } catch (const ScriptFailure& e) {
    // The failure ends the run at once and is shown with the script's name.
    EndRun();
    platform.dialogs.ShowError("Erro no script " + state.script + ": " + e.what());
  } catch (const PictureSizeError& e) {
    EndRun();
    platform.dialogs.ShowError("Erro no script " + state.script + ": " + e.what());
  }
  restart_ = false;
  state.running = wasRunning;
  StopFrameRate();
  state.frameCount = 0;
  // Whatever was drawn into the buffer becomes the shown picture when the run ends, even after a
  // failure.
  state.tela = state.buffer;
  Host().PictureChanged(state);
}

// ---- The window ----

void Arcade::Close() {
  StopFrameRate();
  // Pushes the line past the end, so a run still in progress stops at its next check.
  state.line = static_cast<int32_t>(std::min<size_t>(lines_->lines.size(), 1u << 30)) + 100;
  state.shown = false;
  Host().WindowChanged(state);
  // Lets the host act on the hidden window before returning.
  platform.loop.ProcessEvents();
}

void Arcade::PlaceWindow(const std::string& x, const std::string& y, const std::string& width,
                         const std::string& height) {
  // "()" keeps the window where it is and as large as it is.
  if (x == "()") return;
  const Rect main = Host().MainWindow(game);
  const Rect screen = Host().Screen();
  auto place = [](const std::string& text, int32_t edge) {
    int32_t v = text.empty() ? 0 : IntOr(text, 0);
    // A negative value is an absolute position, anything else an offset from the main window's
    // edge. For example, "-30" gives 30, and "20" with main.left 100 gives 120.
    return ClampCoordinate(v < 0 ? -static_cast<int64_t>(v) : int64_t{edge} + v);
  };
  // A size from a game is kept to the screen: 0, negative or huge sizes would make pictures
  // that cannot be shown or even allocated.
  auto size = [](const std::string& text, int32_t fallback, int32_t most) {
    int64_t v = text.empty() ? fallback : IntOr(text, fallback);
    // An empty or unreadable size takes the fallback, then is kept within 1..screen size. For
    // example, "0" becomes 1, and 5000 on a 1920-wide screen becomes 1920.
    return static_cast<int32_t>(std::clamp<int64_t>(v, 1, std::max(most, 1)));
  };
  state.window.left = place(x, main.left);
  state.window.top = place(y, main.top);
  state.width = size(width, kArcadeWidth, screen.width);
  state.height = size(height, kArcadeHeight, screen.height);
  state.window.width = state.width;
  state.window.height = state.height;
  SizeSurfaces();
}

void Arcade::SizeSurfaces() {
  // ClampPictureSize may make the pictures smaller than state.width and height. Only pictures
  // whose size differs are resized.
  PictureSize size = ClampPictureSize(state.width, state.height);
  for (Bitmap* b : {&state.buffer, &state.backBuffer})
    if (b->Width() != size.width || b->Height() != size.height)
      Resize(*b, size.width, size.height, state.brush);
  if (state.tela.Width() != size.width || state.tela.Height() != size.height)
    Resize(state.tela, size.width, size.height, state.telaBrush);
}

void Arcade::ApplyGameFont() {
  // Colours that do not parse fall back to opaque black. The font size is set only in the
  // constructor.
  state.brush = ArcadeColor(game.Setting(SettingsLine::kBackColor), kOpaqueBlack);
  state.bufferFont.name = game.Setting(SettingsLine::kTextFontName);
  state.bufferFont.color = ArcadeColor(game.Setting(SettingsLine::kTextColor), kOpaqueBlack);
}

void Arcade::Open(const std::string& script, const std::string& x, const std::string& y,
                  const std::string& width, const std::string& height) {
  if (script == "off") return Close();
  std::string px = x, py = y, pw = width, ph = height;
  if (x == "{}" || x == "[]") {
    // "{}" fills the main window from 0,0, and "[]" takes the display area.
    Rect r = x == "{}" ? Rect{0, 0, Host().MainWindow(game).width, Host().MainWindow(game).height}
                       : Host().ScreenArea(game);
    px = IntText(r.left);
    py = IntText(r.top);
    pw = IntText(r.width);
    ph = IntText(r.height);
  }
  // A script that cannot be loaded hides the window, and no run starts.
  if (!LoadScript(script)) {
    state.shown = false;
    Host().WindowChanged(state);
    return;
  }
  state.script = script + ".scp";
  state.line = 0;
  game.Params.Prm.clear();
  game.Params.Prx.clear();
  game.Params.Pry.clear();
  PlaceWindow(px, py, pw, ph);
  ApplyGameFont();
  state.shown = true;
  Host().WindowChanged(state);
  // The run happens here, so Open returns only when it ends.
  RunArcade();
}

// ---- Helpers of the commands ----

std::string* Arcade::Reg(int64_t n) {
  // Null for a negative number, one above RegisterCount, or one past the registers held.
  if (n < 0 || n > game.RegisterCount || static_cast<size_t>(n) >= game.Registers.size())
    return nullptr;
  return &game.Registers[static_cast<size_t>(n)];
}

std::string Arcade::Value(int slot) const { return main.ExpandRegValue(Args[slot]); }
std::string Arcade::RegNumberText(int slot) const { return main.ExpandRegNumber(Args[slot]); }
std::string* Arcade::RegArg(int slot) {
  int32_t n;
  // A slot whose text is not a number names register 0.
  if (!ParseInt(RegNumberText(slot), n)) n = 0;
  return Reg(n);
}

int32_t Arcade::Scaled(int64_t v) const {
  // Truncates toward zero: 7 at scale 1.5 gives 10.
  return ClampCoordinate(static_cast<int64_t>(std::trunc(static_cast<double>(v) * state.scale)));
}

ArcadeArea& Arcade::NextArea() {
  // The areas form a ring of kArcadeAreaCount, so once all are used the oldest is handed out
  // again.
  ArcadeArea& area = state.areas[static_cast<size_t>(state.nextArea)];
  state.nextArea = (state.nextArea + 1) % kArcadeAreaCount;
  return area;
}

void Arcade::ShowBuffer() {
  DrawPicture(state.buffer, state.tela, 0, 0, false);
  Host().PictureChanged(state);
}

void Arcade::Wait(int64_t steps, int64_t stepMs, bool pump) { main.Wait(steps, stepMs, pump); }

void Arcade::StartFrameRate(int32_t reg) {
  state.fpsRegister = reg;
  // Zeroing the count here makes the first tick report only frames drawn since the start.
  state.frameCount = 0;
  frameRate_->Start();
}

void Arcade::StopFrameRate() { frameRate_->Stop(); }

}  // namespace varneth
