// Sprites, frame strips and the background window of the arcade: "loadsprite", "sprite",
// "collsprite", "frame", "bateu?" and "fundo".
#include "arcade/arcade_pictures.h"
#include "arcade/arcade_pixel_commands.h"
#include "engine/text.h"
#include "platform/game_sandbox.h"

namespace varneth {
namespace {

bool Exists(Arcade& a, const std::string& name) {
  return !name.empty() && a.game.Files().Exists(a.game.GameDir + name);
}

// "loadsprite": name, picture, frames (1), box x, box y, box width, box height, delay (0).
void LoadSpriteCommand(Arcade& a) {
  ArcadeDrawing& d = DrawingOf(a);
  SpriteLoad load;
  load.name = a.Value(1);
  if (load.name.empty()) load.name = DefaultSpriteName(d.sprites);
  load.file = a.Value(2);
  if (load.file.empty()) load.file = DefaultSpriteName(d.sprites) + ".gif";
  load.frames = IntArg(a, 3, 1);
  load.boxX = OptionalIntArg(a, 4, std::nullopt);
  load.boxY = OptionalIntArg(a, 5, std::nullopt);
  load.boxW = OptionalIntArg(a, 6, std::nullopt);
  load.boxH = OptionalIntArg(a, 7, std::nullopt);
  load.delay = OptionalIntArg(a, 8, 1).value_or(0);
  // A missing picture leaves a known record as it was. A picture that exists but cannot be read
  // keeps the strip the record had (none for a new one) and sets everything else, so the record
  // has its frame count and a later "sprite" draws nothing rather than dividing by zero.
  const bool exists = Exists(a, load.file);
  Bitmap strip;
  if (exists) {
    Bitmap read;
    if (LoadArcadePicture(a, load.file, read))
      strip = std::move(read);
    else if (const Sprite* known = d.sprites.Find(load.name))
      strip = known->strip;
  }
  ThrowIfFailed(LoadSprite(d.sprites, load, exists ? &strip : nullptr));
}

// "sprite": name, x, y, frame, scale; empty ones keep the record's values.
void SpriteCommand(Arcade& a) {
  const std::string name = a.Value(1);
  Sprite* sprite = name.empty() ? nullptr : DrawingOf(a).sprites.Find(name);
  if (!sprite) return;
  SpriteMove move;
  move.x = OptionalIntArg(a, 2, 0);
  move.y = OptionalIntArg(a, 3, 0);
  move.frame = OptionalIntArg(a, 4, 0);
  if (const std::string scale = a.Value(5); !scale.empty()) {
    double value;
    move.scale = ParseReal(scale, value) ? value : 1.0;
  }
  ThrowIfFailed(DrawSprite(*sprite, a.state.buffer, move));
}

// "collsprite": name 1, name 2, label.
void CollSprite(Arcade& a) {
  ArcadeDrawing& d = DrawingOf(a);
  const std::string first = a.Value(1), second = a.Value(2);
  if (first.empty() || second.empty()) return;
  const Sprite* one = d.sprites.Find(first);
  const Sprite* two = d.sprites.Find(second);
  if (one && two && SpritesCollide(*one, *two)) a.GoToLabel(a.Value(3));
}

// "frame": picture, count (1), direction loads the strip; index, x, y, width, height draws.
void Frame(Arcade& a) {
  FrameStrip& strip = DrawingOf(a).strip;
  const std::string first = a.Value(1);
  if (first.empty()) return;
  if (IsArcadePictureName(first)) {
    if (!Exists(a, first)) return;
    if (first != strip.name) {
      strip.name = first;
      LoadArcadePicture(a, first, strip.picture);
    }
    ThrowIfFailed(SetStripLayout(strip, IntArg(a, 2, 1), StripDirectionNamed(a.Value(3))));
    return;
  }
  DrawFrame(strip, a.state.buffer, IntArg(a, 1, 0), IntArg(a, 2, 0), IntArg(a, 3, 0),
            OptionalIntArg(a, 4, std::nullopt), OptionalIntArg(a, 5, std::nullopt));
}

// "bateu?", "iftransp=": x, y, frame, left, top, label.
void FrameHitCommand(Arcade& a) {
  const std::string label = a.Value(6);
  if (label.empty()) return;
  if (FrameHit(DrawingOf(a).strip, IntArg(a, 1, 0), IntArg(a, 2, 0), IntArg(a, 3, 0),
               IntArg(a, 4, 0), IntArg(a, 5, 0)))
    a.GoToLabel(label);
}

// "fundo": picture, x, y (empty 0, not an integer 1), width, height (100), source x, source y.
void Background(Arcade& a) {
  ArcadeDrawing& d = DrawingOf(a);
  const std::string picture = a.Value(1);
  if (!IsArcadePictureName(picture) || !Exists(a, picture)) return;
  if (picture != d.backgroundName) {
    d.backgroundName = picture;
    LoadArcadePicture(a, picture, d.background);
  }
  DrawBackground(d.background, a.state.buffer, OptionalIntArg(a, 2, 1).value_or(0),
                 OptionalIntArg(a, 3, 1).value_or(0), IntArg(a, 4, 100), IntArg(a, 5, 100),
                 IntArg(a, 6, 0), IntArg(a, 7, 0), a.state.scale);
}

}  // namespace

void RegisterArcadeSpriteCommands(ArcadeTable& t) {
  t.Register({"loadsprite", {"loadsprite"}, LoadSpriteCommand, "vpvvvvvv"});
  t.Register({"sprite", {"sprite"}, SpriteCommand, "vvvvv"});
  t.Register({"collsprite", {"collsprite"}, CollSprite, "vvl"});
  t.Register({"frame", {"frame", "frame="}, Frame, "vvvvv"});
  t.Register({"bateu?", {"bateu?", "iftransp="}, FrameHitCommand, "vvvvvl"});
  t.Register({"fundo", {"fundo", "fundo="}, Background, "pvvvvvv"});
}

}  // namespace varneth
