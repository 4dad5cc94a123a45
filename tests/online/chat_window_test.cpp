// "mp_chat" in a wired game, headless: the chat in window 1, its poll in game time, the layout
// from registers and the Monitor's scale, and window 1's "off" stopping the poll.
#include "online/chat_window.h"

#include "fake_transport.h"
#include "online/online_state.h"
#include "present/present_fixture.h"
#include "present/screen/display.h"
#include "present/screen/monitor_state.h"
#include "windows/floating.h"

namespace varneth::testing {
namespace {

using online::testing::FakeTransport;

class ChatWindowTest : public PresentFixture {
 protected:
  ChatWindowTest() {
    auto owned = std::make_unique<FakeTransport>();
    service = owned.get();
    InstallChat(in, std::move(owned));
    online::OnlineOf(in).MultiplayerGroup = "g1";
    online::OnlineOf(in).MultiplayerNick = "Ana";
    FloatingOf(in).windows[0].width = 600;
    FloatingOf(in).windows[0].height = 400;
  }

  ChatWindow& C() { return ChatOf(in); }
  // Game time passes; every poll finds no players and no messages.
  void Wait(int64_t ms) {
    for (int i = 0; i < 40; ++i) service->Answer("*");
    loop.Run(ms);
    service->replies.clear();
  }

  FakeTransport* service = nullptr;
};

TEST_F(ChatWindowTest, OnShowsWindowOneAndPollsEverySecondUntilOff) {
  WriteScript("abre", "mp_chat on\n");
  Run("abre");
  EXPECT_TRUE(FloatingOf(in).windows[0].visible);
  EXPECT_TRUE(C().shown);
  Wait(3500);
  EXPECT_EQ(service->requests.size(), 6u);  // three ticks, two requests each

  service->Answer("*");
  service->Answer("*|1\r\nAna:\r\noi");
  loop.Run(1000);
  ASSERT_EQ(C().chat->History().size(), 3u);
  EXPECT_EQ(online::OnlineOf(in).ChatPosition, 1);

  Execute("mp_chat off");
  EXPECT_FALSE(FloatingOf(in).windows[0].visible);
  EXPECT_FALSE(C().shown);
  EXPECT_TRUE(C().chat->History().empty());
  size_t before = service->requests.size();
  Wait(5000);
  EXPECT_EQ(service->requests.size(), before);
}

TEST_F(ChatWindowTest, HidingWindowOneStopsThePollAndKeepsTheHistory) {
  Execute("mp_chat on");
  service->Answer("*\r\nBeto");
  service->Answer("*|1\r\nAna:\r\noi");
  loop.Run(1000);
  ASSERT_EQ(service->requests.size(), 2u);
  Execute("janela= 1,off");
  Wait(5000);
  EXPECT_EQ(service->requests.size(), 2u);
  EXPECT_EQ(C().chat->History().size(), 3u);
  EXPECT_EQ(C().chat->Players(), std::vector<std::string>{"Beto"});
  // Windows 2 and 3 leave the chat alone.
  Execute("mp_chat on");
  Execute("janela= 2,off");
  Wait(1500);
  EXPECT_EQ(service->requests.size(), 4u);
}

TEST_F(ChatWindowTest, ThePollRunsWhileTheProgramIsNotTheActiveApplication) {
  FloatingOf(in).applicationActive = [] { return false; };
  Execute("mp_chat on");
  Wait(1500);
  EXPECT_EQ(service->requests.size(), 2u);
}

TEST_F(ChatWindowTest, LayoutFromExpandedArgumentsAndTheMonitorsScale) {
  game.RegisterNames[1] = "largura";
  WriteScript("poe", "reg= 1,400\nmp_chat 10,20,$largura,300,40,3\n");
  Run("poe");
  const online::ChatLayout& l = C().layout;
  EXPECT_EQ(l.left, 10);
  EXPECT_EQ(l.top, 20);
  EXPECT_EQ(l.partsWidth, 100);
  EXPECT_EQ(l.textoWidth, 295);
  EXPECT_EQ(l.textoLeft, 105);
  EXPECT_EQ(l.fraseHeight, 40);
  EXPECT_EQ(l.pollIntervalMs, 3000);

  MonitorOf(in).scale = 1.5;
  Execute("mp_chat 10,20,,,,0");
  EXPECT_EQ(C().layout.left, 15);
  EXPECT_EQ(C().layout.width, 900);
  EXPECT_EQ(C().layout.height, 600);
  EXPECT_EQ(C().layout.pollIntervalMs, 1000);  // never faster than once a second

  // The parts take the text's looks, the typing field the register input field's.
  D().style.fontSize = 14;
  D().style.backColor = Rgb(1, 2, 3);
  D().layout.inputReg.border = true;
  Execute("mp_chat 0,0,100,100");
  EXPECT_EQ(C().looks.itemHeight, 22);
  EXPECT_EQ(C().looks.backColor, Rgb(1, 2, 3));
  EXPECT_TRUE(C().looks.typingBorder);
}

TEST_F(ChatWindowTest, TheTimerTakesTheNewIntervalAndWritesNothingToTheTrace) {
  WriteScript("abre", "mp_chat 0,0,,,,2\nmp_chat on\n");
  std::vector<std::string> lines = Run("abre");
  // The executor's own line of each, and nothing after the command word.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "   0: mp_chat ");
  EXPECT_EQ(lines.back(), "   1: mp_chat ");
  Wait(4500);
  EXPECT_EQ(service->requests.size(), 4u);  // ticks at 2 and 4 seconds
}

TEST_F(ChatWindowTest, SendReadsTheGroupAndNickFromTheContext) {
  game.CurrentLocation = "praia";
  service->Answer("*");
  EXPECT_TRUE(SendChatText(in, "oi"));
  ASSERT_EQ(service->requests.size(), 1u);
  EXPECT_EQ(service->requests[0].url,
            "http://localhost:8080/varneth/trovk/MPputmsg.php?Pfx=jogo&Grupo=g1&Posic=praia"
            "&Nick=Ana");
  online::OnlineOf(in).MultiplayerGroup.clear();
  EXPECT_FALSE(SendChatText(in, "oi"));
  EXPECT_EQ(service->requests.size(), 1u);
}

TEST_F(ChatWindowTest, MpChatIsAKeywordOfItsOwn) {
  EXPECT_NE(in.Commands().Find("mp_chat"), nullptr);
}

}  // namespace
}  // namespace varneth::testing
