// Every address of the service, through the handler, over each store: one suite, run against
// SQLite always and against PostgreSQL when scripts/test provides one.
#include "service/handler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "service/rate_limiter.h"
#include "service_fixture.h"

namespace varneth::service {
namespace {

using testing::TempFolder;

// 2026-12-09 04:55:36 UTC.
constexpr std::int64_t kStart = 1796792136;

class ServiceSuite : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    if (GetParam() == "postgresql") {
      if (testing::PostgresUrl().empty()) GTEST_SKIP() << testing::kNoPostgres;
      store_ = OpenStore(testing::PostgresUrl());
    } else {
      store_ = OpenStore((folder_.path / "service.db").string());
    }
    game_ = testing::UniqueGame("jogo");
    MakeHandler({});
  }

  void MakeHandler(ServiceOptions options) {
    options.clock = [this] { return now_; };
    options.filesFolder = (folder_.path / "files").string();
    handler_ = std::make_unique<ServiceHandler>(*store_, options);
  }

  // `query` is written as a client sends it, with "Pfx=" + the test's game in front.
  ServiceReply Get(const std::string& address, const std::string& query) {
    return handler_->Handle({"GET",
                             "/varneth/trovk/" + address,
                             ParseQuery("Pfx=" + game_ + (query.empty() ? "" : "&" + query)),
                             {}});
  }
  ServiceReply Post(const std::string& address, const std::string& query, FieldMap fields) {
    return handler_->Handle({"POST", "/varneth/trovk/" + address,
                             ParseQuery("Pfx=" + game_ + (query.empty() ? "" : "&" + query)),
                             std::move(fields)});
  }
  std::string Body(const ServiceReply& reply) {
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.body;
  }
  void Join(const std::string& group, const std::string& jog) {
    ASSERT_EQ(Body(Get("MPentragrp.php", "Grp=" + group + "&Opc=in&Jog=" + jog)), "*");
  }

  TempFolder folder_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<ServiceHandler> handler_;
  std::string game_;
  std::int64_t now_ = kStart;
};

TEST_P(ServiceSuite, NotesAreNumberedFromZeroOldestFirstPerCategory) {
  for (const char* text : {"primeira", "ol\xE1 mundo", "terceira"})
    EXPECT_EQ(Body(Post("ONsavenota.php", "Codx=123&Autor=Ana_Lu&Cat=avisos", {{"Nota", text}})),
              "*");
  EXPECT_EQ(Body(Post("ONsavenota.php", "Codx=9&Autor=Bia&Cat=outra", {{"Nota", "x"}})), "*");

  EXPECT_EQ(Body(Get("ONqtdnotas.php", "Cat=avisos")), "3");
  EXPECT_EQ(Body(Get("ONqtdnotas.php", "Cat=outra")), "1");
  EXPECT_EQ(Body(Get("ONqtdnotas.php", "Cat=nenhuma")), "0");
  EXPECT_EQ(Body(Get("ONloadnota.php", "Cat=avisos&Num=0")), "primeira");
  EXPECT_EQ(Body(Get("ONloadnota.php", "Cat=avisos&Num=1")), "ol\xE1 mundo");
  EXPECT_EQ(Body(Get("ONloadnota.php", "Cat=avisos&Num=2")), "terceira");
  // A number outside the notes answers an empty text, which the game stores as the note.
  for (const char* num : {"3", "-1", "abc", "", "99999999999999999999"}) {
    SCOPED_TRACE(num);
    EXPECT_EQ(Body(Get("ONloadnota.php", std::string("Cat=avisos&Num=") + num)), "");
  }
}

