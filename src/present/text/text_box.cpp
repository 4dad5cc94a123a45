// The text box: "memo" and the commands that set it up, the scroll arithmetic, the box's mouse,
// wheel and keys, and its part of every run.
#include "present/text/text_box.h"

#include <algorithm>

#include "engine/commands.h"
#include "engine/text.h"
#include "graphics/drawing.h"
#include "graphics/picture_loader.h"
#include "present/pictures/picture_targets.h"
#include "present/screen/display.h"
#include "present/screen/layout.h"
#include "present/screen/monitor_state.h"
#include "sound/sound.h"

namespace varneth {
namespace {

// Link records are the 40 click areas from 60 to 99 inclusive; HoveredLink and BoxPageMoved look
// only at these.
constexpr int32_t kFirstLink = 60, kLastLink = 99;
// Bounds of a page's drawing steps; past them the page is shown from its bitmap alone.
constexpr size_t kMaxPageSteps = size_t{1} << 17;
// Total bytes of picture copies one page may keep; KeptPicture refuses a new copy past it, and
// DrawPagePicture then gives up the whole step list.
constexpr size_t kMaxPagePictureBytes = size_t{256} << 20;

// The right and bottom edges are summed in 64 bits, so a rectangle near the coordinate limit
// cannot overflow int32.
bool Within(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top &&
         int64_t{inner.left} + inner.width <= int64_t{outer.left} + outer.width &&
         int64_t{inner.top} + inner.height <= int64_t{outer.top} + outer.height;
}

// A step that sets every pixel of its rectangle, whatever was there.
bool Covers(const PageStep& s) {
  // Text never covers because it only sets its glyph pixels, and a transparent picture lets what
  // is under its magenta show through.
  return s.kind != PageStep::Kind::kText && !(s.kind == PageStep::Kind::kPicture && s.transparent);
}

// Afterwards AddStep ignores every step until StartPage replaces pageDrawing with a fresh,
// complete one.
void GiveUpSteps(PageDrawing& p) {
  p.steps = {};
  p.pictureBytes = 0;
  p.complete = false;
}

void AddStep(PageDrawing& p, PageStep step) {
  if (!p.complete) return;
  if (Covers(step)) {
    // Earlier fills, lines and pictures wholly under this one no longer show. Text is kept: its
    // glyphs may reach past the extent it was measured by.
    std::erase_if(p.steps, [&](const PageStep& old) {
      bool gone = old.kind != PageStep::Kind::kText && Within(old.rect, step.rect);
      if (gone && old.picture) p.pictureBytes -= old.picture->ByteSize();
      return gone;
    });
  }
  // The limit is checked after pruning, so a covering step can free room first; at the limit the
  // whole list goes rather than one step, so a replay never draws from a partial list.
  if (p.steps.size() >= kMaxPageSteps) return GiveUpSteps(p);
  p.steps.push_back(std::move(step));
}

PageStep ColourStep(PageStep::Kind kind, Rect rect, uint32_t colour) {
  PageStep step;
  step.kind = kind;
  step.rect = rect;
  step.colour = colour;
  return step;
}

// The source of a picture step: a copy, shared with the steps that drew the same pixels.
std::shared_ptr<const Bitmap> KeptPicture(PageDrawing& p, const Bitmap& source) {
  // Equal size and equal pixels reuse the copy another step already holds, so hovering the same
  // pressed picture repeatedly costs no new bytes.
  for (const PageStep& s : p.steps)
    if (s.picture && s.picture->Width() == source.Width() &&
        s.picture->Height() == source.Height() &&
        std::equal(s.picture->Data(), s.picture->Data() + source.Width() * source.Height(),
                   source.Data()))
      return s.picture;
  // A null result tells DrawPagePicture to give up the steps; the picture is still on the page
  // bitmap.
  if (p.pictureBytes + source.ByteSize() > kMaxPagePictureBytes) return nullptr;
  p.pictureBytes += source.ByteSize();
  return std::make_shared<const Bitmap>(source);
}

double ScaleOf(Interpreter& in, const TextBox& b) {
  // Only the Monitor's box is scaled; the main window's box uses design pixels as they are.
  return b.window == BoxWindow::kMonitor ? MonitorOf(in).scale : 1.0;
}

// Clamped before the cast so a large scale cannot overflow; the cast truncates, e.g. scale 1.5 and
// v 3 give 4.5, then 4.
int32_t Scaled(double scale, int32_t v) {
  double s = v * scale;
  return static_cast<int32_t>(std::clamp(s, double{-kMaxCoordinate}, double{kMaxCoordinate}));
}

// The box's link record under the pointer: HoveredArea when it is one of 60 to 99.
int32_t HoveredLink(Display& d) {
  // -1 when nothing is hovered or the hovered area is not a link record.
  int32_t h = d.areas.hovered;
  return h >= kFirstLink && h <= kLastLink ? h : -1;
}

// The lines of a memo text, split at CR LF or LF.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Splitting runs while start <= size, so "" gives one empty line, "a\n\nb" gives "a", "", "b",
  // and the empty piece after a final "\n" is dropped below.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string line =
        text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (!lines.empty() && lines.back().empty() && !text.empty()) lines.pop_back();
  return lines;
}

// "memo", "memo=": text or "$", x, y, width, height, line height, thumb colour, track colour, link
// style.
void Memo(Interpreter& in) {
  Display& d = DisplayOf(in);
  DisplayModel model = in.game.Model();
  // A first argument of "$" takes the text already collected instead of a literal one.
  bool collected = in.Args[1] == "$";
  std::string text;
  if (!collected) {
    text = ArgValue(in, 1);
  } else if (model == DisplayModel::kPictureScreen) {
    // Each line of the message box keeps its own line in the box, empty ones included.
    d.memo3 = d.layout.msgText;
    // Memo3 also receives the message text here, so a later collected memo in the Monitor model
    // reads it.
    if (!d.layout.msgText.empty())
      for (const std::string& line : LinesOf(d.layout.msgText))
        text += std::string(Trim(line)) + " \xA7 ";
  } else if (model == DisplayModel::kMonitor) {
    // In the Monitor model empty lines are dropped and the trimmed lines are joined by single
    // spaces.
    for (const std::string& line : LinesOf(d.memo3)) {
      std::string_view trimmed = Trim(line);
      if (!trimmed.empty()) text += std::string(trimmed) + " ";
    }
  }
  RichTextRequest r;
  r.x = IntOr(ArgValue(in, 2), 0);
  r.y = IntOr(ArgValue(in, 3), 0);
  const MonitorState& m = MonitorOf(in);
  bool monitor = model == DisplayModel::kMonitor;
  // Missing or non-numeric sizes default to the Monitor's design size, or to Abok1's size
  // otherwise.
  r.width = IntOr(ArgValue(in, 4), monitor ? m.designWidth : d.layout.abok1.width);
  r.height = IntOr(ArgValue(in, 5), monitor ? m.designHeight : d.layout.abok1.height);
  r.text = std::string(Trim(text));
  r.lineHeight = IntOr(ArgValue(in, 6), 0);
  r.thumbColour = ArgValue(in, 7);
  r.trackColour = ArgValue(in, 8);
  r.linkStyle = ArgValue(in, 9);
  // In any other model the arguments are read but nothing is laid out and the box keeps its state.
  if (model != DisplayModel::kPictureScreen && !monitor) return;
  r.window = monitor ? BoxWindow::kMonitor : BoxWindow::kMain;
  TextBox& b = TextBoxOf(in);
  // Cleared first, so after LayoutRichText it is true only when this layout placed the input field
  // in the text.
  b.inputInBox = false;
  LayoutRichText(in, r);
  // Each new layout starts at the top, with any leftover wheel angle dropped.
  b.scroll.thumbPos = 0;
  b.wheelRemainder = 0;
  // Called after the scroll reset, so the field is placed for offset 0.
  FollowInputField(in);
  d.LayoutChanged();
  // Focus moves only when the field sits in the box and a view exists; fieldTookFocus records that
  // it did.
  if (b.inputInBox && d.view) {
    d.view->FocusInputReg();
    d.fieldTookFocus = true;
  }
}

// "margem", "margem=": left, right, top; a fourth argument has no effect.
void Margins(Interpreter& in) {
  TextBox& b = TextBoxOf(in);
  b.margins = {IntOr(ArgValue(in, 1), 0), IntOr(ArgValue(in, 2), 0), IntOr(ArgValue(in, 3), 0)};
}

// "texto" and its aliases append to Memo3; "texto=", "text=", "txt=" replace it.
void CollectText(Interpreter& in) {
  Display& d = DisplayOf(in);
  std::string text = ArgValue(in, 1);
  // Words ending in '=' replace Memo3; the others, "+" forms included, append.
  if (in.CommandWord.back() == '=')
    d.memo3 = text;
  else
    d.memo3 += text;
}

// "scrollbar", "scrollbar=": mode ("on", "off", "auto"), width.
void Scrollbar(Interpreter& in) {
  TextBox& b = TextBoxOf(in);
  std::string mode = ArgValue(in, 1), width = ArgValue(in, 2);
  // An unknown mode leaves the setting as it was; a width that is not a number becomes 10, then is
  // clamped to 0 through kMaxGameSide.
  if (mode == "on") b.scrollbarMode = ScrollbarMode::kShown;
  if (mode == "off") b.scrollbarMode = ScrollbarMode::kOff;
  if (mode == "auto") b.scrollbarMode = ScrollbarMode::kAuto;
  if (!width.empty()) b.scrollbarWidth = std::clamp(IntOr(width, 10), 0, kMaxGameSide);
}

// "fndmemo", "fndmemo=": "on" or "off", transparent colour, picture.
void BoxBackground(Interpreter& in) {
  TextBox& b = TextBoxOf(in);
  std::string on = ArgValue(in, 1), colour = ArgValue(in, 2), picture = ArgValue(in, 3);
  if (on == "on") {
    // Without a colour the transparent colour is magenta; "off" keeps the colour and picture name
    // for a later "on".
    b.transparentColour = colour.empty() ? Rgb(255, 0, 255) : ColorFromText(colour);
    b.backgroundShown = true;
    b.backgroundPicture = picture;
  } else if (on == "off") {
    b.backgroundShown = false;
  }
}

// "align=": "left", "center" or "right", for the box's layouts and the message memos.
void Align(Interpreter& in) {
  std::string align = ArgValue(in, 1);
  // Any other value is only traced, and the alignment stays.
  if (align != "left" && align != "center" && align != "right")
    return in.Trace(align + " <--- alinhamento incorreto");
  Display& d = DisplayOf(in);
  d.textAlign = align;
  d.LayoutChanged();
}

// A record's picture drawn over its rectangle of the page: pressed, or back to normal.
void DrawRecordPicture(Interpreter& in, const ClickArea& a, const std::string& name) {
  Display& d = DisplayOf(in);
  TextBox& b = TextBoxOf(in);
  // A true result from LoadPicture ends this without drawing.
  if (LoadPicture(in.game.Files(), in.game.PictureDir, name, d.bufShp)) return;
  // Drawn opaque over the record's rectangle; the generation bump marks the page pixels as
  // changed.
  DrawPagePicture(b, d.bufShp, {a.left, a.top, a.width, a.height}, false);
  ++b.generation;
  d.PicturesChanged();
}

}  // namespace

