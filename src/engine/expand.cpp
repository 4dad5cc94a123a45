// Argument expansions: register names, markup characters and script-name placeholders; and the
// integers that commands demand.
#include <algorithm>
#include <cstring>

#include "engine/commands.h"
#include "engine/failure.h"
#include "engine/interpreter.h"
#include "engine/text.h"

namespace varneth {
namespace {

constexpr char kSection = '\xA7';

// The names that "$" reaches: registers 0 to RegisterCount.
size_t NamedRegisters(const GameState& game) {
  return std::min(game.RegisterNames.size(), static_cast<size_t>(game.RegisterCount) + 1);
}

// The first entry of RegisterNames that equals `name`, walking the list; -1 for none.
int32_t SearchRegisterName(const GameState& game, std::string_view name) {
  size_t last = NamedRegisters(game);
  for (size_t i = 0; i < last; ++i)
    if (game.RegisterNames[i] == name) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace

// The entry of RegisterNames that `name` designates, or -1.
int32_t Interpreter::FindRegisterName(std::string_view name) const {
  // Many registers share the empty name, and any change in place can move the first of them.
  if (name.empty()) return SearchRegisterName(game, name);
  NameIndex& index = nameIndex_;
  const size_t last = NamedRegisters(game);
  if (index.stale) {
    // The names as they stand now, compared with those indexed: most runs find them unchanged.
    if (index.names.size() != last ||
        !std::equal(index.names.begin(), index.names.end(), game.RegisterNames.begin())) {
      index.names.assign(game.RegisterNames.begin(), game.RegisterNames.begin() + last);
      index.first.clear();
      ++index.version;
      for (size_t i = 0; i < last; ++i)
        if (!index.names[i].empty())
          index.first.try_emplace(index.names[i], static_cast<int32_t>(i));
    }
    index.stale = false;
  }
  // The line that asks remembers the index's answers for the names it uses.
  const int32_t line = game.CurrentLine;
  if (line < 0 || static_cast<size_t>(line) >= lineCache_.size())
    return IndexedRegisterName(name, last);
  CachedLine& asking = lineCache_[static_cast<size_t>(line)];
  for (const RegisterNameMemo& memo : asking.names) {
    if (memo.version == index.version && SameText(memo.name, name)) {
      const size_t i = static_cast<size_t>(memo.index);
      if (i < last && SameText(game.RegisterNames[i], name)) return memo.index;
      break;
    }
  }
  const uint64_t version = index.version;
  const int32_t found = IndexedRegisterName(name, last);
  if (found >= 0 && !index.stale && index.version == version) {
    RegisterNameMemo& memo = asking.names[asking.nextName];
    asking.nextName ^= 1;
    memo.version = version;
    memo.name.assign(name);
    memo.index = found;
  }
  return found;
}

int32_t Interpreter::IndexedRegisterName(std::string_view name, size_t last) const {
  NameIndex& index = nameIndex_;
  auto it = index.first.find(name);
  if (it != index.first.end()) {
    size_t i = static_cast<size_t>(it->second);
    if (i < last && game.RegisterNames[i] == name) return it->second;
  }
  // Not where the index says: the names changed behind its back, so walk them and index anew.
  int32_t found = SearchRegisterName(game, name);
  if (found >= 0 || it != index.first.end()) index.stale = true;
  return found;
}

std::string Interpreter::ExpandRegNumber(std::string_view text) const {
  if (!StartsWith(text, "$")) return std::string(text);
  std::string_view name = Trim(text.substr(1));
  int32_t i = FindRegisterName(name);
  return i < 0 ? std::string(name) : IntText(i);
}

int32_t Interpreter::RegNumberOf(std::string_view text) const {
  if (!StartsWith(text, "$")) return IntOr(text, 0);
  std::string_view name = Trim(text.substr(1));
  int32_t i = FindRegisterName(name);
  return i < 0 ? IntOr(name, 0) : i;
}

std::string Interpreter::ExpandRegValue(std::string_view text) const {
  return std::string(RegValueView(text));
}

std::string_view Interpreter::RegValueView(std::string_view text) const {
  if (!StartsWith(text, "$")) return text;
  std::string_view name = Trim(text.substr(1));
  int32_t i = FindRegisterName(name);
  if (i < 0 || static_cast<size_t>(i) >= game.Registers.size()) return name;
  return game.Registers[static_cast<size_t>(i)];
}

bool Interpreter::RegisterInt(size_t i, int32_t& value) const {
  const std::string& text = game.Registers[i];
  if (i >= knownInts_.size()) knownInts_.resize(game.Registers.size());
  KnownInt& known = knownInts_[i];
  if (known.size == text.size() && SameBytes(known.text, text.data(), text.size())) {
    value = known.value;
    return known.ok;
  }
  known.value = 0;
  known.ok = ParseInt(text, known.value);
  if (text.size() <= sizeof known.text) {
    known.size = static_cast<uint8_t>(text.size());
    std::memcpy(known.text, text.data(), text.size());
  } else {
    known.size = 0xFF;
  }
  value = known.value;
  return known.ok;
}

void Interpreter::SetRegisterInt(size_t i, int32_t value) {
  if (i >= knownInts_.size()) knownInts_.resize(game.Registers.size());
  KnownInt& known = knownInts_[i];
  // The digits from the last one back, two at a time, then moved to the front: to_chars does
  // more than this.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  // The digits end in the middle of the buffer, so that a fixed twelve bytes from the first one
  // can be copied: a copy of known length is a couple of moves, not a call.
  char digits[24];
  char* end = digits + 12;
  char* p = end;
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  while (magnitude >= 100) {
    const uint32_t pair = magnitude % 100;
    magnitude /= 100;
    p -= 2;
    std::memcpy(p, kPairs + 2 * pair, 2);
  }
  if (magnitude >= 10) {
    p -= 2;
    std::memcpy(p, kPairs + 2 * magnitude, 2);
  } else {
    *--p = static_cast<char>('0' + magnitude);
  }
  if (value < 0) *--p = '-';
  const size_t size = static_cast<size_t>(end - p);
  static_assert(sizeof known.text >= 12);
  std::memcpy(known.text, p, 12);
  known.size = static_cast<uint8_t>(size);
  known.ok = true;
  known.value = value;
  std::string& text = game.Registers[i];
  if (text.size() != size) {
    text.assign(p, size);
  } else if (size >= 4) {
    // In place, as most counters change: two overlapping words cover any length from 4 to 11.
    char* out = text.data();
    if (size >= 8) {
      std::memcpy(out, p, 8);
      std::memcpy(out + size - 8, p + size - 8, 8);
    } else {
      std::memcpy(out, p, 4);
      std::memcpy(out + size - 4, p + size - 4, 4);
    }
  } else {
    for (size_t k = 0; k < size; ++k) text[k] = p[k];
  }
}

std::string Interpreter::ExpandMarkup(char marker, std::string_view text) const {
  std::string_view replacement;
  DisplayModel model = game.Model();
  switch (marker) {
    case kSection:
      if (model == DisplayModel::kTypedText || model == DisplayModel::kPictureScreen)
        replacement = "\r\n";
      else if (model == DisplayModel::kHtmlPage)
        replacement = "<br>";
      else
        return std::string(text);
      break;
    case '~':
      replacement = model == DisplayModel::kHtmlPage ? "&nbsp;" : " ";
      break;
    case '^':
      replacement = ",";
      break;
    default:
      return std::string(text);
  }
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == marker)
      out += replacement;
    else
      out += c;
  }
  return out;
}

std::string Interpreter::ExpandAllMarkup(std::string_view text) const {
  std::string out(text);
  for (char marker : {kSection, '~', '^'})
    if (out.find(marker) != std::string::npos) out = ExpandMarkup(marker, out);
  return out;
}

std::string Interpreter::ResolveScriptName(std::string_view name) const {
  static constexpr std::string_view kExitNames[kExitCount] = {
      "@norte", "@sul", "@leste", "@oeste", "@subir", "@descer", "@entrar", "@sair"};
  if (!StartsWith(name, "@") && name != "xvlt") return std::string(name);
  const std::string* replacement = nullptr;
  for (int i = 0; i < kExitCount; ++i)
    if (name == kExitNames[i]) replacement = &game.Exits[i];
  if (name == "@pos") replacement = &game.CurrentLocation;
  if (name == "@obj") replacement = &game.CurrentObject;
  if (name == "xvlt" || name == "@xvlt") replacement = &game.ReturnScript;
  if (!replacement || replacement->empty()) return std::string(name);
  return *replacement;
}

int32_t StrictInt(const std::string& text, NotAnInteger message) {
  int32_t value;
  if (ParseInt(text, value)) return value;
  if (message == NotAnInteger::kInvalidInteger)
    throw ScriptFailure("N\xFAmero inteiro inv\xE1lido: \"" + text + "\"");
  throw ScriptFailure("'" + text + "' n\xE3o \xE9 um n\xFAmero v\xE1lido");
}

}  // namespace varneth
