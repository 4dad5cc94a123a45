// The chat in floating window 1: "mp_chat", the poll timer Chatter, the looks of the three parts,
// and where the chat reads the game's name, place, group and nick.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/dispatcher.h"
#include "engine/interpreter.h"
#include "online/chat.h"
#include "online/http.h"
#include "present/screen/areas.h"

namespace varneth {

// What the toolkit does when the chat panel changes, besides the players and the history.
class ChatWindowView : public online::ChatView {
 public:
  // The panel's place, its parts' places, or their looks changed.
  virtual void ChatLaidOut() {}
  // The panel was shown or hidden.
  virtual void ChatShownChanged() {}
  // The player list takes the keyboard focus.
  virtual void FocusPlayers() {}
};

// Floating window 1 as the chat sees it. The windows library implements it and hands it over when
// a game is wired; without one the chat lays itself out in an empty window and shows nothing.
class ChatHostWindow {
 public:
  virtual ~ChatHostWindow() = default;
  virtual int32_t Width() = 0;
  virtual int32_t Height() = 0;
  // Shows or hides the window, and tells its view.
  virtual void SetVisible(bool visible) = 0;
  // Brings the window to the front.
  virtual void Raise() = 0;
};

// The fonts and colours that the layout gives the parts.
struct ChatLooks {
  uint32_t backColor = kOpaqueBlack;  // BackColor: Chat, Parts and Texto
  FontSpec font;                      // Parts and Texto: the text font, size and colour
  int32_t itemHeight = 18;            // a line of Parts: the text size + 8
  uint32_t linkColor = 0xFF0000FF;    // a message's first line
  FontSpec typingFont;                // Frase: the register input field's font and colour
  uint32_t typingBack = 0xFFFFFFFF;
  bool typingBorder = false;
};

// Where the chat reads what it sends. The game's name and place come from the game; the group,
// the nick, ChatPosition and the service root belong to the multiplayer state, and are kept here
// until it is connected.
class GameChatContext : public online::ChatContext {
 public:
  explicit GameChatContext(Interpreter& in) : in_(in) {}
  std::string GameName() override;
  std::string ServiceBase() override;
  std::string CurrentLocation() override;
  // The group, the nick and the place in the group's messages are the multiplayer state's:
  // a join there starts the chat anew.
  std::string Group() override;
  std::string Nick() override;
  int64_t& ChatPosition() override;
  void ProcessEvents() override;
  void PrepareRequest(online::HttpRequest& request) override;
  void RequestFailed(const online::HttpReply& reply) override;

 private:
  Interpreter& in_;
};

struct ChatWindow {
  // The chat's own HTTP client, its context and the chat; null until InstallChat.
  std::unique_ptr<online::HttpTransport> transport;
  std::unique_ptr<GameChatContext> context;
  std::unique_ptr<online::Chat> chat;

  bool shown = false;    // the panel Chat within window 1
  bool laidOut = false;  // "mp_chat" has laid the chat out at least once
  online::ChatLayout layout;
  ChatLooks looks;
  std::unique_ptr<Timer> chatter;  // Chatter: the poll, made at the first "on"
  ChatWindowView* view = nullptr;
  ChatHostWindow* host = nullptr;  // window 1
};

ChatWindow& ChatOf(Interpreter& in);

// Gives the chat its own HTTP client.
void InstallChat(Interpreter& in, std::unique_ptr<online::HttpTransport> transport);
// Window 1 was hidden by the game: the poll stops.
void StopChatPoll(Interpreter& in);
// Connects a view to the chat (null disconnects it).
void SetChatView(Interpreter& in, ChatWindowView* view);

// One tick of Chatter: a poll, whether or not the program is the active application.
void ChatterTick(Interpreter& in);
// Enter in Frase: true when the typing field is to be emptied.
bool SendChatText(Interpreter& in, const std::string& text);

// "mp_chat".
void RegisterChatCommands(Dispatcher& dispatcher);

}  // namespace varneth
