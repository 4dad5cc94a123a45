// The system queries' state, made on first use, and the services it reads.
#include "system/system_state.h"

namespace varneth {

SystemServices& ServicesOf(Interpreter& in) {
  // With no system services on the platform, the default ones answer, so every caller gets a
  // reference.
  return in.platform.system ? *in.platform.system : DefaultSystemServices();
}

DateTimeMark NowOf(Interpreter& in) {
  SystemServices& services = ServicesOf(in);
  const int64_t utcMs = services.UtcMs();
  // The zone's offset is asked for the very moment just read, so the reading and its offset always
  // match.
  return MarkOfMoment(utcMs, services.UtcOffsetSeconds(utcMs));
}

SystemState& SystemOf(Interpreter& in) {
  SystemState& state = in.Subsystem<SystemState>();
  if (!state.marksStarted) {
    // One reading sets both marks, so they start equal; later calls leave them alone.
    state.TodayMark = state.NowMark = NowOf(in);
    state.marksStarted = true;
  }
  return state;
}

std::string& GameLanguageOf(Interpreter& in) {
  SystemState& state = in.Subsystem<SystemState>();
  if (!state.languageRead) {
    // Read once only: a later change of the settings line never reaches the language.
    state.GameLanguage = in.game.Setting(SettingsLine::kGameLanguage);
    state.languageRead = true;
  }
  return state.GameLanguage;
}

}  // namespace varneth
