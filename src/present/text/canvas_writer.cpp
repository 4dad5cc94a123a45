// The word-wrapping canvas writer with its inline links, and the model's message areas.
#include <algorithm>
#include <cstdio>
#include <optional>

#include "engine/text.h"
#include "graphics/drawing.h"
#include "present/html/html_page.h"
#include "present/map/map.h"
#include "present/screen/layout.h"
#include "present/screen/monitor_state.h"
#include "present/text/shown_text.h"
#include "present/text/text_output.h"

namespace varneth {
namespace {

// The line-break character of the game's texts, kept as the text of every break token.
constexpr char kSection = '\xA7';

struct Token {
  enum Kind { kWord, kBreak, kLink } kind = kWord;
  std::string text;    // the word, or a link's label
  std::string target;  // a link's script
};

// Cuts the text into words (each with its blank), line breaks and links. A line break written as
// CR LF (what the section sign becomes in models "0" and "1") counts as a section sign.
std::vector<Token> CutTokens(std::string text) {
  std::vector<Token> tokens;
  while (!text.empty()) {
    if (text[0] == kSection || text[0] == '\n') {
      // Every break token carries the section sign, however the break was written, so a "\n" and a
      // "\r\n" draw alike where breaks are not honoured.
      tokens.push_back({Token::kBreak, std::string(1, kSection), ""});
      text.erase(0, 1);
      continue;
    }
    if (StartsWith(text, "\r\n")) {
      tokens.push_back({Token::kBreak, std::string(1, kSection), ""});
      text.erase(0, 2);
      continue;
    }
    // A link starts only where a token starts: an "@" inside a word stays part of that word.
    if (std::optional<InlineLink> link = TakeLink(text)) {
      tokens.push_back({Token::kLink, std::move(link->label), std::move(link->target)});
      continue;
    }
    // A word runs to the next space, CR or LF. A space right after it stays part of the word, so
    // measured widths include the gap to the next word.
    size_t end = text.find_first_of(" \r\n");
    if (end == std::string::npos) {
      tokens.push_back({Token::kWord, text, ""});
      break;
    }
    if (text[end] == ' ') ++end;
    tokens.push_back({Token::kWord, text.substr(0, end), ""});
    text.erase(0, end);
  }
  return tokens;
}

// Maps a writing target to the bitmap it draws on; the map target writes into the map's own
// picture.
Bitmap* SurfaceOf(Interpreter& in, Canvas target) {
  Display& d = DisplayOf(in);
  switch (target) {
    case Canvas::kScreen:
      return &d.screenBuffer;
    case Canvas::kModel3:
      return &d.telMod3;
    case Canvas::kPanel:
      return &d.panelBuffer;
    case Canvas::kBackdrop:
      return &d.backdrop;
    case Canvas::kMonitor:
      return &MonitorOf(in).buffer;
    case Canvas::kMap:
      return &MapOf(in).picture;
  }
  return nullptr;
}

// Only the screen, model-3 canvas, panel and backdrop have an area group. Links that
// DrawWrappedText writes on the Monitor buffer or the map get no click areas.
std::optional<AreaGroup> GroupOf(Canvas target) {
  switch (target) {
    case Canvas::kScreen:
      return AreaGroup::kTel;
    case Canvas::kModel3:
      return AreaGroup::kMd3;
    case Canvas::kPanel:
      return AreaGroup::kFnc;
    case Canvas::kBackdrop:
      return AreaGroup::kPan;
    default:
      return std::nullopt;
  }
}

// A link target as a click stores it: the script name resolved, its parameters kept.
std::string LinkTarget(Interpreter& in, const std::string& target) {
  size_t amp = target.find('&');
  std::string name = target.substr(0, amp);
  std::string params = amp == std::string::npos ? "" : target.substr(amp);
  // Example: "room&x=1" becomes the resolved name of "room" followed by "&x=1"; a target without
  // "&" is only resolved.
  return in.ResolveScriptName(name) + params;
}

}  // namespace

// Takes a link of the form "@label|target|" from the front of `text` and advances past it. For
// example, "@Go|hall|rest" gives label "Go" and target "hall", and leaves "rest". Without a second
// bar the target runs to the end; without any bar nothing is taken.
std::optional<InlineLink> TakeLink(std::string_view& text) {
  if (text.empty() || text[0] != '@') return std::nullopt;
  size_t bar = text.find('|');
  if (bar == std::string_view::npos) return std::nullopt;
  size_t end = text.find('|', bar + 1);
  InlineLink link{
      std::string(text.substr(1, bar - 1)),
      std::string(text.substr(
          bar + 1, end == std::string_view::npos ? std::string_view::npos : end - bar - 1))};
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return link;
}

std::optional<InlineLink> TakeLink(std::string& text) {
  std::string_view rest = text;
  std::optional<InlineLink> link = TakeLink(rest);
  // Removes from the string exactly what the view version consumed.
  if (link) text.erase(0, text.size() - rest.size());
  return link;
}

// Writes six uppercase hex digits for red, green and blue, leaving out the top byte. Example:
// 0xFF102030 gives "102030".
std::string ColorText(uint32_t argb) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", (argb >> 16) & 0xFF, (argb >> 8) & 0xFF,
                argb & 0xFF);
  return text;
}

