// The HTTP transport of the player and the tool, on libcurl.
#include "online/curl_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace varneth::online {
namespace {

using Clock = std::chrono::steady_clock;

// How often a waiting request lets the windows repaint.
constexpr int kWaitSliceMs = 20;

bool SameHeaderName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

struct Receiving {
  std::string* body;
  std::size_t cap;
  bool overflow = false;
  const std::function<void(uint64_t, uint64_t)>* progress;
};

// Bytes arrive here after curl has decoded them, so the cap holds for the decoded size too.
size_t Write(char* data, size_t size, size_t count, void* user) {
  auto* r = static_cast<Receiving*>(user);
  const size_t n = size * count;
  if (r->body->size() + n > r->cap) {
    r->overflow = true;
    return 0;  // stops the transfer with CURLE_WRITE_ERROR
  }
  r->body->append(data, n);
  return n;
}

int Progress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto* r = static_cast<Receiving*>(user);
  if (*r->progress && now > 0)
    (*r->progress)(static_cast<uint64_t>(now),
                   static_cast<uint64_t>(std::max<curl_off_t>(0, total)));
  return 0;
}

void StartCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

class CookieShare {
 public:
  CookieShare() {
    StartCurl();
    share_ = curl_share_init();
    if (!share_) return;
    curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, Lock);
    curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, Unlock);
    curl_share_setopt(share_, CURLSHOPT_USERDATA, &mutex_);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  }
  ~CookieShare() {
    if (share_) curl_share_cleanup(share_);
  }
  CookieShare(const CookieShare&) = delete;
  CookieShare& operator=(const CookieShare&) = delete;

  CURLSH* Handle() const { return share_; }

 private:
  // The transports live on one thread today; the lock keeps the store whole if that changes.
  static void Lock(CURL*, curl_lock_data, curl_lock_access, void* mutex) {
    static_cast<std::mutex*>(mutex)->lock();
  }
  static void Unlock(CURL*, curl_lock_data, void* mutex) {
    static_cast<std::mutex*>(mutex)->unlock();
  }

  CURLSH* share_ = nullptr;
  std::mutex mutex_;
};

std::shared_ptr<CookieShare> MakeCookieShare() { return std::make_shared<CookieShare>(); }

namespace {

class CurlTransport : public HttpTransport {
 public:
  explicit CurlTransport(std::shared_ptr<CookieShare> cookies) : cookies_(std::move(cookies)) {
    StartCurl();
    handle_ = curl_easy_init();
    // The cookie engine, started once: it keeps what one reply sets for the next request.
    if (handle_) curl_easy_setopt(handle_, CURLOPT_COOKIEFILE, "");
    if (handle_ && cookies_ && cookies_->Handle())
      curl_easy_setopt(handle_, CURLOPT_SHARE, cookies_->Handle());
    // The system's bundle, put back after a request that trusted the service's own CA.
    char* defaultCa = nullptr;
    if (handle_ && curl_easy_getinfo(handle_, CURLINFO_CAINFO, &defaultCa) == CURLE_OK && defaultCa)
      defaultCaFile_ = defaultCa;
  }
  ~CurlTransport() override {
    if (multi_) curl_multi_cleanup(multi_);
    if (handle_) curl_easy_cleanup(handle_);
  }

