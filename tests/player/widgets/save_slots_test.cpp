// Save slots and undo in the player's window, offscreen, on a tiny game of two places: the
// slots give back the state files byte for byte, undo walks back the moves, and the keys still
// reach the game.
#include "player/widgets/save_slots.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "player_fixture.h"
#include "present/map/map.h"
#include "present/widgets/key_input.h"

namespace varneth {
namespace {

class SaveSlotsTest : public testing::PlayerTest {
 protected:
  SaveSlotsTest() {
    SetDataFolder(data_.path().toStdString() + "/varneth");
    for (const auto& entry : std::filesystem::directory_iterator(VARNETH_SAVES_FIXTURE))
      std::filesystem::copy_file(entry.path(), dir_ + entry.path().filename().string());
    StartGame("jogo");
    slots_ = SaveSlots::Of(player_);
  }

  std::string Read(const std::string& name) {
    std::ifstream in(dir_ + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    player_.Main().Input()->setFocus();
    QTest::keyClick(player_.Main().Input(), key, modifiers);
    loop_.Run(-1);
    QApplication::processEvents();
  }
  const std::string& Location() { return player_.Game().CurrentLocation; }
  const std::string& Register(size_t n) { return player_.Game().Registers.at(n); }

  QTemporaryDir data_;
  SaveSlots* slots_ = nullptr;
};

TEST_F(SaveSlotsTest, ASlotGivesBackTheStateFilesByteForByte) {
  ASSERT_NE(slots_, nullptr);
  EXPECT_EQ(Location(), "sala");
  Press(Qt::Key_Right);
  ASSERT_EQ(Location(), "praia");
  EXPECT_FALSE(slots_->Summary(3).used);
  ASSERT_TRUE(slots_->SaveToSlot(3));

  std::optional<SlotContents> slot = ReadSlotFolder(slots_->SlotFolder(3));
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->snapshot.location, "praia");
  SlotSummary summary = slots_->Summary(3);
  EXPECT_TRUE(summary.used);
  EXPECT_EQ(summary.location, QStringLiteral("praia"));
  EXPECT_FALSE(summary.thumbnail.isNull());
  EXPECT_LT(std::abs(summary.date.secsTo(QDateTime::currentDateTimeUtc())), 60);

