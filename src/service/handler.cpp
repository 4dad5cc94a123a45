// The service's addresses: what each one reads from the request, what it asks the store, and
// the reply in the form the player's client reads.
#include "service/handler.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <iterator>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "service/members.h"

namespace varneth::service {
namespace {

constexpr std::string_view kBase = "/varneth/trovk/";
constexpr std::string_view kFilesBase = "/html/quendra/";

std::string_view Get(const FieldMap& map, std::string_view key) {
  const auto it = map.find(key);
  return it == map.end() ? std::string_view() : std::string_view(it->second);
}

// A decimal integer, with an optional "-", and nothing else.
std::optional<std::int64_t> ParseInt(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Names and places appear in "|" lists and in line-based replies: a "|", a control character
// (and for nicknames a ":", which separates the fields of a player entry) becomes a blank. Every
// request cleans them alike, so a name still finds what it stored.
std::string Clean(std::string_view text, bool colonToo = false) {
  std::string out(text);
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == '|' || (colonToo && c == ':')) c = ' ';
  }
  return out;
}

// A chat line keeps printable text only: line breaks and tabs become blanks (a break would shift
// the three-line groups of the poll), and the other control bytes (ESC, BEL, NUL...) go, so that
// no message can drive a reader's terminal or cut its text short.
std::string PrintableLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\r' || c == '\n' || c == '\t')
      out += ' ';
    else if (u >= 0x20 && u != 0x7F)
      out += c;
  }
  return out;
}

ServiceReply Text(std::string_view body, int status = 200) {
  ServiceReply reply;
  reply.status = status;
  reply.body = std::string(body);
  return reply;
}
ServiceReply Success(std::string_view data = {}) { return Text("*" + std::string(data)); }

// "nick|location|tag" as the join and position requests send it; the tag keeps any later "|".
struct Player {
  std::string nick, location, tag;
};
Player SplitPlayer(std::string_view jog) {
  Player p;
  const auto first = jog.find('|');
  p.nick = jog.substr(0, first);
  if (first != std::string_view::npos) {
    const auto rest = jog.substr(first + 1);
    const auto second = rest.find('|');
    p.location = rest.substr(0, second);
    if (second != std::string_view::npos) p.tag = rest.substr(second + 1);
  }
  p.nick = Clean(p.nick, true);
  p.location = Clean(p.location);
  p.tag = Clean(p.tag);
  return p;
}

// Splits `text` at "|" into exactly `count` values: missing ones are empty, and the last keeps
// any further "|".
std::vector<std::string> SplitValues(std::string_view text, std::int64_t count) {
  std::vector<std::string> values;
  for (std::int64_t i = 0; i + 1 < count; ++i) {
    const auto bar = text.find('|');
    values.emplace_back(text.substr(0, bar));
    text = bar == std::string_view::npos ? std::string_view() : text.substr(bar + 1);
  }
  values.emplace_back(text);
  return values;
}

// The values joined by "|", as SplitValues reads them back.
std::string JoinValues(const std::vector<std::string>& values) {
  std::string joined;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) joined += '|';
    joined += values[i];
  }
  return joined;
}

std::string LocalTime(std::int64_t seconds, const char* format) {
  const auto t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) return {};
  char text[64];
  const std::size_t size = std::strftime(text, sizeof text, format, &local);
  return std::string(text, size);
}

using Fields = FieldMap;

// Everything one request needs to be answered.
struct Context {
  Store& store;
  const ServiceOptions& options;
  const GameFiles& files;
  const ServiceRequest& request;
  RateLimiter& joins;
  std::int64_t now;

  std::string_view Query(std::string_view key) const { return Get(request.query, key); }
  std::string_view Field(std::string_view key) const { return Get(request.fields, key); }
  std::int64_t StaleBefore() const { return now - options.memberTimeout; }
};

// The checks that most addresses share; each returns the refusal, or nothing.
std::optional<ServiceReply> Refuse(std::string_view game, std::string_view group,
                                   bool groupNeeded) {
  if (game.empty()) return Text(replies::kNoGame);
  if (groupNeeded && group.empty()) return Text(replies::kNoGroup);
  if (game.size() > ServiceHandler::kMaxName || group.size() > ServiceHandler::kMaxName)
    return Text(replies::kTooLong);
  return std::nullopt;
}

