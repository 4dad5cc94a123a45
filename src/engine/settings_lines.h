// The lines of the settings file that the player reads or writes, by meaning.
#pragma once

#include <cstddef>

namespace varneth {

// Lines not listed here are not read by the player. "Abok1" is the display notebook that holds
// the model's area, "Msg" the message box, "Input" the typing field, "Abok2" the command panel.
namespace SettingsLine {

// The main window and the game, written back at shutdown.
inline constexpr size_t kWindowLeft = 0;
inline constexpr size_t kWindowTop = 1;
inline constexpr size_t kGameName = 4;
inline constexpr size_t kRegisterCount = 5;  // must hold an integer
inline constexpr size_t kInitialScript = 6;
inline constexpr size_t kCurrentScript = 7;  // at load; the first script run replaces it
inline constexpr size_t kReturnScript = 8;
inline constexpr size_t kCurrentObject = 9;
inline constexpr size_t kCurrentLocation = 10;
inline constexpr size_t kWindowWidth = 11;   // must hold an integer
inline constexpr size_t kWindowHeight = 12;  // must hold an integer

// Pictures and names read at game load.
inline constexpr size_t kOpeningPicture = 13;
inline constexpr size_t kBackdropPicture = 14;
inline constexpr size_t kCommandDictionary = 17;

// The text style: font, colours and style letters.
inline constexpr size_t kTextFontName = 15;
inline constexpr size_t kTextFontSize = 16;
inline constexpr size_t kBackColor = 18;
inline constexpr size_t kTextColor = 19;
inline constexpr size_t kLinkColor = 20;
inline constexpr size_t kVisitedLinkColor = 21;
inline constexpr size_t kTextStyle = 67;

// The display notebook Abok1; its width and height are also the size in model "0".
inline constexpr size_t kDisplayLeft = 22;
inline constexpr size_t kDisplayTop = 23;
inline constexpr size_t kDisplayWidth = 24;
inline constexpr size_t kDisplayHeight = 25;
inline constexpr size_t kInitialDisplayModel = 26;  // the model text a game load starts with

// The message box Msg.
inline constexpr size_t kMessageLeft = 27;
inline constexpr size_t kMessageTop = 28;
inline constexpr size_t kMessageWidth = 29;
inline constexpr size_t kMessageHeight = 30;
inline constexpr size_t kMessageColor = 31;
inline constexpr size_t kMessageFontName = 32;  // also the font of the typed-text memo
inline constexpr size_t kMessageFontSize = 33;
inline constexpr size_t kMessageFontColor = 34;
inline constexpr size_t kMessageVisible = 35;  // "*": shown in model "1"
inline constexpr size_t kMessageStyle = 57;
inline constexpr size_t kMessageInWindow = 88;  // "*": placed in window, not Abok1, coordinates

// The typing field Input.
inline constexpr size_t kInputLeft = 36;
inline constexpr size_t kInputTop = 37;
inline constexpr size_t kInputWidth = 38;
inline constexpr size_t kInputHeight = 39;
inline constexpr size_t kInputColor = 40;
inline constexpr size_t kInputFontName = 41;
inline constexpr size_t kInputFontSize = 42;
inline constexpr size_t kInputFontColor = 43;
inline constexpr size_t kInputVisible = 44;  // "*": shown in models "0" and "1"
inline constexpr size_t kInputStyle = 68;

// The command panel Abok2.
inline constexpr size_t kPanelLeft = 45;
inline constexpr size_t kPanelTop = 46;
inline constexpr size_t kPanelWidth = 47;
inline constexpr size_t kPanelHeight = 48;
inline constexpr size_t kPanelVisible = 53;   // "*": shown
inline constexpr size_t kPanelColor = 94;     // empty: the background colour
inline constexpr size_t kPanelPicture = 109;  // background picture; "imgfndfunc" writes it

// The size of Abok1 in model "3" (the canvas) and in model "2" (the HTML page).
inline constexpr size_t kCanvasWidth = 49;
inline constexpr size_t kCanvasHeight = 50;
inline constexpr size_t kPageWidth = 51;
inline constexpr size_t kPageHeight = 52;

// The picture screen Tela: its size (and Abok1's in model "1"), its background picture.
inline constexpr size_t kPictureScreenWidth = 58;
inline constexpr size_t kPictureScreenHeight = 59;
inline constexpr size_t kPictureScreenPicture = 89;  // "imgfndtela" writes it

// The end button and its label.
inline constexpr size_t kEndButtonLeft = 64;
inline constexpr size_t kEndButtonTop = 65;
inline constexpr size_t kEndButtonPicture = 66;
inline constexpr size_t kEndLabelFontName = 69;
inline constexpr size_t kEndLabelFontSize = 70;
inline constexpr size_t kEndLabelFontColor = 71;
inline constexpr size_t kEndLabelCaption = 72;

// Typed commands: the answers to a command the dictionary does not know, and the keys F1, F2
// and F4.
inline constexpr size_t kUnknownCommandMessage = 73;
inline constexpr size_t kSuggestionsHeading = 74;
inline constexpr size_t kUnknownCommandScript = 75;  // run instead in model "2"
inline constexpr size_t kF1Command = 76;
inline constexpr size_t kF2Command = 77;
inline constexpr size_t kF4Command = 78;

// The game language at start-up ("br", "pt", "en", "fr" or "es"); "putlng" changes it in memory.
inline constexpr size_t kGameLanguage = 79;

// Switches and carried values.
inline constexpr size_t kScreenBackdrop = 90;     // behind the window: a picture name or RRGGBB
inline constexpr size_t kScrambledMode = 91;      // "x": script files are scrambled
inline constexpr size_t kTextEffect = 92;         // the text effect of model "0"
inline constexpr size_t kRectangularWindow = 93;  // "*": keep the rectangle, not the outline
inline constexpr size_t kCarried = 95;            // read at start-up, written back unchanged
inline constexpr size_t kMapWidth = 96;           // the map's scroll box
inline constexpr size_t kMapHeight = 97;

// Game files kept on the online service, read once at start-up: "*" switches each on.
inline constexpr size_t kRemoteFiles = 103;        // fetch every game file before it is read
inline constexpr size_t kFetchAllAtStart = 104;    // fetch the service's whole list at start-up
inline constexpr size_t kDownloadWhenNewer = 105;  // fetch a local file only when it is older

}  // namespace SettingsLine
}  // namespace varneth
