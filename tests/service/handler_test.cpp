// Every address of the service, through the handler, over each store: one suite, run against
// SQLite always and against PostgreSQL when scripts/test provides one.
#include "service/handler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "service/members.h"
#include "service/rate_limiter.h"
#include "service_fixture.h"

namespace varneth::service {
namespace {

using testing::TempFolder;

// 2026-12-09 04:55:36 UTC.
constexpr std::int64_t kStart = 1796792136;

// Fixture run once per store name given at the end of the document, so every test below checks the
// SQLite store and, when a connection is configured, the PostgreSQL one. Each test gets its own
// folder, its own store and a game name from testing::UniqueGame, and every request it sends
// carries that game as Pfx. Time stands still at now_ until a test moves it.
class ServiceSuite : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    // The date reply formats the handler's clock as local time, so fixing the zone to UTC makes
    // the expected day and hour the same on every machine; tzset applies the new TZ to the C
    // library's time conversions.
    setenv("TZ", "UTC", 1);
    tzset();
    if (GetParam() == "postgresql") {
      // Skipping here ends SetUp early, so no store is opened and the test body does not run.
      if (testing::PostgresUrl().empty()) GTEST_SKIP() << testing::kNoPostgres;
      store_ = OpenStore(testing::PostgresUrl());
    } else {
      // A new database file inside the test's own folder, so each test starts with an empty SQLite
      // store.
      store_ = OpenStore((folder_.path / "service.db").string());
    }
    game_ = testing::UniqueGame("jogo");
    // Default options; tests that need other limits call MakeHandler again, which replaces the
    // handler but keeps the store and everything already written to it.
    MakeHandler({});
  }

  void MakeHandler(ServiceOptions options) {
    // The handler's clock reads now_ through the captured this, so a test moves time by adding to
    // now_ and never sleeps; the handler must not outlive the fixture.
    options.clock = [this] { return now_; };
    options.filesFolder = (folder_.path / "files").string();
    // The handler is given *store_, so the store must outlive it; handler_ is declared after
    // store_, so it is destroyed first.
    handler_ = std::make_unique<ServiceHandler>(*store_, options);
  }

  // `query` is written as a client sends it, with "Pfx=" + the test's game in front; `secret`
  // goes in the cookie, as the client's cookie engine sends it after a join.
  ServiceReply Get(const std::string& address, const std::string& query,
                   const std::string& secret = "") {
    // A GET carries no form fields; all its input is in the query.
    return handler_->Handle(Request("GET", address, query, {}, secret));
  }
  ServiceReply Post(const std::string& address, const std::string& query, FieldMap fields,
                    const std::string& secret = "") {
    return handler_->Handle(Request("POST", address, query, std::move(fields), secret));
  }
  ServiceRequest Request(const std::string& method, const std::string& address,
                         const std::string& query, FieldMap fields, const std::string& secret) {
    // Every path goes under the service prefix, and the query always opens with the game: query
    // "Cat=a" becomes "Pfx=<game>&Cat=a", and an empty query adds no "&".
    ServiceRequest request{method, "/varneth/trovk/" + address,
                           ParseQuery("Pfx=" + game_ + (query.empty() ? "" : "&" + query)),
                           std::move(fields)};
    // Another cookie comes first, so the handler has to find its own one in the list; an empty
    // secret sends no cookie header at all.
    if (!secret.empty()) request.headers["cookie"] = "outro=1; varneth_membro=" + secret;
    // The client address is what the per-address join limit counts.
    request.clientAddress = clientAddress_;
    return request;
  }
  // Refusals also come back with status 200 and a reply text, so tests compare the body with a
  // replies:: constant; the status check is non-fatal and the body is still returned.
  std::string Body(const ServiceReply& reply) {
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.body;
  }
  // The secret that a reply's Set-Cookie hands out; empty without one.
  static std::string SecretSet(const ServiceReply& reply) {
    // Takes the value between the cookie's name and the first ';'. Without a ';', find gives npos,
    // and npos minus the prefix length is still large enough for substr to take the rest.
    for (const auto& [name, value] : reply.headers) {
      const std::string prefix = "varneth_membro=";
      if (name == "Set-Cookie" && value.starts_with(prefix))
        return value.substr(prefix.size(), value.find(';') - prefix.size());
    }
    // No matching Set-Cookie header: empty string, which later sends no cookie.
    return "";
  }
  // Joins and returns the member's secret.
  std::string Join(const std::string& group, const std::string& jog) {
    const ServiceReply reply = Get("MPentragrp.php", "Grp=" + group + "&Opc=in&Jog=" + jog);
    // A join that works answers a bare "*".
    EXPECT_EQ(Body(reply), "*");
    return SecretSet(reply);
  }

  TempFolder folder_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<ServiceHandler> handler_;
  std::string game_;
  // Tests change this between requests to act as a second client; the join cap is counted for each
  // address.
  std::string clientAddress_ = "192.0.2.1";
  // Fixed start time; every expiry and last-seen check below is counted in seconds from here.
  std::int64_t now_ = kStart;
};

// Three notes in one category and one in another; numbers count within a category, from zero, in
// the order the notes were saved.
TEST_P(ServiceSuite, NotesAreNumberedFromZeroOldestFirstPerCategory) {
  for (const char* text : {"primeira", "ol\xE1 mundo", "terceira"})
    EXPECT_EQ(Body(Post("ONsavenota.php", "Codx=123&Autor=Ana_Lu&Cat=avisos", {{"Nota", text}})),
              "*");
  // The Codx parameter differs between the posts, and nothing below depends on it.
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
  // Built without the Request helper so that no Pfx is sent.
  const ServiceReply noGame =
      handler_->Handle({"GET", "/varneth/trovk/ONqtdnotas.php", ParseQuery("Cat=a"), {}});
  EXPECT_EQ(noGame.body, replies::kNoGame);
  // One byte over kMaxNote is refused as too long.
  EXPECT_EQ(Body(Post("ONsavenota.php", "Cat=a&Autor=x",
                      {{"Nota", std::string(ServiceHandler::kMaxNote + 1, 'a')}})),
            replies::kTooLong);
  // An author of 101 bytes is refused the same way.
  EXPECT_EQ(Body(Post("ONsavenota.php", "Cat=a&Autor=" + std::string(101, 'b'), {{"Nota", "x"}})),
            replies::kTooLong);
  // The refused writes left nothing behind in the category.
  EXPECT_EQ(Body(Get("ONqtdnotas.php", "Cat=a")), "0");
}

