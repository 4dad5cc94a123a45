// The main engine's keyword table: every subsystem registers its command families here.
#pragma once

#include "engine/keyword_table.h"

namespace varneth {

class Interpreter;

// One handler serves every keyword of a family; it reads `CommandWord` where the keywords differ.
using CommandHandler = void (*)(Interpreter&);
using CommandFamily = KeywordFamily<CommandHandler>;
using Dispatcher = KeywordTable<CommandHandler>;

}  // namespace varneth
