// Music and sound effects: the sound commands, and the effects the rest of the player asks for.
#include "sound/sound.h"

#include "engine/commands.h"
#include "engine/text.h"
#include "platform/game_sandbox.h"

namespace varneth {
namespace {

SoundState& StateOf(Interpreter& in) {
  SoundState& state = in.Subsystem<SoundState>();
  SoundDevice* device = in.platform.sound;
  if (device && state.Listened != device) {
    state.Listened = device;
    device->SetMusicEndHandler([&in, alive = std::weak_ptr<char>(state.Alive)] {
      if (alive.lock()) MusicEnded(in);
    });
  }
  return state;
}

// Effects are named as the script wrote them. A name that exists in the game folder is played
// from there; a name missing from it is handed to the device unchanged, for its own default
// sound. Nothing, for a name that leads out of the folder (as written or through a link).
std::optional<std::string> EffectPath(const GameState& game, const std::string& name) {
  if (name.empty()) return name;
  std::optional<std::string> inGame = game.Files().FileIn(game.GameDir, name);
  if (!inGame) return std::nullopt;
  return game.Files().Exists(*inGame) ? *inGame : name;
}

// "playmusic", "play": name or "off"
void PlayMusic(Interpreter& in) {
  SoundState& state = StateOf(in);
  SoundDevice* device = in.platform.sound;
  std::string name = in.ExpandRegValue(in.Args[1]);
  in.Trace(name);
  if (name == "off") {
    if (device) device->StopMusic();
    state.Soner = false;
    return;
  }
  std::optional<std::string> path = in.game.Files().FileIn(in.game.GameDir, name);
  if (!path) return in.Trace(kOutsideGameFolder);
  if (!in.game.Files().Exists(*path)) {
    in.Trace(" <--- arquivo n\xE3o existe");
    return;
  }
  state.MusicFile = *path;
  if (device) {
    device->OpenMusic(state.MusicFile);
    device->PlayMusic();
  }
  state.Soner = state.Looping;
}

// "volume=": 0 to 1000; anything that is not an integer is silence.
void Volume(Interpreter& in) {
  int32_t volume = IntOr(in.ExpandRegValue(in.Args[1]), 0);
  in.Trace(IntText(volume));
  if (in.platform.sound) in.platform.sound->SetMusicVolume(volume);
}

// "looping=": "on" or anything else. The watcher starts with the next "playmusic".
void Looping(Interpreter& in) { StateOf(in).Looping = in.ExpandRegValue(in.Args[1]) == "on"; }

// "playsnd", "playsound": name or "off", then "" (background) or "on" (wait for the end).
void PlaySound(Interpreter& in) {
  std::string name = in.ExpandRegValue(in.Args[1]);
  if (name.empty()) {
    in.Trace(" <--- n\xE3o definiu nome de arquivo .wav");
    return;
  }
  in.Trace(name);
  std::string mode = in.ExpandRegValue(in.Args[2]);
  SoundDevice* device = in.platform.sound;
  if (name == "off") {
    in.Trace("," + mode);
    if (device) device->StopEffect();
  } else if (!EffectPath(in.game, name)) {
    in.Trace(kOutsideGameFolder);
  } else if (mode.empty()) {
    if (device) device->PlayEffect(*EffectPath(in.game, name));
  } else if (mode == "on") {
    if (device) device->PlayEffectAndWait(*EffectPath(in.game, name));
    in.Trace("," + mode);
    in.platform.loop.ProcessEvents();
  }
}

}  // namespace

void PlayWave(Interpreter& in, std::string_view fileName, bool wait) {
  SoundDevice* device = in.platform.sound;
  if (!device || fileName.empty()) return;
  std::optional<std::string> path = EffectPath(in.game, std::string(fileName));
  if (!path) return;
  if (wait)
    device->PlayEffectAndWait(*path);
  else
    device->PlayEffect(*path);
}

void MusicEnded(Interpreter& in) {
  SoundDevice* device = in.platform.sound;
  const SoundState& state = in.Subsystem<SoundState>();
  if (device && state.Soner && state.Looping) device->PlayMusic();
}

void RegisterSoundCommands(Dispatcher& d) {
  d.Register({"playmusic", {"playmusic", "play"}, PlayMusic, "f"});
  d.Register({"volume=", {"volume="}, Volume, "v"});
  d.Register({"looping=", {"looping="}, Looping, "v"});
  d.Register({"playsnd", {"playsnd", "playsound"}, PlaySound, "fv"});
}

}  // namespace varneth
