// The multiplayer commands in transcripts against a scripted transport: lists, positions, the
// group's date, joining and leaving, shared registers and objects, and leaving at exit.
#include <gtest/gtest.h>

#include "online/online_state.h"
#include "online_fixture.h"
#include "shell/game_loader.h"
#include "wiring/wiring.h"

namespace varneth::online::testing {
namespace {

using varneth::testing::Strings;

const std::string kBase = "http://svc.test/varneth/trovk/";

// Runs script text against OnlineFixture's scripted transport; the constructor places the player
// and gives three objects with eight record fields each.
class MultiplayerTest : public OnlineFixture {
 protected:
  MultiplayerTest() {
    game.CurrentLocation = "farol";
    // Three objects: a group object and a private one held by "Ze", one lying elsewhere.
    game.Objs = {"chave", "mapa", "vela"};
    // Field 3 holds the location or the holder; chave, marked "*" in field 5, is the group object,
    // and mapa, without the mark, is the private one.
    game.ObjectRecords = {"chave", "Chave", "d", "Ze",    "s", "*", "", "",
                          "mapa",  "Mapa",  "d", "Ze",    "s", "",  "", "",
                          "vela",  "Vela",  "d", "porao", "s", "*", "", ""};
  }
  // Joins group "g" as "Ze" through the fake service.
  void Join() {
    // A service reply that starts with "*" is a success carrying what follows; any other reply is
    // an error text.
    fake->Answer("*");
    RunText("multiplayer on\nmp_grupo g,in,Ze,erro\n");
    // Cleared so that each test sees only its own requests.
    fake->requests.clear();
  }
  // Field 3 of the object's eight-field record.
  std::string Loc(size_t object) { return game.ObjectRecords[object * 8 + 3]; }
  OnlineState& State() { return OnlineOf(in); }
};

TEST_F(MultiplayerTest, ListsFillRegistersAndAlwaysEndWithAnEmptyOne) {
  R(8) = "cheio";
  // The items, split on "|", fill R5 to R7, and R8 is emptied as the end marker although it held
  // "cheio".
  fake->Answer("*norte|sul|a&b|");
  RunText("multiplayer on\nmp_getgrupos 5\n");
  EXPECT_EQ(fake->Lines(), (Strings{"GET " + kBase + "MPgetgrupos.php?Pfx=jogo"}));
  EXPECT_EQ(fake->requests[0].headers, ServiceHeaders());
  EXPECT_EQ((Strings{R(5), R(6), R(7), R(8)}), (Strings{"norte", "sul", "a&b", ""}));

  // A list longer than the registers left stops at RegisterCount - 1.
  fake->Answer("*um|dois|tres|");
  // The group name is percent-encoded. From 248 only "um" and "dois" fit and R250 gets the empty
  // end marker, so "tres" is dropped.
  RunText("mp_getjogadores a&b,248\n");
  EXPECT_EQ(fake->requests.back().url, kBase + "MPgetjogadores.php?Pfx=jogo&Grp=a%26b");
  EXPECT_EQ((Strings{R(248), R(249), R(250)}), (Strings{"um", "dois", ""}));

  // An error reply is kept for "mp_geterro"; without multiplayer only the register is emptied.
  fake->Answer("sem grupos");
  // The error reply is kept for mp_geterro 1. Once multiplayer is off, mp_getgrupos 6 only empties
  // R6 and mp_getjogadores sends nothing.
  RunText("mp_getgrupos 5\nmp_geterro 1\nmultiplayer off\nmp_getgrupos 6\nmp_getjogadores ,7\n");
  EXPECT_EQ(R(1), "sem grupos");
  EXPECT_EQ(R(6), "");
  EXPECT_EQ(fake->requests.size(), 3u);
}

// A register above RegisterCount receives nothing, but the request still goes out and a failing
// reply is still kept.
TEST_F(MultiplayerTest, ListsIntoARegisterOutOfRangeStillAskTheService) {
  R(250) = "fica";
  fake->Answer("*norte|sul|");
  fake->Answer("sem grupos");
  fake->Answer("sem jogadores");
  // The first reply succeeds, so mp_geterro 1 reads an empty error; the two error replies are kept
  // although their registers, 251 and 400, are out of range.
  RunText(
      "multiplayer on\nmp_getgrupos 300\nmp_geterro 1\nmp_getgrupos 251\nmp_geterro 2\n"
      "mp_getjogadores g,400\nmp_geterro 3\n");
  EXPECT_EQ(fake->Lines(), (Strings{"GET " + kBase + "MPgetgrupos.php?Pfx=jogo",
                                    "GET " + kBase + "MPgetgrupos.php?Pfx=jogo",
                                    "GET " + kBase + "MPgetjogadores.php?Pfx=jogo&Grp=g"}));
  EXPECT_EQ((Strings{R(1), R(2), R(3), R(250)}),
            (Strings{"", "sem grupos", "sem jogadores", "fica"}));
}

TEST_F(MultiplayerTest, JoiningRunsTheScriptTheServiceNamesFromItsSecondLine) {
  WriteScript("sala", "reg= 1,primeira\nreg= 2,segunda\n");
  State().ChatPosition = 9;
  State().MultiplayerTag = "t|1";
  // The reply names the script sala and, after "&", a Prm parameter. The script then replaces the
  // rest of this run and starts at its second line, so neither "primeira" nor "nao" is written.
  fake->Answer("*sala&Prm=x");
  // "entrar" goes out as Opc=in, and Jog carries the nick, location and tag joined by "|", with
  // each byte percent-encoded, the tag's own "|" included.
  RunText("multiplayer on\nmp_grupo g 1,entrar,Z\xE9,erro\nreg= 3,nao\n");
  EXPECT_EQ(fake->Lines(),
            (Strings{"GET " + kBase +
                     "MPentragrp.php?Pfx=jogo&Grp=g%201&Opc=in&Jog=Z%E9%7Cfarol%7Ct%7C1"}));
  EXPECT_EQ(R(1), "");
  EXPECT_EQ(R(2), "segunda");
  EXPECT_EQ(R(3), "");
  EXPECT_EQ(game.Params.Prm, "x");
  // A join stores the group and the nick and moves the chat back to position 0.
  EXPECT_EQ(State().MultiplayerGroup, "g 1");
  EXPECT_EQ(State().MultiplayerNick, "Z\xE9");
  EXPECT_EQ(State().ChatPosition, 0);
}

TEST_F(MultiplayerTest, AJoinErrorJumpsToTheLabelAndIsKept) {
  fake->Answer("apelido em uso");
  // The error jumps to the label named by the fourth argument, which skips reg= 1, and mp_geterro
  // at that label reads the kept text; the group stays empty.
  RunText("multiplayer on\nmp_grupo g,in,Ze,erro\nreg= 1,seguiu\nfim\n:erro\nmp_geterro 2\n");
  EXPECT_EQ(R(1), "");
  EXPECT_EQ(R(2), "apelido em uso");
  EXPECT_EQ(State().MultiplayerGroup, "");
  // Nothing is sent without a group, a nick, a known option, or multiplayer.
  RunText(
      "mp_grupo ,in,Ze,erro\nmp_grupo g,in,,erro\nmp_grupo g,talvez,Ze,erro\n"
      "multiplayer off\nmp_grupo g,in,Ze,erro\n");
  // Still only the first join: an empty group, an empty nick, an unknown option and a join while
  // multiplayer is off each send nothing.
  EXPECT_EQ(fake->requests.size(), 1u);
}

TEST_F(MultiplayerTest, PositionAndTheGroupsDateGoOnlyWhileInAGroup) {
  // Not in a group yet, so neither command sends anything.
  RunText("multiplayer on\nmp_putjogpos\nmp_getdtime 1,decdata\n");
  EXPECT_TRUE(fake->requests.empty());
  Join();
  fake->Answer("*");
  fake->Answer("*09/12/2026 04:55:36");
  fake->Answer("*09/12/2026 04:55:36");
  fake->Answer("grupo fechado");
  // decdata splits the answer into six registers and texto keeps it whole; the unknown mode x
  // still goes out, and its error reply is kept.
  RunText(
      "mp_putjogpos\nmp_getdtime 10,decdata\nmp_getdtime 20,texto\nmp_getdtime 21,x\n"
      "mp_geterro 22\n");
  EXPECT_EQ(fake->Lines(),
            (Strings{"GET " + kBase + "MPputjogpos.php?Pfx=jogo&Grp=g&Jog=Ze%7Cfarol%7C",
                     "GET " + kBase + "MPgetdtime.php?Pfx=jogo&Grp=g&Mdo=decdata",
                     "GET " + kBase + "MPgetdtime.php?Pfx=jogo&Grp=g&Mdo=texto",
                     "GET " + kBase + "MPgetdtime.php?Pfx=jogo&Grp=g&Mdo=x"}));
  EXPECT_EQ((Strings{R(10), R(11), R(12), R(13), R(14), R(15)}),
            (Strings{"09", "12", "2026", "04", "55", "36"}));
  EXPECT_EQ(R(20), "09/12/2026 04:55:36");
  EXPECT_EQ(R(22), "grupo fechado");
  // Six registers past the end: those beyond the last are left alone.
  fake->Answer("*09/12/2026 04:55:36");
  // Only R248 to R250 exist of the six, so the last three parts are dropped.
  RunText("mp_getdtime 248,decdata\n");
  EXPECT_EQ((Strings{R(248), R(249), R(250)}), (Strings{"09", "12", "2026"}));
}

TEST_F(MultiplayerTest, GroupRegistersAreReadAndWrittenInOneBlock) {
  Join();
  R(3) = "a";
  R(4) = "b|c";
  R(5) = "d";
  fake->Answer("*");
  fake->Answer("*x|y");
  fake->Answer("*um");
  // putreg joins R3 to R5 with "|" into one posted Txt field, without escaping R4's own "|".
  // getreg 7,3 fills R7 and R8 from the two parts, getreg= 9 asks for a single register, and the
  // last two commands send nothing.
  RunText("mp_putreg 3,3\nmp_getreg 7,3\nmp_getreg= 9\nmp_getreg 249,2\nmp_putreg 240,11\n");
  EXPECT_EQ(fake->Lines(), (Strings{"POST " + kBase + "MPputreg.php?Grp=g&Pfx=jogo&Reg=3&Qtd=3",
                                    "GET " + kBase + "MPgetreg.php?Grp=g&Pfx=jogo&Reg=7&Qtd=3",
                                    "GET " + kBase + "MPgetreg.php?Grp=g&Pfx=jogo&Reg=9&Qtd=1"}));
  EXPECT_EQ(fake->requests[0].formFields, (HeaderList{{"Txt", "a|b|c|d"}}));
  EXPECT_EQ(fake->requests[0].headers, ServiceHeaders());
  EXPECT_EQ((Strings{R(7), R(8), R(9)}), (Strings{"x", "y", "um"}));
}

TEST_F(MultiplayerTest, ObjectsTravelAsTheirEightLines) {
  Join();
  fake->Answer("*");
  // putobj mapa posts its eight fields joined by "|", with mapa's index 1 in Objs as Obj; a full
  // getobj reply overwrites all eight fields of chave.
  fake->Answer("*chave|Chave dourada|brilha|Ana|s2|*|t2|t3|");
  fake->Answer("*chave|curta|");
  // mp_getobj nada names no known object, so it sends nothing.
  RunText("mp_putobj mapa\nmp_getobj chave\nmp_getobj vela\nmp_geterro 1\nmp_getobj nada\n");
  EXPECT_EQ(fake->Lines(), (Strings{"POST " + kBase + "MPputobj.php?Grp=g&Pfx=jogo&Obj=1",
                                    "GET " + kBase + "MPgetobj.php?Grp=g&Pfx=jogo&Obj=0",
                                    "GET " + kBase + "MPgetobj.php?Grp=g&Pfx=jogo&Obj=2"}));
  EXPECT_EQ(fake->requests[0].formFields, (HeaderList{{"Txt", "mapa|Mapa|d|Ze|s|||"}}));
  EXPECT_EQ(Strings(game.ObjectRecords.begin(), game.ObjectRecords.begin() + 8),
            (Strings{"chave", "Chave dourada", "brilha", "Ana", "s2", "*", "t2", "t3"}));
  // A record cut short changes nothing and counts as an error reply.
  EXPECT_EQ(game.ObjectRecords[17], "Vela");
  // The whole short reply, its star included, becomes the kept error.
  EXPECT_EQ(R(1), "*chave|curta|");
}

TEST_F(MultiplayerTest, LeavingGivesBackGroupObjectsAndSwitchingOffGivesBackAll) {
  Join();
  fake->Answer("*");
  fake->Answer("*");  // the group object published
  game.CurrentLocation = "cais";
  // sair goes out as Opc=out with the current location. The held group object chave then drops at
  // cais and is published, while the private mapa stays with Ze and vela is untouched.
  RunText("mp_grupo g,sair,Ze,erro\n");
  EXPECT_EQ(fake->Lines(),
            (Strings{"GET " + kBase + "MPentragrp.php?Pfx=jogo&Grp=g&Opc=out&Jog=Ze%7Ccais%7C",
                     "POST " + kBase + "MPputobj.php?Grp=g&Pfx=jogo&Obj=0"}));
  EXPECT_EQ((Strings{Loc(0), Loc(1), Loc(2)}), (Strings{"cais", "Ze", "porao"}));
  EXPECT_EQ(State().MultiplayerGroup, "");

  Join();
  fake->requests.clear();
  game.ObjectRecords[3] = "Ze";
  State().MultiplayerTag = "t";
  // Switching off drops every held object, the private mapa too, at the current location, and
  // clears the nick and the tag.
  RunText("multiplayer off\n");
  EXPECT_TRUE(fake->requests.empty());  // no leave request, and nothing goes out while off
  EXPECT_EQ((Strings{Loc(0), Loc(1), Loc(2)}), (Strings{"cais", "cais", "porao"}));
  EXPECT_EQ(State().MultiplayerNick, "");
  EXPECT_EQ(State().MultiplayerTag, "");
  EXPECT_FALSE(State().MultiplayerOn);
}

TEST_F(MultiplayerTest, TagsAndErrorsMoveThroughRegisters) {
  R(4) = "lanterna";
  // Tags stay local: nothing is sent, so the error register reads empty, and gettag 999 names a
  // register beyond the range.
  RunText("mp_puttag 4\nmp_gettag= 5\nmp_geterro 6\nmp_gettag 999\n");
  EXPECT_EQ(State().MultiplayerTag, "lanterna");
  EXPECT_EQ(R(5), "lanterna");
  EXPECT_EQ(R(6), "");
}

TEST_F(MultiplayerTest, ATransportFailureEndsTheRun) {
  // A transport failure, unlike an error reply, stops the run before reg= 1 and is reported in one
  // dialog.
  fake->Fail();
  RunText("multiplayer on\nmp_getgrupos 5\nreg= 1,depois\n");
  EXPECT_EQ(R(1), "");
  EXPECT_EQ(dialogs.errors.size(), 1u);
}

TEST_F(MultiplayerTest, LeavingAtExitGivesBackGroupObjectsAndNeverStopsTheShutdown) {
  Join();
  fake->Answer("*");
  fake->Answer("*");
  // Leaving at exit sends the same two requests as sair and drops chave at farol.
  LeaveGroupAtExit(in);
  EXPECT_EQ(fake->Lines(),
            (Strings{"GET " + kBase + "MPentragrp.php?Pfx=jogo&Grp=g&Opc=out&Jog=Ze%7Cfarol%7C",
                     "POST " + kBase + "MPputobj.php?Grp=g&Pfx=jogo&Obj=0"}));
  EXPECT_EQ(Loc(0), "farol");

  // A service that is down: the settings and the state are written all the same.
  Join();
  game.ExeBaseName = "jogo";
  game.GameLoaded = true;
  fake->Fail();
  // The shutdown returns an empty list and writes the ini and rgs files although the leave failed;
  // the single request shows that no putobj followed.
  EXPECT_TRUE(ShutdownRunningGame(in, GeometryFromSettings(game)).empty());
  EXPECT_EQ(fake->requests.size(), 1u);
  EXPECT_NE(ReadFile("jogo.ini"), "");
  EXPECT_NE(ReadFile("jogo.rgs"), "");

  // An error reply is kept; nothing is given back.
  fake->Answer("nao estava no grupo");
  game.ObjectRecords[3] = "Ze";
  // An error reply gives nothing back: chave, held by Ze again, stays held, and the text is kept.
  LeaveGroupAtExit(in);
  EXPECT_EQ(State().MultiplayerError, "nao estava no grupo");
  EXPECT_EQ(Loc(0), "Ze");
}

TEST_F(MultiplayerTest, APendingEventsCommandRunsTheLoopOnce) {
  bool ran = false;
  // apm runs the event loop once, so the task posted before it runs.
  loop.Post([&] { ran = true; });
  RunText("apm\n");
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace varneth::online::testing
