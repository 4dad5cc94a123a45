// The state of the system queries: the two date-time marks, the game language and the fonts a
// game installed; and the machine's services behind them.
#pragma once

#include <string>
#include <vector>

#include "engine/interpreter.h"
#include "platform/system_services.h"
#include "system/date_time.h"

namespace varneth {

struct SystemState {
  DateTimeMark TodayMark, NowMark;
  bool marksStarted = false;
  std::string GameLanguage;
  bool languageRead = false;
  std::vector<std::string> ScreenFontNames;  // the names "instalfonte" made usable
};

SystemServices& ServicesOf(Interpreter& in);
// The current moment as a local mark.
DateTimeMark NowOf(Interpreter& in);
// The state, with both marks at the moment of first use when nothing set them yet.
SystemState& SystemOf(Interpreter& in);
// The game language, read from the settings the first time it is needed.
std::string& GameLanguageOf(Interpreter& in);

}  // namespace varneth
