// One line for authors about each command family, kept apart from the handlers so that the
// engine's table stays what the interpreter needs.
#include "tools/keyword_descriptions.h"

#include <unordered_map>

#include "engine/dispatcher.h"

namespace varneth {
namespace {

// Built once, on the first call, as a function-local static. Its keys and texts are views of
// string literals, so every view handed out stays valid for the whole program and nothing is
// copied per lookup.
const std::unordered_map<std::string_view, std::string_view>& Descriptions() {
  // Each key must be a family's name, its first keyword, because both lookup and the stale check
  // match on that name alone. A description filed under another keyword of a family, such as
  // "ifpt=" of the "ifbr=" family, is never shown and is reported stale. A family with no entry
  // here simply has an empty description.
  static const std::unordered_map<std::string_view, std::string_view> kDescriptions = {
      {"goto", "Jumps to a label of this script."},
      {"gosub",
       "Calls a script, or a label written \":\" and its name, as the one subroutine that may be "
       "active."},
      {"return", "Returns from the subroutine to the line after its \"gosub\"."},
      {"script", "Goes on with another script from its first line, in the same run."},
      {"retscp", "Keeps a script as the return script that \"xvlt\" names."},
      {"recall", "Runs a script after this run ends, once the given time has passed."},
      {"scriptcmd=", "Makes a script the command dictionary of typed phrases."},
      {"proc",
       "Jumps to a label when a text holds a word; a \"?\" in the text sets the question flag."},
      {"ifperg", "Jumps to a label when the last \"proc\" text held a question mark."},
      {"ifmodo=", "Jumps to a label when the display model is the one given."},
      {"ifreg=",
       "Compares a register with a value and jumps to a label when the comparison holds."},
      {"if=",
       "Compares a register with a value and runs the command written after them when the "
       "comparison holds."},
      {"ifmod0",
       "Runs the command written after it when the display model is the one its word names."},
      {"ifma=",
       "Runs the command written after it in the mode that its word names (the player's is "
       "\"jog\")."},
      {"reg=", "Stores a value in a register."},
      {"dup", "Copies or swaps a block of registers."},
      {"reg$", "Appends a text to a register."},
      {"trim", "Removes the blanks at both ends of a register's value."},
      {"regtxt=",
       "Stores in a register a text gathered from this line and the next ones, up to an "
       "apostrophe."},
      {"reg+", "Integer arithmetic on a register: adds, subtracts, multiplies or divides."},
      {"reg:", "Divides a register by a real number."},
      {"reg?", "Adds a random integer from 0 to the maximum to a register."},
      {"regind=", "Copies or appends one register to another, both given by number."},
      {"param=", "Stores a parameter of the script's name (Prm, Prx, Pry) in a register."},
      {"getvar=", "Stores a value of the player's state in a register."},
      {"defreg", "Gives a register a name, to be written \"$\" and the name."},
      {"clearnomeregs", "Forgets every register name."},
      {"loadregs", "Reads lines of a file into registers."},
      {"fim", "Ends the run."},
      {"pausa=", "Waits for the given time while events go on."},
      {"encerrar", "Closes the player, saving the game."},
      {"stop", "Waits for a key or a button press and stores which in a register."},
      {"executar", "Opens a file or address with its program."},
      {"executar#", "Starts a program and waits until it ends."},
      {"setdefs", "Stores a value in a line of the settings."},
      {"setmsgout", "Places the message box at the position that the settings give."},
      {"logon", "Starts writing the names of the scripts that run into a log file."},
      {"logoff", "Stops the log of scripts."},
      {"runtime", "Runs a script every given number of seconds."},
      {"trigger", "After a number of runs, runs a script in place of the one requested."},
      {"gettrig", "Stores in a register how many runs remain before the trigger."},
      {"msg=",
       "Replaces the message text of the display model; \"msg+\" adds to it. The whole rest of the "
       "line is the text, commas included."},
      {"cls", "Clears the picture screen to a colour."},
      {"ifdir=",
       "Draws a command-panel button for an exit of the current location, when that exit is set."},
      {"linktel=",
       "A clickable area or link that runs a script, on the surface of the display model."},
      {"inkey", "Stores the name of the key held down in a register."},
      {"defcom=",
       "Makes a script the command dictionary of typed phrases, whether it exists or not."},
      {"showobj=", "Shows an object's title, description or picture in a place of the screen."},
      {"zonplay",
       "Opens the arcade window and runs an arcade script in it, or closes it with \"off\"."},
      {"playsnd",
       "Plays a \".wav\" sound in the background, or while waiting with \"on\"; \"off\" stops it."},
      {"local=", "Makes a location the current one."},
      {"norte=", "Sets the script of an exit of the current location; an empty name clears it."},
      {"cleardir", "Clears the eight exits of the current location."},
      {"tela=",
       "Shows a scene picture in the current display model, and the script a click on it runs."},
  };
  // The reference is to the single static table, so callers share it and may compare iterators
  // from separate calls.
  return kDescriptions;
}

}  // namespace

// A plain hash lookup on the exact name, with no folding of case and no matching of a family's
// other keywords.
std::string_view KeywordDescription(std::string_view family) {
  auto it = Descriptions().find(family);
  // A missing name gives a default-constructed, empty view, the same as an entry whose text is
  // empty; callers cannot tell the two apart.
  return it == Descriptions().end() ? std::string_view() : it->second;
}

// For every description, scans every family of the dispatcher, so the cost grows as descriptions
// times families. The result lists each stale name followed by one blank, so a non-empty result
// ends with a blank. Its order is the hash map's iteration order, not sorted, and may differ
// between standard libraries.
std::string StaleKeywordDescriptions(const Dispatcher& dispatcher) {
  std::string stale;
  for (const auto& [family, text] : Descriptions()) {
    bool found = false;
    // Compares only `f.name`, never the family's other keywords, and keeps scanning after a match
    // instead of stopping at it.
    for (const CommandFamily& f : dispatcher.Families()) found |= f.name == family;
    // The view is turned into a std::string first, so that "+" joins two strings and the name
    // reaches the result whole.
    if (!found) stale += std::string(family) + " ";
  }
  return stale;
}

}  // namespace varneth
