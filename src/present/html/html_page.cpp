// The HTML page of display model "2": header, conversion of message text, the page file and the
// links that run scripts.
#include "present/html/html_page.h"

#include <unistd.h>

#include <array>
#include <filesystem>

#include "engine/text.h"
#include "platform/game_sandbox.h"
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

// Cuts the text before the first comma off `rest` (block directives).
std::string CutAtComma(std::string& rest) {
  size_t comma = rest.find(',');
  std::string arg;
  if (comma == std::string::npos) {
    arg = std::move(rest);
    rest.clear();
  } else {
    arg.assign(rest, 0, comma);
    rest.erase(0, comma + 1);
  }
  return arg;
}

// The directives of blocks on generated pages: links, pictures and register values.
std::string BlockDirective(const GameState& game, std::string_view piece) {
  std::string_view body = piece.substr(1);
  size_t comma = body.find(',');
  std::string word(body.substr(0, comma));
  std::array<std::string, 10> p;
  if (comma == std::string_view::npos) {
    p[1] = std::string(piece);
  } else {
    std::string rest(body.substr(comma + 1));
    for (int i = 1; i <= 9 && !rest.empty(); ++i) p[i] = CutAtComma(rest);
  }
  const std::string& url = game.GameFolderUrl;
  auto picture = [&](const std::string& file, const std::string& w, const std::string& h,
                     const std::string& align) {
    std::string img = "<img src=" + url + file;
    if (!w.empty()) img += " width=" + w;
    if (!h.empty()) img += " height=" + h;
    if (!align.empty()) img += " align=" + align;
    return img + " border=0>";
  };
  auto registerValue = [&](std::string_view number) -> const std::string* {
    int32_t n;
    if (!ParseInt(number, n) || n < 0 || static_cast<size_t>(n) >= game.Registers.size())
      return nullptr;
    return &game.Registers[static_cast<size_t>(n)];
  };

  if (word == "lnk") return "<a href= " + url + "Scp=" + p[1] + ">" + p[2] + "</a>";
  if (word == "shp") return picture(p[1], p[2], p[3], p[4]);
  if (word == "fig")
    return "<a href= " + url + "Scp=" + p[2] + ">" + picture(p[1], p[3], p[4], p[5]) + "</a>";
  if (word == "url" || word == "web") return "<a href= " + p[1] + " target=_blank>" + p[2] + "</a>";
  if (word == "reg?") {
    const std::string* v = registerValue(p[1]);
    return v ? *v : std::string();
  }
  if (word == "reg$") {
    const std::string* v = registerValue(p[1]);
    double real;
    if (!v || !ParseReal(*v, real)) return {};
    return FormatGroupedReal(real);
  }
  if (word.empty()) return std::string(piece);
  const std::string* v = registerValue(word);
  return v ? *v : std::string();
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
  // The text is read once from the front: `rest` moves past what is taken, and the next blank
  // and the last bar are remembered, so that a message of megabytes costs time in proportion.
  const std::string_view text = Trim(source);
  std::string_view rest = text;
  auto offset = [&] { return text.size() - rest.size(); };
  const size_t lastBar = text.rfind('|');
  // An inline link needs a bar after its "@"; past the last bar none can start.
  auto takeLink = [&]() -> std::optional<InlineLink> {
    if (lastBar == std::string_view::npos || offset() > lastBar) return std::nullopt;
    return TakeLink(rest);
  };
  size_t blank = text.find(' ');  // the first blank at or after the front of `rest`
  auto blankAhead = [&] {
    if (blank != std::string_view::npos && blank < offset()) blank = text.find(' ', offset());
    return blank != std::string_view::npos;
  };
  std::string line;
  while (blankAhead()) {
    if (std::optional<InlineLink> link = takeLink()) {
      line += LinkHtml(in.game, link->label, link->target);
      continue;
    }
    while (!rest.empty() && rest[0] == kSection) {
      rest.remove_prefix(1);
      AddPageLine(in, line + "<br>");
      line.clear();
    }
    // Section signs are not blanks: the blank found is still ahead.
    std::string_view word = rest.substr(0, blank - offset() + 1);
    rest.remove_prefix(word.size());
    if (Contains(word, "<br>")) {
      AddPageLine(in, line);
      line.clear();
    }
    line += word;
  }
  // A link that ends the text is a link all the same.
  if (std::optional<InlineLink> link = takeLink())
    line += LinkHtml(in.game, link->label, link->target);
  line += rest;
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
  if (!in.game.Files().WriteLines(file, page)) {
    // An installed player's folder may be read-only.
    file = FallbackFolder(d) + "tmp.htm";
    if (!in.game.Files().WriteLines(file, page)) return "";
  }
  d.shownPage = file;
  if (d.html) d.html->Navigate(in.game.Sandbox, file);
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
  d.html->Navigate(in.game.Sandbox, "about:blank");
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

std::string TextBlockPiece(Interpreter& in, std::string_view piece) {
  if (in.game.Model() == DisplayModel::kHtmlPage && StartsWith(piece, "#"))
    return BlockDirective(in.game, piece);
  return std::string(piece);
}

}  // namespace varneth
