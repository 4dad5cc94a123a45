// The typed-text memo of model "0" and its text effects: the typewriter, at once, lines scrolling
// up from the bottom, and text kept at the bottom.
#include <vector>

#include "engine/text.h"
#include "present/screen/display.h"
#include "present/text/text_output.h"

namespace varneth {
namespace {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    start = end + 2;
  }
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  return text;
}

// The lines the memo has room for: its height over the line height of its font.
size_t VisibleLines(const Display& d) {
  int32_t size = d.layout.msgMd0.font.size;
  int32_t step = size + size / 2;
  return step > 0 ? static_cast<size_t>(std::max(d.layout.msgMd0.height / step, 0)) : 0;
}

// The text as the memo would show it, wrapped at blanks to its width; a word wider than the
// memo is cut where it reaches the edge.
std::vector<std::string> WrappedLines(Display& d, const std::string& text) {
  // The memo's text starts a few pixels in from either side.
  int32_t width = std::max(d.layout.msgMd0.width - 8, 1);
  const FontSpec& font = d.layout.msgMd0.font;
  TextPainter& painter = d.Text();
  auto fits = [&](const std::string& s) { return painter.Measure(font, s).width <= width; };
  std::vector<std::string> out;
  for (const std::string& paragraph : SplitLines(text)) {
    std::string line;
    size_t at = 0;
    do {
      size_t blank = paragraph.find(' ', at);
      std::string word = paragraph.substr(at, blank == std::string::npos ? blank : blank - at + 1);
      at = blank == std::string::npos ? paragraph.size() : blank + 1;
      if (fits(line + word)) {
        line += word;
        continue;
      }
      if (!line.empty()) out.push_back(line);
      line.clear();
      for (char c : word) {
        if (!line.empty() && !fits(line + c)) {
          out.push_back(line);
          line.clear();
        }
        line += c;
      }
    } while (at < paragraph.size());
    out.push_back(line);
  }
  return out;
}

void Show(Display& d, std::string text) {
  d.layout.msgMd0Text = std::move(text);
  d.TextChanged();
}

// "efeito=", "effect=": the text effect of the memo; empty selects the typewriter.
void TextEffectCommand(Interpreter& in) {
  std::string name = in.ExpandRegValue(in.Args[1]);
  in.Trace(name);
  if (!name.empty() && name != "scrollup" && name != "direct" && name != "down" &&
      name != "botton" && name != "direto")
    return in.Trace(" <- efeito n\xE3o implementado");
  DisplayOf(in).textEffect = name;
}

// "veltec=": the typewriter's delay per character, in milliseconds.
void TypeDelayCommand(Interpreter& in) {
  std::string text = in.ExpandRegValue(in.Args[1]);
  int32_t delay = text.empty() ? 0 : IntOr(text, 7);
  DisplayOf(in).typeDelay = delay;
  in.Trace(IntText(delay));
}

}  // namespace

void WriteToMemo0(Interpreter& in, const std::string& text) {
  Display& d = DisplayOf(in);
  EventLoop& loop = in.platform.loop;
  loop.ProcessEvents();
  const std::string& effect = d.textEffect;
  if (effect.empty()) {
    // The typewriter: a character at a time. Input waits meanwhile, as while a sound plays to
    // its end.
    for (char c : text) {
      Show(d, d.layout.msgMd0Text + c);
      loop.Sleep(d.typeDelay);
    }
  } else if (effect == "direto" || effect == "direct") {
    Show(d, d.layout.msgMd0Text + text);
  } else if (effect == "scrollup") {
    size_t shown = VisibleLines(d);
    std::vector<std::string> lines = SplitLines(d.layout.msgMd0Text);
    if (d.layout.msgMd0Text.empty()) lines.clear();
    while (lines.size() + 1 < shown) lines.emplace_back();
    for (const std::string& line : WrappedLines(d, text)) {
      if (shown == 0) break;
      while (lines.size() < shown) lines.emplace_back();
      for (size_t i = 0; i + 1 < shown; ++i) lines[i] = lines[i + 1];
      lines[shown - 1] = line;
      Show(d, JoinLines(lines));
      loop.Sleep(d.typeDelay);
    }
  } else if (effect == "down" || effect == "botton") {
    std::vector<std::string> lines = SplitLines(d.layout.msgMd0Text + text);
    size_t shown = VisibleLines(d);
    while (lines.size() < shown) lines.insert(lines.begin(), std::string());
    while (lines.size() > shown && !lines.empty()) lines.erase(lines.begin());
    Show(d, JoinLines(lines));
  }
  // Any other effect, which only the settings can name, writes nothing.
}

void RegisterTextEffectCommands(Dispatcher& d) {
  d.Register({"efeito=", {"efeito=", "effect="}, TextEffectCommand, "v"});
  d.Register({"veltec=", {"veltec="}, TypeDelayCommand, "v"});
}

}  // namespace varneth
