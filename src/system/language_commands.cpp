// The game language: reading and changing it, and the texts kept only in that language.
#include <array>
#include <string_view>

#include "engine/commands.h"
#include "engine/registers.h"
#include "system/system_commands.h"
#include "system/system_state.h"

namespace varneth {
namespace {

constexpr std::array<std::string_view, 5> kLanguages = {"br", "pt", "en", "fr", "es"};

// "getlng": r
void GetLanguage(Interpreter& in) {
  const int32_t r = RegisterNumber(in, 1);
  in.Trace(IntText(r));
  const std::string& language = GameLanguageOf(in);
  RegisterAt(in.game, r) = language;
  in.Trace(" = " + language);
}

// "putlng": language, one of the five in small letters.
void PutLanguage(Interpreter& in) {
  std::string language = ArgValue(in, 1);
  for (std::string_view known : kLanguages) {
    if (language == known) {
      in.Trace(language);
      GameLanguageOf(in) = std::move(language);
      return;
    }
  }
  in.Trace(language + " <- este idioma n\xE3o \xE9 reconhecido");
}

// "ifbr=", "ifbr+" and the others: N, text. In the command's language the text is gathered as
// "regtxt=" gathers it; in any other the command does nothing, and the lines of its text run
// as the ordinary lines they are.
void LanguageText(Interpreter& in) {
  const std::string_view language = std::string_view(in.CommandWord).substr(2, 2);
  if (language == GameLanguageOf(in)) GatherRegisterText(in);
}

}  // namespace

void RegisterLanguageCommands(Dispatcher& d) {
  d.Register({"getlng", {"getlng"}, GetLanguage, "r"});
  d.Register({"putlng", {"putlng"}, PutLanguage, "v"});
  d.Register(
      {"ifbr=",
       {"ifbr=", "ifbr+", "ifpt=", "ifpt+", "ifen=", "ifen+", "iffr=", "iffr+", "ifes=", "ifes+"},
       LanguageText,
       "rv"});
}

}  // namespace varneth
