// Music and sound effects as the rest of the player asks for them.
#include "sound/sound.h"

namespace varneth {

void PlayWave(Interpreter&, std::string_view, bool) {
  // Sound output arrives with the sound subsystem; until then the callers' requests are silent.
}

}  // namespace varneth