// How long after leaving (or going quiet) a member's secret may still send the group's objects.
constexpr std::int64_t kHandBackSeconds = 30;

// The member whose secret the request's cookie carries, when it is in the group (or was, up to
// `grace` seconds ago).
std::optional<Member> Caller(const Context& c, std::string_view game, std::string_view group,
                             std::int64_t grace = 0) {
  const auto secret = SecretOf(c.request);
  if (!secret) return std::nullopt;
  return c.store.MemberBySecret(game, group, SecretHash(*secret), c.StaleBefore() - grace);
}

// A member's last-seen time is written again only when it is this old: the chat polls every
// second, and a write for each poll would be a commit a second for every player. A member stays
// listed as long as its requests come; its time of leaving is known to within these seconds.
std::int64_t RefreshAfter(const ServiceOptions& options) {
  return std::clamp<std::int64_t>(options.memberTimeout / 12, 0, 10);
}

// Records a sign of life of `member`, and where it is now when that is given: written only when
// the place or tag differs from the stored one, or the last-seen time is getting old.
void MarkSeen(const Context& c, std::string_view game, std::string_view group, const Member& member,
              std::optional<std::string_view> location = std::nullopt,
              std::optional<std::string_view> tag = std::nullopt) {
  const bool moved = (location && *location != member.location) || (tag && *tag != member.tag);
  if (!moved && member.lastSeen >= c.now - RefreshAfter(c.options)) return;
  c.store.Touch({std::string(game), std::string(group), NickKey(member.nick)}, location, tag,
                c.now);
}

// The caller when it is the member of that nickname. An action for a member is a sign of life.
std::optional<Member> ActingMember(const Context& c, std::string_view game, std::string_view group,
                                   std::string_view nick,
                                   std::optional<std::string_view> location = std::nullopt,
                                   std::optional<std::string_view> tag = std::nullopt) {
  auto member = Caller(c, game, group);
  if (!member || NickKey(member->nick) != NickKey(nick)) return std::nullopt;
  MarkSeen(c, game, group, *member, location, tag);
  return member;
}

ServiceReply SaveNote(const Context& c) {
  const std::string game = Clean(c.Query("Pfx"));
  if (auto refusal = Refuse(game, {}, false)) return *refusal;
  if (!c.request.fields.contains("Nota")) return Text(replies::kNoNote);
  Note note{game,
            Clean(c.Query("Cat")),
            std::string(c.Query("Autor")),
            std::string(c.Query("Codx")),
            std::string(c.Field("Nota")),
            c.now};
  if (note.category.size() > ServiceHandler::kMaxName ||
      note.author.size() > ServiceHandler::kMaxName ||
      note.code.size() > ServiceHandler::kMaxName || note.text.size() > ServiceHandler::kMaxNote)
    return Text(replies::kTooLong);
  if (!c.store.SaveNote(note, c.options.noteQuota)) return Text(replies::kNoteQuota);
  return Success();
}

ServiceReply CountNotes(const Context& c) {
  const std::string game = Clean(c.Query("Pfx"));
  if (auto refusal = Refuse(game, {}, false)) return *refusal;
  return Text(std::to_string(c.store.CountNotes(game, Clean(c.Query("Cat")))));
}

// A number outside the notes answers an empty text: the game stores the reply as the note.
ServiceReply LoadNote(const Context& c) {
  const std::string game = Clean(c.Query("Pfx"));
  if (auto refusal = Refuse(game, {}, false)) return *refusal;
  const auto number = ParseInt(c.Query("Num"));
  if (!number || *number < 0) return Text("");
  return Text(c.store.LoadNote(game, Clean(c.Query("Cat")), *number).value_or(""));
}

ServiceReply ListGroups(const Context& c) {
  const std::string game = Clean(c.Query("Pfx"));
  if (auto refusal = Refuse(game, {}, false)) return *refusal;
  std::string data;
  for (const std::string& group :
       c.store.Groups(game, c.StaleBefore(), ServiceHandler::kMaxGroupsListed))
    data += group + "|";
  return Success(data);
}

