// The HTTP front's request reader on bytes in memory: framing, caps, pipelining and bad input,
// each case fed whole, in 7-byte pieces and byte by byte; then the multipart bodies, the
// client's address behind a trusted proxy, and the request that the handler receives.
#include "service/http_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/handler.h"
#include "service/http_server.h"

namespace varneth::service {
namespace {

using Outcomes = std::vector<std::string>;

// One line per request read ("POST /a body=abc keep") and a last "error 431" for a refusal, or
// "more" when the bytes end inside a request. Addresses under "/nobody" take no body.
Outcomes Read(const std::string& input, std::size_t piece) {
  // The parser gets default options and a predicate that sees each parsed head and decides whether
  // that request may carry a body; targets under "/nobody" may not, so a body sent to them comes
  // back as bodySkipped instead of being read.
  HttpRequestParser parser({},
                           [](const HttpRequest& r) { return !r.target.starts_with("/nobody"); });
  Outcomes out;
  // Feed can stop partway through a piece, for example at the end of one pipelined request, so the
  // leftover bytes are fed again after Reset before any new piece is taken.
  std::string buffered;  // bytes given but not yet consumed
  std::size_t at = 0;
  while (true) {
    // A new piece is cut only when everything already given has been consumed. With piece 7, the
    // input "GET /a HTTP/1.1..." arrives as "GET /a ", then "HTTP/1.", and so on, so every
    // boundary falls at a different place in the request.
    if (buffered.empty()) {
      if (at >= input.size()) break;
      buffered = input.substr(at, piece);
      at += buffered.size();
    }
    // Feed reports in used how many bytes it took; erasing just those keeps the bytes of the next
    // pipelined request in front.
    std::size_t used = 0;
    const auto status = parser.Feed(buffered, used);
    buffered.erase(0, used);
    // The first refusal ends the run, because the connection would not go on after it; ErrorStatus
    // supplies the code, such as 431 or 413.
    if (status == HttpRequestParser::Status::kError) {
      out.push_back("error " + std::to_string(parser.ErrorStatus()));
      return out;
    }
    // A finished request becomes one outcome line. A POST to /p with body "abc" on a kept-alive
    // connection gives "POST /p body=abc keep", and the flags are appended after it in a fixed
    // order.
    if (status == HttpRequestParser::Status::kDone) {
      const HttpRequest& r = parser.Request();
      std::string line = r.method + " " + r.target;
      if (!r.body.empty()) line += " body=" + r.body;
      line += r.keepAlive ? " keep" : " close";
      if (r.bodySkipped) line += " skipped";
      if (r.expectContinue) line += " continue";
      out.push_back(line);
      // The flag is read before Reset, so the decision below does not depend on what the request
      // holds once the parser is reset.
      const bool skipped = r.bodySkipped;
      parser.Reset();
      // After a skipped body the bytes that follow belong to that body. In the "a body not taken
      // is not read" case, the GET after "xyz" must therefore yield no second line.
      if (skipped) return out;  // the connection closes: the rest stays unread
    }
  }
  // Started is true when the input ran out inside a request, as in "a body cut short" (5 bytes
  // declared, 3 sent), and "more" records that the parser is still waiting.
  if (parser.Started()) out.push_back("more");
  return out;
}

// Builds count distinct lines "X-0: v", "X-1: v" and so on. The request line makes one more, so
// HeaderLines(99) gives a head of exactly 100 lines, which is the cap.
std::string HeaderLines(std::size_t count) {
  std::string lines;
  for (std::size_t i = 0; i < count; ++i) lines += "X-" + std::to_string(i) + ": v\r\n";
  return lines;
}

// Each case has a name for the trace, the bytes to feed, and the outcome lines that Read must
// produce.
struct Case {
  const char* name;
  std::string input;
  Outcomes expected;
};

TEST(HttpParserTest, FramingCapsAndPipelining) {
  const std::string get = "GET /a HTTP/1.1\r\nHost: x\r\n\r\n";
  // mib is exactly the 1 MiB body cap. The chunk sizes are hex: 100001 is 1048577, one byte over;
  // two chunks of 80000 (524288 each) fill the cap, and the 1-byte chunk after them tips it over.
  // A size of 99999999999999999999 does not fit in 64 bits, so it is refused as 400, not 413.
  const std::string mib(std::size_t{1} << 20, 'b');
  // The exact-64-KiB case counts the whole head, including the closing empty line. The request
  // line takes 17 bytes, "X: " plus its CRLF take 5, and the last CRLF takes 2, so 17 + 5 + 2 + N
  // = 65536 gives N = 65512; one more byte gives 431.
  const std::vector<Case> cases = {
      {"a GET", get, {"GET /a keep"}},
      {"two pipelined", get + "GET /b?c=d HTTP/1.1\r\n\r\n", {"GET /a keep", "GET /b?c=d keep"}},
      {"incomplete", "GET /a HTTP/1.1\r\nHost: x\r\n", {"more"}},
      {"bare line feeds", "GET /a HTTP/1.1\nHost: x\n\n", {"GET /a keep"}},
      {"an empty line first", "\r\n" + get, {"GET /a keep"}},
      {"HTTP/1.0 closes", "GET /a HTTP/1.0\r\n\r\n", {"GET /a close"}},
      {"HTTP/1.0 keep-alive", "GET /a HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", {"GET /a keep"}},
      {"Connection: close", "GET /a HTTP/1.1\r\nConnection: TE, close\r\n\r\n", {"GET /a close"}},
      {"a length body",
       "POST /p HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc" + get,
       {"POST /p body=abc keep", "GET /a keep"}},
      {"a zero length", "POST /p HTTP/1.1\r\nContent-Length: 0\r\n\r\n", {"POST /p keep"}},
      {"a body cut short", "POST /p HTTP/1.1\r\nContent-Length: 5\r\n\r\nabc", {"more"}},
      {"chunks with an extension and a trailer",
       "POST /p HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2;x=1\r\nde\r\n"
       "0\r\nT: 1\r\n\r\n" +
           get,
       {"POST /p body=abcde keep", "GET /a keep"}},
      {"upper-case hex",
       "POST /p HTTP/1.1\r\nTransfer-Encoding: Chunked\r\n\r\nA\r\n0123456789\r\n"
       "0\r\n\r\n",
       {"POST /p body=0123456789 keep"}},
      {"Expect: 100-continue",
       "POST /p HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 1\r\n\r\nz",
       {"POST /p body=z keep continue"}},
      {"a body not taken is not read",
       "POST /nobody HTTP/1.1\r\nContent-Length: 99999999\r\n\r\nxyz" + get,
       {"POST /nobody close skipped"}},
      {"a chunked body not taken is not read",
       "POST /nobody HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nffffffff\r\n",
       {"POST /nobody close skipped"}},
      {"a GET without a body to an address that takes none",
       "GET /nobody HTTP/1.1\r\n\r\n",
       {"GET /nobody keep"}},
      // Caps on the head: 100 lines (the request line included) and 64 KiB.
      {"100 lines", "GET /a HTTP/1.1\r\n" + HeaderLines(99) + "\r\n", {"GET /a keep"}},
      {"101 lines", "GET /a HTTP/1.1\r\n" + HeaderLines(100) + "\r\n", {"error 431"}},
      {"150,000 lines", "GET /a HTTP/1.1\r\n" + HeaderLines(150000) + "\r\n", {"error 431"}},
      {"a 64 KiB line",
       "GET /a HTTP/1.1\r\nX: " + std::string(65536, 'v') + "\r\n\r\n",
       {"error 431"}},
      {"a long request line",
       "GET /" + std::string(70000, 'a') + " HTTP/1.1\r\n\r\n",
       {"error 431"}},
      {"a header block of 64 KiB exactly",
       "GET /a HTTP/1.1\r\nX: " + std::string(65536 - 17 - 5 - 2, 'v') + "\r\n\r\n",
       {"GET /a keep"}},
      {"a header block one byte over",
       "GET /a HTTP/1.1\r\nX: " + std::string(65536 - 17 - 5 - 1, 'v') + "\r\n\r\n",
       {"error 431"}},
      // Caps on the body: 1 MiB, whatever its framing.
      {"a length of 1 MiB",
       "POST /p HTTP/1.1\r\nContent-Length: 1048576\r\n\r\n" + mib,
       {"POST /p body=" + mib + " keep"}},
      {"a length over 1 MiB is refused before its body",
       "POST /p HTTP/1.1\r\nContent-Length: 1048577\r\n\r\n",
       {"error 413"}},
      {"a huge length",
       "POST /p HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n",
       {"error 400"}},
      {"one chunk over 1 MiB",
       "POST /p HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n100001\r\n",
       {"error 413"}},
      {"chunks adding up over 1 MiB",
       "POST /p HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n80000\r\n" + mib.substr(0, 524288) +
           "\r\n80000\r\n" + mib.substr(0, 524288) + "\r\n1\r\n",
       {"error 413"}},
      {"a chunk size of 16 digits",
       "POST /p HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
       "0000000000000001\r\n",
       {"error 400"}},
      {"trailer lines capped",
       "POST /p HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n" + HeaderLines(101) + "\r\n",
       {"error 431"}},
      // Bad framing.
      {"both framings",
       "POST /p HTTP/1.1\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n",
       {"error 400"}},
      {"two lengths",
       "POST /p HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\n",
       {"error 400"}},
      {"equal lengths",
       "POST /p HTTP/1.1\r\nContent-Length: 1, 1\r\n\r\nz",
       {"POST /p body=z keep"}},
      {"a negative length", "POST /p HTTP/1.1\r\nContent-Length: -1\r\n\r\n", {"error 400"}},
      {"a length in words", "POST /p HTTP/1.1\r\nContent-Length: three\r\n\r\n", {"error 400"}},
      {"an unknown coding",
       "POST /p HTTP/1.1\r\nTransfer-Encoding: gzip, chunked\r\n\r\n",
       {"error 501"}},
      {"chunked in HTTP/1.0",
       "POST /p HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n",
       {"error 400"}},
      {"a bad chunk size",
       "POST /p HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
       {"error 400"}},
      {"a chunk without its line end",
       "POST /p HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n",
       {"error 400"}},
      {"a request line of two words", "GET /a\r\n\r\n", {"error 400"}},
      {"HTTP/2.0", "GET /a HTTP/2.0\r\n\r\n", {"error 505"}},
      {"a bad version", "GET /a HTTQ/1.1\r\n\r\n", {"error 400"}},
      {"a bad method", "G@T /a HTTP/1.1\r\n\r\n", {"error 400"}},
      {"a control character in the target", "GET /a\x01 HTTP/1.1\r\n\r\n", {"error 400"}},
      {"a folded line", "GET /a HTTP/1.1\r\nX: 1\r\n 2\r\n\r\n", {"error 400"}},
      {"a line without a colon", "GET /a HTTP/1.1\r\nHost\r\n\r\n", {"error 400"}},
      {"a blank before the colon", "GET /a HTTP/1.1\r\nHost : x\r\n\r\n", {"error 400"}},
      {"a bare CR", "GET /a HTTP/1.1\r\nX: 1\r2\r\n\r\n", {"error 400"}},
      {"a NUL",
       std::string("GET /a HTTP/1.1\r\nX: 1\0"
                   "2\r\n\r\n",
                   27),
       {"error 400"}},
  };
  // Every case is fed three ways: whole (a piece larger than the input), in 7-byte pieces, and
  // byte by byte. The parser must therefore carry its state across any boundary and still give the
  // same outcomes.
  for (const Case& c : cases) {
    for (const std::size_t piece : {c.input.size() + 1, std::size_t{7}, std::size_t{1}}) {
      // Byte-by-byte feeding is skipped for inputs over 200000 bytes, such as the 150,000-line
      // case; the whole and 7-byte runs still cover them.
      if (piece == 1 && c.input.size() > 200000) continue;  // long enough already
      SCOPED_TRACE(::testing::Message() << c.name << ", in pieces of " << piece);
      const Outcomes got = Read(c.input, piece);
      // A wrong count stops the case; the printout is cut to 300 characters because an outcome can
      // hold a 1 MiB body.
      ASSERT_EQ(got.size(), c.expected.size()) << ::testing::PrintToString(got).substr(0, 300);
      for (std::size_t i = 0; i < got.size(); ++i) {
        // Long outcomes are compared with EXPECT_TRUE so that a failure prints only their first
        // 100 characters, not the whole megabyte.
        if (got[i].size() > 300)
          EXPECT_TRUE(got[i] == c.expected[i]) << got[i].substr(0, 100);
        else
          EXPECT_EQ(got[i], c.expected[i]);
      }
    }
  }
}

// A refused request stops at once: the parser asks for no more of a body over the cap.
TEST(HttpParserTest, ARefusedBodyIsNotRead) {
  // No predicate is given here, so the refusal can only come from the declared length in the head.
  HttpRequestParser parser;
  const std::string head = "POST /p HTTP/1.1\r\nContent-Length: 2000000\r\n\r\n";
  std::size_t used = 0;
  // The head comes with 1000 body bytes, yet used equals the head's size: none of the body is
  // consumed once the length is over the cap.
  EXPECT_EQ(parser.Feed(head + std::string(1000, 'x'), used), HttpRequestParser::Status::kError);
  EXPECT_EQ(used, head.size());
  EXPECT_EQ(parser.ErrorStatus(), 413);
}

TEST(HttpParserTest, HeadersKeepTheirOrderWithLowerCaseNames) {
  HttpRequestParser parser;
  std::size_t used = 0;
  // The head has two Cookie lines and two X-Forwarded-For lines in mixed case; one has no blank
  // after its colon and two trailing blanks.
  ASSERT_EQ(parser.Feed("GET / HTTP/1.1\r\nCookie: a=1\r\nX-Forwarded-For: 1.1.1.1\r\n"
                        "cookie: b=2\r\nX-Forwarded-For:2.2.2.2  \r\n\r\n",
                        used),
            HttpRequestParser::Status::kDone);
  const HttpRequest& r = parser.Request();
  // Repeated names stay as separate entries in arrival order.
  EXPECT_EQ(r.headers.size(), 4u);
  // Header joins the values of one lower-case name with ", " in arrival order, with the blanks
  // trimmed. A name that is absent gives nullopt, not an empty string.
  EXPECT_EQ(r.Header("x-forwarded-for"), "1.1.1.1, 2.2.2.2");
  EXPECT_EQ(r.Header("cookie"), "a=1, b=2");
  EXPECT_EQ(r.Header("host"), std::nullopt);
}

// Each field becomes one part with a Content-Disposition name, and the closing delimiter
// "--boundary--" follows the last part. Values are put in verbatim, so a value can hold the
// boundary text as long as it is not preceded by CRLF.
std::string Multipart(const std::vector<std::pair<std::string, std::string>>& fields,
                      const std::string& boundary = "XyZ") {
  std::string body;
  for (const auto& [name, value] : fields)
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" +
            value + "\r\n";
  return body + "--" + boundary + "--\r\n";
}

TEST(HttpParserTest, MultipartFields) {
  const std::string type = "multipart/form-data; boundary=XyZ";
  const auto fields = ParseMultipart(
      type, Multipart({{"Nota", "linha 1\r\nlinha 2 --XyZ"}, {"Txt", ""}, {"Nota", "segunda"}}));
  ASSERT_TRUE(fields);
  // The value holding " --XyZ" survives because a delimiter only counts after CRLF. An empty value
  // is kept, and for the repeated "Nota" only the first value is kept; "segunda" is dropped.
  EXPECT_EQ(*fields, (FieldMap{{"Nota", "linha 1\r\nlinha 2 --XyZ"}, {"Txt", ""}}));
  // A quoted boundary, a preamble, a file part and a part without a name.
  const std::string body =
      "preamble\r\n--a b\r\nContent-Disposition: form-data; name=\"f\"; filename=\"x.txt\"\r\n"
      "Content-Type: text/plain\r\n\r\nconteudo\r\n--a b\r\nContent-Type: text/plain\r\n\r\n"
      "sem nome\r\n--a b--";
  // The media type is matched regardless of case, and the quoted boundary is found after another
  // parameter. The preamble is skipped, a file part is kept under its name, and the part with no
  // name is dropped.
  EXPECT_EQ(ParseMultipart("Multipart/Form-Data; charset=x; boundary=\"a b\"", body),
            (FieldMap{{"f", "conteudo"}}));
  // A body that is only the closing delimiter is an empty map, not a failure.
  EXPECT_EQ(ParseMultipart(type, "--XyZ--"), FieldMap{});
  // Malformed: no boundary, no closing delimiter, not multipart, too many parts.
  EXPECT_EQ(ParseMultipart("multipart/form-data", Multipart({{"a", "1"}})), std::nullopt);
  EXPECT_EQ(ParseMultipart(type, "--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1"),
            std::nullopt);
  EXPECT_EQ(ParseMultipart("text/plain", Multipart({{"a", "1"}})), std::nullopt);
  std::vector<std::pair<std::string, std::string>> many;
  for (int i = 0; i < 101; ++i) many.emplace_back(std::to_string(i), "v");
  // 101 parts are refused as a whole, while the same body with 100 parts is accepted, so the cap
  // is 100 parts.
  EXPECT_EQ(ParseMultipart(type, Multipart(many)), std::nullopt);
  many.pop_back();
  EXPECT_EQ(ParseMultipart(type, Multipart(many))->size(), 100u);
}

TEST(HttpParserTest, TheRequestThatTheHandlerReceives) {
  HttpRequest http;
  http.method = "HEAD";
  // The target is in absolute form, so the scheme and host are dropped. The path is
  // percent-decoded ("a%20b" gives "a b"), and in the query '+' becomes a blank and %E1 becomes
  // the single byte 0xE1.
  http.target = "http://svc.test:80/html/quendra/a%20b/c.txt?x=1&y=%E1+z";
  http.headers = {{"cookie", "a=1"}, {"cookie", "b=2"}, {"accept", "a"}, {"accept", "b"}};
  ServiceRequest request;
  ASSERT_TRUE(ToServiceRequest(http, request));
  // A HEAD reaches the handler as a GET.
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.path, "/html/quendra/a b/c.txt");
  EXPECT_EQ(request.query, (FieldMap{{"x", "1"}, {"y", "\xE1 z"}}));
  // Repeated headers are merged by name: cookie values with "; ", and the others with ", ".
  EXPECT_EQ(request.headers, (FieldMap{{"cookie", "a=1; b=2"}, {"accept", "a, b"}}));

