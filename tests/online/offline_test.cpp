// Every online command with the service down, through the real libcurl client: a root on a
// closed port of the loopback address refuses at once, and a port that accepts and never answers
// runs into the time-outs. Nothing hangs, and each command fails as its design says.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "online/online_commands.h"
#include "online/remote_files.h"
#include "online_player.h"
#include "running_service.h"
#include "support/temp_game_folder.h"

namespace varneth::online::testing {
namespace {

using varneth::testing::Strings;

class OfflineTest : public ::testing::Test, protected varneth::testing::TempGameFolder {
 protected:
  OfflineTest() {
    ana.game.CurrentLocation = "farol";
    ana.game.Objs = {"chave"};
    ana.game.ObjectRecords = {"chave", "Chave", "d", "Ana", "s", "*", "", ""};
    started = std::chrono::steady_clock::now();
  }
  ~OfflineTest() override {
    // Refusals come back at once: the whole test stays far below one request's time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
  }
  // In the group "g" as "Ana", as a join would have left it.
  void InGroup() {
    ana.Online().MultiplayerOn = true;
    ana.Online().MultiplayerGroup = "g";
    ana.Online().MultiplayerNick = "Ana";
  }
  // Runs `line` followed by a line that marks the run as going on.
  bool RunGoesOn(const std::string& line) {
    ana.R(249) = "";
    ana.dialogs.errors.clear();
    ana.RunText(line + "\nreg= 249,seguiu\n");
    return ana.R(249) == "seguiu";
  }

