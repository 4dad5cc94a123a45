// The libcurl transport against a real server on the loopback address: redirects and schemes,
// the reply cap, the time-out, cookies, the type of a multipart body and gzip.
#include "online/curl_transport.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <chrono>
#include <string>
#include <thread>

namespace varneth::online {
namespace {

// Compresses text in one deflate call: window bits 31 (15 plus 16) makes zlib write a gzip header
// and trailer instead of its own wrapper, and the buffer is deflateBound plus 32 spare bytes so
// that Z_FINISH can end the stream in this single call, after which the string is cut to
// total_out.
std::string Gzip(const std::string& text) {
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, text.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Each test gets its own httplib server on a free loopback port, served from a second thread, and
// its own curl transport. SetUp registers every route before binding, and TearDown drops the
// transport before it stops the server.
class CurlTransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // /r/N redirects N times before it answers.
    server_.Get(R"(/r/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
      // matches[1] is the captured run of digits, so /r/5 redirects to /r/4 and takes five hops
      // before it sends "arrived".
      int n = std::stoi(req.matches[1]);
      if (n == 0) {
        res.set_content("arrived", "text/plain");
      } else {
        // An absolute address on this same server, built from the bound port.
        res.set_redirect(Url("/r/" + std::to_string(n - 1)));
      }
    });
    // Sends an http request on to a file: address, which the transport is expected to refuse.
    server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/hostname");
    });
    server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      // Exactly 2000 bytes, so a cap of 2000 passes and a cap of 1000 fails.
      res.set_content(std::string(2000, 'x'), "text/plain");
    });
    server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      // Longer than the test's 1000 ms time-out and its 2400 ms bound, so only a request that was
      // stopped finishes in time.
      std::this_thread::sleep_for(std::chrono::milliseconds(2500));
      res.set_content("late", "text/plain");
    });
    server_.Get("/set-cookie", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Set-Cookie", "sessao=42; Path=/");
      res.set_content("ok", "text/plain");
    });
    server_.Get("/echo-cookie", [](const httplib::Request& req, httplib::Response& res) {
      // get_header_value gives an empty string when no Cookie header came, so an empty body means
      // that no cookie was sent.
      res.set_content(req.get_header_value("Cookie"), "text/plain");
    });
    server_.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
      std::string type = req.get_header_value("Content-Type");
      std::string field = req.has_file("Nota") ? req.get_file_value("Nota").content : "?";
      // Cuts parameters such as the boundary off the type, so a correct post gets
      // "multipart/form-data|" followed by the field's value, or "?" when the field is missing.
      res.set_content(type.substr(0, type.find(';')) + "|" + field, "text/plain");
    });
    server_.Get("/gz", [](const httplib::Request&, httplib::Response& res) {
      // The body is gzipped by hand and labelled with its encoding, so the client receives
      // compressed bytes.
      res.set_header("Content-Encoding", "gzip");
      res.set_content(Gzip("compressed hello"), "text/plain");
    });
    server_.Get("/gz-bomb", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Content-Encoding", "gzip");
      // 200000 repeated bytes shrink to a small body but decode far past the 10000-byte cap that
      // the test sets.
      res.set_content(Gzip(std::string(200000, 'z')), "text/plain");
    });
    server_.Get("/status", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("missing", "text/plain");
    });
    // bind_to_any_port returns the chosen port, or -1 on failure, which stops the setup at
    // ASSERT_GT.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    // listen_after_bind blocks, so it runs on its own thread; the wait that follows keeps the
    // first request from racing the server's start.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  void TearDown() override {
    transport_.reset();  // closes its kept-alive connection, which the server would wait for
    // stop makes listen_after_bind return, so the join that follows can end.
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Sends a GET to a path on the test server, with the default text cap and no extra headers
  // unless they are given.
  HttpReply Get(const std::string& path, std::size_t cap = kMaxTextReply, HeaderList headers = {}) {
    HttpRequest request;
    request.url = Url(path);
    request.maxReplyBytes = cap;
    request.headers = std::move(headers);
    return transport_->Send(request);
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  // Made when the fixture is constructed, before SetUp, and a test may replace it; TearDown resets
  // it first.
  std::unique_ptr<HttpTransport> transport_ = MakeCurlTransport();
};

// Five redirects reach the answer; a sixth makes the request fail with nothing in the body.
TEST_F(CurlTransportTest, FollowsFiveRedirectsButNotSix) {
  HttpReply five = Get("/r/5");
  EXPECT_TRUE(five.ok) << five.error;
  EXPECT_EQ(five.body, "arrived");
  HttpReply six = Get("/r/6");
  EXPECT_FALSE(six.ok);
  EXPECT_EQ(six.body, "");
}

