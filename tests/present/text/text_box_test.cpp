// The text box: the rich text layout (line breaks, links, floats, directives), the scroll
// arithmetic, the mouse on the page and the box's commands.
#include "present/text/text_box.h"

#include <cstring>

#include "graphics/drawing.h"
#include "present/present_fixture.h"
#include "present/screen/layout.h"
#include "support/recording_text_painter.h"

namespace varneth::testing {
namespace {

// Every character is 6 pixels wide and a line of text is as high as the font size.
using Lines = std::vector<PlacedText>;

struct Link {
  int32_t left, top, width, height;
  std::string label, target;
  friend bool operator==(const Link&, const Link&) = default;
};
void PrintTo(const Link& l, std::ostream* os) {
  *os << "{" << l.left << "," << l.top << "," << l.width << "," << l.height << "," << l.label << ","
      << l.target << "}";
}

class TextBoxTest : public PresentFixture {
 protected:
  TextBoxTest() {
    D().textPainter = &painter;
    game.Settings[SettingsLine::kTextFontSize] = "10";
    game.Settings[SettingsLine::kBackColor] = "000000";
    game.Settings[SettingsLine::kTextColor] = "FFFFFF";
    LoadLayout();
    D().style.fontSize = 10;  // line height 15
  }

  // A box 100 wide: with the 10-pixel scroll bar, a page 90 wide.
  void Lay(const std::string& text, int32_t width = 100, int32_t height = 100) {
    painter.drawn.clear();
    RichTextRequest r;
    r.text = text;
    r.width = width;
    r.height = height;
    LayoutRichText(in, r);
  }
  std::vector<Link> Links() {
    std::vector<Link> out;
    for (int32_t i = 99; i >= 60; --i) {
      const ClickArea& a = D().areas[i];
      if (a.active) out.push_back({a.left, a.top, a.width, a.height, a.label, a.target});
    }
    return out;
  }
  TextBox& B() { return TextBoxOf(in); }