  Press(Qt::Key_Left);
  ASSERT_EQ(Location(), "sala");
  player_.Game().Registers[3] = "mudou";
  ASSERT_TRUE(slots_->LoadFromSlot(3));
  EXPECT_EQ(Location(), "praia");
  EXPECT_EQ(Register(3), "");
  for (const char* name : {"jogo.ini", "jogo.rgs", "jogo.obx", "jogo.obz", "jogo.nrg"}) {
    SCOPED_TRACE(name);
    const SnapshotFile* file = slot->snapshot.Find(name);
    ASSERT_TRUE(file && file->bytes);
    EXPECT_EQ(Read(name), *file->bytes);
  }
  EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(SaveSlotsTest, EmptyDamagedAndForeignSlotsLoadNothing) {
  player_.Game().Registers[3] = "fica";
  EXPECT_FALSE(slots_->LoadFromSlot(5));
  ASSERT_TRUE(slots_->SaveToSlot(5));
  const std::string manifest = slots_->SlotFolder(5).toStdString() + "/slot.txt";
  std::string text;
  {
    std::ifstream in(manifest, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  struct Case {
    const char* what;
    std::string from, to;
  } cases[] = {
      {"another game's slot", "game jogo", "game outro"},
      {"a file that leaves the game's folder", "file jogo.rgs", "file ..%2Fjogo.rgs"},
      {"a missing data file", "file jogo.rgs 1", "file jogo.rgs 99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string spoilt = text;
    size_t at = spoilt.find(c.from);
    ASSERT_NE(at, std::string::npos);
    spoilt.replace(at, c.from.size(), c.to);
    std::ofstream(manifest, std::ios::binary) << spoilt;
    dialogs_.errors.clear();
    EXPECT_FALSE(slots_->LoadFromSlot(5));
    EXPECT_EQ(dialogs_.errors.size(), 1u);
    EXPECT_EQ(Register(3), "fica");
  }
  EXPECT_FALSE(slots_->LoadFromSlot(0));
  EXPECT_FALSE(slots_->SaveToSlot(11));
}

TEST_F(SaveSlotsTest, UndoGoesBackAMoveWithItsRegisters) {
  EXPECT_EQ(slots_->UndoSteps(), 0u);
  EXPECT_EQ(Register(2), "");
  Press(Qt::Key_Right);
  ASSERT_EQ(Location(), "praia");
  EXPECT_EQ(Register(2), "areia");
  EXPECT_EQ(slots_->UndoSteps(), 1u);
  ASSERT_TRUE(slots_->Undo());
  EXPECT_EQ(Location(), "sala");
  EXPECT_EQ(Register(1), "sala");
  EXPECT_EQ(Register(2), "");
  EXPECT_EQ(Read("jogo.rgs"), "\r\nsala\r\n\r\n\r\n\r\n");
  // The place's own run after the undo is no move of the player's.
  EXPECT_EQ(slots_->UndoSteps(), 0u);
  EXPECT_FALSE(slots_->Undo());
  // The exits came back with the place: the arrow walks again.
  Press(Qt::Key_Right);
  EXPECT_EQ(Location(), "praia");
}

TEST_F(SaveSlotsTest, UndoTakesBackTheMapsAdditions) {
  ASSERT_FALSE(std::filesystem::exists(dir_ + "salvo.bmp"));
  Press(Qt::Key_Right);
  ASSERT_TRUE(std::filesystem::exists(dir_ + "salvo.bmp"));
  const std::string marked = Read("salvo.bmp");
  Press(Qt::Key_Left);
  Press(Qt::Key_Right);
  ASSERT_TRUE(slots_->Undo());
  EXPECT_EQ(Read("salvo.bmp"), marked);
  ASSERT_TRUE(slots_->Undo());
  ASSERT_TRUE(slots_->Undo());
  EXPECT_EQ(Location(), "sala");
  EXPECT_FALSE(std::filesystem::exists(dir_ + "salvo.bmp")) << "made by the move undone";
}

TEST_F(SaveSlotsTest, RunsThatThePlayerDidNotStartTakeNoSnapshot) {
  Press(Qt::Key_Right);
  ASSERT_EQ(slots_->UndoSteps(), 1u);
  // Once the loop has waited, the key is over: a timer's run or the game's own is no move.
  QTest::qWait(50);
  player_.Interp().RunScript("sala", -1);
  EXPECT_EQ(Location(), "sala");
  EXPECT_EQ(slots_->UndoSteps(), 1u);
}

TEST_F(SaveSlotsTest, TwentyOneMovesKeepTwentyUndoSteps) {
  for (int move = 0; move < 21; ++move) {
    player_.Game().Registers[3] = std::to_string(move);
    Press(move % 2 == 0 ? Qt::Key_Right : Qt::Key_Left);
  }
  ASSERT_EQ(Location(), "praia");
  EXPECT_EQ(slots_->UndoSteps(), SaveSlots::kUndoSteps);
  for (size_t step = 0; step < SaveSlots::kUndoSteps; ++step) ASSERT_TRUE(slots_->Undo());
  // Back to the state before the second move: the first one's snapshot was dropped.
  EXPECT_EQ(Location(), "praia");
  EXPECT_EQ(Register(3), "1");
  EXPECT_FALSE(slots_->Undo());
}

TEST_F(SaveSlotsTest, TheGameStillSeesTheKeysOfTheSlotsAndUndo) {
  std::vector<bool> asked;
  slots_->chooseSlot = [&](bool saving) {
    asked.push_back(saving);
    return 0;  // the list closed without a choice
  };
  Press(Qt::Key_Right);
  ASSERT_EQ(slots_->UndoSteps(), 1u);
  MainWindow& window = player_.Main();
  window.Input()->setFocus();
  // The game sees these keys with Ctrl as it sees one that nobody else takes: the letter.
  QTest::keyPress(window.Input(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(player_.Game().LastKeyDown, VirtualKeyOf(Qt::Key_Q));
  QTest::keyRelease(window.Input(), Qt::Key_Q, Qt::ControlModifier);
  for (Qt::Key key : {Qt::Key_S, Qt::Key_O, Qt::Key_Z}) {
    SCOPED_TRACE(key);
    QTest::keyPress(window.Input(), key, Qt::ControlModifier);
    EXPECT_EQ(player_.Game().LastKeyDown, VirtualKeyOf(key));
    QApplication::processEvents();
    QTest::keyRelease(window.Input(), key, Qt::ControlModifier);
    loop_.Run(-1);
  }
  EXPECT_EQ(asked, (std::vector<bool>{true, false}));
  EXPECT_EQ(Location(), "sala");
  EXPECT_EQ(slots_->UndoSteps(), 0u);
}

TEST_F(SaveSlotsTest, LoadingASlotIsAMoveThatUndoTakesBack) {
  Press(Qt::Key_Right);
  ASSERT_TRUE(slots_->SaveToSlot(1));
  Press(Qt::Key_Left);
  EXPECT_EQ(slots_->UndoSteps(), 2u);
  ASSERT_TRUE(slots_->LoadFromSlot(1));
  EXPECT_EQ(Location(), "praia");
  EXPECT_EQ(slots_->UndoSteps(), 3u);
  Press(Qt::Key_Left);
  EXPECT_EQ(Location(), "sala");
  EXPECT_EQ(slots_->UndoSteps(), 4u);
  ASSERT_TRUE(slots_->Undo());
  EXPECT_EQ(Location(), "praia");
  EXPECT_EQ(slots_->UndoSteps(), 3u);
  // Back before the load: the player was at the room.
  ASSERT_TRUE(slots_->Undo());
  EXPECT_EQ(Location(), "sala");
}

// A game that sets up the link colours and the map once, in "start", and then only moves between
// two places that do not set them again.
class SetUpTest : public testing::PlayerTest {
 protected:
  SetUpTest() {
    SetDataFolder(data_.path().toStdString() + "/varneth");
    const std::string fixture = std::string(VARNETH_SAVES_FIXTURE) + "/";
    for (const char* name :
         {"jogo.ini", "jogo.rgs", "jogo.obx", "jogo.obz", "mapa.bmp", "marca.bmp"})
      std::filesystem::copy_file(fixture + name, dir_ + name);
    Write("start.scp",
          "corlnk= 1050A0\r\ncorvzk= 204060\r\n"
          "loadmap= mapa.bmp,salvo.bmp\r\nfundo= 101820\r\nscript sala\r\n");
    Write("sala.scp", "; sala\r\nlocal= sala\r\ncleardir\r\nleste= praia\r\nfim\r\n");
    Write("praia.scp", "; praia\r\nlocal= praia\r\ncleardir\r\noeste= sala\r\nfim\r\n");
    StartGame("jogo");
    slots_ = SaveSlots::Of(player_);
  }
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    player_.Main().Input()->setFocus();
    QTest::keyClick(player_.Main().Input(), key, modifiers);
    loop_.Run(-1);
    QApplication::processEvents();
  }
  // What the game set up and the state files do not hold.
  struct Looks {
    uint32_t link, visited;
    Bitmap map;
    bool operator==(const Looks&) const = default;
  };
  void Execute(const std::string& line) {
    player_.Interp().RestOfLine = line;
    player_.Interp().ExecuteLine();
  }
  Looks Now() {
    Display& d = player_.Screen();
    return {d.style.linkColor, d.style.visitedLinkColor, MapOf(player_.Interp()).picture};
  }

  QTemporaryDir data_;
  SaveSlots* slots_ = nullptr;
};

TEST_F(SetUpTest, UndoAndASlotKeepWhatTheGameSetUpOutsideTheStateFiles) {
  const Looks before = Now();
  ASSERT_EQ(before.link, Rgb(0x10, 0x50, 0xA0));
  ASSERT_NE(before.map.Pixel(0, 0), kOpaqueBlack) << "the fixture's map is not black";
  Press(Qt::Key_Right);
  ASSERT_EQ(player_.Game().CurrentLocation, "praia");
  ASSERT_TRUE(slots_->SaveToSlot(2));
  ASSERT_TRUE(slots_->Undo());
  EXPECT_EQ(player_.Game().CurrentLocation, "sala");
  EXPECT_TRUE(Now() == before) << "the undo lost the game's set-up";

  // A slot loaded later, with other colours and another map set meanwhile, as a new session
  // that has not run the game's start finds them: the slot's set-up comes back.
  Execute("corlnk= 00FF00");
  Execute("loadmap= marca.bmp");
  ASSERT_NE(Now().map, before.map);
  ASSERT_TRUE(slots_->LoadFromSlot(2));
  EXPECT_EQ(player_.Game().CurrentLocation, "praia");
  EXPECT_TRUE(Now() == before) << "the slot lost the game's set-up";
  // Undoing the load puts back the colours it found.
  ASSERT_TRUE(slots_->Undo());
  EXPECT_EQ(Now().link, Rgb(0, 0xFF, 0));
}

TEST_F(SetUpTest, ASlotOfAnOlderPlayerLoadsWithTheSetUpOfTheSession) {
  Press(Qt::Key_Right);
  ASSERT_TRUE(slots_->SaveToSlot(4));
  const std::string setUp = slots_->SlotFolder(4).toStdString() + "/setup";
  ASSERT_TRUE(std::filesystem::exists(setUp));
  Execute("corlnk= 00FF00");
  const Looks session = Now();
  for (const char* bytes : {"", "varneth-setup 1\ncut short", "\x89PNG\r\n"}) {
    SCOPED_TRACE(bytes);
    std::ofstream(setUp, std::ios::binary | std::ios::trunc) << bytes;
    ASSERT_TRUE(slots_->LoadFromSlot(4));
    EXPECT_EQ(player_.Game().CurrentLocation, "praia");
    EXPECT_TRUE(Now() == session);
  }
  std::filesystem::remove(setUp);
  ASSERT_TRUE(slots_->LoadFromSlot(4));
  EXPECT_TRUE(Now() == session);
}

TEST_F(SetUpTest, UndoWithNothingToUndoSaysSo) {
  ASSERT_EQ(slots_->UndoSteps(), 0u);
  MainWindow& window = player_.Main();
  QApplication::setActiveWindow(&window);
  window.Input()->setFocus();
  QTest::keyPress(window.Input(), Qt::Key_Z, Qt::ControlModifier);
  QApplication::processEvents();
  QTest::keyRelease(window.Input(), Qt::Key_Z, Qt::ControlModifier);
  loop_.Run(-1);
  QLabel* notice = player_.Main().findChild<QLabel*>(QStringLiteral("PlayerNotice"));
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->isVisible());
  EXPECT_EQ(notice->text(), QStringLiteral("Nothing to undo"));
  EXPECT_EQ(player_.Game().CurrentLocation, "sala");
  QTest::qWait(SaveSlots::kNoticeMs + 200);
  EXPECT_FALSE(notice->isVisible());
}

TEST_F(SetUpTest, AThumbnailShowsTheGamesWindowNotTheScreen) {
  ASSERT_TRUE(slots_->SaveToSlot(1));
  ASSERT_TRUE(player_.Backdrop().isVisible());
  QImage thumbnail = slots_->Summary(1).thumbnail;
  ASSERT_FALSE(thumbnail.isNull());
  // The game's window (as much of it as the screen shows) scaled to the thumbnail's width, not
  // the whole screen with the backdrop.
  const QRect window =
      player_.Main().geometry() & QGuiApplication::primaryScreen()->virtualGeometry();
  EXPECT_NEAR(thumbnail.height(), thumbnail.width() * window.height() / window.width(), 2);
}

}  // namespace
}  // namespace varneth