// The thumb is clamped to 0 through the travel, and the offset is always thumbPos times ratio:
// travel 100, ratio 5, value 130 give thumbPos 100, offset 500.
void PlaceThumb(BoxScroll& s, int64_t value) {
  s.thumbPos = static_cast<int32_t>(std::clamp<int64_t>(value, 0, std::max(0, s.travel)));
  s.offset = ClampCoordinate(int64_t{s.thumbPos} * s.ratio);
}

// The top is clamped to -travel*ratio through 0, and the offset keeps the exact pixels while the
// thumb truncates: travel 100, ratio 5, value -237 give offset 237, thumbPos 47. A ratio of 0 puts
// the thumb at 0.
void PlacePage(BoxScroll& s, int64_t value) {
  int64_t lowest = -(int64_t{std::max(0, s.travel)} * s.ratio);
  int64_t top = std::clamp<int64_t>(value, std::min<int64_t>(lowest, 0), 0);
  s.thumbPos = s.ratio > 0 ? static_cast<int32_t>(-top / s.ratio) : 0;
  s.offset = ClampCoordinate(-top);
}

// The page starts with a fresh, complete drawing whose first step is the ground fill.
void StartPage(TextBox& b, int32_t width, int32_t height, uint32_t colour) {
  b.page = Bitmap(width, height, colour);
  b.pageDrawing = {};
  AddStep(b.pageDrawing,
          ColourStep(PageStep::Kind::kFill, {0, 0, b.page.Width(), b.page.Height()}, colour));
}

