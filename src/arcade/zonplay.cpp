// "zonplay=": the main script's command that opens the arcade window and runs an arcade script
// in it, or closes the window.
#include "arcade/arcade.h"
#include "engine/commands.h"
#include "engine/interpreter.h"

namespace varneth {
namespace {

// "zonplay", "zonplay=": script or "off", x, y, width, height. The main script goes on when the
// arcade run is over.
void Zonplay(Interpreter& in) {
  const std::string script = ArgValue(in, 1);
  in.Trace(script);
  ArcadeOf(in).Open(script, ArgValue(in, 2), ArgValue(in, 3), ArgValue(in, 4), ArgValue(in, 5));
}

}  // namespace

void RegisterArcadeCommands(Dispatcher& d) {
  d.Register({"zonplay", {"zonplay", "zonplay="}, Zonplay, "svvvv"});
}

}  // namespace varneth
