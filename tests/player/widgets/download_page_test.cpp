// The download page of the player's window: "download" shows it, and a file arriving moves its
// bar; a game that keeps its files on a service that is down still plays from its own copies.
#include <gtest/gtest.h>

#include <memory>

#include "online/client.h"
#include "online/fake_transport.h"
#include "player_fixture.h"
#include "present/screen/display.h"

namespace varneth::testing {
namespace {

class DownloadPageTest : public PlayerTest {};

TEST_F(DownloadPageTest, DownloadShowsThePageAndArrivingBytesMoveItsBar) {
  auto fake = std::make_shared<online::testing::FakeTransport>();
  online::SetTransport(player_.Interp(), fake);
  online::SetServiceRoot(player_.Interp(), "http://svc.test/");
  Write("jogo.ini", SettingsFile({{SettingsLine::kRegisterCount, "3"},
                                  {SettingsLine::kWindowWidth, "900"},
                                  {SettingsLine::kWindowHeight, "420"},
                                  {SettingsLine::kRemoteFiles, "*"}}));
  Write("jogo.rgs", "\r\n\r\n\r\n\r\n");
  Write("jogo.obz", "");
  Write("jogo.obx", "");
  Write("start.scp", "download\r\nreg= 1,jogou\r\n");
  StartGame("jogo");
  EXPECT_EQ(player_.Interp().game.Registers[1], "jogou");
  // Each file was asked for before it was read, and the local copies served when none came.
  ASSERT_GE(fake->requests.size(), 2u);
  EXPECT_EQ(fake->requests.front().url, "http://svc.test/html/quendra/jogo/jogo.ini");
  EXPECT_EQ(fake->requests.back().url, "http://svc.test/html/quendra/jogo/start.scp");
  EXPECT_EQ(player_.Main().Abok1()->currentIndex(), static_cast<int>(DisplayPage::kDown));

  auto& progress = online::ClientOf(player_.Interp()).progress;
  ASSERT_TRUE(progress);
  progress(250, 1000);
  EXPECT_EQ(player_.Main().DownloadBar()->value(), 250);
  progress(10, 0);  // no size announced: a busy bar
  EXPECT_EQ(player_.Main().DownloadBar()->maximum(), 0);
}

}  // namespace
}  // namespace varneth::testing
