// The JSON reader and writer of the language server.
#include "tools/lsp/json.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace varneth::lsp {
namespace {

// Shared fallbacks for the accessors below. When a value has the wrong type they return a
// reference to one of these, so callers always get a valid null, empty string or empty list.
const Json kNull;
const std::string kEmptyString;
const std::vector<Json> kNoItems;
const std::vector<Json::Member> kNoMembers;

// The reader: a stranger's text, so depth is capped and every byte is checked.
class Reader {
 public:
  // Holds only a view of the text, so the text must outlive the reader; Parse keeps both within a
  // single call.
  explicit Reader(std::string_view text) : text_(text) {}

  // The whole text must be exactly one value with only blanks around it. For example, "1 2" fails
  // with "text after the value" at offset 2.
  bool Document(Json& out) {
    SkipBlanks();
    if (!Value(out, 0)) return false;
    SkipBlanks();
    return pos_ == text_.size() || Fail("text after the value");
  }
  // Holds only the first failure, because Fail never overwrites an earlier message.
  std::string error;

 private:
  static constexpr int kMaxDepth = 128;

  // Returns false so that callers can write "return Fail(...)". The offset is pos_ at the moment
  // of failure, counted in bytes.
  bool Fail(const char* what) {
    if (error.empty()) error = std::string(what) + " at offset " + std::to_string(pos_);
    return false;
  }
  // Skips only JSON's four blank characters; any other byte ends the skip.
  void SkipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                   text_[pos_] == '\n' || text_[pos_] == '\r'))
      ++pos_;
  }
  // substr clamps at the end of the text, so a cut-off word such as "tru" fails instead of reading
  // past the end.
  bool Literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return Fail("unexpected word");
    pos_ += word.size();
    return true;
  }

  // depth counts enclosing containers, starting at 0, which bounds recursion at 128 levels of
  // nesting. Any byte that cannot start a string, container or literal goes to Number, which
  // rejects it as "invalid value".
  bool Value(Json& out, int depth) {
    if (depth > kMaxDepth) return Fail("nesting too deep");
    if (pos_ >= text_.size()) return Fail("missing value");
    char c = text_[pos_];
    if (c == '{') return ObjectValue(out, depth);
    if (c == '[') return ArrayValue(out, depth);
    if (c == '"') {
      std::string s;
      if (!String(s)) return false;
      out = Json(std::move(s));
      return true;
    }
    // The comma expression assigns the value, then yields true; it runs only after Literal
    // succeeds.
    if (c == 't') return Literal("true") && (out = Json(true), true);
    if (c == 'f') return Literal("false") && (out = Json(false), true);
    if (c == 'n') return Literal("null") && (out = Json(), true);
    return Number(out);
  }

  // Entered with pos_ on '{'. An empty object is accepted. A trailing comma, as in {"a":1,}, fails
  // with "expected a key". A repeated key goes through Set, so the last value wins at the key's
  // first position.
  bool ObjectValue(Json& out, int depth) {
    out = Json::Object();
    ++pos_;
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == '}') return ++pos_, true;
    for (;;) {
      SkipBlanks();
      std::string key;
      if (pos_ >= text_.size() || text_[pos_] != '"') return Fail("expected a key");
      if (!String(key)) return false;
      SkipBlanks();
      if (pos_ >= text_.size() || text_[pos_] != ':') return Fail("expected ':'");
      ++pos_;
      SkipBlanks();
      Json value;
      if (!Value(value, depth + 1)) return false;
      out.Set(key, std::move(value));
      SkipBlanks();
      if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < text_.size() && text_[pos_] == '}') return ++pos_, true;
      return Fail("expected ',' or '}'");
    }
  }

  // Entered with pos_ on '['. A trailing comma, as in [1,], reaches Value at ']' and fails there
  // as "invalid value".
  bool ArrayValue(Json& out, int depth) {
    out = Json::Array();
    ++pos_;
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == ']') return ++pos_, true;
    for (;;) {
      SkipBlanks();
      Json value;
      if (!Value(value, depth + 1)) return false;
      out.Push(std::move(value));
      SkipBlanks();
      if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < text_.size() && text_[pos_] == ']') return ++pos_, true;
      return Fail("expected ',' or ']'");
    }
  }

  // Accepts an optional minus sign, then digits, an optional fraction and an optional exponent,
  // each of which needs at least one digit. "+1" and "1." fail. Leading zeros such as "007" pass,
  // and every number is stored as a double.
  bool Number(Json& out) {
    size_t start = pos_;
    if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
    size_t digits = pos_;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    if (pos_ == digits) return Fail("invalid value");
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      size_t fraction = pos_;
      while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
      if (pos_ == fraction) return Fail("invalid number");
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      size_t exponent = pos_;
      while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
      if (pos_ == exponent) return Fail("invalid number");
    }
    // Copied because strtod needs a terminated string, while the view may go on past the number.
    std::string number(text_.substr(start, pos_ - start));
    out = Json(std::strtod(number.c_str(), nullptr));
    return true;
  }

  // Consumes exactly four hex digits, high nibble first. For example, "00e9" gives 0xE9.
  bool Hex4(uint32_t& value) {
    if (pos_ + 4 > text_.size()) return Fail("short \\u escape");
    value = 0;
    for (int i = 0; i < 4; ++i) {
      char c = text_[pos_++];
      value <<= 4;
      if (c >= '0' && c <= '9')
        value |= c - '0';
      else if (c >= 'a' && c <= 'f')
        value |= c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        value |= c - 'A' + 10;
      else
        return Fail("invalid \\u escape");
    }
    return true;
  }

  // Encodes one code point. For example, 0xE9 becomes C3 A9 and 0x1F600 becomes F0 9F 98 80. The
  // caller has already turned surrogates into U+FFFD.
  static void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // Length of the UTF-8 sequence that starts at pos_, or 0 when it is not valid.
  size_t Utf8Length() const {
    // The caller guarantees pos_ < text_.size(), so reading this byte stays in bounds.
    unsigned char c = static_cast<unsigned char>(text_[pos_]);
    size_t n = c < 0x80             ? 1
               : (c & 0xE0) == 0xC0 ? 2
               : (c & 0xF0) == 0xE0 ? 3
               : (c & 0xF8) == 0xF0 ? 4
                                    : 0;
    if (n == 0 || c == 0xC0 || c == 0xC1 || c > 0xF4 || pos_ + n > text_.size()) return 0;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(text_[pos_ + k]) & 0xC0) != 0x80) return 0;
    return n;
  }

  // Entered with pos_ on the opening quote; it leaves pos_ just past the closing one. Raw bytes
  // are copied after their UTF-8 check, and raw control bytes are rejected, so newlines must
  // arrive escaped.
  bool String(std::string& out) {
    ++pos_;
    for (;;) {
      if (pos_ >= text_.size()) return Fail("unterminated string");
      char c = text_[pos_];
      if (c == '"') return ++pos_, true;
      if (static_cast<unsigned char>(c) < 0x20) return Fail("control character in string");
      if (c != '\\') {
        size_t n = Utf8Length();
        if (n == 0) return Fail("invalid UTF-8");
        out.append(text_.substr(pos_, n));
        pos_ += n;
        continue;
      }
      if (++pos_ >= text_.size()) return Fail("unterminated escape");
      char e = text_[pos_++];
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          uint32_t cp;
          if (!Hex4(cp)) return false;
          if (cp >= 0xD800 && cp < 0xDC00 && text_.substr(pos_, 2) == "\\u") {
            size_t back = pos_;
            pos_ += 2;
            uint32_t low;
            if (!Hex4(low)) return false;
            if (low >= 0xDC00 && low < 0xE000)
              cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            else
              pos_ = back;
          }
          // A lone surrogate has no UTF-8 form: it becomes the replacement character.
          if (cp >= 0xD800 && cp < 0xE000) cp = 0xFFFD;
          AppendUtf8(out, cp);
          break;
        }
        default:
          return Fail("invalid escape");
      }
    }
  }

  std::string_view text_;
  size_t pos_ = 0;
};