ServiceReply ListPlayers(const Context& c) {
  const std::string game = Clean(c.Query("Pfx")), group = Clean(c.Query("Grp"));
  if (auto refusal = Refuse(game, group, true)) return *refusal;
  std::string data;
  for (const Member& m : c.store.Members(game, group, c.StaleBefore()))
    data += m.nick + ":" + m.location + ":" + m.tag + "|";
  return Success(data);
}

ServiceReply PutPosition(const Context& c) {
  const std::string game = Clean(c.Query("Pfx")), group = Clean(c.Query("Grp"));
  if (auto refusal = Refuse(game, group, true)) return *refusal;
  const Player p = SplitPlayer(c.Query("Jog"));
  if (p.nick.empty()) return Text(replies::kNoNick);
  if (p.nick.size() > ServiceHandler::kMaxName || p.location.size() > ServiceHandler::kMaxPlace ||
      p.tag.size() > ServiceHandler::kMaxPlace)
    return Text(replies::kTooLong);
  if (!ActingMember(c, game, group, p.nick, p.location, p.tag)) return Text(replies::kNotMember);
  return Success();
}

// "data" gives the date alone, "hora" the time alone; "decdata" and every other mode the date and
// the time in the layout that "decdata" cuts.
ServiceReply DateTime(const Context& c) {
  const std::string game = Clean(c.Query("Pfx")), group = Clean(c.Query("Grp"));
  if (auto refusal = Refuse(game, group, true)) return *refusal;
  const std::string_view mode = c.Query("Mdo");
  const char* format = mode == "data"   ? "%d/%m/%Y"
                       : mode == "hora" ? "%H:%M:%S"
                                        : "%d/%m/%Y %H:%M:%S";
  return Success(LocalTime(c.now, format));
}

ServiceReply JoinOrLeave(const Context& c) {
  const std::string game = Clean(c.Query("Pfx")), group = Clean(c.Query("Grp"));
  if (auto refusal = Refuse(game, group, true)) return *refusal;
  const Player p = SplitPlayer(c.Query("Jog"));
  if (p.nick.empty()) return Text(replies::kNoNick);
  if (p.nick.size() > ServiceHandler::kMaxName || p.location.size() > ServiceHandler::kMaxPlace ||
      p.tag.size() > ServiceHandler::kMaxPlace)
    return Text(replies::kTooLong);
  const std::string_view option = c.Query("Opc");
  const std::string nick = ShownNick(p.nick);
  if (nick.empty()) return Text(replies::kNoNick);
  if (option == "in") {
    if (!c.joins.Allow(c.request.clientAddress, c.now * 1000)) return Text(replies::kTooManyJoins);
    const std::string secret = NewSecret();
    switch (c.store.Join({game, group, NickKey(nick)}, nick, p.location, p.tag, SecretHash(secret),
                         c.now, c.StaleBefore(), c.options.maxMembers)) {
      case JoinResult::kNickTaken:
        return Text(replies::kNickTaken);
      case JoinResult::kGroupFull:
        return Text(replies::kGroupFull);
      case JoinResult::kJoined:
        break;
    }
    ServiceReply reply = Success();  // no script of our own for the game to run on joining
    reply.headers.emplace_back("Set-Cookie", SecretCookie(secret));
    return reply;
  }
  if (option == "out") {
    const auto caller = Caller(c, game, group);
    if (!caller || NickKey(caller->nick) != NickKey(nick)) return Text(replies::kNotMember);
    // The cookie stays with the client: it hands back the group's objects with it next.
    c.store.Leave({game, group, NickKey(nick)}, c.StaleBefore() - 1);
    return Success();
  }
  return Text(replies::kBadOption);
}

// The group's registers and objects name no member: whoever the secret shows to be in the group
// may write them. Objects also from a member that left a moment ago: the client hands back the
// group's objects the player held right after its leave succeeded.
bool GroupMember(const Context& c, std::string_view game, std::string_view group,
                 bool handingBack = false) {
  const auto member = Caller(c, game, group, handingBack ? kHandBackSeconds : 0);
  if (!member) return false;
  if (member->lastSeen < c.StaleBefore()) return true;  // gone: handing back, not coming back
  MarkSeen(c, game, group, *member);
  return true;
}

