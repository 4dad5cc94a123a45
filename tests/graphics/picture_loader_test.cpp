// LoadPicture's name rules and failure rules, and the decoded-picture cache behind it.
#include "graphics/picture_loader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "picture_fixtures.h"
#include "platform/files.h"
#include "platform/game_sandbox.h"

namespace varneth {
namespace {

using testing::GifSpec;
using testing::MakeBitmap;
using testing::SamePixels;
using testing::WriteFile;

// kSentinel is a colour no case loads, so a target still filled with it shows the load left it
// alone.
const uint32_t kRed = Rgb(255, 0, 0), kGreen = Rgb(0, 255, 0), kBlue = Rgb(0, 0, 255);
const uint32_t kSentinel = Rgb(9, 9, 9);

// A 2 by 1 BMP filled with one colour.
std::string Bmp(uint32_t color) { return WriteBmp(Bitmap(2, 1, color)); }

std::string Gif(uint32_t color) {
  GifSpec wanted;
  wanted.screenWidth = wanted.width = 1;
  wanted.screenHeight = wanted.height = 1;
  // Index 0 holds the colour with its alpha byte masked off; the second entry makes the palette
  // two colours long.
  wanted.globalPalette = {color & 0xFFFFFF, 0};
  wanted.indexes = {0};
  return testing::WriteGif(wanted);
}

class LoadPictureTest : public ::testing::Test {
 protected:
  LoadPictureTest() {
    // `mkdtemp` replaces the X's and creates a fresh folder; the trailing slash lets names be
    // appended directly, and the destructor removes the whole tree.
    std::string pattern = (std::filesystem::temp_directory_path() / "varneth-pic-XXXXXX").string();
    dir_ = std::string(::mkdtemp(pattern.data())) + "/";
  }
  ~LoadPictureTest() override { std::filesystem::remove_all(dir_); }

  void Put(const std::string& name, const std::string& bytes) { WriteFile(dir_ + name, bytes); }
  // Loads a picture that the test expects to load, or to be passed over, without an error.
  void Load(const std::string& name, PictureCache& cache) {
    // ADD_FAILURE records the error but lets the test go on, so later cases in a loop still run.
    if (std::optional<PictureError> error = LoadPicture(loose_, dir_, name, target_, cache))
      ADD_FAILURE() << name << ": " << error->message;
  }
  void Load(const std::string& name) { Load(name, cache_); }
  bool TargetUntouched() const { return target_ == Bitmap(2, 2, kSentinel); }

