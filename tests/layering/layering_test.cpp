// Every include of src/ and apps/ runs the way the layering table allows; the checker itself on a
// few lines of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "layering/layers.h"

namespace varneth::testing {
namespace {

namespace fs = std::filesystem;

// Plain names resolve beside the file.
std::string SourceLayerOf(const fs::path& root, const fs::path& file, std::string_view name) {
  if (fs::exists(file.parent_path() / name))
    return LayerOf(fs::relative(file, root).generic_string());
  return "";
}

TEST(LayeringTest, EveryIncludeRunsDownTheLayers) {
  const fs::path root = VARNETH_SOURCE_DIR;
  int files = 0;
  for (const char* top : {"src", "apps"}) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / top)) {
      const fs::path& file = entry.path();
      if (!entry.is_regular_file() || (file.extension() != ".cpp" && file.extension() != ".h"))
        continue;
      ++files;
      std::ifstream in(file, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      const std::string relative = fs::relative(file, root).generic_string();
      for (const LayerBreak& b : CheckIncludes(relative, text.str(), [&](std::string_view name) {
             return SourceLayerOf(root, file, name);
           }))
        ADD_FAILURE() << relative << ":" << b.line << ": \"" << b.include << "\": " << b.rule;
    }
  }
  EXPECT_GT(files, 0) << "no sources under " << root;
}

// The table names each folder once, and every folder that a row uses has its own row.
TEST(LayeringTest, TableIsConsistent) {
  std::vector<std::string_view> folders;
  for (const Layer& layer : Layers()) {
    EXPECT_EQ(std::ranges::count(folders, layer.folder), 0) << layer.folder;
    folders.push_back(layer.folder);
  }
  for (const Layer& layer : Layers())
    for (std::string_view used : layer.uses) {
      EXPECT_NE(used, layer.folder);
      EXPECT_EQ(std::ranges::count(folders, used), 1) << layer.folder << " uses " << used;
    }
  for (std::string_view core : MachineFreeLayers())
    EXPECT_EQ(std::ranges::count(folders, core), 1) << core;
}

struct Case {
  const char* path;
  const char* text;
  int line;          // of the break
  const char* rule;  // the rule the break names; empty when the file passes
};

class CheckIncludesTest : public ::testing::TestWithParam<Case> {};

TEST_P(CheckIncludesTest, FindsTheBreak) {
  const Case& c = GetParam();
  std::vector<LayerBreak> breaks =
      CheckIncludes(c.path, c.text, [&](std::string_view) { return LayerOf(c.path); });
  if (*c.rule == '\0') {
    EXPECT_TRUE(breaks.empty()) << breaks.front().rule;
    return;
  }
  ASSERT_EQ(breaks.size(), 1u);
  EXPECT_EQ(breaks[0].line, c.line);
  EXPECT_EQ(breaks[0].rule, c.rule);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckIncludesTest,
    ::testing::Values(
        Case{"src/present/text/a.cpp",
             "#include \"present/screen/display.h\"\n#include \"engine/text.h\"\n"
             "#include \"a.h\"\n#include <string>\n",
             0, ""},
        // Upwards, by a subfolder's path.
        Case{"src/present/text/a.cpp", "// x\n#include \"windows/floating.h\"\n", 2,
             "present may not include windows"},
        // A folder without widgets reaches no widgets of its own kind either.
        Case{"src/online/chat.cpp", "#include \"online/widgets/chat_panel.h\"\n", 1,
             "online may not include online/widgets"},
        Case{"src/engine/a.cpp", "#  include <QString>\n", 1, "engine includes no Qt"},
        Case{"src/graphics/a.cpp", "#include <QtCore/QFile>\n", 1, "graphics includes no Qt"},
        Case{"src/shell/a.cpp", "#include <vector>\n#include <sys/statvfs.h>\n", 2,
             "shell reaches the machine only through platform"},
        Case{"src/engine/a.cpp", "#include <unistd.h>\n", 1,
             "engine reaches the machine only through platform"},
        Case{"src/platform/a.cpp", "#include <sys/stat.h>\n#include <unistd.h>\n", 0, ""},
        Case{"src/present/widgets/a.cpp", "#include <QWidget>\n#include \"present/text/x.h\"\n", 0,
             ""},
        Case{"src/engine/a.cpp", "#include \"nowhere/x.h\"\n", 1,
             "the include lies in no folder of the layering table"},
        Case{"src/elsewhere/a.cpp", "", 0,
             "the file lies in no folder of the layering table: add a row"},
        // One front-end takes nothing from another: what both need lies under src/.
        Case{"apps/varneth-tool/a.cpp", "#include \"apps/varneth/player.h\"\n", 1,
             "apps/varneth-tool may not include apps/varneth"}));

}  // namespace
}  // namespace varneth::testing
