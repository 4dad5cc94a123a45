// LayoutRichText: the text box's markup laid out word by word into one tall page, with its links,
// directives, floating pictures and the register input field.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "engine/text.h"
#include "graphics/drawing.h"
#include "graphics/picture_loader.h"
#include "present/input/input.h"
#include "present/pictures/picture_targets.h"
#include "present/screen/display.h"
#include "present/screen/layout.h"
#include "present/screen/monitor_state.h"
#include "present/text/text_box.h"
#include "world/objects.h"

namespace varneth {
namespace {

// Link click areas use slots 60 to 99 of the display's area table, 40 in all. Run deactivates
// every one of them before a layout, and NextLink hands them out counting down.
constexpr int32_t kFirstLink = 60, kLastLink = 99;
// The page grows with the text; past this many rows the rest of a text is laid out but not kept,
// so that a game's "posxy" or sizes cannot make it take gigabytes.
constexpr int32_t kMaxPageHeight = 65536;
// Caps the font size set by Run and by the "size" directive. The lower bound of 1 keeps measuring
// and line height positive.
constexpr int32_t kMaxFontSize = 1000;

// A picture link's label is the picture's file name.
bool IsPictureLabel(std::string_view label) { return IsPictureName(label); }

// Trims only blanks, not tabs or line breaks. A string of blanks gives an empty view: "  ab "
// becomes "ab", "   " becomes "".
std::string_view TrimView(std::string_view s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

// On a parse failure the value is left untouched. The "mgleft" and "posxy" directives rely on this
// to keep the old margin or line top when a parameter is missing. A parsed number is clamped to
// the coordinate range.
bool IntOf(std::string_view text, int32_t& value) {
  int32_t v = 0;
  if (!ParseInt(text, v)) return false;
  value = ClampCoordinate(v);
  return true;
}

// An empty or non-numeric text gives the fallback.
int32_t IntOrDefault(std::string_view text, int32_t fallback) {
  int32_t v = fallback;
  return IntOf(text, v) ? v : fallback;
}

// One layout pass of a rich text into the text box's page. Run walks the words, and the members
// hold the running state: the font, the pending line, cursor and line top, floats and margins. The
// pass writes its results into the TextBox and into the display's link areas.
class RichLayout {
 public:
  // Only the monitor window scales game pixels. Any other window uses a scale of 1, so S leaves
  // values unchanged.
  RichLayout(Interpreter& in, const RichTextRequest& r)
      : in_(in), d_(DisplayOf(in)), box_(TextBoxOf(in)), request_(r) {
    monitor_ = r.window == BoxWindow::kMonitor;
    scale_ = monitor_ ? MonitorOf(in).scale : 1.0;
  }

  void Run();

 private:
  // Truncates toward zero, then clamps. At scale 1.5, 7 becomes 10 (from 10.5) and -7 becomes -10.
  int32_t S(int64_t v) const {
    double scaled = std::trunc(static_cast<double>(v) * scale_);
    return static_cast<int32_t>(
        std::clamp(scaled, double{-kMaxCoordinate}, double{kMaxCoordinate}));
  }
  // Measures with the current font_, so a size or style directive changes later widths. An empty
  // text is 0 without measuring.
  int32_t Width(std::string_view text) {
    return text.empty() ? 0 : d_.Text().Measure(font_, text).width;
  }
  Bitmap& Page() { return box_.page; }
  int32_t PageWidth() const { return box_.page.Width(); }
  int32_t PageHeight() const { return pageHeight_; }
  // Sums of a few clamped coordinates, in 64 bits.
  int64_t Indent() const { return int64_t{leftMargin_} + leftFloat_ + rightFloat_ + rightMargin_; }
  void Grow(int64_t n);
  // Only ever enlarges the page, never shrinks it.
  void GrowTo(int64_t height) {
    if (height > PageHeight()) Grow(height - PageHeight());
  }
  void DrawLine();
  // Unlike DrawLine, a line holding only blanks is dropped without advancing lineTop_. Directives
  // call this first so pending text is drawn in the font it was written in.
  void EndLine() {
    if (!TrimView(line_).empty()) DrawLine();
    line_.clear();
  }
  // Returns the current counter and steps it down. From 61 it returns 61 and leaves 60; from 60 it
  // returns 60 and wraps to 99, reusing the oldest slot.
  int32_t NextLink() {
    int32_t n = box_.linkCounter;
    box_.linkCounter = n <= kFirstLink ? kLastLink : n - 1;
    return n;
  }
  void TakeLinkItem(std::string_view& text, std::string& word);
  void Directive(std::string word, std::string& inserted);
  void Figure(std::array<std::string, 10>& p);
  void Object(std::array<std::string, 10>& p);
  void InputField(const std::array<std::string, 10>& p);

  Interpreter& in_;
  Display& d_;
  TextBox& box_;
  const RichTextRequest& request_;
  bool monitor_ = false;
  double scale_ = 1.0;

  FontSpec font_;
  // The words of the current line not yet drawn, each normally carrying its trailing blank.
  std::string line_;
  // cursorX_ is an extra horizontal offset left by input fields and figures; DrawLine resets it to
  // 0. lineTop_ is the top row of the current line.
  int32_t cursorX_ = 0, lineTop_ = 0, lineHeight_ = 0;
  // Widths of the pictures floating at the left and right. floatRemaining_ counts down the rows
  // until both are cleared together.
  int32_t leftFloat_ = 0, rightFloat_ = 0, floatRemaining_ = 0;
  // Rows left before leftMargin_ returns to savedLeftMargin_. A value of 0 means the margin is
  // never restored by the countdown.
  int32_t marginRemaining_ = 0, savedLeftMargin_ = 0;
  int32_t leftMargin_ = 0, rightMargin_ = 0;
  // The page's height so far. The bitmap may hold more rows, filled with the panel's colour, so
  // that a long text is copied a few times as the page grows instead of once per line; it is cut
  // to this height when the text is laid out.
  int32_t pageHeight_ = 0;
};

// Requests are capped at kMaxPageHeight and at what ClampPictureSize allows. When the bitmap lacks
// rows it roughly doubles. For example, with 400 rows and 420 needed, room is clamp(800, 420,
// 65536) = 800, so the bitmap gets 800 rows and pageHeight_ becomes 420.
void RichLayout::Grow(int64_t n) {
  if (n <= 0) return;
  int64_t height = std::min<int64_t>(int64_t{PageHeight()} + n, kMaxPageHeight);
  if (height <= PageHeight()) return;
  PictureSize size = ClampPictureSize(PageWidth(), height);
  if (size.height <= PageHeight()) return;
  if (size.height > box_.page.Height()) {
    int64_t room =
        std::clamp<int64_t>(int64_t{box_.page.Height()} * 2, size.height, kMaxPageHeight);
    PictureSize roomSize = ClampPictureSize(PageWidth(), room);
    ResizePage(box_, roomSize.width, std::max(roomSize.height, size.height), box_.panel.color);
  }
  pageHeight_ = size.height;
}

void RichLayout::DrawLine() {
  // The line's bottom reaching the page height triggers growth before drawing, so the text is not
  // clipped.
  if (int64_t{lineTop_} + lineHeight_ >= PageHeight()) Grow(lineHeight_);
  std::string_view text = TrimView(line_);
  int32_t width = Width(text);
  // Free width is what is left after the text, the cursor offset and all four indents. Right
  // alignment adds all of it, center adds half. For example, a page of 600, text of 200 and
  // indents of 40 leave 360, so centering moves the start by 180.
  int64_t free = int64_t{PageWidth()} - width - cursorX_ - Indent();
  int64_t start = int64_t{cursorX_} + leftFloat_ + leftMargin_;
  if (d_.textAlign == "right")
    start += free;
  else if (d_.textAlign == "center")
    start += free / 2;
  int32_t x = ClampCoordinate(start);
  if (!text.empty()) DrawPageText(box_, d_.Text(), x, lineTop_, font_, text);

  // Floating pictures and margins end once their height has passed.
  if (floatRemaining_ > 0) {
    // Floats are counted down by the height of each drawn line and end together once it is used
    // up.
    floatRemaining_ -= lineHeight_;
    if (floatRemaining_ <= 0) floatRemaining_ = leftFloat_ = rightFloat_ = 0;
  }

  // Text links on this line were recorded with left relative to the line's first visible
  // character. Here they are moved by the line's x. Picture links already carry page positions
  // from Figure and are skipped.
  for (int32_t i = kFirstLink; i <= kLastLink; ++i) {
    ClickArea& a = d_.areas[i];
    if (!a.active || a.top != lineTop_ || IsPictureLabel(a.label)) continue;
    a.left = ClampCoordinate(int64_t{x} + a.left);
    // On the monitor the offset is scaled and the underline sits 6 rows above the area's bottom.
    // Elsewhere it sits on the last row, moved by the unscaled offset.
    int32_t underline =
        monitor_ ? ClampCoordinate(int64_t{S(d_.linkUnderlineOffset)} + a.top + a.height - 6)
                 : ClampCoordinate(int64_t{a.top} + a.height - 1 + d_.linkUnderlineOffset);
    int32_t pen = std::clamp(S(d_.linkUnderlineWidth), 0, 64);
    int32_t right = ClampCoordinate(int64_t{a.left} + a.width);
    const std::string& style = box_.linkStyle;
    // An empty style underlines in the text colour. "4" redraws the label in the link colour, and
    // "5" also underlines it in the visited-link colour. Any other style adds nothing.
    if (style.empty()) {
      DrawPageLine(box_, a.left, right, underline, pen, font_.color);
    } else if (style == "4" || style == "5") {
      FontSpec link = font_;
      link.color = d_.style.linkColor;
      DrawPageText(box_, d_.Text(), a.left, a.top, link, a.label);
      if (style == "5")
        DrawPageLine(box_, a.left, right, underline, pen, d_.style.visitedLinkColor);
    }
  }

  // The next line starts one line height lower, at the left.
  lineTop_ = ClampCoordinate(int64_t{lineTop_} + lineHeight_);
  cursorX_ = 0;
  if (marginRemaining_ > 0) {
    marginRemaining_ -= lineHeight_;
    if (marginRemaining_ <= 0) {
      marginRemaining_ = 0;
      leftMargin_ = savedLeftMargin_;
    }
  }
  // Growth happens here too, so a line top moved past the page still has rows for the next line.
  if (PageHeight() < lineTop_) Grow(lineHeight_);
  line_.clear();
}

// The caller guarantees the text starts with '@' and contains '|'. "@Go|door|more" gives label
// "Go", script "door" and leaves "more". Without a second bar, everything after the first is the
// script and the text is used up.
void RichLayout::TakeLinkItem(std::string_view& text, std::string& word) {
  size_t bar = text.find('|');
  std::string label(text.substr(1, bar - 1));
  std::string_view rest = text.substr(bar + 1);
  size_t second = rest.find('|');
  std::string script(rest.substr(0, second));
  text = second == std::string_view::npos ? std::string_view{} : rest.substr(second + 1);
  script = in_.ResolveScriptName(script);

  // The check ignores cursorX_, unlike the word test in Run.
  if (int64_t{Width(line_ + label + " ")} + Indent() > PageWidth()) DrawLine();
  // Leading blanks are dropped so Width(line_) matches the trimmed text DrawLine draws, keeping
  // a.left aligned with the label.
  line_.erase(0, line_.find_first_not_of(' ') == std::string::npos ? line_.size()
                                                                   : line_.find_first_not_of(' '));
  ClickArea& a = d_.areas[NextLink()];
  a = ClickArea{};
  TextExtent extent = d_.Text().Measure(font_, label);
  a.active = true;
  a.left = Width(line_);
  a.top = lineTop_;
  a.width = extent.width;
  a.height = extent.height;
  a.cursor = 1;
  a.label = label;
  a.target = script;
  // The label then flows into line_ like an ordinary word, so DrawLine draws it and shifts the
  // area.
  word = label;
}

// The word after '#' is split at commas into a name and up to nine parameters; text after the
// ninth is dropped. Only the last non-empty parameter is trimmed, removing the word's trailing
// blank. "size,20,30 " gives "size", "20", "30".
void RichLayout::Directive(std::string word, std::string& inserted) {
  std::array<std::string, 10> p;  // p[0] is the name
  std::string name;
  size_t comma = word.find(',');
  if (comma == std::string::npos) {
    name = std::string(TrimView(word));
  } else {
    name = word.substr(0, comma);
    size_t at = comma + 1;
    for (int i = 1; i <= 9 && at <= word.size(); ++i) {
      size_t next = word.find(',', at);
      p[i] = word.substr(at, next == std::string::npos ? std::string::npos : next - at);
      if (next == std::string::npos) break;
      at = next + 1;
    }
    for (int i = 9; i >= 1; --i)
      if (!p[i].empty()) {
        p[i] = std::string(TrimView(p[i]));
        break;
      }
  }
  for (int i = 1; i <= 9; ++i) p[i] = in_.ExpandRegValue(p[i]);

  // An empty colour returns to the style's text colour.
  if (name == "color") {
    EndLine();
    font_.color = p[1].empty() ? d_.style.textColor : ColorFromText(p[1]);
  } else if (name == "style") {
    EndLine();
    // Each letter is positional, and only an uppercase letter turns its style on: "BiU" gives bold
    // and underline. The default "biu" turns all three off.
    std::string letters = p[1].empty() ? "biu" : p[1];
    font_.bold = letters.size() > 0 && letters[0] == 'B';
    font_.italic = letters.size() > 1 && letters[1] == 'I';
    font_.underline = letters.size() > 2 && letters[2] == 'U';
  } else if (name == "size") {
    EndLine();
    // The line height defaults to 1.5 times the size before scaling. "#size,20" at scale 1 gives
    // font 20 and line height 30.
    int32_t size = IntOrDefault(p[1], d_.style.fontSize);
    int32_t height = IntOrDefault(p[2], ClampCoordinate(int64_t{size} + size / 2));
    font_.size = std::clamp(S(size), 1, kMaxFontSize);
    lineHeight_ = std::clamp(S(height), 1, kMaxGameSide);
  } else if (name == "align") {
    // Unknown alignments are ignored without flushing the line. The alignment is stored on the
    // display, so it outlasts this layout.
    if (p[1] != "left" && p[1] != "center" && p[1] != "right") return;
    EndLine();
    d_.textAlign = p[1];
  } else if (name == "mgleft") {
    // No flush: the new margin applies to the pending line too. It lasts p[2] rows, or stays when
    // p[2] is missing.
    savedLeftMargin_ = leftMargin_;
    IntOf(p[1], leftMargin_);
    marginRemaining_ = IntOrDefault(p[2], 0);
  } else if (name == "posxy") {
    EndLine();
    savedLeftMargin_ = leftMargin_;
    IntOf(p[1], leftMargin_);
    cursorX_ = 0;
    marginRemaining_ = lineHeight_;
    IntOf(p[2], lineTop_);
    if (PageHeight() < lineTop_) GrowTo(int64_t{lineTop_} + lineHeight_);
  } else if (name == "input") {
    InputField(p);
  } else if (name == "fig") {
    Figure(p);
  } else if (name == "objeto") {
    Object(p);
  } else if (name == "$") {
    int32_t n = -1;
    if (IntOf(in_.ExpandRegNumber(p[1]), n) && n >= 0 && n <= in_.game.RegisterCount &&
        static_cast<size_t>(n) < in_.game.Registers.size()) {
      std::string amount = FormatAmount(in_.game.Registers[static_cast<size_t>(n)]);
      if (!amount.empty()) inserted = amount + " ";
    }
  } else {
    // A numeric name inserts the register's raw text with no trailing blank, so it runs into the
    // next word. Other names insert nothing.
    int32_t n = -1;
    if (IntOf(in_.ExpandRegNumber(name), n) && n >= 0 && n <= in_.game.RegisterCount &&
        static_cast<size_t>(n) < in_.game.Registers.size())
      inserted = in_.game.Registers[static_cast<size_t>(n)];
  }
}

// p[1] is the register and p[2] the script, defaulting to the current one. p[3] and p[4] are
// offsets, and p[5] and p[6] the size, defaulting to 300 by 30. Text continues 2 pixels past the
// field, and the line top moves by the vertical offset.
void RichLayout::InputField(const std::array<std::string, 10>& p) {
  InputState& input = InputOf(in_);
  Area& field = d_.layout.inputReg.area;
  input.InputRegister = IntOrDefault(p[1], 0);
  input.InputScript = p[2].empty() ? in_.game.CurrentScript : p[2];
  int32_t dx = IntOrDefault(p[3], 0), dy = IntOrDefault(p[4], 0);
  field.width = std::clamp(IntOrDefault(p[5], 300), 0, kMaxGameSide);
  field.height = std::clamp(IntOrDefault(p[6], 30), 0, kMaxGameSide);
  field.visible = true;
  box_.inputInBox = true;
  box_.inputX = ClampCoordinate(int64_t{dx} + cursorX_);
  box_.inputLineTop = lineTop_;
  box_.inputOffsetY = dy;
  cursorX_ = ClampCoordinate(int64_t{field.width} + cursorX_ + dx + 2);
  lineTop_ = ClampCoordinate(int64_t{lineTop_} + dy);
}

void RichLayout::Figure(std::array<std::string, 10>& p) {
  Bitmap& picture = d_.bufShp;
  if (IsPictureName(p[1])) {
    // The named picture, ".bmp" included; one that cannot be loaded draws nothing rather than
    // whatever the loading buffer held before.
    if (LoadPicture(in_.game.Files(), in_.game.PictureDir, p[1], picture)) picture = Bitmap();
  }
  // An empty value or -1 means the picture flows with the text; other non-numbers give 0. Given
  // values are scaled.
  auto position = [&](const std::string& text, bool& flow) {
    int32_t v = text.empty() ? -1 : IntOrDefault(text, 0);
    flow = v == -1;
    return flow ? 0 : S(v);
  };
  bool flowX = false, flowY = false;
  int32_t x = position(p[3], flowX), y = position(p[4], flowY);
  // An empty size takes the picture's own, and a non-numeric one takes the box's. Either is then
  // scaled.
  auto side = [&](const std::string& text, int32_t pictureSide, int32_t boxSide) {
    int32_t v = text.empty() ? pictureSide : IntOrDefault(text, boxSide);
    return std::clamp(S(v), 0, kMaxGameSide);
  };
  int32_t width = side(p[5], picture.Width(), request_.width);
  int32_t height = side(p[6], picture.Height(), request_.height);
  if (flowY) y = lineTop_;
  if (flowX) {
    const std::string& place = p[7];
    // Placed against the right margin; the lines beside it are narrowed for the picture's height.
    if (place == "right") {
      x = ClampCoordinate(int64_t{PageWidth()} - width - rightMargin_);
      rightFloat_ = width;
      floatRemaining_ = height;
    } else if (place == "center") {
      int64_t free =
          int64_t{PageWidth()} - (int64_t{width} + rightMargin_ + leftMargin_ + cursorX_);
      x = ClampCoordinate(free / 2 + cursorX_ + leftMargin_);
      lineTop_ = ClampCoordinate(int64_t{lineTop_} + height);
    } else {
      x = ClampCoordinate(int64_t{leftMargin_} + cursorX_);
      // With no placement the float lasts a single line, and lineTop_ drops so the next line's
      // bottom meets the picture's. With height 100 and line height 30 it moves down 70.
      if (place.empty()) {
        leftFloat_ = width;
        floatRemaining_ = lineHeight_ - 1;
        lineTop_ = ClampCoordinate(int64_t{lineTop_} + height - lineHeight_);
      } else if (place == "left") {
        leftFloat_ = width;
        floatRemaining_ = height;
      }
    }
  }
  // Room is made for the picture plus one more line.
  if (PageHeight() < int64_t{y} + height) GrowTo(int64_t{y} + height + lineHeight_);
  if (!picture.IsEmpty() && width > 0 && height > 0)
    DrawPagePicture(box_, picture, {x, y, width, height}, true);
  // A link target makes the picture clickable at its page position. When p[1] is a picture name,
  // DrawLine leaves the area unshifted.
  if (!p[2].empty()) {
    ClickArea& a = d_.areas[NextLink()];
    a = ClickArea{};
    a.active = true;
    a.left = x;
    a.top = y;
    a.width = width;
    a.height = height;
    a.cursor = 1;
    a.label = p[1];
    a.target = p[2];
    a.pressedPicture = p[8];
    a.sound = p[9];
  }
  cursorX_ = 0;
}

// p[1] is the object id and p[2] its location; a placeholder means the current location. "dnt"
// takes the location from p[3] and shifts later parameters down, and "xxx" accepts any location.
// Only the first match is drawn, using its "shp" picture and its id as link target.
void RichLayout::Object(std::array<std::string, 10>& p) {
  GameState& game = in_.game;
  std::string place = p[2];
  if (IsLocationPlaceholder(place)) place = game.CurrentLocation;
  std::string wanted = place;
  if (place == "dnt") {
    wanted = p[3];
    for (int i = 3; i < 9; ++i) p[i] = p[i + 1];
    p[9].clear();
  }
  for (size_t i : ObjectsWithId(game, p[1])) {
    const std::string* loc = ObjectProperty(game, i, "loc");
    if (place != "xxx" && (!loc || *loc != wanted)) continue;
    const std::string* shp = ObjectProperty(game, i, "shp");
    p[1] = shp ? *shp : std::string();
    p[2] = ObjectId(game, i);
    Figure(p);
    return;
  }
}

// Resets the link areas and box geometry, then flows the words, trims the page and sizes the
// scroll bar. The generation and layouts counters rise once per layout.
void RichLayout::Run() {
  TextBox& b = box_;
  for (int32_t i = kFirstLink; i <= kLastLink; ++i) d_.areas[i].active = false;
  b.linkStyle = request_.linkStyle;
  b.window = request_.window;

  // The panel, in the window's pixels.
  int32_t panelWidth = std::clamp(S(request_.width), 0, kMaxGameSide);
  int32_t panelHeight = std::clamp(S(request_.height), 0, kMaxGameSide);
  b.panel = Area(S(request_.x), S(request_.y), panelWidth, panelHeight, true, d_.style.backColor);

  b.backgroundVisible = b.backgroundShown;
  if (b.backgroundShown && !b.backgroundPicture.empty() && IsPictureName(b.backgroundPicture) &&
      PictureExists(in_, b.backgroundPicture)) {
    // A picture that fails to load leaves b.background as it was.
    Bitmap loaded;
    if (!LoadPicture(in_.game.Files(), in_.game.PictureDir, b.backgroundPicture, loaded))
      b.background = loaded;
  }

  // A box narrower than its scroll bar still gets a page one pixel wide.
  int32_t barWidth = std::clamp(b.scrollbarWidth, 0, kMaxGameSide);
  PictureSize size = ClampPictureSize(int64_t{panelWidth} - barWidth, panelHeight);
  StartPage(b, size.width, size.height, b.panel.color);
  pageHeight_ = size.height;
  font_ = FontSpec{d_.style.fontName,  std::clamp(S(d_.style.fontSize), 1, kMaxFontSize),
                   d_.style.textColor, d_.style.bold,
                   d_.style.italic,    d_.style.underline};
  // Without a requested line height it is 1.5 times the font size: 16 gives 24.
  lineHeight_ = request_.lineHeight != 0 ? S(request_.lineHeight) : font_.size + font_.size / 2;
  lineHeight_ = std::clamp(lineHeight_, 1, kMaxGameSide);

  uint32_t thumbColour =
      request_.thumbColour.empty() ? d_.style.textColor : ColorFromText(request_.thumbColour);
  uint32_t trackColour =
      request_.trackColour.empty() ? d_.style.backColor : ColorFromText(request_.trackColour);
  // Track and thumb share the column at the panel's right edge. The thumb's height is set after
  // layout.
  b.track = Area(panelWidth - barWidth, 0, barWidth, panelHeight, true, trackColour);
  b.thumb = Area(panelWidth - barWidth, 0, barWidth, panelHeight, true, thumbColour);
  b.scroll.offset = 0;

  // The trailing blank makes the last word end in a blank like every other.
  std::string all = std::string(TrimView(request_.text)) + " ";
  std::string_view text = all;
  cursorX_ = 0;
  lineTop_ = S(b.margins.top);
  rightMargin_ = S(b.margins.right);
  leftMargin_ = S(b.margins.left);
  savedLeftMargin_ = leftMargin_;

  while (!text.empty()) {
    std::string word;
    if (text.front() == '@' && text.find('|') != std::string_view::npos) {
      TakeLinkItem(text, word);
    } else {
      size_t blank = text.find(' ');
      word = std::string(text.substr(0, blank == std::string_view::npos ? text.size() : blank + 1));
      text.remove_prefix(word.size());
    }
    // Each leading 0xA7 byte forces a line break, drawing an empty line if nothing is pending.
    while (!word.empty() && static_cast<unsigned char>(word.front()) == 0xA7) {
      DrawLine();
      word.erase(0, 1);
    }
    // A directive is replaced by the text it inserts, often none.
    if (!word.empty() && word.front() == '#') {
      std::string inserted;
      Directive(word.substr(1), inserted);
      word = inserted;
    }
    if (word.empty()) continue;
    // A word fits only if the total stays strictly under the page width. Otherwise it starts the
    // next line alone, even when wider than the page.
    if (int64_t{Width(line_ + word)} + cursorX_ + Indent() < PageWidth()) {
      line_ += word;
    } else {
      DrawLine();
      line_ = std::string(TrimView(word)) + " ";
    }
  }
  // The last line is drawn, then the bitmap is cut to the laid-out height.
  DrawLine();
  ResizePage(b, PageWidth(), PageHeight(), b.panel.color);

  ScrollSizes sizes = SizeScrollBar(panelHeight, PageHeight());
  b.scroll.ratio = sizes.ratio;
  b.scroll.travel = std::max(0, panelHeight - sizes.thumbHeight);
  b.thumb.height = std::clamp(sizes.thumbHeight, 0, panelHeight);
  // kShown always shows the bar, and kAuto only when the page overflows the box.
  bool bar = b.scrollbarMode == ScrollbarMode::kShown ||
             (b.scrollbarMode == ScrollbarMode::kAuto && b.thumb.height < b.track.height);
  b.track.visible = b.thumb.visible = bar;
  b.pageFont = font_;
  ++b.generation;
  ++b.layouts;
}

}  // namespace

// k starts at 5 and grows until the thumb is at least 20 or as tall as the box. For a box of 200
// and a page of 1200, extra is 1000: k=5 gives 0, k=6 gives 34. A page shorter than the box gives
// a thumb taller than it, which Run clamps.
ScrollSizes SizeScrollBar(int32_t boxHeight, int32_t pageHeight) {
  int64_t h = boxHeight, extra = int64_t{pageHeight} - boxHeight;
  int64_t k = 5;
  int64_t thumb = h - extra / k;
  // Bounded: once k passes the page's extra height the thumb is as high as the box.
  while (thumb < 20 && thumb < h) thumb = h - extra / ++k;
  return {static_cast<int32_t>(std::min<int64_t>(k, kMaxCoordinate)),
          static_cast<int32_t>(std::clamp<int64_t>(thumb, -kMaxCoordinate, kMaxCoordinate))};
}

// Two decimals with grouped thousands: 1234567.891 gives "1,234,567.89". Unparseable or infinite
// text gives an empty string. A value that rounds to zero drops its minus sign.
std::string FormatAmount(std::string_view text) {
  double v = 0;
  if (!ParseReal(text, v) || !std::isfinite(v)) return {};
  // Written without the locale: "," groups thousands and "." marks the decimals everywhere.
  char buffer[400];
  auto written = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 2);
  if (written.ec != std::errc()) return {};
  std::string digits(buffer, written.ptr);
  bool negative = digits[0] == '-';
  if (negative) digits.erase(0, 1);
  size_t point = digits.find('.');
  std::string whole = digits.substr(0, point), out;
  for (size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) out += ',';
    out += whole[i];
  }
  out += digits.substr(point);
  if (negative && out != "0.00") out = "-" + out;
  return out;
}

// Runs one full layout, then tells the display its layout and pictures changed so both are
// redrawn.
void LayoutRichText(Interpreter& in, const RichTextRequest& request) {
  RichLayout(in, request).Run();
  Display& d = DisplayOf(in);
  d.LayoutChanged();
  d.PicturesChanged();
}

}  // namespace varneth
