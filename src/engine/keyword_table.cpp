// Where a keyword family was registered, as a path from the root of the source tree.
#include "engine/keyword_table.h"

namespace varneth {

std::string SourceHome(std::string_view file) {
  // The tree's own top folder is the last one in the path, so that a checkout inside a folder
  // named "src" still gives the tree's path.
  size_t from = std::string_view::npos;
  for (std::string_view top : {"src/", "apps/", "tests/", "bench/"}) {
    if (file.substr(0, top.size()) == top && from == std::string_view::npos) from = 0;
    const std::string inner = "/" + std::string(top);
    const size_t at = file.rfind(inner);
    if (at != std::string_view::npos && (from == std::string_view::npos || at + 1 > from))
      from = at + 1;
  }
  return std::string(from == std::string_view::npos ? file : file.substr(from));
}

}  // namespace varneth