// Only growth is recorded: from 100x50 to 120x80 come a fill {0,50,120,30} across the new bottom
// rows and a fill {100,0,20,50} for the new columns beside the old rows, so no corner is filled
// twice.
void ResizePage(TextBox& b, int32_t width, int32_t height, uint32_t fill) {
  int32_t oldWidth = b.page.Width(), oldHeight = b.page.Height();
  Resize(b.page, width, height, fill);
  int32_t w = b.page.Width(), h = b.page.Height();
  if (h > oldHeight)
    AddStep(b.pageDrawing,
            ColourStep(PageStep::Kind::kFill, {0, oldHeight, w, h - oldHeight}, fill));
  if (w > oldWidth)
    AddStep(b.pageDrawing, ColourStep(PageStep::Kind::kFill,
                                      {oldWidth, 0, w - oldWidth, std::min(h, oldHeight)}, fill));
}

// The text step's zero-size rectangle holds only its position; AddStep never prunes text, whatever
// covers it.
void DrawPageText(TextBox& b, TextPainter& painter, int32_t x, int32_t y, const FontSpec& font,
                  std::string_view text) {
  painter.Draw(b.page, x, y, font, text);
  PageStep step;
  step.kind = PageStep::Kind::kText;
  step.rect = {x, y, 0, 0};
  step.font = font;
  step.text = std::string(text);
  AddStep(b.pageDrawing, std::move(step));
}

