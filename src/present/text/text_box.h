// The scrolling text box of the picture screen and of the Monitor: its settings, the page that the
// rich text layout builds, the scroll arithmetic and the box's mouse and key handling.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/interpreter.h"
#include "graphics/bitmap.h"
#include "graphics/drawing.h"
#include "present/screen/areas.h"

namespace varneth {

class TextPainter;

// Margins of the text inside the page, in design pixels ("margem").
struct BoxMargins {
  int32_t left = 0, right = 0, top = 0;
};

// When the scroll bar shows ("scrollbar").
enum class ScrollbarMode { kShown, kOff, kAuto };

// Which window shows the box: the main window's picture screen or the Monitor.
enum class BoxWindow { kMain, kMonitor };

// The scroll position, shared by the two windows' boxes.
struct BoxScroll {
  int32_t ratio = 5;     // ScrollRatio: page pixels per thumb pixel
  int32_t travel = 0;    // ThumbTravel: box height - thumb height
  int32_t thumbPos = 0;  // ThumbPos: 0 ... travel
  int32_t offset = 0;    // ScrollOffset: how far the page is scrolled up
};

// The thumb's top at `value`, clamped to its travel; the page follows at `ratio` pixels per
// thumb pixel.
void PlaceThumb(BoxScroll& s, int64_t value);
// The page's top (0 or negative) at `value`, clamped so the thumb stays on its track.
void PlacePage(BoxScroll& s, int64_t value);

// The thumb height and the ratio for a page of `pageHeight` in a box of `boxHeight`: the thumb
// shrinks with the page but not below 20 pixels, unless the box is lower than that.
struct ScrollSizes {
  int32_t ratio = 5, thumbHeight = 0;
};
ScrollSizes SizeScrollBar(int32_t boxHeight, int32_t pageHeight);

// One thing drawn on the page, in page pixels. A window whose screen has more pixels than the
// game draws the page again from these steps, so that its text stays sharp.
struct PageStep {
  enum class Kind : uint8_t {
    kFill,     // `rect` filled with `colour`: the page's ground, and the rows it grew by
    kLine,     // an underline, the rectangle that its pen covers, in `colour`
    kText,     // `text` (Windows-1252) in `font`, its top-left corner at rect.left, rect.top
    kPicture,  // `picture` stretched over `rect` (nearest pixel), magenta left out if `transparent`
  };
  Kind kind = Kind::kFill;
  Rect rect;
  uint32_t colour = 0;
  FontSpec font;
  std::string text;
  std::shared_ptr<const Bitmap> picture;  // shared by the steps that draw the same picture
  bool transparent = false;
};

// The page's steps in the order they were drawn. Fills, lines and opaque pictures replace what
// they cover, so that hovering and pressing links for hours does not make the list grow.
struct PageDrawing {
  std::vector<PageStep> steps;
  // False once the steps were too many or their pictures too large to keep: then only the page
  // bitmap shows what was drawn.
  bool complete = true;
  size_t pictureBytes = 0;
};

// The text box's own state: settings that outlive the runs, what the last layout built, and the
// register input field when a layout placed it in the text.
struct TextBox {
  // Settings.
  BoxMargins margins;
  ScrollbarMode scrollbarMode = ScrollbarMode::kShown;
  int32_t scrollbarWidth = 10;
  bool backgroundShown = false;  // "fndmemo": the background picture shows through the page
  uint32_t transparentColour = Rgb(255, 0, 255);
  std::string backgroundPicture;

  BoxScroll scroll;
  int32_t wheelRemainder = 0;  // wheel angle not yet turned into thumb pixels, times the ratio

  // What the last layout built.
  BoxWindow window = BoxWindow::kMain;
  Area panel{0, 0, 0, 0, false};  // moSbx, relative to the picture screen or the Monitor canvas
  Bitmap page;                    // the text picture moImg
  PageDrawing pageDrawing;        // how the page was drawn; the bitmap stays the truth
  Bitmap background;              // moFnd
  bool backgroundVisible = false;
  Area track{0, 0, 0, 0, false};  // moLb0
  Area thumb{0, 0, 0, 0, false};  // moLb1; its top is scroll.thumbPos
  std::string linkStyle;          // LinkStyle: empty or "0" to "5"
  FontSpec pageFont;
  uint64_t generation = 0;  // changes whenever the page's pixels change
  uint64_t layouts = 0;     // changes with every new layout of the page

