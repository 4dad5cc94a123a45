// The HTTP transport of the player and the tool, on libcurl.
#include "online/curl_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace varneth::online {
namespace {

// A reply that trickles a byte now and then never trips the time-out between received data:
// this bounds the whole exchange, long enough for a full-size file on a slow line.
constexpr long kWholeExchangeMs = 10 * 60 * 1000;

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
  }
  ~CurlTransport() override {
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
    const long timeoutMs = std::max(1, request.timeoutMs);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // Less than a byte a second for the whole time-out: nothing arrived in between.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, std::max(1L, (timeoutMs + 999) / 1000));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, std::max(kWholeExchangeMs, timeoutMs));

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

    const CURLcode code = curl_easy_perform(h);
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
  CURL* handle_ = nullptr;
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
