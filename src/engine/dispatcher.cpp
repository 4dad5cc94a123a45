// The keyword table: every subsystem registers its command families here.
#include "engine/dispatcher.h"

#include <stdexcept>

namespace varneth {
namespace {

// The family that registered `keyword`, for the message of a second registration.
const std::string* OwnerOf(const std::vector<CommandFamily>& families, const std::string& keyword) {
  for (const CommandFamily& f : families)
    for (const std::string& k : f.keywords)
      if (k == keyword) return &f.name;
  return nullptr;
}

}  // namespace

void Dispatcher::Register(CommandFamily family) {
  if (family.name.empty() && !family.keywords.empty()) family.name = family.keywords.front();
  // Two owners of one word would leave the second one's command unreachable without a word:
  // it is a start-up error, checked before anything changes.
  for (size_t i = 0; i < family.keywords.size(); ++i) {
    const std::string& k = family.keywords[i];
    const std::string* owner = table_.contains(k) ? OwnerOf(families_, k) : nullptr;
    for (size_t j = 0; !owner && j < i; ++j)
      if (family.keywords[j] == k) owner = &family.name;
    if (owner)
      throw std::logic_error("keyword \"" + k + "\" is registered by family \"" + *owner +
                             "\" and again by family \"" + family.name + "\"");
  }
  for (const std::string& k : family.keywords) table_.emplace(k, family.handler);
  families_.push_back(std::move(family));
  ++generation_;
}

const std::string& Dispatcher::Signature(const CommandFamily& family, std::string_view keyword) {
  for (const auto& [k, signature] : family.exceptions)
    if (k == keyword) return signature;
  return family.signature;
}

}  // namespace varneth