void DrawPageLine(TextBox& b, int32_t x0, int32_t x1, int32_t y, int32_t penWidth,
                  uint32_t colour) {
  // The line is drawn with the ends as given; the step stores them ordered, with the width capped
  // at kMaxCoordinate and the height at least 1 even for a pen of 0.
  HorizontalLine(b.page, x0, x1, y, penWidth, colour);
  if (x1 < x0) std::swap(x0, x1);
  int64_t width = std::min<int64_t>(int64_t{x1} - x0 + 1, kMaxCoordinate);
  AddStep(b.pageDrawing,
          ColourStep(PageStep::Kind::kLine,
                     {x0, y, static_cast<int32_t>(width), std::max(penWidth, 1)}, colour));
}

void DrawPagePicture(TextBox& b, const Bitmap& source, Rect rect, bool transparent) {
  // The bitmap is always stretched onto, but an empty source, page or rectangle records no step.
  StretchPicture(source, b.page, rect, transparent);
  if (source.IsEmpty() || b.page.IsEmpty() || rect.width <= 0 || rect.height <= 0) return;
  std::shared_ptr<const Bitmap> kept = KeptPicture(b.pageDrawing, source);
  if (!kept) return GiveUpSteps(b.pageDrawing);
  PageStep step;
  step.kind = PageStep::Kind::kPicture;
  step.rect = rect;
  step.picture = std::move(kept);
  step.transparent = transparent;
  AddStep(b.pageDrawing, std::move(step));
}

bool BoxShown(Interpreter& in, BoxWindow window) {
  const TextBox& b = TextBoxOf(in);
  return b.window == window && b.panel.visible && !b.page.IsEmpty();
}

