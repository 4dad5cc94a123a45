// One line for authors about each command family: what "keywords --describe" lists and what the
// language server shows on hover and completion.
#pragma once

#include <string>
#include <string_view>

#include "engine/dispatcher.h"

namespace varneth {

// The description of a family, by the family's name (its first keyword); empty where none has
// been written yet.
std::string_view KeywordDescription(std::string_view family);

// The described families that `dispatcher` does not hold: a description left behind by a
// renamed family. Empty when every description has its family.
std::string StaleKeywordDescriptions(const Dispatcher& dispatcher);

}  // namespace varneth
