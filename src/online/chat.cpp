// The chat of a multiplayer group without any toolkit: the layout that "mp_chat" gives it, the
// message sent with Enter, the poll for the players and the new messages, and the history.
#include "online/chat.h"

#include <algorithm>
#include <cmath>

#include "engine/text.h"
#include "graphics/bitmap.h"
#include "platform/text_case.h"

namespace varneth::online {
namespace {

// A number of pixels from "mp_chat", times the Monitor's scale, truncated and kept in range.
int64_t ScaledPixels(int64_t value, double scale) {
  double scaled = static_cast<double>(value) * scale;
  if (std::isnan(scaled)) return 0;
  return static_cast<int64_t>(std::clamp(scaled, -static_cast<double>(kMaxCoordinate),
                                         static_cast<double>(kMaxCoordinate)));
}

// x and y: empty is 0, and so is anything that is not an integer.
int32_t Coordinate(const std::string& text, double scale) {
  return ClampCoordinate(ScaledPixels(IntOr(text, 0), scale));
}

// Width and height: empty is the window's side, scaled; not an integer is the window's side as
// it is.
int32_t Side(const std::string& text, double scale, int32_t windowSide) {
  int64_t side = windowSide;
  if (text.empty()) {
    side = ScaledPixels(windowSide, scale);
  } else {
    int32_t given = 0;
    if (ParseInt(text, given)) side = ScaledPixels(given, scale);
  }
  return static_cast<int32_t>(std::clamp<int64_t>(side, 0, kMaxGameSide));
}

}  // namespace

ChatLayout LayOutChat(const ChatLayoutArgs& args, double scale, int32_t windowWidth,
                      int32_t windowHeight) {
  ChatLayout l;
  l.left = Coordinate(args.x, scale);
  l.top = Coordinate(args.y, scale);
  l.width = Side(args.width, scale, windowWidth);
  l.height = Side(args.height, scale, windowHeight);
  l.fraseHeight = std::clamp(IntOr(args.typingHeight, kDefaultTypingHeight), 0, l.height);
  int32_t seconds = IntOr(args.pollSeconds, kDefaultChatPollSeconds);
  l.pollIntervalMs = int64_t{std::clamp(seconds, kMinChatPollSeconds, kMaxChatPollSeconds)} * 1000;

  // The players take a quarter of the width on the left; the history three quarters of it less
  // a gap of 5 pixels, flush right; the typing field the whole width below both.
  const int32_t above = l.height - l.fraseHeight;
  l.partsWidth = l.width / 4;
  l.partsHeight = above;
  l.textoWidth = std::max(l.partsWidth * 3 - 5, 0);
  l.textoHeight = above;
  l.textoLeft = l.width - l.textoWidth;
  l.fraseTop = above;
  l.fraseWidth = l.width;
  return l;
}

std::vector<std::string> ReplyLines(std::string_view body) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < body.size()) {
    size_t end = body.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(body.substr(start));
      break;
    }
    lines.emplace_back(body.substr(start, end - start));
    start = end + (body[end] == '\r' && end + 1 < body.size() && body[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

Chat::Chat(ChatContext& context, HttpTransport& transport)
    : context_(context), transport_(transport), headers_(StartHeaders()) {}

std::string Chat::Query(const std::string& group, const std::string& nick) {
  return "?Pfx=" + EncodeUriComponent(context_.GameName()) + "&Grupo=" + EncodeUriComponent(group) +
         "&Posic=" + EncodeUriComponent(context_.CurrentLocation()) +
         "&Nick=" + EncodeUriComponent(nick);
}

bool Chat::Send(const std::string& text) {
  const std::string group = context_.Group(), nick = context_.Nick();
  std::string error;
  if (nick.empty()) error = kChatNoNick;
  if (group.empty()) error = kChatNoGroup;
  bool sent = false;
  if (error.empty()) {
    headers_ = ServiceHeaders();
    HttpRequest request;
    request.method = HttpRequest::Method::kPost;
    request.url = context_.ServiceBase() + "MPputmsg.php" + Query(group, nick);
    request.headers = headers_;
    request.formFields = {{"Texto", text}};
    request.timeoutMs = kRequestTimeoutMs;
    context_.PrepareRequest(request);
    HttpReply reply = transport_.Send(request);
    // Without an answer the message is not lost: it stays in the typing field to be sent again.
    if (!reply.ok) {
      context_.RequestFailed(reply);
      ShowError(reply.error);
      return false;
    }
    sent = true;
    if (StartsWith(reply.body, "*")) return true;
    error = std::move(reply.body);
  }
  ShowError(error);
  return sent;
}

void Chat::Poll() {
  if (polling_) return;
  polling_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{polling_};

  const std::string base = context_.ServiceBase();
  const std::string query = Query(context_.Group(), context_.Nick());
  HttpRequest request;
  request.url = base + "MPgetjgs.php" + query;
  request.headers = headers_;
  request.timeoutMs = kChatPollTimeoutMs;
  context_.PrepareRequest(request);
  HttpReply reply = transport_.Send(request);
  if (!reply.ok) return context_.RequestFailed(reply);
  std::vector<std::string> lines = ReplyLines(reply.body);
  if (!lines.empty() && lines.front() == "*") {
    lines.erase(lines.begin());
    // Parts is a sorted list: the players in the order of their names, regardless of case.
    std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
      return Folded(a) < Folded(b);
    });
    if (lines != players_) {
      players_ = std::move(lines);
      if (view_) view_->PlayersChanged();
    }
  }
  context_.ProcessEvents();

  request.url = base + "MPgetmsg.php" + query + "&NuMsg=" + IntText(context_.ChatPosition());
  reply = transport_.Send(request);
  if (!reply.ok) return context_.RequestFailed(reply);
  context_.ProcessEvents();
  ReadMessages(ReplyLines(reply.body));
}

