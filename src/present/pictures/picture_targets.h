// Loading pictures into the loading buffer and, through it, into the screen and panel buffers.
#pragma once

#include <string>
#include <string_view>

#include "engine/interpreter.h"
#include "graphics/bitmap.h"
#include "graphics/drawing.h"
#include "present/text/text_output.h"

namespace varneth {

// A picture name holds ".gif", ".png", ".jpg" or ".bmp" somewhere (case-sensitive).
bool IsPictureName(std::string_view name);
// PictureDir + name exists.
bool PictureExists(Interpreter& in, const std::string& name);

// LoadPicture from a command: a picture that cannot be loaded ends the run with the loader's
// message.
void LoadPictureOrFail(const GameSandbox& files, const std::string& pictureDir,
                       const std::string& name, Bitmap& target);

// Loads a picture that a settings line names into `target`, as the layout does. A picture that
// is missing or does not decode is reported to the player, once for each message, and leaves
// the target as it was: a game whose settings name a broken picture still starts. Returns
// whether the picture loaded.
bool LoadSettingsPicture(Interpreter& in, const std::string& name, Bitmap& target);

// LoadPicture into BufShp, the loading buffer: an empty name clears it, a name that no decoder
// takes leaves it as it was.
void LoadToBufShp(Interpreter& in, const std::string& name);
// LoadPicture with Tela or TelCmd as the target, for the pictures that settings lines 89 and 109
// name: the picture lands at (0, 0) of ScreenBuffer or PanelBuffer, magenta left out, and the
// visible picture does not change. One that cannot be loaded is reported as LoadSettingsPicture
// does, and the buffer keeps its colour.
void LoadSettingsPictureToScreen(Interpreter& in, const std::string& name);
void LoadSettingsPictureToPanel(Interpreter& in, const std::string& name);

// PlacePicture: the picture file loaded into BufShp and drawn into `rect` of the target's
// surface, magenta left out; unscaled when the rectangle has the picture's size, stretched
// otherwise. A width or height of 0 is the picture's own. On the model-3 canvas the canvas grows
// to hold the rectangle and PictureStackY moves down by the picture's own height. Returns the
// size drawn.
PictureSize PlacePicture(Interpreter& in, const std::string& name, Rect rect, Canvas target);

// The map picture before the first drawing on it: the map box's size.
void HoldMapPicture(Interpreter& in);
// Writes the map picture as a BMP to PictureDir + its save name, in one piece. A save name that
// is not a plain file name is refused with a trace message; a file that cannot be written ends
// the run.
void SaveMapPicture(Interpreter& in);
// A file name without folders: not empty, no "/", "\\" or NUL, and no "..".
bool IsPlainFileName(std::string_view name);

}  // namespace varneth
