// The keyword table: every subsystem registers its command families here.
#include "engine/dispatcher.h"

namespace varneth {

void Dispatcher::Register(CommandFamily family) {
  for (const std::string& k : family.keywords) table_.emplace(k, family.handler);
  if (family.name.empty() && !family.keywords.empty()) family.name = family.keywords.front();
  families_.push_back(std::move(family));
  ++generation_;
}

}  // namespace varneth
