// Each game's files go through its own sandbox: two games alive in one process each keep to their
// own folder, and a sandbox without a bound serves the tools' loose files.
#include "platform/game_sandbox.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace varneth {
namespace {

namespace fs = std::filesystem;

// Two game folders side by side, "a/" and "b/", each with a register file, and the player's data
// folder "dados/".
class GameSandboxTest : public ::testing::Test {
 protected:
  GameSandboxTest() {
    Put("a/a.rgs", "de a\r\n");
    Put("b/b.rgs", "de b\r\n");
  }
  ~GameSandboxTest() override { fs::remove_all(root); }

  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(root + name, std::ios::binary) << bytes;
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(root + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // Made before the sandboxes, which take the real paths of their folders.
  static std::string MakeRoot() {
    std::string pattern = (fs::temp_directory_path() / "varneth-sandbox-XXXXXX").string();
    std::string root = std::string(::mkdtemp(pattern.data())) + "/";
    for (const char* folder : {"a", "b", "dados"}) fs::create_directory(root + folder);
    return root;
  }

  std::string root = MakeRoot();
  const GameSandbox a{root + "a/", root + "dados"};
  const GameSandbox b{root + "b/", root + "dados"};
  const GameSandbox loose;
};

TEST_F(GameSandboxTest, EachGameReadsItsOwnFilesAndNoneOfTheOthers) {
  struct Case {
    const char* sandbox;
    const GameSandbox& files;
    std::string name;   // below the root
    const char* bytes;  // nullptr: refused
  };
  const Case cases[] = {
      {"a", a, "a/a.rgs", "de a\r\n"},
      {"a", a, "b/b.rgs", nullptr},
      {"a", a, "a/../b/b.rgs", nullptr},
      {"b", b, "b/b.rgs", "de b\r\n"},
      {"b", b, "B/B.RGS", "de b\r\n"},  // found without regard to case, as always
      {"b", b, "a/a.rgs", nullptr},
      {"no bound", loose, "a/a.rgs", "de a\r\n"},
      {"no bound", loose, "b/b.rgs", "de b\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sandbox) + ": " + c.name);
    std::string bytes = "antes";
    EXPECT_EQ(c.files.Exists(root + c.name), c.bytes != nullptr);
    EXPECT_EQ(c.files.Read(root + c.name, bytes), c.bytes != nullptr);
    EXPECT_EQ(bytes, c.bytes ? c.bytes : "");
    EXPECT_EQ(c.files.Inside(root + c.name).has_value(), c.bytes != nullptr);
  }
}

TEST_F(GameSandboxTest, EachGameWritesAndRemovesOnlyInItsOwnFolder) {
  const std::string theirs = root + "b/b.rgs";
  EXPECT_FALSE(a.Write(theirs, "trocado"));
  EXPECT_FALSE(a.WriteLines(theirs, {"trocado"}));
  EXPECT_FALSE(a.AppendLine(theirs, "mais"));
  EXPECT_FALSE(a.Stage(theirs, "trocado"));
  EXPECT_FALSE(a.Remove(theirs));
  EXPECT_EQ(a.FileIn(root + "a/", "../b/b.rgs"), std::nullopt);
  EXPECT_EQ(Get("b/b.rgs"), "de b\r\n");

  EXPECT_TRUE(b.WriteLines(theirs, {"novo"}));
  EXPECT_TRUE(b.AppendLine(theirs, "mais"));
  EXPECT_EQ(Get("b/b.rgs"), "novo\r\nmais\r\n");
  EXPECT_TRUE(a.Write(root + "a/novo.rgs", "de a"));
  EXPECT_EQ(Get("a/novo.rgs"), "de a");
  EXPECT_TRUE(b.Remove(theirs));
  EXPECT_FALSE(fs::exists(theirs));
}

TEST_F(GameSandboxTest, NoBoundServesLooseFilesAnywhere) {
  EXPECT_TRUE(loose.Write(root + "solto.txt", "solto"));
  std::vector<std::string> lines;
  EXPECT_TRUE(loose.ReadLines(root + "SOLTO.TXT", lines));
  EXPECT_EQ(lines, std::vector<std::string>{"solto"});
  // What no game's bound takes; a NUL still names nothing.
  EXPECT_FALSE(a.Exists(root + "solto.txt"));
  EXPECT_FALSE(loose.Exists(root + std::string("solto.txt\0.rgs", 14)));
  GameSandbox unbound;
  EXPECT_EQ(unbound.UseSavesFolderIfReadOnly("solto"), "");
}

}  // namespace
}  // namespace varneth
