// Game files kept on the service: the file list at start-up, fetching before a read, the date
// check, where files are saved, and names from the list that are refused.
#include "online/remote_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>

#include "engine/failure.h"
#include "graphics/picture_loader.h"
#include "online_fixture.h"
#include "present/screen/display.h"

namespace varneth::online::testing {
namespace {

using varneth::testing::Strings;

const std::string kFiles = "http://svc.test/html/quendra/jogo/";
// The service's pages for the file list (ONlstarq.php) and a file's date (ONdatarq.php) lie under
// this address.
const std::string kPages = "http://svc.test/varneth/trovk/";

class RemoteFilesTest : public OnlineFixture {
 protected:
  // A picture folder of its own lets each test tell where a fetched picture was saved apart from
  // where a script went.
  RemoteFilesTest() {
    std::filesystem::create_directory(dir + "imagens");
    game.PictureDir = dir + "imagens/";
  }
  // Each setting is "*" when on and "" when off; StartRemoteFiles reads them, so they are written
  // before it is called. Start(true, false) turns fetching before a read on and the date check
  // off.
  void Start(bool remote, bool newer, bool all = false) {
    game.Settings[SettingsLine::kRemoteFiles] = remote ? "*" : "";
    game.Settings[SettingsLine::kDownloadWhenNewer] = newer ? "*" : "";
    game.Settings[SettingsLine::kFetchAllAtStart] = all ? "*" : "";
    StartRemoteFiles(in);
  }
  bool Exists(const std::string& path) { return std::filesystem::exists(dir + path); }
};

// The fake hands out its answers in the order they were queued: the list first, then one file per
// name. The list's "\r\n" and "\n" line ends both split names, and the two picture names are saved
// under imagens/.
TEST_F(RemoteFilesTest, TheListAtStartUpFetchesEveryFileInOrderIntoItsFolder) {
  fake->Answer("Ok!\r\nsala.scp\r\nfoto.png\r\nvelha.bmp.txt\n");
  fake->Answer("reg= 1,remoto\n");
  fake->Answer("PNG");
  fake->Answer("BMP");
  Start(false, false, true);
  EXPECT_EQ(fake->Lines(),
            (Strings{"GET " + kPages + "ONlstarq.php?Pfx=jogo", "GET " + kFiles + "sala.scp",
                     "GET " + kFiles + "foto.png", "GET " + kFiles + "velha.bmp.txt"}));
  EXPECT_EQ(ReadFile("sala.scp"), "reg= 1,remoto\n");
  EXPECT_EQ(ReadFile("imagens/foto.png"), "PNG");
  EXPECT_EQ(ReadFile("imagens/velha.bmp.txt"), "BMP");
  // The file download is sent with the same headers as the service's pages and is capped at
  // kMaxFileReply bytes.
  EXPECT_EQ(fake->requests[1].headers, ServiceHeaders());
  EXPECT_EQ(fake->requests[1].maxReplyBytes, kMaxFileReply);
  EXPECT_EQ(in.platform.remoteFiles, nullptr);  // line 103 is off
}

TEST_F(RemoteFilesTest, AListThatDoesNotBeginWithOkDownloadsNothing) {
  // Only a reply that begins with exactly "Ok!" counts as a list, so "OK!" fails on case alone; in
  // each case only the list request is made.
  for (const std::string reply : {"OK!\nsala.scp\n", "", "erro\nsala.scp\n"}) {
    SCOPED_TRACE(reply);
    fake->requests.clear();
    fake->Answer(reply);
    FetchAllRemoteFiles(in);
    EXPECT_EQ(fake->requests.size(), 1u);
  }
  fake->requests.clear();
  // No answer is queued here, yet the list is still asked for once and nothing follows it.
  FetchAllRemoteFiles(in);  // the service is down
  EXPECT_EQ(fake->requests.size(), 1u);
}

// A separator of either kind, a drive prefix, a control byte and ".." are each refused with one
// trace line, in list order. Only "bom.scp" is then requested, so its queued answer is used.
TEST_F(RemoteFilesTest, NamesThatAreNotPlainFileNamesAreRefusedWithATraceMessage) {
  fake->Answer(
      "Ok!\n../fora.scp\nsub/dentro.scp\nsub\\dentro.scp\nC:jogo.ini\nmal\x01.scp\n..\nbom.scp\n");
  fake->Answer("bom");
  // The trace is cleared first so that only this call's lines are compared.
  trace.clear();
  FetchAllRemoteFiles(in);
  EXPECT_EQ(fake->Lines(),
            (Strings{"GET " + kPages + "ONlstarq.php?Pfx=jogo", "GET " + kFiles + "bom.scp"}));
  EXPECT_EQ(
      trace,
      (Strings{"Arquivo remoto recusado: ../fora.scp", "Arquivo remoto recusado: sub/dentro.scp",
               "Arquivo remoto recusado: sub\\dentro.scp", "Arquivo remoto recusado: C:jogo.ini",
               "Arquivo remoto recusado: mal\x01.scp", "Arquivo remoto recusado: .."}));
  // dir ends in "/", so two parent_path calls reach the folder that holds the game folder, which
  // is where "../fora.scp" would have landed.
  EXPECT_FALSE(
      std::filesystem::exists(std::filesystem::path(dir).parent_path().parent_path() / "fora.scp"));
  EXPECT_EQ(ReadFile("bom.scp"), "bom");
}

TEST_F(RemoteFilesTest, ANewerDateAloneFetchesAFileThatIsHere) {
  Start(true, true);
  WriteFile("sala.scp", "local");
  // LocalDateText gives "YYYY-MM-DD": ten characters with a dash at index 4, which is why dates
  // compare as text.
  const std::string today = LocalDateText(dir + "sala.scp");
  ASSERT_EQ(today.size(), 10u);
  EXPECT_EQ(today[4], '-');

  fake->Answer(today);  // the same date: not fetched
  EXPECT_FALSE(FetchRemoteFile(in, "sala.scp"));
  // "9999-01-01" sorts above any real date, so this call uses two answers: the date, then the
  // contents.
  fake->Answer("9999-01-01");  // newer, compared as text
  fake->Answer("novo");
  EXPECT_TRUE(FetchRemoteFile(in, "sala.scp"));
  EXPECT_EQ(ReadFile("sala.scp"), "novo");
  fake->Answer("nova");  // not here: fetched without asking its date
  EXPECT_TRUE(FetchRemoteFile(in, "outra.scp"));
  EXPECT_EQ(fake->Lines(), (Strings{"GET " + kPages + "ONdatarq.php?Pfx=jogo&Arq=sala.scp",
                                    "GET " + kPages + "ONdatarq.php?Pfx=jogo&Arq=sala.scp",
                                    "GET " + kFiles + "sala.scp", "GET " + kFiles + "outra.scp"}));
  // A failed date question is the reader's failure; a failed download is swallowed.
  EXPECT_THROW(FetchRemoteFile(in, "sala.scp"), ScriptFailure);
  // "nenhum.scp" has no local copy, so no date is asked; with no answer queued the download fails
  // and returns false.
  EXPECT_FALSE(FetchRemoteFile(in, "nenhum.scp"));
  EXPECT_EQ(ReadFile("sala.scp"), "novo");
}

TEST_F(RemoteFilesTest, TheLocalDateIsSortableText) {
  WriteFile("f.txt", "x");
  std::tm when{};
  when.tm_year = 2026 - 1900;
  // tm_mon counts from 0, so 2 is March, which gives "2026-03-05". Noon keeps a daylight-saving
  // shift from moving the date.
  when.tm_mon = 2;
  when.tm_mday = 5;
  when.tm_hour = 12;
  when.tm_isdst = -1;
  const std::time_t t = std::mktime(&when);
  std::filesystem::last_write_time(
      dir + "f.txt", std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(t)));
  EXPECT_EQ(LocalDateText(dir + "f.txt"), "2026-03-05");
  // A folder and a missing path both give an empty date.
  EXPECT_EQ(LocalDateText(dir + "imagens"), "");
  EXPECT_EQ(LocalDateText(dir + "nada"), "");
}

TEST_F(RemoteFilesTest, ReadersFetchScriptsAndPicturesJustBeforeTheyReadThem) {
  // With the date check off and no local "novo.scp", running the script fetches it before the
  // reader opens it.
  Start(true, false);
  ASSERT_NE(in.platform.remoteFiles, nullptr);
  fake->Answer("reg= 1,do servico\n");
  Run("novo");
  EXPECT_EQ(R(1), "do servico");
  EXPECT_EQ(fake->Lines(), (Strings{"GET " + kFiles + "novo.scp"}));

  // A failed download leaves the reader to find no file, as it would without the service.
  Strings lines = Run("ausente");
  EXPECT_EQ(lines.front(), "N\xE3o encontrei o script: ausente.scp");

  fake->requests.clear();
  Bitmap picture;
  (void)LoadPicture(game.Files(), game.PictureDir, "quadro.png", picture);
  EXPECT_EQ(fake->Lines(), (Strings{"GET " + kFiles + "quadro.png"}));
}

TEST_F(RemoteFilesTest, AFileHasTheLimitOfItsSizeAndTheTextsTheirOwn) {
  Start(true, false);
  fake->Answer("ok");
  fake->Answer("file");
  // GetOrFail runs inside RunGuarded so that any failure it raises stays inside this call.
  in.RunGuarded([&] { GetOrFail(in, kPages + "x.php"); });
  FetchRemoteFile(in, "sala.scp");
  ASSERT_EQ(fake->requests.size(), 2u);
  EXPECT_FALSE(fake->requests[0].limitBySize);
  EXPECT_EQ(fake->requests[0].timeoutMs, kRequestTimeoutMs);
  EXPECT_TRUE(fake->requests[1].limitBySize);
}

// A warning is expected only when files are fetched at all, the scheme is http in any case and the
// host is not a loopback one. "127.example.org" is a name rather than an address, so it warns.
TEST_F(RemoteFilesTest, RemoteFilesOverPlainHttpElsewhereAreWarnedAboutOnce) {
  struct Case {
    std::string root;
    bool remote, all;
    bool warned;
  } cases[] = {
      {"http://example.org/", true, false, true},
      {"HTTP://example.org:8080/", false, true, true},
      {"http://example.org/", false, false, false},  // no remote files
      {"https://example.org/", true, false, false},
      {"http://localhost:8080/", true, false, false},
      {"http://127.1.2.3:8080/", true, false, false},
      {"http://[::1]:8080/", true, false, false},
      {"http://127.example.org/", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root);
    std::vector<std::string> notices;
    ClientOf(in).notice = [&](const UiMessage& m) { notices.push_back(m.English()); };
    SetServiceRoot(in, c.root);
    // The list answer is only used by the cases that fetch everything at start-up; clearing the
    // replies at the end keeps unused answers from reaching the next case.
    fake->Answer("Ok!\n");  // the list, when it is asked for
    Start(c.remote, false, c.all);
    FetchRemoteFile(in, "sala.scp");  // using the service does not warn again
    ASSERT_EQ(notices.size(), c.warned ? 1u : 0u);
    if (c.warned) {
      EXPECT_NE(notices[0].find("plain HTTP"), std::string::npos) << notices[0];
      EXPECT_NE(notices[0].find(c.root), std::string::npos) << notices[0];
    }
    fake->replies.clear();
  }
}

TEST_F(RemoteFilesTest, DownloadShowsTheDownloadPage) {
  // The download command only changes the displayed page and asks the service nothing.
  RunText("download\n");
  EXPECT_EQ(DisplayOf(in).layout.page, DisplayPage::kDown);
  EXPECT_TRUE(fake->requests.empty());
}

}  // namespace
}  // namespace varneth::online::testing
