// The folders of src/ and apps/, which folders each may include, and which may include the toolkit;
// and the check of one source file's includes against that table.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace varneth::testing {

struct Layer {
  std::string_view folder;             // "present", "present/widgets", "apps/varneth"
  bool toolkit;                        // may include Qt
  std::vector<std::string_view> uses;  // the folders below it that it may include
};

const std::vector<Layer>& Layers();
// The folders of the game's core, which reach the machine only through platform/: no system
// header of their own.
const std::vector<std::string_view>& MachineFreeLayers();

struct LayerBreak {
  int line = 0;
  std::string include;  // what the line includes
  std::string rule;     // the rule it breaks
};

// The folder of the table that holds a file or an include path ("src/present/text/x.cpp",
// "present/text/x.h", "apps/varneth/main.cpp"); empty when no row holds it.
std::string LayerOf(std::string_view path);

// The folder of the table that a plain include name ("player.h") reaches from a file; empty when
// the name is nowhere to be found.
using PlainNameLayer = std::function<std::string(std::string_view name)>;

// The includes of one file that the table forbids. `path` is relative to the source root
// ("src/present/text/text_box.cpp").
std::vector<LayerBreak> CheckIncludes(std::string_view path, std::string_view text,
                                      const PlainNameLayer& plainNameLayer);

}  // namespace varneth::testing
