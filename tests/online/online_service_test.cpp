// The online client against the real varneth-service, started on a free port with a SQLite file
// and a files folder of its own: notes, two players in one group (players, positions, registers,
// objects, the group's date, the chat), and game files fetched when the service's copy is newer.
#include <gtest/gtest.h>
#include <httplib.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

#include "online/online_commands.h"
#include "online/remote_files.h"
#include "online_player.h"
#include "running_service.h"
#include "support/temp_game_folder.h"

namespace varneth::online::testing {
namespace {

using varneth::testing::Header;
using varneth::testing::Join;
using varneth::testing::Strings;

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteWhole(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Sets a file's change time to the given local date at noon.
void SetFileDate(const std::string& path, int year, int month, int day) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = 12;
  local.tm_isdst = -1;
  const time_t when = std::mktime(&local);
  const utimbuf times{when, when};
  ASSERT_EQ(::utime(path.c_str(), &times), 0) << path;
}

// The service's folders lie inside the test's game folder; the players each get one beside them.
class OnlineServiceTest : public ::testing::Test, protected varneth::testing::TempGameFolder {
 protected:
  std::string ServiceFolder() {
    std::filesystem::create_directories(dir + "service/files/jogo");
    return dir + "service/";
  }
  // A game file that the service holds for the game "jogo".
  void ServeFile(const std::string& name, const std::string& bytes) {
    WriteWhole(dir + "service/files/jogo/" + name, bytes);
  }

  const std::string serviceDir = ServiceFolder();
  RunningService service{serviceDir + "service.db", serviceDir + "files"};
};

TEST_F(OnlineServiceTest, NotesAreSavedCountedAndLoadedOldestFirst) {
  OnlinePlayer ana(dir + "ana/", service.Root());
  // Values that would add or cut parameters if they were pasted into the address as they are.
  const Strings trace = ana.RunText(
      "savenota Ana Maria,mural & cia,Primeira ol\xE1 #1+1=2 \xA7\xA7\n"
      "savenota Bia,mural & cia,Segunda nota\n"
      "savenota Ana,outro,Fora do mural\n"
      "qtdnotas 10,mural & cia\n"
      "loadnota 0,20,mural & cia\n"
      "loadnota 1,21,mural & cia\n"
      "reg= 22,velho\n"
      "loadnota 2,22,mural & cia\n"
      "qtdnotas 12,vazia\n");
  // The note commands add nothing to their lines in the trace.
  EXPECT_EQ(trace, (Strings{"   0: savenota ", "   1: savenota ", "   2: savenota ",
                            "   3: qtdnotas ", "   4: loadnota ", "   5: loadnota ",
                            "   6: reg= 22,velho", "   7: loadnota ", "   8: qtdnotas "}));
  EXPECT_TRUE(ana.dialogs.errors.empty());
  EXPECT_EQ(ana.R(10), "2");
  EXPECT_EQ(ana.R(11), "0");
  EXPECT_EQ(ana.R(20), "Primeira ol\xE1 #1+1=2");  // the section signs at the end are cut off
  EXPECT_EQ(ana.R(21), "Segunda nota");
  EXPECT_EQ(ana.R(22), "");  // past the last note
  EXPECT_EQ(ana.R(12), "0");

  // Another player of the same game reads them; another game does not see them.
  OnlinePlayer bia(dir + "bia/", service.Root());
  bia.RunText("qtdnotas 1,outro\nloadnota 0,3,outro\n");
  EXPECT_EQ(bia.R(1), "1");
  EXPECT_EQ(bia.R(3), "Fora do mural");
  bia.game.GameName = "outro jogo";
  bia.RunText("qtdnotas 1,mural & cia\n");
  EXPECT_EQ(bia.R(1), "0");
}

TEST_F(OnlineServiceTest, TheGameIsOnlineWhenItsServiceAnswers) {
  OnlinePlayer ana(dir + "ana/", service.Root());
  ClientOf(ana.in).isOnline = nullptr;  // ask the service itself
  for (const std::string line : {"getnet? alvo", "temnet? alvo", "ifnet= alvo"}) {
    SCOPED_TRACE(line);
    ana.RunText("reg= 1,seguiu\n" + line + "\nifnet# longe\nfim\n:alvo\nreg= 1,online\n");
    EXPECT_EQ(ana.R(1), "online");
  }
  ana.RunText("reg= 1,seguiu\nifnet# longe\nfim\n:longe\nreg= 1,offline\n");
  EXPECT_EQ(ana.R(1), "seguiu");
}

// Two players in one group: the player list, positions and tags, a taken nickname, the shared
// registers and objects, the group's date and time, and leaving.
class GroupTest : public OnlineServiceTest {
 protected:
  GroupTest() {
    for (OnlinePlayer* p : {&ana, &bia}) {
      p->game.Objs = {"chave", "mapa"};
      p->game.ObjectRecords = {"chave", "Chave", "d", "farol", "s", "*", "", "",
                               "mapa",  "Mapa",  "d", "porao", "s", "",  "", ""};
    }
    ana.game.CurrentLocation = "farol";
    bia.game.CurrentLocation = "porao";
  }
  // Both in the group "sala & 1" (a name that must travel as one value).
  void JoinBoth() {
    const Strings trace{"   0: multiplayer ", "   1: mp_grupo "};
    EXPECT_EQ(ana.RunText("multiplayer on\nmp_grupo sala & 1,in,Ana,erro\n"), trace);
    EXPECT_EQ(bia.RunText("multiplayer on\nmp_grupo sala & 1,entrar,Bia,erro\n"), trace);
    ASSERT_EQ(ana.Online().MultiplayerGroup, "sala & 1");
    ASSERT_EQ(bia.Online().MultiplayerNick, "Bia");
  }