  HttpReply Send(const HttpRequest& request) override {
    HttpReply reply;
    if (!handle_) {
      reply.error = "the HTTP library could not start";
      return reply;
    }
    // Every option a request sets is set at every request, so nothing of the previous one stays
    // (the handle is not reset: libcurl's reset drops the cookie engine's queued file name
    // without freeing it).
    CURL* h = handle_;
    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, request.onlyHttp ? "http,https" : "all");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, request.onlyHttp ? "http,https" : "all");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, request.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, request.maxRedirects)));
    // The whole exchange is bounded: curl holds it to the largest limit it may reach, and the
    // wait below to the limit that applies once the reply's size is known.
    const long firstLimitMs =
        request.limitBySize ? FileTimeoutMs(0) : std::max(1, request.timeoutMs);
    const long lastLimitMs = request.limitBySize ? kMaxFileTimeoutMs : firstLimitMs;
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, firstLimitMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, lastLimitMs);
    // Less than a byte a second for 5 s: nothing arrived in between.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, std::max(1L, (firstLimitMs + 999) / 1000));
    // Never switched off: a service whose certificate does not verify is not the service.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string& caFile = request.caFile.empty() ? defaultCaFile_ : request.caFile;
    curl_easy_setopt(h, CURLOPT_CAINFO, caFile.empty() ? nullptr : caFile.c_str());

    struct curl_slist* headers = nullptr;
    const bool post = request.method == HttpRequest::Method::kPost;
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, nullptr);
    for (const auto& [name, value] : request.headers) {
      // A multipart body carries its own type with its boundary.
      if (post && SameHeaderName(name, "Content-Type")) continue;
      // Asking for compressed replies is curl's to say, so that it decodes what it asked for.
      if (SameHeaderName(name, "Accept-Encoding")) {
        curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, value.c_str());
        continue;
      }
      headers = curl_slist_append(headers, (name + ": " + value).c_str());
    }
    if (post) headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);

    curl_mime* mime = nullptr;
    if (post) {
      mime = curl_mime_init(h);
      for (const auto& [name, value] : request.formFields) {
        curl_mimepart* part = curl_mime_addpart(mime);
        curl_mime_name(part, name.c_str());
        curl_mime_data(part, value.data(), value.size());
      }
      curl_easy_setopt(h, CURLOPT_MIMEPOST, mime);
    } else {
      curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }

    Receiving receiving{&reply.body, request.maxReplyBytes, false, &request.progress};
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Write);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &receiving);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &receiving);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, request.progress ? 0L : 1L);

    bool timedOut = false;
    const CURLcode code = Perform(h, request, timedOut);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    reply.status = static_cast<int>(status);
    // The handle lets go of what this request owned before it is freed.
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(h, CURLOPT_MIMEPOST, nullptr);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, nullptr);
    curl_slist_free_all(headers);
    if (mime) curl_mime_free(mime);

    if (receiving.overflow) {
      reply.error = "the reply is larger than " + std::to_string(request.maxReplyBytes) + " bytes";
    } else if (timedOut || code == CURLE_OPERATION_TIMEDOUT) {
      reply.error = "no complete reply within the time limit";
    } else if (code == CURLE_PEER_FAILED_VERIFICATION) {
      reply.untrustedCertificate = true;
      reply.error = "the server's certificate is not trusted";
    } else if (code != CURLE_OK) {
      reply.error = curl_easy_strerror(code);
    } else if (status >= 400 || status == 0) {
      reply.error = "HTTP status " + std::to_string(status);
    } else {
      reply.ok = true;
    }
    if (!reply.ok) reply.body.clear();
    return reply;
  }

 private:
  // Declared first, so that it outlives the handle that uses it.
  std::shared_ptr<CookieShare> cookies_;
  // Runs the transfer on the multi interface, so that the wait can hand the windows a moment
  // every few milliseconds, and ends it at its time limit: for a game file the limit follows
  // the size that the reply announces, or the bytes that have come when it announces none.
  CURLcode Perform(CURL* h, const HttpRequest& request, bool& timedOut) {
    if (!multi_) multi_ = curl_multi_init();
    if (!multi_) return CURLE_OUT_OF_MEMORY;
    if (curl_multi_add_handle(multi_, h) != CURLM_OK) return CURLE_FAILED_INIT;
    const Clock::time_point start = Clock::now();
    CURLcode result = CURLE_OK;
    for (;;) {
      int running = 0;
      if (curl_multi_perform(multi_, &running) != CURLM_OK) {
        result = CURLE_RECV_ERROR;
        break;
      }
      if (running == 0) {
        int left = 0;
        CURLMsg* message = curl_multi_info_read(multi_, &left);
        result = message && message->msg == CURLMSG_DONE ? message->data.result : CURLE_RECV_ERROR;
        break;
      }
      if (Clock::now() - start > std::chrono::milliseconds(LimitMs(h, request))) {
        timedOut = true;
        result = CURLE_OPERATION_TIMEDOUT;
        break;
      }
      int ready = 0;
      curl_multi_poll(multi_, nullptr, 0, request.whileWaiting ? kWaitSliceMs : 200, &ready);
      if (request.whileWaiting) request.whileWaiting();
    }
    curl_multi_remove_handle(multi_, h);
    return result;
  }

  static long LimitMs(CURL* h, const HttpRequest& request) {
    if (!request.limitBySize) return std::max(1, request.timeoutMs);
    curl_off_t announced = -1, received = 0;
    curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    curl_easy_getinfo(h, CURLINFO_SIZE_DOWNLOAD_T, &received);
    return FileTimeoutMs(
        static_cast<uint64_t>(std::max<curl_off_t>(0, std::max(announced, received))));
  }

  CURL* handle_ = nullptr;
  CURLM* multi_ = nullptr;
  std::string defaultCaFile_;
};

}  // namespace

std::unique_ptr<HttpTransport> MakeCurlTransport(std::shared_ptr<CookieShare> cookies) {
  return std::make_unique<CurlTransport>(std::move(cookies));
}

namespace {

class LazyCurlTransport : public HttpTransport {
 public:
  explicit LazyCurlTransport(std::shared_ptr<CookieShare> cookies) : cookies_(std::move(cookies)) {}
  HttpReply Send(const HttpRequest& request) override {
    if (!real_) real_ = MakeCurlTransport(cookies_);
    return real_->Send(request);
  }

 private:
  std::shared_ptr<CookieShare> cookies_;
  std::unique_ptr<HttpTransport> real_;
};

}  // namespace

std::unique_ptr<HttpTransport> MakeLazyCurlTransport(std::shared_ptr<CookieShare> cookies) {
  return std::make_unique<LazyCurlTransport>(std::move(cookies));
}

}  // namespace varneth::online