TEST_P(ServiceSuite, NotesRefuseAMissingGameAndTextsTooLong) {
  const ServiceReply noGame =
      handler_->Handle({"GET", "/varneth/trovk/ONqtdnotas.php", ParseQuery("Cat=a"), {}});
  EXPECT_EQ(noGame.body, replies::kNoGame);
  EXPECT_EQ(Body(Post("ONsavenota.php", "Cat=a&Autor=x",
                      {{"Nota", std::string(ServiceHandler::kMaxNote + 1, 'a')}})),
            replies::kTooLong);
  EXPECT_EQ(Body(Post("ONsavenota.php", "Cat=a&Autor=" + std::string(101, 'b'), {{"Nota", "x"}})),
            replies::kTooLong);
  EXPECT_EQ(Body(Get("ONqtdnotas.php", "Cat=a")), "0");
}

TEST_P(ServiceSuite, GroupsAreMadeAtTheFirstJoinAndListTheirPlayers) {
  EXPECT_EQ(Body(Get("MPgetgrupos.php", "")), "*");
  Join("norte", "Ana|praia|vermelho");
  Join("norte", "Bia|farol|");
  Join("sul", "Caio|gruta|x");
  EXPECT_EQ(Body(Get("MPgetgrupos.php", "")), "*norte|sul|");
  EXPECT_EQ(Body(Get("MPgetjogadores.php", "Grp=norte")), "*Ana:praia:vermelho|Bia:farol:|");

  // The same nickname twice in one group is refused; in another group it is free.
  EXPECT_EQ(Body(Get("MPentragrp.php", "Grp=norte&Opc=in&Jog=Ana|torre|")), replies::kNickTaken);
  Join("sul", "Ana|torre|");

  EXPECT_EQ(Body(Get("MPputjogpos.php", "Grp=norte&Jog=Bia|torre|azul")), "*");
  EXPECT_EQ(Body(Get("MPentragrp.php", "Grp=norte&Opc=out&Jog=Ana|praia|")), "*");
  EXPECT_EQ(Body(Get("MPgetjogadores.php", "Grp=norte")), "*Bia:torre:azul|");
  Join("norte", "Ana|praia|");  // free again once she left

  // Separators inside names cannot split a list entry.
  Join("norte", "Di:a|sala%0Ade|x|y");
  EXPECT_EQ(Body(Get("MPgetjogadores.php", "Grp=norte")),
            "*Ana:praia:|Bia:torre:azul|Di a:sala de:x y|");
}

TEST_P(ServiceSuite, JoinAndPositionRefusals) {
  const std::vector<std::pair<std::string, std::string_view>> cases = {
      {"Opc=in&Jog=Ana|praia|", replies::kNoGroup},
      {"Grp=g&Opc=in&Jog=|praia|", replies::kNoNick},
      {"Grp=g&Opc=in", replies::kNoNick},
      {"Grp=g&Opc=talvez&Jog=Ana|praia|", replies::kBadOption},
      {"Grp=" + std::string(101, 'g') + "&Opc=in&Jog=Ana", replies::kTooLong},
      {"Grp=g&Opc=in&Jog=Ana|" + std::string(201, 'p'), replies::kTooLong},
  };
  for (const auto& [query, reply] : cases) {
    SCOPED_TRACE(query);
    EXPECT_EQ(Body(Get("MPentragrp.php", query)), reply);
  }
  EXPECT_EQ(Body(Get("MPputjogpos.php", "Grp=g&Jog=")), replies::kNoNick);
  EXPECT_EQ(Body(Get("MPgetjogadores.php", "")), replies::kNoGroup);
  EXPECT_EQ(Body(Get("MPgetgrupos.php", "")), "*");
}

