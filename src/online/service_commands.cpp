// The commands of the service client: connectivity tests, fetching any address into registers,
// and the notes that players leave for each other.
#include <string>

#include "engine/commands.h"
#include "engine/registers.h"
#include "engine/script_files.h"
#include "online/client.h"
#include "online/online_commands.h"
#include "platform/files.h"

namespace varneth::online {
namespace {

// "getnet?", "temnet?": label
void GetNet(Interpreter& in) {
  const std::string label = ArgValue(in, 1);
  if (IsOnline(in) && !label.empty()) HandToGoto(in, label);
}

// "ifnet=", "ifnet#": label
void IfNet(Interpreter& in) {
  std::string label = ArgValue(in, 1);
  if (Contains(label, "&")) label = SplitScriptParams(label, in.game.Params);
  const bool wanted = in.CommandWord == "ifnet=";
  if (IsOnline(in) == wanted) HandToGoto(in, label);
}

bool BelowRegisterCount(Interpreter& in, int32_t r) { return r >= 0 && r < in.game.RegisterCount; }

// "getdata": register, URL; a failed request leaves the register empty.
void GetData(Interpreter& in) {
  const int32_t r = RegisterNumber(in, 1);
  if (!BelowRegisterCount(in, r)) return;
  HttpReply reply = Get(in, ArgValue(in, 2));
  RegisterAt(in.game, r) = reply.ok ? std::move(reply.body) : std::string();
}

// "gettxt": first register, URL; line k of the body goes into register + k.
void GetText(Interpreter& in) {
  const int32_t r = RegisterNumber(in, 1);
  if (!BelowRegisterCount(in, r)) return;
  HttpReply reply = Get(in, ArgValue(in, 2));
  if (!reply.ok) return;
  int64_t k = r;
  // More lines than registers left ends the run at the first one that does not exist.
  for (std::string& line : SplitLines(reply.body)) RegisterAt(in.game, k++) = std::move(line);
}

std::string NotesUrl(Interpreter& in, std::string_view page, const std::string& query) {
  return ServiceBaseOf(in) + std::string(page) + "?" + query;
}

// "savenota", "savenota=": author, category, text
void SaveNote(Interpreter& in) {
  std::string author = ArgValue(in, 1);
  for (char& c : author)
    if (c == ' ') c = '_';
  const std::string category = ArgValue(in, 2);
  const std::string url = NotesUrl(in, "ONsavenota.php",
                                   Query({{"Pfx", in.game.GameName},
                                          {"Codx", NoteCode(in.game.MachineCode)},
                                          {"Autor", author},
                                          {"Cat", category}}));
  PostOrFail(in, url, {{"Nota", ArgValue(in, 3)}});
}

// "qtdnotas", "qtdnotas=": register, category; the next register starts a reading index at "0".
void CountNotes(Interpreter& in) {
  const int32_t r = RegisterNumber(in, 1);
  const std::string url =
      NotesUrl(in, "ONqtdnotas.php", Query({{"Pfx", in.game.GameName}, {"Cat", ArgValue(in, 2)}}));
  std::string count = GetOrFail(in, url);
  RegisterAt(in.game, r) = std::move(count);
  RegisterAt(in.game, int64_t{r} + 1) = "0";
}

// "loadnota", "loadnota=": note number, register (a number, or a named register's value),
// category.
void LoadNote(Interpreter& in) {
  const std::string number = ArgValue(in, 1);
  const int32_t r = IntOr(ArgValue(in, 2), 0);
  const std::string url =
      NotesUrl(in, "ONloadnota.php",
               Query({{"Pfx", in.game.GameName}, {"Cat", ArgValue(in, 3)}, {"Num", number}}));
  const std::string body = GetOrFail(in, url);
  std::string_view text = Trim(body);
  // The service pads notes with section signs.
  while (!text.empty() && (text.back() == '\xA7' || text.back() == ' ')) text.remove_suffix(1);
  RegisterAt(in.game, r) = std::string(text);
}

}  // namespace

void RegisterServiceCommands(Dispatcher& d) {
  d.Register({"getnet?", {"getnet?", "temnet?"}, GetNet, "l"});
  d.Register({"ifnet=", {"ifnet=", "ifnet#"}, IfNet, "l"});
  d.Register({"getdata", {"getdata"}, GetData, "rv"});
  d.Register({"gettxt", {"gettxt"}, GetText, "rv"});
  d.Register({"savenota", {"savenota", "savenota="}, SaveNote, "vvv"});
  d.Register({"qtdnotas", {"qtdnotas", "qtdnotas="}, CountNotes, "rv"});
  d.Register({"loadnota", {"loadnota", "loadnota="}, LoadNote, "vnv"});
}

}  // namespace varneth::online
