// The arcade: its window's state, the host that shows it, and the interpreter that runs arcade
// scripts on the game state shared with the main engine.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "arcade/arcade_table.h"
#include "engine/dispatcher.h"
#include "engine/game_state.h"
#include "engine/line_cut.h"
#include "engine/subsystem_slots.h"
#include "graphics/bitmap.h"
#include "graphics/drawing.h"
#include "graphics/text_painter.h"
#include "platform/platform.h"

namespace varneth {

class Interpreter;

inline constexpr int32_t kArcadeWidth = 760;
inline constexpr int32_t kArcadeHeight = 420;
inline constexpr int32_t kArcadeAreaCount = 20;

// A clickable area of the arcade picture, laid out as the main window's click areas.
struct ArcadeArea {
  bool active = false;
  int32_t x = 0, y = 0, height = 0, width = 0, cursor = 0;
  std::string picture;  // or the text shown
  std::string script;   // a script name, or ":" and a label
  std::string hover;    // drawn while the button is held on the area
  std::string extra;
};

// The window's own font, which the surfaces have until a game's font reaches them.
inline const FontSpec kArcadeWindowFont{"MS Sans Serif", 10, kOpaqueBlack};

// The style of the input box InputReg, set by "inptdef=".
struct ArcadeInputStyle {
  FontSpec font{"Courier New", 10, kOpaqueBlack, true};
  uint32_t background = 0xFFFFFFFF;
  bool border = false;
  bool upperCase = false;
};

struct ArcadeInput {
  bool visible = false;
  Rect rect{55, 10, 185, 26};
  std::string text;  // what the box shows when it opens
  int32_t reg = 0;
  std::string script;  // a script name, or ":" and a label; empty: none
  ArcadeInputStyle style;
};

struct ArcadeState {
  int32_t width = kArcadeWidth, height = kArcadeHeight;  // ArcadeSize
  Rect window{0, 0, kArcadeWidth, kArcadeHeight};        // on the screen
  bool shown = false;
  Bitmap buffer, backBuffer, tela, bufShp;
  uint32_t brush = kOpaqueBlack;  // ArcadeBuffer's brush: the page background colour
  uint32_t telaBrush = kOpaqueBlack;
  FontSpec bufferFont = kArcadeWindowFont, telaFont = kArcadeWindowFont;
  int32_t penX = 0, penY = 0;
  std::string memo;  // Memo3, the text accumulator that "print $" shows

  std::string script;  // ArcadeScript, with its ".scp"
  int32_t line = 0;    // ArcadeLine
  bool running = false;
  std::string gosubScript;
  int32_t gosubLine = -1;
  double scale = 1.0;
  uint8_t mode = 1;

  std::array<ArcadeArea, kArcadeAreaCount> areas;
  int32_t nextArea = 0;
  int32_t hovered = -1;
  ClickPoint press;
  std::string pressedButton;  // "btlf", "btmd", "btrg" while held; empty otherwise

  int32_t frameCount = 0;
  int32_t fpsRegister = -1;  // -1: the frame-rate timer is off
  Rect printBox;
  int32_t printSize = 10;
  ArcadeInput input;
};

// What the arcade needs from the windows around it. Without a toolkit this base class stands in:
// the main window is where the settings put it, the screen is 1920 x 1080, text is measured by
// an estimate and not drawn, and nothing is shown.
class ArcadeHost {
 public:
  virtual ~ArcadeHost() = default;
  // The main window's rectangle on the screen, and its screen area Abok1 inside it.
  virtual Rect MainWindow(const GameState& game) const;
  virtual Rect ScreenArea(const GameState& game) const;
  virtual Rect Screen() const { return {0, 0, 1920, 1080}; }
  // The arcade window is placed, shown or hidden as `state` says; its picture changed.
  virtual void WindowChanged(const ArcadeState&) {}
  virtual void PictureChanged(const ArcadeState&) {}
  virtual void InputChanged(const ArcadeState&) {}
  // The pointer on the screen; nothing when no pointer is known.
  virtual bool Pointer(int32_t& x, int32_t& y) const { return x = y = 0, false; }
  // What measures and writes text on the arcade's surfaces.
  virtual TextPainter& Text() { return estimator_; }

 private:
  EstimatingTextPainter estimator_;
};

// The arcade interpreter: its own lines, current line, gosub and areas; the registers, names,
// font settings and game folder of the main engine. One per game, made on first use.
class Arcade {
 public:
  explicit Arcade(Interpreter& main);
  Arcade(const Arcade&) = delete;
  Arcade& operator=(const Arcade&) = delete;