  ClosedPort closed{false};
  OnlinePlayer ana{dir + "ana/", closed.Root()};
  std::chrono::steady_clock::time_point started;
};

TEST_F(OfflineTest, GetDataEmptiesItsRegisterAndGetTextLeavesTheRegisters) {
  ana.R(1) = ana.R(2) = "velho";
  EXPECT_TRUE(RunGoesOn("getdata 1," + closed.Root() + "pagina\ngettxt 2," + closed.Root()));
  EXPECT_EQ(ana.R(1), "");
  EXPECT_EQ(ana.R(2), "velho");
  EXPECT_TRUE(ana.dialogs.errors.empty());
}

// The notes and every multiplayer request end the run as an unhandled failure, reported once
// with the address and the reason; the local commands go on.
TEST_F(OfflineTest, NotesAndMultiplayerRequestsEndTheRun) {
  InGroup();
  const std::string base = closed.Root() + "varneth/trovk/";
  struct Case {
    std::string line, address;
  } cases[] = {
      {"savenota Ana,mural,oi", "ONsavenota.php"},
      {"qtdnotas 1,mural", "ONqtdnotas.php?Pfx=jogo&Cat=mural"},
      {"loadnota 0,1,mural", "ONloadnota.php?Pfx=jogo&Cat=mural&Num=0"},
      {"mp_getgrupos 1", "MPgetgrupos.php?Pfx=jogo"},
      {"mp_getjogadores g,1", "MPgetjogadores.php?Pfx=jogo&Grp=g"},
      {"mp_putjogpos", "MPputjogpos.php?Pfx=jogo&Grp=g&Jog=Ana%7Cfarol%7C"},
      {"mp_getdtime 1,decdata", "MPgetdtime.php?Pfx=jogo&Grp=g&Mdo=decdata"},
      {"mp_grupo h,in,Bia,erro", "MPentragrp.php?Pfx=jogo&Grp=h&Opc=in&Jog=Bia%7Cfarol%7C"},
      {"mp_getreg 1,2", "MPgetreg.php?Grp=g&Pfx=jogo&Reg=1&Qtd=2"},
      {"mp_putreg 1,2", "MPputreg.php?Grp=g&Pfx=jogo&Reg=1&Qtd=2"},
      {"mp_getobj chave", "MPgetobj.php?Grp=g&Pfx=jogo&Obj=0"},
      {"mp_putobj chave", "MPputobj.php?Grp=g&Pfx=jogo&Obj=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_FALSE(RunGoesOn(c.line));
    ASSERT_EQ(ana.dialogs.errors.size(), 1u);
    const std::string& error = ana.dialogs.errors[0];
    EXPECT_NE(error.find("falha ao acessar " + base + c.address), std::string::npos) << error;
    EXPECT_NE(error.find("Couldn't connect to server"), std::string::npos) << error;
  }
  // The group is as it was: a failed join changed nothing and jumped nowhere.
  EXPECT_EQ(ana.Online().MultiplayerGroup, "g");
  EXPECT_EQ(ana.Online().MultiplayerError, "");
  for (const std::string line : {"mp_puttag 1", "mp_gettag 1", "mp_geterro 1", "multiplayer on"}) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(RunGoesOn(line));
  }
}

TEST_F(OfflineTest, TheGameIsOfflineWhenItsServiceRefuses) {
  ClientOf(ana.in).isOnline = nullptr;  // ask the service itself
  ana.RunText(
      "reg= 1,seguiu\ngetnet? alvo\nifnet= alvo\nifnet# longe\nfim\n:alvo\nreg= 1,online\n"
      "fim\n:longe\nreg= 1,offline\n");
  EXPECT_EQ(ana.R(1), "offline");
}

TEST_F(OfflineTest, WithMultiplayerOffNothingIsSent) {
  ana.R(1) = "velho";
  for (const std::string line : {"mp_getgrupos 1", "mp_getjogadores g,1", "mp_putjogpos",
                                 "mp_getdtime 1,data", "mp_grupo g,in,Ana,erro", "mp_getreg 1",
                                 "mp_putreg 1", "mp_getobj chave", "mp_putobj chave"}) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(RunGoesOn(line));
  }
  EXPECT_EQ(ana.R(1), "");  // the lists empty their first register all the same
}

TEST_F(OfflineTest, TheChatShowsTheSendErrorAndKeepsTheText) {
  InGroup();
  EXPECT_FALSE(SendChatText(ana.in, "ol\xE1"));  // the typing field keeps the text
  ChatterTick(ana.in);
  Strings lines;
  for (const ChatLine& line : ana.TheChat().History()) lines.push_back(line.text);
  EXPECT_EQ(lines, (Strings{"ERRO: Couldn't connect to server", ""}));
  EXPECT_TRUE(ana.TheChat().Players().empty());
  EXPECT_EQ(ana.Online().ChatPosition, 0);
}

TEST_F(OfflineTest, AFailedDownloadKeepsTheLocalFileAndAFailedDateQuestionEndsTheRun) {
  ana.WriteScript("sala", "reg= 1,local\n");
  ana.game.Settings[SettingsLine::kRemoteFiles] = "*";
  ana.game.Settings[SettingsLine::kFetchAllAtStart] = "*";
  StartRemoteFiles(ana.in);  // the list fails: nothing is fetched, nothing is said
  EXPECT_EQ(ana.trace, Strings{});
  ana.Run("sala");
  EXPECT_EQ(ana.R(1), "local");
  EXPECT_FALSE(FetchRemoteFile(ana.in, "sala.scp"));
  EXPECT_TRUE(ana.dialogs.errors.empty());

  // Asking for the date of a local file fails the run that reads it, before its first line.
  ana.game.Settings[SettingsLine::kDownloadWhenNewer] = "*";
  ana.game.Settings[SettingsLine::kFetchAllAtStart] = "";
  StartRemoteFiles(ana.in);
  ana.R(1) = "";
  const std::string failure = "falha ao acessar " + closed.Root() +
                              "varneth/trovk/ONdatarq.php?Pfx=jogo&Arq=sala.scp (Couldn't "
                              "connect to server)";
  const Strings trace = ana.Run("sala");
  // The failure line names no line: the last one of the run before is not this run's.
  EXPECT_EQ(trace, Strings{" <--- " + failure});
  EXPECT_EQ(ana.R(1), "");
  EXPECT_EQ(ana.dialogs.errors, Strings{"Erro no script sala: " + failure});
}

TEST_F(OfflineTest, TheShutdownSavesTheStateWhenLeavingTheGroupFails) {
  InGroup();
  ana.game.GameLoaded = true;
  ana.R(7) = "guardado";
  EXPECT_EQ(ShutdownRunningGame(ana.in, {}), Strings{});
  EXPECT_NE(ReadFile("ana/jogo.rgs").find("guardado"), std::string::npos);
  // The player still holds the key: without an answer nothing was handed back.
  EXPECT_EQ(ana.game.ObjectRecords[3], "Ana");
}

// A service that accepts the connection and never answers: each request ends after its
// time-out, 5 seconds for a command and 2 for the chat's poll, as a failed request.
TEST(SilentService, RequestsEndAfterTheirTimeOut) {
  varneth::testing::TempGameFolder folder;
  LoopbackSocket silent(true);
  OnlinePlayer ana(folder.dir + "ana/", silent.Root());
  ana.Online().MultiplayerGroup = "g";
  ana.Online().MultiplayerNick = "Ana";
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };

  ana.R(1) = "velho";
  Clock::time_point start = Clock::now();
  ana.RunText("getdata 1," + silent.Root() + "x\n");
  const double command = seconds(Clock::now() - start);
  EXPECT_EQ(ana.R(1), "");
  EXPECT_GE(command, 4.5);
  EXPECT_LT(command, 8.0);

  start = Clock::now();
  ChatterTick(ana.in);
  const double poll = seconds(Clock::now() - start);
  EXPECT_GE(poll, 1.5);
  EXPECT_LT(poll, 4.0);  // the players' request fails, and the messages are not asked for
  EXPECT_TRUE(ana.TheChat().History().empty());
}

}  // namespace
}  // namespace varneth::online::testing
