// Sprite records, their drawing and animation, and box collisions.
#include "arcade/pixels/sprites.h"

#include <algorithm>
#include <cmath>

namespace varneth {
namespace {

int32_t Clamped(int64_t v) { return ClampCoordinate(v); }

// A sprite's scale from a game: NaN counts as 0 and the far ends are cut, so that a product with
// a coordinate stays finite and within the coordinate range.
double SafeScale(double scale) {
  if (std::isnan(scale)) return 0.0;
  // NaN gives 0, 1e9 gives 65536 and -1e9 gives -65536.
  return std::clamp(scale, -65536.0, 65536.0);
}

}  // namespace

Sprite* SpriteList::Find(std::string_view name) {
  // Searching from the back means that if a name appears more than once, the newest record is
  // found.
  for (auto it = sprites_.rbegin(); it != sprites_.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}
const Sprite* SpriteList::Find(std::string_view name) const {
  return const_cast<SpriteList*>(this)->Find(name);
}
Sprite& SpriteList::Append(std::string_view name) {
  // A deque keeps existing elements in place on emplace_back, which is what lets handlers hold
  // Sprite pointers across appends.
  sprites_.emplace_back();
  sprites_.back().name = name;
  return sprites_.back();
}

std::string DefaultSpriteName(const SpriteList& sprites) {
  // With three records, the next default name is "spt4".
  return "spt" + std::to_string(sprites.Size() + 1);
}

ArcadeFailure LoadSprite(SpriteList& sprites, const SpriteLoad& load, Bitmap* strip) {
  const int32_t delay = Clamped(load.delay);
  Sprite* sprite = sprites.Find(load.name);
  if (!sprite) {
    sprite = &sprites.Append(load.name);
    // A new record takes the delay even when no strip follows, so its first animation step waits
    // as long as later ones.
    sprite->frameDelay = sprite->delayLeft = delay;
  }
  if (!strip) return std::nullopt;
  Sprite& s = *sprite;
  s.file = load.file;
  s.strip = std::move(*strip);
  s.stripWidth = s.strip.Width();
  s.frameHeight = s.strip.Height();
  s.x = load.boxX ? Clamped(*load.boxX) : -1;
  s.y = load.boxY ? Clamped(*load.boxY) : -1;
  s.frame = 0;
  // frames and stripWidth are set before the box width below, so SpriteFrameWidth divides the new
  // strip by the new count.
  s.frames = Clamped(load.frames);
  s.scale = 1.0;
  s.frameDelay = s.delayLeft = delay;
  s.boxX = load.boxX ? Clamped(*load.boxX) : 0;
  s.boxY = load.boxY ? Clamped(*load.boxY) : 0;
  if (load.boxW) {
    s.boxW = Clamped(*load.boxW);
  } else {
    int32_t width;
    if (ArcadeFailure failure = SpriteFrameWidth(s, width)) return failure;
    s.boxW = width;
  }
  s.boxH = load.boxH ? Clamped(*load.boxH) : s.frameHeight;
  return std::nullopt;
}

ArcadeFailure SpriteFrameWidth(const Sprite& sprite, int32_t& width) {
  if (sprite.frames == 0) return DivisionByZero();
  width = sprite.stripWidth / sprite.frames;
  return std::nullopt;
}

ArcadeFailure DrawSprite(Sprite& sprite, Bitmap& buffer, const SpriteMove& move) {
  if (move.x) sprite.x = Clamped(*move.x);
  if (move.y) sprite.y = Clamped(*move.y);
  if (move.frame) sprite.frame = Clamped(*move.frame);
  if (move.scale) sprite.scale = SafeScale(*move.scale);
  int32_t w;
  if (ArcadeFailure failure = SpriteFrameWidth(sprite, w)) return failure;
  DrawPiece(
      sprite.strip, {Clamped(int64_t{sprite.frame} * w), 0, w, sprite.frameHeight}, buffer,
      {sprite.x, sprite.y, ScaledBy(w, sprite.scale), ScaledBy(sprite.frameHeight, sprite.scale)},
      true);
  // The animation advances after drawing. With frameDelay 2, the frame changes on every second
  // call; with a delay of 0 or less, delayLeft drops below 1 each time, so every call advances. A
  // frame set past the last one wraps to 0 at the next step, e.g. frame 7 of 4 frames.
  if (--sprite.delayLeft < 1) {
    sprite.delayLeft = sprite.frameDelay;
    sprite.frame = sprite.frame + 1 > sprite.frames - 1 ? 0 : sprite.frame + 1;
  }
  return std::nullopt;
}

Rect SpriteBox(const Sprite& sprite) {
  auto scaled = [&](int64_t v, int64_t offset) {
    double d = static_cast<double>(v) * SafeScale(sprite.scale) + static_cast<double>(offset);
    // Clamping the double to plus or minus kMaxCoordinate before trunc keeps the cast to int64_t
    // in range. For example, boxX 4, scale 2.5 and x 100 give left 110.
    return ClampCoordinate(static_cast<int64_t>(std::trunc(
        std::clamp(d, -static_cast<double>(kMaxCoordinate), static_cast<double>(kMaxCoordinate)))));
  };
  return {scaled(sprite.boxX, sprite.x), scaled(sprite.boxY, sprite.y), scaled(sprite.boxW, 0),
          scaled(sprite.boxH, 0)};
}

bool BoxesCollide(Rect a, Rect b) {
  // Sums are widened to 64 bits so left + width cannot overflow. Using >= makes touching edges
  // count: a at left 0, width 10 and b at left 10 collide.
  return int64_t{a.left} + a.width >= b.left && int64_t{b.left} + b.width >= a.left &&
         int64_t{a.top} + a.height >= b.top && int64_t{b.top} + b.height >= a.top;
}

bool SpritesCollide(const Sprite& a, const Sprite& b) {
  return BoxesCollide(SpriteBox(a), SpriteBox(b));
}

}  // namespace varneth