void WriteString(std::string& out, const std::string& s) {
  out += '"';
  for (char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(c));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

}  // namespace

// Built through Set, so a key given twice keeps its first position with the later value.
Json Json::Object(std::initializer_list<Member> members) {
  Json j = Object();
  for (const Member& m : members) j.Set(m.first, m.second);
  return j;
}

// Clamps before the cast, so out-of-range doubles never reach the conversion. A non-number or NaN
// gives lo, and fractions truncate toward zero; for example, 3.9 in [0, 10] gives 3, and -5 gives
// 0.
int64_t Json::AsInt(int64_t lo, int64_t hi) const {
  if (type_ != Type::kNumber || std::isnan(number_)) return lo;
  if (number_ <= static_cast<double>(lo)) return lo;
  if (number_ >= static_cast<double>(hi)) return hi;
  return static_cast<int64_t>(number_);
}

const std::string& Json::AsString() const {
  return type_ == Type::kString ? string_ : kEmptyString;
}
const std::vector<Json>& Json::Items() const { return type_ == Type::kArray ? items_ : kNoItems; }
const std::vector<Json::Member>& Json::Members() const {
  return type_ == Type::kObject ? members_ : kNoMembers;
}

// A linear search that returns the first match. Any key absent from an object, or any key looked
// up on a non-object, yields the shared null.
const Json& Json::operator[](std::string_view key) const {
  if (type_ != Type::kObject) return kNull;
  for (const Member& m : members_)
    if (m.first == key) return m.second;
  return kNull;
}