  OnlinePlayer ana{dir + "ana/", service.Root()};
  OnlinePlayer bia{dir + "bia/", service.Root()};
};

TEST_F(GroupTest, PlayersSeeEachOtherWithTheirPlacesAndTags) {
  JoinBoth();
  ana.R(1) = "lanterna acesa";
  ana.game.CurrentLocation = "topo do farol";
  ana.RunText("mp_puttag 1\nmp_putjogpos\n");
  bia.RunText("mp_getgrupos 5\nmp_getjogadores sala & 1,10\n");
  EXPECT_EQ((Strings{bia.R(5), bia.R(6)}), (Strings{"sala & 1", ""}));
  // Each entry is "nick:location:tag", by nickname.
  EXPECT_EQ((Strings{bia.R(10), bia.R(11), bia.R(12)}),
            (Strings{"Ana:topo do farol:lanterna acesa", "Bia:porao:", ""}));

  // A nickname that a member of the group holds is refused, with the error label and the text.
  OnlinePlayer outra(dir + "outra/", service.Root());
  outra.RunText(
      "multiplayer on\nmp_grupo sala & 1,in,Ana,erro\nreg= 1,entrou\nfim\n:erro\nmp_geterro 2\n");
  EXPECT_EQ(outra.R(1), "");
  EXPECT_EQ(outra.R(2), "Apelido j\xE1 em uso neste grupo.");
  EXPECT_EQ(outra.Online().MultiplayerGroup, "");

  // Leaving takes the player off the list; the group stays listed while it has a member.
  ana.RunText("mp_grupo sala & 1,sair,Ana,erro\n");
  EXPECT_EQ(ana.Online().MultiplayerGroup, "");
  bia.RunText("mp_getjogadores sala & 1,10\n");
  EXPECT_EQ((Strings{bia.R(10), bia.R(11)}), (Strings{"Bia:porao:", ""}));
  // At the program's end the last member leaves too.
  LeaveGroupAtExit(bia.in);
  ana.RunText("mp_getgrupos 5\n");
  EXPECT_EQ(ana.R(5), "");
}

TEST_F(GroupTest, RegistersAndObjectsAreSharedThroughTheGroup) {
  JoinBoth();
  ana.R(30) = "um";
  ana.R(31) = "Ol\xE1 & #2";
  ana.R(32) = "";
  ana.R(33) = "quatro";
  EXPECT_EQ(ana.RunText("mp_putreg 30,4\nmp_geterro 1\n"),
            (Strings{"   0: mp_putreg ", "   1: mp_geterro "}));
  EXPECT_EQ(ana.R(1), "");
  bia.R(43) = "antes";
  bia.RunText("mp_getreg 30,3\nmp_getreg= 40,4\n");
  EXPECT_EQ((Strings{bia.R(30), bia.R(31), bia.R(32)}), (Strings{"um", "Ol\xE1 & #2", ""}));
  // Registers never written are empty.
  EXPECT_EQ((Strings{bia.R(40), bia.R(43)}), (Strings{"", ""}));

  // Ana takes the key; Bia reads its record: everything but its id.
  ana.game.ObjectRecords[1] = "Chave de bronze";
  ana.game.ObjectRecords[3] = "Ana";
  ana.RunText("mp_putobj chave\n");
  bia.RunText("mp_getobj chave\nmp_geterro 1\nmp_getobj mapa\nmp_geterro 2\n");
  EXPECT_EQ(Strings(bia.game.ObjectRecords.begin(), bia.game.ObjectRecords.begin() + 8),
            (Strings{"chave", "Chave de bronze", "d", "Ana", "s", "*", "", ""}));
  EXPECT_EQ(bia.R(1), "");
  // An object that nobody sent stays as it was, and the service's answer is kept.
  EXPECT_EQ(bia.game.ObjectRecords[11], "porao");
  EXPECT_EQ(bia.R(2), "Objeto n\xE3o encontrado.");

  // Leaving hands the group's key back at Ana's place, for everyone.
  ana.RunText("mp_grupo sala & 1,out,Ana,erro\n");
  EXPECT_EQ(ana.game.ObjectRecords[3], "farol");
  bia.RunText("mp_getobj chave\n");
  EXPECT_EQ(bia.game.ObjectRecords[3], "farol");
}

TEST_F(GroupTest, TheGroupsDateAndTimeAreCutIntoRegisters) {
  JoinBoth();
  auto today = [] {
    const time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%d/%m/%Y", &local);
    return std::string(text);
  };
  const std::string before = today();
  ana.RunText("mp_getdtime 10,decdata\nmp_getdatetime 20,data\nmp_getdtime 21,hora\n");
  const std::string after = today();
  const Strings parts{ana.R(10), ana.R(11), ana.R(12), ana.R(13), ana.R(14), ana.R(15)};
  const std::string date = parts[0] + "/" + parts[1] + "/" + parts[2];
  EXPECT_TRUE(date == before || date == after) << date;
  EXPECT_TRUE(ana.R(20) == before || ana.R(20) == after) << ana.R(20);
  const std::regex clock("[0-2][0-9]:[0-5][0-9]:[0-6][0-9]");
  EXPECT_TRUE(std::regex_match(parts[3] + ":" + parts[4] + ":" + parts[5], clock));
  EXPECT_TRUE(std::regex_match(ana.R(21), clock)) << ana.R(21);
}

TEST_F(GroupTest, OnePlayerChatsAndTheOthersPollShowsIt) {
  JoinBoth();
  // Markup goes as text: the history shows what was typed.
  EXPECT_TRUE(SendChatText(ana.in, "Ol\xE1 <b>Bia</b> & todos"));
  // Bia's poll runs in game time, once a second, while the chat is shown.
  bia.RunText("mp_chat on\n");
  bia.loop.Run(1000);
  // The list shows each player with the place where it is.
  EXPECT_EQ(bia.TheChat().Players(), (Strings{"Ana (farol)", "Bia (porao)"}));
  auto texts = [](const OnlinePlayer& p) {
    Strings out;
    for (const ChatLine& line : const_cast<OnlinePlayer&>(p).TheChat().History())
      out.push_back(line.text);
    return out;
  };
  EXPECT_EQ(texts(bia), (Strings{"Ana", "Ol\xE1 <b>Bia</b> & todos", ""}));
  EXPECT_TRUE(bia.TheChat().History()[0].bold);
  EXPECT_EQ(bia.Online().ChatPosition, 1);
  // The next polls find nothing new.
  bia.loop.Run(2000);
  EXPECT_EQ(texts(bia).size(), 3u);

  // A line break would shift the groups of three lines: it arrives as a blank.
  EXPECT_TRUE(SendChatText(bia.in, "um\ndois"));
  // A message of blanks reaches the service, which refuses it: the typing field is emptied.
  EXPECT_TRUE(SendChatText(bia.in, "   "));
  EXPECT_EQ(texts(bia),
            (Strings{"Ana", "Ol\xE1 <b>Bia</b> & todos", "", "ERRO: Mensagem vazia.", ""}));
  ChatterTick(ana.in);
  EXPECT_EQ(texts(ana), (Strings{"Ana", "Ol\xE1 <b>Bia</b> & todos", "", "Bia", "um dois", ""}));
  EXPECT_EQ(ana.Online().ChatPosition, 2);
}

// The secret that a join sets travels with every request of the player's own client, its chat's
// included; another client, without it, cannot act for her, and changes nothing.
TEST_F(GroupTest, OnlyThePlayersOwnClientActsForHer) {
  const std::string notMember =
      "Voc\xEA n\xE3o est\xE1 neste grupo com este apelido: entre no grupo de novo.";
  JoinBoth();
  ana.R(30) = "da Ana";
  ana.RunText("mp_putreg 30,1\nmp_putjogpos\n");

  OnlinePlayer eva(dir + "eva/", service.Root());
  eva.game.Objs = ana.game.Objs;
  eva.game.ObjectRecords = ana.game.ObjectRecords;
  eva.game.ObjectRecords[3] = "Eva";
  eva.RunText(
      "multiplayer on\nmp_grupo sala & 1,out,Ana,erro\nreg= 1,saiu\nfim\n:erro\nmp_geterro 2\n");
  EXPECT_EQ(eva.R(1), "");
  EXPECT_EQ(eva.R(2), notMember);
  // Eva's client claims Ana's group and nickname without her secret.
  eva.Online().MultiplayerGroup = "sala & 1";
  eva.Online().MultiplayerNick = "Ana";
  eva.game.CurrentLocation = "longe";
  eva.R(30) = "da Eva";
  eva.RunText("mp_putjogpos\nmp_putreg 30,1\nmp_geterro 3\nmp_putobj chave\n");
  EXPECT_EQ(eva.R(3), notMember);
  EXPECT_TRUE(SendChatText(eva.in, "sou a Ana"));
  EXPECT_EQ(eva.TheChat().History().front().text, "ERRO: " + notMember);
  ChatterTick(eva.in);
  EXPECT_TRUE(eva.TheChat().Players().empty());

  bia.RunText("mp_getjogadores sala & 1,10\nmp_getreg 30,1\nmp_getobj chave\nmp_geterro 1\n");
  EXPECT_EQ((Strings{bia.R(10), bia.R(11), bia.R(12)}), (Strings{"Ana:farol:", "Bia:porao:", ""}));
  EXPECT_EQ(bia.R(30), "da Ana");
  EXPECT_EQ(bia.R(1), "Objeto n\xE3o encontrado.");
  ChatterTick(bia.in);
  EXPECT_TRUE(bia.TheChat().History().empty());

  // Ana's own client leaves, joins another group, and acts there with the new secret.
  ana.RunText("mp_grupo sala & 1,out,Ana,erro\nmp_geterro 1\nmp_grupo cais,in,Ana,erro\n");
  EXPECT_EQ(ana.R(1), "");
  ana.R(30) = "no cais";
  ana.RunText("mp_putreg 30,1\nmp_geterro 2\n");
  EXPECT_EQ(ana.R(2), "");
  EXPECT_TRUE(SendChatText(ana.in, "cheguei"));
  bia.RunText("mp_getreg 30,1\nmp_getjogadores cais,10\n");
  EXPECT_EQ(bia.R(30), "da Ana");  // Bia reads her own group: sala & 1 keeps its value
  EXPECT_EQ(bia.R(10), "Ana:farol:");
  EXPECT_TRUE(ana.TheChat().History().empty());  // the message went without an error
}

// Files kept on the service: fetched before a script is read when the service's copy is newer.
class RemoteFileTest : public OnlineServiceTest {
 protected:
  RemoteFileTest() {
    ana.game.Settings[SettingsLine::kRemoteFiles] = "*";
    ana.game.Settings[SettingsLine::kDownloadWhenNewer] = "*";
  }
  OnlinePlayer ana{dir + "ana/", service.Root()};
};

TEST_F(RemoteFileTest, AScriptIsFetchedOnlyWhenTheServicesCopyIsNewer) {
  ServeFile("sala.scp", "reg= 1,remota\r\n");
  ana.WriteScript("sala", "reg= 1,local\n");
  SetFileDate(ana.dir + "sala.scp", 2001, 2, 3);
  StartRemoteFiles(ana.in);
  EXPECT_EQ(ana.Run("sala"), Join(Header("sala"), {"   0: reg= 1,remota"}));
  EXPECT_EQ(ana.R(1), "remota");
  EXPECT_EQ(ReadWhole(ana.dir + "sala.scp"), "reg= 1,remota\r\n");

  // A local copy changed later than the service's stays.
  ServeFile("sala.scp", "reg= 1,nova\r\n");
  SetFileDate(ana.dir + "sala.scp", 2099, 1, 1);
  ana.Run("sala");
  EXPECT_EQ(ana.R(1), "remota");
  // So does one of the same day: only a newer date fetches.
  const time_t now = std::time(nullptr);
  const utimbuf times{now, now};
  ASSERT_EQ(::utime((ana.dir + "sala.scp").c_str(), &times), 0);
  ana.Run("sala");
  EXPECT_EQ(ana.R(1), "remota");

  // Without a local copy the file is fetched without asking its date; a picture goes to the
  // picture folder.
  std::filesystem::create_directories(ana.dir + "imagens");
  ana.game.PictureDir = ana.dir + "imagens/";
  ServeFile("porao.scp", "reg= 2,baixada\r\n");
  ServeFile("mapa.png.txt", "PNG");
  ASSERT_TRUE(FetchRemoteFile(ana.in, "mapa.png.txt"));
  EXPECT_EQ(ReadWhole(ana.dir + "imagens/mapa.png.txt"), "PNG");
  EXPECT_EQ(ana.Run("porao"), Join(Header("porao"), {"   0: reg= 2,baixada"}));
  EXPECT_EQ(ana.R(2), "baixada");

  // Names travel as one path segment each, blanks, "+" and accented letters included.
  for (const std::string name : {"sala velha+1.scp", "ma\xE7\xE3.txt", "50%.txt"}) {
    SCOPED_TRACE(name);
    ServeFile(name, "de " + name);
    ASSERT_TRUE(FetchRemoteFile(ana.in, name));
    EXPECT_EQ(ReadWhole(ana.dir + name), "de " + name);
  }

  // A file the service does not have: its date answer sorts above every date, the contents are
  // missing, and the local copy stays.
  ana.WriteScript("so_local", "reg= 3,minha\n");
  ana.Run("so_local");
  EXPECT_EQ(ana.R(3), "minha");
  EXPECT_TRUE(ana.dialogs.errors.empty());
}

TEST_F(RemoteFileTest, TheListAtStartUpFetchesEveryFileTheServiceHolds) {
  ServeFile("a.scp", "A");
  ServeFile("b.rgs", "B");
  ana.game.Settings[SettingsLine::kRemoteFiles] = "";
  ana.game.Settings[SettingsLine::kDownloadWhenNewer] = "";
  ana.game.Settings[SettingsLine::kFetchAllAtStart] = "*";
  StartRemoteFiles(ana.in);
  EXPECT_EQ(ReadWhole(ana.dir + "a.scp"), "A");
  EXPECT_EQ(ReadWhole(ana.dir + "b.rgs"), "B");
  EXPECT_EQ(ana.trace, Strings{});
}

// A service that lists hostile names, in this process: only plain names are fetched, the others
// are refused with a trace line each and nothing is written outside the game's folder.
TEST(HostileFileList, NamesThatLeaveTheFolderAreRefused) {
  varneth::testing::TempGameFolder folder;
  httplib::Server server;
  std::vector<std::string> asked;
  std::mutex mutex;
  server.Get(R"(/varneth/trovk/ONlstarq\.php)", [](const httplib::Request&, httplib::Response& r) {
    r.set_content("Ok!\n../x\na/b\n..\na\\b\nC:x\n.\nboa.txt\n", "text/plain");
  });
  server.Get(R"(/html/quendra/.*)", [&](const httplib::Request& request, httplib::Response& r) {
    std::lock_guard lock(mutex);
    asked.push_back(request.path);
    r.set_content("conteudo", "application/octet-stream");
  });
  server.set_keep_alive_max_count(1);  // so that stopping it does not wait for the client
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));

  OnlinePlayer ana(folder.dir + "jogo/", "http://127.0.0.1:" + std::to_string(port) + "/");
  ana.game.Settings[SettingsLine::kFetchAllAtStart] = "*";
  StartRemoteFiles(ana.in);
  server.stop();
  thread.join();

  EXPECT_EQ(ana.trace, (Strings{"Arquivo remoto recusado: ../x", "Arquivo remoto recusado: a/b",
                                "Arquivo remoto recusado: ..", "Arquivo remoto recusado: a\\b",
                                "Arquivo remoto recusado: C:x", "Arquivo remoto recusado: ."}));
  EXPECT_EQ(asked, Strings{"/html/quendra/jogo/boa.txt"});
  EXPECT_EQ(ReadWhole(ana.dir + "boa.txt"), "conteudo");
  EXPECT_FALSE(std::filesystem::exists(folder.dir + "x"));
  EXPECT_FALSE(std::filesystem::exists(ana.dir + "a"));
}

}  // namespace
}  // namespace varneth::online::testing
