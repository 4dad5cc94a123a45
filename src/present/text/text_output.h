// Text on the screen: the model's message areas, the word-wrapping canvas writer, and colours
// written back as RRGGBB texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/interpreter.h"
#include "present/screen/display.h"

namespace varneth {

// A widget colour as the six-digit RRGGBB text that scripts and pages use.
std::string ColorText(uint32_t argb);

// The surfaces the canvas writer draws on.
enum class Canvas { kScreen, kModel3, kPanel, kBackdrop, kMap, kMonitor };

// What DrawWrappedText writes, and where.
struct WrappedText {
  std::string text;    // "$": the whole of Memo3
  std::string colour;  // RRGGBB; empty: TextColor
  Canvas target = Canvas::kScreen;
  int32_t fontSize = 0;  // 0: TextFontSize
  int32_t height = 0;    // 0: to the target's bottom
  int32_t width = 0;     // 0: to the target's right edge
  int32_t top = 0, left = 0;
  std::string background = "0";  // RRGGBB; "0": BackColor, which leaves the surface as it is
  std::string style;             // style letters; empty: "biu"
};

// An inline link of a text, written "@" label "|" target "|", as the object lists write them.
struct InlineLink {
  std::string label, target;
};
// Takes the inline link at the front of `text` off it, when one is there. The label may hold
// blanks; a link without its closing bar takes the rest of the text as its target.
std::optional<InlineLink> TakeLink(std::string& text);
// The same on a view, which moves past the link: long texts are taken apart in linear time.
std::optional<InlineLink> TakeLink(std::string_view& text);

// The word-wrapping writer: words wrap at the width, a section sign (or a line break) starts a
// new line, and "@label|target|" words become links with a click area of the target's group.
void DrawWrappedText(Interpreter& in, WrappedText what);

// "print" in model "4": the text laid out in MonitorTextRect of the Monitor buffer at
// PrintFontSize times the Monitor's scale. Words wrap, a section sign starts a new line, text
// below the rectangle is dropped, and each "@label|target|" link gets a record of "tel".
void MonitorPrint(Interpreter& in, const std::string& text);

// The text of a text block, shown the way the display model shows text.
void ShowBlockText(Interpreter& in, const std::string& text);
// Text written into the typed-text memo of model "0" through the text effect: the typewriter
// (empty), at once ("direto", "direct"), line by line up from the bottom ("scrollup"), or kept at
// the bottom ("down", "botton").
void WriteToMemo0(Interpreter& in, const std::string& text);
// "cleartotal": every text and picture area of the game page emptied.
void ClearScreen(Interpreter& in);

void RegisterTextCommands(Dispatcher& dispatcher);
void RegisterStyleCommands(Dispatcher& dispatcher);
void RegisterScreenLinkCommands(Dispatcher& dispatcher);
// "efeito=" and "veltec=".
void RegisterTextEffectCommands(Dispatcher& dispatcher);

}  // namespace varneth