TEST_P(ServiceSuite, MembersWhoStopPollingExpireAfterTwoMinutes) {
  Join("g", "Ana|praia|");
  Join("g", "Bia|praia|");
  now_ += 100;
  // A position and a chat poll each keep a member alive.
  EXPECT_EQ(Body(Get("MPputjogpos.php", "Grp=g&Jog=Bia|farol|")), "*");
  now_ += 20;  // Ana last seen exactly 120 s ago: still there
  EXPECT_EQ(Body(Get("MPgetjogadores.php", "Grp=g")), "*Ana:praia:|Bia:farol:|");
  EXPECT_EQ(Body(Get("MPentragrp.php", "Grp=g&Opc=in&Jog=Ana|torre|")), replies::kNickTaken);
  now_ += 1;
  EXPECT_EQ(Body(Get("MPgetjogadores.php", "Grp=g")), "*Bia:farol:|");
  EXPECT_EQ(Body(Get("MPgetjgs.php", "Grupo=g&Posic=sala&Nick=Bia")), "*\nBia (sala)");
  now_ += 110;
  EXPECT_EQ(Body(Get("MPgetgrupos.php", "")), "*g|");
  now_ += 11;
  EXPECT_EQ(Body(Get("MPgetgrupos.php", "")), "*");
  // An expired nickname can be taken by the next player who joins.
  Join("g", "Ana|torre|");
  EXPECT_EQ(Body(Get("MPgetjogadores.php", "Grp=g")), "*Ana:torre:|");
}

TEST_P(ServiceSuite, GroupRegistersRoundTrip) {
  EXPECT_EQ(Body(Post("MPputreg.php", "Grp=g&Reg=10&Qtd=3", {{"Txt", "a|b\xE9|c"}})), "*");
  EXPECT_EQ(Body(Get("MPgetreg.php", "Grp=g&Reg=9&Qtd=5")), "*|a|b\xE9|c|");
  // Fewer values than the count empty the rest; the last register keeps any further "|".
  EXPECT_EQ(Body(Post("MPputreg.php", "Grp=g&Reg=11&Qtd=3", {{"Txt", "x"}})), "*");
  EXPECT_EQ(Body(Post("MPputreg.php", "Grp=g&Reg=20&Qtd=2", {{"Txt", "p|q|r"}})), "*");
  EXPECT_EQ(Body(Get("MPgetreg.php", "Grp=g&Reg=10&Qtd=3")), "*a|x|");
  EXPECT_EQ(Body(Get("MPgetreg.php", "Grp=g&Reg=20&Qtd=2")), "*p|q|r");
  EXPECT_EQ(Body(Get("MPgetreg.php", "Grp=outro&Reg=10&Qtd=1")), "*");
  EXPECT_EQ(Body(Get("MPgetreg.php", "Grp=g&Reg=99999&Qtd=1")), "*");

  for (const char* range : {"Reg=0&Qtd=0", "Reg=0&Qtd=1001", "Reg=-1&Qtd=1", "Reg=99999&Qtd=2",
                            "Reg=abc&Qtd=1", "Reg=1", "Reg=9223372036854775807&Qtd=1"}) {
    SCOPED_TRACE(range);
    EXPECT_EQ(Body(Get("MPgetreg.php", std::string("Grp=g&") + range)), replies::kBadRange);
    EXPECT_EQ(Body(Post("MPputreg.php", std::string("Grp=g&") + range, {{"Txt", "z"}})),
              replies::kBadRange);
  }
  EXPECT_EQ(Body(Post("MPputreg.php", "Grp=g&Reg=0&Qtd=1",
                      {{"Txt", std::string(ServiceHandler::kMaxRegisters + 1, 'v')}})),
            replies::kTooLong);
  EXPECT_EQ(Body(Get("MPgetreg.php", "Reg=0&Qtd=1")), replies::kNoGroup);
}

TEST_P(ServiceSuite, GroupObjectsRoundTrip) {
  EXPECT_EQ(Body(Get("MPgetobj.php", "Grp=g&Obj=3")), replies::kUnknownObject);
  EXPECT_EQ(Body(Post("MPputobj.php", "Grp=g&Obj=3",
                      {{"Txt", "lanterna|Lanterna|Uma lanterna|Ana|lant.png|*|t2|t3"}})),
            "*");
  EXPECT_EQ(Body(Get("MPgetobj.php", "Grp=g&Obj=3")),
            "*lanterna|Lanterna|Uma lanterna|Ana|lant.png|*|t2|t3|");
  // A short record is kept as eight fields.
  EXPECT_EQ(Body(Post("MPputobj.php", "Grp=g&Obj=0", {{"Txt", "chave|Chave"}})), "*");
  EXPECT_EQ(Body(Get("MPgetobj.php", "Grp=g&Obj=0")), "*chave|Chave|||||||");
  EXPECT_EQ(Body(Get("MPgetobj.php", "Grp=outro&Obj=3")), replies::kUnknownObject);
  for (const char* obj : {"-1", "x", "", "100000"}) {
    SCOPED_TRACE(obj);
    EXPECT_EQ(Body(Get("MPgetobj.php", std::string("Grp=g&Obj=") + obj)), replies::kBadObject);
    EXPECT_EQ(Body(Post("MPputobj.php", std::string("Grp=g&Obj=") + obj, {{"Txt", "a"}})),
              replies::kBadObject);
  }
}

