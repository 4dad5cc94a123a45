// The message commands, "print" and its relatives, the captions and the clear commands.
#include <algorithm>

#include "engine/commands.h"
#include "engine/text.h"
#include "graphics/drawing.h"
#include "present/html/html_page.h"
#include "present/screen/layout.h"
#include "present/screen/monitor_state.h"
#include "present/screen/surface.h"
#include "present/text/shown_text.h"
#include "present/text/text_output.h"

namespace varneth {
namespace {

// Copies the current style's font into the canvas font. A later "linefeed" on the canvas steps by
// the size of the font that was last copied here.
void SetModel3Font(Display& d) { d.telMod3Font = d.style.Font(); }

// "msg=", "msg+": the whole rest of the line is the text.
void Message(Interpreter& in) {
  Display& d = DisplayOf(in);
  // "msg+" appends and "msg=" replaces. On the canvas the same flag also decides whether anything
  // is drawn at all.
  bool add = in.CommandWord == "msg+";
  std::string text = in.ExpandRegValue(in.Args[1]);
  // The trace shows only the first five characters of the expanded value.
  in.Trace(text.substr(0, 5) + "...");
  // An empty replacing message only adds a warning to the trace. The command still runs on, so the
  // branches below write the empty text.
  if (text.empty() && !add) in.Trace("<-Falta texto!!!");
  DisplayModel model = in.game.Model();
  // OfferShownText gets the text before its markup is expanded. On the canvas only a replacing
  // message is offered, because "msg+" draws nothing there.
  if (model == DisplayModel::kTypedText || model == DisplayModel::kPictureScreen ||
      model == DisplayModel::kHtmlPage || (model == DisplayModel::kCanvas && !add))
    OfferShownText(in, text);
  // Markup is expanded after the offer above, so every branch below writes the expanded text.
  text = in.ExpandAllMarkup(text);
  if (model == DisplayModel::kTypedText) {
    // Model 0 text goes through WriteToMemo0, which applies the memo's current text effect.
    WriteToMemo0(in, text);
  } else if (model == DisplayModel::kPictureScreen) {
    if (add)
      d.layout.msgText += text;
    else
      d.layout.msgText = text;
    // TextChanged lets the view copy the new message text into its memo.
    d.TextChanged();
  } else if (model == DisplayModel::kHtmlPage) {
    // On the HTML page "msg+" appends one line to the page, while "msg=" rebuilds the page from
    // the text.
    if (add)
      AddPageLine(in, text);
    else
      HtmlFromText(in, text);
  } else if (model == DisplayModel::kCanvas) {
    // The font is copied even for "msg+", so later line feeds follow the current style although
    // nothing is drawn.
    SetModel3Font(d);
    // Only a replacing message is drawn, at the current writing position and in the font just
    // copied.
    if (!add) d.Text().Draw(d.telMod3, d.pictureStackX, d.pictureStackY, d.telMod3Font, text);
  }
}

// "clearmsg": the model's message area emptied.
void ClearMessage(Interpreter& in) {
  Display& d = DisplayOf(in);
  DisplayModel model = in.game.Model();
  // Each model empties its own message area. On the canvas only Memo3 is emptied, and pixels
  // already drawn stay.
  if (model == DisplayModel::kTypedText) {
    d.layout.msgMd0Text.clear();
    d.TextChanged();
  } else if (model == DisplayModel::kPictureScreen) {
    d.layout.msgText.clear();
    d.TextChanged();
  } else if (model == DisplayModel::kHtmlPage) {
    // The HTML page is started again from scratch rather than having lines removed.
    StartHtmlPage(in);
  } else if (model == DisplayModel::kCanvas) {
    d.memo3.clear();
  }
}

// "linefeed": a line break in the model's message area.
void LineFeed(Interpreter& in) {
  Display& d = DisplayOf(in);
  DisplayModel model = in.game.Model();
  if (model == DisplayModel::kTypedText) {
    // The break is written as CR LF; the widget side strips the CR when it shows the text.
    WriteToMemo0(in, "\r\n");
  } else if (model == DisplayModel::kPictureScreen) {
    d.layout.msgText += "\r\n";
    d.TextChanged();
  } else if (model == DisplayModel::kHtmlPage) {
    AddPageLine(in, "<br>");
  } else if (model == DisplayModel::kCanvas) {
    // The canvas has no text to break, so the writing position moves down by one and a half font
    // sizes: size 12 gives 18 pixels. Unlike "lnfeed=", this does not grow the canvas.
    int32_t size = d.telMod3Font.size;
    d.pictureStackY += size + size / 2;
  }
}

// "lnfeed=": pixels (empty: 10); model "3" only, the canvas grows to hold the new position.
void PixelFeed(Interpreter& in) {
  Display& d = DisplayOf(in);
  // Every other model ignores the command without a trace.
  if (in.game.Model() != DisplayModel::kCanvas) return;
  std::string text = ArgValue(in, 1);
  // The sum is taken in 64 bits and then clamped, so a huge step cannot overflow. An empty
  // argument steps 10 pixels and unparsable text steps 0. Example: y 100 with "25" gives 125.
  d.pictureStackY =
      ClampCoordinate(int64_t{d.pictureStackY} + IntOr(text.empty() ? "10" : text, 0));
  // When the position passes the bottom, the canvas is resized to exactly that height, keeping its
  // width and passing BackColor for the fill.
  if (d.pictureStackY > d.telMod3.Height())
    Resize(d.telMod3, d.telMod3.Width(), d.pictureStackY, d.style.backColor);
}

// "postxt=", "postxt": left, top ("$" or empty: unchanged); model "3" only.
void WritingPosition(Interpreter& in) {
  Display& d = DisplayOf(in);
  // Models other than the canvas only get a trace note.
  if (in.game.Model() != DisplayModel::kCanvas) return in.Trace(" <--- n\xE3o est\xE1 no modo 3");
  std::string x = ArgValue(in, 1), y = ArgValue(in, 2);
  // Each coordinate is set on its own, and unparsable text gives 0. Example: "postxt=$,40" moves
  // only the top, to 40.
  if (!x.empty() && x != "$") d.pictureStackX = IntOr(x, 0);
  if (!y.empty() && y != "$") d.pictureStackY = IntOr(y, 0);
  in.Trace(IntText(d.pictureStackX) + "," + IntText(d.pictureStackY));
}

// The style letters of a canvas font that holds exactly one style.
std::string LettersOf(const FontSpec& font) {
  // A lower-case letter means that style is off. The default "biu" therefore means plain text.
  std::string letters = "biu";
  int count = font.bold + font.italic + font.underline;
  // With no style or with two or more styles set, the result stays all lower case. Only a single
  // style is marked: italic alone gives "bIu".
  if (count != 1) return letters;
  if (font.bold) letters[0] = 'B';
  if (font.italic) letters[1] = 'I';
  if (font.underline) letters[2] = 'U';
  return letters;
}

// "print" and its relatives: text, left, top, width, height, colour, style, background, size.
void Print(Interpreter& in) {
  Display& d = DisplayOf(in);
  DisplayModel model = in.game.Model();
  // "$" is tested on the raw argument, so it stays literal and skips markup expansion. For the
  // writer it means the whole of Memo3.
  std::string text = in.Args[1] == "$" ? "$" : ArgValue(in, 1);
  if (text != "$") text = in.ExpandAllMarkup(text);
  in.Trace(text.substr(0, 5));

  std::string leftText = ArgValue(in, 2), topText = ArgValue(in, 3);
  // The picture screen puts a missing left or top at 0 instead of at the writing position.
  if (model == DisplayModel::kPictureScreen) {
    if (leftText.empty()) leftText = "0";
    if (topText.empty()) topText = "0";
  }
  // Elsewhere an empty or "$" coordinate takes the writing position, and unparsable text gives 0.
  int32_t left = leftText.empty() || leftText == "$" ? d.pictureStackX : IntOr(leftText, 0);
  int32_t top = topText.empty() || topText == "$" ? d.pictureStackY : IntOr(topText, 0);

  std::string widthText = ArgValue(in, 4), heightText = ArgValue(in, 5);
  int32_t width = 0, height = 0;
  if (model == DisplayModel::kMonitor) {
    const MonitorState& m = MonitorOf(in);
    // The Monitor defaults width and height to its design size, then scales all four values and
    // clamps them. Example: scale 1.5 turns left 100 into 150.
    width = IntOr(widthText, m.designWidth);
    height = IntOr(heightText, m.designHeight);
    auto scaled = [&](int32_t v) {
      return static_cast<int32_t>(
          std::clamp(v * m.scale, double{-kMaxCoordinate}, double{kMaxCoordinate}));
    };
    left = scaled(left);
    top = scaled(top);
    width = scaled(width);
    height = scaled(height);
  } else if (model == DisplayModel::kCanvas) {
    // On the canvas an empty width runs from the writing position's x, not from `left`, to the
    // right edge: canvas width 640 and x 40 give 600. Unparsable text gives the full width.
    width = widthText.empty() ? d.telMod3.Width() - d.pictureStackX
                              : IntOr(widthText, d.telMod3.Width());
    height = heightText.empty() ? d.telMod3.Height() - d.pictureStackY
                                : IntOr(heightText, d.telMod3.Height());
  } else {
    // Other models run from the given corner to the panel's edge. The difference is computed in 64
    // bits and clamped.
    width = IntOr(widthText, ClampCoordinate(int64_t{d.layout.panTel.width} - left));
    height = IntOr(heightText, ClampCoordinate(int64_t{d.layout.panTel.height} - top));
  }
  std::string sizeText = ArgValue(in, 9);
  int32_t size = IntOr(sizeText, d.style.fontSize);
  // The size is kept as PrintFontSize, which MonitorPrint reads for its layout.
  d.printFontSize = size;
  in.Trace("," + IntText(left) + "," + IntText(top) + "," + IntText(width) + "," + IntText(height));

  std::string colour = ArgValue(in, 6);
  if (colour.empty()) colour = ColorText(d.style.textColor);
  std::string letters = ArgValue(in, 7);
  // Missing style letters come from the font of the current drawing surface, or from the screen
  // font when there is none.
  if (letters.empty()) {
    const DrawingSurface surface = CurrentSurface(in);
    letters = LettersOf(surface ? *surface.font : d.screenFont);
  }
  std::string background = ArgValue(in, 8);
  if (background.empty()) background = ColorText(d.style.backColor);
  in.Trace("," + colour + "," + letters + "," + background + "," + IntText(size));

  // Brace order follows the struct's fields: height comes before width, and top before left.
  WrappedText w{text, colour, Canvas::kScreen, size, height, width, top, left, background, letters};
  if (model == DisplayModel::kMonitor) {
    // The Monitor writes in the text style; the colours above only reach the trace.
    MonitorState& m = MonitorOf(in);
    // MonitorPrint lays the text out in this stored rectangle, so the four values must be set
    // before the call.
    m.textLeft = left;
    m.textTop = top;
    m.textWidth = width;
    m.textHeight = height;
    MonitorPrint(in, text);
  } else if (model == DisplayModel::kCanvas) {
    // The same layout is redirected onto the model 3 canvas.
    w.target = Canvas::kModel3;
    DrawWrappedText(in, w);
  } else if (model == DisplayModel::kPictureScreen) {
    // Memo3 receives the message box text first, so "print $" draws whatever the message box
    // holds. In any other model the command only traces its values.
    d.memo3 = d.layout.msgText;
    DrawWrappedText(in, w);
  }
}

// "legenda=", "subtitle=": text, left, top, width, height, font name, size, colour, shadow colour.
void Caption(Interpreter& in) {
  Display& d = DisplayOf(in);
  Layout& l = d.layout;
  std::string text = ArgValue(in, 1);
  // An empty argument becomes a fixed default text before markup expansion. A "$" after expansion
  // takes Memo3 instead.
  if (text.empty()) text = "Sem texto.";
  text = in.ExpandAllMarkup(text);
  if (text == "$") text = d.memo3;
  int32_t n[4];
  // Left, top, width and height are read from arguments 2 to 5, and unparsable values give 0.
  for (int i = 0; i < 4; ++i) n[i] = IntOr(ArgValue(in, 2 + i), 0);
  in.Trace(text + "," + IntText(n[0]) + "," + IntText(n[1]) + "," + IntText(n[2]) + "," +
           IntText(n[3]));
  DisplayModel model = in.game.Model();
  // Only the picture screen and the Monitor have captions; other models stop after the trace.
  if (model != DisplayModel::kPictureScreen && model != DisplayModel::kMonitor) return;
  bool monitor = model == DisplayModel::kMonitor;
  MonitorState& m = MonitorOf(in);
  Area& legda = monitor ? m.legda : l.legda;
  Area& sombra = monitor ? m.sombra : l.sombra;
  // The size defaults to 1. On the Monitor, positions and size are scaled and truncated toward
  // zero: scale 1.5 turns size 9 into 13.
  int32_t size = IntOr(ArgValue(in, 7), 1);
  if (monitor) {
    for (int32_t& v : n) v = static_cast<int32_t>(v * m.scale);
    size = static_cast<int32_t>(size * m.scale);
  }
  std::string colour = ArgValue(in, 8), shadow = ArgValue(in, 9);
  legda.left = n[0];
  legda.top = n[1];
  legda.width = n[2];
  legda.height = n[3];
  legda.visible = true;
  legda.font.name = ArgValue(in, 6);
  legda.font.size = size;
  // An empty colour argument keeps the colour the caption or shadow already had.
  if (!colour.empty()) legda.font.color = ColorFromText(colour);
  if (!shadow.empty()) sombra.font.color = ColorFromText(shadow);
  legda.font.bold = d.style.bold;
  legda.font.italic = legda.font.italic || d.style.italic;
  legda.font.underline = legda.font.underline || d.style.underline;
  (monitor ? m.captionAlign : l.captionAlign) = d.textAlign;
  (monitor ? m.captionText : l.captionText) = text;
  // The shadow copies the caption's geometry, font and text settings, then gets back its own
  // colour, which is saved here before the copy overwrites it.
  uint32_t shadowColour = sombra.font.color;
  sombra = legda;
  sombra.font.color = shadowColour;
  // On the Monitor the shadow is always offset; on the picture screen only when it shows.
  if (monitor || shadowColour != legda.font.color) {
    // The shadow sits 2 pixels lower and 2 pixels further left: a caption at 100,50 gets its
    // shadow at 98,52.
    sombra.top += 2;
    sombra.left -= 2;
  }
  // LayoutChanged lets the view apply both caption labels.
  d.LayoutChanged();
}

// "cleartxt", "clear$": Memo3 emptied; in model "1" the message box too.
void ClearText(Interpreter& in) {
  Display& d = DisplayOf(in);
  // Memo3 is emptied in every model.
  d.memo3.clear();
  if (in.game.Model() == DisplayModel::kPictureScreen) {
    d.layout.msgText.clear();
    d.TextChanged();
  }
}

// Empty text keeps `fallback`; any other text is parsed as a colour.
uint32_t ColourOr(const std::string& text, uint32_t fallback) {
  return text.empty() ? fallback : ColorFromText(text);
}

// "cls", "cleartela", "clearscreen": colour (empty: BackColor).
void ClearPictureScreen(Interpreter& in) {
  Display& d = DisplayOf(in);
  // The colour defaults to BackColor when the argument is empty.
  uint32_t colour = ColourOr(ArgValue(in, 1), d.style.backColor);
  if (in.game.Model() == DisplayModel::kMonitor) {
    MonitorState& m = MonitorOf(in);
    // The Monitor resets its font from the style, with the size multiplied by its scale, before
    // filling its buffer.
    m.font = d.style.Font();
    m.font.size = static_cast<int32_t>(d.style.fontSize * m.scale);
    m.buffer.Fill(colour);
  } else {
    // The screen brush and font are reset from the style. The buffer and the visible screen take
    // the argument's colour, while the canvas always takes BackColor and Tela3 becomes a copy of
    // it.
    d.screenBrush = colour;
    d.screenFont.color = d.style.textColor;
    d.screenFont.name = d.style.fontName;
    d.screenFont.size = d.style.fontSize;
    d.screenBuffer.Fill(colour);
    d.tela.Fill(colour);
    d.telMod3.Fill(d.style.backColor);
    d.tela3 = d.telMod3;
  }
  d.PicturesChanged();
}

// The rectangle of arguments 2 to 5; empty or broken values cover `whole` from its corner.
Rect RectOf(Interpreter& in, int32_t width, int32_t height) {
  // Left and top default to 0; width and height default to the given size, without subtracting the
  // corner.
  return {IntOr(ArgValue(in, 2), 0), IntOr(ArgValue(in, 3), 0), IntOr(ArgValue(in, 4), width),
          IntOr(ArgValue(in, 5), height)};
}

// "clearbuf", "clearbuff": colour, left, top, width, height of ScreenBuffer.
void ClearScreenBuffer(Interpreter& in) {
  Display& d = DisplayOf(in);
  uint32_t colour = ColourOr(ArgValue(in, 1), d.style.backColor);
  // On the Monitor the whole buffer is filled and the rectangle arguments are ignored.
  if (in.game.Model() == DisplayModel::kMonitor) return MonitorOf(in).buffer.Fill(colour);
  FillRect(d.screenBuffer, RectOf(in, d.layout.panTel.width, d.layout.panTel.height), colour);
}

// "clearpan", "clearpainel": colour, left, top, width, height of the backdrop.
void ClearBackdrop(Interpreter& in) {
  Display& d = DisplayOf(in);
  uint32_t colour = ColourOr(ArgValue(in, 1), d.style.backColor);
  FillRect(d.backdrop, RectOf(in, d.backdrop.Width(), d.backdrop.Height()), colour);
  d.PicturesChanged();
}

// "clearfunc", "clearfnc": colour (empty: settings line 94) or "now".
void ClearPanel(Interpreter& in) {
  Display& d = DisplayOf(in);
  std::string text = ArgValue(in, 1);
  // The panel colour comes from the settings line, or from BackColor when that line is empty.
  uint32_t panelColour = ColourOr(in.game.Setting(SettingsLine::kPanelColor), d.style.backColor);
  // "now" fills both the panel buffer and the visible panel picture in the settings colour, then
  // has the view repaint.
  if (text == "now") {
    d.panelBuffer.Fill(panelColour);
    d.telCmd.Fill(panelColour);
    d.PicturesChanged();
    return;
  }
  // Otherwise only the panel buffer is filled, with the argument's colour or the settings colour.
  d.panelBuffer.Fill(text.empty() ? panelColour : ColorFromText(text));
}

void ClearAll(Interpreter& in) { ClearScreen(in); }

}  // namespace

void RegisterTextCommands(Dispatcher& d) {
  // Each entry gives the main name, the command words that share a handler, the handler and one
  // "v" per value argument. "msg=" and "msg+" share Message, which tells them apart by
  // CommandWord.
  d.Register({"msg=", {"msg=", "msg+"}, Message, "v"});
  d.Register({"clearmsg", {"clearmsg"}, ClearMessage, ""});
  d.Register({"linefeed", {"linefeed"}, LineFeed, ""});
  d.Register({"lnfeed=", {"lnfeed="}, PixelFeed, "v"});
  d.Register({"postxt=", {"postxt=", "postxt"}, WritingPosition, "vv"});
  d.Register({"print",
              {"print", "print=", "printx", "btxt", "btxt=", "boxtexto", "boxtexto="},
              Print,
              "vvvvvvvvv"});
  d.Register({"legenda=", {"legenda=", "subtitle="}, Caption, "vvvvvvvvv"});
  d.Register({"cleartxt", {"cleartxt", "clear$"}, ClearText, ""});
  d.Register({"cls", {"cls", "cleartela", "clearscreen"}, ClearPictureScreen, "v"});
  d.Register({"clearbuf", {"clearbuf", "clearbuff"}, ClearScreenBuffer, "vvvvv"});
  d.Register({"clearpan", {"clearpan", "clearpainel"}, ClearBackdrop, "vvvvv"});
  d.Register({"clearfunc", {"clearfunc", "clearfnc"}, ClearPanel, "v"});
  d.Register({"cleartotal", {"cleartotal"}, ClearAll, ""});
}

}  // namespace varneth
