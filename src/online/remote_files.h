// Game files kept on the online service: fetched before each read, or all at start-up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/interpreter.h"

namespace varneth::online {

// A name from the service that may become a local file: no folder separators, no "..", no drive
// letter, no control characters, not empty.
bool IsPlainFileName(std::string_view name);

// Names that hold ".bmp", ".gif", ".jpg" or ".png" go to the picture folder.
bool IsRemotePictureName(std::string_view name);

// The local date text that the service's file date is compared with: the first ten characters
// of "YYYY-MM-DD HH:MM:SS" for the file's change time in local time, so that texts sort as dates
// do; empty for a file that cannot be examined or is a folder.
std::string LocalDateText(const std::string& path);

// Fetches one game file into the game's folders; true when it was saved. A failure of the date
// question ends the run in progress, as a reader's own failure would; any other failure is
// swallowed and leaves the local file as it was.
bool FetchRemoteFile(Interpreter& in, const std::string& name);
// Fetches every file on the service's list of the game.
void FetchAllRemoteFiles(Interpreter& in);

// Once per run, when the game's files come from a service over plain HTTP on another machine:
// says so (OnlineClient::notice), since such files are code that anyone on the way can change.
void WarnAboutPlainRemoteFiles(Interpreter& in);

// Reads settings lines 103 to 105 of the settings in memory (the program's, at start-up): puts
// the fetcher in place for the readers when line 103 asks for it, and fetches the whole list when
// line 104 does. Call it once, before the game is loaded.
void StartRemoteFiles(Interpreter& in);

}  // namespace varneth::online