TEST_P(ServiceSuite, ChatMessagesAreNumberedPerGroupFromOne) {
  Join("g", "Ana|praia|");
  const std::string ana = "Grupo=g&Posic=praia&Nick=Ana";
  EXPECT_EQ(Body(Get("MPgetmsg.php", ana + "&NuMsg=0")), "*");
  EXPECT_EQ(Body(Post("MPputmsg.php", ana, {{"Texto", "ol\xE1"}})), "*");
  EXPECT_EQ(Body(Post("MPputmsg.php", ana, {{"Texto", "duas\r\nlinhas"}})), "*");
  EXPECT_EQ(Body(Post("MPputmsg.php", "Grupo=h&Posic=sala&Nick=Bia", {{"Texto", "outro"}})), "*");
  EXPECT_EQ(Body(Post("MPputmsg.php", ana, {{"Texto", "tr\xEAs"}})), "*");

  EXPECT_EQ(Body(Get("MPgetmsg.php", ana + "&NuMsg=0")),
            "*|1\nAna\nol\xE1\n*|2\nAna\nduas  linhas\n*|3\nAna\ntr\xEAs");
  // Only messages above NuMsg: the client shows again one whose number equals its position.
  EXPECT_EQ(Body(Get("MPgetmsg.php", ana + "&NuMsg=2")), "*|3\nAna\ntr\xEAs");
  EXPECT_EQ(Body(Get("MPgetmsg.php", ana + "&NuMsg=3")), "*");
  EXPECT_EQ(Body(Get("MPgetmsg.php", ana + "&NuMsg=-5")).substr(0, 8), "*|1\nAna\n");
  EXPECT_EQ(Body(Get("MPgetmsg.php", "Grupo=h&Posic=x&Nick=Ana&NuMsg=0")), "*|1\nBia\noutro");
  // Sending is a sign of life: Bia is in group h now.
  EXPECT_EQ(Body(Get("MPgetjgs.php", "Grupo=h&Posic=x&Nick=")), "*\nBia (sala)");
}

TEST_P(ServiceSuite, ChatRefusalsAndLimits) {
  const std::vector<std::tuple<std::string, std::string, std::string_view>> cases = {
      {"Posic=p&Nick=Ana", "oi", replies::kNoGroup},
      {"Grupo=g&Posic=p&Nick=", "oi", replies::kNoNick},
      {"Grupo=g&Posic=p&Nick=Ana", "  ", replies::kEmptyMessage},
      {"Grupo=g&Posic=p&Nick=Ana", std::string(ServiceHandler::kMaxMessage + 1, 'm'),
       replies::kTooLong},
  };
  for (const auto& [query, text, reply] : cases) {
    SCOPED_TRACE(query);
    EXPECT_EQ(Body(Post("MPputmsg.php", query, {{"Texto", text}})), reply);
  }
  EXPECT_EQ(Body(Get("MPgetjgs.php", "Posic=p&Nick=Ana")), replies::kNoGroup);
  EXPECT_EQ(Body(Get("MPgetmsg.php", "Grupo=g&Posic=p&Nick=Ana&NuMsg=0")), "*");
}

