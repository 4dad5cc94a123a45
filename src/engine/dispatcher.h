// The keyword table: every subsystem registers its command families here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace varneth {

class Interpreter;

// One handler serves every keyword of a family; it reads `CommandWord` where the keywords differ.
using CommandHandler = void (*)(Interpreter&);

// An argument signature: one letter for each argument slot that the command reads, in order from
// the first argument. A slot left out on a line is empty, which every command accepts; letters
// past the last one a line gives are not an error. The letters:
//   r  a register number; where the command expands names, "$" and a name give its number
//   n  a register number given as a value: "$" and a name give that register's value
//   v  a value: a text, a number, a colour or a word that the command knows
//   s  a script name ("gosub" also takes ":" and a label); a link's target may be an address
//   l  a label of the running script
//   p  a picture name
//   t  a text that is shown, or a picture when it has a picture's extension
//   f  another file of the game: a sound, a register list, a program or document to open
//   c  a command word: the command that a condition runs, with the slots after it as its own
//   *  any further arguments (after "c": the arguments of that command)
// An empty signature is a command without arguments. A slot whose kind depends on another
// argument ("hud=") is "v". "msg=" and "msg+" read the whole rest of the line as one argument.
struct CommandFamily {
  std::string name;                   // the family's first keyword, for listings
  std::vector<std::string> keywords;  // every keyword and alias, matched exactly
  CommandHandler handler;
  std::string signature = {};  // the arguments of every keyword that `exceptions` does not name
  // Keywords of the family that read other slots: "inc" reads no value, "if~" a second one.
  std::vector<std::pair<std::string, std::string>> exceptions = {};
};

class Dispatcher {
 public:
  // Adds a family. A keyword that another family (or this one) has registered already is a
  // mistake in the player: std::logic_error names the keyword and both families, and the table
  // stays as it was.
  void Register(CommandFamily family);
  // The handler of a command word, or null: one hash probe.
  CommandHandler Find(std::string_view word) const {
    auto it = table_.find(word);
    return it == table_.end() ? nullptr : it->second;
  }
  const std::vector<CommandFamily>& Families() const { return families_; }
  // The argument signature of a keyword of `family`.
  static const std::string& Signature(const CommandFamily& family, std::string_view keyword);
  // Changes whenever the table does, so that a remembered lookup can tell it is still right.
  uint64_t Generation() const { return generation_; }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, CommandHandler, Hash, std::equal_to<>> table_;
  std::vector<CommandFamily> families_;
  uint64_t generation_ = 0;
};

}  // namespace varneth