TEST_P(ServiceSuite, GroupsAreMadeAtTheFirstJoinAndListTheirPlayers) {
  // With no groups the list is "*" alone.
  EXPECT_EQ(Body(Get("MPgetgrupos.php", "")), "*");
  const std::string ana = Join("norte", "Ana|praia|vermelho");
  const std::string bia = Join("norte", "Bia|farol|");
  Join("sul", "Caio|gruta|x");
  // Each group name is followed by "|", and two joins to one group give one entry.
  EXPECT_EQ(Body(Get("MPgetgrupos.php", "")), "*norte|sul|");
  // Each player is "nick:position:third|", taken from the three "|"-separated parts of Jog; an
  // empty third part leaves the entry ending in ":|".
  EXPECT_EQ(Body(Get("MPgetjogadores.php", "Grp=norte")), "*Ana:praia:vermelho|Bia:farol:|");

  // The same nickname twice in one group is refused; in another group it is free.
  EXPECT_EQ(Body(Get("MPentragrp.php", "Grp=norte&Opc=in&Jog=Ana|torre|")), replies::kNickTaken);
  Join("sul", "Ana|torre|");

  // The member's own secret updates both position and third part; the list at 345 shows the new
  // values.
  EXPECT_EQ(Body(Get("MPputjogpos.php", "Grp=norte&Jog=Bia|torre|azul", bia)), "*");
  EXPECT_EQ(Body(Get("MPentragrp.php", "Grp=norte&Opc=out&Jog=Ana|praia|", ana)), "*");
  EXPECT_EQ(Body(Get("MPgetjogadores.php", "Grp=norte")), "*Bia:torre:azul|");
  // Leaving freed the nickname at once, without waiting for expiry.
  Join("norte", "Ana|praia|");  // free again once she left

  // Separators inside names cannot split a list entry.
  Join("norte", "Di:a|sala%0Ade|x|y");
  EXPECT_EQ(Body(Get("MPgetjogadores.php", "Grp=norte")),
            "*Ana:praia:|Bia:torre:azul|Di a:sala de:x y|");
}

TEST_P(ServiceSuite, JoinAndPositionRefusals) {
  // Missing group, empty or missing nickname, unknown option, a group name of 101 bytes and a
  // position of 201 bytes, each with its own reply.
  const std::vector<std::pair<std::string, std::string_view>> cases = {
      {"Opc=in&Jog=Ana|praia|", replies::kNoGroup},
      {"Grp=g&Opc=in&Jog=|praia|", replies::kNoNick},
      {"Grp=g&Opc=in", replies::kNoNick},
      {"Grp=g&Opc=talvez&Jog=Ana|praia|", replies::kBadOption},
      {"Grp=" + std::string(101, 'g') + "&Opc=in&Jog=Ana", replies::kTooLong},
      {"Grp=g&Opc=in&Jog=Ana|" + std::string(201, 'p'), replies::kTooLong},
  };
  // Every case is sent without a secret; all are refused before any membership question arises.
  for (const auto& [query, reply] : cases) {
    SCOPED_TRACE(query);
    EXPECT_EQ(Body(Get("MPentragrp.php", query)), reply);
  }
  // A position update with an empty nickname is refused even without a secret.
  EXPECT_EQ(Body(Get("MPputjogpos.php", "Grp=g&Jog=")), replies::kNoNick);
  EXPECT_EQ(Body(Get("MPgetjogadores.php", "")), replies::kNoGroup);
  // No refused join made a group.
  EXPECT_EQ(Body(Get("MPgetgrupos.php", "")), "*");
}

TEST_P(ServiceSuite, MembersWhoStopPollingExpireAfterTwoMinutes) {
  const std::string ana = Join("g", "Ana|praia|");
  const std::string bia = Join("g", "Bia|praia|");
  // Both members were last seen at join time; at +100 only the second one refreshes.
  now_ += 100;
  // A position and a chat poll each keep a member alive.
  EXPECT_EQ(Body(Get("MPputjogpos.php", "Grp=g&Jog=Bia|farol|", bia)), "*");
  // At +120 the first member is still listed and her nickname still taken, so a member seen
  // exactly 120 s ago counts as present.
  now_ += 20;  // Ana last seen exactly 120 s ago: still there
  EXPECT_EQ(Body(Get("MPgetjogadores.php", "Grp=g")), "*Ana:praia:|Bia:farol:|");
  EXPECT_EQ(Body(Get("MPentragrp.php", "Grp=g&Opc=in&Jog=Ana|torre|")), replies::kNickTaken);
  // One second later, 121 s, she is gone from the list.
  now_ += 1;
  EXPECT_EQ(Body(Get("MPgetjogadores.php", "Grp=g")), "*Bia:farol:|");
  // The chat poll names the members as "nick (position)" lines after "*"; the expired one is
  // missing.
  EXPECT_EQ(Body(Get("MPgetjgs.php", "Grupo=g&Posic=sala&Nick=Bia", bia)), "*\nBia (sala)");
  // Ana's secret ended with her: it no longer acts for her.
  EXPECT_EQ(Body(Post("MPputreg.php", "Grp=g&Reg=0&Qtd=1", {{"Txt", "x"}}, ana)),
            replies::kNotMember);
  // The poll at 121 refreshed the second member (21 s old is over the 10 s refresh age), so at 231
  // she is 110 s old and the group is still listed; at 242 she is 121 s old and a group with no
  // live member drops out of the list.
  now_ += 110;
  EXPECT_EQ(Body(Get("MPgetgrupos.php", "")), "*g|");
  now_ += 11;
  EXPECT_EQ(Body(Get("MPgetgrupos.php", "")), "*");
  // An expired nickname can be taken by the next player who joins.
  Join("g", "Ana|torre|");
  EXPECT_EQ(Body(Get("MPgetjogadores.php", "Grp=g")), "*Ana:torre:|");
}

// A member's last-seen time is written when it moves, or when the time is 10 s old: not at
// every poll of the chat, which comes every second.
TEST_P(ServiceSuite, PollsWriteTheLastSeenTimeOnlyWhenItGetsOld) {
  const std::string ana = Join("g", "Ana|praia|");
  // Reads the stored last-seen time as seconds from the start, or -1 unless the store lists
  // exactly one member.
  const auto lastSeen = [&] {
    const auto members = store_->Members(game_, "g", 0);
    return members.size() == 1 ? members.front().lastSeen - kStart : -1;
  };
  const std::string poll = "MPgetjgs.php", position = "MPputjogpos.php";
  struct Step {
    std::int64_t later;
    std::string address, query;
    std::int64_t seen;  // the stored last-seen time afterwards, from the start
  };
  // Trace: t=1 and t=10 polls leave 0 (10 s old is not yet old); t=11 writes 11; t=12 polls from a
  // new position and writes at once; t=13 sends the same position and third part and writes
  // nothing; t=14 changes the third part and writes; t=15 moves and writes.
  const std::vector<Step> steps = {
      {1, poll, "Grupo=g&Posic=praia&Nick=Ana", 0},  {9, poll, "Grupo=g&Posic=praia&Nick=Ana", 0},
      {1, poll, "Grupo=g&Posic=praia&Nick=Ana", 11}, {1, poll, "Grupo=g&Posic=farol&Nick=Ana", 12},
      {1, position, "Grp=g&Jog=Ana|farol|", 12},     {1, position, "Grp=g&Jog=Ana|farol|x", 14},
      {1, position, "Grp=g&Jog=Ana|torre|x", 15},
  };
  for (const Step& step : steps) {
    now_ += step.later;
    SCOPED_TRACE(step.query + " at " + std::to_string(now_ - kStart));
    // Only the first byte is checked, since the poll's reply also lists the members.
    EXPECT_EQ(Body(Get(step.address, step.query, ana)).substr(0, 1), "*");
    EXPECT_EQ(lastSeen(), step.seen);
  }
  // Polling every 7 s for ten minutes, she never drops out of the list.
  for (int i = 0; i < 90; ++i) {
    now_ += 7;
    ASSERT_EQ(Body(Get(poll, "Grupo=g&Posic=torre&Nick=Ana", ana)), "*\nAna (torre)") << i;
    ASSERT_GE(lastSeen(), now_ - kStart - 10) << i;
  }
}