  RecordingTextPainter painter{6};
};

TEST_F(TextBoxTest, WordsWrapGreedilyAndSectionSignsBreakLines) {
  struct Case {
    std::string text;
    Lines lines;
  } cases[] = {
      {"um", {{0, 0, "um"}}},
      {"aaa bbb ccc ddd eee fff", {{0, 0, "aaa bbb ccc"}, {0, 15, "ddd eee fff"}}},
      {"aa \xA7\xA7"
       "bb",
       {{0, 0, "aa"}, {0, 30, "bb"}}},
      {"aa #color,FF0000 bb", {{0, 0, "aa"}, {0, 15, "bb"}}},
      {"aa #align,meio bb", {{0, 0, "aa bb"}}},
      {"#align,right aa", {{78, 0, "aa"}}},
      {"#align,center aa #align,left", {{39, 0, "aa"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    D().textAlign = "left";
    Lay(c.text);
    EXPECT_EQ(painter.Placed(), c.lines);
  }
  Lay("um");
  EXPECT_EQ(B().page.Width(), 90);
  EXPECT_EQ(B().thumb.height, 100) << "one line: the thumb as high as the box";
  EXPECT_EQ(B().scroll.ratio, 5);
}

TEST_F(TextBoxTest, LinksGetRecordsAtTheirPlaceOnTheDrawnLine) {
  Lay("xx @ab cd|Alvo| yy @zz|outro|");
  EXPECT_EQ(Links(),
            (std::vector<Link>{{18, 0, 30, 10, "ab cd", "Alvo"}, {72, 0, 12, 10, "zz", "outro"}}));
  EXPECT_EQ(painter.Placed(), (Lines{{0, 0, "xx ab cd yy zz"}}));

  // Right-aligned, the record follows the line; a picture floating at the left pushes both.
  WritePicture("p.bmp", 20, 30, Rgb(255, 0, 0));
  Lay("#fig,p.bmp,,,,,,left xx @ab|s|");
  EXPECT_EQ(Links(), (std::vector<Link>{{38, 0, 12, 10, "ab", "s"}}));
}

TEST_F(TextBoxTest, FloatsAndMarginsEndWhenTheirHeightHasPassed) {
  WritePicture("p.bmp", 20, 30, Rgb(255, 0, 0));
  // The picture is two lines high: two lines beside it, then back to the margin.
  Lay("#fig,p.bmp,,,,,,left aaaa bbbb cccc dddd eeee ffff gggg");
  EXPECT_EQ(
      painter.Placed(),
      (Lines{{20, 0, "aaaa bbbb"}, {20, 15, "cccc dddd"}, {0, 30, "eeee ffff"}, {0, 45, "gggg"}}));
  // The named ".bmp" picture is drawn, not whatever the loading buffer held.
  EXPECT_EQ(B().page.Pixel(5, 5) & 0xFFFFFF, 0xFF0000u);

  // A named picture that does not load draws nothing, not the buffer's last picture.
  Lay("#fig,falta.png,,0,0,10,10");
  EXPECT_NE(B().page.Pixel(5, 5) & 0xFFFFFF, 0xFF0000u);

  // "posxy" indents one line only.
  Lay("#posxy,30,50 aa \xA7"
      "bb");
  EXPECT_EQ(painter.Placed(), (Lines{{30, 50, "aa"}, {0, 65, "bb"}}));

  // A picture on the right narrows the lines from the other side.
  Lay("#fig,p.bmp,,,,,,right aaaa bbbb cccc");
  EXPECT_EQ(painter.Placed(), (Lines{{0, 0, "aaaa bbbb"}, {0, 15, "cccc"}}));
  EXPECT_EQ(B().page.Pixel(75, 5) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(TextBoxTest, DirectivesInsertRegistersAndStyleTheText) {
  game.Registers[5] = "1234.5";
  game.Registers[6] = "xyz";
  game.Registers[7] = "abc";
  Lay("#$,5 #6 #$,7 #300 fim", 200);
  EXPECT_EQ(painter.Placed(), (Lines{{0, 0, "1,234.50 xyzfim"}}));

  struct Case {
    std::string text;
    std::string expected;
  } amounts[] = {{"1234.56", "1,234.56"},
                 {"-1234567.891", "-1,234,567.89"},
                 {"0", "0.00"},
                 {" 12 ", "12.00"},
                 {"abc", ""},
                 {"", ""},
                 {"999.999", "1,000.00"}};
  for (const Case& c : amounts) EXPECT_EQ(FormatAmount(c.text), c.expected) << c.text;

  // A picture link: a record with the picture's name; hovering it never underlines.
  WritePicture("p.bmp", 20, 30, Rgb(255, 0, 0));
  Lay("#fig,p.bmp,Alvo,10,5,,,,prm,ext");
  EXPECT_EQ(Links(), (std::vector<Link>{{10, 5, 20, 30, "p.bmp", "Alvo"}}));
  EXPECT_EQ(D().areas[99].pressedPicture, "prm");
}

TEST_F(TextBoxTest, ObjectPicturesDependOnWhereTheObjectIs) {
  WritePicture("chave.bmp", 20, 20, Rgb(0, 255, 0));
  game.Objs = {"chave"};
  game.ObjectRecords = {"chave", "Chave", "", "praia", "chave.bmp", "", "", ""};
  Lay("#objeto,chave,jog,0,0");
  EXPECT_TRUE(Links().empty());
  EXPECT_NE(B().page.Pixel(5, 5) & 0xFFFFFF, 0x00FF00u);
  game.ObjectRecords[3] = "jog";
  Lay("#objeto,chave,jog,0,0");
  EXPECT_EQ(Links(), (std::vector<Link>{{0, 0, 20, 20, "chave.bmp", "chave"}}));
  EXPECT_EQ(B().page.Pixel(5, 5) & 0xFFFFFF, 0x00FF00u);
}

TEST_F(TextBoxTest, TheScrollBarShrinksWithLongTextsButKeepsTwentyPixels) {
  EXPECT_EQ(SizeScrollBar(100, 100).thumbHeight, 100);
  EXPECT_EQ(SizeScrollBar(100, 300).thumbHeight, 60);
  ScrollSizes longText = SizeScrollBar(100, 1000);
  EXPECT_EQ(longText.ratio, 12);
  EXPECT_EQ(longText.thumbHeight, 25);
  ScrollSizes lowBox = SizeScrollBar(10, 50);
  EXPECT_EQ(lowBox.thumbHeight, 10) << "a box lower than 20 keeps its whole height";
}

TEST_F(TextBoxTest, WheelThumbAndPageStayWithinTheTrack) {
  auto scroll = [&] {
    B().scroll = {6, 40, 0, 0};
    B().wheelRemainder = 0;
  };
  scroll();
  BoxWheel(in, -120);
  EXPECT_EQ(B().scroll.thumbPos, 6);
  EXPECT_EQ(B().scroll.offset, 36);
  for (int i = 0; i < 6; ++i) BoxWheel(in, -120);
  EXPECT_EQ(B().scroll.thumbPos, 40);
  EXPECT_EQ(B().scroll.offset, 240);
  scroll();
  BoxWheel(in, 120);
  EXPECT_EQ(B().scroll.offset, 0) << "away from the user at the top";
  // A touchpad's small deltas add up to a notch.
  BoxWheel(in, -60);
  EXPECT_EQ(B().scroll.thumbPos, 3);
  BoxWheel(in, -20);
  BoxWheel(in, -40);
  EXPECT_EQ(B().scroll.thumbPos, 6);

  scroll();
  PlacePage(B().scroll, 50);
  EXPECT_EQ(B().scroll.offset, 0) << "dragging down at the top";
  PlacePage(B().scroll, -100);
  EXPECT_EQ(B().scroll.thumbPos, 16);
  EXPECT_EQ(B().scroll.offset, 100);
  PlacePage(B().scroll, -1000);
  EXPECT_EQ(B().scroll.offset, 240);
  PlaceThumb(B().scroll, -5);
  EXPECT_EQ(B().scroll.offset, 0);

  BoxDrag drag;
  scroll();
  BoxThumbPressed(drag, 3);
  BoxThumbMoved(in, drag, 13);
  EXPECT_EQ(B().scroll.thumbPos, 10);
  EXPECT_EQ(B().scroll.offset, 60);
}

TEST_F(TextBoxTest, PageKeysMoveTheTextByTheBoxHeight) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "linha \xA7";
  Lay(text);
  ASSERT_GT(B().scroll.travel, 0);
  BoxPageKey(in, +1);
  EXPECT_EQ(B().scroll.offset, 100);
  BoxPageKey(in, -1);
  EXPECT_EQ(B().scroll.offset, 0);
}

TEST_F(TextBoxTest, AReleaseOverALinkAfterADragRunsTheLink) {
  WriteScript("alvo", "reg= 9,clicado\n");
  std::string text;
  for (int i = 0; i < 10; ++i) text += "linha \xA7 ";
  text += "@fim|alvo| ";
  for (int i = 0; i < 10; ++i) text += "\xA7linha ";
  Lay(text);
  ASSERT_EQ(Links(), (std::vector<Link>{{0, 150, 18, 10, "fim", "alvo"}}));
  // Pointer positions are the page's own, as the text picture reports them.
  BoxDrag drag;
  EXPECT_EQ(BoxPageMoved(in, drag, 80, 90), 0);
  EXPECT_EQ(BoxPagePressed(in, drag, 80, 90), 4) << "no link under the pointer: a drag";
  EXPECT_EQ(BoxPageMoved(in, drag, 80, 10), 4);
  EXPECT_EQ(B().scroll.offset, 80);
  EXPECT_EQ(B().scroll.thumbPos, 80 / B().scroll.ratio);
  // The link scrolled into view comes under the pointer.
  EXPECT_EQ(BoxPageMoved(in, drag, 2, 152), 4);
  EXPECT_EQ(D().areas.hovered, 99);
  BoxPageReleased(in, drag, 2, 152);
  EXPECT_FALSE(drag.on);
  EXPECT_EQ(game.Registers[9], "clicado");
  EXPECT_EQ(D().clickOffset.x, 2);
  EXPECT_EQ(D().clickOffset.y, 2);
}

TEST_F(TextBoxTest, HoverUnderlinesTextLinksInStyleTwo) {
  RichTextRequest r;
  r.text = "@ab|s|";
  r.width = 100;
  r.height = 100;
  r.linkStyle = "2";
  LayoutRichText(in, r);
  BoxDrag drag;
  uint64_t before = B().generation;
  EXPECT_EQ(BoxPageMoved(in, drag, 3, 3), 1);
  EXPECT_GT(B().generation, before);
  EXPECT_EQ(B().page.Pixel(3, 9) & 0xFFFFFF, 0xFFFFFFu);
}

// The page drawn again from its steps without the text, which the fixed painter leaves out of the
// bitmap too.
Bitmap Redrawn(const TextBox& b) {
  Bitmap out(b.page.Width(), b.page.Height(), 0);
  for (const PageStep& s : b.pageDrawing.steps) {
    if (s.kind == PageStep::Kind::kFill || s.kind == PageStep::Kind::kLine)
      FillRect(out, s.rect, s.colour);
    if (s.kind == PageStep::Kind::kPicture) StretchPicture(*s.picture, out, s.rect, s.transparent);
  }
  return out;
}

bool SamePixels(const Bitmap& a, const Bitmap& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() &&
         std::memcmp(a.Data(), b.Data(), a.ByteSize()) == 0;
}

TEST_F(TextBoxTest, ThePageKeepsItsDrawingStepsInOrderAndBounded) {
  WritePicture("p.bmp", 4, 4, Rgb(255, 0, 0));
  WritePicture("q.bmp", 4, 4, Rgb(0, 255, 0));
  WritePicture("m.bmp", 4, 4, Rgb(255, 0, 255));
  WriteScript("alvo", "reg= 9,clicado\n");
  RichTextRequest r;
  r.text = "@ab|s| cc #fig,p.bmp,alvo,50,60,20,20,,q.bmp #fig,m.bmp,,0,0,30,30 #color,FF0000 dd";
  r.width = 100;
  r.height = 30;  // the page grows under the picture
  r.linkStyle = "2";
  LayoutRichText(in, r);
  const PageDrawing& drawing = B().pageDrawing;
  ASSERT_TRUE(drawing.complete);
  std::vector<PageStep::Kind> kinds;
  for (const PageStep& s : drawing.steps) kinds.push_back(s.kind);
  using K = PageStep::Kind;
  EXPECT_EQ(kinds,
            (std::vector<K>{K::kFill, K::kFill, K::kPicture, K::kPicture, K::kText, K::kText}));
  EXPECT_EQ(drawing.steps[1].rect, (Rect{0, 30, 90, 65}));
  EXPECT_EQ(B().page.Height(), 95);
  EXPECT_TRUE(drawing.steps[3].transparent);
  // The text runs are the ones the painter wrote, with their font.
  EXPECT_EQ(painter.Placed(), (Lines{{0, 0, "ab cc"}, {0, 15, "dd"}}));
  EXPECT_EQ(drawing.steps[4].text, "ab cc");
  EXPECT_EQ(drawing.steps[5].rect, (Rect{0, 15, 0, 0}));
  EXPECT_EQ(drawing.steps[5].font.color, Rgb(255, 0, 0));
  EXPECT_TRUE(SamePixels(Redrawn(B()), B().page));

  // Hovering the link underlines it; pressing the picture link draws its pressed picture and the
  // release its own again. Done over and over, the steps do not pile up.
  BoxDrag drag;
  size_t after = 0;
  for (int round = 0; round < 50; ++round) {
    BoxPageMoved(in, drag, 3, 3);
    BoxPageMoved(in, drag, 55, 65);
    BoxPagePressed(in, drag, 55, 65);
    if (round == 0) {
      EXPECT_EQ(B().page.Pixel(55, 65) & 0xFFFFFF, 0x00FF00u);
      EXPECT_TRUE(SamePixels(Redrawn(B()), B().page));
    }
    BoxPageReleased(in, drag, 55, 65);
    if (round == 0) after = drawing.steps.size();
  }
  EXPECT_EQ(game.Registers[9], "clicado");
  EXPECT_EQ(drawing.steps.size(), after);
  EXPECT_TRUE(SamePixels(Redrawn(B()), B().page));

  // A text of more lines than the steps may hold: the page is then shown from its bitmap alone.
  std::string many;
  for (int i = 0; i < 140000; ++i) many += "#posxy,0,0 a ";
  Lay(many);
  EXPECT_FALSE(drawing.complete);
  EXPECT_TRUE(drawing.steps.empty());
  // A new layout starts a new list.
  Lay("aa");
  EXPECT_TRUE(drawing.complete);
  EXPECT_EQ(drawing.steps.size(), 2u);
}

TEST_F(TextBoxTest, AlignRefusesOtherValuesWithATraceMessage) {
  Execute("align= meio");
  EXPECT_EQ(in.TraceText, "   0: align= meio <--- alinhamento incorreto");
  EXPECT_EQ(D().textAlign, "left");
  Execute("align= right");
  EXPECT_EQ(D().textAlign, "right");
}

TEST_F(TextBoxTest, CommandsSetTheBoxUp) {
  Execute("texto ab");
  Execute("txt+ cd");
  EXPECT_EQ(D().memo3, "abcd");
  Execute("texto= x");
  EXPECT_EQ(D().memo3, "x");

  Execute("scrollbar off,20");
  EXPECT_EQ(B().scrollbarMode, ScrollbarMode::kOff);
  EXPECT_EQ(B().scrollbarWidth, 20);
  Execute("scrollbar on");
  EXPECT_EQ(B().scrollbarWidth, 20) << "an empty width keeps it";
  Execute("scrollbar zz,x");
  EXPECT_EQ(B().scrollbarMode, ScrollbarMode::kShown);
  EXPECT_EQ(B().scrollbarWidth, 10);

  Execute("fndmemo on,,fundo.bmp");
  EXPECT_TRUE(B().backgroundShown);
  EXPECT_EQ(B().transparentColour, Rgb(255, 0, 255));
  Execute("fndmemo off");
  EXPECT_FALSE(B().backgroundShown);
  EXPECT_EQ(B().backgroundPicture, "fundo.bmp");
  Execute("fndmemo on,00FF00");
  EXPECT_EQ(B().transparentColour, Rgb(0, 255, 0));
  EXPECT_EQ(B().backgroundPicture, "");

  Execute("margem 5,6,7,8");
  EXPECT_EQ(B().margins.left, 5);
  EXPECT_EQ(B().margins.right, 6);
  EXPECT_EQ(B().margins.top, 7);
}

TEST_F(TextBoxTest, MemoShowsTheMessageLinesAndAFreshRunHidesIt) {
  D().layout.msgText = "um\r\ndois";
  Execute("memo $");
  EXPECT_EQ(painter.Placed(), (Lines{{0, 0, "um"}, {0, 15, "dois"}}));
  EXPECT_EQ(B().panel.width, D().layout.abok1.width);
  EXPECT_TRUE(BoxShown(in, BoxWindow::kMain));

  WriteScript("outro", "reg= 1,x\n");
  Run("outro");
  EXPECT_FALSE(BoxShown(in, BoxWindow::kMain));
  Execute("fndmemo on");
  Execute("memo a,0,0,100,100");
  Run("outro");
  EXPECT_TRUE(BoxShown(in, BoxWindow::kMain)) << "the background switch keeps the box";

  // Outside models "1" and "4" nothing shows.
  Execute("fndmemo off");
  Run("outro");
  SetDisplayModel(in, "0");
  Execute("memo abc");
  EXPECT_FALSE(BoxShown(in, BoxWindow::kMain));
}

TEST_F(TextBoxTest, TheScrollBarWidthAndTheGamesSizesAreKeptInBounds) {
  Execute("scrollbar ,20");
  Lay("aa", 100, 100);
  EXPECT_EQ(B().page.Width(), 80);
  EXPECT_EQ(B().track.left, 80);
  EXPECT_EQ(B().track.width, 20);
  Lay("aa", 5, 100);
  EXPECT_EQ(B().page.Width(), 1) << "a box narrower than its scroll bar";
  Execute("scrollbar ,10");

  Lay("#size,100000000 aa #posxy,0,2000000000 bb #fig,p.bmp,,0,0,100000,100000", 2000000000,
      2000000000);
  EXPECT_LE(int64_t{B().page.Width()} * B().page.Height(), kMaxPicturePixels);
  EXPECT_LE(B().page.Height(), 65536);
  Lay("#input,3,,0,0,999999999,-5 aa");
  EXPECT_LE(D().layout.inputReg.area.width, kMaxGameSide);
  EXPECT_GE(D().layout.inputReg.area.height, 0);
}

TEST_F(TextBoxTest, TheInputDirectivePlacesTheRegisterFieldInTheText) {
  Lay("aa \xA7#input,7,guarda,5,0,40,20 bb");
  EXPECT_TRUE(D().layout.inputReg.area.visible);
  EXPECT_TRUE(B().inputInBox);
  EXPECT_EQ(B().inputLineTop, 15);
  EXPECT_EQ(B().inputX, 5);
  // The words go on right of the field.
  EXPECT_EQ(painter.Placed(), (Lines{{0, 0, "aa"}, {47, 15, "bb"}}));
}

}  // namespace
}  // namespace varneth::testing
