// The real varneth-service program: killed with SIGKILL while saving notes and restarted on the
// same SQLite file, stopped with SIGTERM, sent hostile requests, and run twice on one
// PostgreSQL database.
#include "service_process.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <atomic>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "service_fixture.h"

namespace varneth::service {
namespace {

using testing::TempFolder;

// The body of a GET, or "<failed>".
std::string GetText(httplib::Client& client, const std::string& path) {
  const auto result = client.Get(path);
  return result && result->status == 200 ? result->body : "<failed>";
}

bool SaveNote(httplib::Client& client, const std::string& game, const std::string& text) {
  const httplib::MultipartFormDataItems fields = {{"Nota", text, "", ""}};
  const auto result = client.Post(
      "/varneth/trovk/ONsavenota.php?Pfx=" + game + "&Codx=1&Autor=Ana&Cat=kill", fields);
  return result && result->status == 200 && result->body == "*";
}

TEST(ServiceProcessTest, EveryAcknowledgedNoteSurvivesSigkill) {
  TempFolder folder;
  const std::string db = (folder.path / "service.db").string();
  const std::string game = "kill";
  int acknowledged = 0;
  {
    ServiceProcess service(db);
    std::atomic<bool> stop = false;
    std::atomic<int> acks = 0;
    std::thread writer([&] {
      httplib::Client client = service.Client();
      for (int i = 0; !stop && i < 100000; ++i) {
        if (!SaveNote(client, game, "nota " + std::to_string(i))) break;
        acks = i + 1;
      }
    });
    while (acks < 200) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    service.Stop(SIGKILL);  // in the middle of the stream of saves
    stop = true;
    writer.join();
    acknowledged = acks;
  }
  ServiceProcess restarted(db);
  httplib::Client client = restarted.Client();
  const int count = std::stoi(GetText(client, "/varneth/trovk/ONqtdnotas.php?Pfx=kill&Cat=kill"));
  EXPECT_GE(count, acknowledged);
  EXPECT_LE(count, acknowledged + 1);  // the save in flight may have been written
  for (int i : {0, acknowledged / 2, acknowledged - 1}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(
        GetText(client, "/varneth/trovk/ONloadnota.php?Pfx=kill&Cat=kill&Num=" + std::to_string(i)),
        "nota " + std::to_string(i));
  }
  EXPECT_EQ(restarted.Stop(SIGTERM), 0);  // a clean stop exits with 0
}

TEST(ServiceProcessTest, HostileRequestsGetClearErrors) {
  TempFolder folder;
  ServiceProcess service((folder.path / "service.db").string());
  httplib::Client client = service.Client();
  // A body over the limit is refused before it is read whole.
  const auto big = client.Post("/varneth/trovk/ONsavenota.php?Pfx=a&Cat=b",
                               std::string(2 << 20, 'x'), "application/octet-stream");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->status, 413);
  EXPECT_EQ(GetText(client, "/varneth/trovk/ONqtdnotas.php?Pfx=a&Cat=b"), "0");
  // Quotes and SQL in values are texts like any other.
  const std::string injection = "x'%3B%20DROP%20TABLE%20notes%3B--";
  ASSERT_TRUE(SaveNote(client, injection, "1"));
  EXPECT_EQ(GetText(client, "/varneth/trovk/ONqtdnotas.php?Pfx=" + injection + "&Cat=kill"), "1");
  for (const char* path : {"/html/quendra/a/..%2F..%2Fservice.db", "/html/quendra/../service.db",
                           "/varneth/trovk/../../service.db", "/%00", "/varneth/trovk/%ZZ"}) {
    SCOPED_TRACE(path);
    const auto result = client.Get(path);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 404);
  }
  // A malformed query still gets an answer from the address.
  EXPECT_EQ(GetText(client, "/varneth/trovk/MPgetreg.php?Pfx=a&Grp=g&&=&Reg=%&Qtd=%FF"),
            "Registros fora da faixa.");
}

// Players keep their connections open for a whole session (the chat polls every second): more
// of them than the service has worker threads must still all be answered, without waiting for
// someone else's connection to close.
TEST(ServiceProcessTest, ManyKeptAliveConnectionsAreAllAnswered) {
  TempFolder folder;
  ServiceProcess service((folder.path / "service.db").string());
  std::vector<httplib::Client> players;
  for (int i = 0; i < 40; ++i) {
    players.push_back(service.Client());
    players.back().set_keep_alive(true);
    players.back().set_read_timeout(3, 0);
  }
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < players.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "round " << round << ", player " << i);
      EXPECT_EQ(GetText(players[i], "/varneth/trovk/ONqtdnotas.php?Pfx=a&Cat=b"), "0");
    }
  }
}