TEST_P(ServiceSuite, GroupRegistersRoundTrip) {
  const std::string ana = Join("g", "Ana|praia|");
  // Shadows the fixture's Post so that every write here carries the member's secret; the qualified
  // call still reaches the fixture's version.
  const auto Post = [&](const std::string& address, const std::string& query, FieldMap fields) {
    return ServiceSuite::Post(address, query, std::move(fields), ana);
  };
  // Three values, split on "|", go into registers 10, 11 and 12.
  EXPECT_EQ(Body(Post("MPputreg.php", "Grp=g&Reg=10&Qtd=3", {{"Txt", "a|b\xE9|c"}})), "*");
  // Values come back joined by "|" after "*": registers 9 and 13 are empty, so the read is "" a bé
  // c "" joined, that is "|a|bé|c|".
  EXPECT_EQ(Body(Get("MPgetreg.php", "Grp=g&Reg=9&Qtd=5")), "*|a|b\xE9|c|");
  // Fewer values than the count empty the rest; the last register keeps any further "|".
  EXPECT_EQ(Body(Post("MPputreg.php", "Grp=g&Reg=11&Qtd=3", {{"Txt", "x"}})), "*");
  // Three parts for two registers: 20 gets "p" and 21 keeps "q|r", so reading both gives back
  // "p|q|r".
  EXPECT_EQ(Body(Post("MPputreg.php", "Grp=g&Reg=20&Qtd=2", {{"Txt", "p|q|r"}})), "*");
  EXPECT_EQ(Body(Get("MPgetreg.php", "Grp=g&Reg=10&Qtd=3")), "*a|x|");
  EXPECT_EQ(Body(Get("MPgetreg.php", "Grp=g&Reg=20&Qtd=2")), "*p|q|r");
  // Registers of a group never written, or far from any written one, read as one empty value.
  EXPECT_EQ(Body(Get("MPgetreg.php", "Grp=outro&Reg=10&Qtd=1")), "*");
  EXPECT_EQ(Body(Get("MPgetreg.php", "Grp=g&Reg=99999&Qtd=1")), "*");

  // Refused ranges: count 0, count 1001, negative start, 99999 with count 2 (99999 with count 1
  // passed above), non-numeric start, missing count, and a start at the largest 64-bit value. Read
  // and write answer alike.
  for (const char* range : {"Reg=0&Qtd=0", "Reg=0&Qtd=1001", "Reg=-1&Qtd=1", "Reg=99999&Qtd=2",
                            "Reg=abc&Qtd=1", "Reg=1", "Reg=9223372036854775807&Qtd=1"}) {
    SCOPED_TRACE(range);
    EXPECT_EQ(Body(Get("MPgetreg.php", std::string("Grp=g&") + range)), replies::kBadRange);
    EXPECT_EQ(Body(Post("MPputreg.php", std::string("Grp=g&") + range, {{"Txt", "z"}})),
              replies::kBadRange);
  }
  // A value one byte over kMaxRegisters is too long.
  EXPECT_EQ(Body(Post("MPputreg.php", "Grp=g&Reg=0&Qtd=1",
                      {{"Txt", std::string(ServiceHandler::kMaxRegisters + 1, 'v')}})),
            replies::kTooLong);
  // No group in the query.
  EXPECT_EQ(Body(Get("MPgetreg.php", "Reg=0&Qtd=1")), replies::kNoGroup);
}

TEST_P(ServiceSuite, GroupObjectsRoundTrip) {
  const std::string ana = Join("g", "Ana|praia|");
  const auto Post = [&](const std::string& address, const std::string& query, FieldMap fields) {
    return ServiceSuite::Post(address, query, std::move(fields), ana);
  };
  // Nothing written yet under that number.
  EXPECT_EQ(Body(Get("MPgetobj.php", "Grp=g&Obj=3")), replies::kUnknownObject);
  // A full record of eight "|"-separated fields.
  EXPECT_EQ(Body(Post("MPputobj.php", "Grp=g&Obj=3",
                      {{"Txt", "lanterna|Lanterna|Uma lanterna|Ana|lant.png|*|t2|t3"}})),
            "*");
  // Read back with a "|" after each field, the last one included.
  EXPECT_EQ(Body(Get("MPgetobj.php", "Grp=g&Obj=3")),
            "*lanterna|Lanterna|Uma lanterna|Ana|lant.png|*|t2|t3|");
  // A short record is kept as eight fields.
  EXPECT_EQ(Body(Post("MPputobj.php", "Grp=g&Obj=0", {{"Txt", "chave|Chave"}})), "*");
  EXPECT_EQ(Body(Get("MPgetobj.php", "Grp=g&Obj=0")), "*chave|Chave|||||||");
  // Objects belong to their group.
  EXPECT_EQ(Body(Get("MPgetobj.php", "Grp=outro&Obj=3")), replies::kUnknownObject);
  // Negative, non-numeric, empty and 100000 are all refused as bad numbers, for reads and writes.
  for (const char* obj : {"-1", "x", "", "100000"}) {
    SCOPED_TRACE(obj);
    EXPECT_EQ(Body(Get("MPgetobj.php", std::string("Grp=g&Obj=") + obj)), replies::kBadObject);
    EXPECT_EQ(Body(Post("MPputobj.php", std::string("Grp=g&Obj=") + obj, {{"Txt", "a"}})),
              replies::kBadObject);
  }
}

TEST_P(ServiceSuite, ChatMessagesAreNumberedPerGroupFromOne) {
  const std::string anaSecret = Join("g", "Ana|praia|");
  const std::string biaSecret = Join("h", "Bia|gruta|");
  const std::string ana = "Grupo=g&Posic=praia&Nick=Ana";
  // No messages yet: "*" alone.
  EXPECT_EQ(Body(Get("MPgetmsg.php", ana + "&NuMsg=0")), "*");
  EXPECT_EQ(Body(Post("MPputmsg.php", ana, {{"Texto", "ol\xE1"}}, anaSecret)), "*");
  EXPECT_EQ(Body(Post("MPputmsg.php", ana, {{"Texto", "duas\r\nlinhas"}}, anaSecret)), "*");
  EXPECT_EQ(
      Body(Post("MPputmsg.php", "Grupo=h&Posic=sala&Nick=Bia", {{"Texto", "outro"}}, biaSecret)),
      "*");
  EXPECT_EQ(Body(Post("MPputmsg.php", ana, {{"Texto", "tr\xEAs"}}, anaSecret)), "*");

  // Each message is "*|number\nnick\ntext", joined by newlines; CR LF in the text became two
  // spaces. The message posted in the other group took that group's own number 1, so this one's
  // third is number 3.
  EXPECT_EQ(Body(Get("MPgetmsg.php", ana + "&NuMsg=0")),
            "*|1\nAna\nol\xE1\n*|2\nAna\nduas  linhas\n*|3\nAna\ntr\xEAs");
  // Only messages above NuMsg: the client shows again one whose number equals its position.
  EXPECT_EQ(Body(Get("MPgetmsg.php", ana + "&NuMsg=2")), "*|3\nAna\ntr\xEAs");
  EXPECT_EQ(Body(Get("MPgetmsg.php", ana + "&NuMsg=3")), "*");
  // A negative NuMsg reads from the first message.
  EXPECT_EQ(Body(Get("MPgetmsg.php", ana + "&NuMsg=-5")).substr(0, 8), "*|1\nAna\n");
  // Reading another group's chat under a nickname that is not a member there still works: reads
  // are open.
  EXPECT_EQ(Body(Get("MPgetmsg.php", "Grupo=h&Posic=x&Nick=Ana&NuMsg=0")), "*|1\nBia\noutro");
  // Sending tells where the member is; the list without a nickname is open to all.
  EXPECT_EQ(Body(Get("MPgetjgs.php", "Grupo=h&Posic=x&Nick=")), "*\nBia (sala)");
}

