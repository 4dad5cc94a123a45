// Loading pictures into the loading buffer and, through it, into the screen and panel buffers.
#pragma once

#include <string>
#include <string_view>

#include "engine/interpreter.h"
#include "graphics/bitmap.h"

namespace varneth {

// A picture name holds ".gif", ".png", ".jpg" or ".bmp" somewhere (case-sensitive).
bool IsPictureName(std::string_view name);
// PictureDir + name exists.
bool PictureExists(Interpreter& in, const std::string& name);

// LoadPicture from a command: a picture that cannot be loaded ends the run with the loader's
// message.
void LoadPictureOrFail(const std::string& pictureDir, const std::string& name, Bitmap& target);

// LoadPicture into BufShp, the loading buffer: an empty name clears it, a name that no decoder
// takes leaves it as it was.
void LoadToBufShp(Interpreter& in, const std::string& name);
// LoadPicture with Tela or TelCmd as the target: the picture lands at (0, 0) of ScreenBuffer or
// PanelBuffer, magenta left out. The visible picture does not change.
void LoadToScreen(Interpreter& in, const std::string& name);
void LoadToPanel(Interpreter& in, const std::string& name);

}  // namespace varneth
