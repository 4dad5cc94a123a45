// The display models: which area of the player shows the game's text and pictures.
#pragma once

#include <string_view>

namespace varneth {

// A game names its model with a text ("modo=" records any text); the model is decided from that
// text once, by DisplayModelOf, and handlers compare this enum.
enum class DisplayModel {
  kTypedText,      // "0": a memo of typed text
  kPictureScreen,  // "1": the picture screen with the message box under it
  kHtmlPage,       // "2": an HTML page in the browser
  kCanvas,         // "3": the scrolling text-and-picture canvas
  kMonitor,        // "4": the full-screen Monitor window; the main window is hidden
  kOther,          // any other text: recorded, but no page changes
};

// The model that a model text names; only the exact texts "0" to "4" name one.
constexpr DisplayModel DisplayModelOf(std::string_view text) {
  if (text.size() != 1) return DisplayModel::kOther;
  switch (text[0]) {
    case '0':
      return DisplayModel::kTypedText;
    case '1':
      return DisplayModel::kPictureScreen;
    case '2':
      return DisplayModel::kHtmlPage;
    case '3':
      return DisplayModel::kCanvas;
    case '4':
      return DisplayModel::kMonitor;
    default:
      return DisplayModel::kOther;
  }
}

}  // namespace varneth
