// The player's windows offscreen on the headless loop, with a game folder of their own.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless_event_loop.h"
#include "player/widgets/player.h"
#include "support/game_fixture.h"

namespace varneth::testing {

// A move, a press and a release of the left button at `at`, sent straight to the widget, as the
// window system would deliver a click.
inline void Click(QWidget* widget, QPoint at) {
  for (QEvent::Type type :
       {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, widget->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  }
}

// A settings file of 110 empty lines but the given ones, CR LF after each.
inline std::string SettingsFile(const std::vector<std::pair<size_t, std::string>>& given) {
  std::vector<std::string> lines(110);
  for (const auto& [line, text] : given) lines[line] = text;
  std::string ini;
  for (const std::string& line : lines) ini += line + "\r\n";
  return ini;
}

class PlayerTest : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ + name, std::ios::binary) << bytes;
  }

  // Copies the game in `folder` into the test's folder, loads the game `name` as the opening
  // click does and runs "start". The copy keeps the fixture itself untouched by the game's saves.
  void StartCopyOf(const std::string& folder, const std::string& name) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      std::filesystem::copy_file(entry.path(), dir_ + entry.path().filename().string());
    StartGame(name);
  }

  void StartGame(const std::string& name) {
    player_.Start(dir_, name);
    EXPECT_TRUE(player_.LoadGameAndRun("start"));
    loop_.Run(-1);
  }

  TempGameFolder folder_;
  const std::string& dir_ = folder_.dir;
  HeadlessEventLoop loop_;
  PosixShell shell_;
  RecordingDialogs dialogs_;
  Player player_{Platform{loop_, shell_, dialogs_}};
};

}  // namespace varneth::testing
