// Recorded walkthroughs: reading, writing and comparing the plain-text file of a play-through.
#include "player/walkthrough.h"

#include <algorithm>

namespace varneth {
namespace {

// Must be the whole first line, though trailing blanks are allowed.
constexpr std::string_view kHeading = "varneth walkthrough 1";

// The lines of the file: LF, CR LF or a lone CR ends a line; a last line without an end counts.
std::vector<std::string_view> FileLines(std::string_view bytes) {
  // For example, "a\r\nb\rc\n" gives "a", "b", "c", with no empty line after the final end.
  // "a\n\nb" gives "a", "", "b".
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n' && bytes[i] != '\r') continue;
    lines.push_back(bytes.substr(start, i - start));
    // A CR directly followed by LF ends only one line.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimEnd(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsBlankLine(std::string_view line) { return TrimEnd(line).empty(); }

// The word at the front of `text` (up to a blank), taken off it with the one blank after it.
std::string_view TakeWord(std::string_view& text) {
  // Splits only at a space, not a tab. For example, "click 3,4" gives "click" with "3,4" left.
  // Text with no space is returned whole and leaves nothing behind.
  size_t end = text.find(' ');
  std::string_view word = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  return word;
}

// A decimal number of at most `maxDigits` digits, optionally negative, within [low, high].
bool ParseNumber(std::string_view text, int64_t low, int64_t high, int64_t& value) {
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  // At most 15 digits, so v * 10 cannot overflow int64. A lone "-" is rejected, leading zeros are
  // accepted, and "-0" gives 0.
  if (text.empty() || text.size() > 15) return false;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (negative) v = -v;
  if (v < low || v > high) return false;
  value = v;
  return true;
}

bool ParsePoint(std::string_view text, int32_t& x, int32_t& y) {
  size_t comma = text.find(',');
  // For example, "12,-3" gives 12 and -3. Blanks around the comma are rejected, since ParseNumber
  // accepts only digits.
  if (comma == std::string_view::npos) return false;
  int64_t px = 0, py = 0;
  if (!ParseNumber(text.substr(0, comma), -kMaxWalkCoordinate, kMaxWalkCoordinate, px) ||
      !ParseNumber(text.substr(comma + 1), -kMaxWalkCoordinate, kMaxWalkCoordinate, py))
    return false;
  x = static_cast<int32_t>(px);
  y = static_cast<int32_t>(py);
  return true;
}

// The input of an "at" line (the text after "at "); false with the kind of fault in `fault`.
bool ParseInput(std::string_view rest, WalkInput& input, WalkError::Kind& fault) {
  std::string_view time = TakeWord(rest);
  int64_t ms = 0;
  if (!ParseNumber(time, 0, kMaxWalkTimeMs, ms)) {
    fault = WalkError::Kind::kBadTime;
    return false;
  }
  input.atMs = ms;
  // A typed phrase is kept as written, blanks and all; the other inputs forgive trailing blanks.
  if (rest == "type" || rest.starts_with("type ")) {
    input.kind = WalkInput::Kind::kType;
    // "type" alone gives empty text. "type  hi" keeps " hi", leading blank included.
    input.text = std::string(rest.size() > 4 ? rest.substr(5) : std::string_view());
    return true;
  }
  rest = TrimEnd(rest);
  std::string_view word = TakeWord(rest);
  // The fault is preset for unknown words; the click and key branches set their own fault before
  // they can fail.
  fault = WalkError::Kind::kUnknownInput;
  if (word == "start" && rest.empty()) {
    input.kind = WalkInput::Kind::kStart;
  } else if (word == "close" && rest.empty()) {
    input.kind = WalkInput::Kind::kClose;
  } else if (word == "end" && rest.empty()) {
    input.kind = WalkInput::Kind::kEnd;
  } else if (word == "click") {
    input.kind = WalkInput::Kind::kClick;
    fault = WalkError::Kind::kBadPoint;
    return ParsePoint(rest, input.x, input.y);
  } else if (word == "key") {
    input.kind = WalkInput::Kind::kKey;
    fault = WalkError::Kind::kNoKeyName;
    // A key name is a single word with no spaces.
    if (rest.empty() || rest.find(' ') != std::string_view::npos) return false;
    input.text = std::string(rest);
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Accepts a name of more than four characters with no '/', '\' or NUL that ends in one of four
// extensions. Unlike IsSettingsFileName, the extension check is case-sensitive.
bool IsWalkStateName(std::string_view name) {
  if (name.size() <= 4 || name.find('/') != std::string_view::npos ||
      name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos)
    return false;
  std::string_view ext = name.substr(name.size() - 4);
  return ext == ".rgs" || ext == ".nrg" || ext == ".obz" || ext == ".obx";
}

std::optional<Walkthrough> ReadWalkthrough(std::string_view bytes, WalkError& error) {
  const std::vector<std::string_view> lines = FileLines(bytes);
  Walkthrough walk;
  // Records the 1-based file line, capped at INT32_MAX, and gives nothing.
  auto fail = [&](WalkError::Kind kind, size_t index) {
    error.kind = kind;
    error.line = static_cast<int32_t>(std::min<size_t>(index + 1, INT32_MAX));
    return std::nullopt;
  };
  if (lines.empty() || TrimEnd(lines[0]) != kHeading)
    return fail(WalkError::Kind::kNotWalkthrough, 0);
  bool haveGame = false;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    const int32_t fileLine = static_cast<int32_t>(std::min<size_t>(i + 1, INT32_MAX));
    // Lines starting with '|' are checked before comments and blank lines, so "|" alone is kept as
    // an empty trace line. Before any input, trace lines go to the latest state file, and only one
    // that is present; otherwise they are stray.
    if (line.starts_with('|')) {
      line.remove_prefix(1);
      if (!walk.inputs.empty()) {
        walk.inputs.back().trace.emplace_back(line);
        walk.inputs.back().traceFileLines.push_back(fileLine);
      } else if (!walk.state.empty() && walk.state.back().present) {
        walk.state.back().lines.emplace_back(line);
      } else {
        return fail(WalkError::Kind::kStrayTraceLine, i);
      }
      continue;
    }
    // Comments and blank lines are skipped anywhere after the heading.
    if (line.starts_with('#') || IsBlankLine(line)) continue;
    std::string_view rest = line;
    std::string_view word = TakeWord(rest);
    if (word == "at") {
      WalkInput input;
      WalkError::Kind fault = WalkError::Kind::kUnknownInput;
      if (!ParseInput(rest, input, fault)) return fail(fault, i);
      input.fileLine = fileLine;
      if (walk.inputs.empty()) {
        // The first input must be "at 0 start".
        if (input.kind != WalkInput::Kind::kStart || input.atMs != 0)
          return fail(WalkError::Kind::kFirstNotStart, i);
      } else {
        const WalkInput& last = walk.inputs.back();
        // After the first input: no second start, nothing after close or end, and times never go
        // back, though equal times are allowed.
        if (input.kind == WalkInput::Kind::kStart) return fail(WalkError::Kind::kStartAgain, i);
        if (last.kind == WalkInput::Kind::kClose || last.kind == WalkInput::Kind::kEnd)
          return fail(WalkError::Kind::kAfterEnd, i);
        if (input.atMs < last.atMs) return fail(WalkError::Kind::kTimeGoesBack, i);
      }
      walk.inputs.push_back(std::move(input));
    } else if (word == "game") {
      // Game and state lines may only come before the first input, and a game line only once.
      if (!walk.inputs.empty()) return fail(WalkError::Kind::kStateAfterStart, i);
      if (haveGame) return fail(WalkError::Kind::kDuplicateGame, i);
      rest = TrimEnd(rest);
      if (rest.empty()) return fail(WalkError::Kind::kUnknownLine, i);
      walk.game = std::string(rest);
      walk.gameFileLine = fileLine;
      haveGame = true;
    } else if (word == "state") {
      if (!walk.inputs.empty()) return fail(WalkError::Kind::kStateAfterStart, i);
      rest = TrimEnd(rest);
      std::string_view name = TakeWord(rest);
      if (!IsWalkStateName(name)) return fail(WalkError::Kind::kBadStateName, i);
      // An optional trailing "missing" records the file as absent (present is false).
      if (!rest.empty() && rest != "missing") return fail(WalkError::Kind::kUnknownLine, i);
      // The same file named again replaces what was said before.
      std::erase_if(walk.state, [&](const WalkStateFile& f) { return f.name == name; });
      walk.state.push_back({std::string(name), rest.empty(), {}});
    } else {
      return fail(WalkError::Kind::kUnknownLine, i);
    }
  }
  // With no input at all, the error points at the file's last line.
  if (walk.inputs.empty()) return fail(WalkError::Kind::kNoStart, lines.size() - 1);
  return walk;
}

// Escapes CR and LF so each trace line stays one file line. ReadWalkthrough does not undo this, so
// a stored "^M" stays as written, and comparisons escape the replayed text instead.
std::string WalkTraceLine(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (char c : line) {
    if (c == '\r')
      out += "^M";
    else if (c == '\n')
      out += "^J";
    else
      out += c;
  }
  return out;
}

std::string WalkInputLine(const WalkInput& input) {
  std::string line = "at " + std::to_string(input.atMs) + " ";
  switch (input.kind) {
    case WalkInput::Kind::kStart:
      return line + "start";
    case WalkInput::Kind::kClick:
      return line + "click " + std::to_string(input.x) + "," + std::to_string(input.y);
    case WalkInput::Kind::kType:
      // Typed text is escaped like trace text; empty text is written as "type" with no trailing
      // blank.
      return input.text.empty() ? line + "type" : line + "type " + WalkTraceLine(input.text);
    case WalkInput::Kind::kKey:
      return line + "key " + input.text;
    case WalkInput::Kind::kClose:
      return line + "close";
    case WalkInput::Kind::kEnd:
      return line + "end";
  }
  // Reached only for a kind the switch does not list, giving just "at N ".
  return line;
}

std::string WriteWalkthrough(const Walkthrough& walk, const std::vector<std::string>& heading) {
  std::string out(kHeading);
  out += '\n';
  // Each heading line is written as a "# " comment; a game line is written only when the game name
  // is non-empty.
  for (const std::string& line : heading) out += "# " + WalkTraceLine(line) + "\n";
  if (!walk.game.empty()) out += "game " + WalkTraceLine(walk.game) + "\n";
  for (const WalkStateFile& file : walk.state) {
    out += "state " + file.name + (file.present ? "\n" : " missing\n");
    for (const std::string& line : file.lines) out += "|" + WalkTraceLine(line) + "\n";
  }
  for (const WalkInput& input : walk.inputs) {
    out += WalkInputLine(input) + "\n";
    for (const std::string& line : input.trace) out += "|" + WalkTraceLine(line) + "\n";
  }
  return out;
}

// The i-th "at " line gets traces[i]. Extra "at " lines get no trace, and extra traces are
// dropped. Every line is rewritten with LF, so CR endings are lost and a last line gains an end.
std::string ReplaceWalkTraces(std::string_view original,
                              const std::vector<std::vector<std::string>>& traces) {
  std::string out;
  size_t input = 0;
  bool inInputs = false;
  for (std::string_view line : FileLines(original)) {
    // Inputs are found by the "at " prefix alone, with no parsing.
    if (line.starts_with("at ")) {
      inInputs = true;
      out += std::string(line) + "\n";
      if (input < traces.size())
        for (const std::string& t : traces[input]) out += "|" + WalkTraceLine(t) + "\n";
      ++input;
      continue;
    }
    // The old trace goes; state files, comments and blank lines stay where they were.
    if (inInputs && line.starts_with('|')) continue;
    out += std::string(line) + "\n";
  }
  return out;
}

std::optional<WalkDifference> FirstWalkDifference(
    const Walkthrough& walk, const std::vector<std::vector<ReplayedLine>>& replayed) {
  for (size_t i = 0; i < walk.inputs.size(); ++i) {
    const std::vector<std::string>& expected = walk.inputs[i].trace;
    if (i >= replayed.size()) {
      WalkDifference d{i, 0, std::nullopt, std::nullopt};
      if (!expected.empty()) d.expected = expected.front();
      return d;
    }
    const std::vector<ReplayedLine>& actual = replayed[i];
    const size_t common = std::min(expected.size(), actual.size());
    // `j` runs up to `common` inclusive, so that a list longer than the other is reported at its
    // first extra line. For example, 3 expected lines against 2 replayed lines give j = 2, with
    // expected[2] and no actual line.
    for (size_t j = 0; j <= common; ++j) {
      const bool haveExpected = j < expected.size(), haveActual = j < actual.size();
      if (!haveExpected && !haveActual) break;
      if (haveExpected && haveActual && expected[j] == WalkTraceLine(actual[j].text)) continue;
      WalkDifference d{i, j, std::nullopt, std::nullopt};
      if (haveExpected) d.expected = expected[j];
      if (haveActual) d.actual = actual[j];
      return d;
    }
  }
  return std::nullopt;
}

}  // namespace varneth
