// The typed-text memo of model "0" and its text effects.
#include "present/present_fixture.h"
#include "present/screen/layout.h"
#include "present/text/text_output.h"

namespace varneth::testing {
namespace {

// Counts the memo's changes as the widgets would see them.
class MemoWatcher : public DisplayView {
 public:
  explicit MemoWatcher(Display& d) : d_(d) {}
  void TextChanged() override { shown.push_back(d_.layout.msgMd0Text); }
  std::vector<std::string> shown;

 private:
  Display& d_;
};

class MemoWriterTest : public PresentFixture {
 protected:
  MemoWriterTest() {
    game.Settings[SettingsLine::kInitialDisplayModel] = "0";
    LoadLayout();
    // Four lines of a 10-point font (15 pixels each) fit; with the estimating painter a text is
    // 6 pixels a character and 1 more, so a line holds 9 characters (68 less 8 of margin).
    Layout& l = D().layout;
    l.msgMd0.height = 60;
    l.msgMd0.width = 68;
    l.msgMd0.font.size = 10;
    D().view = &watcher;
  }
  ~MemoWriterTest() override { D().view = nullptr; }

  MemoWatcher watcher{D()};
};

TEST_F(MemoWriterTest, TheTypewriterWritesACharacterAtATime) {
  int64_t before = loop.NowMs();
  Execute("msg= abc");
  EXPECT_EQ(watcher.shown, (Strings{"a", "ab", "abc"}));
  EXPECT_EQ(loop.NowMs() - before, 3 * 7);
  Execute("veltec= 20");
  EXPECT_EQ(in.TraceText, "   0: veltec= 20");
  before = loop.NowMs();
  Execute("msg= de");
  EXPECT_EQ(loop.NowMs() - before, 2 * 20);
  EXPECT_EQ(D().layout.msgMd0Text, "abcde");
  Execute("veltec= lento");
  EXPECT_EQ(in.TraceText, "   0: veltec= 7");
  Execute("veltec=");
  EXPECT_EQ(in.TraceText, "   0: veltec= 0");
}

TEST_F(MemoWriterTest, EffectNames) {
  Execute("efeito= fade");
  EXPECT_EQ(in.TraceText, "   0: efeito= fade <- efeito n\xE3o implementado");
  EXPECT_EQ(D().textEffect, "");
  Execute("effect= direto");
  EXPECT_EQ(D().textEffect, "direto");
  Execute("msg= de uma vez");
  EXPECT_EQ(watcher.shown, (Strings{"de uma vez"}));
  Execute("efeito=");
  EXPECT_EQ(D().textEffect, "") << "empty selects the typewriter";
}

TEST_F(MemoWriterTest, ScrollUpFeedsWrappedLinesFromTheBottom) {
  D().textEffect = "scrollup";
  D().layout.msgMd0Text = "velha";
  Execute("msg= um texto que ocupa linhas");
  // "velha" and two empty lines make three; each wrapped line then pushes the top one out.
  EXPECT_EQ(watcher.shown,
            (Strings{"\r\n\r\n\r\num texto ", "\r\n\r\num texto \r\nque ",
                     "\r\num texto \r\nque \r\nocupa ", "um texto \r\nque \r\nocupa \r\nlinhas"}));
  // A word wider than the memo is cut at its edge.
  watcher.shown.clear();
  Execute("msg= abcdefghijklm");
  EXPECT_EQ(watcher.shown.front(), "que \r\nocupa \r\nlinhas\r\nabcdefghi");
  EXPECT_EQ(D().layout.msgMd0Text, "ocupa \r\nlinhas\r\nabcdefghi\r\njklm");
}

TEST_F(MemoWriterTest, DownKeepsTheTextAtTheBottom) {
  D().textEffect = "down";
  Execute("msg= fim");
  EXPECT_EQ(D().layout.msgMd0Text, "\r\n\r\n\r\nfim");
  Execute(
      "msg= \xA7"
      "a\xA7"
      "b\xA7"
      "c");
  EXPECT_EQ(D().layout.msgMd0Text, "fim\r\na\r\nb\r\nc");
}

TEST_F(MemoWriterTest, AnUnknownEffectFromTheSettingsWritesNothing) {
  D().textEffect = "fade";
  Execute("msg= nada");
  EXPECT_EQ(D().layout.msgMd0Text, "");
}

}  // namespace
}  // namespace varneth::testing