  Interpreter& main;
  GameState& game;
  Platform& platform;
  ArcadeState state;

  // Fields of the line being executed; every line overwrites them, nested runs included.
  std::string CommandWord;
  std::array<std::string, 10> Args;  // slots 1 to 9; slot 0 is unused

  ArcadeTable& Commands() { return table_; }
  ArcadeHost& Host() { return *host_; }
  // The windows' host; null puts the stand-in back. The host must outlive its use here.
  void SetHost(ArcadeHost* host) { host_ = host ? host : &fallbackHost_; }

  // The state of a family added by another file (the plot grid, sprites, pixel size), made on
  // first use and kept as long as the arcade.
  template <class T>
  T& Subsystem() {
    return parts_.Get<T>();
  }

  // "zonplay=": opens the window with a script and runs it, or closes the window ("off").
  void Open(const std::string& script, const std::string& x, const std::string& y,
            const std::string& width, const std::string& height);
  void Close();
  // Places and sizes the window as "zonplay=" does; "()" leaves it as it is.
  void PlaceWindow(const std::string& x, const std::string& y, const std::string& width,
                   const std::string& height);
  // RunArcade: executes the lines from `state.line` to the end. A failure that no command
  // handles ends this run only and is reported.
  void RunArcade();
  // Loads GameDir + name + ".scp" as the lines; false (nothing changed) when it does not exist.
  bool LoadScript(const std::string& name);
  // The jump of "goto": the line after the label runs at once, in the same step. False when the
  // label is not in the lines.
  bool GoToLabel(std::string_view label);
  // The index of the line ":" + label, or -1.
  int32_t FindLabel(std::string_view label) const;
  // Executes `word` with the arguments in Args as the line's command (the inline tests).
  void Dispatch(std::string_view word);
  // Ends the run after the current line.
  void EndRun();
  int32_t LineCount() const;
  // Raw text of line i (for commands that gather the following lines), or nothing.
  const std::string* LineText(int32_t i) const;

  // Register n when it is in reach (0 to RegisterCount), else null: the command does nothing.
  std::string* Reg(int64_t n);
  // Argument `slot` expanded as a value, and as a register number.
  std::string Value(int slot) const;
  std::string RegNumberText(int slot) const;
  // Argument `slot` as a register (its number expanded); null out of reach.
  std::string* RegArg(int slot);

  // Coordinates and sizes times ArcadeScale, truncated and clamped.
  int32_t Scaled(int64_t v) const;
  // Sets ArcadeBuffer's brush, font and pen from the game settings, as on opening.
  void ApplyGameFont();
  // Gives the picture, both buffers and the visible picture ArcadeSize (times `scale`).
  void SizeSurfaces();
  // The next area record, as the counter gives it; the counter wraps after the last.
  ArcadeArea& NextArea();
  // Shows the buffer (whole, or a rectangle) on the visible picture.
  void ShowBuffer();
  // Waits `steps` steps of `stepMs` through the event loop.
  void Wait(int64_t steps, int64_t stepMs, bool pump);

  // What clears with the whole-picture "clearbuf" besides the buffer (the plot grid).
  std::vector<void (*)(Arcade&)> onBufferCleared;

  // The frame-rate timer FRate.
  void StartFrameRate(int32_t reg);
  void StopFrameRate();

 private:
  struct Cut {
    bool cut = false;
    bool command = false;
    std::string word;
    ArcadeHandler handler = nullptr;
    int argCount = 0;
    std::array<ArgPiece, 10> args;
  };
  // A script's lines and their cut form, kept per script name so that each line is cut once.
  struct Script {
    std::vector<std::string> lines;
    std::vector<Cut> cuts;
  };
  void CutLine(const std::string& text, Cut& cut) const;
  void ExecuteCurrent();

  std::shared_ptr<Script> lines_ = std::make_shared<Script>();
  std::unordered_map<std::string, std::shared_ptr<Script>> scripts_;
  SubsystemSlots parts_;
  ArcadeTable table_;
  ArcadeHost fallbackHost_;
  ArcadeHost* host_ = &fallbackHost_;
  bool restart_ = false;  // a jump made another line the one to execute now
  std::unique_ptr<Timer> frameRate_;
};

// The arcade of the game that `in` runs.
Arcade& ArcadeOf(Interpreter& in);

// A colour text RRGGBB as an opaque colour; `fallback` for an empty or broken text.
uint32_t ArcadeColor(std::string_view text, uint32_t fallback);

// "zonplay=", in the main table.
void RegisterArcadeCommands(Dispatcher& dispatcher);

}  // namespace varneth