// The register range of a request, when it lies within the limits.
std::optional<std::pair<std::int64_t, std::int64_t>> RegisterRange(const Context& c) {
  const auto first = ParseInt(c.Query("Reg"));
  const auto count = ParseInt(c.Query("Qtd"));
  if (!first || !count || *first < 0 || *count < 1 || *count > ServiceHandler::kMaxRegisterCount ||
      *first > ServiceHandler::kRegisterLimit - *count)
    return std::nullopt;
  return std::pair{*first, *count};
}

ServiceReply ReadRegisters(const Context& c) {
  const std::string game = Clean(c.Query("Pfx")), group = Clean(c.Query("Grp"));
  if (auto refusal = Refuse(game, group, true)) return *refusal;
  const auto range = RegisterRange(c);
  if (!range) return Text(replies::kBadRange);
  // The values, their "|" and the "*" within what a client takes.
  const auto budget = static_cast<std::int64_t>(ServiceHandler::kMaxTextReply) - range->second;
  const auto values = c.store.ReadRegisters(game, group, range->first, range->second, budget);
  if (!values) return Text(replies::kReplyTooLong);
  return Success(JoinValues(*values));
}

ServiceReply WriteRegisters(const Context& c) {
  const std::string game = Clean(c.Query("Pfx")), group = Clean(c.Query("Grp"));
  if (auto refusal = Refuse(game, group, true)) return *refusal;
  const auto range = RegisterRange(c);
  if (!range) return Text(replies::kBadRange);
  if (!c.request.fields.contains("Txt")) return Text(replies::kNoText);
  const std::string_view text = c.Field("Txt");
  if (text.size() > ServiceHandler::kMaxRegisters) return Text(replies::kTooLong);
  if (!GroupMember(c, game, group)) return Text(replies::kNotMember);
  if (!c.store.WriteRegisters(game, group, range->first, SplitValues(text, range->second), c.now,
                              c.options.groupQuota))
    return Text(replies::kGroupQuota);
  return Success();
}

std::optional<std::int64_t> ObjectIndex(const Context& c) {
  const auto index = ParseInt(c.Query("Obj"));
  if (!index || *index < 0 || *index >= ServiceHandler::kObjectLimit) return std::nullopt;
  return index;
}

ServiceReply ReadObject(const Context& c) {
  const std::string game = Clean(c.Query("Pfx")), group = Clean(c.Query("Grp"));
  if (auto refusal = Refuse(game, group, true)) return *refusal;
  const auto index = ObjectIndex(c);
  if (!index) return Text(replies::kBadObject);
  const auto record = c.store.ReadObject(game, group, *index);
  if (!record) return Text(replies::kUnknownObject);
  std::string data;
  for (const std::string& field : SplitValues(*record, 8)) data += field + "|";
  return Success(data);
}

// The record is kept as its eight fields joined by "|", however many the request sent.
ServiceReply WriteObject(const Context& c) {
  const std::string game = Clean(c.Query("Pfx")), group = Clean(c.Query("Grp"));
  if (auto refusal = Refuse(game, group, true)) return *refusal;
  const auto index = ObjectIndex(c);
  if (!index) return Text(replies::kBadObject);
  if (!c.request.fields.contains("Txt")) return Text(replies::kNoText);
  const std::string_view text = c.Field("Txt");
  if (text.size() > ServiceHandler::kMaxRecord) return Text(replies::kTooLong);
  if (!GroupMember(c, game, group, true)) return Text(replies::kNotMember);
  if (!c.store.WriteObject(game, group, *index, JoinValues(SplitValues(text, 8)), c.now,
                           c.options.groupQuota))
    return Text(replies::kGroupQuota);
  return Success();
}

// The chat's addresses name the group "Grupo" and the member "Nick", with "Posic" the location.
struct ChatMember {
  std::string game, group, nick, location;
};
std::variant<ChatMember, ServiceReply> ChatMemberOf(const Context& c) {
  ChatMember m{Clean(c.Query("Pfx")), Clean(c.Query("Grupo")), Clean(c.Query("Nick"), true),
               Clean(c.Query("Posic"))};
  if (auto refusal = Refuse(m.game, m.group, true)) return *refusal;
  if (m.nick.size() > ServiceHandler::kMaxName || m.location.size() > ServiceHandler::kMaxPlace)
    return Text(replies::kTooLong);
  return m;
}