TEST_P(ServiceSuite, ChatRefusalsAndLimits) {
  // Each case is refused before any check of a secret, since none is sent: missing group, empty
  // nickname, a text of blanks, one byte over kMaxMessage.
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
  // None of the refused posts was stored.
  EXPECT_EQ(Body(Get("MPgetmsg.php", "Grupo=g&Posic=p&Nick=Ana&NuMsg=0")), "*");
}

TEST_P(ServiceSuite, APollReturnsTheNewestMessagesAndOldOnesAreDropped) {
  // Eight messages kept per group, three sent by one poll.
  ServiceOptions options;
  options.keptMessages = 8;
  options.messagesPerPoll = 3;
  MakeHandler(options);
  const std::string secret = Join("g", "Ana|p|");
  const std::string ana = "Grupo=g&Posic=p&Nick=Ana";
  for (int i = 1; i <= 10; ++i)
    ASSERT_EQ(Body(Post("MPputmsg.php", ana, {{"Texto", "m" + std::to_string(i)}}, secret)), "*");
  // Ten messages posted; a poll from 0 gets the newest three, 8 to 10, not the oldest.
  EXPECT_EQ(Body(Get("MPgetmsg.php", ana + "&NuMsg=0")),
            "*|8\nAna\nm8\n*|9\nAna\nm9\n*|10\nAna\nm10");
  // The store dropped messages 1 and 2 and keeps eight, numbered 3 to 10, so numbers are not
  // reused after dropping.
  EXPECT_EQ(store_->MessagesAfter(game_, "g", 0, 100).front().number, 3);
  EXPECT_EQ(store_->MessagesAfter(game_, "g", 0, 100).size(), 8u);
}

TEST_P(ServiceSuite, DateAndTimeInTheLayoutThatDecdataCuts) {
  // "decdata" and an empty Mdo give day/month/year and hour:minute:second, "data" only the date,
  // "hora" only the time; all need the group.
  EXPECT_EQ(Body(Get("MPgetdtime.php", "Grp=g&Mdo=decdata")), "*09/12/2026 04:55:36");
  EXPECT_EQ(Body(Get("MPgetdtime.php", "Grp=g&Mdo=")), "*09/12/2026 04:55:36");
  EXPECT_EQ(Body(Get("MPgetdtime.php", "Grp=g&Mdo=data")), "*09/12/2026");
  EXPECT_EQ(Body(Get("MPgetdtime.php", "Grp=g&Mdo=hora")), "*04:55:36");
  EXPECT_EQ(Body(Get("MPgetdtime.php", "Mdo=decdata")), replies::kNoGroup);
}

TEST_P(ServiceSuite, UnknownAddressesAndMethods) {
  // Unknown service names and paths outside the service answer 404.
  EXPECT_EQ(handler_->Handle({"GET", "/varneth/trovk/ONnada.php", {}, {}}).status, 404);
  EXPECT_EQ(handler_->Handle({"GET", "/", {}, {}}).status, 404);
  // The message write takes only POST, the note count only GET, and file paths only GET; a wrong
  // method answers 405.
  EXPECT_EQ(handler_->Handle({"GET", "/varneth/trovk/MPputmsg.php", {}, {}}).status, 405);
  EXPECT_EQ(handler_->Handle({"POST", "/varneth/trovk/ONqtdnotas.php", {}, {}}).status, 405);
  EXPECT_EQ(handler_->Handle({"POST", "/html/quendra/a/b", {}, {}}).status, 405);
}

