// The keyword table of an interpreter: command families registered by the subsystems, each
// keyword owned by one family, found by one hash probe. The main engine and the arcade each fill
// one, with handlers that take their own interpreter.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace varneth {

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
template <class Handler>
struct KeywordFamily {
  std::string name;                   // the family's first keyword, for listings
  std::vector<std::string> keywords;  // every keyword and alias, matched exactly
  Handler handler;
  std::string signature = {};  // the arguments of every keyword that `exceptions` does not name
  // Keywords of the family that read other slots: "inc" reads no value, "if~" a second one.
  std::vector<std::pair<std::string, std::string>> exceptions = {};
  // The source file that registered the family, from the root of the source tree
  // ("src/engine/registers.cpp"), or as the compiler named it when it lies elsewhere.
  std::string home = {};
};

// The part of a compiler's file name from its "src/" or "apps/" folder on: the build may name a
// file by an absolute path or one relative to the build folder.
std::string SourceHome(std::string_view file);

template <class Handler>
class KeywordTable {
 public:
  using Family = KeywordFamily<Handler>;

  // Adds a family, noting the file that registers it (the caller's file, as the compiler names
  // it: __builtin_FILE rather than std::source_location, which clang 14 with this libstdc++
  // lacks). A keyword that another family (or this one) has registered already is a mistake in
  // the player: std::logic_error names the keyword and both families, and the table stays as it
  // was.
  void Register(Family family, const char* file = __builtin_FILE()) {
    if (family.name.empty() && !family.keywords.empty()) family.name = family.keywords.front();
    // Two owners of one word would leave the second one's command unreachable without a word:
    // it is a start-up error, checked before anything changes.
    for (size_t i = 0; i < family.keywords.size(); ++i) {
      const std::string& k = family.keywords[i];
      const std::string* owner = table_.contains(k) ? OwnerOf(k) : nullptr;
      for (size_t j = 0; !owner && j < i; ++j)
        if (family.keywords[j] == k) owner = &family.name;
      if (owner)
        throw std::logic_error("keyword \"" + k + "\" is registered by family \"" + *owner +
                               "\" and again by family \"" + family.name + "\"");
    }
    if (family.home.empty()) family.home = SourceHome(file);
    for (const std::string& k : family.keywords) table_.emplace(k, family.handler);
    families_.push_back(std::move(family));
    ++generation_;
  }
  // The handler of a command word, or null: one hash probe, no allocation.
  Handler Find(std::string_view word) const {
    auto it = table_.find(word);
    return it == table_.end() ? nullptr : it->second;
  }
  const std::vector<Family>& Families() const { return families_; }
  // The argument signature of a keyword of `family`.
  static const std::string& Signature(const Family& family, std::string_view keyword) {
    for (const auto& [k, signature] : family.exceptions)
      if (k == keyword) return signature;
    return family.signature;
  }
  // Changes whenever the table does, so that a remembered lookup can tell it is still right.
  uint64_t Generation() const { return generation_; }

 private:
  // The family that registered `keyword`, for the message of a second registration.
  const std::string* OwnerOf(const std::string& keyword) const {
    for (const Family& f : families_)
      for (const std::string& k : f.keywords)
        if (k == keyword) return &f.name;
    return nullptr;
  }

  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Handler, Hash, std::equal_to<>> table_;
  std::vector<Family> families_;
  uint64_t generation_ = 0;
};

}  // namespace varneth
