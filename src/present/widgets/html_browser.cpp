// The browser WebB of model "2": Qt's rich-text browser behind the HtmlView interface.
#include "present/widgets/html_browser.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/game_sandbox.h"
#include "platform/qt/text_codec.h"

namespace varneth {
namespace {

// Old pages write addresses without quotes ("href=Scp=praia&Prm=1", "href= file:///..."). Qt's
// parser would end such a value at its first "=", so the addresses are quoted before parsing.
QString QuoteBareAddresses(const QString& html) {
  static const QRegularExpression bare(QStringLiteral("\\b(href|src)\\s*=\\s*([^\"'\\s>][^\\s>]*)"),
                                       QRegularExpression::CaseInsensitiveOption);
  QString quoted = html;
  return quoted.replace(bare, QStringLiteral("\\1=\"\\2\""));
}

// The page's link colour: the "link=" attribute of its body tag, as "#RRGGBB"; empty when the page
// gives none.
QString LinkColourOf(const QString& html) {
  static const QRegularExpression body(QStringLiteral("<body\\b[^>]*>"),
                                       QRegularExpression::CaseInsensitiveOption);
  // "vlink=" and "alink=" end in "link=" too: the attribute must start after a blank or a quote.
  static const QRegularExpression link(
      QStringLiteral("[\\s\"']link\\s*=\\s*[\"']?#?([0-9A-Fa-f]{6})\\b"),
      QRegularExpression::CaseInsensitiveOption);
  QRegularExpressionMatch tag = body.match(html);
  if (!tag.hasMatch()) return QString();
  QRegularExpressionMatch colour = link.match(tag.captured(0));
  return colour.hasMatch() ? "#" + colour.captured(1) : QString();
}

}  // namespace

HtmlBrowser::HtmlBrowser(QWidget* parent) : QTextBrowser(parent) {
  setFrameShape(QFrame::NoFrame);
  // Every followed link comes here first: script links must never be loaded as pages.
  setOpenLinks(false);
  setOpenExternalLinks(false);
  connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { Follow(url); });
}

void HtmlBrowser::Navigate(std::shared_ptr<const GameSandbox> files, const std::string& address) {
  files_ = std::move(files);
  if (address == "about:blank") {
    clear();
    return;
  }
  std::string bytes;
  if (!files_ || !files_->Read(address, bytes)) return;
  QFileInfo file(QString::fromLocal8Bit(address.c_str()));
  folder_ = file.absolutePath() + "/";
  document()->setBaseUrl(QUrl::fromLocalFile(folder_));
  setSearchPaths({folder_});
  // The pages are Windows-1252 text, as every game file.
  ShowHtml(FromCp1252(bytes));
}

void HtmlBrowser::LoadText(const std::string& html) { ShowHtml(FromCp1252(html)); }

void HtmlBrowser::ShowHtml(const QString& html) {
  // The rich-text view ignores the body's link colours and draws links in the palette's blue,
  // which does not show on the dark pages games like; a style sheet set before the page is parsed
  // gives its anchors the page's colour.
  QString colour = LinkColourOf(html);
  document()->setDefaultStyleSheet(
      colour.isEmpty() ? QString() : QStringLiteral("a { color: %1; }").arg(colour));
  setHtml(QuoteBareAddresses(html));
}

void HtmlBrowser::Follow(const QUrl& url) {
  std::string address = ToCp1252(url.toString());
  if (address.find("Scp=") != std::string::npos) {
    std::string target = address.substr(address.find("Scp=") + 4);
    if (target.find(".htm") == std::string::npos) {
      if (onNavigateComplete) onNavigateComplete(address);
      return;
    }
    address = target;
  }
  if (address.find(".htm") != std::string::npos && !url.isRelative() && !url.isLocalFile()) {
    QDesktopServices::openUrl(url);
    return;
  }
  if (address.find(".htm") != std::string::npos) {
    QUrl page = QUrl(FromCp1252(address));
    std::string path =
        page.isLocalFile() ? ToCp1252(page.toLocalFile()) : ToCp1252(folder_) + address;
    Navigate(files_, path);
    return;
  }
  if (url.scheme().startsWith("http")) QDesktopServices::openUrl(url);
}

}  // namespace varneth