  std::string dir_;
  const GameSandbox loose_;  // no bound: the pictures of most cases are loose files
  PictureCache cache_;
  Bitmap target_ = Bitmap(2, 2, kSentinel);
};

TEST_F(LoadPictureTest, AnEmptyNameClearsTheTarget) {
  Load("");
  EXPECT_TRUE(target_.IsEmpty());
}

TEST_F(LoadPictureTest, EachFormatIsFoundByItsSubstringAnywhereInTheName) {
  struct Case {
    const char* name;
    std::string bytes;
    Bitmap expected;
    int tolerance;
  };
  // JPEG is lossy, so its case allows 4 per channel; the other formats must match exactly.
  const Case cases[] = {
      // Loaded pictures are opaque: the PNG's alpha is dropped, its colour kept.
      {"a.png", testing::WritePng(MakeBitmap({{Argb(0x40, 10, 20, 30)}})),
       MakeBitmap({{Rgb(10, 20, 30)}}), 0},
      {"b.jpg", testing::WriteJpeg(Bitmap(8, 8, kBlue)), Bitmap(8, 8, kBlue), 4},
      {"c.bmp", Bmp(kGreen), Bitmap(2, 1, kGreen), 0},
      {"d.gif", Gif(kRed), Bitmap(1, 1, kRed), 0},
      {"e.gif.txt", Gif(kBlue), Bitmap(1, 1, kBlue), 0},
      {"sub/f.bmp~", Bmp(kRed), Bitmap(2, 1, kRed), 0},
  };
  // The subfolder must exist before `sub/f.bmp~` can be written.
  std::filesystem::create_directory(dir_ + "sub");
  for (const Case& c : cases) {
    Put(c.name, c.bytes);
    // Each case starts from the sentinel, so a stale result from the previous case cannot pass.
    target_ = Bitmap(2, 2, kSentinel);
    Load(c.name);
    EXPECT_TRUE(SamePixels(target_, c.expected, c.tolerance)) << c.name;
  }
}

TEST_F(LoadPictureTest, NamesWithoutALowerCaseFormatSubstringLeaveTheTarget) {
  // These show the format substrings are lower case and include the dot: "png" and "f_gif" lack
  // it, "c.jpeg" has no ".jpg" and the others differ in case.
  for (const char* name : {"a.PNG", "b.Gif", "c.jpeg", "d.BMP", "e.txt", "png", "f_gif"}) {
    Put(name, Bmp(kRed));
    Load(name);
    EXPECT_TRUE(TargetUntouched()) << name;
  }
  // No decode at all means such names never reach a decoder or the cache.
  EXPECT_EQ(cache_.Stats().decodes, 0u);
}

TEST_F(LoadPictureTest, EveryMatchingFormatIsTriedInOrderAndTheLastSuccessWins) {
  struct Case {
    const char* name;
    std::string bytes;
    uint32_t color;
  };
  // The first format named fails on the file and is ignored; the other one loads it.
  const Case cases[] = {
      {"x.jpg.bmp", Bmp(kRed), kRed},     {"x.bmp.jpg", Bmp(kGreen), kGreen},
      {"x.bmp.gif", Gif(kBlue), kBlue},   {"x.gif.bmp", Gif(kRed), kRed},
      {"x.gif.jpg", Gif(kGreen), kGreen},
  };
  for (const Case& c : cases) {
    Put(c.name, c.bytes);
    target_ = Bitmap(2, 2, kSentinel);
    Load(c.name);
    EXPECT_EQ(target_.Pixel(0, 0), c.color) << c.name;
  }
}

// Unlike the other formats, a PNG that fails is reported as an error.
TEST_F(LoadPictureTest, APngThatCannotBeDecodedIsAnErrorNamingTheFile) {
  Put("bad.png", "\x89PNG\r\n\x1A\n and then nothing");
  Put("late.gif.png", Gif(kRed));  // the PNG test comes first and fails before the GIF one
  Put("early.png.gif", Gif(kRed));
  struct Case {
    const char* name;
    const char* reason;  // nullptr: whatever libpng says, as long as it says something
  };
  const Case cases[] = {
      {"missing.png", "cannot read the file"},
      {"bad.png", nullptr},
      {"late.gif.png", "not a PNG file (bad signature)"},
      {"early.png.gif", "not a PNG file (bad signature)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<PictureError> error = LoadPicture(loose_, dir_, c.name, target_, cache_);
    ASSERT_TRUE(error) << "did not fail";
    // The message the player reports, word for word.
    const std::string prefix = "N\xE3o consegui carregar a imagem " + dir_ + c.name + ": ";
    if (c.reason) {
      EXPECT_EQ(error->message, prefix + c.reason);
    } else {
      EXPECT_EQ(error->message.substr(0, prefix.size()), prefix);
      EXPECT_GT(error->message.size(), prefix.size()) << error->message;
    }
    // A failed load leaves the previous target untouched.
    EXPECT_TRUE(TargetUntouched());
  }
}

TEST_F(LoadPictureTest, TheFormatTestsLookAtTheWholePath) {
  // The folder's name alone makes a PNG of a file without an extension.
  std::filesystem::create_directory(dir_ + "art.png.d");
  WriteFile(dir_ + "art.png.d/hall", Bmp(kRed));
  // A non-empty result is an error: the folder's ".png" made the BMP bytes go to the PNG decoder,
  // which failed.
  EXPECT_TRUE(LoadPicture(loose_, dir_ + "art.png.d/", "hall", target_, cache_));
}

TEST_F(LoadPictureTest, OtherFormatsThatCannotBeDecodedLeaveTheTarget) {
  Put("bad.jpg", "\xFF\xD8 truncated");
  Put("bad.bmp", "BM");
  Put("bad.gif", "GIF89a");
  Put("empty.bmp", "");
  // Truncated, header-only, empty and missing files are all passed over silently by the non-strict
  // load.
  for (const char* name : {"bad.jpg", "bad.bmp", "bad.gif", "empty.bmp", "missing.jpg",
                           "missing.bmp", "missing.gif"}) {
    Load(name);
    EXPECT_TRUE(TargetUntouched()) << name;
  }
}

TEST_F(LoadPictureTest, StrictLoadingReportsEveryPictureThatDoesNotLoad) {
  Put("bad.bmp", "BM");
  Put("bad.gif", "GIF89a");
  Put("notes.txt", "text");
  Put("good.bmp", Bmp(kRed));
  // Strict loading reports a name with no format, a missing PNG and undecodable files alike, each
  // message holding the full path.
  for (const char* name : {"bad.bmp", "bad.gif", "missing.jpg", "notes.txt", "bad.png"}) {
    std::optional<PictureError> error = LoadPictureStrictly(loose_, dir_, name, target_);
    ASSERT_TRUE(error) << name;
    EXPECT_NE(error->message.find(dir_ + name), std::string::npos) << error->message;
    EXPECT_TRUE(TargetUntouched()) << name;
  }
  EXPECT_FALSE(LoadPictureStrictly(loose_, dir_, "good.bmp", target_));
  EXPECT_TRUE(SamePixels(target_, Bitmap(2, 1, kRed)));
}

TEST_F(LoadPictureTest, FindsAFileWhoseNameDiffersInCase) {
  // The lookup ignores case in the file name, so "sala.bmp" finds "Sala.BMP".
  Put("Sala.BMP", Bmp(kBlue));
  Load("sala.bmp");
  EXPECT_TRUE(SamePixels(target_, Bitmap(2, 1, kBlue)));
}

TEST_F(LoadPictureTest, TheSharedCacheOverloadLoadsToo) {
  Put("shared.bmp", Bmp(kGreen));
  // The overload without a cache argument still loads; no error means an empty optional.
  EXPECT_FALSE(LoadPicture(loose_, dir_, "shared.bmp", target_));
  EXPECT_TRUE(SamePixels(target_, Bitmap(2, 1, kGreen)));
}

// Pictures come only from inside the game's folder: a picture beside it, behind a link or named
// with a NUL is a PNG that cannot be read, and any other format is passed over.
TEST_F(LoadPictureTest, PicturesOutsideTheGameFolderAreNotRead) {
  std::filesystem::create_directory(dir_ + "jogo");
  std::filesystem::create_directory(dir_ + "fora");
  Put("fora/f.png", testing::WritePng(Bitmap(1, 1, kRed)));
  Put("fora/f.bmp", Bmp(kRed));
  Put("jogo/d.bmp", Bmp(kGreen));
  // One link leads to the outside folder and one to a file in it, so both the path and the links
  // must be checked.
  std::filesystem::create_directory_symlink(dir_ + "fora", dir_ + "jogo/link");
  std::filesystem::create_symlink(dir_ + "fora/f.bmp", dir_ + "jogo/f.bmp");
  const std::string game = dir_ + "jogo/";
  const GameSandbox files(game, DataFolder());
  for (const std::string& name :
       {std::string("../fora/f.png"), std::string("link/f.png"), std::string("d.bmp\0.png", 10)}) {
    SCOPED_TRACE(name);
    std::optional<PictureError> error = LoadPicture(files, game, name, target_, cache_);
    // `value_or` gives an empty message when no error came back, so the comparison fails instead
    // of dereferencing an empty optional.
    EXPECT_EQ(error.value_or(PictureError{}).message,
              "N\xE3o consegui carregar a imagem " + game + name + ": cannot read the file");
  }
  for (const char* name : {"../fora/f.bmp", "link/f.bmp", "f.bmp"}) {
    EXPECT_FALSE(LoadPicture(files, game, name, target_, cache_)) << name;
    EXPECT_TRUE(TargetUntouched()) << name;
  }
  EXPECT_FALSE(LoadPicture(files, game, "d.bmp", target_, cache_));
  EXPECT_TRUE(SamePixels(target_, Bitmap(2, 1, kGreen)));
}

// --- the cache ---

TEST_F(LoadPictureTest, APictureShownOnEveryRunIsDecodedOnce) {
  Put("room.png", testing::WritePng(Bitmap(3, 3, kRed)));
  for (int run = 0; run < 5; ++run) {
    // Clearing makes every run refill the target, from the cache after the first.
    target_.Clear();
    Load("room.png");
    ASSERT_TRUE(SamePixels(target_, Bitmap(3, 3, kRed)));
  }
  // One decode on the first run and four hits on the others.
  EXPECT_EQ(cache_.Stats().decodes, 1u);
  EXPECT_EQ(cache_.Stats().hits, 4u);
}

TEST_F(LoadPictureTest, AChangedFileIsDecodedAgain) {
  struct Case {
    const char* name;
    void (*change)(const std::string& path);
    uint32_t after;
  };
  const Case cases[] = {
      // Same size, rewritten at once: the file's times may not even have moved.
      {"same size at once", [](const std::string& p) { WriteFile(p, Bmp(kGreen)); }, kGreen},
      {"other size", [](const std::string& p) { WriteFile(p, WriteBmp(Bitmap(5, 5, kBlue))); },
       kBlue},
      {"replaced by rename",
       [](const std::string& p) {
         WriteFile(p + ".new", Bmp(kBlue));
         std::filesystem::rename(p + ".new", p);
       },
       kBlue},
      {"only touched",
       [](const std::string& p) {
         // Sets both times to 1000 seconds after the epoch without changing the bytes; two decodes
         // are still expected, so a change of times alone makes it decode again.
         timespec times[2] = {{1000, 0}, {1000, 0}};
         ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
       },
       kRed},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh cache, so the two decodes counted belong to it alone.
    PictureCache cache;
    const std::string path = dir_ + "scene.bmp";
    WriteFile(path, Bmp(kRed));
    Load("scene.bmp", cache);
    ASSERT_EQ(target_.Pixel(0, 0), kRed) << c.name;
    c.change(path);
    Load("scene.bmp", cache);
    EXPECT_EQ(target_.Pixel(0, 0), c.after) << c.name;
    EXPECT_EQ(cache.Stats().decodes, 2u) << c.name;
  }
}

TEST_F(LoadPictureTest, RecentlyChangedFilesAreComparedUntilTheyHaveBeenQuiet) {
  // Files changed within the last 50 ms are not trusted on their times alone.
  PictureCache cache(PictureCache::kDefaultMaxBytes, std::chrono::milliseconds(50));
  Put("door.bmp", Bmp(kRed));
  Load("door.bmp", cache);
  Load("door.bmp", cache);  // just written: its bytes are compared
  EXPECT_EQ(cache.Stats().verified, 1u);
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  // After 120 ms, longer than the 50 ms quiet time, one more comparison is made and then the file
  // is trusted: two verifications, three hits, one decode in all.
  Load("door.bmp", cache);  // compared once more, then trusted
  Load("door.bmp", cache);
  EXPECT_EQ(cache.Stats().verified, 2u);
  EXPECT_EQ(cache.Stats().hits, 3u);
  EXPECT_EQ(cache.Stats().decodes, 1u);
  EXPECT_EQ(target_.Pixel(0, 0), kRed);
}

TEST_F(LoadPictureTest, TheLeastRecentlyUsedPictureGoesFirstWhenTheBoundIsReached) {
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) Put(name, Bmp(kRed));
  Load("a.bmp");
  const size_t one = cache_.Bytes();
  ASSERT_GT(one, 0u);
  // The bound holds two and a half pictures, so two fit and a third forces one out.
  cache_.SetMaxBytes(2 * one + one / 2);
  Load("b.bmp");
  Load("a.bmp");  // a is now the most recently used
  Load("c.bmp");  // evicts b
  EXPECT_EQ(cache_.Count(), 2u);
  EXPECT_EQ(cache_.Stats().evictions, 1u);
  EXPECT_LE(cache_.Bytes(), cache_.MaxBytes());
  const uint64_t decodes = cache_.Stats().decodes;
  Load("a.bmp");
  Load("c.bmp");
  EXPECT_EQ(cache_.Stats().decodes, decodes);
  // b was the one evicted, so it is decoded again.
  Load("b.bmp");
  EXPECT_EQ(cache_.Stats().decodes, decodes + 1);

  // Lowering the bound evicts at once, down to a single entry.
  cache_.SetMaxBytes(one);
  EXPECT_EQ(cache_.Count(), 1u);
  EXPECT_LE(cache_.Bytes(), one);
}

TEST_F(LoadPictureTest, APictureLargerThanTheBoundIsShownButNotKept) {
  PictureCache cache(1000);
  // 1,600 pixels cannot fit in 1,000 bytes, so the picture is decoded on every load and never
  // kept.
  Put("big.bmp", WriteBmp(Bitmap(40, 40, kBlue)));
  for (int run = 0; run < 2; ++run) {
    Load("big.bmp", cache);
    EXPECT_TRUE(SamePixels(target_, Bitmap(40, 40, kBlue)));
  }
  EXPECT_EQ(cache.Count(), 0u);
  EXPECT_EQ(cache.Bytes(), 0u);
  EXPECT_EQ(cache.Stats().decodes, 2u);
}

TEST_F(LoadPictureTest, BrokenPicturesAreKeptUntilTheFileChanges) {
  Put("broken.jpg", "\xFF\xD8 not really");
  Load("broken.jpg");
  // The failed decode is cached, so the second load makes no decode and still leaves the target.
  Load("broken.jpg");
  EXPECT_EQ(cache_.Stats().decodes, 1u);
  EXPECT_TRUE(TargetUntouched());
  // New bytes count as a change, so the JPEG is decoded and shown.
  Put("broken.jpg", testing::WriteJpeg(Bitmap(8, 8, kRed)));
  Load("broken.jpg");
  EXPECT_TRUE(SamePixels(target_, Bitmap(8, 8, kRed), 4));
}

TEST_F(LoadPictureTest, AMissingFileIsNotKept) {
  // A file that does not exist leaves no entry, so it loads once it is created.
  Load("later.gif");
  EXPECT_EQ(cache_.Count(), 0u);
  Put("later.gif", Gif(kGreen));
  Load("later.gif");
  EXPECT_TRUE(SamePixels(target_, Bitmap(1, 1, kGreen)));
}

}  // namespace
}  // namespace varneth
