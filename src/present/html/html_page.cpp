// The HTML page of display model "2": header, conversion of message text, the page file and the
// links that run scripts.
#include "present/html/html_page.h"

#include <unistd.h>

#include <filesystem>

#include "engine/text.h"
#include "platform/files.h"
#include "present/screen/display.h"
#include "present/text/text_output.h"

namespace varneth {
namespace {

constexpr char kMetaLine[] = "<meta http-equiv=\"X-UA-Compatible\" content=\"ie=edge\">";
constexpr char kSection = '\xA7';

// The folder for the page file when ProgramDir takes no file: a folder of this user's own.
std::string FallbackFolder(const Display& d) {
  std::error_code ec;
  std::filesystem::path folder =
      !d.pageFallbackDir.empty() ? std::filesystem::path(d.pageFallbackDir)
                                 : std::filesystem::temp_directory_path(ec) /
                                       ("varneth-" + std::to_string(static_cast<long>(::getuid())));
  std::filesystem::create_directories(folder, ec);
  std::string path = folder.string();
  return path.back() == '/' ? path : path + "/";
}

// The anchor or picture of an inline link.
std::string LinkHtml(const GameState& game, const std::string& label, const std::string& target) {
  if (Contains(label, ".gif") || Contains(label, ".jpg") || Contains(label, ".png"))
    return "<a href=Scp=" + target + "><img src=" + game.GameName + "/" + label + " border=0></a>";
  return "<a href=Scp=" + target + ">" + label + "</a>";
}

}  // namespace

void StartHtmlPage(Interpreter& in) {
  Display& d = DisplayOf(in);
  const TextStyle& s = d.style;
  std::vector<std::string>& page = d.htmlPage;
  page.clear();
  std::string back = ColorText(s.backColor), text = ColorText(s.textColor);
  std::string link = ColorText(s.linkColor), visited = ColorText(s.visitedLinkColor);
  page.push_back("<!DOCTYPE html>");
  page.push_back("<head>");
  page.push_back("<title>Varneth: " + in.game.GameName + "</title>");
  page.push_back(kMetaLine);
  page.push_back("</head>");
  page.push_back("<body bgcolor=#" + back + " text=#" + text + " link=#" + link + " vlink=#" +
                 visited + " alink=#" + visited);
  page.push_back(" alink=#FFFF00 leftmargin=10 topmargin=0 marginwidth=0 marginheight=0 >");
  page.push_back("<div style=\"margin-right:10px;\">");
  std::string font = "<font face=\"" + s.fontName + "\" color=#" + text +
                     " style=\"font-size:" + IntText(s.fontSize + s.fontSize / 2) + "px; \">";
  d.pageCloseTags.clear();
  if (s.bold) font += "<b>", d.pageCloseTags.push_back("</b>");
  if (s.italic) font += "<em>", d.pageCloseTags.push_back("</em>");
  if (s.underline) font += "<u>", d.pageCloseTags.push_back("</u>");
  page.push_back(font);
}

void AddPageLine(Interpreter& in, const std::string& line) {
  DisplayOf(in).htmlPage.push_back(line);
}

void HtmlFromText(Interpreter& in, const std::string& source) {
  std::string text(Trim(source));
  std::string line;
  while (Contains(text, " ")) {
    if (std::optional<InlineLink> link = TakeLink(text)) {
      line += LinkHtml(in.game, link->label, link->target);
      continue;
    }
    while (!text.empty() && text[0] == kSection) {
      text.erase(0, 1);
      AddPageLine(in, line + "<br>");
      line.clear();
    }
    size_t blank = text.find(' ');
    std::string word = text.substr(0, blank == std::string::npos ? text.size() : blank + 1);
    text.erase(0, word.size());
    if (Contains(word, "<br>")) {
      AddPageLine(in, line);
      line.clear();
    }
    line += word;
  }
  // A link that ends the text is a link all the same.
  if (std::optional<InlineLink> link = TakeLink(text))
    line += LinkHtml(in.game, link->label, link->target);
  line += text;
  AddPageLine(in, line);
}

std::string CloseAndShowPage(Interpreter& in) {
  Display& d = DisplayOf(in);
  std::vector<std::string>& page = d.htmlPage;
  bool any = false;
  for (const std::string& line : page) any = any || !line.empty();
  if (!any) return "";
  std::string closing;
  for (const std::string& tag : d.pageCloseTags) closing += tag;
  if (!closing.empty()) page.push_back(closing);
  page.push_back("</font></div>");
  page.push_back("</html>");
  page.push_back("</body>");
  std::string file = in.game.ProgramDir + "tmp.htm";
  if (!WriteGameLines(file, page)) {
    // An installed player's folder may be read-only.
    file = FallbackFolder(d) + "tmp.htm";
    if (!WriteGameLines(file, page)) return "";
  }
  d.shownPage = file;
  if (d.html) d.html->Navigate(file);
  return file;
}

void ShowBlankPage(Interpreter& in, const std::string& colour) {
  LoadHtmlText(in, std::string("<!DOCTYPE html><head><title>V\xE1rneth: ") + in.game.GameName +
                       "</title>" + kMetaLine + "</head><body  bgcolor=#" + colour +
                       " text=#FFFF00 link=#FFFF00 vlink=#FFFF00 alink=#FFFF00 leftmargin=0 "
                       "topmargin=0 marginwidth=0 marginheight=0 ></body></html>");
}

void LoadHtmlText(Interpreter& in, const std::string& html) {
  Display& d = DisplayOf(in);
  d.shownPage = html;
  if (!d.html) return;
  d.html->Navigate("about:blank");
  d.html->LoadText(html);
}

void OnNavigateComplete(Interpreter& in, const std::string& url) {
  size_t at = url.find("Scp=");
  if (at == std::string::npos) return;
  std::string target = url.substr(at + 4);
  in.platform.loop.ProcessEvents();
  if (Contains(target, ".htm")) return;
  in.RunGuarded([&] { in.RunScript(target, -1); });
}

}  // namespace varneth