// A join hands out a secret in a cookie; every request that acts for the member needs it, and
// without it changes nothing. Reads stay open to all.
TEST_P(ServiceSuite, MembersActOnlyWithTheirOwnSecret) {
  const ServiceReply joined = Get("MPentragrp.php", "Grp=g&Opc=in&Jog=Ana|praia|");
  ASSERT_EQ(Body(joined), "*");
  // The join answers exactly one header, the cookie.
  ASSERT_EQ(joined.headers.size(), 1u);
  EXPECT_EQ(joined.headers[0].first, "Set-Cookie");
  // The cookie is sent for every path and kept from page scripts.
  EXPECT_NE(joined.headers[0].second.find("; Path=/; HttpOnly"), std::string::npos);
  const std::string ana = SecretSet(joined);
  // 64 characters, read here as hex for 256 bits.
  EXPECT_EQ(ana.size(), 64u);  // 256 bits
  // The store keeps only the secret's hash.
  EXPECT_EQ(store_->MemberBySecret(game_, "g", ana, 0), std::nullopt);
  EXPECT_EQ(store_->MemberBySecret(game_, "g", SecretHash(ana), 0)->nick, "Ana");
  const std::string bia = Join("g", "Bia|farol|");
  EXPECT_NE(ana, bia);
  EXPECT_EQ(Body(Post("MPputreg.php", "Grp=g&Reg=1&Qtd=1", {{"Txt", "antes"}}, ana)), "*");

  std::string wrong = ana;
  // Changing the first character to 'b' if it is 'a' and to 'a' otherwise always gives a different
  // secret of the same length.
  wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
  // No secret, a near miss, another member's valid secret, and one that is not hex.
  for (const std::string& secret : {std::string(), wrong, bia, std::string("nao-hex")}) {
    SCOPED_TRACE("secret " + secret);
    // Leaving, moving, posting and polling the chat in the first member's name are each refused
    // with any of these secrets.
    const std::vector<ServiceReply> refused = {
        Get("MPentragrp.php", "Grp=g&Opc=out&Jog=Ana|praia|", secret),
        Get("MPputjogpos.php", "Grp=g&Jog=Ana|longe|outra", secret),
        Post("MPputmsg.php", "Grupo=g&Posic=p&Nick=Ana", {{"Texto", "sou a Ana"}}, secret),
        Get("MPgetjgs.php", "Grupo=g&Posic=longe&Nick=Ana", secret),
    };
    for (const ServiceReply& reply : refused) EXPECT_EQ(Body(reply), replies::kNotMember);
    // The second member's secret is valid for the group, so her group-wide writes would succeed
    // and change register 1 and object 1, breaking the checks at 588 and 589.
    if (secret != bia) {  // Bia may write the group's registers and objects; strangers may not
      EXPECT_EQ(Body(Post("MPputreg.php", "Grp=g&Reg=1&Qtd=1", {{"Txt", "depois"}}, secret)),
                replies::kNotMember);
      EXPECT_EQ(Body(Post("MPputobj.php", "Grp=g&Obj=1", {{"Txt", "x"}}, secret)),
                replies::kNotMember);
    }
  }
  // Nothing changed, and the reads answered everyone all along.
  EXPECT_EQ(Body(Get("MPgetjogadores.php", "Grp=g")), "*Ana:praia:|Bia:farol:|");
  // Register 1 still holds the value written before the refused writes.
  EXPECT_EQ(Body(Get("MPgetreg.php", "Grp=g&Reg=1&Qtd=1")), "*antes");
  EXPECT_EQ(Body(Get("MPgetobj.php", "Grp=g&Obj=1")), replies::kUnknownObject);
  EXPECT_EQ(Body(Get("MPgetmsg.php", "Grupo=g&Posic=p&Nick=Ana&NuMsg=0")), "*");

  // A secret acts in its own group only.
  Join("h", "Caio|gruta|");
  EXPECT_EQ(Body(Post("MPputreg.php", "Grp=h&Reg=1&Qtd=1", {{"Txt", "x"}}, ana)),
            replies::kNotMember);

  // The secret ends when its member leaves.
  EXPECT_EQ(Body(Get("MPentragrp.php", "Grp=g&Opc=out&Jog=Ana|praia|", ana)), "*");
  EXPECT_EQ(Body(Post("MPputreg.php", "Grp=g&Reg=1&Qtd=1", {{"Txt", "x"}}, ana)),
            replies::kNotMember);
  EXPECT_EQ(Body(Get("MPentragrp.php", "Grp=g&Opc=out&Jog=Ana|praia|", ana)), replies::kNotMember);
  EXPECT_EQ(Body(Get("MPgetjogadores.php", "Grp=g")), "*Bia:farol:|");
  // Only the group's objects that the client hands back right after leaving still go, for a
  // moment, without bringing her back.
  EXPECT_EQ(Body(Post("MPputobj.php", "Grp=g&Obj=1", {{"Txt", "chave"}}, ana)), "*");
  now_ += 25;
  EXPECT_EQ(Body(Post("MPputobj.php", "Grp=g&Obj=1", {{"Txt", "chave"}}, ana)), "*");
  EXPECT_EQ(Body(Get("MPgetjogadores.php", "Grp=g")), "*Bia:farol:|");
  // At 31 s after leaving the object write is refused, so the window closes between 25 and 31 s.
  now_ += 6;
  EXPECT_EQ(Body(Post("MPputobj.php", "Grp=g&Obj=1", {{"Txt", "x"}}, ana)), replies::kNotMember);
  // Object 1 keeps the last accepted record, padded to eight fields.
  EXPECT_EQ(Body(Get("MPgetobj.php", "Grp=g&Obj=1")), "*chave||||||||");
  // A new join hands out a new secret; the old one stays refused.
  const std::string again = Join("g", "Ana|praia|");
  EXPECT_NE(again, ana);
  EXPECT_EQ(Body(Get("MPputjogpos.php", "Grp=g&Jog=Ana|torre|", ana)), replies::kNotMember);
  EXPECT_EQ(Body(Get("MPputjogpos.php", "Grp=g&Jog=Ana|torre|", again)), "*");
}

// Look-alike nicknames are one member: case, blanks and no-break spaces at the ends do not count.
TEST_P(ServiceSuite, LookAlikeNicknamesAreOneMember) {
  // %A0 decodes to a no-break space byte before the nickname, and a blank follows it.
  const std::string ana = Join("g", "%A0Ana |praia|");
  Join("g", "\xC9lio|farol|");
  // Case, '+' decoded to a blank, no-break spaces at either end, and the lower-case of the
  // accented capital in the second join are all the same nickname.
  for (const char* nick : {"Ana", "ana", "ANA ", "ana%A0", "%A0%A0aNa", "+ana+", "\xE9lio"}) {
    SCOPED_TRACE(nick);
    EXPECT_EQ(Body(Get("MPentragrp.php", std::string("Grp=g&Opc=in&Jog=") + nick + "|x|")),
              replies::kNickTaken);
  }
  // Shown without the blanks around it; any spelling of it acts for the member.
  EXPECT_EQ(Body(Get("MPgetjogadores.php", "Grp=g")), "*Ana:praia:|\xC9lio:farol:|");
  // Another spelling with the member's secret moves her.
  EXPECT_EQ(Body(Get("MPputjogpos.php", "Grp=g&Jog=aNA%A0|torre|", ana)), "*");
  EXPECT_EQ(Body(Post("MPputmsg.php", "Grupo=g&Posic=torre&Nick=ANA", {{"Texto", "oi"}}, ana)),
            "*");
  // The message shows the stored nickname, not the spelling used to send it.
  EXPECT_EQ(Body(Get("MPgetmsg.php", "Grupo=g&Posic=p&Nick=&NuMsg=0")), "*|1\nAna\noi");
  // Blanks inside a nickname make another one; a nickname of blanks is none.
  Join("g", "A na|x|");
  // A no-break space plus a blank trims to nothing: no nickname.
  EXPECT_EQ(Body(Get("MPentragrp.php", "Grp=g&Opc=in&Jog=%A0+|x|")), replies::kNoNick);
}

// Only a join makes a member; a group takes so many members, and one address so many joins.
TEST_P(ServiceSuite, OnlyAJoinMakesAMemberWithinTheCaps) {
  ServiceOptions options;
  // Three members per group, four joins a minute from one address.
  options.maxMembers = 3;
  options.joinsPerMinute = 4;
  MakeHandler(options);
  // Moving or polling under a nickname that never joined is refused and makes no group.
  EXPECT_EQ(Body(Get("MPputjogpos.php", "Grp=g&Jog=Eva|praia|")), replies::kNotMember);
  EXPECT_EQ(Body(Get("MPgetjgs.php", "Grupo=g&Posic=p&Nick=Eva")), replies::kNotMember);
  EXPECT_EQ(Body(Get("MPgetjogadores.php", "Grp=g")), "*");
  EXPECT_EQ(Body(Get("MPgetgrupos.php", "")), "*");

  const std::string ana = Join("g", "Ana|p|");
  Join("g", "Bia|p|");
  Join("g", "Caio|p|");
  // The fourth join from this address finds the group full.
  EXPECT_EQ(Body(Get("MPentragrp.php", "Grp=g&Opc=in&Jog=Di|p|")), replies::kGroupFull);
  // The fifth join of the minute from one address is refused; another address still joins.
  EXPECT_EQ(Body(Get("MPentragrp.php", "Grp=h&Opc=in&Jog=Di|p|")), replies::kTooManyJoins);
  clientAddress_ = "192.0.2.2";
  // From a second address the join is counted anew and meets the full group again.
  EXPECT_EQ(Body(Get("MPentragrp.php", "Grp=g&Opc=in&Jog=Di|p|")), replies::kGroupFull);
  // A member leaving, or gone quiet, makes room.
  EXPECT_EQ(Body(Get("MPentragrp.php", "Grp=g&Opc=out&Jog=Ana|p|", ana)), "*");
  Join("g", "Di|p|");
  // After 121 s the other three members have all expired, so one more join fits and the list holds
  // only the newcomer.
  now_ += 121;
  Join("g", "Eva|p|");
  EXPECT_EQ(Body(Get("MPgetjogadores.php", "Grp=g")), "*Eva:p:|");
  // The first address has its joins back a minute later.
  clientAddress_ = "192.0.2.1";
  Join("h", "Di|p|");
}