void FollowInputField(Interpreter& in) {
  TextBox& b = TextBoxOf(in);
  Layout& l = DisplayOf(in).layout;
  // Only the main window's box moves the field, and only while it is in the box and visible.
  if (!b.inputInBox || !l.inputReg.area.visible || b.window != BoxWindow::kMain) return;
  // The field stands in the main window; the box sits on the picture screen of Abok1.
  l.inputReg.area.left =
      ClampCoordinate(int64_t{l.abok1.left} + l.panTel.left + b.panel.left + b.inputX);
  l.inputReg.area.top = ClampCoordinate(int64_t{l.abok1.top} + l.panTel.top + b.panel.top +
                                        b.inputLineTop + b.inputOffsetY - b.scroll.offset);
}

int32_t BoxPageMoved(Interpreter& in, BoxDrag& drag, int32_t x, int32_t y) {
  Display& d = DisplayOf(in);
  TextBox& b = TextBoxOf(in);
  int32_t cursor = 0;
  // The loop does not stop at a match, so where link records overlap the highest-numbered one is
  // hovered.
  d.areas.hovered = -1;
  double scale = ScaleOf(in, b);
  for (int32_t i = kFirstLink; i <= kLastLink; ++i) {
    const ClickArea& a = d.areas[i];
    if (!a.active || !a.Contains(x, y)) continue;
    d.areas.hovered = i;
    cursor = 1;
    // Linked pictures get cursor 1 and no underline.
    if (IsPictureName(a.label)) continue;
    const std::string& style = b.linkStyle;
    // Style "0" keeps the normal cursor; "2" and "3" draw an underline straight onto the page on
    // every move, in the page font's colour or the visited-link colour.
    if (style == "0") {
      cursor = 0;
    } else if (style == "2" || style == "3") {
      bool monitor = b.window == BoxWindow::kMonitor;
      int64_t lineY = monitor ? int64_t{Scaled(scale, d.linkUnderlineOffset)} + a.top + a.height - 6
                              : int64_t{a.top} + a.height + d.linkUnderlineOffset - 1;
      int32_t pen =
          std::clamp(monitor ? Scaled(scale, d.linkUnderlineWidth) : d.linkUnderlineWidth, 0, 64);
      uint32_t colour = style == "2" ? b.pageFont.color : d.style.visitedLinkColor;
      DrawPageLine(b, a.left, ClampCoordinate(int64_t{a.left} + a.width), ClampCoordinate(lineY),
                   pen, colour);
      ++b.generation;
    }
  }
  // `y` is in page coordinates, which move with the page: pressed at 200, pointer at 230, offset
  // 100 give top -70, offset 70, and the same screen point reads 200 again.
  if (drag.on) {
    cursor = 4;
    PlacePage(b.scroll, -int64_t{b.scroll.offset} + (int64_t{y} - drag.pressY));
  }
  return cursor;
}

int32_t BoxPagePressed(Interpreter& in, BoxDrag& drag, int32_t /*x*/, int32_t y) {
  Display& d = DisplayOf(in);
  int32_t hovered = HoveredLink(d);
  // Away from any link, a press starts a page drag with cursor 4.
  if (hovered < 0) {
    drag = {true, y};
    return 4;
  }
  ClickArea a = d.areas[hovered];
  // The sound and the pressed picture are shown before the events are processed, so they appear
  // before the record's cursor is returned.
  if (!a.sound.empty()) PlayWave(in, a.sound, false);
  if (!a.pressedPicture.empty()) DrawRecordPicture(in, a, a.pressedPicture);
  in.platform.loop.ProcessEvents();
  return a.cursor;
}

