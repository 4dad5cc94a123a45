// The multiplayer commands: the groups of a game and their players, the player's position, the
// group's date and time, joining and leaving, and the registers and objects the group shares.
#include <string>
#include <string_view>
#include <vector>

#include "engine/commands.h"
#include "engine/registers.h"
#include "engine/script_files.h"
#include "online/client.h"
#include "online/online_commands.h"
#include "online/online_state.h"
#include "world/objects.h"

namespace varneth::online {
namespace {

constexpr size_t kRecordLines = 8;

// Every request of a group installs the service headers first.
std::string GroupGet(Interpreter& in, std::string_view page, const std::string& query) {
  InstallServiceHeaders(in);
  return GetOrFail(in, ServiceBaseOf(in) + std::string(page) + "?" + query);
}
std::string GroupPost(Interpreter& in, std::string_view page, const std::string& query,
                      std::string txt) {
  InstallServiceHeaders(in);
  return PostOrFail(in, ServiceBaseOf(in) + std::string(page) + "?" + query,
                    {{"Txt", std::move(txt)}});
}

bool Succeeded(std::string_view reply) { return !reply.empty() && reply.front() == '*'; }

// A register that may be written: 0 to RegisterCount.
bool Writable(Interpreter& in, int64_t r) { return r >= 0 && r <= in.game.RegisterCount; }

// The player's entry in position and join requests: nick, location and tag.
std::string PlayerEntry(Interpreter& in, const std::string& nick) {
  return nick + "|" + in.game.CurrentLocation + "|" + OnlineOf(in).MultiplayerTag;
}

// A list reply: each item before a "|" into the next register, always followed by an empty one.
void ReadList(Interpreter& in, int32_t r, const std::string& url, std::string_view page) {
  OnlineState& s = OnlineOf(in);
  if (Writable(in, r)) in.game.Registers[r].clear();
  // The request goes out whatever the register, so a failing service is still reported; a
  // register out of range only receives nothing.
  if (!s.MultiplayerOn) return;
  const std::string reply = GroupGet(in, page, url);
  if (!Succeeded(reply)) {
    s.MultiplayerError = reply;
    return;
  }
  if (!Writable(in, r)) return;
  std::string_view rest = std::string_view(reply).substr(1);
  for (int32_t cur = r; !rest.empty() && cur < in.game.RegisterCount; ++cur) {
    const size_t bar = rest.find('|');
    in.game.Registers[cur] = std::string(rest.substr(0, bar));
    in.game.Registers[cur + 1].clear();
    rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
  }
}

// "mp_getgrupos": register
void GetGroups(Interpreter& in) {
  OnlineOf(in).MultiplayerError.clear();
  ReadList(in, RegisterNumber(in, 1), Query({{"Pfx", in.game.GameName}}), "MPgetgrupos.php");
}

// "mp_getjogadores": group, register
void GetPlayers(Interpreter& in) {
  const std::string group = ArgValue(in, 1);
  if (group.empty()) return;
  OnlineOf(in).MultiplayerError.clear();
  ReadList(in, RegisterNumber(in, 2), Query({{"Pfx", in.game.GameName}, {"Grp", group}}),
           "MPgetjogadores.php");
}

// "mp_putjogpos"
void PutPosition(Interpreter& in) {
  OnlineState& s = OnlineOf(in);
  if (!s.MultiplayerOn || s.MultiplayerGroup.empty() || s.MultiplayerNick.empty()) return;
  GroupGet(in, "MPputjogpos.php",
           Query({{"Pfx", in.game.GameName},
                  {"Grp", s.MultiplayerGroup},
                  {"Jog", PlayerEntry(in, s.MultiplayerNick)}}));
}

// "mp_getdtime", "mp_getdatetime": register, mode; "decdata" cuts day, month, year, hour,
// minutes and seconds into six registers.
void GetDateTime(Interpreter& in) {
  OnlineState& s = OnlineOf(in);
  s.MultiplayerError.clear();
  const int32_t r = RegisterNumber(in, 1);
  const std::string mode = ArgValue(in, 2);
  if (!Writable(in, r) || !s.MultiplayerOn || s.MultiplayerGroup.empty()) return;
  const std::string reply =
      GroupGet(in, "MPgetdtime.php",
               Query({{"Pfx", in.game.GameName}, {"Grp", s.MultiplayerGroup}, {"Mdo", mode}}));
  if (!Succeeded(reply)) {
    s.MultiplayerError = reply;
    return;
  }
  const std::string text = reply.substr(1);
  if (mode != "decdata") {
    in.game.Registers[r] = text;
    return;
  }
  static constexpr std::pair<size_t, size_t> kFields[] = {{0, 2},  {3, 2},  {6, 4},
                                                          {11, 2}, {14, 2}, {17, 2}};
  int64_t k = r;
  for (const auto& [at, length] : kFields) {
    if (!Writable(in, k)) break;
    in.game.Registers[k++] = at < text.size() ? text.substr(at, length) : std::string();
  }
}

// Puts every object the player holds in the group (only group objects, whose "tag" is "*", when
// `groupObjectsOnly`) at the current location, and publishes each.
void GiveBackObjects(Interpreter& in, bool groupObjectsOnly) {
  GameState& game = in.game;
  const std::string nick = OnlineOf(in).MultiplayerNick;
  for (size_t i = 0; i < ObjectCount(game); ++i) {
    if (*ObjectProperty(game, i, "loc") != nick) continue;
    if (groupObjectsOnly && *ObjectProperty(game, i, "tag") != "*") continue;
    SetObjectProperty(game, i, "loc", game.CurrentLocation);
    PublishObject(in, i);
  }
}

// The script that the service names at a join replaces the current one, from its second line.
void SwitchToScript(Interpreter& in, std::string name) {
  GameState& game = in.game;
  if (Contains(name, "&")) name = SplitScriptParams(name, game.Params);
  name = in.ResolveScriptName(name);
  if (name.empty() || !ScriptFileExists(game, name, ".scp")) return;
  game.CurrentScript = name;
  LoadPlainScript(game, name, game.ScriptLines);
  game.CurrentLine = 0;
}

// "mp_grupo": group, "in"/"entrar" or "out"/"sair", nick, error label
void JoinOrLeave(Interpreter& in) {
  OnlineState& s = OnlineOf(in);
  const std::string group = ArgValue(in, 1);
  const std::string option = ArgValue(in, 2);
  const std::string nick = ArgValue(in, 3);
  if (group.empty() || nick.empty()) return;
  const bool join = option == "in" || option == "entrar";
  if (!join && option != "out" && option != "sair") return;
  if (!s.MultiplayerOn) return;
  s.MultiplayerError.clear();
  const std::string reply = GroupGet(in, "MPentragrp.php",
                                     Query({{"Pfx", in.game.GameName},
                                            {"Grp", group},
                                            {"Opc", join ? "in" : "out"},
                                            {"Jog", PlayerEntry(in, nick)}}));
  if (!Succeeded(reply)) {
    s.MultiplayerError = reply;
    HandToGoto(in, ArgValue(in, 4));
    return;
  }
  if (join) {
    s.MultiplayerGroup = group;
    s.MultiplayerNick = nick;
    s.ChatPosition = 0;
    SwitchToScript(in, reply.substr(1));
  } else {
    GiveBackObjects(in, true);
    s.MultiplayerGroup.clear();
    s.MultiplayerNick.clear();
  }
}

// The registers first to first + count - 1, when they all lie below RegisterCount.
bool RegisterBlock(Interpreter& in, int32_t& first, int32_t& count) {
  first = RegisterNumber(in, 1);
  const std::string countText = ArgValue(in, 2);
  count = countText.empty() ? 1 : IntOr(countText, 0);
  return first >= 0 && count >= 0 && first <= in.game.RegisterCount &&
         int64_t{in.game.RegisterCount} - first >= count;
}

std::string RegisterQuery(Interpreter& in, int32_t first, int32_t count) {
  return Query({{"Grp", OnlineOf(in).MultiplayerGroup},
                {"Pfx", in.game.GameName},
                {"Reg", IntText(first)},
                {"Qtd", IntText(count)}});
}

// "mp_getreg", "mp_getreg=": first register, count
void GetRegisters(Interpreter& in) {
  OnlineState& s = OnlineOf(in);
  int32_t first = 0, count = 0;
  if (!RegisterBlock(in, first, count)) return;
  s.MultiplayerError.clear();
  if (!s.MultiplayerOn) return;
  const std::string reply = GroupGet(in, "MPgetreg.php", RegisterQuery(in, first, count));
  if (!Succeeded(reply)) {
    s.MultiplayerError = reply;
    return;
  }
  std::string_view rest = reply;
  rest.remove_prefix(1);
  for (int32_t k = 0; k < count; ++k) {
    const size_t bar = rest.find('|');
    in.game.Registers[first + k] = std::string(rest.substr(0, bar));
    rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
  }
}

// "mp_putreg", "mp_putreg=": first register, count
void PutRegisters(Interpreter& in) {
  OnlineState& s = OnlineOf(in);
  int32_t first = 0, count = 0;
  if (!RegisterBlock(in, first, count)) return;
  s.MultiplayerError.clear();
  if (!s.MultiplayerOn) return;
  std::string values;
  for (int32_t k = 0; k < count; ++k) {
    if (k) values += '|';
    values += in.game.Registers[first + k];
  }
  const std::string reply =
      GroupPost(in, "MPputreg.php", RegisterQuery(in, first, count), std::move(values));
  if (!Succeeded(reply)) s.MultiplayerError = reply;
}

std::string ObjectQuery(Interpreter& in, size_t index) {
  return Query({{"Grp", OnlineOf(in).MultiplayerGroup},
                {"Pfx", in.game.GameName},
                {"Obj", IntText(static_cast<int64_t>(index))}});
}

// "mp_getobj", "mp_getobj=": object id, as written
void GetObject(Interpreter& in) {
  OnlineState& s = OnlineOf(in);
  s.MultiplayerError.clear();
  const std::optional<size_t> index = FindObject(in.game, in.Args[1]);
  if (!index || !s.MultiplayerOn) return;
  if (in.game.ObjectRecords.size() < (*index + 1) * kRecordLines) return;
  const std::string reply = GroupGet(in, "MPgetobj.php", ObjectQuery(in, *index));
  std::vector<std::string> fields;
  if (Succeeded(reply)) {
    std::string_view rest = std::string_view(reply).substr(1);
    for (size_t bar; fields.size() < kRecordLines && (bar = rest.find('|')) != rest.npos;
         rest.remove_prefix(bar + 1))
      fields.emplace_back(rest.substr(0, bar));
  }
  // A record cut short would blank the fields it lacks: it counts as an error reply instead.
  if (fields.size() < kRecordLines) {
    s.MultiplayerError = reply;
    return;
  }
  for (size_t line = 1; line < kRecordLines; ++line)
    in.game.ObjectRecords[*index * kRecordLines + line] = std::move(fields[line]);
}

// "mp_putobj", "mp_putobj=": object id, as written
void PutObject(Interpreter& in) {
  const std::optional<size_t> index = FindObject(in.game, in.Args[1]);
  if (index) PublishObject(in, *index);
}

// "mp_gettag", "mp_gettag=": register
void GetTag(Interpreter& in) {
  const int32_t r = RegisterNumber(in, 1);
  if (Writable(in, r)) in.game.Registers[r] = OnlineOf(in).MultiplayerTag;
}

// "mp_puttag", "mp_puttag=": register
void PutTag(Interpreter& in) {
  const int32_t r = RegisterNumber(in, 1);
  if (Writable(in, r)) OnlineOf(in).MultiplayerTag = in.game.Registers[r];
}

// "mp_geterro", "mp_geterro=": register
void GetError(Interpreter& in) {
  const int32_t r = RegisterNumber(in, 1);
  if (Writable(in, r)) in.game.Registers[r] = OnlineOf(in).MultiplayerError;
}

// "multiplayer", "multiplayer=": "on" or "off"; "off" leaves the group here only, handing back
// every object the player holds.
void Multiplayer(Interpreter& in) {
  OnlineState& s = OnlineOf(in);
  const std::string option = ArgValue(in, 1);
  if (option == "on") {
    s.MultiplayerOn = true;
  } else if (option == "off") {
    s.MultiplayerOn = false;
    if (!s.MultiplayerNick.empty() && !s.MultiplayerGroup.empty()) GiveBackObjects(in, false);
    s.MultiplayerGroup.clear();
    s.MultiplayerNick.clear();
    s.MultiplayerTag.clear();
  }
}

// "apm": lets pending window events run, so a long script keeps the window alive.
void ProcessPending(Interpreter& in) { in.platform.loop.ProcessEvents(); }

}  // namespace

void PublishObject(Interpreter& in, size_t index) {
  if (!OnlineOf(in).MultiplayerOn || in.game.ObjectRecords.size() < (index + 1) * kRecordLines)
    return;
  std::string record;
  for (size_t line = 0; line < kRecordLines; ++line) {
    if (line) record += '|';
    record += in.game.ObjectRecords[index * kRecordLines + line];
  }
  GroupPost(in, "MPputobj.php", ObjectQuery(in, index), std::move(record));
}

void LeaveGroupAtExit(Interpreter& in) noexcept {
  try {
    OnlineState& s = OnlineOf(in);
    if (!s.MultiplayerOn || s.MultiplayerGroup.empty() || s.MultiplayerNick.empty()) return;
    const std::string reply = GroupGet(in, "MPentragrp.php",
                                       Query({{"Pfx", in.game.GameName},
                                              {"Grp", s.MultiplayerGroup},
                                              {"Opc", "out"},
                                              {"Jog", PlayerEntry(in, s.MultiplayerNick)}}));
    if (Succeeded(reply)) {
      GiveBackObjects(in, true);
    } else {
      s.MultiplayerError = reply;
    }
  } catch (...) {
    // The program ends anyway; what matters now is that the state is saved next.
  }
}

void RegisterMultiplayerCommands(Dispatcher& d) {
  d.Register({"multiplayer", {"multiplayer", "multiplayer="}, Multiplayer, "v"});
  d.Register({"mp_getgrupos", {"mp_getgrupos"}, GetGroups, "r"});
  d.Register({"mp_getjogadores", {"mp_getjogadores"}, GetPlayers, "vr"});
  d.Register({"mp_putjogpos", {"mp_putjogpos"}, PutPosition, ""});
  d.Register({"mp_getdtime", {"mp_getdtime", "mp_getdatetime"}, GetDateTime, "rv"});
  d.Register({"mp_grupo", {"mp_grupo"}, JoinOrLeave, "vvvl"});
  d.Register({"mp_getreg", {"mp_getreg", "mp_getreg="}, GetRegisters, "rv"});
  d.Register({"mp_putreg", {"mp_putreg", "mp_putreg="}, PutRegisters, "rv"});
  d.Register({"mp_getobj", {"mp_getobj", "mp_getobj="}, GetObject, "v"});
  d.Register({"mp_putobj", {"mp_putobj", "mp_putobj="}, PutObject, "v"});
  d.Register({"mp_gettag", {"mp_gettag", "mp_gettag="}, GetTag, "r"});
  d.Register({"mp_puttag", {"mp_puttag", "mp_puttag="}, PutTag, "r"});
  d.Register({"mp_geterro", {"mp_geterro", "mp_geterro="}, GetError, "r"});
  d.Register({"apm", {"apm"}, ProcessPending, ""});
}

}  // namespace varneth::online