// Registers, objects and notes stop at their quotas; what is refused writes nothing.
TEST_P(ServiceSuite, WritesStopAtTheQuotas) {
  ServiceOptions options;
  // Read by the checks below as three registers, 10 bytes of register text, two objects and 20
  // bytes of object text per group, and for notes two per category and 10 bytes.
  options.groupQuota = {3, 10, 2, 20};
  options.noteQuota = {2, 10};
  MakeHandler(options);
  const std::string ana = Join("g", "Ana|p|");
  auto putReg = [&](const std::string& range, const std::string& text) {
    return Body(Post("MPputreg.php", "Grp=g&" + range, {{"Txt", text}}, ana));
  };
  // Three registers of 2 bytes each, 6 bytes in all.
  EXPECT_EQ(putReg("Reg=0&Qtd=3", "aa|bb|cc"), "*");
  EXPECT_EQ(putReg("Reg=3&Qtd=1", "d"), replies::kGroupQuota);           // a fourth register
  // Rewriting registers 1 and 2 counts the kept 2 bytes plus the new 5 and 4: 11, over 10.
  EXPECT_EQ(putReg("Reg=1&Qtd=2", "12345|6789"), replies::kGroupQuota);  // 2 + 5 + 4 > 10
  // 2 + 4 + 2 = 8 bytes fits; the old sizes of registers 1 and 2 no longer count.
  EXPECT_EQ(putReg("Reg=1&Qtd=2", "1234|56"), "*");  // rewriting counts the new size only
  EXPECT_EQ(Body(Get("MPgetreg.php", "Grp=g&Reg=0&Qtd=4")), "*aa|1234|56|");
  // Register 5 would be a fourth register.
  EXPECT_EQ(putReg("Reg=5&Qtd=1", "x"), replies::kGroupQuota);
  // Another group has a quota of its own.
  const std::string bia = Join("h", "Bia|p|");
  // The other group's count starts from zero.
  EXPECT_EQ(Body(Post("MPputreg.php", "Grp=h&Reg=5&Qtd=1", {{"Txt", "x"}}, bia)), "*");

  auto putObj = [&](const std::string& obj, const std::string& text) {
    return Body(Post("MPputobj.php", "Grp=g&Obj=" + obj, {{"Txt", text}}, ana));
  };
  EXPECT_EQ(putObj("0", "a"), "*");  // kept as "a|||||||": 8 bytes
  EXPECT_EQ(putObj("1", "b"), "*");
  EXPECT_EQ(putObj("2", "c"), replies::kGroupQuota);
  // "bbbb" is stored as 11 bytes with its separators; with object 0's 8 that is 19, within 20.
  EXPECT_EQ(putObj("1", "bbbb"), "*");  // 11 bytes, 19 in all
  // "aaa" would be 10 bytes, 10 + 11 = 21 over 20, so object 0 keeps "a".
  EXPECT_EQ(putObj("0", "aaa"), replies::kGroupQuota);
  EXPECT_EQ(Body(Get("MPgetobj.php", "Grp=g&Obj=0")), "*a||||||||");
  EXPECT_EQ(Body(Get("MPgetobj.php", "Grp=g&Obj=2")), replies::kUnknownObject);

  auto save = [&](const std::string& category, const std::string& text) {
    return Body(Post("ONsavenota.php", "Autor=Ana&Cat=" + category, {{"Nota", text}}));
  };
  EXPECT_EQ(save("a", "um"), "*");
  EXPECT_EQ(save("a", "dois"), "*");
  // Third note in one category: refused by count.
  EXPECT_EQ(save("a", "3"), replies::kNoteQuota);
  // The count is kept per category, since a first note in another category is accepted; 11 bytes
  // are refused and 10 pass.
  EXPECT_EQ(save("b", "12345678901"), replies::kNoteQuota);
  EXPECT_EQ(save("b", "1234567890"), "*");
  EXPECT_EQ(Body(Get("ONqtdnotas.php", "Cat=a")), "2");
  EXPECT_EQ(Body(Get("ONqtdnotas.php", "Cat=b")), "1");

  // A write without its field saves nothing.
  EXPECT_EQ(Body(Post("ONsavenota.php", "Autor=Ana&Cat=c", {})), replies::kNoNote);
  EXPECT_EQ(Body(Post("ONsavenota.php", "Autor=Ana&Cat=c", {{"nota", "x"}})), replies::kNoNote);
  EXPECT_EQ(Body(Get("ONqtdnotas.php", "Cat=c")), "0");
  EXPECT_EQ(Body(Post("MPputreg.php", "Grp=h&Reg=5&Qtd=1", {}, bia)), replies::kNoText);
  // The refused register write left register 5 as it was.
  EXPECT_EQ(Body(Get("MPgetreg.php", "Grp=h&Reg=5&Qtd=1")), "*x");
  EXPECT_EQ(Body(Post("MPputobj.php", "Grp=h&Obj=5", {}, bia)), replies::kNoText);
}

// A group without members and without writes for the expiry time loses its data.
TEST_P(ServiceSuite, IdleGroupsLoseTheirDataAfterTheExpiryTime) {
  ServiceOptions options;
  // A group with no members and no writes for 1000 s loses its data.
  options.groupIdleExpiry = 1000;
  MakeHandler(options);
  // Joins, then writes one register, one object and one message, all at the same time.
  auto fill = [&](const std::string& group, const std::string& nick) {
    const std::string secret = Join(group, nick + "|p|");
    EXPECT_EQ(Body(Post("MPputreg.php", "Grp=" + group + "&Reg=1&Qtd=1", {{"Txt", "r"}}, secret)),
              "*");
    EXPECT_EQ(Body(Post("MPputobj.php", "Grp=" + group + "&Obj=1", {{"Txt", "o"}}, secret)), "*");
    EXPECT_EQ(Body(Post("MPputmsg.php", "Grupo=" + group + "&Posic=p&Nick=" + nick,
                        {{"Texto", "m"}}, secret)),
              "*");
    return secret;
  };
  // One string of the three reads, so one comparison checks register, object and chat together.
  auto data = [&](const std::string& group) {
    return Body(Get("MPgetreg.php", "Grp=" + group + "&Reg=1&Qtd=1")) + " " +
           Body(Get("MPgetobj.php", "Grp=" + group + "&Obj=1")) + " " +
           Body(Get("MPgetmsg.php", "Grupo=" + group + "&Posic=p&Nick=&NuMsg=0"));
  };
  const std::string kept = "*r *o|||||||| *|1\nAna\nm";
  const std::string ana = fill("g", "Ana");
  // The first group now has no members.
  EXPECT_EQ(Body(Get("MPentragrp.php", "Grp=g&Opc=out&Jog=Ana|p|", ana)), "*");
  // Bia stays in her group, polling the chat now and then.
  const std::string bia = fill("h", "Bia");
  for (int i = 0; i < 30; ++i) {
    SCOPED_TRACE(i);
    now_ += 100;
    // The second group's member polls every 100 s and stays alive, so her group keeps its data.
    EXPECT_EQ(Body(Get("MPgetjgs.php", "Grupo=h&Posic=p&Nick=Bia", bia)), "*\nBia (p)");
    // At i == 9 the first group has been idle exactly 1000 s and still has everything; the reads
    // made here do not keep it alive.
    if (i == 9) EXPECT_EQ(data("g"), kept);  // idle for exactly the expiry time
  }
  // After 3000 s the first group's register reads empty, its object is unknown and its chat holds
  // nothing.
  EXPECT_EQ(data("g"), "* " + std::string(replies::kUnknownObject) + " *");
  EXPECT_EQ(data("h"), "*r *o|||||||| *|1\nBia\nm");
}