void DrawWrappedText(Interpreter& in, WrappedText w) {
  Display& d = DisplayOf(in);
  const TextStyle& style = d.style;
  Bitmap* surface = SurfaceOf(in, w.target);
  // "$" writes the text gathered in memo3 by ShowBlockText; an empty text is replaced by a fixed
  // placeholder.
  std::string text(Trim(w.text == "$" ? d.memo3 : w.text));
  if (text.empty()) text = "Sem texto.";
  int32_t surfaceWidth = surface ? surface->Width() : 0;
  int32_t surfaceHeight = surface ? surface->Height() : 0;
  // The rectangle and the font size are a script's numbers: saturated, and the running position
  // kept in 64 bits, so that no sum below can overflow however long the text.
  w.left = ClampCoordinate(w.left);
  w.top = ClampCoordinate(w.top);
  w.width = ClampCoordinate(w.width);
  w.height = ClampCoordinate(w.height);
  // A zero width or height runs from the left or top to the surface's edge.
  if (w.width == 0) w.width = surfaceWidth - w.left;
  if (w.height == 0) w.height = surfaceHeight - w.top;
  // Only the model-3 canvas grows: when a line would reach below it, it is made taller, and the
  // new part is filled with the style's background colour.
  auto grow = [&](int64_t bottom) {
    if (w.target == Canvas::kModel3 && bottom > d.telMod3.Height())
      Resize(d.telMod3, d.telMod3.Width(), ClampCoordinate(bottom), style.backColor);
  };
  grow(int64_t{w.top} + w.height);

  int32_t size = ClampCoordinate(w.fontSize == 0 ? style.fontSize : w.fontSize);
  // Without a set line spacing, a line is one and a half font sizes: size 12 gives 18 pixels.
  int64_t lineHeight = d.lineSpacing != 0 ? d.lineSpacing : int64_t{size} + size / 2;
  FontSpec font{style.fontName, size, w.colour.empty() ? style.textColor : ColorFromText(w.colour)};
  ApplyStyleLetters(w.style.empty() ? "biu" : w.style, font);
  FontSpec linkFont = font;
  linkFont.color = style.linkColor;
  // An empty or "0" background, or one equal to the style's background, paints nothing.
  if (!w.background.empty() && w.background != "0") {
    uint32_t background = ColorFromText(w.background);
    if (background != style.backColor && surface)
      FillRect(*surface, {w.left, w.top, w.width, w.height}, background);
  }

  // Only the screen and the model-3 canvas break lines at section signs; on the other targets a
  // break token is measured and drawn like a word.
  bool lineBreaks = w.target == Canvas::kScreen || w.target == Canvas::kModel3;
  std::optional<AreaGroup> group = GroupOf(w.target);
  std::vector<Token> tokens = CutTokens(text);
  int64_t x = 0, y = 0;
  TextPainter& painter = d.Text();
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    if (token.kind == Token::kBreak && lineBreaks) {
      if (i + 1 == tokens.size()) break;  // a final section sign ends the text
      x = 0;
      y += lineHeight;
      grow(w.top + y + lineHeight);
      continue;
    }
    bool link = token.kind == Token::kLink;
    const FontSpec& used = link ? linkFont : font;
    TextExtent extent = painter.Measure(used, token.text);
    // A word that does not fit goes to the next line, even from the start of one: a word wider
    // than the whole line leaves an empty line above it and is never split.
    if (x + extent.width > w.width) {
      x = 0;
      y += lineHeight;
      grow(w.top + y + lineHeight);
    }
    int32_t left = ClampCoordinate(w.left + x), top = ClampCoordinate(w.top + y);
    if (link && group) {
      // Each drawn link gets a fresh click area in the target's group, at the link's drawn
      // position and size, with cursor 1.
      ClickArea& area = d.areas[d.areas.NewArea(*group)];
      area = ClickArea{};
      area.active = true;
      area.label = token.text;
      area.target = LinkTarget(in, token.target);
      area.left = left;
      area.top = top;
      area.width = extent.width;
      area.height = extent.height;
      area.cursor = 1;
    }
    if (surface) {
      painter.Draw(*surface, left, top, used, token.text);
      if (link) {
        // The underline lies one and a half font sizes less one below the line's top, moved by the
        // set offset. Size 12 with offset 0 puts it 17 pixels down, drawn in the visited-link
        // colour at least one pixel thick.
        int64_t u = int64_t{d.linkUnderlineOffset} + size + size / 2 - 1;
        HorizontalLine(*surface, left, ClampCoordinate(int64_t{left} + extent.width - 1),
                       ClampCoordinate(top + u), std::max(d.linkUnderlineWidth, 1),
                       style.visitedLinkColor);
      }
    }
    x += extent.width;
  }
  // The next picture stacks just below the last line written.
  d.pictureStackY = ClampCoordinate(w.top + y + lineHeight);
}

