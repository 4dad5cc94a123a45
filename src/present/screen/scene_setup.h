// What a game sets up once and the state files do not hold: the link colours and the text
// settings that outlast a run, and the map with its marker. The player's undo and save slots keep
// it beside the state files, so that a reload shows the game as it was rather than as the settings
// file starts it.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "graphics/bitmap.h"
#include "graphics/drawing.h"
#include "present/screen/areas.h"
#include "present/screen/display.h"

namespace varneth {

class Interpreter;

struct SceneSetUp {
  TextStyle style;
  FontSpec screenFont, panelFont;
  uint32_t screenBrush = kOpaqueBlack, panelBrush = kOpaqueBlack;
  int32_t lineSpacing = 0, linkUnderlineOffset = 0, linkUnderlineWidth = 1, printFontSize = 0;
  std::string textAlign;

  // The map: its picture is shared with the set-up before when it did not change, so that the
  // undo steps cost little.
  std::shared_ptr<const Bitmap> mapPicture;
  std::shared_ptr<const Bitmap> marker;
  uint32_t markerKey = 0;
  std::string mapSaveName;
  std::set<std::string> mapSavedNames;
  int32_t markerX = 0, markerY = 0, scrollX = 0, scrollY = 0;
  std::string excerptArea;
  Rect excerptRect;
  ClickPoint excerptOrigin;
};

// The set-up as it is now. Pictures equal to those of `previous` share its copies.
std::shared_ptr<const SceneSetUp> TakeSceneSetUp(Interpreter& in,
                                                 const SceneSetUp* previous = nullptr);

// Puts the set-up back after a game load has laid the window out from the settings, before the
// place's script runs and draws the scene with it.
void RestoreSceneSetUp(Interpreter& in, const SceneSetUp& setUp);

}  // namespace varneth
