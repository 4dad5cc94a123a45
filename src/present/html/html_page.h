// The HTML page of display model "2": composed line by line while a script runs, written to
// "tmp.htm" and shown when the run ends; links in it run scripts.
#pragma once

#include <string>
#include <string_view>

#include "engine/interpreter.h"

namespace varneth {

// Clears the page and writes its header in the current text style.
void StartHtmlPage(Interpreter& in);
void AddPageLine(Interpreter& in, const std::string& line);
// A message text as page lines: inline links become anchors, section signs line breaks.
void HtmlFromText(Interpreter& in, const std::string& text);
// Closes the page, writes it to ProgramDir + "tmp.htm" (or, when that folder is read-only, to
// the fallback folder) and shows it. Nothing happens to an empty page. Returns the file written.
std::string CloseAndShowPage(Interpreter& in);
// A one-line empty page of the given RRGGBB background.
void ShowBlankPage(Interpreter& in, const std::string& colour);
void LoadHtmlText(Interpreter& in, const std::string& html);
// The browser followed a link or finished loading `url`: "Scp=" targets run their scripts.
void OnNavigateComplete(Interpreter& in, const std::string& url);

// A piece of a text block as it goes into the block's text: on generated pages, a piece that
// starts with "#" is a directive (a link, a picture or a register value).
std::string TextBlockPiece(Interpreter& in, std::string_view piece);

}  // namespace varneth