TEST_P(ServiceSuite, APollReturnsTheNewestMessagesAndOldOnesAreDropped) {
  ServiceOptions options;
  options.keptMessages = 8;
  options.messagesPerPoll = 3;
  MakeHandler(options);
  const std::string ana = "Grupo=g&Posic=p&Nick=Ana";
  for (int i = 1; i <= 10; ++i)
    ASSERT_EQ(Body(Post("MPputmsg.php", ana, {{"Texto", "m" + std::to_string(i)}})), "*");
  EXPECT_EQ(Body(Get("MPgetmsg.php", ana + "&NuMsg=0")),
            "*|8\nAna\nm8\n*|9\nAna\nm9\n*|10\nAna\nm10");
  EXPECT_EQ(store_->MessagesAfter(game_, "g", 0, 100).front().number, 3);
  EXPECT_EQ(store_->MessagesAfter(game_, "g", 0, 100).size(), 8u);
}

TEST_P(ServiceSuite, DateAndTimeInTheLayoutThatDecdataCuts) {
  EXPECT_EQ(Body(Get("MPgetdtime.php", "Grp=g&Mdo=decdata")), "*09/12/2026 04:55:36");
  EXPECT_EQ(Body(Get("MPgetdtime.php", "Grp=g&Mdo=")), "*09/12/2026 04:55:36");
  EXPECT_EQ(Body(Get("MPgetdtime.php", "Grp=g&Mdo=data")), "*09/12/2026");
  EXPECT_EQ(Body(Get("MPgetdtime.php", "Grp=g&Mdo=hora")), "*04:55:36");
  EXPECT_EQ(Body(Get("MPgetdtime.php", "Mdo=decdata")), replies::kNoGroup);
}

TEST_P(ServiceSuite, UnknownAddressesAndMethods) {
  EXPECT_EQ(handler_->Handle({"GET", "/varneth/trovk/ONnada.php", {}, {}}).status, 404);
  EXPECT_EQ(handler_->Handle({"GET", "/", {}, {}}).status, 404);
  EXPECT_EQ(handler_->Handle({"GET", "/varneth/trovk/MPputmsg.php", {}, {}}).status, 405);
  EXPECT_EQ(handler_->Handle({"POST", "/varneth/trovk/ONqtdnotas.php", {}, {}}).status, 405);
  EXPECT_EQ(handler_->Handle({"POST", "/html/quendra/a/b", {}, {}}).status, 405);
}

INSTANTIATE_TEST_SUITE_P(Stores, ServiceSuite, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

// The game files, which come from the folder and not from the store.
class ServiceFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    store_ = OpenStore((folder_.path / "service.db").string());
    const auto files = folder_.path / "files";
    std::filesystem::create_directories(files / "jogo" / "pasta");
    std::filesystem::create_directories(files / "vazio");
    Write(files / "jogo" / "start.scp", "inicio\r\n");
    Write(files / "jogo" / "praia.png", std::string("\x89PNG\0\x01", 6));
    Write(files / "jogo" / ".oculto", "x");
    Write(folder_.path / "segredo.txt", "segredo");
    std::filesystem::create_symlink(folder_.path / "segredo.txt", files / "jogo" / "fora.txt");
    std::filesystem::create_symlink(folder_.path / "segredo.txt", files / "segredo");
    // 2026-01-02 03:04:05 UTC
    std::filesystem::last_write_time(files / "jogo" / "start.scp",
                                     std::chrono::file_clock::from_sys(std::chrono::sys_seconds(
                                         std::chrono::seconds(1767323045))));
    ServiceOptions options;
    options.filesFolder = files.string();
    handler_ = std::make_unique<ServiceHandler>(*store_, options);
  }
  static void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  ServiceReply Get(const std::string& path, const std::string& query = "") {
    return handler_->Handle({"GET", path, ParseQuery(query), {}});
  }

  TempFolder folder_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<ServiceHandler> handler_;
};

