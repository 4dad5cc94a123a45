// What the conditions of both interpreters share: the tests on a register and the hand-over of
// a line's arguments to the command that a condition runs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace varneth {

// The test `op` on a register's text: '=' equal to `value`, '#' different, '>' and '<' the
// integers that `integers()` gives ({register, value}, each interpreter reading numbers its own
// way) compared.
template <class Integers>
bool RegisterTestHolds(char op, std::string_view text, std::string_view value,
                       Integers&& integers) {
  if (op == '=') return text == value;
  if (op == '#') return text != value;
  const std::pair<int32_t, int32_t> n = integers();
  return op == '>' ? n.first > n.second : n.first < n.second;
}

// low <= text <= high, comparing the texts by their bytes as unsigned character codes.
inline bool InByteRange(std::string_view low, std::string_view text, std::string_view high) {
  // char_traits<char> compares as unsigned char: "\xE9" is above "z".
  return low <= text && text <= high;
}

// The arguments after `commandSlot` move to the front and the freed slots are emptied: the
// command in `commandSlot` (taken out first by the caller) gets them as its own.
inline void ShiftArguments(std::array<std::string, 10>& args, int commandSlot) {
  int to = 1;
  for (int from = commandSlot + 1; from <= 9; ++from, ++to) args[to] = std::move(args[from]);
  for (; to <= 9; ++to) args[to].clear();
}

}  // namespace varneth