void Chat::ReadMessages(const std::vector<std::string>& lines) {
  if (lines.empty() || !StartsWith(lines.front(), "*|")) return;
  bool added = false;
  // Groups of three lines: "*|" and the number, a first line and a second line. Only the first
  // header is tested for its "*|"; the number is read from the third character of each.
  for (size_t at = 0; at < lines.size(); at += 3) {
    const std::string& header = lines[at];
    const int32_t number = IntOr(header.size() > 2 ? std::string_view(header).substr(2) : "", 0);
    int64_t& position = context_.ChatPosition();
    if (number < position) break;
    const std::string first = at + 1 < lines.size() ? lines[at + 1] : std::string();
    const std::string second = at + 2 < lines.size() ? lines[at + 2] : std::string();
    if (!first.empty()) {
      bold_ = true;
      color_ = linkColor_;
      AddLine(first);
    }
    if (!second.empty()) AddLine(second);
    if (!first.empty()) AddLine(std::string());
    position = number;
    added = true;
  }
  if (!added) return;
  HistoryChanged();
  if (view_) view_->ScrollHistoryToEnd();
}

void Chat::ShowError(std::string_view error) {
  AddLines(std::string(kChatErrorPrefix) + std::string(error));
  AddLine(std::string());
  HistoryChanged();
}

void Chat::ClearHistory() {
  history_.clear();
  bold_ = false;
  color_.reset();
  HistoryChanged();
}

void Chat::AddLines(std::string_view text) {
  std::vector<std::string> lines = ReplyLines(text);
  if (lines.empty()) lines.emplace_back();
  for (std::string& line : lines) AddLine(std::move(line));
}

void Chat::AddLine(std::string text) {
  history_.push_back({std::move(text), bold_, color_, nextSerial_++});
  if (history_.size() > kMaxChatHistoryLines) history_.pop_front();
}

void Chat::HistoryChanged() {
  if (view_) view_->HistoryChanged();
}

}  // namespace varneth::online