TEST_F(ServiceFiles, ListDateAndContents) {
  EXPECT_EQ(Get("/varneth/trovk/ONlstarq.php", "Pfx=jogo").body, "Ok!\npraia.png\nstart.scp");
  EXPECT_EQ(Get("/varneth/trovk/ONlstarq.php", "Pfx=vazio").body, "Ok!");
  EXPECT_EQ(Get("/varneth/trovk/ONlstarq.php", "Pfx=nenhum").body, replies::kNoFiles);
  EXPECT_EQ(Get("/varneth/trovk/ONlstarq.php", "Pfx=..").body, replies::kNoFiles);
  EXPECT_EQ(Get("/varneth/trovk/ONlstarq.php", "").body, replies::kNoGame);
  EXPECT_EQ(Get("/varneth/trovk/ONdatarq.php", "Pfx=jogo&Arq=start.scp").body, "2026-01-02");
  EXPECT_EQ(Get("/varneth/trovk/ONdatarq.php", "Pfx=jogo&Arq=nada.scp").body,
            replies::kUnknownFile);
  // The contents are streamed by the server from the file's real path.
  const ServiceReply png = Get("/html/quendra/jogo/praia.png");
  EXPECT_EQ(png.status, 200);
  EXPECT_EQ(png.filePath,
            std::filesystem::canonical(folder_.path / "files" / "jogo" / "praia.png"));
  EXPECT_EQ(png.body, "");
  EXPECT_EQ(png.contentType, "application/octet-stream");
}

// A game folder that is a link serves only when its real path lies inside the files folder.
TEST_F(ServiceFiles, AGameFolderLinkedOutsideServesNothing) {
  const auto files = folder_.path / "files";
  std::filesystem::create_directories(folder_.path / "fora");
  Write(folder_.path / "fora" / "segredo.txt", "segredo");
  std::filesystem::create_symlink(folder_.path / "fora", files / "g2");
  std::filesystem::create_symlink(files / "jogo", files / "apelido");
  std::filesystem::create_symlink(files, files / "raiz");
  EXPECT_EQ(Get("/html/quendra/g2/segredo.txt").status, 404);
  EXPECT_EQ(Get("/varneth/trovk/ONlstarq.php", "Pfx=g2").body, replies::kNoFiles);
  EXPECT_EQ(Get("/varneth/trovk/ONdatarq.php", "Pfx=g2&Arq=segredo.txt").body,
            replies::kUnknownFile);
  // The folder itself is no game either.
  EXPECT_EQ(Get("/varneth/trovk/ONlstarq.php", "Pfx=raiz").body, replies::kNoFiles);
  // A link to another game's folder inside it still serves.
  EXPECT_EQ(Get("/varneth/trovk/ONlstarq.php", "Pfx=apelido").body, "Ok!\npraia.png\nstart.scp");
  EXPECT_EQ(Get("/html/quendra/apelido/praia.png").status, 200);
}

TEST_F(ServiceFiles, NamesThatLeaveTheFolderAreRefused) {
  for (const char* path :
       {"/html/quendra/jogo/../segredo.txt", "/html/quendra/jogo/fora.txt",
        "/html/quendra/jogo/.oculto", "/html/quendra/jogo/pasta", "/html/quendra/jogo/pasta/x",
        "/html/quendra/../segredo.txt", "/html/quendra/jogo", "/html/quendra/jogo/",
        "/html/quendra//etc/passwd", "/html/quendra/jogo/..\\..\\segredo.txt",
        "/html/quendra/jogo/C:segredo.txt"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Get(path).status, 404);
  }
  for (const char* name : {"../segredo.txt", "fora.txt", "/etc/passwd", "..", ".oculto"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Get("/varneth/trovk/ONdatarq.php", std::string("Pfx=jogo&Arq=") + name).body,
              replies::kUnknownFile);
  }
  EXPECT_EQ(Get("/varneth/trovk/ONdatarq.php", "Pfx=..&Arq=segredo.txt").body,
            replies::kUnknownFile);
}

TEST(ServiceNames, PlainNames) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"start.scp", true},
      {"fala \xE9.png", true},
      {"", false},
      {".", false},
      {"..", false},
      {".oculto", false},
      {"a/b", false},
      {"a\\b", false},
      {"C:x", false},
      {"a\nb", false},
      {std::string("a\0b", 3), false},
      {std::string(255, 'n'), true},
      {std::string(256, 'n'), false},
  };
  for (const auto& [name, plain] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(IsPlainName(name), plain);
  }
}

