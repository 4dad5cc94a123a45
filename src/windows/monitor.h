// The Monitor window of model "4" without any toolkit: the pointer on its canvas and captions,
// its keys and its input field Inpt4, and the bar colour.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/dispatcher.h"
#include "engine/interpreter.h"
#include "graphics/drawing.h"

namespace varneth {

struct MonitorState;

// The bars ShpTop and ShpBot in window pixels: left and right of the canvas when it touches the
// top, above and below it otherwise. The second bar reaches the window's far edge, so that the
// pixel left over when the free space is odd is covered as well.
std::array<Rect, 2> MonitorBars(const MonitorState& monitor);

// The pointer over the canvas (canvas pixels): HoveredArea is found again among the records of
// "tel"; returns the cursor number to show (0 over no area).
int32_t MonitorPointerMoved(Interpreter& in, int32_t x, int32_t y);
// A press: the screen script when one is set and no area is hovered; otherwise the hovered
// area's sound and pressed picture. LastClick and PressedButton stay as they were.
void MonitorPointerPressed(Interpreter& in, int32_t x, int32_t y);
// A release over an area: its picture back, ClickOffset in design units, its target run.
void MonitorPointerReleased(Interpreter& in, int32_t x, int32_t y);

// Keys anywhere in the Monitor window. Enter runs the screen script; true when the key was
// used up there.
bool MonitorKeyWentDown(Interpreter& in, int32_t virtualKey);
void MonitorKeyWentUp(Interpreter& in);
// Enter pressed in Inpt4 holding `fieldText` (lines separated by "\n"). In register mode the
// register takes the text, the field hides and its script runs; in command mode nothing happens
// until the key is released.
void MonitorFieldEnterPressed(Interpreter& in, const std::string& fieldText);
// Enter released in Inpt4: in command mode the typed command runs (an empty field runs the
// current location again).
void MonitorFieldEnterReleased(Interpreter& in, const std::string& fieldText);

// MonitorObjectGrid: the tiles of the objects at `place` ("loc": the current location) on the
// Monitor buffer, each with a "tel" record that runs the object's id. ObjectGrid holds the grid
// in design units and is left holding it scaled. A column count of 0 ends the run.
void MonitorObjectGrid(Interpreter& in, const std::string& place);
// Gives the main window's object display this grid for model "4".
void InstallMonitorObjectGrid(Interpreter& in);

// "borda4=", "border4=".
void RegisterMonitorCommands(Dispatcher& dispatcher);

}  // namespace varneth
