// What a game sets up once and the state files do not hold, kept and put back around a reload.
#include "present/screen/scene_setup.h"

#include "engine/interpreter.h"
#include "present/map/map.h"

namespace varneth {
namespace {

// Gives the set-up a shared copy of `now`. When there is a previous copy and it compares equal,
// that copy is reused, so successive undo snapshots of an unchanged map hold one bitmap between
// them.
std::shared_ptr<const Bitmap> Shared(const Bitmap& now,
                                     const std::shared_ptr<const Bitmap>* before) {
  if (before && *before && **before == now) return *before;
  return std::make_shared<const Bitmap>(now);
}

}  // namespace

// Copies the display's text settings and the map's state into a fresh set-up. When `previous` is
// given, an unchanged map picture or marker points at the same bitmap as there.
std::shared_ptr<const SceneSetUp> TakeSceneSetUp(Interpreter& in, const SceneSetUp* previous) {
  const Display& d = DisplayOf(in);
  const MapState& map = MapOf(in);
  auto s = std::make_shared<SceneSetUp>();
  s->style = d.style;
  s->screenFont = d.screenFont;
  s->panelFont = d.panelFont;
  s->screenBrush = d.screenBrush;
  s->panelBrush = d.panelBrush;
  s->lineSpacing = d.lineSpacing;
  s->linkUnderlineOffset = d.linkUnderlineOffset;
  s->linkUnderlineWidth = d.linkUnderlineWidth;
  s->printFontSize = d.printFontSize;
  s->textAlign = d.textAlign;
  // With no previous set-up, or a map that changed, a new copy of the pixels is made.
  s->mapPicture = Shared(map.picture, previous ? &previous->mapPicture : nullptr);
  s->marker = Shared(map.marker, previous ? &previous->marker : nullptr);
  s->markerKey = map.markerKey;
  s->mapSaveName = map.saveName;
  s->mapSavedNames = map.savedNames;
  s->markerX = map.markerX;
  s->markerY = map.markerY;
  s->scrollX = map.scrollX;
  s->scrollY = map.scrollY;
  s->excerptArea = map.excerptArea;
  s->excerptRect = map.excerptRect;
  s->excerptOrigin = map.excerptOrigin;
  return s;
}

// Writes each field back the other way from TakeSceneSetUp, then raises the map's, the layout's
// and the pictures' change notices once at the end.
void RestoreSceneSetUp(Interpreter& in, const SceneSetUp& s) {
  Display& d = DisplayOf(in);
  MapState& map = MapOf(in);
  d.style = s.style;
  d.screenFont = s.screenFont;
  d.panelFont = s.panelFont;
  d.screenBrush = s.screenBrush;
  d.panelBrush = s.panelBrush;
  d.lineSpacing = s.lineSpacing;
  d.linkUnderlineOffset = s.linkUnderlineOffset;
  d.linkUnderlineWidth = s.linkUnderlineWidth;
  d.printFontSize = s.printFontSize;
  d.textAlign = s.textAlign;
  // A set-up without a map picture leaves the current one in place.
  if (s.mapPicture) map.picture = *s.mapPicture;
  // The generation counter moves only when the marker's pixels really differ, so whatever compares
  // it sees a change only then.
  if (s.marker && !(map.marker == *s.marker)) {
    map.marker = *s.marker;
    ++map.markerGeneration;
  }
  map.markerKey = s.markerKey;
  map.saveName = s.mapSaveName;
  map.savedNames = s.mapSavedNames;
  map.markerX = s.markerX;
  map.markerY = s.markerY;
  map.scrollX = s.scrollX;
  map.scrollY = s.scrollY;
  map.excerptArea = s.excerptArea;
  map.excerptRect = s.excerptRect;
  map.excerptOrigin = s.excerptOrigin;
  map.Changed();
  d.LayoutChanged();
  d.PicturesChanged();
}

}  // namespace varneth
