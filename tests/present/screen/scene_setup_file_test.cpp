// The set-up's file: what is written reads back the same, and bytes that anyone may have changed
// read back as a set-up kept to what the game could have set, or as none.
#include "present/screen/scene_setup_file.h"

#include <gtest/gtest.h>

#include <climits>

namespace varneth {
namespace {

// Builds a test picture whose pixels all differ by position, and by seed across pictures, so a
// pixel read into the wrong place or the wrong picture fails the comparison; the uint32_t
// arithmetic wraps for large seeds.
Bitmap Picture(int32_t width, int32_t height, uint32_t seed) {
  Bitmap picture(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      picture.SetPixel(x, y, seed * 0x01020304u + static_cast<uint32_t>(y * width + x) * 0x11u);
  return picture;
}

// A set-up unlike the defaults in every field, with names that need escaping.
SceneSetUp Changed() {
  SceneSetUp s;
  s.style = {"Times New\xA0Roman", 14,         true,       true,      true,
             0xFF101820,           0xFFEEEEEE, 0xFF1050A0, 0xFF204060};
  s.screenFont = {"Arial", 12, 0xFF00FF00, true, false, true};
  s.panelFont = {"Courier New%", 9, 0x80FF0000, false, true, false};
  s.screenBrush = 0xFF123456;
  s.panelBrush = 0x00ABCDEF;
  s.lineSpacing = -3;
  s.linkUnderlineOffset = 2;
  s.linkUnderlineWidth = 0;
  s.printFontSize = 22;
  s.textAlign = "center";
  // Both pictures are small and unlike each other (5 by 3 and 2 by 4), so the reading tests below
  // can tell which pixels went where.
  s.mapPicture = std::make_shared<const Bitmap>(Picture(5, 3, 7));
  s.marker = std::make_shared<const Bitmap>(Picture(2, 4, 9));
  s.markerKey = 0xFFFF00FF;
  s.mapSaveName = "salvo mapa.bmp";
  s.mapSavedNames = {"salvo mapa.bmp", "outro\xE7.bmp"};
  s.markerX = 160;
  s.markerY = -85;
  s.scrollX = 40;
  // The largest int32_t checks that an extreme value survives the write and read unchanged.
  s.scrollY = INT32_MAX;
  s.excerptArea = "pan";
  s.excerptRect = {650, 20, 60, 30};
  s.excerptOrigin = {12, 34};
  return s;
}

// Writing the read set-up again must give the same bytes, so every field round-trips; the checks
// after it show this for escaped names, the colour, the set, the rectangle and both pictures pixel
// by pixel.
TEST(SceneSetUpFileTest, WhatIsWrittenReadsBackTheSame) {
  const SceneSetUp changed = Changed();
  const std::string bytes = WriteSceneSetUp(changed);
  std::shared_ptr<const SceneSetUp> read = ReadSceneSetUp(bytes, SceneSetUp{});
  ASSERT_TRUE(read);
  EXPECT_EQ(WriteSceneSetUp(*read), bytes);
  EXPECT_EQ(read->style.linkColor, 0xFF1050A0u);
  EXPECT_EQ(read->style.fontName, "Times New\xA0Roman");
  EXPECT_EQ(read->panelFont.name, "Courier New%");
  EXPECT_EQ(read->mapSavedNames, changed.mapSavedNames);
  EXPECT_EQ(read->excerptRect, changed.excerptRect);
  ASSERT_TRUE(read->mapPicture && read->marker);
  EXPECT_EQ(*read->mapPicture, *changed.mapPicture);
  EXPECT_EQ(*read->marker, *changed.marker);
}

TEST(SceneSetUpFileTest, BytesThatAreNoSetUpGiveNone) {
  const std::string good = WriteSceneSetUp(Changed());
  // Keeps everything up to and including the newline before the "end" line, so only the closing
  // line is missing.
  const std::string header = good.substr(0, good.find("\nend\n") + 1);
  // The cases are an empty input, a different first line, the header's number raised to 2 with the
  // rest intact, and the file without its end line; each must read as no set-up.
  for (const std::string& bytes : {std::string(), std::string("varneth-slot 1\n"),
                                   "varneth-setup 2\n" + good.substr(good.find('\n') + 1),
                                   header /* the end line is missing */})
    EXPECT_FALSE(ReadSceneSetUp(bytes, SceneSetUp{})) << bytes.substr(0, 40);
}

// One line of a good file changed: the field keeps the base's value, or takes the nearest value
// a game could have set.
TEST(SceneSetUpFileTest, AFieldReadWronglyIsKeptSafe) {
  // The base differs from Changed() in the map names and the excerpt area, so a field that falls
  // back to the base is told apart from one read from the file.
  SceneSetUp base;
  base.mapSaveName = "base.bmp";
  base.mapSavedNames = {"base.bmp"};
  base.excerptArea = "tel";
  const std::string good = WriteSceneSetUp(Changed());
  struct Case {
    const char* what;
    std::string line, replacement;
    std::function<void(const SceneSetUp&)> check;
  };
  const Case cases[] = {
      {"a colour that is no colour", "link-color FF1050A0", "link-color 1050A0",
       [&](const SceneSetUp& s) { EXPECT_EQ(s.style.linkColor, base.style.linkColor); }},
      {"a size too large for any number", "text-size 14", "text-size 99999999999999999999",
       [](const SceneSetUp& s) { EXPECT_EQ(s.style.fontSize, INT32_MAX); }},
      {"a negative one", "line-spacing -3", "line-spacing -99999999999999999999",
       [](const SceneSetUp& s) { EXPECT_EQ(s.lineSpacing, INT32_MIN); }},
      {"a number with letters", "print-font-size 22", "print-font-size 2x",
       [&](const SceneSetUp& s) { EXPECT_EQ(s.printFontSize, base.printFontSize); }},
      {"a map name out of the picture folder", "map-save-name salvo%20mapa.bmp",
       "map-save-name ..%2F..%2Fhome.bmp",
       [](const SceneSetUp& s) { EXPECT_EQ(s.mapSaveName, "base.bmp"); }},
      {"a map name that is no picture", "map-save-name salvo%20mapa.bmp", "map-save-name x.txt",
       [](const SceneSetUp& s) { EXPECT_EQ(s.mapSaveName, "base.bmp"); }},
      {"saved maps with a path among them", "saved-maps outro%E7.bmp salvo%20mapa.bmp",
       "saved-maps a.bmp %2Fetc%2Fpasswd b%00c.bmp ..",
       [](const SceneSetUp& s) { EXPECT_EQ(s.mapSavedNames, std::set<std::string>{"a.bmp"}); }},
      {"an unknown excerpt area", "excerpt-area pan", "excerpt-area xyz",
       [](const SceneSetUp& s) { EXPECT_EQ(s.excerptArea, "tel"); }},
      {"a broken escape", "text-align center", "text-align %G1%",
       [](const SceneSetUp& s) { EXPECT_EQ(s.textAlign, "%G1%"); }},
      {"an unknown line", "text-bold 1", "text-bold 1\nsomething new 1 2 3",
       [](const SceneSetUp& s) { EXPECT_TRUE(s.style.bold); }},
      {"a map too large to be a picture: its pixels and the marker's are not read",
       "picture map 5 3", "picture map 100000 100000",
       [](const SceneSetUp& s) { EXPECT_FALSE(s.mapPicture || s.marker); }},
      {"a map declared larger than its pixels", "picture map 5 3", "picture map 5 4",
       [](const SceneSetUp& s) {
         ASSERT_TRUE(s.mapPicture);
         // The height comes from the declared size, 4, although only 5 by 3 pixels follow it in
         // the file.
         EXPECT_EQ(s.mapPicture->Height(), 4);
         EXPECT_FALSE(s.marker) << "the marker's pixels went to the map";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    // Newlines on both sides match a whole line only; at + 1 skips the leading newline, so the
    // replacement covers exactly that line. The assert stops a case whose line no longer matches
    // what the writer produces.
    const size_t at = bytes.find("\n" + c.line + "\n");
    ASSERT_NE(at, std::string::npos) << c.line;
    bytes.replace(at + 1, c.line.size(), c.replacement);
    std::shared_ptr<const SceneSetUp> read = ReadSceneSetUp(bytes, base);
    ASSERT_TRUE(read);
    c.check(*read);
  }
}

// Reading every prefix of a good file checks that the reader never runs past the end of its input.
TEST(SceneSetUpFileTest, AFileCutShortKeepsTheBasePictures) {
  SceneSetUp base;
  base.mapPicture = std::make_shared<const Bitmap>(Picture(1, 1, 1));
  base.marker = std::make_shared<const Bitmap>(Picture(1, 1, 2));
  const std::string good = WriteSceneSetUp(Changed());
  // Every length, so that no cut reads past the end.
  for (size_t size = 0; size < good.size(); ++size) {
    std::shared_ptr<const SceneSetUp> read = ReadSceneSetUp(good.substr(0, size), base);
    // Many prefixes are rejected outright, like the file without its end line; only accepted ones
    // are checked.
    if (!read) continue;
    // Any accepted set-up still holds both pictures, either read from the file or kept from the
    // base.
    ASSERT_TRUE(read->mapPicture && read->marker);
    const bool markerWhole = size == good.size();
    EXPECT_EQ(*read->marker, markerWhole ? *Changed().marker : *base.marker) << size;
    // The map is either the base's picture or the whole one from the file, never a partly read
    // picture.
    if (*read->mapPicture != *base.mapPicture) {
      EXPECT_EQ(*read->mapPicture, *Changed().mapPicture);
    }
  }
}

}  // namespace
}  // namespace varneth
