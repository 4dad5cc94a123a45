// The service client's commands in transcripts against a scripted transport: connectivity,
// "getdata" and "gettxt", and the notes, with the exact requests they send.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "online/client.h"
#include "online/online_commands.h"
#include "online_fixture.h"

namespace varneth::online::testing {
namespace {

using varneth::testing::Strings;

class ServiceTest : public OnlineFixture {};

TEST_F(ServiceTest, ConnectivityCommandsJumpOnTheMachinesState) {
  struct Case {
    std::string line;
    bool online;
    std::string result;
  } cases[] = {
      {"getnet? alvo", true, "saltou"},      {"getnet? alvo", false, "seguiu"},
      {"temnet? alvo", true, "saltou"},      {"getnet?", true, "seguiu"},
      {"ifnet= alvo", true, "saltou"},       {"ifnet= alvo", false, "seguiu"},
      {"ifnet# alvo", false, "saltou"},      {"ifnet# alvo", true, "seguiu"},
      {"ifnet= alvo&Prm=7", true, "saltou"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + (c.online ? " online" : " offline"));
    online = c.online;
    WriteScript("r", "reg= 1,antes\n" + c.line + "\nreg= 1,seguiu\nfim\n:alvo\nreg= 1,saltou\n");
    Run("r");
    EXPECT_EQ(R(1), c.result);
  }
  EXPECT_EQ(game.Params.Prm, "7");
  EXPECT_TRUE(fake->requests.empty());
}

// The registers run from 0 to RegisterCount, so 21 slots are filled with "velho". The first
// getdata stores the reply body as is, CRLF included. The failed one clears register 3 to "". The
// one aimed at register 20 sends no request at all, which is why only two lines reach the
// transport.
TEST_F(ServiceTest, GetDataStoresTheBodyOrNothingAndKeepsToTheRegisters) {
  game.RegisterCount = 20;
  game.Registers.assign(21, "velho");
  fake->Answer("corpo\r\ninteiro");
  fake->Fail();
  RunText("getdata 0,http://x.test/a?b=1\ngetdata 3,http://x.test/falha\ngetdata 20,http://x\n");
  EXPECT_EQ(R(0), "corpo\r\ninteiro");
  EXPECT_EQ(R(3), "");
  EXPECT_EQ(R(20), "velho");  // the highest register is left out
  // The query string of the URL passes to the request unchanged.
  EXPECT_EQ(fake->Lines(), (Strings{"GET http://x.test/a?b=1", "GET http://x.test/falha"}));
  // Each getdata request is capped at kMaxTextReply bytes, carries the client's starting headers,
  // is limited to http, and follows at most five redirects.
  EXPECT_EQ(fake->requests[0].maxReplyBytes, kMaxTextReply);
  EXPECT_EQ(fake->requests[0].headers, StartHeaders());
  EXPECT_TRUE(fake->requests[0].onlyHttp);
  EXPECT_EQ(fake->requests[0].maxRedirects, 5);
}

// The reply splits on CRLF, LF and CR alike: "um", "dois", "tres" and "quatro" land in registers 2
// to 5. The second gettxt to register 2 fails, and register 2 still reads "um" afterwards.
TEST_F(ServiceTest, GetTextCutsLinesIntoRegistersAndFailsPastTheLast) {
  game.RegisterCount = 10;
  game.Registers.assign(11, "");
  fake->Answer("um\r\ndois\ntres\rquatro\n");
  fake->Fail();
  RunText("gettxt 2,http://x.test/l\ngettxt 2,http://x.test/falha\n");
  EXPECT_EQ(R(2), "um");
  EXPECT_EQ(R(5), "quatro");
  EXPECT_EQ(R(6), "");
  // More lines than registers: those that fit are filled, then the run ends as a failure.
  fake->Answer("a\nb\nc\nd\n");
  // Starting at 8 with RegisterCount 10, "a", "b" and "c" fill registers 8, 9 and 10. "d" has no
  // register, so the run ends with one error dialog and "reg= 1,depois" never executes.
  RunText("gettxt 8,http://x.test/longa\nreg= 1,depois\n");
  EXPECT_EQ(R(8), "a");
  EXPECT_EQ(R(10), "c");
  EXPECT_NE(R(1), "depois");
  EXPECT_EQ(dialogs.errors.size(), 1u);
}

// savenota takes author, category and note text. The space in the author becomes "_", and the
// category is percent-encoded ("&" to %26, "=" to %3D). Codx carries NoteCode of the machine code,
// and the text goes unencoded as the form field "Nota". qtdnotas writes the count "12" to its
// register 10 and "0" to register 11. loadnota reaches register 3 through "$alvo", the name of
// register 5, whose value is "3".
TEST_F(ServiceTest, NotesSendEncodedValuesAndAHashedCode) {
  game.MachineCode = "123456-571";
  game.RegisterNames[5] = "alvo";
  fake->Answer("ignorada");
  fake->Answer("12");
  fake->Answer("  Bom dia a todos \xA7 \xA7\xA7  ");
  RunText(
      "savenota Ana Maria,a&b=c,Ol\xE1 #1+1\n"
      "qtdnotas 10,a&b=c\n"
      "reg= 5,3\n"
      "loadnota 4,$alvo,farol\n");
  const std::string base = "http://svc.test/varneth/trovk/";
  const std::string code = NoteCode("123456-571");
  EXPECT_EQ(fake->Lines(), (Strings{"POST " + base + "ONsavenota.php?Pfx=jogo&Codx=" + code +
                                        "&Autor=Ana_Maria&Cat=a%26b%3Dc",
                                    "GET " + base + "ONqtdnotas.php?Pfx=jogo&Cat=a%26b%3Dc",
                                    "GET " + base + "ONloadnota.php?Pfx=jogo&Cat=farol&Num=4"}));
  EXPECT_EQ(fake->requests[0].formFields, (HeaderList{{"Nota", "Ol\xE1 #1+1"}}));
  EXPECT_EQ(fake->requests[0].headers, StartHeaders());  // notes keep the client's headers
  EXPECT_EQ(R(10), "12");
  EXPECT_EQ(R(11), "0");
  // The leading spaces and everything from the first 0xA7 byte on are dropped from the reply.
  EXPECT_EQ(R(3), "Bom dia a todos");
}

// A non-empty option is used as given. Otherwise the environment variable is used, with a trailing
// "/" added. Otherwise the localhost default applies. The variable is unset at the end so later
// tests start without it.
TEST(ServiceRoot, TheOptionThenTheEnvironmentThenTheDefault) {
  ::unsetenv("VARNETH_SERVICE_ROOT");
  EXPECT_EQ(ChooseServiceRoot(""), "http://localhost:8080/");
  ::setenv("VARNETH_SERVICE_ROOT", "https://ambiente.test:9000", 1);
  EXPECT_EQ(ChooseServiceRoot(""), "https://ambiente.test:9000/");
  EXPECT_EQ(ChooseServiceRoot("http://opcao.test/raiz/"), "http://opcao.test/raiz/");
  ::unsetenv("VARNETH_SERVICE_ROOT");
}

// The game is online when its service answers: a listening port on the loopback address is, a
// closed one and addresses that are not http are not.
TEST(ServiceReachable, ConnectsToTheServicesHostAndPort) {
  // The zeroed address has port 0, so bind picks a free loopback port, and getsockname reads it
  // back.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  socklen_t size = sizeof address;
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
  const std::string port = std::to_string(ntohs(address.sin_port));
  EXPECT_TRUE(ServiceReachable("http://127.0.0.1:" + port + "/"));
  // User info, path, query and fragment do not stop the check; only host and port are used to
  // connect.
  EXPECT_TRUE(ServiceReachable("http://user@127.0.0.1:" + port + "/raiz/?x#y"));
  ::close(listener);
  // The same port, closed now; a new root is asked again rather than taken from before.
  EXPECT_FALSE(ServiceReachable("http://127.0.0.1:" + port + "/outra/"));
  // Non-http schemes, an empty host, an empty port, an unclosed bracket, an empty root and a port
  // above 65535 all count as unreachable.
  for (const char* root : {"file:///etc/", "ftp://127.0.0.1/", "http:///", "http://127.0.0.1:/",
                           "http://[::1/", "", "http://127.0.0.1:99999/"})
    EXPECT_FALSE(ServiceReachable(root)) << root;
}

// The code is the same for the same input and changes when one digit changes. It is not the
// machine code's leading digits, holds only decimal digits, and is non-empty even for an empty
// machine code.
TEST_F(ServiceTest, TheNoteCodeIsAStableSaltedHashInDecimalDigits) {
  const std::string code = NoteCode("123456-571");
  EXPECT_EQ(code, NoteCode("123456-571"));
  EXPECT_NE(code, NoteCode("123457-571"));
  EXPECT_NE(code, "123456");
  EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_FALSE(NoteCode("").empty());
}

// Both untrusted replies fail their getdata, yet only one notice is raised. A failed getdata does
// not end the run, so the third request is still sent.
TEST_F(ServiceTest, TheServicesCaGoesOnlyToTheServiceAndAnUntrustedOneIsToldOnce) {
  std::vector<std::string> notices;
  ClientOf(in).notice = [&](const UiMessage& m) { notices.push_back(m.English()); };
  SetServiceCa(in, "/etc/service-ca.pem");
  HttpReply untrusted = FakeTransport::Failed("certificate");
  untrusted.untrustedCertificate = true;
  fake->replies.push_back(untrusted);
  fake->replies.push_back(untrusted);
  fake->Answer("elsewhere");
  RunText(
      "getdata 1,http://svc.test/varneth/trovk/a.php\n"
      "getdata 2,http://svc.test/varneth/trovk/b.php\n"
      "getdata 3,https://other.test/c.txt\n");
  ASSERT_EQ(fake->requests.size(), 3u);
  EXPECT_EQ(fake->requests[0].caFile, "/etc/service-ca.pem");
  EXPECT_EQ(fake->requests[2].caFile, "");  // another site: the system's authorities
  // Requests to the service carry a hook that runs while the reply is awaited.
  EXPECT_TRUE(fake->requests[0].whileWaiting);
  EXPECT_EQ(notices, (Strings{std::string(kUntrustedCertificateNotice)}));
  EXPECT_EQ(R(3), "elsewhere");
}

TEST_F(ServiceTest, AFailedNoteRequestEndsTheRun) {
  // The queue is empty, so each note command gets no reply. The error list is cleared per case so
  // the count belongs to that command alone. Register 7 staying empty shows the next line never
  // ran.
  for (const std::string line : {"savenota a,b,c", "qtdnotas 1,b", "loadnota 0,1,b"}) {
    SCOPED_TRACE(line);
    dialogs.errors.clear();
    R(7) = "";
    RunText(line + "\nreg= 7,depois\n");
    EXPECT_EQ(R(7), "");
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_NE(dialogs.errors[0].find("could not connect"), std::string::npos) << dialogs.errors[0];
  }
}

}  // namespace
}  // namespace varneth::online::testing
