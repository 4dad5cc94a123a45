// The chat's model against a scripted service: the layout, sending, the poll for players and
// messages, ChatPosition, the history's attributes and its bound.
#include "online/chat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_transport.h"

namespace varneth::online {
namespace {

using testing::FakeTransport;

// The link colour given to the chat; every line after the first message must carry exactly this
// value.
constexpr uint32_t kLink = 0xFF0000FF;

// Each accessor returns a field that a test can change between calls; ChatPosition returns a
// reference, so the chat moves the test's own counter and tests read it back.
struct TestContext : ChatContext {
  std::string GameName() override { return gameName; }
  std::string ServiceBase() override { return "http://svc/varneth/trovk/"; }
  std::string CurrentLocation() override { return location; }
  std::string Group() override { return group; }
  std::string Nick() override { return nick; }
  int64_t& ChatPosition() override { return position; }
  void ProcessEvents() override { ++pumps; }

  std::string gameName = "jogo", location = "praia", group = "g1", nick = "Ana";
  int64_t position = 0;
  int pumps = 0;
};

// The chat is declared after the context and the service that it refers to, so both are built
// before it.
class ChatTest : public ::testing::Test {
 protected:
  ChatTest() { chat.SetLinkColor(kLink); }

  std::vector<std::string> HistoryTexts() const {
    std::vector<std::string> texts;
    for (const ChatLine& line : chat.History()) texts.push_back(line.text);
    return texts;
  }
  // A poll whose player list is unchanged ("*" alone) and whose messages are `messages`.
  void PollMessages(const std::string& messages) {
    service.Answer("*\r\n");
    // The order matters: the chat asks for the player list first, so its answer goes in first.
    service.Answer(messages);
    chat.Poll();
  }