  // Fields come from a multipart body only; a malformed one is refused.
  http = HttpRequest();
  http.method = "POST";
  http.target = "/p";
  http.headers = {{"content-type", "multipart/form-data; boundary=XyZ"}};
  http.body = Multipart({{"Texto", "oi"}});
  request = ServiceRequest();
  ASSERT_TRUE(ToServiceRequest(http, request));
  EXPECT_EQ(request.fields, (FieldMap{{"Texto", "oi"}}));
  http.body = "--XyZ\r\nbroken";
  // A multipart body without its closing delimiter makes the conversion fail.
  EXPECT_FALSE(ToServiceRequest(http, request));
  // A urlencoded body is accepted but yields no fields; only multipart bodies fill them.
  http.headers = {{"content-type", "application/x-www-form-urlencoded"}};
  http.body = "Texto=oi";
  request = ServiceRequest();
  ASSERT_TRUE(ToServiceRequest(http, request));
  EXPECT_TRUE(request.fields.empty());
}

// Only a POST to certain trovk addresses takes a body. The same address under GET or PUT does not,
// nor does another .php, nor a file path under /html.
TEST(HttpParserTest, OnlyPostAddressesTakeABody) {
  EXPECT_TRUE(TakesBody("POST", "/varneth/trovk/ONsavenota.php"));
  EXPECT_TRUE(TakesBody("POST", "/varneth/trovk/MPputmsg.php"));
  EXPECT_FALSE(TakesBody("GET", "/varneth/trovk/ONsavenota.php"));
  EXPECT_FALSE(TakesBody("POST", "/varneth/trovk/ONqtdnotas.php"));
  EXPECT_FALSE(TakesBody("POST", "/varneth/trovk/nada.php"));
  EXPECT_FALSE(TakesBody("POST", "/html/quendra/a/b"));
  EXPECT_FALSE(TakesBody("PUT", "/varneth/trovk/ONsavenota.php"));
}

// NormalizeAddress trims blanks, turns an IPv4-mapped IPv6 address into dotted form, strips
// brackets and writes IPv6 in lower-case compressed form. Anything that is not a bare address,
// such as a host name, a port suffix or an empty string, gives "".
TEST(HttpParserTest, AddressesAreNormalised) {
  EXPECT_EQ(NormalizeAddress("10.0.0.1"), "10.0.0.1");
  EXPECT_EQ(NormalizeAddress(" ::ffff:10.0.0.1 "), "10.0.0.1");
  EXPECT_EQ(NormalizeAddress("[::1]"), "::1");
  EXPECT_EQ(NormalizeAddress("2001:DB8:0:0::1"), "2001:db8::1");
  EXPECT_EQ(NormalizeAddress("localhost"), "");
  EXPECT_EQ(NormalizeAddress("10.0.0.1:80"), "");
  EXPECT_EQ(NormalizeAddress(""), "");
}

// The forwarded list is read only when the peer is trusted. It is walked from the right past
// trusted entries, and the first other entry is the client; when that entry is unusable, or none
// is left, the peer itself is the client.
TEST(HttpParserTest, TheClientAddressBehindTrustedProxies) {
  const std::vector<std::string> trusted = {"10.0.0.1", "10.0.0.2"};
  struct Row {
    const char* peer;
    const char* forwarded;
    const char* client;
  };
  for (const Row& row : std::vector<Row>{
           // Not from a proxy: the header is anyone's to write.
           {"203.0.113.9", "198.51.100.1", "203.0.113.9"},
           // From a proxy: the last entry that is not a proxy.
           {"10.0.0.1", "198.51.100.1", "198.51.100.1"},
           {"10.0.0.1", "6.6.6.6, 198.51.100.1", "198.51.100.1"},
           {"10.0.0.1", "6.6.6.6, 198.51.100.1, 10.0.0.2", "198.51.100.1"},
           {"10.0.0.1", "  [2001:db8::7] ,10.0.0.2", "2001:db8::7"},
           // Nothing usable: the proxy's own address.
           {"10.0.0.1", "", "10.0.0.1"},
           {"10.0.0.1", "10.0.0.2, 10.0.0.1", "10.0.0.1"},
           {"10.0.0.1", "198.51.100.1, unknown", "10.0.0.1"},
       }) {
    SCOPED_TRACE(::testing::Message() << row.peer << " / " << row.forwarded);
    EXPECT_EQ(ClientAddress(row.peer, row.forwarded, trusted), row.client);
  }
}

}  // namespace
}  // namespace varneth::service
