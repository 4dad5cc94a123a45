// The three floating picture windows of "janela=" without any toolkit: their pictures and pages,
// click areas 120-179, timers, dragging and the outline taken at the end of a run.
#include "windows/floating.h"

#include <algorithm>
#include <optional>

#include "engine/text.h"
#include "graphics/picture_loader.h"
#include "present/clicks/surface_clicks.h"
#include "present/pictures/picture_targets.h"
#include "present/screen/display.h"
#include "present/screen/layout.h"
#include "present/screen/monitor_state.h"

namespace varneth {
namespace {

// Fonts of a window page are cut down to this many points, as those of the rich text: a size
// from a game times the Monitor's scale could otherwise ask the toolkit for any font.
constexpr int32_t kMaxPageFontSize = 1000;
// A window set up with a picture that is not there is a plain rectangle of this size.
constexpr int32_t kMissingPictureWidth = 300, kMissingPictureHeight = 200;

Bitmap& Picture1(Interpreter& in) { return FloatingOf(in).windows[0].picture; }
Bitmap& Picture2(Interpreter& in) { return FloatingOf(in).windows[1].picture; }
Bitmap& Picture3(Interpreter& in) { return FloatingOf(in).windows[2].picture; }

// Window 1 is the chat window: a target with a web address opens it, one starting with "*"
// runs the rest as a full run, and any other runs through the side runner.
void RunChatTarget(Interpreter& in, const std::string& target) {
  if (Contains(target, "http://")) return RunAreaTarget(in, target);
  if (StartsWith(target, "*")) return in.RunScript(target.substr(1), -1);
  in.RunLinesQuietly(target);
}

// A press runs the hovered area's target at once and records nothing: the press also starts a
// drag of the window.
constexpr SurfaceSpec kWindowSurfaces[kFloatingWindowCount] = {
    {.group = AreaGroup::kJn1,
     .visiblePicture = Picture1,
     .records = PressRecords::kNothing,
     .targetOnPress = true,
     .runTarget = RunChatTarget},
    {.group = AreaGroup::kJn2,
     .visiblePicture = Picture2,
     .records = PressRecords::kNothing,
     .targetOnPress = true},
    {.group = AreaGroup::kJn3,
     .visiblePicture = Picture3,
     .records = PressRecords::kNothing,
     .targetOnPress = true},
};

// A coordinate or size given to "janela=", times the Monitor's scale, truncated and kept in range.
int32_t Scaled(Interpreter& in, int64_t value) {
  double scaled = static_cast<double>(value) * MonitorOf(in).scale;
  scaled =
      std::clamp(scaled, -static_cast<double>(kMaxCoordinate), static_cast<double>(kMaxCoordinate));
  return static_cast<int32_t>(scaled);
}
int32_t Scaled(Interpreter& in, const std::string& text) { return Scaled(in, IntOr(text, 0)); }

// A width or height that a page drawing covers: within the sides of any picture from a game.
int32_t DrawnSide(int32_t side) { return std::clamp(side, 0, kMaxGameSide); }

void Changed(Interpreter& in, int index) {
  if (FloatingView* view = FloatingOf(in).view) view->WindowChanged(index);
}
void PictureChanged(Interpreter& in, int index) {
  if (FloatingView* view = FloatingOf(in).view) view->PictureChanged(index);
}

// Where "janela=" coordinates start on the screen: under the Monitor's canvas in model "4",
// else at the display notebook's left, a window's height below its top less the notebook's top.
ClickPoint ScreenOrigin(Interpreter& in) {
  FloatingView* view = FloatingOf(in).view;
  if (in.game.Model() == DisplayModel::kMonitor) {
    const MonitorState& m = MonitorOf(in);
    ClickPoint at = view ? view->MonitorWindowPosition() : ClickPoint{};
    return {ClampCoordinate(int64_t{at.x} + m.left),
            ClampCoordinate(int64_t{at.y} + m.top + m.height)};
  }
  const Layout& l = DisplayOf(in).layout;
  ClickPoint at = view ? view->MainWindowPosition() : ClickPoint{};
  return {ClampCoordinate(int64_t{at.x} + l.abok1.left),
          ClampCoordinate(int64_t{at.y} + l.windowHeight - l.abok1.top)};
}

void ZeroAreas(Interpreter& in, int index) {
  AreaRange range = RangeOf(FloatingGroup(index));
  DisplayOf(in).areas.SetActive(range, false);
  FloatingOf(in).windows[static_cast<size_t>(index)].nextArea = range.first;
}

// The option is a picture name: x, y, w, h, shape, lock.
void SetUp(Interpreter& in, int index, const std::array<std::string, 10>& a) {
  FloatingWindow& w = FloatingOf(in).windows[static_cast<size_t>(index)];
  Display& d = DisplayOf(in);
  Bitmap grpTmp;
  // A picture that is missing or does not decode gives the plain rectangle as well.
  if (!PictureExists(in, a[2]) || LoadPicture(in.game.Files(), in.game.PictureDir, a[2], grpTmp) ||
      grpTmp.IsEmpty())
    grpTmp = Bitmap(kMissingPictureWidth, kMissingPictureHeight, Rgb(255, 255, 255));
  ClickPoint origin = ScreenOrigin(in);
  int32_t width = IntOr(a[5], 0), height = IntOr(a[6], 0);
  PictureSize size =
      ClampPictureSize(width > 0 ? Scaled(in, width) : Scaled(in, grpTmp.Width()),
                       height > 0 ? Scaled(in, height) : Scaled(in, grpTmp.Height()));
  w.left = ClampCoordinate(int64_t{origin.x} + Scaled(in, a[3]));
  w.top = ClampCoordinate(int64_t{origin.y} + Scaled(in, a[4]));
  w.width = size.width;
  w.height = size.height;
  w.picture = Bitmap(size.width, size.height);
  StretchPicture(grpTmp, w.picture, {0, 0, size.width, size.height}, false);
  if (!a[7].empty()) w.shapePending = true;
  w.page = w.picture;
  w.pageFont = d.style.Font();
  w.pageFont.bold = w.pageFont.italic = w.pageFont.underline = false;
  w.brush = d.style.backColor;
  w.brushFilled = true;
  ++w.pageGeneration;
  w.shownGeneration = w.pageGeneration;
  w.onTop = false;
  if (!a[8].empty()) w.locked = true;
  ZeroAreas(in, index);
  Changed(in, index);
  PictureChanged(in, index);
}

// "sty", "style": font, size, colour, background, style letters.
void Style(Interpreter& in, FloatingWindow& w, const std::array<std::string, 10>& a) {
  const TextStyle& s = DisplayOf(in).style;
  w.pageFont.name = a[3].empty() ? s.fontName : a[3];
  int32_t size = a[4].empty() ? s.fontSize : IntOr(a[4], s.fontSize);
  w.pageFont.size = std::clamp(Scaled(in, size), 1, kMaxPageFontSize);
  w.pageFont.color = a[5].empty() ? s.textColor : ColorFromText(a[5]);
  w.brushFilled = a[6] != "*";
  if (w.brushFilled) w.brush = a[6].empty() ? s.backColor : ColorFromText(a[6]);
  ApplyStyleLetters(a[7].empty() ? "biu" : a[7], w.pageFont);
}

// "clear": x, y, w, h, colour; a width or height of 0 is the page's.
void Clear(Interpreter& in, FloatingWindow& w, const std::array<std::string, 10>& a) {
  Rect r{Scaled(in, a[3]), Scaled(in, a[4]), DrawnSide(Scaled(in, a[5])),
         DrawnSide(Scaled(in, a[6]))};
  if (r.width == 0) r.width = w.page.Width();
  if (r.height == 0) r.height = w.page.Height();
  FillRect(w.page, r, a[7].empty() ? DisplayOf(in).style.backColor : ColorFromText(a[7]));
  ++w.pageGeneration;
}

bool IsPagePicture(const std::string& item) {
  return Contains(item, ".png") || Contains(item, ".gif") || Contains(item, ".jpg");
}

// "prt", "lnk", "link", "tic": picture or text, script, x, y, w, h, cursor number.
void Print(Interpreter& in, int index, const std::array<std::string, 10>& a) {
  FloatingWindow& w = FloatingOf(in).windows[static_cast<size_t>(index)];
  Display& d = DisplayOf(in);
  const std::string& item = a[3];
  Rect r{Scaled(in, a[5]), Scaled(in, a[6]), DrawnSide(Scaled(in, a[7])),
         DrawnSide(Scaled(in, a[8]))};
  if (IsPagePicture(item) && PictureExists(in, item)) {
    LoadToBufShp(in, item);
    if (r.width == 0) r.width = DrawnSide(Scaled(in, d.bufShp.Width()));
    if (r.height == 0) r.height = DrawnSide(Scaled(in, d.bufShp.Height()));
    StretchPicture(d.bufShp, w.page, r, false);
  } else {
    TextExtent extent = d.Text().Measure(w.pageFont, item);
    if (r.width == 0) r.width = DrawnSide(extent.width);
    if (r.height == 0) r.height = DrawnSide(extent.height);
    if (w.brushFilled) FillRect(w.page, {r.left, r.top, extent.width, extent.height}, w.brush);
    d.Text().Draw(w.page, r.left, r.top, w.pageFont, item);
  }
  ++w.pageGeneration;
  if (a[4].empty()) return;
  ClickArea& area = d.areas[w.nextArea];
  area = ClickArea{};
  area.label = item;
  area.target = in.ResolveScriptName(a[4]);
  area.left = r.left;
  area.top = r.top;
  area.width = r.width;
  area.height = r.height;
  area.cursor = IntOr(a[9], 1);
  area.active = true;
  AreaRange range = RangeOf(FloatingGroup(index));
  w.nextArea = w.nextArea >= range.last ? range.first : w.nextArea + 1;
}

void ShowPage(Interpreter& in, int index) {
  FloatingWindow& w = FloatingOf(in).windows[static_cast<size_t>(index)];
  if (w.shownGeneration == w.pageGeneration && w.picture.Width() == w.page.Width() &&
      w.picture.Height() == w.page.Height())
    return;
  w.picture = w.page;
  w.shownGeneration = w.pageGeneration;
  PictureChanged(in, index);
}

// "timeon": script, interval in ms (not an integer: the interval stays).
void TimerOn(Interpreter& in, int index, const std::array<std::string, 10>& a) {
  FloatingWindow& w = FloatingOf(in).windows[static_cast<size_t>(index)];
  int32_t interval = 0;
  if (ParseInt(a[4], interval)) w.timerInterval = std::max<int64_t>(interval, kMinWindowTimerMs);
  w.timerScript = a[3];
  if (!w.timer)
    w.timer = in.platform.loop.MakeTimer([&in, index] { FloatingTimerTick(in, index); });
  w.timer->SetInterval(w.timerInterval);
  w.timer->Start();
}

// "janela=", "window=", "jan=", "win=": window, option, arguments.
void Janela(Interpreter& in) {
  std::array<std::string, 10> a;
  for (size_t i = 1; i < a.size(); ++i) a[i] = in.ExpandRegValue(in.Args[i]);
  if (a[1] != "1" && a[1] != "2" && a[1] != "3") return;
  const int index = a[1][0] - '1';
  FloatingWindow& w = FloatingOf(in).windows[static_cast<size_t>(index)];
  const std::string& option = a[2];
  if (option == "on") {
    w.visible = true;
    Changed(in, index);
  } else if (option == "off") {
    w.visible = false;
    if (w.timer) w.timer->Stop();
    // Window 1 holds the chat: hiding it also stops the chat's poll.
    if (index == 0) StopChatPoll(in);
    Changed(in, index);
  } else if (option == "foco" || option == "top") {
    if (w.visible && FloatingOf(in).view) FloatingOf(in).view->RaiseWindow(index);
  } else if (option == "travar" || option == "lock") {
    w.locked = true;
  } else if (option == "destravar" || option == "unlock") {
    w.locked = false;
  } else if (option == "ontop" || option == "notopo") {
    w.onTop = true;
    Changed(in, index);
  } else if (option == "align") {
    ClickPoint origin = ScreenOrigin(in);
    w.left = ClampCoordinate(int64_t{origin.x} + Scaled(in, a[3]));
    w.top = ClampCoordinate(int64_t{origin.y} + Scaled(in, a[4]));
    Changed(in, index);
  } else if (option == "sty" || option == "style") {
    Style(in, w, a);
  } else if (option == "zrk") {
    ZeroAreas(in, index);
  } else if (option == "refresh") {
    ShowPage(in, index);
  } else if (option == "timeon") {
    TimerOn(in, index, a);
  } else if (option == "timeoff") {
    if (w.timer) w.timer->Stop();
  } else if (option == "clear") {
    Clear(in, w, a);
  } else if (option == "prt" || option == "lnk" || option == "link" || option == "tic") {
    Print(in, index, a);
  } else {
    SetUp(in, index, a);
  }
}

// Window 1, TForm14, as the chat reaches it.
class ChatWindowHost : public ChatHostWindow {
 public:
  explicit ChatWindowHost(Interpreter& in) : in_(in) {}
  int32_t Width() override { return Window().width; }
  int32_t Height() override { return Window().height; }
  void SetVisible(bool visible) override {
    Window().visible = visible;
    Changed(in_, 0);
  }
  void Raise() override {
    if (FloatingView* view = FloatingOf(in_).view) view->RaiseWindow(0);
  }

