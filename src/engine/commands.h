// Steps that many commands share: reading arguments, register range checks, jumps and
// conditional execution.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/interpreter.h"
#include "engine/text.h"

namespace varneth {

// Argument `slot` as a value: "$" and a name give that register's value.
inline std::string ArgValue(Interpreter& in, int slot) { return in.ExpandRegValue(in.Args[slot]); }

// Argument `slot` as a register number: "$" and a name give that register's number; empty or not
// an integer is register 0.
inline int32_t RegisterNumber(Interpreter& in, int slot) {
  const std::string& arg = in.Args[slot];
  if (arg.empty() || arg[0] != '$') return IntOr(arg, 0);
  return in.RegNumberOf(arg);
}

// The message with which an argument that must be an integer, and is not, ends the run.
enum class NotAnInteger {
  kInvalidInteger,  // "N\xFAmero inteiro inv\xE1lido: " and the text quoted: "if>", "if<"
  kNotAValidNumber  // the text quoted, then " n\xE3o \xE9 um n\xFAmero v\xE1lido": sizes, links
};
// `text` as an integer; anything else ends the run with `message`.
int32_t StrictInt(const std::string& text, NotAnInteger message);

// A file name that leads out of the game's folder: the command refuses it with this message.
inline constexpr std::string_view kOutsideGameFolder = " <--- nome fora da pasta do jogo";

inline constexpr std::string_view kRegisterOutOfRange = " <--- registrador fora de faixa";

// True when register `n` passes the range test (not above RegisterCount); otherwise the message
// goes to the trace. A negative number passes and fails later, when the register is used.
bool RegisterInRange(Interpreter& in, int64_t n, std::string_view message = kRegisterOutOfRange);

// "regtxt=": register N (slot 1) := a text gathered from slot 2 and the following script lines,
// up to the one holding an apostrophe; those lines are not executed, and the run goes on after
// the last of them. Reports as "regtxt=" does. For commands that gather text as it does.
void GatherRegisterText(Interpreter& in);

// The jump: " <- saltou", then the line behaves as "goto" with the label.
void Jump(Interpreter& in, std::string_view label);
// The jump when `condition` holds, else " <- não saltou".
void JumpIf(Interpreter& in, bool condition, std::string_view label);
// Hands the line over to "goto" with the label, as if "goto" had been written on it.
void HandToGoto(Interpreter& in, std::string_view label);
// "goto" without its trace of the label: finds the label and runs the line after it at once.
void GoToLabel(Interpreter& in, std::string_view label);

// The conditional execution: when `condition` holds, argument `commandSlot` becomes the command
// word, the arguments after it move to the front, and the command runs as the line's command.
void ExecuteIf(Interpreter& in, bool condition, int commandSlot);

}  // namespace varneth
