// Sprites: records with an animation strip, drawn straight into the buffer with magenta left
// out, their collision boxes ("loadsprite", "sprite", "collsprite").
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "arcade/pixels/arcade_numbers.h"
#include "graphics/bitmap.h"
#include "graphics/drawing.h"

namespace varneth {

struct Sprite {
  std::string name;
  std::string file;
  Bitmap strip;  // the frames side by side
  int32_t x = 0, y = 0;
  int32_t frameHeight = 0, stripWidth = 0;
  int32_t frames = 0;  // a frame is stripWidth div frames wide
  int32_t frame = 0;   // shown by the next "sprite"
  int32_t boxX = 0, boxY = 0, boxW = 0, boxH = 0;
  double scale = 0.0;
  int32_t frameDelay = 0, delayLeft = 0;
};

// ArcadeSprites: records are appended and never removed; a name finds its last record. A record
// stays where it is while others are appended, so a handler may keep a pointer to it.
class SpriteList {
 public:
  Sprite* Find(std::string_view name);
  const Sprite* Find(std::string_view name) const;
  Sprite& Append(std::string_view name);
  size_t Size() const { return sprites_.size(); }

 private:
  std::deque<Sprite> sprites_;
};

// The name "loadsprite" gives for an empty one: "spt" and the number of records plus 1; the
// picture name for an empty one is that followed by ".gif".
std::string DefaultSpriteName(const SpriteList& sprites);

// The numbers of "loadsprite" as its handler read them: frames (empty or not an integer: 1), the
// box (nothing where empty or not an integer), delay (empty 0, not an integer 1).
struct SpriteLoad {
  std::string name;  // already defaulted
  std::string file;  // the picture's name
  int64_t frames = 1;
  std::optional<int64_t> boxX, boxY, boxW, boxH;
  int64_t delay = 0;
};

// "loadsprite": finds or appends the record, then, when `strip` is given (the picture exists and
// was loaded), takes the strip, its size, the position (box x and y, -1 where not given), frame
// 0, the frame count, scale 1.0, the delay and the box. Without a strip a known record keeps
// everything. A strip of 0 frames without a box width fails as a division by zero, with the
// record as far as it was set (so a later "sprite" on it fails the same way).
ArcadeFailure LoadSprite(SpriteList& sprites, const SpriteLoad& load, Bitmap* strip);

// What "sprite" changes before drawing: position, frame and scale where given (the handler turns
// an argument that is not an integer into 0, a scale that is not a number into 1.0).
struct SpriteMove {
  std::optional<int64_t> x, y, frame;
  std::optional<double> scale;
};

// The width of one frame of the sprite's strip; fails for 0 frames.
ArcadeFailure SpriteFrameWidth(const Sprite& sprite, int32_t& width);

// "sprite": moves the record, draws its frame straight from the strip with magenta left out,
// stretched to Trunc(frame width x Scale) x Trunc(FrameHeight x Scale) at (X, Y) (the arcade
// scale is not applied), then advances the animation. A frame outside the strip draws only what
// lies inside it. A sprite of 0 frames fails as a division by zero and draws nothing.
ArcadeFailure DrawSprite(Sprite& sprite, Bitmap& buffer, const SpriteMove& move);

// The collision box on the buffer: (Trunc(BoxX x Scale + X), Trunc(BoxY x Scale + Y),
// Trunc(BoxW x Scale), Trunc(BoxH x Scale)).
Rect SpriteBox(const Sprite& sprite);
// Boxes collide when they overlap or only touch.
bool BoxesCollide(Rect a, Rect b);
// "collsprite" on two records.
bool SpritesCollide(const Sprite& a, const Sprite& b);

}  // namespace varneth
