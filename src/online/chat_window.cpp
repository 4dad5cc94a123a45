// The chat in floating window 1: "mp_chat", the poll timer Chatter, the looks of the three parts,
// and where the chat reads the game's name, place, group and nick.
#include "online/chat_window.h"

#include <algorithm>

#include "engine/commands.h"
#include "online/client.h"
#include "online/online_state.h"
#include "present/screen/display.h"
#include "present/screen/monitor_state.h"

namespace varneth {
namespace {

void ShowWindow1(Interpreter& in, bool visible) {
  if (ChatHostWindow* host = ChatOf(in).host) host->SetVisible(visible);
}

void StopChatter(ChatWindow& c) {
  if (c.chatter) c.chatter->Stop();
}

// The parts take the text's font and colours; the typing field those of the register input
// field, as "inptdef=" left them.
ChatLooks CurrentLooks(Interpreter& in) {
  const Display& d = DisplayOf(in);
  ChatLooks looks;
  looks.backColor = d.style.backColor;
  looks.font = d.style.Font();
  looks.font.bold = looks.font.italic = looks.font.underline = false;
  looks.itemHeight =
      static_cast<int32_t>(std::clamp<int64_t>(int64_t{d.style.fontSize} + 8, 1, kMaxGameSide));
  looks.linkColor = d.style.linkColor;
  looks.typingFont = d.layout.inputReg.area.font;
  looks.typingBack = d.layout.inputReg.area.color;
  looks.typingBorder = d.layout.inputReg.border;
  return looks;
}

void LayOut(Interpreter& in, const online::ChatLayoutArgs& args) {
  ChatWindow& c = ChatOf(in);
  const int32_t width = c.host ? c.host->Width() : 0, height = c.host ? c.host->Height() : 0;
  c.layout = online::LayOutChat(args, MonitorOf(in).scale, width, height);
  c.looks = CurrentLooks(in);
  c.laidOut = true;
  if (c.chatter) c.chatter->SetInterval(c.layout.pollIntervalMs);
  if (c.view) c.view->ChatLaidOut();
}

// "on": window 1 and the panel shown and in front, the players focused, the poll started.
void ShowChat(Interpreter& in) {
  ChatWindow& c = ChatOf(in);
  // A chat shown before any layout covers the window with the default parts.
  if (!c.laidOut) LayOut(in, {});
  ShowWindow1(in, true);
  c.shown = true;
  if (c.view) c.view->ChatShownChanged();
  in.platform.loop.ProcessEvents();
  if (c.host) c.host->Raise();
  if (c.view) c.view->FocusPlayers();
  if (!c.chatter) c.chatter = in.platform.loop.MakeTimer([&in] { ChatterTick(in); });
  c.chatter->SetInterval(c.layout.pollIntervalMs);
  c.chatter->Start();
}

// "off": the poll stopped, the panel and window 1 hidden, the history emptied.
void HideChat(Interpreter& in) {
  ChatWindow& c = ChatOf(in);
  StopChatter(c);
  c.shown = false;
  if (c.view) c.view->ChatShownChanged();
  ShowWindow1(in, false);
  if (c.chat) c.chat->ClearHistory();
}

// "mp_chat": "on", "off", or x, y, width, height, typing-field height, poll interval in seconds.
void MpChat(Interpreter& in) {
  const std::string option = ArgValue(in, 1);
  if (option == "on") return ShowChat(in);
  if (option == "off") return HideChat(in);
  LayOut(in, {option, ArgValue(in, 2), ArgValue(in, 3), ArgValue(in, 4), ArgValue(in, 5),
              ArgValue(in, 6)});
}

}  // namespace

std::string GameChatContext::GameName() { return in_.game.GameName; }

std::string GameChatContext::ServiceBase() { return online::ServiceBaseOf(in_); }

std::string GameChatContext::Group() { return online::OnlineOf(in_).MultiplayerGroup; }

std::string GameChatContext::Nick() { return online::OnlineOf(in_).MultiplayerNick; }

int64_t& GameChatContext::ChatPosition() { return online::OnlineOf(in_).ChatPosition; }

std::string GameChatContext::CurrentLocation() { return in_.game.CurrentLocation; }

void GameChatContext::ProcessEvents() { in_.platform.loop.ProcessEvents(); }

void GameChatContext::PrepareRequest(online::HttpRequest& request) {
  online::PrepareRequest(in_, request);
}

void GameChatContext::RequestFailed(const online::HttpReply& reply) {
  online::NoteFailure(in_, reply);
}

ChatWindow& ChatOf(Interpreter& in) { return in.Subsystem<ChatWindow>(); }

void InstallChat(Interpreter& in, std::unique_ptr<online::HttpTransport> transport) {
  ChatWindow& c = ChatOf(in);
  c.chat.reset();
  c.transport = std::move(transport);
  if (!c.context) c.context = std::make_unique<GameChatContext>(in);
  c.chat = std::make_unique<online::Chat>(*c.context, *c.transport);
  c.chat->SetView(c.view);
}

void StopChatPoll(Interpreter& in) { StopChatter(ChatOf(in)); }

void SetChatView(Interpreter& in, ChatWindowView* view) {
  ChatWindow& c = ChatOf(in);
  c.view = view;
  if (c.chat) c.chat->SetView(view);
}

void ChatterTick(Interpreter& in) {
  ChatWindow& c = ChatOf(in);
  // The poll runs whether or not the program is the active application: a player who looks at
  // another window still gets the group's messages.
  if (!c.chat) return;
  c.chat->SetLinkColor(DisplayOf(in).style.linkColor);
  c.chat->Poll();
}

bool SendChatText(Interpreter& in, const std::string& text) {
  ChatWindow& c = ChatOf(in);
  return c.chat && c.chat->Send(text);
}

void RegisterChatCommands(Dispatcher& d) {
  d.Register({"mp_chat", {"mp_chat"}, MpChat, "vvvvvvvvv"});
}

}  // namespace varneth
