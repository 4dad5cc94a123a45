// The game's set-up written to bytes and read back from bytes that anyone may have changed.
#include "present/screen/scene_setup_file.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "graphics/colour_text.h"
#include "graphics/picture_codecs.h"
#include "present/pictures/picture_targets.h"

namespace varneth {
namespace {

// The first line names the format; ReadSceneSetUp turns down bytes that do not start with it
// followed by a newline.
constexpr std::string_view kFirstLine = "varneth-setup 1";
// The header ends at a line holding only this word, and the pixels start right after its newline.
constexpr std::string_view kEndLine = "end";
// The header's lines come before the pixels; no honest set-up needs more.
constexpr size_t kMaxHeaderBytes = size_t{1} << 20;
// A font name, an alignment or a file name: far longer than any game's.
constexpr size_t kMaxText = 1024;
// The most file names one "saved-maps" line can add; further names are dropped.
constexpr size_t kMaxSavedMaps = 1024;

// Each field once, by the name its line carries. The writer and the reader walk the same tables.
struct IntField {
  std::string_view name;
  // Returns the field inside the given set-up by reference, so the writer reads through it and the
  // reader assigns through it.
  int32_t& (*of)(SceneSetUp&);
};
// The order here is the order of the lines WriteSceneSetUp writes. The reader matches by name, so
// it takes the lines in any order, and a name met twice keeps its last valid value.
const IntField kIntFields[] = {
    {"text-size", [](SceneSetUp& s) -> int32_t& { return s.style.fontSize; }},
    {"screen-font-size", [](SceneSetUp& s) -> int32_t& { return s.screenFont.size; }},
    {"panel-font-size", [](SceneSetUp& s) -> int32_t& { return s.panelFont.size; }},
    {"line-spacing", [](SceneSetUp& s) -> int32_t& { return s.lineSpacing; }},
    {"link-underline-offset", [](SceneSetUp& s) -> int32_t& { return s.linkUnderlineOffset; }},
    {"link-underline-width", [](SceneSetUp& s) -> int32_t& { return s.linkUnderlineWidth; }},
    {"print-font-size", [](SceneSetUp& s) -> int32_t& { return s.printFontSize; }},
    {"marker-x", [](SceneSetUp& s) -> int32_t& { return s.markerX; }},
    {"marker-y", [](SceneSetUp& s) -> int32_t& { return s.markerY; }},
    {"scroll-x", [](SceneSetUp& s) -> int32_t& { return s.scrollX; }},
    {"scroll-y", [](SceneSetUp& s) -> int32_t& { return s.scrollY; }},
    {"excerpt-left", [](SceneSetUp& s) -> int32_t& { return s.excerptRect.left; }},
    {"excerpt-top", [](SceneSetUp& s) -> int32_t& { return s.excerptRect.top; }},
    {"excerpt-width", [](SceneSetUp& s) -> int32_t& { return s.excerptRect.width; }},
    {"excerpt-height", [](SceneSetUp& s) -> int32_t& { return s.excerptRect.height; }},
    {"excerpt-x", [](SceneSetUp& s) -> int32_t& { return s.excerptOrigin.x; }},
    {"excerpt-y", [](SceneSetUp& s) -> int32_t& { return s.excerptOrigin.y; }},
};

struct ColorField {
  std::string_view name;
  uint32_t& (*of)(SceneSetUp&);
};
// Colours are written and read as eight hexadecimal digits, highest byte first. A value of another
// length is ignored and the base's colour stays.
const ColorField kColorFields[] = {
    {"text-back", [](SceneSetUp& s) -> uint32_t& { return s.style.backColor; }},
    {"text-color", [](SceneSetUp& s) -> uint32_t& { return s.style.textColor; }},
    {"link-color", [](SceneSetUp& s) -> uint32_t& { return s.style.linkColor; }},
    {"visited-link-color", [](SceneSetUp& s) -> uint32_t& { return s.style.visitedLinkColor; }},
    {"screen-font-color", [](SceneSetUp& s) -> uint32_t& { return s.screenFont.color; }},
    {"panel-font-color", [](SceneSetUp& s) -> uint32_t& { return s.panelFont.color; }},
    {"screen-brush", [](SceneSetUp& s) -> uint32_t& { return s.screenBrush; }},
    {"panel-brush", [](SceneSetUp& s) -> uint32_t& { return s.panelBrush; }},
    {"marker-key", [](SceneSetUp& s) -> uint32_t& { return s.markerKey; }},
};

struct BoolField {
  std::string_view name;
  bool& (*of)(SceneSetUp&);
};
// A flag takes only "0" or "1"; anything else leaves the base's value.
const BoolField kBoolFields[] = {
    {"text-bold", [](SceneSetUp& s) -> bool& { return s.style.bold; }},
    {"text-italic", [](SceneSetUp& s) -> bool& { return s.style.italic; }},
    {"text-underline", [](SceneSetUp& s) -> bool& { return s.style.underline; }},
    {"screen-font-bold", [](SceneSetUp& s) -> bool& { return s.screenFont.bold; }},
    {"screen-font-italic", [](SceneSetUp& s) -> bool& { return s.screenFont.italic; }},
    {"screen-font-underline", [](SceneSetUp& s) -> bool& { return s.screenFont.underline; }},
    {"panel-font-bold", [](SceneSetUp& s) -> bool& { return s.panelFont.bold; }},
    {"panel-font-italic", [](SceneSetUp& s) -> bool& { return s.panelFont.italic; }},
    {"panel-font-underline", [](SceneSetUp& s) -> bool& { return s.panelFont.underline; }},
};

// Accepts every text, so only the kMaxText length limit applies to these fields.
bool AnyText(std::string_view) { return true; }
// The names "loadmap=" accepts: a plain file name in the picture folder, a BMP.
bool MapSaveName(std::string_view name) {
  // Example: "world.bmp" passes when IsPlainFileName accepts it, while "world.png" is refused. The
  // ".bmp" may stand anywhere in the name, not only at its end.
  return IsPlainFileName(name) && name.find(".bmp") != std::string_view::npos;
}
bool ExcerptArea(std::string_view area) {
  // Only the empty name and these three area group names are taken; anything else keeps the base's
  // area.
  return area.empty() || area == "tel" || area == "fnc" || area == "pan";
}

struct TextField {
  std::string_view name;
  std::string& (*of)(SceneSetUp&);
  // Checks the decoded text before it is kept; a refused text leaves the base's value.
  bool (*accepts)(std::string_view);
};
const TextField kTextFields[] = {
    {"text-font", [](SceneSetUp& s) -> std::string& { return s.style.fontName; }, AnyText},
    {"screen-font", [](SceneSetUp& s) -> std::string& { return s.screenFont.name; }, AnyText},
    {"panel-font", [](SceneSetUp& s) -> std::string& { return s.panelFont.name; }, AnyText},
    {"text-align", [](SceneSetUp& s) -> std::string& { return s.textAlign; }, AnyText},
    {"map-save-name", [](SceneSetUp& s) -> std::string& { return s.mapSaveName; }, MapSaveName},
    {"excerpt-area", [](SceneSetUp& s) -> std::string& { return s.excerptArea; }, ExcerptArea},
};

// The line that lists the saved map names, each percent-encoded and separated by single spaces.
constexpr std::string_view kSavedMaps = "saved-maps";
// A picture line carries the picture's field name, its width and its height. Its pixels follow
// "end" in the order the picture lines come.
constexpr std::string_view kPicture = "picture";

struct PictureField {
  std::string_view name;
  std::shared_ptr<const Bitmap>& (*of)(SceneSetUp&);
};
const PictureField kPictureFields[] = {
    {"map", [](SceneSetUp& s) -> std::shared_ptr<const Bitmap>& { return s.mapPicture; }},
    {"marker", [](SceneSetUp& s) -> std::shared_ptr<const Bitmap>& { return s.marker; }},
};

// Letters, digits, dot, hyphen and underscore are written as they are. Every other byte is
// escaped, including space and the percent sign itself, so a value never holds the separator
// space.
bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_';
}

// Example: "Arial Black" becomes "Arial%20Black", the space being byte 0x20 written as two
// uppercase hex digits.
std::string Encoded(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (Unreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// A broken escape stays as it is written.
std::string Decoded(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    int high = -1, low = -1;
    if (text[i] == '%' && i + 2 < text.size()) {
      high = HexDigit(text[i + 1]);
      low = HexDigit(text[i + 2]);
    }
    if (high >= 0 && low >= 0) {
      // Two hex digits become one byte, high digit first, and the loop steps past them: "%41"
      // gives the byte 0x41.
      out += static_cast<char>(high << 4 | low);
      i += 2;
    } else {
      // Whatever was not taken as an escape is copied as it stands.
      out += text[i];
    }
  }
  return out;
}

// A decimal number, saturated to the int32_t range however many digits it has.
std::optional<int32_t> Number(std::string_view text) {
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  // A lone "-" or an empty value is not a number.
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // The value stops growing at 2^40, already past the int32_t range, so no run of digits can
    // overflow the 64-bit sum; the clamp below then saturates it. Example: "99999999999" gives
    // 2147483647, and "-99999999999" gives -2147483648.
    value = std::min<int64_t>(value * 10 + (c - '0'), int64_t{1} << 40);
  }
  value = negative ? -value : value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

std::optional<uint32_t> Color(std::string_view text) {
  // Exactly eight characters, as HexColor writes them; the text itself is parsed by
  // ParseColourText.
  if (text.size() != 8) return std::nullopt;
  return ParseColourText(text, ColourForm::kNumber);
}

std::string HexColor(uint32_t color) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out(8, '0');
  // Fills the digits from the right, four bits at a time, keeping leading zeros: 0xFF102030 gives
  // "FF102030".
  for (int i = 7; i >= 0; --i, color >>= 4) out[i] = kHex[color & 15];
  return out;
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t start = 0;
  while (start <= line.size()) {
    // Splits at every single space, so two spaces in a row give an empty word and an empty line
    // gives one empty word.
    size_t end = line.find(' ', start);
    if (end == std::string_view::npos) end = line.size();
    words.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

void AppendPixels(std::string& out, const Bitmap& picture) {
  const uint32_t* p = picture.Data();
  const size_t count = static_cast<size_t>(picture.Width()) * picture.Height();
  size_t at = out.size();
  // Grows the output once for all pixels, four bytes each, then writes each pixel highest byte
  // first: 0xFF102030 becomes the bytes FF 10 20 30.
  out.resize(at + count * 4);
  for (size_t i = 0; i < count; ++i, at += 4) {
    out[at] = static_cast<char>(p[i] >> 24);
    out[at + 1] = static_cast<char>(p[i] >> 16);
    out[at + 2] = static_cast<char>(p[i] >> 8);
    out[at + 3] = static_cast<char>(p[i]);
  }
}

// Expects `bytes` to hold at least width × height × 4 bytes, which ReadSceneSetUp checks before
// calling. The bytes are joined back in the order AppendPixels wrote them.
Bitmap PixelsOf(std::string_view bytes, int32_t width, int32_t height) {
  Bitmap picture(width, height);
  uint32_t* p = picture.Data();
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t count = static_cast<size_t>(width) * height;
  for (size_t i = 0; i < count; ++i, b += 4)
    p[i] = uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
  return picture;
}

}  // namespace

std::string WriteSceneSetUp(const SceneSetUp& setUp) {
  // The field accessors take a non-const set-up, so the writer works on a copy.
  SceneSetUp s = setUp;
  std::string out = std::string(kFirstLine) + "\n";
  auto line = [&out](std::string_view name, const std::string& value) {
    out.append(name).append(" ").append(value).append("\n");
  };
  for (const IntField& f : kIntFields) line(f.name, std::to_string(f.of(s)));
  for (const ColorField& f : kColorFields) line(f.name, HexColor(f.of(s)));
  for (const BoolField& f : kBoolFields) line(f.name, f.of(s) ? "1" : "0");
  // Texts are percent-encoded so that a value with spaces, newlines or percent signs still fits on
  // its one line.
  for (const TextField& f : kTextFields) line(f.name, Encoded(f.of(s)));
  std::string names;
  for (const std::string& name : s.mapSavedNames)
    names += (names.empty() ? "" : " ") + Encoded(name);
  line(kSavedMaps, names);
  std::vector<const Bitmap*> pictures;
  for (const PictureField& f : kPictureFields) {
    const std::shared_ptr<const Bitmap>& picture = f.of(s);
    // A missing picture gets no line and no pixels, so the reader keeps the base's.
    if (!picture) continue;
    line(kPicture, std::string(f.name) + " " + std::to_string(picture->Width()) + " " +
                       std::to_string(picture->Height()));
    pictures.push_back(picture.get());
  }
  out.append(kEndLine).append("\n");
  // The pixels follow "end" with no separator, in the order of the picture lines above.
  for (const Bitmap* picture : pictures) AppendPixels(out, *picture);
  return out;
}

std::shared_ptr<const SceneSetUp> ReadSceneSetUp(std::string_view bytes, const SceneSetUp& base) {
  const std::string firstLine = std::string(kFirstLine) + "\n";
  const std::string endLine = "\n" + std::string(kEndLine) + "\n";
  // Bytes that do not start with the exact first line are no set-up at all.
  if (bytes.substr(0, firstLine.size()) != firstLine) return nullptr;
  // The search for "\nend\n" starts at the first line's own newline, so a file with no fields
  // still finds its end there. It looks only within the first kMaxHeaderBytes bytes, so a longer
  // header is refused.
  const size_t end = bytes.substr(0, kMaxHeaderBytes).find(endLine, firstLine.size() - 1);
  if (end == std::string_view::npos) return nullptr;
  // The header runs from after the first line up to and including the newline before "end". With
  // no fields, `end` is the first line's newline (index 15 of the 16-byte first line), and the
  // header length is 15 + 1 − 16 = 0.
  std::string_view header = bytes.substr(firstLine.size(), end + 1 - firstLine.size());
  std::string_view pixels = bytes.substr(end + endLine.size());

  // Starts from a copy of `base`, so that each field the bytes leave out or give wrongly keeps its
  // base value.
  auto s = std::make_shared<SceneSetUp>(base);
  // The pictures' sizes in the order their pixels follow the header; a size that cannot be a
  // picture ends the list, since where the next one starts is then unknown.
  struct Declared {
    const PictureField* field;
    int32_t width, height;
  };
  std::vector<Declared> declared;
  bool sizesKnown = true;
  while (!header.empty()) {
    size_t cut = header.find('\n');
    std::string_view line = header.substr(0, cut);
    // The last line needs no newline: when none is found, the rest of the header is consumed.
    header.remove_prefix(cut == std::string_view::npos ? header.size() : cut + 1);
    // A trailing carriage return is dropped, so lines written with CR LF read the same.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t space = line.find(' ');
    // A line without a space carries no value and is skipped.
    if (space == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, space), value = line.substr(space + 1);
    for (const IntField& f : kIntFields)
      if (name == f.name)
        if (std::optional<int32_t> n = Number(value)) f.of(*s) = *n;
    for (const ColorField& f : kColorFields)
      if (name == f.name)
        if (std::optional<uint32_t> c = Color(value)) f.of(*s) = *c;
    for (const BoolField& f : kBoolFields)
      if (name == f.name && (value == "0" || value == "1")) f.of(*s) = value == "1";
    for (const TextField& f : kTextFields) {
      if (name != f.name) continue;
      std::string text = Decoded(value);
      // The decoded text is kept only when it is at most kMaxText bytes and its field's check
      // accepts it.
      if (text.size() <= kMaxText && f.accepts(text)) f.of(*s) = std::move(text);
    }
    if (name == kSavedMaps) {
      std::set<std::string> names;
      for (std::string_view word : Words(value)) {
        std::string file = Decoded(word);
        // Each name must decode to a plain file name of at most kMaxText bytes. At most
        // kMaxSavedMaps are kept, and a repeated name adds nothing to the set.
        if (names.size() < kMaxSavedMaps && file.size() <= kMaxText && IsPlainFileName(file))
          names.insert(std::move(file));
      }
      // A "saved-maps" line replaces the base's whole list, even when none of its names is
      // accepted.
      s->mapSavedNames = std::move(names);
    }
    if (name == kPicture && sizesKnown) {
      const std::vector<std::string_view> words = Words(value);
      const PictureField* field = nullptr;
      for (const PictureField& f : kPictureFields)
        if (!words.empty() && words[0] == f.name) field = &f;
      std::optional<int32_t> width, height;
      // Only a line of exactly three words, name, width and height, gives a size.
      if (words.size() == 3) width = Number(words[1]), height = Number(words[2]);
      std::string error;
      // A 0 × 0 picture is accepted and takes no pixel bytes; any other size must pass
      // CheckPictureSize.
      if (width && height &&
          ((*width == 0 && *height == 0) || CheckPictureSize(*width, *height, error)))
        declared.push_back({field, *width, *height});
      else
        sizesKnown = false;
    }
  }
  for (const Declared& picture : declared) {
    const size_t size = static_cast<size_t>(picture.width) * picture.height * 4;
    // A picture whose bytes run short ends the reading; it and any declared after it keep the
    // base's values.
    if (pixels.size() < size) break;
    // A picture that the memory cannot hold now stays as it is.
    if (picture.field) try {
        picture.field->of(*s) =
            std::make_shared<const Bitmap>(PixelsOf(pixels, picture.width, picture.height));
      } catch (const PictureSizeError&) {
      }
    // Skipped whether or not the picture was kept, so the next one starts at its own bytes.
    pixels.remove_prefix(size);
  }
  return s;
}

}  // namespace varneth