  TestContext context;
  FakeTransport service;
  Chat chat{context, service};
};

// The first case, worked: players take a quarter of 400 = 100, the history starts 5 further at 105
// and is 400 - 105 = 295 wide, and the typing field defaults to 50, which leaves 300 - 50 = 250
// above it. In the second case the window's 600 by 400 doubles to 1200 by 800, while the typing
// field stays at 30.
TEST(ChatLayoutTest, PartsAndSidesFromTheArguments) {
  struct Case {
    const char* what;
    ChatLayoutArgs args;
    double scale;
    ChatLayout expected;
  } cases[] = {
      {"width 400: players 100 wide, history 295 wide at 105",
       {"10", "20", "400", "300", "", ""},
       1.0,
       {.left = 10,
        .top = 20,
        .width = 400,
        .height = 300,
        .partsWidth = 100,
        .partsHeight = 250,
        .textoLeft = 105,
        .textoWidth = 295,
        .textoHeight = 250,
        .fraseTop = 250,
        .fraseWidth = 400,
        .fraseHeight = 50,
        .pollIntervalMs = 1000}},
      {"empty sides are the window's, scaled; the typing field is not scaled",
       {"", "", "", "", "30", "2"},
       2.0,
       {.width = 1200,
        .height = 800,
        .partsWidth = 300,
        .partsHeight = 770,
        .textoLeft = 305,
        .textoWidth = 895,
        .textoHeight = 770,
        .fraseTop = 770,
        .fraseWidth = 1200,
        .fraseHeight = 30,
        .pollIntervalMs = 2000}},
      {"sides that are not integers are the window's, unscaled; so is x",
       {"abc", "5", "largo", "x", "?", "?"},
       2.0,
       {.top = 10,
        .width = 600,
        .height = 400,
        .partsWidth = 150,
        .partsHeight = 350,
        .textoLeft = 155,
        .textoWidth = 445,
        .textoHeight = 350,
        .fraseTop = 350,
        .fraseWidth = 600,
        .fraseHeight = 50,
        .pollIntervalMs = 1000}},
      {"a typing field higher than the chat takes the whole chat; a tiny chat has no history",
       {"0", "0", "3", "20", "90", "1"},
       1.0,
       {.width = 3,
        .height = 20,
        .partsWidth = 0,
        .partsHeight = 0,
        .textoLeft = 3,
        .textoWidth = 0,
        .textoHeight = 0,
        .fraseTop = 0,
        .fraseWidth = 3,
        .fraseHeight = 20,
        .pollIntervalMs = 1000}},
  };
  for (const Case& c : cases) {
    // Names the failing case in the test output.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LayOutChat(c.args, c.scale, 600, 400), c.expected);
  }
}

// The seconds become milliseconds, clamped to between 1000 and 86,400,000; the two extremes of a
// 32-bit int check that a value that would overflow when multiplied by 1000 still clamps.
TEST(ChatLayoutTest, PollIntervalIsAtLeastASecondAndAtMostADay) {
  struct Case {
    const char* seconds;
    int64_t ms;
  } cases[] = {{"", 1000},
               {"3", 3000},
               {"0", 1000},
               {"-5", 1000},
               {"abc", 1000},
               {"86400", 86400000},
               {"2147483647", 86400000},
               {"-2147483648", 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(LayOutChat({"", "", "", "", "", c.seconds}, 1.0, 100, 100).pollIntervalMs, c.ms);
  }
}

TEST(ChatLayoutTest, HugeNumbersStayWithinPixels) {
  // A scale of 1e9 on the largest and smallest ints: the width is held at 16384, a negative height
  // becomes 0, and the default 50-high typing field shrinks to that 0.
  ChatLayout l = LayOutChat({"2147483647", "-2147483648", "2147483647", "-7", "", ""}, 1e9, 10, 10);
  EXPECT_LE(l.left, 1 << 28);
  EXPECT_GE(l.top, -(1 << 28));
  EXPECT_EQ(l.width, 16384);
  EXPECT_EQ(l.height, 0);
  EXPECT_EQ(l.fraseHeight, 0);
}

TEST(ReplyLinesTest, EveryLineEnd) {
  EXPECT_EQ(ReplyLines(""), std::vector<std::string>{});
  EXPECT_EQ(ReplyLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  // A line end at the very end opens no further line, so only one empty line follows "a".
  EXPECT_EQ(ReplyLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(ReplyLines("\n"), (std::vector<std::string>{""}));
}

TEST_F(ChatTest, SendingWithoutNickOrGroupSendsNothing) {
  struct Case {
    std::string nick, group, error;
  } cases[] = {
      {"", "", "ERRO: N\xE3o est\xE1 em um grupo."},  // the group's text wins
      {"", "g1", "ERRO: N\xE3o definiu um apelido (nick) para jogar."},
      {"Ana", "", "ERRO: N\xE3o est\xE1 em um grupo."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    chat.ClearHistory();
    context.nick = c.nick;
    context.group = c.group;
    EXPECT_FALSE(chat.Send("ol\xE1"));  // the typing field keeps its text
    // Each refusal adds the error line and an empty line, and the chat keeps its start headers
    // because nothing was sent.
    EXPECT_EQ(HistoryTexts(), (std::vector<std::string>{c.error, ""}));
  }
  EXPECT_TRUE(service.requests.empty());
  EXPECT_EQ(chat.Headers(), StartHeaders());
}

TEST_F(ChatTest, SendPostsTheTextAsTheFieldTextoWithTheServiceHeaders) {
  context.gameName = "o jogo";
  context.group = "a&b=c";
  context.location = "sala #1";
  context.nick = "Z\xE9+";
  service.Answer("*ok");
  EXPECT_TRUE(chat.Send("<b>oi</b> & tchau"));
  ASSERT_EQ(service.requests.size(), 1u);
  const HttpRequest& r = service.requests[0];
  EXPECT_EQ(r.method, HttpRequest::Method::kPost);
  // Each query value is percent-encoded: a space becomes %20, & %26, = %3D, # %23 and + %2B, and
  // the nick's one non-ASCII byte is escaped as that single byte.
  EXPECT_EQ(r.url,
            "http://svc/varneth/trovk/MPputmsg.php?Pfx=o%20jogo&Grupo=a%26b%3Dc"
            "&Posic=sala%20%231&Nick=Z%E9%2B");
  EXPECT_EQ(r.formFields, (HeaderList{{"Texto", "<b>oi</b> & tchau"}}));
  EXPECT_EQ(r.headers, ServiceHeaders());
  EXPECT_EQ(r.timeoutMs, kRequestTimeoutMs);
  // A reply starting with "*" adds nothing to the history.
  EXPECT_TRUE(chat.History().empty());
  // The headers stay on the chat's client for the polls after it.
  EXPECT_EQ(chat.Headers(), ServiceHeaders());
}

TEST_F(ChatTest, AReplyWithoutTheStarIsShownAsAnError) {
  struct Case {
    const char* reply;
    std::vector<std::string> lines;
  } cases[] = {
      {"grupo cheio", {"ERRO: grupo cheio", ""}},
      {"", {"ERRO: ", ""}},
      {"linha 1\r\nlinha 2", {"ERRO: linha 1", "linha 2", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    chat.ClearHistory();
    service.Answer(c.reply);
    // The prefix goes only on the reply's first line; the rest follow as they are, and an empty
    // line ends the group.
    EXPECT_TRUE(chat.Send("oi"));  // sent: the typing field is emptied all the same
    EXPECT_EQ(HistoryTexts(), c.lines);
  }
}

TEST_F(ChatTest, ASendThatGetsNoAnswerKeepsTheText) {
  service.Fail("Timeout was reached");
  // When the transport fails, Send returns false and the error appears as a chat line.
  EXPECT_FALSE(chat.Send("oi"));
  EXPECT_EQ(HistoryTexts(), (std::vector<std::string>{"ERRO: Timeout was reached", ""}));
}

TEST_F(ChatTest, PollAsksForPlayersThenMessagesWithTheHeldHeaders) {
  context.position = 12;
  context.location = "torre alta";
  PollMessages("");
  ASSERT_EQ(service.requests.size(), 2u);
  EXPECT_EQ(service.requests[0].url,
            "http://svc/varneth/trovk/MPgetjgs.php?Pfx=jogo&Grupo=g1&Posic=torre%20alta&Nick=Ana");
  EXPECT_EQ(service.requests[1].url,
            "http://svc/varneth/trovk/MPgetmsg.php?Pfx=jogo&Grupo=g1&Posic=torre%20alta&Nick=Ana"
            "&NuMsg=12");
  for (const HttpRequest& r : service.requests) {
    EXPECT_EQ(r.method, HttpRequest::Method::kGet);
    EXPECT_EQ(r.headers, StartHeaders());  // nothing sent yet: the start headers
    EXPECT_EQ(r.timeoutMs, kChatPollTimeoutMs);
  }
  EXPECT_EQ(context.pumps, 2);  // between the two requests, and after the second

  service.Answer("*");
  // After a successful send the chat holds the service headers, and the next poll's requests carry
  // them.
  chat.Send("oi");
  PollMessages("");
  EXPECT_EQ(service.requests.back().headers, ServiceHeaders());
}

TEST_F(ChatTest, PlayerListOnlyFromAReplyStartingWithTheStarLine) {
  service.Answer("*\r\nzeca\r\nAna\nbeto");
  service.Answer("");
  chat.Poll();
  // Parts is sorted, without regard to case.
  const std::vector<std::string> players{"Ana", "beto", "zeca"};
  EXPECT_EQ(chat.Players(), players);
  // None of these replies has "*" alone as its first line, so each one leaves the previous list as
  // it was.
  for (const char* reply : {"", "*x\r\nmal", "erro\r\n*\r\nmal", " *\r\nmal"}) {
    SCOPED_TRACE(reply);
    service.Answer(reply);
    service.Answer("");
    chat.Poll();
    EXPECT_EQ(chat.Players(), players);
  }
  service.Answer("*");
  service.Answer("");
  chat.Poll();
  EXPECT_TRUE(chat.Players().empty());  // "*" alone: nobody is in the group
}

TEST_F(ChatTest, AFailedRequestEndsThePoll) {
  service.Fail("no connection");
  chat.Poll();
  // Nothing was pumped either: no request finished.
  EXPECT_EQ(service.requests.size(), 1u);  // no message request after a failed player list
  EXPECT_EQ(context.pumps, 0);
  service.Answer("*\r\nAna");
  service.Fail("no connection");
  chat.Poll();
  // The player reply updated the list even though the message request then failed.
  EXPECT_EQ(chat.Players(), std::vector<std::string>{"Ana"});
  EXPECT_TRUE(chat.History().empty());
}

TEST_F(ChatTest, MessagesFromChatPositionOnStopAtAnOlderOne) {
  context.position = 5;
  PollMessages(
      "*|6\r\nAna:\r\nol\xE1\r\n"
      "*|7\r\nBeto:\r\noi\r\n"
      "*|3\r\nvelha:\r\nn\xE3o\r\n"
      "*|8\r\nCaio:\r\ntarde\r\n");
  // Messages 6 and 7 are at or past position 5; message 3 is older and ends the reading, so
  // message 8, which follows it, is never read.
  EXPECT_EQ(HistoryTexts(), (std::vector<std::string>{"Ana:", "ol\xE1", "", "Beto:", "oi", ""}));
  // The position becomes that of the last message read.
  EXPECT_EQ(context.position, 7);
}

TEST_F(ChatTest, TheMessageAtChatPositionIsShownAgain) {
  context.position = 4;
  PollMessages("*|4\r\nAna:\r\noi\r\n");
  PollMessages("*|4\r\nAna:\r\noi\r\n");
  EXPECT_EQ(HistoryTexts(), (std::vector<std::string>{"Ana:", "oi", "", "Ana:", "oi", ""}));
  // A message at the current position counts as new, so each poll shows it again and the position
  // stays at 4.
  EXPECT_EQ(context.position, 4);
}

TEST_F(ChatTest, AnEmptyFirstLineAddsOnlyTheSecond) {
  PollMessages("*|1\r\n\r\nsozinha\r\n*|2\r\nAna:\r\n");
  // The second group's second line is beyond the end of the reply: empty.
  EXPECT_EQ(HistoryTexts(), (std::vector<std::string>{"sozinha", "Ana:", ""}));
  // The position still comes from the last header read.
  EXPECT_EQ(context.position, 2);
}

TEST_F(ChatTest, OnlyTheFirstHeaderIsTestedForItsStar) {
  struct Case {
    const char* reply;
    std::vector<std::string> lines;
    int32_t position;
  } cases[] = {
      {"1\r\nAna:\r\noi", {}, 3},  // no "*|": nothing read
      {"*|4\r\na\r\nb\r\nxx9\r\nc\r\nd", {"a", "b", "", "c", "d", ""}, 9},
      {"*|x\r\na\r\nb", {}, 3},  // not a number: 0, older than 3
      {"*|", {}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    chat.ClearHistory();
    context.position = 3;
    PollMessages(c.reply);
    EXPECT_EQ(HistoryTexts(), c.lines);
    EXPECT_EQ(context.position, c.position);
  }
}

TEST_F(ChatTest, TheFirstLineIsBoldInTheLinkColourAndTheRestKeepsIt) {
  service.Answer("recusada");
  chat.Send("oi");  // before any message: plain attributes
  PollMessages("*|1\r\nAna:\r\noi\r\n");
  service.Answer("recusada");
  chat.Send("oi");
  const std::deque<ChatLine>& h = chat.History();
  // The first refusal gives 2 lines, the message 3 and the second refusal 2 more, which makes 7;
  // from index 2 on, every line keeps the message's look, the later error included.
  ASSERT_EQ(h.size(), 7u);
  EXPECT_FALSE(h[0].bold);
  EXPECT_FALSE(h[0].color.has_value());
  for (size_t i = 2; i < h.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(h[i].bold);
    EXPECT_EQ(h[i].color, kLink);
  }
  chat.ClearHistory();
  service.Answer("recusada");
  chat.Send("oi");
  // ClearHistory also drops that look, so the next error is plain again.
  EXPECT_FALSE(chat.History().front().bold);
}

TEST_F(ChatTest, TheHistoryKeepsItsLastThousandLines) {
  std::string reply;
  for (int n = 1; n <= 400; ++n) {
    std::string number = std::to_string(n);
    reply += "*|" + number + "\r\nde " + number + "\r\nmsg " + number + "\r\n";
  }
  PollMessages(reply);  // 1,200 lines
  // 400 messages of 3 lines make 1200, so 200 go: 66 whole messages are 198 lines, and 2 lines of
  // the 67th.
  ASSERT_EQ(chat.History().size(), kMaxChatHistoryLines);
  // The first 200 lines went: the 67th message's last line is the oldest left.
  EXPECT_EQ(chat.History().front().text, "");
  EXPECT_EQ(chat.History()[1].text, "de 68");
  EXPECT_EQ(chat.History()[chat.History().size() - 2].text, "msg 400");
  EXPECT_EQ(context.position, 400);
}

TEST_F(ChatTest, NoPollWhileThePreviousOneWaits) {
  // Events let through while a request waits bring another tick: it must not start a poll.
  int nested = 0;
  // Each request calls this while it waits, as an event would; the nested Poll must send nothing,
  // and Polling stays true until the outer poll ends.
  service.whileWaiting = [&] {
    ++nested;
    chat.Poll();
    EXPECT_TRUE(chat.Polling());
  };
  PollMessages("*|1\r\nAna:\r\noi");
  // Only the outer poll's two requests were sent, one wait each for the players and the messages.
  EXPECT_EQ(service.requests.size(), 2u);
  EXPECT_EQ(nested, 2);
  EXPECT_FALSE(chat.Polling());
  service.whileWaiting = nullptr;
  PollMessages("");  // and the next tick polls again
  // Polling is false again, so the next poll sends its two requests.
  EXPECT_EQ(service.requests.size(), 4u);
}

}  // namespace
}  // namespace varneth::online