TEST(ServiceQuery, ValuesAreDecodedAsBytes) {
  const FieldMap query =
      ParseQuery("Pfx=jogo&Autor=Ana+Lu&Cat=n%E3o%26sim&Jog=a%7Cb&x=%zz&&v&Pfx=2");
  EXPECT_EQ(query.at("Pfx"), "jogo");  // the first of two
  EXPECT_EQ(query.at("Autor"), "Ana Lu");
  EXPECT_EQ(query.at("Cat"), "n\xE3o&sim");
  EXPECT_EQ(query.at("Jog"), "a|b");
  EXPECT_EQ(query.at("x"), "%zz");
  EXPECT_EQ(query.at("v"), "");
  EXPECT_EQ(PercentDecode("/html/quendra/a%20b/c+d%2", false), "/html/quendra/a b/c+d%2");
}

TEST(ServiceRateLimit, EachAddressHasItsOwnBucket) {
  RateLimiter limiter(10, 2);  // 10 a second, 2 at once
  EXPECT_TRUE(limiter.Allow("a", 0));
  EXPECT_TRUE(limiter.Allow("a", 0));
  EXPECT_FALSE(limiter.Allow("a", 0));
  EXPECT_TRUE(limiter.Allow("b", 0));
  EXPECT_FALSE(limiter.Allow("a", 50));
  EXPECT_TRUE(limiter.Allow("a", 100));  // one token back after 100 ms
  EXPECT_FALSE(limiter.Allow("a", 100));
  RateLimiter unlimited(0, 0);
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(unlimited.Allow("a", 0));
}

// A store that fails: the reply is a server error, never an acknowledgement.
TEST(ServiceFailure, AFailingStoreGivesAServerError) {
  class BrokenStore : public Store {
    [[noreturn]] static void Fail() { throw StoreError("disk full"); }
    void SaveNote(const Note&) override { Fail(); }
    std::int64_t CountNotes(std::string_view, std::string_view) override { Fail(); }
    std::optional<std::string> LoadNote(std::string_view, std::string_view, std::int64_t) override {
      Fail();
    }
    bool Join(const MemberKey&, std::string_view, std::string_view, std::int64_t,
              std::int64_t) override {
      Fail();
    }
    void Leave(const MemberKey&) override { Fail(); }
    void Touch(const MemberKey&, std::string_view, std::optional<std::string_view>,
               std::int64_t) override {
      Fail();
    }
    std::vector<Member> Members(std::string_view, std::string_view, std::int64_t) override {
      Fail();
    }
    std::vector<std::string> Groups(std::string_view, std::int64_t) override { Fail(); }
    std::vector<std::string> ReadRegisters(std::string_view, std::string_view, std::int64_t,
                                           std::int64_t) override {
      Fail();
    }
    void WriteRegisters(std::string_view, std::string_view, std::int64_t,
                        const std::vector<std::string>&) override {
      Fail();
    }
    std::optional<std::string> ReadObject(std::string_view, std::string_view,
                                          std::int64_t) override {
      Fail();
    }
    void WriteObject(std::string_view, std::string_view, std::int64_t, std::string_view) override {
      Fail();
    }
    std::int64_t PostMessage(std::string_view, std::string_view, const ChatMessage&,
                             std::int64_t) override {
      Fail();
    }
    std::vector<ChatMessage> MessagesAfter(std::string_view, std::string_view, std::int64_t,
                                           std::int64_t) override {
      Fail();
    }
  } broken;
  ServiceHandler handler(broken, {});
  const ServiceReply reply = handler.Handle(
      {"POST", "/varneth/trovk/ONsavenota.php", ParseQuery("Pfx=a&Cat=b"), {{"Nota", "x"}}});
  EXPECT_EQ(reply.status, 503);
  EXPECT_EQ(reply.error, "disk full");
}

}  // namespace
}  // namespace varneth::service