// No text reply passes what the client reads (1 MiB), whatever the store holds.
TEST_P(ServiceSuite, TextRepliesStayWithinWhatTheClientReads) {
  const std::string ana = Join("g", "Ana|p|");
  // Through the service a group's registers stop below the cap...
  const std::string big(ServiceHandler::kMaxRegisters, 'v');
  int written = 0;
  // Writes one value per register until the handler refuses; the default quota stops it after 15.
  while (Body(Post("MPputreg.php", "Grp=g&Reg=" + std::to_string(written) + "&Qtd=1",
                   {{"Txt", big}}, ana)) == "*")
    ++written;
  EXPECT_EQ(written, 15);
  // 1000 registers read as "*", the 15 full values and 999 separators.
  EXPECT_EQ(Body(Get("MPgetreg.php", "Grp=g&Reg=0&Qtd=1000")).size(), 1 + 15 * big.size() + 999);
  // ... and values stored before that quota existed are refused rather than sent too long.
  const GroupQuota none{1000000, 1000000000, 1000000, 1000000000};
  // Writing two more full values straight into the store skips the handler's quota.
  ASSERT_TRUE(store_->WriteRegisters(game_, "g", 15, {big, big}, now_, none));
  // Seventeen full values would pass the reply cap, so the read is refused rather than cut.
  EXPECT_EQ(Body(Get("MPgetreg.php", "Grp=g&Reg=0&Qtd=17")), replies::kReplyTooLong);
  // Fifteen of them, from register 2 to 16, still fit: "*", fifteen values and fourteen
  // separators.
  EXPECT_EQ(Body(Get("MPgetreg.php", "Grp=g&Reg=2&Qtd=15")).size(), 1 + 15 * big.size() + 14);
}

// Chat text keeps printable text only: control bytes would reach the readers' screens.
TEST_P(ServiceSuite, ChatTextKeepsPrintableTextOnly) {
  const std::string ana = Join("g", "Ana|p|");
  // ESC, BEL, DEL, BS and NUL are dropped, the text after them kept; tab becomes one blank and CR
  // LF two; bytes from 0x80 up, 0x80 and 0xA0 included, are kept.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"cor \x1B[31mvermelha\x1B[0m", "cor [31mvermelha[0m"},
      {"sino\x07 e\x7F apagar\x08", "sino e apagar"},
      {std::string("nulo\0fim", 8), "nulofim"},
      {"tab\tlinha\r\nfim", "tab linha  fim"},
      {"acentos \xE1\xE9 \x80 \xA0ok", "acentos \xE1\xE9 \x80 \xA0ok"},
  };
  int number = 0;
  for (const auto& [sent, kept] : cases) {
    SCOPED_TRACE(sent);
    ASSERT_EQ(Body(Post("MPputmsg.php", "Grupo=g&Posic=p&Nick=Ana", {{"Texto", sent}}, ana)), "*");
    // Each poll asks after the previous number, so it gets only the message just sent.
    const std::string after = std::to_string(number++);
    EXPECT_EQ(Body(Get("MPgetmsg.php", "Grupo=g&Posic=p&Nick=&NuMsg=" + after)),
              "*|" + std::to_string(number) + "\nAna\n" + kept);
  }
  // A text of control bytes only is empty once they are dropped.
  EXPECT_EQ(
      Body(Post("MPputmsg.php", "Grupo=g&Posic=p&Nick=Ana", {{"Texto", "\x1B\x07\x01"}}, ana)),
      replies::kEmptyMessage);
}

// Each run is named after its store string.
INSTANTIATE_TEST_SUITE_P(Stores, ServiceSuite, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

// The game files, which come from the folder and not from the store.
class ServiceFiles : public ::testing::Test {
 protected:
  // File tests use one SQLite store and default options except the files folder; they need no
  // clock.
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    store_ = OpenStore((folder_.path / "service.db").string());
    const auto files = folder_.path / "files";
    // A game folder with a subfolder, and a game folder with nothing in it.
    std::filesystem::create_directories(files / "jogo" / "pasta");
    std::filesystem::create_directories(files / "vazio");
    Write(files / "jogo" / "start.scp", "inicio\r\n");
    // The length is given so the embedded zero byte is kept.
    Write(files / "jogo" / "praia.png", std::string("\x89PNG\0\x01", 6));
    Write(files / "jogo" / ".oculto", "x");
    Write(folder_.path / "segredo.txt", "segredo");
    // A link inside the game folder and a link at the top of the files folder, both to the file
    // outside.
    std::filesystem::create_symlink(folder_.path / "segredo.txt", files / "jogo" / "fora.txt");
    std::filesystem::create_symlink(folder_.path / "segredo.txt", files / "segredo");
    // 2026-01-02 03:04:05 UTC
    std::filesystem::last_write_time(files / "jogo" / "start.scp",
                                     std::chrono::file_clock::from_sys(std::chrono::sys_seconds(
                                         std::chrono::seconds(1767323045))));
    ServiceOptions options;
    options.filesFolder = files.string();
    // The files folder given here is what both the lists and the file paths are looked up in.
    handler_ = std::make_unique<ServiceHandler>(*store_, options);
  }
  static void Write(const std::filesystem::path& path, const std::string& bytes) {
    // Binary mode keeps CR LF as written; the temporary stream is closed at the end of the
    // statement.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  ServiceReply Get(const std::string& path, const std::string& query = "") {
    // The path is sent whole, with no game added to the query.
    return handler_->Handle({"GET", path, ParseQuery(query), {}});
  }

  TempFolder folder_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<ServiceHandler> handler_;
};

