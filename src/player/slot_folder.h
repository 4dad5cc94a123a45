// The save-slot format: a slot folder holds a snapshot of the game's state files, where the game
// stood, when, and a thumbnail of the screen.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <optional>
#include <string>

#include "shell/state_snapshot.h"

namespace varneth {

// A slot as it is kept on disk: the snapshot's files, where the game stood and when.
struct SlotContents {
  StateSnapshot snapshot;
  std::string gameName;
  QDateTime date;
  // The game's set-up at that moment, as its file holds it; empty in slots of older players.
  std::string setUp;
};

// What the list of slots shows of a slot.
struct SlotSummary {
  bool used = false;
  QDateTime date;
  QString location;
  QImage thumbnail;
};

// A slot folder: "slot.txt" (what it holds), "files/" (the state files), "setup" (the game's
// set-up) and "thumbnail.png".
// The folder is written in full beside its place and then swapped in, so a slot is never half
// written. Returns false when it could not be written.
bool WriteSlotFolder(const QString& folder, const SlotContents& contents, const QImage& thumbnail);
// Reads a slot folder; nothing for an empty, damaged or foreign one. Slots are files on disk and
// may have been changed by anyone: every name and size is checked.
std::optional<SlotContents> ReadSlotFolder(const QString& folder);
SlotSummary ReadSlotSummary(const QString& folder);

}  // namespace varneth
