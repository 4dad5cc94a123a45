// The text style commands: font, size, style letters, colours, line spacing and the link
// underline, and the picture screen's colours and font for the next link texts.
#include "engine/commands.h"
#include "engine/text.h"
#include "present/screen/layout.h"
#include "present/screen/monitor_state.h"
#include "present/text/text_output.h"

namespace varneth {
namespace {

// "fonte=", "font=", "fonte", "font": name, size, colour, bold, italic, underline.
void Font(Interpreter& in) {
  TextStyle& s = DisplayOf(in).style;
  std::string name = ArgValue(in, 1), size = ArgValue(in, 2), colour = ArgValue(in, 3);
  if (!name.empty()) s.fontName = name;
  if (!size.empty()) s.fontSize = StrictInt(size, NotAnInteger::kNotAValidNumber);
  if (!colour.empty()) s.textColor = ColorFromText(colour);
  s.bold = !ArgValue(in, 4).empty();
  s.italic = !ArgValue(in, 5).empty();
  s.underline = !ArgValue(in, 6).empty();
  in.Trace(name + "," + size + "," + colour + "," + (s.bold ? "bold," : "normal,") +
           (s.italic ? "italic," : "normal,") + (s.underline ? "undelined," : "normal"));
}

// "fntface=": font name (empty: settings line 15) of the text style and the message areas.
void FontFace(Interpreter& in) {
  Display& d = DisplayOf(in);
  std::string name = ArgValue(in, 1);
  if (name.empty()) name = in.game.Setting(SettingsLine::kTextFontName);
  in.Trace(name);
  d.style.fontName = name;
  d.layout.msgMd0.font.name = name;
  d.layout.msg.font.name = name;
  d.LayoutChanged();
}

// "fntsize=": size (empty or not a number: settings line 16).
void FontSize(Interpreter& in) {
  Display& d = DisplayOf(in);
  std::string text = ArgValue(in, 1);
  int32_t size = IntOr(text, SettingInt(in.game, SettingsLine::kTextFontSize, d.style.fontSize));
  in.Trace(IntText(size));
  d.style.fontSize = size;
  d.layout.msgMd0.font.size = size;
  d.layout.msg.font.size = size;
  d.LayoutChanged();
}

// "fntsty=": style letters (empty: "biu") for the message areas and the picture screen.
void FontStyle(Interpreter& in) {
  Display& d = DisplayOf(in);
  std::string letters = ArgValue(in, 1);
  if (letters.empty()) letters = "biu";
  in.Trace(letters);
  FontSpec flags;
  ApplyStyleLetters(letters, flags);
  d.style.bold = flags.bold;
  d.style.italic = flags.italic;
  d.style.underline = flags.underline;
  for (FontSpec* font : {&d.layout.msgMd0.font, &d.layout.msg.font, &d.screenFont})
    ApplyStyleLetters(letters, *font);
  d.LayoutChanged();
}

// "cortxt=", "corfnd=", "corlnk=", "corvzk=": colour (empty: settings line 19, 18, 20 or 21).
void Colour(Interpreter& in) {
  Display& d = DisplayOf(in);
  const std::string& word = in.CommandWord;
  size_t line = word == "cortxt="   ? SettingsLine::kTextColor
                : word == "corfnd=" ? SettingsLine::kBackColor
                : word == "corlnk=" ? SettingsLine::kLinkColor
                                    : SettingsLine::kVisitedLinkColor;
  std::string text = ArgValue(in, 1);
  if (text.empty()) text = in.game.Setting(line);
  in.Trace(text);
  if (text.empty()) return;
  uint32_t colour = ColorFromText(text);
  if (line == SettingsLine::kTextColor) {
    d.style.textColor = colour;
    for (FontSpec* font : {&d.layout.msgMd0.font, &d.layout.msg.font, &d.screenFont, &d.telMod3Font,
                           &MonitorOf(in).font})
      font->color = colour;
  } else if (line == SettingsLine::kBackColor) {
    d.style.backColor = colour;
    d.layout.msgMd0.color = colour;
    d.layout.msg.color = colour;
    d.screenBrush = colour;
  } else if (line == SettingsLine::kLinkColor) {
    d.style.linkColor = colour;
  } else {
    d.style.visitedLinkColor = colour;
  }
  d.LayoutChanged();
}

// "entrelinha", "poslink", "szelink" (with and without "="): pixels.
void TextSpacing(Interpreter& in) {
  Display& d = DisplayOf(in);
  const std::string& word = in.CommandWord;
  std::string text = ArgValue(in, 1);
  in.Trace(text);
  if (StartsWith(word, "entrelinha"))
    d.lineSpacing = IntOr(text, 0);
  else if (StartsWith(word, "poslink"))
    d.linkUnderlineOffset = IntOr(text, 0);
  else
    d.linkUnderlineWidth = IntOr(text, 1);
}

// "telacorfnd=", "telacortxt=", "telafntnome=", "telafntalt=": the picture screen's brush, font
// colour, font name and size for the link texts that follow.
void ScreenFont(Interpreter& in) {
  Display& d = DisplayOf(in);
  const std::string& word = in.CommandWord;
  std::string text = ArgValue(in, 1);
  in.Trace(text);
  if (word == "telacorfnd=")
    d.screenBrush = ColorFromText(text);
  else if (word == "telacortxt=")
    d.screenFont.color = ColorFromText(text);
  else if (word == "telafntnome=")
    d.screenFont.name = text;
  else
    d.screenFont.size = StrictInt(text, NotAnInteger::kNotAValidNumber);
}

}  // namespace

void RegisterStyleCommands(Dispatcher& d) {
  d.Register({"fonte=", {"fonte=", "font=", "fonte", "font"}, Font, "vvvvvv"});
  d.Register({"fntface=", {"fntface="}, FontFace, "v"});
  d.Register({"fntsize=", {"fntsize="}, FontSize, "v"});
  d.Register({"fntsty=", {"fntsty="}, FontStyle, "v"});
  d.Register({"cortxt=", {"cortxt=", "corfnd=", "corlnk=", "corvzk="}, Colour, "v"});
  d.Register({"entrelinha",
              {"entrelinha", "entrelinha=", "poslink", "poslink=", "szelink", "szelink="},
              TextSpacing,
              "v"});
  d.Register({"telacorfnd=",
              {"telacorfnd=", "telacortxt=", "telafntnome=", "telafntalt="},
              ScreenFont,
              "v"});
}

}  // namespace varneth
