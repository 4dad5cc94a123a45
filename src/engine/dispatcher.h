// The keyword table: every subsystem registers its command families here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace varneth {

class Interpreter;

// One handler serves every keyword of a family; it reads `CommandWord` where the keywords differ.
using CommandHandler = void (*)(Interpreter&);

struct CommandFamily {
  std::string name;                   // the family's first keyword, for listings
  std::vector<std::string> keywords;  // every keyword and alias, matched exactly
  CommandHandler handler;
};

class Dispatcher {
 public:
  // Adds a family. A keyword that another family registered already keeps its first owner, as
  // the first matching command is the one that runs.
  void Register(CommandFamily family);
  // The handler of a command word, or null: one hash probe.
  CommandHandler Find(std::string_view word) const {
    auto it = table_.find(word);
    return it == table_.end() ? nullptr : it->second;
  }
  const std::vector<CommandFamily>& Families() const { return families_; }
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
