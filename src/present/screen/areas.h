// The places and looks of the areas a window is built of: fonts, areas and input fields. The
// main window and the extra windows share them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "graphics/bitmap.h"
#include "graphics/text_painter.h"

namespace varneth {

// The place and looks of one area of the window. Positions are relative to the area's parent.
struct Area {
  Area(int32_t left = 0, int32_t top = 0, int32_t width = 0, int32_t height = 0,
       bool visible = true, uint32_t color = kOpaqueBlack, FontSpec font = {})
      : left(left),
        top(top),
        width(width),
        height(height),
        visible(visible),
        color(color),
        font(std::move(font)) {}

  int32_t left = 0, top = 0, width = 0, height = 0;
  bool visible = true;
  uint32_t color = kOpaqueBlack;  // background
  FontSpec font;

  friend bool operator==(const Area&, const Area&) = default;
};

// A register input field as commands leave it: white, "Courier New" bold at 19 pixels until
// "inptdef=".
struct InputField {
  static inline const FontSpec kDesignFont{"Courier New", 14, kOpaqueBlack, true};

  explicit InputField(Area area) : area(std::move(area)) {}

  Area area;
  std::string text;             // lines separated by "\n"
  uint64_t textGeneration = 0;  // changes when a command puts a text into the field
  bool border = false;
  bool wrap = false;
};

}  // namespace varneth