ServiceReply PostMessage(const Context& c) {
  auto member = ChatMemberOf(c);
  if (auto* refusal = std::get_if<ServiceReply>(&member)) return *refusal;
  const auto& m = std::get<ChatMember>(member);
  if (m.nick.empty()) return Text(replies::kNoNick);
  const std::string text = PrintableLine(c.Field("Texto"));
  if (text.size() > ServiceHandler::kMaxMessage) return Text(replies::kTooLong);
  if (text.find_first_not_of(' ') == std::string::npos) return Text(replies::kEmptyMessage);
  const auto acting = ActingMember(c, m.game, m.group, m.nick, m.location);
  if (!acting) return Text(replies::kNotMember);
  c.store.PostMessage(m.game, m.group, {0, acting->nick, m.location, text, c.now},
                      c.options.keptMessages);
  return Success();
}

// The chat's player list, one nickname a line after a line "*". The poll keeps the member alive.
ServiceReply ChatPlayers(const Context& c) {
  auto member = ChatMemberOf(c);
  if (auto* refusal = std::get_if<ServiceReply>(&member)) return *refusal;
  const auto& m = std::get<ChatMember>(member);
  if (!m.nick.empty() && !ActingMember(c, m.game, m.group, m.nick, m.location))
    return Text(replies::kNotMember);
  std::string body = "*";
  // Each player with the place where it is, so that the chat's list shows who is where.
  for (const Member& p : c.store.Members(m.game, m.group, c.StaleBefore())) {
    body += "\n" + p.nick;
    if (!p.location.empty()) body += " (" + p.location + ")";
  }
  return Text(body);
}

// Messages numbered above "NuMsg", oldest first, as "*|<number>", the nickname and the text.
// Without any, a lone "*", which the client reads as nothing new.
ServiceReply ChatMessages(const Context& c) {
  auto member = ChatMemberOf(c);
  if (auto* refusal = std::get_if<ServiceReply>(&member)) return *refusal;
  const auto& m = std::get<ChatMember>(member);
  const std::int64_t after = std::max<std::int64_t>(0, ParseInt(c.Query("NuMsg")).value_or(0));
  const auto messages = c.store.MessagesAfter(m.game, m.group, after, c.options.messagesPerPoll);
  if (messages.empty()) return Text("*");
  std::string body;
  for (const ChatMessage& message : messages) {
    if (!body.empty()) body += "\n";
    body += "*|" + std::to_string(message.number) + "\n" + message.nick + "\n" + message.text;
  }
  return Text(body);
}

ServiceReply FileDate(const Context& c) {
  const std::string_view game = c.Query("Pfx");
  if (game.empty()) return Text(replies::kNoGame);
  const auto date = c.files.Date(game, c.Query("Arq"));
  return date ? Text(*date) : Text(replies::kUnknownFile);
}

ServiceReply FileList(const Context& c) {
  const std::string_view game = c.Query("Pfx");
  if (game.empty()) return Text(replies::kNoGame);
  const auto names = c.files.List(game);
  if (!names) return Text(replies::kNoFiles);
  std::string body = "Ok!";
  for (const std::string& name : *names) body += "\n" + name;
  return Text(body);
}

ServiceReply FileContents(const Context& c, std::string_view rest) {
  const auto slash = rest.find('/');
  std::optional<std::string> path;
  if (slash != std::string_view::npos)
    path = c.files.Path(rest.substr(0, slash), rest.substr(slash + 1));
  if (!path) return Text("not found", 404);
  ServiceReply reply;  // streamed from disk by the server, never read whole
  reply.filePath = *path;
  reply.contentType = "application/octet-stream";
  return reply;
}

struct Address {
  std::string_view name;
  std::string_view method;
  ServiceReply (*answer)(const Context&);
};