  // The next link record; goes from 99 down to 60, then again from 99.
  int32_t linkCounter = 99;

  // The register input field InputReg placed by the text's "input" directive.
  bool inputInBox = false;
  int32_t inputX = 0, inputLineTop = 0, inputOffsetY = 0;
};

inline TextBox& TextBoxOf(Interpreter& in) { return in.Subsystem<TextBox>(); }

// What a "memo" lays out, in design pixels; LayoutRichText scales it in model "4".
struct RichTextRequest {
  std::string text;
  int32_t x = 0, y = 0, width = 0, height = 0;
  int32_t lineHeight = 0;                // 0: automatic
  std::string thumbColour, trackColour;  // RRGGBB
  std::string linkStyle;
  BoxWindow window = BoxWindow::kMain;
};

// Lays the marked-up text out into one tall page, with a link record (60 to 99 of ClickAreas)
// for every link and linked picture, sizes the scroll bar and shows the box.
void LayoutRichText(Interpreter& in, const RichTextRequest& request);

// Drawing on the page: each draws on the bitmap and adds the step to the page's drawing.
// A new page of `width` by `height` in `colour`.
void StartPage(TextBox& b, int32_t width, int32_t height, uint32_t colour);
// The page resized (see Resize), the new rows and columns filled with `fill`.
void ResizePage(TextBox& b, int32_t width, int32_t height, uint32_t fill);
void DrawPageText(TextBox& b, TextPainter& painter, int32_t x, int32_t y, const FontSpec& font,
                  std::string_view text);
// As HorizontalLine.
void DrawPageLine(TextBox& b, int32_t x0, int32_t x1, int32_t y, int32_t penWidth, uint32_t colour);
// As StretchPicture.
void DrawPagePicture(TextBox& b, const Bitmap& source, Rect rect, bool transparent);

// A register value in the "$" directive's format: "," for thousands and "." for decimals, two
// decimals; nothing when the text is not a number.
std::string FormatAmount(std::string_view text);

// A drag of the page or of the thumb in one window.
struct BoxDrag {
  bool on = false;
  int32_t pressY = 0;
};

// The pointer over the text picture, at page coordinates: the hovered link and its hover
// decoration, and the page dragged while a drag is on. Returns the cursor number to show.
int32_t BoxPageMoved(Interpreter& in, BoxDrag& drag, int32_t x, int32_t y);
// Returns the cursor number: 4 when a drag starts.
int32_t BoxPagePressed(Interpreter& in, BoxDrag& drag, int32_t x, int32_t y);
// Ends a drag, and runs the hovered link's target.
void BoxPageReleased(Interpreter& in, BoxDrag& drag, int32_t x, int32_t y);
// The thumb: `y` relative to the thumb.
void BoxThumbPressed(BoxDrag& drag, int32_t y);
void BoxThumbMoved(Interpreter& in, BoxDrag& drag, int32_t y);
// The wheel: `angleDelta` in eighths of a degree, positive away from the user; a notch of 120
// moves the thumb by ScrollRatio.
void BoxWheel(Interpreter& in, int32_t angleDelta);
// Page Up (-1) and Page Down (+1): the page moves by the box's height.
void BoxPageKey(Interpreter& in, int direction);
// True when the box of `window` shows.
bool BoxShown(Interpreter& in, BoxWindow window);
// The register field placed in the text follows the page: its top in the main window.
void FollowInputField(Interpreter& in);

// "memo", "margem", the "texto" family, "scrollbar", "fndmemo" and "align=".
void RegisterTextBoxCommands(Dispatcher& dispatcher);
// The box's part of a run: background shown, and at a fresh run the box hidden unless the
// background switch is on, the scroll reset.
void RegisterTextBoxRunSteps(Interpreter& in);

}  // namespace varneth