TEST_F(CurlTransportTest, RefusesEverySchemeButHttpAlsoAfterARedirect) {
  HttpRequest request;
  request.url = "file:///etc/hostname";
  HttpReply direct = transport_->Send(request);
  EXPECT_FALSE(direct.ok);
  EXPECT_EQ(direct.body, "");
  HttpReply redirected = Get("/to-file");
  EXPECT_FALSE(redirected.ok);
  EXPECT_EQ(redirected.body, "");
}

// The cap is inclusive: 2000 bytes pass under a cap of 2000, while under 1000 the request fails,
// names the cap in its error and keeps no body.
TEST_F(CurlTransportTest, AReplyAboveItsCapFailsWhileItArrives) {
  EXPECT_TRUE(Get("/big", 2000).ok);
  HttpReply capped = Get("/big", 1000);
  EXPECT_FALSE(capped.ok);
  EXPECT_NE(capped.error.find("larger than 1000"), std::string::npos) << capped.error;
  EXPECT_EQ(capped.body, "");
}

// The status stays readable on the reply although ok is false.
TEST_F(CurlTransportTest, AnHttpErrorStatusIsAFailure) {
  HttpReply reply = Get("/status");
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.status, 404);
}

TEST_F(CurlTransportTest, ASilentServerTimesOut) {
  HttpRequest request;
  request.url = Url("/slow");
  request.timeoutMs = 1000;
  auto start = std::chrono::steady_clock::now();
  HttpReply reply = transport_->Send(request);
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(reply.ok);
  // Below the server's 2500 ms delay, so the reply cannot be the late answer.
  EXPECT_LT(took, std::chrono::milliseconds(2400));
}

// No cookie is sent before the server sets one; after that, the same transport sends it back.
TEST_F(CurlTransportTest, KeepsCookiesBetweenRequests) {
  EXPECT_EQ(Get("/echo-cookie").body, "");
  EXPECT_TRUE(Get("/set-cookie").ok);
  EXPECT_EQ(Get("/echo-cookie").body, "sessao=42");
}

// Two transports of one cookie share see each other's cookies; a transport of its own does not.
TEST_F(CurlTransportTest, TransportsOfOneCookieShareKeepTheSameCookies) {
  // Two transports on one share and a third with its own store; only the share's members see the
  // cookie that the fixture's transport received.
  const auto cookies = MakeCookieShare();
  transport_ = MakeCurlTransport(cookies);
  auto chat = MakeLazyCurlTransport(cookies);
  auto stranger = MakeCurlTransport();
  EXPECT_TRUE(Get("/set-cookie").ok);
  HttpRequest echo;
  echo.url = Url("/echo-cookie");
  EXPECT_EQ(chat->Send(echo).body, "sessao=42");
  EXPECT_EQ(stranger->Send(echo).body, "");
  // The share outlives the first transport that goes.
  transport_.reset();
  EXPECT_EQ(chat->Send(echo).body, "sessao=42");
}

TEST_F(CurlTransportTest, APostKeepsItsMultipartTypeUnderTheServiceHeaders) {
  HttpRequest request;
  request.method = HttpRequest::Method::kPost;
  request.url = Url("/form");
  // The service headers are added to a form post; the Content-Type that curl builds for the
  // multipart body must still reach the server.
  request.headers = ServiceHeaders();
  request.formFields = {{"Nota", "ol\xE1 & adeus"}};
  HttpReply reply = transport_->Send(request);
  ASSERT_TRUE(reply.ok) << reply.error;
  EXPECT_EQ(reply.body, "multipart/form-data|ol\xE1 & adeus");
}

// Without Accept-Encoding the gzip bytes come through undecoded. With it they are decoded, and the
// cap of 10000 counts decoded bytes, so the 200000-byte expansion fails.
TEST_F(CurlTransportTest, DecodesGzipOnlyWhenAskedAndCapsTheDecodedBytes) {
  HttpReply asked = Get("/gz", kMaxTextReply, {{"Accept-Encoding", "gzip, deflate"}});
  ASSERT_TRUE(asked.ok) << asked.error;
  EXPECT_EQ(asked.body, "compressed hello");
  HttpReply plain = Get("/gz");
  ASSERT_TRUE(plain.ok) << plain.error;
  EXPECT_EQ(plain.body, Gzip("compressed hello"));  // passed on as it came
  HttpReply bomb = Get("/gz-bomb", 10000, {{"Accept-Encoding", "gzip"}});
  EXPECT_FALSE(bomb.ok);
}

TEST_F(CurlTransportTest, ReportsProgressWhileTheBodyArrives) {
  HttpRequest request;
  request.url = Url("/big");
  uint64_t last = 0, total = 0;
  // The callback receives the bytes received so far and the total; its last call must report all
  // 2000 of 2000.
  request.progress = [&](uint64_t now, uint64_t all) {
    last = now;
    total = all;
  };
  ASSERT_TRUE(transport_->Send(request).ok);
  EXPECT_EQ(last, 2000u);
  EXPECT_EQ(total, 2000u);
}

}  // namespace
}  // namespace varneth::online
