// The command input line: typed commands on Enter, the function keys and the arrow keys.
#include "engine/dictionary.h"
#include "engine/script_files.h"
#include "engine/text.h"
#include "present/input/input.h"
#include "present/screen/display.h"
#include "present/text/text_output.h"
#include "sound/sound.h"
#include "world/locations.h"

namespace varneth {
namespace {

// The small letters that typing turns into capitals besides a to z, each with its capital.
constexpr std::pair<unsigned char, unsigned char> kAccented[] = {
    {0xE7, 0xC7}, {0xE1, 0xC1}, {0xE9, 0xC9}, {0xED, 0xCD}, {0xF3, 0xD3},
    {0xFA, 0xDA}, {0xE3, 0xC3}, {0xF5, 0xD5}, {0xE2, 0xC2}, {0xEA, 0xCA},
    {0xF4, 0xD4}, {0xE0, 0xC0}, {0xFC, 0xDC}, {0xF1, 0xD1},
};

// The exit that an arrow key walks through.
ExitIndex ExitOfArrow(int32_t key) {
  // Any key other than up, down and left maps to the east exit, so this expects only arrow keys.
  return key == kKeyUp ? kNorte : key == kKeyDown ? kSul : key == kKeyLeft ? kOeste : kLeste;
}

// The virtual-key codes for left, up, right and down are consecutive (37 to 40), so one range test
// covers all four.
bool IsArrow(int32_t key) { return key >= kKeyLeft && key <= kKeyDown; }

void SetLineText(Display& d, std::string text) {
  d.layout.inputText = std::move(text);
  if (d.view) d.view->InputTextChanged();
}

// The memo of model "0" is emptied before a typed command answers, unless it scrolls up.
void ClearMemo0(Display& d) {
  // With the "scrollup" text effect the memo keeps its earlier answers.
  if (d.textEffect == "scrollup") return;
  d.layout.msgMd0Text.clear();
  d.TextChanged();
}

void RunTypedCommand(Interpreter& in, const std::string& typed) {
  Display& d = DisplayOf(in);
  InputState& input = InputOf(in);
  GameState& game = in.game;
  // The typed text is trimmed and upper-cased before lookup, so "  olhar " and "OLHAR" find the
  // same entry.
  input.LastCommand = UpperCaseCommand(Trim(typed));
  input.TypedWords = SplitTypedWords(input.LastCommand);
  // The dictionary file is fetched on every command, so a new "defcom=" takes effect on the next
  // Enter.
  FetchScriptFile(in.platform, game, game.CommandDictionary);
  std::string script = DictionaryLookup(game, input.LastCommand);
  // The line is emptied before any script runs, so a script that writes into the line is not
  // overwritten.
  SetLineText(d, "");
  DisplayModel model = game.Model();
  if (model == DisplayModel::kTypedText) ClearMemo0(d);
  if (!script.empty()) return in.RunScript(script, -1);
  // With no dictionary entry, model "0" lists suggestions from the first two words, model "1"
  // shows the unknown-command message, model "2" runs the unknown-command script, and other models
  // do nothing.
  if (model == DisplayModel::kTypedText) {
    std::string suggestions = DictionarySuggestions(game, input.TypedWords[0], input.TypedWords[1]);
    if (!suggestions.empty())
      WriteToMemo0(in, game.Setting(SettingsLine::kSuggestionsHeading) + "\r\n\r\n" + suggestions);
    else
      WriteToMemo0(in, game.Setting(SettingsLine::kUnknownCommandMessage));
  } else if (model == DisplayModel::kPictureScreen) {
    d.layout.msgText = game.Setting(SettingsLine::kUnknownCommandMessage);
    d.TextChanged();
  } else if (model == DisplayModel::kHtmlPage) {
    in.RunScript(game.Setting(SettingsLine::kUnknownCommandScript), -1);
  }
}

void EmptyEnter(Interpreter& in) {
  Display& d = DisplayOf(in);
  if (in.game.Model() == DisplayModel::kTypedText) ClearMemo0(d);
  // An empty Enter runs the current location's script again, or nothing when there is none.
  if (!in.game.CurrentLocation.empty()) in.RunScript(in.game.CurrentLocation, -1);
}

}  // namespace

std::string UpperCaseCommand(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    auto b = static_cast<unsigned char>(c);
    // ASCII small letters lose 32, e.g. 'q' (0x71) becomes 'Q' (0x51). Any other byte is changed
    // only when the accented table lists it.
    if (b >= 'a' && b <= 'z') {
      c = static_cast<char>(b - 32);
      continue;
    }
    for (auto [small, capital] : kAccented)
      if (b == small) c = static_cast<char>(capital);
  }
  return out;
}

