// The state of the Monitor window of model "4": its canvas and the scale that enlarges it, the
// bars beside it, the text rectangle of "print", the captions and the input field Inpt4.
#pragma once

#include <cstdint>
#include <string>

#include "engine/interpreter.h"
#include "graphics/bitmap.h"
#include "present/screen/areas.h"

namespace varneth {

struct MonitorState {
  // The canvas has a design size and is shown enlarged by `scale` in the middle of the screen.
  double scale = 1.0;
  int32_t designWidth = 640, designHeight = 420;
  uint32_t barColor = kOpaqueBlack;
  // The maximized window that the canvas and its bars fill.
  int32_t windowWidth = 0, windowHeight = 0;
  // MonitorCanvas: where the canvas panel PanMon stands in the window.
  int32_t left = 0, top = 0, width = 0, height = 0;
  // MonitorTextRect: where "print" writes, in canvas pixels.
  int32_t textLeft = 0, textTop = 0, textWidth = 0, textHeight = 0;

  Bitmap buffer;   // MonitorBuffer: every drawing command of model "4" draws here
  Bitmap picture;  // the visible canvas, copied from the buffer
  FontSpec font;   // the canvas's font

  // The widgets over the canvas. Positions are relative to PanMon.
  uint32_t windowColor = kOpaqueBlack;
  Area legda{0, 0, 0, 0, false};
  Area sombra{0, 0, 0, 0, false};
  std::string captionText;
  std::string captionAlign = "left";
  // Inpt4, the register or command input field.
  InputField input{Area{0, 0, 100, 30, false, Rgb(255, 255, 255), InputField::kDesignFont}};

  // MonitorObjectGrid, which the object display calls in this model. The windows library, above
  // this one, puts it here when a game is wired; while it is null nothing is drawn.
  void (*objectGrid)(Interpreter& in, const std::string& place) = nullptr;
};

// The drawing commands of model "4" draw on the Monitor's canvas from here; its window and
// commands live in the windows library.
inline MonitorState& MonitorOf(Interpreter& in) { return in.Subsystem<MonitorState>(); }

}  // namespace varneth