void MonitorPrint(Interpreter& in, const std::string& given) {
  Display& d = DisplayOf(in);
  MonitorState& m = MonitorOf(in);
  const TextStyle& style = d.style;
  std::string text(Trim(given));
  if (text == "$") text = Trim(d.memo3);
  if (text.empty()) return;
  // '~' and '^' markup are expanded only when the text holds them.
  for (char marker : {'~', '^'})
    if (text.find(marker) != std::string::npos) text = in.ExpandMarkup(marker, text);

  // The Monitor's sizes are game sizes times its scale, truncated: print font size 10 at scale 2
  // gives size 20 and a line step of 30.
  auto scaled = [&](int32_t v) { return static_cast<int32_t>(v * m.scale); };
  int32_t size = scaled(d.printFontSize);
  int32_t step = size + size / 2;
  m.font = style.Font();
  m.font.size = size;
  FontSpec linkFont = m.font;
  linkFont.color = style.linkColor;
  const int32_t left = m.textLeft, top = m.textTop;
  const int32_t width = m.textWidth, height = m.textHeight;

  TextPainter& painter = d.Text();
  int32_t x = 0, y = 0;
  for (const Token& token : CutTokens(text)) {
    // Writing stops before a line whose step would reach the text area's height, and the rest of
    // the text is dropped.
    if (y + step >= height) break;
    if (token.kind == Token::kBreak) {
      y += step;
      x = 0;
      continue;
    }
    bool link = token.kind == Token::kLink;
    const FontSpec& used = link ? linkFont : m.font;
    TextExtent extent = painter.Measure(used, token.text);
    // A word that does not fit goes to the next line, even from the start of one.
    if (x + extent.width > width) {
      x = 0;
      y += step;
      if (y + step >= height) break;
    }
    painter.Draw(m.buffer, left + x, top + y, used, token.text);
    if (link) {
      // Monitor links always join the screen's area group, at buffer coordinates.
      ClickArea& area = d.areas[d.areas.NewArea(AreaGroup::kTel)];
      area = ClickArea{};
      area.active = true;
      area.label = token.text;
      area.target = LinkTarget(in, token.target);
      area.left = left + x;
      area.top = top + y;
      area.width = extent.width;
      area.height = extent.height;
      area.cursor = 1;
      // The underline sits two pixels above the next line's top, moved by the set offset, and its
      // width is scaled like the text.
      int32_t u = step + d.linkUnderlineOffset - 2;
      HorizontalLine(m.buffer, left + x, left + x + extent.width - 1, top + y + u,
                     std::max(scaled(d.linkUnderlineWidth), 1), style.visitedLinkColor);
    }
    x += extent.width;
  }
  // Leaves the Monitor's font at the style's text size, scaled, not at the print size used here.
  m.font.size = scaled(style.fontSize);
}

void ShowBlockText(Interpreter& in, const std::string& text) {
  // The text is offered first in every model; the model then decides where it is shown.
  OfferShownText(in, text);
  Display& d = DisplayOf(in);
  DisplayModel model = in.game.Model();
  if (model == DisplayModel::kTypedText) {
    WriteToMemo0(in, text);
  } else if (model == DisplayModel::kPictureScreen) {
    d.layout.msgText += text;
    d.TextChanged();
  } else if (model == DisplayModel::kHtmlPage) {
    HtmlFromText(in, text);
  } else if (model == DisplayModel::kCanvas || model == DisplayModel::kMonitor) {
    if (!d.memo3.empty()) d.memo3 += "\r\n";
    d.memo3 += text;
  }
}

// Empties the message and input texts and fills the screen, buffers and panel picture with the
// style's background colour.
void ClearScreen(Interpreter& in) {
  Display& d = DisplayOf(in);
  Layout& l = d.layout;
  l.msgMd0Text.clear();
  l.inputText.clear();
  l.msgText.clear();
  uint32_t back = d.style.backColor;
  d.tela.Fill(back);
  d.screenBuffer.Fill(back);
  d.telMod3.Fill(back);
  // The visible canvas is copied from its buffer rather than filled, so the two stay identical.
  d.tela3 = d.telMod3;
  d.telCmd.Fill(back);
  d.LayoutChanged();
  d.PicturesChanged();
}

}  // namespace varneth