bool Json::Has(std::string_view key) const {
  if (type_ != Type::kObject) return false;
  return std::any_of(members_.begin(), members_.end(),
                     [key](const Member& m) { return m.first == key; });
}

// A null value becomes an object. An existing key is replaced in place, keeping member order; a
// new key is appended. Returns *this for chaining.
Json& Json::Set(std::string_view key, Json value) {
  if (type_ == Type::kNull) type_ = Type::kObject;
  for (Member& m : members_)
    if (m.first == key) {
      m.second = std::move(value);
      return *this;
    }
  members_.emplace_back(std::string(key), std::move(value));
  return *this;
}

// A null value becomes an array; returns *this for chaining.
Json& Json::Push(Json value) {
  if (type_ == Type::kNull) type_ = Type::kArray;
  items_.push_back(std::move(value));
  return *this;
}

// Writes compact text with no spaces, and members in stored order. Whole numbers below 1e15 in
// magnitude print as integers, so 42.0 prints "42". Other finite values use %.17g so they read
// back to the same double; 0.1 prints "0.10000000000000001". NaN and infinities print as null.
void Json::WriteTo(std::string& out) const {
  switch (type_) {
    case Type::kNull:
      out += "null";
      break;
    case Type::kBool:
      out += bool_ ? "true" : "false";
      break;
    case Type::kNumber: {
      if (std::isfinite(number_) && number_ == std::floor(number_) && std::fabs(number_) < 1e15) {
        out += std::to_string(static_cast<int64_t>(number_));
      } else if (std::isfinite(number_)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.17g", number_);
        out += buf;
      } else {
        out += "null";
      }
      break;
    }
    case Type::kString:
      WriteString(out, string_);
      break;
    case Type::kArray:
      out += '[';
      for (size_t i = 0; i < items_.size(); ++i) {
        if (i) out += ',';
        items_[i].WriteTo(out);
      }
      out += ']';
      break;
    case Type::kObject:
      out += '{';
      for (size_t i = 0; i < members_.size(); ++i) {
        if (i) out += ',';
        WriteString(out, members_[i].first);
        out += ':';
        members_[i].second.WriteTo(out);
      }
      out += '}';
      break;
  }
}

std::string Json::Write() const {
  std::string out;
  WriteTo(out);
  return out;
}

// On failure out is left untouched, and the message goes to *error only when a pointer is given.
bool Json::Parse(std::string_view text, Json& out, std::string* error) {
  Reader reader(text);
  Json value;
  if (!reader.Document(value)) {
    if (error) *error = reader.error;
    return false;
  }
  out = std::move(value);
  return true;
}

// Arrays compare in order. Objects compare regardless of member order: equal sizes, and every key
// of a found in b with an equal value. This holds because Set keeps keys unique.
bool operator==(const Json& a, const Json& b) {
  if (a.type_ != b.type_) return false;
  switch (a.type_) {
    case Json::Type::kNull:
      return true;
    case Json::Type::kBool:
      return a.bool_ == b.bool_;
    case Json::Type::kNumber:
      return a.number_ == b.number_;
    case Json::Type::kString:
      return a.string_ == b.string_;
    case Json::Type::kArray:
      return a.items_ == b.items_;
    case Json::Type::kObject:
      if (a.members_.size() != b.members_.size()) return false;
      for (const Json::Member& m : a.members_)
        if (!b.Has(m.first) || !(b[m.first] == m.second)) return false;
      return true;
  }
  return false;
}

}  // namespace varneth::lsp