TEST_F(ServiceFiles, ListDateAndContents) {
  // Only the two plain files are listed after "Ok!": the hidden file, the subfolder and the link
  // that leaves the folder are not.
  EXPECT_EQ(Get("/varneth/trovk/ONlstarq.php", "Pfx=jogo").body, "Ok!\npraia.png\nstart.scp");
  // An empty game answers "Ok!" alone.
  EXPECT_EQ(Get("/varneth/trovk/ONlstarq.php", "Pfx=vazio").body, "Ok!");
  EXPECT_EQ(Get("/varneth/trovk/ONlstarq.php", "Pfx=nenhum").body, replies::kNoFiles);
  // ".." is no game name.
  EXPECT_EQ(Get("/varneth/trovk/ONlstarq.php", "Pfx=..").body, replies::kNoFiles);
  EXPECT_EQ(Get("/varneth/trovk/ONlstarq.php", "").body, replies::kNoGame);
  // The file's write time as year-month-day.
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
  // A game folder linked outside, a link to another game, and a link to the files folder itself.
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
  // The linked game's files are served too.
  EXPECT_EQ(Get("/html/quendra/apelido/praia.png").status, 200);
}

TEST_F(ServiceFiles, NamesThatLeaveTheFolderAreRefused) {
  // Parent steps, a link out, a hidden name, a folder, a nested path, a path with no file or with
  // a trailing slash, a double slash, backslashes and a colon all answer 404.
  for (const char* path :
       {"/html/quendra/jogo/../segredo.txt", "/html/quendra/jogo/fora.txt",
        "/html/quendra/jogo/.oculto", "/html/quendra/jogo/pasta", "/html/quendra/jogo/pasta/x",
        "/html/quendra/../segredo.txt", "/html/quendra/jogo", "/html/quendra/jogo/",
        "/html/quendra//etc/passwd", "/html/quendra/jogo/..\\..\\segredo.txt",
        "/html/quendra/jogo/C:segredo.txt"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Get(path).status, 404);
  }
  // The same names given to the date reply are unknown files.
  for (const char* name : {"../segredo.txt", "fora.txt", "/etc/passwd", "..", ".oculto"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Get("/varneth/trovk/ONdatarq.php", std::string("Pfx=jogo&Arq=") + name).body,
              replies::kUnknownFile);
  }
  EXPECT_EQ(Get("/varneth/trovk/ONdatarq.php", "Pfx=..&Arq=segredo.txt").body,
            replies::kUnknownFile);
}

TEST(ServiceNames, PlainNames) {
  // Bytes from 0x80 up and blanks are allowed; empty, dot-led, slash, backslash, colon, newline
  // and zero byte are not, and 255 bytes pass where 256 fail.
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
  // '+' is a blank, %XX a byte, a bad escape stays as written, an empty pair is skipped, a key
  // without '=' gets an empty value, and of two equal keys the first wins.
  const FieldMap query =
      ParseQuery("Pfx=jogo&Autor=Ana+Lu&Cat=n%E3o%26sim&Jog=a%7Cb&x=%zz&&v&Pfx=2");
  EXPECT_EQ(query.at("Pfx"), "jogo");  // the first of two
  EXPECT_EQ(query.at("Autor"), "Ana Lu");
  EXPECT_EQ(query.at("Cat"), "n\xE3o&sim");
  EXPECT_EQ(query.at("Jog"), "a|b");
  EXPECT_EQ(query.at("x"), "%zz");
  EXPECT_EQ(query.at("v"), "");
  // With false, '+' stays and a cut-off escape is kept as written.
  EXPECT_EQ(PercentDecode("/html/quendra/a%20b/c+d%2", false), "/html/quendra/a b/c+d%2");
}

TEST(ServiceRateLimit, EachAddressHasItsOwnBucket) {
  // Times are given in milliseconds; each address's bucket holds two tokens and refills at ten a
  // second.
  RateLimiter limiter(10, 2);  // 10 a second, 2 at once
  EXPECT_TRUE(limiter.Allow("a", 0));
  EXPECT_TRUE(limiter.Allow("a", 0));
  EXPECT_FALSE(limiter.Allow("a", 0));
  EXPECT_TRUE(limiter.Allow("b", 0));
  // At 50 ms only half a token is back, so it is refused; at 100 ms one token is back.
  EXPECT_FALSE(limiter.Allow("a", 50));
  EXPECT_TRUE(limiter.Allow("a", 100));  // one token back after 100 ms
  EXPECT_FALSE(limiter.Allow("a", 100));
  // A zero rate and a zero burst never refuse.
  RateLimiter unlimited(0, 0);
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(unlimited.Allow("a", 0));
}

// A store that fails: the reply is a server error, never an acknowledgement.
TEST(ServiceFailure, AFailingStoreGivesAServerError) {
  // Every store call throws; [[noreturn]] lets each override skip its return value.
  class BrokenStore : public Store {
    [[noreturn]] static void Fail() { throw StoreError("disk full"); }
    bool SaveNote(const Note&, const NoteQuota&) override { Fail(); }
    std::int64_t CountNotes(std::string_view, std::string_view) override { Fail(); }
    std::optional<std::string> LoadNote(std::string_view, std::string_view, std::int64_t) override {
      Fail();
    }
    JoinResult Join(const MemberKey&, std::string_view, std::string_view, std::string_view,
                    std::string_view, std::int64_t, std::int64_t, std::int64_t) override {
      Fail();
    }
    void Leave(const MemberKey&, std::int64_t) override { Fail(); }
    void Touch(const MemberKey&, std::optional<std::string_view>, std::optional<std::string_view>,
               std::int64_t) override {
      Fail();
    }
    std::optional<Member> MemberBySecret(std::string_view, std::string_view, std::string_view,
                                         std::int64_t) override {
      Fail();
    }
    std::vector<Member> Members(std::string_view, std::string_view, std::int64_t) override {
      Fail();
    }
    std::vector<std::string> Groups(std::string_view, std::int64_t, std::int64_t) override {
      Fail();
    }
    std::optional<std::vector<std::string>> ReadRegisters(std::string_view, std::string_view,
                                                          std::int64_t, std::int64_t,
                                                          std::int64_t) override {
      Fail();
    }
    bool WriteRegisters(std::string_view, std::string_view, std::int64_t,
                        const std::vector<std::string>&, std::int64_t, const GroupQuota&) override {
      Fail();
    }
    std::optional<std::string> ReadObject(std::string_view, std::string_view,
                                          std::int64_t) override {
      Fail();
    }
    bool WriteObject(std::string_view, std::string_view, std::int64_t, std::string_view,
                     std::int64_t, const GroupQuota&) override {
      Fail();
    }
    void ExpireIdleGroups(std::int64_t, std::int64_t) override { Fail(); }
    std::int64_t PostMessage(std::string_view, std::string_view, const ChatMessage&,
                             std::int64_t) override {
      Fail();
    }
    std::vector<ChatMessage> MessagesAfter(std::string_view, std::string_view, std::int64_t,
                                           std::int64_t) override {
      Fail();
    }
  } broken;
  // Default options; only the store's failure is under test.
  ServiceHandler handler(broken, {});
  const ServiceReply reply = handler.Handle(
      {"POST", "/varneth/trovk/ONsavenota.php", ParseQuery("Pfx=a&Cat=b"), {{"Nota", "x"}}});
  // The thrown error becomes a 503 with the store's message, not the "*" of a saved note.
  EXPECT_EQ(reply.status, 503);
  EXPECT_EQ(reply.error, "disk full");
}

}  // namespace
}  // namespace varneth::service
