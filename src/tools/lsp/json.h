// A small JSON value with a reader and a writer, for the language server's messages.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varneth::lsp {

class Json {
 public:
  enum class Type : uint8_t { kNull, kBool, kNumber, kString, kArray, kObject };
  using Member = std::pair<std::string, Json>;

  Json() = default;
  Json(std::nullptr_t) {}
  Json(bool b) : type_(Type::kBool), bool_(b) {}
  Json(int n) : type_(Type::kNumber), number_(n) {}
  Json(int64_t n) : type_(Type::kNumber), number_(static_cast<double>(n)) {}
  Json(size_t n) : type_(Type::kNumber), number_(static_cast<double>(n)) {}
  Json(double n) : type_(Type::kNumber), number_(n) {}
  Json(const char* s) : type_(Type::kString), string_(s) {}
  Json(std::string s) : type_(Type::kString), string_(std::move(s)) {}
  Json(std::string_view s) : type_(Type::kString), string_(s) {}

  static Json Array() {
    Json j;
    j.type_ = Type::kArray;
    return j;
  }
  static Json Object() {
    Json j;
    j.type_ = Type::kObject;
    return j;
  }
  // An object of the given members, in their order.
  static Json Object(std::initializer_list<Member> members);

  Type type() const { return type_; }
  bool IsNull() const { return type_ == Type::kNull; }
  bool IsString() const { return type_ == Type::kString; }
  bool IsNumber() const { return type_ == Type::kNumber; }
  bool IsObject() const { return type_ == Type::kObject; }
  bool IsArray() const { return type_ == Type::kArray; }

  // Readers that give an empty value of their kind for any other type.
  bool AsBool() const { return type_ == Type::kBool && bool_; }
  double AsNumber() const { return type_ == Type::kNumber ? number_ : 0; }
  // The number as an integer within [lo, hi]: a stranger's number is clamped where it enters.
  int64_t AsInt(int64_t lo, int64_t hi) const;
  const std::string& AsString() const;
  const std::vector<Json>& Items() const;
  const std::vector<Member>& Members() const;

  // A member of an object; a null value when absent or when this is no object.
  const Json& operator[](std::string_view key) const;
  bool Has(std::string_view key) const;
  // Sets a member of an object (a null value becomes an object), replacing one of the same key.
  Json& Set(std::string_view key, Json value);
  // Appends to an array (a null value becomes an array).
  Json& Push(Json value);

  // Compact JSON; strings are written as UTF-8 with the escapes that JSON needs.
  std::string Write() const;
  // Parses a whole text; false (and `error` set) for anything that is not one JSON value, for
  // nesting deeper than 128 and for invalid UTF-8 in strings.
  static bool Parse(std::string_view text, Json& out, std::string* error = nullptr);

  // Equal values: objects compare without regard to the order of their members.
  friend bool operator==(const Json& a, const Json& b);

 private:
  void WriteTo(std::string& out) const;

  Type type_ = Type::kNull;
  bool bool_ = false;
  double number_ = 0;
  std::string string_;
  std::vector<Json> items_;
  std::vector<Member> members_;
};

}  // namespace varneth::lsp