 private:
  FloatingWindow& Window() { return FloatingOf(in_).windows[0]; }
  Interpreter& in_;
};

}  // namespace

void InstallFloatingChatHost(Interpreter& in) {
  FloatingWindows& f = FloatingOf(in);
  if (!f.chatHost) f.chatHost = std::make_unique<ChatWindowHost>(in);
  ChatOf(in).host = f.chatHost.get();
}

FloatingWindows::FloatingWindows() {
  // Window 1, the chat window, ticks every two seconds until "timeon" says otherwise.
  windows[0].timerInterval = 2000;
  for (int i = 0; i < kFloatingWindowCount; ++i)
    windows[static_cast<size_t>(i)].nextArea = RangeOf(FloatingGroup(i)).first;
}

FloatingWindows& FloatingOf(Interpreter& in) { return in.Subsystem<FloatingWindows>(); }

AreaGroup FloatingGroup(int index) {
  static constexpr AreaGroup kGroups[] = {AreaGroup::kJn1, AreaGroup::kJn2, AreaGroup::kJn3};
  return kGroups[std::clamp(index, 0, kFloatingWindowCount - 1)];
}

void FloatingPointerPressed(Interpreter& in, int index, int32_t x, int32_t y) {
  FloatingWindow& w = FloatingOf(in).windows[static_cast<size_t>(index)];
  w.pressedAt = {x, y};
  w.dragging = true;
  const SurfaceSpec& surface = kWindowSurfaces[index];
  // The pointer is over the area it presses, even when no move came first.
  PointerMoved(in, surface, x, y);
  PointerPressed(in, surface, MouseButton::kLeft, x, y);
  in.platform.loop.ProcessEvents();
}

int32_t FloatingPointerMoved(Interpreter& in, int index, int32_t x, int32_t y) {
  FloatingWindow& w = FloatingOf(in).windows[static_cast<size_t>(index)];
  if (w.dragging) {
    // The point grabbed stays under the pointer: the window moves by the pointer's way since the
    // press, the window's own pixels being where the pointer is measured.
    w.left = ClampCoordinate(int64_t{w.left} + x - w.pressedAt.x);
    w.top = ClampCoordinate(int64_t{w.top} + y - w.pressedAt.y);
    Changed(in, index);
  }
  return PointerMoved(in, kWindowSurfaces[index], x, y);
}

void FloatingPointerReleased(Interpreter& in, int index) {
  FloatingOf(in).windows[static_cast<size_t>(index)].dragging = false;
}

void MainWindowMoved(Interpreter& in, int32_t dx, int32_t dy) {
  for (int i = 0; i < kFloatingWindowCount; ++i) {
    FloatingWindow& w = FloatingOf(in).windows[static_cast<size_t>(i)];
    if (!w.visible || !w.locked) continue;
    w.left = ClampCoordinate(int64_t{w.left} + dx);
    w.top = ClampCoordinate(int64_t{w.top} + dy);
    Changed(in, i);
  }
}

void FloatingTimerTick(Interpreter& in, int index) {
  FloatingWindows& f = FloatingOf(in);
  FloatingWindow& w = f.windows[static_cast<size_t>(index)];
  // A tick that comes while the previous one still runs (its script let events through) is
  // dropped: ticks would otherwise nest without end.
  if (w.ticking) return;
  if (f.applicationActive && !f.applicationActive()) return;
  struct Ticking {
    bool& flag;
    explicit Ticking(bool& f) : flag(f) { flag = true; }
    ~Ticking() { flag = false; }
  } ticking(w.ticking);
  const std::string script = w.timerScript;
  in.RunLinesQuietly(script);
  in.platform.loop.ProcessEvents();
}

void FinishFloatingWindows(Interpreter& in) {
  for (int i = 0; i < kFloatingWindowCount; ++i) {
    FloatingWindow& w = FloatingOf(in).windows[static_cast<size_t>(i)];
    if (!w.visible) continue;
    ShowPage(in, i);
    if (!w.shapePending) continue;
    w.outline = OutlineOf(w.picture);
    w.shaped = true;
    w.shapePending = false;
    PictureChanged(in, i);
  }
}

void RegisterFloatingCommands(Dispatcher& d) {
  d.Register({"janela=", {"janela=", "window=", "jan=", "win="}, Janela, "vt*"});
}

void RegisterFloatingRunSteps(Interpreter& in) {
  in.steps.Add(RunPoint::kEndOfRun, "finish floating windows", FinishFloatingWindows);
}

}  // namespace varneth
