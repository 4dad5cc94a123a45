// What the machine says about a path: files, folders, links and nothing told apart, a file's
// identity and times, the file system that holds it, and a folder's real path.
#include "platform/file_status.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace varneth {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder from mkdtemp holding a five-byte file, a subfolder, a link to
// each, and a link to a name never created. The destructor removes it all.
class FileStatusTest : public ::testing::Test {
 protected:
  FileStatusTest() {
    std::string pattern = (fs::temp_directory_path() / "varneth-status-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    fs::create_directory(dir / "folder");
    std::ofstream(dir / "file.txt") << "12345";
    fs::create_symlink(dir / "file.txt", dir / "link.txt");
    fs::create_directory_symlink(dir / "folder", dir / "folder-link");
    fs::create_symlink(dir / "gone", dir / "dangling");
  }
  ~FileStatusTest() override { fs::remove_all(dir); }

  std::string Path(const char* name) const { return (dir / name).string(); }

  fs::path dir;
};

// Links are followed: "link.txt" reports a file and "folder-link" a folder. A dangling link, a
// missing name and a path below a regular file all report nothing at all.
TEST_F(FileStatusTest, TellsFilesFoldersAndNothingApart) {
  struct Case {
    const char* name;
    bool exists, isFile, isFolder;
  };
  for (const Case& c : {Case{"file.txt", true, true, false}, Case{"link.txt", true, true, false},
                        Case{"folder", true, false, true}, Case{"folder-link", true, false, true},
                        Case{"dangling", false, false, false}, Case{"missing", false, false, false},
                        Case{"file.txt/below", false, false, false}}) {
    SCOPED_TRACE(c.name);
    const FileStatus status = StatusOf(Path(c.name));
    EXPECT_EQ(status.exists, c.exists);
    EXPECT_EQ(status.isFile, c.isFile);
    EXPECT_EQ(status.isFolder, c.isFolder);
  }
}

TEST_F(FileStatusTest, AFileAndALinkToItShareOneIdentityWithItsSizeAndTimes) {
  // A time with nanoseconds, which the picture cache compares exactly.
  const timespec times[2] = {{1'700'000'000, 123'456'789}, {1'700'000'000, 123'456'789}};
  // Flag 0 makes utimensat set both access and modification times of the file itself.
  ASSERT_EQ(::utimensat(AT_FDCWD, Path("file.txt").c_str(), times, 0), 0);
  const FileStatus file = StatusOf(Path("file.txt"));
  const FileStatus link = StatusOf(Path("link.txt"));
  EXPECT_EQ(file.size, 5);
  // Seconds and nanoseconds combine as 1'700'000'000 × 10⁹ + 123'456'789 =
  // 1'700'000'000'123'456'789.
  EXPECT_EQ(file.modifiedNs, 1'700'000'000'123'456'789);
  EXPECT_GE(file.changedNs, file.modifiedNs);
  // StatusOf follows the link, so it reports the target's device and inode.
  EXPECT_EQ(link.device, file.device);
  EXPECT_EQ(link.inode, file.inode);
  EXPECT_NE(StatusOf(Path("folder")).inode, file.inode);
}

TEST_F(FileStatusTest, TheFileSystemIsTheSameForTwoPathsOfOneFolderAndUnknownForNone) {
  // Both paths sit in one temporary folder, so they share a file system. A path that does not
  // exist gives 0.
  EXPECT_EQ(FileSystemId(Path("file.txt")), FileSystemId(Path("folder")));
  EXPECT_EQ(FileSystemId(Path("missing")), 0u);
}

TEST_F(FileStatusTest, AFolderTakesItsRealPathWithATrailingSlash) {
  const std::string real = fs::canonical(dir / "folder").string() + "/";
  // The link resolves to the real folder, and an existing trailing slash is not doubled. A missing
  // folder comes back as given, with "/" appended.
  EXPECT_EQ(AbsoluteFolder(Path("folder-link")), real);
  EXPECT_EQ(AbsoluteFolder(Path("folder") + "/"), real);
  EXPECT_EQ(AbsoluteFolder(Path("missing")), Path("missing") + "/");
}

TEST_F(FileStatusTest, FileTimesFollowTheWallClock) {
  std::ofstream(dir / "new.txt") << "x";
  const int64_t now = FileClockNs();
  const FileStatus status = StatusOf(Path("new.txt"));
  // File systems keep times coarser than the clock; a few seconds cover any of them.
  EXPECT_LE(status.modifiedNs, now + 1'000'000);
  EXPECT_GE(status.modifiedNs, now - 5'000'000'000);
}

}  // namespace
}  // namespace varneth