// scripts/service runs the given program without building, on the port asked for, with its
// store in the player's data folder, and the service stops cleanly on SIGTERM.
TEST(ServiceProcessTest, ServiceScriptRunsTheServiceWithGameFiles) {
  TempFolder folder;
  std::filesystem::create_directories(folder.path / "files" / "farol");
  std::ofstream(folder.path / "files" / "farol" / "aviso.txt") << "mar calmo";
  const std::string data = (folder.path / "data").string();
  ServiceProcess service({"/usr/bin/env", "VARNETH_SERVICE_BINARY=" VARNETH_SERVICE_BINARY,
                          "XDG_DATA_HOME=" + data, VARNETH_SERVICE_SCRIPT, "--port", "0", "--rate",
                          "0", "--files", (folder.path / "files").string()});
  httplib::Client client = service.Client();
  EXPECT_EQ(GetText(client, "/varneth/trovk/ONlstarq.php?Pfx=farol"), "Ok!\naviso.txt");
  EXPECT_EQ(GetText(client, "/html/quendra/farol/aviso.txt"), "mar calmo");
  ASSERT_TRUE(SaveNote(client, "farol", "guardada"));
  EXPECT_TRUE(std::filesystem::exists(data + "/varneth/service.db"));
  EXPECT_EQ(service.Stop(SIGTERM), 0);
}

TEST(ServiceProcessTest, TwoServicesShareOnePostgresDatabase) {
  if (testing::PostgresUrl().empty()) GTEST_SKIP() << testing::kNoPostgres;
  ServiceProcess first(testing::PostgresUrl());
  ServiceProcess second(testing::PostgresUrl());
  httplib::Client a = first.Client(), b = second.Client();
  const std::string game = testing::UniqueGame("dois");

  ASSERT_TRUE(SaveNote(a, game, "de um para o outro"));
  EXPECT_EQ(GetText(b, "/varneth/trovk/ONqtdnotas.php?Pfx=" + game + "&Cat=kill"), "1");
  EXPECT_EQ(GetText(b, "/varneth/trovk/ONloadnota.php?Pfx=" + game + "&Cat=kill&Num=0"),
            "de um para o outro");

  // Chat posts through both at once get distinct, increasing numbers.
  constexpr int kEach = 20;
  auto post = [&](const ServiceProcess& service, const std::string& nick) {
    httplib::Client client = service.Client();
    // Each joins through its own service and posts with the secret that the join set.
    const auto joined =
        client.Get("/varneth/trovk/MPentragrp.php?Pfx=" + game + "&Grp=g&Opc=in&Jog=" + nick);
    ASSERT_TRUE(joined && joined->body == "*");
    const std::string cookie = joined->get_header_value("Set-Cookie");
    const httplib::Headers headers = {{"Cookie", cookie.substr(0, cookie.find(';'))}};
    for (int i = 0; i < kEach; ++i) {
      const auto r =
          client.Post("/varneth/trovk/MPputmsg.php?Pfx=" + game + "&Grupo=g&Posic=p&Nick=" + nick,
                      headers, httplib::MultipartFormDataItems{{"Texto", "m", "", ""}});
      ASSERT_TRUE(r && r->body == "*");
    }
  };
  std::thread t1(post, std::cref(first), "Ana"), t2(post, std::cref(second), "Bia");
  t1.join();
  t2.join();
  const std::string poll =
      GetText(a, "/varneth/trovk/MPgetmsg.php?Pfx=" + game + "&Grupo=g&Posic=p&Nick=Ana&NuMsg=0");
  std::vector<int> numbers;
  for (std::size_t at = poll.find("*|"); at != std::string::npos; at = poll.find("*|", at + 2))
    numbers.push_back(std::stoi(poll.substr(at + 2)));
  ASSERT_EQ(numbers.size(), 2u * kEach) << poll;
  for (int i = 0; i < 2 * kEach; ++i) EXPECT_EQ(numbers[i], i + 1);
}

}  // namespace
}  // namespace varneth::service
