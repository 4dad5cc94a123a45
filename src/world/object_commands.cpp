// Object commands: properties, taking, dropping and placing, tests, counting and object lists.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/commands.h"
#include "engine/registers.h"
#include "engine/text.h"
#include "world/objects.h"
#include "world/world_commands.h"

namespace varneth {
namespace {

constexpr std::string_view kNoObject = " <--- objeto n\xE3o existe";
constexpr std::string_view kCarried = "jog";

// The property that a keyword of the fixed-property readers and setters names.
std::string_view FixedProperty(std::string_view keyword) {
  struct Fixed {
    std::string_view keyword, property;
  };
  static constexpr Fixed kFixed[] = {
      {"getnomobj=", "nom"},   {"getdscobj=", "dsc"},   {"getlocobj=", "loc"},
      {"getshpobj=", "shp"},   {"gettagobj=", "tag"},   {"gettag1obj=", "tag1"},
      {"getta2gobj=", "tag2"}, {"gettag3obj=", "tag3"}, {"setnomobj=", "nom"},
      {"setdscobj=", "dsc"},   {"setlocobj=", "loc"},   {"setshpobj=", "shp"},
      {"settagobj=", "tag"},   {"settag1obj=", "tag1"}, {"settag2obj=", "tag2"},
      {"settag3obj=", "tag3"}};
  for (const Fixed& f : kFixed)
    if (f.keyword == keyword) return f.property;
  return {};
}

const std::string& Location(const GameState& game, size_t index) {
  return *ObjectProperty(game, index, "loc");
}

// "getobj=": register, object, property; "getnomobj=" ... "gettag3obj=": register, object.
void GetProperty(Interpreter& in) {
  int32_t n = RegisterNumber(in, 1);
  in.Trace(IntText(n));
  if (!RegisterInRange(in, n)) return;
  std::string id = ArgValue(in, 2);
  std::string name =
      in.CommandWord == "getobj=" ? ArgValue(in, 3) : std::string(FixedProperty(in.CommandWord));
  std::optional<size_t> index = FindObject(in.game, id);
  if (!index) {
    in.Trace(id);
    in.Trace(kNoObject);
    return;
  }
  std::string& target = RegisterAt(in.game, n);
  if (const std::string* value = ObjectProperty(in.game, *index, name)) target = *value;
  in.Trace(id + "," + target);
}

// "setobj=": object, property, value; "setnomobj=" ... "settag3obj=": object, value. A location
// placeholder as the value stands for the current location, whatever the property.
void SetProperty(Interpreter& in) {
  const bool named = in.CommandWord == "setobj=";
  std::string id = ArgValue(in, 1);
  std::string name = named ? ArgValue(in, 2) : std::string(FixedProperty(in.CommandWord));
  std::string value = ArgValue(in, named ? 3 : 2);
  if (name.empty()) {
    in.Trace(id + " <--- n\xE3o informou a propriedade");
    return;
  }
  std::optional<size_t> index = FindObject(in.game, id);
  if (!index) {
    in.Trace(id + " <--- este objeto n\xE3o existe!");
    return;
  }
  SetObjectProperty(in.game, *index, name, ResolvePlace(in.game, std::move(value)));
}

// The step that taking, dropping and placing share: the object of the first argument goes to
// `place`. Returns false when there is no such object.
bool PutObject(Interpreter& in, const std::string& place) {
  std::string id = ArgValue(in, 1);
  in.Trace(id);
  std::optional<size_t> index = FindObject(in.game, id);
  if (!index) {
    in.Trace(kNoObject);
    return false;
  }
  SetObjectProperty(in.game, *index, "loc", place);
  return true;
}

// "pegobj", "pegobj=", "pegaobj", "pegaobj=", "getobj": object; the player takes it.
void TakeObject(Interpreter& in) { PutObject(in, std::string(kCarried)); }

// "soltaobj", "soltaobj=", "dropobj": object; the player drops it here.
void DropObject(Interpreter& in) { PutObject(in, in.game.CurrentLocation); }

// "poeobj", "poeobj=", "criaobj": object, place.
void PlaceObject(Interpreter& in) {
  std::string place = ResolvePlace(in.game, ArgValue(in, 2));
  if (PutObject(in, place)) in.Trace("," + place);
}

// What "tiratudo" says it is about to do.
std::string MoveAllNote(const std::string& from, const std::string& to, bool fromHere,
                        bool toHere) {
  if (fromHere) {
    if (to == kCarried) return " <- objetos pegos pelo jogador do local atual.";
    return " <- objetos pegos pelo jogador do objeto " + to + ".";
  }
  if (from == kCarried) {
    if (toHere) return " <- objetos soltos no local atual.";
    return " <- objetos colocados pelo jogador no objeto " + to + ".";
  }
  if (to != kCarried && !toHere)
    return " <- objetos em " + from + " que ser\xE3o colocados em " + to + ".";
  return {};
}

// "tiratudo", "poetudo", "putall": from, to. Its note is a trace line of its own; the ids of the
// objects moved follow on the line's own trace.
void MoveAll(Interpreter& in) {
  GameState& game = in.game;
  std::string from = ArgValue(in, 1);
  std::string to = ArgValue(in, 2);
  const bool fromHere = IsLocationPlaceholder(from);
  const bool toHere = IsLocationPlaceholder(to);
  from = ResolvePlace(game, std::move(from));
  to = ResolvePlace(game, std::move(to));
  if (from.empty()) return in.Trace(" <--- n\xE3o informou \"de\" onde");
  if (to.empty()) return in.Trace(" <--- n\xE3o informou \"para\" onde");
  if (in.Tracing()) {
    in.Trace(from + "," + to + " ");
    in.Trace(MoveAllNote(from, to, fromHere, toHere));
    in.SendTrace(in.TraceText);
    in.TraceText = "  ";
  }
  for (size_t i : ObjectsAt(game, from)) {
    SetObjectProperty(game, i, "loc", to);
    in.Trace(ObjectId(game, i));
    in.Trace(" ");
  }
}

// "ifobj=", "ifobj#": object, place, label; jumps when the object is (or is not) there.
void IfObjectAt(Interpreter& in) {
  std::string id = ArgValue(in, 1);
  std::string place = ResolvePlace(in.game, ArgValue(in, 2));
  std::string label = ArgValue(in, 3);
  in.Trace(id);
  std::optional<size_t> index = FindObject(in.game, id);
  if (!index) return in.Trace(kNoObject);
  const bool there = Location(in.game, *index) == place;
  in.Trace(place + "," + label);
  JumpIf(in, there == (in.CommandWord == "ifobj="), label);
}

// The silent tests: a jump when any record of the id is at `place`, with no trace of their own.
void JumpWhenAnyAt(Interpreter& in, std::string_view place) {
  std::string id = ArgValue(in, 1);
  std::string label = ArgValue(in, 2);
  for (size_t i : ObjectsWithId(in.game, id)) {
    if (Location(in.game, i) == place) return HandToGoto(in, label);
  }
}

// "tem?": object, label; jumps when the player carries it. An empty id is looked up as it is.
void IfCarriedAny(Interpreter& in) { JumpWhenAnyAt(in, kCarried); }

// "aquitem?", "objhere?": object, label; jumps when it is at the current location.
void IfHereAny(Interpreter& in) { JumpWhenAnyAt(in, in.game.CurrentLocation); }

// "temos?", "have?": object (empty: the current object), label.
void IfCarried(Interpreter& in) {
  std::string id = ArgValue(in, 1);
  if (id.empty()) id = in.game.CurrentObject;
  std::string label = ArgValue(in, 2);
  in.Trace(id + ",");
  std::optional<size_t> index = FindObject(in.game, id);
  if (!index) return in.Trace(kNoObject);
  in.Trace(label);
  JumpIf(in, Location(in.game, *index) == kCarried, label);
}

// "conta", "count": place, register; the register is not checked against RegisterCount.
void Count(Interpreter& in) {
  std::string place = ResolvePlace(in.game, ArgValue(in, 1));
  int32_t n = RegisterNumber(in, 2);
  RegisterAt(in.game, n) = IntText(static_cast<int64_t>(ObjectsAt(in.game, place).size()));
  in.Trace(place + "," + IntText(n));
}

// Items in reverse order: "c, b e a." for a, b and c; "a." for one; nothing for none.
std::string Sentence(const std::vector<std::string>& items) {
  std::string out;
  for (size_t k = items.size(); k >= 1; --k) {
    out += items[k - 1];
    out += k == 1 ? "." : k == 2 ? " e " : ", ";
  }
  return out;
}

// The step both list commands share: register, place; the register receives the sentence of
// the items that `item` makes of the objects there (none when it makes no item).
template <typename MakeItem>
void StoreSentence(Interpreter& in, MakeItem item) {
  int32_t n = RegisterNumber(in, 1);
  in.Trace(IntText(n));
  if (!RegisterInRange(in, n)) return;
  std::string place = ResolvePlace(in.game, ArgValue(in, 2));
  in.Trace("," + place);
  std::vector<std::string> items;
  for (size_t i : ObjectsAt(in.game, place)) {
    if (std::optional<std::string> text = item(i)) items.push_back(std::move(*text));
  }
  RegisterAt(in.game, n) = Sentence(items);
}

// "lstobj", "lstobj=", "listobj", "listobj=": register, place; the descriptions.
void ListDescriptions(Interpreter& in) {
  StoreSentence(in, [&](size_t i) -> std::optional<std::string> {
    return *ObjectProperty(in.game, i, "dsc");
  });
}

// "lstobjlnk", "lstobjlnk=", "listobjlink", "listobjlink=": register, place; links that run the
// script named by each id, in the form of the display model (none in models "0" and "3").
void ListLinks(Interpreter& in) {
  DisplayModel model = in.game.Model();
  StoreSentence(in, [&](size_t i) -> std::optional<std::string> {
    const std::string& id = ObjectId(in.game, i);
    const std::string& description = *ObjectProperty(in.game, i, "dsc");
    if (model == DisplayModel::kHtmlPage) return "<a href=Scp=" + id + ">" + description + "</a>";
    if (model == DisplayModel::kPictureScreen || model == DisplayModel::kMonitor)
      return "@" + description + "|" + id + "|";
    return std::nullopt;
  });
}

// "objeto=", "object=": object; it becomes the current object when it exists.
void SetCurrentObject(Interpreter& in) {
  std::string id = ArgValue(in, 1);
  in.Trace(id);
  if (!FindObject(in.game, id)) return in.Trace(kNoObject);
  in.game.CurrentObject = std::move(id);
}

// "getultobj=", "lastobj=": register (value form); it receives the current object.
void GetCurrentObject(Interpreter& in) {
  int32_t n = IntOr(ArgValue(in, 1), 0);
  in.Trace(IntText(n));
  if (!RegisterInRange(in, n)) return;
  RegisterAt(in.game, n) = in.game.CurrentObject;
  in.Trace("," + in.game.CurrentObject);
}

// "listaobjetos": "loc" or "jog". It only preloads object pictures into a scratch picture that
// is never shown, so no command can tell that it ran.
void PreloadObjectPictures(Interpreter&) {}

}  // namespace

void RegisterObjectCommands(Dispatcher& d) {
  d.Register({"getobj=",
              {"getobj=", "getnomobj=", "getdscobj=", "getlocobj=", "getshpobj=", "gettagobj=",
               "gettag1obj=", "getta2gobj=", "gettag3obj="},
              GetProperty,
              "rv",
              {{"getobj=", "rvv"}}});
  d.Register({"setobj=",
              {"setobj=", "setnomobj=", "setdscobj=", "setlocobj=", "setshpobj=", "settagobj=",
               "settag1obj=", "settag2obj=", "settag3obj="},
              SetProperty,
              "vv",
              {{"setobj=", "vvv"}}});
  d.Register({"pegobj", {"pegobj", "pegobj=", "pegaobj", "pegaobj=", "getobj"}, TakeObject, "v"});
  d.Register({"soltaobj", {"soltaobj", "soltaobj=", "dropobj"}, DropObject, "v"});
  d.Register({"poeobj", {"poeobj", "poeobj=", "criaobj"}, PlaceObject, "vv"});
  d.Register({"tiratudo", {"tiratudo", "poetudo", "putall"}, MoveAll, "vv"});
  d.Register({"ifobj=", {"ifobj=", "ifobj#"}, IfObjectAt, "vvl"});
  d.Register({"tem?", {"tem?"}, IfCarriedAny, "vl"});
  d.Register({"temos?", {"temos?", "have?"}, IfCarried, "vl"});
  d.Register({"aquitem?", {"aquitem?", "objhere?"}, IfHereAny, "vl"});
  d.Register({"conta", {"conta", "count"}, Count, "vr"});
  d.Register({"lstobj", {"lstobj", "lstobj=", "listobj", "listobj="}, ListDescriptions, "rv"});
  d.Register(
      {"lstobjlnk", {"lstobjlnk", "lstobjlnk=", "listobjlink", "listobjlink="}, ListLinks, "rv"});
  d.Register({"objeto=", {"objeto=", "object="}, SetCurrentObject, "v"});
  d.Register({"getultobj=", {"getultobj=", "lastobj="}, GetCurrentObject, "n"});
  d.Register({"listaobjetos", {"listaobjetos"}, PreloadObjectPictures, "v"});
}

}  // namespace varneth
