// Pictures of the arcade: loading them from the game folder, and rectangle copies between its
// surfaces.
#include "arcade/arcade_pictures.h"

#include <algorithm>
#include <cstring>

#include "arcade/arcade.h"
#include "graphics/picture_loader.h"
#include "platform/game_sandbox.h"

namespace varneth {

// An empty name clears the target and fails. A missing file fails and leaves the target as it was.
// The result is true only when the loaded picture is not empty once its alpha is dropped.
bool LoadArcadePicture(Arcade& a, const std::string& name, Bitmap& target) {
  if (name.empty()) {
    target.Clear();
    return false;
  }
  if (!a.game.Files().Exists(a.game.GameDir + name)) return false;
  if (LoadPicture(a.game.Files(), a.game.GameDir, name, target)) return false;
  target.DropAlpha();
  return !target.IsEmpty();
}

// Left and top are raised to 0. Right and bottom are summed in 64 bits, so a large width cannot
// overflow. E.g. r = {-5, 2, 20, 3} with widths 10 and 12 copies columns 0 to 9 of rows 2 to 4.
void CopyArcadeRect(const Bitmap& source, Bitmap& target, Rect r) {
  int32_t left = std::max(r.left, 0), top = std::max(r.top, 0);
  int64_t right = std::min<int64_t>({int64_t{r.left} + r.width, source.Width(), target.Width()});
  int64_t bottom = std::min<int64_t>({int64_t{r.top} + r.height, source.Height(), target.Height()});
  if (right <= left || bottom <= top) return;
  for (int32_t y = top; y < bottom; ++y)
    std::memcpy(target.Row(y) + left, source.Row(y) + left,
                static_cast<size_t>(right - left) * sizeof(uint32_t));
}

}  // namespace varneth
