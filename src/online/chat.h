// The chat of a multiplayer group without any toolkit: the layout that "mp_chat" gives it, the
// message sent with Enter, the poll for the players and the new messages, and the history.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "online/http.h"

namespace varneth::online {

inline constexpr std::string_view kChatErrorPrefix = "ERRO: ";
inline constexpr std::string_view kChatNoNick = "N\xE3o definiu um apelido (nick) para jogar.";
inline constexpr std::string_view kChatNoGroup = "N\xE3o est\xE1 em um grupo.";

// The history keeps this many lines, the oldest going first: a chat left open for hours would
// otherwise hold every message in memory and in the view.
inline constexpr size_t kMaxChatHistoryLines = 1000;
// The poll's interval in seconds: at least one, so that a game cannot make the player ask the
// service without pause, and at most a day, so that its milliseconds fit every timer.
inline constexpr int32_t kMinChatPollSeconds = 1;
inline constexpr int32_t kMaxChatPollSeconds = 24 * 60 * 60;
// Frase's height when "mp_chat" gives none, and the poll's interval.
inline constexpr int32_t kDefaultTypingHeight = 50;
inline constexpr int32_t kDefaultChatPollSeconds = 1;

// What the chat reads from the rest of the program when it sends or polls.
class ChatContext {
 public:
  virtual ~ChatContext() = default;
  virtual std::string GameName() = 0;
  virtual std::string ServiceBase() = 0;  // ends in "/"
  virtual std::string CurrentLocation() = 0;
  virtual std::string Group() = 0;
  virtual std::string Nick() = 0;
  // ChatPosition: the number of the last message shown. Joining a group sets it to 0.
  virtual int64_t& ChatPosition() = 0;
  // Lets pending window events run, as the poll does between its requests and after them.
  virtual void ProcessEvents() {}
  // Gives a request what the service's requests carry besides the chat's headers (the
  // service's CA, the repainting while it waits).
  virtual void PrepareRequest(HttpRequest&) {}
  // A request failed at the transport level.
  virtual void RequestFailed(const HttpReply&) {}
};

// The arguments of "mp_chat" other than "on" and "off", already expanded: x, y, width, height,
// the typing field's height and the poll's interval in seconds.
struct ChatLayoutArgs {
  std::string x, y, width, height, typingHeight, pollSeconds;
};

// Where the chat panel Chat and its three parts go, in pixels: Chat within window 1, the parts
// within Chat.
struct ChatLayout {
  int32_t left = 0, top = 0, width = 0, height = 0;        // Chat
  int32_t partsWidth = 0, partsHeight = 0;                 // Parts, at (0, 0)
  int32_t textoLeft = 0, textoWidth = 0, textoHeight = 0;  // Texto, at (textoLeft, 0)
  int32_t fraseTop = 0, fraseWidth = 0, fraseHeight = 0;   // Frase, at (0, fraseTop)
  int64_t pollIntervalMs = int64_t{kDefaultChatPollSeconds} * 1000;

  friend bool operator==(const ChatLayout&, const ChatLayout&) = default;
};

// The layout from "mp_chat"'s arguments, `scale` being the Monitor's and (windowWidth,
// windowHeight) the chat window's current size.
ChatLayout LayOutChat(const ChatLayoutArgs& args, double scale, int32_t windowWidth,
                      int32_t windowHeight);

// One line of the history. A message's first line is bold in the link colour, and the lines after
// it keep the attributes last set, as text typed after a change of style does.
struct ChatLine {
  std::string text;  // Windows-1252, without line breaks; shown as it is, never as markup
  bool bold = false;
  std::optional<uint32_t> color;  // none: the history's own text colour
  uint64_t serial = 0;            // counts every line ever added, so a view knows what is new
};

// What a toolkit does when the chat changes. Headless front-ends have none.
class ChatView {
 public:
  virtual ~ChatView() = default;
  virtual void PlayersChanged() {}
  // Lines were added (their serials follow the last one shown), old ones dropped, or all cleared.
  virtual void HistoryChanged() {}
  // The history shows its end.
  virtual void ScrollHistoryToEnd() {}
};

class Chat {
 public:
  Chat(ChatContext& context, HttpTransport& transport);

  // Enter in Frase with its whole `text`. Returns true when Frase is emptied: the message went
  // to the service, whatever it answered.
  bool Send(const std::string& text);
  // One tick of the poll: the players, then the messages after ChatPosition. A tick that comes
  // while the previous one still waits for the service (events are let through meanwhile) does
  // nothing.
  void Poll();
  bool Polling() const { return polling_; }

  // "off": the history is emptied and its attributes are back to the plain ones.
  void ClearHistory();

  const std::vector<std::string>& Players() const { return players_; }
  const std::deque<ChatLine>& History() const { return history_; }
  // The headers the chat's own client holds: the start ones until the first message is sent.
  const HeaderList& Headers() const { return headers_; }

  void SetLinkColor(uint32_t color) { linkColor_ = color; }
  void SetView(ChatView* view) { view_ = view; }

 private:
  // The query that every request of the chat carries, after the script's name.
  std::string Query(const std::string& group, const std::string& nick);
  // Appends `text` as history lines in the current attributes, one line per line break in it.
  void AddLines(std::string_view text);
  void AddLine(std::string text);
  void ShowError(std::string_view error);
  void ReadMessages(const std::vector<std::string>& lines);
  void HistoryChanged();

  ChatContext& context_;
  HttpTransport& transport_;
  HeaderList headers_;
  std::vector<std::string> players_;
  std::deque<ChatLine> history_;
  uint64_t nextSerial_ = 1;
  // The attributes that the next line takes.
  bool bold_ = false;
  std::optional<uint32_t> color_;
  uint32_t linkColor_ = 0xFF0000FF;
  bool polling_ = false;
  ChatView* view_ = nullptr;
};

// A reply cut into lines: CR LF, LF or CR end a line; an empty reply has no lines, and a last
// line break does not start another line.
std::vector<std::string> ReplyLines(std::string_view body);

}  // namespace varneth::online