constexpr Address kAddresses[] = {
    {"ONsavenota.php", "POST", SaveNote},       {"ONqtdnotas.php", "GET", CountNotes},
    {"ONloadnota.php", "GET", LoadNote},        {"MPgetgrupos.php", "GET", ListGroups},
    {"MPgetjogadores.php", "GET", ListPlayers}, {"MPputjogpos.php", "GET", PutPosition},
    {"MPgetdtime.php", "GET", DateTime},        {"MPentragrp.php", "GET", JoinOrLeave},
    {"MPgetreg.php", "GET", ReadRegisters},     {"MPputreg.php", "POST", WriteRegisters},
    {"MPgetobj.php", "GET", ReadObject},        {"MPputobj.php", "POST", WriteObject},
    {"MPputmsg.php", "POST", PostMessage},      {"MPgetjgs.php", "GET", ChatPlayers},
    {"MPgetmsg.php", "GET", ChatMessages},      {"ONdatarq.php", "GET", FileDate},
    {"ONlstarq.php", "GET", FileList},
};

}  // namespace

std::string PercentDecode(std::string_view text, bool plusIsBlank) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
      i += 2;
    } else if (text[i] == '+' && plusIsBlank) {
      out.push_back(' ');
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

FieldMap ParseQuery(std::string_view query) {
  FieldMap map;
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (pair.empty()) continue;
    const auto eq = pair.find('=');
    std::string name = PercentDecode(pair.substr(0, eq), true);
    std::string value =
        eq == std::string_view::npos ? std::string() : PercentDecode(pair.substr(eq + 1), true);
    map.emplace(std::move(name), std::move(value));  // the first of two equal names stays
  }
  return map;
}

bool TakesBody(std::string_view method, std::string_view path) {
  if (method != "POST" || !path.starts_with(kBase)) return false;
  const std::string_view name = path.substr(kBase.size());
  return std::any_of(std::begin(kAddresses), std::end(kAddresses), [&](const Address& address) {
    return address.name == name && address.method == "POST";
  });
}

ServiceHandler::ServiceHandler(Store& store, ServiceOptions options)
    : store_(store),
      options_(std::move(options)),
      files_(options_.filesFolder),
      joins_(static_cast<double>(options_.joinsPerMinute) / 60.0,
             static_cast<double>(options_.joinsPerMinute)) {
  if (!options_.clock)
    options_.clock = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
}

void ServiceHandler::ExpireIdleGroups(std::int64_t now) {
  const std::int64_t expiry = options_.groupIdleExpiry;
  if (expiry <= 0) return;
  std::int64_t due = nextExpiry_.load();
  // One request at a time does it, a tenth of the expiry time apart (at most an hour).
  if (now < due || !nextExpiry_.compare_exchange_strong(
                       due, now + std::clamp<std::int64_t>(expiry / 10, 1, 3600)))
    return;
  try {
    store_.ExpireIdleGroups(now - expiry, now - options_.memberTimeout - kHandBackSeconds);
  } catch (const StoreError&) {
    // The next round tries again; the request itself does not depend on it.
  }
}

ServiceReply ServiceHandler::Handle(const ServiceRequest& request) {
  ServiceReply reply = Answer(request);
  // A text reply past what a client reads is never sent half: the client would fail the request.
  if (reply.filePath.empty() && reply.status == 200 &&
      reply.contentType == ServiceReply().contentType && reply.body.size() > kMaxTextReply)
    reply = Text(replies::kReplyTooLong);
  return reply;
}

ServiceReply ServiceHandler::Answer(const ServiceRequest& request) {
  const std::int64_t now = options_.clock();
  ExpireIdleGroups(now);
  const Context context{store_, options_, files_, request, joins_, now};
  try {
    const std::string_view path = request.path;
    if (path.starts_with(kFilesBase)) {
      if (request.method != "GET" && request.method != "HEAD")
        return Text("method not allowed", 405);
      return FileContents(context, path.substr(kFilesBase.size()));
    }
    if (path.starts_with(kBase)) {
      const std::string_view name = path.substr(kBase.size());
      for (const Address& address : kAddresses) {
        if (address.name != name) continue;
        if (request.method != address.method) return Text("method not allowed", 405);
        return address.answer(context);
      }
    }
    return Text("unknown address", 404);
  } catch (const std::exception& e) {
    ServiceReply reply = Text("Servi\xE7o indispon\xEDvel no momento.", 503);
    reply.error = e.what();
    return reply;
  }
}

}  // namespace varneth::service
