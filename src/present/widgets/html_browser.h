// The browser WebB of model "2": Qt's rich-text browser behind the HtmlView interface.
#pragma once

#include <QTextBrowser>
#include <functional>
#include <memory>
#include <string>

#include "present/screen/display.h"

namespace varneth {

class HtmlBrowser : public QTextBrowser, public HtmlView {
 public:
  explicit HtmlBrowser(QWidget* parent = nullptr);

  void Navigate(std::shared_ptr<const GameSandbox> files, const std::string& address) override;
  void LoadText(const std::string& html) override;

  // The player followed a link: its address, as written in the page (Windows-1252 bytes).
  std::function<void(const std::string& url)> onNavigateComplete;
  // The folder of the page shown, where relative addresses and pictures are looked up.
  const QString& Folder() const { return folder_; }

 private:
  void Follow(const QUrl& url);
  // Shows a page in its own link colour.
  void ShowHtml(const QString& html);

  QString folder_;
  // The sandbox of the game whose page is shown, for the pages its links lead to; none before the
  // first page.
  std::shared_ptr<const GameSandbox> files_;
};

}  // namespace varneth
