// Arcade shapes and text: pictures and texts on the buffer, optionally clickable, and the
// word-wrapped text of "print" with its links.
#include <vector>

#include "arcade/arcade.h"
#include "arcade/arcade_input.h"
#include "arcade/arcade_pictures.h"
#include "engine/text.h"

namespace varneth {
namespace {

// In printed text a section sign is a token of its own that starts a new line.
constexpr char kSection = '\xA7';

bool IsPictureName(const std::string& name) {
  for (const char* ext : {".png", ".gif", ".jpg", ".bmp"})
    if (Contains(name, ext)) return true;
  return false;
}

// "shape=", "shape": picture or text, x, y, width, height, script, hover picture.
void Shape(Arcade& a) {
  ArcadeState& s = a.state;
  std::string what = a.Value(1);
  // An empty first argument is taken as the picture name vazio.bmp.
  if (what.empty()) what = "vazio.bmp";
  const int32_t x = a.Scaled(IntOr(a.Value(2), 0)), y = a.Scaled(IntOr(a.Value(3), 0));
  const std::string script = a.Value(6);
  int32_t width, height;
  if (IsPictureName(what)) {
    // A picture that fails to load ends the command with nothing drawn and no area made.
    if (!LoadArcadePicture(a, what, s.bufShp)) return;
    // A missing width or height takes the picture's own size, then both are scaled like x and y.
    width = a.Scaled(IntOr(a.Value(4), s.bufShp.Width()));
    height = a.Scaled(IntOr(a.Value(5), s.bufShp.Height()));
    StretchPicture(s.bufShp, s.buffer, {x, y, width, height}, false);
  } else {
    // A text's size is measured with the buffer font and not scaled. A clickable text is
    // underlined 6 pixels above its bottom.
    const TextExtent extent = a.Host().Text().Measure(s.bufferFont, what);
    width = extent.width;
    height = extent.height;
    a.Host().Text().Draw(s.buffer, x, y, s.bufferFont, what);
    if (!script.empty())
      HorizontalLine(s.buffer, x, ClampCoordinate(int64_t{x} + width), y + height - 6, 1,
                     s.bufferFont.color);
  }
  // Only a shape with a script becomes a clickable area, and the seventh argument is its hover
  // picture.
  if (script.empty()) return;
  ArcadeArea& area = a.NextArea();
  // Height comes before width in the area's fields.
  area = {true, x, y, height, width, 1, what, script, a.Value(7), ""};
}

// The tokens of a text: links "@shown|script", section signs, and words with their blank.
struct Token {
  std::string text;
  std::string script;  // a link's script
  bool link = false, section = false;
};

// Words keep their trailing blank, so spacing comes from the tokens themselves. A link is
// recognised only at the start of the remaining text and runs to its second bar or to the end.
// E.g. 'Go @north|n1| now' gives 'Go ', a link north with script n1, ' ' and 'now'.
std::vector<Token> Tokens(std::string_view text) {
  std::vector<Token> tokens;
  while (text.find(' ') != std::string_view::npos) {
    if (text[0] == '@' && text.find('|') != std::string_view::npos) {
      size_t bar = text.find('|');
      size_t second = text.find('|', bar + 1);
      Token t;
      t.link = true;
      t.text.assign(text.substr(1, bar - 1));
      t.script.assign(text.substr(
          bar + 1, second == std::string_view::npos ? std::string_view::npos : second - bar - 1));
      tokens.push_back(std::move(t));
      text = second == std::string_view::npos ? std::string_view() : text.substr(second + 1);
      continue;
    }
    while (!text.empty() && text[0] == kSection) {
      tokens.push_back({std::string(1, kSection), "", false, true});
      text.remove_prefix(1);
    }
    size_t blank = text.find(' ');
    // Only section signs came before the last word, which the tail below takes.
    if (blank == std::string_view::npos) break;
    tokens.push_back({std::string(text.substr(0, blank + 1)), "", false, false});
    text.remove_prefix(blank + 1);
  }
  // The text after the last blank becomes one token, again a link if it starts with @ and holds a
  // bar.
  if (!text.empty()) {
    if (text[0] == '@' && text.find('|') != std::string_view::npos) {
      size_t bar = text.find('|');
      size_t second = text.find('|', bar + 1);
      tokens.push_back({std::string(text.substr(1, bar - 1)),
                        std::string(text.substr(bar + 1, second == std::string_view::npos
                                                             ? std::string_view::npos
                                                             : second - bar - 1)),
                        true, false});
    } else {
      tokens.push_back({std::string(text), "", false, false});
    }
  }
  return tokens;
}

}  // namespace

void DrawArcadeText(Arcade& a, std::string_view source, Bitmap& canvas) {
  ArcadeState& s = a.state;
  const GameState& g = a.game;
  std::string text(Trim(source));
  // A text of just $ prints the trimmed memo instead.
  if (text == "$") text = std::string(Trim(s.memo));
  if (text.empty()) return;
  FontSpec font;
  font.size = s.printSize;
  const uint32_t textColor = ArcadeColor(g.Setting(SettingsLine::kTextColor), kOpaqueBlack);
  font.color = textColor;
  font.name = g.Setting(SettingsLine::kTextFontName);
  ApplyStyleLetters(g.Setting(SettingsLine::kTextStyle), font);
  // A broken link colour falls back to the text colour, and a broken visited colour falls back to
  // the link colour.
  const uint32_t linkColor = ArcadeColor(g.Setting(SettingsLine::kLinkColor), textColor);
  const uint32_t underColor = ArcadeColor(g.Setting(SettingsLine::kVisitedLinkColor), linkColor);
  // Line height is one and a half times the size, e.g. 15 for size 10. A line is drawn only when
  // it fits wholly inside the box's height.
  const int64_t lh = int64_t{s.printSize} + s.printSize / 2;
  const Rect box = s.printBox;
  int64_t x = 0, y = 0;
  for (const Token& t : Tokens(text)) {
    if (y + lh >= box.height) break;
    if (t.section) {
      y += lh, x = 0;
      continue;
    }
    const auto [width, height] = a.Host().Text().Measure(font, t.text);
    if (t.link) {
      // The area is made at the current place before it is known whether the token wraps.
      ArcadeArea& area = a.NextArea();
      area = {true,
              ClampCoordinate(box.left + x),
              ClampCoordinate(box.top + y),
              height,
              width,
              1,
              t.text,
              t.script,
              "",
              ""};
      font.color = linkColor;
    }
    // A token too wide for the rest of the line moves to the next one. A link's area, the slot
    // just before nextArea that NextArea handed out, moves with it.
    if (x + width > box.width) {
      x = 0, y += lh;
      if (y + lh >= box.height) break;
      if (t.link) {
        ArcadeArea& area = s.areas[(s.nextArea + kArcadeAreaCount - 1) % kArcadeAreaCount];
        area.x = box.left, area.y = ClampCoordinate(box.top + y);
      }
    }
    const int32_t px = ClampCoordinate(box.left + x), py = ClampCoordinate(box.top + y);
    a.Host().Text().Draw(canvas, px, py, font, t.text);
    if (t.link)
      HorizontalLine(canvas, px, ClampCoordinate(int64_t{px} + width),
                     ClampCoordinate(py + s.printSize / 2 + s.printSize - 2), 1, underColor);
    // The colour is reset after each token, so only links use the link colour.
    font.color = textColor;
    x += width;
  }
}

namespace {

// "print", "printx", "btxt=", "boxtexto=": text, x, y, width, height, colour, style,
// background, size.
void Print(Arcade& a) {
  ArcadeState& s = a.state;
  std::string text = a.Value(1);
  for (char& c : text) {
    if (c == '~') c = ' ';
    if (c == '^') c = ',';
  }
  const int32_t x = IntOr(a.Value(2), 0), y = IntOr(a.Value(3), 0);
  // The box defaults run from (x, y) to the visible picture's edges and are computed from the
  // unscaled x and y.
  s.printBox = {a.Scaled(x), a.Scaled(y), a.Scaled(IntOr(a.Value(4), s.tela.Width() - x)),
                a.Scaled(IntOr(a.Value(5), s.tela.Height() - y))};
  // The size is the font's pixel size: kept to what a picture can show.
  s.printSize = std::clamp(
      a.Scaled(IntOr(a.Value(9), IntOr(a.game.Setting(SettingsLine::kTextFontSize), 10))), 1,
      kMaxGameSide);
  // Text always goes to the buffer. The box and size stay in the state, where DrawArcadeText reads
  // them.
  DrawArcadeText(a, text, s.buffer);
  // The buffer font size is set back to the scaled game setting.
  s.bufferFont.size = a.Scaled(IntOr(a.game.Setting(SettingsLine::kTextFontSize), 10));
}

}  // namespace

void RegisterArcadeShapeCommands(ArcadeTable& t) {
  // The print signature has nine slots, one per argument listed above Print.
  t.Register({"shape=", {"shape=", "shape"}, Shape, "tvvvvsp"});
  t.Register({"print", {"print", "printx", "btxt=", "boxtexto="}, Print, "tvvvvvvvv"});
}

}  // namespace varneth
