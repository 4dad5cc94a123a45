// The chat panel offscreen: Enter in Frase sends its text, replies show in Texto as plain text in
// their attributes, and Texto follows the history's bound.
#include "online/widgets/chat_panel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextBlock>

#include "fake_transport.h"
#include "graphics/contrast.h"
#include "online/online_state.h"
#include "present/present_fixture.h"

namespace varneth::testing {
namespace {

using online::testing::FakeTransport;

// Sends the press and the release of Return straight to the widget, with "\r" as their text, so
// the key arrives without depending on focus or on which window is active.
void PressEnter(QWidget* widget) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(widget, &release);
}

// Each test starts with the chat on: the fake transport is the chat's service, and the group and
// nick are set so that sending is not refused.
class ChatPanelTest : public PresentFixture {
 protected:
  ChatPanelTest() {
    auto owned = std::make_unique<FakeTransport>();
    // The raw pointer is taken before the move; InstallChat then owns the transport, and the
    // pointer is only used to queue answers and read requests.
    service = owned.get();
    InstallChat(in, std::move(owned));
    online::OnlineOf(in).MultiplayerGroup = "g1";
    online::OnlineOf(in).MultiplayerNick = "Ana";
    window.resize(600, 400);
    panel = new ChatPanel(in, &window);
    // A 400 by 300 chat with a 50-high typing field: the first test expects players 100 wide, the
    // history at 105 and 295 wide, and both 300 - 50 = 250 high.
    Execute("mp_chat 0,0,400,300,50,1");
    Execute("mp_chat on");
    window.show();
  }

  void Poll(const std::string& messages) {
    // The poll asks for players first and then for messages, so the player reply is queued first;
    // its "*" line makes Ana and Beto the list.
    service->Answer("*\r\nAna\r\nBeto");
    service->Answer(messages);
    ChatterTick(in);
  }

  FakeTransport* service = nullptr;
  QWidget window;
  ChatPanel* panel = nullptr;
};

TEST_F(ChatPanelTest, EnterSendsTheTypedTextAndEmptiesTheField) {
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->Parts()->width(), 100);
  EXPECT_EQ(panel->Texto()->geometry(), QRect(105, 0, 295, 250));
  EXPECT_EQ(panel->Frase()->geometry(), QRect(0, 250, 400, 50));

  panel->Frase()->setPlainText(QString::fromUtf8("ol\xC3\xA1 <b>todos</b>"));
  // The answer is queued before Enter because the send runs inside the key event.
  service->Answer("*");
  PressEnter(panel->Frase());
  ASSERT_EQ(service->requests.size(), 1u);
  EXPECT_EQ(service->requests[0].formFields,
            (online::HeaderList{{"Texto", "ol\xE1 <b>todos</b>"}}));  // Windows-1252
  EXPECT_TRUE(panel->Frase()->toPlainText().isEmpty());

  // A key or a press in the history goes on to the typing field.
  QApplication::setActiveWindow(&window);
  // Focus goes elsewhere first, so the test shows that a key in Texto moves focus to Frase, and
  // not that Frase already had it.
  panel->Parts()->setFocus();
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QApplication::sendEvent(panel->Texto(), &key);
  EXPECT_TRUE(panel->Frase()->hasFocus());

  // Without an answer the text stays, and Texto says why.
  panel->Frase()->setPlainText("de novo");
  // Nothing is queued for this request, so the send fails with the error below and returns false,
  // which keeps the text in the field.
  PressEnter(panel->Frase());
  EXPECT_EQ(panel->Frase()->toPlainText(), "de novo");
  EXPECT_EQ(panel->Texto()->toPlainText(), "ERRO: could not connect\n");
}

TEST_F(ChatPanelTest, RepliesShowAsPlainTextWithTheFirstLineBoldInTheLinkColour) {
  // A link colour readable on the chat's black: it shows as the game chose it.
  D().style.linkColor = Rgb(0, 192, 0);
  // The markup in a reply is text: toHtml must hold the escaped "&lt;img", not an image.
  Poll("*|1\r\n<b>Beto</b>:\r\n<img src=x> &amp; <a href='y'>z</a>\r\n");
  EXPECT_EQ(panel->Texto()->toPlainText(), "<b>Beto</b>:\n<img src=x> &amp; <a href='y'>z</a>\n");
  QTextBlock first = panel->Texto()->document()->firstBlock();
  QTextCharFormat format = first.begin().fragment().charFormat();
  EXPECT_EQ(format.fontWeight(), QFont::Bold);
  EXPECT_EQ(format.foreground().color(), QColor(0, 192, 0));
  EXPECT_TRUE(panel->Texto()->toHtml().contains("&lt;img src=x&gt;"));
  // Poll's player reply names Ana and Beto, and Beto is the second of the sorted list.
  ASSERT_EQ(panel->Parts()->count(), 2);
  EXPECT_EQ(panel->Parts()->item(1)->text(), "Beto");
}

TEST_F(ChatPanelTest, AColourTooFaintOnTheChatsGroundIsMadeReadable) {
  D().style.linkColor = Rgb(0x10, 0x50, 0xA0);
  Poll("*|1\r\nBeto:\r\noi\r\n");
  QTextCharFormat format = panel->Texto()->document()->firstBlock().begin().fragment().charFormat();
  const QColor shown = format.foreground().color();
  const QColor ground = panel->Texto()->palette().color(QPalette::Base);
  // A blue this dark on the history's base colour falls below 4.5:1, so the panel must show a
  // lighter colour.
  EXPECT_GE(ContrastRatio(shown.rgb(), ground.rgb()), 4.5);
}

TEST_F(ChatPanelTest, TextoKeepsTheLinesThatTheHistoryKeeps) {
  auto messages = [](int from, int to) {
    std::string reply;
    for (int n = from; n <= to; ++n) {
      std::string number = std::to_string(n);
      reply += "*|" + number + "\r\nde " + number + "\r\nmsg " + number + "\r\n";
    }
    return reply;
  };
  Poll(messages(1, 200));
  // The first poll leaves 600 lines and the second adds 603, so the history drops its oldest lines
  // and Texto must drop the same ones.
  Poll(messages(200, 400));  // the 200th again, then 200 more: the oldest lines go
  const auto& history = ChatOf(in).chat->History();
  QTextDocument* doc = panel->Texto()->document();
  ASSERT_EQ(static_cast<size_t>(doc->blockCount()), history.size());
  EXPECT_EQ(doc->firstBlock().text().toStdString(), history.front().text);
  // Each message ends with an empty line, so the last block is empty and the one before it is the
  // newest text.
  EXPECT_EQ(doc->lastBlock().previous().text(), "msg 400");

  // "off" empties the history, and the panel with it.
  Execute("mp_chat off");
  EXPECT_TRUE(panel->Texto()->toPlainText().isEmpty());
  EXPECT_FALSE(panel->isVisible());
}

}  // namespace
}  // namespace varneth::testing
