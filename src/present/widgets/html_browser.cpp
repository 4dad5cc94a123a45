// The browser WebB of model "2": Qt's rich-text browser behind the HtmlView interface.
#include "present/widgets/html_browser.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/files.h"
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

}  // namespace

HtmlBrowser::HtmlBrowser(QWidget* parent) : QTextBrowser(parent) {
  setFrameShape(QFrame::NoFrame);
  // Every followed link comes here first: script links must never be loaded as pages.
  setOpenLinks(false);
  setOpenExternalLinks(false);
  connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { Follow(url); });
}

void HtmlBrowser::Navigate(const std::string& address) {
  if (address == "about:blank") {
    clear();
    return;
  }
  std::string bytes;
  if (!ReadGameFile(address, bytes)) return;
  QFileInfo file(QString::fromLocal8Bit(address.c_str()));
  folder_ = file.absolutePath() + "/";
  document()->setBaseUrl(QUrl::fromLocalFile(folder_));
  setSearchPaths({folder_});
  // The pages are Windows-1252 text, as every game file.
  setHtml(QuoteBareAddresses(FromCp1252(bytes)));
}

void HtmlBrowser::LoadText(const std::string& html) {
  setHtml(QuoteBareAddresses(FromCp1252(html)));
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
    Navigate(path);
    return;
  }
  if (url.scheme().startsWith("http")) QDesktopServices::openUrl(url);
}

}  // namespace varneth