std::array<std::string, 4> SplitTypedWords(std::string_view command) {
  std::array<std::string, 4> words;
  std::string_view rest = command;
  // The text is split at single blanks, so two blanks in a row give an empty word. "PEGAR A CHAVE
  // VERDE" gives PEGAR, A, CHAVE and VERDE; fewer words leave the later slots empty.
  for (size_t i = 0; i < 3; ++i) {
    size_t blank = rest.find(' ');
    if (blank == std::string_view::npos) {
      words[i] = rest;
      return words;
    }
    words[i] = rest.substr(0, blank);
    rest.remove_prefix(blank + 1);
  }
  words[3] = rest;
  return words;
}

void InputLineKeyPressed(Interpreter& in) { PlayWave(in, "clk3.wav", false); }

void InputLineKeyReleased(Interpreter& in, int32_t key) {
  in.RunGuarded([&] {
    Display& d = DisplayOf(in);
    InputState& input = InputOf(in);
    GameState& game = in.game;
    // F1, F2 and F4 put their settings line into the input line and then act as Enter, so the
    // command runs just as if it had been typed.
    if (key == kKeyF1 || key == kKeyF2 || key == kKeyF4) {
      SetLineText(d, game.Setting(key == kKeyF1   ? SettingsLine::kF1Command
                                  : key == kKeyF2 ? SettingsLine::kF2Command
                                                  : SettingsLine::kF4Command));
      key = kKeyEnter;
    }
    // F3 only refills the line without running it; with no earlier command the line is left alone.
    if (key == kKeyF3) {
      if (!input.LastCommand.empty()) SetLineText(d, input.LastCommand);
      return;
    }
    if (IsArrow(key)) {
      // While a visor mode is set, releasing an arrow does nothing; an arrow with no exit also
      // keeps the line's text.
      if (!input.VisorMode.empty()) return;
      ExitIndex exit = ExitOfArrow(key);
      if (game.Exits[exit].empty()) return;
      SetLineText(d, "");
      return RunExit(in, exit);
    }
    if (key != kKeyEnter) return;
    std::string typed = d.layout.inputText;
    if (!typed.empty())
      RunTypedCommand(in, typed);
    else
      EmptyEnter(in);
  });
}

bool KeyWentDown(Interpreter& in, int32_t key) {
  // The key is recorded before the visor sees it; KeyWentUp clears only LastKeyDown, so
  // LastKeyPressed keeps the last key.
  in.game.LastKeyDown = in.game.LastKeyPressed = key;
  if (VisorSteers(in)) return VisorSteeringOf(in).keyDown(in, key);
  // Without a steering visor, an arrow walks through an exit on key-down only when the visor mode
  // is exactly "000"; in every other case the key is reported as not used up.
  if (!IsArrow(key) || InputOf(in).VisorMode != "000") return false;
  in.RunGuarded([&] { RunExit(in, ExitOfArrow(key)); });
  return true;
}

void KeyWentUp(Interpreter& in, int32_t key) {
  in.game.LastKeyDown = 0;
  // keyUp is checked on its own, because VisorSteers checks only that keyDown is installed.
  if (VisorSteers(in) && VisorSteeringOf(in).keyUp) VisorSteeringOf(in).keyUp(in, key);
}

}  // namespace varneth