void BoxPageReleased(Interpreter& in, BoxDrag& drag, int32_t x, int32_t y) {
  Display& d = DisplayOf(in);
  TextBox& b = TextBoxOf(in);
  // Any release ends the drag, even away from a link.
  drag.on = false;
  int32_t hovered = HoveredLink(d);
  if (hovered < 0) return;
  // A copy: the target's script may lay the box out again.
  ClickArea a = d.areas[hovered];
  // The label's picture is drawn back over the pressed one.
  if (!a.pressedPicture.empty()) DrawRecordPicture(in, a, a.label);
  in.platform.loop.ProcessEvents();
  double scale = ScaleOf(in, b);
  // Guards the division below against a zero or negative scale.
  if (scale <= 0) scale = 1.0;
  // The click's place inside the record, in design pixels: at scale 2, x 150 over left 100 gives
  // 25.
  d.clickOffset = {
      static_cast<int32_t>(std::clamp((x - int64_t{a.left}) / scale, double{-kMaxCoordinate},
                                      double{kMaxCoordinate})),
      static_cast<int32_t>(std::clamp((y - int64_t{a.top}) / scale, double{-kMaxCoordinate},
                                      double{kMaxCoordinate}))};
  if (!a.target.empty()) in.RunGuarded([&] { RunAreaTarget(in, a.target); });
}

// `y` is relative to the thumb, so BoxThumbMoved moves the thumb by y - pressY from where it is.
void BoxThumbPressed(BoxDrag& drag, int32_t y) { drag = {true, y}; }

void BoxThumbMoved(Interpreter& in, BoxDrag& drag, int32_t y) {
  if (!drag.on) return;
  TextBox& b = TextBoxOf(in);
  PlaceThumb(b.scroll, int64_t{b.scroll.thumbPos} + (int64_t{y} - drag.pressY));
  FollowInputField(in);
}

void BoxWheel(Interpreter& in, int32_t angleDelta) {
  TextBox& b = TextBoxOf(in);
  // A notch (120) moves the thumb by the ratio; a touchpad's small deltas add up to it.
  int64_t total = int64_t{b.wheelRemainder} + int64_t{angleDelta} * b.scroll.ratio;
  int64_t pixels = total / 120;
  // The division truncates toward zero, so the remainder keeps the sign: -150 gives -1 pixel and
  // -30 kept.
  b.wheelRemainder = static_cast<int32_t>(std::clamp<int64_t>(total - pixels * 120, -120, 120));
  if (pixels == 0) return;
  PlaceThumb(b.scroll, int64_t{b.scroll.thumbPos} - pixels);
  FollowInputField(in);
}

void BoxPageKey(Interpreter& in, int direction) {
  TextBox& b = TextBoxOf(in);
  // Page Down (+1) lowers the page top by the panel height, so the offset grows by the box's
  // height within the clamp.
  PlacePage(b.scroll, -int64_t{b.scroll.offset} - int64_t{direction} * b.panel.height);
  FollowInputField(in);
}

void RegisterTextBoxCommands(Dispatcher& d) {
  d.Register({"memo", {"memo", "memo="}, Memo, "vvvvvvvvv"});
  d.Register({"margem", {"margem", "margem="}, Margins, "vvvv"});
  // "texto" and "texto=" share CollectText, which tells them apart by the last character of the
  // command word.
  d.Register({"texto", {"texto", "texto+", "text", "text+", "txt", "txt+"}, CollectText, "v"});
  d.Register({"texto=", {"texto=", "text=", "txt="}, CollectText, "v"});
  d.Register({"scrollbar", {"scrollbar", "scrollbar="}, Scrollbar, "vv"});
  d.Register({"fndmemo", {"fndmemo", "fndmemo="}, BoxBackground, "vvv"});
  d.Register({"align=", {"align="}, Align, "v"});
}

void RegisterTextBoxRunSteps(Interpreter& in) {
  // At every run start, whether the background shows follows the "fndmemo" switch.
  in.steps.Add(RunPoint::kRunStart, "text box background", [](Interpreter& in) {
    TextBox& b = TextBoxOf(in);
    b.backgroundVisible = b.backgroundShown;
  });
  // Only a fresh run resets the box: `scroll = {}` also puts the ratio back to 5.
  in.steps.Add(RunPoint::kFreshRun, "reset text box", [](Interpreter& in) {
    TextBox& b = TextBoxOf(in);
    b.panel.visible = b.backgroundShown;
    b.margins = {};
    b.scroll = {};
    b.wheelRemainder = 0;
    // The register field itself is hidden by the main window's own reset.
    b.inputInBox = false;
  });
}

}  // namespace varneth
